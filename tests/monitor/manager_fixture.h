// A port of the monitor whose printer the status manager stand-in watches:
// the stand-in loaded as the monitor loads it, its test controls bound, and
// readers of what it was told.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "status_fixture.h"
#include "status_manager_control.h"
#include "tools/buildtree/build_tree.h"

namespace monitor_test {

inline const char16_t kAuxPath[] = u"C:\\Windows\\System32\\tolvaux.DLL";

inline void WatchDriver(const std::u16string& watchedName) {
  std::u16string path = u"SOFTWARE\\NORVELTA\\QuietObserver-AP\\Printers\\" + watchedName + u"\\Status Variables";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class ManagerLinkTest : public MonitorTest {
 public:
  void SetUp() override {
    MonitorTest::SetUp();
    SetBidi(kPrinter, true);
    WatchDriver(u"R314m for Verdalyne MZ220 b");
    ASSERT_TRUE(winsys::sim::PlaceModule(kAuxPath, tolv_build::BuildPath(TOLVAUX_LIBRARY)));
    // The test's own load keeps the store across the monitor's loads.
    aux_ = LoadLibraryW(kAuxPath);
    ASSERT_NE(aux_, nullptr);
    Bind(reset_, "AuxTest_Reset");
    Bind(setValue_, "AuxTest_SetValue");
    Bind(getValue_, "AuxTest_GetValue");
    Bind(log_, "AuxTest_Log");
    Bind(failOpen_, "AuxTest_FailOpen");
    Bind(counts_, "AuxTest_Counts");
    reset_();
    port_ = Open(u"USB001");
    ASSERT_NE(port_, nullptr);
  }
  void TearDown() override {
    MonitorTest::TearDown();
    // Closing the port ended every connection and registration.
    int handles = -1, registrations = -1;
    counts_(&handles, &registrations);
    EXPECT_EQ(handles, 0);
    EXPECT_EQ(registrations, 0);
    FreeLibrary(aux_);
  }
  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(aux_, name)));
    ASSERT_NE(fn, nullptr) << name;
  }

  int32_t Request(const char16_t* name) { return MonitorTest::Request(port_, name); }
  // The manager's value of a printer as 32-bit words (empty when it has none).
  std::vector<DWORD> Words(const char* name, const std::u16string& printer = kPrinter) {
    BYTE buffer[64] = {};
    int size = getValue_(printer.c_str(), name, buffer, sizeof(buffer));
    std::vector<DWORD> words;
    for (int at = 0; at + 4 <= size && at < 64; at += 4) {
      DWORD w;
      std::memcpy(&w, buffer + at, 4);
      words.push_back(w);
    }
    return words;
  }
  void SetU32(const char* name, DWORD value, const std::u16string& printer = kPrinter) {
    setValue_(printer.c_str(), name, reinterpret_cast<const BYTE*>(&value), 4);
  }
  std::string Log() {
    std::string text(static_cast<size_t>(log_(nullptr, 0)) + 1, '\0');
    log_(text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    return text;
  }
  int Registrations() {
    int handles = 0, registrations = 0;
    counts_(&handles, &registrations);
    return registrations;
  }
  int Handles() {
    int handles = 0, registrations = 0;
    counts_(&handles, &registrations);
    return handles;
  }
  static void SetPrinterCode(DWORD code) { printer_standin::SetStatusCode(u"USB001", code); }
  std::vector<tolvlm::ManagerNode*> Nodes() {
    std::vector<tolvlm::ManagerNode*> nodes;
    tolvlm::lm_Lock(port_);
    for (tolvlm::ManagerNode* n = port_->managerNodes; n; n = n->next) nodes.push_back(n);
    tolvlm::lm_Unlock(port_);
    return nodes;
  }

  HMODULE aux_ = nullptr;
  AuxResetFn reset_ = nullptr;
  AuxSetValueFn setValue_ = nullptr;
  AuxGetValueFn getValue_ = nullptr;
  AuxLogFn log_ = nullptr;
  AuxFailOpenFn failOpen_ = nullptr;
  AuxCountsFn counts_ = nullptr;
  tolvlm::PortRecord* port_ = nullptr;
};

}  // namespace monitor_test
