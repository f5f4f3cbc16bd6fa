// Common dialogs and help in the control API (winsys/src/commdlg): what the
// user answers in file dialogs, and the help requests the package made.
#pragma once
#include <string>
#include <vector>

#include "../windows.h"

namespace winsys::sim {

// One answer of the user in a file dialog, used in order by GetOpenFileNameW
// and GetSaveFileNameW. A dialog with no answer left counts as unexpected (a
// misuse report) and is cancelled.
struct FileDialogAnswer {
  bool cancel = false;
  std::u16string path;  // the chosen file, as typed (the default extension is added when it has none)
  DWORD error = 0;      // non-zero: the dialog fails with this CommDlgExtendedError code
};
WINSYS_API void ScriptFileDialogs(const std::vector<FileDialogAnswer>& answers);
WINSYS_API size_t PendingFileDialogs();

// What each file dialog was shown with.
struct FileDialogCall {
  bool save = false;
  HWND owner = nullptr;
  std::u16string title;
  std::u16string initialDir;
  std::u16string initialFile;
  std::vector<std::u16string> filter;  // description, pattern, description, pattern ...
  DWORD filterIndex = 0;
  DWORD flags = 0;
  std::u16string defaultExtension;
};
WINSYS_API std::vector<FileDialogCall> FileDialogCalls();

// WinHelpW and HtmlHelpW (hhctrl.ocx, ordinal 15) requests, in order.
struct HelpCall {
  bool html = false;  // HtmlHelpW, else WinHelpW
  HWND window = nullptr;
  std::u16string file;
  UINT command = 0;
  ULONG_PTR data = 0;
};
WINSYS_API std::vector<HelpCall> HelpCalls();
// WinHelpW answers this (TRUE until Reset).
WINSYS_API void SetWinHelpResult(BOOL result);

}  // namespace winsys::sim
