// Pixels, drawing targets, raster operations and blits of display, window
// and memory DCs (see raster.h).
#include "raster.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "../internal.h"
#include "display.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

BYTE* RowOf(BitmapObject& bm, int y) {
  const size_t row = static_cast<size_t>(bm.topDown ? y : bm.height - 1 - y);
  return bm.bits.data() + row * bm.stride;
}
const BYTE* RowOf(const BitmapObject& bm, int y) {
  const size_t row = static_cast<size_t>(bm.topDown ? y : bm.height - 1 - y);
  return bm.bits.data() + row * bm.stride;
}

// The palette entry nearest a colour (the cube's own entry when it is one).
uint32_t Nearest(const BitmapObject& bm, uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  if (bm.palette.size() == 256) {
    const int cube = ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6);
    const RGBQUAD c = CubeColor(cube);
    const RGBQUAD p = bm.palette[static_cast<size_t>(cube)];
    if (c.rgbRed == p.rgbRed && c.rgbGreen == p.rgbGreen && c.rgbBlue == p.rgbBlue) return static_cast<uint32_t>(cube);
  }
  uint32_t best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < bm.palette.size(); ++i) {
    const RGBQUAD& p = bm.palette[i];
    const long dr = r - p.rgbRed, dg = g - p.rgbGreen, db = b - p.rgbBlue;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = static_cast<uint32_t>(i), bestDistance = d;
  }
  return best;
}

// The desktop's pixels: what is drawn on the screen's own DC, under every
// window. Made by the first such drawing; until then the desktop is black.
struct Screen {
  std::mutex lock;
  std::shared_ptr<BitmapObject> desktop;
};
Screen& S() {
  static auto* s = new Screen;
  return *s;
}
std::atomic<sim::WindowSurfaceHook> g_surfaceHook{nullptr};
std::atomic<void*> g_surfaceHookContext{nullptr};

internal::ResetHook g_resetRaster([] {
  std::lock_guard<std::mutex> g(S().lock);
  S().desktop.reset();
  g_surfaceHook = nullptr;
});

}  // namespace

RGBQUAD CubeColor(int i) {
  return RGBQUAD{static_cast<BYTE>((i & 3) * 255 / 3), static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                 static_cast<BYTE>((i >> 5) * 255 / 7), 0};
}

std::shared_ptr<BitmapObject> NewDeviceBitmap(int width, int height, int bpp) {
  auto bm = std::make_shared<BitmapObject>();
  bm->width = width;
  bm->height = height;
  bm->bitCount = static_cast<WORD>(bpp);
  bm->topDown = true;
  bm->device = true;
  bm->stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
  if (bpp == 1) bm->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (bpp == 8)
    for (int i = 0; i < 256; ++i) bm->palette.push_back(CubeColor(i));
  bm->bits.assign(bm->stride * static_cast<size_t>(height), 0);
  return bm;
}

uint32_t ReadRaw(const BitmapObject& bm, int x, int y) {
  const BYTE* row = RowOf(bm, y);
  switch (bm.bitCount) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF;
    case 24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: return static_cast<uint32_t>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16));
  }
}

void WriteRaw(BitmapObject& bm, int x, int y, uint32_t v) {
  BYTE* row = RowOf(bm, y);
  switch (bm.bitCount) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      row[x / 8] = (v & 1) ? static_cast<BYTE>(row[x / 8] | bit) : static_cast<BYTE>(row[x / 8] & ~bit);
      break;
    }
    case 4:
      row[x / 2] = x % 2 ? static_cast<BYTE>((row[x / 2] & 0xF0) | (v & 0xF))
                         : static_cast<BYTE>((row[x / 2] & 0x0F) | ((v & 0xF) << 4));
      break;
    case 8: row[x] = static_cast<BYTE>(v); break;
    case 16:
      row[2 * x] = static_cast<BYTE>(v);
      row[2 * x + 1] = static_cast<BYTE>((v >> 8) & 0x7F);
      break;
    case 24:
      row[3 * x] = static_cast<BYTE>(v), row[3 * x + 1] = static_cast<BYTE>(v >> 8), row[3 * x + 2] = static_cast<BYTE>(v >> 16);
      break;
    default:
      row[4 * x] = static_cast<BYTE>(v), row[4 * x + 1] = static_cast<BYTE>(v >> 8), row[4 * x + 2] = static_cast<BYTE>(v >> 16);
      row[4 * x + 3] = 0;
  }
}

uint32_t RawMask(const BitmapObject& bm) {
  switch (bm.bitCount) {
    case 1: return 1;
    case 4: return 0xF;
    case 8: return 0xFF;
    case 16: return 0x7FFF;
    default: return 0xFFFFFF;
  }
}

uint32_t RawToRgb(const BitmapObject& bm, uint32_t raw) {
  if (bm.bitCount <= 8) {
    if (raw >= bm.palette.size()) return 0;
    const RGBQUAD& q = bm.palette[raw];
    return (static_cast<uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  }
  if (bm.bitCount == 16) {
    // 5 bits widened to 8 by repeating their top bits.
    auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
    return (widen((raw >> 10) & 31) << 16) | (widen((raw >> 5) & 31) << 8) | widen(raw & 31);
  }
  return raw & 0xFFFFFF;
}

uint32_t RgbToRaw(const BitmapObject& bm, uint32_t rgb) {
  if (bm.bitCount <= 8) return Nearest(bm, rgb);
  if (bm.bitCount == 16) return (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
  return rgb & 0xFFFFFF;
}

namespace {

// The desktop's pixels at the display's current size and depth; made now
// when `make`, else null while nothing was drawn on the desktop.
std::shared_ptr<BitmapObject> DesktopSurface(bool make) {
  const sim::Display d = sim::GetDisplay();
  std::lock_guard<std::mutex> g(S().lock);
  auto& s = S().desktop;
  if (s && (s->width != d.width || s->height != d.height || s->bitCount != d.bitsPerPixel)) s.reset();
  if (!s && make) s = NewDeviceBitmap(d.width, d.height, d.bitsPerPixel);
  return s;
}

// Copies the pixels two surfaces share, `to`'s pixel (0, 0) standing
// `shift` pixels right of and below `from`'s. One depth, of whole bytes.
void CopyShared(const BitmapObject& from, BitmapObject& to, POINT shift) {
  const size_t bytes = to.bitCount / 8u;
  const LONG left = std::max<LONG>(0, -shift.x), right = std::min<LONG>(to.width, from.width - shift.x);
  const LONG top = std::max<LONG>(0, -shift.y), bottom = std::min<LONG>(to.height, from.height - shift.y);
  if (left >= right) return;
  for (LONG y = top; y < bottom; ++y)
    std::memcpy(RowOf(to, static_cast<int>(y)) + static_cast<size_t>(left) * bytes,
                RowOf(from, static_cast<int>(y + shift.y)) + static_cast<size_t>(left + shift.x) * bytes,
                static_cast<size_t>(right - left) * bytes);
}

// The pixels of a top-level window over `seen` (the part of its frame the
// screen shows, frame pixels) at the display's depth. A window drawn on
// before keeps the pixels it had there (resized, moved, or further on the
// screen); one not drawn on yet gets its surface only when `make`. Null
// when it has none, or when the window is gone or going.
std::shared_ptr<BitmapObject> WindowPixels(HWND root, const RECT& seen, bool make) {
  const int bpp = sim::GetDisplay().bitsPerPixel;
  const int w = seen.right - seen.left, h = seen.bottom - seen.top;
  std::shared_ptr<BitmapObject> out;
  WithWindowSurface(root, [&](std::shared_ptr<WindowSurface>& s) {
    const bool had = s && s->pixels && s->pixels->bitCount == bpp;
    if (had && s->at.x == seen.left && s->at.y == seen.top && s->pixels->width == w && s->pixels->height == h) {
      out = s->pixels;
      return;
    }
    if (!had && !make) return;
    auto fresh = std::make_shared<WindowSurface>();
    fresh->pixels = NewDeviceBitmap(w, h, bpp);
    fresh->at = POINT{seen.left, seen.top};
    if (had) CopyShared(*s->pixels, *fresh->pixels, POINT{seen.left - s->at.x, seen.top - s->at.y});
    s = fresh;
    out = fresh->pixels;
  });
  return out;
}

// The visible top-level windows, top of the Z order first (EnumWindows' step).
BOOL CALLBACK CollectShown(HWND h, LPARAM l) {
  if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

// The screen's pixels inside `area` (screen pixels, inside the screen) as a
// person sees them: the desktop, then each shown top-level window's surface
// from the bottom of the Z order up.
std::shared_ptr<BitmapObject> Composed(const RECT& area) {
  const int bpp = sim::GetDisplay().bitsPerPixel;
  const int w = area.right - area.left, h = area.bottom - area.top;
  auto out = NewDeviceBitmap(w, h, bpp);
  // One stretch of rows of `from` (whose pixel (0, 0) is at screen `at`) over the area.
  auto lay = [&](const BitmapObject& from, POINT at) {
    if (from.bitCount == bpp) CopyShared(from, *out, POINT{area.left - at.x, area.top - at.y});
  };
  if (auto desktop = DesktopSurface(false)) lay(*desktop, POINT{0, 0});
  std::vector<HWND> shown;
  EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&shown));
  std::vector<std::pair<std::shared_ptr<WindowSurface>, POINT>> layers;
  for (HWND h : shown) {
    std::shared_ptr<WindowSurface> surface;
    RECT r{};
    WithWindowSurface(h, [&](std::shared_ptr<WindowSurface>& s) { surface = s; });
    if (surface && surface->pixels && GetWindowRect(h, &r))
      layers.emplace_back(surface, POINT{r.left + surface->at.x, r.top + surface->at.y});
  }
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) lay(*layer->first->pixels, layer->second);
  return out;
}

// Where a window DC draws, on its top-level window's surface when `make`,
// else on the one it has; a window not drawn on yet is read (`read`, device
// pixels) from a black picture of the pixels asked for alone. Else an
// empty target of the display's depth: a hidden window, one off the screen.
void WindowTarget(const Dc& dc, RasterTarget* t, bool make, const RECT* read) {
  const int bpp = sim::GetDisplay().bitsPerPixel;
  const HWND root = GetAncestor(dc.window, GA_ROOT);
  RECT frame{}, client{};
  POINT at{0, 0};
  const bool shown = root && GetWindowRect(root, &frame) && IsWindowVisible(dc.window) &&
                     GetClientRect(dc.window, &client) && ClientToScreen(dc.window, &at);
  t->bitmap = nullptr;
  t->origin = POINT{0, 0};
  t->clip = RECT{};
  t->width = client.right - client.left;
  // In frame pixels: the client area, what the screen shows of the frame,
  // and what of the client area it shows.
  const sim::Display d = sim::GetDisplay();
  const LONG x = at.x - frame.left, y = at.y - frame.top;
  const RECT seen{std::max<LONG>(frame.left, 0) - frame.left, std::max<LONG>(frame.top, 0) - frame.top,
                  std::min<LONG>(frame.right, d.width) - frame.left, std::min<LONG>(frame.bottom, d.height) - frame.top};
  const RECT area{std::max(x, seen.left), std::max(y, seen.top), std::min(x + client.right, seen.right),
                  std::min(y + client.bottom, seen.bottom)};
  if (shown && area.left < area.right && area.top < area.bottom) {
    if (const auto hook = g_surfaceHook.load(); hook && make) hook(root, g_surfaceHookContext.load());
    if ((t->bitmap = WindowPixels(root, seen, make))) {
      t->origin = POINT{x - seen.left, y - seen.top};
      t->clip = RECT{area.left - seen.left, area.top - seen.top, area.right - seen.left, area.bottom - seen.top};
    } else if (read) {
      const RECT asked{std::max(area.left, read->left + x), std::max(area.top, read->top + y),
                       std::min(area.right, read->right + x), std::min(area.bottom, read->bottom + y)};
      if (asked.left < asked.right && asked.top < asked.bottom) {
        t->bitmap = NewDeviceBitmap(asked.right - asked.left, asked.bottom - asked.top, bpp);
        t->origin = POINT{x - asked.left, y - asked.top};
        t->clip = RECT{0, 0, t->bitmap->width, t->bitmap->height};
      }
    }
  }
  if (!t->bitmap) t->bitmap = NewDeviceBitmap(0, 0, bpp);
}

bool Target(const Dc& dc, RasterTarget* t, bool make) {
  switch (dc.kind) {
    case DcKind::Printer: return false;
    case DcKind::Memory: {
      t->bitmap = dc.state.bitmap ? dc.state.bitmap : NewDeviceBitmap(1, 1, 1);
      t->origin = POINT{0, 0};
      t->clip = RECT{0, 0, t->bitmap->width, t->bitmap->height};
      t->width = t->bitmap->width;
      return true;
    }
    default: break;
  }
  if (dc.window) {
    WindowTarget(dc, t, make, nullptr);
    return true;
  }
  const sim::Display d = sim::GetDisplay();
  t->bitmap = make ? DesktopSurface(true) : NewDeviceBitmap(0, 0, d.bitsPerPixel);
  t->origin = POINT{0, 0};
  t->clip = make ? RECT{0, 0, t->bitmap->width, t->bitmap->height} : RECT{};
  t->width = d.width;
  return true;
}

}  // namespace

bool TargetOf(const Dc& dc, RasterTarget* t) { return Target(dc, t, true); }

bool PlaceOf(const Dc& dc, RasterTarget* t) { return Target(dc, t, false); }

bool SourceOf(const Dc& dc, const RECT& device, RasterTarget* t) {
  if ((dc.kind == DcKind::Window || dc.kind == DcKind::Display) && dc.window) {
    WindowTarget(dc, t, false, &device);
    return true;
  }
  if (!Target(dc, t, false)) return false;
  if (dc.kind == DcKind::Memory) return true;
  const sim::Display d = sim::GetDisplay();
  const RECT area{std::max<LONG>(device.left, 0), std::max<LONG>(device.top, 0), std::min<LONG>(device.right, d.width),
                  std::min<LONG>(device.bottom, d.height)};
  if (area.left >= area.right || area.top >= area.bottom) return true;
  t->bitmap = Composed(area);
  t->origin = POINT{-area.left, -area.top};
  t->clip = RECT{0, 0, t->bitmap->width, t->bitmap->height};
  return true;
}

uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

std::vector<RECT> VisibleRects(const Dc& dc, const RECT& device) {
  if (!dc.state.clip) return {device};
  std::vector<RECT> out;
  for (const RECT& c : dc.state.clip->rects) {
    const RECT r{std::max(c.left, device.left), std::max(c.top, device.top), std::min(c.right, device.right),
                 std::min(c.bottom, device.bottom)};
    if (r.left < r.right && r.top < r.bottom) out.push_back(r);
  }
  return out;
}

namespace {

// A device x edge under the DC's layout.
LONG MirrorEdge(const Dc& dc, const RasterTarget& t, LONG x) { return (dc.state.layout & LAYOUT_RTL) ? t.width - x : x; }

// The device corners of a logical rectangle, unordered, mirrored under
// LAYOUT_RTL.
bool DeviceCorners(const Dc& dc, const RasterTarget& t, int64_t x1, int64_t y1, int64_t x2, int64_t y2, RECT* out) {
  if (x1 < INT_MIN || x1 > INT_MAX || x2 < INT_MIN || x2 > INT_MAX || y1 < INT_MIN || y1 > INT_MAX || y2 < INT_MIN ||
      y2 > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return false;
  }
  const POINT corners[2] = {{static_cast<LONG>(x1), static_cast<LONG>(y1)}, {static_cast<LONG>(x2), static_cast<LONG>(y2)}};
  std::vector<POINT> d;
  if (!DevicePoints(dc.state, corners, 2, &d)) return false;
  *out = RECT{MirrorEdge(dc, t, d[0].x), d[0].y, MirrorEdge(dc, t, d[1].x), d[1].y};
  return true;
}

// The pattern of a hatch style at (x, y) of its 8 x 8 cell.
bool HatchInk(int hatch, int x, int y) {
  x &= 7, y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 3;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 4 || y == 3;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
  }
  return false;
}

// A brush's pixel value at device (x, y) for the target.
struct BrushPixels {
  const BrushAttrs& brush;
  const BitmapObject& target;
  uint32_t solid = 0, fore = 0, back = 0;
  BrushPixels(const BrushAttrs& b, const BitmapObject& t, const DcState& s) : brush(b), target(t) {
    solid = RgbToRaw(t, RgbOf(b.color));
    fore = RgbToRaw(t, RgbOf(s.textColor));
    back = RgbToRaw(t, RgbOf(s.bkColor));
  }
  uint32_t At(int x, int y) const {
    switch (brush.style) {
      case BS_SOLID: return solid;
      case BS_HATCHED: return HatchInk(brush.hatch, x, y) ? solid : back;
      case BS_PATTERN:
      case BS_DIBPATTERNPT: {
        const BitmapObject& p = *brush.pattern;
        if (p.width <= 0 || p.height <= 0) return 0;
        const int px = ((x % p.width) + p.width) % p.width, py = ((y % p.height) + p.height) % p.height;
        const uint32_t raw = ReadRaw(p, px, py);
        // A monochrome bitmap brush takes the DC's text (0) and background (1) colours.
        if (p.bitCount == 1 && brush.style == BS_PATTERN) return raw ? back : fore;
        return RgbToRaw(target, RawToRgb(p, raw));
      }
    }
    return 0;
  }
};

bool UsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }
bool UsesSourceRop(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool UsesDestination(uint8_t rop) { return ((rop >> 1) ^ rop) & 0x55; }

// A source pixel value in the destination's format: monochrome device
// bitmaps take the destination's text and background colours, a colour
// pixel going to monochrome is white when it is the source's background colour.
struct SourceConvert {
  const BitmapObject& src;
  const BitmapObject& dst;
  bool raw = false, monoIn = false, monoOut = false;
  uint32_t fore = 0, back = 0, srcBack = 0;
  SourceConvert(const BitmapObject& s, const DcState& ss, const BitmapObject& d, const DcState& ds) : src(s), dst(d) {
    raw = s.bitCount == d.bitCount && (s.bitCount > 8 || SamePalette(s.palette, d.palette));
    monoIn = !raw && s.bitCount == 1 && s.device && d.bitCount != 1;
    monoOut = !raw && d.bitCount == 1 && s.bitCount != 1;
    fore = RgbToRaw(d, RgbOf(ds.textColor));
    back = RgbToRaw(d, RgbOf(ds.bkColor));
    srcBack = RawToRgb(s, RgbToRaw(s, RgbOf(ss.bkColor)));
  }
  uint32_t Of(uint32_t v) const {
    if (raw) return v;
    if (monoIn) return v ? back : fore;
    if (monoOut) return RawToRgb(src, v) == srcBack ? 1 : 0;
    return RgbToRaw(dst, RawToRgb(src, v));
  }
};

// The first corner of an extent: one past the corner when it runs backwards.
int64_t Back(int v, int extent) { return int64_t{v} + (extent < 0); }

}  // namespace

bool RasterRect(const Dc& dc, const RasterTarget& t, int left, int top, int right, int bottom, RECT* out) {
  RECT r;
  if (!DeviceCorners(dc, t, left, top, right, bottom, &r)) return false;
  *out = RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
  return true;
}

void RasterPatternFill(Dc& dc, const RasterTarget& t, const RECT& device, const BrushAttrs& brush, uint8_t rop3) {
  if (brush.style == BS_NULL && UsesPattern(rop3)) return;
  BitmapObject& bm = *t.bitmap;
  const BrushPixels pattern(brush, bm, dc.state);
  const uint32_t mask = RawMask(bm);
  // An operation that reads neither the destination nor (unless the brush
  // is solid) the pattern, such as PATCOPY with a solid brush or BLACKNESS,
  // gives every pixel one value: written a row at a time, the first pixel's
  // bytes repeated along it.
  if ((brush.style == BS_SOLID || !UsesPattern(rop3)) && !UsesDestination(rop3)) {
    const uint32_t value = Rop3(rop3, pattern.solid, 0, 0) & mask;
    const size_t bytes = bm.bitCount / 8u;
    ForEachRun(dc, t, device, [&](int y, int left, int right) {
      if (bytes == 0) {
        for (int x = left; x < right; ++x) WriteRaw(bm, x, y, value);
        return;
      }
      WriteRaw(bm, left, y, value);
      BYTE* row = RowOf(bm, y);
      for (size_t at = (static_cast<size_t>(left) + 1) * bytes, end = static_cast<size_t>(right) * bytes; at < end;
           at += bytes)
        std::memcpy(row + at, row + static_cast<size_t>(left) * bytes, bytes);
    });
    return;
  }
  ForEachPixel(dc, t, device, [&](int x, int y) {
    const uint32_t p = pattern.At(x - t.origin.x, y - t.origin.y);
    WriteRaw(bm, x, y, Rop3(rop3, p, 0, ReadRaw(bm, x, y)) & mask);
  });
}

BOOL RasterStretch(Dc& dst, int xd, int yd, int wd, int hd, Dc* src, int xs, int ys, int ws, int hs, DWORD rop) {
  const uint8_t rop3 = static_cast<uint8_t>(rop >> 16);
  RasterTarget dt;
  if (!TargetOf(dst, &dt)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // A negative extent counts back from the pixel at the corner, inclusive.
  RECT d;
  if (!DeviceCorners(dst, dt, Back(xd, wd), Back(yd, hd), int64_t{xd} + wd + (wd < 0), int64_t{yd} + hd + (hd < 0), &d))
    return FALSE;
  if (!UsesSourceRop(rop3)) {
    const RECT ordered{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                       std::max(d.top, d.bottom)};
    RasterPatternFill(dst, dt, ordered, dst.state.brush, rop3);
    return TRUE;
  }
  RasterTarget st;
  if (!src || !PlaceOf(*src, &st)) {
    SetLastError(src ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  RECT s;
  if (!DeviceCorners(*src, st, Back(xs, ws), Back(ys, hs), int64_t{xs} + ws + (ws < 0), int64_t{ys} + hs + (hs < 0), &s))
    return FALSE;
  // Each mirrored axis (a negative extent, a right-to-left DC) turns the
  // picture over; a DC that keeps its bitmaps' orientation does not.
  bool flipX = (d.left > d.right) != (s.left > s.right);
  const bool flipY = (d.top > d.bottom) != (s.top > s.bottom);
  if ((dst.state.layout & LAYOUT_BITMAPORIENTATIONPRESERVED) && (dst.state.layout & LAYOUT_RTL)) flipX = !flipX;
  const RECT dOrd{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right), std::max(d.top, d.bottom)};
  const RECT sOrd{std::min(s.left, s.right), std::min(s.top, s.bottom), std::max(s.left, s.right), std::max(s.top, s.bottom)};
  if (!SourceOf(*src, sOrd, &st)) return FALSE;
  const int64_t dw = dOrd.right - dOrd.left, dh = dOrd.bottom - dOrd.top;
  const int64_t sw = sOrd.right - sOrd.left, sh = sOrd.bottom - sOrd.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
  // A blit within one bitmap reads what was there before it: the source's
  // pixels are copied first then (only then: a copy of the whole screen for
  // each blit from it would cost more than the blit).
  std::optional<BitmapObject> before;
  if (st.bitmap == dt.bitmap) before = *st.bitmap;
  const BitmapObject& source = before ? *before : *st.bitmap;
  BitmapObject& target = *dt.bitmap;
  const SourceConvert convert(source, src->state, target, dst.state);
  const BrushPixels pattern(dst.state.brush, target, dst.state);
  const bool usesPattern = UsesPattern(rop3);
  if (usesPattern && dst.state.brush.style == BS_NULL) return TRUE;
  const uint32_t mask = RawMask(target);
  // A plain copy (SRCCOPY, one size, unturned, one format of whole bytes):
  // row by row, the pixels in the source's clip taken as they are, but for
  // the bits a pixel value does not have (a 32-bit pixel's fourth byte, a
  // 16-bit one's top bit), which the copy clears as WriteRaw does.
  const size_t bytes = target.bitCount / 8u;
  if (rop3 == 0xCC && convert.raw && dw == sw && dh == sh && !flipX && !flipY && bytes > 0 &&
      target.bitCount % 8 == 0) {
    ForEachRun(dst, dt, dOrd, [&](int y, int left, int right) {
      const int64_t shift = sOrd.left + st.origin.x - dt.origin.x - dOrd.left;
      const int64_t sy = sOrd.top + st.origin.y + (y - dt.origin.y - dOrd.top);
      if (sy < st.clip.top || sy >= st.clip.bottom) return;
      const int64_t from = std::max<int64_t>(left, st.clip.left - shift),
                    to = std::min<int64_t>(right, st.clip.right - shift);
      if (from >= to) return;
      BYTE* out = RowOf(target, y) + static_cast<size_t>(from) * bytes;
      const BYTE* in = RowOf(source, static_cast<int>(sy)) + static_cast<size_t>(from + shift) * bytes;
      const size_t count = static_cast<size_t>(to - from);
      std::memmove(out, in, count * bytes);
      if (target.bitCount == 32)
        for (size_t k = 0; k < count; ++k) out[4 * k + 3] = 0;
      else if (target.bitCount == 16)
        for (size_t k = 0; k < count; ++k) out[2 * k + 1] &= 0x7F;
    });
    return TRUE;
  }
  ForEachPixel(dst, dt, dOrd, [&](int x, int y) {
    const int64_t i = x - dt.origin.x - dOrd.left, j = y - dt.origin.y - dOrd.top;
    const int64_t u = flipX ? dw - 1 - i : i, v = flipY ? dh - 1 - j : j;
    const int64_t sx = sOrd.left + u * sw / dw + st.origin.x, sy = sOrd.top + v * sh / dh + st.origin.y;
    if (sx < st.clip.left || sx >= st.clip.right || sy < st.clip.top || sy >= st.clip.bottom) return;
    const uint32_t sv = convert.Of(ReadRaw(source, static_cast<int>(sx), static_cast<int>(sy)));
    const uint32_t p = usesPattern ? pattern.At(x - dt.origin.x, y - dt.origin.y) : 0;
    WriteRaw(target, x, y, Rop3(rop3, p, sv, ReadRaw(target, x, y)) & mask);
  });
  return TRUE;
}

int RasterStretchDib(Dc& dst, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const BitmapObject& dib,
                     DWORD rop) {
  // The DIB as a memory DC's bitmap for the one call (not a handle).
  Dc source;
  source.kind = DcKind::Memory;
  source.state.bitmap = std::shared_ptr<BitmapObject>(std::shared_ptr<void>(), const_cast<BitmapObject*>(&dib));
  const int64_t top = dib.topDown ? int64_t{ys} : int64_t{dib.height} - ys - hs;
  if (top < INT_MIN || top > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  if (!RasterStretch(dst, xd, yd, wd, hd, &source, xs, static_cast<int>(top), ws, hs, rop)) return 0;
  return hs < 0 ? -hs : hs;
}

}  // namespace winsys::gdi

using namespace winsys::gdi;

namespace {

std::shared_ptr<Dc> RasterDcOrFail(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// The one device pixel of a logical point on a raster DC.
struct OnePixel {
  std::shared_ptr<Dc> dc;
  RasterTarget target;
  RECT device{};
  // `draw`: for SetPixel, which makes a window's surface; GetPixel only reads.
  bool Open(HDC hdc, int x, int y, bool draw) {
    dc = RasterDcOrFail(hdc);
    return dc && (draw ? TargetOf(*dc, &target) : PlaceOf(*dc, &target)) &&
           RasterRect(*dc, target, x, y, x + 1, y + 1, &device);
  }
};

}  // namespace

extern "C" {

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  auto dst = RasterDcOrFail(hdcDest);
  if (!dst) return FALSE;
  if (dst->printer) return PrinterStretchBlt(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
  const uint8_t rop3 = static_cast<uint8_t>(rop >> 16);
  std::shared_ptr<Dc> src;
  if (((rop3 >> 2) ^ rop3) & 0x33) {
    src = RasterDcOrFail(hdcSrc);
    if (!src) return FALSE;
  }
  return RasterStretch(*dst, xDest, yDest, wDest, hDest, src.get(), xSrc, ySrc, wSrc, hSrc, rop);
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  auto dc = RasterDcOrFail(hdc);
  if (!dc) return 0;
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int old = dc->state.stretchMode;
  dc->state.stretchMode = mode;
  return old;
}

int WINAPI GetStretchBltMode(HDC hdc) {
  auto dc = RasterDcOrFail(hdc);
  return dc ? dc->state.stretchMode : 0;
}

// CLR_INVALID outside the DC's surface or its clip.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  OnePixel p;
  if (!p.Open(hdc, x, y, false) || !SourceOf(*p.dc, p.device, &p.target)) return CLR_INVALID;
  COLORREF color = CLR_INVALID;
  ForEachPixel(*p.dc, p.target, p.device, [&](int px, int py) {
    color = ColorRefOf(RawToRgb(*p.target.bitmap, ReadRaw(*p.target.bitmap, px, py)));
  });
  return color;
}

// Answers the colour the pixel got (the nearest the surface holds).
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  OnePixel p;
  if (!p.Open(hdc, x, y, true)) return CLR_INVALID;
  COLORREF set = CLR_INVALID;
  BitmapObject& bm = *p.target.bitmap;
  const uint32_t raw = RgbToRaw(bm, RgbOf(color));
  ForEachPixel(*p.dc, p.target, p.device, [&](int px, int py) {
    WriteRaw(bm, px, py, raw);
    set = ColorRefOf(RawToRgb(bm, raw));
  });
  return set;
}

DWORD WINAPI SetLayout(HDC hdc, DWORD l) {
  auto dc = RasterDcOrFail(hdc);
  if (!dc) return GDI_ERROR;
  const DWORD old = dc->state.layout;
  dc->state.layout = l;
  return old;
}

DWORD WINAPI GetLayout(HDC hdc) {
  auto dc = RasterDcOrFail(hdc);
  return dc ? dc->state.layout : GDI_ERROR;
}

}  // extern "C"

namespace winsys::sim {

void SetWindowSurfaceHook(WindowSurfaceHook hook, void* context) {
  winsys::gdi::g_surfaceHookContext = context;
  winsys::gdi::g_surfaceHook = hook;
}

}  // namespace winsys::sim
