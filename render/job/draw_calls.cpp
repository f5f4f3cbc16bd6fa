// Direct calls of the drawing library (see draw_calls.h).
#include "render/job/draw_calls.h"

#include <windows.h>

#include <cmath>
#include <cstring>

void* drw_Alloc(DrawChannel* ch, uint32_t n) {
  if (n == 0) return nullptr;
  if (ch->alloc) return ch->alloc(ch->owner, n);
  return GlobalAlloc(GPTR, n);
}

void drw_Free(DrawChannel* ch, void* block) {
  if (!block) return;
  if (ch->release)
    ch->release(ch->owner, block);
  else
    GlobalFree(block);
}

int32_t drw_Truncate(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

namespace {

// The library's answer: a non-zero low 32 bits is a failure.
int Checked(ZkResult r) { return static_cast<uint32_t>(r) != 0 ? -1 : 0; }
// For the calls where only -1 counts as a failure.
int CheckedMinusOne(ZkResult r) { return r == -1 ? -1 : 0; }

bool Bound(const DrawChannel* ch) { return ch->table != nullptr; }

}  // namespace

// Each call: refuse without a bound library, else call and check.
#define DRW_CALL(name, ...) (Bound(ch) ? Checked(ch->table->name(ch->handle, ##__VA_ARGS__)) : -1)

int drw_SetAxis(DrawChannel* ch, const float m[6]) {
  return DRW_CALL(ZK_SetAxis, m[0], m[1], m[2], m[3], m[4], m[5]);
}
int drw_InitClip(DrawChannel* ch) { return DRW_CALL(ZK_InitClip); }
int drw_SetRectangleClip(DrawChannel* ch, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t lt[2] = {left, top};
  const int32_t rb[2] = {right, bottom};
  return DRW_CALL(ZK_SetRectangleClip, 1, lt, rb);
}
int drw_ClipPath(DrawChannel* ch) { return DRW_CALL(ZK_ClipPath, 2); }
int drw_SetLineWidth(DrawChannel* ch, float width) { return DRW_CALL(ZK_SetLineWidth, width); }
int drw_SetLineCap(DrawChannel* ch, uint16_t cap) { return DRW_CALL(ZK_SetLineCap, cap); }
int drw_SetLineJoin(DrawChannel* ch, uint16_t join) { return DRW_CALL(ZK_SetLineJoin, join); }
int drw_SetMiterLimit(DrawChannel* ch, float limit) { return DRW_CALL(ZK_SetMiterLimit, limit); }
int drw_SetLineType(DrawChannel* ch, uint16_t style, float offset, uint16_t count, const float* dashes) {
  return DRW_CALL(ZK_SetLineType, style, offset, count, count ? dashes : nullptr);
}
int drw_AdjustStroke(DrawChannel* ch, uint32_t value) { return DRW_CALL(ZK_AdjustStroke, value); }
int drw_SetFillMode(DrawChannel* ch, uint16_t mode) { return DRW_CALL(ZK_SetFillMode, mode); }
int drw_SetDrawMode(DrawChannel* ch, uint16_t mode) { return DRW_CALL(ZK_SetDrawMode, mode); }
int drw_SetRopMode(DrawChannel* ch, uint16_t rop, uint32_t value) { return DRW_CALL(ZK_SetRopMode, rop, value); }

int drw_SetSolidColor(DrawChannel* ch, uint16_t kind, uint8_t space, uint32_t color) {
  uint8_t bytes[3];
  if (!DrawColorBytes(space, color, bytes)) return -1;
  return DRW_CALL(ZK_SetSolidColor, kind, space, bytes);
}

int drw_SetHatchPattern(DrawChannel* ch, int32_t x, int32_t y, uint16_t style, uint8_t fgSpace, uint32_t fg,
                        uint8_t styleByte, const DrawBackground& bg) {
  uint8_t fgBytes[3], bgBytes[3];
  if (!DrawColorBytes(fgSpace, fg, fgBytes) || !DrawColorBytes(bg.space, bg.color, bgBytes)) return -1;
  const int32_t origin[2] = {x, y};
  return DRW_CALL(ZK_SetHatchPattern, origin, style, fgSpace, bg.space, static_cast<uint32_t>(styleByte >> 4),
                  fgBytes, bgBytes, bg.mode, static_cast<uint8_t>(styleByte & 0x0F));
}

int drw_SetMaskPattern(DrawChannel* ch, int32_t x, int32_t y, uint16_t kind, uint8_t fgSpace, uint32_t fg,
                       const DrawBackground& bg, uint16_t width, uint16_t height, const uint8_t* bits) {
  uint8_t fgBytes[3], bgBytes[3];
  if (!DrawColorBytes(fgSpace, fg, fgBytes) || !DrawColorBytes(bg.space, bg.color, bgBytes)) return -1;
  const int32_t origin[2] = {x, y};
  return DRW_CALL(ZK_SetMaskPattern, origin, kind, fgSpace, bg.space, 1, fgBytes, bgBytes, bg.mode, width, height,
                  bits);
}

int drw_SetRasterPattern(DrawChannel* ch, int32_t x, int32_t y, const uint16_t f[6], uint32_t length,
                         const uint8_t* bytes) {
  const int32_t origin[2] = {x, y};
  return DRW_CALL(ZK_SetRasterPattern, origin, f[0], f[1], f[2], f[3], f[4], f[5], length, bytes);
}

int drw_SetGraphicsMode(DrawChannel* ch, uint16_t second, uint16_t first) {
  return DRW_CALL(ZK_SetGraphicsMode, second, first);
}
int drw_InitPath(DrawChannel* ch) { return DRW_CALL(ZK_InitPath); }
int drw_ClosePath(DrawChannel* ch) { return DRW_CALL(ZK_ClosePath); }
int drw_DrawPath(DrawChannel* ch) { return DRW_CALL(ZK_DrawPath); }
int drw_AddLinePath(DrawChannel* ch, uint16_t count, const float* xy) { return DRW_CALL(ZK_AddLinePath, count, xy); }
int drw_AddRectanglePath(DrawChannel* ch, float a, float b) { return DRW_CALL(ZK_AddRectanglePath, a, b); }
int drw_DrawLine(DrawChannel* ch, uint16_t count, const float* values) {
  return DRW_CALL(ZK_DrawLine, count, values);
}
int drw_DrawRectangle(DrawChannel* ch, const float v[4]) { return DRW_CALL(ZK_DrawRectangle, v[0], v[1], v[2], v[3], 1); }
int drw_AddBezierPath(DrawChannel* ch, uint16_t segments, const float* points) {
  return DRW_CALL(ZK_AddBezierPath, segments, points);
}
int drw_DrawBezier(DrawChannel* ch, uint16_t segments, float x, float y, const float* points) {
  return DRW_CALL(ZK_DrawBezier, segments, x, y, points);
}

int drw_DrawShape(DrawChannel* ch, uint16_t op, const float* v) {
  switch (op) {
    case DrawOp('B', 'r'): return DRW_CALL(ZK_AddEllipseArcPath, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('B', 's'): return DRW_CALL(ZK_AddEllipseChordPath, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('B', 'o'): return DRW_CALL(ZK_AddEllipsePiePath, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('B', 'w'): return DRW_CALL(ZK_AddRoundRectanglePath, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('C', 'b'): return DRW_CALL(ZK_DrawCircleArc, v[0], v[1], v[2], v[3], v[4]);
    case DrawOp('C', 'c'): return DRW_CALL(ZK_DrawEllipseArc, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('C', 'd'): return DRW_CALL(ZK_DrawEllipseChord, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('C', 'e'): return DRW_CALL(ZK_DrawCirclePie, v[0], v[1], v[2], v[3], v[4]);
    case DrawOp('C', 'h'): return DRW_CALL(ZK_DrawRoundRectangle, v[0], v[1], v[2], v[3], v[4], v[5]);
    case DrawOp('C', 'j'): return DRW_CALL(ZK_DrawEllipsePie, v[0], v[1], v[2], v[3], v[4], v[5]);
    default: return -1;
  }
}

int drw_MovePoint(DrawChannel* ch, float x, float y) { return DRW_CALL(ZK_MovePoint, x, y); }

int drw_DrawImageMask(DrawChannel* ch, const DrawImageMaskInfo& m, const uint8_t* data) {
  const float* t = m.transform;
  return DRW_CALL(ZK_DrawImageMask, m.x, m.y, t[0], t[1], t[2], t[3], t[4], t[5], m.width, m.height,
                  m.polarity ? 1u : 0u, m.dataBytes, m.dataBytes ? data : nullptr);
}

int drw_DrawImage(DrawChannel* ch, const DrawImageInfo& i, const uint8_t* mask, const uint8_t* data) {
  const float* m = i.matrix;
  return DRW_CALL(ZK_DrawImage, i.left, i.top, m[0], m[1], m[2], m[3], m[4], m[5], i.width, i.height,
                  i.maskFlag != 1 ? 1u : 0u, i.maskKind != 0 ? 1u : 0u, i.maskBytes, i.sourceFlag != 1 ? 1u : 0u,
                  i.imageKind, i.paletteKind, i.paletteEntries, i.paletteBytes, i.paletteBytes ? i.palette : nullptr,
                  1, i.bitsPerComponent, i.compression, i.dataBytes, i.maskBytes ? mask : nullptr,
                  i.dataBytes ? data : nullptr, 0);
}

int drw_StartJob(DrawChannel* ch, uint16_t kind, uint16_t smoothA, uint16_t smoothB) {
  if (DRW_CALL(ZK_StartJob, kind) != 0) return -1;
  return DRW_CALL(ZK_SetRasterSmoothingMode, smoothA, smoothB);
}
int drw_EndJob(DrawChannel* ch) { return DRW_CALL(ZK_EndJob); }

int drw_StartPage(DrawChannel* ch, const ZkPageBlock48* page48, const ZkPrinterBlock* printer,
                  const ZkPageBlock20* page20) {
  if (!Bound(ch)) return -1;
  if (CheckedMinusOne(ch->table->ZK_StartPage(ch->handle, page20, printer, page48)) != 0) return -1;
  return CheckedMinusOne(ch->table->ZK_SetColorParameter(ch->handle, ch->color));
}
int drw_EndPage(DrawChannel* ch) { return DRW_CALL(ZK_EndPage, 0); }
int drw_ShowPage(DrawChannel* ch) { return DRW_CALL(ZK_ShowPage); }
int drw_SetPatternResolution(DrawChannel* ch, uint16_t resolution) {
  return DRW_CALL(ZK_SetPatternResolution, resolution);
}
int drw_DrawDataFont(DrawChannel* ch, float x, float y, uint32_t value, const uint8_t* glyphs) {
  return DRW_CALL(ZK_DrawDataFont, x, y, value, glyphs);
}
int drw_SendJobBlob(DrawChannel* ch, const uint8_t* blob, bool header) {
  if (!Bound(ch)) return -1;
  const ZkResult r = header ? ch->table->ZK_SendJobHeader(ch->handle, blob)
                            : ch->table->ZK_SendJobTrailer(ch->handle, blob);
  return CheckedMinusOne(r);
}

#undef DRW_CALL

// ---- images whose data arrives later ------------------------------------------

void drw_DropPendingImage(DrawChannel* ch) {
  DrawPendingImage& p = ch->pending;
  drw_Free(ch, p.data);
  drw_Free(ch, p.palette);
  p = DrawPendingImage();
}

int drw_BeginImageMask(DrawChannel* ch, const DrawImageMaskInfo& mask) {
  drw_DropPendingImage(ch);
  if (mask.dataBytes == 0) return drw_DrawImageMask(ch, mask, nullptr);
  DrawPendingImage& p = ch->pending;
  p.data = static_cast<uint8_t*>(drw_Alloc(ch, mask.dataBytes));
  if (!p.data) return -1;
  p.mask = mask;
  p.expected = mask.dataBytes;
  p.state = 1;
  return 0;
}

int drw_BeginImage(DrawChannel* ch, const DrawImageInfo& image) {
  drw_DropPendingImage(ch);
  const uint64_t expected = static_cast<uint64_t>(image.dataBytes) + image.maskBytes;
  if (expected == 0) return drw_DrawImage(ch, image, nullptr, nullptr);
  if (expected > UINT32_MAX) return -1;
  DrawPendingImage& p = ch->pending;
  p.image = image;
  p.image.palette = nullptr;
  if (image.paletteBytes) {
    p.palette = static_cast<uint8_t*>(image.palette ? drw_Alloc(ch, image.paletteBytes) : nullptr);
    if (!p.palette) return -1;
    std::memcpy(p.palette, image.palette, image.paletteBytes);
    p.image.palette = p.palette;
  }
  p.data = static_cast<uint8_t*>(drw_Alloc(ch, static_cast<uint32_t>(expected)));
  if (!p.data) {
    drw_DropPendingImage(ch);
    return -1;
  }
  p.expected = static_cast<uint32_t>(expected);
  p.state = 2;
  return 0;
}

int drw_ImageData(DrawChannel* ch, const uint8_t* bytes, uint32_t n) {
  DrawPendingImage& p = ch->pending;
  if (p.state == 0 || (n && !bytes) || n > p.expected - p.received) {
    drw_DropPendingImage(ch);
    return -1;
  }
  if (n) std::memcpy(p.data + p.received, bytes, n);
  p.received += n;
  if (p.received < p.expected) return 0;
  const int r = p.state == 1 ? drw_DrawImageMask(ch, p.mask, p.data)
                             : drw_DrawImage(ch, p.image, p.data, p.data + p.image.maskBytes);
  drw_DropPendingImage(ch);
  return r;
}
