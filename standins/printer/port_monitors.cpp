// The USB port monitor with a printer behind each port, and the local port
// monitor for COM and LPT names.
#include <cstring>
#include <map>
#include <memory>

#include <winsys/sim_acting.h>
#include <winsys/sim_ports.h>

#include "printer_standin.h"

namespace printer_standin {
namespace {

CRITICAL_SECTION* Guard() {
  static CRITICAL_SECTION* section = [] {
    auto* cs = new CRITICAL_SECTION;
    InitializeCriticalSection(cs);
    return cs;
  }();
  return section;
}

struct Lockout {
  Lockout() { EnterCriticalSection(Guard()); }
  ~Lockout() { LeaveCriticalSection(Guard()); }
};

std::u16string Fold(std::u16string text) {
  for (auto& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 32);
  return text;
}

std::map<std::u16string, std::unique_ptr<Printer>>& Printers() {
  static auto* printers = new std::map<std::u16string, std::unique_ptr<Printer>>;
  return *printers;
}

Printer& AtLocked(const std::u16string& port) {
  auto& slot = Printers()[Fold(port)];
  if (!slot) {
    slot = std::make_unique<Printer>();
    slot->port = port;
    slot->deviceId = DeviceId(DeviceIdFields{});
  }
  return *slot;
}

// A handle of an open port: the printer it leads to.
struct OpenPort {
  Printer* printer;
  bool usb;
};

// USB names: "USB" and digits; local names: "COMn" or "LPTn" with an
// optional colon.
bool IsUsbName(const std::u16string& name) {
  std::u16string up = Fold(name);
  if (up.size() < 4 || up.compare(0, 3, u"USB") != 0) return false;
  for (size_t i = 3; i < up.size(); ++i)
    if (up[i] < '0' || up[i] > '9') return false;
  return true;
}

bool IsLocalName(const std::u16string& name) {
  std::u16string up = Fold(name);
  if (!up.empty() && up.back() == ':') up.pop_back();
  if (up.size() < 4 || (up.compare(0, 3, u"COM") != 0 && up.compare(0, 3, u"LPT") != 0)) return false;
  for (size_t i = 3; i < up.size(); ++i)
    if (up[i] < '0' || up[i] > '9') return false;
  return true;
}

// Whole PJL lines received so far get their transcript answers.
void AnswerPjl(Printer& p, const uint8_t* data, size_t length) {
  p.lineBuffer.append(reinterpret_cast<const char*>(data), length);
  size_t start = 0;
  for (;;) {
    size_t lf = p.lineBuffer.find('\n', start);
    if (lf == std::string::npos) break;
    std::string line = p.lineBuffer.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t at = line.find("@PJL");
    if (at != std::string::npos) {
      std::string command = line.substr(at);
      auto scripted = p.answers.find(command);
      if (p.answerPjl) p.pending += scripted != p.answers.end() ? scripted->second : ReplyFor(command);
      if (!p.offlineAfter.empty() && command.compare(0, p.offlineAfter.size(), p.offlineAfter) == 0) {
        p.online = false;
        p.offlineAfter.clear();
      }
    }
    start = lf + 1;
  }
  p.lineBuffer.erase(0, start);
  if (p.lineBuffer.size() > 4096) p.lineBuffer.erase(0, p.lineBuffer.size() - 4096);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL OpenPortOf(LPWSTR name, PHANDLE handle, bool usb) {
  if (!name || !handle) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string port = name;
  if (!(usb ? IsUsbName(port) : IsLocalName(port))) return Fail(ERROR_UNKNOWN_PORT);
  Lockout l;
  Printer& p = AtLocked(port);
  ++p.open;
  p.calls.push_back("OpenPort");
  *handle = new OpenPort{&p, usb};
  return TRUE;
}

BOOL WINAPI UsbOpenPort(HANDLE, LPWSTR name, PHANDLE handle) { return OpenPortOf(name, handle, true); }
BOOL WINAPI LocalOpenPort(HANDLE, LPWSTR name, PHANDLE handle) { return OpenPortOf(name, handle, false); }

OpenPort* Port(HANDLE h) { return static_cast<OpenPort*>(h); }

BOOL WINAPI StartDocPort(HANDLE h, LPWSTR printer, DWORD jobId, DWORD level, LPBYTE info) {
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  Lockout l;
  Printer& p = *Port(h)->printer;
  p.calls.push_back("StartDocPort " + std::to_string(jobId));
  if (p.docOpen) return Fail(ERROR_BUSY);
  Document doc;
  doc.bySpooler = winsys::sim::CurrentActingProcess() == winsys::sim::ActingProcess::Spooler;
  doc.jobId = jobId;
  doc.level = level;
  if (info && reinterpret_cast<DOC_INFO_2W*>(info)->pDocName) doc.docName = reinterpret_cast<DOC_INFO_2W*>(info)->pDocName;
  p.documents.push_back(doc);
  p.docOpen = true;
  return TRUE;
}

BOOL WINAPI EndDocPort(HANDLE h) {
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  Lockout l;
  Printer& p = *Port(h)->printer;
  p.calls.push_back("EndDocPort");
  if (!p.docOpen) return Fail(ERROR_INVALID_PARAMETER);
  p.docOpen = false;
  p.documents.back().ended = true;
  return TRUE;
}

BOOL WINAPI WritePort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD written) {
  if (!h || !written) return Fail(ERROR_INVALID_PARAMETER);
  *written = 0;
  Lockout l;
  OpenPort* o = Port(h);
  Printer& p = *o->printer;
  if (!p.docOpen) return Fail(ERROR_INVALID_PARAMETER);
  WriteStep step;
  if (!p.writes.empty()) {
    step = p.writes.front();
    p.writes.pop_front();
  }
  p.writePriority = GetThreadPriority(GetCurrentThread());
  p.documents.back().writePriority = p.writePriority;
  DWORD take = size < step.accept ? size : step.accept;
  p.received.insert(p.received.end(), buffer, buffer + take);
  p.documents.back().bytes.insert(p.documents.back().bytes.end(), buffer, buffer + take);
  *written = take;
  if (o->usb) AnswerPjl(p, buffer, take);
  if (step.error) return Fail(step.error);
  return TRUE;
}

BOOL WINAPI ReadPort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD read) {
  if (!h || !read) return Fail(ERROR_INVALID_PARAMETER);
  *read = 0;
  Lockout l;
  Printer& p = *Port(h)->printer;
  if (!p.readErrors.empty()) {
    DWORD error = p.readErrors.front();
    p.readErrors.pop_front();
    return Fail(error);
  }
  size_t n = p.pending.size();
  if (n > size) n = size;
  if (n > p.readChunk) n = p.readChunk;
  std::memcpy(buffer, p.pending.data(), n);
  p.pending.erase(0, n);
  *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI ClosePort(HANDLE h) {
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  std::unique_ptr<OpenPort> o(Port(h));
  Lockout l;
  o->printer->calls.push_back("ClosePort");
  --o->printer->open;
  return TRUE;
}

BOOL WINAPI UsbGetPrinterDataFromPort(HANDLE h, DWORD control, LPWSTR, LPWSTR, DWORD, LPWSTR out, DWORD outSize,
                                      LPDWORD returned) {
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  Lockout l;
  Printer& p = *Port(h)->printer;
  if (control != IOCTL_PAR_QUERY_DEVICE_ID) {
    p.calls.push_back("GetPrinterDataFromPort " + std::to_string(control));
    return Fail(ERROR_INVALID_PARAMETER);
  }
  ++p.deviceIdQueries;
  if (p.missedQueries > 0) {
    --p.missedQueries;
    return Fail(ERROR_GEN_FAILURE);
  }
  if (!p.online) return Fail(ERROR_GEN_FAILURE);
  if (!out || outSize < p.deviceId.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, p.deviceId.data(), p.deviceId.size());
  if (returned) *returned = static_cast<DWORD>(p.deviceId.size());
  return TRUE;
}

BOOL WINAPI SetPortTimeOuts(HANDLE h, LPCOMMTIMEOUTS timeouts, DWORD) {
  if (!h || !timeouts) return Fail(ERROR_INVALID_PARAMETER);
  Lockout l;
  Printer& p = *Port(h)->printer;
  p.timeouts.push_back(*timeouts);
  p.calls.push_back("SetPortTimeOuts " + std::to_string(timeouts->ReadTotalTimeoutConstant));
  return TRUE;
}

MONITOR2 MakeTable(bool usb) {
  MONITOR2 t{};
  t.cbSize = sizeof(MONITOR2);
  t.pfnOpenPort = usb ? UsbOpenPort : LocalOpenPort;
  t.pfnStartDocPort = StartDocPort;
  t.pfnWritePort = WritePort;
  t.pfnReadPort = ReadPort;
  t.pfnEndDocPort = EndDocPort;
  t.pfnClosePort = ClosePort;
  t.pfnSetPortTimeOuts = SetPortTimeOuts;
  if (usb) t.pfnGetPrinterDataFromPort = UsbGetPrinterDataFromPort;
  return t;
}

MONITOR2 g_usb = MakeTable(true);
MONITOR2 g_local = MakeTable(false);
int g_usbHandle, g_localHandle;

}  // namespace

LPMONITOR2 UsbMonitor() { return &g_usb; }
LPMONITOR2 LocalMonitor() { return &g_local; }
HANDLE UsbMonitorHandle() { return &g_usbHandle; }
HANDLE LocalMonitorHandle() { return &g_localHandle; }

void Install() {
  {
    Lockout l;
    Printers().clear();
  }
  winsys::sim::AddPortMonitor(u"USB Monitor", &g_usb, &g_usbHandle);
  winsys::sim::AddPortMonitor(u"Local Port", &g_local, &g_localHandle);
}

Printer& At(const std::u16string& port) {
  Lockout l;
  return AtLocked(port);
}

Editing::Editing(Printer& printer) : printer_(&printer) { EnterCriticalSection(Guard()); }
Editing::~Editing() { LeaveCriticalSection(Guard()); }

Editing Edit(const std::u16string& port) {
  Lockout l;
  return Editing(AtLocked(port));
}

Printer Snapshot(const std::u16string& port) {
  Lockout l;
  return AtLocked(port);
}

void Send(const std::u16string& port, const std::string& message) {
  Lockout l;
  AtLocked(port).pending += message;
}

void SetStatusCode(const std::u16string& port, uint32_t code) {
  DeviceIdFields fields;
  fields.status.statusCode = code;
  Lockout l;
  AtLocked(port).deviceId = DeviceId(fields);
}

void SetOnline(const std::u16string& port, bool online) {
  Lockout l;
  AtLocked(port).online = online;
}

void SetDeviceId(const std::u16string& port, const std::string& deviceId) {
  Lockout l;
  AtLocked(port).deviceId = deviceId;
}

void Lock() { EnterCriticalSection(Guard()); }
void Unlock() { LeaveCriticalSection(Guard()); }

}  // namespace printer_standin
