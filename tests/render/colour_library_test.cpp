// The colour library as the job binds it from the sample printer's driver
// folder: loading and its fallbacks, the grouping of image bands, and the
// pass over held-back bands with the library's calls in order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "standins/nie/nie_standin.h"
#include "tests/render/colour_fixture.h"
#include "tools/install/sample_install.h"
#include "tools/buildtree/build_tree.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c);  // the driver folder is ASCII
  return out;
}

struct ColourLibraryTest : ColourFixture {
  tolv_install::SamplePrinter printer;
  HMODULE nie = nullptr;  // the stand-in, held for its test controls
  int flushes = 0;
  int flushAnswer = 0;

  static ColourLibraryTest*& Current() {
    static ColourLibraryTest* current = nullptr;
    return current;
  }
  static int Flush(Pdev*, int useLibrary) {
    EXPECT_EQ(1, useLibrary);
    ++Current()->flushes;
    return Current()->flushAnswer;
  }

  void SetUp() override {
    ColourFixture::SetUp();
    Current() = this;
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
    nie = LoadLibraryW((printer.driverFolder + u"VNIE.DLL").c_str());
    ASSERT_NE(nullptr, nie);
    Control<NieTestResetFn>("NieTest_Reset")();
  }
  void TearDown() override {
    ColourFixture::TearDown();
    if (nie) FreeLibrary(nie);
    if (printer.handle) ClosePrinter(printer.handle);
  }
  template <typename T>
  T Control(const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(nie, name)));
  }
  std::vector<std::string> Log() {
    std::string text(1 << 16, '\0');
    const int n = Control<NieTestLogFn>("NieTest_Log")(&text[0], static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(n));
    return Lines(text);
  }
  void CreateWithLibrary(const std::vector<ColourSetting>& extra = {}) {
    ASSERT_NO_FATAL_FAILURE(Set({{291, 5}, {293, 2}, {270, 2}}));
    ASSERT_NO_FATAL_FAILURE(Set(extra));
    ASSERT_EQ(0, Create(printer.handle));
    const ClrJobHooks hooks = {nullptr, Flush};
    clr_SetJobHooks(state, &hooks);
  }
  int LoadCount() {
    HMODULE m = GetModuleHandleW(TEXT("VNIE.DLL"));
    return m ? winsys::sim::ModuleLoadCount(m) : 0;
  }
};

TEST_F(ColourLibraryTest, LoadedFromTheDriverFolderAndFreedWithTheState) {
  ASSERT_NO_FATAL_FAILURE(CreateWithLibrary());
  EXPECT_NE(nullptr, state->library);
  EXPECT_EQ(2, LoadCount());
  EXPECT_EQ((std::vector<std::string>{"NIE_LoadNIE32 file=" + Utf8(printer.driverFolder) + "VMZ220BC.PRM"}), Log());
  clr_Destroy(&state);
  EXPECT_EQ((std::vector<std::string>{"NIE_LoadNIE32 file=" + Utf8(printer.driverFolder) + "VMZ220BC.PRM",
                                      "NIE_DeleteParam32", "NIE_FreeNIE32"}),
            Log());
  EXPECT_EQ(1, LoadCount());
}

TEST_F(ColourLibraryTest, WithoutTheLibraryNothingFails) {
  struct Case {
    const char* what;
    std::function<void(ColourLibraryTest*)> arrange;
    int loadedWhileAlive;  // references to the module while the state lives
    std::vector<std::string> log;
  } cases[] = {
      {"setting off", [](ColourLibraryTest* t) { t->Set(291, 0); }, 1, {}},
      {"the library refuses its parameters",
       [](ColourLibraryTest*) { winsys::sim::FailCall("NIE_LoadNIE32", 1); }, 2, {"NIE_LoadNIE32 file=*"}},
      {"no file", [](ColourLibraryTest* t) { DeleteFileW((t->printer.driverFolder + u"VNIE.DLL").c_str()); }, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ASSERT_NO_FATAL_FAILURE(Set({{291, 5}, {293, 2}, {270, 2}}));
    Control<NieTestResetFn>("NieTest_Reset")();
    c.arrange(this);
    ASSERT_EQ(0, Create(printer.handle));
    EXPECT_EQ(nullptr, state->library);
    EXPECT_EQ(c.loadedWhileAlive, LoadCount());
    const std::vector<std::string> log = Log();
    ASSERT_EQ(c.log.size(), log.size());
    if (!log.empty()) {
      EXPECT_EQ(0u, log[0].rfind("NIE_LoadNIE32 file=", 0));
    }
    // Images are never held back without a library handle.
    ImageGroupMemory group{};
    ASSERT_EQ(0, clr_PrepareImage(state, &group, settings.get(), &pdev, 800, 100, 24, 2, 0xCC, 3));
    EXPECT_EQ(0, state->imageWord & CLR_IMG_HOLD);
    clr_Destroy(&state);
    EXPECT_EQ(1, LoadCount());
  }
}

TEST_F(ColourLibraryTest, ALibraryWithoutAllEntryPointsIsKeptButNotCalled) {
  // (Under its own name: a process keeps a module it loaded by a path.)
  const WCHAR* path = TEXT("C:\\other\\VNIE6.DLL");
  CreateDirectoryW(TEXT("C:\\other"), nullptr);
  ASSERT_TRUE(winsys::sim::PlaceModule(path, tolv_build::BuildPath(TOLV_NIE_LIBRARY_6)));
  NieEntryTable table;
  EXPECT_EQ(nullptr, clr_BindLibrary(&table, path, TEXT("C:\\other\\params")));
  ASSERT_NE(nullptr, table.module);
  EXPECT_EQ(1, winsys::sim::ModuleLoadCount(table.module));
  EXPECT_EQ(nullptr, table.NIE_LoadNIE32);
  EXPECT_TRUE(Log().empty());
  clr_UnbindLibrary(&table, nullptr);
  EXPECT_EQ(nullptr, table.module);
  EXPECT_EQ(nullptr, GetModuleHandleW(TEXT("VNIE6.DLL")));
  EXPECT_EQ(nullptr, clr_BindLibrary(&table, TEXT("C:\\other\\none.dll"), nullptr));
  EXPECT_EQ(nullptr, table.module);
}

TEST_F(ColourLibraryTest, BandsOfOnePictureAreGrouped) {
  ASSERT_NO_FATAL_FAILURE(CreateWithLibrary());
  struct Step {
    const char* what;
    uint32_t width, height, bits;
    int ropKind;
    int32_t rop;
    uint16_t tag;
    bool hold;
    int flushes;  // flushes so far
    ImageGroupMemory memory;
  } steps[] = {
      {"first band starts a group", 800, 100, 24, 2, 0xCC, 3, true, 1, {3, 24, 800, 100}},
      {"same width", 800, 120, 24, 2, 0xCC, 3, true, 1, {3, 24, 800, 0}},
      {"same width again", 800, 90, 24, 2, 0xCC, 3, true, 1, {3, 24, 800, 0}},
      {"only the height matches now: a new group", 700, 90, 24, 2, 0xCC, 3, true, 2, {3, 24, 700, 90}},
      {"second band by height", 600, 90, 24, 2, 0xCC, 3, true, 2, {3, 24, 0, 90}},
      {"another depth", 600, 90, 32, 2, 0xCC, 3, true, 3, {3, 32, 600, 90}},
      {"another tag", 600, 90, 32, 2, 0xCC, 4, true, 4, {4, 32, 600, 90}},
      {"16 bits take part", 600, 90, 16, 2, 0xCC, 4, true, 5, {4, 16, 600, 90}},
      {"not SRCCOPY", 600, 90, 16, 2, 0x88, 4, false, 6, {0, 0, 0, 0}},
      {"8 bits do not take part", 600, 90, 8, 2, 0xCC, 4, false, 7, {0, 0, 0, 0}},
      {"mask kind does not take part", 600, 90, 24, 3, 0xCC, 4, false, 8, {0, 0, 0, 0}},
      {"a group again", 600, 90, 24, 2, 0xCC, 4, true, 9, {4, 24, 600, 90}},
  };
  ImageGroupMemory group{};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_EQ(0, clr_PrepareImage(state, &group, settings.get(), &pdev, s.width, s.height, s.bits, s.ropKind, s.rop,
                                  s.tag));
    EXPECT_EQ(s.hold, (state->imageWord & CLR_IMG_HOLD) != 0);
    EXPECT_EQ(s.flushes, flushes);
    EXPECT_EQ(s.memory.tag, group.tag);
    EXPECT_EQ(s.memory.bitsPerPixel, group.bitsPerPixel);
    EXPECT_EQ(s.memory.width, group.width);
    EXPECT_EQ(s.memory.height, group.height);
  }
  EXPECT_EQ(5, state->libraryMode);
  // A failed flush fails the image.
  flushAnswer = -1;
  EXPECT_EQ(-1, clr_PrepareImage(state, &group, settings.get(), &pdev, 10, 10, 8, 2, 0xCC, 4));
  EXPECT_EQ(-1, clr_PrepareImage(state, &group, settings.get(), &pdev, 10, 10, 24, 2, 0xCC, 4));
}

struct Band {
  std::vector<uint8_t> pixels;
  uint32_t width, height;
};

std::vector<ClrPendingImage> Pending(std::vector<Band>& bands) {
  std::vector<ClrPendingImage> images;
  for (Band& b : bands) images.push_back({b.pixels.data(), b.pixels.size(), b.width, b.height});
  return images;
}

TEST_F(ColourLibraryTest, HeldBackBandsPassTheLibraryInOrder) {
  // Image brightness 20 adds 10 after the library's conversion (which here
  // XORs every byte with 0x0F).
  ASSERT_NO_FATAL_FAILURE(CreateWithLibrary({{1314, 1}, {273, 4}, {277, 20}}));
  Control<NieTestSetConvertMaskFn>("NieTest_SetConvertMask")(0x0F);
  struct Case {
    const char* what;
    const char* fault;
    int faultAnswer;
    int useLibrary;
    int result;
    std::vector<std::string> log;
    std::vector<uint8_t> firstBand;  // the first band's first pixel afterwards
  } cases[] = {
      {"the whole group", nullptr, 0, 1, 0,
       {"NIE_CreateParam_Begin32 mode=5", "NIE_CreateParam32 size=2x1 data=6#*", "NIE_CreateParam32 size=1x2 data=6#*",
        "NIE_CreateParam_End32", "NIE_ColorConvert32 size=2x1 data=6#*", "NIE_ColorConvert32 size=1x2 data=6#*",
        "NIE_DeleteParam32"},
       {(0x10 ^ 0x0F) + 10, (0x20 ^ 0x0F) + 10, (0x30 ^ 0x0F) + 10}},
      {"nothing left to convert", "NIE_CreateParam_End32", 1, 1, 0,
       {"NIE_CreateParam_Begin32 mode=5", "NIE_CreateParam32 size=2x1 data=6#*", "NIE_CreateParam32 size=1x2 data=6#*",
        "NIE_CreateParam_End32", "NIE_DeleteParam32"},
       {0x10 + 10, 0x20 + 10, 0x30 + 10}},
      {"End answers 2", "NIE_CreateParam_End32", 2, 1, CLR_LIBRARY_ERROR,
       {"NIE_CreateParam_Begin32 mode=5", "NIE_CreateParam32 size=2x1 data=6#*", "NIE_CreateParam32 size=1x2 data=6#*",
        "NIE_CreateParam_End32"},
       {0x10, 0x20, 0x30}},
      {"Begin fails", "NIE_CreateParam_Begin32", 7, 1, CLR_LIBRARY_ERROR, {"NIE_CreateParam_Begin32 mode=5"},
       {0x10, 0x20, 0x30}},
      {"only the low 16 bits count", "NIE_CreateParam_Begin32", 0x10000, 1, 0,
       {"NIE_CreateParam_Begin32 mode=5", "NIE_CreateParam32 size=2x1 data=6#*", "NIE_CreateParam32 size=1x2 data=6#*",
        "NIE_CreateParam_End32", "NIE_ColorConvert32 size=2x1 data=6#*", "NIE_ColorConvert32 size=1x2 data=6#*",
        "NIE_DeleteParam32"},
       {(0x10 ^ 0x0F) + 10, (0x20 ^ 0x0F) + 10, (0x30 ^ 0x0F) + 10}},
      {"a band refused", "NIE_CreateParam32", -1, 1, CLR_LIBRARY_ERROR,
       {"NIE_CreateParam_Begin32 mode=5", "NIE_CreateParam32 size=2x1 data=6#*"}, {0x10, 0x20, 0x30}},
      {"a conversion fails", "NIE_ColorConvert32", 3, 1, CLR_LIBRARY_ERROR,
       {"NIE_CreateParam_Begin32 mode=5", "NIE_CreateParam32 size=2x1 data=6#*", "NIE_CreateParam32 size=1x2 data=6#*",
        "NIE_CreateParam_End32", "NIE_ColorConvert32 size=2x1 data=6#*"},
       {0x10, 0x20, 0x30}},
      {"without the library", nullptr, 0, 0, 0, {}, {0x10 + 10, 0x20 + 10, 0x30 + 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control<NieTestResetFn>("NieTest_Reset")();
    Control<NieTestSetConvertMaskFn>("NieTest_SetConvertMask")(0x0F);
    if (c.fault) {
      winsys::sim::FailCall(c.fault, static_cast<DWORD>(c.faultAnswer));
    }
    ImageGroupMemory group{};
    ASSERT_EQ(0, clr_PrepareImage(state, &group, settings.get(), &pdev, 2, 1, 24, 2, 0xCC, 3));
    ASSERT_EQ(0, clr_PrepareImage(state, &group, settings.get(), &pdev, 1, 2, 24, 2, 0xCC, 3));
    ASSERT_NE(0, state->imageWord & CLR_IMG_HOLD);
    std::vector<Band> bands = {{{0x10, 0x20, 0x30, 1, 2, 3}, 2, 1}, {{4, 5, 6, 7, 8, 9}, 1, 2}};
    std::vector<ClrPendingImage> images = Pending(bands);
    EXPECT_EQ(c.result, clr_ProcessPending(state, images.data(), images.size(), c.useLibrary));
    const std::vector<std::string> log = Log();
    ASSERT_EQ(c.log.size(), log.size());
    for (size_t i = 0; i < log.size(); ++i) {
      const std::string& want = c.log[i];
      if (want.size() > 1 && want.compare(want.size() - 1, 1, "*") == 0) {
        EXPECT_EQ(0u, log[i].rfind(want.substr(0, want.size() - 1), 0)) << log[i];
      } else {
        EXPECT_EQ(want, log[i]);
      }
    }
    EXPECT_EQ(c.firstBand, std::vector<uint8_t>(bands[0].pixels.begin(), bands[0].pixels.begin() + 3));
    winsys::sim::ClearFaults();
  }
}

TEST_F(ColourLibraryTest, PendingPassRefusesWhatItCannotConvert) {
  ASSERT_NO_FATAL_FAILURE(CreateWithLibrary({{286, 1}, {287, 1}, {288, 0}}));
  std::vector<Band> none;
  EXPECT_EQ(0, clr_ProcessPending(state, nullptr, 0, 1));
  EXPECT_EQ(CLR_FAILED, clr_ProcessPending(nullptr, nullptr, 1, 1));
  std::vector<Band> shortBand = {{{1, 2, 3, 4, 5}, 2, 1}};  // 5 bytes for 2 pixels
  std::vector<ClrPendingImage> images = Pending(shortBand);
  EXPECT_EQ(CLR_FAILED, clr_ProcessPending(state, images.data(), 1, 0));
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5}), shortBand[0].pixels);
  // The monitor transform runs in the first pass: 128 becomes 188.
  ImageGroupMemory group{};
  ASSERT_EQ(0, clr_PrepareImage(state, &group, settings.get(), &pdev, 1, 1, 24, 2, 0xCC, 3));
  std::vector<Band> grey = {{{128, 128, 128}, 1, 1}};
  images = Pending(grey);
  EXPECT_EQ(0, clr_ProcessPending(state, images.data(), 1, 1));
  EXPECT_EQ((std::vector<uint8_t>{188, 188, 188}), grey[0].pixels);
  winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(CLR_NO_MEMORY, clr_ProcessPending(state, images.data(), 1, 0));
}

}  // namespace
