// Recorded sides in the page store: block chains and their distances, reading
// sides back in any order, the channel's side bookkeeping and its tables.
#include <cstring>

#include "core/byte_access.h"
#include "spool_fixture.h"

namespace {

namespace sim = winsys::sim;

class PageStoreTest : public SpoolTest {
 protected:
  // A channel with an extent open at side `first`.
  OutputChannel* Extent(uint16_t first = 0, uint16_t growth = 80) {
    OutputChannel* ch = OpenChannel();
    EXPECT_EQ(chn_BeginExtent(ch, first, kPageInfoRecordSize, growth), 0);
    return ch;
  }

  // Records one side: a page setup block, `records`, an axis block and
  // `more` records.
  static void RecordSide(OutputChannel* ch, uint16_t side, const std::string& records, const std::string& more) {
    BYTE setup[56];
    std::memset(setup, static_cast<int>(side + 1), sizeof setup);
    BYTE axis[24];
    std::memset(axis, 0xA0 + side, sizeof axis);
    ASSERT_EQ(chn_BeginSide(ch, side), 0);
    EXPECT_EQ(ch->mode, kChannelRecord);
    ASSERT_EQ(chn_WriteBlock(ch, kBlockPageSetup, sizeof setup, setup), 0);
    ASSERT_EQ(chn_Write(ch, static_cast<uint32_t>(records.size()), records.data()), int64_t(records.size()));
    ASSERT_EQ(chn_WriteBlock(ch, kBlockAxis, sizeof axis, axis), 0);
    ASSERT_EQ(chn_Write(ch, static_cast<uint32_t>(more.size()), more.data()), int64_t(more.size()));
    ASSERT_EQ(chn_EndSide(ch), 0);
    EXPECT_EQ(ch->mode, kChannelPrinter);
  }

  // Reads a side back: each block as "<kind>:<fixed length>:<first fixed
  // byte>" followed by its records, as the player walks it.
  static std::vector<std::string> ReadSide(OutputChannel* ch, uint16_t side) {
    std::vector<std::string> out;
    EXPECT_EQ(chn_OpenSideForRead(ch, side), 0);
    std::string records;
    char piece[1024];
    int n;
    while ((n = chn_ReadSideData(ch, sizeof piece, piece)) > 0) records.append(piece, n);
    if (!records.empty()) out.push_back(records);
    PageBlockHeader h{};
    int r;
    while ((r = chn_NextBlock(ch, &h)) == 0) {
      BYTE fixed[64] = {};
      EXPECT_EQ(chn_ReadBlockData(ch, h.length, fixed), 0);
      out.push_back(std::to_string(h.kind) + ":" + std::to_string(h.length) + ":" + std::to_string(fixed[0]));
      records.clear();
      while ((n = chn_ReadSideData(ch, sizeof piece, piece)) > 0) records.append(piece, n);
      if (!records.empty()) out.push_back(records);
    }
    EXPECT_EQ(r, 3);
    EXPECT_EQ(ch->cursor.state, kStoreIdle);
    return out;
  }

  // The block headers of a side as stored in the spool temp file.
  static std::vector<PageBlockHeader> StoredChain(OutputChannel* ch, uint16_t side, uint32_t* firstBlock) {
    PageExtent extent{};
    EXPECT_EQ(tab_Get(&ch->extents, static_cast<uint16_t>(side - ch->firstSide), &extent), 0);
    *firstBlock = static_cast<uint32_t>(extent.firstBlock);
    std::string bytes = ReadFileText(ch->store.name);
    ByteSpan file(bytes.data(), bytes.size());
    std::vector<PageBlockHeader> chain;
    uint32_t at = *firstBlock;
    for (int guard = 0; guard < 10; ++guard) {
      PageBlockHeader h{};
      EXPECT_TRUE(file.U16(at, h.kind) && file.U16(at + 2, h.length) && file.U32(at + 4, h.distance));
      chain.push_back(h);
      if (h.distance == 0) break;
      at += h.distance;
    }
    return chain;
  }
};

TEST_F(PageStoreTest, BlockChainDistancesAndRanges) {
  OutputChannel* ch = Extent();
  const std::string recordsA = Pattern(100, 1), moreA = Pattern(3000, 2);
  RecordSide(ch, 0, recordsA, moreA);
  uint32_t first = 0;
  auto chain = StoredChain(ch, 0, &first);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(chain[0].kind, kBlockPageSetup);
  EXPECT_EQ(chain[0].length, 56u);
  EXPECT_EQ(chain[0].distance, 8u + 56u + 100u);  // the axis block follows the first block's records
  EXPECT_EQ(chain[1].kind, kBlockAxis);
  EXPECT_EQ(chain[1].length, 24u);
  EXPECT_EQ(chain[1].distance, 0u);  // the last block's range ends at the side's end
  EXPECT_EQ(ReadSide(ch, 0), (std::vector<std::string>{"0:56:1", recordsA, "3:24:160", moreA}));
  EXPECT_EQ(chn_EndExtent(ch), 0);
}

TEST_F(PageStoreTest, SidesReadBackInAnyOrderAndTablesGrow) {
  OutputChannel* ch = Extent(4, 1);  // growth 1: every side grows both tables
  const std::string r[3] = {Pattern(10, 3), Pattern(2100, 4), Pattern(1, 5)};
  for (uint16_t i = 0; i < 3; ++i) {
    RecordSide(ch, static_cast<uint16_t>(4 + i), r[i], "end");
    PageInfoRecord info{};
    info.landscape = i;
    info.colorKind = 2;
    EXPECT_EQ(chn_PutPageInfo(ch, static_cast<uint16_t>(4 + i), kPageInfoRecordSize, &info), 0);
  }
  EXPECT_EQ(tab_Capacity(&ch->pageInfo), 3u);
  EXPECT_EQ(ch->sides, 3u);
  for (uint16_t side : {6, 4, 5}) {
    SCOPED_TRACE(side);
    auto blocks = ReadSide(ch, side);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[1], r[side - 4]);
    EXPECT_EQ(blocks[0], "0:56:" + std::to_string(side + 1));
    PageInfoRecord info{};
    EXPECT_EQ(chn_GetPageInfo(ch, side, kPageInfoRecordSize, &info), 0);
    EXPECT_EQ(info.landscape, side - 4u);
  }
  // Sides out of order, outside the extent, or with the wrong record size.
  struct Refused {
    const char* what;
    int result;
  };
  PageInfoRecord info{};
  const Refused refused[] = {
      {"begin a side that skips one", chn_BeginSide(ch, 8)},
      {"begin a side already stored", chn_BeginSide(ch, 6)},
      {"read a side before the extent", chn_OpenSideForRead(ch, 3)},
      {"read a side not yet stored", chn_OpenSideForRead(ch, 7)},
      {"page info before the extent", chn_PutPageInfo(ch, 3, kPageInfoRecordSize, &info)},
      {"page info beyond the table", chn_GetPageInfo(ch, 7, kPageInfoRecordSize, &info)},
      {"page info of another size", chn_GetPageInfo(ch, 4, kPageInfoRecordSize - 1, &info)},
      {"end a side not begun", chn_EndSide(ch)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, -1);
  }
  EXPECT_EQ(ch->mode, kChannelPrinter);
  EXPECT_EQ(chn_EndExtent(ch), 0);
}

TEST_F(PageStoreTest, CursorRefusesOutOfStepCalls) {
  OutputChannel* ch = Extent();
  SpoolTempFile* file = &ch->store;
  PageStore* cursor = &ch->cursor;
  BYTE data[8] = {};
  EXPECT_EQ(pst_AppendBlock(cursor, file, kBlockShowPage, 0, nullptr), -1);  // not writing
  EXPECT_EQ(pst_EndWrite(cursor, file), -1);
  EXPECT_EQ(pst_EndRead(cursor), -1);
  ASSERT_EQ(pst_BeginWrite(cursor, file), 0);
  EXPECT_EQ(pst_BeginWrite(cursor, file), -1);
  EXPECT_EQ(pst_AppendBlock(cursor, file, kBlockAxis, 8, nullptr), -1);  // data required
  EXPECT_EQ(pst_AppendBlock(cursor, file, kBlockShowPage, 0, nullptr), 0);
  ASSERT_EQ(chn_WriteStore(ch, 5, "abcde"), 0);
  EXPECT_EQ(pst_AppendBlock(cursor, file, kBlockEndPage, 0, data), 0);
  EXPECT_EQ(pst_EndWrite(cursor, file), 0);

  PageExtent extent{0, 21, 0};
  ASSERT_EQ(pst_BeginRead(cursor, &extent), 0);
  EXPECT_EQ(pst_BeginWrite(cursor, file), -1);  // reading and writing never overlap
  PageBlockHeader h{};
  ASSERT_EQ(pst_NextBlock(cursor, file, &h), 0);
  EXPECT_EQ(h.distance, 13u);
  EXPECT_EQ(pst_NextBlock(cursor, file, &h), -1);  // the block's records are not consumed yet
  char text[8] = {};
  EXPECT_EQ(pst_ReadFixed(cursor, file, 6, text), -1);  // beyond the block's range
  EXPECT_EQ(pst_ReadData(cursor, file, 3, text), 3);
  EXPECT_EQ(pst_ReadData(cursor, file, 1024, text + 3), 2);
  EXPECT_EQ(std::string(text), "abcde");
  EXPECT_EQ(pst_ReadData(cursor, file, 1024, text), 0);
  EXPECT_EQ(pst_ReadData(cursor, file, 1024, nullptr), 0);  // nothing left, nothing to put anywhere
  ASSERT_EQ(pst_NextBlock(cursor, file, &h), 0);
  EXPECT_EQ(h.kind, kBlockEndPage);
  EXPECT_EQ(pst_ReadFixed(cursor, file, 0, nullptr), 0);  // a block without fixed data
  EXPECT_EQ(pst_NextBlock(cursor, file, &h), 3);
  EXPECT_EQ(pst_EndRead(cursor), 0);

  // A chain whose distance leaves the side is refused, not followed.
  PageExtent shortSide{0, 12, 0};
  ASSERT_EQ(pst_BeginRead(cursor, &shortSide), 0);
  EXPECT_EQ(pst_NextBlock(cursor, file, &h), -1);
  EXPECT_EQ(pst_EndRead(cursor), 0);
  // An empty side has nothing to read.
  PageExtent empty{21, 21, -1};
  ASSERT_EQ(pst_BeginRead(cursor, &empty), 0);
  EXPECT_EQ(pst_ReadData(cursor, file, 100, text), 0);
  EXPECT_EQ(pst_NextBlock(cursor, file, &h), 3);
  EXPECT_EQ(pst_EndRead(cursor), 0);
  PageExtent backwards{13, 8, -1};
  EXPECT_EQ(pst_BeginRead(cursor, &backwards), -1);
  // A side without blocks is all drawing records.
  PageExtent noBlocks{8, 13, -1};
  ASSERT_EQ(pst_BeginRead(cursor, &noBlocks), 0);
  EXPECT_EQ(pst_ReadData(cursor, file, 100, text), 5);
  EXPECT_EQ(pst_NextBlock(cursor, file, &h), 3);
  EXPECT_EQ(chn_EndExtent(ch), 0);
}

TEST(IndexTable, GrowsKeepingRecordsAndRefusesIndexesOutside) {
  IndexTable t;
  tab_Init(&t);
  EXPECT_EQ(tab_Create(&t, 0, 4), -1);
  EXPECT_EQ(tab_Create(&t, 12, 0), -1);
  EXPECT_EQ(tab_Grow(&t), -1);  // nothing to grow
  ASSERT_EQ(tab_Create(&t, 12, 2), 0);
  PageExtent e{1, 2, 3}, out{};
  EXPECT_EQ(tab_Put(&t, 1, &e), 0);
  EXPECT_EQ(tab_Put(&t, 2, &e), -1);  // beyond the capacity
  EXPECT_EQ(tab_Get(&t, 2, &out), -1);
  EXPECT_EQ(tab_Clear(&t, 2, 0), -1);
  ASSERT_EQ(tab_Grow(&t), 0);
  EXPECT_EQ(tab_Capacity(&t), 4u);
  EXPECT_EQ(tab_Get(&t, 1, &out), 0);
  EXPECT_EQ(out.end, 2u);
  EXPECT_EQ(tab_Get(&t, 3, &out), 0);
  EXPECT_EQ(out.start, 0u);  // new records are zero-filled
  EXPECT_EQ(tab_Put(&t, 3, &e), 0);
  sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(tab_Grow(&t), -1);
  EXPECT_EQ(tab_Get(&t, 3, &out), 0);  // the old block stays
  EXPECT_EQ(out.firstBlock, 3);
  tab_Free(&t);
  // The index is 16 bits wide: the table cannot grow past 65,535 records.
  ASSERT_EQ(tab_Create(&t, 1, 40000), 0);
  EXPECT_EQ(tab_Grow(&t), -1);
  tab_Free(&t);
  ASSERT_EQ(tab_Create(&t, 1, 32767), 0);
  EXPECT_EQ(tab_Grow(&t), 0);
  EXPECT_EQ(tab_Capacity(&t), 65534u);
  tab_Free(&t);
}

// A block resized keeps its first bytes and zero-fills the rest, from none
// as from one the caller filled.
TEST(IndexTable, ReallocBlockKeepsBytesAndZeroFills) {
  BYTE* block = spl_ReallocBlock(nullptr, 0, 8);
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
  std::memset(block, 0xAB, 8);
  block = spl_ReallocBlock(block, 6, 4096);  // the caller knows 6 of its 8 bytes
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(block[i], 0xAB) << i;
  for (int i = 6; i < 4096; ++i) ASSERT_EQ(block[i], 0) << i;
  block = spl_ReallocBlock(block, 4096, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[2], 0xAB);
  GlobalFree(block);
}

}  // namespace
