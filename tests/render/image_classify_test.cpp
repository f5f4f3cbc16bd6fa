// Page colour classification (colour, exact grey, near grey, not examined),
// the near-grey tolerance, the colour set of a page side, the grey test of the
// colour pipeline and the turning of images.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/device/draw_output.h"
#include "render/device/image_classify.h"
#include "render/device/pdev.h"
#include "render/device/image_turn.h"

namespace {

namespace sim = winsys::sim;

using Bytes = std::vector<uint8_t>;

// Pixels of three equal bytes.
Bytes GreyPixels(size_t n) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.insert(b.end(), 3, static_cast<uint8_t>(i * 37));
  return b;
}

struct Marks {
  int calls = 0;
  int answer = 0;
  static int Mark(void* user) {
    auto* m = static_cast<Marks*>(user);
    ++m->calls;
    return m->answer;
  }
};

TEST(ColorClassify, ClassifiesDirectAndIndexedData) {
  Bytes grey = GreyPixels(20);
  Bytes nearGrey = grey;
  nearGrey[30] = 100, nearGrey[31] = 103, nearGrey[32] = 97;
  Bytes notNear = grey;
  notNear[30] = 200, notNear[31] = 203, notNear[32] = 197;
  // A 4-bit palette whose entry 5 is colour and entry 6 near grey.
  Bytes palette = GreyPixels(16);
  palette[15] = 10, palette[16] = 200, palette[17] = 30;
  palette[18] = 100, palette[19] = 103, palette[20] = 97;
  const Bytes grey4 = {0x12, 0x34, 0x70, 0x07};   // entries 1, 2, 3, 4, 7, 0, 0, 7
  const Bytes colour4 = {0x12, 0x35, 0x70, 0x07};  // the low nibble names entry 5
  const Bytes near4 = {0x62, 0x34, 0x70, 0x07};    // the high nibble names entry 6
  const Bytes one = {0x80};                        // 1-bit pixels: entry 1, then 0
  const Bytes blackAndColour = {0, 0, 0, 1, 2, 3};
  struct Case {
    const char* what;
    Bytes data;
    uint32_t width, height;
    int kind, bits;
    const Bytes* palette;
    uint32_t count;
    int detectOff, decided;
    int32_t expectedClass;
    int answer;
  } cases[] = {
      {"grey, exact test", grey, 5, 4, 4, 24, nullptr, 0, 1, 0, kClassExactGrey, 0},
      {"grey, near test", grey, 5, 4, 4, 24, nullptr, 0, 0, 0, kClassNearGrey, 0},
      {"near grey, exact test", nearGrey, 5, 4, 4, 24, nullptr, 0, 1, 0, kClassColor, 0},
      {"near grey, near test", nearGrey, 5, 4, 4, 24, nullptr, 0, 0, 0, kClassNearGrey, 0},
      {"not near grey", notNear, 5, 4, 4, 24, nullptr, 0, 0, 0, kClassColor, 0},
      {"indexed grey", grey4, 8, 1, 11, 4, &palette, 16, 1, 0, kClassExactGrey, 0},
      {"indexed colour", colour4, 8, 1, 11, 4, &palette, 16, 1, 0, kClassColor, 0},
      {"indexed near grey, exact test", near4, 8, 1, 11, 4, &palette, 16, 1, 0, kClassColor, 0},
      {"indexed near grey, near test", near4, 8, 1, 11, 4, &palette, 16, 0, 0, kClassNearGrey, 0},
      {"indexed colour, near test", colour4, 8, 1, 11, 4, &palette, 16, 0, 0, kClassColor, 0},
      // Only the entries the palette has: the colour entry 5 is past a palette of 5.
      {"index past the palette", colour4, 8, 1, 11, 4, &palette, 5, 1, 0, kClassExactGrey, 0},
      {"grey palette", Bytes{0xFF, 0xFF}, 2, 1, 11, 8, &grey, 20, 1, 0, kClassExactGrey, 0},
      {"1-bit grey entries", one, 2, 1, 11, 1, &palette, 16, 1, 0, kClassExactGrey, 0},
      {"1-bit colour entry", one, 2, 1, 11, 1, &blackAndColour, 2, 1, 0, kClassColor, 0},
      {"decided page", notNear, 5, 4, 4, 24, nullptr, 0, 0, 1, kClassNotExamined, 0},
      {"grey kind", grey, 60, 1, 3, 8, nullptr, 0, 0, 0, kClassNotExamined, -1},
      {"16-bit direct", grey, 30, 1, 4, 16, nullptr, 0, 0, 0, kClassNotExamined, -1},
      {"indexed without palette", grey4, 8, 1, 11, 4, nullptr, 0, 0, 0, kClassNotExamined, -1},
      {"rows past the data", grey, 5, 5, 4, 24, nullptr, 0, 0, 0, kClassNotExamined, -1},
  };
  for (const Case& c : cases) {
    Marks marks;
    ImgPageColorState page{c.decided, c.detectOff, Marks::Mark, &marks};
    int32_t word = 0;
    const Bytes* p = c.palette;
    EXPECT_EQ(img_ClassifyColors(&word, nullptr, &page, c.data.data(), static_cast<uint32_t>(c.data.size()), c.width,
                                 c.height, p ? p->data() : nullptr, c.count, c.kind, c.bits),
              c.answer)
        << c.what;
    EXPECT_EQ(word, c.expectedClass) << c.what;
    EXPECT_EQ(marks.calls, c.expectedClass == kClassColor ? 1 : 0) << c.what;
  }
  // Indices past a palette of exactly its entries are black: nothing past
  // the palette is read.
  {
    const Bytes twoEntries = {1, 2, 3, 0, 0, 0};
    const Bytes pixels = {2, 1, 255};
    ImgPageColorState exactPage{0, 1, nullptr, nullptr};
    int32_t word = 0;
    ASSERT_EQ(img_ClassifyColors(&word, nullptr, &exactPage, pixels.data(), 3, 3, 1, twoEntries.data(), 2, 11, 8), 0);
    EXPECT_EQ(word, kClassExactGrey);
  }
  // A failed mark fails the call; the class is still written.
  Marks marks{0, -1};
  ImgPageColorState page{0, 0, Marks::Mark, &marks};
  int32_t word = 0;
  EXPECT_EQ(img_ClassifyColors(&word, nullptr, &page, notNear.data(), 60, 5, 4, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(word, kClassColor);
  EXPECT_EQ(img_ClassifyColors(nullptr, nullptr, &page, grey.data(), 60, 5, 4, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(img_ClassifyColors(&word, nullptr, nullptr, grey.data(), 60, 5, 4, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(img_ClassifyColors(&word, nullptr, &page, nullptr, 60, 5, 4, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(word, kClassNotExamined);
}

// A PDEV without a job has no colour-class word: its drawing goes on
// unclassified, in colour or not.
TEST(ColorClassify, DrawingOutsideAJobIsNotClassified) {
  Pdev pdev{};
  const uint8_t red[3] = {0, 0, 255};
  EXPECT_EQ(0, out_Classify(&pdev, red, 1, 1, nullptr, 0, 4, 24));
  EXPECT_EQ(0, out_Classify(nullptr, red, 1, 1, nullptr, 0, 4, 24));
}

TEST(ColorClassify, FindsAColourByteAnywhereInTheRow) {
  // Rows of 17 pixels: a group of 16 the scan takes whole, and a tail it
  // takes pixel by pixel. A byte one off grey at every place is colour to the
  // exact test and near grey to the other; 32 off is colour to both.
  const Bytes grey = GreyPixels(17);
  Marks marks;
  ImgPageColorState exact{0, 1, Marks::Mark, &marks}, near{0, 0, Marks::Mark, &marks};
  int32_t word = 0;
  ASSERT_EQ(img_ClassifyColors(&word, nullptr, &exact, grey.data(), 51, 17, 1, nullptr, 0, 4, 24), 0);
  EXPECT_EQ(word, kClassExactGrey);
  // Sixteen pixels are one whole group, read within their 48 bytes.
  const Bytes sixteen(grey.begin(), grey.begin() + 48);
  ASSERT_EQ(img_ClassifyColors(&word, nullptr, &near, sixteen.data(), 48, 16, 1, nullptr, 0, 4, 24), 0);
  EXPECT_EQ(word, kClassNearGrey);
  EXPECT_EQ(img_GreyClass(nullptr, sixteen.data(), 48, 16, 1, 4, 24, 0), kClassExactGrey);
  for (size_t i = 0; i < grey.size(); ++i) {
    Bytes b = grey;
    b[i] ^= 1;
    EXPECT_EQ(img_ClassifyColors(&word, nullptr, &exact, b.data(), 51, 17, 1, nullptr, 0, 4, 24), 0);
    EXPECT_EQ(word, kClassColor) << "byte " << i;
    EXPECT_EQ(img_GreyClass(nullptr, b.data(), 51, 17, 1, 4, 24, 0), kClassColor) << "byte " << i;
    EXPECT_EQ(img_ClassifyColors(&word, nullptr, &near, b.data(), 51, 17, 1, nullptr, 0, 4, 24), 0);
    EXPECT_EQ(word, kClassNearGrey) << "byte " << i;
    b[i] ^= 0x21;
    EXPECT_EQ(img_ClassifyColors(&word, nullptr, &near, b.data(), 51, 17, 1, nullptr, 0, 4, 24), 0);
    EXPECT_EQ(word, kClassColor) << "byte " << i;
  }
}

TEST(ColorClassify, NearGreyGroupsAreSettledExactly) {
  // One pixel among sixteen of its own grey, at every place of a group and of
  // the tail: the scan's shortcuts for small spreads must agree with the
  // tolerance of the mean.
  struct Case {
    uint8_t b0, b1, b2;
    int32_t expected;
  } cases[] = {
      {202, 200, 198, kClassNearGrey}, {203, 200, 197, kClassColor}, {192, 197, 192, kClassColor},
      {200, 202, 200, kClassNearGrey}, {100, 105, 100, kClassNearGrey}, {106, 100, 94, kClassColor},
      {189, 195, 189, kClassNearGrey}, {180, 188, 180, kClassColor},   {95, 100, 105, kClassNearGrey},
      // Each byte exactly at the tolerance, and one past it.
      {100, 101, 108, kClassNearGrey}, {100, 101, 109, kClassColor},   {108, 101, 100, kClassNearGrey},
      {101, 108, 100, kClassNearGrey}, {101, 109, 100, kClassColor},   {201, 204, 201, kClassNearGrey},
  };
  ImgPageColorState near{0, 0, nullptr, nullptr};
  for (const Case& c : cases)
    for (int at = 0; at < 17; ++at) {
      Bytes row;
      for (int i = 0; i < 17; ++i) {
        if (i == at) {
          row.insert(row.end(), {c.b0, c.b1, c.b2});
        } else {
          row.insert(row.end(), 3, c.b1);
        }
      }
      int32_t word = 0;
      img_ClassifyColors(&word, nullptr, &near, row.data(), 51, 17, 1, nullptr, 0, 4, 24);
      EXPECT_EQ(word, c.expected) << int{c.b0} << "," << int{c.b1} << "," << int{c.b2} << " at " << at;
    }
}

TEST(ColorClassify, NearGreyToleranceFollowsTheMean) {
  struct Case {
    uint8_t b0, b1, b2;
    bool near;
  } cases[] = {
      {100, 103, 97, true},  {200, 203, 197, false}, {95, 100, 105, true},   {94, 100, 106, false},
      {100, 100, 106, true}, {100, 100, 108, false}, {186, 191, 196, true},  {187, 192, 197, false},
      {192, 194, 196, true}, {192, 195, 198, false}, {255, 255, 255, true},  {0, 0, 5, true},
      {0, 0, 6, true},       {0, 0, 8, false},       {250, 252, 254, true}, {7, 7, 7, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(img_IsNearGrey(c.b0, c.b1, c.b2), c.near) << int{c.b0} << "," << int{c.b1} << "," << int{c.b2};
}

TEST(ColorClassify, GreyTestOfTheColourPipeline) {
  const Bytes grey = GreyPixels(4);
  Bytes colour = grey;
  colour[4] = 1;
  struct Case {
    int32_t word;
    int useWord;
    const Bytes* data;
    int kind, bits;
    int expected;
  } cases[] = {
      {kClassColor, 1, &grey, 4, 24, 1},  {kClassExactGrey, 1, &colour, 4, 24, 2}, {kClassNearGrey, 1, &colour, 4, 24, 1},
      {kClassColor, 0, &grey, 4, 24, 2},  {kClassExactGrey, 0, &colour, 4, 24, 1}, {kClassNotExamined, 1, &grey, 4, 24, 2},
      {kClassNearGrey, 1, &grey, 11, 8, -1}, {kClassNotExamined, 0, &grey, 3, 8, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(img_GreyClass(&c.word, c.data->data(), 12, 4, 1, c.kind, c.bits, c.useWord), c.expected)
        << c.word << " " << c.useWord << " " << c.kind;
  EXPECT_EQ(img_GreyClass(nullptr, grey.data(), 11, 4, 1, 4, 24, 0), -1) << "rows past the data";
  int32_t* word = img_CreateColorClass();
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(*word, kClassNotExamined);
  img_FreeColorClass(word);
}

std::vector<uint32_t> Colors(const PageColorSet& s) { return {s.slots, s.slots + s.count}; }

TEST(ColorSet, CountsDistinctColoursUpToItsCapacity) {
  PageColorSet set;
  // Kind 1: 15 colours fit, a 16th disables the set; black and white never count.
  img_ColorSetReset(&set, 1, 15, kColorSetNoBlack);
  for (uint32_t c : {0x000000u, 0xFFFFFFu, 0xFF000000u}) img_ColorSetAdd(&set, c);
  EXPECT_EQ(set.count, 0);
  for (uint32_t i = 1; i <= 15; ++i) {
    img_ColorSetAdd(&set, i * 0x010203u);
    img_ColorSetAdd(&set, i * 0x010203u);
  }
  EXPECT_EQ(set.count, 15);
  EXPECT_EQ(set.flag, 1u);
  img_ColorSetAdd(&set, 0x123456);
  EXPECT_EQ(set.flag, 0u);
  EXPECT_EQ(set.count, 15);
  img_ColorSetReset(&set, 1, 40, kColorSetAll);
  EXPECT_EQ(set.capacity, 15);
  // Kind 0 counts black; kind 2 takes every grey as black.
  img_ColorSetAdd(&set, 0);
  img_ColorSetAdd(&set, 0x808080);
  EXPECT_EQ(Colors(set), (std::vector<uint32_t>{0, 0x808080}));
  img_ColorSetReset(&set, 1, 15, kColorSetGreyIsBlack);
  for (uint32_t c : {0x808080u, 0x101010u, 0xFFFFFFu, 0x102030u}) img_ColorSetAdd(&set, c);
  EXPECT_EQ(Colors(set), (std::vector<uint32_t>{0, 0x102030}));
  PageColorSet other;
  img_ColorSetReset(&other, 1, 15, kColorSetAll);
  img_ColorSetMerge(&other, &set);
  img_ColorSetAdd(&other, 0x102030);
  EXPECT_EQ(Colors(other), (std::vector<uint32_t>{0, 0x102030}));
  EXPECT_EQ(img_ColorSetAdd(nullptr, 1), -1);
  EXPECT_EQ(img_ColorSetMerge(&set, nullptr), -1);
}

TEST(ColorSet, ReadsRowsOfEveryDepth) {
  // Palette entries: 0 black, 1 red-ish, 2 green-ish, 3 blue-ish (3 bytes each).
  const Bytes palette = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Bytes greys = {0x10, 0x20, 0x30, 0x40};
  struct Case {
    const char* what;
    Bytes data;
    uint32_t width, height;
    int bits, colorFlag;
    const Bytes* palette;
    uint32_t count;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"1 bit", {0x40, 0x00}, 3, 2, 1, 1, &palette, 4, {0, 0x010203}},
      {"4 bits, high nibble first", {0x21, 0x30}, 4, 1, 4, 1, &palette, 4, {0x040506, 0x010203, 0x070809, 0}},
      {"8 bits", {3, 3, 1, 2}, 2, 2, 8, 1, &palette, 4, {0x070809, 0x010203, 0x040506}},
      {"8 bits past the palette", {9, 1}, 2, 1, 8, 1, &palette, 4, {0, 0x010203}},
      {"8 bits of grey palette", {3, 0}, 2, 1, 8, 0, &greys, 4, {0x404040, 0x101010}},
      {"24 bits", {1, 2, 3, 1, 2, 3, 9, 9, 8}, 3, 1, 24, 1, nullptr, 0, {0x010203, 0x090908}},
      {"24 bits of grey", {5, 6}, 2, 1, 24, 0, nullptr, 0, {0x050505, 0x060606}},
  };
  for (const Case& c : cases) {
    PageColorSet set;
    img_ColorSetReset(&set, 1, 15, kColorSetAll);
    EXPECT_EQ(img_ColorSetAddRows(&set, c.data.data(), static_cast<uint32_t>(c.data.size()), c.width, c.height, c.bits,
                                  c.colorFlag, c.palette ? c.palette->data() : nullptr, c.count),
              0)
        << c.what;
    EXPECT_EQ(Colors(set), c.expected) << c.what;
    // One byte short of the rows is refused before anything is read.
    EXPECT_EQ(img_ColorSetAddRows(&set, c.data.data(), static_cast<uint32_t>(c.data.size() - 1), c.width, c.height,
                                  c.bits, c.colorFlag, c.palette ? c.palette->data() : nullptr, c.count),
              -1)
        << c.what;
  }
  PageColorSet set;
  img_ColorSetReset(&set, 1, 15, kColorSetAll);
  EXPECT_EQ(img_ColorSetAddRows(&set, palette.data(), 12, 2, 1, 16, 1, nullptr, 0), -1);
  EXPECT_EQ(img_ColorSetAddRows(nullptr, palette.data(), 12, 2, 1, 24, 1, nullptr, 0), -1);
  EXPECT_EQ(img_ColorSetAddRows(&set, nullptr, 12, 2, 1, 24, 1, nullptr, 0), -1);
  for (auto add : {img_ColorSetAddRow1, img_ColorSetAddRow4, img_ColorSetAddRow8}) {
    EXPECT_EQ(add(nullptr, 2, palette.data(), palette.data(), 4, 1), -1);
    EXPECT_EQ(add(&set, 2, nullptr, palette.data(), 4, 1), -1);
    EXPECT_EQ(add(&set, 2, palette.data(), nullptr, 4, 1), -1);
  }
  EXPECT_EQ(img_ColorSetAddRows(&set, palette.data(), 12, 2, 1, 8, 1, nullptr, 0), -1);

  // Classification adds the colours of the data while the set is enabled.
  ImgPageColorState page{1, 0, nullptr, nullptr};
  int32_t word = 0;
  const Bytes data = {1, 2, 3, 250, 250, 250};
  ASSERT_EQ(img_ClassifyColors(&word, &set, &page, data.data(), 6, 2, 1, nullptr, 0, 4, 24), 0);
  EXPECT_EQ(Colors(set), (std::vector<uint32_t>{0x010203, 0xFAFAFA}));
}

TEST(TurnImage, TurnsByAQuarterIntoAReusedBuffer) {
  // Two rows of three 16-bit pixels, rows 8 bytes apart.
  const Bytes source = {1, 1, 2, 2, 3, 3, 0xEE, 0xEE, 4, 4, 5, 5, 6, 6, 0xEE, 0xEE};
  ImgRowBuffer* buffer = img_CreateRowBuffer();
  ASSERT_NE(buffer, nullptr);
  uint8_t* result = nullptr;
  ASSERT_EQ(img_TurnImage(buffer, 3, 2, 8, 16, source.data(), 16, 1, &result), 0);
  // Result row x holds source column x, from the bottom row up.
  EXPECT_EQ(Bytes(result, result + 12), (Bytes{4, 4, 1, 1, 5, 5, 2, 2, 6, 6, 3, 3}));
  uint8_t* first = buffer->data;
  // Result rows padded to 8 bytes: the buffer grows.
  ASSERT_EQ(img_TurnImage(buffer, 3, 2, 8, 16, source.data(), 16, 8, &result), 0);
  EXPECT_EQ(buffer->capacity, 24u);
  EXPECT_EQ(Bytes(result, result + 24),
            (Bytes{4, 4, 1, 1, 0, 0, 0, 0, 5, 5, 2, 2, 0, 0, 0, 0, 6, 6, 3, 3, 0, 0, 0, 0}));
  // A smaller image reuses it, cleared.
  first = buffer->data;
  const Bytes small = {7, 8, 9};
  ASSERT_EQ(img_TurnImage(buffer, 1, 1, 3, 24, small.data(), 3, 1, &result), 0);
  EXPECT_EQ(buffer->data, first);
  EXPECT_EQ(Bytes(result, result + 4), (Bytes{7, 8, 9, 0}));
  // Not turned: another depth, rows past the data, rows shorter than their pixels, no memory.
  EXPECT_EQ(img_TurnImage(buffer, 3, 2, 8, 4, source.data(), 16, 1, &result), 1);
  EXPECT_EQ(img_TurnImage(buffer, 3, 2, 8, 16, source.data(), 15, 1, &result), 1);
  EXPECT_EQ(img_TurnImage(buffer, 5, 2, 8, 16, source.data(), 16, 1, &result), 1);
  sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_EQ(img_TurnImage(buffer, 4, 2, 8, 16, source.data(), 16, 16, &result), 1);
  EXPECT_EQ(buffer->data, first);
  img_FreeRowBuffer(buffer);
  img_FreeRowBuffer(nullptr);
}

}  // namespace
