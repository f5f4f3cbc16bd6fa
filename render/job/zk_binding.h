// The per-job binding to the outside drawing library: the context an output
// channel owns while a job is open, the counted pool its blocks come from,
// loading and binding the library, the parameter blocks handed to
// ZK_Initialize, and the direct-mode wrappers through which the recorder and
// the player reach each function (with the accumulation of image data that
// arrives in pieces).
//
// Results: 0 success, -1 failure, unless a function says otherwise. Wrappers
// answer the library's result (a non-zero low 32 bits is a failure).
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"
#include "render/job/output_channel.h"
#include "render/job/zk_library.h"

// The settings and printer a job is opened for.
struct ZkJobSource {
  HANDLE printer;  // the DC's printer: its driver folder and model
  SettingsBuffer* settings;
  DeviceBuffer* device;
};

// The output-buffer chain reserved at open (kept for the library's lifetime, not used otherwise).
struct ZkBufferNode {
  uint8_t* buffer;
  uint32_t size;
  uint16_t used;
  uint16_t flags;
  ZkBufferNode* next;
};
struct ZkBufferChain {
  uint32_t size;
  ZkBufferNode* first;
  ZkBufferNode* current;
  uint32_t word;
  ZkBufferNode node;
};
constexpr uint32_t kZkOutputBufferSize = 0x100000;

// Arguments of an image-mask record ("Cp").
struct ZkImageMaskArgs {
  float x, y;
  float transform[6];
  uint16_t width, height;
  uint32_t polarity;  // 0 or 1
  uint32_t length;    // bytes of mask data that follow
};

// Arguments of an image record ("Cq"), the fields of the image descriptor.
struct ZkImageArgs {
  float left, top;
  float matrix[6];
  uint16_t width, height;
  uint8_t maskFlag;    // 1 no mask, 2 a mask follows
  uint8_t maskKind;
  uint32_t maskBytes;
  uint8_t sourceFlag;  // 1 no source image, 2 source image present
  uint16_t imageKind;
  uint16_t paletteKind;
  uint16_t paletteEntries;
  uint16_t paletteBytes;
  const uint8_t* palette;  // paletteBytes bytes (copied while the image waits)
  uint16_t bitsPerComponent;
  uint16_t compression;
  uint32_t dataBytes;
};

enum : uint16_t { ZK_PENDING_NONE = 0, ZK_PENDING_MASK = 1, ZK_PENDING_IMAGE = 2 };

struct ZkContext {
  ZkOptionBlock* options;
  ZkPrinterBlock* printer;
  ZkColorBlock* color;
  ZkWorkFileBlock* workFile;
  uint8_t* jobHeader;   // attached blobs; freed at close
  uint8_t* jobTrailer;
  ZkPageBlock48 page48;
  ZkPageBlock20 page20;
  ZkDebugBlock* debug;
  ZkBufferChain* chain;
  uint8_t* outputBuffer;
  uint32_t outputBufferSize;
  ZkHandle handle;
  // An image or image mask waiting for its data.
  ZkImageMaskArgs pendingMask;
  ZkImageArgs pendingImage;
  uint16_t pendingState;
  uint8_t* pendingData;     // mask data first, then image data
  uint8_t* pendingPalette;  // the image's palette copy
  uint32_t expected;
  uint32_t received;
  // Pattern background registers (kept for the job).
  uint8_t backgroundSpace;  // 3 grey, 4 RGB
  uint8_t backgroundMode;
  uint32_t backgroundColor;  // 0x00RRGGBB; a grey is its byte x 0x010101
  ZkEntryTable* table;
};

// ---- the counted pool ----
// A zero-filled block counted in the channel; null for 0 bytes or no memory.
void* zkb_PoolAlloc(OutputChannel* channel, size_t size);
// Frees a block of the pool; null does nothing.
void zkb_PoolFree(OutputChannel* channel, void* block);

// ---- names and numbers ----
// The library's file name: the first '?' found searching backwards from four
// characters before the end down to index 1, when followed by 'S' or 's',
// becomes "zd" with that letter. 1 when rewritten, 0 when left unchanged.
int zkb_RewriteLibraryName(WCHAR* name);
// The companion file's name: the last '?' at index 1 or later becomes 'I'.
void zkb_MarkCompanionName(WCHAR* name);
// a x b / c, plus 1 when the remainder is half of c or more. c must not be 0.
int32_t zkb_MulDivRound(int32_t a, int32_t b, int32_t c);
// The same integer as an i16 and the exact quotient as a float.
void zkb_MulDivBoth(int32_t a, int32_t b, int32_t c, int16_t* whole, float* exact);

// ---- parameter blocks (each zero-filled by the caller) ----
// Slots 0-23 and 56-57, and the option pairs from the settings; slot 58 is the model's.
void zkb_FillOptionBlock(SettingsBuffer* settings, DeviceBuffer* device, ZkOptionBlock* block);
// Slot 58's source: the first value of the last kind-22 pair of the model
// whose second value equals v (0 for none).
uint32_t zkb_MediaPairValue(struct SettingsModel* model, uint32_t v);
// -1 when the colour temperature or gamma index is out of range.
int zkb_FillColorBlock(SettingsBuffer* settings, DeviceBuffer* device, ZkColorBlock* block);
// The code of a colour setting's value (colour-code bits of the block).
uint8_t zkb_ColorCode(uint32_t value);
// Fills everything but the path.
void zkb_FillWorkFileNumbers(SettingsBuffer* settings, DeviceBuffer* device, ZkWorkFileBlock* block);
// Converts a path to ANSI into a field of kZkAnsiPathField bytes; -1 when it
// does not fit (more than 259 bytes) or cannot be converted.
int zkb_AnsiPath(const WCHAR* path, char* field);

// ---- opening and closing ----
// Builds the context on the channel (its spooler handle is the one the library
// writes to), loads and binds the library and initialises it. The channel
// must not hold a context. -1 on the first failure; what was built is left for
// zkb_Close.
int zkb_Open(OutputChannel* channel, const ZkJobSource& source);
// Finalises the library and frees everything; the OR of the step results
// (0 without a context).
int zkb_Close(OutputChannel* channel);
// A job header (header non-zero) or trailer blob; -1 when the library answers -1.
int zkb_SendJobBlob(OutputChannel* channel, const uint8_t* blob, int header);

// ---- direct-mode wrappers (ZkResult: the library's answer; -1 without a context) ----
ZkResult zkw_SetAxis(OutputChannel* channel, const float matrix[6]);
ZkResult zkw_InitClip(OutputChannel* channel);
ZkResult zkw_SetRectangleClip(OutputChannel* channel, int32_t left, int32_t top, int32_t right, int32_t bottom);
ZkResult zkw_ClipPath(OutputChannel* channel);
ZkResult zkw_SetLineWidth(OutputChannel* channel, float width);
ZkResult zkw_SetLineCap(OutputChannel* channel, uint16_t cap);
ZkResult zkw_SetLineJoin(OutputChannel* channel, uint16_t join);
ZkResult zkw_SetMiterLimit(OutputChannel* channel, float limit);
// Dash lengths as floats (or 16-bit lengths, converted); count 0 passes null.
ZkResult zkw_SetLineType(OutputChannel* channel, uint16_t style, float offset, uint16_t count, const float* dashes);
ZkResult zkw_SetLineType16(OutputChannel* channel, uint16_t style, uint16_t offset, uint16_t count,
                           const uint16_t* dashes);
ZkResult zkw_AdjustStroke(OutputChannel* channel, uint32_t value);
ZkResult zkw_SetFillMode(OutputChannel* channel, uint16_t mode);
ZkResult zkw_SetDrawMode(OutputChannel* channel, uint16_t mode);
ZkResult zkw_SetRopMode(OutputChannel* channel, uint16_t rop, uint32_t value);
// A colour of space 3 (grey: the low byte) or 4 (0x00RRGGBB).
ZkResult zkw_SetSolidColor(OutputChannel* channel, uint16_t kind, uint16_t space, uint32_t color);
ZkResult zkw_SetHatchPattern(OutputChannel* channel, int32_t x, int32_t y, uint16_t hatch, uint16_t fgSpace,
                             uint32_t fg, uint16_t bgSpace, uint32_t bg, uint16_t bgMode, uint8_t styleByte);
ZkResult zkw_SetMaskPattern(OutputChannel* channel, int32_t x, int32_t y, uint16_t kind, uint16_t fgSpace, uint32_t fg,
                            uint16_t bgSpace, uint32_t bg, uint16_t bgMode, uint16_t width, uint16_t height,
                            const uint8_t* bits);
ZkResult zkw_SetRasterPattern(OutputChannel* channel, int32_t x, int32_t y, const uint16_t format[6],
                              uint32_t byteCount, const uint8_t* bytes);
ZkResult zkw_SetGraphicsMode(OutputChannel* channel, uint16_t firstFlag, uint16_t secondFlag);
// Stores the pattern background registers (no call).
void zkw_SetBackgroundColor(OutputChannel* channel, uint8_t space, uint8_t mode, uint32_t color);
ZkResult zkw_InitPath(OutputChannel* channel);
ZkResult zkw_ClosePath(OutputChannel* channel);
ZkResult zkw_DrawPath(OutputChannel* channel);
ZkResult zkw_AddLinePath(OutputChannel* channel, uint16_t count, const float* points);
ZkResult zkw_AddLinePath16(OutputChannel* channel, uint16_t count, const int16_t* points);
// Points in 28.4 fixed point.
ZkResult zkw_AddLinePathFix(OutputChannel* channel, uint16_t count, const int32_t* points);
ZkResult zkw_AddRectanglePath(OutputChannel* channel, float a, float b);
ZkResult zkw_DrawLine(OutputChannel* channel, uint16_t count, const float* values);    // 2 x count + 2 values
ZkResult zkw_DrawLine16(OutputChannel* channel, uint16_t count, const int16_t* values);
ZkResult zkw_DrawRectangle(OutputChannel* channel, float left, float top, float right, float bottom);
ZkResult zkw_MovePoint(OutputChannel* channel, float x, float y);
ZkResult zkw_Shape6(OutputChannel* channel, int slot, const float values[6]);  // slots 41-43, 45, 47, 48, 50, 52
ZkResult zkw_Shape5(OutputChannel* channel, int slot, const float values[5]);  // slots 46, 49
ZkResult zkw_AddBezierPath(OutputChannel* channel, uint16_t segments, const float* points);
ZkResult zkw_DrawBezier(OutputChannel* channel, uint16_t segments, float x, float y, const float* points);
ZkResult zkw_DrawDataFont(OutputChannel* channel, float x, float y, uint32_t value, const uint8_t* glyphBlock);
// Images: the record first (answers 0 while data is awaited), then its data blocks.
ZkResult zkw_DrawImageMask(OutputChannel* channel, const ZkImageMaskArgs& args);
ZkResult zkw_DrawImage(OutputChannel* channel, const ZkImageArgs& args);
ZkResult zkw_ImageData(OutputChannel* channel, const uint8_t* bytes, uint32_t length);
// For a caller that reads the data in place: where the pending image's next
// bytes go and how many it still awaits (null when none is pending); then
// zkw_ImageDataWritten with the count written there, which does what
// zkw_ImageData does after its copy.
uint8_t* zkw_ImageDataRoom(OutputChannel* channel, uint32_t* room);
ZkResult zkw_ImageDataWritten(OutputChannel* channel, uint32_t length);
// ZK_StartJob, then ZK_SetRasterSmoothingMode after a success.
ZkResult zkw_StartJob(OutputChannel* channel, uint16_t kind, uint16_t smoothingA, uint16_t smoothingB);
ZkResult zkw_EndJob(OutputChannel* channel);
// ZK_StartPage with the given blocks (the context's own when null), then
// ZK_SetColorParameter; only -1 is a failure of either (answered as -1).
ZkResult zkw_StartPage(OutputChannel* channel, const ZkPageBlock20* page20, const ZkPrinterBlock* printer,
                       const ZkPageBlock48* page48);
ZkResult zkw_EndPage(OutputChannel* channel);
ZkResult zkw_ShowPage(OutputChannel* channel);
ZkResult zkw_SetPatternResolution(OutputChannel* channel, uint16_t resolution);
