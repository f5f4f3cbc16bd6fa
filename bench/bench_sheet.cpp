// The printing preferences as a person uses them: an application opens the
// sheet of the demo printer (DocumentPropertiesW with a prompt) and a script
// types the copies, picks a value from a list (its constraint passes run),
// switches to the second tab and presses OK. Each row times one run of the
// session; after the rows each step's median is printed against a person's
// budget: the sheet open to its first tab drawn within 50 ms (half of what a
// person feels as a delay), each later step within 4 ms (a quarter of a
// 60 Hz frame).
#include <benchmark/benchmark.h>
#include <prsht.h>
#include <unistd.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/item_engine.h"
#include "tools/tolvprint/sample_document.h"
#include "tools/buildtree/build_tree.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace ui = winsys::sim::ui;

struct World {
  tolv_install::SamplePrinter printer;
  std::u16string name;
  std::string error;
  std::string root;
  bool ready = false;
  World() {
    char folder[] = "/tmp/bench-sheet-XXXXXX";
    if (!mkdtemp(folder)) {
      error = "no temporary folder";
      return;
    }
    root = folder;
    setenv("TOLV_ROOT", folder, 1);
    winsys::sim::Reset();
    ready = tolv_sample::InstallDemoPrinter(&printer, tolv_build::BuildPath(TOLVLM_HOST), &error);
    name.assign(printer.name.begin(), printer.name.end());
    if (printer.handle) ClosePrinter(printer.handle);
    printer.handle = nullptr;
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// The steps of the session, in order.
enum Step { kOpen, kType, kChoose, kSwitchTab, kOk, kSteps };
const char* const kStepNames[kSteps] = {"open the sheet to its first tab", "type the copies",
                                        "choose 2-sided printing", "switch to the second tab", "OK"};
const double kBudgetMs[kSteps] = {50, 4, 4, 4, 4};
std::vector<double> g_times[kSteps];

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One session; false when the sheet did not hand back its settings.
bool Session() {
  Clock::time_point marks[kSteps + 1];
  auto mark = [&marks](int at) { return ui::Check([&marks, at](HWND) { marks[at] = Clock::now(); }); };
  winsys::sim::ScriptUi({
      mark(1),
      ui::Type(1011, u"3"),
      mark(2),
      ui::Select(1012, u"Long Edge"),
      mark(3),
      ui::Check([&marks](HWND sheet) {
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        marks[4] = Clock::now();
      }),
      ui::Ok(),
  });
  HANDLE app = nullptr;
  std::u16string name = TheWorld().name;
  if (!OpenPrinterW(&name[0], &app, nullptr)) return false;
  std::vector<BYTE> out(kDevmodeSize + 16);
  marks[0] = Clock::now();
  const LONG answer = DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
                                          DM_IN_PROMPT | DM_OUT_BUFFER);
  marks[5] = Clock::now();
  ClosePrinter(app);
  if (answer != IDOK || winsys::sim::PendingUiSteps() != 0) return false;
  // The marks fall where the sheet's loop is idle again after each step.
  for (int s = 0; s < kSteps; ++s) g_times[s].push_back(Ms(marks[s + 1] - marks[s]));
  return true;
}

void BM_PreferencesSession(benchmark::State& state) {
  if (!TheWorld().ready) {
    state.SkipWithError(("the demo printer could not be installed: " + TheWorld().error).c_str());
    return;
  }
  for (auto _ : state)
    if (!Session()) {
      state.SkipWithError("the session did not end with OK");
      return;
    }
}
BENCHMARK(BM_PreferencesSession)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The session as a whole has no goal of its own: each of its steps is held
// against a person's budget in the lines after the table.
std::string Role(const std::string&) { return "informative: each step against its budget below"; }

void Summary() {
  std::printf("\nThe printing preferences against a person's budget (median of %zu sessions):\n", g_times[0].size());
  for (int s = 0; s < kSteps; ++s) {
    const double median = Median(g_times[s]);
    std::printf("  %-34s %8.2f ms  budget %5.1f ms  %s\n", kStepNames[s], median, kBudgetMs[s],
                median <= kBudgetMs[s] ? "within" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, Summary); }
