#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bridge_ports.hpp"

namespace vendrilo::harness {

// Stands in for the native dialogs in the test host. Every dialog the page asks for is
// recorded; it stays open until a test answers it, or takes an answer queued in advance.
// Switched to the native dialogs, it shows those instead and only records them.
class DialogDoubles final : public Dialogs {
 public:
  explicit DialogDoubles(std::string productName);

  void setNative(std::shared_ptr<Dialogs> native) { native_ = std::move(native); }
  void useNative(bool on) { useNative_ = on; }

  void message(std::string text, std::function<void()> done) override;
  void confirm(std::string text, std::function<void(bool)> done) override;
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override;

  // Every dialog shown so far, oldest first:
  //   [{"id", "kind": "message"|"confirm"|"picker", "title", "text", "open", "answer"}]
  [[nodiscard]] nlohmann::json shown() const;
  // Answers the oldest open dialog of `kind`, or queues the answer for the next one.
  // message: any value closes it; confirm: true/false; picker: a path, a list, or null.
  // Returns {"answered": id} or {"queued": true}; throws on a malformed answer.
  nlohmann::json answer(const std::string& kind, const nlohmann::json& value);

 private:
  struct Shown {
    int id;
    std::string kind;
    std::string title;
    std::string text;
    std::optional<nlohmann::json> answer;
    std::function<void(const nlohmann::json&)> close;  // empty once answered
  };
  Shown& byId(int id);
  Shown& record(std::string kind, std::string title, std::string text);
  void settle(Shown& dialog, const nlohmann::json& value);
  void answerFromQueue(Shown& dialog);

  std::string productName_;
  std::shared_ptr<Dialogs> native_;
  bool useNative_ = false;
  std::deque<Shown> shown_;
  std::vector<std::pair<std::string, nlohmann::json>> queued_;
  int nextId_ = 1;
};

}  // namespace vendrilo::harness
