// Critical sections, events, mutexes, semaphores, waits and threads.
#include "check.h"

namespace conf_sync {

namespace {

struct CsProbe {
  CRITICAL_SECTION* cs;
  BOOL entered;
};

DWORD WINAPI TryEnterFromOtherThread(LPVOID p) {
  auto* probe = static_cast<CsProbe*>(p);
  probe->entered = TryEnterCriticalSection(probe->cs);
  if (probe->entered) LeaveCriticalSection(probe->cs);
  return 0;
}

BOOL TryEnterElsewhere(CRITICAL_SECTION* cs) {
  CsProbe probe{cs, -1};
  HANDLE t = CreateThread(nullptr, 0, TryEnterFromOtherThread, &probe, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  return probe.entered;
}

struct Counter {
  CRITICAL_SECTION cs;
  long value;
};

DWORD WINAPI AddMany(LPVOID p) {
  auto* c = static_cast<Counter*>(p);
  for (int i = 0; i < 2000; ++i) {
    EnterCriticalSection(&c->cs);
    EnterCriticalSection(&c->cs);  // recursion inside the loop too
    c->value = c->value + 1;
    LeaveCriticalSection(&c->cs);
    LeaveCriticalSection(&c->cs);
  }
  return 0;
}

DWORD WINAPI ReturnArgument(LPVOID p) { return (DWORD)(ULONG_PTR)p; }

DWORD WINAPI ExitEarly(LPVOID p) {
  ExitThread((DWORD)(ULONG_PTR)p);
  return 1;  // not reached
}

// ExitThread deep inside a catch-all handler: the thread ends there; no
// destructor of the frames it leaves runs and the handler never sees it.
struct ExitProbe {
  bool destroyed;
  bool caught;
};
struct MarkDestroyed {
  bool* flag;
  ~MarkDestroyed() { *flag = true; }
};
void ExitWithGuard(ExitProbe* probe) {
  MarkDestroyed guard{&probe->destroyed};
  ExitThread(11);
}
DWORD WINAPI ExitInsideCatchAll(LPVOID p) {
  auto* probe = static_cast<ExitProbe*>(p);
  try {
    ExitWithGuard(probe);
  } catch (...) {
    probe->caught = true;
  }
  return 1;
}

DWORD WINAPI SetAfterPause(LPVOID p) {
  Sleep(50);
  SetEvent((HANDLE)p);
  return 0;
}

struct Handshake {
  HANDLE ready;
  HANDLE go;
};

DWORD WINAPI SignalThenWait(LPVOID p) {
  auto* h = static_cast<Handshake*>(p);
  Sleep(20);
  SetEvent(h->ready);
  WaitForSingleObject(h->go, INFINITE);
  return 0;
}

struct MutexProbe {
  HANDLE mutex;
  DWORD wait;
  BOOL released;
  DWORD releaseError;
};

DWORD WINAPI TakeMutexBriefly(LPVOID p) {
  auto* probe = static_cast<MutexProbe*>(p);
  probe->wait = WaitForSingleObject(probe->mutex, 0);
  return 0;
}

DWORD WINAPI ReleaseOthersMutex(LPVOID p) {
  auto* probe = static_cast<MutexProbe*>(p);
  SetLastError(0);
  probe->released = ReleaseMutex(probe->mutex);
  probe->releaseError = GetLastError();
  return 0;
}

DWORD WINAPI TakeMutexAndEnd(LPVOID p) {
  WaitForSingleObject((HANDLE)p, INFINITE);
  return 0;  // ends still owning it
}

void RunToEnd(LPTHREAD_START_ROUTINE fn, void* arg) {
  HANDLE t = CreateThread(nullptr, 0, fn, arg, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
}

struct TlsProbe {
  DWORD slot;
  void* seen;
};

DWORD WINAPI ReadTlsSlot(LPVOID p) {
  auto* probe = static_cast<TlsProbe*>(p);
  probe->seen = TlsGetValue(probe->slot);
  TlsSetValue(probe->slot, (void*)0x5678);
  return 0;
}

}  // namespace

CONF_TEST(Sync, CriticalSectionIsRecursiveAndOwned) {
  CRITICAL_SECTION cs;
  CHECK(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  CHECK(TryEnterCriticalSection(&cs));  // the owner enters again
  CHECK_EQ(TryEnterElsewhere(&cs), FALSE);
  LeaveCriticalSection(&cs);
  CHECK_EQ(TryEnterElsewhere(&cs), FALSE);  // still held once
  LeaveCriticalSection(&cs);
  CHECK_EQ(TryEnterElsewhere(&cs), TRUE);
  DeleteCriticalSection(&cs);
}

CONF_TEST(Sync, CriticalSectionSerialisesThreads) {
  Counter c;
  InitializeCriticalSection(&c.cs);
  c.value = 0;
  HANDLE threads[4];
  for (auto& t : threads) t = CreateThread(nullptr, 0, AddMany, &c, 0, nullptr);
  CHECK_EQ(WaitForMultipleObjects(4, threads, TRUE, 60000), WAIT_OBJECT_0);
  CHECK_EQ(c.value, 8000L);
  for (auto& t : threads) CloseHandle(t);
  DeleteCriticalSection(&c.cs);
}

CONF_TEST(Sync, AutoAndManualResetEvents) {
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  HANDLE manualEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CHECK(autoEvent != nullptr && manualEvent != nullptr);
  // An auto-reset event lets one wait through, then resets itself.
  CHECK_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(autoEvent, 0), (DWORD)WAIT_TIMEOUT);
  // A manual-reset event stays signalled until ResetEvent.
  CHECK_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  CHECK(ResetEvent(manualEvent));
  CHECK_EQ(WaitForSingleObject(manualEvent, 10), (DWORD)WAIT_TIMEOUT);
  CHECK(SetEvent(autoEvent));
  CHECK_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  // A waiter wakes when another thread sets the event.
  HANDLE t = CreateThread(nullptr, 0, SetAfterPause, manualEvent, 0, nullptr);
  CHECK_EQ(WaitForSingleObject(manualEvent, 30000), WAIT_OBJECT_0);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  SetLastError(0);
  CHECK_EQ(SetEvent((HANDLE)(ULONG_PTR)0x7ff0), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  CloseHandle(autoEvent);
  CloseHandle(manualEvent);
}

CONF_TEST(Sync, MutexOwnershipAndRecursion) {
  MutexProbe probe{};
  probe.mutex = CreateMutexW(nullptr, TRUE, nullptr);
  CHECK(probe.mutex != nullptr);
  CHECK_EQ(WaitForSingleObject(probe.mutex, 0), WAIT_OBJECT_0);  // owner takes it again: count 2
  RunToEnd(TakeMutexBriefly, &probe);
  CHECK_EQ(probe.wait, (DWORD)WAIT_TIMEOUT);
  RunToEnd(ReleaseOthersMutex, &probe);
  CHECK_EQ(probe.released, FALSE);
  CHECK_EQ(probe.releaseError, (DWORD)ERROR_NOT_OWNER);
  CHECK(ReleaseMutex(probe.mutex));
  RunToEnd(TakeMutexBriefly, &probe);
  CHECK_EQ(probe.wait, (DWORD)WAIT_TIMEOUT);  // one release still owed
  CHECK(ReleaseMutex(probe.mutex));
  SetLastError(0);
  CHECK_EQ(ReleaseMutex(probe.mutex), FALSE);
  CHECK_LASTERROR(ERROR_NOT_OWNER);
  RunToEnd(TakeMutexBriefly, &probe);  // free now; the thread ends owning it
  CHECK_EQ(probe.wait, WAIT_OBJECT_0);
  CloseHandle(probe.mutex);
}

CONF_TEST(Sync, MutexOfEndedThreadIsAbandoned) {
  HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
  RunToEnd(TakeMutexAndEnd, m);
  CHECK_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
  CHECK(ReleaseMutex(m));  // the new owner owns it normally
  CHECK_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  CHECK(ReleaseMutex(m));
  // In a multiple wait the abandoned index is reported.
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  RunToEnd(TakeMutexAndEnd, m);
  HANDLE both[2] = {e, m};
  CHECK_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_ABANDONED_0 + 1);
  CHECK(ReleaseMutex(m));
  CloseHandle(e);
  CloseHandle(m);
}

CONF_TEST(Sync, NamedObjectsAreShared) {
  const WCHAR* name = TEXT("TolvConformanceEvent");
  SetLastError(ERROR_MORE_DATA);
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, name);
  CHECK(a != nullptr);
  CHECK_LASTERROR(ERROR_SUCCESS);
  HANDLE b = CreateEventW(nullptr, FALSE, TRUE, name);  // opens the first: its flags are ignored
  CHECK(b != nullptr && b != a);
  CHECK_LASTERROR(ERROR_ALREADY_EXISTS);
  CHECK_EQ(WaitForSingleObject(b, 0), (DWORD)WAIT_TIMEOUT);
  SetEvent(a);
  CHECK_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // still manual reset
  HANDLE c = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name);
  CHECK(c != nullptr);
  // Names are compared with case.
  SetLastError(0);
  CHECK(OpenEventW(SYNCHRONIZE, FALSE, TEXT("tolvconformanceevent")) == nullptr);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
  // A name belongs to one kind of object.
  SetLastError(0);
  CHECK(CreateMutexW(nullptr, FALSE, name) == nullptr);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  SetLastError(0);
  CHECK(OpenMutexW(SYNCHRONIZE, FALSE, name) == nullptr);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  // The name goes with the last handle.
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  SetLastError(0);
  CHECK(OpenEventW(SYNCHRONIZE, FALSE, name) == nullptr);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
}

// An application's plain and "Local\" names are its session's; "Global\"
// names are session 0's, another namespace.
CONF_TEST(Sync, LocalAndGlobalNamespaces) {
  HANDLE plain = CreateEventW(nullptr, TRUE, FALSE, TEXT("TolvSessionEvent"));
  CHECK(plain != nullptr);
  SetLastError(0);
  HANDLE local = CreateEventW(nullptr, TRUE, FALSE, TEXT("Local\\TolvSessionEvent"));
  CHECK_LASTERROR(ERROR_ALREADY_EXISTS);
  SetLastError(0);
  HANDLE global = CreateEventW(nullptr, TRUE, FALSE, TEXT("Global\\TolvSessionEvent"));
  CHECK(global != nullptr);
  CHECK_LASTERROR(ERROR_SUCCESS);
  SetEvent(global);
  CHECK_EQ(WaitForSingleObject(plain, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(plain);
  CloseHandle(local);
  CloseHandle(global);
}

CONF_TEST(Sync, NamedMutexCreatedTwice) {
  const WCHAR* name = TEXT("TolvConformanceMutex");
  HANDLE a = CreateMutexW(nullptr, TRUE, name);
  CHECK(a != nullptr);
  HANDLE b = CreateMutexW(nullptr, TRUE, name);
  CHECK_LASTERROR(ERROR_ALREADY_EXISTS);
  // The owner opened it again: still one acquisition to release.
  CHECK(ReleaseMutex(b));
  SetLastError(0);
  CHECK_EQ(ReleaseMutex(a), FALSE);
  CHECK_LASTERROR(ERROR_NOT_OWNER);
  HANDLE o = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
  CHECK(o != nullptr);
  CHECK_EQ(WaitForSingleObject(o, 0), WAIT_OBJECT_0);
  CHECK(ReleaseMutex(a));
  CloseHandle(o);
  CloseHandle(b);
  CloseHandle(a);
}

CONF_TEST(Sync, WaitForMultipleAnyAndAll) {
  HANDLE e[3];
  for (auto& h : e) h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  CHECK_EQ(WaitForMultipleObjects(3, e, FALSE, 0), (DWORD)WAIT_TIMEOUT);
  SetEvent(e[2]);
  SetEvent(e[1]);
  // Any: the lowest signalled index, and only that one is taken.
  CHECK_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1);
  CHECK_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);
  // All: a time-out takes nothing.
  SetEvent(e[0]);
  SetEvent(e[1]);
  CHECK_EQ(WaitForMultipleObjects(3, e, TRUE, 10), (DWORD)WAIT_TIMEOUT);
  CHECK_EQ(WaitForSingleObject(e[0], 0), WAIT_OBJECT_0);
  SetEvent(e[0]);
  SetEvent(e[2]);
  CHECK_EQ(WaitForMultipleObjects(3, e, TRUE, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForMultipleObjects(3, e, FALSE, 0), (DWORD)WAIT_TIMEOUT);  // all three taken
  // Bad arguments.
  SetLastError(0);
  CHECK_EQ(WaitForMultipleObjects(0, e, FALSE, 0), WAIT_FAILED);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  HANDLE withBad[2] = {e[0], (HANDLE)(ULONG_PTR)0x7ff0};
  SetLastError(0);
  CHECK_EQ(WaitForMultipleObjects(2, withBad, FALSE, 0), WAIT_FAILED);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  for (auto& h : e) CloseHandle(h);
}

CONF_TEST(Sync, WaitOverThreadsAndEvents) {
  Handshake h{CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  HANDLE t = CreateThread(nullptr, 0, SignalThenWait, &h, 0, nullptr);
  HANDLE both[2] = {t, h.ready};
  // The event comes first; the thread's handle is signalled when it ends.
  CHECK_EQ(WaitForMultipleObjects(2, both, FALSE, 30000), WAIT_OBJECT_0 + 1);
  CHECK_EQ(WaitForMultipleObjects(2, both, TRUE, 20), (DWORD)WAIT_TIMEOUT);
  SetEvent(h.go);
  CHECK_EQ(WaitForMultipleObjects(2, both, TRUE, 30000), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
  CloseHandle(t);
  CloseHandle(h.ready);
  CloseHandle(h.go);
}

CONF_TEST(Sync, ThreadExitCodes) {
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, ReturnArgument, (LPVOID)(ULONG_PTR)42, CREATE_SUSPENDED, &id);
  CHECK(t != nullptr);
  CHECK(id != 0);
  CHECK_EQ(GetThreadId(t), id);
  DWORD code = 0;
  CHECK(GetExitCodeThread(t, &code));
  CHECK_EQ(code, (DWORD)STILL_ACTIVE);
  CHECK_EQ(WaitForSingleObject(t, 20), (DWORD)WAIT_TIMEOUT);  // suspended: not running
  CHECK_EQ(ResumeThread(t), (DWORD)1);
  CHECK_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  CHECK(GetExitCodeThread(t, &code));
  CHECK_EQ(code, (DWORD)42);
  CloseHandle(t);

  t = CreateThread(nullptr, 0, ExitEarly, (LPVOID)(ULONG_PTR)7, 0, nullptr);
  CHECK_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  CHECK(GetExitCodeThread(t, &code));
  CHECK_EQ(code, (DWORD)7);
  CloseHandle(t);

  ExitProbe probe{false, false};
  t = CreateThread(nullptr, 0, ExitInsideCatchAll, &probe, 0, nullptr);
  CHECK_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  CHECK(GetExitCodeThread(t, &code));
  CHECK_EQ(code, (DWORD)11);
  CHECK(!probe.destroyed);
  CHECK(!probe.caught);
  CloseHandle(t);
}

CONF_TEST(Sync, Semaphores) {
  HANDLE s = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  CHECK(s != nullptr);
  CHECK_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(s, 0), (DWORD)WAIT_TIMEOUT);
  LONG previous = -1;
  CHECK(ReleaseSemaphore(s, 2, &previous));
  CHECK_EQ(previous, 0L);
  SetLastError(0);
  CHECK_EQ(ReleaseSemaphore(s, 1, &previous), FALSE);
  CHECK_LASTERROR(ERROR_TOO_MANY_POSTS);
  CHECK_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  CHECK_EQ(WaitForSingleObject(s, 0), (DWORD)WAIT_TIMEOUT);
  SetLastError(0);
  CHECK(CreateSemaphoreW(nullptr, 3, 2, nullptr) == nullptr);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  CloseHandle(s);
}

CONF_TEST(Sync, InterlockedOperations) {
  volatile LONG v = 5;
  CHECK_EQ(InterlockedIncrement(&v), 6L);
  CHECK_EQ(InterlockedDecrement(&v), 5L);
  CHECK_EQ(InterlockedExchange(&v, 9), 5L);
  CHECK_EQ(InterlockedExchangeAdd(&v, 3), 9L);
  CHECK_EQ(InterlockedCompareExchange(&v, 1, 11), 12L);  // no match: unchanged
  CHECK_EQ(v, 12L);
  CHECK_EQ(InterlockedCompareExchange(&v, 1, 12), 12L);
  CHECK_EQ(v, 1L);
}

CONF_TEST(Sync, TlsSlotsArePerThread) {
  DWORD slot = TlsAlloc();
  CHECK(slot != TLS_OUT_OF_INDEXES);
  CHECK(TlsSetValue(slot, (void*)0x1234));
  TlsProbe probe{slot, (void*)1};
  RunToEnd(ReadTlsSlot, &probe);
  CHECK(probe.seen == nullptr);
  SetLastError(ERROR_MORE_DATA);
  CHECK(TlsGetValue(slot) == (void*)0x1234);
  CHECK_LASTERROR(ERROR_SUCCESS);
  CHECK(TlsFree(slot));
}

CONF_TEST(Time, SystemTimeToFileTimeKnownValues) {
  struct Case {
    WORD year, month, day, hour, minute, second, ms;
    ULONGLONG filetime;
    WORD dayOfWeek;
  } cases[] = {
      {1601, 1, 1, 0, 0, 0, 0, 0ULL, 1},
      {1970, 1, 1, 0, 0, 0, 0, 116444736000000000ULL, 4},
      {2000, 2, 29, 12, 34, 56, 789, 125963012967890000ULL, 2},
      {2038, 1, 19, 3, 14, 8, 0, 137919572480000000ULL, 2},
      {3000, 12, 31, 23, 59, 59, 999, 441796895999990000ULL, 3},
  };
  for (const auto& c : cases) {
    SYSTEMTIME st = {c.year, c.month, 0, c.day, c.hour, c.minute, c.second, c.ms};
    FILETIME ft;
    CHECK(SystemTimeToFileTime(&st, &ft));
    ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    CHECK_EQ(v, c.filetime);
    SYSTEMTIME back;
    CHECK(FileTimeToSystemTime(&ft, &back));
    CHECK_EQ(back.wYear, c.year);
    CHECK_EQ(back.wMonth, c.month);
    CHECK_EQ(back.wDay, c.day);
    CHECK_EQ(back.wDayOfWeek, c.dayOfWeek);
    CHECK_EQ(back.wHour, c.hour);
    CHECK_EQ(back.wMinute, c.minute);
    CHECK_EQ(back.wSecond, c.second);
    CHECK_EQ(back.wMilliseconds, c.ms);
  }
}

CONF_TEST(Time, InvalidTimesAreRefused) {
  struct Case {
    SYSTEMTIME st;
    const char* id;  // checks Wine answers otherwise
  } bad[] = {
      {{2001, 2, 0, 29, 0, 0, 0, 0}, "sync.systemtime_day_beyond_month"},  // not a leap year
      {{1900, 2, 0, 29, 0, 0, 0, 0}, "sync.systemtime_day_beyond_month"},  // nor is 1900
      {{2000, 13, 0, 1, 0, 0, 0, 0}, nullptr},                             // month
      {{2000, 1, 0, 1, 24, 0, 0, 0}, nullptr},                             // hour
      {{2000, 1, 0, 1, 0, 0, 0, 1000}, nullptr},                           // milliseconds
      {{1600, 12, 0, 31, 0, 0, 0, 0}, nullptr},                            // before 1601
  };
  for (const auto& c : bad) {
    FILETIME ft;
    SetLastError(0);
    CHECK_EQ_AS(c.id, SystemTimeToFileTime(&c.st, &ft), FALSE);
    CHECK_LASTERROR_AS(c.id, ERROR_INVALID_PARAMETER);
  }
  FILETIME tooLarge = {0, 0x80000000u};
  SYSTEMTIME st;
  SetLastError(0);
  CHECK_EQ(FileTimeToSystemTime(&tooLarge, &st), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
}

CONF_TEST(Time, CompareAndLocalRoundTrip) {
  FILETIME a = {5, 1}, b = {4, 2}, c = {5, 1};
  CHECK_EQ(CompareFileTime(&a, &b), -1L);
  CHECK_EQ(CompareFileTime(&b, &a), 1L);
  CHECK_EQ(CompareFileTime(&a, &c), 0L);
  FILETIME now, local, back;
  GetSystemTimeAsFileTime(&now);
  CHECK(FileTimeToLocalFileTime(&now, &local));
  CHECK(LocalFileTimeToFileTime(&local, &back));
  CHECK_EQ(CompareFileTime(&now, &back), 0L);
  // The wall clock and the tick count move forward.
  ULONGLONG t0 = GetTickCount64();
  LARGE_INTEGER q0, q1, f;
  CHECK(QueryPerformanceFrequency(&f));
  CHECK(f.QuadPart > 0);
  QueryPerformanceCounter(&q0);
  Sleep(30);
  QueryPerformanceCounter(&q1);
  CHECK(GetTickCount64() >= t0 + 10);  // the tick count may move in steps of about 16 ms
  CHECK(q1.QuadPart - q0.QuadPart >= f.QuadPart / 50);
  SYSTEMTIME st;
  GetSystemTime(&st);
  CHECK(st.wYear >= 2024);
}

}  // namespace conf_sync
