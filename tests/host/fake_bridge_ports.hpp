/*
 * Plays the host's dialogs, file operations and printing for tests of the bridge. Tests fill in
 * the prepared answers before a call and read the records after it. Each method that takes a
 * callback runs it before returning, on the caller's thread, so a test can look at the reply right
 * away. Nothing is locked, so one object belongs to one thread at a time.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge_ports.hpp"

namespace vendrilo {

// Records what the page asked for and answers from prepared values.
class FakeBridgePorts : public Dialogs, public FileOperations, public Printing {
 public:
  std::vector<std::string> shown;  // "kind: text"
  bool confirmAnswer = true;
  std::vector<std::string> pickAnswer;
  // Empty until a picker is opened, then the options of the latest one.
  std::optional<PickFolderOptions> pickOptions;
  // Decides the result of a write. The default reports success and touches no disk; a test may
  // replace it to fail or to write for real.
  std::function<FileWriteResult(const std::string&, const std::vector<std::uint8_t>&)> onWrite =
      [](const std::string&, const std::vector<std::uint8_t>&) { return FileWriteResult{}; };
  // Filled before onWrite is asked, so refused writes are in here too.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> writes;

  void message(std::string text, std::function<void()> done) override {
    shown.push_back("message: " + text);
    done();
  }
  void confirm(std::string text, std::function<void(bool)> done) override {
    shown.push_back("confirm: " + text);
    done(confirmAnswer);
  }
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override {
    shown.push_back("picker: " + options.title);
    pickOptions = options;
    done(pickAnswer);
  }
  void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                 std::function<void(FileWriteResult)> done) override {
    writes.emplace_back(path, bytes);
    done(onWrite(path, bytes));
  }

  // Every name the next print was given.
  std::vector<std::string> printNames;
  void nameNextPrint(std::string fileName) override { printNames.push_back(std::move(fileName)); }

  // "kind backupName bytes" of every safety copy asked for.
  std::vector<std::string> safetyCopies;
  std::string programFolder;
  std::vector<SafetyCopyInfo> listed;
  // The last name asked for, whether or not it was known.
  std::string readName;

  void writeSafetyCopy(std::vector<std::uint8_t> bytes, SafetyCopyKind kind, std::string backupName,
                       std::function<void(OrError<SafetyCopyInfo>)> done) override {
    const bool beforeRestore = kind == SafetyCopyKind::beforeRestore;
    safetyCopies.push_back((beforeRestore ? "before-restore " : "automatic ") + backupName + " " +
                           std::string(bytes.begin(), bytes.end()));
    // The one backup name that is refused, to show how a host error travels. It is recorded above
    // all the same.
    if (backupName == "bad") return done(std::string("invalid backup file name: bad"));
    // The file name and time are fixed whatever was asked; only the kind and the size follow the
    // call.
    done(SafetyCopyInfo{"kopia_2026-03-07_09-05-03.json", kind, "2026-03-07 09:05:03",
                        bytes.size()});
  }
  void listSafetyCopies(std::function<void(OrError<std::vector<SafetyCopyInfo>>)> done) override {
    done(listed);
  }
  DataFolderState dataFolder;
  void checkDataFolder(std::function<void(DataFolderState)> done) override { done(dataFolder); }
  [[nodiscard]] bool isProgramFolder(std::string_view folder) const override {
    // Without the first test, an empty folder would match while no program folder is set.
    return !programFolder.empty() && folder == programFolder;
  }
  void readSafetyCopy(std::string name,
                      std::function<void(OrError<std::vector<std::uint8_t>>)> done) override {
    readName = name;
    if (name != "kopia_2026-03-07_09-05-03.json") {
      return done("unknown safety copy: " + name);
    }
    // "{}" followed by the two UTF-8 bytes of a Polish letter, so that a reply treating bytes as
    // plain text would show.
    done(std::vector<std::uint8_t>{'{', '}', 0xc5, 0x82});
  }
};

}  // namespace vendrilo
