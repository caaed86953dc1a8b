#pragma once

#include <gtk/gtk.h>

#include <string>

#include "bridge_ports.hpp"

namespace vendrilo {

// The native dialogs: GTK message dialogs and the system's folder chooser, each modal to
// the main window. None of them runs a nested loop: they answer from their "response"
// signal, so the page's timers and drawing go on while they are open.
class WkgDialogs final : public Dialogs {
 public:
  // `parent` must outlive the dialogs' answers; `title` is the product name.
  WkgDialogs(GtkWindow* parent, std::string title);

  void message(std::string text, std::function<void()> done) override;
  void confirm(std::string text, std::function<void(bool)> done) override;
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override;

 private:
  GtkWindow* parent_;
  std::string title_;
};

}  // namespace vendrilo
