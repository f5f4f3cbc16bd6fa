// Stand-in for the outside status manager. It keeps named values per printer
// (what status tools read and write), hands out one handle per connection,
// sets the events registered for a value whenever the value is stored, and
// logs every UpdatePrinterStatusA call. Its lock is a winsys critical
// section, so a caller blocks only in winsys waits.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "status_manager_control.h"

#define AUX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Bytes = std::vector<BYTE>;
using Store = std::map<std::string, Bytes>;

struct Registration {
  uintptr_t handle;
  std::vector<std::string> names;
  std::vector<HANDLE> events;  // duplicates, closed when the registration goes
};

struct State {
  std::map<std::u16string, Store> stores;
  std::map<uintptr_t, std::u16string> handles;  // open connections
  std::map<uintptr_t, Registration> registrations;
  uintptr_t next = 0x5100;
  int openResult = 0;
  std::string log;
};

CRITICAL_SECTION* Lock() {
  static CRITICAL_SECTION* section = [] {
    static CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    return &cs;
  }();
  return section;
}
State& Global() {
  static State state;
  return state;
}
struct Held {
  Held() { EnterCriticalSection(Lock()); }
  ~Held() { LeaveCriticalSection(Lock()); }
};

std::string Ansi(LPCWSTR text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

Bytes U32(DWORD value) { return Bytes{BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)}; }

// A printer's store, with the values a fresh manager knows of it: no port
// named, not terminating, its own name.
Store& StoreOf(State& s, const std::u16string& printer) {
  auto it = s.stores.find(printer);
  if (it != s.stores.end()) return it->second;
  Store& store = s.stores[printer];
  store["TerminateManager"] = U32(0);
  store["JobStatus"] = U32(0);  // the manager owns the job status bits
  store["Port"] = Bytes(516, 0);
  Bytes name(520, 0);
  std::memcpy(name.data(), printer.data(), std::min<size_t>(printer.size(), 259) * 2);
  store["PrinterName"] = name;
  return store;
}

const std::u16string* PrinterOf(State& s, HANDLE manager) {
  auto it = s.handles.find(reinterpret_cast<uintptr_t>(manager));
  return it == s.handles.end() ? nullptr : &it->second;
}

// Stores a value and sets every event registered for it on that printer,
// except those of the connection that wrote it (a client is not told of
// its own changes).
void Put(State& s, const std::u16string& printer, const std::string& name, Bytes data, bool remove,
         uintptr_t writer = 0) {
  Store& store = StoreOf(s, printer);
  if (remove) store.erase(name);
  else store[name] = std::move(data);
  for (auto& [id, reg] : s.registrations) {
    auto owner = s.handles.find(reg.handle);
    if (owner == s.handles.end() || owner->second != printer || reg.handle == writer) continue;
    for (size_t i = 0; i < reg.names.size() && i < reg.events.size(); ++i)
      if (reg.names[i] == name) SetEvent(reg.events[i]);
  }
}

// A value of up to four 32-bit words, as the log shows it: " w0 w1 ..." in hex.
std::string Words(const BYTE* data, DWORD size) {
  if (size == 0 || size > 16 || size % 4 != 0) return "";
  std::string words;
  for (DWORD at = 0; at < size; at += 4) {
    char word[16];
    DWORD value = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<DWORD>(data[at + 3]) << 24);
    std::snprintf(word, sizeof word, " %lx", static_cast<unsigned long>(value));
    words += word;
  }
  return words;
}

void Drop(Registration& reg) {
  for (HANDLE e : reg.events) CloseHandle(e);
  reg.events.clear();
}

int Read(HANDLE manager, const std::string& name, BYTE* buffer, DWORD size, DWORD* needed) {
  Held hold;
  State& s = Global();
  const std::u16string* printer = PrinterOf(s, manager);
  if (needed) *needed = 0;
  if (!printer) return kAuxBadHandle;
  Store& store = StoreOf(s, *printer);
  auto it = store.find(name);
  if (it == store.end()) return kAuxNoValue;
  DWORD length = static_cast<DWORD>(it->second.size());
  if (needed) *needed = length;
  if (!buffer) return kAuxNoBuffer;
  if (size < length) return kAuxShortBuffer;
  if (length) std::memcpy(buffer, it->second.data(), length);
  return kAuxDone;
}

}  // namespace

AUX_EXPORT int WINAPI OpenManagerExW(LPCWSTR printer, LPCWSTR, DWORD, HANDLE* manager) {
  if (!printer || !manager) return kAuxBadHandle;
  Held hold;
  State& s = Global();
  *manager = nullptr;
  if (s.openResult != 0) return s.openResult;
  uintptr_t id = s.next++;
  s.handles[id] = printer;
  StoreOf(s, printer);
  *manager = reinterpret_cast<HANDLE>(id);
  return kAuxDone;
}

// Closing a connection cancels its registrations.
AUX_EXPORT int WINAPI CloseManager(HANDLE manager) {
  Held hold;
  State& s = Global();
  uintptr_t id = reinterpret_cast<uintptr_t>(manager);
  if (!s.handles.erase(id)) return kAuxBadHandle;
  for (auto it = s.registrations.begin(); it != s.registrations.end();) {
    if (it->second.handle == id) {
      Drop(it->second);
      it = s.registrations.erase(it);
    } else {
      ++it;
    }
  }
  return kAuxDone;
}

AUX_EXPORT int WINAPI GetPrinterStatusA(HANDLE manager, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  if (!name) return kAuxNoValue;
  return Read(manager, name, buffer, size, needed);
}

AUX_EXPORT int WINAPI GetPrinterStatusW(HANDLE manager, LPCWSTR name, BYTE* buffer, DWORD size, DWORD* needed) {
  if (!name) return kAuxNoValue;
  return Read(manager, Ansi(name), buffer, size, needed);
}

AUX_EXPORT int WINAPI UpdatePrinterStatusA(HANDLE manager, const char* name, const BYTE* data, DWORD size) {
  if (!name || (size && !data)) return kAuxNoValue;
  Held hold;
  State& s = Global();
  const std::u16string* printer = PrinterOf(s, manager);
  if (!printer) return kAuxBadHandle;
  s.log += Ansi(printer->c_str()) + " " + name + " " + std::to_string(size) + Words(data, size) + "\n";
  Put(s, *printer, name, Bytes(data, data + size), false, reinterpret_cast<uintptr_t>(manager));
  return kAuxDone;
}

AUX_EXPORT int WINAPI SetNotificationEventExA(HANDLE manager, DWORD count, const char* names, const HANDLE* events,
                                              HANDLE* registration) {
  if (!names || !events || !registration || count == 0) return kAuxNoValue;
  Held hold;
  State& s = Global();
  if (!PrinterOf(s, manager)) return kAuxBadHandle;
  Registration reg{reinterpret_cast<uintptr_t>(manager), {}, {}};
  std::string all = names;
  for (size_t at = 0; at <= all.size();) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    reg.names.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  if (reg.names.size() != count) return kAuxNoValue;
  for (DWORD i = 0; i < count; ++i) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), events[i], GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      Drop(reg);
      return kAuxBadHandle;
    }
    reg.events.push_back(copy);
  }
  uintptr_t id = s.next++;
  s.registrations[id] = std::move(reg);
  *registration = reinterpret_cast<HANDLE>(id);
  return kAuxDone;
}

AUX_EXPORT int WINAPI KillNotificationEvent(HANDLE manager, HANDLE registration) {
  Held hold;
  State& s = Global();
  auto it = s.registrations.find(reinterpret_cast<uintptr_t>(registration));
  if (it == s.registrations.end() || it->second.handle != reinterpret_cast<uintptr_t>(manager)) return kAuxBadHandle;
  Drop(it->second);
  s.registrations.erase(it);
  return kAuxDone;
}

// Bound by the monitor and never called: they answer "not supported".
AUX_EXPORT int WINAPI SetReqPrinterStatusEventA(HANDLE, const char*, HANDLE) { return kAuxBadHandle; }
AUX_EXPORT int WINAPI ResSetPrinterStatus(HANDLE, const char*) { return kAuxBadHandle; }
AUX_EXPORT int WINAPI SetNotificationEventA(HANDLE, const char*, HANDLE, HANDLE*) { return kAuxBadHandle; }
AUX_EXPORT int WINAPI SetNotificationCallbackExA(HANDLE, DWORD, const char*, void*, void*, HANDLE*) {
  return kAuxBadHandle;
}
AUX_EXPORT int WINAPI KillNotificationCallback(HANDLE, HANDLE) { return kAuxBadHandle; }

// ---- test controls ----

AUX_EXPORT void WINAPI AuxTest_Reset() {
  Held hold;
  State& s = Global();
  for (auto& [id, reg] : s.registrations) Drop(reg);
  s = State{};
}

AUX_EXPORT void WINAPI AuxTest_SetValue(LPCWSTR printer, const char* name, const BYTE* data, DWORD size) {
  if (!printer || !name) return;
  Held hold;
  bool remove = size == 0xFFFFFFFF;
  Put(Global(), printer, name, remove || !data ? Bytes() : Bytes(data, data + size), remove);
}

AUX_EXPORT int WINAPI AuxTest_GetValue(LPCWSTR printer, const char* name, BYTE* buffer, DWORD size) {
  if (!printer || !name) return -1;
  Held hold;
  Store& store = StoreOf(Global(), printer);
  auto it = store.find(name);
  if (it == store.end()) return -1;
  if (buffer && !it->second.empty()) std::memcpy(buffer, it->second.data(), std::min<size_t>(size, it->second.size()));
  return static_cast<int>(it->second.size());
}

AUX_EXPORT int WINAPI AuxTest_Log(char* buffer, int capacity) {
  Held hold;
  const std::string& log = Global().log;
  if (buffer && capacity > 0) {
    size_t n = std::min<size_t>(log.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, log.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int>(log.size());
}

AUX_EXPORT void WINAPI AuxTest_FailOpen(int result) {
  Held hold;
  Global().openResult = result;
}

AUX_EXPORT void WINAPI AuxTest_Counts(int* handles, int* registrations) {
  Held hold;
  if (handles) *handles = static_cast<int>(Global().handles.size());
  if (registrations) *registrations = static_cast<int>(Global().registrations.size());
}
