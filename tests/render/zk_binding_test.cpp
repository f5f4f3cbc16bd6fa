// The drawing-library binding: the library's name, the parameter blocks from
// the settings, opening the stand-in on a spooler job of the sample printer,
// image data in pieces and the counted pool.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_model.h"
#include "core/value_link.h"
#include "render/job/zk_binding.h"
#include "standins/zk/zk_standin.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/install/sample_install.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace zk_binding_test {

namespace {

TEST(ZkNames, LibraryNameRewriting) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"ZK?S220.DLL", u"ZKzd220.DLL"}, {u"ZK?s220.DLL", u"ZKzd220.DLL"}, {u"ZK?X220.DLL", u"ZK?X220.DLL"},
      {u"ZKS220.DLL", u"ZKS220.DLL"},   {u"?Sxx.DLL", u"?Sxx.DLL"},        // index 0 is never examined
      {u"A?S", u"Azd"},                  // 3 characters: the search starts at the last one
      {u"A?S?SL.DLL", u"A?SzdL.DLL"},   // the last '?' before the extension wins
      {u"AB?S.?S", u"ABzd.?S"},          // a '?' in the last four characters is not examined
  };
  for (const Case& c : cases) {
    std::u16string name = c.in;
    zkb_RewriteLibraryName(&name[0]);
    EXPECT_EQ(std::u16string(c.out), name.c_str()) << std::string(name.begin(), name.end());
  }
  std::u16string companion = u"ZK?S2?0.DLL";
  zkb_MarkCompanionName(&companion[0]);
  EXPECT_EQ(u"ZK?S2I0.DLL", companion);
  companion = u"?ZK.DLL";
  zkb_MarkCompanionName(&companion[0]);
  EXPECT_EQ(u"?ZK.DLL", companion);
  zkb_MarkCompanionName(nullptr);
  EXPECT_EQ(0, zkb_RewriteLibraryName(nullptr));
}

TEST(ZkPool, CountsLiveBlocks) {
  OutputChannel channel = {};
  EXPECT_EQ(nullptr, zkb_PoolAlloc(&channel, 0));
  EXPECT_EQ(0u, channel.pooled);
  void* a = zkb_PoolAlloc(&channel, 1);
  void* b = zkb_PoolAlloc(&channel, 16);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(0, static_cast<uint8_t*>(b)[15]);
  EXPECT_EQ(2u, channel.pooled);
  zkb_PoolFree(&channel, a);
  zkb_PoolFree(&channel, nullptr);
  EXPECT_EQ(1u, channel.pooled);
  zkb_PoolFree(&channel, b);
  EXPECT_EQ(0u, channel.pooled);
  EXPECT_EQ(nullptr, zkb_PoolAlloc(nullptr, 8));
}

TEST(ZkNames, MulDivRoundsHalvesUp) {
  EXPECT_EQ(7200, zkb_MulDivRound(3048, 600, 254));
  EXPECT_EQ(21260, zkb_MulDivRound(9000, 600, 254));
  EXPECT_EQ(3, zkb_MulDivRound(5, 1, 2));   // 2.5 goes up
  EXPECT_EQ(2, zkb_MulDivRound(24, 1, 10)); // 2.4 stays
  int16_t whole = 0;
  float exact = 0;
  zkb_MulDivBoth(10, 1, 4, &whole, &exact);
  EXPECT_EQ(3, whole);
  EXPECT_FLOAT_EQ(2.5f, exact);
}

// Settings buffers over the item engine linked into the test, as the renderer
// reaches it once tolvdm is bound.
struct SettingsFixture : testing::Test {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  void SetUp() override { ddm_BindValueAccess(dma_GetValue, dma_SetValue); }
  void TearDown() override { ddm_BindValueAccess(nullptr, nullptr); }
  void Set(uint16_t id, uint32_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    ASSERT_EQ(ITEM_OK, ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell)) << id;
    ASSERT_EQ(ITEM_OK, ddm_SetValueArgTyped(settings.get(), device.get(), id, type, SettingArg::Number(value))) << id;
  }
};

using ZkOptionBlockTest = SettingsFixture;

TEST_F(ZkOptionBlockTest, FixedSlotsAndOptionPairs) {
  struct Setting {
    uint16_t id;
    uint32_t value;
  };
  struct Case {
    std::vector<Setting> settings;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
  } cases[] = {
      {{}, {}},
      {{{1325, 1}, {1319, 1}, {1861, 1}, {1318, 1}}, {{0x3001, 5}, {0x3002, 1}, {0x3004, 0x104}, {0x3003, 35}}},
      {{{1319, 1}, {270, 1}, {471, 0}}, {{0x3002, 10}}},
      {{{1319, 1}, {270, 1}, {471, 1}}, {{0x3002, 7}}},
      {{{1319, 1}, {270, 1}, {471, 2}}, {{0x3002, 8}}},
      {{{1319, 1}, {270, 1}, {471, 3}}, {{0x3002, 9}}},
      {{{1319, 1}, {270, 0}, {471, 0}, {390, 2}}, {{0x3002, 2}}},
      {{{1319, 1}, {270, 0}, {471, 1}}, {{0x3002, 4}}},
      {{{1319, 1}, {270, 0}, {471, 2}}, {{0x3002, 5}}},
      {{{1319, 1}, {270, 0}, {471, 3}}, {{0x3002, 6}}},
      {{{1861, 2}}, {{0x3004, 0x205}}},
      {{{1861, 3}}, {{0x3004, 0x306}}},
      {{{1320, 1}}, {{0x3003, 70}}},
      {{{1318, 1}, {1320, 1}}, {{0x3003, 35}}},
  };
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; ++n) {
    SCOPED_TRACE(n);
    std::memset(settings.get(), 0, sizeof *settings);
    std::memset(device.get(), 0, sizeof *device);
    for (const Setting& s : cases[n].settings) ASSERT_NO_FATAL_FAILURE(Set(s.id, s.value));
    ZkOptionBlock block = {};
    zkb_FillOptionBlock(settings.get(), device.get(), &block);
    const uint32_t head[24] = {236, 0, 1, 1, 0, 0, 4, 4, 1, 3, 8, 0, 1, 1, 0, 0, 8, 0, 4, 4, 1, 3, 0x6200, 0};
    EXPECT_EQ(0, std::memcmp(head, block.slot, sizeof head));
    for (size_t i = 0; i < 16; ++i) {
      const auto expected = i < cases[n].pairs.size() ? cases[n].pairs[i] : std::make_pair(0u, 0u);
      EXPECT_EQ(expected.first, block.slot[24 + i]) << i;
      EXPECT_EQ(expected.second, block.slot[40 + i]) << i;
    }
    EXPECT_EQ(0x2001u, block.slot[56]);
    EXPECT_EQ(5u, block.slot[57]);
  }
}

using ZkColorBlockTest = SettingsFixture;

TEST_F(ZkColorBlockTest, FlagsModelAndRenderingCodes) {
  struct Setting {
    uint16_t id;
    uint32_t value;
  };
  struct Case {
    std::vector<Setting> settings;
    uint32_t flags[3];
    uint16_t model;
    uint32_t codes[3];
  } cases[] = {
      {{}, {0xC00 | 0x1000, 0xC00 | 0x1000, 0xC00 | 0x1000}, 3, {21, 21, 21}},
      {{{270, 1}, {273, 7}}, {0xC01, 0xC01, 0xC01}, 4, {1, 1, 2}},
      {{{270, 1}, {273, 1}, {1309, 1}, {1306, 1}}, {0xC03, 0xC03, 0xC01}, 4, {1, 1, 2}},
      {{{270, 1}, {1314, 1}, {273, 3}, {1309, 1}}, {0xC03, 0xC01, 0xC00}, 4, {1, 1, 2}},
      {{{270, 1}, {1314, 1}, {273, 4}, {1306, 1}}, {0xC00, 0xC00, 0xC01}, 4, {1, 1, 2}},
      {{{270, 1}, {1355, 1}}, {0xC00, 0xC00, 0xC00}, 4, {23, 23, 24}},
      {{{293, 1}}, {0xC00, 0xC00, 0xC00}, 3, {13, 13, 14}},
      {{{293, 2}, {390, 1}}, {0xC00, 0xC00, 0xC00}, 3, {5, 5, 6}},
      {{{293, 2}, {390, 2}}, {0xC00, 0xC00, 0xC00}, 3, {3, 3, 4}},
      {{{293, 2}, {390, 6}}, {0xC00, 0xC00, 0xC00}, 3, {7, 7, 8}},
      {{{293, 2}, {390, 9}}, {0xC00, 0xC00, 0xC00}, 3, {9, 9, 10}},
      {{{293, 2}, {390, 3}}, {0xC00, 0xC00, 0xC00}, 3, {1, 1, 2}},
      {{{293, 3}, {23, 2}}, {0xC00, 0xC00, 0xC00}, 3, {15, 15, 16}},
      {{{293, 3}, {23, 3}}, {0xC00, 0xC00, 0xC00}, 3, {17, 17, 18}},
      {{{293, 3}, {23, 4}}, {0xC00, 0xC00, 0xC00}, 3, {19, 19, 20}},
  };
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; ++n) {
    SCOPED_TRACE(n);
    std::memset(settings.get(), 0, sizeof *settings);
    std::memset(device.get(), 0, sizeof *device);
    for (const Setting& s : cases[n].settings) ASSERT_NO_FATAL_FAILURE(Set(s.id, s.value));
    ZkColorBlock block = {};
    ASSERT_EQ(0, zkb_FillColorBlock(settings.get(), device.get(), &block));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cases[n].flags[i], block.classFlags[i]) << i;
    EXPECT_EQ(1, block.one);
    EXPECT_EQ(cases[n].model, block.colorModel);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cases[n].codes[i], block.renderingCode[i]) << i;
  }
}

TEST_F(ZkColorBlockTest, ToneIndexesAreCheckedAndClassBytesSet) {
  struct Case {
    int16_t t, g;
    int rc;
    uint32_t temperature, gamma;
  } cases[] = {{0, 0, 0, 5000, 10}, {2, 4, 0, 9300, 26}, {11, 19, 0, 0, 0}, {12, 0, -1, 0, 0},
               {0, 20, -1, 0, 0},   {-1, 0, -1, 0, 0}, {8, 1, 0, 26, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << "," << c.g);
    std::memset(settings.get(), 0, sizeof *settings);
    ASSERT_NO_FATAL_FAILURE(Set(286, 1));
    ASSERT_NO_FATAL_FAILURE(Set(287, static_cast<uint16_t>(c.t)));
    ASSERT_NO_FATAL_FAILURE(Set(288, static_cast<uint16_t>(c.g)));
    ASSERT_NO_FATAL_FAILURE(Set(270, 1));
    ZkColorBlock block = {};
    ASSERT_EQ(c.rc, zkb_FillColorBlock(settings.get(), device.get(), &block));
    if (c.rc) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(0xC01u, block.classFlags[i]);
      EXPECT_EQ(c.temperature, block.tone[i].temperature);
      EXPECT_EQ(c.gamma, block.tone[i].gamma);
    }
  }
  std::memset(settings.get(), 0, sizeof *settings);
  ASSERT_NO_FATAL_FAILURE(Set(1320, 1));
  ASSERT_NO_FATAL_FAILURE(Set(1318, 1));
  ZkColorBlock block = {};
  ASSERT_EQ(0, zkb_FillColorBlock(settings.get(), device.get(), &block));
  const uint8_t bytes[12] = {77, 0x80, 0x80, 0x80, 77, 0x80, 0x80, 0x80, 77, 0x80, 0x80, 0x80};
  EXPECT_EQ(0, std::memcmp(bytes, block.classSettings, 12));
}

TEST(ZkMediaValue, LastRecordWithAMatchingPairWins) {
  using namespace dddw;
  DddFile f;
  f.modelName = "Media";
  Mapping pairs;
  pairs.values = {Dword(11), U16(5), Dword(12), U16(6)};
  f.Add(22, 1, pairs);
  Mapping odd;  // an odd number of values is not a pair list
  odd.values = {Dword(99), U16(5), Dword(1)};
  f.Add(22, 2, odd);
  Mapping later;
  later.values = {Byte(33), U16(6), Byte(44), U16(6)};
  f.Add(22, 3, later);
  const Bytes bytes = f.Build();
  DddImage main{}, linked{};
  ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
  SettingsModel model = {&main, &linked, nullptr, nullptr, nullptr, nullptr};
  const struct {
    uint32_t v, value;
  } cases[] = {{5, 11}, {6, 33}, {7, 0}, {0x10005, 0}, {1, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.value, zkb_MediaPairValue(&model, c.v)) << c.v;
  EXPECT_EQ(0u, zkb_MediaPairValue(nullptr, 5));
  ddd_CloseBoth(&main, &linked);
}

TEST(ZkPaths, AnsiPathsFitTheirField) {
  char field[kZkAnsiPathField];
  const std::u16string fits(259, u'a'), over(260, u'a');
  EXPECT_EQ(0, zkb_AnsiPath(fits.c_str(), field));
  EXPECT_EQ(std::string(259, 'a'), field);
  EXPECT_EQ(-1, zkb_AnsiPath(over.c_str(), field));
  EXPECT_EQ(-1, zkb_AnsiPath(nullptr, field));
}

TEST_F(ZkColorBlockTest, ColourCodesFillAllThreeGroups) {
  ASSERT_NO_FATAL_FAILURE(Set(401, 16));
  ASSERT_NO_FATAL_FAILURE(Set(399, 256));
  ASSERT_NO_FATAL_FAILURE(Set(392, 4));
  ZkColorBlock block = {};
  ASSERT_EQ(0, zkb_FillColorBlock(settings.get(), device.get(), &block));
  const uint8_t group[16] = {1, 0, 0, 0, 0, 253, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  for (int g = 0; g < 3; ++g)
    for (int i = 0; i < 16; ++i) EXPECT_EQ(group[i], block.colorCodes[g][i]) << g << "," << i;
}

using ZkWorkFileTest = SettingsFixture;

TEST_F(ZkWorkFileTest, DepthAndRasterFromTheSettings) {
  const struct {
    uint32_t s16, s321, s1302;
    uint16_t depth, raster;
  } cases[] = {{3, 0, 0, 3, 600}, {2, 2, 0, 3, 600}, {2, 1, 0, 2, 600}, {1, 2, 1, 1, 200}, {4, 0, 0, 1, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s16 << "," << c.s321 << "," << c.s1302);
    std::memset(settings.get(), 0, sizeof *settings);
    ASSERT_NO_FATAL_FAILURE(Set(16, c.s16));
    ASSERT_NO_FATAL_FAILURE(Set(321, c.s321));
    ASSERT_NO_FATAL_FAILURE(Set(1302, c.s1302));
    ASSERT_NO_FATAL_FAILURE(Set(20, 1200));
    ZkWorkFileBlock block = {};
    zkb_FillWorkFileNumbers(settings.get(), device.get(), &block);
    EXPECT_EQ(296u, block.size);
    EXPECT_EQ(c.depth, block.colorDepth);
    EXPECT_EQ(c.raster, block.raster24);
    EXPECT_EQ(c.raster, block.raster26);
    EXPECT_EQ(1200, block.resolutionX);
    EXPECT_EQ(600, block.resolution16);
  }
}

TEST(ZkColorCodes, CodesFromValueBits) {
  const struct {
    uint32_t value;
    uint8_t code;
  } cases[] = {{16, 1},      {32, 2},      {64, 3},        {1, 253},       {256, 253},    {2, 254},
               {512, 254},   {4, 255},     {1024, 255},    {4096, 1},      {0x100000, 1}, {8192, 2},
               {0x200000, 2}, {0x4000, 3}, {0x400000, 3},  {0x10000, 253}, {0x20000, 254}, {0x40000, 255},
               {0, 0},       {8, 0},       {0x800000, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.code, zkb_ColorCode(c.value)) << c.value;
}

// The sample printer with a spooler job open on it and the stand-in library
// of its driver folder.
struct ZkJobTest : SettingsFixture {
  tolv_install::SamplePrinter printer;
  OutputChannel channel = {};
  HMODULE standin = nullptr;
  ZkTestLogFn log = nullptr;
  DWORD job = 0;

  void SetUp() override {
    SettingsFixture::SetUp();
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
    SettingsModel* model = ddm_Open(printer.handle);
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), printer.name.c_str()));
    ddm_Close(model);
  }
  void StartJob() {
    DOC_INFO_1W doc = {const_cast<WCHAR*>(TEXT("page")), nullptr, const_cast<WCHAR*>(TEXT("RAW"))};
    job = StartDocPrinterW(printer.handle, 1, reinterpret_cast<BYTE*>(&doc));
    ASSERT_NE(0u, job);
  }
  void LoadStandin() {
    standin = LoadLibraryW((printer.driverFolder + u"ZKzd220.DLL").c_str());
    ASSERT_NE(nullptr, standin);
    reinterpret_cast<ZkTestResetFn>(reinterpret_cast<void*>(GetProcAddress(standin, "ZkTest_Reset")))();
    log = reinterpret_cast<ZkTestLogFn>(reinterpret_cast<void*>(GetProcAddress(standin, "ZkTest_Log")));
  }
  // The named entry point answers `result` (its line is still written); null clears every rule.
  static void Script(const char* name, int32_t result) {
    if (!name)
      winsys::sim::ClearFaults();
    else
      ASSERT_TRUE(winsys::sim::FailCall(name, static_cast<DWORD>(result), winsys::sim::kAlways)) << name;
  }
  std::string Log() const {
    std::string text(static_cast<size_t>(log(nullptr, 0)) + 1, '\0');
    log(&text[0], static_cast<int>(text.size()));
    text.pop_back();
    return text;
  }
  int Open() {
    channel.spooler = printer.handle;
    return zkb_Open(&channel, ZkJobSource{printer.handle, settings.get(), device.get()});
  }
  void TearDown() override {
    EXPECT_EQ(0, zkb_Close(&channel));
    EXPECT_EQ(0u, channel.pooled);
    if (job) EndDocPrinter(printer.handle);
    if (printer.handle) ClosePrinter(printer.handle);
    if (standin) FreeLibrary(standin);
    SettingsFixture::TearDown();
  }
};

TEST_F(ZkJobTest, OpenInitialisesTheLibraryAndCloseFreesEveryBlock) {
  ASSERT_NO_FATAL_FAILURE(StartJob());
  ASSERT_NO_FATAL_FAILURE(LoadStandin());
  EXPECT_EQ(0, zkb_Close(&channel));  // nothing open yet
  ASSERT_EQ(0, Open());
  ZkContext* c = channel.zk;
  ASSERT_NE(nullptr, c);
  EXPECT_GT(channel.pooled, 0u);
  EXPECT_EQ(kZkPdlKindPclXl, c->options->slot[kZkOptionPdlKind]);
  EXPECT_EQ(64u, c->options->slot[kZkOptionMediaValue]);  // no pair of the sample model names the media
  EXPECT_EQ(reinterpret_cast<uintptr_t>(printer.handle), c->printer->printer);
  const std::string companion = c->printer->path;
  EXPECT_EQ("C:\\Program Files\\tolv\\ZKIS220.DLL", companion);  // the renderer's own folder
  EXPECT_EQ(7200, c->workFile->band28);
  EXPECT_EQ(21260, c->workFile->band30);
  EXPECT_NE(0, c->workFile->path[0]);
  const std::string debug = c->debug->path;
  EXPECT_EQ("\\Spool\\Drivers\\x64\\3\\QVDBG.tmp", debug.substr(debug.find("\\Spool")));
  EXPECT_EQ(0x100000u, c->chain->size);
  EXPECT_EQ(c->outputBuffer, c->chain->first->buffer);

  const uint8_t blob[] = {12, 0, 0, 0, 4, 0, 0, 0, '@', 'P', 'J', 'L'};
  EXPECT_EQ(0, zkb_SendJobBlob(&channel, blob, 1));
  EXPECT_EQ(0, zkw_InitClip(&channel));
  EXPECT_EQ(0, zkb_Close(&channel));
  EXPECT_EQ(0u, channel.pooled);
  EXPECT_EQ(nullptr, channel.zk);

  const std::string lines = Log();
  EXPECT_EQ(0u, lines.find("ZK_Initialize pdl=7 "));
  EXPECT_NE(std::string::npos, lines.find("\n@PJLZK_InitClip\nZK_Finalize\n"));
  const auto jobs = winsys::sim::Jobs(printer.name);
  ASSERT_EQ(1u, jobs.size());
  // The job itself begins with its header; the library's start-up line follows it.
  const size_t init = lines.find('\n') + 1;
  EXPECT_EQ("@PJL" + lines.substr(0, init) + lines.substr(init + 4),
            std::string(jobs[0].bytes.begin(), jobs[0].bytes.end()));
}

TEST_F(ZkJobTest, FailedOpensLeaveNothingBehind) {
  // No printer handle for the channel.
  EXPECT_EQ(-1, zkb_Open(&channel, ZkJobSource{printer.handle, settings.get(), device.get()}));
  EXPECT_EQ(nullptr, channel.zk);
  EXPECT_EQ(-1, zkb_Open(nullptr, ZkJobSource{printer.handle, settings.get(), device.get()}));

  ASSERT_NO_FATAL_FAILURE(StartJob());
  ASSERT_NO_FATAL_FAILURE(LoadStandin());
  Script("ZK_Initialize", 0);  // answers null
  EXPECT_EQ(-1, Open());
  EXPECT_NE(nullptr, channel.zk);  // left for the close
  EXPECT_EQ(0, zkb_Close(&channel));    // no handle: no ZK_Finalize
  EXPECT_EQ(0u, channel.pooled);
  EXPECT_EQ(std::string::npos, Log().find("ZK_Finalize"));
  Script(nullptr, 0);

  // A colour temperature index out of range fails the colour block.
  ASSERT_NO_FATAL_FAILURE(Set(286, 1));
  ASSERT_NO_FATAL_FAILURE(Set(287, 12));
  EXPECT_EQ(-1, Open());
  EXPECT_EQ(0, zkb_Close(&channel));
  EXPECT_EQ(0u, channel.pooled);
}

TEST_F(ZkJobTest, EveryAllocationFailureFailsTheOpenWithoutALeak) {
  ASSERT_NO_FATAL_FAILURE(StartJob());
  ASSERT_NO_FATAL_FAILURE(LoadStandin());
  // Fail the n-th allocation of an open, for every n the open makes.
  bool exhausted = false;
  for (int skip = 0; !exhausted && skip < 1000; ++skip) {
    const size_t live = winsys::sim::LiveGlobalBlocks();
    winsys::sim::ClearFaults();
    const size_t before = winsys::sim::InjectedFaults("alloc");
    winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    const int rc = Open();
    exhausted = winsys::sim::InjectedFaults("alloc") == before;  // the open never reached the failing allocation
    winsys::sim::ClearFaults();
    if (exhausted) {
      EXPECT_EQ(0, rc);
    }
    EXPECT_EQ(0, zkb_Close(&channel)) << skip;
    EXPECT_EQ(0u, channel.pooled) << skip;
    EXPECT_EQ(live, winsys::sim::LiveGlobalBlocks()) << skip;
  }
  EXPECT_TRUE(exhausted);
}

TEST_F(ZkJobTest, WrappersConvertWhatTheyPass) {
  ASSERT_NO_FATAL_FAILURE(StartJob());
  ASSERT_NO_FATAL_FAILURE(LoadStandin());
  ASSERT_EQ(0, Open());
  OutputChannel* l = &channel;
  const uint16_t dashes[2] = {4, 65535};
  const int16_t points[4] = {-1, 2, 3, -32768};
  const int32_t fixed[2] = {16, -8};
  const float six[6] = {1, 2, 3, 4, 5, 6};
  const struct {
    std::function<ZkResult()> call;
    ZkResult answer;
    const char* lines;
  } cases[] = {
      {[&] { return zkw_SetLineType16(l, 1, 3, 2, dashes); }, 0, "ZK_SetLineType style=1 offset=3 dashes=4,65535\n"},
      {[&] { return zkw_SetLineType16(l, 6, 0, 0, nullptr); }, 0, "ZK_SetLineType style=6 offset=0 dashes=-\n"},
      {[&] { return zkw_AddLinePath16(l, 2, points); }, 0, "ZK_AddLinePath n=2 points=-1,2;3,-32768\n"},
      {[&] { return zkw_AddLinePathFix(l, 1, fixed); }, 0, "ZK_AddLinePath n=1 points=1,-0.5\n"},
      {[&] { return zkw_DrawLine16(l, 1, points); }, 0, "ZK_DrawLine n=1 points=-1,2;3,-32768\n"},
      {[&] { return zkw_SetRectangleClip(l, -1, 2, 3, 4); }, 0, "ZK_SetRectangleClip mode=1 rect=-1,2,3,4\n"},
      {[&] { return zkw_ClipPath(l); }, 0, "ZK_ClipPath mode=2\n"},
      {[&] { return zkw_DrawRectangle(l, 1, 2, 3, 4); }, 0, "ZK_DrawRectangle rect=1,2,3,4 mode=1\n"},
      {[&] { return zkw_EndPage(l); }, 0, "ZK_EndPage value=0\n"},
      {[&] { return zkw_SetSolidColor(l, 1, 4, 0x123456); }, 0, "ZK_SetSolidColor kind=1 color=4:123456\n"},
      {[&] { return zkw_SetSolidColor(l, 1, 3, 0x80); }, 0, "ZK_SetSolidColor kind=1 color=3:80\n"},
      {[&] { return zkw_SetHatchPattern(l, 1, 2, 5, 4, 0xFF0000, 3, 0x40, 1, 0xA7); }, 0,
       "ZK_SetHatchPattern origin=1,2 style=5 fg=4:FF0000 bg=3:40 high=10 bgmode=1 low=7\n"},
      {[&] { return zkw_SetGraphicsMode(l, 1, 0); }, 0, "ZK_SetGraphicsMode second=0 first=1\n"},
      {[&] { return zkw_StartJob(l, 2, 3, 4); }, 0, "ZK_StartJob kind=2\nZK_SetRasterSmoothingMode a=3 b=4\n"},
      {[&] { return zkw_Shape6(l, 41, six); }, 0, "ZK_AddEllipseArcPath v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 42, six); }, 0, "ZK_AddEllipseChordPath v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 43, six); }, 0, "ZK_AddEllipsePiePath v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 45, six); }, 0, "ZK_AddRoundRectanglePath v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 47, six); }, 0, "ZK_DrawEllipseArc v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 48, six); }, 0, "ZK_DrawEllipseChord v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 50, six); }, 0, "ZK_DrawEllipsePie v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 52, six); }, 0, "ZK_DrawRoundRectangle v=1,2,3,4,5,6\n"},
      {[&] { return zkw_Shape6(l, 46, six); }, -1, ""},
      {[&] { return zkw_Shape5(l, 46, six); }, 0, "ZK_DrawCircleArc v=1,2,3,4,5\n"},
      {[&] { return zkw_Shape5(l, 49, six); }, 0, "ZK_DrawCirclePie v=1,2,3,4,5\n"},
      {[&] { return zkw_Shape5(l, 45, six); }, -1, ""},
  };
  for (const auto& c : cases) {
    const size_t at = Log().size();
    EXPECT_EQ(c.answer, c.call()) << c.lines;
    EXPECT_EQ(c.lines, Log().substr(at));
  }
  const uint32_t live = channel.pooled;  // temporary arrays are back in the pool
  EXPECT_EQ(live, channel.pooled);

  // Only -1 fails a page start; a failed job start skips the smoothing call.
  size_t at = Log().size();
  Script("ZK_SetColorParameter", 5);
  EXPECT_EQ(0, zkw_StartPage(l, nullptr, nullptr, nullptr));
  const std::string page = Log().substr(at);
  EXPECT_EQ(0u, page.find("ZK_StartPage page20=20#"));
  EXPECT_NE(std::string::npos, page.find("\nZK_SetColorParameter model="));
  Script("ZK_SetColorParameter", -1);
  EXPECT_EQ(-1, zkw_StartPage(l, nullptr, nullptr, nullptr));
  Script("ZK_StartJob", 1);
  at = Log().size();
  EXPECT_EQ(1, zkw_StartJob(l, 2, 3, 4));
  EXPECT_EQ("ZK_StartJob kind=2\n", Log().substr(at));
  Script(nullptr, 0);
  Script("ZK_SendJobTrailer", 7);
  const uint8_t blob[] = {8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, zkb_SendJobBlob(l, blob, 0));
  Script("ZK_SendJobTrailer", -1);
  EXPECT_EQ(-1, zkb_SendJobBlob(l, blob, 0));
  EXPECT_EQ(-1, zkb_SendJobBlob(l, nullptr, 1));
  EXPECT_EQ(-1, zkw_AddLinePath16(l, 2, nullptr));
  OutputChannel closed = {};
  EXPECT_EQ(-1, zkb_SendJobBlob(&closed, blob, 1));
  EXPECT_EQ(-1, zkw_InitClip(&closed));

  zkw_SetBackgroundColor(l, 3, 1, 0x80);
  EXPECT_EQ(0x808080u, channel.zk->backgroundColor);
  zkw_SetBackgroundColor(l, 4, 2, 0x12345678);
  EXPECT_EQ(0x345678u, channel.zk->backgroundColor);
  EXPECT_EQ(2, channel.zk->backgroundMode);
}

TEST_F(ZkJobTest, ALibraryWithFiftyEightExportsIsNotUsed) {
  const std::u16string path = printer.driverFolder + u"ZKzd220.DLL";
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  ASSERT_TRUE(winsys::sim::PlaceModule(path.c_str(), tolv_build::BuildPath(TOLV_ZK_LIBRARY_58)));
  ASSERT_NO_FATAL_FAILURE(StartJob());
  EXPECT_EQ(-1, Open());
  ASSERT_NE(nullptr, channel.zk);
  EXPECT_EQ(nullptr, channel.zk->table);
  EXPECT_EQ(0, zkb_Close(&channel));
  EXPECT_EQ(0u, channel.pooled);
  HMODULE loaded = GetModuleHandleW(TEXT("ZKzd220.DLL"));
  EXPECT_EQ(0, loaded ? winsys::sim::ModuleLoadCount(loaded) : 0);
  EXPECT_TRUE(winsys::sim::Jobs(printer.name)[0].bytes.empty());
}

TEST_F(ZkJobTest, AnImageInThreeBlocksIsDrawnOnceAndAFourthIsRefused) {
  ASSERT_NO_FATAL_FAILURE(StartJob());
  ASSERT_NO_FATAL_FAILURE(LoadStandin());
  ASSERT_EQ(0, Open());
  const uint8_t palette[6] = {1, 2, 3, 4, 5, 6};
  ZkImageArgs image = {};
  image.width = 2;
  image.height = 3;
  image.maskFlag = 2;
  image.maskKind = 1;
  image.maskBytes = 3;
  image.sourceFlag = 2;
  image.imageKind = 8;
  image.paletteBytes = sizeof palette;
  image.palette = palette;
  image.bitsPerComponent = 8;
  image.compression = 1;
  image.dataBytes = 6;
  const uint8_t bytes[9] = {0xF0, 0x0F, 0xFF, 1, 2, 3, 4, 5, 6};
  const uint32_t live = channel.pooled;
  EXPECT_EQ(0, zkw_DrawImage(&channel, image));
  EXPECT_EQ(live + 2, channel.pooled);  // the data buffer and the palette copy
  EXPECT_EQ(0, zkw_ImageData(&channel, bytes, 2));
  EXPECT_EQ(0, zkw_ImageData(&channel, bytes + 2, 4));
  EXPECT_EQ(std::string::npos, Log().find("ZK_DrawImage"));
  EXPECT_EQ(0, zkw_ImageData(&channel, bytes + 6, 3));
  EXPECT_EQ(live, channel.pooled);
  EXPECT_EQ(-1, zkw_ImageData(&channel, bytes, 1));  // nothing is waiting any more

  // The call had the mask at the start of the buffer and the image data after it.
  const std::string lines = Log();
  const size_t at = lines.find("ZK_DrawImage ");
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(std::string::npos, lines.find("ZK_DrawImage ", at + 1));
  const std::string line = lines.substr(at, lines.find('\n', at) - at);
  char expected[96];
  auto fnv = [](const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
  };
  std::snprintf(expected, sizeof expected, " data=3#%08x/6#%08x ", fnv(bytes, 3), fnv(bytes + 3, 6));
  EXPECT_NE(std::string::npos, line.find(expected)) << line;
  EXPECT_NE(std::string::npos, line.find(" size=2x3 mask=1,1,3 source=1 kind=8 ")) << line;
  std::snprintf(expected, sizeof expected, " palette=0,0,6#%08x ", fnv(palette, 6));
  EXPECT_NE(std::string::npos, line.find(expected)) << line;

  // A block beyond the expected count is refused and drops the image.
  ZkImageMaskArgs mask = {};
  mask.width = 8;
  mask.height = 2;
  mask.length = 2;
  EXPECT_EQ(0, zkw_DrawImageMask(&channel, mask));
  EXPECT_EQ(-1, zkw_ImageData(&channel, bytes, 3));
  EXPECT_EQ(live, channel.pooled);
  EXPECT_EQ(std::string::npos, Log().find("ZK_DrawImageMask"));
  // The same room filled in place: no room without a waiting image; a count
  // beyond the room drops the image, the room's own count draws it.
  uint32_t room = 99;
  EXPECT_EQ(nullptr, zkw_ImageDataRoom(&channel, &room));
  EXPECT_EQ(nullptr, zkw_ImageDataRoom(nullptr, &room));
  EXPECT_EQ(-1, zkw_ImageDataWritten(&channel, 0));
  for (uint32_t written : {3u, 2u}) {
    EXPECT_EQ(0, zkw_DrawImageMask(&channel, mask));
    EXPECT_EQ(nullptr, zkw_ImageDataRoom(&channel, nullptr));
    uint8_t* to = zkw_ImageDataRoom(&channel, &room);
    ASSERT_NE(nullptr, to);
    EXPECT_EQ(2u, room);
    std::memcpy(to, bytes, 2);
    EXPECT_EQ(written == 2 ? 0 : -1, zkw_ImageDataWritten(&channel, written));
    EXPECT_EQ(live, channel.pooled);
    EXPECT_EQ(written == 2, Log().find("ZK_DrawImageMask") != std::string::npos);
  }
  // Mask and image bytes that together pass 32 bits are refused.
  ZkImageArgs huge = {};
  huge.maskBytes = 1;
  huge.dataBytes = 0xFFFFFFFFu;
  EXPECT_EQ(-1, zkw_DrawImage(&channel, huge));
  EXPECT_EQ(live, channel.pooled);
  EXPECT_EQ(std::string::npos, Log().find("ZK_DrawImage ", Log().find("ZK_DrawImage ") + 1));  // still the one call
  // A mask without data is drawn at once.
  mask.length = 0;
  EXPECT_EQ(0, zkw_DrawImageMask(&channel, mask));
  EXPECT_NE(std::string::npos, Log().find("ZK_DrawImageMask at=0,0 transform=0,0,0,0,0,0 size=8x2 polarity=0 data=0#-\n"));
}

}  // namespace

}  // namespace zk_binding_test
