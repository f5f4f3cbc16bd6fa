// The despooler: one thread per printer that sends each spooled job through
// the printer's port stack (language monitor, then port monitor) with
// StartDocPort, WritePort and EndDocPort, the way the spooler service does.
// The thread runs as the spooler and blocks only in winsys waits.
#include <winsys/sim_acting.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "internal.h"
#include "jobs.h"
#include "ports.h"
#include "spooler_state.h"
#include "winsys/sim_ports.h"

namespace winsys::spooler {
namespace {

struct QueuedJob {
  DWORD jobId = 0;
  std::u16string docName;
  std::vector<BYTE> bytes;
  DWORD chunk = 4096;
};

struct PrinterQueue {
  std::u16string printer;
  std::deque<QueuedJob> jobs;
  HANDLE thread = nullptr;
  bool running = false;
};

struct DespoolerState {
  std::mutex lock;
  std::map<std::u16string, std::unique_ptr<PrinterQueue>> queues;  // by folded printer name
  std::vector<sim::DespooledJob> done;
};

DespoolerState& Despooler() {
  static auto* state = new DespoolerState;
  return *state;
}

winsys::internal::ResetHook g_resetDespooler([] {
  DespoolerState& d = Despooler();
  std::lock_guard<std::mutex> g(d.lock);
  d.done.clear();
  // A queue whose thread still runs keeps its record (the thread owns it).
  for (auto it = d.queues.begin(); it != d.queues.end();) {
    if (it->second->running) {
      ++it;
      continue;
    }
    if (it->second->thread) CloseHandle(it->second->thread);
    it = d.queues.erase(it);
  }
});

// A written count of 0 this many times in a row ends the job's writing: the
// port takes nothing.
constexpr int kIdleWrites = 1000;

void SendJob(const PortStack& stack, HANDLE port, const std::u16string& printer, const QueuedJob& job,
             sim::DespooledJob* record) {
  DOC_INFO_2W info{};
  info.pDocName = const_cast<LPWSTR>(job.docName.c_str());
  static WCHAR raw[] = u"RAW";
  info.pDatatype = raw;
  if (!stack.top->pfnStartDocPort(port, const_cast<LPWSTR>(printer.c_str()), job.jobId, 1,
                                  reinterpret_cast<LPBYTE>(&info))) {
    record->startError = GetLastError();
    return;
  }
  record->started = true;
  size_t at = 0;
  int idle = 0;
  // A job deleted while its port sends it gets no more of its bytes offered
  // (as a print processor stops when the spooler cancels its job); its port
  // still ends it with EndDocPort.
  while (at < job.bytes.size() && idle < kIdleWrites && !DespoolCancelled(printer, job.jobId)) {
    DWORD offer = static_cast<DWORD>(std::min<size_t>(job.chunk ? job.chunk : 4096, job.bytes.size() - at));
    std::vector<BYTE> piece(job.bytes.begin() + at, job.bytes.begin() + at + offer);
    DWORD written = 0;
    ++record->writeCalls;
    BOOL ok = stack.top->pfnWritePort(port, piece.data(), offer, &written);
    if (written > offer) written = offer;
    record->accepted.insert(record->accepted.end(), piece.begin(), piece.begin() + written);
    at += written;
    if (!ok) break;
    idle = written ? 0 : idle + 1;
  }
  record->ended = stack.top->pfnEndDocPort(port) != FALSE;
}

// The port has taken the job: the spooler's job learns it was sent (a
// printer with bidirectional support then waits for its language monitor).
void MarkSent(const std::u16string& printer, DWORD jobId) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) return;
  SetJobW(h, jobId, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER);
  ClosePrinter(h);
}

// One opening of the port: the jobs queued until the queue is empty, then
// the port closed.
void SendQueuedJobs(PrinterQueue* queue) {
  DespoolerState& d = Despooler();
  // The port is opened once for the jobs of this run and closed when the
  // queue is empty.
  PortStack stack;
  std::u16string portName;
  HANDLE port = nullptr;
  bool opened = false;
  for (;;) {
    QueuedJob job;
    {
      std::lock_guard<std::mutex> g(d.lock);
      if (queue->jobs.empty()) break;
      job = std::move(queue->jobs.front());
      queue->jobs.pop_front();
    }
    // A job deleted while it waited here has left the queue: it never
    // reaches the port.
    if (!BeginDespool(queue->printer, job.jobId)) continue;
    sim::DespooledJob record;
    record.printer = queue->printer;
    record.jobId = job.jobId;
    record.spooled = job.bytes;
    if (!opened) {
      if (PortStackOf(queue->printer, &portName, &stack)) {
        BOOL ok = stack.language
                      ? stack.top->pfnOpenPortEx(stack.topMonitor, stack.portMonitor,
                                                 const_cast<LPWSTR>(portName.c_str()),
                                                 const_cast<LPWSTR>(queue->printer.c_str()), &port, stack.below)
                      : stack.top->pfnOpenPort(stack.portMonitor, const_cast<LPWSTR>(portName.c_str()), &port);
        opened = ok != FALSE;
      }
      if (!opened) record.startError = GetLastError();
    }
    if (opened) SendJob(stack, port, queue->printer, job, &record);
    // The port is done with the job: one deleted meanwhile leaves the queue
    // now, so it is never marked sent.
    EndDespool(queue->printer, job.jobId);
    if (record.ended) MarkSent(queue->printer, job.jobId);
    std::lock_guard<std::mutex> g(d.lock);
    d.done.push_back(std::move(record));
  }
  if (opened) stack.top->pfnClosePort(port);
}

// Runs on the despooler's thread.
// It acts as the spooler service (LocalSystem, session 0) once winsys can
// name the acting side; until then it shares the application's identity.
DWORD WINAPI DespoolerMain(LPVOID param) {
  auto* queue = static_cast<PrinterQueue*>(param);
  // The spooler service sends jobs to the ports: the monitors it calls see
  // its session, its user and its named objects.
  winsys::sim::ActingScope asSpooler(winsys::sim::ActingProcess::Spooler);
  DespoolerState& d = Despooler();
  for (;;) {
    SendQueuedJobs(queue);
    // A job queued while the port was being closed found this thread still
    // running and started none: it is sent on a fresh opening of the port.
    std::lock_guard<std::mutex> g(d.lock);
    if (queue->jobs.empty()) {
      queue->running = false;
      return 0;
    }
  }
}

bool Enqueue(const std::u16string& printer, QueuedJob job) {
  DespoolerState& d = Despooler();
  std::lock_guard<std::mutex> g(d.lock);
  auto& slot = d.queues[FoldName(printer)];
  if (!slot) {
    slot = std::make_unique<PrinterQueue>();
    slot->printer = printer;
  }
  slot->jobs.push_back(std::move(job));
  if (slot->running) return true;
  if (slot->thread) CloseHandle(slot->thread);
  slot->running = true;
  slot->thread = CreateThread(nullptr, 0, DespoolerMain, slot.get(), 0, nullptr);
  if (!slot->thread) {
    slot->running = false;
    slot->jobs.pop_back();
    return false;
  }
  return true;
}

// A job spooled whole goes to its printer's despooler when a port monitor
// owns the printer's port; otherwise it waits in the queue.
void OnSpooled(const std::shared_ptr<Printer>& printer, DWORD jobId) {
  QueuedJob job;
  std::u16string name;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    if (!PortHasMonitor(printer->port)) return;
    name = printer->name;
    for (const auto& j : Queue(*printer)) {
      if (j->id != jobId) continue;
      job.jobId = jobId;
      job.docName = j->document;
      job.bytes = j->bytes;
    }
  }
  if (job.jobId) Enqueue(name, std::move(job));
}

struct ListenerRegistration {
  ListenerRegistration() { SetJobSpooledListener(&OnSpooled); }
} g_listener;

}  // namespace
}  // namespace winsys::spooler

using namespace winsys::spooler;

namespace winsys::sim {

bool DespoolJob(const std::u16string& printer, DWORD jobId, const std::u16string& docName,
                const std::vector<BYTE>& bytes, DWORD chunk) {
  {
    State& st = GetState();
    std::lock_guard<std::mutex> g(st.lock);
    if (!FindPrinter(st, printer)) return false;
  }
  return Enqueue(printer, QueuedJob{jobId, docName, bytes, chunk});
}

bool DrainDespooler(DWORD timeoutMs) {
  DespoolerState& d = Despooler();
  DWORD start = GetTickCount();
  for (;;) {
    std::vector<HANDLE> threads;
    {
      std::lock_guard<std::mutex> g(d.lock);
      for (auto& [name, q] : d.queues) {
        if (!q->thread) continue;
        if (!q->running) {
          CloseHandle(q->thread);
          q->thread = nullptr;
        } else {
          threads.push_back(q->thread);
        }
      }
    }
    if (threads.empty()) return true;
    DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    // One at a time: a handle list may not hold more than 64 handles.
    if (WaitForSingleObject(threads.front(), timeoutMs - spent) == WAIT_TIMEOUT) return false;
  }
}

std::vector<DespooledJob> DespooledJobs() {
  DespoolerState& d = Despooler();
  std::lock_guard<std::mutex> g(d.lock);
  return d.done;
}

}  // namespace winsys::sim
