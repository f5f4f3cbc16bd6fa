// The drawing-library stand-in: exports the 59 ZK_ entry points with the
// argument shapes of render/job/zk_library.h and turns every call into one
// line of the print job, written with WritePrinter on the printer handle of
// the ZkPrinterBlock given to ZK_Initialize. A printed job can so be read and
// compared line by line.
//
// Line format (stable; later comparisons depend on it):
//   - One line per call, ASCII, ending in LF: the function's name, then its
//     decoded arguments as " key=value" in argument order. The library handle
//     is not shown.
//   - Numbers: integers in decimal; floats with up to six significant digits
//     ("%.6g", -0 written as 0); lists of numbers comma-separated, points
//     "x,y" separated by ';'.
//   - Colours: the colour space, ':' and the colour bytes in upper-case hex
//     ("3:80" a grey, "4:FF8000" red 255, green 128, blue 0).
//   - Pointed-to bytes (image and mask data, patterns, palettes, glyph
//     blocks, page blocks) are summarised as "<byte count>#<hash>", the hash
//     being the FNV-1a 32-bit hash of the bytes in eight lower-case hex
//     digits; "0#-" for none. A null pointer where data is due is "-", and the
//     call then answers -1.
//   - ZK_SendJobHeader and ZK_SendJobTrailer write no line: they write the
//     payload of their blob (the bytes after its two length words) unchanged.
//   - A job begins with its header: the lines of calls made while the
//     current spooler job (the printer handle of the ZkPrinterBlock) has had
//     no job header yet are held and written right after its header (in
//     call order), or at ZK_Finalize / ZK_ErrorFinalize when no header
//     follows. The log keeps call order.
//
// The lines of each function (keys in order):
//   ZK_Initialize pdl dpi raster band depth pairs media model render flags codes
//   ZK_SetAxis m                         ZK_InitClip
//   ZK_SetRectangleClip mode rect        ZK_ClipPath mode
//   ZK_SetLineWidth width                ZK_SetLineCap cap     ZK_SetLineJoin join
//   ZK_SetMiterLimit limit               ZK_SetLineType style offset dashes
//   ZK_AdjustStroke value                ZK_SetFillMode mode   ZK_SetDrawMode mode
//   ZK_SetRopMode rop value              ZK_SetSolidColor kind color
//   ZK_SetHatchPattern origin style fg bg high bgmode low
//   ZK_SetMaskPattern origin kind fg bg one bgmode size bits
//   ZK_SetRasterPattern origin format bytes
//   ZK_SetGraphicsMode second first      ZK_InitPath  ZK_ClosePath  ZK_DrawPath
//   ZK_AddLinePath n points              ZK_AddRectanglePath size
//   ZK_DrawLine n points                 ZK_DrawScanline n runs
//   ZK_DrawRectangle rect mode
//   ZK_DrawImageMask at transform size polarity data
//   ZK_DrawImage at matrix size mask source kind palette format data
//     (mask=has,kind,bytes; palette=kind,entries,bytes; format=one,bits,compression;
//      data=<mask bytes summary>/<image bytes summary> rows=<height> tail=<last u64>)
//   ZK_DrawFont at glyphs                ZK_StartJob kind   ZK_EndJob
//   ZK_StartPage page20 printer page48   ZK_EndPage value   ZK_ShowPage
//   ZK_SetPatternResolution dpi          ZK_SetColorParameter model render flags codes
//   ZK_MovePoint at                      ZK_Finalize        ZK_GetMemSize
//   ZK_AddEllipseArcPath, ZK_AddEllipseChordPath, ZK_AddEllipsePiePath,
//   ZK_AddRoundRectanglePath, ZK_DrawEllipseArc, ZK_DrawEllipseChord,
//   ZK_DrawEllipsePie, ZK_DrawRoundRectangle, ZK_DrawCircleArc, ZK_DrawCirclePie v
//   ZK_AddBezierPath n points            ZK_DrawBezier n start points
//   ZK_SetLogFont font                   ZK_DrawCodeFont at n codes
//   ZK_DrawDataFont at value glyphs      ZK_ErrorFinalize
//   ZK_SetRasterSmoothingMode a b
//
// Answers: 0 (ZK_Initialize a handle); -1 when the line cannot be written
// whole, the handle is not one it gave, or a pointer it needs is null.
//
// Failures on purpose: every entry point is a fault point of winsys's one
// fault-injection mechanism under its own name. A failed call still writes
// its line and answers the rule's error as a signed 32-bit result
// (winsys::sim::FailCall("ZK_StartPage", (DWORD)-1) makes it answer -1);
// a failed ZK_Initialize answers null and writes nothing to the job. One
// export is left out by a second build of the stand-in (ZKzd220_58, without
// ZK_ErrorFinalize).
#pragma once
#include <windows.h>

#include <cstdint>

// Test controls, bound by name with GetProcAddress on the loaded stand-in
// (its state outlives the renderer's load and free of it).
//
// Forgets the log and the image bytes; the PDL kind goes back to 7.
typedef void (*ZkTestResetFn)();
// The PDL kind ZK_Initialize writes into option slot 22.
typedef void (*ZkTestSetPdlKindFn)(uint32_t kind);
// Everything the stand-in wrote since the reset, in order, whether or not
// WritePrinter took it; the full length is answered, the buffer cut to
// capacity and terminated.
typedef int (*ZkTestLogFn)(char* buffer, int capacity);
// The image bytes of the index-th ZK_DrawImage with data since the reset
// (0 first), as the call received them, so a test can decode a coded block:
// the full length is answered (-1 for no such call), the buffer gets at most
// capacity bytes.
typedef int (*ZkTestImageDataFn)(int index, uint8_t* buffer, int capacity);
// The palette bytes of that same call (0 for none), and the glyph record of
// the index-th ZK_DrawDataFont with a record, alike: for pictures of a job.
typedef int (*ZkTestImagePaletteFn)(int index, uint8_t* buffer, int capacity);
typedef int (*ZkTestGlyphDataFn)(int index, uint8_t* buffer, int capacity);
// The 48-byte page block of the index-th ZK_StartPage (0 first), alike: it
// tells on which side of the sheet the printer puts the page.
typedef int (*ZkTestPageBlockFn)(int index, uint8_t* buffer, int capacity);
