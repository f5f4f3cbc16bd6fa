// Code page 932 (Shift-JIS as Windows extends it). The double-byte table is
// read once from the host's CP932 converter; the single bytes and the choice
// among duplicate encodings follow Windows' own rules.
#include <iconv.h>

#include <memory>
#include <mutex>

#include "code_page_tables.h"

namespace winsys::text {
namespace {

bool IsTrailByte(unsigned t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

struct Table932 {
  CodePageTable table{};
  std::unique_ptr<uint16_t[]> pairs{new uint16_t[65536]};
  std::unique_ptr<uint16_t[]> reverse{new uint16_t[65536]};
  bool ok = false;
};

uint16_t DecodePair(iconv_t cd, unsigned lead, unsigned trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8];
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 2, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || sizeof out - ol != 2)
    return kNoMapping;
  return static_cast<uint16_t>(out[0] | (out[1] << 8));
}

void Build(Table932& t) {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  CodePageTable& c = t.table;
  c.id = 932;
  c.maxCharSize = 2;
  c.defaultChar = '?';
  c.unicodeDefault = 0x30FB;  // KATAKANA MIDDLE DOT
  c.leadRanges[0] = 0x81;
  c.leadRanges[1] = 0x9F;
  c.leadRanges[2] = 0xE0;
  c.leadRanges[3] = 0xFC;
  c.name = u"932   (ANSI/OEM - Japanese Shift-JIS)";
  for (unsigned b = 0; b < 256; ++b) c.toWide[b] = kNoMapping;
  for (unsigned b = 0; b < 0x80; ++b) c.toWide[b] = static_cast<uint16_t>(b);
  for (unsigned b = 0xA1; b <= 0xDF; ++b) c.toWide[b] = static_cast<uint16_t>(0xFF61 + (b - 0xA1));
  // Windows gives the four bytes that are neither lead bytes nor characters
  // code points of their own so they survive a round trip.
  c.toWide[0x80] = 0x0080;
  c.toWide[0xA0] = 0xF8F0;
  c.toWide[0xFD] = 0xF8F1;
  c.toWide[0xFE] = 0xF8F2;
  c.toWide[0xFF] = 0xF8F3;

  uint16_t* pairs = t.pairs.get();
  for (unsigned i = 0; i < 65536; ++i) pairs[i] = kNoMapping;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(c, static_cast<BYTE>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (IsTrailByte(trail)) pairs[lead << 8 | trail] = DecodePair(cd, lead, trail);
  }
  iconv_close(cd);

  // Several characters have two or three encodings; Windows writes the JIS X
  // 0208 one first, then NEC row 13, then the IBM extensions, and the
  // NEC-selected IBM extensions only for what has no other encoding.
  uint16_t* rev = t.reverse.get();
  for (unsigned i = 0; i < 65536; ++i) rev[i] = kNoMapping;
  for (unsigned b = 0; b < 256; ++b)
    if (c.toWide[b] != kNoMapping) rev[c.toWide[b]] = static_cast<uint16_t>(b);
  auto addRow = [&](unsigned lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      uint16_t w = pairs[lead << 8 | trail];
      if (w != kNoMapping && rev[w] == kNoMapping) rev[w] = static_cast<uint16_t>(lead << 8 | trail);
    }
  };
  for (unsigned lead = 0x81; lead <= 0x9F; ++lead)
    if (lead != 0x87) addRow(lead);
  for (unsigned lead = 0xE0; lead <= 0xEA; ++lead) addRow(lead);
  addRow(0x87);
  for (unsigned lead = 0xFA; lead <= 0xFC; ++lead) addRow(lead);
  for (unsigned lead = 0xEB; lead <= 0xF9; ++lead) addRow(lead);
  c.pairWide = pairs;
  c.fromWide = rev;
  t.ok = true;
}

}  // namespace

const CodePageTable* CodePage932() {
  static Table932* table = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    auto* t = new Table932;  // lives for the process
    Build(*t);
    table = t;
  });
  return table->ok ? &table->table : nullptr;
}

}  // namespace winsys::text
