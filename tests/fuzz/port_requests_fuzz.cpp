// Fuzz target: the requests outside tools send by value name through
// GetPrinterDataFromPort (the request table, the printer queries, the
// "GetPJL:" relay), on a USB port whose printer the target plays. Input: a
// state byte, a buffer-size byte, the name's length in UTF-16 units, the
// name (little-endian units), a byte giving how many of the following bytes
// the printer had sent before the request (the back channel the request
// drains first), those bytes, then the printer's answer, readable once
// something was written to it. The state byte:
// 0x1 the printer connected (the port below opens, the device ID answers),
// 0x2 a job open (between two of its writes), 0x4 a utility exchange open,
// 0x8 the port below already open, 0x10 jobs queued on the port, 0x20 the
// printer taking at most 7 bytes a write, 0x40 a port thread running, 0x80
// the configuration cache fresh.
// The size byte: 0 no buffer, 255 a buffer of 0 bytes, else 1..254 (above
// 200: (b - 200) x 160, past the 8 KB a reply read starts with).
// Every call gets a buffer of exactly the size it declares (the bytes after
// it are watched), and a call that says the buffer is too small and how big
// it must be is made again with exactly that size, which must do and say the
// same size, and with one byte less. What reaches the printer is checked: the request's name
// never does, except the command "GetPJL:" carries, which goes out exactly
// as packed, nothing after its first zero byte.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

namespace {

constexpr size_t kGuard = 32;

struct Printer {
  bool connected = false;
  bool piecewise = false;
  std::string backChannel;  // readable at once
  std::string answer;       // readable after the first write
  bool answering = false;
  std::string received;
} g_printer;

BOOL WINAPI StartDocPort(HANDLE, LPWSTR, DWORD, DWORD, LPBYTE) {
  if (!g_printer.connected) SetLastError(ERROR_DEVICE_NOT_CONNECTED);
  return g_printer.connected ? TRUE : FALSE;
}

BOOL WINAPI EndDocPort(HANDLE) { return TRUE; }

BOOL WINAPI WritePort(HANDLE, LPBYTE buffer, DWORD size, LPDWORD written) {
  DWORD n = g_printer.piecewise && size > 7 ? 7 : size;
  g_printer.received.append(reinterpret_cast<const char*>(buffer), n);
  if (n) g_printer.answering = true;
  *written = n;
  return TRUE;
}

BOOL WINAPI ReadPort(HANDLE, LPBYTE buffer, DWORD size, LPDWORD read) {
  std::string& from = g_printer.backChannel.empty() && g_printer.answering ? g_printer.answer : g_printer.backChannel;
  DWORD n = static_cast<DWORD>(from.size() < size ? from.size() : size);
  std::memcpy(buffer, from.data(), n);
  from.erase(0, n);
  *read = n;
  return TRUE;
}

// The device ID of a ready printer of the supported model.
const char kDeviceId[] =
    "MFG:NORVELTA;MDL:R314m for Verdalyne MZ220 b;CMD:PJL,PCLXL;STS:"
    "AAAWAQABAAIAAAADAAQA/3cDZCB/AAoJAAEAAAAGkAAAAAAAAAAAAAAAAAAAAAAAAIIAAAAAAAACCAAA..;";

BOOL WINAPI LowerGetData(HANDLE, DWORD controlId, LPWSTR, LPWSTR, DWORD, LPWSTR out, DWORD outSize,
                         LPDWORD returned) {
  if (controlId != IOCTL_PAR_QUERY_DEVICE_ID || !g_printer.connected || outSize < sizeof(kDeviceId)) return FALSE;
  std::memcpy(out, kDeviceId, sizeof(kDeviceId));
  *returned = sizeof(kDeviceId) - 1;
  return TRUE;
}

// The printer "Busy" on a port of its own, with a job spooling: a port whose
// printer it is has jobs queued.
const char16_t kBusyPrinter[] = u"Busy";

bool SpoolOneJob() {
  winsys::sim::AddPort(u"USB002", u"USB Monitor");
  winsys::sim::PrinterSpec spec;
  spec.name = kBusyPrinter;
  spec.driver = u"Sample";
  spec.port = u"USB002";
  if (!winsys::sim::InstallPrinter(spec)) return false;
  HANDLE printer = nullptr;
  std::u16string name = kBusyPrinter;
  if (!OpenPrinterW(&name[0], &printer, nullptr)) return false;
  DOC_INFO_1W info{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
  return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) != 0;  // the handle stays open
}

HANDLE PortMutex() {
  static HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  if (!mutex) __builtin_trap();
  return mutex;
}

bool StartsWith(const std::u16string& name, const char* request) {
  size_t i = 0;
  for (; request[i]; ++i)
    if (i >= name.size() || name[i] != static_cast<char16_t>(request[i])) return false;
  return true;
}

struct Outcome {
  BOOL result;
  DWORD error;
  DWORD returned;
  std::vector<BYTE> buffer;  // what the call left in the buffer
};

// One call with a buffer of exactly `size` bytes (none for `noBuffer`),
// followed by watched bytes that must stay as they were.
Outcome Ask(PortRecord* port, const std::u16string& name, DWORD size, bool noBuffer) {
  std::vector<BYTE> block(size + kGuard, 0xA5);
  const DWORD returnedBefore = 0xEEEEEEEE;
  Outcome o{FALSE, 0, returnedBefore, {}};
  SetLastError(0);
  std::u16string copy = name;
  o.result = lm_GetPrinterDataFromPort(port, 0, reinterpret_cast<LPWSTR>(&copy[0]), nullptr, 0,
                                       noBuffer ? nullptr : reinterpret_cast<LPWSTR>(block.data()), size, &o.returned);
  o.error = GetLastError();
  for (size_t i = size; i < block.size(); ++i)
    if (block[i] != 0xA5) __builtin_trap();  // written past the size given
  if (copy != name) __builtin_trap();        // the name is the caller's
  block.resize(size);
  o.buffer = block;
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = monitor_fuzz::PrepareWorld() && SpoolOneJob();
  if (!prepared) __builtin_trap();
  if (size < 4 || size > 8192) return 0;
  const uint8_t state = data[0], sizeByte = data[1];
  size_t at = 3, units = data[2];
  if (units * 2 > size - at) units = (size - at) / 2;
  std::u16string name;
  for (size_t i = 0; i < units; ++i, at += 2) name.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
  const size_t nul = name.find(u'\0');
  if (nul != std::u16string::npos) name.resize(nul);
  // "Wake Up" without a port thread starts a real one, which no execution may leave behind.
  if (!(state & 0x40) && name == u"Wake Up") return 0;
  size_t stale = at < size ? data[at++] : 0;
  if (stale > size - at) stale = size - at;

  g_printer = Printer{};
  g_printer.connected = (state & 0x1) != 0;
  g_printer.piecewise = (state & 0x20) != 0;
  g_printer.backChannel.assign(reinterpret_cast<const char*>(data + at), stale);
  g_printer.answer.assign(reinterpret_cast<const char*>(data + at + stale), size - at - stale);

  monitor_fuzz::Port port;
  port->portMutex = PortMutex();
  port->lowerMonitor.pfnStartDocPort = StartDocPort;
  port->lowerMonitor.pfnEndDocPort = EndDocPort;
  port->lowerMonitor.pfnWritePort = WritePort;
  port->lowerMonitor.pfnReadPort = ReadPort;
  port->lowerMonitor.pfnGetPrinterDataFromPort = LowerGetData;
  if (state & 0x2) lm_SetState(port.get(), ST_JOB);
  port->busy = (state & 0x4) ? 1 : 0;
  if (state & 0x8) lm_SetState(port.get(), ST_LOWER_OPEN);
  if (state & 0x10) port->printerName = lm_DupW(reinterpret_cast<LPCWSTR>(kBusyPrinter));
  if (state & 0x40) lm_SetState(port.get(), ST_THREAD);
  if (state & 0x80) {
    lm_ReadDeviceId(port.get());
    cfg_Bind(port.get());
  }
  g_printer.received.clear();

  const std::string answer = g_printer.answer;
  DWORD bufferSize = sizeByte == 0 || sizeByte == 255 ? 0 : sizeByte <= 200 ? sizeByte : (sizeByte - 200u) * 160u;
  Outcome first = Ask(port.get(), name, bufferSize, sizeByte == 0);
  const std::string sentFirst = g_printer.received;

  // Inside a job the printer is in the middle of the job's data: nothing else goes to it.
  if ((state & 0x2) && !sentFirst.empty()) __builtin_trap();

  // The command "GetPJL:" packs: the bytes of the units after it up to the first zero byte.
  const bool relay = StartsWith(name, "GetPJL:");
  if (relay) {
    std::string packed;
    for (size_t i = 7; i < name.size(); ++i) {
      const char lo = static_cast<char>(name[i] & 0xFF), hi = static_cast<char>(name[i] >> 8);
      if (!lo) break;
      packed.push_back(lo);
      if (!hi) break;
      packed.push_back(hi);
    }
    // Only the command goes out, once at most, and only when the answer has room.
    if (sentFirst.size() > packed.size() || packed.compare(0, sentFirst.size(), sentFirst) != 0) __builtin_trap();
    if (!sentFirst.empty() && bufferSize < 4) __builtin_trap();
    // A command that went out whole: the buffer holds the printer's answer
    // as far as it reaches, zeros after it.
    if (!packed.empty() && sentFirst == packed) {
      std::string expected = answer.substr(0, bufferSize);
      expected.resize(bufferSize, '\0');
      if (std::memcmp(first.buffer.data(), expected.data(), bufferSize) != 0) __builtin_trap();
    }
  } else {
    // The two printer queries are the only bytes a request by name sends
    // itself; the status refresh and the utility relay send what the
    // status manager holds, which this port has none of.
    static const std::string queries[] = {std::string(kUel) + "@PJL INFO UNITSERIAL\r\n" + kUel,
                                          std::string(kUel) + "@PJL DINQUIRE LANG\r\n" + kUel};
    bool known = sentFirst.empty();
    for (const std::string& q : queries) known = known || q.compare(0, sentFirst.size(), sentFirst) == 0;
    if (!known || sentFirst.size() > queries[0].size()) __builtin_trap();
  }

  // Told the size it needs, the caller asks again with exactly that, and one byte less.
  if (!first.result && first.error == ERROR_INSUFFICIENT_BUFFER && first.returned != 0xEEEEEEEE &&
      first.returned <= 65536) {
    const DWORD needed = first.returned;
    Outcome exact = Ask(port.get(), name, needed, false);
    if (exact.error == ERROR_INSUFFICIENT_BUFFER || exact.returned != needed) __builtin_trap();
    if (needed > 0) Ask(port.get(), name, needed - 1, false);
  }

  lm_DropPending(port.get());
  lm_Free(port->printerName);
  port->printerName = nullptr;
  lm_FreeNodes(port.get());
  return 0;
}
