// Direct calls of the drawing library: one function per called entry point,
// taking the arguments already converted (16-bit coordinates widened, colours
// as 0x00RRGGBB with their space), building what the entry point takes
// (origin and corner pairs, colour bytes) and calling the bound pointer with
// the library handle first. The recorder calls them in the direct modes and
// the player for every record it plays, so both reach the library alike.
//
// Each answers 0, or -1 when the library answered a failure (a non-zero low
// 32 bits; for the page start, the colour parameter and the job blobs only
// -1), when a colour space is neither grey nor RGB (the library is not
// called), or when no library is bound.
#pragma once
#include <cstdint>

#include "render/job/draw_channel.h"

int drw_SetAxis(DrawChannel* ch, const float m[6]);
int drw_InitClip(DrawChannel* ch);
int drw_SetRectangleClip(DrawChannel* ch, int32_t left, int32_t top, int32_t right, int32_t bottom);
int drw_ClipPath(DrawChannel* ch);
int drw_SetLineWidth(DrawChannel* ch, float width);
int drw_SetLineCap(DrawChannel* ch, uint16_t cap);
int drw_SetLineJoin(DrawChannel* ch, uint16_t join);
int drw_SetMiterLimit(DrawChannel* ch, float limit);
// dashes: count values, or null when count is 0.
int drw_SetLineType(DrawChannel* ch, uint16_t style, float offset, uint16_t count, const float* dashes);
int drw_AdjustStroke(DrawChannel* ch, uint32_t value);
int drw_SetFillMode(DrawChannel* ch, uint16_t mode);
int drw_SetDrawMode(DrawChannel* ch, uint16_t mode);
int drw_SetRopMode(DrawChannel* ch, uint16_t rop, uint32_t value);
int drw_SetSolidColor(DrawChannel* ch, uint16_t kind, uint8_t space, uint32_t color);
// The style byte goes to the library split into its high and low nibble.
int drw_SetHatchPattern(DrawChannel* ch, int32_t x, int32_t y, uint16_t style, uint8_t fgSpace, uint32_t fg,
                        uint8_t styleByte, const DrawBackground& bg);
// bits: ((width + 7) / 8) x height bytes.
int drw_SetMaskPattern(DrawChannel* ch, int32_t x, int32_t y, uint16_t kind, uint8_t fgSpace, uint32_t fg,
                       const DrawBackground& bg, uint16_t width, uint16_t height, const uint8_t* bits);
// format: the pattern kind, colour space, bits per component, width, height
// and value, in record order.
int drw_SetRasterPattern(DrawChannel* ch, int32_t x, int32_t y, const uint16_t format[6], uint32_t length,
                         const uint8_t* bytes);
int drw_SetGraphicsMode(DrawChannel* ch, uint16_t second, uint16_t first);
int drw_InitPath(DrawChannel* ch);
int drw_ClosePath(DrawChannel* ch);
int drw_DrawPath(DrawChannel* ch);
int drw_AddLinePath(DrawChannel* ch, uint16_t count, const float* xy);
int drw_AddRectanglePath(DrawChannel* ch, float a, float b);
int drw_DrawLine(DrawChannel* ch, uint16_t count, const float* values);
int drw_DrawRectangle(DrawChannel* ch, const float v[4]);
int drw_AddBezierPath(DrawChannel* ch, uint16_t segments, const float* points);
int drw_DrawBezier(DrawChannel* ch, uint16_t segments, float x, float y, const float* points);
// The six- and five-value shapes, by the opcode of the record they serve
// ("Br", "Bs", "Bo", "Bw", "Cb", "Cc", "Cd", "Ce", "Ch", "Cj").
int drw_DrawShape(DrawChannel* ch, uint16_t op, const float* v);
int drw_MovePoint(DrawChannel* ch, float x, float y);
int drw_DrawImageMask(DrawChannel* ch, const DrawImageMaskInfo& mask, const uint8_t* data);
// mask: maskBytes bytes; data: dataBytes bytes (either null when its count is 0).
int drw_DrawImage(DrawChannel* ch, const DrawImageInfo& image, const uint8_t* mask, const uint8_t* data);
int drw_StartJob(DrawChannel* ch, uint16_t kind, uint16_t smoothA, uint16_t smoothB);
int drw_EndJob(DrawChannel* ch);
// ZK_StartPage with the three blocks, then ZK_SetColorParameter with the channel's colour block.
int drw_StartPage(DrawChannel* ch, const ZkPageBlock48* page48, const ZkPrinterBlock* printer,
                  const ZkPageBlock20* page20);
int drw_EndPage(DrawChannel* ch);
int drw_ShowPage(DrawChannel* ch);
int drw_SetPatternResolution(DrawChannel* ch, uint16_t resolution);
// glyphs: a glyph block of at least 8 bytes holding its own length.
int drw_DrawDataFont(DrawChannel* ch, float x, float y, uint32_t value, const uint8_t* glyphs);
// blob: a job header or trailer blob (total length, payload length, payload).
int drw_SendJobBlob(DrawChannel* ch, const uint8_t* blob, bool header);

// Images whose data arrives in later blocks. Begin holds the call (or makes
// it at once when no data is due); each data block is appended, and the call
// is made with the whole data when the last byte has arrived. A block beyond
// the expected count, or one without a pending image, answers -1 and drops
// the pending image without writing past its buffer.
int drw_BeginImageMask(DrawChannel* ch, const DrawImageMaskInfo& mask);
int drw_BeginImage(DrawChannel* ch, const DrawImageInfo& image);
int drw_ImageData(DrawChannel* ch, const uint8_t* bytes, uint32_t n);
// Frees a pending image's buffers (job end, abort).
void drw_DropPendingImage(DrawChannel* ch);

// A float truncated toward zero into an i32, clamped to the i32 range (NaN 0).
int32_t drw_Truncate(float f);
