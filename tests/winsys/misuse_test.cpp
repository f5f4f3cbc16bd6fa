// Misuse that Windows punishes is reported here (the test main fails the
// test): critical sections left by a thread that does not own them or used
// after deletion, moveable memory used without GlobalLock, heap blocks freed
// twice or into the wrong heap.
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

// A heap block has one owner: freeing it twice, freeing it into another
// heap, or freeing what no heap gave corrupts the heap on Windows. Each is
// reported, and the call fails as the checked heap fails it.
TEST(Misuse, HeapFrees) {
  struct Case {
    const char* what;
    bool (*misuse)(HANDLE heap, HANDLE other);
    const char* report;
  } cases[] = {
      {"second free",
       [](HANDLE heap, HANDLE) {
         void* p = HeapAlloc(heap, 0, 24);
         HeapFree(heap, 0, p);
         return HeapFree(heap, 0, p) != FALSE;
       },
       "a heap block already freed"},
      {"free into the wrong heap",
       [](HANDLE heap, HANDLE other) {
         void* p = HeapAlloc(heap, 0, 24);
         BOOL wrong = HeapFree(other, 0, p);
         HeapFree(heap, 0, p);  // still the first heap's: freed there
         return wrong != FALSE;
       },
       "a block of another heap"},
      {"pointer inside a block",
       [](HANDLE heap, HANDLE) {
         char* p = static_cast<char*>(HeapAlloc(heap, 0, 24));
         BOOL inside = HeapFree(heap, 0, p + 8);
         HeapFree(heap, 0, p);
         return inside != FALSE;
       },
       "a pointer the heap never gave"},
      {"a GlobalAlloc block",
       [](HANDLE heap, HANDLE) {
         HGLOBAL g = GlobalAlloc(GMEM_FIXED, 24);
         BOOL freed = HeapFree(heap, 0, g);
         GlobalFree(g);
         return freed != FALSE;
       },
       "which no heap gave"},
      {"HeapFree after LocalFree of a process-heap block",
       [](HANDLE, HANDLE) {
         void* p = HeapAlloc(GetProcessHeap(), 0, 24);
         if (LocalFree(p) != nullptr) return true;
         return HeapFree(GetProcessHeap(), 0, p) != FALSE;
       },
       "a heap block already freed"},
      {"reallocation of a freed block",
       [](HANDLE heap, HANDLE) {
         void* p = HeapAlloc(heap, 0, 24);
         HeapFree(heap, 0, p);
         return HeapReAlloc(heap, 0, p, 48) != nullptr;
       },
       "HeapReAlloc of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::ExpectMisuse();
    HANDLE heap = HeapCreate(0, 0, 0), other = HeapCreate(0, 0, 0);
    SetLastError(0);
    EXPECT_FALSE(c.misuse(heap, other));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    auto reports = sim::Misuses();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    HeapDestroy(heap);
    HeapDestroy(other);
  }
  // An address freed and given out again is a live block once more.
  sim::Reset();
  HANDLE heap = HeapCreate(0, 0, 0);
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(HeapFree(heap, 0, HeapAlloc(heap, 0, 24)));
  EXPECT_TRUE(sim::Misuses().empty());
  HeapDestroy(heap);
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
