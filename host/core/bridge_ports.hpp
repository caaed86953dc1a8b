#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data_folder.hpp"
#include "file_write.hpp"
#include "safety_copies.hpp"
#include "unread_texts.hpp"

namespace vendrilo {

struct PickFolderOptions {
  bool multiple = false;
  std::string title;
  // Where the chooser opens (the folder remembered for backups); its own default
  // place when empty or gone.
  std::string startFolder;
};

// The dialogs behind the bridge: native ones in the program, doubles in the test host.
// Each answers through its callback, exactly once, on the main thread.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows a message dialog; `done` runs when it has closed (or could not be shown).
  virtual void message(std::string text, std::function<void()> done) = 0;
  // Shows an OK/Cancel dialog; true only for OK. A dialog that cannot be shown is false.
  virtual void confirm(std::string text, std::function<void(bool)> done) = 0;
  // Shows the folder chooser; the chosen folders, or none when cancelled.
  virtual void pickFolder(PickFolderOptions options,
                          std::function<void(std::vector<std::string>)> done) = 0;
};

// The file operations behind the bridge. Each is carried out off the main thread and
// answers through its callback, exactly once, on the main thread.
class FileOperations {
 public:
  virtual ~FileOperations() = default;

  // Writes the whole file (see writeFile in file_write.hpp).
  virtual void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                         std::function<void(FileWriteResult)> done) = 0;

  // The program's safety copies (see SafetyCopies in safety_copies.hpp), in a folder
  // that the host chooses.
  virtual void writeSafetyCopy(std::vector<std::uint8_t> bytes, SafetyCopyKind kind,
                               std::string backupName,
                               std::function<void(OrError<SafetyCopyInfo>)> done) = 0;
  virtual void listSafetyCopies(std::function<void(OrError<std::vector<SafetyCopyInfo>>)> done) = 0;
  virtual void readSafetyCopy(std::string name,
                              std::function<void(OrError<std::vector<std::uint8_t>>)> done) = 0;

  // Texts the page could not read, kept as files beside the safety copies (see
  // UnreadTexts in unread_texts.hpp). A host without them refuses.
  virtual void keepUnreadText(std::string name, std::vector<std::uint8_t> bytes,
                              std::function<void(OrError<UnreadTextInfo>)> done) {
    (void)name, (void)bytes;
    done(std::string("unread texts unavailable"));
  }
  virtual void listUnreadTexts(std::function<void(OrError<std::vector<UnreadTextInfo>>)> done) {
    done(std::vector<UnreadTextInfo>{});
  }
  virtual void removeUnreadText(std::string name, std::function<void(OrError<bool>)> done) {
    done("unknown unread text: " + name);
  }

  // Whether the program's data folder can take the page's saves (see data_folder.hpp).
  virtual void checkDataFolder(std::function<void(DataFolderState)> done) { done({}); }

  // Whether `folder` is one of the program's own (its data and its safety copies), which
  // is never offered to the page as a folder to write into.
  [[nodiscard]] virtual bool isProgramFolder(std::string_view /*folder*/) const { return false; }
};

// The print dialogs behind the bridge, on the main thread.
class Printing {
 public:
  virtual ~Printing() = default;

  // The file name (already made safe, without folder or extension) that the next print
  // dialog suggests for a print to a file.
  virtual void nameNextPrint(std::string fileName) = 0;
};

class WebView;

// Makes the dialogs for the main window: the program its native ones, the test host its
// doubles.
using DialogsFactory = std::function<std::shared_ptr<Dialogs>(WebView& mainView)>;

// Everything the bridge reaches. A backend without `printing` refuses to name prints.
struct BridgePorts {
  Dialogs& dialogs;
  FileOperations& files;
  Printing* printing = nullptr;
};

}  // namespace vendrilo
