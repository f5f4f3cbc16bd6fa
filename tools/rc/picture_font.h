// The face the sheet pictures draw their texts in, DejaVu Sans (what
// "sans-serif" is on the build machines), at the pictures' size: the advance
// of each character, so that a layout and a check can tell how wide a text
// is drawn. Advances in font units (2048 to the em) of the characters U+0020
// to U+007E and U+00A0 to U+00FF; East Asian full-width characters a full em;
// others take the advance of a capital M.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture_font {

constexpr int kPixelSize = 11;       // the pictures' font-size
constexpr int kUnitsPerEm = 2048;
constexpr const char* kFamily = "DejaVu Sans, sans-serif";

constexpr uint16_t kAsciiAdvances[95] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716,
};
constexpr uint16_t kLatin1Advances[96] = {
    651, 821, 1303, 1303, 1303, 1303, 690, 1024, 1024, 2048, 965, 1253, 1716, 739, 2048, 1024,
    1024, 1716, 821, 821, 1024, 1303, 1303, 651, 1024, 821, 965, 1253, 1985, 1985, 1985, 1087,
    1401, 1401, 1401, 1401, 1401, 1401, 1995, 1430, 1294, 1294, 1294, 1294, 604, 604, 604, 604,
    1587, 1532, 1612, 1612, 1612, 1612, 1612, 1716, 1612, 1499, 1499, 1499, 1499, 1251, 1239, 1290,
    1255, 1255, 1255, 1255, 1255, 1255, 2011, 1126, 1260, 1260, 1260, 1260, 569, 569, 569, 569,
    1253, 1298, 1253, 1253, 1253, 1253, 1253, 1716, 1253, 1298, 1298, 1298, 1298, 1212, 1300, 1212,
};
constexpr uint16_t kWideAdvance = 1767;  // M

// East Asian wide and full-width characters (Hangul, kana, ideographs,
// full-width forms), which the face lacks: the face that draws them in its
// place draws each a full em wide.
constexpr bool FullWidth(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

constexpr uint16_t Advance(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return kAsciiAdvances[c - 0x20];
  if (c >= 0xA0 && c <= 0xFF) return kLatin1Advances[c - 0xA0];
  if (FullWidth(c)) return kUnitsPerEm;
  return kWideAdvance;
}

// The drawn width in pixels of a text of `n` characters at the pictures' size.
template <typename Char>
double Width(const Char* text, size_t n, int pixelSize = kPixelSize) {
  long units = 0;
  for (size_t i = 0; i < n; ++i) units += Advance(static_cast<char32_t>(text[i]));
  return static_cast<double>(units) * pixelSize / kUnitsPerEm;
}

// The same for UTF-8 text (as the pictures hold it).
inline double Utf8Width(const char* text, size_t n, int pixelSize = kPixelSize) {
  long units = 0;
  for (size_t i = 0; i < n;) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    size_t len = 1;
    if (b >= 0xF0) c = b & 0x07, len = 4;
    else if (b >= 0xE0) c = b & 0x0F, len = 3;
    else if (b >= 0xC0) c = b & 0x1F, len = 2;
    for (size_t k = 1; k < len && i + k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    units += Advance(c);
    i += len;
  }
  return static_cast<double>(units) * pixelSize / kUnitsPerEm;
}

}  // namespace picture_font
