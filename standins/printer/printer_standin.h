// Stand-ins of the port monitors below the language monitor: a USB port
// monitor with a printer behind each of its ports, and a plain local port
// monitor for COM and LPT names. Both record every byte they receive and
// block only in winsys waits. The printer answers the IEEE 1284 device-ID
// query, takes writes as the test scripts them, hands back its replies in
// read pieces the test sizes, and answers PJL with hand-written transcripts.
#pragma once
#include <windows.h>
#include <winsplp.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace printer_standin {

// The fields of the printer's packed status block (sent base64-encoded in
// the device ID's STS entry); big-endian in the block.
struct StatusFields {
  uint32_t statusCode = 10001;
  uint16_t hardwareErrorHigh = 0, hardwareErrorLow = 0;
  uint32_t hardwareErrorDetail = 0;
  uint8_t jobState = 0;
  uint8_t memoryUnits = 4;  // 32 MB each
  uint16_t coverWord = 0xFF;
  uint16_t supply[4] = {0x6420, 0x6420, 0x6420, 0x6420};
  uint16_t periodicParts = 0;
  uint16_t binWord = 0x5000;
  uint16_t paperWord = 0;
  uint32_t paperJam = 0;
  uint8_t unitKb = 0;     // size of one input-buffer unit in KB
  uint8_t freeUnits = 0;  // free input-buffer units
};

struct DeviceIdFields {
  std::string manufacturer = "NORVELTA";
  std::string model = "R314m for Verdalyne MZ220 b";
  std::string commandSet = "PJL,PCLXL,POSTSCRIPT";
  bool withStatus = true;
  StatusFields status;
};

// The 60-byte block, and its STS text: 80 base64 characters and two
// characters outside the alphabet, 82 in all.
std::vector<uint8_t> StatusBlock(const StatusFields& fields);
std::string StatusText(const StatusFields& fields);
// "MFG:...;MDL:...;CMD:...;STS:...;"
std::string DeviceId(const DeviceIdFields& fields);

// One write as the printer takes it: at most `accept` bytes, then the call
// answers FALSE with `error` when it is not 0.
struct WriteStep {
  DWORD accept = 0xFFFFFFFF;
  DWORD error = 0;
};

// One StartDocPort..EndDocPort session of a port.
struct Document {
  DWORD jobId = 0;
  DWORD level = 0;
  std::u16string docName;
  std::vector<uint8_t> bytes;
  bool ended = false;
  bool bySpooler = false;  // StartDocPort came from a thread acting as the spooler
  int writePriority = 0;   // the writing thread's priority at the session's last write
};

struct Printer {
  std::u16string port;
  bool online = true;           // offline: the device-ID query fails
  int missedQueries = 0;        // the next this many device-ID queries fail as if offline
  // The printer goes offline once it received a PJL line that begins with
  // this text (then the text is cleared); empty: never.
  std::string offlineAfter;
  // Replies a test scripts for a command line, in place of the transcript's
  // (the key is the line without its line end).
  std::map<std::string, std::string> answers;
  std::string deviceId;         // answered to IOCTL_PAR_QUERY_DEVICE_ID
  std::deque<WriteStep> writes; // scripted writes, used in order; then every byte is taken
  DWORD readChunk = 1024;       // at most this many bytes per read
  std::deque<DWORD> readErrors; // scripted failing reads (error codes), used in order before data
  std::string pending;          // reply bytes not yet read
  bool answerPjl = true;        // the PJL responder answers queries
  // Recorded.
  std::vector<uint8_t> received;  // every byte written, over all sessions
  std::vector<Document> documents;
  std::vector<std::string> calls;  // "OpenPort", "StartDocPort", "SetPortTimeOuts 10", "ClosePort" ...
  std::vector<COMMTIMEOUTS> timeouts;
  int deviceIdQueries = 0;
  int writePriority = 0;        // the writing thread's priority at the last write
  int open = 0;                 // ports opened and not closed
  bool docOpen = false;
  std::string lineBuffer;       // PJL lines not yet complete
};

// Installs both port monitors with the spooler ("USB Monitor" for USBnnn,
// "Local Port" for COMn and LPTn) and forgets every printer. Tests call it
// after the world was reset.
void Install();
// The tables as a language monitor receives them in OpenPortEx.
LPMONITOR2 UsbMonitor();
LPMONITOR2 LocalMonitor();
HANDLE UsbMonitorHandle();
HANDLE LocalMonitorHandle();

// The printer behind a USB port (made on first use, with the default device
// ID), or the record of a local port. Tests set it up before the monitor
// uses it and read it after; the stand-in guards it while a call runs.
Printer& At(const std::u16string& port);
// The printer behind a port, for a change while the monitor's threads may
// call the stand-in: its lock is held until the handle goes, at the end of
// the statement that made it.
class Editing {
 public:
  explicit Editing(Printer& printer);
  ~Editing();
  Editing(const Editing&) = delete;
  Editing& operator=(const Editing&) = delete;
  Printer* operator->() const { return printer_; }

 private:
  Printer* printer_;
};
Editing Edit(const std::u16string& port);
// A copy taken under the stand-in's lock (for reading while threads run).
Printer Snapshot(const std::u16string& port);
void Lock();
void Unlock();

// The hand-written PJL answers of the printer, for the commands it knows;
// NAME in a job reply is the job's own name.
std::string ReplyFor(const std::string& commandLine);

// Messages the printer sends on its own, in its reply forms (each ends with
// its form feed); Send queues one for the port's next reads.
std::string UstatusDevice(uint32_t code, const std::string& display, bool online = true);
std::string UstatusJob(const std::string& event, const std::string& name);  // event: START, END, ...
std::string UstatusPage(uint32_t page);
std::string UstatusEoj(const std::string& name, uint32_t pages);
void Send(const std::u16string& port, const std::string& message);

// The raw status code of an idle printer (status 52: ready, no job) and of
// one that cancels a job (status 4).
constexpr uint32_t kIdleCode = 0x1500;
constexpr uint32_t kCancellingCode = 0x800;
// The printer's device ID with this raw status code, the rest as by default.
void SetStatusCode(const std::u16string& port, uint32_t code);
// Online or offline (the device-ID query fails), under the stand-in's lock.
void SetOnline(const std::u16string& port, bool online);
// The device ID the printer answers from now on, under the stand-in's lock.
void SetDeviceId(const std::u16string& port, const std::string& deviceId);

}  // namespace printer_standin
