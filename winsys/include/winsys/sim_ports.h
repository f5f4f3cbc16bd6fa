// The control API of the spooler's port side, for tests and tools only:
// port monitors and their ports, the language monitor of a printer, the
// despooler that sends each job through its printer's port, and what the
// bytes looked like at the spool and at the port.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../winsplp.h"

namespace winsys::sim {

// ---- spooler: port monitors, ports, language monitors, despooler (winsys/src/spooler) ----
// A port monitor the spooler knows (a stand-in passes its MONITOR2 table and
// the monitor handle InitializePrintMonitor2 would have given). Replaces one
// of the same name.
WINSYS_API bool AddPortMonitor(const std::u16string& name, LPMONITOR2 table, HANDLE monitorHandle);
// A port and the port monitor that owns it (names match without case).
WINSYS_API bool AddPort(const std::u16string& portName, const std::u16string& monitorName);

// The status a monitor last set for a port with SetPortW level 3.
struct PortStatus {
  bool set = false;
  DWORD status = 0;
  std::u16string text;
  DWORD severity = 0;
};
WINSYS_API PortStatus GetPortStatus(const std::u16string& portName);

// The language monitor of a printer, loaded the way the spooler loads it:
// the printer's driver names the monitor; its library is the "Driver" value
// of HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\<name>; the
// spooler calls InitializePrintMonitor2 once per monitor with registry
// callbacks over that key. NULL (with the last error) when the driver names
// no monitor or the library cannot be loaded or initialised.
WINSYS_API LPMONITOR2 LanguageMonitorOf(const std::u16string& printer);
// Registers a monitor library under the Monitors key ("Driver" value).
WINSYS_API bool RegisterMonitorLibrary(const std::u16string& monitorName, const std::u16string& libraryFile);

// One job as the despooler sent it.
struct DespooledJob {
  std::u16string printer;
  DWORD jobId = 0;
  std::vector<BYTE> spooled;  // the job's bytes as spooled
  std::vector<BYTE> accepted; // what the top of the port stack reported written, in order
  bool started = false;       // StartDocPort succeeded
  bool ended = false;         // EndDocPort returned TRUE
  DWORD startError = 0;
  DWORD writeCalls = 0;
};
// Every job spooled whole (EndDocPrinter) on a printer whose port a port
// monitor owns goes to the printer's despooler; DespoolJob hands it one
// directly, in pieces of a chosen size. The despooler thread runs as the
// spooler: it
// opens the port (through the language monitor when the driver names one),
// sends StartDocPort, WritePort (offering the rest again after a partial
// write, in pieces of at most `chunk` bytes) and EndDocPort, and closes the
// port when its queue is empty; a job the port took is then marked sent to
// the printer (JOB_CONTROL_SENT_TO_PRINTER). Answers false for an unknown
// printer.
WINSYS_API bool DespoolJob(const std::u16string& printer, DWORD jobId, const std::u16string& docName,
                           const std::vector<BYTE>& bytes, DWORD chunk = 4096);
// Waits (a winsys wait) until every queued job of every printer was sent and
// every despooler thread has ended; false when `timeoutMs` passed first.
WINSYS_API bool DrainDespooler(DWORD timeoutMs = 600000);
// Jobs sent since the last Reset, in the order they ended.
WINSYS_API std::vector<DespooledJob> DespooledJobs();
// Every byte the port monitor below accepted for a port (WritePort through
// whoever called it), since the last Reset or ClearPortBytes.
WINSYS_API std::vector<BYTE> PortBytes(const std::u16string& portName);
WINSYS_API void ClearPortBytes(const std::u16string& portName);
// How many WSAStartup calls are not yet balanced by WSACleanup.
WINSYS_API int WinsockStartups();

}  // namespace winsys::sim
