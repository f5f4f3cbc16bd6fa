// Page colour classification and the colour set of a page side.
//
// Direct colour data is scanned eight pixels (24 bytes) at a time: each byte
// is compared with the next one in three 64-bit words, masked to the pairs
// inside a pixel, so a grey page costs little more than reading it. Only
// groups with a pixel that is not exactly grey are looked at pixel by pixel.
#include "render/device/image_classify.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the grey scan reads pixel bytes as little-endian words"
#endif

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Rgb(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }
bool IsGrey(uint32_t c) { return (c >> 16) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); }
bool ExactGrey(const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; }

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Byte j of 24 is compared with byte j + 1 where both lie in one pixel (j % 3 != 2).
constexpr uint64_t PairMask(int word) {
  uint64_t m = 0;
  for (int i = 0; i < 8; ++i)
    if ((word * 8 + i) % 3 != 2) m |= uint64_t{0xFF} << (8 * i);
  return m;
}
constexpr uint64_t kPairMask0 = PairMask(0), kPairMask1 = PairMask(1), kPairMask2 = PairMask(2);

// True when all eight pixels at p are exactly grey; reads 25 bytes.
bool GroupExactGrey(const uint8_t* p) {
  const uint64_t d = ((Load64(p) ^ Load64(p + 1)) & kPairMask0) | ((Load64(p + 8) ^ Load64(p + 9)) & kPairMask1) |
                     ((Load64(p + 16) ^ Load64(p + 17)) & kPairMask2);
  return d == 0;
}

// Every pixel passes the test; groups of eight exact greys are skipped whole.
template <class PixelTest>
bool AllPixels(const uint8_t* p, size_t pixels, PixelTest test) {
  size_t i = 0;
  // The group check reads one byte past its 24: the last group is left to the plain loop.
  for (; i + 8 < pixels; i += 8, p += 24) {
    if (GroupExactGrey(p)) continue;
    for (int k = 0; k < 8; ++k)
      if (!test(p + 3 * k)) return false;
  }
  for (; i < pixels; ++i, p += 3)
    if (!test(p)) return false;
  return true;
}

uint32_t EntryColor(const uint8_t* palette, uint32_t count, int colorFlag, uint32_t index) {
  if (!palette || index >= count) return 0;  // an index past the palette is black
  if (!colorFlag) return palette[index] * 0x010101u;
  return Rgb(palette + 3 * static_cast<size_t>(index));
}

uint32_t RowBytes(uint32_t width, int bits) { return static_cast<uint32_t>((uint64_t{width} * bits + 7) / 8); }

uint32_t PixelIndex(const uint8_t* row, uint32_t x, int bits) {
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default: return row[x];
  }
}

// Every pixel's palette entry passes the test.
template <class EntryTest>
bool AllIndexedPixels(const uint8_t* data, uint32_t width, uint32_t height, int bits, const uint8_t* palette,
                      uint32_t count, EntryTest test) {
  bool pass[256];
  const uint32_t entries = 1u << bits;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t c = EntryColor(palette, count, 1, i);
    const uint8_t b[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    pass[i] = test(b);
  }
  const uint32_t stride = RowBytes(width, bits);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    for (uint32_t x = 0; x < width; ++x)
      if (!pass[PixelIndex(row, x, bits)]) return false;
  }
  return true;
}

template <class EntryTest>
bool AllEntries(const uint8_t* palette, uint32_t count, EntryTest test) {
  for (uint32_t i = 0; i < count; ++i)
    if (!test(palette + 3 * static_cast<size_t>(i))) return false;
  return true;
}

bool NearGreyPixel(const uint8_t* p) { return img_IsNearGrey(p[0], p[1], p[2]); }

}  // namespace

int32_t* img_CreateColorClass() {
  auto* word = static_cast<int32_t*>(GlobalAlloc(GMEM_FIXED, sizeof(int32_t)));
  if (word) *word = kClassNotExamined;
  return word;
}

void img_FreeColorClass(int32_t* word) {
  if (word) GlobalFree(word);
}

void img_ColorSetReset(PageColorSet* set, uint32_t enabled, uint16_t capacity, uint32_t kind) {
  if (!set) return;
  set->enabled = enabled;
  set->count = 0;
  set->capacity = std::min(capacity, kColorSetMaxCapacity);
  set->kind = kind;
  for (uint32_t& c : set->colors) c = kWhite;
}

int img_ColorSetAdd(PageColorSet* set, uint32_t color) {
  if (!set) return -1;
  if (!set->enabled) return 0;
  color &= kWhite;
  if (color == kWhite) return 0;
  if (set->kind == kColorSetNoBlack && color == 0) return 0;
  if (set->kind == kColorSetGreyIsBlack && IsGrey(color)) color = 0;
  const int count = std::clamp<int>(set->count, 0, 16);
  for (int i = 0; i < count; ++i)
    if (set->colors[i] == color) return 0;
  if (count >= std::min<int>(set->capacity, 16)) {
    set->enabled = 0;
    return 0;
  }
  set->colors[count] = color;
  set->count = static_cast<int16_t>(count + 1);
  return 0;
}

int img_ColorSetAddRow1(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag) {
  if (!set || !row || !palette) return -1;
  bool seen[2] = {false, false};
  for (uint32_t x = 0; x < width && !(seen[0] && seen[1]); ++x) {
    const uint32_t i = PixelIndex(row, x, 1);
    if (seen[i]) continue;
    seen[i] = true;
    img_ColorSetAdd(set, EntryColor(palette, paletteCount, colorFlag, i));
  }
  return 0;
}

int img_ColorSetAddRow4(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag) {
  if (!set || !row || !palette) return -1;
  for (uint32_t x = 0; x < width && set->enabled; ++x)
    img_ColorSetAdd(set, EntryColor(palette, paletteCount, colorFlag, PixelIndex(row, x, 4)));
  return 0;
}

int img_ColorSetAddRow8(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag) {
  if (!set || !row || !palette) return -1;
  int last = -1;  // a repeated index adds nothing new
  for (uint32_t x = 0; x < width && set->enabled; ++x) {
    if (row[x] == last) continue;
    last = row[x];
    img_ColorSetAdd(set, EntryColor(palette, paletteCount, colorFlag, row[x]));
  }
  return 0;
}

int img_ColorSetAddRows(PageColorSet* set, const uint8_t* data, uint32_t dataBytes, uint32_t width, uint32_t height,
                        int bits, int colorFlag, const uint8_t* palette, uint32_t paletteCount) {
  if (!set || !data) return -1;
  const bool grey24 = bits == 24 && !colorFlag;
  uint32_t stride;
  switch (bits) {
    case 1:
    case 4:
    case 8:
      if (!palette) return -1;
      stride = RowBytes(width, bits);
      break;
    case 24: stride = grey24 ? width : static_cast<uint32_t>(std::min<uint64_t>(uint64_t{width} * 3, UINT32_MAX)); break;
    default: return -1;
  }
  if (uint64_t{stride} * height > dataBytes) return -1;
  for (uint32_t y = 0; y < height && set->enabled; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    switch (bits) {
      case 1: img_ColorSetAddRow1(set, width, row, palette, paletteCount, colorFlag); break;
      case 4: img_ColorSetAddRow4(set, width, row, palette, paletteCount, colorFlag); break;
      case 8: img_ColorSetAddRow8(set, width, row, palette, paletteCount, colorFlag); break;
      default: {
        const int pixelBytes = grey24 ? 1 : 3;
        const uint8_t* last = nullptr;  // a pixel equal to the one before adds nothing new
        for (uint32_t x = 0; x < width && set->enabled; ++x, row += pixelBytes) {
          if (last && std::memcmp(last, row, static_cast<size_t>(pixelBytes)) == 0) continue;
          last = row;
          img_ColorSetAdd(set, grey24 ? row[0] * 0x010101u : Rgb(row));
        }
      }
    }
  }
  return 0;
}

int img_ColorSetMerge(PageColorSet* set, const PageColorSet* other) {
  if (!set || !other) return -1;
  const int count = std::clamp<int>(other->count, 0, 16);
  for (int i = 0; i < count; ++i) img_ColorSetAdd(set, other->colors[i]);
  return 0;
}

bool img_IsNearGrey(uint8_t b0, uint8_t b1, uint8_t b2) {
  if (b0 == b1 && b1 == b2) return true;
  // min >= mean - t and max <= mean + t, in thirds so that no rounding enters.
  const int sum = b0 + b1 + b2;
  const int tolerance = sum / 3 >= 192 ? 2 : 5;
  const int lo = std::min({b0, b1, b2}), hi = std::max({b0, b1, b2});
  return 3 * lo >= sum - 3 * tolerance && 3 * hi <= sum + 3 * tolerance;
}

int img_ClassifyColors(int32_t* word, PageColorSet* set, const ImgPageColorState* page, const uint8_t* data,
                       uint32_t dataBytes, uint32_t width, uint32_t height, const uint8_t* palette,
                       uint32_t paletteCount, int kind, int bits) {
  if (!word) return -1;
  *word = kClassNotExamined;
  if (!page || !data) return -1;
  const bool direct = kind == 4 && bits == 24;
  const bool indexed = kind == 11 && (bits == 1 || bits == 4 || bits == 8) && palette;
  const uint64_t need = direct ? uint64_t{width} * 3 * height : uint64_t{RowBytes(width, bits)} * height;
  const bool shaped = (direct || indexed) && need <= dataBytes;
  // An index can only name the entries its bits reach.
  const uint32_t entries = indexed ? std::min<uint32_t>(paletteCount, 1u << bits) : 0;
  int32_t result = kClassNotExamined;
  if (!page->decided) {
    if (!shaped) return -1;
    const size_t pixels = static_cast<size_t>(width) * height;
    if (page->detectOff) {
      bool grey;
      if (direct)
        grey = AllPixels(data, pixels, ExactGrey);
      else
        grey = AllEntries(palette, entries, ExactGrey) ||
               AllIndexedPixels(data, width, height, bits, palette, entries, ExactGrey);
      result = grey ? kClassExactGrey : kClassColor;
    } else {
      bool grey;
      if (direct)
        grey = AllPixels(data, pixels, NearGreyPixel);
      else
        grey = AllEntries(palette, entries, NearGreyPixel) ||
               AllIndexedPixels(data, width, height, bits, palette, entries, NearGreyPixel);
      result = grey ? kClassNearGrey : kClassColor;
    }
    if (result == kClassColor && (!page->markColor || page->markColor(page->user) != 0)) {
      *word = result;
      return -1;
    }
  }
  if (shaped && set && set->enabled)
    img_ColorSetAddRows(set, data, dataBytes, width, height, bits, 1, palette, entries);
  *word = result;
  return 0;
}

int img_GreyClass(const int32_t* word, const uint8_t* data, uint32_t dataBytes, uint32_t width, uint32_t height,
                  int kind, int bits, int useWord) {
  if (useWord && word && (*word == kClassColor || *word == kClassExactGrey)) return *word;
  if (!data || kind != 4 || bits != 24 || uint64_t{width} * 3 * height > dataBytes) return -1;
  return AllPixels(data, static_cast<size_t>(width) * height, ExactGrey) ? kClassExactGrey : kClassColor;
}
