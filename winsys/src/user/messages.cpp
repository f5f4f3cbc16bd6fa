// Message queues, one per thread: posted messages, messages sent from other
// threads (delivered on the owner's thread while the sender waits), WM_QUIT,
// timers and paint requests. Every wait is a winsys wait, so the virtual
// clock sees a thread in GetMessageW as idle and can move to its next timer.
#include <algorithm>
#include <deque>

#include "../sync/scheduler.h"
#include "user_internal.h"
#include "winsys/sim.h"

namespace winsys::user {
namespace {

using sync::Sched;

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  LRESULT result = 0;
  bool done = false;
  bool noWait = false;  // SendNotifyMessageW: nobody waits for the answer
  DWORD sender = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

// Guarded by the scheduler's lock, so waits can decide from it.
struct Queue {
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<std::shared_ptr<SentMessage>> receiving;  // being handled now, innermost last
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  DWORD lastTime = 0;
  POINT lastPos{};
};

std::map<DWORD, std::shared_ptr<Queue>>& Queues() {
  static auto* q = new std::map<DWORD, std::shared_ptr<Queue>>;
  return *q;
}

std::shared_ptr<Queue> QueueLocked(DWORD tid) {
  auto& q = Queues()[tid];
  if (!q) q = std::make_shared<Queue>();
  return q;
}

internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(Sched().lock);
  Queues().clear();
});

UINT_PTR g_nextTimerId = 1;

bool MatchesFilter(const MSG& m, HWND hwnd, UINT low, UINT high) {
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (hwnd == reinterpret_cast<HWND>(-1) && m.hwnd) return false;
  if (low == 0 && high == 0) return true;
  return m.message >= low && m.message <= high;
}

// Messages that carry pointers cannot be posted: the pointer would outlive the call.
bool CarriesPointer(UINT msg) {
  switch (msg) {
    case WM_SETTEXT: case WM_GETTEXT: case WM_CREATE: case WM_NCCREATE: case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: case WM_DRAWITEM: case WM_MEASUREITEM: case WM_DELETEITEM: case WM_COMPAREITEM:
    case WM_NOTIFY: case WM_HELP: case WM_GETMINMAXINFO: case WM_STYLECHANGING: case WM_STYLECHANGED:
    case LB_ADDSTRING: case LB_INSERTSTRING: case LB_GETTEXT: case LB_FINDSTRING: case LB_SELECTSTRING:
    case LB_FINDSTRINGEXACT: case CB_ADDSTRING: case CB_INSERTSTRING: case CB_GETLBTEXT: case CB_FINDSTRING:
    case CB_SELECTSTRING: case CB_FINDSTRINGEXACT: case EM_REPLACESEL: case EM_GETLINE: case SBM_SETSCROLLINFO:
    case SBM_GETSCROLLINFO:
      return true;
  }
  return false;
}

void Deliver(const std::shared_ptr<SentMessage>& m) {
  DWORD self = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> g(Sched().lock);
    QueueLocked(self)->receiving.push_back(m);
  }
  LRESULT r = 0;
  if (auto w = Find(m->hwnd)) r = Call(w, m->msg, m->wp, m->lp);
  std::lock_guard<std::mutex> g(Sched().lock);
  auto q = QueueLocked(self);
  q->receiving.erase(std::find(q->receiving.begin(), q->receiving.end(), m));
  if (!m->done) m->result = r;  // ReplyMessage may have answered already
  m->done = true;
  sync::KickLocked(Sched());
}

struct SendWait {
  const Queue* self;
  const SentMessage* message;
  const Window* target;
};
bool SendReady(const void* arg, DWORD) {
  auto* w = static_cast<const SendWait*>(arg);
  return w->message->done || !w->self->sent.empty() || OwnerEndedLocked(*w->target);
}

bool AnyReady(const void* arg, DWORD) {
  auto* q = static_cast<const Queue*>(arg);
  return !q->sent.empty() || !q->posted.empty() || q->quit;
}

BOOL CALLBACK CollectWindow(HWND w, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
  return TRUE;
}

uint64_t NextTimerLocked(const Queue& q) {
  uint64_t next = sync::kNever;
  for (const auto& t : q.timers) next = std::min(next, t.due);
  return next;
}

LRESULT SendAcross(const std::shared_ptr<Window>& w, UINT msg, WPARAM wp, LPARAM lp, bool wait, DWORD timeout,
                   bool* timedOut) {
  auto m = std::make_shared<SentMessage>();
  m->hwnd = w->handle;
  m->msg = msg;
  m->wp = wp;
  m->lp = lp;
  m->noWait = !wait;
  m->sender = GetCurrentThreadId();
  auto& s = Sched();
  std::unique_lock<std::mutex> held(s.lock);
  QueueLocked(w->threadId)->sent.push_back(m);
  sync::KickLocked(s);
  if (!wait) return 0;
  auto self = QueueLocked(GetCurrentThreadId());
  uint64_t deadline = timeout == INFINITE ? sync::kNever : sync::MonoLocked(s) + timeout;
  for (;;) {
    if (m->done) return m->result;
    if (OwnerEndedLocked(*w)) {
      // The window's thread ended without answering: its windows are gone.
      held.unlock();
      ForgetWindowsOfEndedThreads();
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (!self->sent.empty()) {
      // Messages sent to this thread meanwhile are answered while it waits.
      held.unlock();
      ReceiveSentMessages();
      held.lock();
      continue;
    }
    SendWait arg{self.get(), m.get(), w.get()};
    sync::WaitSpec spec;
    spec.predicate = &SendReady;
    spec.arg = &arg;
    spec.deadline = deadline;
    if (!sync::WaitLocked(held, sync::Self(), spec) && !m->done) {
      if (timedOut) *timedOut = true;
      // Not answered in time: the receiver may still run it, nobody waits.
      m->noWait = true;
      return 0;
    }
  }
}

// The next message for GetMessageW/PeekMessageW, without waiting.
bool NextMessage(MSG* out, HWND hwnd, UINT low, UINT high, bool remove) {
  ReceiveSentMessages();
  DWORD tid = GetCurrentThreadId();
  auto& s = Sched();
  {
    std::lock_guard<std::mutex> g(s.lock);
    auto q = QueueLocked(tid);
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!MatchesFilter(*it, hwnd, low, high)) continue;
      *out = *it;
      if (remove) q->posted.erase(it);
      q->lastTime = out->time;
      return true;
    }
    if (q->quit && (low == 0 && high == 0 ? true : (WM_QUIT >= low && WM_QUIT <= high))) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(q->quitCode);
      if (remove) q->quit = false;
      return true;
    }
  }
  // Paint requests come when nothing is posted.
  if (low == 0 && high == 0 ? true : (WM_PAINT >= low && WM_PAINT <= high)) {
    if (HWND p = WindowToPaint(tid); p && (!hwnd || p == hwnd || IsChild(hwnd, p))) {
      *out = MSG{};
      out->hwnd = p;
      out->message = WM_PAINT;
      out->time = GetTickCount();
      return true;
    }
  }
  if (low == 0 && high == 0 ? true : (WM_TIMER >= low && WM_TIMER <= high)) {
    DWORD tick = GetTickCount();  // the clock takes the scheduler's lock itself
    std::lock_guard<std::mutex> g(s.lock);
    auto q = QueueLocked(tid);
    uint64_t now = sync::MonoLocked(s);
    for (auto& t : q->timers) {
      if (t.due > now) continue;
      if (hwnd && t.hwnd != hwnd) continue;
      *out = MSG{};
      out->hwnd = t.hwnd;
      out->message = WM_TIMER;
      out->wParam = t.id;
      out->lParam = reinterpret_cast<LPARAM>(t.proc);
      out->time = tick;
      if (remove) t.due = now + t.elapse;
      return true;
    }
  }
  return false;
}

// Waits until something may be ready for the calling thread (or `deadline`).
void WaitForMessages(uint64_t deadline) {
  auto& s = Sched();
  std::unique_lock<std::mutex> held(s.lock);
  auto q = QueueLocked(GetCurrentThreadId());
  sync::WaitSpec spec;
  spec.predicate = &AnyReady;
  spec.arg = q.get();
  spec.deadline = std::min(deadline, NextTimerLocked(*q));
  sync::WaitLocked(held, sync::Self(), spec);
}

}  // namespace

void ReceiveSentMessages() {
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      std::lock_guard<std::mutex> g(Sched().lock);
      auto q = QueueLocked(GetCurrentThreadId());
      if (q->sent.empty()) return;
      m = q->sent.front();
      q->sent.pop_front();
    }
    Deliver(m);
  }
}

bool SentMessagesPending() {
  std::lock_guard<std::mutex> g(Sched().lock);
  return !QueueLocked(GetCurrentThreadId())->sent.empty();
}

void ForgetWindowInQueues(HWND h) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& [tid, q] : Queues()) {
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
                    q->timers.end());
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [h](const MSG& m) { return m.hwnd == h; }),
                    q->posted.end());
    // Senders waiting on the gone window are answered 0.
    for (auto it = q->sent.begin(); it != q->sent.end();) {
      if ((*it)->hwnd == h) {
        (*it)->done = true;
        it = q->sent.erase(it);
      } else {
        ++it;
      }
    }
  }
  sync::KickLocked(s);
}

uint64_t WaitDeadlineAfter(DWORD milliseconds) {
  std::lock_guard<std::mutex> g(Sched().lock);
  return sync::MonoLocked(Sched()) + milliseconds;
}

bool ClockReached(uint64_t mono) {
  std::lock_guard<std::mutex> g(Sched().lock);
  return sync::MonoLocked(Sched()) >= mono;
}

void WaitForMessagesUntil(uint64_t mono) { WaitForMessages(mono); }

}  // namespace winsys::user

using namespace winsys::user;
using winsys::sync::Sched;

extern "C" {

LRESULT WINAPI SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ForgetWindowsOfEndedThreads();
  auto w = FindOrFail(h);
  if (!w) return 0;
  if (w->threadId == GetCurrentThreadId()) return Call(w, msg, wp, lp);
  return SendAcross(w, msg, wp, lp, true, INFINITE, nullptr);
}

LRESULT WINAPI SendMessageTimeoutW(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT flags, UINT timeout,
                                   PDWORD_PTR result) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  LRESULT r;
  if (w->threadId == GetCurrentThreadId()) {
    r = Call(w, msg, wp, lp);
  } else {
    bool timedOut = false;
    r = SendAcross(w, msg, wp, lp, true, (flags & SMTO_NOTIMEOUTIFNOTHUNG) ? INFINITE : timeout, &timedOut);
    if (timedOut) {
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL WINAPI SendNotifyMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  if (CarriesPointer(msg) && w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (w->threadId == GetCurrentThreadId()) Call(w, msg, wp, lp);
  else SendAcross(w, msg, wp, lp, false, 0, nullptr);
  return TRUE;
}

BOOL WINAPI PostMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!h) return PostThreadMessageW(GetCurrentThreadId(), msg, wp, lp);
  if (CarriesPointer(msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  DWORD tid;
  if (h == reinterpret_cast<HWND>(0xFFFF)) {  // HWND_BROADCAST: top-level windows of this process
    std::vector<HWND> tops;
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&tops));
    for (HWND t : tops) PostMessageW(t, msg, wp, lp);
    return TRUE;
  }
  ForgetWindowsOfEndedThreads();
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  tid = w->threadId;
  MSG m{};
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = GetTickCount();
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  QueueLocked(tid)->posted.push_back(m);
  winsys::sync::KickLocked(s);
  return TRUE;
}

BOOL WINAPI PostThreadMessageW(DWORD tid, UINT msg, WPARAM wp, LPARAM lp) {
  if (CarriesPointer(msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  MSG m{};
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = GetTickCount();
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  bool known = Queues().count(tid) != 0;
  if (!known) {
    bool isThread = false;
    for (const auto& r : s.threads) isThread = isThread || (r->tid == tid && !r->finished);
    if (!isThread && tid != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
  }
  QueueLocked(tid)->posted.push_back(m);
  winsys::sync::KickLocked(s);
  return TRUE;
}

VOID WINAPI PostQuitMessage(int code) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  auto q = QueueLocked(GetCurrentThreadId());
  q->quit = true;
  q->quitCode = code;
  winsys::sync::KickLocked(s);
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND h, UINT low, UINT high) {
  if (!msg) {
    SetLastError(ERROR_NOACCESS);
    return -1;
  }
  if (h && h != reinterpret_cast<HWND>(-1) && !FindOrFail(h)) return -1;
  for (;;) {
    if (NextMessage(msg, h, low, high, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    WaitForMessages(winsys::sync::kNever);
  }
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND h, UINT low, UINT high, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  return NextMessage(msg, h, low, high, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage(void) {
  MSG m;
  if (NextMessage(&m, nullptr, 0, 0, false)) return TRUE;
  WaitForMessages(winsys::sync::kNever);
  return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD ms, DWORD mask) {
  // Polls the objects and the queue in short winsys waits, so both wake it.
  uint64_t deadline = ms == INFINITE ? winsys::sync::kNever : WaitDeadlineAfter(ms);
  for (;;) {
    if (count) {
      DWORD r = WaitForMultipleObjects(count, handles, all, 0);
      if (r != WAIT_TIMEOUT) return r;
    }
    MSG m;
    if (mask && NextMessage(&m, nullptr, 0, 0, false)) return WAIT_OBJECT_0 + count;
    if (ClockReached(deadline)) return WAIT_TIMEOUT;
    if (count) {
      DWORD r = WaitForMultipleObjects(count, handles, all, 10);
      if (r != WAIT_TIMEOUT) return r;
    } else {
      WaitForMessagesUntil(deadline);
    }
  }
}

DWORD WINAPI GetQueueStatus(UINT flags) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  auto q = QueueLocked(GetCurrentThreadId());
  DWORD status = 0;
  if (!q->posted.empty()) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!q->sent.empty()) status |= QS_SENDMESSAGE;
  uint64_t now = winsys::sync::MonoLocked(s);
  for (const auto& t : q->timers)
    if (t.due <= now) status |= QS_TIMER;
  status &= flags;
  return MAKELONG(status, status);
}

BOOL WINAPI InSendMessage(void) { return (InSendMessageEx(nullptr) & ISMEX_SEND) ? TRUE : FALSE; }

DWORD WINAPI InSendMessageEx(LPVOID) {
  std::lock_guard<std::mutex> g(Sched().lock);
  auto q = QueueLocked(GetCurrentThreadId());
  if (q->receiving.empty()) return ISMEX_NOSEND;
  const auto& m = q->receiving.back();
  DWORD r = m->noWait ? ISMEX_NOTIFY : ISMEX_SEND;
  if (m->done) r |= ISMEX_REPLIED;
  return r;
}

BOOL WINAPI ReplyMessage(LRESULT result) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  auto q = QueueLocked(GetCurrentThreadId());
  if (q->receiving.empty() || q->receiving.back()->done) return FALSE;
  q->receiving.back()->result = result;
  q->receiving.back()->done = true;
  winsys::sync::KickLocked(s);
  return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  WPARAM vk = m->wParam;
  if (vk == VK_F1 && m->message == WM_KEYDOWN) {
    PostMessageW(m->hwnd, kKeyF1, 0, 0);
    return TRUE;
  }
  WCHAR ch = 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (vk >= 'A' && vk <= 'Z') ch = static_cast<WCHAR>(shift ? vk : vk + 32);
  else if (vk >= '0' && vk <= '9') ch = static_cast<WCHAR>(vk);
  else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE) ch = static_cast<WCHAR>(vk);
  if (!ch) return FALSE;
  PostMessageW(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, m->lParam);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* m) {
  if (!m) return 0;
  if (m->message == WM_TIMER && m->lParam) {
    reinterpret_cast<TIMERPROC>(m->lParam)(m->hwnd, WM_TIMER, m->wParam, GetTickCount());
    return 0;
  }
  if (!m->hwnd) return 0;
  auto w = FindOrFail(m->hwnd);
  if (!w) return 0;
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return 0;
  }
  return Call(w, m->message, m->wParam, m->lParam);
}

UINT_PTR WINAPI SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  DWORD tid = GetCurrentThreadId();
  if (h) {
    auto w = FindOrFail(h);
    if (!w) return 0;
    if (w->threadId != tid) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  auto q = QueueLocked(tid);
  if (!h) {
    // A thread timer gets an id of its own unless it names one it already has.
    bool known = false;
    for (const auto& t : q->timers) known = known || (!t.hwnd && t.id == id);
    if (!id || !known) id = 0x7FFF0000 + g_nextTimerId++;
  }
  uint64_t due = winsys::sync::MonoLocked(s) + elapse;
  for (auto& t : q->timers)
    if (t.hwnd == h && t.id == id) {
      t = Timer{h, id, elapse, proc, due};
      winsys::sync::KickLocked(s);
      return h ? (id ? id : 1) : id;
    }
  q->timers.push_back(Timer{h, id, elapse, proc, due});
  winsys::sync::KickLocked(s);
  return h ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND h, UINT_PTR id) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  auto q = QueueLocked(GetCurrentThreadId());
  for (auto it = q->timers.begin(); it != q->timers.end(); ++it)
    if (it->hwnd == h && it->id == id) {
      q->timers.erase(it);
      // A WM_TIMER already posted for it goes too (timers are made on demand: nothing to drop).
      return TRUE;
    }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

DWORD WINAPI GetMessagePos(void) { return 0; }
LONG WINAPI GetMessageTime(void) {
  std::lock_guard<std::mutex> g(Sched().lock);
  return static_cast<LONG>(QueueLocked(GetCurrentThreadId())->lastTime);
}

}  // extern "C"
