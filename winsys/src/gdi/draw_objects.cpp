// The engine's drawing objects and the services a driver reads them with.
// Each object a driver is handed is the public part at the start of an
// engine record; a pointer that is not one of the live records is refused.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "../internal.h"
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
};

struct EngClip {
  CLIPOBJ co;
  std::vector<RECTL> rects;
  size_t next = 0;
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
  return b ? b->bo.pvRbrush : nullptr;
}

WINSYS_API ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  if (pxlo->flXlate & XO_TABLE) {
    if (!pxlo->pulXlate || iColor >= pxlo->cEntries) return 0xFFFFFFFF;
    return pxlo->pulXlate[iColor];
  }
  return iColor;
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

}  // namespace winsys::sim
