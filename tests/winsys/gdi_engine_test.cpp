// The GDI engine's services as a driver calls them: what each accepts and
// refuses, the glyph set, the log, and injected failures.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winsys/sim.h>
#include <winsys/sim_gdi_draw.h>

namespace sim = winsys::sim;

namespace {

TEST(GdiEngine, SurfacesAndPalettesAreCheckedHandles) {
  SIZEL size = {640, 480};
  HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x1234), size, BMF_24BPP);
  ASSERT_NE(nullptr, surface);
  SURFOBJ* so = EngLockSurface(surface);
  ASSERT_NE(nullptr, so);
  EXPECT_EQ(surface, so->hsurf);
  EXPECT_EQ(reinterpret_cast<DHSURF>(0x1234), so->dhsurf);
  EXPECT_EQ(640, so->sizlBitmap.cx);
  EXPECT_EQ(static_cast<ULONG>(BMF_24BPP), so->iBitmapFormat);
  EXPECT_EQ(STYPE_DEVICE, so->iType);
  RECTL all = {0, 0, 640, 480};
  EXPECT_TRUE(EngEraseSurface(so, &all, 0xFFFFFF));
  RECTL upsideDown = {0, 10, 640, 0};
  EXPECT_FALSE(EngEraseSurface(so, &upsideDown, 0));
  EXPECT_FALSE(EngEraseSurface(so, nullptr, 0));
  EXPECT_FALSE(EngEraseSurface(nullptr, &all, 0));
  SURFOBJ copy = *so;  // not the engine's own SURFOBJ
  EXPECT_FALSE(EngEraseSurface(&copy, &all, 0));
  // Not associated with a PDEV the engine knows.
  EXPECT_FALSE(EngAssociateSurface(surface, reinterpret_cast<HDEV>(0x5678), HOOK_BITBLT));
  EXPECT_TRUE(EngDeleteSurface(surface));
  EXPECT_FALSE(EngDeleteSurface(surface));
  EXPECT_EQ(nullptr, EngLockSurface(surface));

  struct Case {
    ULONG mode, count;
    bool colors;
    FLONG red, green, blue;
    bool made;
  };
  ULONG colors[2] = {0, 0xFFFFFF};
  const Case cases[] = {
      {PAL_BGR, 0, false, 0, 0, 0, true},
      {PAL_RGB, 0, false, 0, 0, 0, true},
      {PAL_INDEXED, 2, true, 0, 0, 0, true},
      {PAL_INDEXED, 0, true, 0, 0, 0, false},
      {PAL_INDEXED, 2, false, 0, 0, 0, false},
      {PAL_BITFIELDS, 0, false, 0xF800, 0x07E0, 0x001F, true},
      {PAL_BITFIELDS, 0, false, 0xF800, 0, 0x001F, false},
      {0x40, 0, false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    HPALETTE p = EngCreatePalette(c.mode, c.count, c.colors ? colors : nullptr, c.red, c.green, c.blue);
    EXPECT_EQ(c.made, p != nullptr) << c.mode << " " << c.count;
    if (p) {
      EXPECT_TRUE(EngDeletePalette(p));
      EXPECT_FALSE(EngDeletePalette(p));
    }
  }
  // A palette handle is not a surface handle.
  HPALETTE p = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(p)));
  EXPECT_TRUE(EngDeletePalette(p));
  EXPECT_EQ(0u, sim::LiveGdiObjects());

  const SIZEL bad[] = {{0, 10}, {10, -1}};
  for (const SIZEL& s : bad) EXPECT_EQ(nullptr, EngCreateDeviceSurface(nullptr, s, BMF_24BPP));
  EXPECT_EQ(nullptr, EngCreateDeviceSurface(nullptr, size, 0));
  EXPECT_EQ(nullptr, EngCreateDeviceSurface(nullptr, size, BMF_32BPP + 1));
}

TEST(GdiEngine, TheGlyphSetMapsEveryCharacterOfTheCodePage) {
  FD_GLYPHSET* set = EngComputeGlyphSet(0, 0, 256);
  ASSERT_NE(nullptr, set);
  EXPECT_EQ(256u, set->cGlyphsSupported);
  ULONG glyphs = 0;
  bool euro = false;
  const auto* runs = reinterpret_cast<const WCRUN*>(reinterpret_cast<const BYTE*>(set) + offsetof(FD_GLYPHSET, awcrun));
  for (ULONG r = 0; r < set->cRuns; ++r) {
    glyphs += runs[r].cGlyphs;
    if (r > 0) {
      EXPECT_GT(runs[r].wcLow, runs[r - 1].wcLow + runs[r - 1].cGlyphs - 1);
    }
    for (USHORT g = 0; g < runs[r].cGlyphs; ++g)
      if (runs[r].wcLow + g == 0x20AC) {
        euro = runs[r].phg[g] == 0x80;  // code page 1252
      }
  }
  EXPECT_EQ(256u, glyphs);
  EXPECT_TRUE(euro);
  EXPECT_EQ(offsetof(FD_GLYPHSET, awcrun) + set->cRuns * sizeof(WCRUN) + 256 * sizeof(HGLYPH), set->cjThis);
  EngFreeMem(set);
  EXPECT_EQ(0u, sim::LiveGdiObjects());

  EXPECT_EQ(nullptr, EngComputeGlyphSet(0, 0, 0));
  EXPECT_EQ(nullptr, EngComputeGlyphSet(0, 1, 256));
  FD_GLYPHSET* upper = EngComputeGlyphSet(0, 1, 255);
  ASSERT_NE(nullptr, upper);
  EXPECT_EQ(255u, upper->cGlyphsSupported);
  EngFreeMem(upper);
}

TEST(GdiEngine, EveryServiceIsLoggedAndCanBeMadeToFail) {
  const char* services[] = {"EngCreatePalette", "EngCreateDeviceSurface", "EngComputeGlyphSet", "EngEraseSurface"};
  for (const char* name : services) {
    ASSERT_TRUE(sim::FailCall(name, ERROR_NOT_ENOUGH_MEMORY, 1, 1)) << name;
  }
  SIZEL size = {1, 1};
  HPALETTE kept = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  HSURF surface = EngCreateDeviceSurface(nullptr, size, BMF_1BPP);
  FD_GLYPHSET* set = EngComputeGlyphSet(0, 0, 16);
  EXPECT_TRUE(kept && surface && set);  // the first call of each went through
  EXPECT_EQ(nullptr, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
  EXPECT_EQ(nullptr, EngCreateDeviceSurface(nullptr, size, BMF_1BPP));
  EXPECT_EQ(nullptr, EngComputeGlyphSet(0, 0, 16));
  RECTL all = {0, 0, 1, 1};
  EXPECT_TRUE(EngEraseSurface(EngLockSurface(surface), &all, 0));
  EXPECT_FALSE(EngEraseSurface(EngLockSurface(surface), &all, 0));
  ASSERT_TRUE(sim::FailCall("gdi.engine", ERROR_NOT_ENOUGH_MEMORY));  // the group: any service
  EXPECT_FALSE(EngDeletePalette(kept));
  EXPECT_TRUE(EngDeletePalette(kept));
  EXPECT_TRUE(EngDeleteSurface(surface));
  EngFreeMem(set);

  const auto calls = sim::EngineCalls();
  ASSERT_EQ(11u, calls.size());
  EXPECT_EQ("EngCreatePalette", calls[0].function);
  EXPECT_FALSE(calls[0].failed);
  EXPECT_EQ("EngCreatePalette", calls[3].function);
  EXPECT_TRUE(calls[3].failed);
  EXPECT_TRUE(calls[7].failed);  // the second erase
  EXPECT_EQ("EngDeletePalette", calls[8].function);
  EXPECT_TRUE(calls[8].failed);
  EXPECT_FALSE(calls[9].failed);
}

// A clip's rectangles come out in batches of what the caller's buffer
// holds; a buffer without room for the count, a foreign pointer or a type
// other than rectangles gets nothing.
TEST(GdiEngine, ClipRectanglesAreEnumeratedInBatchesThatFitTheBuffer) {
  const std::vector<RECTL> rects = {{0, 0, 1, 1}, {2, 2, 3, 3}, {4, 4, 5, 5}};
  CLIPOBJ* clip = winsys::sim::CreateClipObj(DC_COMPLEX, RECTL{0, 0, 5, 5}, rects);
  EXPECT_EQ(FC_COMPLEX, clip->iFComplexity);
  EXPECT_EQ(0xFFFFFFFFu, CLIPOBJ_cEnumStart(clip, FALSE, 7, CD_ANY, 0));
  EXPECT_EQ(3u, CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0));
  struct {
    ULONG c;
    RECTL arcl[2];
  } buf;
  const ULONG two = sizeof buf;
  EXPECT_TRUE(CLIPOBJ_bEnum(clip, two - 1, &buf.c));  // room for one only
  EXPECT_EQ(1u, buf.c);
  EXPECT_FALSE(CLIPOBJ_bEnum(clip, two, &buf.c));
  ASSERT_EQ(2u, buf.c);
  EXPECT_EQ(2, buf.arcl[0].left);
  EXPECT_EQ(4, buf.arcl[1].left);
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  buf.c = 9;
  EXPECT_FALSE(CLIPOBJ_bEnum(clip, sizeof(ULONG) - 1, &buf.c));  // not even room for the count
  EXPECT_EQ(9u, buf.c);
  EXPECT_TRUE(CLIPOBJ_bEnum(clip, sizeof(ULONG), &buf.c));  // a count and no room: nothing taken
  EXPECT_EQ(0u, buf.c);
  winsys::sim::DeleteClipObj(clip);
  buf.c = 9;
  EXPECT_FALSE(CLIPOBJ_bEnum(clip, two, &buf.c));  // gone: refused, count cleared
  EXPECT_EQ(0u, buf.c);
  EXPECT_EQ(0xFFFFFFFFu, CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0));
}

// A clip's path has one closed rectangle per clip rectangle, in 28.4 with
// coordinates past what 28.4 holds kept at its limit; only EngDeletePath
// gives it back, and it deletes only paths the engine handed out.
TEST(GdiEngine, AClipsPathIsItsRectanglesAndGoesBackWithEngDeletePath) {
  const LONG kFar = INT_MAX >> 4;
  const std::vector<RECTL> rects = {{1, 2, 3, 4}, {0, 0, INT_MAX, 1}};
  CLIPOBJ* clip = winsys::sim::CreateClipObj(DC_COMPLEX, RECTL{0, 0, INT_MAX, 4}, rects);
  PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
  ASSERT_NE(nullptr, path);
  EXPECT_EQ(1u, winsys::sim::LiveClipPaths());
  PATHDATA pd;
  PATHOBJ_vEnumStart(path);
  EXPECT_TRUE(PATHOBJ_bEnum(path, &pd));
  ASSERT_EQ(4u, pd.count);
  EXPECT_EQ(static_cast<FLONG>(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE), pd.flags);
  EXPECT_EQ(16, pd.pptfx[0].x);
  EXPECT_EQ(32, pd.pptfx[0].y);
  EXPECT_EQ(48, pd.pptfx[2].x);
  EXPECT_EQ(64, pd.pptfx[2].y);
  EXPECT_FALSE(PATHOBJ_bEnum(path, &pd));
  EXPECT_EQ(kFar * 16, pd.pptfx[1].x);
  PATHOBJ* own = winsys::sim::CreatePathObj(0, {});
  EngDeletePath(own);  // not the engine's to take back
  EngDeletePath(nullptr);
  PATHOBJ_vEnumStart(own);
  EXPECT_FALSE(PATHOBJ_bEnum(own, &pd));
  winsys::sim::DeletePathObj(own);
  EngDeletePath(path);
  EXPECT_EQ(0u, winsys::sim::LiveClipPaths());
  EXPECT_EQ(nullptr, CLIPOBJ_ppoGetPath(nullptr));
  winsys::sim::DeleteClipObj(clip);
}

// The engine's blit on its own bitmaps: the ROP3 of pattern, source and
// destination bit by bit, the source translated, inside the clip; what it
// cannot read or write is refused.
TEST(GdiEngine, EngBitBltWorksTheRopOutOnBitmaps) {
  const BYTE dest[2][8] = {{0x0F, 0x0F, 0x0F, 0, 0, 0, 0, 0}, {0xF0, 0xF0, 0xF0, 0, 0, 0, 0, 0}};
  SURFOBJ* target = winsys::sim::CreateBitmapObj(SIZEL{2, 2}, BMF_24BPP, true, dest);
  const BYTE src[2][4] = {{0x01, 0, 0, 0}, {0x00, 0, 0, 0}};  // 8-bit: indexes 1 0 / 0 0
  SURFOBJ* source = winsys::sim::CreateBitmapObj(SIZEL{2, 2}, BMF_8BPP, true, src);
  XLATEOBJ* xlate = winsys::sim::CreateXlateObj(PAL_INDEXED, PAL_BGR, {0x000000, 0xFF00FF});
  BRUSHOBJ* brush = winsys::sim::CreateBrushObj(0x00FF00);
  RECTL all{0, 0, 2, 2};
  POINTL at{0, 0};
  // SRCPAINT (S | D): the first pixel 0xFF00FF | 0x0F0F0F, low byte first
  EXPECT_TRUE(EngBitBlt(target, source, nullptr, nullptr, xlate, &all, &at, nullptr, brush, nullptr, 0xEEEE));
  const auto* row0 = static_cast<const BYTE*>(target->pvScan0);
  EXPECT_EQ(0xFF, row0[0]);
  EXPECT_EQ(0x0F, row0[1]);
  EXPECT_EQ(0xFF, row0[2]);
  EXPECT_EQ(0x00, row0[3]);  // S 0 | D 0
  RECTL one{1, 1, 2, 2};
  EXPECT_TRUE(EngBitBlt(target, nullptr, nullptr, nullptr, nullptr, &one, nullptr, nullptr, brush, nullptr, 0xF0F0));
  const BYTE* row1 = row0 + target->lDelta;
  EXPECT_EQ(0x00, row1[3]);  // PATCOPY: the brush 0x00FF00, low byte first
  EXPECT_EQ(0xFF, row1[4]);
  EXPECT_EQ(0xF0, row1[0]);  // outside the rectangle: SRCPAINT's 0 | 0xF0F0F0
  POINTL outside{1, 1};
  SetLastError(0);
  EXPECT_FALSE(EngBitBlt(target, source, nullptr, nullptr, xlate, &all, &outside, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  SetLastError(0);
  EXPECT_FALSE(EngBitBlt(source, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, brush, nullptr, 0xF0F0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());  // an 8-bit target
  EXPECT_FALSE(EngBitBlt(target, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, brush, nullptr, 0xF0F0));
  RECTL stretched{0, 0, 2, 2}, half{0, 0, 1, 1};
  EXPECT_TRUE(EngStretchBltROP(target, source, nullptr, nullptr, xlate, nullptr, nullptr, &stretched, &half, nullptr,
                               COLORONCOLOR, nullptr, 0xCCCC));
  EXPECT_EQ(0xFF, row1[3]);  // every pixel from the source's first: 0xFF00FF
  EXPECT_EQ(0x00, row1[4]);
  winsys::sim::DeleteBrushObj(brush);
  winsys::sim::DeleteXlateObj(xlate);
  winsys::sim::DeleteBitmapObj(source);
  winsys::sim::DeleteBitmapObj(target);
}

// Colour translations between the palette kinds: a table, red and blue
// changing places between PAL_RGB and PAL_BGR, the nearest entry of an
// indexed destination, and nothing at all.
TEST(GdiEngine, XlateObjectsTranslateBetweenPaletteKinds) {
  const std::vector<ULONG> entries = {0x000000, 0x0000FF, 0xFF0000};  // black, red, blue (red in the low byte)
  struct Case {
    USHORT from, to;
    std::vector<ULONG> table, destination;
    ULONG in, out;
    FLONG flags;
  } cases[] = {
      {PAL_INDEXED, PAL_BGR, {0x111111, 0x222222}, {}, 1, 0x222222, XO_TABLE},
      {PAL_INDEXED, PAL_BGR, {0x111111, 0x222222}, {}, 2, 0xFFFFFFFF, XO_TABLE},  // past the table
      {PAL_BGR, PAL_RGB, {}, {}, 0x123456, 0x563412, 0},
      {PAL_RGB, PAL_BGR, {}, {}, 0x00A0B0, 0xB0A000, 0},
      {PAL_BGR, PAL_BGR, {}, {}, 0x123456, 0x123456, XO_TRIVIAL},
      {PAL_BGR, PAL_INDEXED, {}, entries, 0xF00000, 1, 0},  // red with its red in the high byte
      {PAL_BGR, PAL_INDEXED, {}, entries, 0x0000E0, 2, 0},  // blue
      {PAL_RGB, PAL_INDEXED, {}, entries, 0x0000E0, 1, 0},  // red with its red in the low byte
      {PAL_BGR, PAL_INDEXED, {}, {}, 0x0000E0, 0, 0},       // no colours to choose from
      {PAL_BGR, PAL_INDEXED, {}, {0x000000, 0x800000}, 0x000080, 1, 0},  // half blue: every bit of it counts
  };
  for (const Case& c : cases) {
    XLATEOBJ* x = winsys::sim::CreateXlateObj(c.from, c.to, c.table, c.destination);
    EXPECT_EQ(c.flags, x->flXlate) << c.in;
    EXPECT_EQ(c.out, XLATEOBJ_iXlate(x, c.in)) << c.in;
    winsys::sim::DeleteXlateObj(x);
  }
}

}  // namespace

// A point the transform carries beyond a 32-bit LONG fails the whole call
// (LONG is 32 bits here as on Windows, narrower than the host's long); one
// that lands on the first or the last LONG is taken.
TEST(GdiEngine, TransformedPointsMustFitALong) {
  XFORMOBJ* twice = winsys::sim::CreateXformObj(XFORML{2, 0, 0, 2, 0, 0});
  XFORMOBJ* twiceAndOne = winsys::sim::CreateXformObj(XFORML{2, 0, 0, 2, 1, 1});
  struct Case {
    XFORMOBJ* xform;
    ULONG mode;
    POINTL in;
    bool fits;
    POINTL out;
  } cases[] = {
      {twice, XF_LTOL, {-0x40000000, -0x40000000}, true, {INT32_MIN, INT32_MIN}},
      {twiceAndOne, XF_LTOL, {0x3FFFFFFF, 0x3FFFFFFF}, true, {INT32_MAX, INT32_MAX}},
      {twice, XF_LTOL, {0x40000000, 0}, false, {}},
      {twice, XF_LTOL, {-0x40000001, 0}, false, {}},
      {twice, XF_LTOL, {0, 0x40000000}, false, {}},
      {twice, XF_LTOL, {0, -0x40000001}, false, {}},
      {twice, XF_LTOFX, {0x3FFFFFF, 0}, true, {0x7FFFFFE0, 0}},
      {twice, XF_LTOFX, {0x4000000, 0}, false, {}},
  };
  for (const Case& c : cases) {
    POINTL in = c.in, out = {1, 1};
    SetLastError(0);
    EXPECT_EQ(c.fits, XFORMOBJ_bApplyXform(c.xform, c.mode, 1, &in, &out) != FALSE) << c.in.x << "," << c.in.y;
    if (c.fits) {
      EXPECT_EQ(c.out.x, out.x);
      EXPECT_EQ(c.out.y, out.y);
    } else {
      EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
    }
  }
  winsys::sim::DeleteXformObj(twice);
  winsys::sim::DeleteXformObj(twiceAndOne);
}
