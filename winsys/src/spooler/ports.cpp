// The spooler's port side: port monitors and their ports, SetPortW level 3,
// and the language monitors that a printer's driver names, loaded through
// InitializePrintMonitor2 with registry callbacks over the monitor's key.
#include "ports.h"

#include <winsys/sim_acting.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "internal.h"
#include "spooler_state.h"
#include "winsys/sim_ports.h"

namespace winsys::spooler {
namespace {

constexpr char16_t kMonitorsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";

struct PortMonitorEntry {
  std::u16string name;
  LPMONITOR2 table = nullptr;
  HANDLE handle = nullptr;
};

struct LanguageMonitor {
  std::u16string name;
  HMODULE module = nullptr;
  MONITORINIT init{};
  LPMONITOR2 table = nullptr;
  HANDLE handle = nullptr;
};

// A port opened through the recording table: the port monitor's own handle.
struct OpenedPort {
  PortMonitorEntry* monitor = nullptr;
  HANDLE handle = nullptr;
  std::u16string name;
};

struct PortState {
  std::mutex lock;
  std::vector<std::unique_ptr<PortMonitorEntry>> monitors;
  std::map<std::u16string, std::u16string> ports;  // folded port name -> monitor name
  std::map<std::u16string, sim::PortStatus> status;  // folded port name
  std::map<std::u16string, std::vector<BYTE>> bytes;  // folded port name
  std::vector<std::unique_ptr<LanguageMonitor>> languageMonitors;
};

PortState& Ports() {
  static auto* state = new PortState;
  return *state;
}

winsys::internal::ResetHook g_resetPorts([] {
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  s.monitors.clear();
  s.ports.clear();
  s.status.clear();
  s.bytes.clear();
  s.languageMonitors.clear();
});

// ---- the recording table of a port monitor ----
OpenedPort* Opened(HANDLE h) { return static_cast<OpenedPort*>(h); }

BOOL WINAPI RecOpenPort(HANDLE monitor, LPWSTR name, PHANDLE handle) {
  auto* entry = static_cast<PortMonitorEntry*>(monitor);
  if (!entry || !name || !handle || !entry->table->pfnOpenPort) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto opened = std::make_unique<OpenedPort>();
  opened->monitor = entry;
  opened->name = name;
  if (!entry->table->pfnOpenPort(entry->handle, name, &opened->handle)) return FALSE;
  *handle = opened.release();
  return TRUE;
}

BOOL WINAPI RecStartDocPort(HANDLE h, LPWSTR printer, DWORD jobId, DWORD level, LPBYTE info) {
  auto* p = Opened(h);
  if (!p || !p->monitor->table->pfnStartDocPort) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return p->monitor->table->pfnStartDocPort(p->handle, printer, jobId, level, info);
}

BOOL WINAPI RecWritePort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD written) {
  auto* p = Opened(h);
  if (!p || !p->monitor->table->pfnWritePort) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  DWORD moved = 0;
  BOOL ok = p->monitor->table->pfnWritePort(p->handle, buffer, size, &moved);
  DWORD error = GetLastError();
  if (moved > size) moved = size;
  if (written) *written = moved;
  if (moved) {
    PortState& s = Ports();
    std::lock_guard<std::mutex> g(s.lock);
    auto& record = s.bytes[FoldName(p->name)];
    record.insert(record.end(), buffer, buffer + moved);
  }
  SetLastError(error);
  return ok;
}

BOOL WINAPI RecReadPort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD read) {
  auto* p = Opened(h);
  if (!p || !p->monitor->table->pfnReadPort) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return p->monitor->table->pfnReadPort(p->handle, buffer, size, read);
}

BOOL WINAPI RecEndDocPort(HANDLE h) {
  auto* p = Opened(h);
  if (!p || !p->monitor->table->pfnEndDocPort) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return p->monitor->table->pfnEndDocPort(p->handle);
}

BOOL WINAPI RecClosePort(HANDLE h) {
  std::unique_ptr<OpenedPort> p(Opened(h));
  if (!p) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return p->monitor->table->pfnClosePort ? p->monitor->table->pfnClosePort(p->handle) : TRUE;
}

BOOL WINAPI RecGetPrinterDataFromPort(HANDLE h, DWORD control, LPWSTR value, LPWSTR in, DWORD inSize, LPWSTR out,
                                      DWORD outSize, LPDWORD returned) {
  auto* p = Opened(h);
  if (!p || !p->monitor->table->pfnGetPrinterDataFromPort) return SetLastError(ERROR_NOT_SUPPORTED), FALSE;
  return p->monitor->table->pfnGetPrinterDataFromPort(p->handle, control, value, in, inSize, out, outSize, returned);
}

BOOL WINAPI RecSetPortTimeOuts(HANDLE h, LPCOMMTIMEOUTS timeouts, DWORD reserved) {
  auto* p = Opened(h);
  if (!p || !p->monitor->table->pfnSetPortTimeOuts) return SetLastError(ERROR_NOT_SUPPORTED), FALSE;
  return p->monitor->table->pfnSetPortTimeOuts(p->handle, timeouts, reserved);
}

MONITOR2 MakeRecordingTable() {
  MONITOR2 t{};
  t.cbSize = sizeof(MONITOR2);
  t.pfnOpenPort = RecOpenPort;
  t.pfnStartDocPort = RecStartDocPort;
  t.pfnWritePort = RecWritePort;
  t.pfnReadPort = RecReadPort;
  t.pfnEndDocPort = RecEndDocPort;
  t.pfnClosePort = RecClosePort;
  t.pfnGetPrinterDataFromPort = RecGetPrinterDataFromPort;
  t.pfnSetPortTimeOuts = RecSetPortTimeOuts;
  return t;
}
MONITOR2 g_recording = MakeRecordingTable();

// ---- registry callbacks of MONITORINIT: keys under the monitor's own key ----
// The root handle stands for the monitor's key; keys under it are opened
// afresh for each call, so the spooler keeps no registry handle open.
LanguageMonitor* RootOf(HKEYMONITOR key) {
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& m : s.languageMonitors)
    if (static_cast<HKEYMONITOR>(m.get()) == key) return m.get();
  return nullptr;
}

std::u16string RootPath(const LanguageMonitor* m) { return std::u16string(kMonitorsKey) + m->name; }

// A real key for the handle and sub-key: opened here (the caller closes it).
LONG OpenReal(HKEYMONITOR key, LPCWSTR sub, REGSAM sam, bool create, PHKEY out, PDWORD disposition) {
  HKEY parent = static_cast<HKEY>(key);
  std::u16string path = sub ? std::u16string(sub) : std::u16string();
  if (LanguageMonitor* m = RootOf(key)) {
    parent = HKEY_LOCAL_MACHINE;
    path = RootPath(m) + (path.empty() ? u"" : u"\\" + path);
  }
  if (create)
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, sam, nullptr, out, disposition);
  return RegOpenKeyExW(parent, path.empty() ? nullptr : path.c_str(), 0, sam, out);
}

// Runs `call` on a real key for `key` (opened and closed around it when the
// key is the monitor's root).
template <class Call>
LONG OnKey(HKEYMONITOR key, REGSAM sam, Call call) {
  if (!RootOf(key)) return call(static_cast<HKEY>(key));
  HKEY real = nullptr;
  LONG r = OpenReal(key, nullptr, sam, false, &real, nullptr);
  if (r != ERROR_SUCCESS) return r;
  r = call(real);
  RegCloseKey(real);
  return r;
}

LONG WINAPI CbCreateKey(HKEYMONITOR key, LPCWSTR sub, DWORD, REGSAM sam, PSECURITY_ATTRIBUTES, PHKEYMONITOR out,
                        PDWORD disposition, HANDLE) {
  HKEY real = nullptr;
  LONG r = OpenReal(key, sub, sam, true, &real, disposition);
  if (r == ERROR_SUCCESS) *out = real;
  return r;
}
LONG WINAPI CbOpenKey(HKEYMONITOR key, LPCWSTR sub, REGSAM sam, PHKEYMONITOR out, HANDLE) {
  HKEY real = nullptr;
  LONG r = OpenReal(key, sub, sam, false, &real, nullptr);
  if (r == ERROR_SUCCESS) *out = real;
  return r;
}
LONG WINAPI CbCloseKey(HKEYMONITOR key, HANDLE) {
  return RootOf(key) ? ERROR_SUCCESS : RegCloseKey(static_cast<HKEY>(key));
}
LONG WINAPI CbDeleteKey(HKEYMONITOR key, LPCWSTR sub, HANDLE) {
  return OnKey(key, KEY_ALL_ACCESS, [&](HKEY k) { return RegDeleteKeyW(k, sub); });
}
LONG WINAPI CbEnumKey(HKEYMONITOR key, DWORD index, LPWSTR name, PDWORD chars, PFILETIME time, HANDLE) {
  return OnKey(key, KEY_READ,
               [&](HKEY k) { return RegEnumKeyExW(k, index, name, chars, nullptr, nullptr, nullptr, time); });
}
LONG WINAPI CbQueryInfoKey(HKEYMONITOR key, PDWORD subKeys, PDWORD keyLength, PDWORD values, PDWORD valueLength,
                           PDWORD dataLength, PDWORD security, PFILETIME time, HANDLE) {
  return OnKey(key, KEY_READ, [&](HKEY k) {
    return RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, subKeys, keyLength, nullptr, values, valueLength,
                            dataLength, security, time);
  });
}
LONG WINAPI CbSetValue(HKEYMONITOR key, LPCWSTR name, DWORD type, const BYTE* data, DWORD size, HANDLE) {
  return OnKey(key, KEY_SET_VALUE, [&](HKEY k) { return RegSetValueExW(k, name, 0, type, data, size); });
}
LONG WINAPI CbDeleteValue(HKEYMONITOR key, LPCWSTR name, HANDLE) {
  return OnKey(key, KEY_SET_VALUE, [&](HKEY k) { return RegDeleteValueW(k, name); });
}
LONG WINAPI CbEnumValue(HKEYMONITOR key, DWORD index, LPWSTR name, PDWORD nameChars, PDWORD type, PBYTE data,
                        PDWORD size, HANDLE) {
  return OnKey(key, KEY_READ,
               [&](HKEY k) { return RegEnumValueW(k, index, name, nameChars, nullptr, type, data, size); });
}
LONG WINAPI CbQueryValue(HKEYMONITOR key, LPCWSTR name, PDWORD type, PBYTE data, PDWORD size, HANDLE) {
  return OnKey(key, KEY_READ, [&](HKEY k) { return RegQueryValueExW(k, name, nullptr, type, data, size); });
}

MONITORREG g_registry = {sizeof(MONITORREG), CbCreateKey,  CbOpenKey,     CbCloseKey, CbDeleteKey, CbEnumKey,
                         CbQueryInfoKey,     CbSetValue,   CbDeleteValue, CbEnumValue, CbQueryValue};

// The language monitor of that name, loaded and initialised once.
LanguageMonitor* LoadLanguageMonitor(const std::u16string& name) {
  {
    PortState& s = Ports();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& m : s.languageMonitors)
      if (internal::EqualNoCase(m->name, name)) return m->table ? m.get() : nullptr;
  }
  std::u16string key = std::u16string(kMonitorsKey) + name;
  HKEY monitorKey = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &monitorKey) != ERROR_SUCCESS) {
    SetLastError(ERROR_UNKNOWN_PRINT_MONITOR);
    return nullptr;
  }
  WCHAR file[MAX_PATH] = {};
  DWORD type = 0, size = sizeof(file) - sizeof(WCHAR);
  LONG r = RegQueryValueExW(monitorKey, u"Driver", nullptr, &type, reinterpret_cast<BYTE*>(file), &size);
  RegCloseKey(monitorKey);
  if (r != ERROR_SUCCESS || type != REG_SZ || !file[0]) {
    SetLastError(ERROR_UNKNOWN_PRINT_MONITOR);
    return nullptr;
  }
  std::u16string path = file;
  if (path.find(u'\\') == std::u16string::npos) path = u"C:\\Windows\\System32\\" + path;
  // The spooler loads and starts language monitors in its own process.
  winsys::sim::ActingScope asSpooler(winsys::sim::ActingProcess::Spooler);
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return nullptr;
  auto entry = reinterpret_cast<PFN_INITIALIZEPRINTMONITOR2>(
      reinterpret_cast<void*>(GetProcAddress(module, "InitializePrintMonitor2")));
  if (!entry) {
    FreeLibrary(module);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  auto m = std::make_unique<LanguageMonitor>();
  m->name = name;
  m->module = module;
  LanguageMonitor* raw = m.get();
  m->init.cbSize = sizeof(MONITORINIT);
  m->init.hSpooler = raw;
  m->init.hckRegistryRoot = raw;
  m->init.pMonitorReg = &g_registry;
  m->init.bLocal = TRUE;
  {
    PortState& s = Ports();
    std::lock_guard<std::mutex> g(s.lock);
    s.languageMonitors.push_back(std::move(m));
  }
  // Called without the lock: the monitor may call the spooler back.
  HANDLE handle = nullptr;
  LPMONITOR2 table = entry(&raw->init, &handle);
  DWORD error = GetLastError();
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  raw->table = table;
  raw->handle = handle;
  if (!table) {
    SetLastError(error ? error : ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  return raw;
}

}  // namespace

std::u16string FoldName(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = internal::FoldCase(c);
  return out;
}

bool PortHasMonitor(const std::u16string& portName) {
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  return s.ports.count(FoldName(portName)) != 0;
}

bool PortStackOf(const std::u16string& printer, std::u16string* portName, PortStack* stack) {
  std::u16string port, monitorName;
  {
    State& st = GetState();
    std::lock_guard<std::mutex> g(st.lock);
    auto p = FindPrinter(st, printer);
    if (!p) return SetLastError(ERROR_INVALID_PRINTER_NAME), false;
    port = p->port;
    if (auto d = FindDriver(st, p->driver, kNativeEnvironment)) monitorName = d->monitorName;
  }
  PortMonitorEntry* below = nullptr;
  {
    PortState& s = Ports();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.ports.find(FoldName(port));
    if (it != s.ports.end())
      for (auto& m : s.monitors)
        if (internal::EqualNoCase(m->name, it->second)) below = m.get();
  }
  if (!below) return SetLastError(ERROR_UNKNOWN_PORT), false;
  *portName = port;
  stack->below = &g_recording;
  stack->portMonitor = below;
  stack->language = false;
  stack->top = &g_recording;
  stack->topMonitor = below;
  if (!monitorName.empty()) {
    LanguageMonitor* lm = LoadLanguageMonitor(monitorName);
    if (!lm) return false;
    stack->top = lm->table;
    stack->topMonitor = lm->handle;
    stack->language = true;
  }
  return true;
}

}  // namespace winsys::spooler

using namespace winsys::spooler;

extern "C" BOOL WINAPI SetPortW(LPWSTR name, LPWSTR portName, DWORD level, LPBYTE info) {
  if (name && *name) return Fail(ERROR_INVALID_NAME);
  if (!portName) return Fail(ERROR_INVALID_PARAMETER);
  if (level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  PORT_INFO_3W given;
  std::memcpy(&given, info, sizeof(given));
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  std::u16string key = FoldName(portName);
  if (!s.ports.count(key)) return Fail(ERROR_UNKNOWN_PORT);
  winsys::sim::PortStatus& status = s.status[key];
  status.set = true;
  status.status = given.dwStatus;
  status.text = given.pszStatus ? std::u16string(given.pszStatus) : std::u16string();
  status.severity = given.dwSeverity;
  return TRUE;
}

namespace winsys::sim {

bool AddPortMonitor(const std::u16string& name, LPMONITOR2 table, HANDLE monitorHandle) {
  if (name.empty() || !table) return false;
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& m : s.monitors)
    if (internal::EqualNoCase(m->name, name)) {
      m->table = table;
      m->handle = monitorHandle;
      return true;
    }
  auto entry = std::make_unique<PortMonitorEntry>();
  entry->name = name;
  entry->table = table;
  entry->handle = monitorHandle;
  s.monitors.push_back(std::move(entry));
  return true;
}

bool AddPort(const std::u16string& portName, const std::u16string& monitorName) {
  if (portName.empty()) return false;
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  s.ports[FoldName(portName)] = monitorName;
  return true;
}

PortStatus GetPortStatus(const std::u16string& portName) {
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.status.find(FoldName(portName));
  return it == s.status.end() ? PortStatus{} : it->second;
}

LPMONITOR2 LanguageMonitorOf(const std::u16string& printer) {
  std::u16string port;
  PortStack stack;
  if (!PortStackOf(printer, &port, &stack)) return nullptr;
  if (!stack.language) return SetLastError(ERROR_UNKNOWN_PRINT_MONITOR), nullptr;
  return stack.top;
}

bool RegisterMonitorLibrary(const std::u16string& monitorName, const std::u16string& libraryFile) {
  std::u16string key = std::u16string(kMonitorsKey) + monitorName;
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG r = RegSetValueExW(k, u"Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(libraryFile.c_str()),
                          static_cast<DWORD>((libraryFile.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

std::vector<BYTE> PortBytes(const std::u16string& portName) {
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.bytes.find(FoldName(portName));
  return it == s.bytes.end() ? std::vector<BYTE>{} : it->second;
}

void ClearPortBytes(const std::u16string& portName) {
  PortState& s = Ports();
  std::lock_guard<std::mutex> g(s.lock);
  s.bytes.erase(FoldName(portName));
}

}  // namespace winsys::sim
