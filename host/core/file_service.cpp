#include "file_service.hpp"

#include <filesystem>
#include <string_view>
#include <utility>

#include "app_config.hpp"
#include "permissions.hpp"
#include "platform.hpp"

namespace vendrilo {
namespace {

// Inside the program's own data folder, apart from what the web view keeps there.
constexpr std::string_view kSafetyCopyFolder = "kopie-automatyczne";

}  // namespace

FileService::FileService() = default;
FileService::~FileService() = default;

void FileService::configure(AppConfig& config) {
  config.permissions = std::make_shared<const PermissionSet>(PermissionSet::forApp(config.origin));
}

void FileService::init(Application& app) {
  app_ = &app;
  safetyCopies_ =
      std::make_unique<SafetyCopies>(std::filesystem::path(app.dataFolder()) / kSafetyCopyFolder);
}

void FileService::shutDown() { pool_.reset(); }

template <class Result, class Work>
void FileService::offMainThread(Work work, std::function<void(Result)> done) {
  if (!pool_) pool_ = std::make_unique<WorkerPool>(2);
  // The pool is gone before the application is (shutDown), so `app` outlives the work.
  pool_->submit([app = app_, work = std::move(work), done = std::move(done)]() mutable {
    app->dispatch([done = std::move(done), result = work()]() mutable { done(std::move(result)); });
  });
}

void FileService::writeFile(std::string path, std::vector<std::uint8_t> bytes,
                            std::function<void(FileWriteResult)> done) {
  offMainThread<FileWriteResult>(
      [this, path = std::move(path), bytes = std::move(bytes)] {
        return vendrilo::writeFile(permission_, path, bytes);
      },
      std::move(done));
}

void FileService::writeSafetyCopy(std::vector<std::uint8_t> bytes, SafetyCopyKind kind,
                                  std::string backupName,
                                  std::function<void(OrError<SafetyCopyInfo>)> done) {
  offMainThread<OrError<SafetyCopyInfo>>(
      [copies = safetyCopies_.get(), bytes = std::move(bytes), kind,
       backupName = std::move(backupName)] { return copies->write(bytes, kind, backupName); },
      std::move(done));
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

}  // namespace vendrilo
