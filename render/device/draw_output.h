// The output side of the drawing entry points: the brush applier, the clip
// setter, the path and blit cores' shared pieces, and the image output with
// its cache of held-back images. Everything reaches the drawing library
// through the graphics-state front end of the PDEV's job.
//
// What the cores need of the engine, the job flow, colour handling and image
// compression comes through one table of services (OutputServices); a
// service left null behaves as the pass-through default written beside it,
// so the cores draw correctly before those parts are bound and tests can put
// doubles in their place.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstdint>

#include "render/device/draw_entry.h"
#include "render/device/graphics_state.h"
#include "render/job/spool_file.h"
#include "render/job/zk_binding.h"

struct Pdev;
struct ImageBlockCache;
struct ImageSpool;
struct ImgRowBuffer;

// ---- services ----------------------------------------------------------------------------

// One image as the "Cq" record describes it; the palette lives here and the
// head's palette pointer is set when the image goes out.
struct ImageDescriptor {
  ZkImageArgs head;
  uint8_t palette[256 * 3];
};

// Uses of a colour or brush.
enum : int { kUseStroke = 1, kUseFill = 2, kUseStamp = 3 };
// Object classes of the colour pipeline.
enum : int { kColorText = 0, kColorGraphics = 1 };
// Answers of the colour pipeline.
enum : int { kColorRgb = 1, kColorGrey = 2 };
// Answers of the compression stage.
enum : int { kCompressCoded = 0, kCompressNone = 1, kCompressFatal = 4096 };

struct OutputServices {
  // The engine's own drawing, for raster operations the driver leaves to it
  // (default: refused), and the path of a complex clip (default: none).
  BOOL (*engBitBlt)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
                    POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, DWORD rop4);
  BOOL (*engStretchBltRop)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                           void* adjustment, POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                           POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4);
  PATHOBJ* (*clipPath)(CLIPOBJ* clip);
  void (*deletePath)(PATHOBJ* path);

  // The job flow: open the page's content before its first drawing (0 or
  // -1; default 0), whether a stamp or annotation is being drawn, whether
  // that drawing ignores the clip, whether stamps use the stamp colour
  // (defaults: no), and the buffer that turns the images of a turned page
  // (null, the default: the page's images are not turned).
  int (*ensurePageContent)(Pdev* pdev);
  bool (*decorationDrawing)(Pdev* pdev);
  bool (*decorationSkipsClip)(Pdev* pdev);
  bool (*stampColorMode)(Pdev* pdev);
  ImgRowBuffer* (*turnBuffer)(Pdev* pdev);
  // The page's drawing matrix for what follows: a recorded side keeps it as
  // a block that its replay places on the sheet (0 or -1; default: the
  // matrix goes to the front end as it is).
  int (*setAxis)(Pdev* pdev, const float matrix[6]);

  // Colour. The page colour classification of data (image kind 4, 3 bytes a
  // pixel) or of a palette (kind 11): 0 or -1 (default 0).
  int (*classify)(Pdev* pdev, const uint8_t* data, uint32_t width, uint32_t height, const uint8_t* palette,
                  uint32_t paletteCount, int kind, int bits);
  // The text and graphics pipeline: pixels of 3 bytes in, 3 bytes (kColorRgb)
  // or one grey byte (kColorGrey) a pixel out, or -1 (default: copied, RGB).
  // With `classified` the pixels have just passed the page colour
  // classification, whose answer settles whether they are grey.
  int (*convertColors)(Pdev* pdev, const uint8_t* in, uint8_t* out, uint32_t pixelsPerRow, uint32_t rows, int cls,
                       bool classified);
  // Before every image: may flush pending images and says whether this one
  // is held back for the colour library; 0 or -1 (default: 0, not held).
  int (*prepareImage)(Pdev* pdev, ImageBlockCache* cache, int bits, uint32_t width, uint32_t height, int ropKind,
                      int32_t ropValue, bool* holdBack);
  // An image drawn at once, in place: direct data (kind 4) or the palette of
  // an indexed image (kind 11, `count` 3-byte entries); a grey answer leaves
  // one byte a pixel or entry at the start (default: unchanged, RGB).
  int (*convertImage)(Pdev* pdev, uint8_t* data, uint32_t width, uint32_t height, uint8_t* palette, uint32_t count,
                      int kind, int bits, bool forceGrey);
  // The colour-library pass over the held-back images: 0 or negative (default 0).
  int (*processPending)(Pdev* pdev, ImageBlockCache* cache, bool useLibrary);

  // The compression stage: codes the data in place, updating the head's
  // compression type, kind and data byte count (default: kCompressNone).
  int (*compressBlock)(Pdev* pdev, ImageSpool* spool, ImageDescriptor* image, uint8_t* data, int ropKind,
                       int32_t ropValue);
};

// The services in force (never null).
const OutputServices& out_Services();
// Puts a table in force (null: the defaults); answers the previous one.
const OutputServices* out_SetServices(const OutputServices* services);

// The services with their defaults applied.
int out_EnsurePageContent(Pdev* pdev);
bool out_DecorationDrawing(Pdev* pdev);
bool out_DecorationSkipsClip(Pdev* pdev);
bool out_StampColorMode(Pdev* pdev);
ImgRowBuffer* out_TurnBuffer(Pdev* pdev);
int out_SetAxis(Pdev* pdev, const float matrix[6]);
int out_Classify(Pdev* pdev, const uint8_t* data, uint32_t width, uint32_t height, const uint8_t* palette,
                 uint32_t paletteCount, int kind, int bits);
int out_ConvertColors(Pdev* pdev, const uint8_t* in, uint8_t* out, uint32_t pixelsPerRow, uint32_t rows, int cls,
                      bool classified = false);

// The job's front end and the page's device clip of a PDEV.
GraphicsState* out_Graphics(Pdev* pdev);
ClipPathCache* out_Clip(Pdev* pdev);

// A rectangle with left <= right and top <= bottom.
inline RECTL out_Normalised(const RECTL& r) {
  return RECTL{r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
               r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

// Emits one graphics colour (3 device bytes) after the colour pipeline as
// the solid colour of a use (`classified`: as out_ConvertColors); 0 or -1.
int out_SetGraphicsColor(Pdev* pdev, int use, const uint8_t bytes[3], bool classified = false);

// ---- raster operations -------------------------------------------------------------------

// The R2 code of a ROP3 byte (13, copy pen, for a byte without one).
uint8_t bmp_R2FromRop3(uint8_t rop3);
// A MIX as a ROP4: foreground from bits 0-3, background from bits 8-11.
uint32_t bmp_MixToRop4(ULONG mix);

// ---- brush, clip, path -------------------------------------------------------------------

// Makes a brush the stroke (use 1) or fill (use 2) colour, hatch or pattern;
// with a ROP4 the raster operation becomes the R2 code of its low byte.
BOOL bmp_ApplyBrush(Pdev* pdev, int use, const POINTL* origin, BRUSHOBJ* brush, const uint32_t* rop4);

// A clip path kept away from the engine (a held-back image's snapshot).
struct SavedClipPath {
  const void* snapshot;  // pth_Snapshot form
  uint32_t size;
  uint32_t records;
};
// Brings the device clip in step with a CLIPOBJ (null: no clip). A complex
// clip's path comes from clipPath, the saved copy, or the engine, in that order.
BOOL bmp_ApplyClip(Pdev* pdev, const CLIPOBJ* clip, PATHOBJ* clipPath, const RECTL* bounds,
                   const SavedClipPath* saved);
BOOL bmp_SetClip(Pdev* pdev, const CLIPOBJ* clip, const RECTL* bounds);
// At every page start: the device clip is unknown, so the first clip of the page resets it.
void bmp_ResetClipState(Pdev* pdev);

// Emits the records of a path ("BA", then each subpath) from an engine path
// or a snapshot. Bezier runs must be whole segments (else
// ERROR_INVALID_PARAMETER); long runs go out in pieces the records can carry.
BOOL out_EmitPath(GraphicsState* gs, PATHOBJ* path, const SavedClipPath* saved);

// ---- images ------------------------------------------------------------------------------

// What a held-back image keeps of its clip.
struct ImageClipSnapshot {
  RECTL target;
  CLIPOBJ clip;        // the header; DC_TRIVIAL when the call had none
  void* path;          // GlobalAlloc'd copy of a complex clip's path
  uint32_t pathSize;
  uint32_t pathRecords;
};

struct ImageBlock {
  ImageBlock* next;
  ImageClipSnapshot snapshot;
  ImageDescriptor descriptor;
  HGLOBAL data;         // movable; owned by the block
  uint8_t* locked;      // while locked
  ImageBlock* previous;
};

struct ImageBlockCache {
  // Image group memory of the colour library's grouping (0: not remembered).
  uint16_t groupTag;
  uint16_t groupBits;
  int32_t groupWidth;
  int32_t groupHeight;
  int32_t count;
  ImageBlock* first;
  ImageBlock* last;
};

struct ImageSpool {
  SpoolTempFile file;
  uint8_t compression;  // the job's compression choice: 1, none
};

// The job's image spool and cache: 0, -2 out of memory, -1 a null argument
// or a spool that could not be initialised (both slots then cleared).
int img_CreateSpool(ImageSpool** spool, ImageBlockCache** cache, SettingsBuffer* settings, HMODULE module);
int img_DestroySpool(ImageSpool** spool, ImageBlockCache** cache);
// Draws the held-back images in order (after the colour-library pass); 0, or
// -1 with every pending image discarded.
int img_FlushPending(Pdev* pdev, bool useLibrary);

// The cache's blocks. Answers 0, or -1 for a null argument.
ImageBlock* img_CacheAppend(ImageBlockCache* cache);
int img_CacheRemove(ImageBlockCache* cache, ImageBlock* block, bool freeData);
int img_CacheClear(ImageBlockCache* cache);

// The whole-pixel source region a blit reads: the origin clamped to the
// surface and the size cut to it. False when nothing of it is left.
bool bmp_ClampSource(const SIZEL& surface, POINTL* origin, LONG* width, LONG* height);

// Draws a source region as an image (or, when it is a black-and-white mask
// for a solid brush, as a mask image). Used by the blit core.
struct ImageRequest {
  SURFOBJ* source;
  XLATEOBJ* xlate;
  SURFOBJ* mask;       // null: none
  POINTL sourceOrigin;
  POINTL maskOrigin;
  LONG width, height;  // of the source region
  RECTL target;        // normalised
  CLIPOBJ* clip;
  BRUSHOBJ* brush;
  const POINTL* brushOrigin;
  uint32_t rop4;
};
BOOL img_DrawSource(Pdev* pdev, const ImageRequest& request);

// ---- blit routing ------------------------------------------------------------------------

// What the blit core does with a ROP4.
enum class BlitRoute {
  kEngine,     // back to the engine, which breaks it into calls that come back
  kSolidFill,  // 0x0000 black, 0xFFFF white: a filled rectangle
  kNothing,    // nothing is drawn (0xAAAA; 0xCCAA with a brush and no mask)
  kPattern,    // a rectangle filled with the brush (or inverted, 0x5555)
  kImage,      // the source goes out as an image
};
BlitRoute bmp_RouteRop4(uint32_t rop4, bool hasMask, bool hasBrush);
