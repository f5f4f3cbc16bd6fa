// The recorder: the one door through which a job's drawing leaves the
// renderer. Each emitter reads the channel's mode: modes 1 and 4 call the
// drawing library at once (a failure answers -1 and writes nothing), modes 2,
// 3 and 4 append the matching record of the drawing stream (a failed write
// answers -1; what was written of the record stays), modes 0 and 5 do nothing
// and answer 0. Mode 4 calls first, then writes.
//
// 16-bit record fields are the low 16 bits of the values passed; the direct
// call receives the same 16-bit value, so a page drawn directly and the same
// page recorded and played make identical calls. Colours are 0x00RRGGBB in
// space 4 (RGB) or a grey in the low byte in space 3; another space answers -1.
#pragma once
#include <cstdint>

#include "render/job/draw_channel.h"

// Raw writers: one channel write each; 0, or -1 when the write failed.
int rec_PutBytes(DrawChannel* ch, const void* data, uint32_t length);
int rec_PutU8(DrawChannel* ch, uint8_t v);
int rec_PutU16(DrawChannel* ch, uint16_t v);
int rec_PutU32(DrawChannel* ch, uint32_t v);
int rec_PutFloat(DrawChannel* ch, float v);

// State.
int rec_SetAxis(DrawChannel* ch, const float matrix[6]);
int rec_InitClip(DrawChannel* ch);
int rec_SetRectangleClip(DrawChannel* ch, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The float rectangle arrives as (left, bottom, right, top); the direct call
// gets (left, top, right, bottom) truncated toward zero.
int rec_SetRectangleClipF(DrawChannel* ch, float left, float bottom, float right, float top);
int rec_ClipPath(DrawChannel* ch);
int rec_SetLineWidth(DrawChannel* ch, uint32_t width);
int rec_SetLineWidthF(DrawChannel* ch, float width);
int rec_SetLineCap(DrawChannel* ch, uint32_t value);
int rec_SetLineJoin(DrawChannel* ch, uint32_t value);
int rec_SetMiterLimit(DrawChannel* ch, uint32_t value);
int rec_SetMiterLimitF(DrawChannel* ch, float limit);
int rec_AdjustStroke(DrawChannel* ch, uint32_t value);
int rec_SetFillMode(DrawChannel* ch, uint32_t value);
int rec_SetDrawMode(DrawChannel* ch, uint32_t value);
// Only style 6 carries the offset and the (low byte of) count dash lengths.
int rec_SetLineType(DrawChannel* ch, uint32_t style, uint32_t offset, uint32_t count, const uint16_t* dashes);
int rec_SetLineTypeF(DrawChannel* ch, uint32_t style, float offset, uint32_t count, const float* dashes);
int rec_SetRopMode(DrawChannel* ch, uint32_t rop, uint32_t value);
int rec_SetSolidColor(DrawChannel* ch, uint32_t kind, uint32_t space, uint32_t color);
// Stores the pattern background (no call, no record): mode 2 when the mode
// flag is 1, else 1; a grey is kept as the byte times 0x010101.
int rec_SetBackgroundColor(DrawChannel* ch, uint32_t kind, uint32_t space, uint32_t modeFlag, uint32_t color);
// Hatch and mask patterns carry the background registers as they are now.
int rec_SetHatchPattern(DrawChannel* ch, int32_t x, int32_t y, uint32_t style, uint32_t fgSpace, uint32_t styleByte,
                        uint32_t fg);
int rec_SetHatchPatternF(DrawChannel* ch, float x, float y, uint32_t style, uint32_t fgSpace, uint32_t styleByte,
                         uint32_t fg);
// bits: ((width + 7) / 8) x height bytes.
int rec_SetMaskPattern(DrawChannel* ch, int32_t x, int32_t y, uint32_t kind, uint32_t fgSpace, uint32_t fg,
                       uint32_t width, uint32_t height, const uint8_t* bits);
int rec_SetMaskPatternF(DrawChannel* ch, float x, float y, uint32_t kind, uint32_t fgSpace, uint32_t fg,
                        uint32_t width, uint32_t height, const uint8_t* bits);
int rec_SetRasterPattern(DrawChannel* ch, int32_t x, int32_t y, uint32_t kind, uint32_t space, uint32_t bits,
                         uint32_t width, uint32_t height, uint32_t value, uint32_t length, const uint8_t* bytes);
// The record's flag byte: first flag in bit 0, second in bit 2; the library
// gets (second, first) as 0 or 1.
int rec_SetGraphicsMode(DrawChannel* ch, uint32_t first, uint32_t second);
int rec_SetPatternResolution(DrawChannel* ch, uint32_t byte, uint32_t resolution);

// Paths and shapes. Integer points are pairs (x, y); the F forms of the line
// and Bezier paths take 28.4 fixed-point points.
int rec_InitPath(DrawChannel* ch);
int rec_ClosePath(DrawChannel* ch);
int rec_DrawPath(DrawChannel* ch);
int rec_MovePoint(DrawChannel* ch, int32_t x, int32_t y);
int rec_MovePointF(DrawChannel* ch, float x, float y);
int rec_AddLinePath(DrawChannel* ch, uint32_t count, const int32_t* points);
int rec_AddLinePathFrom(DrawChannel* ch, uint32_t count, const int32_t* points, int32_t currentX, int32_t currentY);
int rec_AddLinePathF(DrawChannel* ch, uint32_t count, const int32_t* points);
// 3 x segments points.
int rec_AddBezierPath(DrawChannel* ch, uint32_t segments, const int32_t* points);
int rec_DrawEllipseArc(DrawChannel* ch, const float v[6]);
int rec_DrawRectangle(DrawChannel* ch, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int rec_DrawRectangleF(DrawChannel* ch, const float v[4]);

// Images: the head, then (for a compressed image) the tail through
// rec_PutImageCompression, then the mask and image data through rec_ImageData.
int rec_DrawImageMask(DrawChannel* ch, const ZkImageMaskArgs& mask);
int rec_DrawImage(DrawChannel* ch, const ZkImageArgs& image);
// The image tail alone; written only where records are written (never to
// the printer in mode 1, where the direct call already has the whole image).
int rec_PutImageCompression(DrawChannel* ch, const ZkImageArgs& image);
int rec_ImageData(DrawChannel* ch, const uint8_t* bytes, uint32_t length);

// Text: the glyph block holds its own total length (bytes 4-7, little-endian,
// at least 8).
int rec_DrawDataFont(DrawChannel* ch, float x, float y, uint32_t value, const uint8_t* glyphs);
int rec_DrawDataFontAt(DrawChannel* ch, uint16_t x, uint16_t y, const uint8_t* glyphs);
int rec_DrawDataFontAtF(DrawChannel* ch, float x, float y, const uint8_t* glyphs);

// Job and page.
int rec_StartJob(DrawChannel* ch, uint32_t flags, uint32_t smoothA, uint32_t smoothB);
int rec_EndJob(DrawChannel* ch);
// The channel's current page blocks and printer block.
int rec_StartPage(DrawChannel* ch);
int rec_EndPage(DrawChannel* ch);
int rec_ShowPage(DrawChannel* ch);
// A job header or trailer blob of the given total length (at least 8): the
// direct modes hand the blob to the library, the recording modes write its
// payload as raw bytes.
int rec_SendJobHeader(DrawChannel* ch, const uint8_t* blob, uint32_t totalLength, bool header);
