#include "core/font_substitution.h"

#include <gtest/gtest.h>

#include "tests/core/office_printer.h"
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ddd_reader.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "tools/ddd/ddd_writer.h"

using namespace dddw;

namespace {

using WString = std::basic_string<WCHAR>;
using Pairs = std::vector<std::pair<WString, WString>>;

// A settings model over a main DDD image made in memory.
struct Model {
  DddImage main{}, linked{};
  SettingsModel model{};
  explicit Model(const DddFile& file) {
    DddFile copy = file;
    const Bytes bytes = copy.Build();
    EXPECT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
    model.main = &main;
    model.linked = &linked;
  }
  ~Model() { ddd_CloseBoth(&main, &linked); }
};

Font FontFor(const std::string& device, const std::vector<std::string>& trueTypes) {
  Font f{};
  f.name = S(device);
  for (const std::string& t : trueTypes) f.names1.push_back(S(t));
  return f;
}

// The table's pairs in order; fails the test on a malformed table.
Pairs Read(const WCHAR* table) {
  Pairs pairs;
  EXPECT_NE(0u, fsub_TableSize(table));
  for (const WCHAR* p = table; *p;) {
    WString first(p);
    p += first.size() + 1;
    WString second(p);
    p += second.size() + 1;
    pairs.emplace_back(first, second);
  }
  return pairs;
}

WCHAR* Table(const Pairs& pairs) {
  WCHAR* table = static_cast<WCHAR*>(GlobalAlloc(GPTR, sizeof(WCHAR)));
  for (const auto& p : pairs) {
    WCHAR* next = fsub_SetPair(table, p.first.c_str(), p.second.c_str());
    GlobalFree(table);
    table = next;
  }
  return table;
}

WString W(const char* s) { return WString(s, s + std::strlen(s)); }

TEST(FontSubstitution, DefaultFromFontRecordsInOrder) {
  DddFile file;
  file.Add(11, 1, FontFor("Courier", {"Courier New", "Lucida Console"}));
  file.Add(11, 2, FontFor("Times", {"Times New Roman"}));
  Model m(file);
  WCHAR* table = fsub_BuildDefault(&m.model);
  ASSERT_NE(nullptr, table);
  const Pairs expected = {{W("Courier New"), W("Courier")}, {W("Lucida Console"), W("Courier")},
                          {W("Times New Roman"), W("Times")}};
  EXPECT_EQ(expected, Read(table));
  EXPECT_EQ(1279u, GlobalSize(table));
  EXPECT_EQ(WString(TEXT("Times")), WString(fsub_FindSubstitute(table, TEXT("Times New Roman"))));
  EXPECT_EQ(nullptr, fsub_FindSubstitute(table, TEXT("times new roman")));  // exact, case-sensitive
  EXPECT_EQ(nullptr, fsub_FindSubstitute(table, TEXT("Courier")));          // device names are not keys
  GlobalFree(table);
}

TEST(FontSubstitution, DefaultWithoutRecordsIsTheTerminatorAlone) {
  DddFile file;
  Model m(file);
  WCHAR* table = fsub_BuildDefault(&m.model);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(2u, fsub_TableSize(table));
  GlobalFree(table);
  EXPECT_EQ(nullptr, fsub_BuildDefault(nullptr));
}

TEST(FontSubstitution, DefaultGrowsAndKeepsEveryPair) {
  // 16 pairs of 82 bytes: 1312 bytes do not fit the first 1279-byte block.
  DddFile file;
  std::vector<std::string> names;
  for (int i = 0; i < 16; ++i) names.push_back("TrueType family name number " + std::to_string(10 + i));
  file.Add(11, 1, FontFor("DeviceOne", names));
  Model m(file);
  WCHAR* table = fsub_BuildDefault(&m.model);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(2559u, GlobalSize(table));
  const Pairs pairs = Read(table);
  ASSERT_EQ(16u, pairs.size());
  EXPECT_EQ(W("TrueType family name number 25"), pairs[15].first);
  EXPECT_EQ(1314u, fsub_TableSize(table));
  GlobalFree(table);
}

TEST(FontSubstitution, DefaultFailsWholeOnABadRecordOrNoMemory) {
  DddFile file;
  file.Add(11, 1, FontFor("Courier", {"Courier New"}));
  Font nameless = FontFor("", {"Arial"});
  nameless.name = Str{};  // no device font name
  file.Add(11, 2, nameless);
  Model m(file);
  const size_t live = winsys::sim::LiveGlobalBlocks();
  EXPECT_EQ(nullptr, fsub_BuildDefault(&m.model));
  EXPECT_EQ(live, winsys::sim::LiveGlobalBlocks());

  DddFile good;
  std::vector<std::string> names(20, "A long TrueType family name");
  good.Add(11, 1, FontFor("Device", names));
  Model g(good);
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1, 1);  // the growth fails
  EXPECT_EQ(nullptr, fsub_BuildDefault(&g.model));
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 0);
  EXPECT_EQ(live, winsys::sim::LiveGlobalBlocks());
}

TEST(FontSubstitution, SetPairReplacesRemovesAppendsOrCopies) {
  const Pairs base = {{W("Arial"), W("Helvetica")}, {W("Courier New"), W("Courier")}};
  struct Case {
    const char* name;
    const WCHAR* device;
    Pairs expected;
  } cases[] = {
      {"Arial", TEXT("Swiss"), {{W("Arial"), W("Swiss")}, {W("Courier New"), W("Courier")}}},
      {"Arial", nullptr, {{W("Courier New"), W("Courier")}}},
      {"Symbol", TEXT("Sym"), {{W("Arial"), W("Helvetica")}, {W("Courier New"), W("Courier")}, {W("Symbol"), W("Sym")}}},
      {"Symbol", nullptr, base},
      {"arial", nullptr, base},  // case differs: not the same name
  };
  for (const Case& c : cases) {
    WCHAR* table = Table(base);
    WCHAR* next = fsub_SetPair(table, W(c.name).c_str(), c.device);
    ASSERT_NE(nullptr, next) << c.name;
    EXPECT_EQ(c.expected, Read(next)) << c.name;
    EXPECT_EQ(base, Read(table));  // the old table is left as it was
    GlobalFree(next);
    GlobalFree(table);
  }
  WCHAR* one = Table({{W("Arial"), W("Helvetica")}});
  WCHAR* none = fsub_SetPair(one, TEXT("Arial"), nullptr);
  EXPECT_EQ(2u, fsub_TableSize(none));
  EXPECT_EQ(nullptr, fsub_SetPair(nullptr, TEXT("Arial"), nullptr));
  EXPECT_EQ(nullptr, fsub_SetPair(one, nullptr, TEXT("x")));
  // A pair holds at most 76 characters with its two terminators.
  const WString name(40, 'n');
  EXPECT_EQ(nullptr, fsub_SetPair(one, name.c_str(), WString(35, 'd').c_str()));
  WCHAR* fits = fsub_SetPair(one, name.c_str(), WString(34, 'd').c_str());
  EXPECT_NE(nullptr, fits);
  GlobalFree(fits);
  GlobalFree(none);
  GlobalFree(one);
}

TEST(FontSubstitution, MalformedTableIsNeverReadPastItsBlock) {
  // A block of pairs without the final terminator, as damaged stored data could be.
  WCHAR* table = static_cast<WCHAR*>(GlobalAlloc(GPTR, 8 * sizeof(WCHAR)));
  const WCHAR text[] = {'A', 0, 'B', 0, 'C', 'C', 'C', 'C'};
  std::memcpy(table, text, sizeof text);
  EXPECT_EQ(0u, fsub_TableSize(table));
  EXPECT_EQ(nullptr, fsub_FindSubstitute(table, TEXT("A")));
  EXPECT_EQ(nullptr, fsub_SetPair(table, TEXT("A"), nullptr));
  GlobalFree(table);
}


// A printer of the sample model in the spooler.
struct StoredTable : OfficePrinter {
  DWORD StoredSize() {
    winsys::sim::PrinterValue value;
    if (!winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"FontSubTableSize", &value)) return 0;
    DWORD size = 0;
    std::memcpy(&size, value.data.data(), sizeof size);
    return size;
  }
};

TEST_F(StoredTable, SaveLoadAndDefaults) {
  EXPECT_EQ(nullptr, fsub_LoadStored(printer));
  SettingsModel* model = ddm_Open(printer);
  ASSERT_NE(nullptr, model);
  WCHAR* builtin = fsub_BuildDefault(model);
  ASSERT_NE(nullptr, builtin);
  WCHAR* loaded = fsub_Load(printer);  // nothing stored: the model's default
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(Read(builtin), Read(loaded));
  GlobalFree(loaded);

  ASSERT_EQ(1, fsub_InstallDefault(printer, nullptr, model));
  EXPECT_EQ(fsub_TableSize(builtin), StoredSize());
  WCHAR* changed = Table({{W("Arial"), W("Swiss")}});
  ASSERT_EQ(1, fsub_Save(printer, nullptr, changed));
  EXPECT_EQ(1, fsub_InstallDefault(printer, nullptr, model));  // stored already: kept
  loaded = fsub_Load(printer);
  EXPECT_EQ(Read(changed), Read(loaded));
  GlobalFree(loaded);

  WCHAR* empty = fsub_SetPair(changed, TEXT("Arial"), nullptr);
  ASSERT_EQ(1, fsub_Save(printer, nullptr, empty));
  EXPECT_EQ(2u, StoredSize());
  loaded = fsub_LoadStored(printer);
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(2u, fsub_TableSize(loaded));
  for (WCHAR* t : {loaded, empty, changed, builtin}) GlobalFree(t);
  ddm_Close(model);
}

TEST_F(StoredTable, DamagedStoredTableIsRefused) {
  const WCHAR unterminated[] = {'A', 0, 'B', 0, 'C', 'C'};
  ASSERT_EQ(1, prv_SetPrinterTable(printer, unterminated, sizeof unterminated, TABLE_FONT_SUBSTITUTION));
  EXPECT_EQ(nullptr, fsub_LoadStored(printer));
  const BYTE odd[] = {0, 0, 0};
  ASSERT_EQ(1, prv_SetPrinterTable(printer, odd, sizeof odd, TABLE_FONT_SUBSTITUTION));
  EXPECT_EQ(nullptr, fsub_LoadStored(printer));
  EXPECT_EQ(0, fsub_Save(printer, nullptr, nullptr));
}

}  // namespace
