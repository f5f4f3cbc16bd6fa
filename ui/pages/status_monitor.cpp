// Status-monitor registration: the per-user key the status tool reads, its
// values, the count of open document sheets and the start of the tool.
#include "ui/pages/status_monitor.h"

#include <shellapi.h>
#include <winspool.h>
#include <winsys/crt.h>

#include <cstring>
#include <new>
#include <utility>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "core/message_format.h"
#include "core/module_state.h"
#include "core/printer_id.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/driver_help.h"

namespace {

enum : UINT {
  IDS_WARNING_CAPTION = 265,
  IDS_KEY_PATH_VALUE = 5323,
  IDS_SUB_KEY = 5324,
  IDS_POLLING_INTERVAL = 5325,
  IDS_TOOL_FILE = 5326,
  IDS_TOOL_FAILED = 5327,
};
constexpr int kResourceNameChars = 32;
constexpr int kPollingChars = 11;
constexpr int kToolNameChars = 260;
constexpr int kHeaderDataFile = 20;
constexpr int kHeaderCompanionFile = 8;
constexpr DWORD kHelpContextId = 1300;
const WCHAR kCounterValue[] = TEXT("ReferenceCounter");
constexpr uint16_t kStatusMonitorSetting = 5199;
constexpr uint32_t kFeatureWebStatus = 0xFFFF0032;  // -65486: the printer's web page instead of the status tool

using String = std::basic_string<WCHAR>;

// A resource string of at most `chars` characters; empty when missing.
String ResourceString(UINT id, int chars) {
  WCHAR buffer[kToolNameChars + 1] = {};
  if (chars > kToolNameChars) chars = kToolNameChars;
  const int n = LoadStringW(mod_GetResDll(), id, buffer, chars + 1);
  return n > 0 ? String(buffer, static_cast<size_t>(n)) : String();
}

using Text = StatusMonitorRegistration::Text;

Text TakeGlobalString(WCHAR* text) {
  if (!text) return std::nullopt;
  String out(text);
  GlobalFree(text);
  return out;
}

// A string setting copied out of the buffers, read no further than its cell;
// none when it cannot be read.
Text StringSetting(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* text = nullptr;
  if (ddm_GetValue(id, settings, device, &type, &length, &text) != ITEM_OK || type != DDMTYPE_STRING || !text)
    return std::nullopt;
  size_t n = 0;
  while (n < length / sizeof(WCHAR) && text[n]) ++n;
  return String(text, n);
}

// The stored key path, or a new one composed and stored.
int KeyPathOrStore(HANDLE printer, SettingsModel* model, WCHAR* path) {
  return smon_GetKeyPath(printer, path) || smon_StoreKeyPath(printer, model, path);
}

HKEY OpenOrCreateKey(const WCHAR* fullKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, fullKey, 0, KEY_READ | KEY_WRITE, &key) == ERROR_SUCCESS) return key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, fullKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS)
    return key;
  return nullptr;
}

bool SetString(HKEY key, const WCHAR* name, const Text& text) {
  if (!text) return true;  // a missing string is left out
  const DWORD bytes = static_cast<DWORD>((text->size() + 1) * sizeof(WCHAR));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()), bytes) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const WCHAR* name, uint32_t value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

// The key's "ReferenceCounter": 1 with its first 32 bits when it is a
// REG_DWORD of at least 4 bytes; anything else counts as missing.
int ReadCounter(HANDLE printer, uint32_t* counter) {
  void* data = nullptr;
  DWORD size = 0, type = 0;
  if (smon_ReadValue(printer, &data, &size, &type, kCounterValue) != SMON_READ_OK) return 0;
  const bool usable = type == REG_DWORD && ByteSpan(data, size).U32(0, *counter);
  GlobalFree(data);
  return usable ? 1 : 0;
}

}  // namespace

int smon_FormatPrinterId(HANDLE printer, WCHAR out[33]) {
  uint8_t id[16];
  if (!out || !usr_EnsurePrinterId(printer, id)) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = static_cast<WCHAR>(kHex[id[i] >> 4]);
    out[2 * i + 1] = static_cast<WCHAR>(kHex[id[i] & 0xF]);
  }
  out[32] = 0;
  return 1;
}

int smon_StoreKeyPath(HANDLE printer, SettingsModel* model, WCHAR* path) {
  if (!model || !path) return 0;
  void* info = prv_GetPrinterInfo(printer, 5);
  if (!info) return 0;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  const BOOL opened = OpenPrinterW(static_cast<PRINTER_INFO_5W*>(info)->pPrinterName, &full, &all);
  GlobalFree(info);
  if (!opened) return 0;
  int result = 0;
  WCHAR id[33];
  WCHAR* base = nullptr;
  String valueName = ResourceString(IDS_KEY_PATH_VALUE, kResourceNameChars);
  if (!valueName.empty() && smon_FormatPrinterId(full, id) &&
      ddd_GetRegistryBasePath(model->main, 1, &base) == DDD_OK && base) {
    String composed = String(base) + id;
    if (composed.size() < static_cast<size_t>(kStatusKeyPathChars)) {
      const DWORD bytes = static_cast<DWORD>((composed.size() + 1) * sizeof(WCHAR));
      if (SetPrinterDataW(full, &valueName[0], REG_SZ, reinterpret_cast<BYTE*>(&composed[0]), bytes) ==
          ERROR_SUCCESS) {
        std::memcpy(path, composed.c_str(), bytes);
        result = 1;
      }
    }
  }
  if (base) GlobalFree(base);
  ClosePrinter(full);
  return result;
}

int smon_GetKeyPath(HANDLE printer, WCHAR* path) {
  if (!path) return 0;
  String valueName = ResourceString(IDS_KEY_PATH_VALUE, kResourceNameChars);
  if (valueName.empty()) return 0;
  DWORD type = 0, needed = 0;
  const DWORD capacity = kStatusKeyPathChars * sizeof(WCHAR);
  if (GetPrinterDataW(printer, &valueName[0], &type, reinterpret_cast<BYTE*>(path), capacity, &needed) !=
          ERROR_SUCCESS ||
      type != REG_SZ || needed < sizeof(WCHAR))
    return 0;
  // The stored bytes need not end with a terminator: end the text inside the buffer.
  const DWORD chars = needed / sizeof(WCHAR);
  path[chars < static_cast<DWORD>(kStatusKeyPathChars) ? chars : kStatusKeyPathChars - 1] = 0;
  return path[0] ? 1 : 0;
}

int smon_AppendSubKey(const WCHAR* path, WCHAR* full) {
  if (!path || !full) return 0;
  String sub = ResourceString(IDS_SUB_KEY, kResourceNameChars);
  if (sub.empty()) return 0;
  String joined = String(path) + TEXT("\\") + sub;
  if (joined.size() >= static_cast<size_t>(kStatusFullKeyChars)) return 0;
  std::memcpy(full, joined.c_str(), (joined.size() + 1) * sizeof(WCHAR));
  return 1;
}

int smon_ReadRegValue(void** data, DWORD* size, DWORD* type, const WCHAR* fullKey, const WCHAR* valueName) {
  *data = nullptr;
  *size = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, fullKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return SMON_READ_FAILED;
  DWORD needed = 0;
  int result = SMON_READ_FAILED;
  if (RegQueryValueExW(key, valueName, nullptr, type, nullptr, &needed) == ERROR_SUCCESS) {
    void* block = GlobalAlloc(GPTR, needed ? needed : 1);
    if (!block) {
      result = SMON_READ_NOMEM;
    } else if (RegQueryValueExW(key, valueName, nullptr, type, static_cast<BYTE*>(block), &needed) ==
               ERROR_SUCCESS) {
      *data = block;
      *size = needed;
      result = SMON_READ_OK;
    } else {
      GlobalFree(block);
    }
  }
  RegCloseKey(key);
  return result;
}

int smon_ReadValue(HANDLE printer, void** data, DWORD* size, DWORD* type, const WCHAR* valueName) {
  WCHAR path[kStatusKeyPathChars];
  WCHAR full[kStatusFullKeyChars];
  if (!smon_GetKeyPath(printer, path)) return SMON_READ_NOPATH;
  if (!smon_AppendSubKey(path, full)) return SMON_READ_FAILED;
  return smon_ReadRegValue(data, size, type, full, valueName);
}

int smon_WriteValue(HANDLE printer, SettingsModel* model, const void* data, DWORD size, DWORD type,
                    const WCHAR* valueName) {
  WCHAR path[kStatusKeyPathChars];
  WCHAR full[kStatusFullKeyChars];
  if (!KeyPathOrStore(printer, model, path) || !smon_AppendSubKey(path, full)) return 0;
  HKEY key = OpenOrCreateKey(full);
  if (!key) return 0;
  const bool written =
      RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written ? 1 : 0;
}

int smon_CollectSettings(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                         StatusMonitorRegistration* out) try {
  if (!model || !out) return 0;
  *out = StatusMonitorRegistration();
  uint32_t counter = 0;
  if (ReadCounter(printer, &counter)) out->referenceCounter = static_cast<int32_t>(counter);
  out->deviceAddress = StringSetting(8213, settings, device);
  out->communityName = StringSetting(8212, settings, device);
  uint32_t version = 0;
  if (ddm_GetUIntValue(8214, settings, device, &version)) out->snmpVersion = version & 0xFF;
  WCHAR* text = nullptr;
  if (ddd_GetHeaderString(model->main, kHeaderDataFile, &text) == DDD_OK) out->dataFileName = TakeGlobalString(text);
  text = nullptr;
  if (ddd_GetHeaderString(model->main, kHeaderCompanionFile, &text) == DDD_OK)
    out->companionFileName = TakeGlobalString(text);
  String interval = ResourceString(IDS_POLLING_INTERVAL, kPollingChars);
  out->pollingInterval = interval.empty() ? 0 : wcstoul(interval.c_str(), nullptr, 10);
  String help = smon_GetHelpFileId(printer);
  if (!help.empty()) out->helpFileId = std::move(help);
  return 1;
} catch (const std::bad_alloc&) {
  return 0;
}

int smon_Register(HANDLE printer, SettingsModel* model, const StatusMonitorRegistration* r) {
  if (!r) return 0;
  WCHAR path[kStatusKeyPathChars];
  WCHAR full[kStatusFullKeyChars];
  if (!KeyPathOrStore(printer, model, path) || !smon_AppendSubKey(path, full)) return 0;
  HKEY key = OpenOrCreateKey(full);
  if (!key) return 0;
  // In this order; the first failure ends the registration.
  const bool all = SetString(key, TEXT("DeviceAddress"), r->deviceAddress) &&
                   SetString(key, TEXT("SNMPCNString"), r->communityName) &&
                   SetString(key, TEXT("DataFileName"), r->dataFileName) &&
                   SetString(key, TEXT("TessalyFileName"), r->companionFileName) &&
                   SetString(key, TEXT("HelpFileID"), r->helpFileId) &&
                   SetNumber(key, TEXT("PollingInterval"), r->pollingInterval) &&
                   SetNumber(key, kCounterValue, static_cast<uint32_t>(r->referenceCounter)) &&
                   SetNumber(key, TEXT("SNMPVersion"), r->snmpVersion);
  RegCloseKey(key);
  return all ? 1 : 0;
}

int smon_Unregister(HANDLE printer, SettingsModel* model) {
  // An unreadable counter counts as 0: the key is left at 0 rather than
  // keeping a value the tool cannot use.
  uint32_t stored = 0;
  ReadCounter(printer, &stored);
  const uint16_t n = static_cast<uint16_t>(stored & 0xFFFF);
  const DWORD counter = n < 2 ? 0 : n - 1u;
  return smon_WriteValue(printer, model, &counter, sizeof counter, REG_DWORD, kCounterValue);
}

int smon_LaunchTool(HANDLE printer, HWND owner, int update) try {
  void* info = prv_GetPrinterInfo(printer, 2);
  if (!info) return 0;
  String printerName(static_cast<PRINTER_INFO_2W*>(info)->pPrinterName);
  GlobalFree(info);
  WCHAR folder[kToolNameChars];
  if (!mod_GetFolder(folder, sizeof folder)) return 0;
  const String tool = ResourceString(IDS_TOOL_FILE, kToolNameChars);
  // The folder already ends with its separator.
  const String file = String(folder) + tool;
  String parameters = TEXT("\"") + printerName + TEXT("\"");
  if (update) parameters += TEXT(" -u");
  const INT_PTR started =
      reinterpret_cast<INT_PTR>(ShellExecuteW(owner, nullptr, file.c_str(), parameters.c_str(), nullptr, SW_SHOW));
  if (started > 32) return 1;
  const String format = ResourceString(IDS_TOOL_FAILED, kToolNameChars);
  const String caption = ResourceString(IDS_WARNING_CAPTION, kToolNameChars);
  const String program = tool + TEXT(".exe");
  WCHAR text[2 * kToolNameChars];
  mod_FormatPositional(text, 2 * kToolNameChars, format.c_str(), program.c_str());
  mod_MessageBox(owner, text, caption.c_str(), MB_ICONWARNING);
  return 0;
} catch (const std::bad_alloc&) {
  return 0;
}

std::basic_string<WCHAR> smon_GetHelpFileId(HANDLE printer) {
  WCHAR* help = dlg_GetDriverHelpFile(printer);
  if (!help) return String();
  const WCHAR* name = help;
  for (const WCHAR* p = help; *p; ++p)
    if (*p == '\\') name = p + 1;
  WCHAR number[12];
  wsprintfW(number, TEXT("%lu"), kHelpContextId);
  String id = String(name) + TEXT(",") + number;
  GlobalFree(help);
  return id;
}

int smon_IsOn(const SheetState* state, SettingsBuffer* settings, DeviceBuffer* device) {
  uint32_t on = 0;
  return state && ddm_GetUIntValue(kStatusMonitorSetting, settings, device, &on) && on &&
                 !ddd_TestFeatureFlag(state->featureWords, kFeatureWebStatus)
             ? 1
             : 0;
}

int smon_IsEnabled(HWND page) {
  SheetState* state = dlg_GetSheetState(page);
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!state || !dlg_GetPageSettings(page, &settings, &device)) return 0;
  return smon_IsOn(state, settings, device);
}
