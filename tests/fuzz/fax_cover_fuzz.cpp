// Fuzz target: the fax cover sheet built from a stored send list (printer
// data, exchange files, escapes): each destination's cover record, the items
// of both layout variants with the sender's texts filled to their fields,
// the measured stream written into exactly that many bytes with a font of
// the printable ASCII characters, and every text of a record split into
// lines of several widths. Input: the send list, as fuzz_fax_list reads it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/job/fax_cover.h"

namespace {

DeviceFontMetrics AsciiFont() {
  DeviceFontMetrics m{};
  m.firstChar = 0x20;
  m.lastChar = 0x7E;
  for (int c = 0x20; c <= 0x7E; ++c) m.widths[c] = c == 0x20 ? 250 : 500;
  m.maxCharInc = 1000;
  return m;
}

template <size_t N>
void Fill(WCHAR (&field)[N], WCHAR c) {
  for (size_t i = 0; i + 1 < N; ++i) field[i] = c;
  field[N - 1] = 0;
}

void RequireTerminated(const WCHAR* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!text[i]) return;
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const DeviceFontMetrics font = AsciiFont();
  const CoverFonts fonts = {{2, 3}, {&font, &font}};
  CoverData cover{};
  Fill(cover.date, TEXT('7'));
  Fill(cover.groupName, TEXT('G'));
  Fill(cover.senderName, TEXT('N'));
  Fill(cover.senderAddress, TEXT('a'));
  Fill(cover.senderPhone, TEXT('5'));
  Fill(cover.senderFax, TEXT('6'));
  FaxOptions options{};
  options.prefixA[0] = '0';
  options.flagN = 1;
  for (uint16_t index = 0; index < 16; ++index) {
    CoverRecord record;
    if (!cov_GetCoverRecord(data, static_cast<uint32_t>(size), index, &record)) break;
    for (uint16_t variant = 0; variant < 2; ++variant) {
      cover.layoutVariant = variant;
      cover.groupCover = variant;
      cover.honorific = static_cast<uint16_t>(1 + variant);
      cover.dialPrefix = variant;
      CoverItems items;
      if (!cov_BuildItems(record, cover, options, nullptr, &items)) continue;
      if (items.count < 0 || items.count > kCoverMaxItems) __builtin_trap();
      for (int i = 0; i < items.count; ++i) RequireTerminated(items.item[i].text, 129);
      const int32_t measured = cov_StreamSize(items);
      if (measured < 0) continue;
      std::vector<uint8_t> out(static_cast<size_t>(measured));
      const int32_t written = cov_WriteStream(items, fonts, 600, 600, out.data(), static_cast<uint32_t>(out.size()));
      if (written > measured) __builtin_trap();
    }
    // The destination's texts as the layouts split them.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record.destination);
    for (size_t at = 0; at + 64 <= sizeof record.destination; at += 64) {
      WCHAR text[33];
      std::memcpy(text, bytes + at, 64);
      text[32] = 0;
      for (int width : {0, 1, 2, 7, 40}) {
        std::vector<std::vector<WCHAR>> lines;
        if (cov_SplitLines(text, width, 1 + width % 5, &lines) && lines.size() > static_cast<size_t>(1 + width % 5))
          __builtin_trap();
      }
    }
  }
  return 0;
}
