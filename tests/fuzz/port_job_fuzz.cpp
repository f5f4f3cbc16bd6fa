// Fuzz target: a port of the language monitor used as the spooler uses it,
// through the monitor's MONITOR2 table: OpenPortEx, StartDocPort with the
// spooler's DOC_INFO, WritePort buffers of any size and content, EndDocPort,
// ReadPort, the requests of outside tools with the values their status
// manager holds, and the port's registry value "MyPortMode", on a printer the
// target plays behind a port monitor below (taking a few bytes a write or all
// of them, answering its device ID or not, sending back what the input says).
// Input: a set-up byte, then operations (see Run). Each input starts from
// the same world: no "MyPortMode", the clock at the same time. Checked:
// - inside a job nothing reaches the printer but through WritePort;
// - the spooler's buffer stays as it was, but for the "@JCID=" of an empty
//   job control id, which a served port blanks in place;
// - what WritePort reports written reached the printer unchanged, after
//   whatever the monitor adds before it (a job that passes through gets no
//   additions), and never more than it was given;
// - the port below is opened for the job with the spooler's document info;
// - ReadPort reads no more than its buffer holds;
// - ClosePort closes the port below as often as OpenPortEx opened it.
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

using namespace tolvlm;

extern "C" LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT init, PHANDLE hMonitor);

namespace {

// The model the monitor serves, by its driver's name and its device ID.
const char16_t kDriver[] = u"NV R314m for Verdalyne MZ220 b";
const char kDeviceId[] =
    "MFG:NORVELTA;MDL:R314m for Verdalyne MZ220 b;CMD:PJL,PCLXL;STS:"
    "AAAWAQABAAIAAAADAAQA/3cDZCB/AAoJAAEAAAAGkAAAAAAAAAAAAAAAAAAAAAAAAIIAAAAAAAACCAAA..;";
const char16_t kPrinter[] = u"Office";
const char16_t* const kPorts[] = {u"USB001", u"LPT1:", u"COM1", u"USB002"};
const WCHAR kModeKey[] = TEXT("SOFTWARE\\NORVELTA\\QuietObserver-AP\\Printers");
const SYSTEMTIME kStart{2026, 3, 0, 2, 9, 0, 0, 0};
constexpr uint64_t kStartTick = 0x10000;

// The printer behind the port monitor below.
struct LowerOpen {
  DWORD jobId;
  DWORD level;
  bool info;
  std::u16string docName, outputFile, datatype;
  bool hasDocName, hasOutputFile, hasDatatype;
};
struct Printer {
  bool online = true;
  DWORD accept = 0;        // bytes taken a write; 0 all of them
  std::string backChannel; // bytes the printer sends, read in the order given
  std::string received;
  std::vector<LowerOpen> opens;
  int portsOpen = 0;
  int sessions = 0;
} g_printer;
// The port thread reaches the printer and the status manager too.
std::recursive_mutex g_lock;
using Held = std::lock_guard<std::recursive_mutex>;

std::string Received() {
  Held held(g_lock);
  return g_printer.received;
}
std::vector<LowerOpen> Opens() {
  Held held(g_lock);
  return g_printer.opens;
}

std::u16string Copy(LPCWSTR text) { return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : u""; }

BOOL WINAPI LowerOpenPort(HANDLE, LPWSTR, PHANDLE handle) {
  Held held(g_lock);
  ++g_printer.portsOpen;
  *handle = reinterpret_cast<HANDLE>(0x10);
  return TRUE;
}
BOOL WINAPI LowerClosePort(HANDLE) {
  Held held(g_lock);
  --g_printer.portsOpen;
  return TRUE;
}
BOOL WINAPI LowerStartDocPort(HANDLE, LPWSTR, DWORD jobId, DWORD level, LPBYTE docInfo) {
  Held held(g_lock);
  LowerOpen open{jobId, level, docInfo != nullptr, u"", u"", u"", false, false, false};
  if (docInfo && level >= 1 && level <= 3) {
    const auto* info = reinterpret_cast<const DOC_INFO_1W*>(docInfo);
    open.hasDocName = info->pDocName != nullptr;
    open.hasOutputFile = info->pOutputFile != nullptr;
    open.hasDatatype = info->pDatatype != nullptr;
    open.docName = Copy(info->pDocName);
    open.outputFile = Copy(info->pOutputFile);
    open.datatype = Copy(info->pDatatype);
  }
  g_printer.opens.push_back(open);
  ++g_printer.sessions;
  return TRUE;
}
BOOL WINAPI LowerEndDocPort(HANDLE) {
  Held held(g_lock);
  --g_printer.sessions;
  return TRUE;
}
BOOL WINAPI LowerWritePort(HANDLE, LPBYTE buffer, DWORD size, LPDWORD written) {
  Held held(g_lock);
  DWORD n = g_printer.accept && size > g_printer.accept ? g_printer.accept : size;
  g_printer.received.append(reinterpret_cast<const char*>(buffer), n);
  *written = n;
  return TRUE;
}
BOOL WINAPI LowerReadPort(HANDLE, LPBYTE buffer, DWORD size, LPDWORD read) {
  Held held(g_lock);
  DWORD n = static_cast<DWORD>(g_printer.backChannel.size() < size ? g_printer.backChannel.size() : size);
  if (n) std::memcpy(buffer, g_printer.backChannel.data(), n);
  g_printer.backChannel.erase(0, n);
  *read = n;
  return TRUE;
}
BOOL WINAPI LowerGetData(HANDLE, DWORD controlId, LPWSTR, LPWSTR, DWORD, LPWSTR out, DWORD outSize,
                         LPDWORD returned) {
  Held held(g_lock);
  if (controlId != IOCTL_PAR_QUERY_DEVICE_ID || !g_printer.online || outSize < sizeof(kDeviceId)) return FALSE;
  std::memcpy(out, kDeviceId, sizeof(kDeviceId));
  *returned = sizeof(kDeviceId) - 1;
  return TRUE;
}

MONITOR2 LowerTable() {
  MONITOR2 table{};
  table.cbSize = sizeof table;
  table.pfnOpenPort = LowerOpenPort;
  table.pfnStartDocPort = LowerStartDocPort;
  table.pfnWritePort = LowerWritePort;
  table.pfnReadPort = LowerReadPort;
  table.pfnEndDocPort = LowerEndDocPort;
  table.pfnClosePort = LowerClosePort;
  table.pfnGetPrinterDataFromPort = LowerGetData;
  return table;
}

// The status manager of the printer's connection: the values the input
// gives, each with the size its sizing call claims (which may differ from
// the value's own), and whether its data call succeeds.
struct ManagerValue {
  std::string data;
  int claimedDelta = 0;
  bool fails = false;
};
std::map<std::string, ManagerValue> g_values;
const char* const kValueNames[] = {"RefreshStatus", "PKValue", "PKValue2", "ProbekitUstatusRead", "JobStatus",
                                   "PrinterStatus"};

int ManagerRead(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  Held held(g_lock);
  auto it = g_values.find(name);
  if (it == g_values.end()) {
    if (needed) *needed = 0;
    return -2;
  }
  const ManagerValue& v = it->second;
  const long claimed = static_cast<long>(v.data.size()) + v.claimedDelta;
  if (needed) *needed = claimed > 0 ? static_cast<DWORD>(claimed) : 0;
  if (!buffer) return -33;
  if (v.fails) return -36;
  const size_t n = v.data.size() < size ? v.data.size() : size;
  std::memcpy(buffer, v.data.data(), n);
  return size < v.data.size() ? -33 : 0;
}
int ManagerUpdate(HANDLE, const char*, const BYTE* data, DWORD size) {
  // The monitor hands over blocks it owns: every byte of them is readable.
  volatile BYTE sum = 0;
  for (DWORD i = 0; i < size; ++i) sum = static_cast<BYTE>(sum + data[i]);
  return 0;
}

struct World {
  MONITORINIT init{};
  MONITORREG registry{};
  HANDLE monitor = nullptr;
  LPMONITOR2 table = nullptr;
  MONITOR2 lower = LowerTable();
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World();
    winsys::sim::SetVirtualClock(kStart);
    winsys::sim::SetMisuseHook([](const std::string&) { __builtin_trap(); });
    for (const char16_t* port : kPorts)
      winsys::sim::AddPort(port, std::u16string(port).compare(0, 3, u"USB") == 0 ? u"USB Monitor" : u"Local Port");
    winsys::sim::DriverSpec driver;
    driver.name = kDriver;
    driver.driverFile.name = u"TOLVGR.DLL";
    driver.configFile.name = u"TOLVUI.DLL";
    driver.dataFile.name = u"VMZ220B.DDD";
    if (!winsys::sim::InstallDriver(driver)) __builtin_trap();
    for (const char16_t* port : kPorts) {
      winsys::sim::PrinterSpec printer;
      printer.name = std::u16string(kPrinter) + u" on " + port;
      if (port == kPorts[0]) printer.name = kPrinter;
      printer.driver = kDriver;
      printer.port = port;
      printer.attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
      if (!winsys::sim::InstallPrinter(printer)) __builtin_trap();
    }
    if (!lm_ProcessAttach()) __builtin_trap();
    w->init.cbSize = sizeof w->init;
    w->init.hSpooler = reinterpret_cast<HANDLE>(1);
    w->init.hckRegistryRoot = reinterpret_cast<HKEYMONITOR>(2);
    w->registry.cbSize = sizeof w->registry;
    w->registry.fpOpenKey = [](HKEYMONITOR, LPCWSTR, REGSAM, PHKEYMONITOR, HANDLE) -> LONG {
      return ERROR_FILE_NOT_FOUND;
    };
    w->init.pMonitorReg = &w->registry;
    w->table = InitializePrintMonitor2(&w->init, &w->monitor);
    if (!w->table) __builtin_trap();
    return w;
  }();
  return *world;
}

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Bytes(size_t n) {
    if (n > size - at) n = size - at;
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

// A text of the input (a length byte, then one character a byte), or none
// when the length byte is 255.
bool Text(Input& in, std::u16string* text) {
  const uint8_t length = in.Byte();
  if (length == 255) return false;
  const std::string bytes = in.Bytes(length);
  text->assign(bytes.begin(), bytes.end());
  const size_t nul = text->find(u'\0');
  if (nul != std::u16string::npos) text->resize(nul);
  return true;
}

// The spooler's DOC_INFO of one job, each level in a block of its own size.
struct DocInfo {
  DWORD level = 1;
  bool none = false;
  std::u16string docName, outputFile, datatype;
  bool hasDocName = false, hasOutputFile = false, hasDatatype = false;
  std::unique_ptr<BYTE[]> block;

  LPBYTE Build() {
    if (none) return nullptr;
    const size_t size = level == 1 ? sizeof(DOC_INFO_1W) : level == 2 ? sizeof(DOC_INFO_2W) : sizeof(DOC_INFO_3W);
    block.reset(new BYTE[size]());
    auto* info = reinterpret_cast<DOC_INFO_1W*>(block.get());
    info->pDocName = hasDocName ? reinterpret_cast<LPWSTR>(&docName[0]) : nullptr;
    info->pOutputFile = hasOutputFile ? reinterpret_cast<LPWSTR>(&outputFile[0]) : nullptr;
    info->pDatatype = hasDatatype ? reinterpret_cast<LPWSTR>(&datatype[0]) : nullptr;
    if (level == 2) {
      reinterpret_cast<DOC_INFO_2W*>(block.get())->dwMode = 0;
      reinterpret_cast<DOC_INFO_2W*>(block.get())->JobId = 0;
    }
    return block.get();
  }
};

void SetPortMode(Input& in) {
  const uint8_t type = in.Byte();
  const std::string value = in.Bytes(in.Byte() % 9);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kModeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    __builtin_trap();
  if (type == 0xFF) {
    RegDeleteValueW(key, TEXT("MyPortMode"));
  } else {
    RegSetValueExW(key, TEXT("MyPortMode"), 0, type % 12, reinterpret_cast<const BYTE*>(value.data()),
                   static_cast<DWORD>(value.size()));
  }
  RegCloseKey(key);
}

// The spooler's bytes as the monitor may leave them: where `after` shows the
// six characters "@JCID=" of an empty job control id line blanked, they are
// blanked in `before` too.
std::string BlankedEmptyJcids(std::string before, const std::string& after) {
  static const std::string kLine = "@PJL SET JOBPROP=\"@JCID=\"";
  constexpr size_t kId = 18, kIdLength = 6;  // "@JCID=" after `@PJL SET JOBPROP="`
  for (size_t at = before.find(kLine); at != std::string::npos; at = before.find(kLine, at + 1))
    if (after.compare(at + kId, kIdLength, std::string(kIdLength, ' ')) == 0)
      before.replace(at + kId, kIdLength, kIdLength, ' ');
  return before;
}

// Each input starts from the same world: the port's "MyPortMode" value gone,
// the clock at the same time and tick count.
void ResetWorld() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kModeKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, TEXT("MyPortMode"));
    RegCloseKey(key);
  }
  winsys::sim::SetVirtualClock(kStart);
  winsys::sim::SetTickCount(kStartTick);
}

// A status-manager connection of the port's printer, with the input's values.
void Connect(PortRecord* port, bool muted) {
  ManagerNode* node = lm_NodeFor(port, reinterpret_cast<LPCWSTR>(kPrinter));
  if (!node) return;
  lm_Lock(port);
  node->manager = reinterpret_cast<HANDLE>(1);
  node->updateStatus = ManagerUpdate;
  node->getStatus = ManagerRead;
  node->modelMask = kSupportedModelBit;
  if (muted) node->nodeFlags |= NODE_MUTED;
  lm_Unlock(port);
}

const char16_t* const kRequests[] = {u"Refresh:Office",
                                     u"Probekit:Office",
                                     u"Probekit2:Office",
                                     u"ProbekitUstatusStart:Office",
                                     u"ProbekitUstatusStart_Send:Office",
                                     u"ProbekitUstatusRead:Office",
                                     u"ProbekitUstatusEnd:Office",
                                     u"GetPJL:@PJL INFO STATUS\r\n",
                                     u"LM_UnitSerial",
                                     u"LM_DisplayLang",
                                     u"LM_InputTray",
                                     u"Wake Up",
                                     u"Suspend",
                                     u"Stop Polling",
                                     u"IsWakeup",
                                     u"Refresh:Nobody"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  if (size < 1 || size > 16384) return 0;
  Input in{data, size};
  const uint8_t setup = in.Byte();
  ResetWorld();
  {
    Held held(g_lock);
    g_printer = Printer{};
    g_values.clear();
    g_printer.online = !(setup & 0x4);
  }

  std::u16string portName = kPorts[setup & 0x3];
  std::u16string printerName = portName == kPorts[0] ? std::u16string(kPrinter) : u"Office on " + portName;
  HANDLE handle = nullptr;
  if (!w.table->pfnOpenPortEx(w.monitor, reinterpret_cast<HANDLE>(0x20), reinterpret_cast<LPWSTR>(&portName[0]),
                              reinterpret_cast<LPWSTR>(&printerName[0]), &handle, &w.lower))
    __builtin_trap();
  auto* port = static_cast<PortRecord*>(handle);
  if (setup & 0x8) Connect(port, (setup & 0x10) != 0);

  bool job = false;
  DWORD jobId = 0;
  DocInfo info;
  for (int step = 0; step < 48 && in.More(); ++step) {
    const size_t before = Received().size();
    const bool jobBefore = job;
    const uint8_t op = in.Byte();
    bool wrote = false;
    switch (op % 9) {
      case 0: {  // StartDocPort
        DocInfo next;
        const uint8_t level = in.Byte();
        next.level = 1 + level % 3;
        next.none = (level & 0x80) != 0;
        const DWORD nextJobId = 1 + in.Byte();
        next.hasDocName = Text(in, &next.docName);
        next.hasOutputFile = Text(in, &next.outputFile);
        next.hasDatatype = Text(in, &next.datatype);
        const size_t opensBefore = Opens().size();
        const bool jobBefore = lm_Has(port, ST_JOB) != FALSE;
        LPBYTE block = next.Build();
        const bool started = w.table->pfnStartDocPort(handle, reinterpret_cast<LPWSTR>(&printerName[0]), nextJobId,
                                                      next.level, block) != FALSE;
        // The port below is opened with what the spooler gave.
        const std::vector<LowerOpen> opens = Opens();
        for (size_t i = opensBefore; i < opens.size(); ++i) {
          const LowerOpen& o = opens[i];
          if (o.jobId != nextJobId) continue;
          if (o.level != next.level || o.info != (block != nullptr)) __builtin_trap();
          if (block && (o.docName != next.docName || o.hasDocName != next.hasDocName ||
                        o.outputFile != next.outputFile || o.hasOutputFile != next.hasOutputFile ||
                        o.datatype != next.datatype || o.hasDatatype != next.hasDatatype))
            __builtin_trap();
        }
        // A start without a document name at a level above 1 opens no job,
        // and one while a job is open is refused: the open job keeps its info.
        if (started && !jobBefore && lm_Has(port, ST_JOB)) {
          info = std::move(next);
          jobId = nextJobId;
          job = true;
        }
        break;
      }
      case 1: {  // WritePort
        const size_t length = in.Byte() | (in.Byte() << 8);
        std::string bytes = in.Bytes(length);
        if (!job) break;  // the spooler writes only inside a job
        const size_t opensBefore = Opens().size();
        std::unique_ptr<BYTE[]> buffer(new BYTE[bytes.size() ? bytes.size() : 1]);
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        DWORD written = 0xEEEEEEEE;
        const bool served = lm_IsServed(port) != FALSE;
        w.table->pfnWritePort(handle, buffer.get(), static_cast<DWORD>(bytes.size()), &written);
        if (written > bytes.size()) __builtin_trap();
        // The spooler's bytes stay as they were, but for an empty job control
        // id of a served job, whose "@JCID=" is blanked in place.
        const std::string after(reinterpret_cast<const char*>(buffer.get()), bytes.size());
        if (after != (served ? BlankedEmptyJcids(bytes, after) : bytes)) __builtin_trap();
        const std::string got = Received().substr(before);
        const std::string taken = after.substr(0, written);
        if (lm_Has(port, ST_JOB_DELETING)) {
          // The spooler deletes the job: its data is dropped, reported written.
        } else if (!served && lm_IsServed(port) == FALSE) {
          if (got != taken) __builtin_trap();  // passed through unchanged
        } else {
          // The driver's own UEL is dropped once, reported written, the
          // monitor's header (perhaps sent in the same call) having one.
          const bool uelDropped = written == kUelLength && bytes.compare(0, kUelLength, kUel) == 0;
          if (!uelDropped &&
              (got.size() < taken.size() || got.compare(got.size() - taken.size(), taken.size(), taken) != 0))
            __builtin_trap();
        }
        // A port below opened again for the job gets the document info kept.
        const std::vector<LowerOpen> opens = Opens();
        for (size_t i = opensBefore; i < opens.size(); ++i) {
          const LowerOpen& o = opens[i];
          if (o.jobId != jobId || !o.info || info.none || info.level > 2) continue;
          if (o.docName != info.docName || o.outputFile != info.outputFile || o.datatype != info.datatype)
            __builtin_trap();
        }
        wrote = true;
        break;
      }
      case 2:  // EndDocPort
        w.table->pfnEndDocPort(handle);
        job = false;
        wrote = true;
        break;
      case 3: {  // ReadPort into a buffer of exactly the size given
        const DWORD room = in.Byte() * 16u;
        std::unique_ptr<BYTE[]> buffer(new BYTE[room ? room : 1]);
        DWORD read = 0xEEEEEEEE;
        if (w.table->pfnReadPort(handle, room ? buffer.get() : nullptr, room, &read) && read > room) __builtin_trap();
        break;
      }
      case 4: {  // a request of an outside tool
        std::u16string name = kRequests[in.Byte() % (sizeof kRequests / sizeof kRequests[0])];
        const DWORD room = in.Byte() % 65;
        std::vector<BYTE> buffer(room ? room : 1);
        DWORD returned = 0;
        w.table->pfnGetPrinterDataFromPort(handle, 0, reinterpret_cast<LPWSTR>(&name[0]), nullptr, 0,
                                           room ? reinterpret_cast<LPWSTR>(buffer.data()) : nullptr, room, &returned);
        break;
      }
      case 5: {  // the printer: bytes a write, online, what it sends back
        const uint8_t how = in.Byte();
        const std::string sends = in.Bytes(in.Byte());
        Held held(g_lock);
        g_printer.accept = how & 0x3F;
        g_printer.online = !(how & 0x40);
        g_printer.backChannel += sends;
        break;
      }
      case 6: {  // a status-manager value
        const uint8_t which = in.Byte();
        ManagerValue value;
        value.claimedDelta = static_cast<int>(which >> 5) - 3;
        value.fails = (which & 0x10) != 0;
        value.data = in.Bytes(in.Byte());
        Held held(g_lock);
        g_values[kValueNames[(which & 0xF) % (sizeof kValueNames / sizeof kValueNames[0])]] = value;
        break;
      }
      case 7:
        SetPortMode(in);
        break;
      default:  // time passes: the port thread reads the printer's replies
        Sleep(500u * (in.Byte() % 16));
        break;
    }
    // Inside a job only the job's own calls reach the printer. (What the last
    // job's port thread sends as it ends may go out while the next job
    // starts, before the job has begun.)
    if (jobBefore && job && !wrote && Received().size() != before) __builtin_trap();
  }
  if (job) w.table->pfnEndDocPort(handle);
  w.table->pfnClosePort(handle);
  if (g_printer.portsOpen != 0) __builtin_trap();
  return 0;
}
