// The engine's drawing objects and the services a driver reads them with.
// Each object a driver is handed is the public part at the start of an
// engine record; a pointer that is not one of the live records is refused.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
#include <set>
#include <vector>

#include "../internal.h"
#include "engine_state.h"
#include "winsys/sim.h"
#include "winsys/sim_gdi_draw.h"

namespace {

struct EngPath {
  PATHOBJ po;  // first: the driver's PATHOBJ* is the record's address
  std::vector<winsys::sim::PathRecord> records;
  size_t next = 0;
};

struct EngBrush {
  BRUSHOBJ bo;
  void* realization = nullptr;
  winsys::sim::BrushRealizer realize;  // brushes that are not solid
  bool realizing = false;
};

struct EngClip {
  CLIPOBJ co;
  std::vector<RECTL> rects;
  size_t next = 0;
};

struct EngBitmap {
  SURFOBJ so;
  std::vector<unsigned char> bits;
};

struct EngXlate {
  XLATEOBJ xo;
  std::vector<ULONG> table;
  std::vector<ULONG> destination;  // an indexed destination's colours (red in the low byte)
};

struct EngXform {
  XFORMOBJ xo;
  XFORML m;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::set<const void*>& Live() {
  static std::set<const void*> s;
  return s;
}
// Paths handed out by CLIPOBJ_ppoGetPath, until EngDeletePath.
std::set<const void*>& ClipPaths() {
  static std::set<const void*> s;
  return s;
}

std::vector<std::string> ClipPathLines() {
  std::lock_guard<std::mutex> g(Lock());
  return std::vector<std::string>(ClipPaths().size(), "clip path not given back with EngDeletePath");
}
winsys::sim::LeakReporterRegistration g_clipPathLeaks("clip path", &ClipPathLines);

template <typename T, typename Public>
T* Find(Public* p) {
  if (!p) return nullptr;
  std::lock_guard<std::mutex> g(Lock());
  return Live().count(p) ? reinterpret_cast<T*>(p) : nullptr;
}

template <typename T>
void Register(T* t) {
  std::lock_guard<std::mutex> g(Lock());
  Live().insert(t);
}
template <typename T>
bool Unregister(T* t) {
  std::lock_guard<std::mutex> g(Lock());
  return Live().erase(t) == 1;
}

}  // namespace

extern "C" {

WINSYS_API PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  EngBrush* b = Find<EngBrush>(pbo);
  if (!b || cj == 0) return nullptr;
  void* block = std::calloc(1, cj);
  if (!block) return nullptr;
  std::free(b->realization);  // a brush holds one realization
  b->realization = block;
  return block;
}

// The realization the driver stored; without one the engine would ask the
// driver to realize the brush, which a brush made by hand cannot do.
WINSYS_API PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  EngBrush* b = Find<EngBrush>(pbo);
  if (!b) return nullptr;
  // A brush the driver has not realized yet is realized now, once: a
  // driver that answers FALSE leaves it without a realization.
  if (!b->bo.pvRbrush && b->realize && !b->realizing) {
    b->realizing = true;
    const BOOL ok = b->realize(&b->bo);
    b->realizing = false;
    if (!ok) b->bo.pvRbrush = nullptr;
  }
  return b->bo.pvRbrush;
}

WINSYS_API ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  if (pxlo->flXlate & XO_TABLE) {
    if (!pxlo->pulXlate || iColor >= pxlo->cEntries) return 0xFFFFFFFF;
    return pxlo->pulXlate[iColor];
  }
  if (pxlo->iDstType == PAL_INDEXED) {
    // the nearest colour of an indexed destination
    EngXlate* x = Find<EngXlate>(pxlo);
    if (!x || x->destination.empty()) return 0;
    const ULONG c = pxlo->iSrcType == PAL_BGR ? ((iColor & 0xFF) << 16) | (iColor & 0xFF00) | ((iColor >> 16) & 0xFF)
                                              : iColor;
    ULONG best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < x->destination.size(); ++i) {
      const ULONG e = x->destination[i];
      const int64_t dr = int64_t(e & 0xFF) - (c & 0xFF), dg = int64_t((e >> 8) & 0xFF) - ((c >> 8) & 0xFF),
                    db = int64_t((e >> 16) & 0xFF) - ((c >> 16) & 0xFF);
      if (dr * dr + dg * dg + db * db < bestDistance) {
        bestDistance = dr * dr + dg * dg + db * db;
        best = static_cast<ULONG>(i);
      }
    }
    return best;
  }
  // Red and blue change places between a PAL_RGB and a PAL_BGR side.
  const bool rgb = pxlo->iSrcType == PAL_RGB || pxlo->iDstType == PAL_RGB;
  const bool bgr = pxlo->iSrcType == PAL_BGR || pxlo->iDstType == PAL_BGR;
  if (rgb && bgr) return ((iColor & 0xFF) << 16) | (iColor & 0xFF00) | ((iColor >> 16) & 0xFF);
  return iColor & 0xFFFFFF;
}

WINSYS_API PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  EngClip* c = Find<EngClip>(pco);
  if (!c) return nullptr;
  std::vector<winsys::sim::PathRecord> records;
  const std::vector<RECTL> bounds{c->co.rclBounds};
  for (const RECTL& r : c->co.iDComplexity == DC_TRIVIAL ? bounds : c->rects) {
    // 28.4 corners of the rectangle, its right and bottom edges outside it;
    // a coordinate past what 28.4 holds is held at its limit, never wrapped
    auto fix = [](LONG v) { return static_cast<FIX>(std::clamp<LONG>(v, -(INT_MAX >> 4), INT_MAX >> 4) * 16); };
    winsys::sim::PathRecord rec;
    rec.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    rec.points = {{fix(r.left), fix(r.top)}, {fix(r.right), fix(r.top)}, {fix(r.right), fix(r.bottom)},
                  {fix(r.left), fix(r.bottom)}};
    records.push_back(std::move(rec));
  }
  PATHOBJ* path = winsys::sim::CreatePathObj(0, records);
  std::lock_guard<std::mutex> g(Lock());
  ClipPaths().insert(path);
  return path;
}

WINSYS_API void APIENTRY EngDeletePath(PATHOBJ* ppo) {
  {
    std::lock_guard<std::mutex> g(Lock());
    if (!ppo || ClipPaths().erase(ppo) == 0) return;  // only paths the engine handed out
  }
  winsys::sim::DeletePathObj(ppo);
}

WINSYS_API ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG iType, ULONG, ULONG) {
  EngClip* c = Find<EngClip>(pco);
  if (!c || iType != CT_RECTANGLES) return 0xFFFFFFFF;
  c->next = 0;
  return static_cast<ULONG>(c->rects.size());
}

WINSYS_API BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  EngClip* c = Find<EngClip>(pco);
  if (!pul || cj < sizeof(ULONG)) return FALSE;
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  out->c = 0;
  if (!c) return FALSE;
  const size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  while (out->c < room && c->next < c->rects.size()) out->arcl[out->c++] = c->rects[c->next++];
  return c->next < c->rects.size() ? TRUE : FALSE;
}

WINSYS_API void APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (EngPath* p = Find<EngPath>(ppo)) p->next = 0;
}

WINSYS_API BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  EngPath* p = Find<EngPath>(ppo);
  if (!ppd) return FALSE;
  *ppd = PATHDATA{};
  if (!p || p->next >= p->records.size()) return FALSE;
  winsys::sim::PathRecord& r = p->records[p->next++];
  ppd->flags = r.flags;
  ppd->count = static_cast<ULONG>(r.points.size());
  ppd->pptfx = r.points.empty() ? nullptr : r.points.data();
  return p->next < p->records.size() ? TRUE : FALSE;
}

WINSYS_API void APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  if (!prectfx) return;
  *prectfx = RECTFX{};
  EngPath* p = Find<EngPath>(ppo);
  if (!p) return;
  bool first = true;
  for (const auto& r : p->records) {
    for (const POINTFIX& pt : r.points) {
      if (first) {
        *prectfx = RECTFX{pt.x, pt.y, pt.x, pt.y};
        first = false;
      }
      prectfx->xLeft = std::min(prectfx->xLeft, pt.x);
      prectfx->yTop = std::min(prectfx->yTop, pt.y);
      prectfx->xRight = std::max(prectfx->xRight, pt.x);
      prectfx->yBottom = std::max(prectfx->yBottom, pt.y);
    }
  }
}

WINSYS_API ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  EngXform* x = Find<EngXform>(pxo);
  if (!x) return 0xFFFFFFFF;  // DDI_ERROR
  if (pxform) *pxform = x->m;
  const XFORML& m = x->m;
  if (m.eM12 != 0.0f || m.eM21 != 0.0f) return GX_GENERAL;
  if (m.eM11 != 1.0f || m.eM22 != 1.0f) return GX_SCALE;
  if (m.eDx != 0.0f || m.eDy != 0.0f) return GX_OFFSET;
  return GX_IDENTITY;
}

// Points through the transform: XF_LTOL and XF_LTOFX (28.4 results), or
// back with XF_INV_LTOL and XF_INV_FXTOL; POINTLs in and out, rounded.
WINSYS_API BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  EngXform* x = Find<EngXform>(pxo);
  if (!x || !pvIn || !pvOut || iMode > XF_INV_FXTOL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  double a = x->m.eM11, b = x->m.eM12, c = x->m.eM21, d = x->m.eM22, dx = x->m.eDx, dy = x->m.eDy;
  if (iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL) {
    const double det = a * d - b * c;
    if (det == 0.0) return FALSE;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double idx = -(dx * ia + dy * ic), idy = -(dx * ib + dy * id);
    a = ia, b = ib, c = ic, d = id, dx = idx, dy = idy;
  }
  const double in = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  const double out = iMode == XF_LTOFX ? 16.0 : 1.0;
  const auto* src = static_cast<const POINTL*>(pvIn);
  auto* dst = static_cast<POINTL*>(pvOut);
  for (ULONG i = 0; i < cPoints; ++i) {
    const double px = src[i].x * in, py = src[i].y * in;
    const double rx = std::nearbyint((px * a + py * c + dx) * out), ry = std::nearbyint((px * b + py * d + dy) * out);
    // LONG is 32 bits here as on Windows, whatever the host's long is.
    constexpr double kLow = std::numeric_limits<LONG>::min(), kHigh = std::numeric_limits<LONG>::max();
    if (rx < kLow || rx > kHigh || ry < kLow || ry > kHigh) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
    dst[i] = POINTL{static_cast<LONG>(rx), static_cast<LONG>(ry)};
  }
  return TRUE;
}

}  // extern "C"

namespace winsys::sim {

PATHOBJ* CreatePathObj(FLONG fl, const std::vector<PathRecord>& records) {
  auto* p = new EngPath{};
  p->records = records;
  p->po.fl = fl;
  ULONG curves = 0;
  for (const PathRecord& r : records) {
    const size_t n = r.points.size();
    const size_t add = (r.flags & PD_BEZIERS) ? n / 3 : (n && (r.flags & PD_BEGINSUBPATH) ? n - 1 : n);
    constexpr ULONG kMaxCurves = 0xFFFFFFFF;  // ULONG is 32 bits; ULONG_MAX is not, here
    curves = add > kMaxCurves - curves ? kMaxCurves : curves + static_cast<ULONG>(add);
  }
  p->po.cCurves = curves;
  Register(p);
  return &p->po;
}

void DeletePathObj(PATHOBJ* path) {
  auto* p = reinterpret_cast<EngPath*>(path);
  if (path && Unregister(p)) delete p;
}

BRUSHOBJ* CreateBrushObj(ULONG solidColor) {
  auto* b = new EngBrush{};
  b->bo.iSolidColor = solidColor;
  Register(b);
  return &b->bo;
}

void DeleteBrushObj(BRUSHOBJ* brush) {
  auto* b = reinterpret_cast<EngBrush*>(brush);
  if (!brush || !Unregister(b)) return;
  std::free(b->realization);
  delete b;
}

CLIPOBJ* CreateClipObj(BYTE complexity, const RECTL& bounds, const std::vector<RECTL>& rects) {
  auto* c = new EngClip{};
  c->co.iDComplexity = complexity;
  c->co.iFComplexity = complexity == DC_RECT ? FC_RECT : (complexity == DC_COMPLEX ? FC_COMPLEX : 0);
  c->co.iMode = TC_RECTANGLES;
  c->co.rclBounds = bounds;
  if (complexity != DC_TRIVIAL) c->rects = rects;
  Register(c);
  return &c->co;
}

void DeleteClipObj(CLIPOBJ* clip) {
  auto* c = reinterpret_cast<EngClip*>(clip);
  if (clip && Unregister(c)) delete c;
}

XFORMOBJ* CreateXformObj(const XFORML& matrix) {
  auto* x = new EngXform{};
  x->m = matrix;
  Register(x);
  return &x->xo;
}

void DeleteXformObj(XFORMOBJ* xform) {
  auto* x = reinterpret_cast<EngXform*>(xform);
  if (xform && Unregister(x)) delete x;
}

BRUSHOBJ* CreatePatternBrushObj(BrushRealizer realize) {
  BRUSHOBJ* bo = CreateBrushObj(0xFFFFFFFF);
  reinterpret_cast<EngBrush*>(bo)->realize = std::move(realize);
  return bo;
}

SURFOBJ* CreateBitmapObj(SIZEL size, ULONG format, bool topDown, const void* bits) {
  const ULONG bpp = winsys::gdi::BitmapBits(format);
  if (!bpp || size.cx <= 0 || size.cy <= 0) return nullptr;
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(size.cx)} * bpp + 31) / 32 * 4;
  const uint64_t total = stride * static_cast<uint32_t>(size.cy);
  constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 30;
  if (total > kMaxBitmapBytes) return nullptr;
  auto* b = new EngBitmap{};
  b->bits.assign(static_cast<size_t>(total), 0);
  if (bits) std::memcpy(b->bits.data(), bits, static_cast<size_t>(total));
  SURFOBJ& so = b->so;
  so.sizlBitmap = size;
  so.cjBits = static_cast<ULONG>(total);
  so.pvBits = b->bits.data();
  so.iBitmapFormat = format;
  so.iType = STYPE_BITMAP;
  so.iUniq = 1;
  so.fjBitmap = topDown ? BMF_TOPDOWN : 0;
  // pvScan0 is the top row; bottom-up rows go backwards from the last one
  so.lDelta = topDown ? static_cast<LONG>(stride) : -static_cast<LONG>(stride);
  so.pvScan0 = topDown ? b->bits.data() : b->bits.data() + (total - stride);
  Register(b);
  return &b->so;
}

void DeleteBitmapObj(SURFOBJ* bitmap) {
  auto* b = reinterpret_cast<EngBitmap*>(bitmap);
  if (bitmap && Unregister(b)) delete b;
}

XLATEOBJ* CreateXlateObj(USHORT sourceType, USHORT destinationType, const std::vector<ULONG>& table,
                         const std::vector<ULONG>& destinationColors) {
  auto* x = new EngXlate{};
  x->table = table;
  x->destination = destinationColors;
  x->xo.iUniq = 1;
  x->xo.iSrcType = sourceType;
  x->xo.iDstType = destinationType;
  if (!x->table.empty()) {
    x->xo.flXlate = XO_TABLE;
    x->xo.cEntries = static_cast<ULONG>(x->table.size());
    x->xo.pulXlate = x->table.data();
  } else if (sourceType == destinationType) {
    x->xo.flXlate = XO_TRIVIAL;
  }
  Register(x);
  return &x->xo;
}

void DeleteXlateObj(XLATEOBJ* xlate) {
  auto* x = reinterpret_cast<EngXlate*>(xlate);
  if (xlate && Unregister(x)) delete x;
}

size_t LiveClipPaths() {
  std::lock_guard<std::mutex> g(Lock());
  return ClipPaths().size();
}


}  // namespace winsys::sim

namespace winsys::gdi {

ULONG BitmapBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
  }
  return 0;
}

bool IsEngineBitmap(SURFOBJ* so) { return Find<EngBitmap>(so) != nullptr; }

}  // namespace winsys::gdi
