// The sample model built from standins/model by dddc: it opens with its
// linked file, every item has a readable default, and the whole file walks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ddd_walk.h"
#include "core/ddd_reader.h"
#include "tools/buildtree/build_tree.h"

namespace {

std::vector<uint8_t> ReadHostFile(const std::string& name) {
  std::ifstream in(std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct SampleModel : testing::Test {
  DddImage main{}, linked{};
  void SetUp() override {
    std::vector<uint8_t> m = ReadHostFile("VMZ220B.DDD"), l = ReadHostFile("VMZ220BX.DDD");
    ASSERT_FALSE(m.empty());
    ASSERT_FALSE(l.empty());
    ASSERT_EQ(ddd_LoadImageFromBytes(m.data(), m.size(), &main, nullptr, 2), DDD_OK);
    ASSERT_EQ(ddd_LoadImageFromBytes(l.data(), l.size(), &linked, &main, 1), DDD_OK);
  }
  void TearDown() override { ddd_CloseBoth(&main, &linked); }
};

TEST_F(SampleModel, HeaderNamesTheModelAndItsLinkedFile) {
  DddHeader* h = nullptr;
  ASSERT_EQ(ddd_ReadHeader(&main, &h), DDD_OK);
  EXPECT_EQ(std::u16string(h->modelName), u"R314m for Verdalyne MZ220 b");
  EXPECT_EQ(std::u16string(h->linkedName), u"VMZ220BX.DDD");
  EXPECT_EQ(h->major, 2);
  EXPECT_EQ(h->minor, 10);
  EXPECT_EQ(h->build, 412);
  DddRecord* r = h;
  ddd_FreeRecord(&r);
  EXPECT_EQ(ddd_GetProductKind(&main), 1);
  EXPECT_EQ(ddd_GetEntryValue(&main, 4, 2, 0), 999u);
  EXPECT_EQ(ddd_HasFeature(&main, DddFeatureBit(22)), 1);
  EXPECT_EQ(ddd_HasFeature(&main, DddFeatureBit(32)), 1);
  EXPECT_EQ(ddd_HasFeature(&main, DddFeatureBit(43)), 0);
  WCHAR* s = nullptr;
  ASSERT_EQ(ddd_GetHeaderString(&main, 23, &s), DDD_OK);
  EXPECT_EQ(std::u16string(s), u"VMZJOB.EXE");
  GlobalFree(s);
  ASSERT_EQ(ddd_ReadEntryString(&main, 35, 0, &s), DDD_OK);
  EXPECT_EQ(std::u16string(s), u"VMZ220ST.DLL");
  GlobalFree(s);
}

TEST_F(SampleModel, EveryItemHasADefaultAndEveryRecordReads) {
  int items = 0;
  for (uint16_t kind : {3, 4}) {
    uint16_t n = ddd_GetRecordCount(&main, kind);
    for (uint16_t i = 1; i <= n; ++i) {
      DddRecord* r = nullptr;
      ASSERT_EQ(ddd_GetRecordByOrdinal(1, &main, &linked, kind, i, &r), DDD_OK);
      uint16_t id = static_cast<DddItemRecord*>(r)->key;
      ddd_FreeRecord(&r);
      DddValue v{};
      uint16_t type = 0;
      EXPECT_EQ(ddd_ReadDefaultOption(&main, &linked, id, &v, &type), DDD_OK) << id;
      ddd_FreeValue(&v);
      ++items;
    }
  }
  EXPECT_GT(items, 20);
  EXPECT_GT(WalkDdd(&main, &linked), 100);
  // Papers are reachable through their FunctionID by ordinal, with their sizes.
  uint16_t kind = 0;
  DddRecord* paper = nullptr;
  const uint16_t a4 = 9;
  ASSERT_EQ(ddd_GetItem(1, &main, &linked, 0x8001, &a4, &kind, &paper), DDD_OK);
  DddPoint size{};
  EXPECT_EQ(ddd_GetPaperMinSize(paper, &size), DDD_OK);
  EXPECT_EQ(size.x, 2100);
  EXPECT_EQ(size.y, 2970);
  ddd_FreeRecord(&paper);
}

// The text source's record lines arrive as the records the reader expects.
TEST_F(SampleModel, TextSourceRecordsReadBack) {
  DddRecord* r = nullptr;
  ASSERT_EQ(ddd_GetRecordByOrdinal(1, &main, &linked, 7, 2, &r), DDD_OK);
  auto* rule = static_cast<DddRuleRecord*>(r);
  EXPECT_EQ(rule->trigger.op, 2);
  EXPECT_EQ(rule->trigger.functionId, 320);
  ASSERT_EQ(rule->conditions.count, 1);
  EXPECT_EQ(rule->conditions.items[0].functionId, 4359);
  EXPECT_EQ(rule->conditions.items[0].link, 4);
  EXPECT_EQ(rule->forced.count, 2);
  ddd_FreeRecord(&r);
  ASSERT_EQ(ddd_GetRecordByOrdinal(1, &main, &linked, 7, 1, &r), DDD_OK);
  rule = static_cast<DddRuleRecord*>(r);
  ASSERT_EQ(ddd_ResolveValueArray(&main, &linked, &rule->trigger.value), DDD_OK);
  EXPECT_EQ(rule->trigger.value.type, 2);
  EXPECT_EQ(rule->trigger.value.count, 2);
  ddd_FreeRecord(&r);
  ASSERT_EQ(ddd_GetRecordByOrdinal(1, &main, &linked, 15, 4, &r), DDD_OK);
  const WCHAR* keyword = nullptr;
  ddd_GetPjlEntryText(r, &keyword);
  EXPECT_EQ(std::u16string(keyword), u"%JCL");
  uint16_t flags = 0;
  ddd_GetVersionedFlags(r, &flags);
  EXPECT_EQ(flags, 1);
  ddd_FreeRecord(&r);
  EXPECT_EQ(ddd_GetRecordByOrdinal(1, &main, &linked, 15, 17, &r), DDD_ENOTFOUND);
  ASSERT_EQ(ddd_ReadRecord(1, &main, &linked, 21, 4, 0, &r), DDD_OK);  // Booklet A4
  const DddPresetEntry* e = nullptr;
  ASSERT_EQ(ddd_GetPresetEntry(r, 1, &e), DDD_OK);
  EXPECT_EQ(e->functionId, 16);
  ddd_FreeRecord(&r);
  ASSERT_EQ(ddd_ReadRecord(1, &main, &linked, 22, 1, 0, &r), DDD_OK);
  const WCHAR* text = nullptr;
  ASSERT_EQ(ddd_GetListString(r, 0, &text), DDD_OK);
  EXPECT_EQ(std::u16string(text), u"FINISHER");
  EXPECT_EQ(static_cast<DddMappingRecord*>(r)->further, 4359);
  ddd_FreeRecord(&r);
  ASSERT_EQ(ddd_ReadRecord(1, &main, &linked, 23, 1, 0, &r), DDD_OK);
  EXPECT_EQ(static_cast<DddTripleRecord*>(r)->triples.items[1].c, 4200);
  ddd_FreeRecord(&r);
  uint16_t a = 0, b = 0;
  DddPictureRecord* logo = ddd_GetEntryPicture(&main, &linked, 1, &a, &b);
  ASSERT_NE(logo, nullptr);
  EXPECT_GT(logo->dibSize, 40u);
  r = logo;
  ddd_FreeRecord(&r);
}

}  // namespace
