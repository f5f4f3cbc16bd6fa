// The one fault-injection mechanism: points by function and by group, counts,
// skips, and names no service knows.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

namespace sim = winsys::sim;

namespace {

// Which of `calls` allocations fail (1) or succeed (0), in order.
std::string AllocationPattern(int calls, void* (*allocate)()) {
  std::string out;
  for (int i = 0; i < calls; ++i) {
    SetLastError(0);
    void* p = allocate();
    out += p ? '0' : '1';
    if (p) GlobalFree(p);
    else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUTOFMEMORY)) << "call " << i;
  }
  return out;
}
void* Global() { return GlobalAlloc(GMEM_FIXED, 8); }
void* Local() { return LocalAlloc(LMEM_FIXED, 8); }

TEST(Faults, CountAndSkipByFunctionAndByGroup) {
  struct Case {
    const char* point;
    int count, skip;
    const char* global;  // pattern of six GlobalAlloc calls
    const char* local;   // then six LocalAlloc calls
  } cases[] = {
      {"GlobalAlloc", 1, 0, "100000", "000000"},
      {"GlobalAlloc", 2, 3, "000110", "000000"},
      {"LocalAlloc", 1, 1, "000000", "010000"},
      {"alloc", 3, 4, "000011", "100000"},  // a group counts every call in it
      {"alloc", sim::kAlways, 5, "000001", "111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.point) + " count " + std::to_string(c.count) + " skip " + std::to_string(c.skip));
    sim::ClearFaults();
    EXPECT_TRUE(sim::FailCall(c.point, ERROR_OUTOFMEMORY, c.count, c.skip));
    EXPECT_EQ(AllocationPattern(6, &Global), c.global);
    EXPECT_EQ(AllocationPattern(6, &Local), c.local);
  }
  sim::ClearFaults();
}

TEST(Faults, OwnNameBeforeGroupAndRulesReplaced) {
  // Both rules set: the call's own rule answers first, with its own error.
  sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  sim::FailCall("HeapAlloc", ERROR_OUTOFMEMORY, 1);
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 4), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUTOFMEMORY));
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 4), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(sim::InjectedFaults("HeapAlloc"), 1u);
  EXPECT_EQ(sim::InjectedFaults("alloc"), 1u);
  void* p = HeapAlloc(GetProcessHeap(), 0, 4);
  EXPECT_NE(p, nullptr);
  HeapFree(GetProcessHeap(), 0, p);

  // A new rule replaces the old one; count 0 removes it.
  sim::FailCall("GlobalAlloc", ERROR_OUTOFMEMORY, sim::kAlways);
  sim::FailCall("GlobalAlloc", ERROR_OUTOFMEMORY, 1, 1);
  EXPECT_EQ(AllocationPattern(3, &Global), "010");
  sim::FailCall("GlobalAlloc", ERROR_OUTOFMEMORY, sim::kAlways);
  sim::FailCall("GlobalAlloc", ERROR_OUTOFMEMORY, 0);
  EXPECT_EQ(AllocationPattern(2, &Global), "00");

  // Reset forgets every rule and count.
  sim::FailCall("LocalAlloc", ERROR_OUTOFMEMORY, sim::kAlways);
  sim::Reset();
  EXPECT_EQ(AllocationPattern(1, &Local), "0");
  EXPECT_EQ(sim::InjectedFaults("HeapAlloc"), 0u);
}

// Each service fails its own points with the rule's error.
TEST(Faults, ServicesFailTheirNamedCalls) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
  ASSERT_NE(block, nullptr);
  sim::FailCall("GlobalReAlloc", ERROR_OUTOFMEMORY);
  EXPECT_EQ(GlobalReAlloc(block, 64, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUTOFMEMORY));
  EXPECT_EQ(GlobalSize(block), 8u);  // the block is as it was
  GlobalFree(block);

  DWORD needed = 0;
  BYTE folder[MAX_PATH * 2];
  sim::FailCall("GetPrinterDriverDirectoryW", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, folder, sizeof folder, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, folder, sizeof folder, &needed));

  sim::FailCall("GetUserNameW", ERROR_NOT_ENOUGH_MEMORY);
  WCHAR name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  EXPECT_FALSE(GetUserNameW(name, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(Faults, PointsOfOtherServicesRegisterTheirNames) {
  EXPECT_FALSE(sim::FailCall("NoSuchCallW", ERROR_ACCESS_DENIED));
  EXPECT_EQ(sim::UnknownFaultPoints(), "NoSuchCallW");
  // A stand-in or a later service registers its names and asks at each call.
  static sim::FaultPoints points({"StandInSend"});
  EXPECT_TRUE(sim::FailCall("StandInSend", ERROR_GEN_FAILURE, 1, 1));
  DWORD error = 0;
  EXPECT_FALSE(sim::Faulted("StandInSend", &error));
  EXPECT_TRUE(sim::Faulted("StandInSend", &error));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_GEN_FAILURE));
  EXPECT_FALSE(sim::Faulted("StandInSend", &error));
  sim::ClearFaults();
  EXPECT_EQ(sim::UnknownFaultPoints(), "");
}

}  // namespace
