// Page colour classification and the colour set of a page side.
//
// Direct colour data is scanned sixteen pixels (48 bytes) at a time: each
// byte is compared with the next one in three 16-byte vectors, masked to the
// pairs inside a pixel, so a grey page costs little more than reading it.
// Only groups that this cannot settle are looked at pixel by pixel.
#include "render/device/image_classify.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Rgb(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }
bool IsGrey(uint32_t c) { return (c >> 16) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); }
bool ExactGrey(const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; }

// Sixteen pixels (48 bytes) at a time: byte j is compared with byte j + 1
// where both lie in one pixel (j % 3 != 2).
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

Bytes16 Load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct PairMasks {
  Bytes16 m[3];
  PairMasks() {
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 16; ++i) m[k][i] = (k * 16 + i) % 3 != 2 ? 0xFF : 0;
  }
};
const PairMasks kPairs;

// The pixels' neighbouring bytes within Spread of each other (0: exact
// grey). Within 2 is always near grey: every byte is then within 2 of the
// mean. Within 5 is near grey when the mean is below 192, which bytes of at
// most 191 (LowMean) ensure.
template <int Spread, bool LowMean = false>
bool GroupPasses(const uint8_t* p) {
  Bytes16 off = {};
  for (int k = 0; k < 3; ++k) {
    const Bytes16 a = Load16(p + 16 * k);
    const Bytes16 d = a - Load16(p + 16 * k + 1);
    if (Spread == 0)
      off |= d & kPairs.m[k];
    else
      off |= reinterpret_cast<Bytes16>(static_cast<Bytes16>(d + uint8_t{Spread}) > uint8_t{2 * Spread}) & kPairs.m[k];
    if (LowMean) off |= reinterpret_cast<Bytes16>(a > uint8_t{191});
  }
  uint64_t halves[2];
  std::memcpy(halves, &off, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Near grey as one branch-free expression: every byte within the tolerance of
// the mean, in thirds (|3b - sum| <= 3t) so that no rounding enters.
inline bool NearGreyBytes(int b0, int b1, int b2) {
  const int sum = b0 + b1 + b2;
  const int limit = sum >= 3 * 192 ? 3 * 2 : 3 * 5;
  const int d0 = 3 * b0 - sum, d1 = 3 * b1 - sum, d2 = 3 * b2 - sum;
  return (d0 <= limit) & (d0 >= -limit) & (d1 <= limit) & (d1 >= -limit) & (d2 <= limit) & (d2 >= -limit);
}

bool NearGreyPixel(const uint8_t* p) { return NearGreyBytes(p[0], p[1], p[2]); }

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels near grey at once: the 48 bytes taken apart into three
// planes with byte shuffles, then the tolerance test in 16-bit lanes.
struct PlaneMasks {
  __m128i m[3][3];  // [plane][source vector]
  PlaneMasks() {
    for (int plane = 0; plane < 3; ++plane)
      for (int v = 0; v < 3; ++v) {
        alignas(16) uint8_t bytes[16];
        for (int lane = 0; lane < 16; ++lane) {
          const int at = 3 * lane + plane;
          bytes[lane] = at / 16 == v ? static_cast<uint8_t>(at % 16) : 0x80;
        }
        m[plane][v] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
      }
  }
};

__attribute__((target("ssse3"))) bool GroupNearGreyShuffled(const uint8_t* p) {
  static const PlaneMasks masks;
  const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
  __m128i planes[3];
  for (int c = 0; c < 3; ++c)
    planes[c] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in[0], masks.m[c][0]), _mm_shuffle_epi8(in[1], masks.m[c][1])),
                             _mm_shuffle_epi8(in[2], masks.m[c][2]));
  const __m128i zero = _mm_setzero_si128();
  __m128i bad = zero;
  for (int half = 0; half < 2; ++half) {
    __m128i b[3];
    for (int c = 0; c < 3; ++c)
      b[c] = half == 0 ? _mm_unpacklo_epi8(planes[c], zero) : _mm_unpackhi_epi8(planes[c], zero);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(b[0], b[1]), b[2]);
    // Three times the tolerance: 6 when the mean is 192 or more, else 15.
    const __m128i limit =
        _mm_sub_epi16(_mm_set1_epi16(15), _mm_and_si128(_mm_cmpgt_epi16(sum, _mm_set1_epi16(575)), _mm_set1_epi16(9)));
    const __m128i negative = _mm_sub_epi16(zero, limit);
    for (int c = 0; c < 3; ++c) {
      const __m128i d = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(b[c], b[c]), b[c]), sum);
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpgt_epi16(d, limit), _mm_cmpgt_epi16(negative, d)));
    }
  }
  return _mm_movemask_epi8(bad) == 0;
}

bool HasShuffles() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}
#endif

bool GroupNearGrey(const uint8_t* p) {
#if defined(__x86_64__) || defined(__i386__)
  if (HasShuffles()) return GroupNearGreyShuffled(p);
#endif
  bool all = true;
  for (int k = 0; k < 16; ++k) all &= NearGreyPixel(p + 3 * k);
  return all;
}

// Every pixel passes the test (Spread 0 exact grey, 1 near grey); groups that
// pass a neighbour check are settled whole, the others tested in one step.
template <int Spread>
bool AllPixels(const uint8_t* p, size_t pixels) {
  size_t i = 0;
  // A group reads one byte past its 48: the last group is left to the plain loop.
  for (; i + 16 < pixels; i += 16, p += 48) {
    if (Spread == 0) {
      if (!GroupPasses<0>(p)) return false;
    } else if (!GroupPasses<2>(p) && !GroupPasses<5, true>(p) && !GroupNearGrey(p)) {
      return false;
    }
  }
  for (; i < pixels; ++i, p += 3)
    if (!(Spread == 0 ? ExactGrey(p) : NearGreyPixel(p))) return false;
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
  set->flag = enabled;
  set->count = 0;
  set->capacity = std::min(capacity, kColorSetMaxCapacity);
  set->value = kind;
  for (uint32_t& c : set->slots) c = kWhite;
}

int img_ColorSetAdd(PageColorSet* set, uint32_t color) {
  if (!set) return -1;
  if (!set->flag) return 0;
  color &= kWhite;
  if (color == kWhite) return 0;
  if (set->value == kColorSetNoBlack && color == 0) return 0;
  if (set->value == kColorSetGreyIsBlack && IsGrey(color)) color = 0;
  const int count = std::clamp<int>(set->count, 0, 16);
  for (int i = 0; i < count; ++i)
    if (set->slots[i] == color) return 0;
  if (count >= std::min<int>(set->capacity, 16)) {
    set->flag = 0;
    return 0;
  }
  set->slots[count] = color;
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
  for (uint32_t x = 0; x < width && set->flag; ++x)
    img_ColorSetAdd(set, EntryColor(palette, paletteCount, colorFlag, PixelIndex(row, x, 4)));
  return 0;
}

int img_ColorSetAddRow8(PageColorSet* set, uint32_t width, const uint8_t* row, const uint8_t* palette,
                        uint32_t paletteCount, int colorFlag) {
  if (!set || !row || !palette) return -1;
  int last = -1;  // a repeated index adds nothing new
  for (uint32_t x = 0; x < width && set->flag; ++x) {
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
  for (uint32_t y = 0; y < height && set->flag; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    switch (bits) {
      case 1: img_ColorSetAddRow1(set, width, row, palette, paletteCount, colorFlag); break;
      case 4: img_ColorSetAddRow4(set, width, row, palette, paletteCount, colorFlag); break;
      case 8: img_ColorSetAddRow8(set, width, row, palette, paletteCount, colorFlag); break;
      default: {
        const int pixelBytes = grey24 ? 1 : 3;
        const uint8_t* last = nullptr;  // a pixel equal to the one before adds nothing new
        for (uint32_t x = 0; x < width && set->flag; ++x, row += pixelBytes) {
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
  for (int i = 0; i < count; ++i) img_ColorSetAdd(set, other->slots[i]);
  return 0;
}

// The smallest byte at least the mean less the tolerance and the largest at
// most the mean plus it: every byte within the tolerance of the mean.
bool img_IsNearGrey(uint8_t b0, uint8_t b1, uint8_t b2) { return NearGreyBytes(b0, b1, b2); }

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
    // Exact grey when colour detection is off, else near grey.
    const bool exact = page->detectOff != 0;
    const size_t pixels = static_cast<size_t>(width) * height;
    bool grey;
    if (direct) {
      grey = exact ? AllPixels<0>(data, pixels) : AllPixels<1>(data, pixels);
    } else {
      bool (*test)(const uint8_t*) = exact ? ExactGrey : NearGreyPixel;
      grey = AllEntries(palette, entries, test) || AllIndexedPixels(data, width, height, bits, palette, entries, test);
    }
    result = !grey ? kClassColor : exact ? kClassExactGrey : kClassNearGrey;
    if (result == kClassColor && page->markColor && page->markColor(page->user) != 0) {
      *word = result;
      return -1;
    }
  }
  if (shaped && set && set->flag)
    img_ColorSetAddRows(set, data, dataBytes, width, height, bits, 1, palette, entries);
  *word = result;
  return 0;
}

int img_GreyClass(const int32_t* word, const uint8_t* data, uint32_t dataBytes, uint32_t width, uint32_t height,
                  int kind, int bits, int useWord) {
  if (useWord && word && (*word == kClassColor || *word == kClassExactGrey)) return *word;
  if (!data || kind != 4 || bits != 24 || uint64_t{width} * 3 * height > dataBytes) return -1;
  return AllPixels<0>(data, static_cast<size_t>(width) * height) ? kClassExactGrey : kClassColor;
}
