// The spooler's shared state and the helpers its API files share: handle and
// name lookups, printer-data storage, the buffer packer.
#include "spooler_state.h"

#include <algorithm>

namespace winsys::spooler {

State& GetState() {
  static State* state = new State;  // handles may be dropped during static destruction
  return *state;
}

bool PrinterHandle::OnClose() {
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

std::shared_ptr<PrinterHandle> FindHandle(State& s, HANDLE h, DWORD* error, bool serverToo) {
  auto handle = internal::LookupHandleAs<PrinterHandle>(h);
  if (!handle || std::find(s.handles.begin(), s.handles.end(), h) == s.handles.end() ||
      (!handle->printer && !serverToo)) {
    *error = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  if (!handle->printer) return handle;
  if (handle->printer->deleted) {
    *error = ERROR_PRINTER_DELETED;
    return nullptr;
  }
  return handle;
}

bool IsLocalServer(const WCHAR* name) {
  if (!name || !*name) return true;
  if (name[0] != u'\\' || name[1] != u'\\') return false;
  WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  DWORD saved = GetLastError();
  bool known = GetComputerNameW(computer, &size);
  SetLastError(saved);
  return known && internal::EqualNoCase(std::u16string_view(name + 2), std::u16string_view(computer, size));
}

std::shared_ptr<Printer> FindPrinter(State& s, std::u16string_view name) {
  for (auto& p : s.printers)
    if (internal::EqualNoCase(p->name, name)) return p;
  return nullptr;
}

std::shared_ptr<Driver> FindDriver(State& s, std::u16string_view name, std::u16string_view environment) {
  for (auto& d : s.drivers)
    if (internal::EqualNoCase(d->name, name) && internal::EqualNoCase(d->environment, environment)) return d;
  return nullptr;
}

std::u16string EnvironmentFolder(std::u16string_view environment) {
  struct Known {
    const char16_t* environment;
    const char16_t* folder;
  };
  static const Known kKnown[] = {
      {u"Windows x64", u"x64"},
      {u"Windows NT x86", u"W32X86"},
      {u"Windows ARM64", u"ARM64"},
      {u"Windows IA64", u"IA64"},
  };
  for (const auto& k : kKnown)
    if (internal::EqualNoCase(k.environment, environment)) return k.folder;
  return {};
}

namespace {
sim::FaultPoints g_faultsSpoolerState({"AddFormW", "AddPrinterW", "DeleteFormW", "DeletePrinter", "DeletePrinterDataExW", "DeletePrinterDataW",
                              "DeletePrinterKeyW", "EnumFormsW", "EnumPrinterDataW", "EnumPrintersW", "GetFormW",
                              "GetPrinterDataExW", "GetPrinterDataW", "GetPrinterDriverDirectoryW", "GetPrinterDriverW",
                              "GetPrinterW", "OpenPrinterW", "SetFormW", "SetPrinterDataExW", "SetPrinterDataW",
                              "SetPrinterW"});

// Printer handles still open, for the leak check.
std::vector<std::string> OpenHandleLines() {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<std::string> lines;
  for (HANDLE h : s.handles) {
    auto handle = internal::LookupHandleAs<PrinterHandle>(h);
    std::string target("the print server");
    if (handle && handle->printer) target = std::string(1, '"').append(internal::ToUtf8(handle->printer->name)) + '"';
    lines.push_back("printer handle " + internal::HexOf(h) + " on " + target);
  }
  return lines;
}
sim::LeakReporterRegistration g_leaksSpoolerState("printer handle", &OpenHandleLines);
}  // namespace

DataKey* FindKey(Printer& p, std::u16string_view key) {
  for (auto& k : p.data)
    if (internal::EqualNoCase(k.name, key)) return &k;
  return nullptr;
}

DataValue* FindValue(DataKey& k, std::u16string_view name) {
  for (auto& v : k.values)
    if (internal::EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

void StoreValue(Printer& p, std::u16string_view key, std::u16string_view name, DWORD type, const BYTE* data,
                size_t size) {
  DataKey* k = FindKey(p, key);
  if (!k) {
    p.data.push_back(DataKey{std::u16string(key), {}});
    k = &p.data.back();
  }
  DataValue* v = FindValue(*k, name);
  if (!v) {
    k->values.push_back(DataValue{std::u16string(name), type, {}});
    v = &k->values.back();
  }
  v->type = type;
  v->data.assign(data, data + size);
}

LPWSTR InfoPacker::String(std::u16string_view text) {
  size_t bytes = (text.size() + 1) * sizeof(WCHAR);
  tail_ = (tail_ + 1) & ~size_t{1};
  LPWSTR out = nullptr;
  if (base_) {
    out = reinterpret_cast<LPWSTR>(base_ + tail_);
    std::memcpy(base_ + tail_, text.data(), text.size() * sizeof(WCHAR));
    std::memset(base_ + tail_ + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
  }
  tail_ += bytes;
  return out;
}

LPWSTR InfoPacker::MultiString(const std::vector<std::u16string>& items) {
  std::u16string joined;
  if (items.empty()) joined += u'\0';  // still two NULs
  for (const auto& item : items) {
    joined += item;
    joined += u'\0';
  }
  return String(joined);  // String adds the final empty string's NUL
}

void* InfoPacker::Block(const void* data, size_t size) {
  if (size == 0) return nullptr;
  tail_ = (tail_ + 7) & ~size_t{7};
  void* out = nullptr;
  if (base_) {
    out = base_ + tail_;
    std::memcpy(out, data, size);
  }
  tail_ += size;
  return out;
}

bool CheckBuffer(const BYTE* buffer, DWORD cbBuf, size_t needed, DWORD* error) {
  if (needed > cbBuf) {
    *error = ERROR_INSUFFICIENT_BUFFER;
    return false;
  }
  if (!buffer && cbBuf > 0) {
    *error = ERROR_INVALID_USER_BUFFER;
    return false;
  }
  return true;
}

}  // namespace winsys::spooler

namespace winsys::spooler {
namespace {
std::u16string PrinterKeyPath(const std::u16string& printer) {
  return u"System\\CurrentControlSet\\Control\\Print\\Printers\\" + printer;
}
}  // namespace

void RecordPrinterKey(const std::u16string& printer, const std::u16string& driver) {
  try {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, PrinterKeyPath(printer).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
      return;
    RegSetValueExW(key, u"Printer Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver.c_str()),
                   static_cast<DWORD>((driver.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  } catch (const std::bad_alloc&) {
    // The printer stays installed without its key, as when the registry refuses.
  }
}

void ForgetPrinterKey(const std::u16string& printer) {
  try {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, PrinterKeyPath(printer).c_str());
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace winsys::spooler
