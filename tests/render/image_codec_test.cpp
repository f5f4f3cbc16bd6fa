// The compression stage of image blocks: which type a block gets, the row
// coder over whole blocks (in memory and through the spool file), JPEG that
// libjpeg decodes back to the source, the errors that leave a block as it was,
// and the outside coder hook.
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "render/device/draw_output.h"
#include "render/device/image_codec.h"
#include "render/device/row_coder.h"
#include "render/jpeg_decoder.h"
#include "render/row_decoder.h"
#include "spool_fixture.h"

// Its own names, apart from the other sources of its unity batch.
namespace image_codec_test {


namespace {

namespace sim = winsys::sim;
using jpeg_test::Compare;
using jpeg_test::Photo;
using jpeg_test::DecodeJpeg;

std::vector<uint8_t> Noise(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  uint32_t s = seed * 2654435761u + 1;
  for (auto& b : v) {
    s = s * 1103515245u + 12345u;
    b = static_cast<uint8_t>(s >> 16);
  }
  return v;
}

class ImageCodecTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    spl_Init(&spool_, 0, owner_);
  }
  void TearDown() override {
    spl_Delete(&spool_);
    SpoolTest::TearDown();
  }

  // A stage request over a block of the given shape.
  ImgStageRequest Request(uint8_t requested, uint8_t kind, uint8_t bits, uint16_t width, uint16_t height,
                          uint32_t length) {
    kind_ = kind;
    type_ = kImgCompressNone;
    length_ = length;
    ImgStageRequest r{};
    r.hasSource = 1;
    r.bits = bits;
    r.width = width;
    r.height = height;
    r.compression = &type_;
    r.requested = requested;
    r.kind = &kind_;
    r.dataLength = &length_;
    r.spool = &spool_;
    r.ropKind = 2;
    r.ropValue = 0xCC;
    return r;
  }

  SpoolTempFile spool_{};
  uint8_t kind_ = 0, type_ = 0;
  uint32_t length_ = 0;
};

TEST_F(ImageCodecTest, TheTypeFollowsTheChoiceTheBlockAndTheRasterOperation) {
  struct Case {
    uint8_t requested, kind, bits;
    uint32_t length;
    int ropKind;
    uint32_t rop;
    int hasSource;
    int expected;
  } cases[] = {
      // Short blocks and blocks without a source are never coded.
      {4, 3, 8, 1000, 2, 0xCC, 1, 1},
      {8, 3, 8, 1000, 2, 0xCC, 1, 1},
      {8, 3, 8, 1023, 2, 0xCC, 1, 1},
      {8, 3, 8, 1024, 2, 0xCC, 1, 8},
      {8, 4, 24, 4096, 2, 0xCC, 0, 1},
      {1, 4, 24, 4096, 2, 0xCC, 1, 1},
      // JPEG for direct colour and grey with SRCCOPY; else the row coder.
      {4, 4, 24, 4096, 2, 0xCC, 1, 4},
      {4, 3, 8, 4096, 2, 0xCC, 1, 4},
      {4, 10, 8, 4096, 2, 0xCC, 1, 4},
      {4, 11, 8, 4096, 2, 0xCC, 1, 8},
      {4, 4, 24, 4096, 2, 0x66, 1, 8},
      {4, 4, 24, 4096, 3, 0xCC, 1, 8},
      {4, 4, 8, 4096, 2, 0xCC, 1, 1},
      {4, 11, 4, 4096, 2, 0xCC, 1, 1},
      {8, 11, 8, 4096, 2, 0xCC, 1, 8},
      {8, 10, 8, 4096, 2, 0xCC, 1, 8},
      {8, 4, 24, 4096, 2, 0x66, 1, 8},
      {8, 3, 1, 4096, 2, 0xCC, 1, 1},
      // One-bit indexed blocks go to the outside coder.
      {4, 11, 1, 4096, 2, 0xCC, 1, 7},
      {8, 10, 1, 4096, 2, 0xCC, 1, 7},
      {7, 11, 1, 4096, 2, 0xCC, 1, 7},
      {7, 4, 24, 4096, 2, 0xCC, 1, 1},
      {6, 10, 1, 4096, 2, 0xCC, 1, 6},
      {6, 3, 8, 4096, 2, 0xCC, 1, 1},
      {5, 4, 24, 4096, 2, 0xCC, 1, 1},
  };
  for (const Case& c : cases) {
    ImgStageRequest r = Request(c.requested, c.kind, c.bits, 64, 64, c.length);
    r.ropKind = c.ropKind;
    r.ropValue = c.rop;
    r.hasSource = c.hasSource;
    EXPECT_EQ(img_ChooseCompression(&r), c.expected)
        << "choice " << int{c.requested} << ", kind " << int{c.kind} << ", " << int{c.bits} << " bits, "
        << c.length << " bytes, rop " << c.ropKind << "/" << std::hex << c.rop << ", source " << c.hasSource;
  }
}

TEST_F(ImageCodecTest, RowCodedBlocksDecodeBackInMemoryAndThroughTheSpool) {
  const uint16_t w = 120, h = 40;
  struct Case {
    uint8_t kind;
    int bpp;
    bool throughSpool;
  } cases[] = {{kImgDirect, 3, false}, {kImgGrey, 1, false}, {kImgIndexed, 1, false},
               {kImgDirect, 3, true},  {kImgGrey, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.throughSpool ? " through the spool" : " in memory"));
    std::vector<uint8_t> source = Photo(w, h);
    if (c.bpp == 1) {
      for (size_t i = 0; i < size_t{w} * h; ++i) source[i] = source[i * 3];
      source.resize(size_t{w} * h);
    }
    std::vector<uint8_t> data = source;
    Request(8, c.kind, c.bpp == 3 ? 24 : 8, w, h, static_cast<uint32_t>(data.size()));
    // Without memory for a second block the coded rows go through the spool file.
    if (c.throughSpool) sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
    ASSERT_EQ(img_CodeRows(&spool_, c.kind, w, h, &type_, &length_, data.data()), kImgCoded);
    EXPECT_EQ(spl_IsOpen(&spool_), c.throughSpool ? 1 : -1);
    EXPECT_EQ(type_, kImgCompressRows);
    EXPECT_EQ(kind_, c.kind);
    ASSERT_LT(length_, source.size());
    RowDecoder decoder(w, h, c.bpp);
    std::vector<uint8_t> decoded;
    std::string error;
    ASSERT_TRUE(decoder.Decode(data.data(), length_, &decoded, &error)) << error;
    EXPECT_EQ(decoder.stats().bytesUsed, length_);
    EXPECT_TRUE(decoded == source);
    spl_Delete(&spool_);
  }
}

TEST_F(ImageCodecTest, ABlockThatDoesNotShrinkIsLeftAsItCame) {
  const uint16_t w = 64, h = 32;
  for (bool throughSpool : {false, true}) {
    const std::vector<uint8_t> source = Noise(w * h * 3u, 5);
    std::vector<uint8_t> data = source;
    ImgStageRequest r = Request(8, kImgDirect, 24, w, h, static_cast<uint32_t>(data.size()));
    if (throughSpool) sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
    EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageUncompressed) << throughSpool;
    EXPECT_EQ(length_, source.size());
    EXPECT_EQ(type_, kImgCompressNone);
    EXPECT_TRUE(data == source);
    sim::ClearFaults();
  }
  // A data length shorter than the rows is refused before a row is read.
  std::vector<uint8_t> data(w * h * 3u - 1, 0);
  uint8_t type = 1;
  uint32_t length = static_cast<uint32_t>(data.size());
  EXPECT_EQ(img_CodeRows(&spool_, kImgDirect, w, h, &type, &length, data.data()), kImgBadArgument);
  length = w * h;
  EXPECT_EQ(img_CodeRows(&spool_, kImgGrey, w, h, &type, &length, data.data()), kImgCoded);
  // No spool file can be made: the block goes out as it is.
  spl_Delete(&spool_);
  data.assign(w * h, 0);
  length = w * h;
  sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  sim::FailCall("file.create_for_write", ERROR_ACCESS_DENIED, sim::kAlways);
  EXPECT_EQ(img_CodeRows(&spool_, kImgGrey, w, h, &type, &length, data.data()), kImgSpoolFailed);
  EXPECT_EQ(length, uint32_t{w} * h);
  // Nor the work buffer.
  sim::ClearFaults();
  sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 2);
  EXPECT_EQ(img_CodeRows(&spool_, kImgGrey, w, h, &type, &length, data.data()), kImgNoMemory);
  // A width the coder cannot hold.
  data.assign(16379 * 3, 0);
  length = 16379 * 3;
  EXPECT_EQ(img_CodeRows(&spool_, kImgDirect, 16379, 1, &type, &length, data.data()), kImgNoCoder);
}

TEST_F(ImageCodecTest, RowCodedBlocksMustBeShorterThanTheirRoom) {
  // A row of noise codes longer than it is; with the block's room set around
  // what its rows and its end take, only a coded block shorter than the room
  // replaces the data, in memory and through the spool file.
  const uint16_t w = 100;
  const std::vector<uint8_t> row = Noise(w, 3);
  RowCoder* coder = img_RowCoderCreate(w, 1, 8);
  std::vector<uint8_t> room(4 * w);
  const int32_t rowBytes = img_RowCoderRow(coder, row.data(), room.data(), static_cast<int32_t>(room.size()));
  const int32_t endBytes = img_RowCoderFinish(coder, room.data() + rowBytes, static_cast<int32_t>(room.size()) - rowBytes);
  ASSERT_GT(rowBytes, w);
  ASSERT_GT(endBytes, 1);
  const std::vector<uint8_t> coded(room.begin(), room.begin() + rowBytes + endBytes);
  for (bool throughSpool : {false, true})
    for (uint32_t length : {uint32_t(rowBytes), uint32_t(rowBytes + endBytes - 1), uint32_t(rowBytes + endBytes),
                            uint32_t(rowBytes + endBytes + 1)}) {
      std::vector<uint8_t> data(length, 0xAB);
      std::copy(row.begin(), row.end(), data.begin());
      const std::vector<uint8_t> before = data;
      uint8_t type = kImgCompressNone;
      uint32_t n = length;
      if (throughSpool) {
        // The spool file holds an earlier block's bytes, and its position is past them.
        if (spl_IsOpen(&spool_) != 1) {
          ASSERT_EQ(spl_Create(&spool_), 0);
        }
        const std::vector<uint8_t> earlier(3 * w, 0x5A);
        ASSERT_EQ(spl_Write(&spool_, earlier.data(), static_cast<uint32_t>(earlier.size())), int64_t(earlier.size()));
        sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
      }
      const bool fits = length > coded.size();
      EXPECT_EQ(img_CodeRows(&spool_, kImgGrey, w, 1, &type, &n, data.data()), fits ? kImgCoded : kImgNotSmaller)
          << length << (throughSpool ? " through the spool" : " in memory");
      if (fits) {
        EXPECT_EQ(n, coded.size());
        EXPECT_TRUE(std::equal(coded.begin(), coded.end(), data.begin()));
      } else {
        EXPECT_EQ(n, length);
        EXPECT_TRUE(data == before);
        EXPECT_EQ(type, kImgCompressNone);
      }
      sim::ClearFaults();
    }
}

TEST_F(ImageCodecTest, JpegBlocksDecodeToTheSourceWithinJpegsTolerance) {
  const uint16_t w = 96, h = 64;
  const std::vector<uint8_t> photo = Photo(w, h);
  std::vector<uint8_t> grey(w * h);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = photo[i * 3 + 1];
  // A grey palette of 256 entries, inverted, for the indexed kind.
  std::vector<uint8_t> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint8_t>(255 - i);
  struct Case {
    uint8_t kind, bits;
    std::vector<uint8_t> source;
    std::vector<uint8_t> expected;  // what a JPEG decoder should see
    int components;
  } cases[] = {
      {kImgDirect, 24, photo, photo, 3},
      {kImgGrey, 8, grey, {}, 1},
      {kImgGreyIndexed, 8, grey, {}, 1},
  };
  // Grey in the stream has 0 for white: JPEG gets the complement.
  for (Case& c : cases)
    if (c.components == 1) {
      c.expected = c.source;
      for (auto& b : c.expected) b = static_cast<uint8_t>(c.kind == kImgGreyIndexed ? 255 - palette[b] : 255 - b);
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    std::vector<uint8_t> data = c.source;
    ImgStageRequest r = Request(4, c.kind, c.bits, w, h, static_cast<uint32_t>(data.size()));
    r.palette = palette.data();
    r.paletteCount = 256;
    r.paletteBytes = 256;
    ASSERT_EQ(img_CompressBlock(&r, data.data()), kImgStageCoded);
    EXPECT_EQ(type_, kImgCompressJpeg);
    EXPECT_EQ(kind_, kImgJpeg);
    ASSERT_LT(length_, c.source.size());
    int dw = 0, dh = 0, dc = 0;
    std::vector<uint8_t> decoded = DecodeJpeg(data.data(), length_, &dw, &dh, &dc);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    ASSERT_EQ(dc, c.components);
    double mean;
    int worst;
    Compare(decoded, c.expected, &mean, &worst);
    EXPECT_LT(mean, 2.5);
    EXPECT_LE(worst, 40);
  }
}

TEST_F(ImageCodecTest, AFailedJpegBlockGoesOutAsItCame) {
  // A result that is not smaller (an 8 by 8 block is smaller than JPEG's
  // own tables) leaves the block as it was.
  std::vector<uint8_t> small = Noise(64, 9);
  std::vector<uint8_t> data = small;
  uint8_t kind = kImgGrey, type = kImgCompressNone;
  uint32_t length = 64;
  EXPECT_EQ(img_CodeJpeg(&spool_, &kind, 8, 8, &type, &length, data.data()), kImgNotSmaller);
  EXPECT_TRUE(data == small);
  EXPECT_EQ(length, 64u);
  EXPECT_EQ(kind, kImgGrey);
  EXPECT_EQ(type, kImgCompressNone);

  // libjpeg's own errors (an image wider than JPEG allows) are a failed
  // block, and the process goes on; a grey block's bytes end as they began.
  uint16_t w = 65535, h = 1;
  const std::vector<uint8_t> ramp = [&] {
    std::vector<uint8_t> v(w);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 7);
    return v;
  }();
  data = ramp;
  ImgStageRequest r = Request(4, kImgGrey, 8, w, h, w);
  EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageUncompressed);
  EXPECT_TRUE(data == ramp);
  EXPECT_EQ(length_, w);
  EXPECT_EQ(type_, kImgCompressNone);
  EXPECT_EQ(kind_, kImgGrey);
  length = w;
  EXPECT_EQ(img_CodeJpeg(&spool_, &kind, w, 1, &type, &length, data.data()), kImgSpoolFailed);
  // An indexed grey block that JPEG refused stays grey, with the palette's bytes.
  std::vector<uint8_t> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint8_t>(i ^ 0x5A);
  r = Request(4, kImgGreyIndexed, 8, w, h, w);
  r.palette = palette.data();
  r.paletteCount = 100;  // indices past the palette become black
  r.paletteBytes = 256;
  EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageUncompressed);
  EXPECT_EQ(kind_, kImgGrey);
  for (size_t i = 0; i < data.size(); ++i)
    ASSERT_EQ(data[i], ramp[i] < 100 ? palette[ramp[i]] : 0xFF) << i;
  // Without a palette it is not touched.
  for (uint16_t paletteBytes : {0, 256}) {
    data = ramp;
    r = Request(4, kImgGreyIndexed, 8, w, h, w);
    r.palette = paletteBytes ? nullptr : palette.data();
    r.paletteCount = 256;
    r.paletteBytes = paletteBytes;
    EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageUncompressed);
    EXPECT_EQ(kind_, kImgGreyIndexed);
    EXPECT_TRUE(data == ramp);
  }

  // A spool file that fails while JPEG writes: the user gives up, the block stays.
  w = 64;
  h = 32;
  data = Photo(w, h);
  const std::vector<uint8_t> photo = data;
  spl_Delete(&spool_);
  r = Request(4, kImgDirect, 24, w, h, static_cast<uint32_t>(data.size()));
  sim::ScriptMessageBoxes({IDCANCEL});
  sim::FailCall("WriteFile", ERROR_DISK_FULL, sim::kAlways);
  EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageUncompressed);
  EXPECT_TRUE(data == photo);
  EXPECT_EQ(kind_, kImgDirect);
  sim::ClearFaults();
  // Rows shorter than the block says, or no image at all, are refused.
  length = w * h * 3 - 1;
  kind = kImgDirect;
  EXPECT_EQ(img_CodeJpeg(&spool_, &kind, w, h, &type, &length, data.data()), kImgBadArgument);
  length = w * h * 3;
  EXPECT_EQ(img_CodeJpeg(&spool_, &kind, 0, h, &type, &length, data.data()), kImgBadArgument);
  EXPECT_EQ(img_CodeJpeg(nullptr, &kind, w, h, &type, &length, data.data()), kImgBadArgument);
  EXPECT_EQ(img_CompressBlock(nullptr, data.data()), kImgStageUncompressed);
}

TEST_F(ImageCodecTest, AnImageRecordFollowsItsCodedBlock) {
  ImageSpool spool{};
  spl_Init(&spool.file, 0, owner_);
  const uint16_t w = 120, h = 40;
  const std::vector<uint8_t> photo = Photo(w, h);
  struct Case {
    uint8_t choice;
    int answer;
    uint16_t compression;
  } cases[] = {{1, kImgStageUncompressed, 1}, {8, kImgStageCoded, 8}};
  for (const Case& c : cases) {
    spool.compression = c.choice;
    ImageDescriptor image{};
    image.head.width = w;
    image.head.height = h;
    image.head.maskFlag = 1;
    image.head.sourceFlag = 2;
    image.head.imageKind = kImgDirect;
    image.head.bitsPerComponent = 8;
    image.head.compression = 1;
    image.head.dataBytes = static_cast<uint32_t>(photo.size());
    std::vector<uint8_t> data = photo;
    EXPECT_EQ(img_CompressImage(nullptr, &spool, &image, data.data(), 2, 0xCC), c.answer);
    EXPECT_EQ(image.head.compression, c.compression);
    EXPECT_EQ(image.head.imageKind, kImgDirect);
    if (c.answer != kImgStageCoded) continue;
    RowDecoder decoder(w, h, 3);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(decoder.Decode(data.data(), image.head.dataBytes, &decoded, nullptr));
    EXPECT_TRUE(decoded == photo);
  }
  // A grey indexed block that JPEG refused becomes grey without a palette.
  const uint16_t wide = 65535;
  std::vector<uint8_t> row(wide, 1);
  ImageDescriptor image{};
  image.head.width = wide;
  image.head.height = 1;
  image.head.sourceFlag = 2;
  image.head.imageKind = kImgGreyIndexed;
  image.head.bitsPerComponent = 8;
  image.head.paletteKind = 8;
  image.head.paletteEntries = image.head.paletteBytes = 2;
  image.palette[0] = 0x10;
  image.palette[1] = 0x20;
  image.head.compression = 1;
  image.head.dataBytes = wide;
  spool.compression = 4;
  EXPECT_EQ(img_CompressImage(nullptr, &spool, &image, row.data(), 2, 0xCC), kImgStageUncompressed);
  EXPECT_EQ(image.head.imageKind, kImgGrey);
  EXPECT_EQ(image.head.paletteEntries, 0);
  EXPECT_EQ(image.head.paletteBytes, 0);
  EXPECT_EQ(row[0], 0x20);
  EXPECT_EQ(img_CompressImage(nullptr, nullptr, &image, row.data(), 2, 0xCC), kImgStageUncompressed);
  spl_Delete(&spool.file);
}

// An outside coder that halves the block, or fails where it is told to.
struct HalvingCoder {
  int failAt = 0;  // 1 begin, 2 code, 3 fetch
  uint32_t reported = 0;
  std::vector<std::string> calls;
  static HalvingCoder* Of(void* user) { return static_cast<HalvingCoder*>(user); }
  static int Begin(void* u, int mode, uint16_t, uint16_t, uint32_t rowBytes) {
    Of(u)->calls.push_back("begin " + std::to_string(mode) + " " + std::to_string(rowBytes));
    return Of(u)->failAt == 1;
  }
  static int Code(void* u, const uint8_t*, uint16_t, uint32_t* coded) {
    Of(u)->calls.push_back("code");
    *coded = Of(u)->reported;
    return Of(u)->failAt == 2;
  }
  static int Fetch(void* u, uint8_t* out) {
    Of(u)->calls.push_back("fetch");
    std::memset(out, 0xEE, Of(u)->reported);
    return Of(u)->failAt == 3;
  }
  static int End(void* u) {
    Of(u)->calls.push_back("end");
    return 0;
  }
};

TEST_F(ImageCodecTest, TheOutsideCoderReplacesTheBlockOnlyWhenItsResultFits) {
  const uint16_t w = 100, h = 100;
  const uint32_t raw = (w + 7) / 8 * h;
  struct Case {
    int failAt;
    uint32_t reported;
    int answer;
    std::vector<std::string> calls;
  } cases[] = {
      {0, raw / 2, kImgStageCoded, {"begin 1 13", "code", "fetch", "end"}},
      {0, raw, kImgStageCoded, {"begin 1 13", "code", "fetch", "end"}},
      {0, raw + 1, kImgStageUncompressed, {"begin 1 13", "code", "end"}},
      {1, raw / 2, kImgStageUncompressed, {"begin 1 13"}},
      {2, raw / 2, kImgStageUncompressed, {"begin 1 13", "code", "end"}},
      {3, raw / 2, kImgStageUncompressed, {"begin 1 13", "code", "fetch", "end"}},
  };
  for (const Case& c : cases) {
    HalvingCoder coder;
    coder.failAt = c.failAt;
    coder.reported = c.reported;
    ImgExternalCoder hook{&coder, HalvingCoder::Begin, HalvingCoder::Code, HalvingCoder::Fetch, HalvingCoder::End};
    std::vector<uint8_t> data(raw, 0x11);
    ImgStageRequest r = Request(7, kImgIndexed, 1, w, h, raw);
    r.external = &hook;
    EXPECT_EQ(img_CompressBlock(&r, data.data()), c.answer) << c.failAt << " " << c.reported;
    EXPECT_EQ(coder.calls, c.calls);
    const bool coded = c.answer == kImgStageCoded;
    EXPECT_EQ(length_, coded ? c.reported : raw);
    EXPECT_EQ(type_, coded ? 7 : 1);
    EXPECT_EQ(data[0], coded ? 0xEE : 0x11) << "a failed coder leaves the block as it was";
  }
  // Type 6 asks for mode 2; without a coder the block stays as it is.
  HalvingCoder coder;
  coder.reported = 10;
  ImgExternalCoder hook{&coder, HalvingCoder::Begin, HalvingCoder::Code, HalvingCoder::Fetch, HalvingCoder::End};
  std::vector<uint8_t> data(raw, 0x11);
  ImgStageRequest r = Request(6, kImgGreyIndexed, 1, w, h, raw);
  r.external = &hook;
  EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageCoded);
  EXPECT_EQ(coder.calls.front(), "begin 2 13");
  EXPECT_EQ(type_, 6);
  r = Request(6, kImgGreyIndexed, 1, w, h, raw);
  EXPECT_EQ(img_CompressBlock(&r, data.data()), kImgStageUncompressed);
  EXPECT_EQ(img_CodeExternal(8, &hook, w, h, &type_, &length_, data.data()), kImgBadArgument);
}

}  // namespace

}  // namespace image_codec_test
