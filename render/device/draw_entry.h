// The drawing entry points' shared pieces: the realized brush record, the
// common blit and path outputs they hand their calls to, and the path
// geometry that recognises rectangles and ellipses.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstdint>

// The driver's realized brush: this head, then the pattern rows (each padded
// to 4 bytes), then the palette at palettePosition.
struct RealizedBrush {
  int32_t width, height;
  uint32_t format;  // the pattern's BMF_ format; BMF_24BPP for 16, 24 and 32 bits
  uint16_t flags;   // the pattern's fjBitmap with BMF_TOPDOWN
  uint16_t reserved0;
  uint32_t paletteCount;
  uint32_t palettePosition;  // pattern bytes + 40, from the record's start
  uint32_t hatch;
  uint8_t reserved[12];
};
static_assert(sizeof(RealizedBrush) == 40, "realized brush head");

// Largest translation table a pattern brush carries: one entry per index of
// an 8-bit pattern.
constexpr uint32_t kMaxBrushPalette = 256;

// Bytes of one pattern row (padded to 4) for a pattern format, or 0 for a
// format that cannot be realized; false when the row would not fit 32 bits.
bool drw_PatternRowBytes(ULONG format, LONG width, uint32_t* rowBytes);

// Kinds of the common blit, by entry point.
enum : int { kBlitCopyBits = 0, kBlitStretchBlt = 1, kBlitBitBlt = 2, kBlitStretchBltRop = 3 };
// Modes of the common path output.
enum : int { kPathStroke = 1, kPathFill = 2, kPathStrokeAndFill = 3 };

BOOL bmp_BlitCore(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
                  RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin,
                  DWORD rop4, int kind, void* adjustment, ULONG stretchMode);
BOOL bmp_DrawPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                      BRUSHOBJ* fillBrush, POINTL* brushOrigin, LINEATTRS* line, ULONG mix, FLONG fillOptions,
                      int mode);

// ---- path geometry ----
enum : int { kShapeEllipse = 1, kShapeRectangle = 2, kShapeGeneral = 3 };
enum : int { kPenForEllipse = 1, kPenForRectangle = 2 };

bool pth_IsRectangleRecord(const PATHDATA& record);
bool pth_IsSimplePen(const LINEATTRS* line, XFORMOBJ* xform, int purpose);
int pth_Classify(PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* xform, int mode);
int pth_NeedsRectClip(PATHOBJ* path, const CLIPOBJ* clip, const RECTL* bounds);
void pth_ClipRect(RECTL* out, const RECTL& rect, const CLIPOBJ* clip);
bool pth_SecondEqualsFourth(PATHOBJ* path);
// (records x 2 + points) x 8 bytes; 0 for an empty path or one whose size
// would not fit 32 bits.
uint32_t pth_SnapshotSize(PATHOBJ* path, uint32_t* records);
// The 2 x 3 product a x b in the order (m11, m12, m21, m22, dx, dy).
void pth_MultiplyMatrix(float out[6], const float a[6], const float b[6]);
// The drawing matrix under a geometric pen's own transform: 0 (out left
// alone) when the line is cosmetic or the transform is the identity; 1 with
// out = the pen's matrix (only its scale for GX_SCALE) x current; -1 when
// the engine cannot say what the transform is.
int pth_SetPenTransform(const LINEATTRS* line, const float current[6], XFORMOBJ* xform, float out[6]);

// A path snapshot: one entry per record, then all points (POINTFIX).
struct PathSnapshotEntry {
  uint32_t flags;
  uint32_t count;
  POINTFIX* points;
};
static_assert(sizeof(PathSnapshotEntry) == 16, "snapshot entry");
// Fills a block of pth_SnapshotSize bytes; false when the path does not
// match the size and record count it was measured with.
bool pth_Snapshot(void* block, PATHOBJ* path, uint32_t size, uint32_t records);
bool pth_SnapshotEqual(const void* a, const void* b, uint32_t records, uint32_t size);
void pth_SnapshotCopy(void* to, const void* from, uint32_t records, uint32_t size);

// The page's device clip, so that an unchanged clip is not sent again.
enum : int32_t { kClipNone = 0, kClipRectangle = 1, kClipPath = 2, kClipUnknown = 3 };
struct ClipPathCache {
  int32_t kind;
  RECTL rect;  // device pixels
  void* snapshot;  // in the PDEV's private heap
  uint32_t size;
  uint32_t records;
};
// The state of a new page: kind unknown, no rectangle, no snapshot.
void pth_ResetClipCache(ClipPathCache* cache, HANDLE heap);
enum : int { kClipPathEmpty = 0, kClipPathUnchanged = 1, kClipPathChanged = 2, kClipPathNoMemory = 3 };
// Keeps the clip path (from the given snapshot, or made from the path) and
// says whether it differs from the one kept.
int pth_CacheClipPath(ClipPathCache* cache, HANDLE heap, PATHOBJ* path, const void* snapshot, uint32_t size,
                      uint32_t records);
