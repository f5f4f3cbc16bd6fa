// Application image blocks (escape 4210) in a running job on the sample
// printer: a JPEG sent in pieces reaches the drawing library stand-in as
// one image with its bytes whole; the block sequence and its ids; the image
// record's kinds, palette and rotation; and blocks whose positions name
// bytes outside the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_image_block.h"
#include "app_pdev_fixture.h"
#include "standins/zk/zk_standin.h"
#include "zk_lines.h"

// The Windows headers own INT32; libjpeg must not declare it again.
#define XMD_H
#include <jpeglib.h>

namespace {

using appimage::Block;
using appimage::Bytes;
using appimage::Put32;
using appimage::Summary;

// A small baseline JPEG of width x height pixels.
Bytes MakeJpeg(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(3 * width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 20);
      row[3 * x + 1] = static_cast<uint8_t>(y * 40);
      row[3 * x + 2] = 0x80;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes jpeg(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return jpeg;
}

// How the side that holds the images is produced: drawn straight to the
// library, recorded and replayed at the end, or buffered until its colour
// is known. Images need the job language off in every way.
struct Way {
  const char* name;
  std::vector<std::pair<uint16_t, int32_t>> settings;
};
const Way kWays[] = {
    {"direct", {{270, 2}, {1333, 0}}},
    {"reverse", {{270, 2}, {1312, 1}, {1333, 0}}},
    {"automatic", {{270, 0}, {1333, 0}}},
    {"automaticReverse", {{270, 0}, {1312, 1}, {1333, 0}}},
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class AppImages : public AppPdev, public testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    AppPdev::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(zk.Load(printer.driverFolder));
    zk.reset();
    ASSERT_NE(nullptr, Enable(GetParam().settings));
    ASSERT_EQ(1, Escape(4209, Control(1)));
    ASSERT_TRUE(StartDocument());
  }
  LONG Send(const Block& block) { return Escape(4210, block.Build()); }
  std::vector<std::string> ImageLines() {
    std::vector<std::string> found;
    for (const std::string& l : JobLines())
      if (l.rfind("ZK_DrawImage ", 0) == 0) found.push_back(l);
    return found;
  }
  Bytes Image(int index) {
    const int n = zk.imageData(index, nullptr, 0);
    if (n < 0) return {};
    Bytes bytes(static_cast<size_t>(n));
    zk.imageData(index, bytes.data(), n);
    return bytes;
  }
  zklines::StandinControls zk;
};

TEST_P(AppImages, AJpegInTwoBlocksReachesTheLibraryAsOneImage) {
  // A compressed image is taken whole, however its size divides by its
  // height, whether the side was drawn direct, recorded or buffered.
  const Bytes jpeg = MakeJpeg(8, 6);
  ASSERT_GT(jpeg.size(), 100u);
  ASSERT_NE(0u, jpeg.size() % 6) << "the size must not be whole rows";
  const size_t half = jpeg.size() / 2;
  Block first;
  first.height = 6;
  first.total = static_cast<uint32_t>(jpeg.size());
  first.data.assign(jpeg.begin(), jpeg.begin() + static_cast<long>(half));
  EXPECT_EQ(1, Send(first));
  EXPECT_EQ(1u, pdev->appEscape.currentBlock);
  Block second = first;
  second.id = 1;
  second.offset = static_cast<uint32_t>(half);
  second.data.assign(jpeg.begin() + static_cast<long>(half), jpeg.end());
  EXPECT_EQ(1, Send(second));
  EXPECT_EQ(0u, pdev->appEscape.currentBlock);
  ASSERT_TRUE(EndDocument());
  const std::vector<std::string> lines = ImageLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("ZK_DrawImage at=10,20 matrix=1,0,0,1,0,0 size=8x6 mask=0,0,0 source=1 kind=5 palette=0,0,0#- format=1,8,4 "
            "data=0#-/" + Summary(jpeg) + " rows=6 tail=0",
            lines[0]);
  EXPECT_EQ(jpeg, Image(0));
  // Raster operation kind 2 with SRCCOPY's 0xCC, and the page's printable area as the clip.
  const std::vector<std::string> all = JobLines();
  EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "ZK_SetRopMode rop=2 value=204"));
}

TEST_P(AppImages, BlocksMustFollowTheirImage) {
  Block first;
  first.total = 30;
  first.data = Bytes(10, 1);
  ASSERT_EQ(1, Send(first));
  Block next = first;
  next.id = 1;
  next.offset = 12;  // not where the image stands
  EXPECT_EQ(-4, Send(next));
  EXPECT_EQ(1u, pdev->appEscape.currentBlock) << "the image stays in progress";
  next.offset = 10;
  next.data = Bytes(25, 2);  // beyond the image's size
  EXPECT_EQ(-4, Send(next));
  next.data = Bytes(10, 2);
  EXPECT_EQ(1, Send(next));
  EXPECT_EQ(20u, pdev->appEscape.receivedBytes);
  // A new image while one is in progress drops the first.
  Block again;
  again.data = Bytes(4, 3);
  EXPECT_EQ(-4, Send(again));
  EXPECT_EQ(0u, pdev->appEscape.currentBlock);
  // Without an image in progress a block must begin one.
  next.id = 1;
  EXPECT_EQ(-4, Send(next));
  EXPECT_EQ(2, Send(again));
  // A block without input.
  EXPECT_EQ(-1, Escape(4210, {}));
  // SRCINVERT is not an image of this escape.
  Block inverted;
  inverted.rop = 0x660046;
  inverted.data = Bytes(4, 3);
  EXPECT_EQ(0, Send(inverted));
}

TEST_P(AppImages, ADataBlockCarriesAtMost65280Bytes) {
  Block largest;
  largest.data = Bytes(65280, 1);
  EXPECT_EQ(1, Send(largest));
  Block over;
  over.data = Bytes(65281, 1);
  EXPECT_EQ(-1, Send(over));
  ASSERT_TRUE(EndDocument());
  EXPECT_EQ(1u, ImageLines().size());
}

TEST_P(AppImages, BlockIdsStartAgainAfter0x3FFF) {
  Block one;
  one.data = Bytes(4, 9);
  pdev->appEscape.blockCounter = 0x3FFE;
  EXPECT_EQ(0x3FFF, Send(one));
  EXPECT_EQ(1, Send(one));
}

TEST_P(AppImages, TheImageRecordTakesKindPaletteAndRotationFromTheBlock) {
  struct Case {
    const char* what;
    uint32_t compression;
    uint16_t bits;
    uint32_t colours, quads;
    uint16_t rotation;
    int16_t width, height, size0, size1;
    LONG want;
    std::string expect;  // a part of the image line
  } cases[] = {
      {"180 degrees at scale 1", 4, 24, 0, 0, 180, 100, 50, 100, 50, 1, "matrix=-1,0,0,-1,100,50 size=100x50"},
      {"90 degrees at half scale", 4, 24, 0, 0, 90, 100, 50, 200, 100, 1, "matrix=0,-0.5,0.5,0,0,50"},
      {"270 degrees", 4, 24, 0, 0, 270, 100, 50, 0, 0, 1, "matrix=0,1,-1,0,100,0"},
      {"a PNG of 24 bits", 5, 24, 0, 0, 0, 8, 4, 0, 0, 1, "kind=4 palette=0,0,0#- format=1,8,8"},
      {"a PNG of 16 colours", 5, 8, 16, 16, 0, 8, 4, 0, 0, 1, "kind=11 palette=8,16,48#"},
      {"a PNG of 0 colours: 256", 5, 8, 0, 256, 0, 8, 4, 0, 0, 1, "kind=11 palette=8,256,768#"},
      {"a PNG of 255 colours", 5, 8, 255, 255, 0, 8, 4, 0, 0, 1, "kind=11 palette=8,255,765#"},
      {"a PNG of 4 bits", 5, 4, 0, 0, 0, 8, 4, 0, 0, -1, ""},
      {"a palette beyond the block", 5, 8, 16, 0, 0, 8, 4, 0, 0, -1, ""},
      {"a rotation of 45", 4, 24, 0, 0, 45, 8, 4, 0, 0, 251, ""},
      {"neither JPEG nor PNG", 3, 24, 0, 0, 0, 8, 4, 0, 0, -1, ""},
  };
  int images = 0;
  for (const Case& c : cases) {
    Block b;
    b.compression = c.compression;
    b.bits = c.bits;
    b.colours = c.colours;
    b.quads = c.quads;
    b.rotation = c.rotation;
    b.width = c.width;
    b.height = c.height;
    b.size[0] = c.size0;
    b.size[1] = c.size1;
    b.data = Bytes(6, 0x5A);
    const LONG answer = Send(b);
    if (c.want == 1) {
      EXPECT_GT(answer, 0) << c.what;
      ++images;
    } else {
      EXPECT_EQ(c.want, answer) << c.what;
    }
  }
  ASSERT_TRUE(EndDocument());
  const std::vector<std::string> lines = ImageLines();
  ASSERT_EQ(static_cast<size_t>(images), lines.size());
  size_t i = 0;
  for (const Case& c : cases) {
    if (c.want != 1) continue;
    EXPECT_NE(std::string::npos, lines[i].find(c.expect)) << c.what << ": " << lines[i];
    ++i;
  }
  // The palette is the first three bytes of each quad, in stored order.
  Bytes palette;
  for (uint32_t q = 0; q < 16; ++q)
    for (int k = 0; k < 3; ++k) palette.push_back(static_cast<uint8_t>(q * 4 + static_cast<uint32_t>(k)));
  EXPECT_NE(std::string::npos, lines[4].find("palette=8,16," + Summary(palette)));
}

TEST_P(AppImages, PositionsOutsideTheBlockNameNothing) {
  Block good;
  good.data = Bytes(8, 1);
  const Bytes base = good.Build();
  struct Case {
    const char* what;
    size_t at;       // where a position is changed
    uint32_t value;  // to this
    size_t cut;      // or the block is cut to this length (0: whole)
    LONG want;
  } cases[] = {
      {"no description", 8, 0, 0, -4},
      {"description at the end", 8, static_cast<uint32_t>(base.size()), 0, -4},
      {"description running over the end", 8, static_cast<uint32_t>(base.size() - 31), 0, -4},
      {"description position wrapping", 8, 0xFFFFFFF0u, 0, -4},
      {"bitmap header running over the end", Block::kDescription + 24, static_cast<uint32_t>(base.size() - 39), 0, -4},
      {"no bitmap header", Block::kDescription + 24, 0, 0, -4},
      {"data running over the end", Block::kDescription + 20, static_cast<uint32_t>(base.size() - 7), 0, -4},
      {"clip running over the end", 36, static_cast<uint32_t>(base.size() - 7), 0, -4},
      {"a head of 39 bytes", 0, 0, 39, -4},
      {"a declared size that cuts the data", 0, static_cast<uint32_t>(base.size() - 1), 0, -4},
      {"a declared size of 0 is not given", 0, 0, 0, 1},
      {"a declared size larger than the escape", 0, 0x10000, 0, 1},
  };
  LONG id = 0;
  for (const Case& c : cases) {
    Bytes b = base;
    if (c.cut) b.resize(c.cut);
    else Put32(b, c.at, c.value);
    const LONG answer = Escape(4210, b);
    if (c.want == 1) {
      EXPECT_EQ(++id, answer) << c.what;
    } else {
      EXPECT_EQ(c.want, answer) << c.what;
    }
  }
  // A data item of one byte is checked like any other.
  Block one;
  one.data = Bytes(1, 1);
  Bytes single = one.Build();
  Put32(single, Block::kDescription + 20, static_cast<uint32_t>(single.size()));
  EXPECT_EQ(-4, Escape(4210, single)) << "one byte of data past the end";
  // A clip item inside the block is the image's clip.
  good.clip = true;
  EXPECT_EQ(++id, Send(good));
  ASSERT_TRUE(EndDocument());
  const std::vector<std::string> all = JobLines();
  EXPECT_NE(all.end(), std::find_if(all.begin(), all.end(), [](const std::string& l) {
              return l.rfind("ZK_SetRectangleClip", 0) == 0 && l.find("rect=5,6,70,80") != std::string::npos;
            }));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, AppImages, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
