// DrawTextW of the display side: line breaking, measuring and the rectangle
// answers over the metrics of the dialog font (8 points at the screen's dots
// per inch). Where FreeType is built in, the metrics are DejaVu Sans'; the
// i386 tree has no FreeType and measures every character 6 pixels wide and
// every line 13 pixels high (at 96 dpi), the dialog base units' default.
// Each line is drawn through ExtTextOutW at its place in the rectangle
// (clipped to it unless DT_NOCLIP), so memory DCs get its pixels; a DC that
// draws none (the headless display's) still has the text measured and the
// answer given. DT_END_ELLIPSIS (and the word and path forms, taken alike)
// cuts a line that does not fit and ends it with "...".
// A DC with a font the application selected measures with that font.
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../internal.h"
#include "dc.h"
#include "display.h"
#include "winsys/sim.h"

#ifdef WINSYS_HAS_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace winsys::gdi {

namespace {

constexpr int kPointSize = 8;

struct FontMetrics {
  int dpi = 0;
  int lineHeight = 13;
  bool scalable = false;
  std::map<char16_t, int> advances;
#ifdef WINSYS_HAS_FREETYPE
  FT_Library library = nullptr;
  FT_Face face = nullptr;
#endif
};

std::mutex g_fontLock;
FontMetrics& Font() {
  static auto* f = new FontMetrics;
  return *f;
}

// Sets the font up for the screen's dpi (under g_fontLock).
void Prepare(FontMetrics& f, int dpi) {
  if (f.dpi == dpi) return;
  f.dpi = dpi;
  f.advances.clear();
  f.lineHeight = MulDiv(13, dpi, 96);
#ifdef WINSYS_HAS_FREETYPE
  if (!f.library && FT_Init_FreeType(&f.library) != 0) f.library = nullptr;
  if (f.library && !f.face &&
      FT_New_Face(f.library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &f.face) != 0)
    f.face = nullptr;
  f.scalable = f.face && FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(MulDiv(kPointSize, dpi, 72))) == 0;
  if (f.scalable) {
    const FT_Size_Metrics& m = f.face->size->metrics;
    f.lineHeight = static_cast<int>((m.ascender - m.descender + 63) >> 6);
  }
#endif
}

int Advance(FontMetrics& f, char16_t c) {
  auto it = f.advances.find(c);
  if (it != f.advances.end()) return it->second;
  int width = MulDiv(6, f.dpi, 96);
#ifdef WINSYS_HAS_FREETYPE
  if (f.scalable && FT_Load_Char(f.face, c, FT_LOAD_DEFAULT) == 0)
    width = static_cast<int>((f.face->glyph->advance.x + 32) >> 6);
#endif
  f.advances.emplace(c, width);
  return width;
}

// Widths of text; with DT_EXPANDTABS (tab > 0) a tab moves on to the next
// multiple of `tab` pixels from the line's start.
struct Measure {
  std::function<int(char16_t)> advance;
  int tab = 0;
  int Width(const std::u16string& s) const {
    int w = 0;
    for (char16_t c : s) w = c == u'\t' && tab > 0 ? (w / tab + 1) * tab : w + advance(c);
    return w;
  }
};

// The text as shown: "&x" shows x underlined (its index goes to
// `underlined` when given), "&&" shows one "&".
std::u16string StripPrefixes(const std::u16string& s, std::vector<size_t>* underlined) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&' && underlined) underlined->push_back(out.size());
    } else if (s[i] == u'&') {
      continue;
    }
    out += s[i];
  }
  return out;
}

// Breaks one paragraph at spaces so each line fits `width`; a word wider than
// the width stands alone on its line.
void WrapParagraph(const std::u16string& text, int width, const Measure& m, std::vector<std::u16string>* lines) {
  size_t pos = 0;
  for (;;) {
    std::u16string line;
    size_t end = pos;
    while (end < text.size()) {
      size_t wordEnd = end;
      while (wordEnd < text.size() && text[wordEnd] == u' ') ++wordEnd;
      while (wordEnd < text.size() && text[wordEnd] != u' ') ++wordEnd;
      std::u16string candidate = text.substr(pos, wordEnd - pos);
      if (!line.empty() && m.Width(candidate) > width) break;
      line = candidate;
      end = wordEnd;
    }
    // The spaces at a break stay with the line before it and count in its width.
    while (end < text.size() && text[end] == u' ') line += text[end++];
    lines->push_back(line);
    pos = end;
    if (pos >= text.size()) return;
  }
}

// The line cut so that it and "..." fit `width` (never leaving a lone high
// surrogate); a line that fits stays whole.
std::u16string WithEllipsis(const std::u16string& line, int width, const Measure& m) {
  if (m.Width(line) <= width) return line;
  static const std::u16string kEllipsis = u"...";
  std::u16string cut = line;
  while (!cut.empty() && m.Width(cut + kEllipsis) > width) {
    cut.pop_back();
    if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
  }
  return cut + kEllipsis;
}

}  // namespace

thread_local bool tDrawTextCut = false;

}  // namespace winsys::gdi

extern "C" {

// Answers the height of the text (with DT_SINGLELINE and DT_VCENTER or
// DT_BOTTOM: the offset from the top of the rectangle to the text's bottom),
// 0 on failure. DT_CALCRECT only measures: the rectangle's right edge moves to
// the widest line and its bottom to the last line; without DT_SINGLELINE the
// rectangle's width is where lines break (DT_WORDBREAK).
int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  using namespace winsys::gdi;
  if (!FindDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!lprc || (!lpchText && cchText != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text;
  if (lpchText) {
    size_t n = 0;
    if (cchText < 0)
      while (lpchText[n]) ++n;
    else
      n = static_cast<size_t>(cchText);
    text.assign(lpchText, n);
  }
  // A font the application selected measures the text; otherwise the dialog font.
  std::unique_lock<std::mutex> g(g_fontLock, std::defer_lock);
  int lineHeight = 0;
  Measure m;
  if (!SelectedFontMeasure(hdc, &lineHeight, &m.advance)) {
    g.lock();
    FontMetrics& font = Font();
    Prepare(font, DisplayDeviceCaps(LOGPIXELSY));
    lineHeight = font.lineHeight;
    m.advance = [&font](char16_t c) { return Advance(font, c); };
  }
  if (format & DT_EXPANDTABS) {
    // Tab stops every 8 average characters (DT_TABSTOP: the count in the
    // format's high byte).
    TEXTMETRICW tm{};
    const int average = GetTextMetricsW(hdc, &tm) && tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : m.advance(u'x');
    const int count = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    m.tab = std::max(1, average * (count ? count : 8));
  }
  // The lines, and per line the indexes of its underlined characters. The
  // lines of a paragraph are pieces of it, one after the other.
  std::vector<std::u16string> lines;
  std::vector<std::vector<size_t>> underlines;
  auto addParagraph = [&](const std::u16string& raw) {
    std::vector<size_t> marks;
    // (DT_HIDEPREFIX strips the prefixes and underlines nothing.)
    const std::u16string paragraph =
        (format & DT_NOPREFIX) ? raw : StripPrefixes(raw, (format & DT_HIDEPREFIX) ? nullptr : &marks);
    const size_t first = lines.size();
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) WrapParagraph(paragraph, lprc->right - lprc->left, m, &lines);
    else lines.push_back(paragraph);
    size_t offset = 0;
    for (size_t k = first; k < lines.size(); ++k) {
      underlines.emplace_back();
      for (size_t mark : marks)
        if (mark >= offset && mark < offset + lines[k].size()) underlines.back().push_back(mark - offset);
      offset += lines[k].size();
    }
  };
  if (format & DT_SINGLELINE) {
    addParagraph(text);
  } else if (!text.empty() || !(format & DT_WORDBREAK)) {
    // (An empty text broken at words has no line at all.)
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
      addParagraph(text.substr(start, i - start));
      if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
      if (i + 1 == text.size() && i < text.size()) break;  // a final line break opens no line
    }
  }
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, m.Width(line));
  const int height = static_cast<int>(lines.size()) * lineHeight;
  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + height;
    // An empty text broken at words leaves no line in the rectangle, and
    // still answers the height of one.
    return lines.empty() ? lineHeight : height;
  }
  const int boxWidth = lprc->right - lprc->left;
  std::vector<bool> cut(lines.size(), false);
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (size_t i = 0; i < lines.size(); ++i) {
      std::u16string shown = WithEllipsis(lines[i], boxWidth, m);
      cut[i] = shown != lines[i];
      lines[i] = std::move(shown);
    }
  int top = 0;
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
    const int box = lprc->bottom - lprc->top;
    top = (format & DT_BOTTOM) ? box - height : (box - height) / 2;
  }
  // Where each line starts; the lines are drawn with the font lock released.
  std::vector<POINT> at;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = m.Width(lines[i]);
    const int x = (format & DT_CENTER) ? lprc->left + (boxWidth - width) / 2
                  : (format & DT_RIGHT) ? lprc->right - width
                                        : lprc->left;
    at.push_back(POINT{x, lprc->top + top + static_cast<int>(i) * lineHeight});
  }
  if (g.owns_lock()) g.unlock();
  const UINT align = GetTextAlign(hdc);
  if (align != GDI_ERROR) SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const DWORD error = GetLastError();
  const RECT clip = *lprc;
  const UINT clipping = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  TEXTMETRICW tm{};
  const int underlineAt = GetTextMetricsW(hdc, &tm) ? tm.tmAscent + 1 : lineHeight - 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string& line = lines[i];
    // Each piece between tabs at its place (the whole line without DT_EXPANDTABS).
    for (size_t from = 0; from < line.size();) {
      size_t to = m.tab > 0 ? line.find(u'\t', from) : std::u16string::npos;
      if (to == std::u16string::npos) to = line.size();
      tDrawTextCut = cut[i];
      if (to > from)
        ExtTextOutW(hdc, at[i].x + m.Width(line.substr(0, from)), at[i].y, clipping, &clip,
                    reinterpret_cast<LPCWSTR>(line.c_str() + from), static_cast<UINT>(to - from), nullptr);
      tDrawTextCut = false;
      from = to + 1;
    }
    for (size_t mark : underlines[i]) {
      // A one-pixel line under the character, in the text's colour.
      RECT under{at[i].x + m.Width(line.substr(0, mark)), at[i].y + underlineAt, at[i].x + m.Width(line.substr(0, mark + 1)),
                 at[i].y + underlineAt + 1};
      if (clipping) IntersectRect(&under, &under, &clip);
      HBRUSH ink = CreateSolidBrush(GetTextColor(hdc));
      FillRect(hdc, &under, ink);
      DeleteObject(ink);
    }
  }
  SetLastError(error);  // a DC that draws no pixels has still measured
  if (align != GDI_ERROR) SetTextAlign(hdc, align);
  return top ? top + height : height;
}

}  // extern "C"
