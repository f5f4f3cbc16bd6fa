// The whole print path with the sample document: an application prints
// through the GDI client, the driver renders into the drawing library
// stand-in, the spooler sends the job through the language monitor and the
// USB port to the printer stand-in.
//   - BM_SampleDocument: pages per second of a direct job.
//   - BM_JobCost: a direct job of 10 and of 200 pages, its wall time, the
//     CPU time of all the process's threads and of the application's thread
//     (which draws: the GDI client, the renderer, the drawing library and the
//     spool file's writes), and the Sleep calls made during it. What a page
//     costs is the difference of the two jobs over their 190 pages; what a
//     job waits is the rest of its wall time.
//   - BM_PerPage: the time per page of a direct job against a recorded and
//     replayed one (two collated copies of a booklet), with the copies made
//     by the printer (the sample model) and by the driver.
//   - BM_TolvgrHighWater: the most bytes the rendering library itself holds
//     (its PDEV heaps and its GlobalAlloc blocks, the counted pool's among
//     them) during a 10-page and a 1,000-page job, direct and recorded (pages
//     must spool to temp files, not pile up in memory).
// After the rows, the figures against their goals, from the same runs (the
// median of the repetitions when there are several).
#include <benchmark/benchmark.h>
#include <winspool.h>
#include <time.h>
#include <unistd.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/item_engine.h"
#include "tools/install/ddd_features.h"
#include "tools/tolvprint/sample_document.h"
#include "tools/buildtree/build_tree.h"

namespace {

struct World {
  tolv_install::SamplePrinter printer;
  std::string error;
  bool ready = false;

  std::unique_ptr<tolv_install::DddFeatures> features;

  World() {
    char folder[] = "/tmp/bench-print-XXXXXX";
    if (!mkdtemp(folder)) {
      error = "no temporary folder";
      return;
    }
    root = folder;
    setenv("TOLV_ROOT", folder, 1);
    winsys::sim::Reset();
    ready = tolv_sample::InstallDemoPrinter(&printer, tolv_build::BuildPath(TOLVLM_HOST), &error);
    if (ready) features = std::make_unique<tolv_install::DddFeatures>(printer.dddPath);
    if (printer.handle) ClosePrinter(printer.handle);
    printer.handle = nullptr;
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
};

World& TheWorld() {
  static World world;
  return world;
}

const std::vector<tolv_sample::JobSetting> kDirect = {};
// Two collated copies of a booklet: every page is recorded, then played.
const std::vector<tolv_sample::JobSetting> kBookletCopies = {
    {12, DDMTYPE_SHORT, 2}, {18, DDMTYPE_SHORT, 1}, {321, DDMTYPE_WORD, 2}};

// One job of `pages` pages; the bytes at the port are dropped afterwards.
bool Print(int pages, const std::vector<tolv_sample::JobSetting>& settings,
           const std::function<void(int)>& afterPage = {}) {
  const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(TheWorld().printer.name, settings);
  std::string error;
  const int job = tolv_sample::PrintDocument(TheWorld().printer.name, u"Bench", pages,
                                             reinterpret_cast<const DEVMODEW*>(devmode.data()), &error, nullptr,
                                             afterPage);
  const bool sent = winsys::sim::DrainDespooler();
  winsys::sim::ClearPortBytes(tolv_sample::kPort);
  return job > 0 && sent;
}

bool Ready(benchmark::State& state) {
  if (TheWorld().ready) return true;
  state.SkipWithError(("the demo printer could not be installed: " + TheWorld().error).c_str());
  return false;
}

void BM_SampleDocument(benchmark::State& state) {
  if (!Ready(state)) return;
  const int pages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!Print(pages, kDirect)) {
      state.SkipWithError("the job failed");
      return;
    }
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SampleDocument)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The Sleep calls of the last BM_JobCost job of each length, for the summary.
std::map<int, std::vector<winsys::sim::SleepCount>>& JobSleeps() {
  static std::map<int, std::vector<winsys::sim::SleepCount>> sleeps;
  return sleeps;
}

// "function (file:line)" of a Sleep call, from the module's symbols through
// addr2line, or "module+offset" when that cannot say.
std::string WhereCalled(const winsys::sim::SleepCount& s) {
  const std::string module = s.module.substr(s.module.rfind('/') + 1);
  char at[64];
  std::snprintf(at, sizeof at, "%s+0x%zx", module.c_str(), static_cast<size_t>(s.offset));
  // The return address is the instruction after the call.
  char address[32];
  std::snprintf(address, sizeof address, "0x%zx", static_cast<size_t>(s.offset ? s.offset - 1 : 0));
  const std::string command = "addr2line -f -C -s -e '" + s.module + "' " + address + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return at;
  char function[512] = {}, line[256] = {};
  if (!std::fgets(function, sizeof function, pipe.get()) || !std::fgets(line, sizeof line, pipe.get())) return at;
  std::string f = function, l = line;
  f.erase(f.find_last_not_of('\n') + 1);
  l.erase(l.find_last_not_of('\n') + 1);
  if (f.empty() || f[0] == '?') return at;
  f = f.substr(0, f.find('('));
  return module + ": " + f + (l.empty() || l.find('?') != std::string::npos ? "" : " (" + l + ")");
}

void BM_JobCost(benchmark::State& state) {
  if (!Ready(state)) return;
  const int pages = static_cast<int>(state.range(0));
  double cpu = 0, thread = 0;
  for (auto _ : state) {
    winsys::sim::CountSleeps(true);
    const double cpu0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID), thread0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const bool printed = Print(pages, kDirect);
    cpu += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    thread += CpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0;
    JobSleeps()[pages] = winsys::sim::SleepCounts();
    winsys::sim::CountSleeps(false);
    if (!printed) {
      state.SkipWithError("the job failed");
      return;
    }
  }
  const double jobs = static_cast<double>(state.iterations());
  state.counters["process_cpu_ms"] = cpu / jobs;
  state.counters["drawing_thread_cpu_ms"] = thread / jobs;
}
BENCHMARK(BM_JobCost)->Arg(10)->Arg(200)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample model leaves copies to the printer; with this feature bit in its
// DDD the driver makes them, replaying the recorded pages once per copy.
constexpr uint32_t kDriverCopies = 0x10000;

// The installed DDD with the driver making copies for the scope's length.
struct DriverCopies {
  bool ok;
  explicit DriverCopies(bool on) : ok(!on || TheWorld().features->Use(kDriverCopies, 0)) {}
  ~DriverCopies() { TheWorld().features->Use(0, 0); }
};

// Argument 0: direct; 1: two collated copies of a booklet, recorded and
// replayed, copies made by the printer; 2: the same with the copies made by
// the driver.
void BM_PerPage(benchmark::State& state) {
  if (!Ready(state)) return;
  const int pages = 100;
  DriverCopies copies(state.range(0) == 2);
  if (!copies.ok) {
    state.SkipWithError("the DDD could not be changed");
    return;
  }
  for (auto _ : state) {
    if (!Print(pages, state.range(0) ? kBookletCopies : kDirect)) {
      state.SkipWithError("the job failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * pages);
  static const char* const kLabels[] = {"direct", "booklet, 2 collated copies by the printer",
                                        "booklet, 2 collated copies by the driver"};
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_PerPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rendering library as the spooler installed it, loaded for the
// benchmark's length, so its load base (under which winsys keeps its
// figures) stays the same through every DC that loads it again.
HMODULE LoadRenderer() {
  HANDLE printer = nullptr;
  std::u16string name = TheWorld().printer.name;
  if (!OpenPrinterW(&name[0], &printer, nullptr)) return nullptr;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1);
  HMODULE renderer = nullptr;
  if (needed && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed))
    renderer = LoadLibraryW(reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDriverPath);
  ClosePrinter(printer);
  return renderer;
}

// Arguments: pages of the job; 0 direct, 1 two collated copies of a booklet
// (every page recorded into the page store until the end).
void BM_TolvgrHighWater(benchmark::State& state) {
  if (!Ready(state)) return;
  const int pages = static_cast<int>(state.range(0));
  HMODULE renderer = LoadRenderer();
  if (!renderer) {
    state.SkipWithError("the rendering library could not be loaded");
    return;
  }
  size_t most = 0;
  for (auto _ : state) {
    const size_t before = winsys::sim::MemoryOfModule(renderer).liveBytes;
    winsys::sim::ResetMemoryMarks();
    if (!Print(pages, state.range(1) ? kBookletCopies : kDirect)) {
      state.SkipWithError("the job failed");
      break;
    }
    most = winsys::sim::MemoryOfModule(renderer).highWaterBytes - before;
  }
  FreeLibrary(renderer);
  state.counters["tolvgr_high_water_bytes"] = static_cast<double>(most);
  state.SetLabel(state.range(1) ? "booklet, 2 collated copies" : "direct");
}
BENCHMARK(BM_TolvgrHighWater)
    ->Args({10, 0})
    ->Args({1000, 0})
    ->Args({10, 1})
    ->Args({1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::string Role(const std::string& row) {
  if (row == "BM_SampleDocument") return "goal: at least 50 pages a second";
  if (row == "BM_JobCost") return "goals: CPU a page at most 2 x its drawing; every pause prescribed (summary)";
  if (row == "BM_PerPage") return "goals: booklet at most 1.5 x direct a page (summary)";
  if (row == "BM_TolvgrHighWater") return "goal: 1,000 pages at most 1.1 x 10 pages (summary)";
  return "informative";
}

// The console rows, and each run's time and counters kept for the figures.
class GoalReporter : public bench_ratio::Reporter {
 public:
  GoalReporter() : Reporter(Role) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    Reporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string key = run.run_name.function_name + "/" + run.run_name.args;
      values_[key + " ms"].push_back(run.GetAdjustedRealTime());
      for (const auto& [name, counter] : run.counters) values_[key + " " + name].push_back(counter.value);
    }
  }

  // The median of a figure's runs, 0 when it did not run.
  double Median(const std::string& figure) const {
    auto it = values_.find(figure);
    return it == values_.end() ? 0 : bench_ratio::Median(it->second);
  }

  void Summary() const {
    std::printf("\nprint path, the sample document from the application to the printer stand-in:\n");
    const double pages = Median("BM_SampleDocument/200 pages_per_second");
    Line("  pages per second, direct job of 200 pages", pages, kAtLeast, 50, "%.0f", "");
    const double direct = Median("BM_PerPage/0 ms");
    Line("  time per page, two collated copies of a booklet against a direct job (100 pages), copies made by the "
         "printer",
         Ratio(Median("BM_PerPage/1 ms"), direct), kAtMost, 1.5, "%.2f", " x");
    Line("  the same, copies made by the driver (two replays)", Ratio(Median("BM_PerPage/2 ms"), direct), kAtMost,
         1.5, "%.2f", " x");
    JobCostSummary();
    const char* kBytes = " tolvgr_high_water_bytes";
    const double small = Median(std::string("BM_TolvgrHighWater/10/0") + kBytes);
    const double large = Median(std::string("BM_TolvgrHighWater/1000/0") + kBytes);
    Line("  tolvgr's own memory high-water mark, 1,000-page against 10-page direct job", Ratio(large, small), kAtMost,
         kMemoryGoal, "%.2f", " x");
    const double smallBooklet = Median(std::string("BM_TolvgrHighWater/10/1") + kBytes);
    const double largeBooklet = Median(std::string("BM_TolvgrHighWater/1000/1") + kBytes);
    Line("  the same, booklet of two collated copies (every page recorded)", Ratio(largeBooklet, smallBooklet),
         kAtMost, kMemoryGoal, "%.2f", " x");
    std::printf("  (high-water marks: %.2f and %.2f MB direct, %.2f and %.2f MB booklet)\n", small / 1e6, large / 1e6,
                smallBooklet / 1e6, largeBooklet / 1e6);
  }

 private:
  static constexpr double kMemoryGoal = 1.1;
  static double Ratio(double a, double b) { return a > 0 && b > 0 ? a / b : 0; }

  // What a page costs and what a job waits, from the jobs of 10 and 200 pages.
  void JobCostSummary() const {
    const double wall10 = Median("BM_JobCost/10 ms"), wall200 = Median("BM_JobCost/200 ms");
    const double cpu10 = Median("BM_JobCost/10 process_cpu_ms"), cpu200 = Median("BM_JobCost/200 process_cpu_ms");
    const double draw10 = Median("BM_JobCost/10 drawing_thread_cpu_ms");
    const double draw200 = Median("BM_JobCost/200 drawing_thread_cpu_ms");
    if (wall10 <= 0 || wall200 <= 0) {
      std::printf("  what a page costs and what a job waits: not measured\n");
      return;
    }
    const double pages = 190;
    const double cpuPage = (cpu200 - cpu10) / pages, drawPage = (draw200 - draw10) / pages;
    const double wallPage = (wall200 - wall10) / pages;
    std::printf("  a page of the sample document (jobs of 200 and 10 pages, the difference over 190 pages): %.2f ms "
                "of CPU in all the process's threads, %.2f ms in the drawing thread, %.2f ms of wall time\n",
                cpuPage, drawPage, wallPage);
    Line("  CPU time a page, all threads against the drawing thread's", Ratio(cpuPage, drawPage), kAtMost, 2, "%.2f",
         " x");
    const double fixed = wall10 - 10 * wallPage;
    std::printf("  a job's fixed wall time: %.0f ms (a 10-page job %.0f ms, less 10 pages at %.2f ms), of which "
                "the CPU of all threads %.0f ms; its Sleep calls (module, length x calls in the 10-page job, "
                "in the 200-page job):\n",
                fixed, wall10, wallPage, cpu10 - 10 * cpuPage);
    std::map<std::pair<std::string, DWORD>, std::pair<uint64_t, uint64_t>> calls;
    for (const auto& [jobPages, sleeps] : JobSleeps())
      for (const winsys::sim::SleepCount& s : sleeps) {
        auto& n = calls[{WhereCalled(s), s.milliseconds}];
        (jobPages == 10 ? n.first : n.second) += s.calls;
      }
    double slept = 0;
    for (const auto& [where, n] : calls) {
      std::printf("    %s: %u ms x %llu, x %llu\n", where.first.c_str(), static_cast<unsigned>(where.second),
                  static_cast<unsigned long long>(n.first), static_cast<unsigned long long>(n.second));
      slept += static_cast<double>(where.second) * static_cast<double>(n.first);
    }
    std::printf("    (%.0f ms asleep in all, in threads that may overlap)\n", slept);
  }
  // One figure against its goal; a figure that did not run says so.
  enum Bound { kAtLeast, kAtMost };
  static void Line(const char* what, double value, Bound bound, double goal, const char* format, const char* unit) {
    const char* words = bound == kAtLeast ? "at least" : "at most";
    if (value <= 0) {
      std::printf("%s: not measured (goal: %s %g%s)\n", what, words, goal, unit);
      return;
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, format, value);
    const bool met = bound == kAtLeast ? value >= goal : value <= goal;
    std::printf("%s: %s%s (goal: %s %g%s)%s\n", what, figure, unit, words, goal, unit,
                met ? "" : " -- MISSES ITS GOAL");
  }

  std::map<std::string, std::vector<double>> values_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.Summary();
  return 0;
}
