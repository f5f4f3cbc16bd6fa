// The drawing axes of pages on their sheet: the slot of an N-up side with
// its gutter, shift, scaling, fit and alignment, the back side of a duplex
// sheet, and the axes for drawing on the sheet itself.
#include <cmath>
#include <cstdint>

#include "core/ddd_reader.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"

namespace {

constexpr int kMaxSlots = 32;
constexpr int16_t kCurrentPaperAsSide = 267;
constexpr int16_t kFeedCheckedSource = 4;

LayoutMatrix Translate(float a, float b) { return {{1, 0, 0, 1, a, b}}; }
LayoutMatrix FlipY(float h) { return {{1, 0, 0, -1, 0, h}}; }
LayoutMatrix HalfTurn(float a, float b) { return {{-1, 0, 0, -1, a, b}}; }

LayoutMatrix Scaled(LayoutMatrix m, float s) {
  for (float& v : m.m) v *= s;
  return m;
}

// Whether a half turn about the printable area's centre applies for a
// binding rotation kind and a turned side.
bool BindingTurns(int32_t kind, int32_t rotated) {
  return kind == 3 || (kind == 1 && rotated) || (kind == 2 && !rotated);
}

// The gutter's edge of the current printable rectangle: 0 left, 1 bottom,
// 2 top, 3 right.
void ApplyGutter(SlotLayoutInput& in, int sideNumber) {
  const int k = in.gutterKind;
  if (k < 1 || k > 4) return;
  static const int kEdge[2][5] = {{0, 0, 3, 1, 2}, {0, 1, 2, 3, 0}};
  int e = kEdge[in.offsetRotation ? 1 : 0][k];
  const bool swaps = ((k == 1 || k == 2) && in.duplexBinding == 2) || ((k == 3 || k == 4) && in.duplexBinding == 1);
  float g = in.gutter1;
  if (sideNumber % 2 == 0 && in.duplexBinding != 0) {
    g = in.gutter2;
    if (swaps) e = 3 - e;
  }
  switch (e) {
    case 0:
      if (g > in.cx0) {
        if (!in.fit) in.cx1 += g - in.cx0;
        in.cx0 = g;
      }
      break;
    case 1: {
      const float d = g - (in.length - in.cy1);
      if (d > 0) {
        in.cy1 -= d;
        if (!in.fit) in.cy0 -= d;
      }
      break;
    }
    case 2:
      if (g > in.cy0) {
        if (!in.fit) in.cy1 += g - in.cy0;
        in.cy0 = g;
      }
      break;
    default: {
      const float d = g - (in.width - in.cx1);
      if (d > 0) {
        in.cx1 -= d;
        if (!in.fit) in.cx0 -= d;
      }
      break;
    }
  }
}

void ApplyShift(SlotLayoutInput& in) {
  if (!in.shiftKind) return;
  bool u = in.landscape == 0;
  if (in.pagesPerSheet == 2 || in.pagesPerSheet == 8 || in.pagesPerSheet == 32) u = !u;
  if (u) {
    in.cx0 += in.shiftX;
    in.cx1 += in.shiftX;
    in.cy0 += in.shiftY;
    in.cy1 += in.shiftY;
  } else {
    in.cx0 -= in.shiftY;
    in.cx1 -= in.shiftY;
    in.cy0 += in.shiftX;
    in.cy1 += in.shiftX;
  }
}

// The smaller of the two ratios, skipping a ratio over a zero extent (a
// page without printable area keeps its size).
float FitFactor(float p, float a, float q, float b) {
  const bool hasA = a != 0, hasB = b != 0;
  if (hasA && hasB) return std::fmin(p / a, q / b);
  if (hasA) return p / a;
  if (hasB) return q / b;
  return 1;
}

int MirrorHorizontally(int kind) {
  static const int kSwap[5] = {1, 0, 3, 2, 4};
  return kind >= 0 && kind <= 4 ? kSwap[kind] : kind;
}
int MirrorVertically(int kind) {
  static const int kSwap[5] = {3, 2, 1, 0, 4};
  return kind >= 0 && kind <= 4 ? kSwap[kind] : kind;
}

void Corner(int kind, int slotRotation, float* ax, float* ay) {
  static const float kPlain[5][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {1, -1}};
  static const float kTurned[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}};
  if (kind < 0 || kind > 4) {
    *ax = *ay = 0;
    return;
  }
  *ax = slotRotation ? kTurned[kind][0] : kPlain[kind][0];
  *ay = slotRotation ? kTurned[kind][1] : kPlain[kind][1];
}

// A copy of the geometry that draws on the current paper's sheet itself.
PageGeometry SheetGeometry(const PageGeometry& g) {
  PageGeometry s = g;
  s.side = g.current;
  s.bindingRotation = 0;
  s.scaling = 0;
  s.scalePercent = 100;
  s.pagesPerSheet = 1;
  s.slotOrder = 0;
  s.gridRotated = 0;
  s.gutterKind = 0;
  return s;
}

// An offset in tenths of a millimetre added to a 16-bit one: false when
// the sum does not fit.
bool AddOffset(int16_t* offset, int64_t delta) {
  const int64_t sum = *offset + delta;
  if (sum < INT16_MIN || sum > INT16_MAX) return false;
  *offset = static_cast<int16_t>(sum);
  return true;
}

// The geometry of drawing offset by (x, y) pixels on the current sheet;
// false when the offset lies beyond what a geometry can hold (the pixels
// come from an escape, which any application can send).
bool OffsetGeometry(const PageGeometry& g, int32_t x, int32_t y, int rotated, PageGeometry* out) {
  PageGeometry s = SheetGeometry(g);
  const int64_t dx = g.resolutionX > 0 ? int64_t{x} * 254 / g.resolutionX : 0;
  const int64_t dy = g.resolutionY > 0 ? int64_t{y} * 254 / g.resolutionY : 0;
  const bool fits = !rotated ? AddOffset(&s.current.offsetLeft, dx) && AddOffset(&s.current.offsetTop, -dy)
                             : AddOffset(&s.current.offsetLeft, dy) && AddOffset(&s.current.offsetTop, dx);
  if (!fits) return false;
  s.sideLandscape = rotated ? 1 : 0;
  s.side.marginLeft = s.side.marginRight = s.side.offsetLeft;
  s.side.marginTop = s.side.marginBottom = s.side.offsetTop;
  *out = s;
  return true;
}

}  // namespace

LayoutMatrix lay_Then(const LayoutMatrix& a, const LayoutMatrix& b) {
  const float* A = a.m;
  const float* B = b.m;
  return {{A[0] * B[0] + A[1] * B[2], A[0] * B[1] + A[1] * B[3], A[2] * B[0] + A[3] * B[2], A[2] * B[1] + A[3] * B[3],
           A[4] * B[0] + A[5] * B[2] + B[4], A[4] * B[1] + A[5] * B[3] + B[5]}};
}

void lay_PixelCorrect(LayoutMatrix* matrix) {
  float* m = matrix->m;
  if (m[1] == 0 && m[2] == 0) {
    if (m[0] < 0 && m[3] < 0) {
      m[4] -= 1;
      m[5] -= 1;
    } else if (m[0] > 0 && m[3] < 0) {
      m[4] -= 1;
    } else if (m[0] < 0 && m[3] > 0) {
      m[5] -= 1;
    }
  } else if (m[0] == 0 && m[3] == 0) {
    if (m[1] > 0 && m[2] < 0) {
      m[4] -= 1;
    } else if (m[1] < 0 && m[2] > 0) {
      m[5] -= 1;
    } else if (m[1] > 0 && m[2] > 0) {
      m[4] -= 1;
      m[5] -= 1;
    }
  }
}

LayoutMatrix lay_Frame(const LayoutMatrix& core, float x0, float y0, float paperY, float length) {
  LayoutMatrix inner = lay_Then(lay_Then(FlipY(paperY), core), FlipY(length));
  lay_PixelCorrect(&inner);
  return lay_Then(Translate(x0, y0), inner);
}

float lay_Pixels(int32_t tenths, int32_t dpi) {
  return dpi > 0 ? static_cast<float>(tenths) * static_cast<float>(dpi) / 254.0f : 0.0f;
}

int lay_BuildSlotInput(SlotLayoutInput* out, const PageGeometry* geometry) {
  if (!out || !geometry) return -1;
  const PageGeometry& g = *geometry;
  const int32_t rx = g.resolutionX, ry = g.resolutionY;
  const PaperGeometry& s = g.side;
  const PaperGeometry& c = g.current;
  SlotLayoutInput in{};
  const bool rot = g.sideLandscape != 0;
  in.rot = rot ? 1 : 0;
  in.paperX = lay_Pixels(rot ? s.length : s.width, rx);
  in.paperY = lay_Pixels(rot ? s.width : s.length, ry);
  const int32_t left = rot ? s.offsetTop : s.offsetLeft;
  const int32_t top = rot ? s.offsetLeft : s.offsetTop;
  const int32_t across = rot ? s.printableLength : s.printableWidth;
  const int32_t down = rot ? s.printableWidth : s.printableLength;
  in.x0 = lay_Pixels(left, rx);
  in.y0 = lay_Pixels(top, ry);
  in.x1 = lay_Pixels(left + across, rx);
  in.y1 = lay_Pixels(top + down, ry);
  in.width = lay_Pixels(c.width, rx);
  in.length = lay_Pixels(c.length, ry);
  in.cx0 = lay_Pixels(c.offsetLeft, rx);
  in.cy0 = lay_Pixels(c.offsetTop, ry);
  in.cx1 = lay_Pixels(c.offsetLeft + c.printableWidth, rx);
  in.cy1 = lay_Pixels(c.offsetTop + c.printableLength, ry);
  in.bindingRotation = g.bindingRotation;
  in.scaling = g.scaling;
  in.scalePercent = g.scalePercent;
  in.offsetRotation = 0;
  in.landscape = g.landscape == 2 ? 1 : 0;
  in.duplexBinding = g.duplexBinding;
  in.slotOrder = g.slotOrder;
  in.pagesPerSheet = g.pagesPerSheet;
  in.gridRotated = g.gridRotated;
  in.columns = g.gridColumns;
  in.rows = g.gridRows;
  in.slotRotation = g.slotRotation;
  in.gutterKind = g.gutterKind;
  in.gutter1 = lay_Pixels(g.gutterValues[0], rx);
  in.gutter2 = lay_Pixels(g.gutterValues[1], rx);
  in.fit = g.fit;
  in.alignment = g.alignment;
  in.marginLeft = lay_Pixels(s.marginLeft, rot ? ry : rx);
  in.marginRight = lay_Pixels(s.marginRight, rot ? ry : rx);
  in.marginTop = lay_Pixels(s.marginTop, rot ? rx : ry);
  in.marginBottom = lay_Pixels(s.marginBottom, rot ? rx : ry);
  in.shiftKind = g.shiftKind;
  in.shiftX = lay_Pixels(g.shiftValues[0], rx);
  in.shiftY = lay_Pixels(g.shiftValues[1], rx);
  *out = in;
  return 0;
}

int lay_TraversalCode(int pagesPerSheet, int slotOrder, int slotRotation) {
  if (pagesPerSheet == 1) return 4;
  // Orders 0-2 belong to one and two pages per sheet. On a larger grid whose
  // slots are turned (8 and 32 up, portrait) they run the way two pages a
  // sheet run in that order, so a sheet turned to read its pages reads them
  // in the same direction at 2 and at 8 up; on an upright grid they take the
  // first N-up order.
  const bool small = slotOrder >= 0 && slotOrder <= 2;
  if (pagesPerSheet == 2 || (small && slotRotation)) {
    const bool listed = slotOrder == 1 || slotOrder == 3 || slotOrder == 4;
    return (slotRotation && listed) || (!slotRotation && !listed) ? 1 : 5;
  }
  static const int kTurned[7] = {1, 1, 1, 1, 0, 5, 4};
  static const int kPlain[7] = {4, 4, 4, 4, 5, 6, 7};
  const int order = slotOrder >= 0 && slotOrder <= 6 ? slotOrder : 3;
  return slotRotation ? kTurned[order] : kPlain[order];
}

void lay_Cell(int code, int t, int columns, int rows, int* column, int* row) {
  const int K = columns, Q = rows;
  int c = 0, r = 0;
  switch (code) {
    case 0: r = t / K, c = t % K; break;
    case 1: r = t % Q, c = t / Q; break;
    case 2: r = t / K, c = K - 1 - t % K; break;
    case 3: r = t % Q, c = K - 1 - t / Q; break;
    case 4: r = Q - 1 - t / K, c = t % K; break;
    case 5: r = Q - 1 - t % Q, c = t / Q; break;
    case 6: r = Q - 1 - t / K, c = K - 1 - t % K; break;
    default: r = Q - 1 - t % Q, c = K - 1 - t / Q; break;
  }
  *column = c;
  *row = r;
}

int lay_ComposeSlot(LayoutMatrix* out, const SlotLayoutInput& input, int number, int sideNumber, float rect[4]) {
  if (!out) return -1;
  SlotLayoutInput in = input;
  const bool rot = in.rot != 0;
  // 1. From the side's printable area to the margins.
  LayoutMatrix m = rot ? Translate(in.marginBottom - in.x0, in.paperY - in.y1 - in.marginLeft)
                       : Translate(in.marginLeft - in.x0, in.paperY - in.y1 - in.marginTop);
  ApplyGutter(in, sideNumber);
  ApplyShift(in);
  if (BindingTurns(in.bindingRotation, in.rot)) m = lay_Then(m, HalfTurn(in.x0 + in.x1, in.y0 + in.y1));
  const float s = in.scaling ? static_cast<float>(in.scalePercent) / 100.0f : 1.0f;
  LayoutMatrix o;
  if (in.landscape == 0 && rot)
    o = {{0, 1, -1, 0, in.y1, -in.x1}};
  else if (in.landscape == 1 && !rot)
    o = {{0, -1, 1, 0, -in.y0, in.x0}};
  else
    o = Translate(-in.x0, -in.y1);
  o = Scaled(o, s);
  const int K = in.columns > 0 ? in.columns : 1;
  const int Q = in.rows > 0 ? in.rows : 1;
  const int code = lay_TraversalCode(in.pagesPerSheet, in.slotOrder, in.slotRotation);
  const int t = ((number - 1) % (K * Q) + K * Q) % (K * Q);
  int c = 0, r = 0;
  lay_Cell(code, t, K, Q, &c, &r);
  const float gw = (in.cx1 - in.cx0) / static_cast<float>(K);
  const float gh = (in.cy1 - in.cy0) / static_cast<float>(Q);
  const float left = in.cx0 + static_cast<float>(c) * gw, right = in.cx0 + static_cast<float>(c + 1) * gw;
  const float low = in.cy0 + static_cast<float>(r) * gh, high = in.cy0 + static_cast<float>(r + 1) * gh;
  float f = 1;
  if (!in.scaling) {
    const float a = std::fabs(rot ? in.x1 - in.x0 : in.y1 - in.y0);
    const float b = std::fabs(rot ? in.y1 - in.y0 : in.x1 - in.x0);
    const bool along = in.landscape == in.slotRotation;
    f = FitFactor(along ? high - low : right - left, a, along ? right - left : high - low, b);
  }
  const LayoutMatrix cell = in.slotRotation ? LayoutMatrix{{0, f, -f, 0, left, low}} : LayoutMatrix{{f, 0, 0, f, left, high}};
  m = lay_Then(m, lay_Then(o, cell));
  // Alignment of the page in its cell, mirrored on the back of a duplex sheet.
  int kind = in.alignment;
  if (sideNumber % 2 == 0 && in.duplexBinding != 0) {
    const bool turned = in.slotRotation != 0;
    if ((in.duplexBinding == 2 && !turned) || (in.duplexBinding == 1 && turned))
      kind = MirrorHorizontally(kind);
    else
      kind = MirrorVertically(kind);
  }
  float ax = 0, ay = 0;
  Corner(kind, in.slotRotation, &ax, &ay);
  float ex = rot ? in.y1 - in.y0 : in.x1 - in.x0;
  float ey = rot ? in.x1 - in.x0 : in.y1 - in.y0;
  if (in.gridRotated) {
    const float e = ex;
    ex = ey;
    ey = e;
  }
  float wx = gw - s * f * ex, wy = gh - s * f * ey;
  if (kind == 4) {
    wx /= 2;
    wy /= 2;
  }
  m = lay_Then(m, Translate(ax * wx, ay * wy));
  if (rect) {
    rect[0] = left;
    rect[1] = in.length - high;
    rect[2] = right;
    rect[3] = in.length - low;
  }
  *out = m;
  return 0;
}

bool lay_IsFeedRotated(Pdev* pdev, const PageGeometry& g) {
  if (!pdev) return false;
  return lay_IsSourceFeedRotated(pdev, g.currentSource,
                                 g.current.code == kCurrentPaperAsSide ? g.side.code : g.current.code);
}

bool lay_IsSourceFeedRotated(Pdev* pdev, int16_t source, int16_t code) {
  if (!pdev) return false;
  if (source != kFeedCheckedSource) return job_Setting(pdev, 1352) != 0;
  // The source's record pairs paper codes (first list) with their feed
  // property (second list).
  int32_t property = 0;
  DddRecord* record = nullptr;
  if (pdev->mainDdd && ddd_ReadRecord(0, pdev->mainDdd, pdev->linkedDdd, 5, kFeedCheckedSource, 0, &record) == DDD_OK) {
    if (record->kind == 5) {
      const auto* range = static_cast<const DddRangeRecord*>(record);
      for (uint16_t i = 0; i < range->list1.count; ++i) {
        if (range->list1.items[i] != static_cast<uint16_t>(code)) continue;
        property = i < range->list2.count ? range->list2.items[i] : 0;
        break;
      }
    }
    ddd_FreeRecord(&record);
  }
  if (property == 0 || property == 3) return static_cast<uint8_t>(job_Setting(pdev, 438)) != 1;
  return property == 2;
}

int lay_SlotMatrix(LayoutMatrix* out, const PageGeometry* geometry, int slot, int side, Pdev* pdev) {
  if (!out || !geometry || slot < 0 || slot >= kMaxSlots || (side != 0 && side != 1)) return -1;
  SlotLayoutInput in{};
  lay_BuildSlotInput(&in, geometry);
  LayoutMatrix core{};
  if (lay_ComposeSlot(&core, in, slot + 1, side + 1, nullptr) != 0) return -1;
  LayoutMatrix a = lay_Frame(core, in.x0, in.y0, in.paperY, in.length);
  if (side == 1) {
    const bool rotated = lay_IsFeedRotated(pdev, *geometry);
    if ((rotated && geometry->duplexBinding == 1) || (!rotated && geometry->duplexBinding == 2))
      a = lay_Then(a, HalfTurn(in.width, in.length));
  }
  *out = a;
  return 0;
}

int lay_CurrentSlotMatrix(Pdev* pdev, LayoutMatrix* out) {
  if (!pdev || !out) return -1;
  return lay_SlotMatrix(out, &pdev->geometry, pdev->job.slot, pdev->job.sideInSheet, pdev);
}

int lay_SheetMatrix(Pdev* pdev, LayoutMatrix* out) {
  if (!pdev || !out) return -1;
  PageGeometry s = SheetGeometry(pdev->geometry);
  s.sideLandscape = 0;
  s.gridColumns = s.gridRows = 1;
  s.landscape = 1;
  s.slotRotation = 0;
  s.side.marginLeft = s.side.marginRight = s.side.marginTop = s.side.marginBottom = 0;
  s.alignment = 0;
  s.shiftKind = 0;
  s.shiftValues[0] = s.shiftValues[1] = 0;
  return lay_SlotMatrix(out, &s, 1, pdev->job.sideInSheet, pdev);
}

int lay_SheetMatrixAt(Pdev* pdev, LayoutMatrix* out, int32_t x, int32_t y, int rotated) {
  PageGeometry s;
  if (!pdev || !out || !OffsetGeometry(pdev->geometry, x, y, rotated, &s)) return -1;
  return lay_SlotMatrix(out, &s, pdev->job.slot, pdev->job.sideInSheet, pdev);
}

int lay_OffsetMatrix(Pdev* pdev, LayoutMatrix* out, int32_t x, int32_t y, int rotated) {
  PageGeometry s;
  if (!pdev || !out || !OffsetGeometry(pdev->geometry, x, y, rotated, &s)) return -1;
  const PageGeometry& g = pdev->geometry;
  s.gridColumns = s.gridRows = 1;
  s.landscape = rotated ? 2 : 1;
  s.slotRotation = rotated ? 1 : 0;
  s.shiftKind = 0;
  LayoutMatrix a{};
  if (lay_SlotMatrix(&a, &s, 0, pdev->job.sideInSheet, pdev) != 0) return -1;
  const LayoutMatrix turn = HalfTurn(lay_Pixels(g.current.width, g.resolutionX), lay_Pixels(g.current.length, g.resolutionY));
  if (pdev->layout.booklet) {
    if (!rotated) a = lay_Then(a, turn);
    if (g.bookletBinding == 2) a = lay_Then(a, turn);
  } else if (g.pagesPerSheet == 1 && BindingTurns(g.bindingRotation, rotated)) {
    a = lay_Then(a, turn);
  }
  *out = a;
  return 0;
}

int lay_OffsetAxis(Pdev* pdev, int32_t x, int32_t y, LayoutMatrix* out) {
  return lay_OffsetMatrix(pdev, out, x, y, lay_IsPageRotated(pdev));
}

int lay_IsPageRotated(Pdev* pdev) {
  if (!pdev) return 1;
  const PageGeometry& g = pdev->geometry;
  const bool booklet = pdev->layout.booklet != 0;
  const bool landscape = g.landscape == 2;
  const bool a = booklet ? landscape : g.sideLandscape != 0;
  const bool d = g.gridRotated ? !landscape : (g.pagesPerSheet == 1 ? a : landscape);
  return (booklet ? !d : d) ? 1 : 0;
}

int lay_Identity(LayoutMatrix* out) {
  if (!out) return -1;
  *out = Translate(0, 0);
  return 0;
}

int lay_SlotRect(int32_t out[4], const PageGeometry* geometry, int slot, int side) {
  if (!out || !geometry || slot < 0 || slot >= kMaxSlots || (side != 0 && side != 1)) return -1;
  SlotLayoutInput in{};
  lay_BuildSlotInput(&in, geometry);
  LayoutMatrix core{};
  float rect[4] = {};
  if (lay_ComposeSlot(&core, in, slot + 1, side + 1, rect) != 0) return -1;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<int32_t>(rect[i]);
  return 0;
}

int lay_CurrentSlotRect(Pdev* pdev, int32_t out[4], int slot) {
  if (!pdev) return -1;
  return lay_SlotRect(out, &pdev->geometry, slot, pdev->job.sideInSheet);
}
