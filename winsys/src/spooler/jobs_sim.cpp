// The control API of the spooler's jobs (winsys/sim_jobs.h): every job a
// printer was given, and scripted WritePrinter answers.
#include <new>

#include "jobs.h"

namespace winsys::spooler {
namespace {

sim::JobRecord Record(const Printer& p, const Job& j) {
  sim::JobRecord r;
  r.id = j.id;
  r.printer = p.name;
  r.document = j.document;
  r.outputFile = j.outputFile;
  r.datatype = j.datatype;
  r.user = j.user;
  r.devmode = j.devmode;
  r.status = j.status;
  r.priority = j.priority;
  r.pages = j.pages;
  r.spooling = j.spooling;
  r.queued = j.queued;
  r.aborted = j.aborted;
  r.bytes = j.bytes.Flat();
  r.calls = j.calls;
  return r;
}

}  // namespace
}  // namespace winsys::spooler

namespace winsys::sim {

using namespace winsys::spooler;

std::vector<JobRecord> Jobs(const std::u16string& printer) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<JobRecord> out;
  if (auto p = FindPrinter(s, printer))
    for (const auto& j : p->jobs) out.push_back(Record(*p, *j));
  return out;
}

size_t ForgetJobs(const std::u16string& printer) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto p = FindPrinter(s, printer);
  if (!p) return 0;
  const size_t before = p->jobs.size();
  std::erase_if(p->jobs, [](const std::shared_ptr<Job>& j) { return !j->queued && !j->spooling && !j->despooling; });
  return before - p->jobs.size();
}

bool FindJob(DWORD jobId, JobRecord* out) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  for (const auto& p : s.printers) {
    for (const auto& j : p->jobs) {
      if (j->id != jobId) continue;
      if (out) *out = Record(*p, *j);
      return true;
    }
  }
  return false;
}

bool ScriptWritePrinter(const std::u16string& printer, const std::vector<WriteAnswer>& answers) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto p = FindPrinter(s, printer);
  if (!p) return false;
  p->writeScript.clear();
  for (const auto& a : answers) p->writeScript.emplace_back(a.maxBytes, a.error);
  return true;
}

}  // namespace winsys::sim
