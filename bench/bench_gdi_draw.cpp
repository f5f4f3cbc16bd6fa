// A page of 10,000 mixed primitives (lines, rectangles, filled triangles and
// polylines, alternating two colours) drawn by an application through the
// GDI client, into a driver whose path calls go through the renderer's
// graphics-state cache to a drawing library that only counts its calls.
// Run with the cache on and off: the time per primitive (client, engine
// objects and driver) and, as counters, the drawing-library calls and the
// state changes among them that reach the library per page.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <chrono>
#include <string>

#include "bench/gdi_bench_driver.h"
#include "render/device/draw_entry.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "tests/render/draw_double.h"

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
    d.driverFile = {GDIBENCHDRV_HOST, u"gdibenchdrv.dll"};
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

  // One page: four kinds of primitive in turn, the colour changing with
  // every primitive.
  void Page() {
    gst_Invalidate(output.gs);  // a page start
    for (int i = 0; i < kPrimitives; ++i) {
      const int x = (i * 37) % 4000, y = (i * 53) % 6000;
      SelectObject(dc, pens[i & 1]);
      SelectObject(dc, brushes[i & 1]);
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

// Library calls per page, and the state changes (setters) among them,
// counted on one page with the library's log on.
void CountPage(World& w, benchmark::State& state) {
  auto& calls = drawdouble::Calls();
  calls.log.clear();
  calls.logging = true;
  const uint64_t before = calls.calls;
  w.Page();
  calls.logging = false;
  uint64_t setters = 0;
  for (const std::string& line : calls.log)
    if (line.rfind("ZK_Set", 0) == 0) ++setters;
  state.counters["library_calls_per_page"] = static_cast<double>(calls.calls - before);
  state.counters["state_changes_per_page"] = static_cast<double>(setters);
  calls.log.clear();
}

void BM_GdiPage(benchmark::State& state) {
  World& w = TheWorld();
  const int32_t previous = gst_SwapCacheEnable(w.output.gs, static_cast<int32_t>(state.range(0)));
  CountPage(w, state);
  w.output.inDriver = std::chrono::nanoseconds(0);
  for (auto _ : state) w.Page();
  const double primitives = static_cast<double>(state.iterations()) * kPrimitives;
  state.counters["driver_ns_per_primitive"] = static_cast<double>(w.output.inDriver.count()) / primitives;
  state.SetItemsProcessed(static_cast<int64_t>(primitives));
  gst_SwapCacheEnable(w.output.gs, previous);
}
BENCHMARK(BM_GdiPage)->Arg(1)->Arg(0)->ArgName("cache")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
