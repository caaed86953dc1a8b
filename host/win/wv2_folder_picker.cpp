#include <shobjidl.h>

#include "windows_api.hpp"
#include "wv2_com.hpp"
#include "wv2_dialogs.hpp"

namespace vendrilo {

namespace {

// The item's place in the file system; nothing for a virtual one.
void addPath(IShellItem* item, std::vector<std::string>& folders) {
  CoTaskString path;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, path.out())) && *path.get()) {
    folders.push_back(windows::narrow(path.get()));
  }
}

}  // namespace

std::vector<std::string> wv2PickFolder(HWND parent, const std::wstring& title, bool multiple,
                                       const std::wstring& startFolder) {
  std::vector<std::string> folders;
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog,
                              reinterpret_cast<void**>(dialog.GetAddressOf())))) {
    return folders;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Only folders of the file system can be written to; libraries and other virtual
  // places are not offered as a choice.
  options |= FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
  if (multiple) options |= FOS_ALLOWMULTISELECT;
  dialog->SetOptions(options);
  dialog->SetTitle(title.c_str());
  // The remembered folder, so confirming it again is one click.
  ComPtr<IShellItem> start;
  if (!startFolder.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(startFolder.c_str(), nullptr, IID_IShellItem,
                                            reinterpret_cast<void**>(start.GetAddressOf())))) {
    dialog->SetFolder(start.Get());
  }
  if (FAILED(dialog->Show(parent))) return folders;  // cancelled, or not shown at all

  ComPtr<IShellItemArray> items;
  if (multiple && SUCCEEDED(dialog->GetResults(items.GetAddressOf()))) {
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IShellItem> item;
      if (SUCCEEDED(items->GetItemAt(i, item.GetAddressOf()))) addPath(item.Get(), folders);
    }
    return folders;
  }
  ComPtr<IShellItem> item;
  if (SUCCEEDED(dialog->GetResult(item.GetAddressOf()))) addPath(item.Get(), folders);
  return folders;
}

}  // namespace vendrilo
