#include "render/device/device_fonts.h"

#include <cstring>

#include <wingdi.h>
#include <winnls.h>

#include "core/byte_access.h"

namespace {

// Positions inside the block that its fields give are counted from byte 6.
constexpr size_t kHead = 6;

// A NUL-terminated ANSI string at `at`, wholly inside the block.
bool AnsiAt(ByteSpan block, size_t at, std::string& text) {
  if (at >= block.size) return false;
  const void* end = std::memchr(block.data + at, 0, block.size - at);
  if (!end) return false;
  text.assign(reinterpret_cast<const char*>(block.data + at), static_cast<const uint8_t*>(end) - (block.data + at));
  return true;
}

std::u16string Wide(const std::string& ansi, UINT codePage) {
  std::u16string out;
  if (ansi.empty()) return out;
  const int n = MultiByteToWideChar(codePage, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(codePage, 0, ansi.data(), static_cast<int>(ansi.size()), out.data(), n);
  if (out.size() > 32) out.resize(32);
  return out;
}

UINT CodePageOf(uint8_t charSet) {
  if (charSet == DEFAULT_CHARSET || charSet == SYMBOL_CHARSET) charSet = ANSI_CHARSET;
  CHARSETINFO info{};
  if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(charSet)), &info, TCI_SRCCHARSET))
    return info.ciACP;
  return 1252;
}

}  // namespace

bool fnt_IsDoubleByte(uint8_t charSet) {
  return charSet == 0x80 || charSet == 0x81 || charSet == 0x86 || charSet == 0x88;
}

int fnt_ReadFontBlock(const uint8_t* data, size_t size, DeviceFontMetrics& out) {
  out = DeviceFontMetrics{};
  if (!data) return FNT_BAD_BLOCK;
  const ByteSpan block(data, size);
  uint8_t pitch = 0, defaultRel = 0, breakRel = 0;
  uint16_t weight = 0, avgWidth = 0, maxWidth = 0;
  uint32_t face = 0, ext = 0, extent = 0, kern = 0, driverInfo = 0;
  if (!block.U16(10, out.vertRes) || !block.U16(12, out.horizRes) || !block.U16(14, out.ascent) ||
      !block.U16(16, out.internalLeading) || !block.U16(18, out.externalLeading) || !block.U8(20, out.italic) ||
      !block.U8(21, out.underline) || !block.U8(22, out.strikeOut) || !block.U16(23, weight) ||
      !block.U8(25, out.charSet) || !block.U8(30, pitch) || !block.U16(31, avgWidth) || !block.U16(33, maxWidth) ||
      !block.U8(35, out.firstChar) || !block.U8(36, out.lastChar) || !block.U8(37, defaultRel) ||
      !block.U8(38, breakRel) || !block.U32(45, face) || !block.U32(59, ext) || !block.U32(63, extent) ||
      !block.U32(71, kern) || !block.U32(79, driverInfo))
    return FNT_BAD_BLOCK;
  if (out.lastChar < out.firstChar) return FNT_BAD_RANGE;

  out.pitchAndFamily = pitch;
  out.weight = weight == 0 || weight > 1000 ? 400 : weight;
  out.defaultChar = static_cast<uint8_t>(out.firstChar + defaultRel);
  out.breakChar = static_cast<uint8_t>(out.firstChar + breakRel);
  out.fixedPitch = (pitch & 0x0F) == 0;
  out.doubleByte = fnt_IsDoubleByte(out.charSet);

  // Names: the face name, then the family name after its terminator.
  std::string faceText, familyText, idText;
  const size_t faceAt = kHead + static_cast<size_t>(face);
  if (!AnsiAt(block, faceAt, faceText) || !AnsiAt(block, faceAt + faceText.size() + 1, familyText))
    return FNT_BAD_BLOCK;
  out.faceName = Wide(faceText, CP_ACP);
  out.familyName = Wide(familyText, CP_ACP);

  const ByteSpan etm = block.Sub(kHead + static_cast<size_t>(ext), sizeof out.extMetrics);
  if (!etm.data) return FNT_BAD_BLOCK;
  std::memcpy(out.extMetrics, etm.data, sizeof out.extMetrics);

  if (!AnsiAt(block, kHead + static_cast<size_t>(driverInfo), idText)) return FNT_BAD_BLOCK;
  for (char c : idText) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    out.fontId = (out.fontId << 4) | static_cast<uint32_t>(digit);
  }

  // Advance widths of the 256 single-byte codes.
  const size_t count = static_cast<size_t>(out.lastChar - out.firstChar) + 1;
  if (extent) {
    const ByteSpan table = block.Sub(kHead + static_cast<size_t>(extent), 2 * count);
    if (!table.data) return FNT_BAD_BLOCK;
    auto entry = [&](size_t i) -> uint16_t {
      uint16_t w = 0;
      table.U16(2 * i, w);
      return (w & 0x8000) ? 0 : w;  // a set high bit marks no glyph
    };
    const uint16_t fallback = defaultRel < count ? entry(defaultRel) : 0;
    for (uint16_t& w : out.widths) w = fallback;
    for (size_t i = 0; i < count; ++i) out.widths[out.firstChar + i] = entry(i);
  } else {
    const uint16_t w = out.doubleByte ? static_cast<uint16_t>(maxWidth / 2) : maxWidth;
    for (uint16_t& each : out.widths) each = w;
  }
  if (avgWidth) {
    out.aveCharWidth = avgWidth;
  } else {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += out.widths[out.firstChar + i];
    out.aveCharWidth = static_cast<int32_t>((sum + count / 2) / count);
  }
  out.maxCharInc = maxWidth > out.aveCharWidth ? maxWidth : out.aveCharWidth;

  if (kern) {
    const size_t at = kHead + static_cast<size_t>(kern);
    uint16_t pairs = 0;
    if (!block.U16(at, pairs) || !block.Has(at + 2, static_cast<size_t>(pairs) * 4)) return FNT_BAD_BLOCK;
    const UINT codePage = CodePageOf(out.charSet);
    out.kerning.reserve(pairs);
    for (size_t i = 0; i < pairs; ++i) {
      const size_t p = at + 2 + 4 * i;
      char chars[2] = {static_cast<char>(block.data[p]), static_cast<char>(block.data[p + 1])};
      WCHAR wide[2] = {0, 0};
      MultiByteToWideChar(codePage, 0, &chars[0], 1, &wide[0], 1);
      MultiByteToWideChar(codePage, 0, &chars[1], 1, &wide[1], 1);
      int16_t amount = 0;
      block.I16(p + 2, amount);
      out.kerning.push_back(DeviceFontKern{wide[0], wide[1], amount});
    }
  }
  return FNT_OK;
}

uint32_t fnt_VectorLength(int32_t x, int32_t y) {
  const uint64_t ax = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  const uint64_t ay = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
  if (ax == 0) return static_cast<uint32_t>(ay);
  if (ay == 0) return static_cast<uint32_t>(ax);
  const uint64_t square = ax * ax + ay * ay;
  // Integer square root by bits (the remainder tells whether to round up).
  uint64_t root = 0;
  uint64_t rem = square;
  for (uint64_t bit = uint64_t{1} << 62; bit; bit >>= 2) {
    if (rem >= root + bit) {
      rem -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<uint32_t>(rem ? root + 1 : root);
}

int fnt_ReadGlyphTable(const uint8_t* data, size_t size, GlyphTable& table) {
  table.runCount = table.glyphCount = 0;
  if (!data) return FNT_BAD_BLOCK;
  const ByteSpan res(data, size);
  uint32_t accelerators = 0, glyphs = 0, runs = 0;
  if (!res.U32(4, accelerators) || !res.U32(8, glyphs) || !res.U32(12, runs)) return FNT_BAD_BLOCK;
  // A resource larger than the fixed storage is refused, never overrun.
  if (runs > kGlyphTableMaxRuns || glyphs > kGlyphTableMaxGlyphs) return FNT_BAD_BLOCK;
  const size_t handlesAt = 16 + 8 * static_cast<size_t>(runs);
  if (!res.Has(handlesAt, 4 * static_cast<size_t>(glyphs))) return FNT_BAD_BLOCK;
  uint64_t total = 0;
  for (uint32_t i = 0; i < runs; ++i) {
    res.U16(16 + 8 * i, table.runs[i].first);
    res.U16(18 + 8 * i, table.runs[i].count);
    total += table.runs[i].count;
  }
  if (total != glyphs) return FNT_BAD_BLOCK;
  for (uint32_t i = 0; i < glyphs; ++i) res.U32(handlesAt + 4 * i, table.handles[i]);
  table.accelerators = accelerators;
  table.runCount = runs;
  table.glyphCount = glyphs;
  return FNT_OK;
}

void fnt_IfiValues(const DeviceFontMetrics& m, DeviceFontIfiValues& v) {
  v = DeviceFontIfiValues{};
  const ByteSpan etm(m.extMetrics, sizeof m.extMetrics);
  auto field = [&](size_t at) {
    int16_t value = 0;
    etm.I16(at, value);
    return value;
  };
  v.pitchAndFamily = static_cast<uint8_t>((m.pitchAndFamily & 0xF0) | (m.fixedPitch ? 1 : 2));
  v.ascender = static_cast<int16_t>(m.ascent);
  v.descender = static_cast<int16_t>(1000 + m.internalLeading - m.ascent);
  const int gap = static_cast<int>(m.externalLeading) - static_cast<int>(m.internalLeading);
  v.lineGap = static_cast<int16_t>(gap < 0 ? 0 : gap);
  v.lowestPPEm = field(8);
  v.capHeight = field(14);
  v.xHeight = field(16);
  const int16_t lowerAscent = field(18);
  v.italicAngle = field(22);
  v.underscoreSize = field(34);
  v.underscorePosition = static_cast<int16_t>(-(v.underscoreSize / 2));
  v.strikeoutSize = field(46);
  v.strikeoutPosition = static_cast<int16_t>(lowerAscent > 880 ? lowerAscent / 4 : lowerAscent / 2);
  v.caretX = v.italicAngle ? 1 : 0;
  v.caretY = v.italicAngle ? 2 : 1;
  v.boxTop = v.ascender;
  v.boxBottom = -v.descender;
  v.boxRight = m.maxCharInc;
  v.panoseFamily = v.pitchAndFamily > 15 ? 1 : 0;
  v.panoseWeight = static_cast<uint8_t>(m.weight / 100 + 1);
  v.panoseProportion = m.fixedPitch ? 9 : 0;
}
