// The host-window check.
#include "ui/sheet/host_window.h"

#include <winreg.h>
#include <winsys/crt.h>

#include <cstring>

#include "core/module_state.h"
#include "core/system_info.h"

namespace {

constexpr int kCaptionChars = 260;
constexpr UINT kIdsHostPattern = 751;
constexpr UINT kIdsPrintUiCaption = 15380;

// The captions of the printing-preferences window in the system's languages.
const WCHAR* const kBuiltinCaptions[] = {
    TEXT("\u5370\u5237\u8A2D\u5B9A"),
    TEXT("Printing Preferences"),
    TEXT("\u6253\u5370\u9996\u9009\u9879"),
    TEXT("\u5217\u5370\u559C\u597D\u8A2D\u5B9A"),
    TEXT("\uC778\uC1C4 \uAE30\uBCF8 \uC124\uC815"),
    TEXT("Voorkeursinstellingen"),
    TEXT("Options d'impression"),
    TEXT("Druckeinstellungen"),
    TEXT("Preferenze stampa"),
    TEXT("Prefer\u00EAncias de impress\u00E3o"),
    TEXT("Preferencias de impresi\u00F3n"),
    TEXT("utskriftsinst\u00E4llningar"),
    TEXT("Utskriftsinnstillinger"),
    TEXT("Udskriftsindstillinger"),
    TEXT("Tulostusm\u00E4\u00E4ritykset"),
    TEXT("\u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0430 \u043F\u0435\u0447\u0430\u0442\u0438"),
    TEXT("Preferencje drukowania"),
    TEXT("nyomtat\u00E1si be\u00E1ll\u00EDt\u00E1sai"),
    TEXT("Preferin\u0163e imprimare"),
    TEXT("P\u0159edvolby tisku"),
    TEXT("\u03A0\u03C1\u03BF\u03C4\u03B9\u03BC\u03AE\u03C3\u03B5\u03B9\u03C2 \u03B5\u03BA\u03C4\u03CD\u03C0\u03C9\u03C3\u03B7\u03C2"),
    TEXT("Yazd\u0131rma Tercihleri"),
    TEXT("\u062A\u0641\u0636\u064A\u0644\u0627\u062A \u0627\u0644\u0637\u0628\u0627\u0639\u0629"),
    TEXT("\u05D4\u05E2\u05D3\u05E4\u05D5\u05EA \u05D4\u05D3\u05E4\u05E1\u05D4"),
    TEXT("Nyomtat\u00E1si be\u00E1ll\u00EDt\u00E1sok"),
    TEXT("\u200F\u200F\u0627\u0646\u062E\u0641\u0627\u0636 \u0645\u0633\u062D\u0648\u0642 \u0627\u0644\u062D\u0628\u0631"),
    TEXT("Pr\u00E9f\u00E9rences de l'impression"),
    TEXT("Utskriftsinst\u00E4llningar f\u00F6r"),
    TEXT("utskriftsinnstillinger"),
    TEXT("\u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0438 \u0434\u0440\u0443\u043A\u0443"),
};
static_assert(sizeof kBuiltinCaptions / sizeof kBuiltinCaptions[0] == 30, "thirty built-in captions");

// The top window's module is the shell's (older systems host the sheet there).
bool OwnedByShell(HWND top) {
  HMODULE module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(top, GWLP_HINSTANCE));
  WCHAR path[MAX_PATH] = {}, name[_MAX_FNAME] = {};
  if (!GetModuleFileNameW(module, path, MAX_PATH)) return false;
  _wsplitpath(path, nullptr, nullptr, name, nullptr);
  return lstrcmpW(name, TEXT("SHELL32")) == 0;
}

}  // namespace

int host_CaptionHasPattern(const WCHAR* caption, const WCHAR* pattern, const WCHAR* printerName) {
  // An empty pattern (a missing string) names no window.
  if (!caption || !pattern || !pattern[0]) return 0;
  const WCHAR* first = wcsstr(caption, pattern);
  if (!first) return 0;
  if (!printerName || !wcsstr(printerName, pattern)) return 1;
  // The printer's name is part of the caption: the pattern must stand there twice.
  return wcsstr(first + lstrlenW(pattern), pattern) ? 1 : 0;
}

uint16_t host_ClassifyHostCaption(HWND page, const WCHAR* printerName, uint32_t sheetFlags) {
  WCHAR caption[kCaptionChars] = {};
  HWND top = nullptr;
  if (!sys_IsOsAtLeast51()) {
    for (HWND w = page, parent; w && (parent = GetParent(w)); w = parent) {
      GetWindowTextW(w, caption, kCaptionChars);
      top = parent;
    }
    if (!top || !OwnedByShell(top)) return HOST_NOT_CHECKED;
  } else {
    if (!(sheetFlags & kSheetFlagCheckHost)) return HOST_NOT_CHECKED;
    for (HWND w = page, parent; w && (parent = GetParent(w)); w = parent) GetWindowTextW(w, caption, kCaptionChars);
  }
  WCHAR pattern[kCaptionChars] = {};
  HMODULE resources = mod_GetResDll();
  if (resources) LoadStringW(resources, kIdsHostPattern, pattern, kCaptionChars);
  if (host_CaptionHasPattern(caption, pattern, printerName)) return HOST_DRIVER_PATTERN;
  for (const WCHAR* builtin : kBuiltinCaptions)
    if (host_CaptionHasPattern(caption, builtin, printerName)) return HOST_BUILTIN;
  WCHAR system[kCaptionChars] = {};
  if (host_LoadPrintUiCaption(system, kCaptionChars) && host_CaptionHasPattern(caption, system, printerName))
    return HOST_PRINTUI;
  return HOST_OTHER;
}

int host_GetMuiLanguageId(WCHAR* buffer, int capacity) {
  if (!buffer || capacity < 1) return 0;
  buffer[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Control Panel\\Desktop"), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0, size = static_cast<DWORD>(capacity) * sizeof(WCHAR);
  const LSTATUS status =
      RegQueryValueExW(key, TEXT("MultiUILanguageID"), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    buffer[0] = 0;
    return 0;
  }
  // A stored text need not end in a terminator.
  const DWORD units = size / sizeof(WCHAR);
  buffer[units < static_cast<DWORD>(capacity) ? units : static_cast<DWORD>(capacity) - 1] = 0;
  return 1;
}

int host_LoadPrintUiCaption(WCHAR* out, int capacity) {
  if (!out || capacity < 1) return 0;
  out[0] = 0;
  // Room for the Windows folder (less than MAX_PATH), the fallback folder
  // with up to eight hexadecimal digits and the file name.
  WCHAR path[MAX_PATH + 64] = {}, language[kCaptionChars + 1] = {};
  if (host_GetMuiLanguageId(language, kCaptionChars + 1)) {
    WCHAR windows[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 0;
    const ULONG id = wcstoul(language, nullptr, 16);
    WCHAR folder[MAX_PATH + 32] = {};
    wsprintfW(folder, TEXT("%s\\MUI\\Fallback\\%04x\\"), windows, static_cast<UINT>(id));
    wsprintfW(path, TEXT("%s%s.mui"), folder, TEXT("printui.dll"));
  } else {
    GetSystemDirectoryW(path, MAX_PATH);
    lstrcpynW(path + lstrlenW(path), TEXT("\\printui.dll"), MAX_PATH - lstrlenW(path));
  }
  HMODULE module = mod_LoadLibraryInContext(path, 0);
  if (!module) return 0;
  WCHAR text[kCaptionChars] = {};
  LoadStringW(module, kIdsPrintUiCaption, text, kCaptionChars);
  FreeLibrary(module);
  // wcsncpy leaves the text unterminated when it fills the buffer.
  wcsncpy(out, text, static_cast<size_t>(capacity));
  out[capacity - 1] = 0;
  return 1;
}
