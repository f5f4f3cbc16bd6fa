// A page of 10,000 mixed primitives (lines, rectangles, filled triangles and
// polylines) drawn by an application through the GDI client, into a driver
// whose path calls go through the renderer's graphics-state cache to a
// drawing library that only counts its calls. Two pages: one whose pen and
// brush change with every primitive, and one that keeps them for runs of 25
// primitives, as a chart's bars and a text's rules repeat their pen and
// brush. Run with the cache on and off: the time per primitive (client,
// engine objects and driver) and, as counters, the drawing-library calls and
// the state changes among them that reach the library per page; the summary
// times the cache on against off, page against page, in turn.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/gdi_bench_driver.h"
#include "render/device/draw_entry.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "tests/render/draw_double.h"
#include "tools/buildtree/build_tree.h"

namespace {

constexpr int kPrimitives = 10000;

// What a path output does with a path call: colour, pen and fill state
// through the cache, then the path (a fill of one rectangle as a rectangle).
struct Output {
  GraphicsState* gs = nullptr;
  std::chrono::nanoseconds inDriver{0};

  void Colour(BRUSHOBJ* b) {
    const ULONG v = b->iSolidColor;
    const uint8_t bytes[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    gst_SetSolidColor(gs, 1, 4, bytes);
  }
  void Path(PATHOBJ* path) {
    gst_InitPath(gs);
    PATHOBJ_vEnumStart(path);
    PATHDATA pd;
    BOOL more;
    do {
      more = PATHOBJ_bEnum(path, &pd);
      const auto* pts = reinterpret_cast<const FixPoint*>(pd.pptfx);
      ULONG first = 0;
      if ((pd.flags & PD_BEGINSUBPATH) && pd.count) {
        gst_MovePoint(gs, pts[0]);
        first = 1;
      }
      if (pd.count > first) {
        if (pd.flags & PD_BEZIERS)
          gst_AddBezierPath(gs, pd.count - first, pts + first);
        else
          gst_AddLinePath(gs, pd.count - first, pts + first);
      }
      if (pd.flags & PD_CLOSEFIGURE) gst_ClosePath(gs);
    } while (more);
  }
  BOOL Draw(PATHOBJ* path, BRUSHOBJ* pen, LINEATTRS* line, BRUSHOBJ* fill, FLONG mode) {
    const auto start = std::chrono::steady_clock::now();
    if (fill) {
      Colour(fill);
      gst_SetFillMode(gs, mode == FP_WINDINGMODE ? 1 : 0);
      PATHDATA first;
      PATHOBJ_vEnumStart(path);
      const bool single = !PATHOBJ_bEnum(path, &first);
      if (single && pth_IsRectangleRecord(first)) {
        RECTFX b;
        PATHOBJ_vGetBounds(path, &b);
        gst_DrawRectangleFixed(gs, RECTL{b.xLeft, b.yTop, b.xRight, b.yBottom});
      } else {
        Path(path);
        gst_SetDrawMode(gs, 2);
        gst_DrawPath(gs);
      }
    }
    if (pen) {
      Colour(pen);
      gst_SetLineWidth(gs, (line->fl & LA_GEOMETRIC) ? line->elWidth.e : 0.0f);
      gst_SetLineCap(gs, static_cast<int32_t>(line->iEndCap));
      gst_SetLineJoin(gs, static_cast<int32_t>(line->iJoin));
      Path(path);
      gst_SetDrawMode(gs, 1);
      gst_DrawPath(gs);
    }
    inDriver += std::chrono::steady_clock::now() - start;
    return TRUE;
  }
};

BOOL SinkDraw(void* context, PATHOBJ* path, BRUSHOBJ* pen, LINEATTRS* line, BRUSHOBJ* fill, FLONG mode) {
  return static_cast<Output*>(context)->Draw(path, pen, line, fill, mode);
}

// The simulated world: the printer, its DC with a page open, and the
// application's two pens and brushes.
struct World {
  Pdev pdev{};
  drawdouble::MemoryStream stream;
  Output output;
  HMODULE driver = nullptr;
  HDC dc = nullptr;
  HPEN pens[2] = {};
  HBRUSH brushes[2] = {};

  World() {
    winsys::sim::Reset();
    winsys::sim::DriverSpec d;
    d.name = u"Bench Driver";
    d.driverFile = {tolv_build::BuildPath(GDIBENCHDRV_HOST), u"gdibenchdrv.dll"};
    winsys::sim::InstallDriver(d);
    winsys::sim::PrinterSpec p;
    p.name = u"Bench Printer";
    p.driver = d.name;
    winsys::sim::InstallPrinter(p);
    driver = LoadLibraryW((winsys::sim::DriverFolder() + u"gdibenchdrv.dll").c_str());
    auto setSink = reinterpret_cast<PFN_gdibenchdrv_SetSink>(
        reinterpret_cast<void*>(GetProcAddress(driver, "gdibenchdrv_SetSink")));
    stream.mode = kDrawModePrinter;
    drawdouble::Calls().logging = false;
    output.gs = gst_Create(&pdev, 1, &stream.ch);
    const PathSink sink{&output, &SinkDraw};
    setSink(&sink);
    dc = CreateDCW(nullptr, TEXT("Bench Printer"), nullptr, nullptr);
    DOCINFOW doc = {sizeof doc, TEXT("bench"), nullptr, nullptr, 0};
    StartDocW(dc, &doc);
    StartPage(dc);
    pens[0] = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    pens[1] = CreatePen(PS_SOLID, 3, RGB(0, 0, 200));
    brushes[0] = CreateSolidBrush(RGB(200, 0, 0));
    brushes[1] = CreateSolidBrush(RGB(0, 0, 200));
  }
  ~World() {
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    for (int i = 0; i < 2; ++i) {
      DeleteObject(pens[i]);
      DeleteObject(brushes[i]);
    }
    gst_Destroy(output.gs);
    FreeLibrary(driver);
  }

  // One page: four kinds of primitive in turn, the pen and brush changing
  // every `run` primitives.
  void Page(int run) {
    gst_Invalidate(output.gs);  // a page start
    for (int i = 0; i < kPrimitives; ++i) {
      const int x = (i * 37) % 4000, y = (i * 53) % 6000;
      const int which = (i / run) & 1;
      SelectObject(dc, pens[which]);
      SelectObject(dc, brushes[which]);
      switch (i % 4) {
        case 0:
          MoveToEx(dc, x, y, nullptr);
          LineTo(dc, x + 200, y + 90);
          break;
        case 1: Rectangle(dc, x, y, x + 150, y + 80); break;
        case 2: {
          const POINT tri[3] = {{x, y}, {x + 120, y}, {x + 60, y + 100}};
          Polygon(dc, tri, 3);
          break;
        }
        default: {
          const POINT line[3] = {{x, y}, {x + 50, y + 20}, {x + 100, y}};
          Polyline(dc, line, 3);
        }
      }
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// Primitives that keep their pen and brush: 1 (every primitive changes
// them) or a run of 25.
constexpr int kRuns[] = {1, 25};

// Library calls per page, and the state changes (setters) among them,
// counted on one page with the library's log on.
struct Counts {
  uint64_t calls = 0, stateChanges = 0;
};
Counts CountPage(World& w, int run) {
  auto& log = drawdouble::Calls();
  log.log.clear();
  log.logging = true;
  const uint64_t before = log.calls;
  w.Page(run);
  log.logging = false;
  Counts c;
  c.calls = log.calls - before;
  for (const std::string& line : log.log)
    if (line.rfind("ZK_Set", 0) == 0) ++c.stateChanges;
  log.log.clear();
  return c;
}

// Arguments: the cache on (1) or off (0); the run of primitives that keep
// their pen and brush.
void BM_GdiPage(benchmark::State& state) {
  World& w = TheWorld();
  const int run = static_cast<int>(state.range(1));
  const int32_t previous = gst_SwapCacheEnable(w.output.gs, static_cast<int32_t>(state.range(0)));
  const Counts counts = CountPage(w, run);
  state.counters["library_calls_per_page"] = static_cast<double>(counts.calls);
  state.counters["state_changes_per_page"] = static_cast<double>(counts.stateChanges);
  w.output.inDriver = std::chrono::nanoseconds(0);
  for (auto _ : state) w.Page(run);
  const double primitives = static_cast<double>(state.iterations()) * kPrimitives;
  state.counters["driver_ns_per_primitive"] = static_cast<double>(w.output.inDriver.count()) / primitives;
  state.SetItemsProcessed(static_cast<int64_t>(primitives));
  gst_SwapCacheEnable(w.output.gs, previous);
}
BENCHMARK(BM_GdiPage)
    ->Args({1, kRuns[0]})
    ->Args({0, kRuns[0]})
    ->Args({1, kRuns[1]})
    ->Args({0, kRuns[1]})
    ->ArgNames({"cache", "run"})
    ->Unit(benchmark::kMillisecond);

// The cache on against off, page against page in turn: the time of a page,
// the time in the driver (cache and library), the state changes that reach
// the library.
void Summary() {
  World& w = TheWorld();
  std::printf("\ngraphics-state cache, a page of %d primitives through the GDI client:\n", kPrimitives);
  for (const int run : kRuns) {
    constexpr int kPages = 3;
    std::chrono::nanoseconds driver[2] = {};
    auto pages = [&](int32_t cache) {
      return [&w, &driver, run, cache] {
        const int32_t previous = gst_SwapCacheEnable(w.output.gs, cache);
        const std::chrono::nanoseconds before = w.output.inDriver;
        for (int p = 0; p < kPages; ++p) w.Page(run);
        driver[cache] += w.output.inDriver - before;
        gst_SwapCacheEnable(w.output.gs, previous);
      };
    };
    const bench_ratio::Figures page = bench_ratio::Measure<std::milli>(pages(1), pages(0), kPages, 7);
    const int32_t previous = gst_SwapCacheEnable(w.output.gs, 1);
    const Counts on = CountPage(w, run);
    gst_SwapCacheEnable(w.output.gs, 0);
    const Counts off = CountPage(w, run);
    gst_SwapCacheEnable(w.output.gs, previous);
    std::printf("  %s: state changes reaching the library %llu with the cache, %llu without (goal: fewer)%s\n",
                run == 1 ? "pen and brush changed by every primitive" : "pen and brush kept for 25 primitives",
                static_cast<unsigned long long>(on.stateChanges), static_cast<unsigned long long>(off.stateChanges),
                on.stateChanges < off.stateChanges ? "" : " -- MISSES ITS GOAL");
    std::printf("    time (informative): a page %.2f ms with the cache, %.2f ms without (%.2f x); in the driver "
                "%.0f and %.0f us a page\n",
                page.path, page.floor, page.Ratio(), driver[1].count() / 1e3 / (8 * kPages),
                driver[0].count() / 1e3 / (8 * kPages));
  }
}

std::string Role(const std::string&) { return "informative (the summary below gives the cache's goal)"; }

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, Summary); }
