// A driver data file written out field by field from the description of the
// format alone: no layout table of the reader and no writer is used here, so
// a reader and writer that agree on a wrong layout (two record kinds swapped,
// an entry of the wrong width) still fail against these bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/ddd_reader.h"

// Its own names, apart from the other sources of its unity batch.
namespace ddd_bytes_test {

namespace {

using WString = std::basic_string<WCHAR>;

WString W(const WCHAR* s) { return s ? WString(s) : WString(); }
WString W(const char* s) { return WString(s, s + std::strlen(s)); }

// The file as it grows, little-endian unless named otherwise.
struct FileBytes {
  std::vector<uint8_t> b;
  size_t Here() const { return b.size(); }
  void U8(uint8_t v) { b.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // A fixed ANSI field, zero-padded.
  void Fixed(const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  // A stored string in its inline form: the text and its zero byte, every
  // byte inverted.
  void Stored(const std::string& text) {
    for (char c : text) U8(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
    U8(0xFF);
  }
  uint16_t StoredLength(const std::string& text) const { return static_cast<uint16_t>(text.size() + 1); }
  // u16 N and a stored string of length N.
  void Named(const std::string& text) {
    U16(StoredLength(text));
    Stored(text);
  }
  // A list: u32 size word (the bytes after it), u16 count, the elements.
  void IdList(const std::vector<uint16_t>& ids) {
    U32(static_cast<uint32_t>(2 + 2 * ids.size()));
    U16(static_cast<uint16_t>(ids.size()));
    for (uint16_t id : ids) U16(id);
  }
  void EmptyList() {
    U32(2);
    U16(0);
  }
};

// Record kinds in the order of the section index.
const uint16_t kIndexOrder[21] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};
// Kinds whose records this file never asks for: their sections hold only
// entries, a different number each, so that a misplaced section shows.
const uint16_t kCountedOnly[] = {7, 8, 11, 15, 22};

struct Record {
  uint16_t kind, key;
  size_t offset;
};

std::vector<uint8_t> BuildFile() {
  FileBytes f;
  f.Fixed("BYTES.DDD", 64);
  f.Fixed("Tolv:2.3.45", 24);
  f.U32(0);  // not read
  // Data version 5632, big-endian: every versioned field is present.
  f.U8(0x00);
  f.U8(0x00);
  f.U8(0x16);
  f.U8(0x00);
  f.Fixed("Byte Model", 64);
  f.Fixed("", 64);  // no linked file

  // Header entries 0 to 41.
  const size_t entry0 = f.Here();
  f.U32(0);  // patched below
  f.U16(8);           // 1 About logo
  f.U32(2048);        // 2
  f.U16(2);           // 3: stored count of u16
  f.U16(0x3301);
  f.U16(0x3302);
  f.U16(99);          // 4 copies
  f.U8(2);            // 5 colour class
  f.U32(0x06060606);  // 6
  f.U8(7);            // 7
  f.U32(0x08080808);  // 8
  f.U32(0x09090909);  // 9
  f.U16(0x0A0A);      // 10
  f.U32(0x0B0B0B0B);  // 11
  f.U32(0x00010205);  // 12 option mask: bits 0, 2, 9 and 16
  f.Named("profile.icm");  // 13: one element of stored size
  f.U16(3);                // 14: stored count of bytes
  f.U8(0x41);
  f.U8(0x42);
  f.U8(0x43);
  f.U32(0x0F0F0F0F);  // 15
  f.U16(42);          // 16 pages per minute
  for (int i = 0; i <= 5; ++i) f.Named("hs" + std::to_string(i));  // 17-22
  f.U8(2);                                                          // 23 product kind code: kind 3
  f.U16(0x1818);                                                    // 24
  f.U16(0x1919);                                                    // 25
  f.U32(0x00400004);                                                // 26 feature word 0
  f.U16(2);                                                         // 27: stored count of u16
  f.U16(0x2701);
  f.U16(0x2702);
  f.U16(1);  // 28: stored count, elements of stored size (not strings)
  f.U16(3);
  f.U8(1);
  f.U8(2);
  f.U8(3);
  f.Named("open.txt");        // 29
  f.Named("Software\\Base0");  // 30
  f.Named("about1");          // 31
  f.Named("about2");          // 32
  f.Named("Software\\Base1");  // 33
  f.U16(1);                   // 34
  f.U16(0x3401);
  f.U16(2);  // 35 string libraries
  f.Named("lib1.dll");
  f.Named("lib2.dll");
  f.U16(17);  // 36 header strings 6-13 and 16-24
  for (int i = 6; i <= 13; ++i) f.Named("hs" + std::to_string(i));
  for (int i = 16; i <= 24; ++i) f.Named("hs" + std::to_string(i));
  f.Named("devopts");  // 37
  f.Named("about3");   // 38
  f.U16(2);            // 39 feature words 1 and 2
  f.U32(0x00000021);
  f.U32(0x00000300);
  f.U16(7);   // 40 model picture
  f.U16(64);  // 41 paper list capacity
  f.Patch32(entry0, static_cast<uint32_t>(f.Here() - (entry0 + 4)));

  // Section index: size word, two bytes not read, 21 entries of 7 bytes.
  const size_t index = f.Here();
  f.U32(2 + 21 * 7);
  f.U16(0);
  for (int i = 0; i < 21; ++i) {
    f.U8(0);
    f.U8(0);
    f.U8(0);
    f.U32(0);  // patched with the section's offset
  }

  // Records, each: size word, key, fields.
  std::vector<Record> records;
  auto begin = [&](uint16_t kind, uint16_t key) {
    records.push_back({kind, key, f.Here()});
    f.U32(0);  // the size word is not read
    f.U16(key);
  };
  // A feature item (FunctionID 16) with two options of kind 14.
  begin(4, 16);
  f.Named("Duplex");
  f.U8(1);          // attribute
  f.U16(2);         // default: option 2
  f.U16(0x4F4F);    // further number
  // Option keys 1, 2 ... in section order: read as keys and as ordinals alike.
  f.IdList({1, 2});
  f.EmptyList();
  f.EmptyList();
  f.U16(5);  // extra data record
  f.Named("duplex text");
  for (auto [key, name, value] : {std::tuple<uint16_t, const char*, uint16_t>{1, "Off", 1}, {2, "Long edge", 2}}) {
    begin(14, key);
    f.Named(name);
    f.U16(0);  // no target
    f.U16(0);
    f.U16(0x1414);
    f.EmptyList();
    f.EmptyList();
    f.U8(2);  // value field: signed 16-bit
    f.U16(2);
    f.U16(value);
    f.U16(0);  // no extra data
  }
  // An installable option (FunctionID 4097) with one option of kind 13,
  // whose boolean value field says 4 bytes but holds one.
  begin(3, 4097);
  f.Named("Finisher");
  f.U8(0);
  f.U16(1);
  f.U16(0);
  f.IdList({1});
  f.EmptyList();
  f.EmptyList();
  f.U16(0);
  f.Named("finisher text");
  begin(13, 1);
  f.Named("Installed");
  f.U16(0);
  f.U16(0);
  f.U16(0x1313);
  f.EmptyList();
  f.EmptyList();
  f.U8(1);
  f.U16(4);
  f.U8(1);
  f.U16(0);
  begin(18, 5);
  f.U16(3);
  f.U8('x');
  f.U8('y');
  f.U8('z');
  // Size pairs.
  const uint16_t pairs[4][4] = {{100, 200, 300, 400}, {10, 20, 30, 40}, {1, 2, 3, 4}, {5, 6, 7, 8}};
  for (uint16_t k = 1; k <= 4; ++k) {
    begin(17, k);
    for (uint16_t v : pairs[k - 1]) f.U16(v);
  }
  // Range records of kinds 5 and 6, told apart by every field.
  begin(5, 1);
  f.Named("Tray range");
  f.U16(1);
  f.U16(0x5555);
  f.IdList({1, 2});
  f.IdList({9});
  f.U8(0x77);
  f.Named("tray text");
  begin(6, 1);
  f.Named("Bin range");
  f.U16(2);
  f.U16(0x6666);
  f.IdList({3});
  f.EmptyList();
  f.U8(0x88);
  f.Named("bin text");
  // A paper.
  begin(10, 9);
  f.Named("A4");
  f.U8(0x10);
  f.U16(1);  // size
  f.U16(2);  // printable
  f.U16(3);  // margins
  f.U16(0x0109);
  f.U16(0x1A1A);
  f.U8(0x2B);
  f.U16(4);  // fourth pair
  f.U16(0x1010);
  // A picture: format 1, a, b, 2 bytes not read, a bitmap file of 14 + 8 bytes.
  begin(12, 7);
  f.U8(1);
  f.U16(11);
  f.U16(22);
  f.U16(2);
  f.U8(0xEE);
  f.U8(0xEE);
  f.U32(22);
  for (int i = 0; i < 14; ++i) f.U8(0xBF);  // the bitmap file header, skipped
  for (uint8_t i = 1; i <= 8; ++i) f.U8(i);
  // The same picture in format 2, and a format no reader knows.
  for (auto [key, format] : {std::pair<uint16_t, uint8_t>{8, 2}, {9, 3}}) {
    begin(12, key);
    f.U8(format);
    f.U16(33);
    f.U16(44);
    f.U16(0);
    f.U32(14 + 2);
    for (int i = 0; i < 14; ++i) f.U8(0xBF);
    f.U8(0xA1);
    f.U8(0xA2);
  }
  // A placement of that picture.
  begin(9, 2);
  f.EmptyList();
  f.U16(31);
  f.U16(32);
  f.U16(7);
  // A conditional data block.
  begin(16, 3);
  f.EmptyList();
  f.U8(0x61);
  f.U8(0x62);
  f.U16(2);
  f.U8(0xD1);
  f.U8(0xD2);
  // A model flag record.
  begin(19, 3);
  f.Named("Flag");
  f.U8(0x5A);
  f.Named("flag text");
  // A value array of three 32-bit integers.
  begin(20, 4);
  f.U16(0x2020);
  f.U8(10);
  f.U16(4);
  f.U32(2 + 12);
  f.U16(3);
  f.U32(100);
  f.U32(200);
  f.U32(300);
  // Integers of two bytes each: each fills the low half of its cell.
  begin(20, 5);
  f.U16(0x2121);
  f.U8(10);
  f.U16(2);
  f.U32(2 + 4);
  f.U16(2);
  f.U16(0x0102);
  f.U16(0x0304);
  // A preset.
  begin(21, 1);
  f.Named("Preset");
  f.U32(2 + 7);
  f.U16(1);
  f.U16(16);
  f.U8(2);
  f.U16(2);
  f.U16(2);
  // Conditional triples.
  begin(23, 6);
  f.EmptyList();
  f.U32(2 + 6);
  f.U16(1);
  f.U16(0x0A01);
  f.U16(0x0A02);
  f.U16(0x0A03);

  // Sections, in index order; each: size word, count, entries of 7 bytes.
  for (int slot = 0; slot < 21; ++slot) {
    const uint16_t kind = kIndexOrder[slot];
    f.Patch32(index + 6 + 7 * slot + 3, static_cast<uint32_t>(f.Here()));
    std::vector<Record> mine;
    for (const Record& r : records)
      if (r.kind == kind) mine.push_back(r);
    uint16_t dummies = 0;
    for (size_t i = 0; i < std::size(kCountedOnly); ++i)
      if (kCountedOnly[i] == kind) dummies = static_cast<uint16_t>(i + 1);
    f.U32(static_cast<uint32_t>(2 + 7 * (mine.size() + dummies)));
    f.U16(static_cast<uint16_t>(mine.size() + dummies));
    for (const Record& r : mine) {
      f.U8(2);
      f.U16(r.key);
      f.U32(static_cast<uint32_t>(r.offset));
    }
    for (uint16_t i = 0; i < dummies; ++i) {  // never read
      f.U8(2);
      f.U16(static_cast<uint16_t>(100 + i));
      f.U32(0);
    }
  }
  return f.b;
}

struct DddBytes : testing::Test {
  std::vector<uint8_t> file = BuildFile();
  DddImage main{}, linked{};
  void SetUp() override { ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(file.data(), file.size(), &main, nullptr, 2)); }
  void TearDown() override { ddd_CloseBoth(&main, &linked); }

  template <class T>
  T* Get(uint16_t kind, uint32_t ordinal = 1) {
    DddRecord* r = nullptr;
    EXPECT_EQ(DDD_OK, ddd_GetRecordByOrdinal(1, &main, &linked, kind, ordinal, &r)) << "kind " << kind;
    if (r) held.push_back(r);
    return static_cast<T*>(r);
  }
  void TearDownRecords() {
    for (DddRecord*& r : held) ddd_FreeRecord(&r);
    held.clear();
  }
  ~DddBytes() override { TearDownRecords(); }
  std::vector<DddRecord*> held;
};

TEST_F(DddBytes, HeaderAndEntries) {
  DddHeader* h = nullptr;
  ASSERT_EQ(DDD_OK, ddd_ReadHeader(&main, &h));
  EXPECT_EQ(W("BYTES.DDD"), W(h->name));
  EXPECT_EQ(W("Byte Model"), W(h->modelName));
  EXPECT_EQ(2, h->major);
  EXPECT_EQ(3, h->minor);
  EXPECT_EQ(45, h->build);
  EXPECT_EQ(5632u, h->dataVersion);
  DddRecord* hr = h;
  ddd_FreeRecord(&hr);

  struct Entry {
    int key, size;
    uint32_t value;
  } const entries[] = {
      {1, 2, 8},       {2, 4, 2048},      {4, 2, 99},      {5, 1, 2},       {6, 4, 0x06060606},
      {7, 1, 7},       {8, 4, 0x08080808}, {9, 4, 0x09090909}, {10, 2, 0x0A0A}, {11, 4, 0x0B0B0B0B},
      {12, 4, 0x00010205},      {15, 4, 0x0F0F0F0F}, {16, 2, 42},     {23, 1, 2},      {24, 2, 0x1818},
      {25, 2, 0x1919}, {26, 4, 0x00400004}, {40, 2, 7},      {41, 2, 64},
  };
  for (const Entry& e : entries) EXPECT_EQ(e.value, ddd_GetEntryValue(&main, e.key, e.size, 0)) << "entry " << e.key;
  struct Listed {
    int key, size;
    std::vector<uint32_t> values;
  } const lists[] = {
      {3, 2, {0x3301, 0x3302}}, {14, 1, {0x41, 0x42, 0x43}}, {27, 2, {0x2701, 0x2702}},
      {34, 2, {0x3401}},        {39, 4, {0x21, 0x300}},
  };
  for (const Listed& l : lists) {
    ASSERT_EQ(l.values.size(), ddd_GetEntryCount(&main, l.key)) << "entry " << l.key;
    for (size_t i = 0; i < l.values.size(); ++i)
      EXPECT_EQ(l.values[i], ddd_GetEntryValue(&main, l.key, l.size, static_cast<int>(i))) << "entry " << l.key;
  }

  // Header strings: 0-5 from entries 17-22, 6-13 and 16-24 from entry 36.
  for (int number : {0, 1, 2, 3, 4, 5, 6, 9, 13, 16, 20, 24}) {
    WCHAR* s = nullptr;
    ASSERT_EQ(DDD_OK, ddd_GetHeaderString(&main, number, &s)) << number;
    EXPECT_EQ(W(("hs" + std::to_string(number)).c_str()), W(s));
    GlobalFree(s);
  }
  struct Text {
    int key, number;
    const char* text;
  } const texts[] = {{13, 0, "profile.icm"}, {29, 0, "open.txt"}, {31, 0, "about1"}, {32, 0, "about2"},
                     {35, 0, "lib1.dll"},    {35, 1, "lib2.dll"}, {37, 0, "devopts"}, {38, 0, "about3"}};
  for (const Text& t : texts) {
    WCHAR* s = nullptr;
    ASSERT_EQ(DDD_OK, ddd_ReadEntryString(&main, t.key, t.number, &s)) << t.key;
    EXPECT_EQ(W(t.text), W(s)) << t.key;
    GlobalFree(s);
  }
  for (int which : {0, 1}) {
    WCHAR* s = nullptr;
    ASSERT_EQ(DDD_OK, ddd_GetRegistryBasePath(&main, which, &s));
    EXPECT_EQ(W(which ? "Software\\Base1" : "Software\\Base0"), W(s));
    GlobalFree(s);
  }
  uint32_t words[3] = {};
  ddd_GetFeatureFlags(&main, words);
  EXPECT_EQ(0x00400004u, words[0]);
  EXPECT_EQ(0x21u, words[1]);
  EXPECT_EQ(0x300u, words[2]);
  EXPECT_EQ(3, ddd_GetProductKind(&main));
}

TEST_F(DddBytes, EveryKindHasItsOwnSection) {
  const std::pair<uint16_t, uint16_t> counts[] = {
      {3, 1},  {4, 1},  {5, 1},  {6, 1},  {17, 4}, {7, 1},  {8, 2},  {9, 1},  {10, 1}, {11, 3}, {12, 3},
      {13, 1}, {14, 2}, {15, 4}, {16, 1}, {18, 1}, {19, 1}, {20, 2}, {21, 1}, {22, 5}, {23, 1},
  };
  for (auto [kind, count] : counts) EXPECT_EQ(count, ddd_GetRecordCount(&main, kind)) << "kind " << kind;

  auto* range5 = Get<DddRangeRecord>(5);
  auto* range6 = Get<DddRangeRecord>(6);
  ASSERT_TRUE(range5 && range6);
  EXPECT_EQ(W("Tray range"), W(range5->name));
  EXPECT_EQ(0x5555, range5->value);
  EXPECT_EQ(100, range5->first.x);
  EXPECT_EQ(400, range5->second.y);
  EXPECT_EQ(0x77, range5->extraByte);
  EXPECT_EQ(W("tray text"), W(range5->text2));
  uint16_t id = 0;
  EXPECT_EQ(DDD_OK, ddd_GetListEntry(range5, 1, &id));
  EXPECT_EQ(2, id);
  EXPECT_EQ(W("Bin range"), W(range6->name));
  EXPECT_EQ(0x6666, range6->value);
  EXPECT_EQ(10, range6->first.x);
  EXPECT_EQ(40, range6->second.y);
  EXPECT_EQ(0x88, range6->extraByte);

  auto* paper = Get<DddPaperRecord>(10);
  ASSERT_TRUE(paper);
  EXPECT_EQ(9, paper->key);
  EXPECT_EQ(W("A4"), W(paper->name));
  EXPECT_EQ(0x10, paper->attribute);
  EXPECT_EQ(0x0109, paper->paperNumber);
  EXPECT_EQ(0x1A1A, paper->further);
  EXPECT_EQ(0x2B, paper->extraByte);
  EXPECT_EQ(4, paper->fourthKey);
  EXPECT_EQ(0x1010, paper->flags);
  EXPECT_EQ(100, paper->minSize.x);
  EXPECT_EQ(400, paper->maxSize.y);
  EXPECT_EQ(10, paper->minPrintable.x);
  EXPECT_EQ(40, paper->maxPrintable.y);
  EXPECT_EQ(1, paper->margin1.x);
  EXPECT_EQ(4, paper->margin2.y);
  EXPECT_EQ(5, paper->fourth1.x);
  EXPECT_EQ(8, paper->fourth2.y);

  auto* placement = Get<DddPlacementRecord>(9);
  ASSERT_TRUE(placement);
  EXPECT_EQ(31, placement->a);
  EXPECT_EQ(32, placement->b);
  EXPECT_EQ(7, placement->pictureKey);
  auto* block = Get<DddBlockRecord>(16);
  ASSERT_TRUE(block);
  EXPECT_EQ(0x61, block->byte1);
  EXPECT_EQ(0x62, block->byte2);
  ASSERT_EQ(2, block->length);
  EXPECT_EQ(0xD2, block->data[1]);
  auto* flag = Get<DddFlagRecord>(19);
  ASSERT_TRUE(flag);
  EXPECT_EQ(W("Flag"), W(flag->name));
  EXPECT_EQ(0x5A, flag->flag);
  EXPECT_EQ(W("flag text"), W(flag->text2));
  auto* extra = Get<DddExtraRecord>(18);
  ASSERT_TRUE(extra);
  ASSERT_EQ(3, extra->length);
  EXPECT_EQ(0, std::memcmp(extra->data, "xyz", 3));
  auto* preset = Get<DddPresetRecord>(21);
  ASSERT_TRUE(preset);
  EXPECT_EQ(W("Preset"), W(preset->name));
  ASSERT_EQ(1, preset->entries.count);
  EXPECT_EQ(16, preset->entries.items[0].functionId);
  auto* triples = Get<DddTripleRecord>(23);
  ASSERT_TRUE(triples);
  ASSERT_EQ(1, triples->triples.count);
  EXPECT_EQ(0x0A03, triples->triples.items[0].c);

  // Indirect values through the value arrays (kind 20, keys 4 and 5): 32-bit
  // cells, whatever the size of the stored elements.
  auto resolve = [&](uint8_t key, uint16_t count, uint32_t* cells) {
    uint8_t reference[2] = {key, 0};
    DddValue value{};
    value.type = 128;
    value.length = 2;
    value.data = reference;
    value.count = 1;
    ASSERT_EQ(DDD_OK, ddd_ResolveValueArray(&main, &linked, &value)) << int(key);
    ASSERT_EQ(count, value.count) << int(key);
    std::memcpy(cells, value.data, 4u * count);
    ddd_FreeValue(&value);
  };
  uint32_t cells[3] = {};
  resolve(4, 3, cells);
  EXPECT_EQ(300u, cells[2]);
  resolve(5, 2, cells);
  EXPECT_EQ(0x0102u, cells[0]);
  EXPECT_EQ(0x0304u, cells[1]);

  uint16_t a = 0, b = 0;
  DddPictureRecord* picture = ddd_GetEntryPicture(&main, &linked, 40, &a, &b);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(11, a);
  EXPECT_EQ(22, b);
  ASSERT_EQ(8u, picture->dibSize);
  EXPECT_EQ(1, picture->dib[0]);
  EXPECT_EQ(8, picture->dib[7]);
  DddRecord* pr = picture;
  ddd_FreeRecord(&pr);
  // Formats 1 and 2 are pictures; 3 is refused.
  picture = ddd_GetEntryPicture(&main, &linked, 1, &a, &b);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(2, picture->format);
  EXPECT_EQ(33, a);
  ASSERT_EQ(2u, picture->dibSize);
  EXPECT_EQ(0xA2, picture->dib[1]);
  pr = picture;
  ddd_FreeRecord(&pr);
  DddRecord* refused = nullptr;
  EXPECT_EQ(DDD_EBAD, ddd_GetRecordByOrdinal(1, &main, &linked, 12, 3, &refused));
  EXPECT_EQ(nullptr, refused);

  // The accessors of parsed records refuse a record of another kind.
  const WCHAR* text = nullptr;
  DddPoint point{};
  uint16_t n = 0;
  uint8_t byte = 0;
  const DddValue* listed = nullptr;
  const DddPresetEntry* entry = nullptr;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(DDD_EBAD, ddd_GetRangeMin(paper, &point));
  EXPECT_EQ(DDD_EBAD, ddd_GetRangeMax(paper, &point));
  EXPECT_EQ(DDD_EBAD, ddd_GetListEntry(paper, 0, &n));
  EXPECT_EQ(DDD_EBAD, ddd_GetPaperMinSize(range5, &point));
  EXPECT_EQ(DDD_EBAD, ddd_GetPaperMargins(range5, &point, &point));
  EXPECT_EQ(DDD_EBAD, ddd_GetFontListName(range5, 0, &text));
  EXPECT_EQ(DDD_EBAD, ddd_GetFontRecordData(range5, &data, &size));
  EXPECT_EQ(DDD_EBAD, ddd_GetSettingListCount(range5, &n));
  EXPECT_EQ(DDD_EBAD, ddd_GetSettingListEntry(range5, 0, &listed));
  EXPECT_EQ(DDD_EBAD, ddd_GetPjlEntryText(range5, &text));
  EXPECT_EQ(DDD_EBAD, ddd_GetPjlEntryText2(range5, &text));
  EXPECT_EQ(DDD_EBAD, ddd_GetListString(range5, 0, &text));
  EXPECT_EQ(DDD_EBAD, ddd_GetKind19Flag(range5, &byte));
  EXPECT_EQ(DDD_EBAD, ddd_GetPresetCount(range5, &n));
  EXPECT_EQ(DDD_EBAD, ddd_GetPresetEntry(range5, 0, &entry));
}

TEST_F(DddBytes, ItemsAndTheirOptions) {
  auto* feature = Get<DddItemRecord>(4);
  auto* installable = Get<DddItemRecord>(3);
  ASSERT_TRUE(feature && installable);
  EXPECT_EQ(16, feature->key);
  EXPECT_EQ(W("Duplex"), W(feature->name));
  EXPECT_EQ(1, feature->attribute);
  EXPECT_EQ(2, feature->defaultOption);
  EXPECT_EQ(0x4F4F, feature->further);
  ASSERT_EQ(2, feature->options.count);
  EXPECT_EQ(2, feature->options.items[1]);
  EXPECT_EQ(5, feature->extraKey);
  EXPECT_EQ(W("duplex text"), W(feature->text2));
  EXPECT_EQ(4097, installable->key);
  EXPECT_EQ(W("finisher text"), W(installable->text2));

  // Options of a feature item are kind 14, of an installable option kind 13.
  struct Case {
    uint16_t functionId, option;
    uint16_t kind;
    const char* name;
  } const cases[] = {{16, 1, 14, "Off"}, {16, 2, 14, "Long edge"}, {4097, 1, 13, "Installed"}};
  for (const Case& c : cases) {
    uint16_t kind = 0;
    DddRecord* r = nullptr;
    ASSERT_EQ(DDD_OK, ddd_GetOptionByOrdinal(1, &main, &linked, c.functionId, c.option, &kind, &r)) << c.name;
    EXPECT_EQ(c.kind, kind) << c.name;
    EXPECT_EQ(W(c.name), W(static_cast<DddOptionRecord*>(r)->name));
    ddd_FreeRecord(&r);
  }
  auto* installed = Get<DddOptionRecord>(13);
  ASSERT_TRUE(installed);
  EXPECT_EQ(0x1313, installed->further);
  EXPECT_EQ(1, installed->value.type);
  ASSERT_NE(nullptr, installed->value.data);
  EXPECT_EQ(1, *static_cast<const uint8_t*>(installed->value.data));
  EXPECT_EQ(0, installed->extraKey);  // read right after the one byte of the boolean

  // An item's own option n, or its default option.
  struct OfItem {
    DddItemRecord* item;
    int useDefault;
    uint16_t option, kind;
    const char* name;
  } const ofItem[] = {{installable, 0, 1, 13, "Installed"}, {feature, 1, 0, 14, "Long edge"}, {feature, 0, 1, 14, "Off"}};
  for (const OfItem& c : ofItem) {
    uint16_t kind = 0;
    DddRecord* r = nullptr;
    ASSERT_EQ(DDD_OK, ddd_GetItemOption(1, c.useDefault, &main, &linked, c.item, c.option, &kind, &r)) << c.name;
    EXPECT_EQ(c.kind, kind) << c.name;
    EXPECT_EQ(W(c.name), W(ddd_GetName(r)));
    ddd_FreeRecord(&r);
  }

  // Options found by key and by value.
  struct ByValue {
    uint16_t functionId;
    uint16_t option;
    int16_t value;
    uint16_t kind;
    const char* name;
  } const byValue[] = {{16, 2, 2, 14, "Long edge"}, {16, 1, 1, 14, "Off"}, {4097, 1, 1, 13, "Installed"}};
  for (const ByValue& c : byValue) {
    DddRecord* r = nullptr;
    ASSERT_EQ(DDD_OK, ddd_ReadRecord(1, &main, &linked, c.functionId == 16 ? 4 : 3, c.functionId, c.option, &r))
        << c.name;
    EXPECT_EQ(c.kind, r->kind) << c.name;
    EXPECT_EQ(W(c.name), W(ddd_GetName(r)));
    ddd_FreeRecord(&r);
    WCHAR* name = nullptr;
    ASSERT_EQ(DDD_OK, ddd_GetRecordName(&main, &linked, c.functionId == 16 ? 4 : 3, c.functionId, c.option, &name));
    EXPECT_EQ(W(c.name), W(name));
    GlobalFree(name);
    uint16_t kind = 0;
    const uint32_t flag = 1;  // a boolean setting's 32-bit cell
    const void* v = c.functionId == 16 ? static_cast<const void*>(&c.value) : static_cast<const void*>(&flag);
    ASSERT_EQ(DDD_OK, ddd_GetItem(1, &main, &linked, c.functionId, v, &kind, &r)) << c.name;
    EXPECT_EQ(c.kind, kind) << c.name;
    EXPECT_EQ(W(c.name), W(ddd_GetName(r)));
    ddd_FreeRecord(&r);
  }

  // The default option's value, and the item's extra data.
  DddValue value{};
  uint16_t type = 0;
  ASSERT_EQ(DDD_OK, ddd_ReadDefaultOption(&main, &linked, 16, &value, &type));
  EXPECT_EQ(2, type);
  int16_t v = 0;
  std::memcpy(&v, value.data, 2);
  EXPECT_EQ(2, v);
  ddd_FreeValue(&value);
  DddExtraRecord* extra = nullptr;
  ASSERT_EQ(DDD_OK, ddd_GetExtraData(&main, &linked, feature, &extra));
  EXPECT_EQ(0, std::memcmp(extra->data, "xyz", 3));
  DddRecord* er = extra;
  ddd_FreeRecord(&er);
  // Bits 0, 2, 9 and 16 of the option mask mask 4097 + n and 4129 + n.
  for (auto [functionId, unmasked] : {std::pair<uint16_t, int>{4097, 0}, {4098, 1}, {4131, 0}, {4105, 1},
                                      {4106, 0}, {4138, 0}, {4113, 0}, {4114, 1}, {4161, 1}}) {
    EXPECT_EQ(unmasked, ddd_IsOptionUnmasked(&main, &linked, functionId)) << functionId;
  }
}

}  // namespace

}  // namespace ddd_bytes_test
