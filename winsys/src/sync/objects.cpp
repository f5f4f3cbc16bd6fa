// Events, mutexes, semaphores, their names, and the wait functions.
#include <map>

#include "scheduler.h"
#include "winsys/sim.h"

namespace winsys::sync {
namespace {

struct EventObject : Waitable {
  bool manual = false;
  bool signaled = false;
  bool Ready(DWORD) const override { return signaled; }
  bool Acquire(ThreadRec&, const std::shared_ptr<Waitable>&) override {
    if (!manual) signaled = false;
    return false;
  }
};

struct SemaphoreObject : Waitable {
  LONG count = 0;
  LONG maximum = 1;
  bool Ready(DWORD) const override { return count > 0; }
  bool Acquire(ThreadRec&, const std::shared_ptr<Waitable>&) override {
    --count;
    return false;
  }
};

// Another service's object as waits see it.
struct EndingWaitable : Waitable {
  std::shared_ptr<winsys::internal::EndingObject> object;
  bool Ready(DWORD) const override { return object->ended; }
};

// The pseudo-handles of the current process and thread: never signalled
// while the caller runs.
struct NeverSignaled : Waitable {
  bool Ready(DWORD) const override { return false; }
};

// Named objects, shared by every module of the process. Names are compared
// with case, as Windows does; "Local\" names the same namespace as no prefix:
// the acting process's session (the application's is 1; the spooler runs in
// session 0, whose namespace "Global\" names).
std::map<std::u16string, std::weak_ptr<Waitable>>& Names() {
  static auto* names = new std::map<std::u16string, std::weak_ptr<Waitable>>;
  return *names;
}

std::u16string NameKey(const WCHAR* name) {
  std::u16string key(name);
  if (key.compare(0, 7, u"Global\\") == 0) return u"0\\" + key.substr(7);
  if (key.compare(0, 6, u"Local\\") == 0) key.erase(0, 6);
  return (internal::ActingAsSpooler() ? u"0\\" : u"1\\") + key;
}

// Creates (or opens, for an existing name) an object of type T. `make` runs
// under the lock for a new object only.
template <class T, class Make>
HANDLE CreateNamed(const char* function, const WCHAR* name, Make make) {
  if (InjectFault(function, "kernel_object")) return nullptr;
  Scheduler& s = Sched();
  std::shared_ptr<Waitable> object;
  bool existed = false;
  try {
    std::lock_guard<std::mutex> g(s.lock);
    std::u16string key = name && *name ? NameKey(name) : std::u16string();
    if (!key.empty()) {
      auto it = Names().find(key);
      if (it != Names().end()) {
        if (auto old = it->second.lock()) {
          if (!std::dynamic_pointer_cast<T>(old)) {
            SetLastError(ERROR_INVALID_HANDLE);  // the name belongs to another kind of object
            return nullptr;
          }
          object = old;
          existed = true;
        }
      }
    }
    if (!object) {
      auto fresh = std::make_shared<T>();
      make(*fresh);
      object = fresh;
      if (!key.empty()) Names()[key] = object;
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HANDLE h = winsys::internal::AddHandle(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

template <class T>
HANDLE OpenNamed(const WCHAR* name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<Waitable> object;
  {
    Scheduler& s = Sched();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = Names().find(NameKey(name));
    if (it != Names().end()) object = it->second.lock();
  }
  if (!object) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (!std::dynamic_pointer_cast<T>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return winsys::internal::AddHandle(object);
}

template <class T>
std::shared_ptr<T> Lookup(HANDLE h) {
  auto object = winsys::internal::LookupHandleAs<T>(h);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// The test's hook on one mutex's release (under the scheduler's lock).
struct ReleaseWatch {
  std::weak_ptr<MutexObject> mutex;
  winsys::sim::MutexReleaseHook hook = nullptr;
  void* context = nullptr;
};
ReleaseWatch& TheReleaseWatch() {
  static auto* watch = new ReleaseWatch;
  return *watch;
}

winsys::internal::ResetHook g_resetObjects([] {
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  Names().clear();
  TheReleaseWatch() = ReleaseWatch{};
});

}  // namespace

// The object a handle stands for in a wait (pseudo-handles included).
std::shared_ptr<Waitable> WaitableFromHandle(HANDLE h) {
  static auto* never = new std::shared_ptr<Waitable>(std::make_shared<NeverSignaled>());
  if (h == GetCurrentProcess() || h == GetCurrentThread()) return *never;
  auto object = winsys::internal::LookupHandle(h);
  if (auto w = std::dynamic_pointer_cast<Waitable>(object)) return w;
  if (auto e = std::dynamic_pointer_cast<winsys::internal::EndingObject>(object)) {
    auto w = std::make_shared<EndingWaitable>();
    w->object = std::move(e);
    return w;
  }
  return nullptr;
}

}  // namespace winsys::sync

namespace winsys::sim {

void SetMutexReleaseHook(HANDLE mutex, MutexReleaseHook hook, void* context) {
  std::shared_ptr<winsys::sync::MutexObject> m = hook ? winsys::internal::LookupHandleAs<winsys::sync::MutexObject>(mutex) : nullptr;
  auto& s = winsys::sync::Sched();
  std::lock_guard<std::mutex> g(s.lock);
  winsys::sync::TheReleaseWatch() = m ? winsys::sync::ReleaseWatch{m, hook, context} : winsys::sync::ReleaseWatch{};
}

}  // namespace winsys::sim

namespace winsys::internal {

void SignalEnded(EndingObject& object) {
  auto& s = winsys::sync::Sched();
  std::lock_guard<std::mutex> g(s.lock);
  object.ended = true;
  winsys::sync::KickLocked(s);
}

bool HasEnded(const EndingObject& object) {
  auto& s = winsys::sync::Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return object.ended;
}

}  // namespace winsys::internal

using namespace winsys::sync;

extern "C" {

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return CreateNamed<EventObject>("CreateEventW", name, [&](EventObject& e) {
    e.manual = manualReset != FALSE;
    e.signaled = initialState != FALSE;
  });
}

HANDLE WINAPI CreateEventExW(LPSECURITY_ATTRIBUTES sa, LPCWSTR name, DWORD flags, DWORD) {
  return CreateEventW(sa, (flags & CREATE_EVENT_MANUAL_RESET) != 0, (flags & CREATE_EVENT_INITIAL_SET) != 0, name);
}

HANDLE WINAPI OpenEventW(DWORD, BOOL, LPCWSTR name) { return OpenNamed<EventObject>(name); }

static BOOL SetEventState(HANDLE h, bool state) {
  auto e = Lookup<EventObject>(h);
  if (!e) return FALSE;
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  e->signaled = state;
  if (state) KickLocked(s);
  return TRUE;
}

BOOL WINAPI SetEvent(HANDLE h) { return SetEventState(h, true); }
BOOL WINAPI ResetEvent(HANDLE h) { return SetEventState(h, false); }

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  ThreadRec& self = Self();
  HANDLE h = CreateNamed<MutexObject>("CreateMutexW", name, [&](MutexObject&) {});
  if (h && initialOwner && GetLastError() != ERROR_ALREADY_EXISTS) {
    // A new mutex: the creator owns it at once (an existing one is only opened).
    auto m = winsys::internal::LookupHandleAs<MutexObject>(h);
    Scheduler& s = Sched();
    std::lock_guard<std::mutex> g(s.lock);
    m->Acquire(self, m);
  }
  return h;
}

HANDLE WINAPI CreateMutexExW(LPSECURITY_ATTRIBUTES sa, LPCWSTR name, DWORD flags, DWORD) {
  return CreateMutexW(sa, (flags & CREATE_MUTEX_INITIAL_OWNER) != 0, name);
}

HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR name) { return OpenNamed<MutexObject>(name); }

BOOL WINAPI ReleaseMutex(HANDLE h) {
  auto m = Lookup<MutexObject>(h);
  if (!m) return FALSE;
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  ReleaseWatch watch;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (m->owner != self.tid) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--m->count == 0) {
      m->owner = 0;
      KickLocked(s);
      if (TheReleaseWatch().mutex.lock() == m) watch = TheReleaseWatch();
    }
  }
  // Outside the lock: the hook lets the mutex's waiters run.
  if (watch.hook) watch.hook(watch.context);
  return TRUE;
}

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initial, LONG maximum, LPCWSTR name) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed<SemaphoreObject>("CreateSemaphoreW", name, [&](SemaphoreObject& sem) {
    sem.count = initial;
    sem.maximum = maximum;
  });
}

HANDLE WINAPI OpenSemaphoreW(DWORD, BOOL, LPCWSTR name) { return OpenNamed<SemaphoreObject>(name); }

BOOL WINAPI ReleaseSemaphore(HANDLE h, LONG releaseCount, LPLONG previous) {
  auto sem = Lookup<SemaphoreObject>(h);
  if (!sem) return FALSE;
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  if (releaseCount > sem->maximum - sem->count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previous) *previous = sem->count;
  sem->count += releaseCount;
  KickLocked(s);
  return TRUE;
}

DWORD WINAPI WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, BOOL) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto o = WaitableFromHandle(handles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (waitAll) {
      for (const auto& earlier : objects)
        if (earlier == o) {  // one object twice cannot be taken all at once
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
    }
    objects.push_back(std::move(o));
  }
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  std::unique_lock<std::mutex> held(s.lock);
  WaitSpec spec;
  spec.objects = &objects;
  spec.all = waitAll != FALSE;
  spec.deadline = ms == INFINITE ? kNever : MonoLocked(s) + ms;
  if (!WaitLocked(held, self, spec)) return WAIT_TIMEOUT;
  if (spec.all) {
    int abandoned = -1;
    for (DWORD i = 0; i < count; ++i)
      if (objects[i]->Acquire(self, objects[i]) && abandoned < 0) abandoned = static_cast<int>(i);
    return abandoned >= 0 ? WAIT_ABANDONED_0 + static_cast<DWORD>(abandoned) : WAIT_OBJECT_0;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (objects[i]->Ready(self.tid))
      return (objects[i]->Acquire(self, objects[i]) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
  }
  return WAIT_FAILED;  // not reached: the wait answered ready
}

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  return WaitForMultipleObjectsEx(count, handles, waitAll, ms, FALSE);
}

DWORD WINAPI WaitForSingleObjectEx(HANDLE h, DWORD ms, BOOL alertable) {
  return WaitForMultipleObjectsEx(1, &h, FALSE, ms, alertable);
}

DWORD WINAPI WaitForSingleObject(HANDLE h, DWORD ms) { return WaitForMultipleObjectsEx(1, &h, FALSE, ms, FALSE); }

LONG WINAPI InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG WINAPI InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG WINAPI InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
LONG WINAPI InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
LONG WINAPI InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // the value found
}
PVOID WINAPI InterlockedExchangePointer(PVOID volatile* p, PVOID v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

}  // extern "C"
