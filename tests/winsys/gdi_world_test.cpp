// World transforms on a printer DC: points pass the world transform before
// the window-to-viewport mapping, the advanced mode draws rectangles and
// ellipses through it with both edges included, and a stroke hands the
// driver the whole world-to-device transform (the fake driver shows it for
// geometric pens, whose width and dashes it carries).
#include "winsys/gdi_driver/fake_printer.h"

namespace {

class GdiWorld : public GdiPrinterDc {
 protected:
  void SetUp() override {
    GdiPrinterDc::SetUp();
    Open();
  }
  void World(const XFORM& x) {
    ASSERT_NE(0, SetGraphicsMode(dc, GM_ADVANCED));
    ASSERT_TRUE(SetWorldTransform(dc, &x));
  }
};

TEST_F(GdiWorld, AStrokeCarriesTheWorldToDeviceTransform) {
  // A dashed pen three units wide: its width and dashes are world units,
  // and the driver gets the transform that takes them to the device.
  HPEN pen = CreatePen(PS_DASH, 3, 0);
  HGDIOBJ old = SelectObject(dc, pen);
  World({2, 0, 0, 3, 10, 20});
  EXPECT_TRUE(MoveToEx(dc, 0, 0, nullptr));
  EXPECT_TRUE(LineTo(dc, 5, 5));
  // Without a world transform a scaled mapping is the transform.
  EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  EXPECT_EQ(GM_ADVANCED, SetGraphicsMode(dc, GM_COMPATIBLE));
  EXPECT_EQ(MM_TEXT, SetMapMode(dc, MM_ANISOTROPIC));
  EXPECT_TRUE(SetViewportExtEx(dc, 2, 4, nullptr));
  EXPECT_TRUE(SetViewportOrgEx(dc, 1, 0, nullptr));
  EXPECT_TRUE(LineTo(dc, 6, 6));
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 3 style 18,6 xform 2,0,0,3,10,20 (10,20)(20,35)",
                     "DrvStrokePath pen 000000 3 style 18,6 xform 2,0,0,4,1,0 (11,20)(13,24)"}),
            Calls());
  SelectObject(dc, old);
  DeleteObject(pen);
}

TEST_F(GdiWorld, TheAdvancedModeDrawsShapesThroughTheWorldTransform) {
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(Rectangle(dc, 0, 0, 3, 3));  // the compatible mode leaves out the right and bottom edges
  World({1, 0, 0, 1, 0, 0});
  EXPECT_TRUE(Rectangle(dc, 0, 0, 3, 3));  // the advanced mode keeps them
  // A quarter turn about (10, 0): the rectangle's corners turn with it.
  World({0, 1, -1, 0, 10, 0});
  EXPECT_TRUE(Rectangle(dc, 0, 0, 4, 2));
  EXPECT_TRUE(Rectangle(dc, 1, 1, 1, 5));  // empty
  // An ellipse laid out in world units, then doubled.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  World({2, 0, 0, 2, 0, 0});
  EXPECT_TRUE(Ellipse(dc, 0, 0, 4, 2));
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 cosmetic (0,0)(2,0)(2,2)(0,2) close",
                     "DrvStrokePath pen 000000 cosmetic (0,0)(3,0)(3,3)(0,3) close",
                     "DrvStrokePath pen 000000 cosmetic (10,0)(10,4)(8,4)(8,0) close",
                     "DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF "
                     "curve(8,2)(8,0)(6,0)(4,0)(1,0)(0,0)(0,2)(0,3)(1,4)(4,4)(6,4)(8,3)(8,2) close ellipse"}),
            Calls());
  // A point the transform takes beyond what the device can hold fails the call.
  World({1e9f, 0, 0, 1, 0, 0});
  SetLastError(0);
  EXPECT_FALSE(Ellipse(dc, 0, 0, 4, 2));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
  EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 2));
  EXPECT_EQ(Strings{}, Calls());
}

}  // namespace
