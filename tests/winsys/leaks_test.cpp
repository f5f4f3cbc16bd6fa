// The end-of-test leak check: each service names what a test left open, a
// test can say it means to leave something, and releasing it clears the report.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <winsys/sim.h>

namespace {

namespace sim = winsys::sim;

DWORD WINAPI WaitForEvent(LPVOID event) { return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE); }

struct Leak {
  const char* kind;
  std::string expected;            // part of the report line
  std::function<void()> release;   // ends the leak
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Leaks one thing of each kind, in a table; the report names each.
std::vector<Leak> LeakOneOfEach() {
  std::vector<Leak> leaks;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD tid = 0;
  HANDLE thread = CreateThread(nullptr, 0, &WaitForEvent, event, 0, &tid);
  leaks.push_back({"thread", "thread " + std::to_string(tid) + " (start routine ", [=] {
                     SetEvent(event);
                     WaitForSingleObject(thread, INFINITE);
                     CloseHandle(thread);
                     CloseHandle(event);
                   }});

  sim::DriverSpec driver;
  driver.name = u"Leak Driver";
  driver.driverFile.name = u"LEAK.DLL";
  EXPECT_TRUE(sim::InstallDriver(driver));
  sim::PrinterSpec spec;
  spec.name = u"Leak Printer";
  spec.driver = driver.name;
  EXPECT_TRUE(sim::InstallPrinter(spec));
  WCHAR name[] = TEXT("Leak Printer");
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(name, &printer, nullptr));
  leaks.push_back({"printer handle", "on \"Leak Printer\"", [=] { ClosePrinter(printer); }});

  HWND window = CreateWindowExW(0, TEXT("STATIC"), TEXT("Left open"), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  leaks.push_back({"window", "of class \"STATIC\" \"Left open\"", [=] { DestroyWindow(window); }});

  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Leaky"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  leaks.push_back({"registry key", "HKEY_CURRENT_USER\\Software\\Leaky", [=] { RegCloseKey(key); }});

  HANDLE file = CreateFileW(TEXT("C:\\Leaky.txt"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  leaks.push_back({"file", "file C:\\Leaky.txt", [=] { CloseHandle(file); }});

  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, TEXT("LeakyMap"));
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
  leaks.push_back({"file mapping", "\"LEAKYMAP\"", [=] { CloseHandle(mapping); }});
  leaks.push_back({"mapped view", "(4096 bytes)", [=] { UnmapViewOfFile(view); }});
  return leaks;
}

TEST(Leaks, EachServiceNamesWhatATestLeftOpen) {
  ASSERT_TRUE(sim::Leaks().empty()) << Lines(sim::Leaks());
  std::vector<Leak> leaks = LeakOneOfEach();
  std::string report = Lines(sim::Leaks());
  for (const Leak& l : leaks) {
    std::string prefix = std::string(l.kind) + ": ";
    EXPECT_NE(report.find(prefix), std::string::npos) << l.kind << " not reported in\n" << report;
    EXPECT_NE(report.find(l.expected), std::string::npos) << l.kind << " not named in\n" << report;
  }
  // Released one by one, each kind leaves the report.
  for (const Leak& l : leaks) {
    l.release();
    EXPECT_EQ(Lines(sim::Leaks()).find(std::string(l.kind) + ": "), std::string::npos) << l.kind;
  }
  EXPECT_TRUE(sim::Leaks().empty()) << Lines(sim::Leaks());
}

TEST(Leaks, ATestSaysWhatItMeansToLeave) {
  HKEY first = nullptr, second = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\A"), 0, nullptr, 0, KEY_READ, nullptr, &first, nullptr), 0);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\B"), 0, nullptr, 0, KEY_READ, nullptr, &second, nullptr), 0);
  sim::AllowLeaks("registry key");
  EXPECT_EQ(sim::Leaks().size(), 1u);  // one allowed, the other reported
  sim::AllowLeaks("registry key");
  EXPECT_TRUE(sim::Leaks().empty());
  // Reset forgets the allowance.
  sim::Reset();
  HKEY third = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software"), 0, KEY_READ, &third), 0);
  EXPECT_EQ(sim::Leaks().size(), 1u);
  RegCloseKey(third);
}

std::string g_misuse;
void Capture(const std::string& message) { g_misuse += message + "\n"; }

DWORD WINAPI WaitForFlag(LPVOID flag) {
  while (!static_cast<std::atomic<bool>*>(flag)->load()) Sleep(1);
  return 0;
}

// A thread still running when the world is reset is named before the modules
// are unloaded under it (once: a leak check that named it already counts).
TEST(Leaks, ResetNamesThreadsStillRunning) {
  std::atomic<bool> flag{false};
  DWORD tid = 0;
  HANDLE t = CreateThread(nullptr, 0, &WaitForFlag, &flag, 0, &tid);
  ASSERT_NE(t, nullptr);
  g_misuse.clear();
  sim::MisuseHook previous = sim::SetMisuseHook(&Capture);
  sim::Reset();
  sim::Reset();
  sim::SetMisuseHook(previous);
  EXPECT_EQ(g_misuse.find("thread " + std::to_string(tid) + " (start routine "), 0u) << g_misuse;
  EXPECT_NE(g_misuse.find(") is still running at Reset: the modules it may run in are unloaded under it\n"),
            std::string::npos)
      << g_misuse;
  EXPECT_EQ(std::count(g_misuse.begin(), g_misuse.end(), '\n'), 1) << g_misuse;
  flag = true;
  while (sim::RunningThreads() > 0) Sleep(1);
}

TEST(Leaks, LaterServicesRegisterTheirOwnReporters) {
  std::vector<std::string> jobs = {"job 3 \"Report\" on \"Office\""};
  sim::RegisterLeakReporter("test job", [&] { return jobs; });
  EXPECT_EQ(Lines(sim::Leaks()), "test job: job 3 \"Report\" on \"Office\"\n");
  jobs.clear();
  EXPECT_TRUE(sim::Leaks().empty());
  sim::RegisterLeakReporter("test job", [] { return std::vector<std::string>(); });
}

}  // namespace
