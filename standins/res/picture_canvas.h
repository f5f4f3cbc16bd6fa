// A small raster canvas for the line drawings of the resource file's pictures
// and the sample model's printer: pixels in RGB, lines, rectangles, discs,
// sheets of paper and 3 x 5 digits, and the bitmap and icon files they become.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pictures {

using Bytes = std::vector<unsigned char>;

struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colours of the drawings. Magenta is the transparent key of the
// pictures: nothing that should show is ever drawn in it.
const Rgb kKey{255, 0, 255};
const Rgb kPaper{255, 255, 255}, kEdge{80, 80, 80}, kText{165, 165, 165}, kInk{40, 40, 40};
const Rgb kBlue{40, 100, 200}, kLightBlue{150, 190, 235}, kRed{210, 50, 50}, kGreen{40, 150, 70};
const Rgb kYellow{240, 190, 40}, kOrange{235, 130, 40}, kGrey{128, 128, 128}, kLightGrey{210, 210, 210};
const Rgb kBody{225, 228, 232}, kDark{70, 75, 85};

class Canvas {
 public:
  Canvas(int width, int height, Rgb background) : w(width), h(height), px(static_cast<size_t>(width * height), background) {}

  int w, h;
  std::vector<Rgb> px;

  Rgb At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = c;
  }
  void Fill(int x, int y, int cx, int cy, Rgb c) {
    for (int j = y; j < y + cy; ++j)
      for (int i = x; i < x + cx; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int cx, int cy, Rgb c) {
    Line(x, y, x + cx - 1, y, c);
    Line(x, y + cy - 1, x + cx - 1, y + cy - 1, c);
    Line(x, y, x, y + cy - 1, c);
    Line(x + cx - 1, y, x + cx - 1, y + cy - 1, c);
  }
  void Box(int x, int y, int cx, int cy, Rgb fill, Rgb edge) {
    Fill(x, y, cx, cy, fill);
    Frame(x, y, cx, cy, edge);
  }
  void Line(int x0, int y0, int x1, int y1, Rgb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // A line every `dash` pixels on, `dash` off.
  void Dashed(int x0, int y0, int x1, int y1, Rgb c, int dash = 2) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
      if ((i / dash) % 2 == 0) Set(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
  }
  void Thick(int x0, int y0, int x1, int y1, Rgb c) {
    Line(x0, y0, x1, y1, c);
    Line(x0 + 1, y0, x1 + 1, y1, c);
    Line(x0, y0 + 1, x1, y1 + 1, c);
  }
  void Disc(int cx, int cy, int r, Rgb c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r + r / 2) Set(cx + x, cy + y, c);
  }
  void Ring(int cx, int cy, int r, Rgb c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        const int d = x * x + y * y;
        if (d <= r * r + r && d >= (r - 1) * (r - 1) + (r - 1)) Set(cx + x, cy + y, c);
      }
  }
  // An arrow head at (x, y) pointing in direction (dx, dy), one of the four axes.
  void Head(int x, int y, int dx, int dy, Rgb c, int size = 3) {
    for (int i = 0; i <= size; ++i)
      for (int j = -i; j <= i; ++j) Set(x - dx * i + (dx ? 0 : j), y - dy * i + (dy ? 0 : j), c);
  }
  void Arrow(int x0, int y0, int x1, int y1, Rgb c) {
    Thick(x0, y0, x1, y1, c);
    const int dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, dy = dx ? 0 : (y1 > y0 ? 1 : -1);
    Head(x1 + dx, y1 + dy, dx, dy, c);
  }
  // A sheet of paper: white with a dark edge and a shadow to its lower right.
  void Sheet(int x, int y, int cx, int cy) {
    Fill(x + 2, y + 2, cx, cy, kLightGrey);
    Box(x, y, cx, cy, kPaper, kEdge);
  }
  // Grey lines of text across a sheet's inside.
  void TextLines(int x, int y, int cx, int cy, Rgb c = kText) {
    for (int j = y; j < y + cy; j += 3) Line(x, j, x + cx - 1 - (j / 3 % 3 == 2 ? cx / 3 : 0), j, c);
  }
  // A digit 0-9 in a 3 x 5 font with its top left at (x, y); two digits for 10 and more.
  void Number(int x, int y, int n, Rgb c) {
    static const char* const kDigits[] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                          "111101111101111", "111101111001111"};
    if (n >= 10) {
      Number(x, y, n / 10, c);
      x += 4;
      n %= 10;
    }
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 3; ++i)
        if (kDigits[n][j * 3 + i] == '1') Set(x + i, y + j, c);
  }
  void MirrorX() {
    for (int y = 0; y < h; ++y) std::reverse(px.begin() + y * w, px.begin() + (y + 1) * w);
  }
};

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

inline void InfoHeader(Bytes& b, int w, int h, int bpp, uint32_t colours) {
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bpp));
  Put32(b, 0);  // BI_RGB
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, colours);
  Put32(b, 0);
}

// A 24-bit DIB (rows bottom-up) of a canvas.
inline Bytes Dib24(const Canvas& c) {
  Bytes b;
  InfoHeader(b, c.w, c.h, 24, 0);
  for (int y = c.h - 1; y >= 0; --y) {
    size_t row = 0;
    for (int x = 0; x < c.w; ++x, row += 3) {
      const Rgb p = c.At(x, y);
      b.push_back(p.b), b.push_back(p.g), b.push_back(p.r);
    }
    for (; row % 4; ++row) b.push_back(0);
  }
  return b;
}

// The icon form of a driver-data picture: the header's height doubled, the
// colour rows, then one 32-bit mask row per row (every pixel drawn).
inline Bytes IconDib(const Canvas& c) {
  Bytes b = Dib24(c);
  const uint32_t doubled = static_cast<uint32_t>(2 * c.h);
  for (int i = 0; i < 4; ++i) b[8 + static_cast<size_t>(i)] = static_cast<unsigned char>(doubled >> (8 * i));
  for (int y = 0; y < c.h; ++y) Put32(b, 0);
  return b;
}

// An 8-bit DIB of palette indices, `index[y * w + x]`.
inline Bytes Dib8(int w, int h, const std::vector<Rgb>& palette, const std::vector<unsigned char>& index) {
  Bytes b;
  InfoHeader(b, w, h, 8, static_cast<uint32_t>(palette.size()));
  for (const Rgb& c : palette) b.push_back(c.b), b.push_back(c.g), b.push_back(c.r), b.push_back(0);
  for (int y = h - 1; y >= 0; --y) {
    int x = 0;
    for (; x < w; ++x) b.push_back(index[static_cast<size_t>(y * w + x)]);
    for (; x % 4; ++x) b.push_back(0);
  }
  return b;
}

// A bitmap file (BITMAPFILEHEADER before the DIB).
inline Bytes BitmapFile(const Bytes& dib) {
  Bytes b{'B', 'M'};
  Put32(b, static_cast<uint32_t>(14 + dib.size()));
  Put32(b, 0);
  uint32_t colours = dib[32] | dib[33] << 8;
  const int bpp = dib[14] | dib[15] << 8;
  if (bpp <= 8 && colours == 0) colours = 1u << bpp;
  Put32(b, 14 + 40 + 4 * colours);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

// A 24-bit icon file of a square canvas: its key-coloured pixels are transparent.
inline Bytes IconFile(const Canvas& c) {
  const int n = c.w;
  Bytes image;
  InfoHeader(image, n, 2 * n, 24, 0);
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) {
      const Rgb p = c.At(x, y) == kKey ? Rgb{0, 0, 0} : c.At(x, y);
      image.push_back(p.b), image.push_back(p.g), image.push_back(p.r);
    }
  const int maskStride = ((n + 31) / 32) * 4;
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(static_cast<size_t>(maskStride), 0);  // 1: transparent; the leftmost pixel in the top bit
    for (int x = 0; x < n; ++x)
      if (c.At(x, y) == kKey) row[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    image.insert(image.end(), row.begin(), row.end());
  }
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  b.push_back(static_cast<unsigned char>(n)), b.push_back(static_cast<unsigned char>(n)), b.push_back(0), b.push_back(0);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, static_cast<uint32_t>(image.size()));
  Put32(b, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

}  // namespace pictures
