// The spooler's port side, shared by its files: port monitors and their
// ports, the language monitors, and the table through which the spooler and
// the language monitors reach a port monitor (it records the bytes each
// port accepted).
#pragma once
#include <windows.h>
#include <winsplp.h>

#include <string>

namespace winsys::spooler {

// The top of a printer's port stack: the language monitor's table and
// handle when the driver names one, else the recording table of the port
// monitor below.
struct PortStack {
  LPMONITOR2 top = nullptr;
  HANDLE topMonitor = nullptr;  // the language monitor's handle (OpenPortEx)
  HANDLE portMonitor = nullptr; // the hMonitorPort handed to OpenPortEx / OpenPort
  LPMONITOR2 below = nullptr;   // the recording table of the port monitor
  bool language = false;
};

// Builds the stack of a printer: false with the last error set when the
// printer, its port or the port's monitor is unknown, or its language
// monitor cannot be loaded.
// A port or printer name as the spooler's tables key it (case folded).
std::u16string FoldName(std::u16string_view text);

// Whether a port monitor owns the port (any lock may be held).
bool PortHasMonitor(const std::u16string& portName);

bool PortStackOf(const std::u16string& printer, std::u16string* portName, PortStack* stack);

}  // namespace winsys::spooler
