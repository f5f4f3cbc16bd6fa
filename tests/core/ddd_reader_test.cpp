// The DDD reader over files made by the DDD writer: every record kind, the
// linked file, stored strings, data-version gates, header entries, feature
// words, the FunctionID level, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/ddd_every_kind.h"
#include "common/ddd_walk.h"
#include "core/ddd_format.h"
#include "core/ddd_reader.h"
#include "tools/ddd/ddd_writer.h"

// Its own names, apart from the other sources of its unity batch.
namespace ddd_reader_test {

using namespace dddw;

namespace {

std::u16string W(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

uint32_t Cell(const DddValue& v, int i = 0) {
  uint32_t x = 0;
  std::memcpy(&x, static_cast<const uint8_t*>(v.data) + 4 * i, 4);
  return x;
}

// Opens bytes as a main image (and optionally a linked one); closes at the end.
struct Opened {
  DddImage main{}, linked{};
  int status = -1;
  Opened(const Bytes& m, const Bytes* l = nullptr) {
    status = ddd_LoadImageFromBytes(m.data(), m.size(), &main, nullptr, 2);
    if (status == DDD_OK && l) status = ddd_LoadImageFromBytes(l->data(), l->size(), &linked, &main, 1);
  }
  ~Opened() { ddd_CloseBoth(&main, &linked); }
  template <class T>
  T* Get(uint16_t kind, uint16_t key, int full = 1, uint16_t option = 0) {
    DddRecord* r = nullptr;
    int s = ddd_ReadRecord(full, &main, &linked, kind, key, option, &r);
    EXPECT_EQ(s, DDD_OK) << "kind " << kind << " key " << key;
    return static_cast<T*>(r);
  }
};

struct RecordHolder {
  DddRecord* r;
  ~RecordHolder() { ddd_FreeRecord(&r); }
};

TEST(DddReader, EveryKindReadsBackAsWritten) {
  EveryKind m;
  Bytes bytes = m.f.Build();
  Opened o(bytes);
  ASSERT_EQ(o.status, DDD_OK);
  EXPECT_EQ(o.main.version, ddd_MakeVersion(2, 7, 311));
  EXPECT_EQ(o.main.dataVersion, 5632u);

  auto* item = o.Get<DddItemRecord>(4, 8);
  RecordHolder h1{item};
  EXPECT_EQ(W(item->name), u"Paper size");
  EXPECT_EQ(item->attribute, 3);
  EXPECT_EQ(item->defaultOption, 2);
  EXPECT_EQ(item->further, 7);
  ASSERT_EQ(item->options.count, 2);
  EXPECT_EQ(item->rules7.count, 1);
  EXPECT_EQ(item->rules8.count, 2);
  EXPECT_EQ(item->rules8.items[1], 6);
  EXPECT_EQ(W(item->text2), u"second");

  auto* opt = o.Get<DddOptionRecord>(4, 8, 1, 1);
  RecordHolder h2{opt};
  EXPECT_EQ(opt->kind, 14);
  EXPECT_EQ(W(opt->name), u"A4");
  EXPECT_EQ(opt->targetKind, 10);
  EXPECT_EQ(opt->further, 5);
  EXPECT_EQ(opt->rules7.count, 2);
  EXPECT_EQ(opt->value.type, 3);
  uint16_t v16;
  std::memcpy(&v16, opt->value.data, 2);
  EXPECT_EQ(v16, 9);
  // Without full the further number and rule lists are left out; the value is still read.
  auto* lean = o.Get<DddOptionRecord>(4, 8, 0, 1);
  RecordHolder h3{lean};
  EXPECT_EQ(lean->rules7.count, 0);
  EXPECT_EQ(lean->further, 0);
  EXPECT_EQ(lean->extraKey, 1);

  auto* range = o.Get<DddRangeRecord>(5, 1);
  RecordHolder h4{range};
  EXPECT_EQ(W(range->name), u"Tray 1");
  EXPECT_EQ(range->first.x, 100);
  EXPECT_EQ(range->second.y, 4000);
  EXPECT_EQ(range->value, 77);
  uint16_t e = 0;
  EXPECT_EQ(ddd_GetListEntry(range, 2, &e), DDD_OK);
  EXPECT_EQ(e, 3);
  EXPECT_EQ(ddd_GetListEntryId(range, 1, &e), DDD_OK);
  EXPECT_EQ(e, 20);
  EXPECT_EQ(ddd_GetListEntryId(range, 2, &e), DDD_ENOTFOUND);
  EXPECT_EQ(range->extraByte, 5);

  auto* rule = o.Get<DddRuleRecord>(7, 1);
  RecordHolder h5{rule};
  EXPECT_EQ(rule->trigger.functionId, 8);
  EXPECT_EQ(rule->flags, 0x4203);
  ASSERT_EQ(rule->conditions.count, 2);
  EXPECT_EQ(rule->conditions.items[0].op, 2);
  EXPECT_EQ(rule->conditions.items[0].link, 1);
  EXPECT_EQ(static_cast<int32_t>(Cell(rule->conditions.items[0].value)), -3);
  ASSERT_EQ(rule->forced.count, 1);
  EXPECT_EQ(W(static_cast<WCHAR*>(rule->forced.items[0].value.data)), u"forced");
  // The indirect reference becomes the three integers of value array 1.
  DddValue& ind = rule->conditions.items[1].value;
  EXPECT_EQ(ind.type, 128);
  ASSERT_EQ(ddd_ResolveValueArray(&o.main, &o.linked, &ind), DDD_OK);
  EXPECT_EQ(ind.type, 10);
  ASSERT_EQ(ind.count, 3);
  EXPECT_EQ(Cell(ind, 2), 3u);

  auto* empty = o.Get<DddRuleRecord>(8, 1);
  RecordHolder h6{empty};
  EXPECT_EQ(empty->conditions.count, 0);
  EXPECT_EQ(empty->text, nullptr);

  auto* paper = o.Get<DddPaperRecord>(10, 9);
  RecordHolder h7{paper};
  DddPoint p1, p2;
  EXPECT_EQ(ddd_GetPaperMargins(paper, &p1, &p2), DDD_OK);
  EXPECT_EQ(p1.x, 50);
  EXPECT_EQ(p2.y, 53);
  EXPECT_EQ(ddd_GetPaperMinPrintable(paper, &p1), DDD_OK);
  EXPECT_EQ(p1.x, 2000);
  EXPECT_EQ(ddd_GetPaperMaxPrintable(paper, &p1), DDD_OK);
  EXPECT_EQ(p1.y, 2880);
  EXPECT_EQ(ddd_GetPaperMaxSize(paper, &p1), DDD_OK);
  EXPECT_EQ(p1.x, 2100);
  EXPECT_EQ(paper->paperNumber, 9);
  EXPECT_EQ(paper->fourth1.y, 2970);
  uint16_t flags = 0;
  EXPECT_EQ(ddd_GetVersionedFlags(paper, &flags), DDD_OK);
  EXPECT_EQ(flags, 0x20);
  EXPECT_EQ(ddd_GetPaperMargins(range, &p1, &p2), DDD_EBAD);

  auto* font = o.Get<DddFontRecord>(11, 1);
  RecordHolder h8{font};
  const WCHAR* fn = nullptr;
  EXPECT_EQ(ddd_GetFontListName(font, 1, &fn), DDD_OK);
  EXPECT_EQ(W(fn), u"Cour");
  EXPECT_EQ(font->names2.count, 1);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(ddd_GetFontRecordData(font, &data, &size), DDD_OK);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(data[2], 7);
  uint16_t count = 0;
  EXPECT_EQ(ddd_GetSettingListCount(font, &count), DDD_OK);
  EXPECT_EQ(count, 2);
  const DddValue* sv = nullptr;
  EXPECT_EQ(ddd_GetSettingListEntry(font, 1, &sv), DDD_OK);
  EXPECT_EQ(sv->type, 8);

  uint16_t a = 0, b = 0;
  DddPictureRecord* pic = ddd_GetEntryPicture(&o.main, &o.linked, 40, &a, &b);
  ASSERT_NE(pic, nullptr);
  RecordHolder h9{pic};
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  Bytes bmp = MakeBitmapFile(4, 2);
  ASSERT_EQ(pic->dibSize, bmp.size() - 14);
  EXPECT_EQ(0, std::memcmp(pic->dib, bmp.data() + 14, pic->dibSize));
  EXPECT_EQ(ddd_GetEntryPicture(&o.main, &o.linked, 1, &a, &b), nullptr);  // entry 1 names key 0: absent

  auto* place = o.Get<DddPlacementRecord>(9, 1);
  RecordHolder h10{place};
  DddPictureRecord* dib = nullptr;
  ASSERT_EQ(ddd_GetPictureInfo(&o.main, &o.linked, place, &a, &b, &dib), DDD_OK);
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 22);
  RecordHolder h11{dib};

  auto* pjl = o.Get<DddPjlEntryRecord>(15, 1);
  RecordHolder h12{pjl};
  const WCHAR* t = nullptr;
  EXPECT_EQ(ddd_GetPjlEntryText(pjl, &t), DDD_OK);
  EXPECT_EQ(W(t), u"@PJL SET PAPER");
  EXPECT_EQ(ddd_GetPjlEntryText2(pjl, &t), DDD_OK);
  EXPECT_EQ(W(t), u"A4");
  EXPECT_EQ(pjl->functionId, 8);

  auto* block = o.Get<DddBlockRecord>(16, 1);
  RecordHolder h13{block};
  EXPECT_EQ(block->byte2, 2);
  ASSERT_EQ(block->length, 2);
  EXPECT_EQ(block->data[1], 0xAD);

  auto* flag = o.Get<DddFlagRecord>(19, 1);
  RecordHolder h14{flag};
  uint8_t fb = 0;
  EXPECT_EQ(ddd_GetKind19Flag(flag, &fb), DDD_OK);
  EXPECT_EQ(fb, 0x5A);

  auto* preset = o.Get<DddPresetRecord>(21, 1);
  RecordHolder h15{preset};
  const DddPresetEntry* pe = nullptr;
  EXPECT_EQ(ddd_GetPresetCount(preset, &count), DDD_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ddd_GetPresetEntry(preset, 1, &pe), DDD_OK);
  EXPECT_EQ(pe->functionId, 12);
  EXPECT_EQ(Cell(pe->value), 2u);
  EXPECT_EQ(ddd_GetPresetEntry(preset, 2, &pe), DDD_ENOTFOUND);

  auto* map = o.Get<DddMappingRecord>(22, 1);
  RecordHolder h16{map};
  EXPECT_EQ(map->valueLength, 4);  // a boolean mapping takes 4 bytes
  EXPECT_EQ(ddd_GetListString(map, 1, &t), DDD_OK);
  EXPECT_EQ(W(t), u"two");
  EXPECT_EQ(ddd_GetSettingListEntry(map, 1, &sv), DDD_OK);
  EXPECT_EQ(Cell(*sv), 1u);
  EXPECT_EQ(map->further, 44);

  auto* tri = o.Get<DddTripleRecord>(23, 1);
  RecordHolder h17{tri};
  ASSERT_EQ(tri->triples.count, 2);
  EXPECT_EQ(tri->triples.items[1].c, 6);

  auto* arr = o.Get<DddValueArrayRecord>(20, 2);
  RecordHolder h18{arr};
  EXPECT_EQ(arr->count, 2);
  EXPECT_EQ(arr->number, 8);

  DddExtraRecord* extra = nullptr;
  ASSERT_EQ(ddd_GetExtraData(&o.main, &o.linked, opt, &extra), DDD_OK);
  RecordHolder h19{extra};
  EXPECT_EQ(extra->kind, DDD_KIND_EXTRA_COPY);
  EXPECT_EQ(extra->length, 3);
  DddExtraRecord* none = nullptr;
  auto* a3 = o.Get<DddOptionRecord>(4, 8, 1, 2);
  RecordHolder h20{a3};
  EXPECT_EQ(ddd_GetExtraData(&o.main, &o.linked, a3, &none), DDD_ENOTFOUND);
}

TEST(DddReader, RecordLookupByOrdinalAndKey) {
  EveryKind m;
  Bytes bytes = m.f.Build();
  Opened o(bytes);
  ASSERT_EQ(o.status, DDD_OK);
  uint16_t n = ddd_GetRecordCount(&o.main, 17);
  ASSERT_EQ(n, 4);
  DddRecord* r = nullptr;
  EXPECT_EQ(ddd_GetRecordByOrdinal(1, &o.main, &o.linked, 17, 0, &r), DDD_EBAD);
  ASSERT_EQ(ddd_GetRecordByOrdinal(1, &o.main, &o.linked, 17, n, &r), DDD_OK);
  EXPECT_EQ(static_cast<DddPairRecord*>(r)->first.x, 50);  // the last record
  ddd_FreeRecord(&r);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(ddd_GetRecordByOrdinal(1, &o.main, &o.linked, 17, n + 1, &r), DDD_ENOTFOUND);
  EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 4, 999, 0, &r), DDD_ENOTFOUND);
  EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 4, 8, 3, &r), DDD_ENOTFOUND);  // option beyond the count
  EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 2, 1, 0, &r), DDD_ENOTFOUND);  // kind without a section
  EXPECT_EQ(ddd_GetRecordCount(&o.main, 13), 2);
  WCHAR* name = nullptr;
  ASSERT_EQ(ddd_GetRecordName(&o.main, &o.linked, 4, 8, 2, &name), DDD_OK);
  EXPECT_EQ(W(name), u"A3");
  GlobalFree(name);
  EXPECT_EQ(ddd_GetRecordName(&o.main, &o.linked, 6, 1, 0, &name), DDD_OK);
  GlobalFree(name);
}

TEST(DddReader, DuplicateKeysAnswerTheFirstRecord) {
  // Keys in ascending order are searched where they stand, others through a
  // sorted list: either way the first record with the key in section order.
  struct Case {
    uint16_t keys[4];
    uint8_t wanted;  // data of the record that key 5 finds
  } const cases[] = {
      {{5, 5, 3, 7}, 1},
      {{3, 5, 5, 7}, 2},
      {{3, 7, 5, 5}, 3},
      {{7, 5, 3, 5}, 2},
      {{5, 5, 5, 5}, 1},
      {{1, 2, 5, 9}, 3},
  };
  for (const Case& c : cases) {
    DddFile f;
    for (uint8_t i = 0; i < 4; ++i) f.Add(18, c.keys[i], Extra{{static_cast<uint8_t>(i + 1)}});
    Bytes bytes = f.Build();
    Opened o(bytes);
    auto* x = o.Get<DddExtraRecord>(18, 5);
    RecordHolder h{x};
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->data[0], c.wanted) << c.keys[0] << c.keys[1] << c.keys[2] << c.keys[3];
    for (uint16_t key : c.keys) {
      auto* y = o.Get<DddExtraRecord>(18, key);
      RecordHolder hy{y};
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(c.keys[y->data[0] - 1], key);
    }
    DddRecord* none = nullptr;
    for (uint16_t key : {0, 4, 6, 8}) EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 18, key, 0, &none), DDD_ENOTFOUND);
  }
}

TEST(DddReader, LinkedFileHoldsItemsAndTheirOptions) {
  DddFile main(true), linked(false);
  main.fileName = "MAIN.DDD";
  main.linkedName = "LINKED.DDD";
  linked.fileName = "LINKED.DDD";
  linked.dataVersion = 1024;
  // An option standing in the main file, listed in the linked file's section 14 (file byte 2).
  auto mainOption = main.AddBody(1, Encode(Option{S("From main"), 0, 0, 0, {}, {}, Int(7), 0}, main.dataVersion));
  linked.List(14, 1, mainOption);
  linked.Add(14, 2, Option{S("In linked"), 0, 0, 0, {}, {}, Int(8), 0});
  auto item = linked.AddBody(300, Encode(Item{S("Linked item"), 0, 2, 0, {1, 2}, {}, {}, 0, S("x")}, 1024));
  main.List(4, 300, item);  // file byte 1
  // The main file's own section 14 holds a different option 1: not the one the linked item means.
  main.Add(14, 1, Option{S("Main's own"), 0, 0, 0, {}, {}, Int(99), 0});
  Bytes mb = main.Build(), lb = linked.Build();
  Opened o(mb, &lb);
  ASSERT_EQ(o.status, DDD_OK);
  auto* it = o.Get<DddItemRecord>(4, 300);
  RecordHolder h{it};
  EXPECT_EQ(it->source, 1);
  EXPECT_EQ(W(it->text2), u"x");
  DddValue v{};
  uint16_t type = 0;
  ASSERT_EQ(ddd_ReadDefaultOption(&o.main, &o.linked, 300, &v, &type), DDD_OK);
  EXPECT_EQ(Cell(v), 8u);
  ddd_FreeValue(&v);
  auto* first = o.Get<DddOptionRecord>(4, 300, 1, 1);
  RecordHolder h2{first};
  EXPECT_EQ(W(first->name), u"From main");
  EXPECT_EQ(first->source, 2);
  // Without the linked image, records that stand in it cannot be read.
  DddImage alone{};
  ASSERT_EQ(ddd_LoadImageFromBytes(mb.data(), mb.size(), &alone, nullptr, 2), DDD_OK);
  DddImage empty{};
  DddRecord* r = nullptr;
  EXPECT_EQ(ddd_ReadRecord(1, &alone, &empty, 4, 300, 0, &r), DDD_EBAD);
  ddd_Close(&alone);
}

// Fields present from a data version: a file just below the gate ends the
// record before them, a file at the gate has them.
TEST(DddReader, DataVersionGates) {
  struct Case {
    uint32_t gate;
    const char* what;
  };
  const Case cases[] = {{256, "font flags"},    {512, "range byte, paper fourth pair, kind 19"},
                        {1024, "second texts"}, {1280, "paper and PJL flags"},
                        {4096, "mapping flags"}, {5632, "feature words 1 and 2"}};
  for (const Case& c : cases) {
    for (uint32_t dv : {c.gate - 1, c.gate}) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dv));
      const bool on = dv >= c.gate;
      EveryKind m(dv);
      m.f.SetEntry(ddd_format::kEntryFeatureWords12, {0x2, 0x4});
      Bytes bytes = m.f.Build();
      Opened o(bytes);
      ASSERT_EQ(o.status, DDD_OK);
      uint16_t flags = 0;
      DddRecord* r = nullptr;
      switch (c.gate) {
        case 256:
          r = o.Get<DddFontRecord>(11, 1);
          ddd_GetVersionedFlags(r, &flags);
          EXPECT_EQ(flags, on ? 0x11 : 1);
          break;
        case 512: {
          auto* range = o.Get<DddRangeRecord>(5, 1);
          EXPECT_EQ(range->extraByte, on ? 5 : 0);
          ddd_FreeRecord(reinterpret_cast<DddRecord**>(&range));
          auto* paper = o.Get<DddPaperRecord>(10, 9);
          EXPECT_EQ(paper->fourthKey, on ? m.paperPairs : 0);
          ddd_FreeRecord(reinterpret_cast<DddRecord**>(&paper));
          EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 19, 1, 0, &r), on ? DDD_OK : DDD_EBAD);
          break;
        }
        case 1024: {
          auto* item = o.Get<DddItemRecord>(4, 8);
          EXPECT_EQ(W(item->text2), on ? u"second" : u"<null>");
          r = item;
          auto* flag = o.Get<DddFlagRecord>(19, 1);
          EXPECT_EQ(W(flag->text2), on ? u"flag text" : u"<null>");
          ddd_FreeRecord(reinterpret_cast<DddRecord**>(&flag));
          break;
        }
        case 1280:
          r = o.Get<DddPaperRecord>(10, 9);
          ddd_GetVersionedFlags(r, &flags);
          EXPECT_EQ(flags, on ? 0x20 : 1);
          ddd_FreeRecord(&r);
          r = o.Get<DddPjlEntryRecord>(15, 1);
          ddd_GetVersionedFlags(r, &flags);
          EXPECT_EQ(flags, on ? 0x1 : 1);
          break;
        case 4096:
          r = o.Get<DddMappingRecord>(22, 1);
          ddd_GetVersionedFlags(r, &flags);
          EXPECT_EQ(flags, on ? 0x1 : 1);
          break;
        case 5632: {
          uint32_t words[3];
          EXPECT_EQ(ddd_GetFeatureFlags(&o.main, words), 1);
          EXPECT_EQ(words[1], on ? 0x2u : 0u);
          EXPECT_EQ(words[2], on ? 0x4u : 0u);
          break;
        }
      }
      ddd_FreeRecord(&r);
      // Whatever the version, every record of the file reads back.
      EXPECT_GT(WalkDdd(&o.main, &o.linked), 20);
    }
  }
}

// Two open models with different data versions: each record follows its own file.
TEST(DddReader, VersionGatesFollowTheImageNotTheLastOpened) {
  EveryKind oldFile(1000), newFile(5632);
  Bytes ob = oldFile.f.Build(), nb = newFile.f.Build();
  Opened older(ob);
  Opened newer(nb);
  ASSERT_EQ(older.status, DDD_OK);
  ASSERT_EQ(newer.status, DDD_OK);
  auto* p1 = older.Get<DddPaperRecord>(10, 9);
  RecordHolder h1{p1};
  uint16_t flags = 0;
  ddd_GetVersionedFlags(p1, &flags);
  EXPECT_EQ(flags, 1);
  auto* p2 = newer.Get<DddPaperRecord>(10, 9);
  RecordHolder h2{p2};
  ddd_GetVersionedFlags(p2, &flags);
  EXPECT_EQ(flags, 0x20);
  auto* i1 = older.Get<DddItemRecord>(4, 8);
  RecordHolder h3{i1};
  EXPECT_EQ(i1->text2, nullptr);
}

TEST(DddReader, VersionTextLimits) {
  struct Case {
    const char* text;
    int status;
    uint32_t version;
  };
  const Case cases[] = {
      {"Name:1.2.3", DDD_OK, 0x01020003},       {"a:b:255.255.65535", DDD_EBAD, 0},
      {":255/255 65535", DDD_OK, 0xFFFFFFFF},   {"Name 1.2.3", DDD_EBAD, 0},
      {"Name:256.0.0", DDD_EBAD, 0},            {"Name:1.256.0", DDD_EBAD, 0},
      {"Name:1.2.65536", DDD_EBAD, 0},          {"Name:1.2", DDD_EBAD, 0},
      {"Name:1.2.", DDD_EBAD, 0},
  };
  for (const Case& c : cases) {
    DddFile f;
    f.versionText = c.text;
    Bytes b = f.Build();
    Opened o(b);
    EXPECT_EQ(o.status, c.status) << c.text;
    if (c.status == DDD_OK) {
      EXPECT_EQ(o.main.version, c.version) << c.text;
    }
  }
}

TEST(DddReader, HeaderEntriesAndStrings) {
  DddFile f;
  f.modelName = std::string(64, 'M');  // fills the field without a zero byte
  f.SetEntry(4, {999});
  f.SetEntry(27, {3, 4, 5});
  f.SetEntry(12, {0x1});
  f.SetEntryStrings(17, {S("zero")});
  f.SetEntryStrings(22, {S("five")});
  std::vector<Str> strings;
  for (int i = 0; i < 17; ++i) strings.push_back(S("s" + std::to_string(i < 8 ? i + 6 : i + 8)));
  f.SetEntryStrings(36, strings);
  f.SetEntryStrings(30, {S("Software\\Base0")});
  f.SetEntryStrings(33, {S("Software\\Base1\\")});
  Bytes b = f.Build();
  Opened o(b);
  ASSERT_EQ(o.status, DDD_OK);
  EXPECT_EQ(ddd_GetEntryValue(&o.main, 4, 2, 0), 999u);
  EXPECT_EQ(ddd_GetEntryCount(&o.main, 27), 3);
  EXPECT_EQ(ddd_GetEntryCount(&o.main, 3), 0);
  EXPECT_EQ(ddd_GetEntryCount(&o.main, 42), 0);
  uint16_t count = 0;
  void* arr = nullptr;
  ASSERT_EQ(ddd_ReadEntryArray(&o.main, 27, 2, &count, &arr), DDD_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(static_cast<uint8_t*>(arr)[4], 5);
  GlobalFree(arr);
  uint16_t e = 0;
  EXPECT_EQ(ddd_ReadEntryElement(&o.main, 27, 2, 3, &e), DDD_EBAD);
  EXPECT_EQ(ddd_ReadEntryElement(&o.main, 27, 4, 0, &e), DDD_EBAD);  // wrong element size
  struct Number {
    int number;
    int status;
    const char16_t* text;
  };
  const Number numbers[] = {{0, DDD_OK, u"zero"}, {5, DDD_OK, u"five"},  {6, DDD_OK, u"s6"},
                            {13, DDD_OK, u"s13"}, {14, DDD_EBAD, nullptr}, {15, DDD_EBAD, nullptr},
                            {16, DDD_OK, u"s16"}, {24, DDD_OK, u"s24"},  {25, DDD_EBAD, nullptr}};
  for (const Number& n : numbers) {
    WCHAR* s = nullptr;
    EXPECT_EQ(ddd_GetHeaderString(&o.main, n.number, &s), n.status) << n.number;
    if (n.text) {
      EXPECT_EQ(W(s), n.text);
    }
    GlobalFree(s);
  }
  WCHAR* s = nullptr;
  ASSERT_EQ(ddd_GetRegistryBasePath(&o.main, 1, &s), DDD_OK);
  EXPECT_EQ(W(s), u"Software\\Base1\\");
  GlobalFree(s);
  EXPECT_EQ(ddd_GetRegistryBasePath(&o.main, 2, &s), DDD_EBAD);
  DddHeader* h = nullptr;
  ASSERT_EQ(ddd_ReadHeader(&o.main, &h), DDD_OK);
  EXPECT_EQ(W(h->modelName).size(), 64u);
  EXPECT_EQ(W(h->name), u"TEST.DDD");
  EXPECT_EQ(h->major, 1);
  DddRecord* hr = h;
  ddd_FreeRecord(&hr);
  // The installable-option mask: 4097 and 4129 both test bit 0.
  EXPECT_EQ(ddd_IsOptionUnmasked(&o.main, &o.linked, 4097), 0);
  EXPECT_EQ(ddd_IsOptionUnmasked(&o.main, &o.linked, 4129), 0);
  EXPECT_EQ(ddd_IsOptionUnmasked(&o.main, &o.linked, 4098), 1);
  EXPECT_EQ(ddd_IsOptionUnmasked(&o.main, &o.linked, 4161), 1);
}

TEST(DddReader, ProductKindAndFeatureFlags) {
  const int kinds[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {255, 0}};
  for (auto k : kinds) {
    DddFile f;
    f.SetEntry(23, {static_cast<uint32_t>(k[0])});
    Bytes b = f.Build();
    Opened o(b);
    EXPECT_EQ(ddd_GetProductKind(&o.main), k[1]) << k[0];
    EXPECT_EQ(ddd_IsProductKind3Or4(&o.main), k[1] >= 3 ? 1 : 0);
  }
  const uint32_t words[3] = {0x00400000, 0x2, 0x80000000};
  EXPECT_EQ(ddd_TestFeatureFlag(words, 0x00400000), 1);
  EXPECT_EQ(ddd_TestFeatureFlag(words, DddFeatureBit(22)), 1);
  EXPECT_EQ(ddd_TestFeatureFlag(words, 0xFFFF0021), 1);  // bit 1 of word 1
  EXPECT_EQ(ddd_TestFeatureFlag(words, 0xFFFF0020), 0);
  EXPECT_EQ(ddd_TestFeatureFlag(words, DddFeatureBit(95)), 1);
  EXPECT_EQ(ddd_TestFeatureFlag(words, 0xFFFF0060), 1);  // index 96: a mask against word 0 (bit 22 in it)
  EXPECT_EQ(ddd_TestFeatureFlag(words, 0x1), 0);
}

TEST(DddReader, StoredStringForms) {
  // The same reference bytes are a reference when they end in 0x00 and inline text otherwise.
  Bytes ref = EncodeStr(Ref(1, 5));
  ASSERT_EQ(ref.back(), 0x00);
  Bytes inl = EncodeStr(S("Abc"));
  EXPECT_EQ(inl.back(), 0xFF);
  DddFile f;
  f.SetEntryStrings(17, {RawStr(ref)});
  f.SetEntryStrings(18, {RawStr({0x00, 0x00, 0x00, 0x05, 0x00, 0x00})});  // kind 0: inline
  f.SetEntryStrings(19, {RawStr({0x01, 0x00, 0x05, 0x00, 0x00})});        // 5 bytes: inline
  f.SetEntryStrings(20, {S("Abc")});
  Bytes b = f.Build();
  Opened o(b);
  WCHAR* s = nullptr;
  // No library named in entry 35: the reference falls back to inline decoding.
  ASSERT_EQ(ddd_GetHeaderString(&o.main, 0, &s), DDD_OK);
  EXPECT_EQ(W(s), std::u16string({0xFF, 0xFE, 0xFF, 0xFA, 0xFF, 0xFF}));
  GlobalFree(s);
  ASSERT_EQ(ddd_GetHeaderString(&o.main, 1, &s), DDD_OK);
  EXPECT_EQ(W(s).size(), 6u);
  GlobalFree(s);
  ASSERT_EQ(ddd_GetHeaderString(&o.main, 2, &s), DDD_OK);
  EXPECT_EQ(W(s).size(), 5u);
  GlobalFree(s);
  ASSERT_EQ(ddd_GetHeaderString(&o.main, 3, &s), DDD_OK);
  EXPECT_EQ(W(s), u"Abc");
  GlobalFree(s);
}

TEST(DddReader, FunctionIdMapping) {
  struct Case {
    uint16_t id;
    uint16_t kind;
    uint16_t key;
  };
  const uint16_t value = 7;
  const Case cases[] = {{1, 1, 0},          {259, 1, 0},        {274, 4, 274},      {277, 4, 274},
                        {280, 4, 278},      {285, 4, 282},      {286, 4, 286},      {4097, 3, 4097},
                        {4128, 3, 4128},    {4129, 4, 4129},    {4362, 3, 4362},    {4363, 4, 4363},
                        {4366, 3, 4366},    {0x8001, 10, 7},    {0x8002, 5, 7},     {0x8003, 6, 7},
                        {0x800B, 19, 7},    {8, 4, 8}};
  for (const Case& c : cases) {
    uint16_t kind = 0, key = 0;
    ddd_MapFunctionId(c.id, &value, &kind, &key);
    EXPECT_EQ(kind, c.kind) << c.id;
    EXPECT_EQ(key, c.key) << c.id;
  }
  uint16_t kind = 0, key = 9;
  ddd_MapFunctionId(0x8001, nullptr, &kind, &key);
  EXPECT_EQ(key, 0);
}

TEST(DddReader, ItemsOptionsAndDefaults) {
  EveryKind m;
  m.f.AddItem(4, 20, Item{S("No default"), 0, 0, 0, {}, {}, {}, 0, {}}, {Option{S("x"), 0, 0, 0, {}, {}, Int(1), 0}});
  m.f.AddItem(4, 21, Item{S("Beyond"), 0, 2, 0, {}, {}, {}, 0, {}}, {Option{S("y"), 0, 0, 0, {}, {}, Int(1), 0}});
  m.f.modelName = "The model";
  Bytes b = m.f.Build();
  Opened o(b);
  ASSERT_EQ(o.status, DDD_OK);
  DddValue v{};
  uint16_t type = 0;
  ASSERT_EQ(ddd_ReadDefaultOption(&o.main, &o.linked, 8, &v, &type), DDD_OK);
  EXPECT_EQ(type, 3);  // option 2: A3, value 8
  uint16_t v16;
  std::memcpy(&v16, v.data, 2);
  EXPECT_EQ(v16, 8);
  ddd_FreeValue(&v);
  EXPECT_EQ(ddd_ReadDefaultOption(&o.main, &o.linked, 20, &v, &type), DDD_EBAD);
  EXPECT_EQ(ddd_ReadDefaultOption(&o.main, &o.linked, 21, &v, &type), DDD_EBAD);
  EXPECT_EQ(ddd_ReadDefaultOption(&o.main, &o.linked, 0x8001, &v, &type), DDD_EBAD);
  EXPECT_EQ(ddd_ReadDefaultOption(&o.main, &o.linked, 4097, &v, &type), DDD_OK);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(Cell(v), 0u);
  ddd_FreeValue(&v);

  uint16_t kind = 0;
  DddRecord* r = nullptr;
  const uint16_t a4 = 9;
  ASSERT_EQ(ddd_GetItem(1, &o.main, &o.linked, 8, &a4, &kind, &r), DDD_OK);
  EXPECT_EQ(kind, 14);
  EXPECT_EQ(W(ddd_GetName(r)), u"A4");
  ddd_FreeRecord(&r);
  const uint16_t missing = 77;
  EXPECT_EQ(ddd_GetItem(1, &o.main, &o.linked, 8, &missing, &kind, &r), DDD_ENOTFOUND);
  const uint32_t on = 1;
  ASSERT_EQ(ddd_GetItem(1, &o.main, &o.linked, 4097, &on, &kind, &r), DDD_OK);
  EXPECT_EQ(W(ddd_GetName(r)), u"Fitted");  // a boolean of declared length 4 is one byte
  ddd_FreeRecord(&r);
  WCHAR* name = nullptr;
  ASSERT_EQ(ddd_GetItemName(&o.main, &o.linked, 259, nullptr, &name), DDD_OK);
  EXPECT_EQ(W(name), u"The model");
  GlobalFree(name);
  const uint16_t paper = 9;
  ASSERT_EQ(ddd_GetItemName(&o.main, &o.linked, 0x8001, &paper, &name), DDD_OK);
  EXPECT_EQ(W(name), u"A4");
  GlobalFree(name);

  ASSERT_EQ(ddd_GetOptionByOrdinal(1, &o.main, &o.linked, 0x8002, 1, &kind, &r), DDD_OK);
  EXPECT_EQ(kind, 5);
  ddd_FreeRecord(&r);
  EXPECT_EQ(ddd_GetOptionByOrdinal(1, &o.main, &o.linked, 0x800B, 1, &kind, &r), DDD_ENOTFOUND);

  DddItemData* d = nullptr;
  ASSERT_EQ(ddd_GetItemData(1, &o.main, &o.linked, 8, 1, &kind, &d), DDD_OK);
  EXPECT_EQ(W(d->name), u"A4");
  EXPECT_EQ(d->value.type, 3);
  ASSERT_NE(d->extra, nullptr);
  EXPECT_EQ(d->extra->length, 3);
  DddRecord* dr = d;
  ddd_FreeRecord(&dr);
  ASSERT_EQ(ddd_GetItemData(1, &o.main, &o.linked, 0x8001, 1, &kind, &d), DDD_OK);
  std::memcpy(&v16, d->value.data, 2);
  EXPECT_EQ(v16, 9);  // the paper's key
  dr = d;
  ddd_FreeRecord(&dr);
  WCHAR* optName = nullptr;
  ASSERT_EQ(ddd_GetOptionValueAt(&o.main, &o.linked, 8, 2, &v, &optName, &type), DDD_OK);
  EXPECT_EQ(W(optName), u"A3");
  GlobalFree(optName);
  ddd_FreeValue(&v);

  auto* opt = o.Get<DddOptionRecord>(4, 8, 1, 1);
  RecordHolder h{opt};
  ASSERT_EQ(ddd_GetOptionTarget(1, &o.main, &o.linked, opt, &kind, &r), DDD_OK);
  EXPECT_EQ(kind, 10);
  ddd_FreeRecord(&r);
}

TEST(DddReader, PictureBelowTheFileHeaderIsRefused) {
  for (uint32_t size : {0u, 13u, 14u}) {
    DddFile f;
    Bytes bmp(size, 0x42);
    f.Add(12, 1, Picture{1, 0, 0, {}, bmp});
    f.Add(12, 2, Picture{3, 0, 0, {}, MakeBitmapFile(1, 1)});  // format 3 is refused
    Bytes b = f.Build();
    Opened o(b);
    DddRecord* r = nullptr;
    EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 12, 1, 0, &r), size < 14 ? DDD_EBAD : DDD_OK) << size;
    ddd_FreeRecord(&r);
    EXPECT_EQ(ddd_ReadRecord(1, &o.main, &o.linked, 12, 2, 0, &r), DDD_EBAD);
  }
}

// Every prefix of a valid file, and files whose offsets or counts were bent,
// answer error codes; nothing is read outside the copy (ASan watches).
TEST(DddReader, TruncatedAndCorruptFilesAnswerErrors) {
  EveryKind m;
  Bytes full = m.f.Build();
  ASSERT_GT(WalkDddBytes(full.data(), full.size()), 25);
  for (size_t n = 0; n < full.size(); n += (n < 600 ? 1 : 7)) {
    Bytes cut(full.begin(), full.begin() + n);
    WalkDddBytes(cut.data(), cut.size());
  }
  // Flip bytes through the whole file: lengths, counts and offsets go wild.
  for (size_t i = 224; i < full.size(); i += 3) {
    Bytes bent = full;
    bent[i] ^= 0xFF;
    WalkDddBytes(bent.data(), bent.size());
  }
}

}  // namespace

}  // namespace ddd_reader_test
