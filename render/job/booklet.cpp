// Booklets: how many sheet sides a page range takes, which page lands in
// which half of which side, how a long booklet is divided into
// sub-booklets, and the axis of a page in its half of the sheet.
#include "render/job/layout_transforms.h"

int bkl_Sides(int first, int last, int oneSidedCover) {
  if (oneSidedCover && first == 0) return 2 * ((last + 6) / 4) - 1;
  return 2 * ((last - first + 4) / 4);
}

uint16_t bkl_PageOfSide(int first, int last, int side, int binding, int position, int mirrored, int oneSidedCover) {
  const int g = bkl_Sides(first, last, oneSidedCover);
  const bool cover = oneSidedCover && first == 0;
  int x = side;
  int page = 0;
  if (!mirrored) {
    if (cover && g - 1 == side) ++x;
    const bool high = (((x & 1) != 0) ^ (binding == 1) ^ (position == 1)) != 0;
    page = high ? first + g - side - 1 : first + g + side;
  } else {
    if (cover && side != 0) ++x;
    const bool high = (((x & 1) != 0) ^ (binding == 1) ^ (position == 1)) != 0;
    page = high ? first + 2 * g - side - 1 : first + side;
  }
  if (page > last || page < 0) return kBookletBlank;
  return static_cast<uint16_t>(page);
}

int bkl_Divide(int pages, int reverse, int sheets, BookletRange* out) {
  const int total = (pages + 3) / 4;
  if (total <= 0) return 0;
  // No sub-booklet size: the booklet stays whole.
  const int k = sheets >= 1 ? sheets : total;
  const int ranges = (total + k - 1) / k;
  if (!out) return ranges;
  const int base = total / ranges, extra = total % ranges;
  int start = 0;
  for (int i = 0; i < ranges; ++i) {
    const int count = base + (i < extra ? 1 : 0);
    int end = start + 4 * count - 1;
    if (end > pages - 1) end = pages - 1;
    BookletRange& r = out[reverse ? ranges - 1 - i : i];
    r.first = static_cast<uint16_t>(start);
    r.last = static_cast<uint16_t>(end);
    start = end + 1;
  }
  return 0;
}

int bkl_SubBookletDone(int first, int last, int sheets, int oneSidedCover) {
  if (sheets == 0) return 2;
  if (oneSidedCover && first == 0) return last + 1 >= 4 * sheets - 2 ? 1 : 2;
  return last - first + 1 >= 4 * sheets ? 1 : 2;
}

// The alignment of a booklet page: the layout's on even pages, mirrored
// across the fold on odd ones; centred when the layout names none.
int32_t bkl_PageAlignment(int32_t kind, int page, int landscape) {
  if (kind < 0 || kind > 4) return 4;
  if (page % 2 == 0 || kind == 4) return kind;
  static const int32_t kVertical[4] = {3, 2, 1, 0};
  static const int32_t kHorizontal[4] = {1, 0, 3, 2};
  return landscape ? kVertical[kind] : kHorizontal[kind];
}

int bkl_PageMatrix(LayoutMatrix* out, const BookletPageInput& input) {
  if (!out) return -1;
  const BookletPageInput& b = input;
  SlotLayoutInput in{};
  const bool rot = b.sideLandscape != 0;
  in.rot = rot ? 1 : 0;
  in.paperX = rot ? b.paperLength : b.paperWidth;
  in.paperY = rot ? b.paperWidth : b.paperLength;
  if (!rot) {
    in.x0 = b.x0, in.y0 = b.y0, in.x1 = b.x1, in.y1 = b.y1;
  } else {
    in.x0 = b.y0, in.y0 = b.x0;
    in.x1 = in.x0 + (b.y1 - b.y0);
    in.y1 = in.y0 + (b.x1 - b.x0);
  }
  // One half of the sheet, turned: the sheet's length runs across the half.
  in.width = b.length;
  in.length = b.width;
  const float middle = (b.cy0 + b.cy1) / 2;
  in.cx0 = b.half ? middle : b.cy0;
  in.cx1 = b.half ? b.cy1 : middle;
  in.cy1 = b.cx1;
  in.cy0 = b.cx0;
  in.bindingRotation = b.bindingRotation;
  in.scaling = 0;
  in.scalePercent = 100;
  in.landscape = b.landscape;
  in.slotRotation = b.landscape != 0;
  in.pagesPerSheet = 1;
  in.columns = in.rows = 1;
  in.gutterKind = b.half ? 1 : 2;
  in.gutter1 = in.gutter2 = b.length / 2 + b.gutterExtra;
  in.fit = b.fit;
  in.alignment = b.alignment;
  in.marginLeft = b.marginLeft;
  in.marginRight = b.marginRight;
  in.marginTop = b.marginTop;
  in.marginBottom = b.marginBottom;
  in.shiftKind = b.shiftKind;
  in.shiftX = b.shiftX;
  in.shiftY = b.shiftY;
  LayoutMatrix m{};
  if (lay_ComposeSlot(&m, in, 1, 1, nullptr) != 0) return -1;
  if (b.binding2) m = lay_Then(m, LayoutMatrix{{-1, 0, 0, -1, b.length, b.width}});
  m = lay_Then(m, LayoutMatrix{{0, 1, -1, 0, b.width, 0}});
  *out = lay_Frame(m, in.x0, in.y0, in.paperY, b.length);
  return 0;
}
