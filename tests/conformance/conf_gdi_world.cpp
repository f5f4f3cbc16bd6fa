// World transforms: the graphics mode that allows them, setting, combining
// and reading the transform, the mapping of logical points through it and
// the window-to-viewport mapping, and SaveDC and RestoreDC keeping both.
#include "check.h"

namespace conf_gdi_world {

namespace {

bool SameXform(const XFORM& a, const XFORM& b) {
  return a.eM11 == b.eM11 && a.eM12 == b.eM12 && a.eM21 == b.eM21 && a.eM22 == b.eM22 && a.eDx == b.eDx &&
         a.eDy == b.eDy;
}

// The device point of one logical point.
POINT Device(HDC dc, int x, int y) {
  POINT p = {x, y};
  CHECK(LPtoDP(dc, &p, 1));
  return p;
}

}  // namespace

CONF_TEST(Gdi, OnlySetWorldTransformNeedsTheAdvancedMode) {
  HDC dc = CreateCompatibleDC(nullptr);
  const XFORM identity = {1, 0, 0, 1, 0, 0};
  const XFORM scale = {2, 0, 0, 3, 10, 20};
  XFORM got = {};
  CHECK_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, identity));
  // The compatible mode refuses SetWorldTransform, but not ModifyWorldTransform.
  CHECK(SetWorldTransform(dc, &scale) == FALSE);
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, identity));
  CHECK(ModifyWorldTransform(dc, &scale, MWT_LEFTMULTIPLY));
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, scale));
  CHECK(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  // Only the two modes exist.
  CHECK_EQ(SetGraphicsMode(dc, 0), 0);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED + 1), 0);
  CHECK_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_ADVANCED);
  CHECK(SetWorldTransform(dc, &scale));
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, scale));
  CHECK(SetWorldTransform(dc, nullptr) == FALSE);
  // A transform that flattens the plane is refused and changes nothing.
  const XFORM flat = {1, 2, 2, 4, 0, 0};
  CHECK(SetWorldTransform(dc, &flat) == FALSE);
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, scale));
  // Back in the compatible mode the transform stays and still maps points.
  CHECK_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, scale));
  const POINT p = Device(dc, 1, 1);
  CHECK_EQ(p.x, 12);
  CHECK_EQ(p.y, 23);
  CHECK(DeleteDC(dc));
  CHECK_EQ(GetGraphicsMode(dc), 0);
}

CONF_TEST(Gdi, WorldTransformsCombineOnEitherSide) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  const XFORM shift = {1, 0, 0, 1, 10, 0};
  const XFORM twice = {2, 0, 0, 2, 0, 0};
  struct Case {
    DWORD mode;
    XFORM want;  // shift, then combined with twice
    POINT at;    // where (1, 1) lands
  } cases[] = {
      {MWT_LEFTMULTIPLY, {2, 0, 0, 2, 10, 0}, {12, 2}},   // doubled first, then shifted
      {MWT_RIGHTMULTIPLY, {2, 0, 0, 2, 20, 0}, {22, 2}},  // shifted first, then doubled
  };
  for (const Case& c : cases) {
    CHECK(SetWorldTransform(dc, &shift));
    CHECK(ModifyWorldTransform(dc, &twice, c.mode));
    XFORM got = {};
    CHECK(GetWorldTransform(dc, &got));
    CHECK(SameXform(got, c.want));
    const POINT p = Device(dc, 1, 1);
    CHECK_EQ(p.x, c.at.x);
    CHECK_EQ(p.y, c.at.y);
  }
  // Mode 0, or no transform to combine, changes nothing; mode 4 sets it.
  XFORM before = {}, after = {};
  CHECK(GetWorldTransform(dc, &before));
  CHECK(ModifyWorldTransform(dc, &twice, 0) == FALSE);
  CHECK(ModifyWorldTransform(dc, nullptr, MWT_LEFTMULTIPLY) == FALSE);
  CHECK(ModifyWorldTransform(dc, nullptr, MWT_RIGHTMULTIPLY) == FALSE);
  CHECK(GetWorldTransform(dc, &after));
  CHECK(SameXform(before, after));
  CHECK(ModifyWorldTransform(dc, &shift, MWT_RIGHTMULTIPLY + 1));
  CHECK(GetWorldTransform(dc, &after));
  CHECK(SameXform(after, shift));
  const XFORM flat = {1, 2, 2, 4, 0, 0};
  CHECK(ModifyWorldTransform(dc, &flat, MWT_RIGHTMULTIPLY + 1) == FALSE);
  CHECK(GetWorldTransform(dc, &after));
  CHECK(SameXform(after, shift));
  // Device units are rounded halves up: 2.5 is 3, -2.5 is -2.
  const XFORM half = {2.5f, 0, 0, 2.5f, 0, 0};
  CHECK(SetWorldTransform(dc, &half));
  POINT p[2] = {{1, 1}, {-1, -3}};
  CHECK(LPtoDP(dc, p, 2));
  CHECK_EQ(p[0].x, 3);
  CHECK_EQ(p[1].x, -2);
  CHECK_EQ(p[1].y, -7);
  CHECK(DeleteDC(dc));
}

CONF_TEST(Gdi, LogicalPointsPassTheWorldTransformBeforeTheViewport) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  // A quarter turn: (x, y) to (-y, x).
  const XFORM turn = {0, 1, -1, 0, 0, 0};
  CHECK(SetWorldTransform(dc, &turn));
  POINT p = Device(dc, 3, 4);
  CHECK_EQ(p.x, -4);
  CHECK_EQ(p.y, 3);
  CHECK(DPtoLP(dc, &p, 1));
  CHECK_EQ(p.x, 3);
  CHECK_EQ(p.y, 4);
  // Scaled by 2.5 and 1.5 and shifted, then the viewport doubles and moves
  // by (5, 7): (2, 2) is (15, 23) on the page and (35, 53) on the device.
  const XFORM stretch = {2.5f, 0, 0, 1.5f, 10, 20};
  CHECK(SetWorldTransform(dc, &stretch));
  CHECK_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  CHECK(SetWindowExtEx(dc, 1, 1, nullptr));
  CHECK(SetViewportExtEx(dc, 2, 2, nullptr));
  CHECK(SetViewportOrgEx(dc, 5, 7, nullptr));
  p = Device(dc, 2, 2);
  CHECK_EQ(p.x, 35);
  CHECK_EQ(p.y, 53);
  CHECK(DPtoLP(dc, &p, 1));
  CHECK_EQ(p.x, 2);
  CHECK_EQ(p.y, 2);
  CHECK(DeleteDC(dc));
}

CONF_TEST(Gdi, AFlatWorldTransformMapsNoDevicePointBack) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  // A product may flatten the plane: logical points still map, device
  // points have no logical point to go back to.
  const XFORM flat = {1, 2, 2, 4, 0, 0};
  CHECK(ModifyWorldTransform(dc, &flat, MWT_LEFTMULTIPLY));
  POINT p = Device(dc, 1, 1);
  CHECK_EQ(p.x, 3);
  CHECK_EQ(p.y, 6);
  p = {5, 5};
  CHECK(DPtoLP(dc, &p, 1) == FALSE);
  CHECK_EQ(p.x, 5);
  CHECK_EQ(p.y, 5);
  CHECK(DeleteDC(dc));
  // Without a DC every call answers 0.
  XFORM x = {2, 0, 0, 2, 0, 0};
  CHECK(SetWorldTransform(dc, &x) == FALSE);
  CHECK(ModifyWorldTransform(dc, &x, MWT_LEFTMULTIPLY) == FALSE);
  CHECK(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY) == FALSE);
  CHECK(GetWorldTransform(dc, &x) == FALSE);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), 0);
}

CONF_TEST(Gdi, SaveDcKeepsTheGraphicsModeAndTheWorldTransform) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK_EQ(SaveDC(dc), 1);
  CHECK_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  const XFORM shift = {1, 0, 0, 1, 10, 20};
  CHECK(SetWorldTransform(dc, &shift));
  CHECK_EQ(SaveDC(dc), 2);
  const XFORM twice = {2, 0, 0, 2, 0, 0};
  CHECK(SetWorldTransform(dc, &twice));
  CHECK(RestoreDC(dc, -1));
  XFORM got = {};
  CHECK(GetWorldTransform(dc, &got));
  CHECK(SameXform(got, shift));
  CHECK(RestoreDC(dc, 1));
  CHECK_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  const POINT p = Device(dc, 1, 1);
  CHECK_EQ(p.x, 1);
  CHECK_EQ(p.y, 1);
  CHECK(DeleteDC(dc));
}

}  // namespace conf_gdi_world
