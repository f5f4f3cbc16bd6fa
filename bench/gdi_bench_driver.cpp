// The smallest printer graphics driver the GDI client will load, for
// bench_gdi_draw: it enables a PDEV and a surface and hands every path call
// to the sink the benchmark installs (gdibenchdrv_SetSink), so the drawing
// work itself runs in the benchmark, over the renderer's graphics state.
#include <windows.h>
#include <winddi.h>

#include "bench/gdi_bench_driver.h"

#define BENCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

PathSink g_sink;

struct BenchPdev {
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
};

DHPDEV APIENTRY EnablePdev(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG cjCaps, ULONG* caps, ULONG cjDevInfo,
                           DEVINFO* devInfo, HDEV hdev, LPWSTR, HANDLE) {
  auto* p = new BenchPdev{hdev, nullptr, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0)};
  GDIINFO g{};
  g.ulTechnology = DT_RASPRINTER;
  g.ulHorzRes = 4960;
  g.ulVertRes = 7016;
  std::memcpy(caps, &g, cjCaps < sizeof g ? cjCaps : sizeof g);
  DEVINFO d{};
  d.hpalDefault = p->palette;
  std::memcpy(devInfo, &d, cjDevInfo < sizeof d ? cjDevInfo : sizeof d);
  return reinterpret_cast<DHPDEV>(p);
}

void APIENTRY CompletePdev(DHPDEV dhpdev, HDEV hdev) { reinterpret_cast<BenchPdev*>(dhpdev)->hdev = hdev; }

void APIENTRY DisablePdev(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<BenchPdev*>(dhpdev);
  EngDeletePalette(p->palette);
  delete p;
}

HSURF APIENTRY EnableSurface(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<BenchPdev*>(dhpdev);
  p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), SIZEL{4960, 7016}, BMF_24BPP);
  EngAssociateSurface(p->surface, p->hdev, HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH);
  return p->surface;
}

void APIENTRY DisableSurface(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<BenchPdev*>(dhpdev);
  EngDeleteSurface(p->surface);
}

BOOL APIENTRY Yes(SURFOBJ*) { return TRUE; }
BOOL APIENTRY StartDoc(SURFOBJ*, LPWSTR, DWORD) { return TRUE; }
BOOL APIENTRY EndDoc(SURFOBJ*, FLONG) { return TRUE; }

BOOL APIENTRY StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS* la, MIX) {
  return g_sink.draw ? g_sink.draw(g_sink.context, ppo, pbo, la, nullptr, 0) : TRUE;
}

BOOL APIENTRY FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ*, BRUSHOBJ* pbo, POINTL*, MIX, FLONG fl) {
  return g_sink.draw ? g_sink.draw(g_sink.context, ppo, nullptr, nullptr, pbo, fl) : TRUE;
}

BOOL APIENTRY StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pen, LINEATTRS* la,
                                BRUSHOBJ* fill, POINTL*, MIX, FLONG fl) {
  return g_sink.draw ? g_sink.draw(g_sink.context, ppo, pen, la, fill, fl) : TRUE;
}

PFN Fn(void* f) { return reinterpret_cast<PFN>(f); }

const DRVFN kTable[] = {
    {INDEX_DrvEnablePDEV, Fn(reinterpret_cast<void*>(&EnablePdev))},
    {INDEX_DrvCompletePDEV, Fn(reinterpret_cast<void*>(&CompletePdev))},
    {INDEX_DrvDisablePDEV, Fn(reinterpret_cast<void*>(&DisablePdev))},
    {INDEX_DrvEnableSurface, Fn(reinterpret_cast<void*>(&EnableSurface))},
    {INDEX_DrvDisableSurface, Fn(reinterpret_cast<void*>(&DisableSurface))},
    {INDEX_DrvStartDoc, Fn(reinterpret_cast<void*>(&StartDoc))},
    {INDEX_DrvEndDoc, Fn(reinterpret_cast<void*>(&EndDoc))},
    {INDEX_DrvStartPage, Fn(reinterpret_cast<void*>(&Yes))},
    {INDEX_DrvSendPage, Fn(reinterpret_cast<void*>(&Yes))},
    {INDEX_DrvStrokePath, Fn(reinterpret_cast<void*>(&StrokePath))},
    {INDEX_DrvFillPath, Fn(reinterpret_cast<void*>(&FillPath))},
    {INDEX_DrvStrokeAndFillPath, Fn(reinterpret_cast<void*>(&StrokeAndFillPath))},
};

}  // namespace

BENCH_EXPORT void WINAPI gdibenchdrv_SetSink(const PathSink* sink) { g_sink = sink ? *sink : PathSink{}; }

BENCH_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG, ULONG, DRVENABLEDATA* pded) {
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  pded->c = sizeof kTable / sizeof kTable[0];
  pded->pdrvfn = const_cast<DRVFN*>(kTable);
  return TRUE;
}

BENCH_EXPORT void APIENTRY DrvDisableDriver(void) {}

BENCH_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD, PVOID buffer, DWORD size, PDWORD needed) {
  *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) return FALSE;
  const DWORD userMode = TRUE;
  std::memcpy(buffer, &userMode, sizeof userMode);
  return TRUE;
}
