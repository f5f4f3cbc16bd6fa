// The outside drawing library as the renderer binds it: its 59 entry points
// (the function-pointer types and the table they are bound into, in binding
// order) and the parameter blocks handed to it. The blocks cross the library
// boundary, so their byte layouts are fixed and checked here; the library is
// not ours and the only thing it may rely on is what this header says.
//
// Every entry point but ZK_Initialize takes the library handle first. Results
// are 64-bit; a result whose low 32 bits are non-zero is a failure unless the
// function's comment says otherwise. All floats are 32-bit, integers
// little-endian, ANSI paths zero-terminated inside their field.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

typedef void* ZkHandle;   // answered by ZK_Initialize; null is a failure
typedef INT64 ZkResult;

constexpr int kZkExportCount = 59;
constexpr size_t kZkAnsiPathField = 260;  // 259 bytes and the terminator

// ---- parameter blocks --------------------------------------------------------

// Option block: 59 u32 slots, slot n at offset 4n.
struct ZkOptionBlock {
  uint32_t slot[59];
};
static_assert(sizeof(ZkOptionBlock) == 236, "ZkOptionBlock size");
constexpr int kZkOptionSize = 0;            // 236
constexpr int kZkOptionPdlKind = 22;        // 0x6200 on entry; the library writes its PDL kind
constexpr int kZkOptionPairIds = 24;        // 16 option ids ...
constexpr int kZkOptionPairValues = 40;     // ... and their values (slot 24 + i pairs with 40 + i)
constexpr int kZkOptionPairCount = 16;
constexpr int kZkOptionMediaValue = 58;
constexpr uint32_t kZkPdlKindEntry = 0x6200;
constexpr uint32_t kZkPdlKindPclXl = 7;

// Printer block: the spooler printer handle the library writes the job to and
// the path of the library's companion file.
struct ZkPrinterBlock {
  uint32_t size;            // 552
  uint32_t reserved4;
  uint64_t printer;         // the channel's printer HANDLE
  char path[520];           // ANSI, at most 259 bytes used
  uint16_t zero536;
  uint16_t reserved538;
  uint32_t zero540;
  uint16_t zero544;
  uint8_t reserved546[6];
};
static_assert(sizeof(ZkPrinterBlock) == 552, "ZkPrinterBlock size");
static_assert(offsetof(ZkPrinterBlock, printer) == 8 && offsetof(ZkPrinterBlock, path) == 16 &&
                  offsetof(ZkPrinterBlock, zero536) == 536 && offsetof(ZkPrinterBlock, zero540) == 540 &&
                  offsetof(ZkPrinterBlock, zero544) == 544,
              "ZkPrinterBlock layout");

// Work-file block: resolutions, band sizes and the library's work file.
struct ZkWorkFileBlock {
  uint32_t size;            // 296
  uint8_t reserved4[12];
  uint16_t resolution16;    // 600
  uint16_t resolution18;    // 600
  uint16_t resolutionX;     // effective value of setting 20
  uint16_t resolutionY;     // effective value of setting 21
  uint16_t raster24;        // 200 in draft mode, else 600
  uint16_t raster26;
  uint16_t band28;          // 3048 x resolution16 / 254, rounded
  uint16_t band30;          // 9000 x resolution18 / 254, rounded
  char path[kZkAnsiPathField];  // ANSI path of the work file
  uint16_t colorDepth;      // 1, 2 or 3
  uint16_t reserved294;
};
static_assert(sizeof(ZkWorkFileBlock) == 296, "ZkWorkFileBlock size");
static_assert(offsetof(ZkWorkFileBlock, resolution16) == 16 && offsetof(ZkWorkFileBlock, resolutionX) == 20 &&
                  offsetof(ZkWorkFileBlock, raster24) == 24 && offsetof(ZkWorkFileBlock, band28) == 28 &&
                  offsetof(ZkWorkFileBlock, band30) == 30 && offsetof(ZkWorkFileBlock, path) == 32 &&
                  offsetof(ZkWorkFileBlock, colorDepth) == 292,
              "ZkWorkFileBlock layout");

// Colour block: three object classes with one flag word, colour temperature
// and gamma (x10) each, the colour model and rendering codes, twelve bytes of
// per-class settings and three identical 16-byte groups of colour codes.
struct ZkClassTone {
  uint32_t temperature;
  uint32_t gamma;
};
struct ZkColorBlock {
  uint32_t reserved0;
  uint32_t classFlags[3];       // 4, 8, 12
  ZkClassTone tone[3];          // 16, 24, 32
  uint8_t reserved40[12];
  uint16_t one;                 // 52: 1
  uint16_t colorModel;          // 54: 4 or 3
  uint32_t renderingCode[3];    // 56, 60, 64
  uint8_t classSettings[12];    // 68-79
  uint8_t colorCodes[3][16];    // 80, 96, 112
  uint8_t reserved128[14392 - 128];
};
static_assert(sizeof(ZkColorBlock) == 14392, "ZkColorBlock size");
static_assert(offsetof(ZkColorBlock, classFlags) == 4 && offsetof(ZkColorBlock, tone) == 16 &&
                  offsetof(ZkColorBlock, one) == 52 && offsetof(ZkColorBlock, colorModel) == 54 &&
                  offsetof(ZkColorBlock, renderingCode) == 56 && offsetof(ZkColorBlock, classSettings) == 68 &&
                  offsetof(ZkColorBlock, colorCodes) == 80,
              "ZkColorBlock layout");

// Debug block: path of the library's debug file.
struct ZkDebugBlock {
  uint32_t size;            // 268
  char path[kZkAnsiPathField];
  uint32_t zero264;
};
static_assert(sizeof(ZkDebugBlock) == 268 && offsetof(ZkDebugBlock, path) == 4 &&
                  offsetof(ZkDebugBlock, zero264) == 264,
              "ZkDebugBlock layout");

// Data-file block: path of the file the model's description hands the library.
struct ZkDataFileBlock {
  uint32_t size;            // 264
  char path[kZkAnsiPathField];
};
static_assert(sizeof(ZkDataFileBlock) == 264 && offsetof(ZkDataFileBlock, path) == 4, "ZkDataFileBlock layout");

// The two page blocks handed to ZK_StartPage, filled before each page. Only
// their size words are the binding's; the sheet page setup owns the rest.
struct ZkPageBlock48 {
  uint32_t size;            // 48
  uint8_t body[44];
};
struct ZkPageBlock20 {
  uint32_t size;            // 20
  uint8_t body[16];
};
static_assert(sizeof(ZkPageBlock48) == 48 && sizeof(ZkPageBlock20) == 20, "page block sizes");

// A job header or trailer blob (ZK_SendJobHeader, ZK_SendJobTrailer): u32
// total length (payload + 8), u32 payload length, then the payload bytes.
constexpr size_t kZkBlobHeadSize = 8;

// ---- entry points ------------------------------------------------------------
// Argument shapes as the renderer passes them. Pointers to "origin" point to
// two i32 (x, y); colour bytes are one grey byte or R, G, B.

typedef ZkResult (*PFN_ZK_SetAxis)(ZkHandle, float m11, float m12, float m21, float m22, float dx, float dy);
typedef ZkResult (*PFN_ZK_InitClip)(ZkHandle);
typedef ZkResult (*PFN_ZK_SetRectangleClip)(ZkHandle, uint16_t one, const int32_t* leftTop,
                                            const int32_t* rightBottom);
typedef ZkResult (*PFN_ZK_ClipPath)(ZkHandle, uint16_t two);
typedef ZkResult (*PFN_ZK_SetLineWidth)(ZkHandle, float width);
typedef ZkResult (*PFN_ZK_SetLineCap)(ZkHandle, uint16_t cap);
typedef ZkResult (*PFN_ZK_SetLineJoin)(ZkHandle, uint16_t join);
typedef ZkResult (*PFN_ZK_SetMiterLimit)(ZkHandle, float limit);
typedef ZkResult (*PFN_ZK_SetLineType)(ZkHandle, uint16_t style, float dashOffset, uint16_t dashCount,
                                       const float* dashes);
typedef ZkResult (*PFN_ZK_AdjustStroke)(ZkHandle, uint32_t value);
typedef ZkResult (*PFN_ZK_SetFillMode)(ZkHandle, uint16_t mode);
typedef ZkResult (*PFN_ZK_SetDrawMode)(ZkHandle, uint16_t mode);
typedef ZkResult (*PFN_ZK_SetRopMode)(ZkHandle, uint16_t rop, uint32_t value);
typedef ZkResult (*PFN_ZK_SetSolidColor)(ZkHandle, uint16_t kind, uint16_t colorSpace, const uint8_t* color);
typedef ZkResult (*PFN_ZK_SetHatchPattern)(ZkHandle, const int32_t* origin, uint16_t style, uint16_t fgSpace,
                                           uint16_t bgSpace, uint32_t styleHigh, const uint8_t* fg,
                                           const uint8_t* bg, uint16_t bgMode, uint8_t styleLow);
typedef ZkResult (*PFN_ZK_SetMaskPattern)(ZkHandle, const int32_t* origin, uint16_t kind, uint16_t fgSpace,
                                          uint16_t bgSpace, uint32_t one, const uint8_t* fg, const uint8_t* bg,
                                          uint16_t bgMode, uint16_t width, uint16_t height, const uint8_t* bits);
typedef ZkResult (*PFN_ZK_SetRasterPattern)(ZkHandle, const int32_t* origin, uint16_t format1, uint16_t format2,
                                            uint16_t format3, uint16_t width, uint16_t height, uint16_t format4,
                                            uint32_t byteCount, const uint8_t* bytes);
typedef ZkResult (*PFN_ZK_SetGraphicsMode)(ZkHandle, uint16_t secondFlag, uint16_t firstFlag);
typedef ZkResult (*PFN_ZK_InitPath)(ZkHandle);
typedef ZkResult (*PFN_ZK_ClosePath)(ZkHandle);
typedef ZkResult (*PFN_ZK_DrawPath)(ZkHandle);
typedef ZkResult (*PFN_ZK_AddLinePath)(ZkHandle, uint16_t pointCount, const float* points);
typedef ZkResult (*PFN_ZK_AddRectanglePath)(ZkHandle, float a, float b);
typedef ZkResult (*PFN_ZK_DrawLine)(ZkHandle, uint16_t count, const float* values);  // 2 x count + 2 values
typedef ZkResult (*PFN_ZK_DrawScanline)(ZkHandle, uint16_t runCount, const int32_t* runs);  // not called
typedef ZkResult (*PFN_ZK_DrawRectangle)(ZkHandle, float left, float top, float right, float bottom,
                                         uint16_t one);
typedef ZkResult (*PFN_ZK_DrawImageMask)(ZkHandle, float x, float y, float t0, float t1, float t2, float t3,
                                         float t4, float t5, uint16_t width, uint16_t height, uint32_t polarity,
                                         uint32_t length, const uint8_t* data);
typedef ZkResult (*PFN_ZK_DrawImage)(ZkHandle, float left, float top, float m0, float m1, float m2, float m3,
                                     float m4, float m5, uint16_t width, uint16_t height, uint32_t hasMask,
                                     uint32_t maskKind, uint32_t maskBytes, uint32_t hasSource, uint16_t imageKind,
                                     uint16_t paletteKind, uint16_t paletteEntries, uint16_t paletteBytes,
                                     const uint8_t* palette, uint16_t one, uint16_t bitsPerComponent,
                                     uint16_t compression, uint32_t dataBytes, const uint8_t* mask,
                                     const uint8_t* data, uint64_t zero);
typedef ZkResult (*PFN_ZK_DrawFont)(ZkHandle, float x, float y, const uint8_t* glyphs);  // not called
typedef ZkResult (*PFN_ZK_StartJob)(ZkHandle, uint16_t jobKind);
typedef ZkResult (*PFN_ZK_EndJob)(ZkHandle);
// Only -1 is a failure.
typedef ZkResult (*PFN_ZK_StartPage)(ZkHandle, const ZkPageBlock20*, const ZkPrinterBlock*, const ZkPageBlock48*);
typedef ZkResult (*PFN_ZK_EndPage)(ZkHandle, uint32_t zero);
typedef ZkResult (*PFN_ZK_ShowPage)(ZkHandle);
typedef ZkResult (*PFN_ZK_SetPatternResolution)(ZkHandle, uint16_t resolution);
// Only -1 is a failure.
typedef ZkResult (*PFN_ZK_SetColorParameter)(ZkHandle, const ZkColorBlock*);
typedef ZkResult (*PFN_ZK_MovePoint)(ZkHandle, float x, float y);
// No handle; answers it. Writes option slot 22.
typedef ZkHandle (*PFN_ZK_Initialize)(ZkWorkFileBlock*, ZkPrinterBlock*, ZkOptionBlock*, ZkColorBlock*,
                                      ZkDebugBlock*, ZkDataFileBlock*);
typedef ZkResult (*PFN_ZK_Finalize)(ZkHandle);
typedef ZkResult (*PFN_ZK_GetMemSize)(ZkHandle);  // not called
typedef ZkResult (*PFN_ZK_AddEllipseArcPath)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_AddEllipseChordPath)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_AddEllipsePiePath)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_AddBezierPath)(ZkHandle, uint16_t segments, const float* points);  // 6 x segments
typedef ZkResult (*PFN_ZK_AddRoundRectanglePath)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_DrawCircleArc)(ZkHandle, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_DrawEllipseArc)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_DrawEllipseChord)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_DrawCirclePie)(ZkHandle, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_DrawEllipsePie)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_DrawBezier)(ZkHandle, uint16_t segments, float startX, float startY,
                                      const float* points);  // 6 x segments
typedef ZkResult (*PFN_ZK_DrawRoundRectangle)(ZkHandle, float, float, float, float, float, float);
typedef ZkResult (*PFN_ZK_SetLogFont)(ZkHandle, const void* font);  // not called
typedef ZkResult (*PFN_ZK_DrawCodeFont)(ZkHandle, float x, float y, uint16_t count,
                                        const uint16_t* codes);  // not called
// The glyph block: four bytes, its total length L (u32, including these
// eight bytes), then L - 8 bytes.
typedef ZkResult (*PFN_ZK_DrawDataFont)(ZkHandle, float x, float y, uint32_t value, const uint8_t* glyphBlock);
// A job header or trailer blob; only -1 is a failure.
typedef ZkResult (*PFN_ZK_SendJobHeader)(ZkHandle, const uint8_t* blob);
typedef ZkResult (*PFN_ZK_SendJobTrailer)(ZkHandle, const uint8_t* blob);
typedef ZkResult (*PFN_ZK_ErrorFinalize)(ZkHandle);  // not called
typedef ZkResult (*PFN_ZK_SetRasterSmoothingMode)(ZkHandle, uint16_t a, uint16_t b);

// The 59 exports in binding order: X(slot, name).
#define TOLV_ZK_EXPORTS(X)                                                                                  \
  X(1, ZK_SetAxis) X(2, ZK_InitClip) X(3, ZK_SetRectangleClip) X(4, ZK_ClipPath) X(5, ZK_SetLineWidth)       \
  X(6, ZK_SetLineCap) X(7, ZK_SetLineJoin) X(8, ZK_SetMiterLimit) X(9, ZK_SetLineType)                       \
  X(10, ZK_AdjustStroke) X(11, ZK_SetFillMode) X(12, ZK_SetDrawMode) X(13, ZK_SetRopMode)                    \
  X(14, ZK_SetSolidColor) X(15, ZK_SetHatchPattern) X(16, ZK_SetMaskPattern) X(17, ZK_SetRasterPattern)      \
  X(18, ZK_SetGraphicsMode) X(19, ZK_InitPath) X(20, ZK_ClosePath) X(21, ZK_DrawPath) X(22, ZK_AddLinePath)  \
  X(23, ZK_AddRectanglePath) X(24, ZK_DrawLine) X(25, ZK_DrawScanline) X(26, ZK_DrawRectangle)               \
  X(27, ZK_DrawImageMask) X(28, ZK_DrawImage) X(29, ZK_DrawFont) X(30, ZK_StartJob) X(31, ZK_EndJob)         \
  X(32, ZK_StartPage) X(33, ZK_EndPage) X(34, ZK_ShowPage) X(35, ZK_SetPatternResolution)                    \
  X(36, ZK_SetColorParameter) X(37, ZK_MovePoint) X(38, ZK_Initialize) X(39, ZK_Finalize)                    \
  X(40, ZK_GetMemSize) X(41, ZK_AddEllipseArcPath) X(42, ZK_AddEllipseChordPath)                             \
  X(43, ZK_AddEllipsePiePath) X(44, ZK_AddBezierPath) X(45, ZK_AddRoundRectanglePath)                        \
  X(46, ZK_DrawCircleArc) X(47, ZK_DrawEllipseArc) X(48, ZK_DrawEllipseChord) X(49, ZK_DrawCirclePie)        \
  X(50, ZK_DrawEllipsePie) X(51, ZK_DrawBezier) X(52, ZK_DrawRoundRectangle) X(53, ZK_SetLogFont)            \
  X(54, ZK_DrawCodeFont) X(55, ZK_DrawDataFont) X(56, ZK_SendJobHeader) X(57, ZK_SendJobTrailer)             \
  X(58, ZK_ErrorFinalize) X(59, ZK_SetRasterSmoothingMode)

// The entry-point table of one bound library: the module, then the 59
// pointers in binding order. Members carry the export names, so a call reads
// `table->ZK_DrawPath(handle)`.
struct ZkEntryTable {
  HMODULE module;
#define TOLV_ZK_MEMBER(slot, name) PFN_##name name;
  TOLV_ZK_EXPORTS(TOLV_ZK_MEMBER)
#undef TOLV_ZK_MEMBER
};
static_assert(sizeof(ZkEntryTable) == sizeof(void*) * (1 + kZkExportCount), "ZkEntryTable size");
#define TOLV_ZK_SLOT_CHECK(slot, name)                                                                      \
  static_assert(offsetof(ZkEntryTable, name) == sizeof(void*) * (slot), #name " slot");
TOLV_ZK_EXPORTS(TOLV_ZK_SLOT_CHECK)
#undef TOLV_ZK_SLOT_CHECK

// The export names in binding order (index = slot - 1).
inline constexpr const char* kZkExportNames[kZkExportCount] = {
#define TOLV_ZK_NAME(slot, name) #name,
    TOLV_ZK_EXPORTS(TOLV_ZK_NAME)
#undef TOLV_ZK_NAME
};
