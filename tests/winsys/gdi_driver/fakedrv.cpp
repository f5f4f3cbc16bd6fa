// The fake printer graphics driver (see fakedrv.h).
#include "fakedrv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeDriverScript g_script;

struct FakePdev {
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
  HPALETTE leaked;
};

void Record(const std::string& call) { g_script.calls.push_back(call); }

DHPDEV APIENTRY EnablePdev(DEVMODEW* pdm, LPWSTR, ULONG, HSURF*, ULONG cjCaps, ULONG* caps, ULONG cjDevInfo,
                           DEVINFO* devInfo, HDEV hdev, LPWSTR, HANDLE printer) {
  Record("DrvEnablePDEV");
  g_script.lastPrinter = printer;
  g_script.lastDevmode.clear();
  if (pdm) {
    const auto* b = reinterpret_cast<const BYTE*>(pdm);
    g_script.lastDevmode.assign(b, b + pdm->dmSize + pdm->dmDriverExtra);
  }
  if (g_script.failEnablePdev) {
    if (g_script.leakPalette) EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new FakePdev{hdev, nullptr, nullptr, nullptr};
  std::vector<ULONG>& indexed = g_script.indexedPalette;
  p->palette = indexed.empty() ? EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0)
                               : EngCreatePalette(PAL_INDEXED, static_cast<ULONG>(indexed.size()), indexed.data(), 0, 0, 0);
  if (g_script.leakPalette) p->leaked = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  std::memcpy(caps, &g_script.caps, cjCaps < sizeof(GDIINFO) ? cjCaps : sizeof(GDIINFO));
  DEVINFO d{};
  d.hpalDefault = p->palette;
  std::memcpy(devInfo, &d, cjDevInfo < sizeof d ? cjDevInfo : sizeof d);
  return reinterpret_cast<DHPDEV>(p);
}

void APIENTRY CompletePdev(DHPDEV dhpdev, HDEV hdev) {
  Record("DrvCompletePDEV");
  reinterpret_cast<FakePdev*>(dhpdev)->hdev = hdev;
}

BOOL APIENTRY ResetPdev(DHPDEV, DHPDEV) {
  Record("DrvResetPDEV");
  return g_script.failResetPdev ? FALSE : TRUE;
}

void APIENTRY DisablePdev(DHPDEV dhpdev) {
  Record("DrvDisablePDEV");
  auto* p = reinterpret_cast<FakePdev*>(dhpdev);
  EngDeletePalette(p->palette);
  delete p;
}

HSURF APIENTRY EnableSurface(DHPDEV dhpdev) {
  Record("DrvEnableSurface");
  auto* p = reinterpret_cast<FakePdev*>(dhpdev);
  p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), g_script.surfaceSize, BMF_24BPP);
  if (g_script.failEnableSurface || !EngAssociateSurface(p->surface, p->hdev, HOOK_BITBLT | g_script.hooks)) {
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
  }
  return p->surface;
}

void APIENTRY DisableSurface(DHPDEV dhpdev) {
  Record("DrvDisableSurface");
  auto* p = reinterpret_cast<FakePdev*>(dhpdev);
  if (p->surface) EngDeleteSurface(p->surface);
  p->surface = nullptr;
}

BOOL APIENTRY StartDoc(SURFOBJ* pso, LPWSTR, DWORD jobId) {
  Record("DrvStartDoc");
  g_script.lastJobId = jobId;
  return pso && !g_script.failStartDoc ? TRUE : FALSE;
}

BOOL APIENTRY EndDoc(SURFOBJ*, FLONG fl) {
  Record("DrvEndDoc " + std::to_string(fl));
  return TRUE;
}

BOOL APIENTRY StartPage(SURFOBJ*) {
  Record("DrvStartPage");
  return TRUE;
}

BOOL APIENTRY SendPage(SURFOBJ*) {
  Record("DrvSendPage");
  return TRUE;
}

// Answers the escape number plus the input size, and copies the input.
ULONG APIENTRY Escape(SURFOBJ*, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  Record("DrvEscape " + std::to_string(iEsc) + " " + std::to_string(cjIn) + " " + std::to_string(cjOut));
  if (pvOut && pvIn) std::memcpy(pvOut, pvIn, cjIn < cjOut ? cjIn : cjOut);
  return iEsc + cjIn;
}

// "(x,y)..." in whole device units, ending "close" for a closed figure, for
// every subpath of the path.
std::string Points(PATHOBJ* ppo) {
  std::string out;
  PATHDATA pd;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if ((pd.flags & PD_BEGINSUBPATH) && !out.empty()) out += " | ";
    if (pd.flags & PD_BEZIERS) out += "curve";
    for (ULONG i = 0; i < pd.count; ++i)
      out += "(" + std::to_string(pd.pptfx[i].x / 16) + "," + std::to_string(pd.pptfx[i].y / 16) + ")";
    if (pd.flags & PD_CLOSEFIGURE) out += " close";
  } while (more);
  if (ppo->fl & PO_ELLIPSE) out += " ellipse";
  return out;
}

std::string Hex(ULONG v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%06lX", static_cast<unsigned long>(v));
  return buf;
}

// " clip l,t,r,b ..." for each rectangle of a clip that is not trivial.
std::string Clip(CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return "";
  std::string out = " clip";
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
  struct {
    ULONG c;
    RECTL arcl[2];
  } rects;
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(pco, sizeof rects, &rects.c);
    for (ULONG i = 0; i < rects.c; ++i) {
      const RECTL& r = rects.arcl[i];
      out += " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom);
    }
  } while (more);
  return out;
}

// The clip, and for a complex one the number of rectangles in its path.
std::string ClipAndPath(CLIPOBJ* pco) {
  std::string out = Clip(pco);
  if (pco && pco->iDComplexity == DC_COMPLEX) {
    PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
    PATHDATA pd;
    int records = 0;
    PATHOBJ_vEnumStart(path);
    BOOL more;
    do {
      more = PATHOBJ_bEnum(path, &pd);
      if (pd.count) ++records;
    } while (more);
    EngDeletePath(path);
    out += " path " + std::to_string(records);
  }
  return out;
}

// " pen colour width [style a,b,...]"
std::string Pen(const LINEATTRS* la, BRUSHOBJ* pbo) {
  const bool geometric = la->fl & LA_GEOMETRIC;
  std::string out = " pen " + Hex(pbo->iSolidColor) + " " +
                    (geometric ? std::to_string(static_cast<int>(la->elWidth.e)) : "cosmetic");
  if (geometric && (la->iEndCap != ENDCAP_ROUND || la->iJoin != JOIN_ROUND))
    out += " cap " + std::to_string(la->iEndCap) + " join " + std::to_string(la->iJoin);
  if (la->cstyle && la->pstyle) {
    out += " style";
    for (ULONG i = 0; i < la->cstyle; ++i)
      out += (i ? "," : " ") + std::to_string(geometric ? static_cast<int>(la->pstyle[i].e) : la->pstyle[i].l);
  }
  return out;
}

// " brush RRGGBB", or for a brush the driver realizes " brush hatch n" /
// " brush pattern WxH" from its realization (none: " brush unrealized").
struct FakeBrush {
  ULONG hatch;
  LONG width, height;
  ULONG colors[2];
};
std::string Brush(BRUSHOBJ* pbo) {
  if (!pbo) return " no brush";
  if (pbo->iSolidColor != 0xFFFFFFFF) return " brush " + Hex(pbo->iSolidColor);
  const auto* rb = static_cast<const FakeBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (!rb) return " brush unrealized";
  if (rb->hatch < HS_DDI_MAX)
    return " brush hatch " + std::to_string(rb->hatch) + " " + Hex(rb->colors[0]) + "/" + Hex(rb->colors[1]);
  return " brush pattern " + std::to_string(rb->width) + "x" + std::to_string(rb->height);
}

std::string Rect(const RECTL* r) {
  if (!r) return "none";
  return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
         std::to_string(r->bottom);
}

// " source WxH fmt n [palette a,b]" of a blit's source bitmap.
std::string Source(SURFOBJ* src, XLATEOBJ* xlo) {
  if (!src) return "";
  std::string out = " source " + std::to_string(src->sizlBitmap.cx) + "x" + std::to_string(src->sizlBitmap.cy) +
                    " fmt " + std::to_string(src->iBitmapFormat) + (src->fjBitmap & BMF_TOPDOWN ? " top-down" : "");
  if (xlo && (xlo->flXlate & XO_TABLE)) {
    out += " palette";
    for (ULONG i = 0; i < xlo->cEntries && i < 4; ++i) out += (i ? "," : " ") + Hex(xlo->pulXlate[i]);
  } else if (xlo) {
    out += " xlate " + Hex(XLATEOBJ_iXlate(xlo, 0x0000FF));
  }
  return out;
}

BOOL APIENTRY BitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* rcl, POINTL* pt,
                     POINTL* maskPt, BRUSHOBJ* pbo, POINTL* org, ROP4 rop4) {
  char rop[16];
  snprintf(rop, sizeof rop, "%04lX", static_cast<unsigned long>(rop4));
  Record(std::string("DrvBitBlt rop ") + rop + " " + Rect(rcl) +
         (pt ? " from " + std::to_string(pt->x) + "," + std::to_string(pt->y) : "") + Source(src, xlo) +
         (pbo ? Brush(pbo) : "") + ClipAndPath(pco));
  if (g_script.leaveToEngine) return EngBitBlt(trg, src, mask, pco, xlo, rcl, pt, maskPt, pbo, org, rop4);
  return g_script.failDrawing ? FALSE : TRUE;
}

BOOL APIENTRY StretchBlt(SURFOBJ*, SURFOBJ* src, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* xlo, COLORADJUSTMENT*, POINTL*,
                         RECTL* dst, RECTL* srcRect, POINTL*, ULONG mode) {
  Record("DrvStretchBlt " + Rect(dst) + " from " + Rect(srcRect) + " mode " + std::to_string(mode) + Source(src, xlo) +
         ClipAndPath(pco));
  return g_script.failDrawing ? FALSE : TRUE;
}

BOOL APIENTRY StretchBltRop(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                            COLORADJUSTMENT* ca, POINTL* ht, RECTL* dst, RECTL* srcRect, POINTL* maskPt, ULONG mode,
                            BRUSHOBJ* pbo, DWORD rop4) {
  char rop[16];
  snprintf(rop, sizeof rop, "%04lX", static_cast<unsigned long>(rop4));
  Record(std::string("DrvStretchBltROP rop ") + rop + " " + Rect(dst) + " from " + Rect(srcRect) + Source(src, xlo) +
         (pbo ? Brush(pbo) : "") + ClipAndPath(pco));
  if (g_script.leaveToEngine)
    return EngStretchBltROP(trg, src, mask, pco, xlo, ca, ht, dst, srcRect, maskPt, mode, pbo, rop4);
  return g_script.failDrawing ? FALSE : TRUE;
}

// Keeps the source's pixels (3 bytes each, rows top first) for the test.
BOOL APIENTRY CopyBits(SURFOBJ*, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ*, RECTL* dst, POINTL* pt) {
  Record("DrvCopyBits " + Rect(dst) + " from " + std::to_string(pt->x) + "," + std::to_string(pt->y) +
         Source(src, nullptr) + ClipAndPath(pco));
  g_script.copiedBits.clear();
  for (LONG y = 0; y < src->sizlBitmap.cy; ++y) {
    const BYTE* row = static_cast<const BYTE*>(src->pvScan0) + y * src->lDelta;
    g_script.copiedBits.insert(g_script.copiedBits.end(), row, row + 3 * src->sizlBitmap.cx);
  }
  return TRUE;
}

// A realization of the hatch or the pattern's size and first two colours.
BOOL APIENTRY RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlo, ULONG hatch) {
  Record("DrvRealizeBrush " + std::to_string(hatch) + " " + std::to_string(pattern->sizlBitmap.cx) + "x" +
         std::to_string(pattern->sizlBitmap.cy) + " fmt " + std::to_string(pattern->iBitmapFormat));
  if (!g_script.realizeBrushes) return FALSE;
  auto* rb = static_cast<FakeBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(FakeBrush)));
  rb->hatch = hatch;
  rb->width = pattern->sizlBitmap.cx;
  rb->height = pattern->sizlBitmap.cy;
  rb->colors[0] = XLATEOBJ_iXlate(xlo, 0);
  rb->colors[1] = XLATEOBJ_iXlate(xlo, 1);
  pbo->pvRbrush = rb;
  return TRUE;
}

BOOL Drawn(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, const std::string& line) {
  Record(line + ClipAndPath(pco));
  g_script.lastPath = ppo;
  g_script.lastBrush = pbo;
  return g_script.failDrawing ? FALSE : TRUE;
}

// " xform m11,m12,m21,m22,dx,dy": the transform of a geometric pen's width
// and dashes, when it is not the identity.
std::string Xform(XFORMOBJ* pxo, const LINEATTRS* la) {
  XFORML m{};
  if (!pxo || !(la->fl & LA_GEOMETRIC) || XFORMOBJ_iGetXform(pxo, &m) == GX_IDENTITY) return "";
  char buf[96];
  snprintf(buf, sizeof buf, " xform %g,%g,%g,%g,%g,%g", m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy);
  return buf;
}

BOOL APIENTRY StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL*, LINEATTRS* la,
                         MIX) {
  return Drawn(ppo, pco, pbo, "DrvStrokePath" + Pen(la, pbo) + Xform(pxo, la) + " " + Points(ppo));
}

BOOL APIENTRY FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX, FLONG fl) {
  return Drawn(ppo, pco, pbo, "DrvFillPath" + Brush(pbo) + (fl == FP_WINDINGMODE ? " winding " : " ") + Points(ppo));
}

BOOL APIENTRY StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pen, LINEATTRS* la,
                                BRUSHOBJ* fill, POINTL*, MIX, FLONG) {
  return Drawn(ppo, pco, fill, "DrvStrokeAndFillPath" + Pen(la, pen) + Xform(pxo, la) + Brush(fill) + " " + Points(ppo));
}

std::u16string IfiName(const IFIMETRICS* ifi, PTRDIFF offset) {
  return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset));
}

// Asks the engine for a glyph's outline (its points, in order, and its
// contours when asked for) and bitmap, as a driver does.
FakeGlyph AskGlyph(FONTOBJ* pfo, HGLYPH hg, std::vector<POINTFIX>* points = nullptr, size_t* contours = nullptr) {
  FakeGlyph g;
  void* out = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, &out) == 1) {
    PATHOBJ* ppo = static_cast<GLYPHDATA*>(out)->gdf.ppo;
    PATHDATA pd;
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
      more = PATHOBJ_bEnum(ppo, &pd);
      if (contours && (pd.flags & PD_BEGINSUBPATH)) ++*contours;
      if (points) points->insert(points->end(), pd.pptfx, pd.pptfx + pd.count);
      for (ULONG k = 0; k < pd.count; ++k) {
        const POINTFIX& p = pd.pptfx[k];
        g.outlineBox = g.outline ? RECTL{std::min(g.outlineBox.left, p.x), std::min(g.outlineBox.top, p.y),
                                         std::max(g.outlineBox.right, p.x), std::max(g.outlineBox.bottom, p.y)}
                                 : RECTL{p.x, p.y, p.x, p.y};
        g.outline = true;
      }
    } while (more);
  }
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &out) == 1) {
    const GLYPHBITS* gb = static_cast<GLYPHDATA*>(out)->gdf.pgb;
    g.bitsOrigin = gb->ptlOrigin;
    g.bitsSize = gb->sizlBitmap;
    g.bits.assign(gb->aj, gb->aj + (gb->sizlBitmap.cx + 7) / 8 * gb->sizlBitmap.cy);
  }
  return g;
}

// Records the string, the font and the first glyph's outline and bitmap.
BOOL APIENTRY TextOutCall(SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                      BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
  FakeTextCall t;
  t.text.assign(reinterpret_cast<const char16_t*>(pstro->pwszOrg), pstro->cGlyphs);
  t.accel = pstro->flAccel;
  t.charInc = pstro->ulCharInc;
  t.background = pstro->rclBkGround;
  t.inPgp = pstro->pgp != nullptr;
  STROBJ_vEnumStart(pstro);
  BOOL more;
  do {
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    more = STROBJ_bEnum(pstro, &count, &gp);
    for (ULONG i = 0; i < count; ++i) {
      t.glyphs.push_back(gp[i].hg);
      t.positions.push_back(gp[i].ptl);
    }
  } while (more);
  t.iUniq = pfo->iUniq;
  t.fontType = pfo->flFontType;
  if (const IFIMETRICS* ifi = FONTOBJ_pifi(pfo)) {
    t.family = IfiName(ifi, ifi->dpwszFamilyName);
    t.face = IfiName(ifi, ifi->dpwszFaceName);
    t.weight = ifi->usWinWeight;
    t.unitsPerEm = ifi->fwdUnitsPerEm;
    POINTL em{0, ifi->fwdUnitsPerEm}, fx{};
    if (XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(pfo), XF_LTOFX, 1, &em, &fx)) {
      t.emFix = fx.y;
      t.emFixX = fx.x;
    }
  }
  t.fore = pboFore ? pboFore->iSolidColor : 0xFFFFFFFF;
  t.opaque = prclOpaque != nullptr;
  if (prclOpaque) t.opaqueRect = *prclOpaque;
  t.opaqueColor = pboOpaque ? pboOpaque->iSolidColor : 0xFFFFFFFF;
  for (const RECTL* r = prclExtra; r && (r->left || r->top || r->right || r->bottom); ++r) t.extra.push_back(*r);
  t.clip = Clip(pco);
  t.mix = mix;
  if (!t.glyphs.empty()) {
    FakeGlyph first = AskGlyph(pfo, t.glyphs[0], &t.outline, &t.contours);
    t.bitsSize = first.bitsSize;
    t.bitsOrigin = first.bitsOrigin;
    t.bits = std::move(first.bits);
  }
  for (size_t i = 0; g_script.everyGlyph && i < t.glyphs.size(); ++i) t.every.push_back(AskGlyph(pfo, t.glyphs[i]));
  std::string line = "DrvTextOut " + std::to_string(t.glyphs.size()) + " glyphs fore " + Hex(t.fore);
  if (t.opaque) line += " opaque " + Rect(prclOpaque) + " " + Hex(t.opaqueColor);
  for (const RECTL& r : t.extra) line += " extra " + Rect(&r);
  Record(line + t.clip);
  g_script.texts.push_back(std::move(t));
  g_script.lastFont = pfo;
  g_script.lastString = pstro;
  if (g_script.hangFontData && !pfo->pvConsumer) pfo->pvConsumer = new int(1);
  return g_script.failDrawing ? FALSE : TRUE;
}

void APIENTRY DestroyFont(FONTOBJ* pfo) {
  Record("DrvDestroyFont");
  delete static_cast<int*>(pfo->pvConsumer);
  pfo->pvConsumer = nullptr;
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
    {INDEX_DrvCopyBits, Fn(reinterpret_cast<void*>(&CopyBits))},
    {INDEX_DrvRealizeBrush, Fn(reinterpret_cast<void*>(&RealizeBrush))},
    {INDEX_DrvTextOut, Fn(reinterpret_cast<void*>(&TextOutCall))},
    {INDEX_DrvDestroyFont, Fn(reinterpret_cast<void*>(&DestroyFont))},
};

}  // namespace

FAKE_EXPORT FakeDriverScript* WINAPI fakedrv_Script(void) { return &g_script; }

FAKE_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG, ULONG, DRVENABLEDATA* pded) {
  Record("DrvEnableDriver");
  if (g_script.failEnableDriver) return FALSE;
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  pded->c = sizeof kTable / sizeof kTable[0];
  pded->pdrvfn = const_cast<DRVFN*>(kTable);
  return TRUE;
}

FAKE_EXPORT void APIENTRY DrvDisableDriver(void) { Record("DrvDisableDriver"); }

FAKE_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD, PVOID buffer, DWORD size, PDWORD needed) {
  *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) return FALSE;
  const DWORD userMode = g_script.kernelMode ? FALSE : TRUE;
  std::memcpy(buffer, &userMode, sizeof userMode);
  return TRUE;
}
