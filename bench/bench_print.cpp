// The whole print path with the sample document: an application prints
// through the GDI client, the driver renders into the drawing library
// stand-in, the spooler sends the job through the language monitor and the
// USB port to the printer stand-in.
//   - BM_SampleDocument: pages per second of a direct job.
//   - BM_PerPage: the time per page of a direct job against a recorded and
//     replayed one (two collated copies of a booklet).
//   - BM_LiveBlocks: the most GlobalAlloc/LocalAlloc blocks alive in the
//     process after any page of a 10-page and of a 1,000-page job (pages must
//     spool to temp files, not pile up in memory).
#include <benchmark/benchmark.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/item_engine.h"
#include "tools/tolvprint/sample_document.h"

namespace {

struct World {
  tolv_install::SamplePrinter printer;
  std::string error;
  bool ready = false;

  World() {
    char folder[] = "/tmp/bench-print-XXXXXX";
    if (!mkdtemp(folder)) {
      error = "no temporary folder";
      return;
    }
    root = folder;
    setenv("TOLV_ROOT", folder, 1);
    winsys::sim::Reset();
    ready = tolv_sample::InstallDemoPrinter(&printer, TOLVLM_HOST, &error);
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
  tolv_sample::UseJobSettings(settings);
  std::string error;
  const int job = tolv_sample::PrintDocument(TheWorld().printer.name, u"Bench", pages, nullptr, &error, nullptr,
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

// Argument 0: direct; 1: two collated copies of a booklet, recorded and replayed.
void BM_PerPage(benchmark::State& state) {
  if (!Ready(state)) return;
  const int pages = 100;
  for (auto _ : state) {
    if (!Print(pages, state.range(0) ? kBookletCopies : kDirect)) {
      state.SkipWithError("the job failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * pages);
  state.SetLabel(state.range(0) ? "booklet, 2 collated copies" : "direct");
}
BENCHMARK(BM_PerPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: pages of the job (a booklet of two collated copies, so every
// page is kept until the end).
void BM_LiveBlocks(benchmark::State& state) {
  if (!Ready(state)) return;
  const int pages = static_cast<int>(state.range(0));
  size_t most = 0, before = 0;
  for (auto _ : state) {
    before = winsys::sim::LiveGlobalBlocks();
    most = before;
    if (!Print(pages, kBookletCopies, [&](int) { most = std::max(most, winsys::sim::LiveGlobalBlocks()); })) {
      state.SkipWithError("the job failed");
      return;
    }
  }
  state.counters["most_live_blocks"] = static_cast<double>(most - before);
}
BENCHMARK(BM_LiveBlocks)->Arg(10)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
