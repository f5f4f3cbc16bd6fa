// Fuzz target: a DEVMODE from an application, merged into the driver's
// settings and converted to the current layout, and a favorite's stored
// settings brought up to date. The first byte picks the path; the rest is the
// DEVMODE, placed in a block of exactly the size it declares (dmSize +
// dmDriverExtra), so any read beyond what the caller promised is caught.
#include <windows.h>
#include <winddiui.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "tests/fuzz/devmode_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SharedDevmodeWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 70000) return 0;
  DevmodeWorld& w = SharedDevmodeWorld();
  const uint8_t path = data[0];
  ++data;
  --size;
  auto output = std::make_unique<SettingsBuffer>();
  switch (path % 4) {
    case 0: {  // the merge of an application's DEVMODE
      std::vector<BYTE> block = DeclaredDevmode(data, size);
      *output = *w.defaults;
      const uint16_t mode = (path & 4) ? DMX_RES_DPI : DMX_RES_OPTIONS;
      const DEVMODEW* in = reinterpret_cast<const DEVMODEW*>(block.data());
      if (path & 8) {
        dmx_MergeDevmodeWithRules(w.model, output.get(), in, w.device.get(), w.printer, mode);
      } else {
        dmx_MergeDevmode(w.model, output.get(), in, w.device.get(), w.printer, mode);
      }
      break;
    }
    case 1: {  // DrvConvertDevMode, with an output of the size the first byte picks
      std::vector<BYTE> block = DeclaredDevmode(data, size);
      const DWORD room = (path & 4) ? 1575 : 1576;
      std::vector<BYTE> out(room);
      DWORD outputSize = room;
      const int r = dmx_ConvertDevmode(TEXT("Office"), w.model, reinterpret_cast<const DEVMODEW*>(block.data()),
                                       reinterpret_cast<DEVMODEW*>(out.data()), &outputSize,
                                       (path & 8) ? CDM_DRIVER_DEFAULT : CDM_CONVERT);
      if (r > 0 && outputSize != 1576) __builtin_trap();
      dmx_IsDevmodePrintable(reinterpret_cast<const DEVMODEW*>(block.data()));
      break;
    }
    case 2: {  // an application's DEVMODE brought to the current layout
      std::vector<BYTE> block = DeclaredDevmode(data, size);
      if (dmx_UpgradeDevmode(reinterpret_cast<const DEVMODEW*>(block.data()), output.get(), TEXT("Office"),
                             w.model) == DMX_FAILED)
        __builtin_trap();  // the defaults can always be built
      break;
    }
    default: {  // a favorite's stored settings: exactly the stored bytes
      std::vector<BYTE> stored(data, data + size);
      dmx_UpgradeStoredDevmode(w.printer, stored.data(), static_cast<DWORD>(stored.size()), output.get());
      break;
    }
  }
  return 0;
}
