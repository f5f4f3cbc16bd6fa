// The widths the sheet pictures measure their texts with.
#include <gtest/gtest.h>

#include <string>

#include "tools/rc/picture_font.h"

namespace {

// A text is measured as a viewer draws it: Latin letters in the face's own
// advances, East Asian full-width characters (which the face lacks) a full
// em each, as the face drawing them in its place has them; half-width kana
// stay narrower.
TEST(PictureFont, FullWidthCharactersAreAnEmWide) {
  const struct {
    std::u16string text;
    double pixels;
  } cases[] = {
      {u"M", 1767.0 * 11 / 2048},
      {u"\u55B6\u696D\u90E8", 33.0},                 // kanji
      {u"\u3042\u30A2", 22.0},                       // hiragana, katakana
      {u"\uAC00", 11.0},                             // Hangul
      {u"\uFF21\uFF11", 22.0},                       // full-width A and 1
      {u"\uFF71", 1767.0 * 11 / 2048},               // half-width katakana
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.pixels, picture_font::Width(c.text.data(), c.text.size())) << c.text.size();
    const std::string utf8 = [&] {
      std::string out;
      for (char16_t ch : c.text) {
        if (ch < 0x80) out += static_cast<char>(ch);
        else if (ch < 0x800) out += static_cast<char>(0xC0 | (ch >> 6)), out += static_cast<char>(0x80 | (ch & 0x3F));
        else
          out += static_cast<char>(0xE0 | (ch >> 12)), out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F)),
              out += static_cast<char>(0x80 | (ch & 0x3F));
      }
      return out;
    }();
    EXPECT_DOUBLE_EQ(c.pixels, picture_font::Utf8Width(utf8.data(), utf8.size()));
  }
}

}  // namespace
