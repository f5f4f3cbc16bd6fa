// The job's colour state: which tables the settings ask for, the chain that
// text and graphics colours pass, images drawn at once, the grey gain and the
// profile message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/device/colour_output.h"
#include "render/device/image_classify.h"
#include "tests/render/colour_fixture.h"
#include "tools/install/sample_install.h"

namespace {

using icc_test::Curve;
using icc_test::MatrixProfile;

// 293 = 2 switches the colour adjustment items on (they are governed by it).
const ColourSetting kAdjustable = {293, 2};

using ColourStateTest = ColourFixture;

TEST_F(ColourStateTest, SettingsChooseTheTables) {
  struct Case {
    const char* what;
    std::vector<ColourSetting> settings;
    uint16_t flags;
    bool text, graphics, image, textGain, graphicsGain, monitor;
  } cases[] = {
      {"nothing set", {}, 0, false, false, false, false, false, false},
      {"text brightness per class", {kAdjustable, {1314, 1}, {273, 1}, {275, 20}}, 0x1, true, false, false, false,
       false, false},
      {"text class not adjusted", {kAdjustable, {1314, 1}, {273, 6}, {275, 20}}, 0, false, false, false, false, false,
       false},
      {"text with its grey gain", {kAdjustable, {1314, 1}, {273, 1}, {283, -5}, {1326, 1}, {270, 2}}, 0x3, true, false,
       false, true, false, false},
      {"no grey gain in monochrome", {kAdjustable, {1314, 1}, {273, 1}, {283, -5}, {1326, 1}, {270, 1}}, 0x1, true,
       false, false, false, false, false},
      {"graphics and images", {kAdjustable, {1314, 1}, {273, 6}, {280, 30}, {1327, 1}, {285, -40}}, 0x4 | 0x8 | 0x10,
       false, true, true, false, true, false},
      {"one set for all", {kAdjustable, {273, 4}, {278, 10}}, 0x20, true, true, true, false, false, false},
      {"one set with a grey gain", {kAdjustable, {273, 1}, {282, 10}, {1327, 1}}, 0x20 | 0x40, true, true, true, true,
       true, false},
      {"one set, no class", {kAdjustable, {273, 0}, {282, 10}}, 0, false, false, false, false, false, false},
      {"switched off by 293", {{293, 1}, {1314, 1}, {273, 1}, {275, 20}}, 0, false, false, false, false, false, false},
      {"monitor simulation 6500 K, gamma 2.2", {kAdjustable, {286, 1}, {287, 1}, {288, 3}}, 0x80, false, false, false,
       false, false, true},
      // An index beyond the three temperatures: the flag, but no transform and no error.
      {"temperature index 4", {kAdjustable, {286, 1}, {287, 4}, {288, 0}}, 0x80, false, false, false, false, false,
       false},
      {"temperature index 6", {kAdjustable, {286, 1}, {287, 6}, {288, 0}}, 0, false, false, false, false, false, false},
      {"gamma index 10", {kAdjustable, {286, 1}, {287, 0}, {288, 10}}, 0, false, false, false, false, false, false},
      {"colour library", {{291, 2}, {293, 2}, {270, 0}}, 0x400, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ASSERT_NO_FATAL_FAILURE(Set(c.settings));
    ASSERT_EQ(0, Create());
    EXPECT_EQ(c.flags, state->flags);
    EXPECT_EQ(c.text, state->textMatrix != nullptr);
    EXPECT_EQ(c.graphics, state->graphicsMatrix != nullptr);
    EXPECT_EQ(c.image, state->imageMatrix != nullptr);
    EXPECT_EQ(c.textGain, state->textGain != nullptr);
    EXPECT_EQ(c.graphicsGain, state->graphicsGain != nullptr);
    EXPECT_EQ(c.monitor, state->monitor != nullptr);
    EXPECT_EQ(nullptr, state->library);  // no printer: no library
  }
  EXPECT_EQ(-1, clr_Create(nullptr, settings.get(), device.get(), nullptr, nullptr));
  EXPECT_EQ(-1, clr_Create(&state, nullptr, device.get(), nullptr, nullptr));
  EXPECT_EQ(nullptr, state);
  EXPECT_EQ(-1, clr_Destroy(nullptr));
}

int g_decoration = 0;
int Decoration(Pdev*) { return g_decoration; }

TEST_F(ColourStateTest, TextAndGraphicsColourChain) {
  const std::vector<ColourSetting> graphicsBrightness = {kAdjustable, {1314, 1}, {273, 2}, {276, 20}};
  auto with = [](std::vector<ColourSetting> a, const std::vector<ColourSetting>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    std::vector<ColourSetting> settings;
    int cls;
    std::vector<uint8_t> in;  // blue, green, red
    int classWord, useWord, decoration;
    uint16_t word;
    int answer;
    std::vector<uint8_t> out;
  } cases[] = {
      {"nothing to do", {}, CLR_CLASS_GRAPHICS, {10, 20, 30}, 0, 0, 0, 0, CLR_RGB, {10, 20, 30}},
      // Brightness 20 adds 10 to every channel.
      {"graphics matrix", graphicsBrightness, CLR_CLASS_GRAPHICS, {10, 20, 250}, 0, 0, 0, 0x2, CLR_RGB, {20, 30, 255}},
      {"the graphics matrix leaves text alone", graphicsBrightness, CLR_CLASS_TEXT, {10, 20, 30}, 0, 0, 0, 0, CLR_RGB,
       {10, 20, 30}},
      {"grey detection: one inverted grey byte, no matrix", with(graphicsBrightness, {{455, 2}, {270, 2}}),
       CLR_CLASS_GRAPHICS, {128, 128, 128}, 0, 0, 0, 0x1, CLR_GREY, {127}},
      {"grey detection for text only", {{455, 1}, {270, 2}}, CLR_CLASS_GRAPHICS, {128, 128, 128}, 0, 0, 0, 0, CLR_RGB,
       {128, 128, 128}},
      {"grey detection meets colour: the matrix", with(graphicsBrightness, {{455, 3}, {270, 2}}), CLR_CLASS_GRAPHICS,
       {10, 20, 30}, 0, 0, 0, 0x2, CLR_RGB, {20, 30, 40}},
      {"grey gain before the inversion", with(graphicsBrightness, {{455, 3}, {270, 2}, {1327, 1}}), CLR_CLASS_GRAPHICS,
       {128, 128, 128}, 0, 0, 0, 0x5, CLR_GREY, {117}},
      {"the page word says grey", {{455, 2}, {270, 0}}, CLR_CLASS_GRAPHICS, {10, 20, 30}, 2, 1, 0, 0x1, CLR_GREY,
       {235}},
      {"the page word says colour", {{455, 2}, {270, 0}}, CLR_CLASS_GRAPHICS, {9, 9, 9}, 1, 1, 0, 0, CLR_RGB, {9, 9, 9}},
      {"the page word not taken", {{455, 2}, {270, 0}}, CLR_CLASS_GRAPHICS, {10, 20, 30}, 2, 0, 0, 0, CLR_RGB,
       {10, 20, 30}},
      {"no grey detection in monochrome", {{455, 2}, {270, 1}}, CLR_CLASS_GRAPHICS, {128, 128, 128}, 0, 0, 0, 0,
       CLR_RGB, {128, 128, 128}},
      {"black rule in monochrome", {{454, 2}, {270, 1}}, CLR_CLASS_GRAPHICS, {254, 255, 255}, 0, 0, 0, 0x20, CLR_RGB,
       {0, 0, 0}},
      {"black rule keeps white", {{454, 3}, {270, 1}}, CLR_CLASS_TEXT, {255, 255, 255}, 0, 0, 0, 0x20, CLR_RGB,
       {255, 255, 255}},
      {"black rule for text only", {{454, 1}, {270, 1}}, CLR_CLASS_GRAPHICS, {10, 20, 30}, 0, 0, 0, 0, CLR_RGB,
       {10, 20, 30}},
      {"monochrome: the matrix unless the black rule", with(graphicsBrightness, {{270, 1}}), CLR_CLASS_GRAPHICS,
       {10, 20, 30}, 0, 0, 0, 0x2, CLR_RGB, {20, 30, 40}},
      {"monochrome black rule: no matrix", with(graphicsBrightness, {{270, 1}, {454, 2}}), CLR_CLASS_GRAPHICS,
       {10, 20, 30}, 0, 0, 0, 0x20, CLR_RGB, {0, 0, 0}},
      // The monitor transform runs before the matrix: 128 -> 188 -> 198.
      {"monitor, then matrix", with(graphicsBrightness, {{286, 1}, {287, 1}, {288, 0}}), CLR_CLASS_GRAPHICS,
       {128, 128, 128}, 0, 0, 0, 0xA, CLR_RGB, {198, 198, 198}},
      {"decoration passes unchanged", with(graphicsBrightness, {{270, 1}, {454, 3}}), CLR_CLASS_GRAPHICS,
       {10, 20, 30}, 0, 0, 1, 0, CLR_RGB, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ASSERT_NO_FATAL_FAILURE(Set(c.settings));
    ASSERT_EQ(0, Create());
    g_decoration = c.decoration;
    const ClrJobHooks hooks = {Decoration, nullptr};
    clr_SetJobHooks(state, &hooks);
    std::vector<uint8_t> out(3, 0xEE);
    EXPECT_EQ(c.answer, clr_ConvertColors(state, c.classWord, &pdev, settings.get(), c.in.data(), out.data(), 1, 1,
                                          c.cls, c.useWord));
    EXPECT_EQ(c.word, c.cls == CLR_CLASS_TEXT ? state->textWord : state->graphicsWord);
    out.resize(c.out.size());
    EXPECT_EQ(c.out, out);
  }
}

TEST_F(ColourStateTest, ChainLimitsAndRows) {
  ASSERT_NO_FATAL_FAILURE(Set({kAdjustable, {1314, 1}, {273, 1}, {275, 20}}));
  ASSERT_EQ(0, Create());
  // Two rows of two pixels converted in place.
  uint8_t pixels[12] = {0, 0, 0, 1, 2, 3, 100, 100, 100, 250, 250, 250};
  EXPECT_EQ(CLR_RGB, clr_ConvertColors(state, 0, &pdev, settings.get(), pixels, pixels, 2, 2, CLR_CLASS_TEXT, 0));
  const uint8_t expected[12] = {10, 10, 10, 11, 12, 13, 110, 110, 110, 255, 255, 255};
  EXPECT_EQ(0, std::memcmp(expected, pixels, 12));
  uint8_t out[3];
  EXPECT_EQ(CLR_TOO_LARGE, clr_ConvertColors(state, 0, &pdev, settings.get(), pixels, out, 0x10000, 1, 0, 0));
  EXPECT_EQ(CLR_TOO_LARGE, clr_ConvertColors(state, 0, &pdev, settings.get(), pixels, out, 1, 0x10000, 0, 0));
  EXPECT_EQ(CLR_RGB, clr_ConvertColors(state, 0, &pdev, settings.get(), pixels, out, 0xFFFF, 0, 0, 0));
  EXPECT_EQ(CLR_FAILED, clr_ConvertColors(nullptr, 0, &pdev, settings.get(), pixels, out, 1, 1, 0, 0));
  EXPECT_EQ(CLR_FAILED, clr_ConvertColors(state, 0, &pdev, settings.get(), nullptr, out, 1, 1, 0, 0));
  EXPECT_EQ(CLR_FAILED, clr_ConvertColors(state, 0, &pdev, settings.get(), pixels, out, 1, 1, 2, 0));
}

TEST_F(ColourStateTest, ImagesDrawnAtOnce) {
  // Image brightness 20 in monochrome: the matrix, then inverted luminance.
  ASSERT_NO_FATAL_FAILURE(Set({kAdjustable, {1314, 1}, {273, 4}, {277, 20}, {270, 1}}));
  ASSERT_EQ(0, Create());
  ASSERT_EQ(0, clr_PrepareImage(state, nullptr, settings.get(), &pdev, 2, 1, 24, 2, 0xCC, 3));
  EXPECT_EQ(CLR_IMG_MATRIX | CLR_IMG_GREY, state->imageWord);
  const uint8_t direct[6] = {0, 0, 0, 90, 240, 20};
  uint8_t out[6] = {};
  EXPECT_EQ(CLR_GREY, clr_ConvertImage(state, direct, out, 2, 1, nullptr, nullptr, 0, 4, 24, 0));
  // (10, 10, 10) -> 245; (100, 250, 30): (100 * 28 + 250 * 151 + 30 * 77) >> 8 = 167 -> 88
  EXPECT_EQ(245, out[0]);
  EXPECT_EQ(88, out[1]);

  // Colour output: a palette is converted, the pixels are not; forced grey
  // turns the palette into grey bytes.
  Reset();
  ASSERT_NO_FATAL_FAILURE(Set({kAdjustable, {1314, 1}, {273, 4}, {277, 20}, {270, 2}}));
  ASSERT_EQ(0, Create());
  ASSERT_EQ(0, clr_PrepareImage(state, nullptr, settings.get(), &pdev, 8, 8, 8, 2, 0xCC, 3));
  EXPECT_EQ(CLR_IMG_MATRIX, state->imageWord);
  const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
  uint8_t paletteOut[6] = {};
  EXPECT_EQ(CLR_RGB, clr_ConvertImage(state, nullptr, nullptr, 8, 8, palette, paletteOut, 2, 11, 8, 0));
  const uint8_t brighter[6] = {10, 10, 10, 255, 255, 255};
  EXPECT_EQ(0, std::memcmp(brighter, paletteOut, 6));
  EXPECT_EQ(CLR_GREY, clr_ConvertImage(state, nullptr, nullptr, 8, 8, palette, paletteOut, 2, 11, 1, 1));
  EXPECT_EQ(245, paletteOut[0]);
  EXPECT_EQ(0, paletteOut[1]);
  EXPECT_EQ(CLR_IMG_MATRIX, state->imageWord);  // forcing grey is for that image alone

  struct Refused {
    int kind;
    uint32_t bits, width, height, count;
    int answer;
  } refused[] = {
      {4, 32, 1, 1, 0, CLR_FAILED},        {4, 8, 1, 1, 0, CLR_FAILED},       {11, 24, 1, 1, 2, CLR_FAILED},
      {11, 2, 1, 1, 2, CLR_FAILED},        {3, 8, 1, 1, 0, CLR_FAILED},       {4, 24, 0x10000, 1, 0, CLR_TOO_LARGE},
      {4, 24, 1, 0x10000, 0, CLR_TOO_LARGE}, {11, 8, 1, 1, 0x10000, CLR_TOO_LARGE},
  };
  for (const Refused& r : refused) {
    uint8_t data[6] = {}, result[6] = {};
    EXPECT_EQ(r.answer, clr_ConvertImage(state, data, result, r.width, r.height, palette, paletteOut, r.count, r.kind,
                                         r.bits, 0))
        << r.kind << " " << r.bits;
  }
}

TEST_F(ColourStateTest, TheJobsClassWordSettlesGreyOnlyForColoursJustClassified) {
  // Grey detection for graphics in automatic colour.
  ASSERT_NO_FATAL_FAILURE(Set({{455, 2}, {270, 0}}));
  ASSERT_EQ(0, Create());
  pdev.settings = *settings;
  pdev.colour = state;
  int32_t word = kClassNotExamined;
  struct Case {
    const char* what;
    int32_t* words;
    int32_t word;
    bool classified;
    std::vector<uint8_t> in;
    int answer;
  } cases[] = {
      {"the word says exact grey", &word, kClassExactGrey, true, {10, 20, 30}, CLR_GREY},
      {"the word says colour", &word, kClassColor, true, {9, 9, 9}, CLR_RGB},
      {"near grey: the pixels are tested", &word, kClassNearGrey, true, {9, 9, 9}, CLR_GREY},
      {"not examined: the pixels are tested", &word, kClassNotExamined, true, {10, 20, 30}, CLR_RGB},
      {"a word not written for these pixels is not taken", &word, kClassExactGrey, false, {10, 20, 30}, CLR_RGB},
      {"no word: the pixels are tested", nullptr, kClassColor, true, {9, 9, 9}, CLR_GREY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    word = c.word;
    pdev.colorClass = c.words;
    uint8_t out[3] = {};
    EXPECT_EQ(c.answer, clr_OutConvertColors(&pdev, c.in.data(), out, 1, 1, CLR_CLASS_GRAPHICS, c.classified));
  }
  pdev.colorClass = nullptr;
  pdev.colour = nullptr;  // the fixture destroys the state
}

TEST_F(ColourStateTest, WithoutAJobColoursPassTheDrawingCoresUnchanged) {
  // A PDEV with no colour state (no job open): the cores' entries copy.
  ASSERT_EQ(nullptr, pdev.colour);
  const uint8_t in[6] = {1, 2, 3, 4, 5, 6};
  uint8_t out[6] = {};
  EXPECT_EQ(CLR_RGB, clr_OutConvertColors(&pdev, in, out, 2, 1, CLR_CLASS_GRAPHICS));
  EXPECT_EQ(0, std::memcmp(in, out, 6));
  EXPECT_EQ(CLR_FAILED, clr_OutConvertColors(&pdev, nullptr, out, 2, 1, CLR_CLASS_GRAPHICS));
  EXPECT_EQ(CLR_FAILED, clr_OutConvertColors(nullptr, in, nullptr, 2, 1, CLR_CLASS_GRAPHICS));
  EXPECT_EQ(CLR_TOO_LARGE, clr_OutConvertColors(&pdev, in, out, 0x10000, 1, CLR_CLASS_GRAPHICS));
  bool hold = true;
  EXPECT_EQ(0, clr_OutPrepareImage(&pdev, nullptr, 24, 2, 1, 2, 0xCC, &hold));
  EXPECT_FALSE(hold);
  EXPECT_EQ(CLR_RGB, clr_OutConvertImage(&pdev, out, 2, 1, nullptr, 0, 4, 24, true));
  EXPECT_EQ(0, std::memcmp(in, out, 6));
  EXPECT_EQ(0, clr_OutProcessPending(&pdev, nullptr, true));
}

TEST(ColourGreyGain, GainAndOffsetFromBrightnessAndContrast) {
  struct Case {
    int brightness, contrast;
    int32_t gain, offset;
    std::vector<uint8_t> in, out;
  } cases[] = {
      {0, 0, 65536, 0, {0, 1, 128, 255}, {0, 1, 128, 255}},
      {20, 0, 65536, 10 * 65536, {0, 128, 250}, {10, 138, 255}},
      // gain 1.3, offset (1 - 1.3) * 255 = -76.5 (a hair below in double); its
      // high 16 bits are -77
      {0, 100, 85196, -5013504, {0, 59, 128, 255}, {0, 0, 90, 255}},
      {-300, 300, 85196, -8290304, {128, 255}, {40, 205}},  // clamped to -100 and 100
      {0, -100, 45875, 5013504, {0, 255}, {76, 255}},
      {0, 101, 85196, -5013504, {128}, {90}},
      {2, 0, 65536, 65536, {254, 255}, {255, 255}},  // 255 + 1 clamps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brightness * 1000 + c.contrast);
    GreyGain g;
    clr_GreyGainSet(&g, c.brightness, c.contrast);
    EXPECT_EQ(c.gain, g.gain);
    EXPECT_EQ(c.offset, g.offset);
    std::vector<uint8_t> out(c.in.size());
    clr_GreyGainApply(&g, c.in.data(), out.data(), out.size());
    EXPECT_EQ(c.out, out);
  }
  const uint8_t in[2] = {3, 200};
  uint8_t out[2] = {};
  clr_GreyGainApply(nullptr, in, out, 2);
  EXPECT_EQ(0, std::memcmp(in, out, 2));
}

TEST_F(ColourStateTest, ProfilesAndTheirMessage) {
  const WCHAR* good = TEXT("C:\\profiles\\good.icc");
  const WCHAR* missing = TEXT("C:\\profiles\\missing.icc");
  ASSERT_NO_FATAL_FAILURE(WriteProfileFile(good, MatrixProfile(icc_test::kSrgbPrimaries, Curve({})).Build()));
  struct Case {
    const char* what;
    const WCHAR* profile;
    int imageOn, imageUses;
    const WCHAR* image;
    std::vector<int> answers;  // scripted message box answers
    int result;
    bool profileSet, imageSet, imageShared;
    const WCHAR* named;  // the path the message names
  } cases[] = {
      {"text and graphics profile", good, 0, 0, nullptr, {}, 0, true, false, false, nullptr},
      {"images share it", good, 1, 1, nullptr, {}, 0, true, true, true, nullptr},
      {"images have their own", good, 1, 0, good, {}, 0, true, true, false, nullptr},
      {"unreadable, OK: on without it", missing, 1, 0, good, {IDOK}, 0, false, false, false, missing},
      {"unreadable, Cancel", missing, 0, 0, nullptr, {IDCANCEL}, CLR_PROFILE_FAILED, false, false, false, missing},
      {"image profile unreadable, OK", good, 1, 0, missing, {IDOK}, 0, true, false, false, missing},
      {"image profile unreadable, Cancel", good, 1, 0, missing, {IDCANCEL}, CLR_IMAGE_PROFILE_FAILED, false, false,
       false, missing},
      {"images only", nullptr, 1, 0, good, {}, 0, false, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ASSERT_NO_FATAL_FAILURE(Set({kAdjustable, {286, 2}, {1303, c.profile ? 1 : 0}, {1304, c.imageOn}, {1305, c.imageUses}}));
    if (c.profile) {
      ASSERT_NO_FATAL_FAILURE(SetText(1832, c.profile));
    }
    if (c.image) {
      ASSERT_NO_FATAL_FAILURE(SetText(1833, c.image));
    }
    winsys::sim::ScriptMessageBoxes(c.answers);
    const size_t before = winsys::sim::MessageBoxLog().size();
    EXPECT_EQ(c.result, Create());
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(before + c.answers.size(), log.size());
    if (c.named) {
      EXPECT_EQ(u"Error", log.back().caption);
      EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION), log.back().flags);
      EXPECT_EQ(u"ICC Profile cannot be used. \nDocuments will be printed without color correction.", log.back().text);
    }
    if (c.result != 0) {
      EXPECT_EQ(nullptr, state);
      continue;
    }
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(c.profileSet, state->profile != nullptr);
    EXPECT_EQ(c.imageSet, state->imageProfile != nullptr);
    if (c.imageShared) {
      EXPECT_EQ(state->profile, state->imageProfile);
    }
  }
}

TEST_F(ColourStateTest, ProfileMessageFromTheResourceFile) {
  tolv_install::SamplePrinter printer;
  std::string error;
  ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
  HMODULE resources =
      LoadLibraryExW((printer.driverFolder + u"tolvres.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, resources);
  ASSERT_NO_FATAL_FAILURE(Set({kAdjustable, {286, 2}, {1303, 1}}));
  ASSERT_NO_FATAL_FAILURE(SetText(1832, TEXT("C:\\profiles\\100%.icc")));
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(0, Create(nullptr, resources));
  EXPECT_EQ(u"The ICC profile C:\\profiles\\100%.icc cannot be used.\nDocuments will be printed without color "
            u"correction.",
            winsys::sim::MessageBoxLog().back().text);
  FreeLibrary(resources);
  ClosePrinter(printer.handle);
}

}  // namespace
