// The raster side of the GDI client where only the simulation can reach:
// the screen's depth and dots per inch set by a test, window DCs drawing
// into their top-level windows' surfaces and the screen composing them, and the leak check's view of a bitmap deleted
// while selected.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "modules_test_ids.h"
#include "tools/buildtree/build_tree.h"

namespace sim = winsys::sim;

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);

struct Memory {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Memory(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
  }
  ~Memory() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

}  // namespace

// The mask step of magenta-keyed pictures at every screen depth: magenta
// inverted and XORed with a magenta pixel gives white (on the 8-bit screen
// through the palette's complementary indexes); any other colour does not.
TEST(RasterDepths, MagentaBecomesWhiteAtEveryDepth) {
  for (int depth : {8, 16, 32}) {
    ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, depth}));
    Memory pic(3, 1), mask(3, 1);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(pic.bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, depth);
    SetPixel(pic.dc, 0, 0, kMagenta);
    SetPixel(pic.dc, 1, 0, RGB(255, 0, 0));
    SetPixel(pic.dc, 2, 0, RGB(255, 255, 255));
    HBRUSH magenta = CreateSolidBrush(kMagenta);
    RECT r = {0, 0, 3, 1};
    FillRect(mask.dc, &r, magenta);
    DeleteObject(magenta);
    ASSERT_TRUE(PatBlt(mask.dc, 0, 0, 3, 1, DSTINVERT));
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 3, 1, pic.dc, 0, 0, SRCINVERT));
    EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255)) << depth;
    EXPECT_NE(GetPixel(mask.dc, 1, 0), RGB(255, 255, 255)) << depth;
    EXPECT_NE(GetPixel(mask.dc, 2, 0), RGB(255, 255, 255)) << depth;
  }
}

// Colours through each depth: pure colours come back as they went in
// (5 bits widened to 8 at 16 bits); an 8-bit DIB section's own palette is
// read through, not its indexes, when it is copied into an 8-bit device bitmap.
TEST(RasterDepths, ColoursSurviveEachDepth) {
  for (int depth : {8, 16, 32}) {
    ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, depth}));
    Memory m(4, 1);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int x = 0; x < 4; ++x) SetPixel(m.dc, x, 0, colours[x]);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(m.dc, x, 0), colours[x]) << depth << " " << x;
  }
  // At 16 bits a channel keeps its top 5 bits, widened again by repeating them.
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, 16}));
  {
    Memory m(1, 1);
    SetPixel(m.dc, 0, 0, RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(0x84, 0x84, 0x84));
  }
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, 8}));
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  info.h = {sizeof info.h, 1, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  info.colors[0] = RGBQUAD{0, 255, 0, 0};  // index 0 is green here, black in the device palette
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  static_cast<BYTE*>(bits)[0] = 0;
  HDC sectionDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sectionDc, section);
  Memory m(1, 1);
  ASSERT_TRUE(BitBlt(m.dc, 0, 0, 1, 1, sectionDc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(0, 255, 0));
  SelectObject(sectionDc, old);
  DeleteDC(sectionDc);
  DeleteObject(section);
}

// A window DC draws into the screen inside the window's client area only;
// a copy from it (a screen grab) reads what was drawn there.
TEST(RasterScreen, WindowDcDrawsIntoItsClientArea) {
  HWND w = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 100, 50, 20, 10, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT big = {-5, -5, 100, 100};
  ASSERT_TRUE(FillRect(dc, &big, red));
  DeleteObject(red);
  HDC screen = GetDC(nullptr);
  POINT origin = {0, 0};
  ClientToScreen(w, &origin);
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(GetPixel(screen, origin.x, origin.y), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(screen, origin.x + client.right - 1, origin.y + client.bottom - 1), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(screen, origin.x + client.right, origin.y), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(screen, origin.x - 1, origin.y), RGB(255, 0, 0));
  Memory copy(2, 2);
  ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 2, 2, dc, client.right - 1, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(copy.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(copy.dc, 1, 0), RGB(255, 0, 0));  // past the client area: nothing copied
  ReleaseDC(nullptr, screen);
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

// Each top-level window keeps its own pixels, and the screen shows them
// composed in Z order: a window drawn (a fill, a copy) where a window above
// it covers it keeps that drawing, a read of its own DC there gives its own
// pixels (never the upper window's), the screen shows the upper window
// there, and hiding or destroying the upper window shows the lower one's
// pixels at once, with no repaint. What is drawn on the screen's own DC
// lies on the desktop, under every window.
// A top-level window resized keeps the pixels both sizes share; what it
// gains is drawn into and shown like the rest.
TEST(RasterScreen, AResizedWindowKeepsItsPixels) {
  HWND w = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 300, 300, 20, 10, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  HDC dc = GetDC(w);
  RECT first = {0, 0, 20, 10};
  ASSERT_TRUE(FillRect(dc, &first, red));
  ReleaseDC(w, dc);
  for (const SIZE size : {SIZE{40, 20}, SIZE{40, 10}, SIZE{10, 20}}) {
    SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
    ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW));
    dc = GetDC(w);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 305, 305), RGB(255, 0, 0));
    RECT gained = {size.cx - 1, size.cy - 1, size.cx, size.cy};
    ASSERT_TRUE(FillRect(dc, &gained, blue));
    EXPECT_EQ(GetPixel(dc, size.cx - 1, size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen, 300 + size.cx - 1, 300 + size.cy - 1), RGB(0, 0, 255));
    ReleaseDC(nullptr, screen);
    ReleaseDC(w, dc);
  }
  DeleteObject(red);
  DeleteObject(blue);
  DestroyWindow(w);
}

TEST(RasterScreen, EachTopLevelWindowKeepsItsOwnPixels) {
  HWND below = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 200, 200, 40, 20, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(below, nullptr);
  HDC screen = GetDC(nullptr), lower = GetDC(below);
  RECT all = {0, 0, 40, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
  Memory blue(40, 20);
  HBRUSH blueBrush = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(blue.dc, &all, blueBrush);
  DeleteObject(blueBrush);
  const struct {
    const char* how;
    bool (*draw)(HDC dc, const RECT& r, HBRUSH brush, HDC source);
    COLORREF ink;
  } draws[] = {
      {"fill", [](HDC dc, const RECT& r, HBRUSH brush, HDC) { return FillRect(dc, &r, brush) != 0; }, RGB(255, 0, 0)},
      {"copy", [](HDC dc, const RECT& r, HBRUSH, HDC source) {
         return BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY) != 0;
       }, RGB(0, 0, 255)},
  };
  for (bool destroy : {false, true})
    for (const auto& d : draws) {
      SCOPED_TRACE(std::string(d.how) + (destroy ? " destroyed" : " hidden"));
      HWND above = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 220, 205, 40, 10, below,
                                   nullptr, nullptr, nullptr);
      ASSERT_NE(above, nullptr);
      HDC upper = GetDC(above);
      ASSERT_TRUE(FillRect(upper, &all, green));
      ASSERT_TRUE(d.draw(lower, all, red, blue.dc));
      // The upper window covers x 220 to 259 and y 205 to 214 of the screen.
      const struct {
        int x, y;
        bool covered;
      } points[] = {{219, 210, false}, {220, 210, true}, {225, 204, false}, {225, 205, true},
                    {239, 214, true},  {239, 215, false}, {245, 210, true}};
      for (const auto& p : points)
        EXPECT_EQ(GetPixel(screen, p.x, p.y), p.covered ? RGB(0, 255, 0) : d.ink) << p.x << ", " << p.y;
      // Read through its own DC, the lower window has its own pixels there,
      // by the pixel and by a copy.
      EXPECT_EQ(GetPixel(lower, 25, 10), d.ink);
      Memory copy(40, 20);
      ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 40, 20, lower, 0, 0, SRCCOPY));
      EXPECT_EQ(GetPixel(copy.dc, 25, 10), d.ink);
      EXPECT_EQ(GetPixel(copy.dc, 39, 19), d.ink);
      ReleaseDC(above, upper);
      if (destroy) DestroyWindow(above);
      else ShowWindow(above, SW_HIDE);
      EXPECT_EQ(GetPixel(screen, 225, 210), d.ink);
      Memory grab(40, 20);
      ASSERT_TRUE(BitBlt(grab.dc, 0, 0, 40, 20, screen, 200, 200, SRCCOPY));
      EXPECT_EQ(GetPixel(grab.dc, 25, 10), d.ink);
      if (!destroy) DestroyWindow(above);
    }
  ASSERT_TRUE(FillRect(screen, &all, green));
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(0, 255, 0));
  RECT underBelow = {200, 200, 210, 210};
  ASSERT_TRUE(FillRect(screen, &underBelow, green));
  EXPECT_EQ(GetPixel(screen, 205, 205), RGB(0, 0, 255));  // the window lies over the desktop
  ShowWindow(below, SW_HIDE);
  EXPECT_EQ(GetPixel(screen, 205, 205), RGB(0, 255, 0));
  DeleteObject(red);
  DeleteObject(green);
  ReleaseDC(below, lower);
  ReleaseDC(nullptr, screen);
  DestroyWindow(below);
}

// The i386 tree draws no glyphs (it has no FreeType).
#ifdef WINSYS_TESTS_HAVE_FREETYPE
// Text on the screen (a window's DC) is smoothed on a screen of more than
// 256 colours unless its font asks for none (NONANTIALIASED_QUALITY): its
// edges are colours between the text's and the background's, each the text
// colour blended into the pixel under it by how much of the pixel the glyph
// covers. On a 256-colour screen, or for such a font, it is one-bit: two
// colours only.
TEST(RasterScreen, WindowTextIsSmoothedOnScreensOfMoreThan256Colours) {
  const COLORREF ink = RGB(200, 0, 0), under = RGB(0, 0, 200);
  const BYTE qualities[] = {DEFAULT_QUALITY, DRAFT_QUALITY, PROOF_QUALITY, ANTIALIASED_QUALITY,
                            CLEARTYPE_NATURAL_QUALITY, NONANTIALIASED_QUALITY};
  for (int depth : {8, 16, 32}) {
    ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, depth}));
    HWND w = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 10, 10, 120, 30, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    HDC dc = GetDC(w);
    for (BYTE quality : qualities) {
      SCOPED_TRACE(testing::Message() << depth << "-bit screen, quality " << int{quality});
      LOGFONTW lf{};
      lf.lfHeight = -11;
      lf.lfQuality = quality;
      lstrcpyW(lf.lfFaceName, TEXT("MS Shell Dlg"));
      HFONT font = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      HBRUSH blue = CreateSolidBrush(under);
      RECT all = {0, 0, 120, 30};
      FillRect(dc, &all, blue);
      DeleteObject(blue);
      SetTextColor(dc, ink);
      SetBkMode(dc, TRANSPARENT);
      ASSERT_TRUE(TextOutW(dc, 2, 2, TEXT("Standard"), 8)) << GetLastError();
      std::set<COLORREF> colours;
      int offLine = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
          const COLORREF c = GetPixel(dc, x, y);
          colours.insert(c);
          // At 32 bits each pixel is the exact mix: red and blue add up to 200, no green.
          if (depth == 32) offLine += GetGValue(c) != 0 || std::abs(GetRValue(c) + GetBValue(c) - 200) > 1;
        }
      const bool smoothed = depth > 8 && quality != NONANTIALIASED_QUALITY;
      EXPECT_EQ(colours.size() > 2, smoothed) << colours.size() << " colours";
      EXPECT_GE(colours.size(), 2u);
      EXPECT_EQ(offLine, 0);
      SelectObject(dc, old);
      DeleteObject(font);
    }
    ReleaseDC(w, dc);
    DestroyWindow(w);
  }
}
#endif

// DrawIcon draws at the system's icon size: 48 pixels at 144 dpi.
TEST(RasterScreen, DrawIconFollowsTheDpi) {
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 144, 32}));
  const int n = 32;
  WORD andBits[n * 2] = {};  // all drawn
  DWORD xorBits[n * n];
  for (DWORD& p : xorBits) p = 0x0000FF;  // blue
  HICON icon = CreateIcon(nullptr, n, n, 1, 32, reinterpret_cast<const BYTE*>(andBits),
                          reinterpret_cast<const BYTE*>(xorBits));
  ASSERT_NE(icon, nullptr);
  Memory m(60, 60);
  ASSERT_TRUE(DrawIcon(m.dc, 0, 0, icon));
  EXPECT_EQ(GetPixel(m.dc, 47, 47), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 48, 47), RGB(0, 0, 0));
  DestroyIcon(icon);
}

// A bitmap deleted while selected stays in the leak count until its DC
// lets go of it (DeleteDC here).
TEST(RasterObjects, PendingDeleteIsALiveObjectUntilDeselected) {
  const size_t before = sim::LiveGdiObjects();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(2, 2, 1, 1, nullptr);
  SelectObject(dc, b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(sim::LiveGdiObjects(), before + 2);
  EXPECT_EQ(GetObjectType(b), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(sim::LiveGdiObjects(), before);
  EXPECT_EQ(GetObjectType(b), 0u);
}

namespace {

// The resource file, loaded from where the package's code finds it.
struct ResourceFile {
  HMODULE module = nullptr;
  ResourceFile() {
    const WCHAR* path = TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tolvres.dll");
    if (sim::PlaceModule(path, tolv_build::BuildPath(TOLVRES_HOST))) module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~ResourceFile() {
    if (module) FreeLibrary(module);
  }
};

COLORREF PixelOf(HBITMAP b, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

}  // namespace

// The resource file's pictures are drawings the size of a picture control
// (60 x 39): value and finishing illustrations over a magenta (transparent)
// ground, each its own drawing; 8-bit colour illustrations and the
// 256-colour sample 373 with a grey edge; the pattern 374; ids the pictures
// never name are not there.
TEST(ResourcePictures, BitmapsAreDrawingsOfTheirControlsSize) {
  ResourceFile res;
  ASSERT_NE(res.module, nullptr);
  std::vector<std::vector<COLORREF>> drawings;
  for (int id : {5314, 5412, 5514, 5547, 5589, 5590, 5613, 5614, 5645, 5646, 5660}) {
    HBITMAP b = LoadBitmapW(res.module, MAKEINTRESOURCEW(id));
    ASSERT_NE(b, nullptr) << id;
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 60) << id;
    EXPECT_EQ(bm.bmHeight, 39) << id;
    EXPECT_EQ(PixelOf(b, 0, 0), RGB(255, 0, 255)) << id << ": the transparent ground";
    std::vector<COLORREF> pixels;
    for (int y = 0; y < bm.bmHeight; ++y)
      for (int x = 0; x < bm.bmWidth; ++x) pixels.push_back(PixelOf(b, x, y));
    EXPECT_GE(std::set<COLORREF>(pixels.begin(), pixels.end()).size(), 4u) << id << ": a drawing";
    EXPECT_EQ(std::find(drawings.begin(), drawings.end(), pixels), drawings.end()) << id << ": a drawing of its own";
    drawings.push_back(pixels);
    DeleteObject(b);
  }
  for (int id : {5319, 5326, 5515, 5546, 5652, 904, 927}) {
    EXPECT_EQ(FindResourceW(res.module, MAKEINTRESOURCEW(id), RT_BITMAP), nullptr) << id;
  }
  struct Dib {
    int id, bits, colours, width;
  } dibs[] = {{373, 8, 256, 60}, {915, 8, 256, 60}, {374, 24, 0, 8}, {5412, 24, 0, 60}};
  for (const Dib& d : dibs) {
    HRSRC r = FindResourceW(res.module, MAKEINTRESOURCEW(d.id), RT_BITMAP);
    ASSERT_NE(r, nullptr) << d.id;
    BITMAPINFOHEADER h{};
    std::memcpy(&h, LockResource(LoadResource(res.module, r)), sizeof h);
    EXPECT_EQ(h.biBitCount, d.bits) << d.id;
    EXPECT_EQ(static_cast<int>(h.biClrUsed), d.colours) << d.id;
    EXPECT_EQ(h.biWidth, d.width) << d.id;
  }
  const COLORREF edge = RGB(160, 160, 160);
  HBITMAP colour = LoadBitmapW(res.module, MAKEINTRESOURCEW(915));
  EXPECT_EQ(PixelOf(colour, 0, 0), edge);
  EXPECT_NE(PixelOf(colour, 30, 19), edge);
  DeleteObject(colour);
  HBITMAP sample = LoadBitmapW(res.module, MAKEINTRESOURCEW(373));
  EXPECT_EQ(PixelOf(sample, 0, 0), edge);
  EXPECT_EQ(PixelOf(sample, 5, 2), RGB(60, 110, 230));  // the sky: entry 98, the first of the blues
  DeleteObject(sample);
}

// Icons are drawn on a pale tile; those of the output settings keep a
// transparent right margin (8 or 16 columns) that their masks show.
TEST(ResourcePictures, IconsAndTheirMargins) {
  ResourceFile res;
  ASSERT_NE(res.module, nullptr);
  struct Case {
    int id, margin;
  } cases[] = {{359, 8}, {372, 8}, {801, 16}, {808, 16}, {996, 0}, {999, 0}};
  Memory m(32, 32);
  const COLORREF white = RGB(255, 255, 255);
  for (const Case& c : cases) {
    HICON icon = LoadIconW(res.module, MAKEINTRESOURCEW(c.id));
    ASSERT_NE(icon, nullptr) << c.id;
    RECT all = {0, 0, 32, 32};
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(DrawIconEx(m.dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_NE(GetPixel(m.dc, 0, 5), white) << c.id;
    EXPECT_NE(GetPixel(m.dc, 31 - c.margin, 5), white) << c.id;
    if (c.margin) {
      EXPECT_EQ(GetPixel(m.dc, 32 - c.margin, 5), white) << c.id;
    }
    DestroyIcon(icon);
  }
}

// LoadBitmapW reads a bitmap resource only when its colour table and rows
// lie inside it.
TEST(ResourcePictures, LoadBitmapChecksTheDibAgainstItsResource) {
  HMODULE self = GetModuleHandleW(nullptr);
  struct Case {
    int id;
    bool loads;
  } cases[] = {{IDB_EXACT, true}, {IDB_ROWS_CUT, false}, {IDB_TABLE_CUT, false}};
  for (const Case& c : cases) {
    SetLastError(0);
    HBITMAP b = LoadBitmapW(self, MAKEINTRESOURCEW(c.id));
    EXPECT_EQ(b != nullptr, c.loads) << c.id;
    if (b) {
      EXPECT_EQ(PixelOf(b, 3, 3), RGB(0x40, 0x40, 0x40));
      DeleteObject(b);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.id;
    }
  }
}

// On an 8-bit screen a window that realises a palette changes the system
// palette: every top-level window hears WM_PALETTECHANGED naming it. A
// memory DC's palette, the default palette and a true-colour screen change
// nothing.
namespace {
int g_paletteChanged = 0;
HWND g_paletteChangedBy = nullptr;
LRESULT CALLBACK PaletteWatcher(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PALETTECHANGED) ++g_paletteChanged, g_paletteChangedBy = reinterpret_cast<HWND>(wp);
  return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

TEST(RasterPalettes, RealisingOnAPaletteScreenTellsEveryWindow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaletteWatcher;
  wc.lpszClassName = TEXT("TolvPaletteWatcher");
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND a = CreateWindowExW(0, wc.lpszClassName, TEXT("a"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, wc.lpszClassName, TEXT("b"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct {
    WORD version, count;
    PALETTEENTRY entries[3];
  } logical = {0x300, 3, {}};
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
  HDC window = GetDC(a), memory = CreateCompatibleDC(nullptr);
  struct Case {
    int depth;
    HDC dc;
    bool select;
    UINT mapped;
    int heard;
  } cases[] = {{8, window, true, 3, 2}, {8, memory, true, 3, 0}, {8, window, false, 0, 0}, {32, window, true, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, c.depth}));
    g_paletteChanged = 0;
    HPALETTE old = c.select ? SelectPalette(c.dc, palette, FALSE) : nullptr;
    EXPECT_EQ(RealizePalette(c.dc), c.mapped);
    EXPECT_EQ(g_paletteChanged, c.heard);
    if (c.heard) {
      EXPECT_EQ(g_paletteChangedBy, a);
    }
    if (old) SelectPalette(c.dc, old, FALSE);
  }
  ReleaseDC(a, window);
  DeleteDC(memory);
  DeleteObject(palette);
  DestroyWindow(a);
  DestroyWindow(b);
  UnregisterClassW(wc.lpszClassName, nullptr);
}

// The drawing calls refuse a handle that is no DC, and a printer DC, which
// draws through its driver only.
TEST(RasterObjects, RefusalsOfDrawingCalls) {
  RECT r = {0, 0, 1, 1};
  HDC bad = reinterpret_cast<HDC>(0x1234);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  SetLastError(0);
  EXPECT_EQ(FillRect(bad, &r, black), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(FrameRect(bad, &r, black), 0);
  EXPECT_FALSE(DrawFocusRect(bad, &r));
  EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
  Memory m(2, 2);
  SetLastError(0);
  EXPECT_EQ(FillRect(m.dc, nullptr, black), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FillRect(m.dc, &r, reinterpret_cast<HBRUSH>(0x5678)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DrawIconEx(m.dc, 0, 0, reinterpret_cast<HICON>(0x5678), 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DrawFocusRect(m.dc, nullptr));
  EXPECT_EQ(GetSysColorBrush(-1), nullptr);
  EXPECT_EQ(GetSysColorBrush(31), nullptr);  // past the last system colour (30, the menu bar's)
  EXPECT_NE(GetSysColorBrush(30), nullptr);
  // Corners that do not fit an int fail the call; the last ones that fit draw (nothing, off the bitmap).
  // A negative extent counts back from the corner pixel, inclusive.
  struct Case {
    int x, w;
    bool ok;
  } corners[] = {{INT_MAX - 10, 10, true}, {INT_MAX - 10, 11, false}, {INT_MIN, -2, false}, {INT_MIN + 1, -2, true}};
  for (const Case& c : corners) {
    SetLastError(0);
    EXPECT_EQ(PatBlt(m.dc, c.x, 0, c.w, 1, BLACKNESS) != FALSE, c.ok) << c.x << " " << c.w;
    EXPECT_EQ(BitBlt(m.dc, 0, 0, 1, 1, m.dc, c.x, 0, SRCCOPY) != FALSE, true);
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW));
    }
  }
  EXPECT_FALSE(StretchBlt(m.dc, 0, 0, 1, 1, m.dc, INT_MAX, 0, 1, 1, SRCCOPY));
}

namespace {

// A top-down DIB section selected into a memory DC, its bytes at hand.
struct Section {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
  size_t size = 0;
  Section(int w, int h, int depth) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[256];  // 8 bits: one table for all sections
    } info{};
    info.h = {sizeof info.h, w, -h, 1, static_cast<WORD>(depth), BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i)
      info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    info.colors[255] = RGBQUAD{255, 255, 255, 0};  // white's index has every bit
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    size = ((static_cast<size_t>(w) * depth + 31) / 32) * 4 * static_cast<size_t>(h);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Section() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  std::vector<BYTE> Bytes() const { return std::vector<BYTE>(bits, bits + size); }
};

}  // namespace

// Copies and fills that give every pixel a value of its own come out as the
// general raster operation gives them: a plain copy (SRCCOPY) as a white
// pattern ANDed with the source (MERGECOPY), within one bitmap and past the
// source's edge too, with the bits a pixel value does not have (the fourth
// byte at 32 bits, the top bit at 16) cleared alike; a fill (PATCOPY) with
// a solid or a hatched brush as the brush ORed onto black, inside the clip
// region only; an operation that keeps the destination changes nothing.
TEST(RasterOperations, PlainCopiesAndFillsMatchTheGeneralOperation) {
  const struct {
    int dx, dy, sx, sy, w, h;
    bool within;  // source and destination in one bitmap
    int sw = 0, sh = 0;  // the source's size where it is stretched
  } copies[] = {
      {0, 0, 0, 0, 7, 4, false}, {2, 1, 0, 0, 5, 3, false}, {0, 0, -3, -1, 7, 4, false},
      {0, 0, 0, 2, 7, 4, false},  // rows below the source's last
      {1, 0, 0, 0, 6, 4, true},  {0, 1, 2, 0, 5, 3, true},
      {0, 0, 0, 0, 7, 4, false, 4, 4}, {0, 0, 0, 0, 7, 4, false, 7, 2},  // stretched one way only
  };
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), paint = CreateSolidBrush(RGB(12, 200, 99));
  for (int depth : {8, 24, 32}) {
    for (const auto& c : copies) {
      SCOPED_TRACE(::testing::Message() << depth << " bits, copy to " << c.dx << "," << c.dy << " from " << c.sx
                                        << "," << c.sy << (c.within ? " within" : ""));
      Section source(7, 4, depth), plain(7, 4, depth), general(7, 4, depth);
      for (size_t i = 0; i < source.size; ++i) {
        source.bits[i] = static_cast<BYTE>(i * 37 + 11);
        plain.bits[i] = general.bits[i] = static_cast<BYTE>(i * 91 + 5);
      }
      if (c.within) {
        std::memcpy(plain.bits, source.bits, source.size);
        std::memcpy(general.bits, source.bits, source.size);
      }
      const int sw = c.sw ? c.sw : c.w, sh = c.sh ? c.sh : c.h;
      ASSERT_TRUE(StretchBlt(plain.dc, c.dx, c.dy, c.w, c.h, c.within ? plain.dc : source.dc, c.sx, c.sy, sw, sh,
                             SRCCOPY));
      HGDIOBJ was = SelectObject(general.dc, white);
      ASSERT_TRUE(StretchBlt(general.dc, c.dx, c.dy, c.w, c.h, c.within ? general.dc : source.dc, c.sx, c.sy, sw, sh,
                             MERGECOPY));
      SelectObject(general.dc, was);
      EXPECT_EQ(plain.Bytes(), general.Bytes());
    }
  }
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(12, 200, 99));
  for (int depth : {1, 4, 8, 24, 32}) {
    for (HBRUSH brush : {paint, hatch}) {
      SCOPED_TRACE(::testing::Message() << depth << " bits, fill with the " << (brush == paint ? "solid" : "hatched")
                                        << " brush");
      Section plain(7, 4, depth), general(7, 4, depth);
      std::memset(plain.bits, 0, plain.size);
      std::memset(general.bits, 0, general.size);
      HRGN clip = CreateRectRgn(1, 1, 5, 3);  // the fill reaches only the region's pixels
      for (const Section* s : {&plain, &general}) SelectClipRgn(s->dc, clip);
      DeleteObject(clip);
      const RECT r{0, 0, 6, 4};
      ASSERT_NE(FillRect(plain.dc, &r, brush), 0);
      HGDIOBJ was = SelectObject(general.dc, brush);
      ASSERT_TRUE(PatBlt(general.dc, 0, 0, 6, 4, 0x00FA0089));  // P | D
      SelectObject(general.dc, was);
      EXPECT_EQ(plain.Bytes(), general.Bytes());
      // A fill wholly beside the bitmap changes nothing.
      const RECT beside{7, 0, 9, 4};
      ASSERT_NE(FillRect(plain.dc, &beside, brush), 0);
      EXPECT_EQ(plain.Bytes(), general.Bytes());
      // An operation that keeps the destination (D) changes nothing.
      was = SelectObject(plain.dc, brush);
      ASSERT_TRUE(PatBlt(plain.dc, 0, 0, 6, 4, 0x00AA0029));
      SelectObject(plain.dc, was);
      EXPECT_EQ(plain.Bytes(), general.Bytes());
    }
  }
  DeleteObject(hatch);
  // A 16-bit bitmap made with bits of its own, the top bits set: the copy
  // clears them as the general operation does.
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, 16}));
  std::vector<BYTE> initial(7 * 2 * 4);
  for (size_t i = 0; i < initial.size(); ++i) initial[i] = static_cast<BYTE>(i * 37 + 0x80);
  HBITMAP own = CreateBitmap(7, 4, 1, 16, initial.data());
  HDC ownDc = CreateCompatibleDC(nullptr);
  HGDIOBJ ownOld = SelectObject(ownDc, own);
  Memory plain(7, 4), general(7, 4);
  ASSERT_TRUE(BitBlt(plain.dc, 1, 0, 6, 4, ownDc, 0, 0, SRCCOPY));
  HGDIOBJ was = SelectObject(general.dc, white);
  ASSERT_TRUE(BitBlt(general.dc, 1, 0, 6, 4, ownDc, 0, 0, MERGECOPY));
  SelectObject(general.dc, was);
  std::vector<BYTE> a(initial.size()), b(initial.size());
  ASSERT_EQ(GetBitmapBits(plain.bitmap, static_cast<LONG>(a.size()), a.data()), static_cast<LONG>(a.size()));
  ASSERT_EQ(GetBitmapBits(general.bitmap, static_cast<LONG>(b.size()), b.data()), static_cast<LONG>(b.size()));
  EXPECT_EQ(a, b);
  EXPECT_NE(a[3], 0);  // a copied pixel
  // Into bitmaps whose pixels have their top bits set: the pixels beside
  // the copied ones keep them.
  HBITMAP intoPlain = CreateBitmap(7, 4, 1, 16, initial.data()), intoGeneral = CreateBitmap(7, 4, 1, 16, initial.data());
  HDC intoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ intoOld = SelectObject(intoDc, intoPlain);
  ASSERT_TRUE(BitBlt(intoDc, 1, 0, 3, 4, plain.dc, 0, 0, SRCCOPY));
  SelectObject(intoDc, intoGeneral);
  was = SelectObject(intoDc, white);
  ASSERT_TRUE(BitBlt(intoDc, 1, 0, 3, 4, plain.dc, 0, 0, MERGECOPY));
  SelectObject(intoDc, was);
  SelectObject(intoDc, intoOld);
  ASSERT_EQ(GetBitmapBits(intoPlain, static_cast<LONG>(a.size()), a.data()), static_cast<LONG>(a.size()));
  ASSERT_EQ(GetBitmapBits(intoGeneral, static_cast<LONG>(b.size()), b.data()), static_cast<LONG>(b.size()));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a[2 * 4 + 1], initial[2 * 4 + 1]) << "the pixel after the copy keeps its top bit";
  DeleteDC(intoDc);
  DeleteObject(intoPlain);
  DeleteObject(intoGeneral);
  SelectObject(ownDc, ownOld);
  DeleteDC(ownDc);
  DeleteObject(own);
  DeleteObject(white);
  DeleteObject(paint);
}
