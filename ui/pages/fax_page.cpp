// The fax tab of the document sheet (page 52: template 517, or 6011 without
// the resolution choice): the transmission, resolution and report settings
// as generic controls, and the address-book button, which prepares the
// shared address-book folder and its per-user key and hands them to the
// outside address-book library for the length of one call.
#include "ui/pages/fax_page.h"

#include <prsht.h>

#include <iterator>

#include "core/module_state.h"
#include "core/settings_model.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/page_records.h"
#include "ui/sheet/file_probes.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }

enum : int32_t { kAddressBookButton = 6010, kDefaultsButton = 1090 };
enum : uint16_t { kFaxKitItem = 4125, kJobTypeItem = 334 };
constexpr int32_t kFaxJobType = 5;
constexpr int kAddressBookFolderKind = 3;
constexpr int kKeyPathChars = 127;
enum : UINT { IDS_ADDRESS_BOOK_KEY = 9368 };
const char kPhonebookExport[] = "uiPhonebook";
typedef void(WINAPI* PhonebookFn)(HWND owner, LPCWSTR keyPath);

const uint32_t kTransmission[] = {Tag(1803)};
const uint32_t kResolution[] = {Tag(1860)};
const uint32_t kReport[] = {Tag(1859)};
const int32_t kTransmissionRadios[] = {6001, 6002, 6003, 6004};
const int32_t kResolutionRadios[] = {6006, 6007, 6008};
const RadioGroupInfo kTransmissionGroup{4, kTransmissionRadios};
const RadioGroupInfo kResolutionGroup{3, kResolutionRadios};

int32_t PageHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

const ControlRecord kRecords517[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, PageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {6000, 1, kTransmission, CTL_NONE, nullptr, nullptr, 6000, ID_NONE, nullptr},
    {6001, 1, kTransmission, CTL_RADIO, nullptr, &kTransmissionGroup, ID_NONE, ID_NONE, nullptr},
    {6002, 1, kTransmission, CTL_RADIO, nullptr, &kTransmissionGroup, ID_NONE, ID_NONE, nullptr},
    {6003, 1, kTransmission, CTL_RADIO, nullptr, &kTransmissionGroup, ID_NONE, ID_NONE, nullptr},
    {6004, 1, kTransmission, CTL_RADIO, nullptr, &kTransmissionGroup, ID_NONE, ID_NONE, nullptr},
    {6005, 1, kResolution, CTL_NONE, nullptr, nullptr, 6005, ID_NONE, nullptr},
    {6006, 1, kResolution, CTL_RADIO, nullptr, &kResolutionGroup, ID_NONE, ID_NONE, nullptr},
    {6007, 1, kResolution, CTL_RADIO, nullptr, &kResolutionGroup, ID_NONE, ID_NONE, nullptr},
    {6008, 1, kResolution, CTL_RADIO, nullptr, &kResolutionGroup, ID_NONE, ID_NONE, nullptr},
    {6009, 1, kReport, CTL_CHECKBOX, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {6010, 0, nullptr, CTL_BUTTON, fax_AddressBookHandler, nullptr, ID_NONE, ID_NONE, nullptr},
};
const ControlRecord kRecords6011[] = {
    kRecords517[0], kRecords517[1], kRecords517[2], kRecords517[3], kRecords517[4],
    kRecords517[5], kRecords517[10], kRecords517[11],
};
const HelpPair kHelp[] = {
    {6000, 16830}, {6001, 16830}, {6002, 16830}, {6003, 16830}, {6004, 16830}, {6005, 16831}, {6006, 16831},
    {6007, 16831}, {6008, 16831}, {6009, 16832}, {6010, 16400}, {1090, 1540},  {0, 0},
};
const int32_t kReadOnly517[] = {6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010, ID_NONE};
const int32_t kReadOnly6011[] = {6000, 6001, 6002, 6003, 6004, 6009, 6010, ID_NONE};

void ShowEnabled(HWND page, int32_t id, bool enabled) {
  HWND control = GetDlgItem(page, id);
  if (!control) return;
  ShowWindow(control, SW_SHOW);
  EnableWindow(control, enabled ? TRUE : FALSE);
}

int32_t PageHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord*,
                    const void*) {
  if (!context || !ctl::IsNotify(message, lParam, PSN_SETACTIVE)) return 0;
  int32_t kit = 0, jobType = 0;
  if (!ddm_GetIntValue(kFaxKitItem, context->settings, context->device, &kit)) return 0;
  ShowEnabled(context->window, kAddressBookButton, kit != 0);
  if (!ddm_GetIntValue(kJobTypeItem, context->settings, context->device, &jobType)) return 0;
  ShowEnabled(context->window, kDefaultsButton, jobType == kFaxJobType);
  return 0;
}

}  // namespace

const PageControlTable kFaxPageControls = {kRecords517, static_cast<uint16_t>(std::size(kRecords517)), 9999, kHelp,
                                           kReadOnly517, 0};
const PageControlTable kFaxPageShortControls = {kRecords6011, static_cast<uint16_t>(std::size(kRecords6011)), 9999,
                                                kHelp, kReadOnly6011, 0};

int fax_AddressBookLibraryPath(WCHAR* path, int capacity) {
  if (!path || capacity < 1) return 0;
  path[0] = 0;
  WCHAR folder[MAX_PATH] = {};
  WCHAR name[MAX_PATH] = {};
  if (!mod_GetFolder(folder, sizeof folder)) return 0;
  if (LoadStringW(mod_GetModuleHandle(), IDS_ADDRESS_BOOK_LIBRARY, name, MAX_PATH) <= 0) return 0;
  if (lstrlenW(folder) + lstrlenW(name) >= capacity) return 0;
  lstrcpyW(path, folder);
  lstrcatW(path, name);
  return 1;
}

int32_t fax_AddressBookHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra) {
  if (message != WM_COMMAND) return ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
  if (!context || LOWORD(wParam) != kAddressBookButton || HIWORD(wParam) != BN_CLICKED) return 0;
  WCHAR folder[MAX_PATH] = {};
  if (!mod_GetCommonDataFolder(kAddressBookFolderKind, folder, MAX_PATH)) return 0;
  uiu_CreateDirectoryPath(folder);
  WCHAR keyPath[kKeyPathChars + 1] = {};
  LoadStringW(dlg_GetResourceModule(), IDS_ADDRESS_BOOK_KEY, keyPath, kKeyPathChars + 1);
  HKEY key = nullptr;
  if (keyPath[0] && RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
                        ERROR_SUCCESS) {
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                   static_cast<DWORD>((lstrlenW(folder) + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }
  WCHAR library[MAX_PATH] = {};
  if (!fax_AddressBookLibraryPath(library, MAX_PATH)) return 0;
  HMODULE module = LoadLibraryW(library);
  if (!module) return 0;
  auto show = reinterpret_cast<PhonebookFn>(reinterpret_cast<void*>(GetProcAddress(module, kPhonebookExport)));
  if (show) show(context->window, keyPath);
  FreeLibrary(module);
  return show ? 1 : 0;
}

INT_PTR CALLBACK fax_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 52, PAGE_KIND_SHEET_TAB, nullptr, 0);
}
