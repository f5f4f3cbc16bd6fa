// Fonts and text metrics on a DC without a driver: logical font objects and
// the stock fonts, and the rules that tie a font's height to its metrics and
// a string's extent to its characters.
#include "check.h"

namespace conf_gdi_text {

namespace {

HFONT MakeFont(LONG height, const WCHAR* face) {
  LOGFONTW lf;
  memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

}  // namespace

CONF_TEST(Gdi, FontObjects) {
  CHECK(CreateFontIndirectW(nullptr) == nullptr);
  LOGFONTW lf;
  memset(&lf, 0, sizeof lf);
  lf.lfHeight = -13;
  lf.lfItalic = 1;
  for (int i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = (WCHAR)('a' + i % 26);  // no terminating zero
  HFONT font = CreateFontIndirectW(&lf);
  CHECK(font != nullptr);
  CHECK_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
  // GetObjectW: the size without a buffer, else as much as the buffer holds;
  // the face name is kept as given, all 32 characters.
  CHECK_EQ(GetObjectW(font, 0, nullptr), (int)sizeof(LOGFONTW));
  LOGFONTW back;
  memset(&back, 0x55, sizeof back);
  CHECK_EQ(GetObjectW(font, 8, &back), 8);
  CHECK_EQ(back.lfHeight, -13);
  CHECK_EQ(back.lfEscapement, (LONG)0x55555555);
  CHECK_EQ(GetObjectW(font, sizeof back + 10, &back), (int)sizeof(LOGFONTW));
  CHECK_EQ(back.lfItalic, 1);
  CHECK_EQ(back.lfFaceName[30], (WCHAR)('a' + 30 % 26));
  CHECK_EQ(back.lfFaceName[31], (WCHAR)('a' + 31 % 26));

  // A DC starts with the system font; SelectObject answers the previous font.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ system = GetStockObject(SYSTEM_FONT);
  CHECK(system != nullptr);
  CHECK_EQ(GetObjectType(system), (DWORD)OBJ_FONT);
  CHECK(SelectObject(dc, font) == system);
  CHECK(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)) == (HGDIOBJ)font);
  CHECK(SelectObject(dc, system) == GetStockObject(DEFAULT_GUI_FONT));
  // Stock fonts survive DeleteObject.
  CHECK(DeleteObject(system));
  CHECK_EQ(GetObjectType(system), (DWORD)OBJ_FONT);
  CHECK(DeleteObject(font));
  CHECK(DeleteObject(font) == FALSE);
  CHECK(SelectObject(dc, font) == nullptr);
  CHECK(DeleteDC(dc));
}

// A negative height is the character (em) height: the cell less its
// internal leading; a positive one the cell height. Both in logical units,
// so under a mapping that doubles every length the same numbers come back.
CONF_TEST(Gdi, FontHeightsAndMetrics) {
  HDC dc = CreateCompatibleDC(nullptr);
  const LONG heights[] = {-12, -40, 30, 97};
  for (int scaled = 0; scaled < 2; ++scaled) {
    if (scaled) {
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, 1, 1, nullptr);
      SetViewportExtEx(dc, 2, 2, nullptr);
    }
    for (LONG h : heights) {
      HFONT font = MakeFont(h, TEXT("DejaVu Sans"));
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICW tm;
      memset(&tm, 0, sizeof tm);
      CHECK(GetTextMetricsW(dc, &tm));
      // The internal leading is rounded on its own (Wine's em comes out one
      // short at some sizes), and device values scaled back to logical units
      // are rounded one by one, so those sums may be one off.
      const LONG emOff = tm.tmHeight - tm.tmInternalLeading + h;
      const LONG cellOff = tm.tmHeight - h;
      const LONG sumOff = tm.tmAscent + tm.tmDescent - tm.tmHeight;
      if (h < 0) {
        CHECK(emOff * emOff <= 1);
      } else if (!scaled) {
        CHECK_EQ(cellOff, 0);
      } else {
        CHECK(cellOff * cellOff <= 1);
      }
      CHECK(scaled ? sumOff * sumOff <= 1 : sumOff == 0);
      CHECK(tm.tmPitchAndFamily & TMPF_TRUETYPE);
      CHECK(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set: variable pitch
      CHECK_EQ(tm.tmWeight, FW_NORMAL);
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  CHECK(DeleteDC(dc));
}

// GDI does not kern: a string's extent is the sum of its characters'
// extents, and its height the font's cell height.
CONF_TEST(Gdi, TextExtentIsTheSumOfTheAdvances) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = MakeFont(-37, TEXT("DejaVu Sans"));
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  CHECK(GetTextMetricsW(dc, &tm));
  const WCHAR text[] = TEXT("Hello, world AV To");
  const int n = (int)(sizeof text / sizeof text[0]) - 1;
  SIZE whole;
  CHECK(GetTextExtentPoint32W(dc, text, n, &whole));
  LONG sum = 0;
  for (int i = 0; i < n; ++i) {
    SIZE one;
    CHECK(GetTextExtentPoint32W(dc, text + i, 1, &one));
    CHECK_EQ(one.cy, tm.tmHeight);
    sum += one.cx;
  }
  CHECK_EQ(whole.cx, sum);
  CHECK_EQ(whole.cy, tm.tmHeight);
  // DrawTextW measures with the selected font alike.
  RECT box = {3, 4, 3, 4};
  CHECK_EQ(DrawTextW(dc, text, n, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX), tm.tmHeight);
  CHECK_EQ(box.right - box.left, whole.cx);
  CHECK_EQ(box.bottom - box.top, tm.tmHeight);
  SIZE none = {5, 5};
  CHECK(GetTextExtentPoint32W(dc, text, 0, &none));
  CHECK_EQ(none.cx, 0);
  SetLastError(0);
  CHECK(GetTextExtentPoint32W(dc, text, -1, &none) == FALSE);
  SelectObject(dc, old);
  DeleteObject(font);
  CHECK(DeleteDC(dc));
}

// Stock pens and brushes: a DC starts with the black pen and the white
// brush, SelectObject answers them, and DeleteObject leaves them alone.
// SetROP2 answers the previous mix and refuses one outside R2_BLACK..R2_WHITE.
CONF_TEST(Gdi, StockPensBrushesAndMixes) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  CHECK(SelectObject(dc, pen) == GetStockObject(BLACK_PEN));
  CHECK(SelectObject(dc, brush) == GetStockObject(WHITE_BRUSH));
  CHECK(SelectObject(dc, GetStockObject(NULL_PEN)) == (HGDIOBJ)pen);
  CHECK(SelectObject(dc, GetStockObject(HOLLOW_BRUSH)) == (HGDIOBJ)brush);
  CHECK(GetStockObject(NULL_BRUSH) == GetStockObject(HOLLOW_BRUSH));
  CHECK_EQ(GetObjectType(GetStockObject(NULL_PEN)), (DWORD)OBJ_PEN);
  CHECK_EQ(GetObjectType(GetStockObject(GRAY_BRUSH)), (DWORD)OBJ_BRUSH);
  CHECK(DeleteObject(GetStockObject(BLACK_PEN)));
  CHECK_EQ(GetObjectType(GetStockObject(BLACK_PEN)), (DWORD)OBJ_PEN);
  CHECK(DeleteObject(pen));
  CHECK(DeleteObject(brush));

  CHECK_EQ(GetROP2(dc), R2_COPYPEN);
  CHECK_EQ(SetROP2(dc, R2_NOTCOPYPEN), R2_COPYPEN);
  CHECK_EQ(SetROP2(dc, R2_WHITE), R2_NOTCOPYPEN);
  CHECK_EQ(SetROP2(dc, R2_WHITE + 1), 0);
  CHECK_EQ(SetROP2(dc, R2_BLACK - 1), 0);
  CHECK_EQ(GetROP2(dc), R2_WHITE);
  CHECK_EQ(SetROP2(dc, R2_BLACK), R2_WHITE);
  CHECK_EQ(GetROP2(dc), R2_BLACK);
  POINT org = {7, 7};
  SetWindowOrgEx(dc, 3, -4, nullptr);
  CHECK(GetWindowOrgEx(dc, &org));
  CHECK_EQ(org.x, 3);
  CHECK_EQ(org.y, -4);
  SetViewportOrgEx(dc, -5, 6, nullptr);
  CHECK(GetViewportOrgEx(dc, &org));
  CHECK_EQ(org.x, -5);
  CHECK_EQ(org.y, 6);
  CHECK(DeleteDC(dc));
}

namespace {

// A white 32-bit top-down DIB section in a memory DC, with black text in
// transparent mode.
struct InkCanvas {
  static const int kWidth = 120, kHeight = 40;
  HDC dc = CreateCompatibleDC(nullptr);
  DWORD* bits = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  InkCanvas() {
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    oldBitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
  }
  ~InkCanvas() {
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Clear() {
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
  }
  bool Inked(int x, int y) const { return (bits[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF; }
  // Inked pixels inside and outside `r`, and the ink's bounds.
  void Count(const RECT& r, int* inside, int* outside, RECT* bounds) const {
    *inside = *outside = 0;
    *bounds = RECT{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!Inked(x, y)) continue;
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ++*(in ? inside : outside);
        if (x < bounds->left) bounds->left = x;
        if (y < bounds->top) bounds->top = y;
        if (x > bounds->right) bounds->right = x;
        if (y > bounds->bottom) bounds->bottom = y;
      }
  }
};

}  // namespace

// DrawTextW draws on a memory DC: its lines inside the rectangle (clipped to
// it unless DT_NOCLIP), placed by DT_RIGHT, and a line too long for a
// DT_END_ELLIPSIS rectangle ends in "..." (dots: ink only low in the line).
CONF_TEST(Gdi, DrawTextDrawsOnAMemoryDc) {
  InkCanvas c;
  CHECK(c.bits != nullptr);
  HFONT font = MakeFont(-20, TEXT("DejaVu Sans"));
  HGDIOBJ old = SelectObject(c.dc, font);
  int inside = 0, outside = 0;
  RECT ink;

  c.Clear();
  RECT box = {10, 5, 110, 35};
  CHECK(DrawTextW(c.dc, TEXT("Wg"), -1, &box, DT_SINGLELINE | DT_NOPREFIX) > 0);
  c.Count(box, &inside, &outside, &ink);
  CHECK(inside > 0);
  CHECK_EQ(outside, 0);
  CHECK(ink.left < 30);

  // DT_RIGHT: the text at the rectangle's right edge.
  c.Clear();
  CHECK(DrawTextW(c.dc, TEXT("W"), -1, &box, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX) > 0);
  c.Count(box, &inside, &outside, &ink);
  CHECK(inside > 0);
  CHECK(ink.left > 80);

  // Clipped to the rectangle, unless DT_NOCLIP.
  const WCHAR wide[] = TEXT("WWWWWWWWWW");
  RECT narrow = {10, 5, 50, 35};
  c.Clear();
  DrawTextW(c.dc, wide, -1, &narrow, DT_SINGLELINE | DT_NOPREFIX);
  c.Count(narrow, &inside, &outside, &ink);
  CHECK(inside > 0);
  CHECK_EQ(outside, 0);
  c.Clear();
  DrawTextW(c.dc, wide, -1, &narrow, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  c.Count(narrow, &inside, &outside, &ink);
  CHECK(outside > 0);

  // The ellipsis: the last inked columns are the dots, low in the line, where
  // a cut "W" would reach the top of its letters.
  int top = 0;
  for (int ellipsis = 0; ellipsis < 2; ++ellipsis) {
    c.Clear();
    DrawTextW(c.dc, wide, -1, &narrow, DT_SINGLELINE | DT_NOPREFIX | (ellipsis ? DT_END_ELLIPSIS : 0));
    c.Count(narrow, &inside, &outside, &ink);
    CHECK_EQ(outside, 0);
    if (!ellipsis) top = ink.top;
    int highest = InkCanvas::kHeight;
    for (int x = ink.right - 1; x <= ink.right; ++x)
      for (int y = 0; y < InkCanvas::kHeight; ++y)
        if (c.Inked(x, y) && y < highest) highest = y;
    if (ellipsis) CHECK(highest > top + (ink.bottom - top) / 2);
    else CHECK(highest < top + (ink.bottom - top) / 2);
  }
  SelectObject(c.dc, old);
  DeleteObject(font);
}

// DrawTextW: an empty text broken at words leaves no line in the rectangle
// (though it answers a line's height); DT_EXPANDTABS
// moves a tab on to the next tab stop (so text before it that ends short of
// the stop changes nothing after it); a "&" prefix underlines the character
// after it.
CONF_TEST(Gdi, DrawTextEmptyTabsAndPrefixes) {
  InkCanvas c;
  HFONT font = MakeFont(-20, TEXT("DejaVu Sans"));
  HGDIOBJ old = SelectObject(c.dc, font);
  RECT box = {10, 10, 200, 10};
  CHECK(DrawTextW(c.dc, TEXT(""), -1, &box, DT_CALCRECT | DT_WORDBREAK) > 0);
  CHECK_EQ(box.bottom, 10L);

  auto width = [&](const WCHAR* text, UINT more) {
    RECT r = {0, 0, 1000, 0};
    DrawTextW(c.dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | more);
    return r.right;
  };
  const LONG tabbed = width(TEXT("\tx"), DT_EXPANDTABS);
  CHECK(tabbed > width(TEXT("xxxxxx"), 0));
  CHECK_EQ(width(TEXT("i\tx"), DT_EXPANDTABS), tabbed);
  CHECK(width(TEXT("\tx"), 0) < tabbed);  // without DT_EXPANDTABS a tab is no stop

  int plain = 0, prefixed = 0, outside = 0;
  RECT ink, all = {0, 0, InkCanvas::kWidth, InkCanvas::kHeight};
  RECT line = {10, 5, 200, 40};
  c.Clear();
  DrawTextW(c.dc, TEXT("n"), -1, &line, DT_SINGLELINE);
  c.Count(all, &plain, &outside, &ink);
  const LONG lowest = ink.bottom;
  c.Clear();
  DrawTextW(c.dc, TEXT("&n"), -1, &line, DT_SINGLELINE);
  c.Count(all, &prefixed, &outside, &ink);
  CHECK(prefixed > plain);
  CHECK(ink.bottom > lowest);
  SelectObject(c.dc, old);
  DeleteObject(font);
}

}  // namespace conf_gdi_text
