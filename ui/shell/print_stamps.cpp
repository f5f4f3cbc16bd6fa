// The stamp and the print annotation on the printer DC (see print_stamps.h).
#include "ui/shell/print_stamps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/job_records.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/stamp_geometry.h"
#include "ui/pages/bmp_files.h"
#include "ui/shell/document_context.h"
#include "ui/shell/job_escapes.h"

namespace {

constexpr DWORD kSrcCopy = 0xCC0020;
constexpr DWORD kSrcAnd = 0x8800C6;
constexpr double kMillimetresPerInch = 25.4;
constexpr LONG kDefaultPelsPerMetre = 3780;
constexpr double kItalicSlant = 0.2679492;  // tan 15 degrees
constexpr UINT kPageSuffixText = 5145;
constexpr int kPageSuffixChars = 10;
constexpr uint16_t kPartNotShown = 0xFFFF;
constexpr size_t kLineChars = 512;
constexpr WCHAR kPartSeparator[] = TEXT(" : ");
// Ends an annotation part cut short. U+2026 is in the Western code page and
// in every face the printer's fonts fall back on.
constexpr WCHAR kEllipsis[] = TEXT("\u2026");
constexpr int kStampTextChars = 66;
constexpr int kLogoPathChars = 261;
constexpr int kFrameRectangle = 1, kFrameEllipse = 2;

using Text = std::basic_string<WCHAR>;

// A value truncated to an int; false when it does not fit one.
bool ToInt(double v, int* out) {
  if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) return false;
  *out = static_cast<int>(v);
  return true;
}

// Page area of a drawing: the first area or the second.
void AreaSize(const OverlayDue& due, bool first, float* width, float* height) {
  const float* r = first ? due.first : due.second;
  *width = std::fabs(r[2] - r[0]);
  *height = std::fabs(r[3] - r[1]);
}

bool ParseDue(const BYTE* bytes, OverlayDue* due) {
  const ByteSpan s(bytes, kOverlayDueBytes);
  uint32_t area[8];
  if (!s.U32(0, due->stampOnAddedPage) || !s.U32(4, due->stampOnThisPage) || !s.U32(8, due->annotation)) return false;
  for (size_t i = 0; i < 8; ++i)
    if (!s.U32(12 + 4 * i, area[i])) return false;
  std::memcpy(due->first, area, sizeof due->first);
  std::memcpy(due->second, area + 4, sizeof due->second);
  return true;
}

bool ReadFont(uint16_t functionId, SettingsBuffer* settings, LOGFONTW* font) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(functionId, settings, nullptr, &type, &length, cell) != ITEM_OK || type != DDMTYPE_LOGFONT ||
      length < sizeof(LOGFONTW))
    return false;
  const BYTE* record = nullptr;
  std::memcpy(&record, cell, sizeof record);
  if (!record) return false;
  std::memcpy(font, record, sizeof *font);
  return true;
}

bool OverlayOffset(HDC hdc, int x, int y) {
  const int32_t offset[2] = {x, y};
  return doc_Escape(hdc, EscSetOverlayOffset, offset, sizeof offset);
}

// The DC as the drawing found it, and the objects it made, given back on
// every way out.
class DrawingScope {
 public:
  explicit DrawingScope(HDC hdc) : hdc_(hdc), saved_(SaveDC(hdc)) {}
  ~DrawingScope() {
    for (int i = kSlots; i-- > 0;) {
      if (previous_[i]) SelectObject(hdc_, previous_[i]);
      if (made_[i]) DeleteObject(made_[i]);
    }
    if (saved_) RestoreDC(hdc_, saved_);
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;
  bool Saved() const { return saved_ != 0; }
  // Selects an object made for the drawing; false (the object deleted) when it cannot be.
  bool Select(HGDIOBJ object) {
    if (!object || used_ == kSlots) {
      if (object) DeleteObject(object);
      return false;
    }
    made_[used_] = object;
    previous_[used_] = SelectObject(hdc_, object);
    return previous_[used_++] != nullptr;
  }

 private:
  static constexpr int kSlots = 3;
  HDC hdc_;
  int saved_;
  int used_ = 0;
  HGDIOBJ made_[kSlots] = {};
  HGDIOBJ previous_[kSlots] = {};
};

// The unlocked block of a packed DIB, freed with the drawing.
struct DibBlock {
  HGLOBAL block;
  ~DibBlock() {
    if (block) GlobalFree(block);
  }
};

// A point of the stamp mapped onto the page for a tile, as integers.
bool MapPoint(const StampLayout& layout, double x, double y, int tile, POINT* out) {
  StampPoint p{};
  int px = 0, py = 0;
  if (gfx_MapStampPoint(&layout, static_cast<FLOAT>(x), static_cast<FLOAT>(y), tile, &p) != 0 || !ToInt(p.x, &px) ||
      !ToInt(p.y, &py))
    return false;
  *out = POINT{px, py};
  return true;
}

// A text as one line prints it: a line break, a tab or any other control
// character (C0, DEL, C1, the line and paragraph separators) has no glyph
// and no place on one line, so each run of them prints as one blank. The
// text is measured and drawn the same way.
Text OneLine(const WCHAR* text, size_t units) {
  Text line;
  bool run = false;
  for (size_t i = 0; i < units && text[i]; ++i) {
    const WCHAR c = text[i];
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    if (control && !run) line += TEXT(' ');
    if (!control) line += c;
    run = control;
  }
  return line;
}

// The font of a drawing at the printer's dots: the record gives its height
// and width in points.
LOGFONTW DeviceFont(const LOGFONTW& font, int dpi) {
  LOGFONTW lf = font;
  lf.lfHeight = -MulDiv(font.lfHeight, dpi, 72);
  lf.lfWidth = -MulDiv(font.lfWidth, dpi, 72);
  return lf;
}

// One line of the annotation: the parts that share its placement code, in
// the record's order. The user's and the document's parts may be cut from
// their ends when the line must be shorter; the page number, the date and
// the time are always printed whole.
struct AnnotationLine {
  struct Part {
    Text text;
    bool whole;
  };
  uint16_t code = 0;
  std::vector<Part> parts;
  size_t cuttable = 0;  // characters of the parts that may be cut
  size_t kept = 0;      // of them, how many the line prints

  bool HasWhole() const {
    return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.whole; });
  }
  void Add(Text text, bool whole) {
    if (!whole) cuttable += text.size();
    parts.push_back(Part{std::move(text), whole});
    kept = cuttable;
  }
  // The text with `keep` characters of the cuttable parts, taken from the
  // first: the part that is cut ends with the ellipsis and the cuttable
  // parts after it are left out.
  Text Compose(size_t keep) const {
    Text line;
    bool cut = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      const Part& p = parts[i];
      Text piece;
      if (p.whole) {
        piece = p.text;
      } else if (cut) {
        continue;
      } else if (keep >= p.text.size()) {
        piece = p.text;
        keep -= p.text.size();
      } else {
        size_t n = keep;
        // Never half of a surrogate pair; no blank before the ellipsis.
        if (n > 0 && p.text[n - 1] >= 0xD800 && p.text[n - 1] <= 0xDBFF) --n;
        while (n > 0 && (p.text[n - 1] == TEXT(' ') || p.text[n - 1] == TEXT('\t'))) --n;
        piece = p.text.substr(0, n) + kEllipsis;
        cut = true;
        keep = 0;
      }
      if (i > 0) line += kPartSeparator;
      line += piece;
    }
    if (line.size() > kLineChars) line.resize(kLineChars);
    return line;
  }
};

// A rectangle on the page area: left, top, right, bottom.
struct Box {
  double left, top, right, bottom;
};

// Where the annotation lines land on the page area, measured on the DC with
// the font they are drawn in, as the drawing places them.
class LineFitter {
 public:
  LineFitter(HDC hdc, const OverlayDue& due, const LOGFONTW& font) : hdc_(hdc), font_(font) {
    AreaSize(due, false, &width_, &height_);
  }
  // Measures the separator; false when the DC cannot measure text.
  bool Ready() {
    SIZE size{};
    if (!GetTextExtentPoint32W(hdc_, kPartSeparator, lstrlenW(kPartSeparator), &size)) return false;
    gap_ = size.cx;
    return true;
  }
  // The box of `line` with `keep` cuttable characters kept; false when it
  // cannot be measured or placed.
  bool BoxOf(const AnnotationLine& line, size_t keep, Box* box) const {
    const Text text = line.Compose(keep);
    SIZE size{};
    if (!GetTextExtentPoint32W(hdc_, text.c_str(), static_cast<int>(text.size()), &size)) return false;
    double w = size.cx;
    const double h = size.cy;
    if (font_.lfItalic) w += h * kItalicSlant;
    StampLayout layout{};
    if (gfx_ComputeStampLayout(width_, height_, static_cast<FLOAT>(w), static_cast<FLOAT>(h),
                               static_cast<SHORT>(font_.lfEscapement / 10), 0, line.code, &layout) < 1)
      return false;
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    *box = Box{1e300, 1e300, -1e300, -1e300};
    for (const auto& c : corners) {
      StampPoint p{};
      if (gfx_MapStampPoint(&layout, static_cast<FLOAT>(c[0]), static_cast<FLOAT>(c[1]), 0, &p) != 0) return false;
      box->left = std::min(box->left, static_cast<double>(p.x));
      box->right = std::max(box->right, static_cast<double>(p.x));
      box->top = std::min(box->top, static_cast<double>(p.y));
      box->bottom = std::max(box->bottom, static_cast<double>(p.y));
    }
    return true;
  }
  // Two lines meet when their boxes overlap or come closer across than a
  // separator's width.
  bool Meet(const Box& a, const Box& b) const {
    return a.left < b.right + gap_ && b.left < a.right + gap_ && a.top < b.bottom && b.top < a.bottom;
  }
  bool OnPage(const Box& b) const {
    return b.left >= -0.5 && b.top >= -0.5 && b.right <= width_ + 0.5 && b.bottom <= height_ + 0.5;
  }
  // The most cuttable characters, up to what the line keeps now, for which
  // `fits` holds of its box; 0 when none does. `fits` holds for every
  // shorter keep once it holds (boxes only shrink as a line is cut).
  template <class Fits>
  size_t Longest(const AnnotationLine& line, const Fits& fits) const {
    size_t low = 0, high = line.kept;
    Box box{};
    if (BoxOf(line, high, &box) && fits(box)) return high;
    while (low + 1 < high) {
      const size_t mid = low + (high - low) / 2;
      if (BoxOf(line, mid, &box) && fits(box))
        low = mid;
      else
        high = mid;
    }
    return low;
  }
  double Width(const AnnotationLine& line, size_t keep) const {
    Box b{};
    return BoxOf(line, keep, &b) ? b.right - b.left : 0;
  }

  // Fits the lines apart: each is cut (Cut) so that it stays on the page
  // and meets no other. Where two lines still meet, cut as far as they go
  // (their whole parts need more room than the place has), one of them is
  // left out rather than printed over the other, and the rest are fitted
  // again. Two lines with whole parts meet whatever is cut: the later of
  // them goes first. Else a line with nothing whole in it goes, which meets
  // a line with whole parts (or, of two such, the later).
  void Fit(std::vector<AnnotationLine>* lines) const {
    for (;;) {
      for (AnnotationLine& line : *lines) line.kept = line.cuttable;
      Cut(lines);
      const size_t none = lines->size();
      size_t wholeOut = none, cutOut = none;
      for (size_t i = 0; i < lines->size() && wholeOut == none; ++i)
        for (size_t j = i + 1; j < lines->size() && wholeOut == none; ++j) {
          const AnnotationLine &a = (*lines)[i], &b = (*lines)[j];
          Box boxA{}, boxB{};
          if (!BoxOf(a, a.kept, &boxA) || !BoxOf(b, b.kept, &boxB) || !Meet(boxA, boxB)) continue;
          if (a.HasWhole() && b.HasWhole())
            wholeOut = j;
          else if (cutOut == none)
            cutOut = a.HasWhole() ? j : b.HasWhole() ? i : j;
        }
      const size_t out = wholeOut != none ? wholeOut : cutOut;
      if (out == none) return;
      lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(out));
    }
  }

 private:
  // Cuts the lines so that each stays on the page and no two meet: a pair
  // that meets shortens the line that may be cut, or both to a common width.
  void Cut(std::vector<AnnotationLine>* lines) const {
    for (AnnotationLine& line : *lines)
      if (line.cuttable) line.kept = Longest(line, [this](const Box& b) { return OnPage(b); });
    for (size_t i = 0; i < lines->size(); ++i) {
      for (size_t j = i + 1; j < lines->size(); ++j) {
        AnnotationLine &a = (*lines)[i], &b = (*lines)[j];
        Box boxA{}, boxB{};
        if (!BoxOf(a, a.kept, &boxA) || !BoxOf(b, b.kept, &boxB) || !Meet(boxA, boxB)) continue;
        if (a.cuttable && b.cuttable) {
          FitBoth(&a, &b);
        } else if (a.cuttable || b.cuttable) {
          AnnotationLine& cut = a.cuttable ? a : b;
          const Box fixed = a.cuttable ? boxB : boxA;
          cut.kept = Longest(cut, [&](const Box& box) { return !Meet(box, fixed); });
        }
      }
    }
  }

  // Both lines cut to the widest common width at which they do not meet.
  void FitBoth(AnnotationLine* a, AnnotationLine* b) const {
    auto keepAt = [this](const AnnotationLine& line, double cap) {
      return Longest(line, [cap](const Box& box) { return box.right - box.left <= cap; });
    };
    auto apart = [&](double cap) {
      Box boxA{}, boxB{};
      return BoxOf(*a, keepAt(*a, cap), &boxA) && BoxOf(*b, keepAt(*b, cap), &boxB) && !Meet(boxA, boxB);
    };
    double low = 0, high = std::max(Width(*a, a->kept), Width(*b, b->kept));
    while (high - low > 1) {
      const double mid = std::floor((low + high) / 2);
      if (apart(mid))
        low = mid;
      else
        high = mid;
    }
    const size_t keepA = keepAt(*a, low), keepB = keepAt(*b, low);
    a->kept = keepA;
    b->kept = keepB;
  }

  HDC hdc_;
  LOGFONTW font_;
  float width_ = 0, height_ = 0;
  double gap_ = 0;
};

}  // namespace

int ovl_DrawLogo(HDC hdc, const OverlayDue& due, int dpi, int placement, const WCHAR* path, int transparent, int scale,
                 int useFirstArea) {
  DrawingScope scope(hdc);
  if (!scope.Saved()) return -1;
  SetMapMode(hdc, MM_TEXT);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  SelectClipRgn(hdc, nullptr);
  DibBlock dib{prev_LoadBmpFile(path, nullptr)};
  BITMAPINFOHEADER header;
  if (!dib.block || !prev_ReadDibHeader(dib.block, &header)) return 1;
  const LONG xppm = header.biXPelsPerMeter > 0 ? header.biXPelsPerMeter : kDefaultPelsPerMetre;
  const LONG yppm = header.biYPelsPerMeter > 0 ? header.biYPelsPerMeter : kDefaultPelsPerMetre;
  // A top-down bitmap (negative height) is as high as a bottom-up one.
  const double rows = std::fabs(static_cast<double>(header.biHeight));
  int w = 0, h = 0;
  if (!ToInt(1.0 / xppm * header.biWidth * scale * dpi / kMillimetresPerInch, &w) ||
      !ToInt(1.0 / yppm * rows * scale * dpi / kMillimetresPerInch, &h) || w <= 0 || h <= 0)
    return 1;
  const DWORD rop = transparent ? kSrcAnd : kSrcCopy;
  float W = 0, H = 0;
  AreaSize(due, useFirstArea != 0, &W, &H);
  const BYTE* block = static_cast<const BYTE*>(GlobalLock(dib.block));
  if (!block) return -1;
  const BYTE* bits = block + header.biSize + prev_DibColorTableSize(header);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(block);
  const int srcHeight = static_cast<int>(rows);
  int result = 1;
  if (placement != 0) {
    const int column = placement & 0xF00, row = placement & 0xF;
    int x = 0, y = 0;
    if (!ToInt(column == STAMP_ANCHOR_CENTER ? (W - w) * 0.5 : column == STAMP_ANCHOR_RIGHT ? W - w : 0.0, &x) ||
        !ToInt(row == STAMP_ANCHOR_MIDDLE ? (H - h) * 0.5 : row == STAMP_ANCHOR_BOTTOM ? H - h : 0.0, &y)) {
      result = -1;
    } else {
      StretchDIBits(hdc, x, y, w, h, 0, 0, header.biWidth, srcHeight, bits, info, DIB_RGB_COLORS, rop);
    }
  } else {
    const double columns = std::ceil(W / w), rowsOfTiles = std::ceil(H / h);
    for (double i = 0; result == 1 && i < columns; ++i) {
      for (double j = 0; j < rowsOfTiles; ++j) {
        int x = 0, y = 0;
        if (!ToInt(i * w, &x) || !ToInt(j * h, &y) || !OverlayOffset(hdc, x, y)) {
          result = -1;
          break;
        }
        StretchDIBits(hdc, 0, 0, w, h, 0, 0, header.biWidth, srcHeight, bits, info, DIB_RGB_COLORS, rop);
      }
    }
  }
  GlobalUnlock(dib.block);
  return result;
}

int ovl_DrawText(HDC hdc, const OverlayDue& due, int dpi, int placement, const LOGFONTW& font, const WCHAR* drawn,
                 COLORREF colour, int frame, int useFirstArea) {
  if (!drawn) return -1;
  const Text line = OneLine(drawn, static_cast<size_t>(lstrlenW(drawn)));
  const WCHAR* text = line.c_str();
  DrawingScope scope(hdc);
  if (!scope.Saved()) return -1;
  SetMapMode(hdc, MM_TEXT);
  SetTextAlign(hdc, mod_IsRtlUiLanguage() ? TA_RTLREADING : 0);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  SetBkMode(hdc, TRANSPARENT);
  SelectClipRgn(hdc, nullptr);
  const LOGFONTW lf = DeviceFont(font, dpi);
  const int pixelHeight = -lf.lfHeight;
  if (!scope.Select(CreateFontIndirectW(&lf))) return -1;
  RECT extent{0, 0, 0, 0};
  // Measured as TextOutW draws it: an ampersand is a character, not a prefix.
  DrawTextW(hdc, text, -1, &extent, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
  double w = extent.right - extent.left;
  const double h = extent.bottom - extent.top;
  if (lf.lfItalic) w += h * kItalicSlant;

  double fw = w, fh = h, tx = 0, ty = 0;
  int pen = 0;
  if (frame == kFrameRectangle || frame == kFrameEllipse) {
    pen = static_cast<int>(std::abs(pixelHeight) * (font.lfWeight == FW_BOLD ? 0.07 : 0.06));
    const LOGBRUSH hollow{BS_NULL, 0, 0};
    if (!scope.Select(CreatePen(PS_SOLID, pen, colour)) || !scope.Select(CreateBrushIndirect(&hollow))) return -1;
    if (frame == kFrameRectangle) {
      fw = w * 1.2 + pen;
      fh = h * 1.2 + pen;
    } else {
      fw = fh = std::sqrt(w * w + h * h) + 2.0 * pen;
    }
    tx = (fw - w) * 0.5;
    ty = (fh - h) * 0.5;
  } else if (frame != 0) {
    return -1;
  }

  float W = 0, H = 0;
  AreaSize(due, useFirstArea != 0, &W, &H);
  StampLayout layout{};
  const int placements = gfx_ComputeStampLayout(W, H, static_cast<FLOAT>(fw), static_cast<FLOAT>(fh),
                                                static_cast<SHORT>(font.lfEscapement / 10), frame, placement, &layout);
  if (placements < 1) return -1;
  POINT origin{0, 0};
  GetWindowOrgEx(hdc, &origin);
  layout.offsetX += static_cast<FLOAT>(origin.x);
  layout.offsetY += static_cast<FLOAT>(origin.y);

  SetROP2(hdc, R2_COPYPEN);
  SetTextColor(hdc, colour);
  const int length = static_cast<int>(line.size());
  const bool tiling = placement == 0, shifted = tiling || !useFirstArea;
  POINT first{};
  if (!MapPoint(layout, tx, ty, 0, &first)) return -1;
  const int half = pen / 2;
  for (int i = 0; i < placements; ++i) {
    POINT at{};
    if (!MapPoint(layout, tx, ty, i, &at)) return -1;
    // Each tile but the first is moved by the renderer's offset; a stamp on
    // the sheet's area is drawn at the offset's origin.
    POINT d{0, 0};
    if (tiling)
      d = POINT{at.x - first.x, at.y - first.y};
    else if (!useFirstArea)
      d = first;
    if (shifted && !OverlayOffset(hdc, d.x, d.y)) return -1;
    if (shifted) at = POINT{at.x - d.x, at.y - d.y};
    if (!TextOutW(hdc, at.x, at.y, text, length)) return -1;
    if (frame == kFrameRectangle) {
      const double corners[4][2] = {{0.0 + half, 0.0 + half}, {fw - half, 0.0 + half}, {fw - half, fh - half},
                                    {0.0 + half, fh - half}};
      POINT points[4];
      for (int k = 0; k < 4; ++k) {
        if (!MapPoint(layout, corners[k][0], corners[k][1], i, &points[k])) return -1;
        if (shifted) points[k] = POINT{points[k].x - d.x, points[k].y - d.y};
      }
      if (!Polygon(hdc, points, 4)) return -1;
    } else if (frame == kFrameEllipse) {
      POINT centre{};
      if (!MapPoint(layout, fw * 0.5, fh * 0.5, i, &centre)) return -1;
      if (shifted) centre = POINT{centre.x - d.x, centre.y - d.y};
      const int rx = static_cast<int>(fw * 0.5 - half), ry = static_cast<int>(fh * 0.5 - half);
      if (!Ellipse(hdc, centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry)) return -1;
    }
  }
  return 1;
}

int ovl_DrawStamp(HDC hdc, SettingsBuffer* settings, const OverlayDue& due) {
  WCHAR text[kStampTextChars] = {}, logo[kLogoPathChars] = {};
  doc_ReadText(299, settings, nullptr, text, kStampTextChars);
  doc_ReadText(1857, settings, nullptr, logo, kLogoPathChars);
  if (!text[0] && !logo[0]) return 1;
  uint32_t on = 1, answer = 0;
  if (!doc_Escape(hdc, EscStampOverlay, &on, sizeof on, &answer, sizeof answer)) return -1;
  const int dpi = doc_Setting(20, settings, nullptr);
  const bool tiled = doc_Setting(1288, settings, nullptr) != 0;
  const int placement = tiled ? 0 : doc_Setting(303, settings, nullptr);
  const int useFirst = tiled ? 0 : 1;
  int result = -1;
  if (!text[0]) {
    result = ovl_DrawLogo(hdc, due, dpi, placement, logo, doc_Setting(1287, settings, nullptr),
                          doc_Setting(1856, settings, nullptr), useFirst);
  } else {
    LOGFONTW font{};
    if (ReadFont(304, settings, &font))
      result = ovl_DrawText(hdc, due, dpi, placement, font, text, static_cast<COLORREF>(doc_Setting(301, settings, nullptr)),
                            doc_Setting(302, settings, nullptr), useFirst);
  }
  doc_EscapeU32(hdc, EscStampOverlay, 0);
  return result;
}

int ovl_DrawAnnotation(HDC hdc, SettingsBuffer* settings, const OverlayDue& due) {
  PrintAnnotation record{};
  if (!doc_Escape(hdc, EscGetAnnotation, nullptr, 0, &record, sizeof record)) return -1;
  if (record.on == 0) return 1;
  if (!doc_EscapeU32(hdc, EscAnnotationOverlay, 1)) return -1;
  WCHAR suffix[kPageSuffixChars + 1] = {};
  if (LoadStringW(mod_GetResDll(), kPageSuffixText, suffix, kPageSuffixChars + 1) <= 0) suffix[0] = 0;
  WCHAR page[32];
  wsprintfW(page, TEXT("%d%s"), static_cast<int>(record.pageNumber), suffix);
  // Each field up to its terminator, never past the field, as one line.
  const Text parts[6] = {OneLine(record.user, 64),
                         OneLine(record.userAndHost, 32),
                         OneLine(record.documentName, kDocumentNameChars),
                         Text(page),
                         OneLine(record.date, 11),
                         OneLine(record.time, 6)};
  constexpr int kUserAndHost = 1, kFirstWholePart = 3;  // page number, date and time are printed whole
  LOGFONTW font{};
  const bool haveFont = ReadFont(357, settings, &font);
  const COLORREF colour = static_cast<COLORREF>(doc_Setting(373, settings, nullptr));
  const int dpi = doc_Setting(20, settings, nullptr);
  bool shown[6] = {};
  std::vector<AnnotationLine> lines;
  for (int i = 0; i < 6; ++i) {
    const uint16_t code = record.placement[i];
    if (code == kPartNotShown || shown[i]) continue;
    shown[i] = true;
    AnnotationLine line;
    line.code = code;
    line.Add(parts[i], i >= kFirstWholePart);
    for (int j = i + 1; j < 6; ++j) {
      if (record.placement[j] != code) continue;
      shown[j] = true;
      if (j == kUserAndHost && parts[j].empty()) continue;
      line.Add(parts[j], j >= kFirstWholePart);
    }
    lines.push_back(std::move(line));
  }
  // Lines that would run into each other or off the page are cut short,
  // measured with the font they are drawn in.
  if (haveFont) {
    DrawingScope scope(hdc);
    const LOGFONTW lf = DeviceFont(font, dpi);
    if (scope.Saved() && SetMapMode(hdc, MM_TEXT) && scope.Select(CreateFontIndirectW(&lf))) {
      LineFitter fitter(hdc, due, lf);
      if (fitter.Ready()) fitter.Fit(&lines);
    }
  }
  int result = 1;
  for (const AnnotationLine& line : lines) {
    result = haveFont ? ovl_DrawText(hdc, due, dpi, line.code, font, line.Compose(line.kept).c_str(), colour, 0, 0) : -1;
    if (result == -1) break;
  }
  doc_EscapeU32(hdc, EscAnnotationOverlay, 0);
  return result;
}

namespace {
// The device contexts whose document end draws on its added page: that
// page's EndPage raises ENDPAGE, whose decorations are the ones being drawn.
std::mutex g_addedPagesLock;
std::vector<HDC> g_drawingAddedPage;

bool DrawingAddedPage(HDC hdc) {
  std::lock_guard<std::mutex> hold(g_addedPagesLock);
  return std::find(g_drawingAddedPage.begin(), g_drawingAddedPage.end(), hdc) != g_drawingAddedPage.end();
}

// Marks `hdc` while its added page ends.
struct AddedPageMark {
  HDC hdc;
  bool marked = false;
  explicit AddedPageMark(HDC dc) : hdc(dc) {
    std::lock_guard<std::mutex> hold(g_addedPagesLock);
    try {
      g_drawingAddedPage.push_back(hdc);
      marked = true;
    } catch (...) {
    }
  }
  ~AddedPageMark() {
    if (!marked) return;
    std::lock_guard<std::mutex> hold(g_addedPagesLock);
    g_drawingAddedPage.erase(std::find(g_drawingAddedPage.begin(), g_drawingAddedPage.end(), hdc));
  }
};
}  // namespace

int ovl_DrawDue(HDC hdc, int endOfDocument) {
  if (!hdc) return -1;
  if (DrawingAddedPage(hdc)) return 1;
  const uint32_t when = endOfDocument ? 1 : 0;
  BYTE answer[kOverlayDueBytes] = {};
  OverlayDue due{};
  if (!doc_Escape(hdc, EscQueryOverlayDue, &when, sizeof when, answer, sizeof answer) || !ParseDue(answer, &due))
    return 1;
  if (!due.stampOnAddedPage && !due.stampOnThisPage && !due.annotation) return 1;
  std::unique_ptr<SettingsBuffer> settings(new (std::nothrow) SettingsBuffer());
  if (!settings || !doc_Escape(hdc, EscGetSettings, nullptr, 0, settings.get(), sizeof(SettingsBuffer))) return 1;
  int result = 1;
  bool pageStarted = false;
  // At the end of the document the stamp on an added page and the annotation
  // share one new page; a page that cannot be started gets no drawing.
  auto addedPage = [&] {
    if (endOfDocument && !pageStarted) pageStarted = StartPage(hdc) > 0;
    return !endOfDocument || pageStarted;
  };
  if (due.stampOnThisPage) result = ovl_DrawStamp(hdc, settings.get(), due);
  if (due.stampOnAddedPage) result = addedPage() ? ovl_DrawStamp(hdc, settings.get(), due) : -1;
  if (due.annotation) result = addedPage() ? ovl_DrawAnnotation(hdc, settings.get(), due) : -1;
  if (pageStarted) {
    const AddedPageMark mark(hdc);
    EndPage(hdc);
  }
  return result;
}
