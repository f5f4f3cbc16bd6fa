// The drawing stream through a job's output channel: records written into
// the page store while a side is recorded, and played back segment by
// segment between the side's blocks.
#include <vector>

#include "render/job/player.h"
#include "render/job/recorder.h"
#include "spool_fixture.h"
#include "tests/render/draw_double.h"

namespace {

using drawdouble::Calls;

class DrawStreamStore : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    Calls() = drawdouble::State();
    out_ = OpenChannel();
    out_->zk = &library_.context;  // the logging library's context, as zkb_Open would bind one
    drw_Attach(&ch_, out_);
    ASSERT_EQ(chn_BeginExtent(out_, 1, kPageInfoRecordSize, 4), 0);
    ASSERT_EQ(chn_BeginSide(out_, 1), 0);
  }
  void TearDown() override {
    EXPECT_EQ(out_->pooled, 0u);
    EXPECT_EQ(chn_EndExtent(out_), 0);
    out_->zk = nullptr;
    SpoolTest::TearDown();
  }
  // Plays the segment after the next block of the side being read.
  int PlayNextSegment(uint16_t kind) {
    PageBlockHeader header{};
    if (chn_NextBlock(out_, &header) != 0 || header.kind != kind) return 99;
    std::vector<uint8_t> fixed(header.length);
    if (header.length && chn_ReadBlockData(out_, header.length, fixed.data()) != 0) return 98;
    std::vector<uint8_t> buffer(1024);
    return ply_PlayPage(&ch_, 1024, buffer.data());
  }

  drawdouble::MemoryStream library_;
  OutputChannel* out_ = nullptr;
  DrawChannel ch_;
};

TEST_F(DrawStreamStore, EachSegmentPlaysTheCallsRecordedAfterItsBlock) {
  const int32_t points[4] = {1, 2, 300, -400};
  std::vector<uint8_t> pixels(5000);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 11);
  ZkImageArgs image{};
  image.width = 100, image.height = 50, image.maskFlag = 1, image.sourceFlag = 2, image.imageKind = 3;
  image.bitsPerComponent = 8, image.compression = 1, image.dataBytes = 5000;
  // The same drawing made directly, segment by segment, gives the expected calls.
  auto first = [&](DrawChannel* c) {
    return rec_SetLineWidth(c, 3) | rec_InitPath(c) | rec_AddLinePath(c, 2, points) | rec_DrawPath(c) |
           rec_DrawImage(c, image) | rec_ImageData(c, pixels.data(), 1000) | rec_ImageData(c, pixels.data() + 1000, 4000);
  };
  auto second = [&](DrawChannel* c) { return rec_SetSolidColor(c, 1, 4, 0x102030) | rec_ShowPage(c); };
  drawdouble::MemoryStream direct;
  direct.mode = kDrawModePrinter;
  ASSERT_EQ(first(&direct.ch), 0);
  const std::vector<std::string> firstCalls = Calls().log;
  Calls().log.clear();
  ASSERT_EQ(second(&direct.ch), 0);
  const std::vector<std::string> secondCalls = Calls().log;
  Calls().log.clear();

  const uint8_t setup[56] = {1, 2, 3};
  const uint8_t axis[24] = {4, 5, 6};
  ASSERT_EQ(chn_WriteBlock(out_, kBlockPageSetup, sizeof setup, setup), 0);
  ASSERT_EQ(first(&ch_), 0);
  ASSERT_EQ(chn_WriteBlock(out_, kBlockAxis, sizeof axis, axis), 0);
  ASSERT_EQ(second(&ch_), 0);
  ASSERT_EQ(chn_EndSide(out_), 0);
  EXPECT_TRUE(Calls().log.empty()) << "recording calls nothing";

  ASSERT_EQ(chn_OpenSideForRead(out_, 1), 0);
  ASSERT_EQ(PlayNextSegment(kBlockPageSetup), kPlayDone);
  EXPECT_EQ(Calls().log, firstCalls);
  Calls().log.clear();
  ASSERT_EQ(PlayNextSegment(kBlockAxis), kPlayDone);
  EXPECT_EQ(Calls().log, secondCalls);
  PageBlockHeader header{};
  EXPECT_EQ(chn_NextBlock(out_, &header), 3);
}

TEST_F(DrawStreamStore, RecordsCutByTheNextBlockAreRefusedBeforeAllocating) {
  // "Aa" with three of its six floats, then a block; then a point count the segment cannot hold.
  const uint8_t cut[2 + 12] = {'A', 'a'};
  const uint8_t tooLong[2 + 2 + 4] = {'B', 'P', 0x03, 0xE8};
  ASSERT_EQ(chn_WriteBlock(out_, kBlockPageSetup, 0, nullptr), 0);
  ASSERT_EQ(rec_InitPath(&ch_), 0);
  ASSERT_EQ(rec_PutBytes(&ch_, cut, sizeof cut), 0);
  ASSERT_EQ(chn_WriteBlock(out_, kBlockAxis, 0, nullptr), 0);
  ASSERT_EQ(rec_PutBytes(&ch_, tooLong, sizeof tooLong), 0);
  ASSERT_EQ(chn_EndSide(out_), 0);

  ASSERT_EQ(chn_OpenSideForRead(out_, 1), 0);
  EXPECT_EQ(PlayNextSegment(kBlockPageSetup), kPlayBadStream);
  EXPECT_EQ(Calls().log, std::vector<std::string>{"ZK_InitPath()"});
  winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, winsys::sim::kAlways);
  EXPECT_EQ(PlayNextSegment(kBlockAxis), kPlayBadStream);
  EXPECT_EQ(winsys::sim::InjectedFaults("GlobalAlloc"), 0u);
  winsys::sim::ClearFaults();
}

}  // namespace
