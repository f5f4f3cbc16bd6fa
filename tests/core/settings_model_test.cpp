// The settings model over the sample model: defaults, model configuration
// overrides, DME rules and the questions answered from the driver data.
#include "core/settings_model.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/dme_rules.h"
#include "core/model_config.h"
#include "core/module_state.h"
#include "core/option_list.h"
#include "core/paper_resolution.h"
#include "tools/buildtree/build_tree.h"

namespace {

const WCHAR* kDataFile = TEXT("C:\\Drivers\\VMZ220B.DDD");
const WCHAR* kConfig = TEXT("C:\\Drivers\\VMZ220BX.cfg");

std::basic_string<WCHAR> Host(const char* name) {
  std::string s = std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name;
  return std::basic_string<WCHAR>(s.begin(), s.end());
}

void WriteText(const WCHAR* path, const std::string& text) {
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  CloseHandle(h);
}

struct ModelFixture : testing::Test {
  SettingsModel* model = nullptr;
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();

  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Drivers"), nullptr));
    ASSERT_TRUE(CopyFileW(Host("VMZ220B.DDD").c_str(), kDataFile, FALSE));
    ASSERT_TRUE(CopyFileW(Host("VMZ220BX.DDD").c_str(), TEXT("C:\\Drivers\\VMZ220BX.DDD"), FALSE));
    winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\tolvui.dll"));
    mod_ForgetFolder();
  }
  void Open(const std::string& config = "") {
    if (!config.empty()) WriteText(kConfig, config);
    model = ddm_OpenFromDataFile(kDataFile);
    ASSERT_NE(nullptr, model);
  }
  void TearDown() override {
    if (model) {
      EXPECT_EQ(1, ddm_Close(model));
    }
    mod_ForgetFolder();
  }
  int64_t Get(uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell)) << id;
    int32_t v = 0;
    ddm_ReadIntByType(&cell, type, &v);
    return v;
  }
  int64_t DddDefault(uint16_t id) {
    uint64_t cell = 0;
    uint16_t type = 0;
    int code = 0;
    EXPECT_EQ(1, ddm_GetDddDefault(model, id, &cell, &type, &code)) << id;
    int32_t v = 0;
    ddm_ReadIntByType(&cell, type, &v);
    return v;
  }
  std::basic_string<WCHAR> Text(uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    const WCHAR* text = nullptr;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell));
    std::memcpy(&text, &cell, sizeof text);
    return std::basic_string<WCHAR>(text, (length - 2) / 2);
  }
};

TEST_F(ModelFixture, DefaultsOfTheSampleModel) {
  Open();
  EXPECT_EQ(nullptr, model->overrides) << "no model configuration file";
  EXPECT_EQ(nullptr, model->dme);
  const WCHAR* name = TEXT("A printer name that is forty characters");  // 39 + 1
  std::basic_string<WCHAR> longName = std::basic_string<WCHAR>(name) + TEXT("!");
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), longName.c_str()));
  struct Expect {
    uint16_t id;
    int64_t value;
  } expects[] = {
      {2, 0x401},   {3, 21048},   {4, 220},  {5, 1356}, {257, 21048}, {1793, 21048}, {258, 8596},
      {8202, 5432}, {8204, 21048}, {8203, 8596}, {12, 1}, {22, 1},
  };
  for (const Expect& e : expects) EXPECT_EQ(e.value, Get(e.id)) << e.id;
  // Settings without a built-in default take the driver data's.
  for (uint16_t id : {7, 13, 16, 18, 24, 270, 345, 1333, 4097, 4099}) EXPECT_EQ(DddDefault(id), Get(id)) << id;
  EXPECT_EQ(2100, Get(5889)) << "custom slot sizes from the paper record of code 9";
  EXPECT_EQ(2970, Get(5928));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("Custom 20")).size() > 0, Text(5948).size() > 0);
  EXPECT_EQ(31u, Text(1).size());
  EXPECT_EQ(longName.substr(0, 31), Text(1));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("R314m for Verdalyne MZ220 b")), Text(259));
  // The default paper and its sizes come from the driver data.
  const int64_t paper = Get(8);
  EXPECT_TRUE(paper == 9 || paper == 1) << paper;
  if (paper == 9) {
    EXPECT_EQ(std::basic_string<WCHAR>(TEXT("A4")), Text(19));
    EXPECT_EQ(2100, Get(10));
    EXPECT_EQ(2970, Get(9));
  }
  EXPECT_EQ(600, Get(20)) << "print quality and Y resolution from the driver data's one resolution";
  EXPECT_EQ(600, Get(21));
  EXPECT_TRUE(ddm_ValidateValue(model, 4, settings.get(), device.get(), SVR_VALIDATE));
  EXPECT_TRUE(ddm_ValidateValue(model, 259, settings.get(), device.get(), SVR_VALIDATE));
  EXPECT_TRUE(ddm_ValidateValue(model, 13, settings.get(), device.get(), SVR_VALIDATE));
}

TEST_F(ModelFixture, PartialBuffersAndValidation) {
  Open();
  std::memset(device.get(), 0x5A, sizeof *device);
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), nullptr, TEXT("P")));
  EXPECT_EQ(0x5A, device->bytes[0]) << "no device buffer given: untouched";
  EXPECT_EQ(220, Get(4));
  std::memset(settings.get(), 0x5A, sizeof *settings);
  ASSERT_EQ(1, ddm_SetDefaults(model, nullptr, device.get(), TEXT("P")));
  EXPECT_EQ(0x5A, settings->bytes[0]);
  EXPECT_EQ(5432, Get(8202));
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));

  struct Check {
    uint16_t id;
    int16_t value;
    uint16_t op;
    bool valid;
  } checks[] = {
      {4, 1576, SVR_VALIDATE, true}, {4, 200, SVR_VALIDATE, false}, {5, 5356, SVR_VALIDATE, true},
      {12, 0, SVR_VALIDATE, false},  {12, 999, SVR_VALIDATE, true}, {12, 1000, SVR_VALIDATE, false},
      {12, 5000, SVR_PUBLIC_CHECK, true}, {16, 3, SVR_PUBLIC_CHECK, true}, {16, 4, SVR_PUBLIC_CHECK, false},
      {7, 3, SVR_VALIDATE, false},   {13, 2, SVR_VALIDATE, true},   {13, 9, SVR_VALIDATE, false},
  };
  for (const Check& c : checks) {
    const uint16_t type = c.id == 4 || c.id == 5 ? DDMTYPE_WORD : DDMTYPE_SHORT;
    ASSERT_EQ(ITEM_OK, ddm_SetValue(c.id, settings.get(), device.get(), type, 2, &c.value));
    EXPECT_EQ(c.valid, ddm_ValidateValue(model, c.id, settings.get(), device.get(), c.op) != 0)
        << c.id << " = " << c.value;
  }
  EXPECT_EQ(0, ddm_ValidateValue(model, 289, settings.get(), device.get(), SVR_VALIDATE));
  EXPECT_EQ(999, ddm_GetMaxCopies(model));
}

TEST_F(ModelFixture, OverridesAndEnforcedValuesFromTheModelFile) {
  Open(
      "[R314m_for_Verdalyne_MZ220_b]\r\n"
      "ColorMode.enforced=gray\r\n"
      "ColorMode.default=color\r\n"
      "duplex.default=1\r\n"
      "staple.enforced=9\r\n"
      "popup_user.display=dimout\r\n"
      "JobType.default=7\r\n"
      "LOG=1\r\n"
      "COMMENT=for the office\r\n"
      "[default]\r\n"
      "duplex.default=2\r\n");
  ASSERT_NE(nullptr, model->overrides);
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  EXPECT_EQ(1, Get(270)) << "enforced gray wins over the default key";
  EXPECT_EQ(2, Get(16)) << "duplex 1 translates to 2";
  EXPECT_EQ(DddDefault(334), Get(334)) << "an untranslatable number keeps the driver data's default";
  uint16_t flags = 0;
  ASSERT_EQ(1, cfg_GetOverrideFlags(270, model->overrides, &flags));
  EXPECT_EQ(OVR_ENFORCED, flags);
  ASSERT_EQ(1, cfg_GetOverrideFlags(5165, model->overrides, &flags));
  EXPECT_EQ(OVR_DISPLAY_DIMOUT, flags);
  EXPECT_EQ(0, cfg_IsItemEnforced(5165, model->overrides));
  EXPECT_EQ(1, cfg_IsItemEnforced(320, model->overrides));

  // Enforced values are applied over a changed buffer; defaults are not.
  const uint16_t color = 2, duplex = 3;
  ddm_SetValue(270, settings.get(), device.get(), DDMTYPE_WORD, 2, &color);
  ddm_SetValue(16, settings.get(), device.get(), DDMTYPE_SHORT, 2, &duplex);
  EXPECT_EQ(1, cfg_ApplyOverrides(model->overrides, settings.get(), device.get(), 1));
  EXPECT_EQ(1, Get(270));
  EXPECT_EQ(3, Get(16));
  EXPECT_EQ(10, Get(320)) << "staple 9 enforces 10";

  int code = 0;
  WCHAR* name = ddm_GetModelName(model, &code);
  WCHAR* comment = cfg_ReadComment(name, model->configPath);
  ASSERT_NE(nullptr, comment);
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("for the office")), comment);
  GlobalFree(comment);
  GlobalFree(name);
  ASSERT_NE(nullptr, model->dme) << "a file without the DME section still gives the built-in rules";
  EXPECT_EQ(0, dme_IsSectionPresent(model->dme));
}

TEST_F(ModelFixture, SwitchesWinOverItemLines) {
  Open(
      "[default]\r\n"
      "ColorMode.enforced=color\r\n"
      "Option_HardDisk.default=off\r\n"
      "MONOCOLOR_PRINT=on\r\n"
      "SECURE_PRINT=off\r\n");
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  EXPECT_EQ(1, Get(270));
  EXPECT_EQ(0, Get(4129));
  EXPECT_EQ(0, Get(4099)) << "the default key applies; the switch is off";
  uint16_t flags = 0;
  ASSERT_EQ(1, cfg_GetOverrideFlags(270, model->overrides, &flags));
  EXPECT_EQ(OVR_ENFORCED | OVR_DISPLAY_DIMOUT, flags);
}

TEST_F(ModelFixture, OptionListsFromSpecialRecords) {
  Open();
  OptionList list{};
  OptionEntryRequest r{};
  r.list = &list;
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 12, SVR_LIST_HEADER, &r));
  EXPECT_EQ(OPT_KIND_RANGE, list.kind);
  EXPECT_EQ(3, list.count);
  // The sample model's driver data names the copies.
  ASSERT_NE(nullptr, list.caption);
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("Copies")), list.caption);
  GlobalFree(list.caption);
  int16_t values[3] = {};
  for (int i = 0; i < 3; ++i) {
    r.index = i;
    ASSERT_EQ(1, ddm_GetOptionListEntry(model, 12, SVR_LIST_ENTRY, &r));
    std::memcpy(&values[i], r.value, 2);
  }
  EXPECT_EQ(1, values[0]);
  EXPECT_EQ(999, values[1]);
  EXPECT_EQ(1, values[2]);

  OptionList papers{};
  r = OptionEntryRequest{};
  r.list = &papers;
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 8, SVR_LIST_HEADER, &r));
  EXPECT_EQ(OPT_KIND_CHOICES, papers.kind);
  ASSERT_GT(papers.count, 1);
  ASSERT_NE(nullptr, papers.caption);
  GlobalFree(papers.caption);
  r.index = 0;
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 8, SVR_LIST_ENTRY, &r));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("Letter")), r.name);
  EXPECT_EQ(DDMTYPE_SHORT, r.valueType);
  r.index = papers.count;
  EXPECT_EQ(0, ddm_GetOptionListEntry(model, 8, SVR_LIST_ENTRY, &r));

  const WCHAR* faces[] = {TEXT("Arial"), TEXT("Courier")};
  OptionList names{};
  r = OptionEntryRequest{};
  r.list = &names;
  r.faceNames = faces;
  r.faceCount = 2;
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 358, SVR_LIST_HEADER, &r));
  EXPECT_EQ(2, names.count);
  r.index = 1;
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 305, SVR_LIST_ENTRY, &r));
  EXPECT_EQ(faces[1], r.name);
  r.stampNames = TEXT("Draft\0Copy\0");
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 298, SVR_LIST_HEADER, &r));
  EXPECT_EQ(3, names.count);
  r.index = 2;
  ASSERT_EQ(1, ddm_GetOptionListEntry(model, 298, SVR_LIST_ENTRY, &r));
  EXPECT_EQ(std::basic_string<WCHAR>(TEXT("Copy")), r.name);
  EXPECT_EQ(0, ddm_GetOptionListEntry(model, 7, SVR_LIST_HEADER, &r)) << "no option-list handler";
}

TEST_F(ModelFixture, OptionsAndPaperSizesOfTheDriverData) {
  Open();
  struct Find {
    int match;
    OptionMatch query;
    int found;
    uint16_t value;
  } finds[] = {
      {OPTION_MATCH_SIZE, {0, 2970, 2100, nullptr}, 1, 9},  // crosswise against A4
      {OPTION_MATCH_SIZE, {0, 2105, 2965, nullptr}, 1, 9},
      {OPTION_MATCH_SIZE, {0, 2100, 2981, nullptr}, 0, 0},
      {OPTION_MATCH_VALUE, {8, 0, 0, nullptr}, 1, 8},
      {OPTION_MATCH_NAME, {0, 0, 0, const_cast<WCHAR*>(TEXT("Ledger"))}, 1, 17},
  };
  for (const Find& f : finds) {
    OptionMatch result{};
    int code = -1;
    EXPECT_EQ(f.found, ddm_FindOption(model, 8, f.match, &f.query, &result, &code)) << f.match;
    EXPECT_EQ(f.found ? 0 : 2, code);
    if (f.found) {
      EXPECT_EQ(f.value, result.value);
    }
    ddm_FreeOptionMatch(&result);
  }
  DddPoint min{}, max{};
  ASSERT_EQ(1, ddm_GetPaperSizeLimits(model, 9, &min, &max));
  EXPECT_EQ(2100, min.x);
  EXPECT_EQ(2970, min.y);
  const int16_t a3 = 8;
  int code = 0;
  ASSERT_EQ(1, ddm_GetSizeRange(model, 8, &a3, &min, &max, &code));
  EXPECT_EQ(2970, min.x);
  EXPECT_EQ(4200, min.y);

  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  WCHAR* name = ddm_GetDefaultOptionName(model, 8, &code);
  ASSERT_NE(nullptr, name);
  EXPECT_EQ(Text(19), name);
  GlobalFree(name);
  uint16_t type = 0, count = 0;
  DddRecord* item = nullptr;
  ASSERT_EQ(1, ddm_GetItemInfo(model, 8, &type, &count, &name, &item, &code));
  EXPECT_EQ(DDMTYPE_SHORT, type);
  EXPECT_GT(count, 1);
  GlobalFree(name);
  ddm_FreeItem(item);
  EXPECT_EQ(0, ddm_GetItemInfo(model, 20, &type, &count, &name, &item, &code));
  EXPECT_EQ(2, code);

  DddValue* value = ddm_GetDddDefaultPtr(model, 13, &code);
  ASSERT_NE(nullptr, value);
  EXPECT_EQ(0, code);
  int32_t source = 0;
  ASSERT_EQ(1, ddm_ReadIntByType(value->data, value->type, &source));
  EXPECT_EQ(Get(13), source);
  ddm_FreeDddDefaultPtr(value);
  EXPECT_EQ(nullptr, ddm_GetDddDefaultPtr(model, 20, &code));
  EXPECT_EQ(2, code);
}


// A driver-data default that its setting does not take ends the building of
// its whole group, and every later setting of the group keeps 0. Each sample
// model's defaults must therefore all be storable, and a default buffer must
// read back as the driver data's defaults: the channel balance levels share
// words, each one's default the byte it reads, in place.
TEST_F(ModelFixture, EverySampleModelDefaultIsTakenBySetDefaults) {
  for (const char* host : {tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR "/VMZ220B.DDD"), tolv_build::BuildPath(TOLV_TREE_MODEL_DDD), tolv_build::BuildPath(TOLV_FAX_MODEL_DDD),
                           tolv_build::BuildPath(TOLV_CUSTOM20_MODEL_DDD)}) {
    SCOPED_TRACE(host);
    const std::string folder = std::string(host).substr(0, std::string(host).rfind('/'));
    const std::string main = std::string(host).substr(folder.size() + 1);
    const std::basic_string<WCHAR> hostMain(host, host + std::strlen(host));
    const std::string linked = folder + "/VMZ220BX.DDD";
    const std::basic_string<WCHAR> hostLinked(linked.begin(), linked.end());
    const std::basic_string<WCHAR> dataFile = TEXT("C:\\Drivers\\") + std::basic_string<WCHAR>(main.begin(), main.end());
    ASSERT_TRUE(CopyFileW(hostMain.c_str(), dataFile.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(hostLinked.c_str(), TEXT("C:\\Drivers\\VMZ220BX.DDD"), FALSE));
    if (model) ddm_Close(model);
    model = ddm_OpenFromDataFile(dataFile.c_str());
    ASSERT_NE(nullptr, model);

    for (uint32_t g = 0; ddm_GetGroup(g, nullptr, nullptr, nullptr); ++g) {
      const FunctionDescriptor* descriptors = nullptr;
      uint16_t count = 0, area = 0;
      ASSERT_TRUE(ddm_GetGroup(g, &descriptors, &count, &area));
      for (uint16_t i = 0; i < count; ++i) {
        const uint16_t id = descriptors[i].functionId;
        uint16_t type = 0;
        int32_t length = 0;
        uint64_t cell = 0;
        const int found = ddm_GetDefault(model, id, &type, &length, &cell);
        if (found == 2) continue;
        EXPECT_EQ(1, found) << id;
        auto s = std::make_unique<SettingsBuffer>();
        auto d = std::make_unique<DeviceBuffer>();
        if (found == 1) {
          EXPECT_EQ(1, ddm_StoreValue(id, s.get(), d.get(), length, type, &cell)) << id << " type " << type;
        }
        ddm_ReleaseDefault(id, &cell, type);
      }
    }

    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
    for (uint16_t id = 392; id <= 403; ++id) {
      EXPECT_EQ(int64_t{8} << (8 * ((id - 392) % 3)), Get(id)) << id;
      EXPECT_EQ(DddDefault(id), Get(id)) << id;
    }
    EXPECT_EQ(DddDefault(391), Get(391)) << "a setting after the levels in the same group";
  }
}

}  // namespace
