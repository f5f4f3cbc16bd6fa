// The help of pages and dialogs: the page's (or a control's) help context in
// the driver's help file, shown with HTML Help or WinHelp by the file's
// extension; HTML Help's library is found through its COM registration.
#include "ui/controls/help.h"

#include <htmlhelp.h>
#include <prsht.h>

#include <vector>

#include "core/sheet_state.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr char kHtmlHelpServer[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr char kHtmlHelpLibrary[] = "hhctrl.ocx";
constexpr int kHtmlHelpOrdinal = 15;
constexpr DWORD kServerPathBytes = 260;

// The process's binding of HTML Help.
HMODULE g_module = nullptr;
PFN_HtmlHelpW g_entry = nullptr;
bool g_failed = false;

enum class HelpKind { None, Html, WinHelp };

// The kind of help file, by its extension written exactly ".chm" or ".hlp".
HelpKind KindOf(const WCHAR* file) {
  const WCHAR* dot = nullptr;
  for (const WCHAR* c = file; c && *c; ++c)
    if (*c == '.') dot = c;
  if (!dot) return HelpKind::None;
  if (lstrcmpW(dot, TEXT(".chm")) == 0) return HelpKind::Html;
  if (lstrcmpW(dot, TEXT(".hlp")) == 0) return HelpKind::WinHelp;
  return HelpKind::None;
}

// The library path registered for HTML Help, terminated within its 260 bytes.
bool RegisteredServer(char path[kServerPathBytes]) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kHtmlHelpServer, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = kServerPathBytes;
  const LONG status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  path[size < kServerPathBytes ? size : kServerPathBytes - 1] = 0;
  return path[0] != 0;
}

// The control a help request of WM_HELP or WM_CONTEXTMENU names.
HWND ControlOfRequest(HWND page, UINT mode, WPARAM wParam, LPARAM lParam) {
  if (mode == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    return info ? static_cast<HWND>(info->hItemHandle) : nullptr;
  }
  (void)wParam;
  POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ScreenToClient(page, &at);
  HWND child = ChildWindowFromPointEx(page, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (!child || child == page) child = ChildWindowFromPointEx(page, at, CWP_SKIPINVISIBLE);
  return child;
}

int ShowControlHelp(HWND page, UINT mode, WPARAM wParam, LPARAM lParam, const PageControlTable* table,
                    const WCHAR* file, HelpKind kind) {
  HWND control = ControlOfRequest(page, mode, wParam, lParam);
  if (!control || !table->helpPairs) return 1;
  const HelpPair* found = nullptr;
  std::vector<DWORD> pairs;
  for (const HelpPair* pair = table->helpPairs; pair->controlId; ++pair) {
    if (!found && GetDlgItem(page, pair->controlId) == control) found = pair;
    pairs.push_back(static_cast<DWORD>(pair->controlId));
    pairs.push_back(static_cast<DWORD>(pair->helpId));
  }
  if (!found) return 1;
  pairs.push_back(0);
  pairs.push_back(0);
  if (kind == HelpKind::Html)
    dlg_HtmlHelp(nullptr, file, HH_HELP_CONTEXT, static_cast<DWORD_PTR>(found->helpId));
  else
    WinHelpW(control, file, mode == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU,
             reinterpret_cast<ULONG_PTR>(pairs.data()));
  return 1;
}

}  // namespace

int dlg_HelpFileKind(const WCHAR* file) {
  switch (KindOf(file)) {
    case HelpKind::Html: return HELP_FILE_HTML;
    case HelpKind::WinHelp: return HELP_FILE_WINHELP;
    default: return HELP_FILE_NONE;
  }
}

void dlg_ForgetHtmlHelpBinding() {
  g_module = nullptr;
  g_entry = nullptr;
  g_failed = false;
}

HWND dlg_HtmlHelp(HWND window, const WCHAR* file, UINT command, DWORD_PTR data) {
  if (g_failed) return nullptr;
  if (!g_module) {
    char path[kServerPathBytes] = {};
    if (RegisteredServer(path)) g_module = LoadLibraryA(path);
    if (!g_module) g_module = LoadLibraryA(kHtmlHelpLibrary);
    if (!g_module) {
      g_failed = true;
      return nullptr;
    }
  }
  if (!g_entry)
    g_entry = reinterpret_cast<PFN_HtmlHelpW>(
        reinterpret_cast<void*>(GetProcAddress(g_module, MAKEINTRESOURCEA(kHtmlHelpOrdinal))));
  if (!g_entry) {
    g_failed = true;
    return nullptr;
  }
  return g_entry(window, file, command, data);
}

int dlg_ShowHelp(HWND window, UINT mode, WPARAM wParam, LPARAM lParam, int32_t page) {
  if (!window || page == PAGE_NONE) return 1;
  const PageControlTable* table = dlg_GetPageTable(window, page);
  SheetState* state = dlg_GetSheetState(window);
  const WCHAR* file = state ? dlg_GetHelpFile(state) : nullptr;
  if (!table || !file || !file[0]) return 1;
  const HelpKind kind = KindOf(file);
  if (kind == HelpKind::None) return 1;
  if (mode == WM_HELP || mode == WM_CONTEXTMENU) return ShowControlHelp(window, mode, wParam, lParam, table, file, kind);
  if (kind == HelpKind::Html)
    dlg_HtmlHelp(nullptr, file, HH_HELP_CONTEXT, table->helpId);
  else
    WinHelpW(window, file, HELP_CONTEXT, table->helpId);
  return 1;
}

INT_PTR dlg_OnHelpMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  (void)call;
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_HELP))
    return dlg_ShowHelp(window, static_cast<UINT>(PSN_HELP), wParam, lParam, page);
  return 1;
}

INT_PTR dlg_OnDestroyHelp(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  (void)message, (void)wParam, (void)lParam, (void)page, (void)call;
  SheetState* state = dlg_GetSheetState(window);
  const WCHAR* file = state ? dlg_GetHelpFile(state) : nullptr;
  if (!file || KindOf(file) != HelpKind::WinHelp) return 0;
  return WinHelpW(window, file, HELP_QUIT, 0) ? 0 : 1;
}
