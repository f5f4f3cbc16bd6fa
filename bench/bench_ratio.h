// A path timed against its floor in the same process, for the summary lines
// the benchmarks print after their tables: batches of the path and of the
// floor in turn, so a load that comes and goes falls on both alike, and the
// median of each over the rounds; each in the thread's CPU time.
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace bench_ratio {

struct Figures {
  double path = 0, floor = 0;  // time per call, in the unit the caller asked for
  double Ratio() const { return floor > 0 ? path / floor : 0; }
};

// The calling thread's CPU time: a machine shared with other work takes the
// core away now and then, which wall time would count and this does not.
inline std::chrono::nanoseconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

template <class Unit, class F>
double TimePerCall(F& batch, int calls) {
  const auto start = ThreadCpuTime();
  batch();
  const auto end = ThreadCpuTime();
  return std::chrono::duration<double, Unit>(end - start).count() / calls;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `path` and `floor` each make `calls` calls when invoked once; the figures
// are in Unit (std::micro, std::nano ...) per call.
template <class Unit, class P, class F>
Figures Measure(P path, F floor, int calls, int rounds = 11) {
  path();  // warm caches and allocators first
  floor();
  std::vector<double> p, f;
  for (int r = 0; r < rounds; ++r) {
    p.push_back(TimePerCall<Unit>(path, calls));
    f.push_back(TimePerCall<Unit>(floor, calls));
  }
  return {Median(p), Median(f)};
}

// "  <path> 21.3 us, <floor> 11.9 us, ratio 1.79 (goal: at most 3)", and a
// ratio above its goal says so.
inline void PrintRatio(const char* path, const char* floor, const Figures& f, const char* unit, double goal) {
  const double ratio = f.Ratio();
  std::printf("  %s %.2f %s, %s %.2f %s, ratio %.2f (goal: at most %g)%s\n", path, f.path, unit, floor, f.floor,
              unit, ratio, goal, ratio > goal ? " -- MISSES ITS GOAL" : "");
}

// What a row of a table stands for, shown after its label: the goal it is
// measured against (or the floor of one), or that it is informative.
using RoleOf = std::string (*)(const std::string& rowName);

// The library's console table, coloured on a terminal only, with each row's
// role after its label. The context lines leave out the library's note on its
// own build (Debian's is built without NDEBUG, which slows only its own timing
// loop, never the code measured).
class Reporter : public benchmark::ConsoleReporter {
 public:
  explicit Reporter(RoleOf role) : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None), role_(role) {}

  bool ReportContext(const Context& context) override {
    std::ostringstream text;
    std::ostream& err = GetErrorStream();
    SetErrorStream(&text);
    const bool ok = ConsoleReporter::ReportContext(context);
    SetErrorStream(&err);
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);)
      if (line.find("Library was built as DEBUG") == std::string::npos) err << line << '\n';
    return ok;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown = runs;
    for (Run& run : shown) {
      const std::string role = role_ ? role_(run.run_name.function_name) : std::string();
      if (role.empty()) continue;
      run.report_label = run.report_label.empty() ? role : run.report_label + "; " + role;
    }
    ConsoleReporter::ReportRuns(shown);
  }

 private:
  RoleOf role_;
};

// The benchmarks' tables, each row with its role, then the summary lines.
inline int RunThenSummary(int argc, char** argv, RoleOf role, void (*summary)()) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter(role);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (summary) summary();
  return 0;
}

}  // namespace bench_ratio
