// Device information sets as a co-installer sees them: the selected driver,
// the device install parameters, and the wait for pending installations
// (exported by the built-in setupapi.dll).
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

#include "../internal.h"
#include "cfgmgr32.h"
#include "setupapi.h"
#include "winsys/sim.h"

namespace winsys::setupapi {
namespace {

struct DevInfoSet : winsys::internal::KernelObject {
  std::mutex lock;
  std::optional<winsys::sim::SelectedDriver> driver;
  std::map<DWORD, SP_DEVINSTALL_PARAMS_W> params;  // by DevInst; ~0 for the set itself
};

struct PendingEvents {
  std::mutex lock;
  DWORD busy = 0;
  DWORD answer = WAIT_OBJECT_0;
};

PendingEvents& Pending() {
  static auto* pending = new PendingEvents;
  return *pending;
}

winsys::internal::ResetHook g_resetDeviceInstall([] {
  auto& p = Pending();
  std::lock_guard<std::mutex> g(p.lock);
  p.busy = 0;
  p.answer = WAIT_OBJECT_0;
});

constexpr DWORD kDriverInfoV1Size = offsetof(SP_DRVINFO_DATA_V2_W, DriverDate);

std::shared_ptr<DevInfoSet> LookupSet(HDEVINFO h) {
  if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
  return winsys::internal::LookupHandleAs<DevInfoSet>(h);
}

// Checks the set and the optional device record; false with the error set.
std::shared_ptr<DevInfoSet> Checked(HDEVINFO h, PSP_DEVINFO_DATA device) {
  auto set = LookupSet(h);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (device && device->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return nullptr;
  }
  return set;
}

void CopyTruncated(WCHAR* to, size_t capacity, const std::u16string& from) {
  size_t n = std::min(from.size(), capacity - 1);
  from.copy(to, n);
  to[n] = 0;
}

}  // namespace
}  // namespace winsys::setupapi

using namespace winsys::setupapi;

extern "C" {

HDEVINFO WINAPI SetupDiCreateDeviceInfoList(const GUID*, HWND) {
  try {
    HDEVINFO h = winsys::internal::AddHandle(std::make_shared<DevInfoSet>());
    SetLastError(ERROR_SUCCESS);
    return h;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO h) {
  if (!LookupSet(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  winsys::internal::RemoveHandle(h);
  return TRUE;
}

BOOL WINAPI SetupDiGetSelectedDriverW(HDEVINFO h, PSP_DEVINFO_DATA device, PSP_DRVINFO_DATA_W data) {
  auto set = Checked(h, device);
  if (!set) return FALSE;
  if (!data || (data->cbSize != sizeof(SP_DRVINFO_DATA_V2_W) && data->cbSize != kDriverInfoV1Size)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(set->lock);
  if (!set->driver) {
    SetLastError(ERROR_NO_DRIVER_SELECTED);
    return FALSE;
  }
  data->DriverType = SPDIT_CLASSDRIVER;
  data->Reserved = 1;
  CopyTruncated(data->Description, LINE_LEN, set->driver->description);
  CopyTruncated(data->MfgName, LINE_LEN, set->driver->manufacturer);
  CopyTruncated(data->ProviderName, LINE_LEN, set->driver->provider);
  if (data->cbSize == sizeof(SP_DRVINFO_DATA_V2_W)) {
    data->DriverDate = FILETIME{};
    data->DriverVersion = 0;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI SetupDiGetDriverInfoDetailW(HDEVINFO h, PSP_DEVINFO_DATA device, PSP_DRVINFO_DATA_W data,
                                        PSP_DRVINFO_DETAIL_DATA_W detail, DWORD size, PDWORD required) {
  auto set = Checked(h, device);
  if (!set) return FALSE;
  if (!data || (data->cbSize != sizeof(SP_DRVINFO_DATA_V2_W) && data->cbSize != kDriverInfoV1Size)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(set->lock);
  if (!set->driver) {
    SetLastError(ERROR_NO_DRIVER_SELECTED);
    return FALSE;
  }
  const auto& driver = *set->driver;
  // HardwareID holds the hardware id and the compatible ids as a
  // double-terminated list.
  size_t chars = 1;
  for (const auto& id : driver.hardwareIds) chars += id.size() + 1;
  if (driver.hardwareIds.empty()) chars = 2;
  DWORD need = static_cast<DWORD>(offsetof(SP_DRVINFO_DETAIL_DATA_W, HardwareID) + chars * sizeof(WCHAR));
  if (required) *required = need;
  if (!detail) {
    if (size != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (detail->cbSize != sizeof(SP_DRVINFO_DETAIL_DATA_W) || size < sizeof(SP_DRVINFO_DETAIL_DATA_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  // The fixed part is filled even when the id list does not fit.
  detail->InfDate = FILETIME{};
  detail->Reserved = 0;
  CopyTruncated(detail->SectionName, LINE_LEN, driver.sectionName);
  CopyTruncated(detail->InfFileName, MAX_PATH, driver.infFileName);
  CopyTruncated(detail->DrvDescription, LINE_LEN, driver.description);
  detail->CompatIDsOffset = 0;
  detail->CompatIDsLength = 0;
  if (size < need) {
    detail->HardwareID[0] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  WCHAR* out = detail->HardwareID;
  size_t at = 0;
  for (size_t i = 0; i < driver.hardwareIds.size(); ++i) {
    const auto& id = driver.hardwareIds[i];
    if (i == 1) detail->CompatIDsOffset = static_cast<DWORD>(at);
    id.copy(out + at, id.size());
    at += id.size();
    out[at++] = 0;
  }
  if (driver.hardwareIds.size() > 1) detail->CompatIDsLength = static_cast<DWORD>(at + 1 - detail->CompatIDsOffset);
  if (driver.hardwareIds.empty()) out[at++] = 0;
  out[at] = 0;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInstallParamsW(HDEVINFO h, PSP_DEVINFO_DATA device, PSP_DEVINSTALL_PARAMS_W params) {
  auto set = Checked(h, device);
  if (!set) return FALSE;
  if (!params || params->cbSize != sizeof(SP_DEVINSTALL_PARAMS_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(set->lock);
  auto it = set->params.find(device ? device->DevInst : ~0u);
  if (it != set->params.end()) {
    *params = it->second;
  } else {
    *params = SP_DEVINSTALL_PARAMS_W{};
    params->cbSize = sizeof(SP_DEVINSTALL_PARAMS_W);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI SetupDiSetDeviceInstallParamsW(HDEVINFO h, PSP_DEVINFO_DATA device, PSP_DEVINSTALL_PARAMS_W params) {
  auto set = Checked(h, device);
  if (!set) return FALSE;
  if (!params || params->cbSize != sizeof(SP_DEVINSTALL_PARAMS_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  try {
    std::lock_guard<std::mutex> g(set->lock);
    set->params[device ? device->DevInst : ~0u] = *params;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD WINAPI CMP_WaitNoPendingInstallEvents(DWORD timeout) {
  DWORD busy, answer;
  {
    auto& p = Pending();
    std::lock_guard<std::mutex> g(p.lock);
    busy = p.busy;
    answer = p.answer;
  }
  if (busy == 0) return answer;
  if (timeout != INFINITE && timeout < busy) {
    Sleep(timeout);
    return WAIT_TIMEOUT;
  }
  if (busy != INFINITE) Sleep(busy);
  return answer;
}

}  // extern "C"

namespace {
const winsys::internal::BuiltinExport kSetupapiExports[] = {
    {"CMP_WaitNoPendingInstallEvents", reinterpret_cast<void*>(&CMP_WaitNoPendingInstallEvents), 0},
    {"SetupOpenInfFileW", reinterpret_cast<void*>(&SetupOpenInfFileW), 0},
    {"SetupCloseInfFile", reinterpret_cast<void*>(&SetupCloseInfFile), 0},
    {"SetupFindFirstLineW", reinterpret_cast<void*>(&SetupFindFirstLineW), 0},
    {"SetupGetStringFieldW", reinterpret_cast<void*>(&SetupGetStringFieldW), 0},
};
winsys::internal::BuiltinModule kSetupapi = {u"setupapi.dll", kSetupapiExports, std::size(kSetupapiExports)};
winsys::internal::BuiltinModuleRegistration setupapiRegistration(&kSetupapi);
}  // namespace

namespace winsys::sim {

bool SelectDriver(HDEVINFO h, const SelectedDriver& driver) {
  auto set = LookupSet(h);
  if (!set) return false;
  std::lock_guard<std::mutex> g(set->lock);
  set->driver = driver;
  return true;
}

void SetPendingInstallEvents(DWORD busyMilliseconds, DWORD answer) {
  auto& p = Pending();
  std::lock_guard<std::mutex> g(p.lock);
  p.busy = busyMilliseconds;
  p.answer = answer;
}

}  // namespace winsys::sim
