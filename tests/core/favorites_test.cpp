// Favorites: entries and their order, free numbers, the model's presets, the
// margins of a favorite, item numbers and the comparison with a favorite.
#include "core/favorites.h"

#include <gtest/gtest.h>
#include <winsys/crt.h>

#include <string>
#include <vector>

#include "core/ddd_format.h"
#include "core/margin_store.h"
#include "core/printer_id.h"
#include "core/settings_model.h"
#include "core/user_store.h"
#include "tests/core/office_printer.h"
#include "tools/ddd/ddd_writer.h"

namespace {

using WString = std::basic_string<WCHAR>;

struct Favorites : OfficePrinter {
  SettingsBuffer defaults{};
  DeviceBuffer device{};

  void SetUp() override {
    OfficePrinter::SetUp();
    ASSERT_EQ(1, ddm_SetDefaults(model, &defaults, &device, TEXT("Office")));
  }
  HKEY OpenKey(const WCHAR* subKey) {
    WCHAR path[kUserKeyPathChars];
    EXPECT_EQ(1, usr_BuildPrinterKeyPath(printer, model, subKey, 1, path));
    HKEY key = nullptr;
    return RegOpenKeyW(HKEY_CURRENT_USER, path, &key) == ERROR_SUCCESS ? key : nullptr;
  }
  WString Name(int number) {
    WCHAR key[40];
    swprintf(key, 40, TEXT("Favorite\\UserSel%02d"), number);
    HKEY k = OpenKey(key);
    if (!k) return TEXT("<none>");
    WCHAR text[100] = {};
    DWORD size = sizeof text;
    RegQueryValueExW(k, TEXT("Name"), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(k);
    return text;
  }
  uint32_t Value(uint16_t id, SettingsBuffer* settings) {
    uint16_t type = 0;
    uint32_t length = 0, v = 0;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, settings, &device, &type, &length, &cell)) << id;
    ddm_ReadUIntByType(&cell, type, &v);
    return v;
  }
};

TEST_F(Favorites, EntryAndOrderAreStoredUnderTheirNumbers) {
  const DWORD flag = 1;
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 3, &defaults, TEXT("Mine"), TEXT("my comment"), &flag));
  HKEY key = OpenKey(TEXT("Favorite\\UserSel03"));
  ASSERT_NE(nullptr, key);
  struct Expect {
    const WCHAR* name;
    DWORD type, size;
  } expected[] = {{TEXT("DEVMODE"), REG_BINARY, 5552}, {TEXT("Name"), REG_SZ, 10},
                  {TEXT("Comment"), REG_SZ, 22},       {TEXT("Flag"), REG_DWORD, 4}};
  for (const Expect& e : expected) {
    DWORD type = 0, size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, e.name, nullptr, &type, nullptr, &size));
    EXPECT_EQ(e.type, type);
    EXPECT_EQ(e.size, size);
  }
  RegCloseKey(key);
  // Only the pieces given are written.
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 3, nullptr, TEXT("Renamed"), nullptr, nullptr));
  EXPECT_EQ(WString(TEXT("Renamed")), Name(3));

  uint16_t order[8] = {3, 1, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(1, fav_SaveOrder(printer, model, order, 8));
  uint16_t loaded[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_EQ(1, fav_LoadOrder(printer, model, loaded, 8));
  EXPECT_EQ(0, std::memcmp(order, loaded, sizeof order));
  uint16_t few[3] = {9, 9, 9};
  uint16_t many[12];
  std::fill(many, many + 12, 9);
  ASSERT_EQ(1, fav_LoadOrder(printer, model, few, 1));
  EXPECT_EQ(3, few[0]);
  EXPECT_EQ(9, few[1]);  // nothing past the slots given
  ASSERT_EQ(1, fav_LoadOrder(printer, model, many, 12));
  EXPECT_EQ(0, many[11]);  // slots past the stored ones are empty
  EXPECT_EQ(1, fav_SaveOrder(printer, model, nullptr, 8));
}

TEST_F(Favorites, LoadBringsBackWhatWasSaved) {
  SettingsBuffer saved = defaults;
  const uint8_t copies[8] = {3};
  ASSERT_EQ(ITEM_OK, ddm_SetValue(12, &saved, &device, DDMTYPE_SHORT, 2, copies));
  const DWORD flag = 1;
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 4, &saved, TEXT("Three copies"), TEXT("for the team"), &flag));

  SettingsBuffer loaded{};
  WCHAR name[40], comment[6];
  DWORD loadedFlag = 9;
  ASSERT_EQ(1, fav_LoadEntry(printer, model, &defaults, &device, 4, &loaded, name, 40, comment, 6, &loadedFlag, 8));
  EXPECT_EQ(0, std::memcmp(saved.bytes, loaded.bytes, sizeof saved.bytes));
  EXPECT_EQ(WString(TEXT("Three copies")), name);
  EXPECT_EQ(WString(TEXT("for t")), comment);  // cut to the buffer
  EXPECT_EQ(1u, loadedFlag);
  EXPECT_EQ(1, fav_LoadEntry(printer, model, &defaults, &device, 4, nullptr, nullptr, 0, nullptr, 0, nullptr, 8));
  EXPECT_EQ(0, fav_LoadEntry(printer, model, &defaults, &device, 5, &loaded, nullptr, 0, nullptr, 0, nullptr, 8));
  // A favorite without a comment does not load.
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 5, &saved, TEXT("No comment"), nullptr, &flag));
  EXPECT_EQ(0, fav_LoadEntry(printer, model, &defaults, &device, 5, &loaded, name, 40, comment, 6, nullptr, 8));
}

TEST_F(Favorites, AFavoriteOfAnotherModelLoadsOnlyAsAPreset) {
  SettingsBuffer foreign = defaults;
  const WCHAR* other = TEXT("Another model");
  ASSERT_EQ(ITEM_OK, ddm_SetValue(259, &foreign, &device, DDMTYPE_STRING, 28, &other));
  const DWORD user = 1, preset = 0;
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 6, &foreign, TEXT("Theirs"), TEXT(""), &user));
  uint16_t order[8] = {6, 0};
  ASSERT_EQ(1, fav_SaveOrder(printer, model, order, 8));
  EXPECT_EQ(0, fav_LoadEntry(printer, model, &defaults, &device, 6, nullptr, nullptr, 0, nullptr, 0, nullptr, 8));

  // As a preset it loads, with this model's settings, and the order lists this model's presets only.
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 6, nullptr, nullptr, nullptr, &preset));
  SettingsBuffer loaded{};
  ASSERT_EQ(1, fav_LoadEntry(printer, model, &defaults, &device, 6, &loaded, nullptr, 0, nullptr, 0, nullptr, 8));
  EXPECT_EQ(1, favmap_CompareSettings(&defaults, &loaded, &device));
  uint16_t stored[8] = {};
  ASSERT_EQ(1, fav_LoadOrder(printer, model, stored, 8));
  const uint16_t presets[8] = {1, 2, 3, 4, 5, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(presets, stored, sizeof stored));
  EXPECT_EQ(WString(TEXT("Standard")), Name(1));
}

TEST_F(Favorites, MissingOrderAndWriteFailures) {
  uint16_t order[4] = {};
  EXPECT_EQ(0, fav_LoadOrder(printer, model, order, 4));
  const DWORD flag = 1;
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 2, nullptr, nullptr, nullptr, &flag));  // the key exists
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 1, 1);  // the name, after the settings
  EXPECT_EQ(0, fav_SaveEntry(printer, model, 2, &defaults, TEXT("Mine"), TEXT("c"), &flag));
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 0);
  HKEY key = OpenKey(TEXT("Favorite\\UserSel02"));
  ASSERT_NE(nullptr, key);
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("DEVMODE"), nullptr, nullptr, nullptr, &size));
  EXPECT_NE(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("Comment"), nullptr, nullptr, nullptr, &size));
  RegCloseKey(key);
}

TEST_F(Favorites, FreeNumbers) {
  struct Case {
    std::vector<uint16_t> order;
    int expected;
  } cases[] = {
      {{1, 2, 4, 0, 0, 0}, 3},
      {{0, 0, 0}, 1},
      {{1, 0, 2, 3}, 2},  // numbers after the first 0 are not in use
      {{3, 1, 2}, -1},
      {{}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, fav_FindFreeNumber(c.order.data(), static_cast<int>(c.order.size())));
}

TEST_F(Favorites, FindByNameTakesTheFirstExactMatchWithTheFlag) {
  const DWORD user = 1, preset = 0;
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 1, nullptr, TEXT("Draft"), nullptr, &user));
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 2, nullptr, TEXT("Draft"), nullptr, &preset));
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 3, nullptr, TEXT("Draft"), nullptr, &preset));
  const uint16_t order[5] = {3, 2, 1, 0, 0};
  EXPECT_EQ(3, fav_FindByName(printer, model, &defaults, order, 5, TEXT("Draft"), 0));
  EXPECT_EQ(1, fav_FindByName(printer, model, &defaults, order, 5, TEXT("Draft"), 1));
  EXPECT_EQ(-1, fav_FindByName(printer, model, &defaults, order, 5, TEXT("draft"), 0));
  EXPECT_EQ(-1, fav_FindByName(printer, model, &defaults, order, 5, TEXT("Draf"), 0));
}

TEST_F(Favorites, PresetsFromTheDriverData) {
  // A favorite of the user's own comes first.
  const DWORD user = 1;
  ASSERT_EQ(1, fav_SaveEntry(printer, model, 1, &defaults, TEXT("Mine"), TEXT(""), &user));
  uint16_t order[6] = {1, 0, 0, 0, 0, 0};
  ASSERT_EQ(1, fav_InstallPresets(printer, model, TEXT("Office"), order, 6));
  const uint16_t expected[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(0, std::memcmp(expected, order, sizeof order));
  EXPECT_EQ(WString(TEXT("Standard")), Name(2));
  EXPECT_EQ(WString(TEXT("Last Used")), Name(3));
  EXPECT_EQ(WString(TEXT("Eco Print")), Name(4));
  EXPECT_EQ(WString(TEXT("Booklet A4")), Name(5));
  EXPECT_EQ(WString(TEXT("Draft")), Name(6));  // the item's last option is no preset
  uint16_t stored[6] = {};
  ASSERT_EQ(1, fav_LoadOrder(printer, model, stored, 6));
  EXPECT_EQ(0, std::memcmp(expected, stored, sizeof stored));

  // The comment follows the last CR; the settings list is applied to the defaults.
  HKEY key = OpenKey(TEXT("Favorite\\UserSel04"));
  ASSERT_NE(nullptr, key);
  WCHAR comment[100] = {};
  DWORD size = sizeof comment, flag = 9;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("Comment"), nullptr, nullptr, reinterpret_cast<BYTE*>(comment),
                                            &size));
  EXPECT_EQ(WString(TEXT("Both sides in grey")), comment);
  size = 4;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("Flag"), nullptr, nullptr, reinterpret_cast<BYTE*>(&flag),
                                            &size));
  EXPECT_EQ(0u, flag);
  SettingsBuffer eco{};
  size = sizeof eco;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("DEVMODE"), nullptr, nullptr, eco.bytes, &size));
  RegCloseKey(key);
  EXPECT_EQ(2u, Value(16, &eco));
  EXPECT_EQ(1u, Value(270, &eco));
  EXPECT_EQ(Value(8, &defaults), Value(8, &eco));

  // Installing again finds each preset by its name: no new numbers.
  ASSERT_EQ(1, fav_InstallPresets(printer, model, TEXT("Office"), order, 6));
  EXPECT_EQ(0, std::memcmp(expected, order, sizeof order));

  // Too few free numbers fail the installation.
  uint16_t small[2] = {1, 0};
  EXPECT_EQ(0, fav_InstallPresets(printer, model, TEXT("Office"), small, 2));
}

TEST_F(Favorites, MarginsOfAFavorite) {
  // The printer's margins of A4 (paper 9) differ from the defaults; Letter keeps them.
  MarginTable* table = mrg_LoadTable(printer);
  ASSERT_NE(nullptr, table);
  const int32_t a4[4] = {10, 20, 30, 40};
  ASSERT_EQ(1, mrg_SetInTable(printer, 9, a4, table, MARGIN_PORTRAIT));
  ASSERT_EQ(1, mrg_SaveTable(printer, table));
  mrg_FreeTable(table);

  ASSERT_EQ(1, fav_SaveMargins(printer, model, 0, 5, MARGIN_PORTRAIT));
  EXPECT_EQ(1u, fav_LoadMarginCount(printer, model, 5));
  HKEY key = nullptr;
  ASSERT_EQ(1, fav_OpenMarginKey(printer, model, &key, 5));
  BYTE raw[16] = {};
  DWORD size = sizeof raw;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("9"), nullptr, nullptr, raw, &size));
  EXPECT_EQ(16u, size);
  EXPECT_EQ(40, raw[8]);  // stored order: d0, d1, d3, d2
  int32_t display[4] = {};
  ASSERT_EQ(1, fav_ReadMarginValue(key, TEXT("9"), MARGIN_PORTRAIT, display));
  EXPECT_EQ(std::vector<int32_t>(a4, a4 + 4), std::vector<int32_t>(display, display + 4));
  ASSERT_EQ(1, fav_ReadMarginValue(key, TEXT("9"), MARGIN_LANDSCAPE, display));
  EXPECT_EQ(std::vector<int32_t>({40, 30, 10, 20}), std::vector<int32_t>(display, display + 4));
  EXPECT_EQ(0, fav_ReadMarginValue(key, TEXT("Num"), MARGIN_PORTRAIT, display));  // no margin value

  std::vector<WString> names;
  WCHAR name[257];
  for (DWORD i = 0; fav_EnumMarginValue(key, i, MARGIN_PORTRAIT, name, display); ++i) {
    names.push_back(name);
    if (WString(name) == TEXT("9")) {
      EXPECT_EQ(40, display[3]);
    }
  }
  EXPECT_EQ(std::vector<WString>({TEXT("9"), TEXT("Num")}), names);
  RegCloseKey(key);

  // Saved again after the margins are back at the defaults: no values, count 0.
  ASSERT_EQ(1, mrg_ResetMargins(printer, model, 0, nullptr));
  ASSERT_EQ(1, fav_SaveMargins(printer, model, 0, 5, MARGIN_PORTRAIT));
  EXPECT_EQ(0u, fav_LoadMarginCount(printer, model, 5));
  EXPECT_EQ(1, fav_DeleteMargins(printer, model, 5));
  EXPECT_EQ(0u, fav_LoadMarginCount(printer, model, 5));
}

TEST(FavoritesMap, ItemNumbers) {
  struct Case {
    uint16_t number;
    uint32_t version;
    uint16_t id;  // 0: none
  } cases[] = {
      {12, 0x5003, 12},      {290, 0x5003, 1833},   {337, 0x5003, 1829},   {420, 0x5003, 1839},
      {4097, 0x5003, 448},   {4105, 0x5003, 458},   {463, 0x5003, 4129},   {984, 0x5003, 1371},
      {975, 0x5003, 0},      {565, 0x5003, 0},      {823, 0x5003, 4368},   {1037, 0x5003, 456},
      {1111, 0x5003, 5207},  {1311, 0x5003, 5889},  {1290, 0x5003, 0},     {1673, 0x5003, 8214},
      {448, 0x5003, 0},      {26, 0x5003, 0},       {0, 0x5003, 0},
      {1311, 0x5002, 1311},  {449, 0x5002, 449},    {448, 0x5002, 448},    {1331, 0x5002, 5929},
  };
  for (const Case& c : cases) {
    uint16_t id = 0;
    EXPECT_EQ(c.id ? 1 : 0, favmap_NumberToId(c.number, &id, c.version)) << c.number;
    if (c.id) {
      EXPECT_EQ(c.id, id) << c.number;
    }
  }
  uint16_t number = 0;
  ASSERT_EQ(1, favmap_IdToNumber(1829, &number));
  EXPECT_EQ(337, number);
  ASSERT_EQ(1, favmap_IdToNumber(4097, &number));  // the first pair in table order
  EXPECT_EQ(769, number);
  EXPECT_EQ(0, favmap_IdToNumber(2000, &number));

  // Every number that names a FunctionID is found again from it (where that
  // FunctionID is not named first by an earlier number).
  int named = 0;
  for (uint32_t n = 1; n <= 0xFFFF; ++n) {
    uint16_t id = 0, back = 0;
    if (!favmap_NumberToId(static_cast<uint16_t>(n), &id, 0x5003)) continue;
    ++named;
    ASSERT_EQ(1, favmap_IdToNumber(id, &back)) << n;
    uint16_t again = 0;
    ASSERT_EQ(1, favmap_NumberToId(back, &again, 0x5003));
    EXPECT_EQ(id, again) << n;
  }
  EXPECT_GT(named, 700);
  EXPECT_EQ(1, favmap_IsStampId(319));
  EXPECT_EQ(0, favmap_IsStampId(320));
  EXPECT_EQ(1, favmap_IsStampId(1286));
}

TEST_F(Favorites, ComparisonLeavesOutTheDevicesOwnFields) {
  SettingsBuffer other = defaults;
  EXPECT_EQ(1, favmap_CompareSettings(&defaults, &other, &device));
  const WCHAR* name = TEXT("Elsewhere");
  ASSERT_EQ(ITEM_OK, ddm_SetValue(1, &other, &device, DDMTYPE_STRING, 20, &name));
  EXPECT_EQ(1, favmap_CompareSettings(&defaults, &other, &device));  // dmDeviceName
  other = defaults;
  const uint8_t copies[8] = {2};
  ASSERT_EQ(ITEM_OK, ddm_SetValue(12, &other, &device, DDMTYPE_SHORT, 2, copies));
  EXPECT_EQ(0, favmap_CompareSettings(&defaults, &other, &device));

  // The device's own fields and the job's data are left out, up to the edges
  // of their ranges; the settings next to them count.
  struct Edge {
    uint16_t id;
    int same;
  } const edges[] = {{6, 1}, {7, 0}, {20, 1}, {22, 1}, {23, 0}, {365, 1}, {372, 1}, {1824, 1}, {1828, 1}, {1829, 0}};
  for (const Edge& e : edges) {
    other = defaults;
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    ASSERT_EQ(ITEM_OK, ddm_GetValue(e.id, &other, &device, &type, &length, &cell)) << e.id;
    if (type == DDMTYPE_STRING) {
      const WCHAR* x = TEXT("x");
      ASSERT_EQ(ITEM_OK, ddm_SetValue(e.id, &other, &device, DDMTYPE_STRING, 4, &x)) << e.id;
    } else {
      int32_t v = 0;
      ddm_ReadIntByType(&cell, type, &v);
      ASSERT_EQ(1, ddm_StoreByType(&cell, type, static_cast<uint64_t>(v + 1)));
      ASSERT_EQ(1, ddm_StoreValue(e.id, &other, &device, -1, type, &cell)) << e.id;
    }
    EXPECT_EQ(e.same, favmap_CompareSettings(&defaults, &other, &device)) << e.id;
  }

  // Stamp settings count only while either buffer names a stamp.
  other = defaults;
  const WCHAR* text = TEXT("CONFIDENTIAL");
  ASSERT_EQ(ITEM_OK, ddm_SetValue(299, &other, &device, DDMTYPE_STRING, 26, &text));
  EXPECT_EQ(1, favmap_CompareSettings(&defaults, &other, &device));
  const WCHAR* stamp = TEXT("Confidential");
  ASSERT_EQ(ITEM_OK, ddm_SetValue(297, &other, &device, DDMTYPE_STRING, 26, &stamp));
  EXPECT_EQ(0, favmap_CompareSettings(&defaults, &other, &device));
}

// Presets of a model of the test's own: a single option is the item's last
// and installs nothing; a text with several CRs splits at the last of them.
TEST_F(Favorites, PresetsOfASmallModel) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    WString name1, comment1;  // favorite 1 afterwards, "<none>" when none was installed
    bool byteOrdinals;         // the options' values are one byte, not two
  };
  const Case cases[] = {
      {"one option", {"Only\rnot installed"}, TEXT("<none>"), TEXT(""), false},
      {"several CRs", {"Fine\rtwo\rsides\rand grey", "Last"}, TEXT("Fine\rtwo\rsides"), TEXT("and grey"), false},
      {"byte ordinals", {"Small\rone byte", "Last"}, TEXT("Small"), TEXT("one byte"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case stores its favorites under a base of its own.
    dddw::DddFile file;
    file.fileName = "SMALL.DDD";
    file.SetEntryStrings(ddd_format::kEntryRegistryBase1, {dddw::S(std::string("Software\\Small\\") + c.what + "\\")});
    std::vector<dddw::Option> options;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      dddw::Option o;
      o.name = dddw::S(c.texts[i]);
      o.value = c.byteOrdinals ? dddw::Byte(static_cast<uint8_t>(i + 1)) : dddw::U16(static_cast<uint16_t>(i + 1));
      options.push_back(o);
      dddw::Preset p;
      p.name = dddw::S("preset");
      p.entries = {{16, dddw::I16(static_cast<int16_t>(i + 2))}};  // dmDuplex
      file.Add(21, file.NextKey(21), p);
    }
    dddw::Item item;
    item.name = dddw::S("Favorites");
    item.defaultOption = static_cast<uint16_t>(c.texts.size());
    file.AddItem(4, kPresetFavoritesItem, item, options);
    const dddw::Bytes bytes = file.Build();
    DddImage main{}, linked{};
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
    SettingsModel small{};
    small.main = &main;
    small.linked = &linked;

    uint16_t order[4] = {};
    EXPECT_EQ(1, fav_InstallPresets(printer, &small, TEXT("Office"), order, 4));
    uint16_t stored[4] = {9, 9, 9, 9};
    EXPECT_EQ(1, fav_LoadOrder(printer, &small, stored, 4));
    const bool installed = c.name1 != TEXT("<none>");
    EXPECT_EQ(installed ? 1 : 0, stored[0]);
    EXPECT_EQ(0, stored[1]);

    WCHAR name[40] = {}, comment[40] = {};
    DWORD flag = 9;
    SettingsBuffer current{};
    ASSERT_EQ(1, ddm_SetDefaults(&small, &current, &device, TEXT("Office")));
    const int found = fav_LoadEntry(printer, &small, &current, &device, 1, nullptr, name, 40, comment, 40, &flag, 4);
    EXPECT_EQ(installed ? 1 : 0, found);
    if (installed && found) {
      EXPECT_EQ(c.name1, WString(name));
      EXPECT_EQ(c.comment1, WString(comment));
      EXPECT_EQ(kPresetFlag, flag);
      // The stored settings as written (loading would bring them to the printer's own model).
      void* data = nullptr;
      DWORD size = 0;
      ASSERT_EQ(0, usr_ReadValueAlloc(printer, &small, &data, &size, nullptr, TEXT("Favorite\\UserSel01"),
                                      TEXT("DEVMODE")));
      SettingsBuffer stored1{};
      std::memcpy(stored1.bytes, data, size < sizeof stored1.bytes ? size : sizeof stored1.bytes);
      GlobalFree(data);
      EXPECT_EQ(2u, Value(16, &stored1));
    }
    ddd_CloseBoth(&main, &linked);
  }
}

}  // namespace
