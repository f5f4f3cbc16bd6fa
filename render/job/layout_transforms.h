// Where a page lands on its sheet: the drawing axes that map a page's device
// pixels to its place on the sheet side, for N-up slots, posters, booklets
// and drawing on the sheet itself, with the booklet page arithmetic and the
// poster marks.
//
// Results: 0 success, -1 failure (a missing argument, a slot of 32 or more,
// a side other than 0 and 1), unless a function says otherwise.
#pragma once
#include <cstdint>

#include "render/job/job_layout.h"

struct Pdev;

// m11, m12, m21, m22, dx, dy: (x, y) maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
struct LayoutMatrix {
  float m[6];
};

// A followed by B (the point goes through A first).
LayoutMatrix lay_Then(const LayoutMatrix& a, const LayoutMatrix& b);
// Moves an axis-aligned or quarter-turned matrix by one pixel where a mirrored
// axis would otherwise land one pixel past the sheet's edge.
void lay_PixelCorrect(LayoutMatrix* matrix);
// A slot core framed for the drawing library: T(x0, y0) then the corrected
// FlipY(paperY) then core then FlipY(length).
LayoutMatrix lay_Frame(const LayoutMatrix& core, float x0, float y0, float paperY, float length);

// The working record of one slot, all lengths in device pixels.
struct SlotLayoutInput {
  float paperX, paperY;       // the side's paper, turned with the side
  float x0, y1, x1, y0;       // the side's printable rectangle
  float width, length;        // the current paper, never turned
  float cx0, cy1, cx1, cy0;   // the current paper's printable rectangle
  int32_t bindingRotation;
  int32_t scaling, scalePercent;
  int32_t rot;                // the side lies landscape
  int32_t offsetRotation;
  int32_t landscape;          // 0 portrait, 1 landscape
  int32_t duplexBinding;      // 0 none, 1 short edge, 2 long edge
  int32_t slotOrder;
  int32_t pagesPerSheet;
  int32_t gridRotated;
  uint16_t columns, rows;
  int32_t slotRotation;
  int32_t gutterKind;
  float gutter1, gutter2;
  int32_t fit;
  int32_t alignment;
  float marginLeft, marginRight, marginTop, marginBottom;
  int32_t shiftKind;
  float shiftX, shiftY;
};

// Which cells a poster's tiles cut out of the poster page, in play order.
struct PosterTileWalk {
  LayoutMatrix base;
  float tileWidth, tileHeight;
  uint16_t columns, rows;
  int32_t columnFirst;
  int16_t columnStart, columnEnd, rowEnd, columnStep, rowStart, rowStep;
};

// One page of a booklet sheet, lengths in device pixels.
struct BookletPageInput {
  float paperWidth, paperLength;
  float x0, y1, x1, y0;
  int32_t sideLandscape;
  float width, length;
  float cx0, cy1, cx1, cy0;
  int32_t landscape;  // 0 portrait, 1 landscape
  float marginLeft, marginRight, marginTop, marginBottom;
  int32_t alignment;
  uint16_t resolutionX, resolutionY;
  float gutterExtra;   // the booklet gutter beyond the fold
  int32_t half;        // 1: the page takes position 1 of the side
  int32_t binding2;    // the booklet binds on its second edge
  int32_t bindingRotation;
  int32_t fit;
  int32_t shiftKind;
  float shiftX, shiftY;
};

// A tenth of a millimetre in device pixels at `dpi` (0 at a resolution of 0).
float lay_Pixels(int32_t tenths, int32_t dpi);

int lay_BuildSlotInput(SlotLayoutInput* out, const PageGeometry* geometry);
// The slot core: slot `number` and side `sideNumber`, both from 1. `rect`
// (optional) receives left, top, right, bottom of the slot on the sheet.
int lay_ComposeSlot(LayoutMatrix* out, const SlotLayoutInput& input, int number, int sideNumber, float rect[4]);
// The traversal code (0-7) of a slot order.
int lay_TraversalCode(int pagesPerSheet, int slotOrder, int slotRotation);
// Column and row of cell t of a K x Q grid for a traversal code.
void lay_Cell(int code, int t, int columns, int rows, int* column, int* row);

// The drawing axis of a page in slot 0-31 on side 0 (front) or 1 (back).
// `pdev` answers the feed rotation of the back side; without it the feed
// counts as not rotated.
int lay_SlotMatrix(LayoutMatrix* out, const PageGeometry* geometry, int slot, int side, Pdev* pdev);
int lay_CurrentSlotMatrix(Pdev* pdev, LayoutMatrix* out);
// The axis for drawing in pixels of the current paper's sheet.
int lay_SheetMatrix(Pdev* pdev, LayoutMatrix* out);
int lay_SheetMatrixAt(Pdev* pdev, LayoutMatrix* out, int32_t x, int32_t y, int rotated);
// Drawing moved by (x, y) pixels of the application's DC.
int lay_OffsetMatrix(Pdev* pdev, LayoutMatrix* out, int32_t x, int32_t y, int rotated);
// The drawing axis of escape 0x5004: an offset of (x, y) pixels of the
// application's DC, turned with the page's rotation. 0, or -1.
int lay_OffsetAxis(Pdev* pdev, int32_t x, int32_t y, LayoutMatrix* out);
// 1 when the logical page lies turned by a quarter on the sheet (also
// without a PDEV), else 0.
int lay_IsPageRotated(Pdev* pdev);
int lay_Identity(LayoutMatrix* out);
// Whether the back side of the current paper is fed turned.
bool lay_IsFeedRotated(Pdev* pdev, const PageGeometry& geometry);
// The same for a paper code fed from a source: the feed property of the
// bypass tray's record (source 4), else setting 1352.
bool lay_IsSourceFeedRotated(Pdev* pdev, int16_t source, int16_t paperCode);
// A slot's rectangle in sheet pixels: left, top, right, bottom.
int lay_SlotRect(int32_t out[4], const PageGeometry* geometry, int slot, int side);
int lay_CurrentSlotRect(Pdev* pdev, int32_t out[4], int slot);

int lay_PosterTileWalk(const PageGeometry* geometry, PosterTileWalk* out, Pdev* pdev);
// The axis of tile `index` (0 .. columns x rows - 1) of a walk.
int lay_TileMatrix(const PosterTileWalk& walk, int index, LayoutMatrix* out);
// The cut marks of a poster tile, drawn in sheet pixels.
int lay_DrawPosterMarks(Pdev* pdev);
int lay_DrawMarkLine(Pdev* pdev, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The quarter-point pen of marks and borders: its integer width and the
// insets that keep a line inside the sheet.
struct MarkPen {
  float wx, wy;
  int32_t width;
  int32_t insetX, insetY;
};
MarkPen lay_MarkPen(int32_t resolutionX, int32_t resolutionY);
// Sets the pen of marks and borders (black, square caps and joins) with a
// line type (6 with its dashes).
int lay_SetMarkPen(Pdev* pdev, const MarkPen& pen, uint8_t lineType, uint32_t dashCount, const float* dashes);

// ---- booklet arithmetic (pages numbered from 0) ----
constexpr uint16_t kBookletBlank = 65436;  // -100: the position stays blank

struct BookletRange {
  uint16_t first, last;
};

// Sheet sides a booklet of pages first..last needs.
int bkl_Sides(int first, int last, int oneSidedCover);
// The page at a position (0 or 1) of a side, or kBookletBlank.
uint16_t bkl_PageOfSide(int first, int last, int side, int binding, int position, int mirrored, int oneSidedCover);
// Divides `pages` pages into sub-booklets of `sheets` sheets: with a null
// array the number of ranges, else 0 once the ranges are stored (from the
// last entry backwards in reverse). 0 sheets per sub-booklet keeps the
// booklet whole.
int bkl_Divide(int pages, int reverse, int sheets, BookletRange* out);
// 1 when pages first..last complete a sub-booklet of `sheets` sheets, else 2.
int bkl_SubBookletDone(int first, int last, int sheets, int oneSidedCover);
// The alignment kind of booklet page `page` (0-4) for the layout's kind.
int32_t bkl_PageAlignment(int32_t kind, int page, int landscape);
int bkl_PageMatrix(LayoutMatrix* out, const BookletPageInput& input);
