#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge_ports.hpp"
#include "data_folder.hpp"
#include "safety_copies.hpp"
#include "service.hpp"
#include "unread_texts.hpp"
#include "worker_pool.hpp"
#include "write_permission.hpp"

namespace vendrilo {

// The file service: whole-file writes into the folders of the write permission and the
// program's safety copies in its own data folder, carried out on worker threads, each
// answering on the main thread through the application. It also contributes the
// permission set to the configuration.
class FileService final : public Service, public FileOperations {
 public:
  FileService();
  ~FileService() override;

  [[nodiscard]] std::string_view name() const override { return "file"; }
  void configure(AppConfig& config) override;
  void init(Application& app) override;
  // Finishes the writes under way; their answers are handed to the application still.
  void shutDown() override;

  WritePermission& writePermission() { return permission_; }

  void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                 std::function<void(FileWriteResult)> done) override;
  void writeSafetyCopy(std::vector<std::uint8_t> bytes, SafetyCopyKind kind, std::string backupName,
                       std::function<void(OrError<SafetyCopyInfo>)> done) override;
  void listSafetyCopies(std::function<void(OrError<std::vector<SafetyCopyInfo>>)> done) override;
  void readSafetyCopy(std::string name,
                      std::function<void(OrError<std::vector<std::uint8_t>>)> done) override;
  void keepUnreadText(std::string name, std::vector<std::uint8_t> bytes,
                      std::function<void(OrError<UnreadTextInfo>)> done) override;
  void listUnreadTexts(std::function<void(OrError<std::vector<UnreadTextInfo>>)> done) override;
  void removeUnreadText(std::string name, std::function<void(OrError<bool>)> done) override;
  void checkDataFolder(std::function<void(DataFolderState)> done) override;
  [[nodiscard]] bool isProgramFolder(std::string_view folder) const override;

 private:
  // The data folder's state now: the free room and the read-only flag each time; the
  // probe write at the first check, after a failed write and while there is a problem.
  DataFolderState dataFolderNow();

  // Runs `work` on a worker thread and hands its result to `done` on the main thread.
  template <class Result, class Work>
  void offMainThread(Work work, std::function<void(Result)> done);
  WorkerPool& pool();

  WritePermission permission_;
  Application* app_ = nullptr;
  std::unique_ptr<SafetyCopies> safetyCopies_;
  std::unique_ptr<UnreadTexts> unreadTexts_;
  std::string dataFolder_;
  std::mutex dataFolderMutex_;
  bool probeDataFolder_ = true;  // under dataFolderMutex_
  std::atomic<bool> writeFailed_{false};
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace vendrilo
