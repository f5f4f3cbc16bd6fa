// The one front end between the renderer's drawing code and the recorder:
// state changes reach the channel only when they differ from the last one
// emitted, and every value goes in the 16-bit (or 8-bit) form of its record
// when it is exact and fits, otherwise as a float.
//
// Every function answers 0, or -1 when the emitter failed; a failed state
// change leaves the cache as it was, so the next call tries it again.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstdint>

#include "render/job/draw_channel.h"

struct Pdev;

// A device point in 28.4 fixed point (GDI's FixPoint).
struct FixPoint {
  int32_t x, y;
};

// The last emitted value of each cached state.
struct GraphicsStateCache {
  int32_t enable;  // 0: every comparison fails
  float axis[6];
  float lineWidth;
  int32_t lineJoin;
  int32_t lineCap;
  float miterLimit;
  int32_t adjustStroke;
  int16_t fillMode;
  int16_t drawMode;
  int16_t ropMode;
  int32_t ropValue;
  uint8_t solidKind, solidSpace;
  int32_t solidColor;
  uint8_t lineStyle;
  // raster pattern
  int32_t patternX, patternY;
  uint8_t patternKind, patternSpace, patternBits;
  int16_t patternWidth, patternHeight;
  uint8_t patternValue;
  uint32_t patternLength;
  uint8_t* patternBytes;  // GlobalAlloc'ed copy; null: no raster pattern cached
  // pattern background
  uint8_t backKind, backSpace, backThird;
  int32_t backColor;
  int32_t graphicsA, graphicsB;
  int16_t patternResolution[2];  // kind 1, any other kind
};

struct GraphicsState {
  int32_t resetMode;  // 1: a page boundary also clears the pattern resolutions
  int32_t pointValid;
  int32_t pointX, pointY;  // whole pixels
  GraphicsStateCache* cache;
  DrawChannel* channel;
  int32_t osClass;  // 1 NT 4 or older, 2 Windows 2000, 3 later
};

// Null for a null PDEV, a zero value, a null channel, no memory, or when the
// OS version cannot be read.
GraphicsState* gst_Create(Pdev* pdev, uint32_t value, DrawChannel* channel);
void gst_Destroy(GraphicsState* gs);
void gst_SetResetMode(GraphicsState* gs, int32_t first, int32_t resetMode);
// Clears the pattern resolutions (the full clear of a page boundary).
void gst_ClearCache(GraphicsState* gs);
// Between replayed pages and sheets: every member back to its reset value.
void gst_Invalidate(GraphicsState* gs);
int32_t gst_SwapCacheEnable(GraphicsState* gs, int32_t enable);

// Colour value of three colour bytes: grey (space 3) is c0 x 0x010101.
int32_t gst_ColorValue(uint8_t space, const uint8_t bytes[3]);
// True when every value is a whole number within a 16-bit field.
bool gst_AreShorts(const float* values, uint32_t count);

// Cached setters.
int gst_SetAxis(GraphicsState* gs, const float matrix[6]);
int gst_SetLineCap(GraphicsState* gs, int32_t cap);
int gst_SetLineJoin(GraphicsState* gs, int32_t join);
int gst_SetAdjustStroke(GraphicsState* gs, int32_t value);
int gst_SetFillMode(GraphicsState* gs, int32_t mode);
int gst_SetDrawMode(GraphicsState* gs, int32_t mode);
int gst_SetRopMode(GraphicsState* gs, int32_t rop, int32_t value);
int gst_SetSolidColor(GraphicsState* gs, uint8_t kind, uint8_t space, const uint8_t bytes[3]);
int gst_SetBackgroundColor(GraphicsState* gs, uint8_t kind, uint8_t space, uint8_t third, const uint8_t bytes[3]);
int gst_SetGraphicsMode(GraphicsState* gs, int32_t a, int32_t b);
int gst_SetPatternResolution(GraphicsState* gs, uint8_t kind, int16_t resolution);
int gst_SetRasterPattern(GraphicsState* gs, int32_t x, int32_t y, uint8_t kind, uint8_t space, uint8_t bits,
                         int16_t width, int16_t height, uint8_t value, uint32_t length, const uint8_t* bytes);
int gst_SetLineWidth(GraphicsState* gs, float width);
int gst_SetMiterLimit(GraphicsState* gs, float limit);
// Style 6 (user dash) is always emitted and makes the next style emit again.
int gst_SetLineType(GraphicsState* gs, uint8_t style, float offset, uint32_t count, const float* dashes);
int gst_SetLineTypeInt(GraphicsState* gs, uint8_t style, int32_t offset, uint32_t count, const int32_t* dashes);

// Never cached.
void gst_StoreAxis(GraphicsState* gs, const float matrix[6]);
void gst_GetAxis(const GraphicsState* gs, float matrix[6]);
void gst_GetRopMode(const GraphicsState* gs, uint8_t* rop, int32_t* value);
int gst_InitClip(GraphicsState* gs);
int gst_ClipPath(GraphicsState* gs);
int gst_SetRectangleClip(GraphicsState* gs, const RECTL& rect);
int gst_InitPath(GraphicsState* gs);
int gst_ClosePath(GraphicsState* gs);
int gst_DrawPath(GraphicsState* gs);
// Points in 28.4 fixed point.
int gst_MovePoint(GraphicsState* gs, const FixPoint& point);
int gst_AddLinePath(GraphicsState* gs, uint32_t count, const FixPoint* points);
int gst_AddBezierPath(GraphicsState* gs, uint32_t count, const FixPoint* points);
int gst_DrawRectangle(GraphicsState* gs, const RECTL& rect);          // whole pixels
int gst_DrawRectangleFixed(GraphicsState* gs, const RECTL& rect);     // 28.4
int gst_DrawEllipseArc(GraphicsState* gs, const float v[6]);
int gst_StartPage(GraphicsState* gs);
int gst_EndPage(GraphicsState* gs);
int gst_ShowPage(GraphicsState* gs);

// Patterns that are always emitted; each makes the cached solid colour and
// raster pattern stale. Origins are whole pixels (the float form beyond 16 bits).
int gst_SetHatchPattern(GraphicsState* gs, int32_t x, int32_t y, uint8_t style, uint8_t space, uint8_t styleByte,
                        const uint8_t colour[3]);
int gst_SetMaskPattern(GraphicsState* gs, int32_t x, int32_t y, uint8_t kind, uint8_t space, const uint8_t colour[3],
                       uint32_t width, uint32_t height, const uint8_t* bits);
// A grey drawn as a dither mask: the background is the colour v, the 8 x 8
// mask (rows BB BB EE EE ...) is drawn in v with its bytes turned round.
int gst_SetGreyMask(GraphicsState* gs, uint8_t kind, uint32_t v);

// Images, text and the job frame: never cached.
// The image head, then its compression tail unless the data is uncompressed.
int gst_DrawImage(GraphicsState* gs, const ZkImageArgs& image);
int gst_DrawImageMask(GraphicsState* gs, const ZkImageMaskArgs& mask);
int gst_ImageData(GraphicsState* gs, const uint8_t* bytes, uint32_t length);
// The glyph block at a position (the 16-bit form when both values are exact).
int gst_DrawDataFontAt(GraphicsState* gs, const uint8_t* glyphs, float x, float y);
// "EA" with the flag byte (a << 6) | (b << 4) | c and the 16-bit values d, e.
int gst_StartJob(GraphicsState* gs, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
int gst_EndJob(GraphicsState* gs);
int gst_SendJobHeader(GraphicsState* gs, const uint8_t* blob, uint32_t totalLength);
