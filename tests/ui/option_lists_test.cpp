// Option lists: lists of the sample model and of small driver data files,
// paper captions in millimetres and inches, icons from packed DIBs, and the
// defaults check of the restore-defaults action.
#include <wingdi.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/rule_model.h"
#include "sheet_fixture.h"
#include "string_table.h"
#include "ui/sheet/defaults_check.h"
#include "ui/sheet/option_captions.h"
#include "ui/sheet/option_icons.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/option_values.h"

// Its own names, apart from the other sources of its unity batch.
namespace option_lists_test {

namespace {

using rule_model::C;

const uint32_t kMetric[2] = {0, 0};

std::u16string EntryName(const OptionList* list, int i) {
  const WCHAR* name = opt_GetEntryName(list, i);
  return name ? std::u16string(name) : u"<null>";
}

// ---- the sample model ----

using SampleLists = SheetSettingsTest;

TEST_F(SampleLists, ListsFromTheDriverDataAndFromHandlers) {
  HMODULE res = mod_GetResDll();
  OptionList* orientation = opt_BuildList(printer.handle, model, 7, res, nullptr, settings.get(), device.get(), kMetric);
  ASSERT_NE(nullptr, orientation);
  EXPECT_EQ(OPT_KIND_CHOICES, opt_GetListKind(orientation));
  ASSERT_EQ(2, opt_GetCount(orientation));
  EXPECT_EQ(DDMTYPE_SHORT, orientation->valueType);
  EXPECT_EQ(1u, opt_GetEntryValue(orientation, 0));
  EXPECT_EQ(2u, opt_GetEntryValue(orientation, 1));
  EXPECT_NE(nullptr, orientation->caption);
  EXPECT_NE(u"<null>", EntryName(orientation, 1));
  EXPECT_EQ(0u, opt_GetEntryValue(orientation, 2));
  EXPECT_EQ(nullptr, opt_GetEntry(orientation, -1));
  EXPECT_EQ(1, opt_FreeList(orientation));

  // Copies: the handler makes a range of minimum, maximum and step.
  OptionList* copies = opt_BuildList(printer.handle, model, 12, res, nullptr, settings.get(), device.get(), kMetric);
  ASSERT_NE(nullptr, copies);
  EXPECT_EQ(OPT_KIND_RANGE, opt_GetListKind(copies));
  ASSERT_EQ(3, opt_GetCount(copies));
  EXPECT_EQ(1u, opt_GetEntryValue(copies, 0));
  EXPECT_EQ(999u, opt_GetEntryValue(copies, 1));
  EXPECT_EQ(1u, opt_GetEntryValue(copies, 2));
  opt_FreeList(copies);

  // The stamp setting: "None" first, then the stamp names, as owned strings.
  OptionList* stamps = opt_BuildList(printer.handle, model, 298, res, nullptr, settings.get(), device.get(), kMetric);
  ASSERT_NE(nullptr, stamps);
  ASSERT_LT(1, opt_GetCount(stamps));
  EXPECT_EQ(DDMTYPE_STRING, stamps->valueType);
  EXPECT_EQ(u"None", EntryName(stamps, 0));
  const std::u16string second = EntryName(stamps, 1);
  EXPECT_EQ(opt_GetEntry(stamps, 1), opt_FindEntryByName(stamps, reinterpret_cast<const WCHAR*>(second.substr(0, 3).c_str())));
  EXPECT_EQ(nullptr, opt_FindEntryByName(stamps, reinterpret_cast<const WCHAR*>((second + u"x").c_str())));
  WCHAR text[8];
  EXPECT_EQ(text, opt_FormatValue(DDMTYPE_STRING, opt_GetEntry(stamps, 1)->value, text, 8));
  EXPECT_EQ(second.substr(0, 7), std::u16string(text)) << "cut to the buffer";
  opt_FreeList(stamps);

  EXPECT_EQ(nullptr, opt_BuildList(printer.handle, model, 36921, res, nullptr, settings.get(), device.get(), kMetric));
  EXPECT_EQ(0u, winsys::sim::UnexpectedMessageBoxes());
}

// The user-defined size of the paper list carries its size in the sheet's unit.
TEST_F(SampleLists, PaperCaptionsInMillimetresAndInches) {
  struct Case {
    uint32_t flags[2];
    int width, length;
    const char16_t* caption;
  } cases[] = {
      {{0, 0}, 2100, 2970, u"Custom 210 x 297 mm"},
      {{0, 0}, 2159, 2794, u"Custom 215.9 x 279.4 mm"},  // a size between millimetres keeps its tenth
      {{1, 1}, 2159, 2794, u"Custom 8.5 x 11.0 in"},  // 850 and 1100 hundredths, one decimal
      {{1, 0}, 2159, 2794, u"Custom 8.50 x 11.00 in"},
      {{1, 0}, 900, 1480, u"Custom 3.54 x 5.83 in"},
  };
  for (const Case& c : cases) {
    Set(1863, DDMTYPE_SHORT, static_cast<uint64_t>(c.width));
    Set(1864, DDMTYPE_SHORT, static_cast<uint64_t>(c.length));
    OptionList* list =
        opt_BuildList(printer.handle, model, 8, mod_GetResDll(), nullptr, settings.get(), device.get(), c.flags);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(9, opt_GetCount(list));
    EXPECT_EQ(u"A4", EntryName(list, 4));
    EXPECT_EQ(std::u16string(c.caption), EntryName(list, 8));
    opt_FreeList(list);
  }
}

// The joiner and the size text never write past the 64 characters after the name.
TEST_F(SampleLists, PaperCaptionsStayWithinTheirBlock) {
  const std::u16string longJoiner(70, u'-');
  TestStringTable strings(&g_driverModuleAnchor, {{2009, longJoiner}, {703, TEXT("%s x %s mm")}});
  ASSERT_TRUE(strings.registered());
  const PaperCaptionSource paper{2100, 2970, TEXT("Custom")};
  WCHAR* caption = opt_FormatPaperCaption(GetModuleHandleW(nullptr), &paper, kMetric);
  ASSERT_NE(nullptr, caption);
  // The joiner is read with at most 63 characters; the size text gets what is left.
  EXPECT_EQ(u"Custom" + longJoiner.substr(0, 63) + u"2", std::u16string(caption));
  GlobalFree(caption);
  EXPECT_EQ(nullptr, opt_FormatPaperCaption(GetModuleHandleW(nullptr), &paper, std::array<uint32_t, 2>{1, 0}.data()))
      << "no inch format in this module";
}

// Without the decimal separator's string, inches cannot be written; a
// tenth of a millimetre is written with a full stop.
TEST_F(SampleLists, PaperCaptionsWithoutTheSeparatorString) {
  TestStringTable strings(&g_driverModuleAnchor,
                          {{2009, TEXT(" ")}, {703, TEXT("%s x %s mm")}, {9247, TEXT("%s x %s in")}});
  ASSERT_TRUE(strings.registered());
  const PaperCaptionSource paper{2159, 2794, TEXT("Custom")};
  EXPECT_EQ(nullptr, opt_FormatPaperCaption(GetModuleHandleW(nullptr), &paper, std::array<uint32_t, 2>{1, 0}.data()));
  WCHAR* caption = opt_FormatPaperCaption(GetModuleHandleW(nullptr), &paper, kMetric);
  ASSERT_NE(nullptr, caption);
  EXPECT_EQ(u"Custom 215.9 x 279.4 mm", std::u16string(caption));
  GlobalFree(caption);
}

// ---- small driver data files ----

struct TestLists : RuleModelOver<SheetResourceTest> {
  void TearDown() override {
    for (OptionList* l : lists) opt_FreeList(l);
    RuleModelOver<SheetResourceTest>::TearDown();
  }
  std::vector<OptionList*> lists;
  OptionList* Build(uint16_t id, const uint32_t* flags = kMetric) {
    OptionList* l = opt_BuildList(nullptr, &model, id, mod_GetResDll(), nullptr, settings.get(), device.get(), flags);
    if (l) lists.push_back(l);
    return l;
  }
  static dddw::Option Named(const char* name, dddw::Value v) {
    dddw::Option o = rule_model::Opt(std::move(v));
    o.name = dddw::S(name);
    return o;
  }
  void SetSlot(int slot, int width, int length, const WCHAR* name) {
    SetWord(static_cast<uint16_t>(5889 + slot), DDMTYPE_WORD, width);
    SetWord(static_cast<uint16_t>(5909 + slot), DDMTYPE_WORD, length);
    SetText(static_cast<uint16_t>(5929 + slot), name);
  }
};

TEST_F(TestLists, CustomSlotAndTrayCaptions) {
  // Tray 1's paper sizes: slot 1 and 2, the tray's custom size twice.
  file.AddItem(4, 6145, rule_model::It(),
               {Named("Letter", dddw::U16(1)), Named("S1", dddw::U16(262)), Named("S2", dddw::U16(263)),
                Named("Tray", dddw::U16(275)), Named("Again", dddw::U16(275))});
  // Every slot's code, and the first once more.
  std::vector<dddw::Option> slots;
  for (int slot = 0; slot < 20; ++slot)
    slots.push_back(Named("slot", dddw::U16(ddm_CustomSlotToPaperCode(static_cast<uint16_t>(slot)))));
  slots.push_back(Named("Beyond", dddw::U16(262)));
  file.AddItem(4, 262, rule_model::It(), slots);
  // A paper size of a setting that is no tray: 275 keeps its name.
  file.AddItem(4, 1824, rule_model::It(), {Named("Tray", dddw::U16(275))});
  Open();
  SetSlot(0, 1000, 2000, TEXT("Mine"));
  SetSlot(1, 1480, 2100, TEXT(""));
  SetWord(6190, DDMTYPE_WORD, 1500);
  SetWord(6205, DDMTYPE_WORD, 2500);

  OptionList* tray = Build(6145);
  ASSERT_NE(nullptr, tray);
  EXPECT_EQ(u"Letter", EntryName(tray, 0));
  EXPECT_EQ(u"Mine 100 x 200 mm", EntryName(tray, 1));
  EXPECT_EQ(u"Custom2 148 x 210 mm", EntryName(tray, 2)) << "an unnamed slot shows its display name";
  EXPECT_EQ(u" 150 x 250 mm", EntryName(tray, 3));
  EXPECT_EQ(u"Again", EntryName(tray, 4)) << "only the first entry of 275";

  OptionList* output = Build(262);
  ASSERT_NE(nullptr, output);
  ASSERT_EQ(21, opt_GetCount(output));
  EXPECT_EQ(u"Mine 100 x 200 mm", EntryName(output, 0));
  EXPECT_EQ(u"Beyond", EntryName(output, 20)) << "at most 20 slot captions";

  OptionList* other = Build(1824);
  ASSERT_NE(nullptr, other);
  EXPECT_EQ(u"Tray", EntryName(other, 0));
}

TEST_F(TestLists, KindsValuesAndRefusedEntries) {
  dddw::Item onOff = rule_model::It();
  onOff.attribute = OPT_KIND_ONOFF;
  file.AddItem(4, 1333, onOff, {Named("On", dddw::Bool(true)), Named("Off", dddw::Bool(false))});
  dddw::Item text = rule_model::It();
  text.attribute = OPT_KIND_TEXT_LENGTH;
  file.AddItem(4, 297, text, {Named("min", dddw::I16(0)), Named("max", dddw::I16(63)), Named("", dddw::None())});
  file.AddItem(4, 16, rule_model::It(), {Named("Off", dddw::I16(1)), Named("Short", dddw::Raw(2, {0x05}))});
  file.AddItem(4, 18, rule_model::It(), {Named("A", dddw::I16(1)), Named("B", dddw::Text(dddw::S("b")))});
  file.AddItem(4, 270, rule_model::It(), {});
  Open();

  OptionList* onOffList = Build(1333);
  ASSERT_NE(nullptr, onOffList);
  EXPECT_EQ(OPT_KIND_ONOFF, opt_GetListKind(onOffList));
  EXPECT_EQ(1u, opt_GetEntryValue(onOffList, 0));
  EXPECT_EQ(0u, opt_GetEntryValue(onOffList, 1));

  OptionList* lengths = Build(297);
  ASSERT_NE(nullptr, lengths);
  EXPECT_EQ(OPT_KIND_TEXT_LENGTH, opt_GetListKind(lengths));
  ASSERT_EQ(3, opt_GetCount(lengths));
  EXPECT_EQ(63u, opt_GetEntryValue(lengths, 1));
  EXPECT_EQ(0u, opt_GetEntryValue(lengths, 2)) << "the third entry has no value";

  EXPECT_EQ(nullptr, Build(16)) << "a value shorter than its type";
  EXPECT_EQ(nullptr, Build(18)) << "a string among numbers";
  EXPECT_EQ(nullptr, Build(270)) << "an item without options has nothing to fill";

  // A list with its header only is read as empty.
  const SpecialValueRecord* special = nullptr;
  OptionList* header = opt_CreateList(nullptr, &model, 1333, mod_GetResDll(), nullptr, &special, nullptr);
  ASSERT_NE(nullptr, header);
  EXPECT_EQ(2, opt_GetCount(header));
  EXPECT_EQ(nullptr, opt_GetEntry(header, 0));
  EXPECT_EQ(0u, opt_GetEntryValue(header, 0));
  EXPECT_EQ(1, opt_SetListKind(header, OPT_KIND_SINGLE));
  EXPECT_EQ(OPT_KIND_SINGLE, opt_GetListKind(header));
  opt_FreeList(header);

  EXPECT_EQ(0, opt_GetListKind(nullptr));
  EXPECT_EQ(-1, opt_GetCount(nullptr));
  EXPECT_EQ(0, opt_SetListKind(nullptr, 2));
  EXPECT_EQ(nullptr, opt_GetEntryName(nullptr, 0));
  EXPECT_EQ(nullptr, opt_GetEntryPalette(nullptr, 0));
  EXPECT_EQ(0, opt_FreeList(nullptr));
}

// ---- icons ----

// A packed icon DIB: header, colour table, colour rows and the 32-bit mask rows.
dddw::Bytes IconDib(int width, int height, int bits, uint32_t colorsUsed = 0, uint32_t headerSize = 40) {
  dddw::Bytes b(40, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, headerSize);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height * 2));
  b[12] = 1;
  b[14] = static_cast<uint8_t>(bits);
  put32(32, colorsUsed);
  const uint32_t table = colorsUsed ? colorsUsed : (bits <= 8 ? 1u << bits : 0u);
  for (uint32_t i = 0; i < table; ++i) {
    const uint8_t c = static_cast<uint8_t>(i * 37);
    b.insert(b.end(), {c, static_cast<uint8_t>(255 - c), static_cast<uint8_t>(i), 0});
  }
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  for (size_t i = 0; i < stride * static_cast<size_t>(height); ++i) b.push_back(static_cast<uint8_t>(i * 7));
  for (int row = 0; row < height; ++row) b.insert(b.end(), {0xF0, 0x0F, 0xAA, 0x55});
  return b;
}

TEST_F(SheetResourceTest, IconsFromPackedDibsAreCheckedAgainstTheirBytes) {
  struct Case {
    int width, height, bits;
    uint32_t colorsUsed;
    int cut;  // bytes taken off the end
    uint32_t headerSize;
    int ok;
    bool palette;
  } cases[] = {
      {16, 16, 4, 0, 0, 40, 1, false},
      {32, 32, 8, 0, 0, 40, 1, true},
      {32, 32, 8, 256, 0, 40, 1, true},
      {32, 32, 8, 16, 0, 40, 1, false},
      {32, 32, 24, 0, 0, 40, 1, false},
      {32, 32, 1, 0, 0, 40, 1, false},
      {33, 32, 4, 0, 0, 40, 0, false},  // wider than the 32-bit mask rows
      {32, 33, 4, 0, 0, 40, 0, false},  // more rows than the icon holds
      {48, 48, 8, 0, 0, 40, 0, false},
      {16, 16, 4, 0, 1, 40, 0, false},  // the last mask row is short
      {16, 16, 4, 0, 0, 12, 0, false},  // no information header
      {16, 16, 8, 300, 0, 40, 0, false},
  };
  for (const Case& c : cases) {
    dddw::Bytes dib = IconDib(c.width, c.height, c.bits, c.colorsUsed, c.headerSize);
    dib.resize(dib.size() - static_cast<size_t>(c.cut));
    HICON icon = reinterpret_cast<HICON>(1);
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(c.ok, opt_IconFromDib(nullptr, dib.data(), static_cast<uint32_t>(dib.size()), &icon, &palette))
        << (&c - cases);
    EXPECT_EQ(c.ok != 0, icon != nullptr);
    EXPECT_EQ(c.palette, palette != nullptr);
    if (icon) {
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon, &info));
      BITMAP bm{};
      GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
      EXPECT_EQ(c.width, bm.bmWidth);
      DeleteObject(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
      DestroyIcon(icon);
    }
    if (palette) DeleteObject(palette);
  }
  dddw::Bytes dib = IconDib(16, 16, 8, 200);
  HPALETTE palette = opt_PaletteFromDib(dib.data(), static_cast<uint32_t>(dib.size()));
  ASSERT_NE(nullptr, palette);
  PALETTEENTRY entries[256];
  EXPECT_EQ(200u, GetPaletteEntries(palette, 0, 256, entries));
  EXPECT_EQ(255 - 37, entries[1].peGreen);
  DeleteObject(palette);
  EXPECT_EQ(nullptr, opt_PaletteFromDib(dib.data(), 40 + 199 * 4)) << "the table runs past the bytes";
  dib = IconDib(16, 16, 24);
  EXPECT_EQ(nullptr, opt_PaletteFromDib(dib.data(), static_cast<uint32_t>(dib.size()))) << "no table";
}

TEST_F(TestLists, OptionPicturesBecomeIconsAndABadPictureFailsTheList) {
  auto picture = [&](uint16_t key, const dddw::Bytes& dib) {
    dddw::Picture p;
    p.bitmapFile = dddw::Bytes(14, 0);
    p.bitmapFile.insert(p.bitmapFile.end(), dib.begin(), dib.end());
    file.Add(12, key, p);
  };
  picture(1, IconDib(16, 16, 4));
  picture(2, IconDib(32, 32, 8));
  picture(3, IconDib(48, 48, 4));
  auto withPicture = [](const char* name, int16_t v, uint16_t key) {
    dddw::Option o = Named(name, dddw::I16(v));
    o.targetKind = 12;
    o.targetKey = key;
    return o;
  };
  file.AddItem(4, 7, rule_model::It(), {withPicture("A", 1, 1), withPicture("B", 2, 2)});
  file.AddItem(4, 16, rule_model::It(), {withPicture("A", 1, 1), withPicture("Big", 2, 3)});
  Open();
  OptionList* list = Build(7);
  ASSERT_NE(nullptr, list);
  EXPECT_NE(nullptr, opt_GetEntry(list, 0)->icon);
  EXPECT_EQ(nullptr, opt_GetEntryPalette(list, 0));
  EXPECT_NE(nullptr, opt_GetEntry(list, 1)->icon);
  EXPECT_NE(nullptr, opt_GetEntryPalette(list, 1)) << "a 256-colour picture brings its palette";
  EXPECT_EQ(nullptr, Build(16)) << "an icon beyond 32 by 32 fails the list";
}

// ---- small services ----

TEST(OptionValues, FormatsAndPresetColours) {
  struct Case {
    uint16_t type;
    uint64_t cell;
    const char16_t* text;
  } cases[] = {
      {DDMTYPE_BOOL, 1, u"1"},          {DDMTYPE_INT, 0xFFFFFFFF, u"-1"}, {DDMTYPE_SHORT, 0xFFFF, u"-1"},
      {DDMTYPE_WORD, 0xFFFF, u"65535"}, {DDMTYPE_LONG, 0x80000000, u"-2147483648"},
      {DDMTYPE_DWORD, 7, u"7"},         {DDMTYPE_BYTE, 0x1FF, u"255"},
  };
  for (const Case& c : cases) {
    WCHAR text[24];
    ASSERT_EQ(text, opt_FormatValue(c.type, &c.cell, text, 24)) << c.type;
    EXPECT_EQ(std::u16string(c.text), text) << c.type;
  }
  WCHAR text[4];
  const uint64_t wide = 123456;
  EXPECT_EQ(text, opt_FormatValue(DDMTYPE_LONG, &wide, text, 4));
  EXPECT_EQ(std::u16string(u"123"), text);
  EXPECT_EQ(nullptr, opt_FormatValue(DDMTYPE_LOGFONT, &wide, text, 4));
  EXPECT_EQ(nullptr, opt_FormatValue(DDMTYPE_WORD, &wide, nullptr, 4));

  struct Colour {
    int key, index, ok;
    COLORREF color;
  } colours[] = {
      {1, -1, 1, RGB(255, 51, 0)},  {4, -1, 1, RGB(99, 137, 101)}, {7, -1, 1, RGB(0, 0, 0)},
      {8, -1, 0, 0},                {0, -1, 0, 0},                 {0, 5, 1, RGB(141, 81, 147)},
      {0, 7, 0, 0},                 {3, -2, 0, 0},
  };
  for (const Colour& c : colours) {
    COLORREF color = 0x123456;
    EXPECT_EQ(c.ok, opt_GetPresetColor(c.key, &color, c.index)) << c.key << " " << c.index;
    if (c.ok) {
      EXPECT_EQ(c.color, color);
    }
  }
}

// ---- the defaults check ----

struct DefaultsCheck : RuleModelOver<SheetResourceTest> {
  DefaultsCheckTable table{};
  uint16_t last = 0;
  // Runs the check as the restore-defaults action does, with `apply` standing
  // in for the re-applied defaults; the answers in order.
  std::vector<int> Run(const std::function<void(uint16_t)>& apply, int most = 10) {
    std::vector<int> answers;
    for (int i = 0; i < most; ++i) {
      uint16_t* changed = nullptr;
      const int answer = opt_CheckDefaults(mod_GetResDll(), nullptr, &model, settings.get(), device.get(), &changed,
                                           nullptr, &table, &last);
      answers.push_back(answer);
      if (changed) GlobalFree(changed);
      if (answer != DEFAULTS_CHANGES) break;
      apply(last);
    }
    return answers;
  }
};

// Orientation (7) and duplex (16) undo each other: whichever is set to make
// one consistent makes the other inconsistent. The check ends instead of
// going round.
TEST_F(DefaultsCheck, SettingsThatUndoEachOtherEndInAnError) {
  constexpr uint16_t kDefaultsOnly = 0x4000 | 2;
  const uint16_t a1 = Rule(7, rule_model::MakeRule(C(1, 7, dddw::I16(1)), kDefaultsOnly, {C(1, 16, dddw::I16(1))}));
  const uint16_t a2 = Rule(7, rule_model::MakeRule(C(1, 7, dddw::I16(2)), kDefaultsOnly, {C(1, 16, dddw::I16(2))}));
  const uint16_t b1 = Rule(7, rule_model::MakeRule(C(1, 16, dddw::I16(1)), kDefaultsOnly, {C(1, 7, dddw::I16(2))}));
  const uint16_t b2 = Rule(7, rule_model::MakeRule(C(1, 16, dddw::I16(2)), kDefaultsOnly, {C(1, 7, dddw::I16(1))}));
  file.AddItem(4, 7, rule_model::It(), {rule_model::Opt(dddw::I16(1), {a1}), rule_model::Opt(dddw::I16(2), {a2})});
  file.AddItem(4, 16, rule_model::It(), {rule_model::Opt(dddw::I16(1), {b1}), rule_model::Opt(dddw::I16(2), {b2})});
  Open();
  SetWord(7, DDMTYPE_SHORT, 1);
  SetWord(16, DDMTYPE_SHORT, 1);
  winsys::sim::ScriptMessageBoxes({IDOK});
  const auto flip = [&](uint16_t id) { SetWord(id, DDMTYPE_SHORT, Get(id) == 1 ? 2 : 1); };
  EXPECT_EQ((std::vector<int>{2, 2, -1}), Run(flip));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(u"Default Set Err", log[0].caption);
  EXPECT_EQ(u"DDMID = 0x7 keeps changing other settings. The defaults cannot be restored.", log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), log[0].flags);
  EXPECT_EQ(1u, table.entries[0].flagged);
  EXPECT_EQ(16, last);
}

TEST_F(DefaultsCheck, ASettingThatSettlesEndsTheCheck) {
  constexpr uint16_t kDefaultsOnly = 0x4000 | 2;
  const uint16_t rule = Rule(7, rule_model::MakeRule(C(1, 7, dddw::I16(2)), kDefaultsOnly, {C(1, 16, dddw::I16(1))}));
  file.AddItem(4, 7, rule_model::It(), {rule_model::Opt(dddw::I16(1)), rule_model::Opt(dddw::I16(2), {rule})});
  file.AddItem(4, 16, rule_model::It(), {rule_model::Opt(dddw::I16(1)), rule_model::Opt(dddw::I16(2))});
  Open();
  SetWord(7, DDMTYPE_SHORT, 2);
  SetWord(16, DDMTYPE_SHORT, 1);
  EXPECT_EQ((std::vector<int>{2, 1}), Run([&](uint16_t id) { SetWord(id, DDMTYPE_SHORT, 1); }));
  EXPECT_EQ(7, last);
  EXPECT_EQ(0u, winsys::sim::MessageBoxLog().size());

  // A full table cannot record another setting.
  SetWord(7, DDMTYPE_SHORT, 2);
  for (DefaultsCheckEntry& e : table.entries) e.functionId = 9999;
  EXPECT_EQ((std::vector<int>{-1}), Run([](uint16_t) {}));
}

}  // namespace

}  // namespace option_lists_test
