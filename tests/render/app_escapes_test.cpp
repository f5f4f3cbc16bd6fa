// The application escapes on a PDEV of the sample printer: the feature
// table, the answers of each escape to good and malformed records, the
// application data block, and the overrides the job applies and restores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_pdev_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
Bytes Cut(Bytes a, size_t n) {
  a.resize(n);
  return a;
}
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class AppEscapes : public AppPdev {};

TEST_F(AppEscapes, AFreshPdevHasNoOverridesAndTheModelsColour) {
  ASSERT_NE(nullptr, Enable());
  const AppEscapeState& s = pdev->appEscape;
  EXPECT_EQ(0u, s.passThrough);
  EXPECT_EQ(0x03000000u, s.jobVersion);
  EXPECT_EQ(1u, s.colourDevice);  // the sample model is a colour printer
  for (int16_t o : {s.pagesPerSheet, s.layout, s.override294, s.override321, s.override296, s.duplex, s.subModeValue})
    EXPECT_EQ(-1, o);
  EXPECT_EQ(0u, s.applied);
  EXPECT_EQ(0u, s.blockCounter);
}

TEST_F(AppEscapes, FeaturesFollowTheJobVersionColourAndModel) {
  // Images need the job language off.
  ASSERT_NE(nullptr, Enable({{1333, 0}}));
  struct Case {
    uint16_t code;
    uint32_t version;
    uint32_t colour, config, details;
    int want;
    uint32_t bits;
    uint16_t escape;
  } cases[] = {
      {0x1101, 0x03000000, 1, 0, 1, 0, 0x0F, 4209},
      {0x1101, 0x03010000, 1, 0, 1, 0, 0x0F, 4209},
      {0x1101, 0x02FFFFFF, 1, 0, 1, -1, 0, 0},
      {0x1101, 0x03010001, 1, 0, 1, -1, 0, 0},
      {0x1102, 0x03000000, 0, 0, 0, 0, 0, 4210},
      {0x1103, 0x03000000, 1, 0, 1, -1, 0, 0},  // needs the later version
      {0x1103, 0x03010000, 1, 0, 1, 0, 0x1F, 4211},
      {0x1103, 0x03010000, 0, 0, 1, -1, 0, 0},  // a monochrome model
      {0x1103, 0x03010000, 1, 1, 1, -1, 0, 0},  // a model configuration
      {0x1104, 0x03000000, 1, 0, 1, 0, 0x31F, 4212},
      {0x1104, 0x03000000, 1, 0, 0, 0, 0x313, 4212},  // no duplex details: bits 4 and 8 go
      {0x1107, 0x03000000, 1, 0, 1, 0, 0, 4215},
      {0x1100, 0x03000000, 1, 0, 1, -1, 0, 0},
      {0x1108, 0x03000000, 1, 0, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    pdev->appEscape.jobVersion = c.version;
    pdev->appEscape.colourDevice = c.colour;
    pdev->appEscape.duplexDetails = c.details;
    pdev->modelConfigFlag = c.config;
    AppFeature entry{};
    EXPECT_EQ(c.want, app_CheckFeature(pdev, c.code, &entry)) << std::hex << c.code << " " << c.version;
    EXPECT_EQ(c.want, app_CheckFeature(pdev, c.code, nullptr)) << std::hex << c.code;
    if (c.want == 0) {
      EXPECT_EQ(c.code, entry.code);
      EXPECT_EQ(c.bits, entry.bits) << std::hex << c.code;
      EXPECT_EQ(c.escape, entry.escape);
    }
  }
  pdev->modelConfigFlag = 0;
  EXPECT_EQ(-1, app_CheckFeature(nullptr, 0x1101, nullptr));
  SetOnPdev(1333, 1);
  EXPECT_EQ(-1, app_CheckFeature(pdev, 0x1102, nullptr));
  EXPECT_EQ(0, app_CheckFeature(pdev, 0x1101, nullptr));
}

TEST_F(AppEscapes, EachEscapeAnswersItsRecords) {
  ASSERT_NE(nullptr, Enable());
  pdev->appEscape.jobVersion = 0x03010000;
  const bool duplexField = (job_Setting(pdev, 6) & 0x1000) != 0;
  const Bytes none;
  const Bytes feature18 = Cat(Le32(18), Bytes(14, 0));
  struct Case {
    const char* what;
    uint32_t passThrough;
    ULONG code;
    Bytes in;
    ULONG outSize;
    Bytes outIn;  // the output buffer's first bytes before the call
    LONG want;
    Bytes out;  // what the output must start with afterwards
  } cases[] = {
      {"4209 without input", 0, 4209, none, 0, {}, -1, {}},
      {"4209 short record", 0, 4209, Cut(Control(1), 7), 0, {}, -4, {}},
      {"4209 record of 9", 0, 4209, Control(1, 0, 9), 0, {}, -4, {}},
      {"4209 unknown sub-code", 0, 4209, Control(4), 0, {}, -2, {}},
      {"4209 query: the feature's answer", 0, 4209, Control(3, 0x1104), 18, {}, 1,
       Cat(Cat(Cat(Bytes{18, 0, 0, 0, 0x74, 0x10}, Le32(0x31F)), Le32(0x8B)), Le32(0))},
      {"4209 query: a larger buffer that says 18", 0, 4209, Control(3, 0x1101), 24, Le32(18), 1,
       Cat(Cat(Cat(Bytes{18, 0, 0, 0, 0x71, 0x10}, Le32(0x0F)), Le32(0xFF00)), Le32(0xFF00))},
      {"4209 query: neither size nor word is 18", 0, 4209, Control(3, 0x1101), 24, Le32(17), -4, Le32(17)},
      {"4209 query: a buffer that says 18 but is short", 0, 4209, Control(3, 0x1101), 17, Le32(18), -4, Le32(18)},
      {"4209 query: no output", 0, 4209, Control(3, 0x1101), 0, {}, -1, {}},
      {"4209 query: an unknown feature", 0, 4209, Control(3, 0x1199), 18, {}, -3, {}},
      {"4209 signature with the pass-through off", 0, 4209, Control(25989), 4, {}, 1, {'E', 'P', 'V', 'Q'}},
      {"4209 signature into 3 bytes", 0, 4209, Control(25989), 3, {}, -4, {}},
      {"4210 with the pass-through off", 0, 4210, Bytes(64, 0), 0, {}, 0, {}},
      {"4211 with the pass-through off", 0, 4211, {0x03, 0x12}, 0, {}, 0, {}},
      {"4211 sub-code below the range", 1, 4211, {0x00, 0x12}, 0, {}, -3, {}},
      {"4211 sub-code above the range", 1, 4211, {0x06, 0x12}, 0, {}, -3, {}},
      {"4211 one byte", 1, 4211, {0x03}, 0, {}, -4, {}},
      {"4211 a value without the sub-mode", 1, 4211, {0x03, 0x12}, 0, {}, -6, {}},
      {"4212 with the pass-through off", 0, 4212, Control(4865), 2, {}, 0, {}},
      {"4212 short record", 1, 4212, Cut(Control(4865), 6), 2, {}, -4, {}},
      {"4212 record of 7", 1, 4212, Control(4865, 0, 7), 2, {}, -4, {}},
      {"4212 unknown sub-code", 1, 4212, Control(4869), 2, {}, -3, {}},
      {"4212 duplex query without output", 1, 4212, Control(4865), 0, {}, -4, {}},
      {"4212 duplex query into one byte", 1, 4212, Control(4865), 1, {}, -4, {}},
      {"4212 duplex query", 1, 4212, Control(4865), 2, {}, 1, {0x11, 0x13}},  // 4881: simplex
      {"4212 set duplex: unknown argument", 1, 4212, Control(4866, 4885), 0, {}, -5, {}},
      {"4212 set duplex: long edge", 1, 4212, Control(4866, 4882), 0, {}, duplexField ? 1 : -6, {}},
      {"4212 pages per sheet query", 1, 4212, Control(4867), 2, {}, 1, {1, 0}},
      {"4212 pages per sheet query into one byte", 1, 4212, Control(4867), 1, {}, -4, {}},
      {"4212 set pages per sheet: 3", 1, 4212, Control(4868, 3), 0, {}, -5, {}},
      {"4212 set pages per sheet: 64", 1, 4212, Control(4868, 64), 0, {}, -5, {}},
      {"4216 without input", 0, 4216, none, 0, {}, -1, {}},
      {"4216 three bytes", 0, 4216, {5, 0, 0}, 0, {}, -4, {}},
      {"4216 a length beyond the input", 0, 4216, Cat(Le32(5), Bytes(4, 7)), 0, {}, -4, {}},
      {"4216 a length of 0xFFFD", 0, 4216, Cat(Le32(0xFFFD), Bytes(0xFFFD, 7)), 0, {}, -4, {}},
      {"4216 the longest block", 0, 4216, Cat(Le32(0xFFFC), Bytes(0xFFFC, 7)), 0, {}, 1, {}},
      {"4213 is not an escape of this driver", 1, 4213, Control(1), 0, {}, 0, {}},
  };
  for (const Case& c : cases) {
    pdev->appEscape.passThrough = c.passThrough;
    Bytes out(32, 0xAA);
    std::copy(c.outIn.begin(), c.outIn.end(), out.begin());
    const Bytes before = out;
    EXPECT_EQ(c.want, Escape(c.code, c.in, c.outSize, c.outSize ? out.data() : nullptr)) << c.what;
    Bytes want = before;
    std::copy(c.out.begin(), c.out.end(), want.begin());
    EXPECT_EQ(want, out) << c.what;  // nothing else written, nothing beyond the given size
  }
}

TEST_F(AppEscapes, QuerySupportFollowsThePassThrough) {
  ASSERT_NE(nullptr, Enable());
  const ULONG codes[] = {4209, 4210, 4211, 4212, 4213, 4214, 4215, 4216, 4217};
  const ULONG off[] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  const ULONG on[] = {1, 1, 1, 1, 0, 0, 0, 1, 0};
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(1, Escape(4209, Control(pass ? 1 : 2)));
    for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i)
      EXPECT_EQ(pass ? on[i] : off[i], app_QueryEscape(pdev, codes[i])) << codes[i] << " pass " << pass;
  }
  EXPECT_EQ(1u, app_QueryEscape(nullptr, 4209));
  EXPECT_EQ(0u, app_QueryEscape(nullptr, 4210));
}

TEST_F(AppEscapes, TheSubModeIsSwitchedBeforeTheDocumentOnly) {
  ASSERT_NE(nullptr, Enable());
  pdev->appEscape.jobVersion = 0x03010000;
  ASSERT_EQ(1, Escape(4209, Control(1)));
  EXPECT_EQ(1, Escape(4211, {0x01, 0x12}));  // 4609: on, value 0
  EXPECT_EQ(1u, pdev->appEscape.subModeOn);
  EXPECT_EQ(0, pdev->appEscape.subModeValue);
  for (const auto& step : {std::pair<uint16_t, int16_t>{4611, 1}, {4612, 2}, {4613, 0}}) {
    EXPECT_EQ(1, Escape(4211, {static_cast<uint8_t>(step.first), static_cast<uint8_t>(step.first >> 8)}));
    EXPECT_EQ(step.second, pdev->appEscape.subModeValue);
  }
  pdev->state |= PS_DOC_STARTED;
  EXPECT_EQ(-6, Escape(4211, {0x01, 0x12}));
  EXPECT_EQ(-6, Escape(4211, {0x02, 0x12}));
  EXPECT_EQ(1, Escape(4211, {0x04, 0x12}));  // values may still change
  pdev->state &= ~PS_DOC_STARTED;
  EXPECT_EQ(1, Escape(4211, {0x02, 0x12}));  // 4610: off
  EXPECT_EQ(0u, pdev->appEscape.subModeOn);
  EXPECT_EQ(-6, Escape(4211, {0x03, 0x12}));
  // Without the later job version the feature is not there.
  pdev->appEscape.jobVersion = 0x03000000;
  EXPECT_EQ(0, Escape(4211, {0x01, 0x12}));
}

TEST_F(AppEscapes, DuplexAndPagesPerSheetOverrides) {
  ASSERT_NE(nullptr, Enable({{6, DM_DUPLEX | DM_PAPERSIZE}}));
  ASSERT_EQ(1, Escape(4209, Control(1)));
  AppEscapeState& s = pdev->appEscape;
  struct Case {
    uint16_t sub, argument;
    LONG want;
    int16_t duplex, pages, layout, o294, o321, o296;
  } cases[] = {
      {4866, 4883, 1, 3, -1, -1, -1, -1, -1},  {4866, 4881, 1, 1, -1, -1, -1, -1, -1},
      {4866, 4884, 1, -1, -1, -1, -1, -1, -1}, {4868, 1, 1, -1, 1, 0, 1, -1, 0},
      {4868, 2, 1, -1, 2, 1, 1, -1, 0},        {4868, 32, 1, -1, 32, 3, 1, -1, 0},
      {4868, 5, -5, -1, 32, 3, 1, -1, 0},      {4868, 0, 1, -1, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, Escape(4212, Control(c.sub, c.argument))) << c.sub << " " << c.argument;
    EXPECT_EQ(c.duplex, s.duplex) << c.argument;
    EXPECT_EQ(c.pages, s.pagesPerSheet) << c.argument;
    EXPECT_EQ(c.layout, s.layout) << c.argument;
    EXPECT_EQ(c.o294, s.override294) << c.argument;
    EXPECT_EQ(c.o321, s.override321) << c.argument;
    EXPECT_EQ(c.o296, s.override296) << c.argument;
  }
  // The queries read the settings, not the overrides; a poster or booklet
  // layout answers 0.
  struct Query {
    int32_t pages, layout;
    LONG want;
    uint16_t answer;
  } queries[] = {{1, 0, 1, 1}, {2, 0, 1, 2}, {8, 0, 1, 8}, {32, 0, 1, 32}, {16, 0, 1, 16}, {4, 1, 1, 0}};
  for (const Query& q : queries) {
    SetOnPdev(295, q.pages);
    SetOnPdev(321, q.layout);
    uint16_t answer = 0xEEEE;
    EXPECT_EQ(q.want, Escape(4212, Control(4867), 2, &answer)) << q.pages;
    EXPECT_EQ(q.answer, answer) << q.pages << " " << q.layout;
  }
}

TEST_F(AppEscapes, TheDataBlockIsReplacedResizedAndCleared) {
  ASSERT_NE(nullptr, Enable());
  const Bytes first = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(1, Escape(4216, Cat(Le32(6), first)));
  ASSERT_NE(nullptr, pdev->appDataBlock);
  EXPECT_EQ(6u, pdev->appDataSize);
  EXPECT_EQ(0, std::memcmp(first.data(), pdev->appDataBlock, 6));
  // Trailing bytes beyond the length are not part of the block.
  EXPECT_EQ(1, Escape(4216, Cat(Cat(Le32(4), {9, 8, 7, 6}), {0xEE, 0xEE})));
  EXPECT_EQ(4u, pdev->appDataSize);
  EXPECT_EQ(0, std::memcmp("\x09\x08\x07\x06", pdev->appDataBlock, 4));
  // Lengths 1 to 3 leave no block.
  EXPECT_EQ(-1, Escape(4216, Cat(Le32(2), {1, 2})));
  EXPECT_EQ(nullptr, pdev->appDataBlock);
  EXPECT_EQ(0u, pdev->appDataSize);
  // A failed allocation keeps nothing.
  winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_EQ(-1, Escape(4216, Cat(Le32(5), Bytes(5, 1))));
  EXPECT_EQ(nullptr, pdev->appDataBlock);
  EXPECT_EQ(1, Escape(4216, Cat(Le32(5), Bytes(5, 1))));
  EXPECT_EQ(1, Escape(4216, Le32(0)));  // an empty block clears it
  EXPECT_EQ(nullptr, pdev->appDataBlock);
}

TEST_F(AppEscapes, TheJobRunsWithTheOverridesAndGivesTheSettingsBack) {
  ASSERT_NE(nullptr, Enable({{6, DM_DUPLEX | DM_PAPERSIZE}, {270, 2}}));
  const int32_t pages = job_Setting(pdev, 295), layout = job_Setting(pdev, 264);
  const int32_t duplex = job_Setting(pdev, 16), colour = job_Setting(pdev, 270);
  ASSERT_EQ(1, pages);
  ASSERT_EQ(1, Escape(4209, Control(1)));
  ASSERT_EQ(1, Escape(4212, Control(4868, 4)));
  ASSERT_EQ(1, Escape(4212, Control(4866, 4882)));
  pdev->appEscape.subModeOn = 1;
  ASSERT_TRUE(StartDocument());
  // The output starts with the first drawing: the snapshot sees the overrides.
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(4, job_Setting(pdev, 295));
  EXPECT_EQ(3, job_Setting(pdev, 264));
  EXPECT_EQ(2, job_Setting(pdev, 16));
  EXPECT_EQ(0, job_Setting(pdev, 270));
  EXPECT_EQ(4, pdev->layout.pagesPerSheet);
  EXPECT_EQ(2, pdev->layout.sides);
  EXPECT_EQ(1u, pdev->appEscape.applied);
  ASSERT_TRUE(EndDocument());
  EXPECT_EQ(pages, job_Setting(pdev, 295));
  EXPECT_EQ(layout, job_Setting(pdev, 264));
  EXPECT_EQ(duplex, job_Setting(pdev, 16));
  EXPECT_EQ(colour, job_Setting(pdev, 270));
  EXPECT_EQ(0u, pdev->appEscape.applied);
  // The overrides stay for the next job of the DC.
  EXPECT_EQ(4, pdev->appEscape.pagesPerSheet);
}

TEST_F(AppEscapes, ApplyingTwiceRestoresFirst) {
  ASSERT_NE(nullptr, Enable());
  AppEscapeState& s = pdev->appEscape;
  s.pagesPerSheet = 2;
  esc_ApplyAppState(&pdev->settings, pdev->device, &s);
  ASSERT_EQ(2, job_Setting(pdev, 295));
  s.pagesPerSheet = 8;
  esc_ApplyAppState(&pdev->settings, pdev->device, &s);
  EXPECT_EQ(8, job_Setting(pdev, 295));
  EXPECT_EQ(1, s.saved[0]);  // the job's own value, not the first override
  esc_RestoreAppState(&pdev->settings, pdev->device, &s);
  EXPECT_EQ(1, job_Setting(pdev, 295));
  esc_RestoreAppState(&pdev->settings, pdev->device, &s);  // nothing applied: nothing written
  EXPECT_EQ(1, job_Setting(pdev, 295));
}

}  // namespace
