// The graphics-state cache: see graphics_state.h.
#include "render/device/graphics_state.h"

#include <cmath>
#include <cstring>

#include "render/device/pdev.h"
#include "render/job/draw_stream.h"
#include "render/job/recorder.h"

namespace {

// Longest point list a line or Bezier record carries (its count is 16 bits).
constexpr uint32_t kMaxRecordPoints = 0xFFFF;

bool Cached(const GraphicsState* gs) { return gs->cache->enable != 0; }

// The fixed-point coordinate has no fraction and its pixel fits 16 bits.
bool ExactFix(int32_t v) { return (v & 0xF) == 0 && v >= -0x80000 && v <= 0x7FFFF; }
bool FitsShort(int32_t v) { return v >= -32768 && v <= 32767; }
float FixToFloat(int32_t v) { return static_cast<float>(v) * 0.0625f; }

void FreePattern(GraphicsStateCache* c) {
  if (c->patternBytes) GlobalFree(c->patternBytes);
  c->patternBytes = nullptr;
}

void ForgetSolid(GraphicsStateCache* c) {
  c->solidKind = 0;
  c->solidSpace = 0;
  c->solidColor = -1;
}

// Every member but the enable word and the pattern resolutions to its reset value.
void ResetMembers(GraphicsStateCache* c) {
  for (float& v : c->axis) v = 0.0f;
  c->lineWidth = 0.0f;
  c->lineJoin = -1;
  c->lineCap = -1;
  c->miterLimit = -1.0f;
  c->adjustStroke = -1;
  c->fillMode = 0;
  c->drawMode = 0;
  c->ropMode = 0;
  c->ropValue = 0;
  ForgetSolid(c);
  c->lineStyle = 255;
  FreePattern(c);
  c->patternX = c->patternY = 0;
  c->patternKind = c->patternSpace = c->patternBits = 0;
  c->patternWidth = c->patternHeight = 0;
  c->patternValue = 0;
  c->patternLength = 0;
  c->backKind = c->backSpace = c->backThird = 0;
  c->backColor = 0;
  c->graphicsA = c->graphicsB = -1;
}

// The cached low-byte setters: compare, emit, store.
template <typename Emit>
int CachedByte(GraphicsState* gs, int32_t* slot, int32_t arg, Emit emit) {
  const int32_t v = arg & 0xFF;
  if (Cached(gs) && *slot == v) return 0;
  if (emit(static_cast<uint32_t>(v)) != 0) return -1;
  *slot = v;
  return 0;
}
template <typename Emit>
int CachedByte16(GraphicsState* gs, int16_t* slot, int32_t arg, Emit emit) {
  int32_t wide = *slot;
  const int rc = CachedByte(gs, &wide, arg, emit);
  *slot = static_cast<int16_t>(wide);
  return rc;
}

// Rows of 16-bit dash values for the integer form of a user dash.
int EmitUserDash(GraphicsState* gs, float offset, uint32_t count, const float* dashes) {
  if (count && !dashes) return -1;
  const uint8_t n = static_cast<uint8_t>(count);  // the record carries a byte count
  if (n != count) return -1;
  bool exact = gst_AreShorts(&offset, 1) && gst_AreShorts(dashes, count);
  if (exact) {
    uint16_t d[255];
    for (uint32_t i = 0; i < count; ++i) d[i] = static_cast<uint16_t>(static_cast<int32_t>(dashes[i]));
    return rec_SetLineType(gs->channel, kDrawDashedStyle, static_cast<uint16_t>(static_cast<int32_t>(offset)), count,
                           count ? d : nullptr);
  }
  return rec_SetLineTypeF(gs->channel, kDrawDashedStyle, offset, count, dashes);
}

}  // namespace

int32_t gst_ColorValue(uint8_t space, const uint8_t bytes[3]) {
  if (space == kDrawSpaceGrey) return static_cast<int32_t>(bytes[0] * 0x010101u);
  return static_cast<int32_t>((uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2]);
}

bool gst_AreShorts(const float* values, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const float v = values[i];
    if (!std::isfinite(v) || v < -32768.0f || v > 32767.0f || v != std::trunc(v)) return false;
  }
  return true;
}

GraphicsState* gst_Create(Pdev* pdev, uint32_t value, DrawChannel* channel) {
  if (!pdev || value == 0 || !channel) return nullptr;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return nullptr;
  auto* gs = static_cast<GraphicsState*>(GlobalAlloc(GPTR, sizeof(GraphicsState)));
  if (!gs) return nullptr;
  auto* cache = static_cast<GraphicsStateCache*>(GlobalAlloc(GPTR, sizeof(GraphicsStateCache)));
  if (!cache) {
    GlobalFree(gs);
    return nullptr;
  }
  cache->enable = 1;
  gs->resetMode = 1;
  gs->cache = cache;
  gs->channel = channel;
  if (version.dwMajorVersion < 5)
    gs->osClass = 1;
  else if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0)
    gs->osClass = 2;
  else
    gs->osClass = 3;
  return gs;
}

void gst_Destroy(GraphicsState* gs) {
  if (!gs) return;
  if (gs->cache) {
    FreePattern(gs->cache);
    GlobalFree(gs->cache);
  }
  GlobalFree(gs);
}

void gst_SetResetMode(GraphicsState* gs, int32_t, int32_t resetMode) { gs->resetMode = resetMode; }

void gst_ClearCache(GraphicsState* gs) {
  gs->cache->patternResolution[0] = 0;
  gs->cache->patternResolution[1] = 0;
}

void gst_Invalidate(GraphicsState* gs) {
  if (gs->resetMode == 1) gst_ClearCache(gs);
  ResetMembers(gs->cache);
  gs->pointValid = 0;
}

int32_t gst_SwapCacheEnable(GraphicsState* gs, int32_t enable) {
  const int32_t old = gs->cache->enable;
  gs->cache->enable = enable;
  return old;
}

// ---- cached setters -----------------------------------------------------------------------

int gst_SetAxis(GraphicsState* gs, const float matrix[6]) {
  if (Cached(gs) && std::memcmp(gs->cache->axis, matrix, sizeof gs->cache->axis) == 0) return 0;
  if (rec_SetAxis(gs->channel, matrix) != 0) return -1;
  std::memcpy(gs->cache->axis, matrix, sizeof gs->cache->axis);
  return 0;
}

int gst_SetLineCap(GraphicsState* gs, int32_t cap) {
  return CachedByte(gs, &gs->cache->lineCap, cap, [&](uint32_t v) { return rec_SetLineCap(gs->channel, v); });
}
int gst_SetLineJoin(GraphicsState* gs, int32_t join) {
  return CachedByte(gs, &gs->cache->lineJoin, join, [&](uint32_t v) { return rec_SetLineJoin(gs->channel, v); });
}
int gst_SetAdjustStroke(GraphicsState* gs, int32_t value) {
  return CachedByte(gs, &gs->cache->adjustStroke, value,
                    [&](uint32_t v) { return rec_AdjustStroke(gs->channel, v); });
}
int gst_SetFillMode(GraphicsState* gs, int32_t mode) {
  return CachedByte16(gs, &gs->cache->fillMode, mode, [&](uint32_t v) { return rec_SetFillMode(gs->channel, v); });
}
int gst_SetDrawMode(GraphicsState* gs, int32_t mode) {
  return CachedByte16(gs, &gs->cache->drawMode, mode, [&](uint32_t v) { return rec_SetDrawMode(gs->channel, v); });
}

int gst_SetRopMode(GraphicsState* gs, int32_t rop, int32_t value) {
  GraphicsStateCache* c = gs->cache;
  const int16_t r = static_cast<int16_t>(rop & 0xFF);
  if (Cached(gs) && c->ropMode == r && c->ropValue == value) return 0;
  if (rec_SetRopMode(gs->channel, static_cast<uint32_t>(r), static_cast<uint32_t>(value)) != 0) return -1;
  c->ropMode = r;
  c->ropValue = value;
  return 0;
}

int gst_SetSolidColor(GraphicsState* gs, uint8_t kind, uint8_t space, const uint8_t bytes[3]) {
  GraphicsStateCache* c = gs->cache;
  const int32_t color = gst_ColorValue(space, bytes);
  if (Cached(gs) && c->solidKind == kind && c->solidSpace == space && c->solidColor == color) return 0;
  // The recorder takes a grey as its byte.
  const uint32_t sent = space == kDrawSpaceGrey ? bytes[0] : static_cast<uint32_t>(color);
  if (rec_SetSolidColor(gs->channel, kind, space, sent) != 0) return -1;
  c->solidKind = kind;
  c->solidSpace = space;
  c->solidColor = color;
  FreePattern(c);
  return 0;
}

int gst_SetBackgroundColor(GraphicsState* gs, uint8_t kind, uint8_t space, uint8_t third, const uint8_t bytes[3]) {
  GraphicsStateCache* c = gs->cache;
  const int32_t color = gst_ColorValue(space, bytes);
  if (Cached(gs) && c->backKind == kind && c->backSpace == space && c->backThird == third && c->backColor == color)
    return 0;
  const uint32_t sent = space == kDrawSpaceGrey ? bytes[0] : static_cast<uint32_t>(color);
  if (rec_SetBackgroundColor(gs->channel, kind, space, third, sent) != 0) return -1;
  c->backKind = kind;
  c->backSpace = space;
  c->backThird = third;
  c->backColor = color;
  return 0;
}

int gst_SetGraphicsMode(GraphicsState* gs, int32_t a, int32_t b) {
  GraphicsStateCache* c = gs->cache;
  if (Cached(gs) && c->graphicsA == a && c->graphicsB == b) return 0;
  if (rec_SetGraphicsMode(gs->channel, static_cast<uint32_t>(a), static_cast<uint32_t>(b)) != 0) return -1;
  c->graphicsA = a;
  c->graphicsB = b;
  return 0;
}

int gst_SetPatternResolution(GraphicsState* gs, uint8_t kind, int16_t resolution) {
  int16_t& slot = gs->cache->patternResolution[kind == 1 ? 0 : 1];
  if (Cached(gs) && slot == resolution) return 0;
  if (rec_SetPatternResolution(gs->channel, kind, static_cast<uint16_t>(resolution)) != 0) return -1;
  slot = resolution;
  return 0;
}

int gst_SetRasterPattern(GraphicsState* gs, int32_t x, int32_t y, uint8_t kind, uint8_t space, uint8_t bits,
                         int16_t width, int16_t height, uint8_t value, uint32_t length, const uint8_t* bytes) {
  GraphicsStateCache* c = gs->cache;
  if (length && !bytes) return -1;
  if (Cached(gs) && c->patternBytes && c->patternX == x && c->patternY == y && c->patternKind == kind &&
      c->patternSpace == space && c->patternBits == bits && c->patternWidth == width && c->patternHeight == height &&
      c->patternValue == value && c->patternLength == length &&
      (length == 0 || std::memcmp(c->patternBytes, bytes, length) == 0))
    return 0;
  if (rec_SetRasterPattern(gs->channel, x, y, kind, space, bits, static_cast<uint16_t>(width),
                           static_cast<uint16_t>(height), value, length, bytes) != 0)
    return -1;
  FreePattern(c);
  // A copy that cannot be made leaves no pattern cached: the next one is emitted again.
  c->patternBytes = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, length ? length : 1));
  if (c->patternBytes && length) std::memcpy(c->patternBytes, bytes, length);
  c->patternX = x;
  c->patternY = y;
  c->patternKind = kind;
  c->patternSpace = space;
  c->patternBits = bits;
  c->patternWidth = width;
  c->patternHeight = height;
  c->patternValue = value;
  c->patternLength = length;
  ForgetSolid(c);
  return 0;
}

int gst_SetLineWidth(GraphicsState* gs, float width) {
  GraphicsStateCache* c = gs->cache;
  if (Cached(gs) && c->lineWidth == width) return 0;
  const int rc = gst_AreShorts(&width, 1)
                     ? rec_SetLineWidth(gs->channel, static_cast<uint16_t>(static_cast<int32_t>(width)))
                     : rec_SetLineWidthF(gs->channel, width);
  if (rc != 0) return -1;
  c->lineWidth = width;
  return 0;
}

int gst_SetMiterLimit(GraphicsState* gs, float limit) {
  GraphicsStateCache* c = gs->cache;
  if (Cached(gs) && c->miterLimit == limit) return 0;
  const bool exact = std::isfinite(limit) && limit == std::trunc(limit) && limit >= -128.0f && limit <= 127.0f;
  const int rc = exact ? rec_SetMiterLimit(gs->channel, static_cast<uint8_t>(static_cast<int32_t>(limit)))
                       : rec_SetMiterLimitF(gs->channel, limit);
  if (rc != 0) return -1;
  c->miterLimit = limit;
  return 0;
}

int gst_SetLineType(GraphicsState* gs, uint8_t style, float offset, uint32_t count, const float* dashes) {
  GraphicsStateCache* c = gs->cache;
  if (style == kDrawDashedStyle) {
    if (EmitUserDash(gs, offset, count, dashes) != 0) return -1;
    c->lineStyle = 255;
    return 0;
  }
  if (Cached(gs) && c->lineStyle == style) return 0;
  if (rec_SetLineType(gs->channel, style, 0, 0, nullptr) != 0) return -1;
  c->lineStyle = style;
  return 0;
}

int gst_SetLineTypeInt(GraphicsState* gs, uint8_t style, int32_t offset, uint32_t count, const int32_t* dashes) {
  if (count > 255 || (count && !dashes)) return -1;
  float d[255];
  for (uint32_t i = 0; i < count; ++i) d[i] = static_cast<float>(dashes[i]);
  return gst_SetLineType(gs, style, static_cast<float>(offset), count, d);
}

// ---- never cached -------------------------------------------------------------------------

void gst_StoreAxis(GraphicsState* gs, const float matrix[6]) {
  std::memcpy(gs->cache->axis, matrix, sizeof gs->cache->axis);
}
void gst_GetAxis(const GraphicsState* gs, float matrix[6]) {
  std::memcpy(matrix, gs->cache->axis, sizeof gs->cache->axis);
}
void gst_GetRopMode(const GraphicsState* gs, uint8_t* rop, int32_t* value) {
  if (rop) *rop = static_cast<uint8_t>(gs->cache->ropMode);
  if (value) *value = gs->cache->ropValue;
}

int gst_InitClip(GraphicsState* gs) { return rec_InitClip(gs->channel); }
int gst_ClipPath(GraphicsState* gs) { return rec_ClipPath(gs->channel); }

int gst_SetRectangleClip(GraphicsState* gs, const RECTL& r) {
  if (FitsShort(r.left) && FitsShort(r.top) && FitsShort(r.right) && FitsShort(r.bottom))
    return rec_SetRectangleClip(gs->channel, r.left, r.top, r.right, r.bottom);
  return rec_SetRectangleClipF(gs->channel, static_cast<float>(r.left), static_cast<float>(r.bottom),
                               static_cast<float>(r.right), static_cast<float>(r.top));
}

int gst_InitPath(GraphicsState* gs) { return rec_InitPath(gs->channel); }

int gst_ClosePath(GraphicsState* gs) {
  gs->pointValid = 0;
  return rec_ClosePath(gs->channel);
}

int gst_DrawPath(GraphicsState* gs) {
  gs->pointValid = 0;
  return rec_DrawPath(gs->channel);
}

int gst_MovePoint(GraphicsState* gs, const FixPoint& p) {
  if (ExactFix(p.x) && ExactFix(p.y)) {
    if (rec_MovePoint(gs->channel, p.x >> 4, p.y >> 4) != 0) return -1;
    gs->pointValid = 1;
    gs->pointX = p.x >> 4;
    gs->pointY = p.y >> 4;
    return 0;
  }
  gs->pointValid = 0;
  return rec_MovePointF(gs->channel, FixToFloat(p.x), FixToFloat(p.y));
}

int gst_AddLinePath(GraphicsState* gs, uint32_t count, const FixPoint* points) {
  // A longer list would wrap the record's 16-bit count.
  if (count > kMaxRecordPoints || (count && !points)) return -1;
  bool exact = true;
  for (uint32_t i = 0; i < count && exact; ++i) exact = ExactFix(points[i].x) && ExactFix(points[i].y);
  static_assert(sizeof(FixPoint) == 2 * sizeof(int32_t), "points are pairs of 32-bit values");
  if (!exact) {
    gs->pointValid = 0;
    return rec_AddLinePathF(gs->channel, count, reinterpret_cast<const int32_t*>(points));
  }
  auto* pixels = static_cast<int32_t*>(GlobalAlloc(GMEM_FIXED, (count ? count : 1) * 2u * sizeof(int32_t)));
  if (!pixels) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    pixels[2 * i] = points[i].x >> 4;
    pixels[2 * i + 1] = points[i].y >> 4;
  }
  const int rc = rec_AddLinePath(gs->channel, count, pixels);
  if (rc == 0 && count) {
    gs->pointValid = 1;
    gs->pointX = pixels[2 * (count - 1)];
    gs->pointY = pixels[2 * (count - 1) + 1];
  }
  GlobalFree(pixels);
  return rc;
}

int gst_AddBezierPath(GraphicsState* gs, uint32_t count, const FixPoint* points) {
  // Whole segments of three points, no more than the record's 16-bit segment count.
  if (count % 3 != 0 || count / 3 > kMaxRecordPoints || (count && !points)) return -1;
  gs->pointValid = 0;
  return rec_AddBezierPath(gs->channel, count / 3, reinterpret_cast<const int32_t*>(points));
}

int gst_DrawRectangle(GraphicsState* gs, const RECTL& r) {
  if (FitsShort(r.left) && FitsShort(r.top) && FitsShort(r.right) && FitsShort(r.bottom))
    return rec_DrawRectangle(gs->channel, r.left, r.top, r.right, r.bottom);
  const float v[4] = {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                      static_cast<float>(r.bottom)};
  return rec_DrawRectangleF(gs->channel, v);
}

int gst_DrawRectangleFixed(GraphicsState* gs, const RECTL& r) {
  if (ExactFix(r.left) && ExactFix(r.top) && ExactFix(r.right) && ExactFix(r.bottom))
    return rec_DrawRectangle(gs->channel, r.left >> 4, r.top >> 4, r.right >> 4, r.bottom >> 4);
  const float v[4] = {FixToFloat(r.left), FixToFloat(r.top), FixToFloat(r.right), FixToFloat(r.bottom)};
  return rec_DrawRectangleF(gs->channel, v);
}

int gst_DrawEllipseArc(GraphicsState* gs, const float v[6]) { return rec_DrawEllipseArc(gs->channel, v); }
int gst_StartPage(GraphicsState* gs) { return rec_StartPage(gs->channel); }
int gst_EndPage(GraphicsState* gs) { return rec_EndPage(gs->channel); }
int gst_ShowPage(GraphicsState* gs) { return rec_ShowPage(gs->channel); }

namespace {

// The recorder takes a grey as its byte and any other colour as 0x00RRGGBB.
uint32_t Sent(uint8_t space, const uint8_t colour[3]) {
  return space == kDrawSpaceGrey ? colour[0] : static_cast<uint32_t>(gst_ColorValue(space, colour));
}

void ForgetPatterns(GraphicsStateCache* c) {
  ForgetSolid(c);
  FreePattern(c);
}

}  // namespace

int gst_SetHatchPattern(GraphicsState* gs, int32_t x, int32_t y, uint8_t style, uint8_t space, uint8_t styleByte,
                        const uint8_t colour[3]) {
  const int rc = FitsShort(x) && FitsShort(y)
                     ? rec_SetHatchPattern(gs->channel, x, y, style, space, styleByte, Sent(space, colour))
                     : rec_SetHatchPatternF(gs->channel, static_cast<float>(x), static_cast<float>(y), style, space,
                                            styleByte, Sent(space, colour));
  if (rc != 0) return -1;
  ForgetPatterns(gs->cache);
  return 0;
}

int gst_SetMaskPattern(GraphicsState* gs, int32_t x, int32_t y, uint8_t kind, uint8_t space, const uint8_t colour[3],
                       uint32_t width, uint32_t height, const uint8_t* bits) {
  const int rc = FitsShort(x) && FitsShort(y)
                     ? rec_SetMaskPattern(gs->channel, x, y, kind, space, Sent(space, colour), width, height, bits)
                     : rec_SetMaskPatternF(gs->channel, static_cast<float>(x), static_cast<float>(y), kind, space,
                                           Sent(space, colour), width, height, bits);
  if (rc != 0) return -1;
  ForgetPatterns(gs->cache);
  return 0;
}

int gst_SetGreyMask(GraphicsState* gs, uint8_t kind, uint32_t v) {
  static const uint8_t kRows[8] = {0xBB, 0xBB, 0xEE, 0xEE, 0xBB, 0xBB, 0xEE, 0xEE};
  const uint8_t back[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
  if (gst_SetBackgroundColor(gs, kind, kDrawSpaceRgb, 2, back) != 0) return -1;
  const uint8_t fore[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return gst_SetMaskPattern(gs, 0, 0, kind, kDrawSpaceRgb, fore, 8, 8, kRows);
}

int gst_DrawImage(GraphicsState* gs, const ZkImageArgs& image) {
  if (rec_DrawImage(gs->channel, image) != 0) return -1;
  if (image.compression == kDrawImageUncompressed) return 0;
  return rec_PutImageCompression(gs->channel, image);
}
int gst_DrawImageMask(GraphicsState* gs, const ZkImageMaskArgs& mask) { return rec_DrawImageMask(gs->channel, mask); }
int gst_ImageData(GraphicsState* gs, const uint8_t* bytes, uint32_t length) {
  return rec_ImageData(gs->channel, bytes, length);
}

int gst_DrawDataFontAt(GraphicsState* gs, const uint8_t* glyphs, float x, float y) {
  const float xy[2] = {x, y};
  if (gst_AreShorts(xy, 2))
    return rec_DrawDataFontAt(gs->channel, static_cast<uint16_t>(static_cast<int32_t>(x)),
                              static_cast<uint16_t>(static_cast<int32_t>(y)), glyphs);
  return rec_DrawDataFontAtF(gs->channel, x, y, glyphs);
}

int gst_StartJob(GraphicsState* gs, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  const uint32_t flags = ((a << 6) | (b << 4) | c) & 0xFF;
  return rec_StartJob(gs->channel, flags, d, e);
}
int gst_EndJob(GraphicsState* gs) { return rec_EndJob(gs->channel); }
int gst_SendJobHeader(GraphicsState* gs, const uint8_t* blob, uint32_t totalLength) {
  return rec_SendJobHeader(gs->channel, blob, totalLength, true);
}
