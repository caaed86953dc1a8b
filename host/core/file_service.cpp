#include "file_service.hpp"

#include <filesystem>
#include <string_view>
#include <utility>

#include "app_config.hpp"
#include "path_rules.hpp"
#include "permissions.hpp"
#include "platform.hpp"

namespace vendrilo {
namespace {

// Inside the program's own data folder, apart from what the web view keeps there.
constexpr std::string_view kSafetyCopyFolder = "kopie-automatyczne";

// Hands `result` to `done` on the main thread.
template <class Result>
void answerOnMainThread(Application& app, std::function<void(Result)> done, Result result) {
  app.dispatch(
      [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
}

}  // namespace

FileService::FileService() = default;
FileService::~FileService() = default;

void FileService::configure(AppConfig& config) {
  config.permissions = std::make_shared<const PermissionSet>(PermissionSet::forApp(config.origin));
}

void FileService::init(Application& app) {
  app_ = &app;
  dataFolder_ = app.dataFolder();
  safetyCopies_ =
      std::make_unique<SafetyCopies>(std::filesystem::path(dataFolder_) / kSafetyCopyFolder);
  unreadTexts_ =
      std::make_unique<UnreadTexts>(std::filesystem::path(dataFolder_) / kSafetyCopyFolder);
}

void FileService::shutDown() { pool_.reset(); }

WorkerPool& FileService::pool() {
  if (!pool_) pool_ = std::make_unique<WorkerPool>(2);
  return *pool_;
}

template <class Result, class Work>
void FileService::offMainThread(Work work, std::function<void(Result)> done) {
  // The pool is gone before the application is (shutDown), so `app` outlives the work.
  pool().submit([app = app_, work = std::move(work), done = std::move(done)]() mutable {
    answerOnMainThread<Result>(*app, std::move(done), work());
  });
}

void FileService::writeFile(std::string path, std::vector<std::uint8_t> bytes,
                            std::function<void(FileWriteResult)> done) {
  offMainThread<FileWriteResult>(
      [this, path = std::move(path), bytes = std::move(bytes)] {
        auto result = vendrilo::writeFile(permission_, path, bytes);
        // A folder the user had us write into: what a write cut short left there goes.
        if (result.ok()) removeStaleTemporaryFiles(std::filesystem::path(path).parent_path());
        return result;
      },
      std::move(done));
}

void FileService::writeSafetyCopy(std::vector<std::uint8_t> bytes, SafetyCopyKind kind,
                                  std::string backupName,
                                  std::function<void(OrError<SafetyCopyInfo>)> done) {
  // Answered as soon as the copy is on disk: the older copies are looked at afterwards.
  pool().submit([this, app = app_, bytes = std::move(bytes), kind,
                 backupName = std::move(backupName), done = std::move(done)]() mutable {
    bool answered = false;
    const auto answer = [&](OrError<SafetyCopyInfo> result) {
      answered = true;
      answerOnMainThread(*app, std::move(done), std::move(result));
    };
    auto result = safetyCopies_->write(bytes, kind, backupName,
                                       [&](const SafetyCopyInfo& info) { answer(info); });
    // The copies live in the data folder: a failure there may be the whole disk's.
    if (std::holds_alternative<std::string>(result)) writeFailed_ = true;
    if (!answered) answer(std::move(result));
  });
}

void FileService::listSafetyCopies(std::function<void(OrError<std::vector<SafetyCopyInfo>>)> done) {
  offMainThread<OrError<std::vector<SafetyCopyInfo>>>(
      [copies = safetyCopies_.get()] { return copies->list(); }, std::move(done));
}

void FileService::readSafetyCopy(std::string name,
                                 std::function<void(OrError<std::vector<std::uint8_t>>)> done) {
  offMainThread<OrError<std::vector<std::uint8_t>>>(
      [copies = safetyCopies_.get(), name = std::move(name)] { return copies->read(name); },
      std::move(done));
}

void FileService::keepUnreadText(std::string name, std::vector<std::uint8_t> bytes,
                                 std::function<void(OrError<UnreadTextInfo>)> done) {
  offMainThread<OrError<UnreadTextInfo>>(
      [texts = unreadTexts_.get(), name = std::move(name), bytes = std::move(bytes)] {
        return texts->keep(name, bytes);
      },
      std::move(done));
}

void FileService::listUnreadTexts(std::function<void(OrError<std::vector<UnreadTextInfo>>)> done) {
  offMainThread<OrError<std::vector<UnreadTextInfo>>>(
      [texts = unreadTexts_.get()] { return texts->list(); }, std::move(done));
}

void FileService::removeUnreadText(std::string name, std::function<void(OrError<bool>)> done) {
  offMainThread<OrError<bool>>(
      [texts = unreadTexts_.get(), name = std::move(name)] { return texts->remove(name); },
      std::move(done));
}

void FileService::checkDataFolder(std::function<void(DataFolderState)> done) {
  offMainThread<DataFolderState>([this] { return dataFolderNow(); }, std::move(done));
}

DataFolderState FileService::dataFolderNow() {
  const std::lock_guard lock(dataFolderMutex_);
  const bool probe = probeDataFolder_ || writeFailed_.exchange(false);
  auto state = vendrilo::checkDataFolder(dataFolder_, probe);
  // A probe cut short by a crash is removed as any write's leftover is.
  if (probe && state.fine()) removeStaleTemporaryFiles(dataFolder_);
  // Until a probe has shown the folder sound again, every check writes one.
  probeDataFolder_ = !state.fine();
  return state;
}

bool FileService::isProgramFolder(std::string_view folder) const {
  const auto chosen = path_rules::normaliseFolder(folder);
  const auto own = path_rules::normaliseFolder(dataFolder_);
  if (!chosen || !own) return false;
  // Compared where they really are too, so a link to the folder is the folder.
  const std::string owns[] = {*own, path_rules::realFolder(*own).value_or(*own)};
  for (const auto& start : {*chosen, path_rules::realFolder(*chosen).value_or(*chosen)}) {
    // The folder itself or anything inside it.
    for (std::filesystem::path at(start);; at = at.parent_path()) {
      const auto here = path_rules::normaliseFolder(at.string());
      for (const auto& base : owns) {
        if (here && path_rules::sameFolder(*here, base)) return true;
      }
      if (at == at.parent_path()) break;
    }
  }
  return false;
}

}  // namespace vendrilo
