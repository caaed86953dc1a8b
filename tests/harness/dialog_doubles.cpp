#include "dialog_doubles.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vendrilo::harness {

using nlohmann::json;

DialogDoubles::DialogDoubles(std::string productName) : productName_(std::move(productName)) {}

DialogDoubles::Shown& DialogDoubles::record(std::string kind, std::string title, std::string text) {
  return shown_.emplace_back(
      Shown{nextId_++, std::move(kind), std::move(title), std::move(text), std::nullopt, nullptr});
}

DialogDoubles::Shown& DialogDoubles::byId(int id) {
  return shown_[static_cast<std::size_t>(id - 1)];  // ids count from 1 and none is removed
}

void DialogDoubles::settle(Shown& dialog, const json& value) {
  dialog.answer = value;
  auto close = std::move(dialog.close);
  dialog.close = nullptr;
  if (close) close(value);
}

void DialogDoubles::message(std::string text, std::function<void()> done) {
  Shown& dialog = record("message", productName_, text);
  if (useNative_ && native_) {
    native_->message(std::move(text), [this, id = dialog.id, done] {
      byId(id).answer = nullptr;
      done();
    });
    return;
  }
  dialog.close = [done](const json&) { done(); };
  answerFromQueue(dialog);
}

void DialogDoubles::confirm(std::string text, std::function<void(bool)> done) {
  Shown& dialog = record("confirm", productName_, text);
  if (useNative_ && native_) {
    native_->confirm(std::move(text), [this, id = dialog.id, done](bool answer) {
      byId(id).answer = answer;
      done(answer);
    });
    return;
  }
  dialog.close = [done](const json& value) { done(value.get<bool>()); };
  answerFromQueue(dialog);
}

void DialogDoubles::pickFolder(PickFolderOptions options,
                               std::function<void(std::vector<std::string>)> done) {
  // A picker's text is the folder it opens in.
  Shown& dialog = record("picker", options.title, options.startFolder);
  if (useNative_ && native_) {
    native_->pickFolder(std::move(options),
                        [this, id = dialog.id, done](std::vector<std::string> chosen) {
                          byId(id).answer = chosen.empty() ? json(nullptr) : json(chosen);
                          done(std::move(chosen));
                        });
    return;
  }
  dialog.close = [done](const json& value) {
    if (value.is_null()) return done({});
    if (value.is_string()) return done({value.get<std::string>()});
    done(value.get<std::vector<std::string>>());
  };
  answerFromQueue(dialog);
}

void DialogDoubles::answerFromQueue(Shown& dialog) {
  const auto queued = std::find_if(queued_.begin(), queued_.end(),
                                   [&](const auto& entry) { return entry.first == dialog.kind; });
  if (queued == queued_.end()) return;
  const json value = queued->second;
  queued_.erase(queued);
  settle(dialog, value);
}

json DialogDoubles::shown() const {
  json list = json::array();
  for (const auto& dialog : shown_) {
    list.push_back({{"id", dialog.id},
                    {"kind", dialog.kind},
                    {"title", dialog.title},
                    {"text", dialog.text},
                    {"open", !dialog.answer.has_value()},
                    {"answer", dialog.answer.value_or(nullptr)}});
  }
  return list;
}

json DialogDoubles::answer(const std::string& kind, const json& value) {
  if (useNative_) throw std::runtime_error("native dialogs are answered on screen");
  const bool valid =
      kind == "message" || (kind == "confirm" && value.is_boolean()) ||
      (kind == "picker" &&
       (value.is_null() || value.is_string() ||
        (value.is_array() && !value.empty() &&
         std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); }))));
  if (!valid) throw std::runtime_error("no such answer for a " + kind + " dialog");
  for (auto& dialog : shown_) {
    if (dialog.kind == kind && dialog.close) {
      settle(dialog, value);
      return {{"answered", dialog.id}};
    }
  }
  queued_.emplace_back(kind, value);
  return {{"queued", true}};
}

}  // namespace vendrilo::harness
