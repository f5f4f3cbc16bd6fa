// The drawing-library stand-in as the renderer meets it: bound by name, one
// line of the spooler job per call in the documented format, blobs written
// unchanged, and the failures tests can ask of it.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <functional>
#include <string>

#include "render/job/zk_library.h"
#include "standins/zk/zk_standin.h"
#include "tools/install/sample_install.h"

namespace {

struct ZkStandinTest : testing::Test {
  tolv_install::SamplePrinter printer;
  HMODULE module = nullptr;
  ZkEntryTable table = {};
  ZkHandle handle = nullptr;
  ZkWorkFileBlock work = {};
  ZkPrinterBlock printerBlock = {};
  ZkOptionBlock options = {};
  ZkColorBlock color = {};
  ZkDebugBlock debug = {};
  ZkDataFileBlock data = {};

  template <typename T>
  T Control(const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
    module = LoadLibraryW((printer.driverFolder + u"ZKzd220.DLL").c_str());
    ASSERT_NE(nullptr, module);
    for (int i = 0; i < kZkExportCount; ++i) {
      void* proc = reinterpret_cast<void*>(GetProcAddress(module, kZkExportNames[i]));
      ASSERT_NE(nullptr, proc) << kZkExportNames[i];
      std::memcpy(reinterpret_cast<char*>(&table) + sizeof(void*) * (i + 1), &proc, sizeof proc);
    }
    Control<ZkTestResetFn>("ZkTest_Reset")();
    DOC_INFO_1W doc = {const_cast<WCHAR*>(TEXT("lines")), nullptr, const_cast<WCHAR*>(TEXT("RAW"))};
    ASSERT_NE(0u, StartDocPrinterW(printer.handle, 1, reinterpret_cast<BYTE*>(&doc)));
    work.size = sizeof work;
    work.resolutionX = work.resolutionY = 600;
    work.raster24 = work.raster26 = 600;
    work.band28 = 7200;
    work.band30 = 21260;
    work.colorDepth = 1;
    printerBlock.size = sizeof printerBlock;
    printerBlock.printer = reinterpret_cast<uintptr_t>(printer.handle);
    options.slot[0] = sizeof options;
    options.slot[kZkOptionPdlKind] = kZkPdlKindEntry;
    options.slot[24] = 0x3001;
    options.slot[40] = 5;
    options.slot[kZkOptionMediaValue] = 64;
    color.colorModel = 3;
    color.classFlags[0] = color.classFlags[1] = color.classFlags[2] = 0xC00;
    color.renderingCode[0] = color.renderingCode[1] = 1;
    color.renderingCode[2] = 2;
  color.colorCodes[0][0] = 0xAB;
  color.colorCodes[0][15] = 0x0F;
    debug.size = sizeof debug;
    data.size = sizeof data;
  }
  void TearDown() override {
    if (handle) table.ZK_Finalize(handle);
    EndDocPrinter(printer.handle);
    ClosePrinter(printer.handle);
    if (module) FreeLibrary(module);
  }
  ZkHandle Initialize() {
    return table.ZK_Initialize(&work, &printerBlock, &options, &color, &debug, &data);
  }
  // Initialises and sends an empty job header, so that every later line
  // reaches the job as it is made.
  ZkHandle Open() {
    ZkHandle h = Initialize();
    const uint8_t empty[] = {8, 0, 0, 0, 0, 0, 0, 0};
    if (h) {
      EXPECT_EQ(0, table.ZK_SendJobHeader(h, empty));
    }
    return h;
  }
  std::string Log() {
    const int length = Control<ZkTestLogFn>("ZkTest_Log")(nullptr, 0);
    std::string log(static_cast<size_t>(length) + 1, '\0');
    Control<ZkTestLogFn>("ZkTest_Log")(&log[0], length + 1);
    log.pop_back();
    return log;
  }
  std::string JobText() const {
    const auto jobs = winsys::sim::Jobs(printer.name);
    return jobs.empty() ? std::string() : std::string(jobs.back().bytes.begin(), jobs.back().bytes.end());
  }
  // The job's bytes from `from` on.
  std::string Since(size_t from) const { return JobText().substr(from); }
};

TEST_F(ZkStandinTest, InitializeWritesThePdlKindAndItsLine) {
  Control<ZkTestSetPdlKindFn>("ZkTest_SetPdlKind")(3);
  handle = Initialize();
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(3u, options.slot[kZkOptionPdlKind]);
  EXPECT_EQ(
      "ZK_Initialize pdl=3 dpi=600x600 raster=600x600 band=7200x21260 depth=1 pairs=0x3001:5 media=64 model=3 "
      "render=1,1,2 flags=c00,c00,c00 codes=AB00000000000000000000000000000F\n",
      Log());

  // Failed: null, and no line reaches the job.
  ASSERT_TRUE(winsys::sim::FailCall("ZK_Initialize", 1, winsys::sim::kAlways));
  const size_t before = JobText().size();
  EXPECT_EQ(nullptr, Initialize());
  EXPECT_EQ(before, JobText().size());
  winsys::sim::ClearFaults();
  // Blocks whose size words are wrong are refused.
  options.slot[0] = 235;
  EXPECT_EQ(nullptr, Initialize());
}

TEST_F(ZkStandinTest, EveryCallIsOneDecodedLine) {
  handle = Open();
  ASSERT_NE(nullptr, handle);
  ZkHandle h = handle;
  const int32_t lt[2] = {-2, 3}, rb[2] = {100, 200};
  const float dashes[2] = {4, 2.5f};
  const float points[4] = {1.5f, -2, 0.0625f, 1e7f};
  const float six[6] = {1, 0, 0, -1, 0, 7016};
  const uint8_t red[3] = {0xFF, 0x80, 0x00}, grey[1] = {0x80};
  const uint8_t bits[4] = {1, 2, 3, 4};
  const struct Case {
    std::function<ZkResult()> call;
    const char* line;
  } cases[] = {
      {[&] { return table.ZK_SetAxis(h, 1, 0, 0, -1, 0, 7016); }, "ZK_SetAxis m=1,0,0,-1,0,7016"},
      {[&] { return table.ZK_SetRectangleClip(h, 1, lt, rb); }, "ZK_SetRectangleClip mode=1 rect=-2,3,100,200"},
      {[&] { return table.ZK_SetLineWidth(h, -0.0f); }, "ZK_SetLineWidth width=0"},
      {[&] { return table.ZK_SetLineType(h, 6, 0.5f, 2, dashes); }, "ZK_SetLineType style=6 offset=0.5 dashes=4,2.5"},
      {[&] { return table.ZK_SetLineType(h, 1, 0, 0, nullptr); }, "ZK_SetLineType style=1 offset=0 dashes=-"},
      {[&] { return table.ZK_SetSolidColor(h, 0, 4, red); }, "ZK_SetSolidColor kind=0 color=4:FF8000"},
      {[&] { return table.ZK_SetSolidColor(h, 0, 3, grey); }, "ZK_SetSolidColor kind=0 color=3:80"},
      {[&] { return table.ZK_SetHatchPattern(h, lt, 2, 4, 3, 5, red, grey, 1, 9); },
       "ZK_SetHatchPattern origin=-2,3 style=2 fg=4:FF8000 bg=3:80 high=5 bgmode=1 low=9"},
      {[&] { return table.ZK_SetMaskPattern(h, lt, 1, 3, 3, 1, grey, grey, 0, 9, 2, bits); },
       "ZK_SetMaskPattern origin=-2,3 kind=1 fg=3:80 bg=3:80 one=1 bgmode=0 size=9x2 bits=4#5734a87d"},
      {[&] { return table.ZK_SetGraphicsMode(h, 1, 0); }, "ZK_SetGraphicsMode second=1 first=0"},
      {[&] { return table.ZK_AddLinePath(h, 2, points); }, "ZK_AddLinePath n=2 points=1.5,-2;0.0625,1e+07"},
      {[&] { return table.ZK_DrawLine(h, 1, points); }, "ZK_DrawLine n=1 points=1.5,-2;0.0625,1e+07"},
      {[&] { return table.ZK_DrawRectangle(h, 1, 2, 3, 4, 1); }, "ZK_DrawRectangle rect=1,2,3,4 mode=1"},
      {[&] { return table.ZK_DrawEllipsePie(h, 1, 0, 0, -1, 0, 7016); }, "ZK_DrawEllipsePie v=1,0,0,-1,0,7016"},
      {[&] { return table.ZK_DrawCircleArc(h, 1, 2, 3, 4, 5); }, "ZK_DrawCircleArc v=1,2,3,4,5"},
      {[&] { return table.ZK_DrawImageMask(h, 1, 2, six[0], six[1], six[2], six[3], six[4], six[5], 9, 2, 1, 4, bits); },
       "ZK_DrawImageMask at=1,2 transform=1,0,0,-1,0,7016 size=9x2 polarity=1 data=4#5734a87d"},
      {[&] { return table.ZK_StartJob(h, 2); }, "ZK_StartJob kind=2"},
      {[&] { return table.ZK_EndPage(h, 0); }, "ZK_EndPage value=0"},
      {[&] { return table.ZK_SetRasterSmoothingMode(h, 1, 2); }, "ZK_SetRasterSmoothingMode a=1 b=2"},
      {[&] { return table.ZK_InitPath(h); }, "ZK_InitPath"},
  };
  for (const Case& c : cases) {
    const size_t at = JobText().size();
    EXPECT_EQ(0, c.call()) << c.line;
    EXPECT_EQ(std::string(c.line) + "\n", Since(at));
  }
}

TEST_F(ZkStandinTest, BlobsGoOutUnchanged) {
  handle = Open();
  ASSERT_NE(nullptr, handle);
  const size_t at = JobText().size();
  const uint8_t header[] = {14, 0, 0, 0, 6, 0, 0, 0, 0x1B, '%', '-', '1', '\r', '\n'};
  EXPECT_EQ(0, table.ZK_SendJobHeader(handle, header));
  const uint8_t empty[] = {8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, table.ZK_SendJobTrailer(handle, empty));
  EXPECT_EQ(std::string("\x1B%-1\r\n"), Since(at));
  const uint8_t inconsistent[] = {9, 0, 0, 0, 0, 0, 0, 0, 'x'};
  EXPECT_EQ(-1, table.ZK_SendJobTrailer(handle, inconsistent));
}

// The printer and the language monitor read a job's first bytes: the job
// header comes first; lines made before it follow it, or end the job when no
// header comes. A channel moved onto a new spooler job (a fax destination)
// holds again until that job's header.
TEST_F(ZkStandinTest, AJobBeginsWithItsHeader) {
  handle = Initialize();
  ASSERT_NE(nullptr, handle);
  const std::string init = Log();
  EXPECT_EQ(0, table.ZK_StartJob(handle, 2));
  EXPECT_EQ("", JobText());
  const uint8_t header[] = {14, 0, 0, 0, 6, 0, 0, 0, 0x1B, '%', '-', '1', '\r', '\n'};
  EXPECT_EQ(0, table.ZK_SendJobHeader(handle, header));
  std::string want = "\x1B%-1\r\n" + init + "ZK_StartJob kind=2\n";
  EXPECT_EQ(want, JobText());
  const uint8_t trailer[] = {11, 0, 0, 0, 3, 0, 0, 0, 'E', 'N', 'D'};
  EXPECT_EQ(0, table.ZK_SendJobTrailer(handle, trailer));
  EXPECT_EQ(0, table.ZK_EndJob(handle));
  EXPECT_EQ(want + "ENDZK_EndJob\n", JobText());

  HANDLE second = nullptr;
  std::u16string name = printer.name;
  ASSERT_TRUE(OpenPrinterW(&name[0], &second, nullptr));
  DOC_INFO_1W doc = {const_cast<WCHAR*>(TEXT("second")), nullptr, const_cast<WCHAR*>(TEXT("RAW"))};
  ASSERT_NE(0u, StartDocPrinterW(second, 1, reinterpret_cast<BYTE*>(&doc)));
  printerBlock.printer = reinterpret_cast<uintptr_t>(second);
  EXPECT_EQ(0, table.ZK_StartJob(handle, 2));
  EXPECT_EQ("", JobText());
  EXPECT_EQ(0, table.ZK_SendJobHeader(handle, header));
  EXPECT_EQ("\x1B%-1\r\nZK_StartJob kind=2\n", JobText());
  EXPECT_EQ(0, table.ZK_Finalize(handle));
  handle = nullptr;
  EXPECT_EQ("\x1B%-1\r\nZK_StartJob kind=2\nZK_Finalize\n", JobText());
  EndDocPrinter(second);
  ClosePrinter(second);

  // No header at all: the lines still reach the job, at its end.
  printerBlock.printer = reinterpret_cast<uintptr_t>(printer.handle);
  auto first = [&] {
    const auto jobs = winsys::sim::Jobs(printer.name);
    return std::string(jobs.front().bytes.begin(), jobs.front().bytes.end());
  };
  handle = Initialize();
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(0, table.ZK_InitClip(handle));
  EXPECT_EQ(want + "ENDZK_EndJob\n", first());
  EXPECT_EQ(0, table.ZK_Finalize(handle));
  handle = nullptr;
  EXPECT_EQ(want + "ENDZK_EndJob\n" + init + "ZK_InitClip\nZK_Finalize\n", first());
}

TEST_F(ZkStandinTest, FailuresTestsCanAskFor) {
  handle = Open();
  ASSERT_NE(nullptr, handle);
  // A failed call still writes its line and answers the rule's error.
  ASSERT_TRUE(winsys::sim::FailCall("ZK_ShowPage", 5, winsys::sim::kAlways));
  size_t at = JobText().size();
  EXPECT_EQ(5, table.ZK_ShowPage(handle));
  EXPECT_EQ("ZK_ShowPage\n", Since(at));
  EXPECT_EQ(0, table.ZK_EndJob(handle));

  // A null pointer where data is due.
  at = JobText().size();
  EXPECT_EQ(-1, table.ZK_AddLinePath(handle, 2, nullptr));
  EXPECT_EQ("ZK_AddLinePath n=2 points=-\n", Since(at));
  // A handle it never gave.
  int other = 0;
  EXPECT_EQ(-1, table.ZK_InitClip(&other));

  // A write the spooler refuses.
  ASSERT_TRUE(winsys::sim::ScriptWritePrinter(printer.name, {{0xFFFFFFFFu, ERROR_NOT_ENOUGH_MEMORY}}));
  EXPECT_EQ(-1, table.ZK_InitClip(handle));
  ASSERT_TRUE(winsys::sim::ScriptWritePrinter(printer.name, {{3, 0}}));  // a short write
  EXPECT_EQ(-1, table.ZK_InitClip(handle));
  EXPECT_EQ(0, table.ZK_InitClip(handle));

  // Everything written is also in the log, whatever the spooler did with it.
  EXPECT_NE(std::string::npos, Log().find("ZK_InitClip\nZK_InitClip\nZK_InitClip\nZK_InitClip\n"));
  EXPECT_EQ(0, table.ZK_Finalize(handle));
  handle = nullptr;
  EXPECT_EQ(-1, table.ZK_Finalize(&other));

  // Held lines the spooler refuses at the end fail the finalize.
  handle = Initialize();
  ASSERT_NE(nullptr, handle);
  ASSERT_TRUE(winsys::sim::ScriptWritePrinter(printer.name, {{0xFFFFFFFFu, ERROR_NOT_ENOUGH_MEMORY}}));
  EXPECT_EQ(-1, table.ZK_Finalize(handle));
  handle = nullptr;
}

}  // namespace
