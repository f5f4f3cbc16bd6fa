// Model configuration overrides, DME rules and the resolution cap, read from
// files in a simulated driver folder.
#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/cpu_cost.h"
#include "core/dme_rules.h"
#include "core/model_config.h"
#include "core/paper_resolution.h"
#include "core/settings_model.h"

namespace {

const WCHAR* kConfig = TEXT("C:\\Drivers\\VMZ220BX.cfg");

void WriteText(const WCHAR* path, const std::string& text) {
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  CloseHandle(h);
}

struct ConfigFile : testing::Test {
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Drivers"), nullptr)); }
};

TEST(ModelConfig, ValuesTranslationsAndKeys) {
  struct Parse {
    const WCHAR* text;
    int ok;
    int32_t number;
  } parses[] = {{TEXT("gray"), 1, 1},       {TEXT("GRAY"), 1, 1},  {TEXT("FinisherA"), 1, 10},
                {TEXT("12abc"), 1, 12},     {TEXT("x1"), 0, 0},    {TEXT(""), 0, 0},
                {TEXT("option9"), 1, 9}};
  for (const Parse& p : parses) {
    int32_t n = -1;
    EXPECT_EQ(p.ok, cfg_ParseValue(g_cfgValueNames, p.text, &n));
    EXPECT_EQ(p.number, n);
  }
  struct Translate {
    uint16_t id;
    int32_t number;
    int ok;
    int32_t value;
  } translations[] = {{16, 1, 1, 2},   {16, 5, 0, 0},  {320, 9, 1, 10}, {320, 10, 1, 9}, {292, 0, 1, 2},
                      {4359, 10, 1, 10}, {4359, 5, 0, 0}, {7, 1, 0, 0},   {341, 5, 1, 5}};
  for (const Translate& t : translations) {
    int32_t v = 0;
    EXPECT_EQ(t.ok, cfg_TranslateValue(t.id, t.number, &v)) << t.id << " " << t.number;
    if (t.ok) {
      EXPECT_EQ(t.value, v);
    }
  }
  const WCHAR section[] = TEXT("a.b=1\0KEY=x\0key=y\0long=\0");
  WCHAR value[33] = {};
  EXPECT_EQ(1, cfg_FindKey(section, TEXT("key="), value));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("x")), value);
  EXPECT_EQ(0, cfg_FindKey(section, TEXT("long="), value)) << "a line no longer than its key";
  // Keys of up to 46 characters are looked up; 47 or more never.
  for (size_t n : {46, 47}) {
    std::basic_string<WCHAR> key(n - 1, 'k');
    key += '=';
    std::basic_string<WCHAR> lines = key + TEXT("v");
    lines.push_back(0);
    lines.push_back(0);
    EXPECT_EQ(n < 47 ? 1 : 0, cfg_FindKey(lines.c_str(), key.c_str(), value)) << n;
  }
  WCHAR* found = nullptr;
  EXPECT_EQ(3, cfg_FindKeyN(1, 1, section, TEXT("KEY="), &found));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("y")), found);
  GlobalFree(found);
}

TEST_F(ConfigFile, SectionOfAMappedModelName) {
  WriteText(kConfig, "[ab_12_x_y]\r\nduplex.default=2\r\n[DEFAULT]\r\nduplex.default=0\r\n");
  WCHAR* s = cfg_ResolveSection(kConfig, 0, TEXT("AB-12 X/Y"));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("AB_12_X_Y")), s);
  GlobalFree(s);
  s = cfg_ResolveSection(kConfig, 0, TEXT("Other"));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("default")), s);
  GlobalFree(s);
  OverrideTable* t = cfg_LoadOverrides(TEXT("AB-12 X/Y"), kConfig);
  ASSERT_NE(nullptr, t);
  uint64_t cell = 0;
  EXPECT_EQ(1, cfg_GetOverrideValue(16, t, &cell, DDMTYPE_SHORT));
  EXPECT_EQ(3u, cell);
  cfg_FreeOverrides(t);
  EXPECT_EQ(nullptr, cfg_LoadOverrides(TEXT("x"), TEXT("C:\\Drivers\\missing.cfg")));
}

TEST_F(ConfigFile, DmeRules) {
  DmeRules* builtIn = nullptr;
  ASSERT_EQ(1, dme_Create(&builtIn));
  uint32_t fields = 0;
  EXPECT_EQ(1, dme_ComputeDmFields(builtIn, 0, 1, &fields));
  EXPECT_EQ(0xA600u, fields);
  int32_t v = 0;
  dme_MapValue(&builtIn->rows[DME_ROW_BIN], 14, &v);
  EXPECT_EQ(14, v);
  dme_Free(builtIn);

  struct Case {
    const char* lines;
    int row;
    int32_t windowsValue, driverValue;
  } maps[] = {
      {"bin.WindowsValue=1\r\n", DME_ROW_BIN, 14, 1},
      {"bin.WindowsValue=1\r\n", DME_ROW_BIN, 11, 4},
      {"media.WindowsValue=1\r\n", DME_ROW_MEDIA, 2, 3},
      {"bin.TRAY1=14\r\nbin.TRAY2=14\r\n", DME_ROW_BIN, 14, 3},
      {"bin.TRAY2=14\r\nbin.TRAY1=14\r\n", DME_ROW_BIN, 14, 3},
      {"bin.default=0x7\r\n", DME_ROW_BIN, 99, 7},
      {"collate.COLLATE_TRUE=5\r\n", DME_ROW_COLLATE, 5, 1},
  };
  for (const Case& c : maps) {
    WriteText(kConfig, std::string("[DME,1]\r\n") + c.lines);
    DmeRules* rules = dme_Load(kConfig, 1);
    ASSERT_NE(nullptr, rules);
    EXPECT_EQ(1, dme_IsSectionPresent(rules));
    int32_t out = 0;
    dme_MapValue(&rules->rows[c.row], c.windowsValue, &out);
    EXPECT_EQ(c.driverValue, out) << c.lines;
    dme_Free(rules);
  }

  struct Fields {
    const char* lines;
    uint32_t in;
    int32_t collate;
    uint32_t out;
  } cases[] = {
      {"media.merge=1\r\n", 0, 1, 0xA600u | 0x2000000u},
      {"bin.merge=0\r\n", 0, 1, 0xA400u},
      {"collate.merge=2\r\n", 0, 0, 0xA600u},
      {"collate.merge=2\r\n", 0, 1, 0x2600u},
      {"fields.DUPLEX=1\r\n", 0x1000, 1, 0xA600u},
      {"fields.DUPLEX=1\r\nfields.SCALE=2\r\n", 0x1001, 1, 0xA611u},
  };
  for (const Fields& c : cases) {
    WriteText(kConfig, std::string("[dme,1]\r\n") + c.lines);
    DmeRules* rules = dme_Load(kConfig, 1);
    ASSERT_NE(nullptr, rules);
    uint32_t out = 0;
    EXPECT_EQ(1, dme_ComputeDmFields(rules, c.in, c.collate, &out));
    EXPECT_EQ(c.out, out) << c.lines;
    dme_Free(rules);
  }
  WriteText(kConfig, "[DME,1]\r\nformdb.mode=1\r\n");
  DmeRules* rules = dme_Load(kConfig, 1);
  ASSERT_NE(nullptr, rules);
  EXPECT_EQ(1, dme_IsFormDbOn(rules));
  dme_Free(rules);
  WriteText(kConfig, "[other]\r\nx=1\r\n");
  rules = dme_Load(kConfig, 1);
  ASSERT_NE(nullptr, rules);
  EXPECT_EQ(0, dme_IsSectionPresent(rules));
  dme_Free(rules);
}

// Long bin and media lists load in one pass, and the 16-bit mapping count
// stops growing at its largest value instead of wrapping.
TEST_F(ConfigFile, DmeValueListsLoadInOnePassAndCapTheCount) {
  auto write = [](const WCHAR* path, int values) {
    std::string lines = "[DME,1]\r\n";
    for (int i = 0; i < values; ++i) lines += "bin.TRAY1=" + std::to_string(1000 + i) + "\r\n";
    lines += "bin.TRAY2=1000\r\nmedia.PAPER_THICK=7\r\nmedia.PAPER_OHP=7\r\n";
    WriteText(path, lines);
  };
  // Linear: 32 times the lines cost about 32 times as much to load (a walk
  // per line or a copy of the list per value about 1000 times, and many
  // minutes for the lines below).
  const WCHAR* kSmall = TEXT("C:\\Drivers\\small.cfg");
  const WCHAR* kLarge = TEXT("C:\\Drivers\\large.cfg");
  write(kSmall, 1000);
  write(kLarge, 32000);
  auto load = [](const WCHAR* path) {
    return [path] {
      DmeRules* loaded = dme_Load(path, 1);
      EXPECT_NE(nullptr, loaded);
      dme_Free(loaded);
    };
  };
  ASSERT_LT(cpu_cost::Ratio(load(kSmall), load(kLarge)), 100.0);
  write(kConfig, 70000);
  DmeRules* rules = dme_Load(kConfig, 1);
  ASSERT_NE(nullptr, rules);
  const DmeRow& bin = rules->rows[DME_ROW_BIN];
  EXPECT_EQ(0xFFFFu, bin.mappingCount);
  const struct {
    const DmeRow& row;
    int32_t windowsValue, driverValue;
  } cases[] = {
      {bin, 1000, 3},    // a later name's line takes the value's place
      {bin, 1001, 1},
      {bin, 1000 + 0xFFFF - 20 - 1, 1},  // the last that fits after the 20 built-in values
      {bin, 1000 + 0xFFFF - 20, 0},      // no room: unmapped, kept as it is
      {rules->rows[DME_ROW_MEDIA], 7, 3},
  };
  for (const auto& c : cases) {
    int32_t out = 0;
    dme_MapValue(&c.row, c.windowsValue, &out);
    EXPECT_EQ(c.driverValue ? c.driverValue : c.windowsValue, out) << c.windowsValue;
  }
  dme_Free(rules);
}

TEST(PaperResolution, CapsTheLongerSide) {
  struct Case {
    uint16_t side;
    int16_t resolution;
    int result;
    int16_t after;
  } cases[] = {{4200, 1200, 1, 1200}, {8000, 1200, 1, 600}, {30000, 1200, 1, 200}, {40000, 1200, 0, 1200}, {0, 600, 0, 600}};
  for (const Case& c : cases) {
    auto s = std::make_unique<SettingsBuffer>();
    std::memset(s.get(), 0, sizeof *s);
    const uint16_t width = c.side ? 100 : 0;
    ddm_SetValue(9, s.get(), nullptr, DDMTYPE_SHORT, 2, &c.side);
    ddm_SetValue(10, s.get(), nullptr, DDMTYPE_SHORT, 2, &width);
    ddm_SetValue(20, s.get(), nullptr, DDMTYPE_SHORT, 2, &c.resolution);
    ddm_SetValue(21, s.get(), nullptr, DDMTYPE_SHORT, 2, &c.resolution);
    EXPECT_EQ(c.result, paper_LimitResolution(s.get())) << c.side;
    EXPECT_EQ(c.after, static_cast<int16_t>(ddm_GetValueTyped(s.get(), nullptr, 20, DDMTYPE_SHORT)));
    EXPECT_EQ(c.after, static_cast<int16_t>(ddm_GetValueTyped(s.get(), nullptr, 21, DDMTYPE_SHORT)));
  }
}

}  // namespace
