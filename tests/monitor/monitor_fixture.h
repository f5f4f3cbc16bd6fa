// A simulated Windows for the language monitor's tests: a virtual clock,
// the printer stand-in's port monitors with the spooler, and a printer of
// the supported model on USB001, plus the monitor's own set-up, so tests
// call its MONITOR2 members the way the spooler does.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

#include "monitor/port_record.h"
#include "printer_standin.h"

namespace monitor_test {

inline const std::u16string kDriver = u"NV R314m for Verdalyne MZ220 b";
inline const std::u16string kPrinter = u"Office MZ220";

inline std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }
inline std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline const std::string kUelText = "\x1B%-12345X";

// Writes the registry value through which the monitor learns a printer's
// driver (the spooler writes the installed driver's name there), so a test
// can make the printer's driver look like another one.
inline void RegisterPrinterDriverValue(const std::u16string& printer, const std::u16string& driver) {
  std::u16string path = u"System\\CurrentControlSet\\control\\Print\\Printers\\" + printer;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"Printer Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver.c_str()),
                 static_cast<DWORD>((driver.size() + 1) * 2));
  RegCloseKey(key);
}

// Installs a printer of the supported model on `port` (and its driver).
// Turns the printer's bidirectional support on or off.
inline void SetBidi(const std::u16string& printerName, bool on) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, &access));
  PRINTER_INFO_2W info{};
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL | (on ? PRINTER_ATTRIBUTE_ENABLE_BIDI : 0);
  EXPECT_TRUE(SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&info), 0));
  ClosePrinter(printer);
}

inline void InstallPrinter(const std::u16string& name, const std::u16string& port,
                           const std::u16string& monitorName = u"") {
  winsys::sim::DriverSpec driver;
  driver.name = kDriver;
  driver.driverFile.name = u"TOLVGR.DLL";
  driver.configFile.name = u"TOLVUI.DLL";
  driver.dataFile.name = u"VMZ220B.DDD";
  driver.monitorName = monitorName;
  ASSERT_TRUE(winsys::sim::InstallDriver(driver));
  winsys::sim::PrinterSpec printer;
  printer.name = name;
  printer.driver = kDriver;
  printer.port = port;
  // A printer under a language monitor talks both ways: its jobs stay in the
  // queue until the monitor reports their last page ejected.
  if (!monitorName.empty()) printer.attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(winsys::sim::InstallPrinter(printer));
}

// The virtual clock, the computer PC1, and the stand-in's port monitors
// owning USB001, USB002, COM1 and LPT1:.
inline void StartWorld() {
  SYSTEMTIME start{2026, 3, 0, 2, 9, 0, 0, 0};
  winsys::sim::SetVirtualClock(start);
  winsys::sim::SetMachineName(u"PC1");
  printer_standin::Install();
  for (const char16_t* port : {u"USB001", u"USB002", u"COM1", u"LPT1:"})
    winsys::sim::AddPort(port, std::u16string(port).compare(0, 3, u"USB") == 0 ? u"USB Monitor" : u"Local Port");
}

// The job controls a spooler job was given (SetJobW commands, in order).
inline std::vector<DWORD> JobControlsOf(DWORD jobId) {
  winsys::sim::JobRecord job;
  std::vector<DWORD> controls;
  if (!winsys::sim::FindJob(jobId, &job)) return controls;
  for (const auto& call : job.calls)
    if (call.function == "SetJobW") controls.push_back(call.requested);
  return controls;
}

// The printer on `port` answers its device ID with input-buffer units of
// 1 KB, `units` of them free (the write budget's figures).
inline void SetFreeUnits(const std::u16string& port, uint8_t units) {
  printer_standin::DeviceIdFields fields;
  fields.status.unitKb = 1;
  fields.status.freeUnits = units;
  printer_standin::SetDeviceId(port, printer_standin::DeviceId(fields));
}

// Sets the port mode every printer's port takes at its next job's start.
inline void SetPortMode(DWORD mode) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\NORVELTA\\QuietObserver-AP\\Printers", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"MyPortMode", 0, REG_DWORD, reinterpret_cast<BYTE*>(&mode), 4);
  RegCloseKey(key);
}

// Another user of a port (a tool's exchange, a poller, a job's writer) that
// holds its mutex from Take() until Release().
class MutexHolder {
 public:
  explicit MutexHolder(HANDLE mutex)
      : mutex_(mutex),
        taken_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~MutexHolder() {
    Release();
    for (HANDLE h : {taken_, done_}) CloseHandle(h);
  }
  // Answers once the holder has the mutex.
  bool Take() {
    thread_ = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          auto* self = static_cast<MutexHolder*>(p);
          WaitForSingleObject(self->mutex_, INFINITE);
          SetEvent(self->taken_);
          WaitForSingleObject(self->done_, INFINITE);
          ReleaseMutex(self->mutex_);
          return 0;
        },
        this, 0, nullptr);
    return thread_ && WaitForSingleObject(taken_, INFINITE) == WAIT_OBJECT_0;
  }
  // Lets the mutex go and waits until it has.
  void Release() {
    if (!thread_) return;
    SetEvent(done_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

 private:
  HANDLE mutex_, taken_, done_;
  HANDLE thread_ = nullptr;
};

// Spools one RAW job as an application prints it; answers its id.
inline DWORD SpoolRawJob(const std::u16string& printer, const std::string& data) {
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr));
  DOC_INFO_1W info{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(h, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written));
  EXPECT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  return id;
}

class MonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWorld();
    InstallPrinter(kPrinter, u"USB001");
    ASSERT_TRUE(tolvlm::lm_ProcessAttach());
    init_.cbSize = sizeof(init_);
    init_.hSpooler = reinterpret_cast<HANDLE>(1);
    init_.hckRegistryRoot = reinterpret_cast<HKEYMONITOR>(2);
    registry_.cbSize = sizeof(registry_);
    registry_.fpOpenKey = [](HKEYMONITOR, LPCWSTR, REGSAM, PHKEYMONITOR, HANDLE) -> LONG {
      return ERROR_FILE_NOT_FOUND;
    };
    init_.pMonitorReg = &registry_;
    table_ = InitializePrintMonitor2(&init_, &monitor_);
    ASSERT_NE(table_, nullptr);
  }

  void TearDown() override {
    for (HANDLE port : open_) table_->pfnClosePort(port);
    for (HANDLE printer : spooling_) {
      AbortPrinter(printer);
      ClosePrinter(printer);
    }
    table_->pfnShutdown(monitor_);
    tolvlm::lm_ProcessDetach();
  }

  // Opens a port through the monitor over the stand-in below.
  tolvlm::PortRecord* Open(const std::u16string& port, const std::u16string& printer = kPrinter) {
    bool usb = port.compare(0, 3, u"USB") == 0 || port.compare(0, 3, u"usb") == 0;
    HANDLE handle = nullptr;
    BOOL ok = table_->pfnOpenPortEx(monitor_, usb ? printer_standin::UsbMonitorHandle()
                                                  : printer_standin::LocalMonitorHandle(),
                                    const_cast<LPWSTR>(port.c_str()), const_cast<LPWSTR>(printer.c_str()), &handle,
                                    usb ? printer_standin::UsbMonitor() : printer_standin::LocalMonitor());
    EXPECT_TRUE(ok) << GetLastError();
    if (!ok) return nullptr;
    open_.push_back(handle);
    return static_cast<tolvlm::PortRecord*>(handle);
  }

  void Close(tolvlm::PortRecord* port) {
    for (auto it = open_.begin(); it != open_.end(); ++it)
      if (*it == port) {
        open_.erase(it);
        break;
      }
    EXPECT_TRUE(table_->pfnClosePort(port));
  }

  void Start(tolvlm::PortRecord* port, DWORD jobId) {
    DOC_INFO_2W info{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW"), 0, 0};
    EXPECT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), jobId, 1,
                                        reinterpret_cast<LPBYTE>(&info)));
  }
  DWORD Write(tolvlm::PortRecord* port, const std::string& text, BOOL* result = nullptr) {
    std::vector<BYTE> buffer = Bytes(text);
    DWORD written = 0;
    BOOL ok = table_->pfnWritePort(port, buffer.data(), static_cast<DWORD>(buffer.size()), &written);
    if (result) *result = ok;
    return written;
  }

  // One job as the spooler sends it: StartDocPort, WritePort until every
  // byte was taken (the rest offered again), EndDocPort. What WritePort
  // reported written, in order. `started` looks at the port once the job
  // started.
  std::vector<BYTE> SendJob(tolvlm::PortRecord* port, DWORD jobId, std::vector<BYTE> data,
                            const std::vector<size_t>& pieces = {}, const std::function<void()>& started = {}) {
    Start(port, jobId);
    if (started) started();
    std::vector<BYTE> accepted;
    size_t at = 0, piece = 0;
    int idle = 0;
    while (at < data.size() && idle < 20) {
      size_t size = piece < pieces.size() ? pieces[piece] : data.size() - at;
      if (size > data.size() - at) size = data.size() - at;
      std::vector<BYTE> buffer(data.begin() + at, data.begin() + at + size);
      DWORD written = 0;
      table_->pfnWritePort(port, buffer.data(), static_cast<DWORD>(buffer.size()), &written);
      accepted.insert(accepted.end(), data.begin() + at, data.begin() + at + written);
      at += written;
      if (written == size) ++piece;
      idle = written ? 0 : idle + 1;
    }
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    return accepted;
  }

  // A job of the printer that stays spooling while the test runs, so the
  // monitor's SetJobW and GetJobW calls reach a real job.
  DWORD SpoolingJob() {
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter.c_str()), &printer, nullptr));
    DOC_INFO_1W info{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
    EXPECT_NE(id, 0u);
    spooling_.push_back(printer);
    return id;
  }
  static std::vector<DWORD> JobControls(DWORD jobId) { return JobControlsOf(jobId); }

  // A request of an outside tool through GetPrinterDataFromPort; its 32-bit answer.
  int32_t Request(HANDLE port, const char16_t* name) {
    int32_t answer = 0x7777;
    DWORD returned = 0;
    table_->pfnGetPrinterDataFromPort(port, 0, const_cast<LPWSTR>(name), nullptr, 0,
                                      reinterpret_cast<LPWSTR>(&answer), 4, &returned);
    return answer;
  }

  std::vector<HANDLE> spooling_;
  MONITORINIT init_{};
  MONITORREG registry_{};
  HANDLE monitor_ = nullptr;
  LPMONITOR2 table_ = nullptr;
  std::vector<HANDLE> open_;
};

}  // namespace monitor_test
