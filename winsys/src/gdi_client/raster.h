// The raster side of the GDI client: display, window and memory DCs draw
// into pixels. A memory DC draws into its selected bitmap; a window DC into
// its top-level window's surface, inside its window's client area; the
// display DC onto the desktop. Raster operations work on the pixel values of the
// destination's format, as GDI's do (an 8-bit bitmap's indexes, a 16-bit
// one's 5-5-5 value), so the ROP sequences applications rely on (magenta
// masks) come out as on Windows.
//
// The screen is composed as a compositing desktop composes it: each
// top-level window has a surface of its own, which the DCs of it and its
// children draw into and read from (a window under a dialog keeps its own
// pixels, and never reads the dialog's); the screen's own DC reads those
// surfaces laid over the desktop in Z order, so a window hidden or destroyed
// leaves the screen at once, showing what lies under it. What is drawn on
// the screen's own DC goes onto the desktop, under every window.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dc.h"

namespace winsys::gdi {

// ---- pixels of a bitmap ----
// A pixel's value in the bitmap's own format: a palette index for 1, 4 and
// 8 bits, 5-5-5 for 16 bits, 0x00RRGGBB for 24 and 32 bits.
uint32_t ReadRaw(const BitmapObject& bm, int x, int y);
void WriteRaw(BitmapObject& bm, int x, int y, uint32_t raw);
// All bits a pixel value of the bitmap can have.
uint32_t RawMask(const BitmapObject& bm);
// Between pixel values and 0x00RRGGBB colours (the nearest the bitmap holds).
uint32_t RawToRgb(const BitmapObject& bm, uint32_t raw);
uint32_t RgbToRaw(const BitmapObject& bm, uint32_t rgb);
inline uint32_t RgbOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ColorRefOf(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
// Whether two colour tables are the same, entry by entry.
inline bool SamePalette(const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(RGBQUAD)) == 0);
}
// The 8-bit device palette: a 3-3-2 colour cube (index rrrgggbb), in which
// a colour's complement sits at the complement index, as on Windows'
// default system palette.
RGBQUAD CubeColor(int index);
// A device-dependent bitmap of the given depth, zeroed, top-down.
std::shared_ptr<BitmapObject> NewDeviceBitmap(int width, int height, int bpp);

// ---- where a DC draws ----
struct RasterTarget {
  std::shared_ptr<BitmapObject> bitmap;
  POINT origin{0, 0};  // the surface pixel of the DC's device (0, 0)
  RECT clip{};         // the surface pixels the DC may touch
  LONG width = 0;      // the DC's own width (LAYOUT_RTL mirrors about it)
};
// Where a DC draws. False for a printer DC. A memory DC without a bitmap
// draws into a 1 x 1 monochrome bitmap of its own. A window DC's drawing
// makes its top-level window's surface, when the window can be seen there.
bool TargetOf(const Dc& dc, RasterTarget* out);
// As TargetOf, but nothing is made: a window's DC answers the surface its
// window has (or an empty one), the display DC an empty one of its size.
bool PlaceOf(const Dc& dc, RasterTarget* out);
// Where a DC's pixels of a device rectangle are read from, without making
// anything that stays: as PlaceOf, but for the display DC the screen as a
// person sees it there (the windows' surfaces composed over the desktop),
// for a window not drawn on yet black pixels where it can be seen.
bool SourceOf(const Dc& dc, const RECT& device, RasterTarget* out);
// A top-level window's own pixels: those of its frame from `at` (frame
// pixels), as much as the screen shows of it.
struct WindowSurface {
  std::shared_ptr<BitmapObject> pixels;
  POINT at{0, 0};
};
// Calls `with` with a top-level window's surface (null before its first
// drawing) under the window table's lock (windows.cpp); it may set it.
// False, without a call, once the window is going: a drawing never gives a
// destroyed window its pixels back.
bool WithWindowSurface(HWND root, const std::function<void(std::shared_ptr<WindowSurface>&)>& with);

// ---- drawing ----
// A ROP3 over pixel values (pattern, source, destination).
uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);
// A logical rectangle as device pixels of the DC, ordered, mirrored under
// LAYOUT_RTL; false (ERROR_ARITHMETIC_OVERFLOW) when it does not map.
bool RasterRect(const Dc& dc, const RasterTarget& t, int left, int top, int right, int bottom, RECT* out);
// Pattern operations over a device rectangle with a brush (ROP3 without a
// source); a null brush with a pattern-reading ROP draws nothing.
void RasterPatternFill(Dc& dc, const RasterTarget& t, const RECT& device, const BrushAttrs& brush, uint8_t rop3);
// Calls `pixel` for every surface pixel of a device rectangle that the DC's
// clip and the target let it touch; ForEachRun `run(y, left, right)` for
// each row's stretch of them (right outside it).
template <class F>
void ForEachPixel(const Dc& dc, const RasterTarget& t, const RECT& device, F pixel);
template <class F>
void ForEachRun(const Dc& dc, const RasterTarget& t, const RECT& device, F run);
// A memory DC's default bitmap (1 x 1 monochrome, never deleted), and
// SelectObject of a bitmap (display_bitmaps.cpp): a bitmap is selected into
// one memory DC at a time; the first one selected into a DC answers the
// default bitmap. False (ERROR_INVALID_PARAMETER) when it is refused.
HGDIOBJ DefaultBitmap();
bool SelectBitmap(Dc& dc, HDC hdc, HGDIOBJ h, HGDIOBJ* previous);
// The DC lets go of its bitmap (DeleteDC); a bitmap deleted while selected
// goes now.
void ReleaseBitmap(Dc& dc);
// DeleteObject of a bitmap: one still selected stays until it is
// deselected. False when the handle is no bitmap.
bool DeleteBitmap(HGDIOBJ h);
// DeleteObject of a pen, brush or font that a DC holds: true when it is
// left for later (selection.cpp); SweepPendingDeletes deletes those no DC
// holds any more (after SelectObject, RestoreDC and DeleteDC).
bool DeferDelete(HGDIOBJ h);
void SweepPendingDeletes();
// StretchBlt / BitBlt between DCs (src null: no source); logical extents.
BOOL RasterStretch(Dc& dst, int xd, int yd, int wd, int hd, Dc* src, int xs, int ys, int ws, int hs, DWORD rop);
// StretchDIBits on a raster DC: the source rows count from the DIB's first
// row in memory (the bottom one of a bottom-up DIB). Answers the source
// rows drawn, 0 on failure.
int RasterStretchDib(Dc& dst, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const BitmapObject& dib,
                     DWORD rop);
// Rectangle on a raster DC.
BOOL RasterRectangle(Dc& dc, int left, int top, int right, int bottom);
// Arc (0), Chord (1) and Pie (2) on a raster DC: the elliptic arc in the box
// (logical, right and bottom outside it) counter-clockwise from the radial
// through `from` to the one through `to`, stroked with the pen; a chord or
// pie is closed and filled with the brush.
BOOL RasterArc(Dc& dc, const RECT& box, POINT from, POINT to, int closing);
// Figures of lines on a raster DC, in device pixels (a pixel's centre on
// whole numbers), each open or closed: filled with `brush` (every figure
// closed for it; ALTERNATE or WINDING by `winding`) where a pixel's centre
// lies inside, then stroked with `pen`, as many pixels wide as the pen.
// Either may be null.
struct RasterFigure {
  std::vector<std::pair<double, double>> points;
  bool closed = false;
};
BOOL RasterFigures(Dc& dc, const std::vector<RasterFigure>& figures, const PenAttrs* pen, const BrushAttrs* brush,
                   bool winding);
// ExtTextOutW on a raster DC.
BOOL RasterTextOut(Dc& dc, HDC hdc, int x, int y, UINT options, const RECT* logicalRect, const WCHAR* text, UINT count,
                   const INT* dx);

// The visible device rectangles of a DC: the rectangle cut by its clip region.
std::vector<RECT> VisibleRects(const Dc& dc, const RECT& device);

template <class F>
void ForEachRun(const Dc& dc, const RasterTarget& t, const RECT& device, F run) {
  for (const RECT& r : VisibleRects(dc, device)) {
    const LONG left = std::max(r.left + t.origin.x, t.clip.left), right = std::min(r.right + t.origin.x, t.clip.right);
    const LONG top = std::max(r.top + t.origin.y, t.clip.top), bottom = std::min(r.bottom + t.origin.y, t.clip.bottom);
    if (left >= right) continue;
    for (LONG y = top; y < bottom; ++y) run(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
  }
}

template <class F>
void ForEachPixel(const Dc& dc, const RasterTarget& t, const RECT& device, F pixel) {
  ForEachRun(dc, t, device, [&](int y, int left, int right) {
    for (int x = left; x < right; ++x) pixel(x, y);
  });
}

// ---- what other files give the raster side ----
// A realized font's glyph images of a string (text.cpp): pen positions in
// device pixels from the reference point, and each glyph's pixels (how much
// of each the glyph covers, 0 to 255) relative to the baseline; one-bit
// glyphs cover a pixel whole or not at all, smoothed ones by grey levels.
struct GlyphImage {
  LONG penX = 0;
  int left = 0, top = 0;  // of the image, from the pen position (top above the baseline)
  int width = 0, rows = 0;
  std::vector<uint8_t> ink;  // coverage, width x rows, row by row
};
struct RenderedText {
  std::vector<GlyphImage> glyphs;
  LONG width = 0;  // the pen's advance over the whole string
  LONG ascent = 0, descent = 0;
};
bool RenderText(HDC hdc, const DcState& state, const WCHAR* text, UINT count, const INT* dx, bool smooth,
                RenderedText* out);
// An icon's own bitmaps (display_bitmaps.cpp); false for no icon. A
// monochrome icon has its AND and XOR masks in one mask twice as high.
bool IconBitmaps(HICON icon, std::shared_ptr<const BitmapObject>* mask, std::shared_ptr<const BitmapObject>* color);
// The brush behind GetSysColorBrush's handles, in the colour of the moment;
// null when the handle is none of them.
std::shared_ptr<BrushObject> SysColorBrush(const void* handle);

}  // namespace winsys::gdi
