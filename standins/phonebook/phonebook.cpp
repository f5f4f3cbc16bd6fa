// The address-book library stand-in (see phonebook.h).
#include "phonebook.h"

#include <string>

#ifndef TOLVPB_WITHOUT_EXPORT
namespace {

using String = std::basic_string<WCHAR>;

String ReadString(HKEY root, const WCHAR* path, const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return String();
  WCHAR text[1024] = {};
  DWORD bytes = sizeof text - sizeof(WCHAR), type = 0;
  String out;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) == ERROR_SUCCESS &&
      type == REG_SZ)
    out = text;
  RegCloseKey(key);
  return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void WINAPI uiPhonebook(HWND owner, LPCWSTR keyPath) {
  WCHAR window[32] = {};
  wsprintfW(window, TEXT("%p"), static_cast<void*>(owner));
  const String key = keyPath ? String(keyPath) : String(TEXT("(null)"));
  String log = ReadString(HKEY_CURRENT_USER, kPhonebookLogKey, kPhonebookLogValue);
  log += String(window) + TEXT(" ") + key + TEXT(" ") + ReadString(HKEY_CURRENT_USER, key.c_str(), nullptr) + TEXT("\n");
  HKEY out = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPhonebookLogKey, 0, nullptr, 0, KEY_WRITE, nullptr, &out, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExW(out, kPhonebookLogValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(log.c_str()),
                   static_cast<DWORD>((log.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(out);
  }
}
#endif
