// The printer's own configuration reached from the pages: the binding of the
// outside device-configuration library, the local bidirectional port test,
// the web page and the local device tool. Nothing stays between calls but the
// library path of the process and the three loader calls, both fixed once
// under a lock since sheets of several printers may run on several threads.
#include "ui/controls/device_links.h"

#include <shellapi.h>

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>
#include <string>

#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/sheet_context.h"

namespace {

using String = std::basic_string<WCHAR>;

constexpr uint32_t kFeatureLptPorts = DddFeatureBit(65);       // -65471
constexpr uint32_t kFeatureVendorUsbPorts = DddFeatureBit(59); // -65477
constexpr uint32_t kFeatureSecondLibrary = DddFeatureBit(60);  // -65476
constexpr uint32_t kFeatureCommunityName = DddFeatureBit(49);  // -65487
constexpr int kHeaderLibrary = 6, kHeaderSecondLibrary = 24, kHeaderSettingsFile = 7, kHeaderDataFile = 8;
constexpr int kEntryDeviceKind = 37;
constexpr UINT IDS_LANGUAGE_ID = 5146;
constexpr int kLanguageIdChars = 4;
constexpr UINT IDS_TOOL_KEY = 9600, IDS_TOOL_KEY_MODEL = 9601, IDS_TOOL_VALUE = 9602;
constexpr int kToolStringChars = 255;
constexpr int kToolKeyChars = 100;
constexpr uint16_t kIdDeviceAddress = 8213, kIdCommunityName = 8212, kIdSnmpVersion = 8214;
constexpr uint16_t kIdModelName = 259, kIdDocumentText = 1;
constexpr int kModelNameChars = 42;  // 41 characters and the terminator
constexpr int kLibraryPathChars = 260;

// ---- the library binding ----

typedef HMODULE(WINAPI* LoadLibraryExAFn)(LPCSTR, HANDLE, DWORD);
typedef BOOL(WINAPI* FreeLibraryFn)(HMODULE);
typedef FARPROC(WINAPI* GetProcAddressFn)(HMODULE, LPCSTR);

struct Binding {
  std::mutex lock;
  bool kernelBound = false;
  LoadLibraryExAFn loadLibrary = nullptr;
  FreeLibraryFn freeLibrary = nullptr;
  GetProcAddressFn getProcAddress = nullptr;
  bool pathSet = false;
  char path[kLibraryPathChars] = {};
};
Binding g_binding;

// The three loader calls, bound from KERNEL32 once per process (all or none).
bool BindKernel(LoadLibraryExAFn* load, FreeLibraryFn* release, GetProcAddressFn* find) {
  std::lock_guard<std::mutex> hold(g_binding.lock);
  if (!g_binding.kernelBound) {
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    if (kernel) {
      auto l = reinterpret_cast<LoadLibraryExAFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "LoadLibraryExA")));
      auto f = reinterpret_cast<FreeLibraryFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "FreeLibrary")));
      auto g = reinterpret_cast<GetProcAddressFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcAddress")));
      if (l && f && g) {
        g_binding.loadLibrary = l, g_binding.freeLibrary = f, g_binding.getProcAddress = g;
        g_binding.kernelBound = true;
      }
    }
  }
  if (!g_binding.kernelBound || !g_binding.pathSet) return false;
  *load = g_binding.loadLibrary, *release = g_binding.freeLibrary, *find = g_binding.getProcAddress;
  return true;
}

// Loads the library, calls `call` with the function's address and frees the
// library again; `missing` when the binding, the library or the function is.
template <class Fn, class Call, class Result>
Result CallLibrary(const char* function, Result missing, Call call) {
  LoadLibraryExAFn load = nullptr;
  FreeLibraryFn release = nullptr;
  GetProcAddressFn find = nullptr;
  if (!BindKernel(&load, &release, &find)) return missing;
  char path[kLibraryPathChars];
  {
    std::lock_guard<std::mutex> hold(g_binding.lock);
    std::memcpy(path, g_binding.path, sizeof path);
  }
  HMODULE library = load(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return missing;
  Result result = missing;
  if (auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(find(library, function)))) result = call(fn);
  release(library);
  return result;
}

typedef HANDLE(WINAPI* OpenDeviceFn)(const char*, const char*, DWORD);
typedef DWORD(WINAPI* SetAttributeFn)(HANDLE, const char*, const void*);
typedef DWORD(WINAPI* SelectDeviceFn)(HANDLE, HWND, const char*, const char*, const char*);
typedef DWORD(WINAPI* GetBooleanFn)(HANDLE, const char*, WORD, WORD*);
typedef DWORD(WINAPI* GetIntegerFn)(HANDLE, const char*, WORD, LONG*);
typedef DWORD(WINAPI* GetUIntegerFn)(HANDLE, const char*, WORD, DWORD*);
typedef DWORD(WINAPI* GetStringFn)(HANDLE, const char*, WORD, char*);
typedef DWORD(WINAPI* CloseDeviceFn)(HANDLE);

// A library answer as the wrappers give it: 0 success, 1 failure.
int Code(DWORD answer) { return answer == 0 ? 0 : 1; }

String ResourceText(UINT id, int chars) {
  WCHAR buffer[kToolStringChars + 1] = {};
  if (chars > kToolStringChars) chars = kToolStringChars;
  const int n = LoadStringW(mod_GetResDll(), id, buffer, chars + 1);
  return n > 0 ? String(buffer, static_cast<size_t>(n)) : String();
}

bool StartsWith(const WCHAR* text, const WCHAR* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

// A string setting of the page's working settings, copied no further than its cell.
bool ReadText(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, String* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* text = nullptr;
  if (ddm_GetValue(id, settings, device, &type, &length, &text) != ITEM_OK || type != DDMTYPE_STRING) return false;
  out->clear();
  for (uint32_t i = 0; text && i < length / 2 && text[i]; ++i) out->push_back(text[i]);
  return true;
}

char* Ansi(const WCHAR* text) {
  char* narrow = nullptr;
  int length = 0;
  return text && uiu_WideToAnsi(text, &narrow, &length) ? narrow : nullptr;
}

void FreeText(char*& text) {
  if (text) GlobalFree(text);
  text = nullptr;
}

}  // namespace

int dcl_SetLibraryPath(const char* path) {
  if (!path) return 0;
  const size_t length = std::strlen(path);
  std::lock_guard<std::mutex> hold(g_binding.lock);
  if (!g_binding.pathSet) {
    if (length >= static_cast<size_t>(kLibraryPathChars)) return 0;
    std::memcpy(g_binding.path, path, length + 1);
    g_binding.pathSet = true;
    return 1;
  }
  return std::strcmp(g_binding.path, path) == 0 ? 1 : 0;
}

void dcl_ForgetLibraryPath() {
  std::lock_guard<std::mutex> hold(g_binding.lock);
  g_binding.pathSet = false;
  g_binding.path[0] = 0;
}

HANDLE dcl_OpenDevice(const char* settingsFile, const char* dataFile, DWORD flags) {
  return CallLibrary<OpenDeviceFn>("VODERI_OpenDevice", static_cast<HANDLE>(nullptr),
                                   [&](OpenDeviceFn fn) { return fn(settingsFile, dataFile, flags); });
}
int dcl_CloseDevice(HANDLE device) {
  return CallLibrary<CloseDeviceFn>("VODERI_CloseDevice", 1, [&](CloseDeviceFn fn) { return Code(fn(device)); });
}
int dcl_SelectDevice(HANDLE device, HWND window, const char* printerName, const char* modelName,
                     const char* deviceKind) {
  return CallLibrary<SelectDeviceFn>("VODERI_SelectDevice", 1, [&](SelectDeviceFn fn) {
    return Code(fn(device, window, printerName, modelName, deviceKind));
  });
}
int dcl_SetAttribute(HANDLE device, const char* name, const void* value) {
  return CallLibrary<SetAttributeFn>("VODERI_SetAttribute", 1,
                                     [&](SetAttributeFn fn) { return Code(fn(device, name, value)); });
}
int dcl_GetBoolean(HANDLE device, const char* name, WORD index, WORD* value) {
  return CallLibrary<GetBooleanFn>("VODERI_GetValueBoolean", 1,
                                   [&](GetBooleanFn fn) { return Code(fn(device, name, index, value)); });
}
int dcl_GetInteger(HANDLE device, const char* name, WORD index, LONG* value) {
  return CallLibrary<GetIntegerFn>("VODERI_GetValueInteger", 1,
                                   [&](GetIntegerFn fn) { return Code(fn(device, name, index, value)); });
}
int dcl_GetUInteger(HANDLE device, const char* name, WORD index, DWORD* value) {
  return CallLibrary<GetUIntegerFn>("VODERI_GetValueUInteger", 1,
                                    [&](GetUIntegerFn fn) { return Code(fn(device, name, index, value)); });
}
int dcl_GetString(HANDLE device, const char* name, WORD index, char* buffer) {
  return CallLibrary<GetStringFn>("VODERI_GetValueString", 1,
                                  [&](GetStringFn fn) { return Code(fn(device, name, index, buffer)); });
}

int devopt_IsLocalBidiPortName(const PRINTER_INFO_2W* info, SettingsModel* model) {
  if (!info || !info->pPortName || !model) return 0;
  const WCHAR* port = info->pPortName;
  const bool lpt = lstrcmpW(port, TEXT("LPT1:")) == 0 || lstrcmpW(port, TEXT("LPT2:")) == 0 ||
                   lstrcmpW(port, TEXT("LPT3:")) == 0;
  const bool local = (lpt && ddd_HasFeature(model->main, kFeatureLptPorts)) || StartsWith(port, TEXT("USB")) ||
                     (StartsWith(port, TEXT("QVUSB")) && ddd_HasFeature(model->main, kFeatureVendorUsbPorts));
  return local && (info->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) ? 1 : 0;
}

int devopt_IsLocalBidiPort(HANDLE printer, SettingsModel* model) {
  void* info = prv_GetPrinterInfo(printer, 2);
  if (!info) return 0;
  const int answer = devopt_IsLocalBidiPortName(static_cast<const PRINTER_INFO_2W*>(info), model);
  GlobalFree(info);
  return answer;
}

int ctl_IsLocalPortName(const WCHAR* port) {
  static const WCHAR* const kLocal[] = {TEXT("LPT1:"), TEXT("LPT2:"), TEXT("LPT3:"), TEXT("COM1:"), TEXT("COM2:"),
                                        TEXT("COM3:"), TEXT("COM4:"), TEXT("FILE:"), TEXT("XPSPort:")};
  if (!port) return 0;
  for (const WCHAR* name : kLocal)
    if (lstrcmpW(port, name) == 0) return 1;
  return 0;
}

void devopt_FreeLibraryArgs(DeviceLibraryArgs* args) {
  if (!args) return;
  for (char** text : {&args->printerName, &args->modelName, &args->callerText, &args->libraryPath,
                      &args->settingsFile, &args->dataFile, &args->deviceKind})
    FreeText(*text);
  GlobalFree(args);
}

int devopt_MakeLibraryArgs(HWND, SettingsModel* model, const WCHAR* printerName, const WCHAR* modelName,
                           const WCHAR* callerText, DeviceLibraryArgs** out) try {
  if (!out) return 0;
  *out = nullptr;
  if (!model || !model->main || !printerName || !modelName) return 0;
  WCHAR folder[MAX_PATH];
  if (!mod_GetFolder(folder, sizeof folder)) return 0;
  const int libraryString = ddd_HasFeature(model->main, kFeatureSecondLibrary) ? kHeaderSecondLibrary : kHeaderLibrary;
  WCHAR* strings[4] = {};
  const bool read = ddd_GetHeaderString(model->main, libraryString, &strings[0]) == DDD_OK && strings[0] &&
                    ddd_GetHeaderString(model->main, kHeaderSettingsFile, &strings[1]) == DDD_OK && strings[1] &&
                    ddd_GetHeaderString(model->main, kHeaderDataFile, &strings[2]) == DDD_OK && strings[2] &&
                    ddd_ReadEntryString(model->main, kEntryDeviceKind, 0, &strings[3]) == DDD_OK && strings[3];
  auto* args = static_cast<DeviceLibraryArgs*>(GlobalAlloc(GPTR, sizeof(DeviceLibraryArgs)));
  bool ok = read && args;
  if (ok) {
    const String path = String(folder) + strings[0];
    args->printerName = Ansi(printerName);
    args->modelName = Ansi(modelName);
    args->callerText = Ansi(callerText ? callerText : TEXT(""));
    args->libraryPath = Ansi(path.c_str());
    args->settingsFile = Ansi(strings[1]);
    args->dataFile = Ansi(strings[2]);
    args->deviceKind = Ansi(strings[3]);
    ok = args->printerName && args->modelName && args->callerText && args->libraryPath && args->settingsFile &&
         args->dataFile && args->deviceKind;
  }
  for (WCHAR* s : strings)
    if (s) GlobalFree(s);
  if (!ok) {
    devopt_FreeLibraryArgs(args);
    return 0;
  }
  *out = args;
  return 1;
} catch (const std::bad_alloc&) {
  return 0;
}

HANDLE devopt_OpenLibraryDevice(HWND window, const DeviceLibraryArgs* args, int32_t mode, const WCHAR* address) {
  if (!args || !dcl_SetLibraryPath(args->libraryPath)) return nullptr;
  HANDLE device = dcl_OpenDevice(args->settingsFile, args->dataFile, 0);
  if (!device) return nullptr;
  auto fail = [&]() -> HANDLE {
    dcl_CloseDevice(device);
    return nullptr;
  };
  WCHAR language[kLanguageIdChars + 1] = {};
  if (LoadStringW(mod_GetResDll(), IDS_LANGUAGE_ID, language, kLanguageIdChars + 1) <= 0) return fail();
  const LONG languageId = static_cast<LONG>(_wtoi(language));
  if (dcl_SetAttribute(device, "_VODERI_LangId", &languageId) != 0) return fail();
  SheetState* state = dlg_GetSheetState(window);
  if (!state) return fail();
  const LONG modeValue = mode;
  if (dcl_SetAttribute(device, "_VODERI_Mode", &modeValue) != 0) return fail();
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* buffers = nullptr;
  const bool working = dlg_GetPageSettings(window, &settings, &buffers) != 0;
  if (address) {
    if (char* narrow = Ansi(address)) {
      dcl_SetAttribute(device, "_VODERI_EWSTryAddress", narrow);
      GlobalFree(narrow);
    }
    int32_t version = 0;
    if (state->model && ddd_HasFeature(state->model->main, kFeatureSecondLibrary) && working &&
        ddm_GetIntValue(kIdSnmpVersion, settings, buffers, &version)) {
      const LONG value = version;
      dcl_SetAttribute(device, "_VODERI_SNMPVersion", &value);
    }
  }
  if (state->model && ddd_HasFeature(state->model->main, kFeatureCommunityName)) {
    String community;
    if (!working || !ReadText(settings, buffers, kIdCommunityName, &community)) return fail();
    char* narrow = Ansi(community.c_str());
    if (!narrow) return fail();
    const int set = dcl_SetAttribute(device, "_VODERI_CommunityName", narrow);
    GlobalFree(narrow);
    (void)set;
  }
  if (dcl_SelectDevice(device, window, args->printerName, args->modelName, args->deviceKind) != 0) return fail();
  return device;
}

int devopt_GetAttribute(int type, HANDLE device, const WCHAR* name, WORD index, void* value) {
  if (!device || !name || !value) return 0;
  char* narrow = Ansi(name);
  if (!narrow) return 0;
  int answered = 0;
  switch (type) {
    case DEVATTR_BOOLEAN: answered = dcl_GetBoolean(device, narrow, index, static_cast<WORD*>(value)) == 0; break;
    case DEVATTR_INTEGER: answered = dcl_GetInteger(device, narrow, index, static_cast<LONG*>(value)) == 0; break;
    case DEVATTR_UINTEGER: answered = dcl_GetUInteger(device, narrow, index, static_cast<DWORD*>(value)) == 0; break;
    case DEVATTR_STRING: {
      char buffer[kDeviceStringBytes] = {};
      if (dcl_GetString(device, narrow, index, buffer) != 0) break;
      // The library may fill all its bytes: the text ends within them.
      buffer[kDeviceStringBytes - 1] = 0;
      WCHAR* wide = nullptr;
      int length = 0;
      if (!uiu_AnsiToWide(buffer, &wide, &length) || !wide) break;
      if (lstrlenW(wide) < kDeviceStringChars) {
        lstrcpynW(static_cast<WCHAR*>(value), wide, kDeviceStringChars);
        answered = 1;
      }
      GlobalFree(wide);
      break;
    }
    default: break;
  }
  GlobalFree(narrow);
  return answered;
}

int devopt_GetWebAddress(HWND window, SettingsModel* model, const WCHAR* printerName, const WCHAR* modelName,
                         const WCHAR* text, const WCHAR* storedAddress, WCHAR* address) {
  if (!address) return 0;
  DeviceLibraryArgs* args = nullptr;
  if (!devopt_MakeLibraryArgs(window, model, printerName, modelName, text, &args)) return 0;
  HANDLE device = devopt_OpenLibraryDevice(window, args, kDeviceModeWebAddress, storedAddress);
  devopt_FreeLibraryArgs(args);
  if (!device) return 0;
  const int read = devopt_GetAttribute(DEVATTR_STRING, device, TEXT("_VODERI_NetworkAddress"), 0, address);
  dcl_CloseDevice(device);
  return read;
}

int devopt_IsPlainHostAddress(const WCHAR* address) {
  if (!address || !address[0]) return 0;
  const int length = lstrlenW(address);
  if (address[0] == '[') {
    // An IPv6 literal: hexadecimal digits, colons and dots between brackets.
    if (length < 3 || address[length - 1] != ']') return 0;
    for (int i = 1; i < length - 1; ++i) {
      const WCHAR c = address[i];
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return 0;
    }
    return 1;
  }
  for (int i = 0; i < length; ++i) {
    const WCHAR c = address[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum && c != '-' && c != '.') return 0;
  }
  return 1;
}

int devopt_OpenDeviceWebPage(HWND page) try {
  SheetState* state = dlg_GetSheetState(page);
  if (state && devopt_IsLocalBidiPort(state->printer, state->model) && devopt_StartLocalTool(page)) return 1;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  String stored;
  if (!state || !state->model || !dlg_GetPageSettings(page, &settings, &device) ||
      !ReadText(settings, device, kIdDeviceAddress, &stored))
    return 0;
  uint16_t type = 0;
  int32_t length = 0;
  uint8_t cell[8] = {};
  if (!ddm_GetDefault(state->model, kIdModelName, &type, &length, cell)) return 0;
  const WCHAR* defaultName = nullptr;
  if (type == DDMTYPE_STRING) std::memcpy(&defaultName, cell, sizeof defaultName);
  // A model name that does not fit its 41 characters names no web page.
  const bool fits = defaultName && lstrlenW(defaultName) < kModelNameChars;
  WCHAR modelName[kModelNameChars] = {};
  if (fits) lstrcpynW(modelName, defaultName, kModelNameChars);
  ddm_ReleaseDefault(kIdModelName, cell, type);
  if (!fits) return 0;
  String documentText;
  if (!ReadText(settings, device, kIdDocumentText, &documentText)) return 0;
  WCHAR address[kDeviceStringChars] = {};
  if (!devopt_GetWebAddress(page, state->model, state->printerName, modelName, documentText.c_str(),
                            stored.c_str(), address))
    return 0;
  // Only a host reaches the shell: a reply that holds a path, a user part,
  // quotes or blanks could make it open something else.
  if (!devopt_IsPlainHostAddress(address)) return 0;
  const String url = String(TEXT("http://")) + address + TEXT("/");
  const INT_PTR started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, TEXT("open"), url.c_str(), TEXT(""), TEXT(""), SW_SHOW));
  return started > 32 ? 1 : 0;
} catch (const std::bad_alloc&) {
  return 0;
}

WCHAR* devopt_MakeToolCommandLine(const WCHAR* toolPath, const WCHAR* printerName) try {
  if (!toolPath || !printerName) return nullptr;
  // A quote in either would close the tool's quotes or add arguments.
  for (const WCHAR* text : {toolPath, printerName})
    for (const WCHAR* p = text; *p; ++p)
      if (*p == '"') return nullptr;
  const String line = String(TEXT("\"")) + toolPath + TEXT("\" /L:") + printerName;
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (line.size() + 1) * sizeof(WCHAR)));
  if (out) std::memcpy(out, line.c_str(), (line.size() + 1) * sizeof(WCHAR));
  return out;
} catch (const std::bad_alloc&) {
  return nullptr;
}

int devopt_StartLocalTool(HWND page) {
  SheetState* state = dlg_GetSheetState(page);
  if (!state) return 0;
  String printerName;
  if (void* info = prv_GetPrinterInfo(state->printer, 5)) {
    if (const WCHAR* n = static_cast<PRINTER_INFO_5W*>(info)->pPrinterName) printerName = n;
    GlobalFree(info);
  } else if (void* info2 = prv_GetPrinterInfo(state->printer, 2)) {
    if (const WCHAR* n = static_cast<PRINTER_INFO_2W*>(info2)->pPrinterName) printerName = n;
    GlobalFree(info2);
  } else {
    return 0;
  }
  WCHAR* tool = devopt_FindLocalTool(page);
  if (!tool) return 0;
  WCHAR* line = devopt_MakeToolCommandLine(tool, printerName.c_str());
  GlobalFree(tool);
  if (!line) return 0;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  GlobalFree(line);
  if (started) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return started ? 1 : 0;
}

// The model's key under the tools' key says that the installed tool serves
// this model; the tool's path is the installation's, under the tools' key.
WCHAR* devopt_FindLocalTool(HWND page) try {
  SheetState* state = dlg_GetSheetState(page);
  if (!state || !state->model) return nullptr;
  const String toolsKey = ResourceText(IDS_TOOL_KEY, kToolStringChars);
  const String modelPart = ResourceText(IDS_TOOL_KEY_MODEL, kToolStringChars);
  const String valueName = ResourceText(IDS_TOOL_VALUE, kToolStringChars);
  int code = 0;
  WCHAR* model = ddm_GetModelName(state->model, &code);
  if (!model) return nullptr;
  String modelKey = toolsKey + modelPart + model;
  GlobalFree(model);
  if (modelKey.size() > static_cast<size_t>(kToolKeyChars)) modelKey.resize(kToolKeyChars);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, modelKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  RegCloseKey(key);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, toolsKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  DWORD type = 0, size = 0;
  WCHAR* path = nullptr;
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(WCHAR)) {
    // Room for a terminator the stored value may lack.
    path = static_cast<WCHAR*>(GlobalAlloc(GPTR, size + sizeof(WCHAR)));
    DWORD read = size;
    if (path && (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(path), &read) !=
                     ERROR_SUCCESS ||
                 (type != REG_SZ && type != REG_EXPAND_SZ) || read > size)) {
      GlobalFree(path);
      path = nullptr;
    }
    if (path) path[read / sizeof(WCHAR)] = 0;
  }
  RegCloseKey(key);
  if (path && !path[0]) {
    GlobalFree(path);
    path = nullptr;
  }
  return path;
} catch (const std::bad_alloc&) {
  return nullptr;
}
