// Threads (CreateThread and friends) and thread-local storage slots.
#include <pthread.h>
#include <setjmp.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "scheduler.h"
#include "winsys/sim.h"

namespace winsys::sync {
namespace {

struct ThreadObject : Waitable {
  std::shared_ptr<ThreadRec> rec;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  int actingSide = -1;  // the creator's own acting side, handed on
  DWORD tid = 0;
  DWORD suspendCount = 0;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
  // A thread winsys did not start ends without ThreadMain: its record tells.
  bool Ready(DWORD) const override { return done || (rec && rec->finished); }
};

// The calling thread's object (threads of CreateThread set it at their start).
thread_local std::weak_ptr<ThreadObject> t_selfObject;

thread_local DWORD t_exitCode = 0;
// Where ExitThread leaves a thread of CreateThread: back in ThreadMain,
// without unwinding the frames between (Windows runs no destructors and no
// catch handlers on the way out either).
thread_local jmp_buf* t_exitJump = nullptr;
std::vector<ThreadObject*> g_running;  // started and not ended, under the scheduler lock

void ForgetRunningLocked(ThreadObject* t) { g_running.erase(std::remove(g_running.begin(), g_running.end(), t), g_running.end()); }

std::set<DWORD> g_reported;  // threads a leak check or Reset has named, under the scheduler lock

std::string DescribeLocked(const ThreadObject& t) {
  return "thread " + std::to_string(t.tid) + " (start routine " +
         winsys::internal::DescribeAddress(reinterpret_cast<const void*>(t.start)) + ")";
}

// Threads still running, for the leak check.
std::vector<std::string> RunningThreadLines() {
  std::vector<std::string> lines;
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  for (ThreadObject* t : g_running) {
    lines.push_back(DescribeLocked(*t));
    g_reported.insert(t->tid);
  }
  return lines;
}
winsys::sim::LeakReporterRegistration g_leaksThreads("thread", &RunningThreadLines);

bool Resumed(const void* arg, DWORD) { return static_cast<const ThreadObject*>(arg)->suspendCount == 0; }

void* ThreadMain(void* arg) {
  std::shared_ptr<ThreadObject> self;
  {
    auto* box = static_cast<std::shared_ptr<ThreadObject>*>(arg);
    self = std::move(*box);
    delete box;
  }
  AdoptSelf(self->rec);
  t_selfObject = self;
  winsys::internal::SetThreadActingSide(self->actingSide);
  Scheduler& s = Sched();
  {
    std::unique_lock<std::mutex> held(s.lock);
    self->rec->tid = self->tid = GetCurrentThreadId();
    self->rec->native = pthread_self();
    self->rec->hasNative = true;
    s.changed.notify_all();  // the creator waits for the id
    if (self->suspendCount > 0) {
      WaitSpec spec;
      spec.predicate = Resumed;
      spec.arg = self.get();
      WaitLocked(held, *self->rec, spec);
    }
  }
  // Runs when the start routine returns and when ExitThread ends the thread.
  struct Finish {
    ThreadObject& t;
    ~Finish() {
      Scheduler& s = Sched();
      std::lock_guard<std::mutex> g(s.lock);
      t.exitCode = t_exitCode;
      t.done = true;
      ForgetRunningLocked(&t);
      ThreadEndedLocked(s, *t.rec);
    }
  } finish{*self};
  jmp_buf exitJump;
  static thread_local bool attached;
  attached = false;
  if (setjmp(exitJump) == 0) {
    t_exitJump = &exitJump;
    attached = winsys::internal::NotifyThreadStart(self.get());
    t_exitCode = self->start(self->param);
  }
  // After ExitThread too, as on Windows: the modules hear of the end before
  // the thread's handle is signalled.
  t_exitJump = nullptr;
  if (attached) winsys::internal::NotifyThreadEnd(self.get());
  return nullptr;
}

// TLS slots: a slot's values are forgotten when it is freed, by generation.
constexpr DWORD kTlsSlots = 1088;
struct TlsTable {
  std::mutex lock;
  std::vector<uint64_t> generation = std::vector<uint64_t>(kTlsSlots, 0);  // odd: allocated
};
TlsTable& Tls() {
  static auto* t = new TlsTable;
  return *t;
}
struct TlsValue {
  uint64_t generation = 0;
  void* value = nullptr;
};
thread_local std::vector<TlsValue> t_tls;

}  // namespace
}  // namespace winsys::sync

using namespace winsys::sync;

void winsys::internal::ReportThreadsAtReset() {
  std::vector<std::string> unreported;
  {
    Scheduler& s = Sched();
    std::lock_guard<std::mutex> g(s.lock);
    for (ThreadObject* t : g_running)
      if (g_reported.insert(t->tid).second) unreported.push_back(DescribeLocked(*t));
  }
  for (const auto& line : unreported)
    winsys::sim::ReportMisuse(line + " is still running at Reset: the modules it may run in are unloaded under it");
}

std::shared_ptr<winsys::internal::KernelObject> winsys::internal::CurrentThreadObject() {
  if (auto t = t_selfObject.lock()) return t;
  auto t = std::make_shared<ThreadObject>();
  t->rec = SelfShared();
  t->tid = GetCurrentThreadId();
  t_selfObject = t;
  return t;
}

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T /*stack size: the host default, which sanitizers need*/,
                           LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (InjectFault("CreateThread", "kernel_object")) return nullptr;
  std::shared_ptr<ThreadObject> t;
  try {
    t = std::make_shared<ThreadObject>();
    t->rec = std::make_shared<ThreadRec>();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  t->rec->created = true;
  t->start = start;
  t->param = param;
  t->actingSide = winsys::internal::ThreadActingSide();
  t->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  Scheduler& s = Sched();
  {
    std::lock_guard<std::mutex> g(s.lock);
    // The new thread counts for the virtual clock from now on, so no wait
    // of its creator can see everything blocked before it has even started.
    RegisterSharedLocked(t->rec);
    if (s.virtualClock) RegisterSelfLocked();
    g_running.push_back(t.get());
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  auto* box = new std::shared_ptr<ThreadObject>(t);
  pthread_t native;
  int rc = pthread_create(&native, &attr, ThreadMain, box);
  pthread_attr_destroy(&attr);
  std::unique_lock<std::mutex> held(s.lock);
  if (rc != 0) {
    delete box;
    ForgetRunningLocked(t.get());
    t->rec->finished = true;
    UnregisterLocked(s, *t->rec);
    held.unlock();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s.changed.wait(held, [&] { return t->tid != 0; });
  DWORD tid = t->tid;
  held.unlock();
  if (threadId) *threadId = tid;
  return winsys::internal::AddHandle(t);
}

DWORD WINAPI ResumeThread(HANDLE h) {
  if (h == GetCurrentThread()) return 0;
  auto t = winsys::internal::LookupHandleAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD previous = t->suspendCount;
  if (previous > 0 && --t->suspendCount == 0) KickLocked(s);
  return previous;
}

void WINAPI ExitThread(DWORD code) {
  t_exitCode = code;
  if (t_exitJump) longjmp(*t_exitJump, 1);
  pthread_exit(nullptr);  // a thread that winsys did not start
}

BOOL WINAPI GetExitCodeThread(HANDLE h, LPDWORD code) {
  if (h == GetCurrentThread()) {
    if (code) *code = STILL_ACTIVE;
    return TRUE;
  }
  auto t = winsys::internal::LookupHandleAs<ThreadObject>(h);
  if (!t || !code) {
    SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  *code = t->done ? t->exitCode : (t->rec && t->rec->finished) ? 0 : STILL_ACTIVE;
  return TRUE;
}

DWORD WINAPI GetThreadId(HANDLE h) {
  if (h == GetCurrentThread()) return GetCurrentThreadId();
  auto t = winsys::internal::LookupHandleAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return t->tid;
}

BOOL WINAPI SetThreadPriority(HANDLE h, int priority) {
  if (h == GetCurrentThread()) {
    ThreadRec& self = Self();
    Scheduler& s = Sched();
    std::lock_guard<std::mutex> g(s.lock);
    self.priority = priority;  // kept for GetThreadPriority; the host schedules as it likes
    return TRUE;
  }
  auto t = winsys::internal::LookupHandleAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  // A thread's priority lives in its record, read alike through its handle and
  // through GetCurrentThread(); a thread without a record keeps it here.
  (t->rec ? t->rec->priority : t->priority) = priority;
  return TRUE;
}

int WINAPI GetThreadPriority(HANDLE h) {
  if (h == GetCurrentThread()) {
    ThreadRec& self = Self();
    Scheduler& s = Sched();
    std::lock_guard<std::mutex> g(s.lock);
    return self.priority;
  }
  auto t = winsys::internal::LookupHandleAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0x7FFFFFFF;  // THREAD_PRIORITY_ERROR_RETURN
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return t->rec ? t->rec->priority : t->priority;
}

DWORD WINAPI TlsAlloc(void) {
  TlsTable& t = Tls();
  std::lock_guard<std::mutex> g(t.lock);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (t.generation[i] % 2 == 0) {
      ++t.generation[i];
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL WINAPI TlsFree(DWORD index) {
  TlsTable& t = Tls();
  std::lock_guard<std::mutex> g(t.lock);
  if (index >= kTlsSlots || t.generation[index] % 2 == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ++t.generation[index];
  return TRUE;
}

static bool TlsCurrent(DWORD index, uint64_t& generation) {
  TlsTable& t = Tls();
  std::lock_guard<std::mutex> g(t.lock);
  if (index >= kTlsSlots || t.generation[index] % 2 == 0) return false;
  generation = t.generation[index];
  return true;
}

LPVOID WINAPI TlsGetValue(DWORD index) {
  uint64_t generation;
  if (!TlsCurrent(index, generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (index >= t_tls.size() || t_tls[index].generation != generation) return nullptr;
  return t_tls[index].value;
}

BOOL WINAPI TlsSetValue(DWORD index, LPVOID value) {
  uint64_t generation;
  if (!TlsCurrent(index, generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    if (index >= t_tls.size()) t_tls.resize(index + 1);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  t_tls[index] = TlsValue{generation, value};
  return TRUE;
}

}  // extern "C"

namespace winsys::sim {

size_t RunningThreads() {
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return g_running.size();
}

}  // namespace winsys::sim
