// The job DEVMODE a printer DC of the sample driver is enabled with: built
// the way the driver's user interface builds it for GDI (the printer's
// settings merged with the application's DEVMODE, then the 24-byte trailer).
// The GDI client takes it from a sim hook until the document events exist;
// tests and tolvprint fill that hook with UseJobDevmodes().
#pragma once
#include <cstdint>
#include <vector>

#include <windows.h>

namespace tolv_install {

// What the trailer carries besides its size.
struct JobTrailer {
  uint16_t paperSize = 0;
  uint16_t driverPaperId = 0;
  uint16_t margins[4] = {0, 0, 0, 0};
  uint32_t dmeSwitch = 0;
  uint32_t modelConfigFlag = 0;
};

// The 5576-byte job DEVMODE for an open printer of the sample driver, with
// the application's DEVMODE (may be null) merged in, at 600 dpi when the
// settings name no resolution (the sample model has no setting for it).
// Empty on failure.
__attribute__((visibility("default"))) std::vector<BYTE> BuildJobDevmode(HANDLE printer, const DEVMODEW* application,
                                                                          const JobTrailer& trailer = JobTrailer());
// Makes every printer DC take its job DEVMODE from BuildJobDevmode with the
// given trailer (until the next Reset).
__attribute__((visibility("default"))) void UseJobDevmodes(const JobTrailer& trailer = JobTrailer());

}  // namespace tolv_install
