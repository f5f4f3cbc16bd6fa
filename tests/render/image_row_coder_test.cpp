// The type-8 row coder: its bytes for a known row, round trips through a
// decoder written from the format (runs of exactly the longest piece, runs
// that carry on across rows, code-table flips, all three pixel modes), and its
// bounds: widths, the row limit and the output room.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/device/row_coder.h"
#include "render/row_decoder.h"

// Its own names, apart from the other sources of its unity batch.
namespace image_row_coder_test {

namespace {

int BytesPerPixel(int bits) { return bits / 8; }

// Codes the image a row at a time, each row with all the room it may need.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& image, int width, int height, int bits) {
  RowCoder* coder = img_RowCoderCreate(width, height, bits);
  EXPECT_NE(coder, nullptr);
  if (!coder) return {};
  const size_t stride = static_cast<size_t>(width) * BytesPerPixel(bits);
  std::vector<uint8_t> out;
  std::vector<uint8_t> room(stride * 2 + 64 + 8 * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    int32_t n = img_RowCoderRow(coder, image.data() + y * stride, room.data(), static_cast<int32_t>(room.size()));
    EXPECT_GE(n, 0) << "row " << y;
    if (n < 0) {
      img_RowCoderFinish(coder, nullptr, 0);
      return {};
    }
    out.insert(out.end(), room.begin(), room.begin() + n);
  }
  int32_t n = img_RowCoderFinish(coder, room.data(), static_cast<int32_t>(room.size()));
  EXPECT_GT(n, 0);
  if (n > 0) out.insert(out.end(), room.begin(), room.begin() + n);
  return out;
}

// Decodes and compares with the source; the decoder's counts for more checks.
RowDecodeStats RoundTrip(const std::vector<uint8_t>& image, int width, int height, int bits, const char* what) {
  std::vector<uint8_t> coded = Encode(image, width, height, bits);
  RowDecoder decoder(width, height, BytesPerPixel(bits));
  std::vector<uint8_t> decoded;
  std::string error;
  EXPECT_TRUE(decoder.Decode(coded.data(), coded.size(), &decoded, &error)) << what << ": " << error;
  EXPECT_EQ(decoder.stats().bytesUsed, coded.size()) << what;
  EXPECT_TRUE(decoded == image) << what << ": the decoded image differs";
  return decoder.stats();
}

std::vector<uint8_t> Noise(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(random());
  return v;
}

TEST(RowCoder, CodesAKnownRowByteForByte) {
  // A literal (+7 against the fill 0), then a run of the left pixel over the
  // other 19 pixels that is still pending at the row end and goes out with the
  // end of the data.
  const std::vector<uint8_t> row(20, 7);
  RowCoder* coder = img_RowCoderCreate(20, 1, 8);
  ASSERT_NE(coder, nullptr);
  uint8_t out[8] = {};
  ASSERT_EQ(img_RowCoderRow(coder, row.data(), out, 1), 1);
  EXPECT_EQ(out[0], 0xA3);
  // A row past the limit is refused, and so is everything after it.
  EXPECT_EQ(img_RowCoderRow(coder, row.data(), out, 8), -1);
  EXPECT_EQ(img_RowCoderFinish(coder, out, 8), -1);

  coder = img_RowCoderCreate(20, 1, 8);
  ASSERT_EQ(img_RowCoderRow(coder, row.data(), out, 1), 1);
  EXPECT_EQ(img_RowCoderFinish(coder, out, 1), -1) << "two bytes do not fit in one";
  coder = img_RowCoderCreate(20, 1, 8);
  ASSERT_EQ(img_RowCoderRow(coder, row.data(), out, 1), 1);
  ASSERT_EQ(img_RowCoderFinish(coder, out + 1, 2), 2);
  EXPECT_EQ(out[1], 0x69);
  EXPECT_EQ(out[2], 0xFF);
}

TEST(RowCoder, TiesGoToTheFirstCandidate) {
  // A row of the fill value: all five candidates match it whole; the first
  // (the left pixel) takes it: index 1, length 20 (110 1010), then the end.
  const std::vector<uint8_t> row(20, 0);
  RowCoder* coder = img_RowCoderCreate(20, 1, 8);
  ASSERT_NE(coder, nullptr);
  uint8_t out[5] = {};
  ASSERT_EQ(img_RowCoderRow(coder, row.data(), out, 0), 0) << "a row that completes no byte needs no room";
  ASSERT_EQ(img_RowCoderFinish(coder, out, 4), 2);
  EXPECT_EQ(out[0], 0x6A);
  EXPECT_EQ(out[1], 0xFF);

  // Differences past -128..128 wrap; -128 itself keeps its sign: 200 is -56
  // against the fill (1110 1 01000), then 72 - 200 is -128 (1111 1 110000).
  const uint8_t wrap[2] = {200, 72};
  coder = img_RowCoderCreate(2, 1, 8);
  ASSERT_EQ(img_RowCoderRow(coder, wrap, out, 5), 3);
  ASSERT_EQ(img_RowCoderFinish(coder, out + 3, 2), 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{0xBA, 0x8B, 0xF8, 0x7F, 0xFF}));
}

TEST(RowCoder, NoRoomMakesTheCoderUnusable) {
  const std::vector<uint8_t> row = Noise(64, 3);
  RowCoder* coder = img_RowCoderCreate(64, 0, 8);
  ASSERT_NE(coder, nullptr);
  uint8_t out[256];
  EXPECT_EQ(img_RowCoderRow(coder, row.data(), out, 10), -1);
  EXPECT_EQ(img_RowCoderRow(coder, row.data(), out, 256), -1) << "a coder that ran out of room stays unusable";
  EXPECT_EQ(img_RowCoderFinish(coder, out, 256), -1);
  // Without output the finish step only frees.
  coder = img_RowCoderCreate(64, 0, 8);
  EXPECT_EQ(img_RowCoderFinish(coder, nullptr, 0), -1);
}

TEST(RowCoder, WidthsAreBoundedByTheRowBuffer) {
  struct Case {
    int32_t width;
    int bits;
    bool made;
  } cases[] = {{65515, 8, true}, {65516, 8, false}, {16378, 24, true}, {16379, 24, false},
               {16378, 32, true}, {16379, 32, false}, {0, 8, false},    {1, 16, false}};
  for (const Case& c : cases) {
    RowCoder* coder = img_RowCoderCreate(c.width, 1, c.bits);
    EXPECT_EQ(coder != nullptr, c.made) << c.width << " pixels of " << c.bits << " bits";
    if (coder) img_RowCoderFinish(coder, nullptr, 0);
  }
  EXPECT_EQ(img_RowCoderCreate(8, -1, 8), nullptr);
}

TEST(RowCoder, RoundTripsEveryKindOfImage) {
  struct Case {
    const char* what;
    int width, height, bits;
    std::vector<uint8_t> image;
  };
  const int w = 97;
  std::vector<Case> cases;
  for (int bits : {8, 24, 32}) {
    const size_t bpp = static_cast<size_t>(BytesPerPixel(bits));
    cases.push_back({"noise", w, 9, bits, Noise(w * 9 * bpp, 1)});
    cases.push_back({"one colour", w, 6, bits, std::vector<uint8_t>(w * 6 * bpp, 0x5A)});
    cases.push_back({"white", w, 6, bits, std::vector<uint8_t>(w * 6 * bpp, 0xFF)});
    // Stripes, a diagonal and a pattern that repeats every 8 pixels hit the
    // candidates of the row above and the one further away.
    std::vector<uint8_t> stripes(w * 8 * bpp), diagonal(w * 8 * bpp), period(w * 8 * bpp);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < w; ++x)
        for (size_t k = 0; k < bpp; ++k) {
          const size_t at = (static_cast<size_t>(y) * w + x) * bpp + k;
          stripes[at] = static_cast<uint8_t>((x / 5) % 2 ? 200 : 20);
          diagonal[at] = static_cast<uint8_t>(((x + y) % 7) * 30 + k);
          period[at] = static_cast<uint8_t>((x % 8) * 17 + y / 4);
        }
    cases.push_back({"stripes", w, 8, bits, stripes});
    cases.push_back({"diagonal", w, 8, bits, diagonal});
    cases.push_back({"period of 8", w, 8, bits, period});
    // Byte differences at the edges of their classes and of -128..128.
    std::vector<uint8_t> steps;
    for (int v : {0, 1, 0, 255, 2, 4, 0, 7, 15, 31, 79, 159, 32, 160, 32, 255, 127, 0, 128, 0, 129})
      for (size_t k = 0; k < bpp; ++k) steps.push_back(static_cast<uint8_t>(v + 3 * k));
    cases.push_back({"difference classes", 21, 1, bits, steps});
    cases.push_back({"one pixel", 1, 3, bits, Noise(3 * bpp, 2)});
    cases.push_back({"no rows", 5, 0, bits, {}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bits) + " bits");
    RoundTrip(c.image, c.width, c.height, c.bits, c.what);
  }
}

TEST(RowCoder, LongRunsGoOutInMaximalPieces) {
  // A literal, then exactly one maximal piece of the left pixel and a
  // different pixel: the next run's index is not shifted (the decoder would
  // take the wrong candidate otherwise).
  std::vector<uint8_t> row(kRowMaxRun + 2 + 30, 9);
  row[0] = 1;
  row[kRowMaxRun + 2] = 200;
  RowDecodeStats s = RoundTrip(row, static_cast<int>(row.size()), 1, 8, "one maximal piece");
  EXPECT_EQ(s.maximalRuns, 1u);

  struct Case {
    int run;
    size_t maximal;
  } cases[] = {{kRowMaxRun - 1, 0}, {kRowMaxRun, 1}, {kRowMaxRun + 1, 1}, {2 * kRowMaxRun, 2}, {2 * kRowMaxRun + 5, 2}};
  for (const Case& c : cases) {
    // A row of noise, then that many pixels equal to the pixel above them
    // (a pending run that carries on from row to row), then noise again.
    const int width = 1000;
    const int height = (width + c.run + 1) / width + 1;
    std::vector<uint8_t> image = Noise(static_cast<size_t>(width) * height * 3, 11);
    for (size_t i = width; i < static_cast<size_t>(width + c.run); ++i)
      for (size_t k = 0; k < 3; ++k) image[i * 3 + k] = image[(i - width) * 3 + k];
    const size_t next = static_cast<size_t>(width + c.run) * 3;
    image[next] = static_cast<uint8_t>(image[next - width * 3] ^ 0x80);
    SCOPED_TRACE(c.run);
    s = RoundTrip(image, width, height, 24, "run across rows");
    EXPECT_EQ(s.maximalRuns, c.maximal);
  }
}

TEST(RowCoder, RowsOfLiteralsFlipTheCodeTableAndRunsFlipItBack) {
  // Two rows of noise (literals: the table flips after the first), then a row
  // of four-pixel pieces copied alternately from the row above and from the
  // left, which two candidates take turns at: runs of index 1 flip it back.
  const int w = 48;
  std::vector<uint8_t> image = Noise(w * 2, 7);
  for (int x = 0; x < w; ++x) image.push_back(x / 4 % 2 == 0 ? image[w + x] : image[2 * w + x / 4 * 4 - 1]);
  RowDecodeStats s = RoundTrip(image, w, 3, 8, "flips");
  EXPECT_EQ(s.flips, 2u);

  // Seven literals do not flip the table, eight do.
  for (int literals : {7, 8}) {
    std::vector<uint8_t> row;
    for (int i = 0; i < literals; ++i) row.push_back(static_cast<uint8_t>(i * 40 + 1));
    EXPECT_EQ(RoundTrip(row, literals, 1, 8, "literals").flips, literals >= 8 ? 1u : 0u) << literals;
  }
}

}  // namespace

}  // namespace image_row_coder_test
