// The spooler's control API for tests and tools (winsys/sim.h): installing
// drivers and printers, reading and writing printer data and DEVMODEs
// directly, access denial; and the reset hook.
#include <filesystem>
#include <new>
#include <system_error>

#include "driver_ui_calls.h"
#include "spooler_state.h"
#include "winsys/sim.h"

namespace winsys::spooler {
namespace {

void ResetSpooler() {
  State& s = GetState();
  std::vector<HANDLE> handles;
  {
    std::lock_guard<std::mutex> g(s.lock);
    handles.swap(s.handles);
    s.drivers.clear();
    for (auto& p : s.printers) p->deleted = true;
    s.printers.clear();
    s.userForms.clear();
  }
  for (HANDLE h : handles) internal::RemoveHandle(h);
}
internal::ResetHook g_resetControl(&ResetSpooler);

std::u16string FolderOf(std::u16string_view environment, DWORD version) {
  std::u16string folder = EnvironmentFolder(environment.empty() ? kNativeEnvironment : environment);
  if (folder.empty()) return {};
  return std::u16string(kDriversRoot) + u"\\" + folder + u"\\" + internal::FromUtf8(std::to_string(version)) + u"\\";
}

// Copies one driver file into the driver folder; answers its Windows path
// ("" for an empty entry) or false when the copy fails.
bool PlaceFile(const sim::DriverFile& file, const std::u16string& folder, std::u16string* path) {
  path->clear();
  std::u16string name = file.name;
  if (name.empty() && !file.hostPath.empty())
    name = internal::FromUtf8(std::filesystem::path(file.hostPath).filename().string());
  if (name.empty()) return true;
  *path = folder + name;
  if (file.hostPath.empty()) return true;
  std::string host;
  if (!internal::MapPath(*path, host)) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  if (ec) return false;
  // A copy of the file may be loaded already (a second driver sharing it):
  // writing over it in place would change the mapped library under the
  // process. The new copy is written aside and renamed over the old name, so
  // a loaded one keeps its own bytes, as an installer moves in-use files aside.
  const std::string fresh = host + ".new";
  if (!std::filesystem::copy_file(file.hostPath, fresh, std::filesystem::copy_options::overwrite_existing, ec) || ec)
    return false;
  std::filesystem::rename(fresh, host, ec);
  if (!ec) return true;
  std::filesystem::remove(fresh, ec);
  return false;
}

}  // namespace

bool AddPrinterRecord(const sim::PrinterSpec& spec);

}  // namespace winsys::spooler

namespace winsys::sim {

using namespace winsys::spooler;

std::u16string DriverFolder(const std::u16string& environment, DWORD version) {
  return FolderOf(environment, version);
}

bool InstallDriver(const DriverSpec& spec) try {
  if (spec.name.empty()) return false;
  auto driver = std::make_shared<Driver>();
  driver->name = spec.name;
  driver->environment = spec.environment.empty() ? std::u16string(kNativeEnvironment) : spec.environment;
  driver->version = spec.version;
  std::u16string folder = FolderOf(driver->environment, spec.version);
  if (folder.empty()) return false;
  // Create the folder even for a driver without files: GetPrinterDriverDirectoryW names it.
  std::string hostFolder;
  if (internal::MapPath(folder, hostFolder)) {
    std::error_code ec;
    std::filesystem::create_directories(hostFolder, ec);
  }
  if (!PlaceFile(spec.driverFile, folder, &driver->driverPath) ||
      !PlaceFile(spec.dataFile, folder, &driver->dataFile) ||
      !PlaceFile(spec.configFile, folder, &driver->configFile) ||
      !PlaceFile(spec.helpFile, folder, &driver->helpFile))
    return false;
  for (const auto& dep : spec.dependentFiles) {
    std::u16string path;
    if (!PlaceFile(dep, folder, &path)) return false;
    if (!path.empty()) driver->dependentFiles.push_back(path);
  }
  driver->monitorName = spec.monitorName;
  driver->defaultDataType = spec.defaultDataType;
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& d : s.drivers) {
    if (internal::EqualNoCase(d->name, driver->name) && internal::EqualNoCase(d->environment, driver->environment)) {
      d = driver;
      return true;
    }
  }
  s.drivers.push_back(driver);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

bool InstallPrinter(const PrinterSpec& spec) try {
  if (!AddPrinterRecord(spec)) return false;
  spooler::RecordPrinterKey(spec.name, spec.driver);
  AfterPrinterInstalled(spec.name);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

}  // namespace winsys::sim

namespace winsys::spooler {

bool AddPrinterRecord(const sim::PrinterSpec& spec) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  if (spec.name.empty() || FindPrinter(s, spec.name)) return false;
  if (!FindDriver(s, spec.driver, kNativeEnvironment)) return false;
  auto p = std::make_shared<Printer>();
  p->name = spec.name;
  p->driver = spec.driver;
  p->port = spec.port;
  p->attributes = spec.attributes;
  p->devmode = spec.devmode;
  p->comment = spec.comment;
  p->location = spec.location;
  p->shareName = spec.shareName;
  for (const auto& v : spec.data) StoreValue(*p, v.key, v.name, v.type, v.data.data(), v.data.size());
  s.printers.push_back(p);
  return true;
}

}  // namespace winsys::spooler

namespace winsys::sim {

bool RemovePrinter(const std::u16string& name) {
  std::u16string removed;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto it = s.printers.begin(); it != s.printers.end(); ++it) {
      if (internal::EqualNoCase((*it)->name, name)) {
        (*it)->deleted = true;
        removed = (*it)->name;
        s.printers.erase(it);
        break;
      }
    }
  }
  if (removed.empty()) return false;
  spooler::ForgetPrinterKey(removed);
  return true;
}

std::vector<std::u16string> Printers() {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<std::u16string> names;
  for (const auto& p : s.printers) names.push_back(p->name);
  return names;
}

bool SetPrinterValue(const std::u16string& printer, const PrinterValue& value) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto p = FindPrinter(s, printer);
  if (!p || value.key.empty()) return false;
  StoreValue(*p, value.key, value.name, value.type, value.data.data(), value.data.size());
  return true;
}

bool GetPrinterValue(const std::u16string& printer, const std::u16string& key, const std::u16string& name,
                     PrinterValue* out) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto p = FindPrinter(s, printer);
  if (!p) return false;
  DataKey* k = FindKey(*p, key);
  DataValue* v = k ? FindValue(*k, name) : nullptr;
  if (!v) return false;
  if (out) {
    out->key = k->name;
    out->name = v->name;
    out->type = v->type;
    out->data = v->data;
  }
  return true;
}

std::vector<PrinterValue> PrinterValues(const std::u16string& printer) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<PrinterValue> out;
  auto p = FindPrinter(s, printer);
  if (!p) return out;
  for (const auto& k : p->data)
    for (const auto& v : k.values) out.push_back(PrinterValue{k.name, v.name, v.type, v.data});
  return out;
}

std::vector<BYTE> PrinterDevMode(const std::u16string& printer) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto p = FindPrinter(s, printer);
  return p ? p->devmode : std::vector<BYTE>();
}

bool SetPrinterDevMode(const std::u16string& printer, const std::vector<BYTE>& devmode) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto p = FindPrinter(s, printer);
  if (!p) return false;
  p->devmode = devmode;
  return true;
}

void DenyFullAccess(const std::u16string& printer, bool deny) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  if (auto p = FindPrinter(s, printer)) p->denyFullAccess = deny;
}

size_t OpenPrinterHandles() {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  return s.handles.size();
}

}  // namespace winsys::sim
