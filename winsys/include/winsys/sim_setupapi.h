// The setupapi service's part of the control API of the simulated Windows: selected drivers, pending
// installations (winsys/src/setupapi).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"
#include "../setupapi.h"

namespace winsys::sim {

// The driver selected for a device information set (SetupDiGetSelectedDriverW
// and SetupDiGetDriverInfoDetailW answer it).
struct SelectedDriver {
  std::u16string infFileName;  // full Windows path of the driver's INF
  std::u16string description;
  std::u16string manufacturer;
  std::u16string provider;
  std::u16string sectionName;
  std::vector<std::u16string> hardwareIds;
};
WINSYS_API bool SelectDriver(HDEVINFO set, const SelectedDriver& driver);
// What CMP_WaitNoPendingInstallEvents answers: it sleeps for min(busy,
// time-out) on the winsys clock, then answers WAIT_TIMEOUT when the time-out
// was shorter than `busyMilliseconds`, else `answer` (WAIT_OBJECT_0 by default).
WINSYS_API void SetPendingInstallEvents(DWORD busyMilliseconds, DWORD answer = 0);

}  // namespace winsys::sim
