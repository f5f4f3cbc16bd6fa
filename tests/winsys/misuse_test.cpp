// Misuse that Windows punishes is reported here (the test main fails the
// test): critical sections left by a thread that does not own them or used
// after deletion, moveable memory used without GlobalLock.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include <winsys/sim.h>

namespace {

namespace sim = winsys::sim;

DWORD WINAPI LeaveWithoutOwning(LPVOID cs) {
  LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(cs));
  return 0;
}

void RunThread(LPTHREAD_START_ROUTINE routine, void* arg) {
  HANDLE t = CreateThread(nullptr, 0, routine, arg, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
}

TEST(Misuse, CriticalSections) {
  struct Case {
    const char* what;
    void (*misuse)(CRITICAL_SECTION* cs);
    const char* report;  // part of the report
  } cases[] = {
      {"leave by another thread",
       [](CRITICAL_SECTION* cs) {
         InitializeCriticalSection(cs);
         EnterCriticalSection(cs);
         RunThread(LeaveWithoutOwning, cs);
         // Still held by this thread: the other's leave changed nothing.
         LeaveCriticalSection(cs);
         DeleteCriticalSection(cs);
       },
       "which does not own it (owner: thread "},
      {"leave of a free section",
       [](CRITICAL_SECTION* cs) {
         InitializeCriticalSection(cs);
         LeaveCriticalSection(cs);
         DeleteCriticalSection(cs);
       },
       "(nobody owns it)"},
      {"enter after delete",
       [](CRITICAL_SECTION* cs) {
         InitializeCriticalSection(cs);
         DeleteCriticalSection(cs);
         EnterCriticalSection(cs);
         LeaveCriticalSection(cs);
       },
       "EnterCriticalSection on a critical section that was deleted"},
      {"try-enter never initialised",
       [](CRITICAL_SECTION* cs) {
         if (TryEnterCriticalSection(cs)) LeaveCriticalSection(cs);
       },
       "TryEnterCriticalSection on a critical section that was never initialised"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::ExpectMisuse();
    CRITICAL_SECTION cs{};
    c.misuse(&cs);
    auto reports = sim::Misuses();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
  }
}

TEST(Misuse, CorrectUseReportsNothing) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
  InitializeCriticalSection(&cs);  // initialised again after deletion: usable
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
  EXPECT_TRUE(sim::Misuses().empty());
}

// A moveable block's handle is not its address: touching it fails at once.
TEST(MisuseDeathTest, MoveableHandleUsedAsPointer) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  char* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  p[0] = 'x';  // through the locked address: fine
  GlobalUnlock(h);
  EXPECT_DEATH(static_cast<volatile char*>(h)[0] = 'x', "");
  GlobalFree(h);
}

}  // namespace
