// Text for the terminal (see terminal_text.h).
#include "tools/tolvprint/terminal_text.h"

#include <cstdio>

namespace tolvprint {

namespace {

// The length of the well-formed UTF-8 sequence at `at` and its code point
// in *c; 0 for a byte that begins none (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, beyond U+10FFFF).
size_t Sequence(const std::string& text, size_t at, char32_t* c) {
  const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
  const unsigned lead = byte(0);
  size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) {
    *c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  char32_t value = lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    const unsigned b = byte(i);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  *c = value;
  return length;
}

// A character that does not show as itself: controls (C0, DEL, C1), those
// that turn the order of what follows (the bidirectional marks, embeddings,
// overrides and isolates), that break the line, that take no room (zero
// width space, word joiner, byte-order mark, soft hyphen, the Hangul
// fillers, the invisible operators), the tags and the noncharacters.
bool Unprintable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x61C || c == 0x115F || c == 0x1160 ||
         c == 0x180E || c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFEFF ||
         c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB) || (c & 0xFFFE) == 0xFFFE || (c >= 0xE0000 && c <= 0xE007F);
}

}  // namespace

std::string Shown(const std::string& text) {
  std::string out;
  char escape[16];
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = Sequence(text, i, &c);
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += escape;
      ++i;
      continue;
    }
    if (c == '\n' || !Unprintable(c)) {
      out.append(text, i, length);
    } else {
      std::snprintf(escape, sizeof escape, c < 0x80 ? "\\x%02X" : c <= 0xFFFF ? "\\u%04X" : "\\U%08X",
                    static_cast<unsigned>(c));
      out += escape;
    }
    i += length;
  }
  return out;
}

std::string NameShown(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return Shown(out);
}

}  // namespace tolvprint
