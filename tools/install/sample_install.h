// Installs the sample model into a fresh simulated Windows: its driver (the
// user-interface, rendering and data-access libraries, the DDD, the linked
// DDD, the model configuration file, the DDD's string library, the
// job-control string library, the drawing library, the resource file, the
// companion program and the trace configuration) and one printer of it. Used by tests and tolvprint.
#pragma once
#include <cstdint>
#include <string>

#include <windows.h>

namespace tolv_install {

constexpr const WCHAR* kSampleDriverName = TEXT("Verdalyne MZ220 b");
constexpr const WCHAR* kSamplePrinterName = TEXT("Verdalyne MZ220 b");

struct SamplePrinter {
  std::u16string name;          // the printer's name
  std::u16string driverFolder;  // Windows path with a trailing backslash
  std::u16string dddPath;       // the main DDD in the driver folder
  HANDLE handle = nullptr;      // OpenPrinterW with PRINTER_ALL_ACCESS; ClosePrinter it
};

// Installs the driver (once per world) and a printer named `name` (the sample
// name when empty) on `port`, and opens it. false when a file is missing or
// the spooler refuses; `error` then says why.
// With rendererHost, the printer gets a driver of its own (the sample
// driver's name with " (renderer build)") whose rendering library is that
// host file, as "tolvgrb.dll". A monitor name makes the driver name that
// language monitor (registered with the spooler by the caller). A driver
// name installs the sample driver under that name instead.
// Without document events the driver's configuration file is its rendering
// library, which answers none: GDI then hands the application's DEVMODE to
// the renderer as given (the renderer's own tests pass the job DEVMODE so);
// tolvui.dll still lies in the driver folder.
bool InstallSamplePrinter(SamplePrinter* out, std::string* error = nullptr, const std::u16string& name = u"",
                          const std::u16string& port = u"LPT1:", const std::string& rendererHost = "",
                          const std::u16string& monitorName = u"", const std::u16string& driverName = u"",
                          bool documentEvents = true);

// The bytes of the sample driver's files, as InstallSamplePrinter copies
// them into the simulated Windows (those that cannot be read left out).
std::uintmax_t SampleDriverBytes();

}  // namespace tolv_install
