// The DDD reader on files: opening a main file and its linked file from the
// driver folder, string libraries, the locale rules of defaults and the probe
// of the account component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <objbase.h>
#include <windows.h>
#include <winsys/sim.h>

#include "core/account_component.h"
#include "core/ddd_reader.h"
#include "core/module_state.h"
#include "core/system_info.h"
#include "module_fixture.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace ddd_files_test {

using namespace dddw;

namespace {

std::u16string W(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

void Put(const WCHAR* path, const Bytes& bytes) {
  std::string host = winsys::sim::HostPath(path);
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void CopySample(const std::string& name, const WCHAR* to) {
  std::ifstream in(std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name, std::ios::binary);
  Put(to, Bytes(std::istreambuf_iterator<char>(in), {}));
}

struct DddFiles : DriverModuleTest {
  DddImage main{}, linked{};
  void SetUp() override {
    DriverModuleTest::SetUp();
    ddd_ForgetCountryValues();
    sys_ForgetCaches();
  }
  void TearDown() override {
    ddd_CloseBoth(&main, &linked);
    DriverModuleTest::TearDown();
  }
  void PlaceLibrary() {
    ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Drivers\\x64\\VMZ220ST.DLL"), tolv_build::BuildPath(TOLV_STRING_LIBRARY)));
  }
  // A model whose entry 35 names `libraries` and whose header strings 0-3 hold the given fields.
  void OpenWithStrings(const std::vector<Str>& libraries, const std::vector<Str>& strings) {
    DddFile f;
    f.fileName = "STR.DDD";
    if (!libraries.empty()) f.SetEntryStrings(35, libraries);
    for (size_t i = 0; i < strings.size(); ++i) f.SetEntryStrings(17 + static_cast<int>(i), {strings[i]});
    Put(TEXT("C:\\Drivers\\x64\\STR.DDD"), f.Build());
    ASSERT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\STR.DDD"), &main, &linked), DDD_OK);
  }
  std::u16string HeaderString(int n) {
    WCHAR* s = nullptr;
    EXPECT_EQ(ddd_GetHeaderString(&main, n, &s), DDD_OK);
    std::u16string text = W(s);
    GlobalFree(s);
    return text;
  }
};

TEST_F(DddFiles, SampleModelOpensWithLinkedFileAndStringLibrary) {
  CopySample("VMZ220B.DDD", TEXT("C:\\Drivers\\x64\\VMZ220B.DDD"));
  CopySample("VMZ220BX.DDD", TEXT("C:\\Drivers\\x64\\VMZ220BX.DDD"));
  PlaceLibrary();
  ASSERT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\VMZ220B.DDD"), &main, &linked), DDD_OK);
  EXPECT_EQ(linked.loaded, 1u);
  EXPECT_EQ(linked.owner, &main);
  WCHAR* name = nullptr;
  ASSERT_EQ(ddd_GetItemName(&main, &linked, 8, nullptr, &name), DDD_OK);
  EXPECT_EQ(W(name), u"Paper Size");  // a reference into the string library
  GlobalFree(name);
  ASSERT_EQ(ddd_GetItemName(&main, &linked, 4103, nullptr, &name), DDD_OK);  // an item of the linked file
  EXPECT_EQ(W(name), u"Duplex Unit");
  GlobalFree(name);
  DddValue v{};
  uint16_t type = 0;
  ASSERT_EQ(ddd_GetDefaultValue(&main, &linked, 4103, &v, &type), DDD_OK);
  EXPECT_EQ(type, 1);
  ddd_FreeValue(&v);
  WCHAR* about = nullptr;
  ASSERT_EQ(ddd_ReadEntryString(&main, 31, 0, &about), DDD_OK);
  EXPECT_EQ(W(about), u"Verdalyne MZ220 b printer driver");
  GlobalFree(about);
}

TEST_F(DddFiles, OpenRefusesNamesAndMissingFiles) {
  DddFile f;
  Bytes bytes = f.Build();
  struct Case {
    const WCHAR* path;
    int status;
  };
  const Case cases[] = {{TEXT("C:\\Drivers\\x64\\lower.ddd"), DDD_OK},  {TEXT("C:\\Drivers\\x64\\Mixed.DdD"), DDD_OK},
                        {TEXT("C:\\Drivers\\x64\\short.dd"), DDD_EBAD}, {TEXT("C:\\Drivers\\x64\\noddd"), DDD_EBAD},
                        {TEXT("C:\\Drivers\\x64\\long.DDDX"), DDD_EBAD}, {TEXT("C:\\Driver.ddd\\none"), DDD_EBAD}};
  for (const Case& c : cases) {
    Put(c.path, bytes);
    EXPECT_EQ(ddd_Open(c.path, &main, &linked), c.status) << winsys::sim::HostPath(c.path);
    ddd_CloseBoth(&main, &linked);
  }
  EXPECT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\missing.DDD"), &main, &linked), DDD_EBAD);
  // A linked file that is named but missing fails the open and leaves nothing loaded.
  f.linkedName = "GONE.DDD";
  Put(TEXT("C:\\Drivers\\x64\\WITHLINK.DDD"), f.Build());
  EXPECT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\WITHLINK.DDD"), &main, &linked), DDD_EBAD);
  EXPECT_EQ(main.loaded, 0u);
  EXPECT_EQ(linked.loaded, 0u);
  // A linked name of 64 characters without a zero byte is taken whole.
  std::string name64 = std::string(60, 'L') + ".DDD";
  f.linkedName = name64;
  DddFile l(false);
  Put(TEXT("C:\\Drivers\\x64\\FULL.DDD"), f.Build());
  Put((std::u16string(u"C:\\Drivers\\x64\\") + std::u16string(name64.begin(), name64.end())).c_str(), l.Build());
  EXPECT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\FULL.DDD"), &main, &linked), DDD_OK);
  EXPECT_EQ(linked.loaded, 1u);
}

// A small file is read into its copy, a large one copied from a mapping:
// the answers are the same. Bytes past the file's records change nothing.
TEST_F(DddFiles, LargeFilesAnswerAsSmallOnes) {
  CopySample("VMZ220BX.DDD", TEXT("C:\\Drivers\\x64\\VMZ220BX.DDD"));
  std::ifstream in(std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/VMZ220B.DDD", std::ios::binary);
  const Bytes sample{std::istreambuf_iterator<char>(in), {}};
  const size_t readWhole = size_t{1} << 20;
  const std::vector<std::pair<const WCHAR*, size_t>> files = {{TEXT("C:\\Drivers\\x64\\VMZ220B.DDD"), 0},
                                                              {TEXT("C:\\Drivers\\x64\\ATLIMIT.DDD"), readWhole},
                                                              {TEXT("C:\\Drivers\\x64\\PASTLIMIT.DDD"), readWhole + 1}};
  std::vector<std::vector<uint32_t>> answers;
  for (const auto& [path, size] : files) {
    Bytes bytes = sample;
    if (size) bytes.resize(size, 0);
    Put(path, bytes);
    ASSERT_EQ(ddd_Open(path, &main, &linked), DDD_OK);
    EXPECT_EQ(main.length, bytes.size());
    std::vector<uint32_t> got;
    for (uint16_t kind : {3, 4}) {
      for (uint16_t i = 1; i <= ddd_GetRecordCount(&main, kind); ++i) {
        DddRecord* r = nullptr;
        ASSERT_EQ(ddd_GetRecordByOrdinal(0, &main, &linked, kind, i, &r), DDD_OK);
        DddValue v{};
        uint16_t type = 0;
        got.push_back(ddd_GetDefaultValue(&main, &linked, static_cast<DddItemRecord*>(r)->key, &v, &type));
        got.push_back(type);
        uint32_t cell = 0;
        if (v.data && v.owned == kOwnedBytes) std::memcpy(&cell, v.data, std::min<size_t>(v.length, 4));
        got.push_back(cell);
        ddd_FreeValue(&v);
        ddd_FreeRecord(&r);
      }
    }
    ddd_CloseBoth(&main, &linked);
    answers.push_back(got);
  }
  EXPECT_GT(answers[0].size(), 60u);
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_EQ(answers[2], answers[0]);
  // An empty file can be neither read nor mapped.
  Put(TEXT("C:\\Drivers\\x64\\EMPTY.DDD"), {});
  EXPECT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\EMPTY.DDD"), &main, &linked), DDD_EBAD);
}

TEST_F(DddFiles, ReferencesReadTheStringLibraries) {
  PlaceLibrary();
  // Kind 1 is entry 35's string 0, kind 3 its string 2; an id the library lacks gives an empty text.
  OpenWithStrings({S("VMZ220ST.DLL"), S("NOTHERE.DLL"), S("VMZ220ST.DLL")},
                  {Ref(1, 1001), Ref(3, 1200), Ref(1, 4242), Ref(2, 1001)});
  EXPECT_EQ(HeaderString(0), u"Paper Size");
  EXPECT_EQ(HeaderString(1), u"Large-Capacity Tray");
  EXPECT_EQ(HeaderString(2), u"");
  // A kind-2 library that cannot be loaded: that one string is decoded inline.
  EXPECT_EQ(HeaderString(3).size(), 6u);
  EXPECT_EQ(HeaderString(0), u"Paper Size");
}

TEST_F(DddFiles, AFailingKind1LibrarySwitchesReferencesOffForTheModel) {
  OpenWithStrings({S("VMZ220ST.DLL")}, {Ref(1, 1001), Ref(1, 1200)});
  const std::u16string inlineForm = HeaderString(0);
  EXPECT_EQ(inlineForm.size(), 6u);  // the reference's bytes, inverted
  PlaceLibrary();                     // too late: the model keeps decoding inline
  EXPECT_EQ(HeaderString(1).size(), 6u);
  ddd_CloseBoth(&main, &linked);
  ASSERT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\STR.DDD"), &main, &linked), DDD_OK);
  EXPECT_EQ(HeaderString(1), u"Large-Capacity Tray");  // a new model tries again
}

// The locale rules of defaults: paper sizes in Letter regions, the country values.
TEST_F(DddFiles, LocaleRulesAdjustDefaults) {
  struct Case {
    const char16_t* country;  // LOCALE_ICOUNTRY
    uint32_t word0, word1;
    uint16_t id;
    uint32_t expected;
  };
  const Case cases[] = {
      {u"1", 0x00400000, 0, 8, 1},          // Letter region: paper 1
      {u"1", 0x00400000, 0, 327, 3},        // ... 3 for the custom unit
      {u"1", 0, 0, 8, 9},                   // bit 22 off: the DDD default
      {u"49", 0x00400000, 0, 8, 9},         // not a Letter region
      {u"52", 0x00400000, 0, 1824, 1},      //
      {u"81", 0, 0x1, 4356, 1},             // first country value of 81
      {u"86", 0, 0x1, 4356, 2},             //
      {u"86", 0, 0x81, 4356, 1},            // with bit 39: 2 becomes 1
      {u"593", 0, 0x81, 4356, 0},           // ... and 3 becomes 0
      {u"999", 0, 0x1, 4356, 0},            // not in the table
      {u"86", 0, 0x2, 4358, 1},             // second country value
      {u"86", 0, 0x0, 4358, 7},             // bit 33 off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " in " + std::string(c.country, c.country + std::u16string(c.country).size()));
    winsys::sim::SetLocaleValue(LOCALE_ICOUNTRY, c.country);
    ddd_ForgetCountryValues();
    sys_ForgetCaches();
    DddFile f;
    f.fileName = "LOC.DDD";
    f.SetEntry(26, {c.word0});
    f.SetEntry(39, {c.word1});
    uint16_t kind = 0, key = 0;
    ddd_MapFunctionId(c.id, nullptr, &kind, &key);
    f.AddItem(kind, c.id, Item{S("x"), 0, 2, 0, {}, {}, {}, 0, {}},
              {Option{S("a"), 0, 0, 0, {}, {}, U16(7), 0}, Option{S("b"), 0, 0, 0, {}, {}, U16(c.id == 4356 || c.id == 4358 ? 7 : 9), 0}});
    Put(TEXT("C:\\Drivers\\x64\\LOC.DDD"), f.Build());
    ASSERT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\LOC.DDD"), &main, &linked), DDD_OK);
    DddValue v{};
    uint16_t type = 0;
    ASSERT_EQ(ddd_GetDefaultValue(&main, &linked, c.id, &v, &type), DDD_OK);
    uint16_t got = 0;
    std::memcpy(&got, v.data, 2);
    EXPECT_EQ(got, c.expected);
    ddd_FreeValue(&v);
    ddd_CloseBoth(&main, &linked);
  }
  // An unreadable locale keeps the DDD default (254 is never written).
  winsys::sim::FailCall("GetLocaleInfoW", ERROR_INVALID_PARAMETER, winsys::sim::kAlways);
  ddd_ForgetCountryValues();
  EXPECT_EQ(ddd_GetCountryValue(1, 0), 254);
  // The value is computed once: later flags do not change it.
  winsys::sim::FailCall("GetLocaleInfoW", ERROR_INVALID_PARAMETER, 0);
  winsys::sim::SetLocaleValue(LOCALE_ICOUNTRY, u"86");
  ddd_ForgetCountryValues();
  EXPECT_EQ(ddd_GetCountryValue(1, 0), 2);
  EXPECT_EQ(ddd_GetCountryValue(1, 1), 2);
}

// The units default follows the UI language of the resource file: 1 unless Japanese.
TEST_F(DddFiles, UnitsDefaultFollowsTheUiLanguage) {
  DddFile f;
  f.fileName = "UNITS.DDD";
  f.AddItem(4, 1804, Item{S("Units"), 0, 1, 0, {}, {}, {}, 0, {}},
            {Option{S("mm"), 0, 0, 0, {}, {}, U16(0), 0}, Option{S("in"), 0, 0, 0, {}, {}, U16(1), 0}});
  Put(TEXT("C:\\Drivers\\x64\\UNITS.DDD"), f.Build());
  ASSERT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\UNITS.DDD"), &main, &linked), DDD_OK);
  for (bool placed : {false, true}) {
    if (placed) PlaceResourceFile();  // UI language 1033
    DddValue v{};
    uint16_t type = 0;
    ASSERT_EQ(ddd_GetDefaultValue(&main, &linked, 1804, &v, &type), DDD_OK);
    EXPECT_EQ(*static_cast<uint8_t*>(v.data), placed ? 1 : 0);  // no resource file: the DDD default
    ddd_FreeValue(&v);
  }
}

struct FakeComponent : IUnknown {
  int refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = this;
    ++refs;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST_F(DddFiles, AccountComponentProbe) {
  const CLSID clsid = {0xBC594EE3, 0xBD02, 0x4066, {0x97, 0x75, 0x4B, 0xAD, 0xDA, 0x21, 0x82, 0x6E}};
  FakeComponent component;
  int created = 0;
  winsys::sim::RegisterComponent(clsid, [&](REFIID iid, void** object) {
    ++created;
    return component.QueryInterface(iid, object);
  });
  for (uint32_t word1 : {0u, 0x800u}) {
    DddFile f;
    f.fileName = "COM.DDD";
    f.SetEntry(39, {word1});
    Put(TEXT("C:\\Drivers\\x64\\COM.DDD"), f.Build());
    ASSERT_EQ(ddd_Open(TEXT("C:\\Drivers\\x64\\COM.DDD"), &main, &linked), DDD_OK);
    int present = -1;
    EXPECT_EQ(sys_HasAccountComServer(&main, &present), 1);
    EXPECT_EQ(present, word1 ? 1 : 0);
    EXPECT_EQ(created, word1 ? 1 : 0);  // feature bit 43 off: no COM at all
    EXPECT_EQ(component.refs, 1);        // released at once
    EXPECT_EQ(winsys::sim::ComInitializations(), 0);
    if (word1) {
      winsys::sim::RemoveComponent(clsid);
      EXPECT_EQ(sys_HasAccountComServer(&main, &present), 1);
      EXPECT_EQ(present, 0);
    }
    ddd_CloseBoth(&main, &linked);
  }
  EXPECT_EQ(sys_HasAccountComServer(&main, nullptr), 0);
}

}  // namespace

}  // namespace ddd_files_test
