// The recording graphics driver (see recording_driver.h).
#include "recording_driver.h"

#include <winddi.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#define RECDRV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

RecordingScript g_script;

constexpr size_t kSettingsBytes = 5552;

struct Pdev {
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
};

void Record(RecordedCall call) {
  g_script.calls.push_back(call);
  if (g_script.onCall) g_script.onCall(g_script.calls.back());
}

RecordedCall Call(const char* name, ULONG code = 0, RECTL bounds = {}) {
  RecordedCall c;
  c.name = name;
  c.code = code;
  c.bounds = bounds;
  return c;
}

void Answer(void* out, ULONG outSize, const void* bytes, size_t size) {
  if (out && size) std::memcpy(out, bytes, std::min<size_t>(outSize, size));
}

DHPDEV APIENTRY EnablePdev(DEVMODEW* pdm, LPWSTR, ULONG, HSURF*, ULONG cjCaps, ULONG* caps, ULONG cjDevInfo,
                           DEVINFO* devInfo, HDEV hdev, LPWSTR, HANDLE) {
  g_script.enabledWith.clear();
  if (pdm) {
    const auto* b = reinterpret_cast<const BYTE*>(pdm);
    g_script.enabledWith.assign(b, b + pdm->dmSize + pdm->dmDriverExtra);
  }
  g_script.settings.assign(kSettingsBytes, 0);
  std::memcpy(g_script.settings.data(), g_script.enabledWith.data(),
              std::min(kSettingsBytes, g_script.enabledWith.size()));
  auto* p = new Pdev{hdev, nullptr, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0)};
  GDIINFO g{};
  g.ulVersion = 0x5000;
  g.ulTechnology = DT_RASPRINTER;
  g.ulHorzRes = 4800;
  g.ulVertRes = 6400;
  g.ulLogPixelsX = g.ulLogPixelsY = 600;
  g.cBitsPixel = 24;
  g.cPlanes = 1;
  g.szlPhysSize = {5100, 6600};
  std::memcpy(caps, &g, std::min<size_t>(cjCaps, sizeof g));
  DEVINFO d{};
  d.hpalDefault = p->palette;
  std::memcpy(devInfo, &d, std::min<size_t>(cjDevInfo, sizeof d));
  return reinterpret_cast<DHPDEV>(p);
}

void APIENTRY CompletePdev(DHPDEV dhpdev, HDEV hdev) { reinterpret_cast<Pdev*>(dhpdev)->hdev = hdev; }

BOOL APIENTRY ResetPdev(DHPDEV, DHPDEV) { return TRUE; }

void APIENTRY DisablePdev(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  EngDeletePalette(p->palette);
  delete p;
}

HSURF APIENTRY EnableSurface(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), SIZEL{4800, 6400}, BMF_24BPP);
  if (p->surface && !EngAssociateSurface(p->surface, p->hdev,
                                           HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_STRETCHBLTROP | HOOK_TEXTOUT |
                                               HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH)) {
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
  }
  return p->surface;
}

void APIENTRY DisableSurface(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  if (p->surface) EngDeleteSurface(p->surface);
  p->surface = nullptr;
}

BOOL APIENTRY StartDoc(SURFOBJ*, LPWSTR, DWORD) { return TRUE; }
BOOL APIENTRY EndDoc(SURFOBJ*, FLONG) { return TRUE; }
BOOL APIENTRY StartPage(SURFOBJ*) {
  Record(Call("DrvStartPage"));
  return TRUE;
}
BOOL APIENTRY SendPage(SURFOBJ*) {
  Record(Call("DrvSendPage"));
  return TRUE;
}

BOOL PathCall(const char* name, PATHOBJ* path) {
  RecordedCall c = Call(name);
  RECTFX box{};
  PATHOBJ_vGetBounds(path, &box);
  c.bounds = RECTL{box.xLeft >> 4, box.yTop >> 4, box.xRight >> 4, box.yBottom >> 4};
  PATHOBJ_vEnumStart(path);
  PATHDATA data{};
  BOOL more = TRUE;
  while (more) {
    more = PATHOBJ_bEnum(path, &data);
    c.points += data.count;
    c.curves = c.curves || (data.flags & PD_BEZIERS);
  }
  Record(c);
  return TRUE;
}

BOOL APIENTRY StrokePath(SURFOBJ*, PATHOBJ* path, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return PathCall("DrvStrokePath", path);
}
BOOL APIENTRY FillPath(SURFOBJ*, PATHOBJ* path, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  return PathCall("DrvFillPath", path);
}
BOOL APIENTRY StrokeAndFillPath(SURFOBJ*, PATHOBJ* path, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                POINTL*, MIX, FLONG) {
  return PathCall("DrvStrokeAndFillPath", path);
}

BOOL APIENTRY BitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL* dest, POINTL*, POINTL*, BRUSHOBJ*,
                     POINTL*, ROP4 rop4) {
  Record(Call("DrvBitBlt", rop4, *dest));
  return TRUE;
}
BOOL APIENTRY StretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL* dest,
                         RECTL*, POINTL*, ULONG) {
  Record(Call("DrvStretchBlt", 0xCCCC, *dest));
  return TRUE;
}
BOOL APIENTRY StretchBltRop(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL* dest,
                            RECTL*, POINTL*, ULONG, BRUSHOBJ*, ROP4 rop4) {
  Record(Call("DrvStretchBltROP", rop4, *dest));
  return TRUE;
}

BOOL APIENTRY TextOut(SURFOBJ*, STROBJ* str, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                      MIX) {
  RecordedCall c = Call("DrvTextOut", 0, str->rclBkGround);
  if (str->pwszOrg) c.text.assign(str->pwszOrg, str->cGlyphs);
  // The turn of the baseline, from the first glyph's position to the last's.
  std::vector<POINTL> at;
  STROBJ_vEnumStart(str);
  BOOL more = TRUE;
  while (more) {
    ULONG n = 0;
    GLYPHPOS* glyphs = nullptr;
    more = STROBJ_bEnum(str, &n, &glyphs);
    for (ULONG i = 0; glyphs && i < n; ++i) at.push_back(glyphs[i].ptl);
  }
  if (at.size() > 1)
    c.turn = std::lround(std::atan2(-(at.back().y - at.front().y), at.back().x - at.front().x) * 1800.0 /
                         3.14159265358979323846);
  Record(c);
  return TRUE;
}

ULONG APIENTRY Escape(SURFOBJ*, ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  Record(Call("DrvEscape", code));
  RecordedEscape e;
  e.code = code;
  if (pvIn) e.in.assign(static_cast<BYTE*>(pvIn), static_cast<BYTE*>(pvIn) + cjIn);
  e.outSize = cjOut;
  g_script.escapes.push_back(e);
  auto scripted = g_script.answers.find(code);
  if (scripted != g_script.answers.end()) {
    Answer(pvOut, cjOut, scripted->second.out.data(), scripted->second.out.size());
    return static_cast<ULONG>(scripted->second.answer);
  }
  switch (code) {
    case 0x5002: Answer(pvOut, cjOut, g_script.settings.data(), g_script.settings.size()); break;
    case 0x5005:
      if (pvIn && cjIn == kSettingsBytes) std::memcpy(g_script.settings.data(), pvIn, kSettingsBytes);
      break;
    case 0x5001: {
      uint32_t when = 0;
      if (pvIn && cjIn >= sizeof when) std::memcpy(&when, pvIn, sizeof when);
      const std::vector<BYTE>& due = when ? g_script.dueAtDocumentEnd : g_script.dueAtPageEnd;
      Answer(pvOut, cjOut, due.data(), due.size());
      break;
    }
    case 0x5009: Answer(pvOut, cjOut, &g_script.faxProduct, sizeof g_script.faxProduct); break;
    case 0x502A: Answer(pvOut, cjOut, &g_script.newJob, sizeof g_script.newJob); break;
    case 0x5028: {
      const BYTE state[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
      Answer(pvOut, cjOut, state, sizeof state);
      break;
    }
    default: break;
  }
  return 1;
}

PFN Fn(void* f) { return reinterpret_cast<PFN>(f); }

const DRVFN kTable[] = {
    {INDEX_DrvEnablePDEV, Fn(reinterpret_cast<void*>(&EnablePdev))},
    {INDEX_DrvCompletePDEV, Fn(reinterpret_cast<void*>(&CompletePdev))},
    {INDEX_DrvResetPDEV, Fn(reinterpret_cast<void*>(&ResetPdev))},
    {INDEX_DrvDisablePDEV, Fn(reinterpret_cast<void*>(&DisablePdev))},
    {INDEX_DrvEnableSurface, Fn(reinterpret_cast<void*>(&EnableSurface))},
    {INDEX_DrvDisableSurface, Fn(reinterpret_cast<void*>(&DisableSurface))},
    {INDEX_DrvStartDoc, Fn(reinterpret_cast<void*>(&StartDoc))},
    {INDEX_DrvEndDoc, Fn(reinterpret_cast<void*>(&EndDoc))},
    {INDEX_DrvStartPage, Fn(reinterpret_cast<void*>(&StartPage))},
    {INDEX_DrvSendPage, Fn(reinterpret_cast<void*>(&SendPage))},
    {INDEX_DrvEscape, Fn(reinterpret_cast<void*>(&Escape))},
    {INDEX_DrvStrokePath, Fn(reinterpret_cast<void*>(&StrokePath))},
    {INDEX_DrvFillPath, Fn(reinterpret_cast<void*>(&FillPath))},
    {INDEX_DrvStrokeAndFillPath, Fn(reinterpret_cast<void*>(&StrokeAndFillPath))},
    {INDEX_DrvBitBlt, Fn(reinterpret_cast<void*>(&BitBlt))},
    {INDEX_DrvStretchBlt, Fn(reinterpret_cast<void*>(&StretchBlt))},
    {INDEX_DrvStretchBltROP, Fn(reinterpret_cast<void*>(&StretchBltRop))},
    {INDEX_DrvTextOut, Fn(reinterpret_cast<void*>(&TextOut))},
};

}  // namespace

RECDRV_EXPORT RecordingScript* WINAPI recdrv_Script(void) { return &g_script; }

RECDRV_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG, ULONG, DRVENABLEDATA* pded) {
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
  pded->c = sizeof kTable / sizeof kTable[0];
  pded->pdrvfn = const_cast<DRVFN*>(kTable);
  return TRUE;
}

RECDRV_EXPORT void APIENTRY DrvDisableDriver(void) {}

RECDRV_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD, PVOID buffer, DWORD size, PDWORD needed) {
  *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) return FALSE;
  const DWORD userMode = TRUE;
  std::memcpy(buffer, &userMode, sizeof userMode);
  return TRUE;
}
