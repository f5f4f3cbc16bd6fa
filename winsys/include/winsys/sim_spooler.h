// The spooler service's part of the control API of the simulated Windows: drivers, printers, printer data,
// forms, access (winsys/src/spooler).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// A printer driver as the spooler keeps it. Each file is copied from the host
// into the driver folder (C:\Windows\System32\spool\drivers\x64\3\ for the
// default environment) under `name`, or under the host file's own name when
// `name` is empty. A file without a host path is only named (nothing copied).
struct DriverFile {
  std::string hostPath;
  std::u16string name;
};
struct DriverSpec {
  std::u16string name;
  std::u16string environment;  // empty: "Windows x64"
  DWORD version = 3;
  DriverFile driverFile;       // DRIVER_INFO pDriverPath
  DriverFile dataFile;         // pDataFile
  DriverFile configFile;       // pConfigFile
  DriverFile helpFile;         // pHelpFile (optional)
  std::vector<DriverFile> dependentFiles;
  std::u16string monitorName;
  std::u16string defaultDataType = u"RAW";
};
// Installs (or replaces) a driver; false when a host file cannot be copied or
// the name is empty.
WINSYS_API bool InstallDriver(const DriverSpec& spec);
// The driver folder of an environment, as a Windows path with a trailing
// backslash (empty environment: "Windows x64"); "" for an unknown environment.
WINSYS_API std::u16string DriverFolder(const std::u16string& environment = u"", DWORD version = 3);

// One printer-data value. Keys and names keep their case and match without it.
struct PrinterValue {
  std::u16string key = u"PrinterDriverData";
  std::u16string name;
  DWORD type = 3;  // REG_BINARY
  std::vector<BYTE> data;
};
struct PrinterSpec {
  std::u16string name;
  std::u16string driver;       // must be installed (default environment)
  std::u16string port = u"LPT1:";
  DWORD attributes = 0x40;     // PRINTER_ATTRIBUTE_LOCAL
  std::vector<BYTE> devmode;   // the printer's DEVMODE; empty: none
  std::u16string comment, location, shareName;
  std::vector<PrinterValue> data;  // initial printer data
};
// Installs a printer; false for an empty or taken name or an unknown driver.
WINSYS_API bool InstallPrinter(const PrinterSpec& spec);
WINSYS_API bool RemovePrinter(const std::u16string& name);
// Printer names in installation order (the order of EnumPrintersW).
WINSYS_API std::vector<std::u16string> Printers();

// Printer data and DEVMODE of a printer, by name, bypassing access rights.
WINSYS_API bool SetPrinterValue(const std::u16string& printer, const PrinterValue& value);
// false when the printer or the value does not exist.
WINSYS_API bool GetPrinterValue(const std::u16string& printer, const std::u16string& key, const std::u16string& name,
                                PrinterValue* out);
// Every value of every key, keys and values in creation order.
WINSYS_API std::vector<PrinterValue> PrinterValues(const std::u16string& printer);
WINSYS_API std::vector<BYTE> PrinterDevMode(const std::u16string& printer);
WINSYS_API bool SetPrinterDevMode(const std::u16string& printer, const std::vector<BYTE>& devmode);

// The current user may not administer the printer: OpenPrinterW asking for
// PRINTER_ACCESS_ADMINISTER (PRINTER_ALL_ACCESS ...) fails with
// ERROR_ACCESS_DENIED, and so do form changes through its handles.
WINSYS_API void DenyFullAccess(const std::u16string& printer, bool deny = true);

// Printer handles still open (leak checks in tests).
WINSYS_API size_t OpenPrinterHandles();

}  // namespace winsys::sim
