// Picture controls drawn into pixels: a magenta-keyed picture over the page
// background, the button face or pattern 374; opaque pictures; bitmaps
// through their palettes; the saved screen background; clicks and the hand
// cursor; the picture shown and hidden with control 1573; the colour sample
// recoloured within its colour table; owner-drawn entries at 96 and 144 dpi.
#include <algorithm>
#include <vector>

#include <winsys/sim.h>

#include "control_page.h"
#include "resource_bitmaps.h"
#include "core/system_info.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/owner_drawn.h"
#include "ui/controls/picture_controls.h"
#include "ui/controls/sample_image.h"

// Its own names, apart from the other sources of its unity batch.
namespace picture_controls_test {

namespace {

using namespace control_page;

constexpr int kPicture = 300, kPartner = 1573;
constexpr int32_t kValuePicture = 5314;  // a page drawn over magenta
const COLORREF kRed = RGB(255, 0, 0);

resource_bitmaps::Dib Bitmap(int id) { return resource_bitmaps::Load(dlg_GetResourceModule(), id); }
// A drawn pixel of the value picture and two transparent (magenta) ones side by side.
struct ValuePoints {
  POINT drawn, key, nextKey;
  COLORREF colour;  // of the drawn pixel
};
ValuePoints FindValuePoints() {
  const resource_bitmaps::Dib d = Bitmap(kValuePicture);
  ValuePoints p{};
  p.drawn = d.Find([](COLORREF c) { return c != resource_bitmaps::kKey; });
  p.key = d.Find([](COLORREF c) { return c == resource_bitmaps::kKey; });
  p.nextKey = POINT{p.key.x + 1, p.key.y};
  EXPECT_EQ(resource_bitmaps::kKey, d.Pixel(p.nextKey.x, p.nextKey.y));
  p.colour = d.Pixel(p.drawn.x, p.drawn.y);
  return p;
}

// A control repainted as the window manager does, read back from the screen at (x, y).
COLORREF Repainted(HWND control, int x, int y) {
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HDC dc = GetDC(control);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(control, dc);
  return c;
}

struct Pictures : ControlPage {
  PictureDescriptor descriptor{nullptr, kValuePicture, nullptr, 0, 1, PIC_BACK_BUTTON_FACE, 0};

  // The picture as the templates have it: an owner-drawn static, which paints nothing of its own.
  void OpenPicture() {
    OpenPage({{nullptr, kStaticClass, kPicture, SS_OWNERDRAW | SS_NOTIFY | WS_VISIBLE}},
             {{kPicture, 0, nullptr, CTL_PICTURE, nullptr, &descriptor, ID_NONE, ID_NONE, nullptr}});
    ShowWindow(page, SW_SHOW);
  }
  HWND Picture() const { return Item(kPicture); }
  // Windows 5.x, whose minor version decides whether the screen under a
  // picture is kept.
  static void OnWindows5(DWORD minor) {
    winsys::sim::OsVersion os;
    os.major = 5, os.minor = minor;
    winsys::sim::SetOsVersion(os);
    sys_ForgetCaches();
  }
  // One picture of the colour and image pages, handled by their page handler, on an active page.
  HWND OpenColourPagePicture(int id, DWORD kind) {
    OpenPage({{nullptr, kStaticClass, id, static_cast<DWORD>(kind | WS_VISIBLE)}},
             {{id, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, nullptr}});
    ShowWindow(page, SW_SHOW);
    return Item(id);
  }
  // Paints the picture as the window manager does, then reads it back from the screen.
  COLORREF Painted(int x, int y) { return Repainted(Picture(), x, y); }
  COLORREF Pixel(int x, int y) {
    HDC dc = GetDC(Picture());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Picture(), dc);
    return c;
  }
  // Paints the screen under the picture, as a page's background would be.
  void PaintUnder(COLORREF colour) {
    HDC dc = GetDC(Picture());
    RECT r{};
    GetClientRect(Picture(), &r);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(Picture(), dc);
  }
};

// A colour as a screen of the current depth shows it.
COLORREF OnScreen(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP one = CreateCompatibleBitmap(screen, 1, 1);
  HGDIOBJ old = SelectObject(dc, one);
  SetPixel(dc, 0, 0, colour);
  const COLORREF shown = GetPixel(dc, 0, 0);
  SelectObject(dc, old);
  DeleteObject(one);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return shown;
}

// At every screen depth (the mask through an 8-bit copy above 8 bits).
TEST_F(Pictures, AMagentaKeyedPictureShowsItsBackgroundThroughTheKey) {
  OpenPicture();
  const ValuePoints v = FindValuePoints();
  const resource_bitmaps::Dib pattern = Bitmap(374);  // a checkerboard
  Close();
  struct Case {
    int32_t mode;
    COLORREF atKey, atNextKey;
  } cases[] = {
      {PIC_BACK_BUTTON_FACE, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
      {PIC_BACK_PATTERN, pattern.Pixel(v.key.x % 8, v.key.y % 8), pattern.Pixel(v.nextKey.x % 8, v.nextKey.y % 8)},
  };
  ASSERT_NE(cases[1].atKey, cases[1].atNextKey) << "two squares of the pattern";
  for (int depth : {32, 16, 8}) {
    ASSERT_TRUE(winsys::sim::SetDisplay({1024, 768, 96, depth}));
    for (const Case& c : cases) {
      descriptor.backgroundMode = c.mode;
      OpenPicture();
      EXPECT_EQ(OnScreen(v.colour), Painted(v.drawn.x, v.drawn.y)) << c.mode << " at " << depth;
      EXPECT_EQ(OnScreen(c.atKey), Pixel(v.key.x, v.key.y)) << c.mode << " at " << depth;
      EXPECT_EQ(OnScreen(c.atNextKey), Pixel(v.nextKey.x, v.nextKey.y)) << c.mode << " at " << depth;
      Close();
    }
  }
  winsys::sim::SetDisplay({});
}

TEST_F(Pictures, DrawFlagZeroDrawsTheMagenta) {
  descriptor.drawFlag = 0;
  OpenPicture();
  const ValuePoints v = FindValuePoints();
  EXPECT_EQ(v.colour, Painted(v.drawn.x, v.drawn.y));
  EXPECT_EQ(RGB(255, 0, 255), Pixel(v.key.x, v.key.y));
}

TEST_F(Pictures, ThePageBackgroundIsTheScreenSavedUnderThePictureOnWindows51AndLater) {
  descriptor.backgroundMode = PIC_BACK_PAGE;
  for (DWORD minor : {1u, 0u}) {
    OnWindows5(minor);
    OpenPicture();
    const ValuePoints v = FindValuePoints();
    PaintUnder(kRed);
    SendMessageW(Picture(), WM_ERASEBKGND, 0, 0);  // the background is saved here
    InvalidateRect(Picture(), nullptr, FALSE);
    UpdateWindow(Picture());
    EXPECT_EQ(v.colour, Pixel(v.drawn.x, v.drawn.y));
    if (minor == 1) {
      EXPECT_EQ(kRed, Pixel(v.key.x, v.key.y)) << "the saved page background shows through";
      EXPECT_NE(nullptr, dlg_FindPictureNode(State(), Picture()));
      // The page painting its background anew under the picture drawn: the
      // new one is kept.
      PaintUnder(RGB(0, 0, 255));
      SendMessageW(Picture(), WM_ERASEBKGND, 0, 0);
      InvalidateRect(Picture(), nullptr, FALSE);
      UpdateWindow(Picture());
      EXPECT_EQ(RGB(0, 0, 255), Pixel(v.key.x, v.key.y)) << "the page's new background shows through";
    } else {
      EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(v.key.x, v.key.y)) << "no screen copy before 5.1";
      EXPECT_EQ(nullptr, dlg_FindPictureNode(State(), Picture()));
    }
    Close();
  }
  sys_ForgetCaches();
}

// A picture drawn with another value replaces the one before whole, however
// often its control is erased and drawn again: the screen under it, which
// shows its own earlier picture, is never copied as its background.
TEST_F(Pictures, ANewPictureReplacesTheOldOneWhole) {
  descriptor.backgroundMode = PIC_BACK_PAGE;
  OnWindows5(1);
  // Another picture of the same size that draws where the first is clear.
  const resource_bitmaps::Dib first = Bitmap(kValuePicture);
  int other = 0;
  POINT p{-1, -1};
  for (int id = 300; id < 6000 && !other; ++id) {
    const resource_bitmaps::Dib d = Bitmap(id);
    if (id == kValuePicture || !d.header || d.Width() != first.Width() || d.Height() != first.Height()) continue;
    for (int y = 0; y < d.Height() && !other; ++y)
      for (int x = 0; x < d.Width() && !other; ++x)
        if (first.Pixel(x, y) == resource_bitmaps::kKey && d.Pixel(x, y) != resource_bitmaps::kKey &&
            d.Pixel(x, y) != first.Pixel(0, 0))
          other = id, p = POINT{x, y};
  }
  ASSERT_NE(0, other);
  OpenPicture();
  const COLORREF page = Painted(p.x, p.y);  // the first picture is clear there: the page shows
  for (int round = 0; round < 2; ++round) {
    descriptor.bitmapId = other;
    EXPECT_NE(page, Painted(p.x, p.y));
    descriptor.bitmapId = kValuePicture;
    EXPECT_EQ(page, Painted(p.x, p.y)) << "the other picture stays behind, round " << round;
    EXPECT_EQ(page, Painted(p.x, p.y)) << round;
  }
  Close();
  sys_ForgetCaches();
}

// The 2-sided pictures hold both sheets whole: nothing of them reaches the
// picture's left or right edge (landscape short edge cut its second sheet).
// Colour matching off prints the page in colour, only unmatched.
TEST_F(Pictures, TheTwoSidedAndMatchingPicturesShowWhatTheValueDoes) {
  for (int id : {5358, 5359, 5360, 5361, 5362, 5646, 5662, 5663}) {
    const resource_bitmaps::Dib d = Bitmap(id);
    ASSERT_TRUE(d.header) << id;
    for (int y = 0; y < d.Height(); ++y)
      for (int x : {0, d.Width() - 1}) EXPECT_EQ(resource_bitmaps::kKey, d.Pixel(x, y)) << id << " at " << x << ", " << y;
  }
  const resource_bitmaps::Dib off = Bitmap(5317);
  ASSERT_TRUE(off.header);
  bool colour = false;
  for (int y = 0; y < off.Height(); ++y)
    for (int x = off.Width() * 3 / 5; x < off.Width(); ++x) {  // the printed page, right of the arrow
      const COLORREF c = off.Pixel(x, y);
      colour = colour || (c != resource_bitmaps::kKey && (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)));
    }
  EXPECT_TRUE(colour) << "the page printed without matching is still in colour";
}

// The fold pictures crease the sheet across its long side: across a
// portrait sheet, down a landscape one, one crease for a half fold, two for
// a letter or Z fold, three for a double or gate fold; no fold is a flat
// sheet of the page's shape.
TEST_F(Pictures, TheFoldPicturesCreaseTheSheetAcrossItsLongSide) {
  const COLORREF crease = RGB(40, 100, 200);
  const int creases[] = {0, 1, 2, 2, 3, 3};
  for (int value = 0; value <= 5; ++value)
    for (bool landscape : {false, true}) {
      const int id = !landscape ? 5393 + value : value == 0 ? 5673 : 5663 + value;
      const resource_bitmaps::Dib d = Bitmap(id);
      ASSERT_TRUE(d.header) << id;
      int left = d.Width(), right = -1, top = d.Height(), bottom = -1;
      std::vector<bool> creased(landscape ? d.Width() : d.Height());  // the columns or rows a crease runs along
      for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) {
          const COLORREF c = d.Pixel(x, y);
          if (c == resource_bitmaps::kKey) continue;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
          if (c == crease) creased[landscape ? x : y] = true;
        }
      ASSERT_GT(right, left) << id << " draws no sheet";
      EXPECT_EQ(landscape, right - left > bottom - top) << id;
      int lines = 0;
      for (size_t i = 0; i < creased.size(); ++i) {
        lines += creased[i] && (i == 0 || !creased[i - 1]);
        EXPECT_FALSE(creased[i] && i > 0 && creased[i - 1]) << id << ": a crease runs the other way at " << i;
      }
      EXPECT_EQ(creases[value], lines) << id;
    }
}

// The booklet's page icons show a page of each side of a leaf: 1531 an odd
// page, folded on its left read from left to right and on its right read
// from right to left, 1508 an even page folded on the other side; with a
// gutter a pale band stands beside the fold. (They were arrows that showed
// neither.)
TEST_F(Pictures, TheBookletPageIconsShowTheFoldAndTheGutter) {
  const COLORREF fold = RGB(40, 100, 200), band = RGB(150, 190, 235);
  for (int32_t control : {1531, 1508})
    for (int32_t gutter : {0, 1})
      for (int32_t rightToLeft : {0, 1}) {
        const int32_t id = pic_ColorIconId(control, gutter, rightToLeft);
        SCOPED_TRACE(id);
        auto icon = static_cast<HICON>(LoadImageW(dlg_GetResourceModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0));
        ASSERT_NE(nullptr, icon);
        const bool foldRight = (rightToLeft != 0) != (control == 1508);
        int folds = 0, bands = 0;
        for (int x = 0; x < 16; ++x) {
          const COLORREF c = resource_bitmaps::IconPixel(icon, x, 15);
          const bool onFoldSide = foldRight ? x >= 8 : x < 8;
          folds += c == fold, bands += c == band;
          EXPECT_TRUE(onFoldSide || (c != fold && c != band)) << "the fold or the gutter at " << x;
        }
        EXPECT_GT(folds, 0) << "no fold drawn";
        EXPECT_EQ(gutter != 0, bands > 0) << "the gutter";
        DestroyIcon(icon);
      }
}

// A picture turned grey keeps its transparent key and holds no colour.
TEST_F(Pictures, AGreyPictureKeepsItsKey) {
  HBITMAP bitmap = LoadBitmapW(dlg_GetResourceModule(), MAKEINTRESOURCEW(5341));
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(1, pic_GreyBitmap(bitmap));
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  int keys = 0, colours = 0;
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      keys += c == resource_bitmaps::kKey;
      colours += c != resource_bitmaps::kKey && (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c));
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  EXPECT_GT(keys, 0) << "the transparent key stays";
  EXPECT_EQ(colours, 0);
  EXPECT_EQ(0, pic_GreyBitmap(nullptr));
}

// A saved background belongs to its control's window: another page's
// control with the same id has none of its own yet, and gets its own.
TEST_F(Pictures, ASavedBackgroundBelongsToItsControlsWindow) {
  descriptor.backgroundMode = PIC_BACK_PAGE;
  OnWindows5(1);
  OpenPicture();
  PaintUnder(kRed);
  SendMessageW(Picture(), WM_ERASEBKGND, 0, 0);
  const PictureNode* own = dlg_FindPictureNode(State(), Picture());
  ASSERT_NE(nullptr, own);
  HWND other = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_CHILD | SS_OWNERDRAW, 0, 0, 16, 12, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPicture)), nullptr, nullptr);
  ASSERT_NE(nullptr, other);
  EXPECT_EQ(nullptr, dlg_FindPictureNode(State(), other)) << "a control of the same id on another page";
  ASSERT_EQ(PIC_OK, pic_SaveBackground(other, 0));
  EXPECT_NE(own, dlg_FindPictureNode(State(), other));
  EXPECT_EQ(1, pic_RefreshBackground(State(), kPicture, other, 0));
  EXPECT_EQ(own, dlg_FindPictureNode(State(), Picture())) << "refreshing one leaves the other's";
  DestroyWindow(other);
  Close();
  sys_ForgetCaches();
}

TEST_F(Pictures, AClickPostsTheCommandAndTheCursorIsTheHand) {
  descriptor.clickCommand = 1615;
  OpenPicture();
  // The picture sets the hand and answers that the cursor is set.
  EXPECT_EQ(1, SendMessageW(Picture(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Picture()), 0));
  SendMessageW(Picture(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  MSG m{};
  ASSERT_TRUE(PeekMessageW(&m, page, UM_PICTURE_CLICK, UM_PICTURE_CLICK, PM_REMOVE));
  EXPECT_EQ(1615u, m.wParam);
  Close();

  descriptor.clickCommand = 0;
  OpenPicture();
  EXPECT_EQ(0, SendMessageW(Picture(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Picture()), 0))
      << "the static's own answer: the cursor stays the arrow";
  SendMessageW(Picture(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_FALSE(PeekMessageW(&m, page, UM_PICTURE_CLICK, UM_PICTURE_CLICK, PM_REMOVE));
}

TEST_F(Pictures, ResourceBitmapsThroughTheirPaletteOrLoadBitmap) {
  OpenPicture();
  struct Case {
    int32_t id;
    bool palette;
    COLORREF first, last;  // pixels (0, 0) and (15, 0)
  } cases[] = {
      {901, true, Bitmap(901).Pixel(0, 0), Bitmap(901).Pixel(15, 0)},  // 8 bits, 256 colours
      {kValuePicture, false, Bitmap(kValuePicture).Pixel(0, 0), Bitmap(kValuePicture).Pixel(15, 0)},  // 24 bits
  };
  for (const Case& c : cases) {
    HPALETTE palette = nullptr;
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(PIC_OK, pic_LoadResourceBitmap(dlg_GetResourceModule(), Picture(), c.id, &palette, &bitmap)) << c.id;
    EXPECT_EQ(c.palette, palette != nullptr) << c.id;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(c.first, GetPixel(memory, 0, 0)) << c.id;
    EXPECT_EQ(c.last, GetPixel(memory, 15, 0)) << c.id;
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
  }
  HBITMAP none = nullptr;
  EXPECT_EQ(PIC_NO_RESOURCE, pic_LoadResourceBitmap(dlg_GetResourceModule(), Picture(), 5319, nullptr, &none));
}

// The picture of a setting that the page shows shown and hidden with its partner 1573.
TEST_F(Pictures, AFileNamePictureIsShownWithItsPartnerOnlyForItsSettings) {
  file.Add(19, 1, dddw::FlagRecord{dddw::S("plain"), 0, {}});
  file.Add(19, 2, dddw::FlagRecord{dddw::S("flagged"), 1, {}});
  static const VisibilityInfo kOwn{nullptr, nullptr};
  const uint32_t features37 = 1u << (37 - 32);
  OpenPage({{nullptr, kStaticClass, kPicture, SS_LEFT | WS_VISIBLE}, {nullptr, kStaticClass, kPartner, SS_LEFT | WS_VISIBLE}},
           {{kPicture, 0, nullptr, CTL_VALUE_TEXT, ill_VisibilityHandler, &kOwn, ID_NONE, ID_NONE, nullptr}}, 1,
           [&](SheetState* s) { s->featureWords[1] = features37; });
  ShowWindow(page, SW_SHOW);
  struct Case {
    int32_t s332, s333, s16, s388;
    bool shown;
  } cases[] = {
      {1, 4, 2, 1, true}, {1, 4, 1, 1, false}, {0, 4, 2, 1, false}, {1, 3, 2, 1, false}, {1, 4, 2, 2, false},
  };
  for (const Case& c : cases) {
    SetWorking(332, DDMTYPE_WORD, c.s332);
    SetWorking(333, DDMTYPE_WORD, c.s333);
    SetWorking(16, DDMTYPE_SHORT, c.s16);
    SetWorking(388, DDMTYPE_WORD, c.s388);
    MessageContext context = Context();
    ill_VisibilityHandler(&context, UM_REFRESH_CONTROL, 0, 0, Record(kPicture), &kOwn);
    EXPECT_EQ(c.shown, IsWindowVisible(Item(kPicture)) != FALSE) << c.s332 << c.s333 << c.s16 << c.s388;
    EXPECT_EQ(c.shown, IsWindowVisible(Item(kPartner)) != FALSE);
  }
  // Without driver feature 37 nothing changes: the settings would show them, they stay hidden.
  State()->featureWords[1] = 0;
  SetWorking(388, DDMTYPE_WORD, 1);
  MessageContext context = Context();
  ill_VisibilityHandler(&context, UM_REFRESH_CONTROL, 0, 0, Record(kPicture), &kOwn);
  EXPECT_FALSE(IsWindowVisible(Item(kPartner)));
}

// ---- the colour sample ----

TEST(ColourSample, RecolouringTouchesOnlyTheEntriesTheTableHas) {
  std::vector<RGBQUAD> source(100), table(100);
  for (int i = 0; i < 100; ++i) source[i] = table[i] = RGBQUAD{static_cast<BYTE>(10), 20, 30, 0};
  ColorGroup grey{0, 0, 0, 1, 1};
  // The range 2..127 of a 100-colour table: entries 2..99 only.
  EXPECT_EQ(98, pic_RecolorPaletteRange(source.data(), table.data(), 100, 2, 127, &grey));
  EXPECT_EQ(10, table[1].rgbBlue);
  EXPECT_EQ(20, table[2].rgbBlue);  // ((10 + 30) x 85 + 20 x 86) >> 8
  EXPECT_EQ(20, table[99].rgbRed);
  EXPECT_EQ(0, pic_RecolorPaletteRange(source.data(), table.data(), 2, 2, 127, &grey));
  ColorGroup none{0, 0, 0, 0, 1};
  table = source;
  pic_RecolorPaletteRange(source.data(), table.data(), 100, 2, 99, &none);
  EXPECT_EQ(30, table[50].rgbRed) << "no adjustment and colour: unchanged";
  ColorGroup brighter{50, 0, 0, 0, 1};
  pic_RecolorPaletteRange(source.data(), table.data(), 100, 2, 99, &brighter);
  EXPECT_GT(table[50].rgbRed, 30);
}

struct SampleSettings : SheetSettingsTest {};

TEST_F(SampleSettings, Setting1314ChoosesThreeRangesOrOne) {
  std::vector<RGBQUAD> source(128, RGBQUAD{100, 100, 100, 0}), table;
  Set(274, DDMTYPE_SHORT, 60);  // group 3
  Set(277, DDMTYPE_SHORT, -60);  // group 2
  Set(1314, DDMTYPE_BOOL, 0);
  table = source;
  ASSERT_EQ(1, pic_RecolorSample(settings.get(), device.get(), source.data(), table.data(), 128));
  EXPECT_EQ(100, table[1].rgbRed);
  EXPECT_GT(table[2].rgbRed, 100);
  EXPECT_GT(table[127].rgbRed, 100);
  Set(1314, DDMTYPE_BOOL, 1);
  table = source;
  ASSERT_EQ(1, pic_RecolorSample(settings.get(), device.get(), source.data(), table.data(), 128));
  EXPECT_LT(table[2].rgbRed, 100);
  EXPECT_LT(table[97].rgbRed, 100);
  EXPECT_EQ(100, table[98].rgbRed) << "group 0 has no adjustment";
  EXPECT_EQ(100, table[127].rgbRed);
}

TEST(SettingIcons, OutputAndColourIconsByTheirSettings) {
  EXPECT_EQ(363, pic_OutputIconId(1199, 0, 2));
  EXPECT_EQ(999, pic_OutputIconId(1199, 3, 3));
  EXPECT_EQ(359, pic_OutputIconId(1199, 3, 1));
  EXPECT_EQ(372, pic_OutputIconId(1205, 8, 1));
  EXPECT_EQ(366, pic_OutputIconId(1205, 8, 2));
  EXPECT_EQ(0, pic_OutputIconId(1205, 9, 2));
  EXPECT_EQ(0, pic_OutputIconId(1199, -1, 2));
  EXPECT_EQ(803, pic_ColorIconId(1508, 1, 1));
  EXPECT_EQ(806, pic_ColorIconId(1508, 0, 0));
  EXPECT_EQ(808, pic_ColorIconId(1531, 1, 0));
  EXPECT_EQ(801, pic_ColorIconId(1531, 0, 2));
}

// ---- owner-drawn entries ----

struct Entries : ControlPage {
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void Surface(int dpi) {
    ASSERT_TRUE(winsys::sim::SetDisplay({1024, 768, dpi, 32}));
    HDC screen = GetDC(nullptr);
    memory = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 200, 60);
    ReleaseDC(nullptr, screen);
    old = SelectObject(memory, bitmap);
  }
  void TearDown() override {
    if (memory) {
      SelectObject(memory, old);
      DeleteDC(memory);
      DeleteObject(bitmap);
    }
    ControlPage::TearDown();
  }
  DRAWITEMSTRUCT Draw(int height) const {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_LISTBOX;
    d.itemID = 0;
    d.itemAction = ODA_DRAWENTIRE;
    d.hDC = memory;
    d.rcItem = RECT{0, 0, 200, height};
    return d;
  }
  // The first column at or after `from` on row y whose colour differs from `colour`.
  int FirstOther(int y, int from, COLORREF colour) {
    for (int x = from; x < 200; ++x)
      if (GetPixel(memory, x, y) != colour) return x;
    return -1;
  }
};

TEST_F(Entries, AColourSquareAndTheTextOffsetScaleWithTheDpi) {
  const ListControlInfo swatch{LIST_MODE_OPTIONS, 0, 0, LIST_COLOR_SWATCH, nullptr, nullptr, nullptr, nullptr};
  for (int dpi : {96, 144}) {
    Surface(dpi);
    SIZE extent{};
    GetTextExtentPoint32W(memory, TEXT("Red"), 3, &extent);
    const int height = extent.cy + 8;
    DRAWITEMSTRUCT d = Draw(height);
    ASSERT_EQ(1, ctl_DrawIconTextItem(nullptr, nullptr, &swatch, &d, 0, nullptr, TEXT("Red"), kRed));
    const int left = MulDiv(2, dpi, 96), top = (height - extent.cy) / 2;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(window, GetPixel(memory, left - 1, top + 1)) << dpi;
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory, left, top + 1)) << "the frame, " << dpi;
    EXPECT_EQ(kRed, GetPixel(memory, left + 1, top + 1)) << dpi;
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory, left + extent.cy - 1, top + 1)) << dpi;
    // The text begins 20 pixels in at 96 dpi: nothing drawn between the square and there.
    const int text = MulDiv(20, dpi, 96);
    int first = -1;
    for (int y = 0; y < height && first < 0; ++y) first = FirstOther(y, left + extent.cy, window);
    EXPECT_GE(first, text) << dpi;
    EXPECT_LT(first, text + extent.cx) << dpi;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    memory = nullptr;
  }
  winsys::sim::SetDisplay({});
}

TEST_F(Entries, AnIconColumnAndAMirroredIconKeepingItsMargin) {
  Surface(96);
  const ListControlInfo icons{LIST_MODE_OPTIONS, 0, 0, LIST_STATE_ICONS, nullptr, nullptr, nullptr, nullptr};
  auto icon = static_cast<HICON>(LoadImageW(dlg_GetResourceModule(), MAKEINTRESOURCEW(801), IMAGE_ICON, 0, 0, 0));
  ASSERT_NE(nullptr, icon);
  DRAWITEMSTRUCT d = Draw(32);
  d.itemState = ODS_SELECTED;
  ASSERT_EQ(1, ctl_DrawIconTextItem(nullptr, nullptr, &icons, &d, 0, nullptr, TEXT("On"),
                                    reinterpret_cast<ULONG_PTR>(icon)));
  const COLORREF first = resource_bitmaps::IconPixel(icon, 0, 0), last = resource_bitmaps::IconPixel(icon, 15, 31);
  EXPECT_EQ(first, GetPixel(memory, 0, 0));
  EXPECT_EQ(last, GetPixel(memory, 15, 31));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), GetPixel(memory, 16, 0)) << "the icon's transparent margin";

  // On a right-to-left DC the picture is mirrored and its 16-column margin stays on the right.
  RECT all{0, 0, 200, 60};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetLayout(memory, LAYOUT_RTL);
  ASSERT_EQ(1, ctl_DrawIconRtl(memory, 0, 0, icon));
  SetLayout(memory, 0);
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(memory, 199 - 15, 0)) << "the margin, on the right of the drawn cell";
  EXPECT_EQ(resource_bitmaps::IconPixel(icon, 15, 0), GetPixel(memory, 199 - 16, 0));
  EXPECT_EQ(first, GetPixel(memory, 199 - 31, 0));
  DestroyIcon(icon);
}

TEST_F(Entries, AnEntryLongerThanTheTextSlotIsReadWithinIt) {
  Open();
  OpenPage({{nullptr, kListBoxClass, 100, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS}}, {});
  Surface(96);
  std::u16string longText(300, u'x');
  SendMessageW(Item(100), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longText.c_str()));
  const ListControlInfo plain{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
  DRAWITEMSTRUCT d = Draw(20);
  d.hwndItem = Item(100);
  EXPECT_EQ(1, ctl_DrawIconTextItem(nullptr, nullptr, &plain, &d, 0, nullptr, nullptr, 0));
  d.itemID = 5;  // no such entry: nothing drawn
  EXPECT_EQ(0, ctl_DrawIconTextItem(nullptr, nullptr, &plain, &d, 0, nullptr, nullptr, 0));
  d.itemID = static_cast<UINT>(-1);
  EXPECT_EQ(0, ctl_DrawIconTextItem(nullptr, nullptr, &plain, &d, 0, nullptr, nullptr, 0));
}

}  // namespace

namespace {

// The colour sample of the colour page, drawn through its recoloured palette:
// entries 2 to 127 follow the colour settings, the others keep their colours.
TEST_F(Pictures, TheColourSampleIsDrawnWithItsRangesRecoloured) {
  HWND sample = OpenColourPagePicture(1282, SS_OWNERDRAW);
  Notify(PSN_SETACTIVE);
  // The first pixel of each palette entry the test looks at, read back from the screen.
  const resource_bitmaps::Dib d = Bitmap(373);
  auto at = [&](int entry) {
    const POINT p = d.FindIndex(entry);
    EXPECT_GE(p.x, 0) << "the sample uses entry " << entry;
    return Repainted(sample, p.x, p.y);
  };
  constexpr int kGreyEntry = 208;  // one of the entries from 128
  EXPECT_EQ(d.Entry(0), at(0));
  EXPECT_EQ(d.Entry(2), at(2));
  SetWorking(270, DDMTYPE_WORD, 1);  // greyscale
  const COLORREF e2 = d.Entry(2);
  const BYTE grey2 = static_cast<BYTE>(((GetRValue(e2) + GetBValue(e2)) * 85 + GetGValue(e2) * 86) >> 8);
  EXPECT_NE(e2, RGB(grey2, grey2, grey2));
  EXPECT_EQ(RGB(grey2, grey2, grey2), at(2));
  EXPECT_EQ(d.Entry(0), at(0)) << "entries 0 and 1 keep their colours";
  EXPECT_EQ(d.Entry(1), at(1)) << "entries 0 and 1 keep their colours";
  EXPECT_EQ(d.Entry(kGreyEntry), at(kGreyEntry)) << "entries from 128 keep theirs";
  Notify(PSN_KILLACTIVE);
  EXPECT_EQ(nullptr, GetPropW(page, TEXT("QRM_SAMPLEIMAGE"))) << "the sample is freed when the page is left";
}

}  // namespace

namespace {

// The output icon beside a colour control follows settings 267 and 437.
TEST_F(Pictures, TheOutputIconFollowsItsSettings) {
  constexpr int kIcon = 1199;
  HWND icon = OpenColourPagePicture(kIcon, SS_ICON);
  SetWorking(267, DDMTYPE_WORD, 4);
  SetWorking(437, DDMTYPE_BYTE, 0);
  Notify(PSN_SETACTIVE);
  // A pixel that icons 361 and 996 both draw (a transparent one is black in
  // the colour image) in different colours tells which one the static shows.
  HICON first = resource_bitmaps::LoadResourceIcon(dlg_GetResourceModule(), 361);
  HICON second = resource_bitmaps::LoadResourceIcon(dlg_GetResourceModule(), 996);
  POINT p{-1, -1};
  for (int i = 0; i < 32 * 32 && p.x < 0; ++i) {
    const COLORREF a = resource_bitmaps::IconPixel(first, i % 32, i / 32);
    const COLORREF b = resource_bitmaps::IconPixel(second, i % 32, i / 32);
    if (a != b && a != 0 && b != 0) p = POINT{i % 32, i / 32};
  }
  ASSERT_GE(p.x, 0);
  auto shown = [&]() { return Repainted(icon, p.x, p.y); };
  EXPECT_EQ(resource_bitmaps::IconPixel(first, p.x, p.y), shown());
  SetWorking(437, DDMTYPE_BYTE, 3);
  MessageContext context = Context();
  pic_SamplePageHandler(&context, UM_REFRESH_CONTROL, 0, 0, Record(kIcon), nullptr);
  EXPECT_EQ(resource_bitmaps::IconPixel(second, p.x, p.y), shown());
  DestroyIcon(first);
  DestroyIcon(second);
}

}  // namespace

namespace {

// A setting icon is kept by a static that shows icons; one that shows none
// leaves no icon behind.
TEST_F(Pictures, OnlyAnIconStaticKeepsTheSettingIcon) {
  constexpr int kIcon = 1531;
  for (DWORD kind : {static_cast<DWORD>(SS_ICON), static_cast<DWORD>(SS_OWNERDRAW)}) {
    HWND icon = OpenColourPagePicture(kIcon, kind);
    SetWorking(1291, DDMTYPE_BOOL, 1);
    SetWorking(322, DDMTYPE_WORD, 0);
    EXPECT_EQ(pic_ShowSettingIcon(page, kIcon), kind == SS_ICON ? 1 : 0) << kind;
    auto held = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    if (kind == SS_ICON) {
      ICONINFO info{};
      EXPECT_TRUE(GetIconInfo(held, &info)) << "the icon the static shows is alive";
      if (info.hbmColor) DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    Close();  // the icon static destroys its icon with itself
  }
}

// The colour page's printer picture: the driver data's pictures over the page background.
TEST_F(Pictures, TheColourPagesPrinterPictureIsComposedFromTheDriverData) {
  dddw::Picture body;
  body.bitmapFile = dddw::MakeBitmapFile(8, 8);  // a diagonal of RGB(0x10, 0x30, 0x80) on white
  file.Add(12, 1, body);
  file.Add(9, 1, dddw::Placement{{}, 2, 3, 1});
  HWND printer = OpenColourPagePicture(1310, SS_OWNERDRAW);
  Notify(PSN_SETACTIVE);
  const COLORREF ink = RGB(0x10, 0x30, 0x80);
  EXPECT_EQ(ink, Repainted(printer, 2 + 1, 3 + 0));
  EXPECT_EQ(RGB(255, 255, 255), Repainted(printer, 2 + 0, 3 + 0));
  EXPECT_NE(ink, Repainted(printer, 1, 3)) << "outside the picture";
}

TEST(MirroredBitmaps, ARightToLeftCopyTurnsTheBitmapOver) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) SetPixel(dc, x, y, x == 0 ? kRed : RGB(0, 0, 255));
  SelectObject(dc, old);
  HBITMAP mirrored = pic_MirrorBitmap(bitmap);
  ASSERT_NE(nullptr, mirrored);
  old = SelectObject(dc, mirrored);
  EXPECT_EQ(kRed, GetPixel(dc, 3, 1));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 0, 1));
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(mirrored);
  DeleteObject(bitmap);
  EXPECT_EQ(nullptr, pic_MirrorBitmap(nullptr));
}

}  // namespace

namespace {

// An 8-bit DIB without biClrUsed goes through a palette of its 256 colours:
// made for the caller when it gives none, the caller's own used when it does.
TEST(PalettedDibs, AnEightBitDibGoesThroughItsPalette) {
  std::vector<uint8_t> dib(40 + 256 * 4 + 4, 0);
  dib[0] = 40, dib[4] = 2, dib[8] = 1, dib[12] = 1, dib[14] = 8;
  dib[40 + 4 * 1 + 2] = 0xFF;  // colour 1 is red
  dib[40 + 256 * 4 + 1] = 1;   // pixel (1, 0) has colour 1
  HPALETTE made = nullptr;
  HBITMAP bitmap = nullptr;
  ASSERT_EQ(PIC_OK, pic_CreateDdbFromDib(nullptr, nullptr, dib.data(), dib.size(), &made, &bitmap));
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(256u, GetPaletteEntries(made, 0, 0, nullptr));
  DeleteObject(bitmap);
  HPALETTE given = made;
  ASSERT_EQ(PIC_OK, pic_CreateDdbFromDib(nullptr, nullptr, dib.data(), dib.size(), &given, &bitmap));
  EXPECT_EQ(made, given);
  EXPECT_EQ(static_cast<DWORD>(OBJ_PAL), GetObjectType(made)) << "the caller's palette is left to the caller";
  DeleteObject(bitmap);
  DeleteObject(made);
  // Without a place for it, the palette made is deleted (the leak check would see it).
  ASSERT_EQ(PIC_OK, pic_CreateDdbFromDib(nullptr, nullptr, dib.data(), dib.size(), nullptr, &bitmap));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(kRed, GetPixel(dc, 1, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

// The list handler's standard drawing takes the entry's own item data: its icon.
TEST_F(Entries, TheStandardDrawingShowsTheEntrysIcon) {
  OpenPage({{nullptr, kListBoxClass, 100, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS}}, {});
  Surface(96);
  auto icon = static_cast<HICON>(LoadImageW(dlg_GetResourceModule(), MAKEINTRESOURCEW(359), IMAGE_ICON, 0, 0, 0));
  ASSERT_NE(nullptr, icon);
  SendMessageW(Item(100), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("On")));
  SendMessageW(Item(100), LB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(icon));
  const ListControlInfo icons{LIST_MODE_OPTIONS, 0, 0, LIST_CHECK_LIST, nullptr, nullptr, nullptr, nullptr};
  DRAWITEMSTRUCT d = Draw(32);
  d.hwndItem = Item(100);
  ASSERT_EQ(1, ctl_DrawListEntry(nullptr, nullptr, &icons, &d, 0));
  EXPECT_NE(resource_bitmaps::IconPixel(icon, 3, 10), GetSysColor(COLOR_WINDOW)) << "a drawn pixel of the icon";
  EXPECT_EQ(resource_bitmaps::IconPixel(icon, 3, 10), GetPixel(memory, 3, 10));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetPixel(memory, 31, 0)) << "the icon's transparent margin";
  DestroyIcon(icon);
}

}  // namespace

}  // namespace picture_controls_test
