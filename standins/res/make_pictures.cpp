// tolvpictures: writes the bitmaps and icons of the resource file tolvres
// and the resource script that names them.
//
//   tolvpictures <folder>
//
// Every picture carries its id in its pixels, so a test can tell which one
// was drawn: the id colour is RGB(id & 0xFF, id >> 8, 0x40) (never black,
// white or magenta). Illustrations of setting values (16 x 12, 24 bits) have
// their bottom-right quarter magenta, the transparent colour of the pictures;
// colour illustrations (16 x 12, 8 bits, 256 colours) are opaque with a
// white right column; the colour sample 373 (32 x 8, 8 bits) shows each of
// its 256 palette entries once, entry 0 being its id colour; the pattern 374
// (8 x 8, 24 bits) is a checkerboard of its id colour and white. Icons are
// 32 x 32, 24 bits, in their id colour; those of the output settings keep a
// transparent right margin (8 columns for 359 to 372, 16 for 801 to 808).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

struct Rgb {
  unsigned char r, g, b;
};
Rgb IdColour(int id) { return Rgb{static_cast<unsigned char>(id & 0xFF), static_cast<unsigned char>(id >> 8), 0x40}; }
const Rgb kMagenta{255, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

void InfoHeader(Bytes& b, int w, int h, int bpp, uint32_t colours) {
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

// A 24-bit or 8-bit DIB (rows bottom-up) of pixel(x, y) -> colour or index.
template <class Pixel>
Bytes Dib24(int w, int h, Pixel pixel) {
  Bytes b;
  InfoHeader(b, w, h, 24, 0);
  for (int y = h - 1; y >= 0; --y) {
    size_t row = 0;
    for (int x = 0; x < w; ++x, row += 3) {
      const Rgb c = pixel(x, y);
      b.push_back(c.b), b.push_back(c.g), b.push_back(c.r);
    }
    for (; row % 4; ++row) b.push_back(0);
  }
  return b;
}

template <class Index>
Bytes Dib8(int w, int h, const std::vector<Rgb>& palette, Index index) {
  Bytes b;
  InfoHeader(b, w, h, 8, static_cast<uint32_t>(palette.size()));
  for (const Rgb& c : palette) b.push_back(c.b), b.push_back(c.g), b.push_back(c.r), b.push_back(0);
  for (int y = h - 1; y >= 0; --y) {
    int x = 0;
    for (; x < w; ++x) b.push_back(static_cast<unsigned char>(index(x, y)));
    for (; x % 4; ++x) b.push_back(0);
  }
  return b;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes BitmapFile(const Bytes& dib) {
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

Bytes IconFile(int id, int margin) {
  const int n = 32;
  Bytes image;
  InfoHeader(image, n, 2 * n, 24, 0);
  const Rgb c = IdColour(id);
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) {
      const Rgb p = x >= n - margin ? kBlack : c;
      image.push_back(p.b), image.push_back(p.g), image.push_back(p.r);
    }
  for (int y = n - 1; y >= 0; --y) {
    uint32_t bits = 0;  // 1: transparent; the leftmost pixel in the top bit of the first byte
    for (int x = n - margin; x < n; ++x) bits |= 0x80000000u >> x;
    image.push_back(static_cast<unsigned char>(bits >> 24)), image.push_back(static_cast<unsigned char>(bits >> 16));
    image.push_back(static_cast<unsigned char>(bits >> 8)), image.push_back(static_cast<unsigned char>(bits));
  }
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  b.push_back(n), b.push_back(n), b.push_back(0), b.push_back(0);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, static_cast<uint32_t>(image.size()));
  Put32(b, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

struct Range {
  int first, last;
};
// The illustrations of setting values, orientations and finishing.
const Range kIllustrations[] = {
    {5314, 5318}, {5320, 5325}, {5327, 5327}, {5329, 5330}, {5334, 5334}, {5337, 5349}, {5352, 5408},
    {5410, 5514}, {5547, 5650}, {5657, 5657}, {5659, 5660},
};
// The colour-mode illustrations.
const Range kColourIllustrations[] = {
    {895, 903}, {905, 926}, {930, 933}, {935, 948}, {1013, 1015}, {1331, 1333},
};
// The fixed pictures of the main pages: the favorites sign (5350), the
// printer link (5651) and the notice wizard (5661), 32 x 32, 24 bits, in
// their id colour framed in white with a magenta (transparent) corner.
const int kMainPagePictures[] = {5350, 5651, 5661};
// Icons with their transparent right margins.
struct IconRange {
  int first, last, margin;
};
const IconRange kIcons[] = {{359, 372, 8}, {801, 808, 16}, {996, 999, 0}, {875, 900, 0}, {1001, 1005, 0}};
// The notice wizard's banners (120 x 24, 24 bits): their id colour with a
// white band along the bottom row, under the headlines drawn over them.
const Range kBanners[] = {{5654, 5656}};
// The samples beside the colour levels (48 x 16, 24 bits): their id colour
// on the left third and a grey ramp to the right, so a mirrored copy shows.
const Range kLevelSamples[] = {{5138, 5140}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tolvpictures <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string script = "// The bitmaps and icons of tolvres, written by tolvpictures.\n";
  bool ok = true;
  auto bitmap = [&](int id, const Bytes& dib) {
    const std::string name = "picture-" + std::to_string(id) + ".bmp";
    ok = Write(folder + "/" + name, BitmapFile(dib)) && ok;
    script += std::to_string(id) + " BITMAP \"" + name + "\"\n";
  };
  for (const Range& r : kIllustrations)
    for (int id = r.first; id <= r.last; ++id)
      bitmap(id, Dib24(16, 12, [id](int x, int y) { return x >= 8 && y >= 6 ? kMagenta : IdColour(id); }));
  for (const Range& r : kColourIllustrations)
    for (int id = r.first; id <= r.last; ++id) {
      std::vector<Rgb> palette(256, kBlack);
      palette[0] = IdColour(id);
      palette[1] = kWhite;
      bitmap(id, Dib8(16, 12, palette, [](int x, int) { return x == 15 ? 1 : 0; }));
    }
  for (int id : kMainPagePictures)
    bitmap(id, Dib24(32, 32, [id](int x, int y) {
      if (x >= 28 && y >= 28) return kMagenta;
      return x < 2 || y < 2 || x > 29 || y > 29 ? kWhite : IdColour(id);
    }));
  for (const Range& r : kBanners)
    for (int id = r.first; id <= r.last; ++id)
      bitmap(id, Dib24(120, 24, [id](int, int y) { return y == 23 ? kWhite : IdColour(id); }));
  for (const Range& r : kLevelSamples)
    for (int id = r.first; id <= r.last; ++id)
      bitmap(id, Dib24(48, 16, [id](int x, int) {
        if (x < 16) return IdColour(id);
        const auto v = static_cast<unsigned char>(x * 5);
        return Rgb{v, v, v};
      }));
  std::vector<Rgb> sample(256);
  for (int i = 0; i < 256; ++i)
    sample[static_cast<size_t>(i)] = Rgb{static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 0x80};
  sample[0] = IdColour(373);
  bitmap(373, Dib8(32, 8, sample, [](int x, int y) { return y * 32 + x; }));
  bitmap(374, Dib24(8, 8, [](int x, int y) { return (x + y) % 2 ? kWhite : IdColour(374); }));
  for (const IconRange& r : kIcons)
    for (int id = r.first; id <= r.last; ++id) {
      const std::string name = "icon-" + std::to_string(id) + ".ico";
      ok = Write(folder + "/" + name, IconFile(id, r.margin)) && ok;
      script += std::to_string(id) + " ICON \"" + name + "\"\n";
    }
  std::ofstream rc(folder + "/tolvres-pictures.rc");
  rc << script;
  if (!ok || !rc) {
    fprintf(stderr, "tolvpictures: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
