// Printer drivers: GetPrinterDriverW and GetPrinterDriverDirectoryW. A
// driver's files live in the driver folder of its environment and version
// (C:\Windows\System32\spool\drivers\x64\3\), where sim::InstallDriver copies
// them, and the spooler reports them as Windows paths there.
#include <new>

#include "spooler_state.h"

namespace winsys::spooler {
namespace {

std::u16string EnvironmentOrNative(const WCHAR* environment) {
  return environment && *environment ? std::u16string(environment) : std::u16string(kNativeEnvironment);
}

size_t DriverStructSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(DRIVER_INFO_1W);
    case 2: return sizeof(DRIVER_INFO_2W);
    case 3: return sizeof(DRIVER_INFO_3W);
    default: return 0;
  }
}

void PackDriver(InfoPacker& pk, const Driver& d, DWORD level) {
  switch (level) {
    case 1: {
      DRIVER_INFO_1W info{};
      info.pName = pk.String(d.name);
      pk.Put(0, info);
      break;
    }
    case 2: {
      DRIVER_INFO_2W info{};
      info.cVersion = d.version;
      info.pName = pk.String(d.name);
      info.pEnvironment = pk.String(d.environment);
      info.pDriverPath = pk.String(d.driverPath);
      info.pDataFile = pk.String(d.dataFile);
      info.pConfigFile = pk.String(d.configFile);
      pk.Put(0, info);
      break;
    }
    case 3: {
      DRIVER_INFO_3W info{};
      info.cVersion = d.version;
      info.pName = pk.String(d.name);
      info.pEnvironment = pk.String(d.environment);
      info.pDriverPath = pk.String(d.driverPath);
      info.pDataFile = pk.String(d.dataFile);
      info.pConfigFile = pk.String(d.configFile);
      info.pHelpFile = pk.String(d.helpFile);
      info.pDependentFiles = pk.MultiString(d.dependentFiles);
      info.pMonitorName = pk.String(d.monitorName);
      info.pDefaultDataType = pk.String(d.defaultDataType);
      pk.Put(0, info);
      break;
    }
    default:
      break;
  }
}

}  // namespace
}  // namespace winsys::spooler

using namespace winsys::spooler;

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("GetPrinterDriverW", &error)) return Fail(error);
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  if (DriverStructSize(Level) == 0) return Fail(ERROR_INVALID_LEVEL);
  std::u16string environment = EnvironmentOrNative(pEnvironment);
  if (EnvironmentFolder(environment).empty()) return Fail(ERROR_INVALID_ENVIRONMENT);
  auto driver = FindDriver(s, handle->printer->driver, environment);
  if (!driver) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  InfoPacker measure(nullptr, DriverStructSize(Level));
  PackDriver(measure, *driver, Level);
  *pcbNeeded = static_cast<DWORD>(measure.Size());
  if (!CheckBuffer(pDriverInfo, cbBuf, measure.Size(), &error)) return Fail(error);
  InfoPacker write(pDriverInfo, DriverStructSize(Level));
  PackDriver(write, *driver, Level);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (winsys::sim::Faulted("GetPrinterDriverDirectoryW", &error)) return Fail(error);
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  if (!IsLocalServer(pName)) return Fail(ERROR_INVALID_NAME);  // no other print servers here
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  std::u16string folder = EnvironmentFolder(EnvironmentOrNative(pEnvironment));
  if (folder.empty()) return Fail(ERROR_INVALID_ENVIRONMENT);
  std::u16string path = std::u16string(kDriversRoot) + u"\\" + folder;
  size_t needed = (path.size() + 1) * sizeof(WCHAR);
  *pcbNeeded = static_cast<DWORD>(needed);
  if (!CheckBuffer(pDriverDirectory, cbBuf, needed, &error)) return Fail(error);
  std::memcpy(pDriverDirectory, path.c_str(), needed);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}
