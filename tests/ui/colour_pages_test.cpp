// The nested colour sheet (levels, channel balance with its painted sample,
// source profiles) and the layout dialog of page 2: the profile file check
// over small profile files, the balance sample's tables, and sessions a
// person goes through, with what the sheet hands back compared byte for byte
// with the settings core's. The colour sheet opens from the fixture build's
// first tab (button 1355 runs the image page's colour action).
#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <string>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/settings_blocks.h"
#include "core/sheet_state.h"
#include "document_sheet.h"
#include "resource_bitmaps.h"
#include "sheet_core.h"
#include "tools/install/ddd_features.h"
#include "tests/common/sim_file.h"
#include "ui/pages/colour_pages.h"
#include "ui/sheet/sheet_context.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
winsys::sim::UiStep ToTab(int tab) {
  return ui::Check([tab](HWND sheet) { ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, tab, 0)); });
}
int32_t Working(HWND page, uint16_t id) {
  SheetContext* context = dlg_GetSheetContext(page);
  int32_t v = -1;
  if (context) ddm_GetIntValue(id, context->working.settings, context->working.device, &v);
  return v;
}
std::u16string WorkingText(HWND page, uint16_t id) {
  SheetContext* context = dlg_GetSheetContext(page);
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (!context || ddm_GetValue(id, context->working.settings, context->working.device, &type, &length, cell) != 0)
    return u"<unreadable>";
  const WCHAR* text = nullptr;
  std::memcpy(&text, cell, sizeof text);
  return text ? text : u"";
}
// The setting a control of the page shows now.
uint16_t Shown(HWND page, int page_number, int id) {
  const ControlRecord* record = dlg_FindControl(page, page_number, id);
  return record ? dlg_GetCurrentItemId(page, record) : 0;
}

// Texts the sheet holds when it opens, as stored by an earlier session: put
// into the open sheet's working settings before the colour sheet opens.
winsys::sim::UiStep StoredTexts(std::vector<std::pair<uint16_t, std::u16string>> texts) {
  return ui::Check([texts](HWND sheet) {
    SheetContext* context = dlg_GetSheetContext(Page(sheet));
    ASSERT_NE(context, nullptr);
    for (const auto& t : texts) {
      const WCHAR* text = t.second.c_str();
      ASSERT_EQ(ddm_SetValue(t.first, context->working.settings, context->working.device, DDMTYPE_STRING,
                             static_cast<int32_t>((t.second.size() + 1) * sizeof(WCHAR)), &text),
                ITEM_OK);
    }
  });
}

// A path cell filled to its end with no terminator (129 characters), as a
// settings block written by another program may hold it.
winsys::sim::UiStep FullPathCell(uint16_t id, std::u16string text) {
  return ui::Check([id, text](HWND sheet) {
    SheetContext* context = dlg_GetSheetContext(Page(sheet));
    ASSERT_NE(context, nullptr);
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(ddm_GetValue(id, context->working.settings, context->working.device, &type, &length, cell), ITEM_OK);
    WCHAR* at = nullptr;
    std::memcpy(&at, cell, sizeof at);
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(text.size(), 129u);
    std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
  });
}

// ---- profile files ----

// A profile header: class, colour space and connection space at their
// places, the signature at 36; `size` bytes in all.
std::vector<BYTE> Profile(const char* deviceClass, const char* space, const char* signature = "acsp",
                          size_t size = 132) {
  std::vector<BYTE> bytes(size, 0);
  auto put = [&](size_t at, const char* code) {
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<BYTE>(code[i]);
  };
  put(12, deviceClass);
  put(16, space);
  put(20, "XYZ ");
  put(36, signature);
  return bytes;
}

const WCHAR kProfileFolder[] = TEXT("C:\\Profiles");
std::u16string ProfilePath(const std::u16string& name) { return std::u16string(kProfileFolder) + u"\\" + name; }

struct ProfileFiles {
  ProfileFiles() {
    CreateDirectoryW(kProfileFolder, nullptr);
    Write(u"good.icc", Profile("mntr", "RGB "));
    Write(u"scanner.icm", Profile("scnr", "RGB "));
    Write(u"short.icc", Profile("mntr", "RGB ", "acsp", 131));
    Write(u"unsigned.icc", Profile("mntr", "RGB ", "xxxx"));
    Write(u"cmyk.icc", Profile("mntr", "CMYK"));
    Write(u"printer.icc", Profile("prtr", "RGB "));
  }
  static void Write(const std::u16string& name, const std::vector<BYTE>& bytes) { WriteAt(ProfilePath(name), bytes); }
  static void WriteAt(const std::u16string& path, const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(sim_file::Write(path.c_str(), bytes.data(), bytes.size())) << std::string(path.begin(), path.end());
  }
};

const WCHAR kResourcePath[] = TEXT("C:\\Drivers\\x64\\tolvres.dll");  // where the fixtures place the resource file
std::u16string Resource(UINT id) {
  HMODULE resources = LoadLibraryExW(kResourcePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  WCHAR text[512] = {};
  LoadStringW(resources, id, text, 512);
  FreeLibrary(resources);
  return text;
}

struct ProfileCheck : SamplePrinterTest {};

// Each file is used or refused with the warning that says why: a file that
// cannot be opened (or whose path cannot be used whole) names itself.
TEST_F(ProfileCheck, EachProfileFileIsUsedOrRefusedWithItsWarning) {
  ProfileFiles files;
  // Paths of 128 and 129 characters (all ANSI bytes), and one whose folder has no ANSI form.
  const std::u16string at128 = u"C:\\" + std::u16string(119, u'p') + u"\\g.icc";
  const std::u16string at129 = u"C:\\" + std::u16string(120, u'p') + u"\\g.icc";
  const std::u16string unmapped = u"C:\\\x0416\\g.icc";
  for (const std::u16string& path : {at128, at129, unmapped}) {
    ASSERT_TRUE(CreateDirectoryW(path.substr(0, path.size() - 6).c_str(), nullptr));
    ProfileFiles::WriteAt(path, Profile("mntr", "RGB "));
  }
  ASSERT_EQ(at128.size(), 128u);
  ASSERT_EQ(at129.size(), 129u);

  const std::u16string cannotOpen = Resource(381), notUsable = Resource(388);
  ASSERT_FALSE(cannotOpen.empty());
  struct Case {
    std::u16string path;
    int answer;
    std::u16string message;  // empty: none
  } cases[] = {
      {ProfilePath(u"good.icc"), 1, u""},
      {ProfilePath(u"scanner.icm"), 1, u""},
      {ProfilePath(u"missing.icc"), 0, cannotOpen + u"\nmissing.icc"},
      {ProfilePath(u"short.icc"), 0, notUsable},
      {ProfilePath(u"unsigned.icc"), 0, notUsable},
      {ProfilePath(u"cmyk.icc"), 0, notUsable},
      {ProfilePath(u"printer.icc"), 0, notUsable},
      {at128, 1, u""},
      {at129, 0, cannotOpen + u"\ng.icc"},  // never checked cut
      {unmapped, 0, cannotOpen + u"\ng.icc"},
  };
  HMODULE resources = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  for (const Case& c : cases) {
    winsys::sim::ScriptMessageBoxes(c.message.empty() ? std::vector<int>{} : std::vector<int>{IDOK});
    const size_t before = winsys::sim::MessageBoxLog().size();
    EXPECT_EQ(icc_ValidateProfileFile(nullptr, resources, c.path.c_str()), c.answer)
        << std::string(c.path.begin(), c.path.end());
    const auto log = winsys::sim::MessageBoxLog();
    if (c.message.empty()) {
      EXPECT_EQ(log.size(), before);
      continue;
    }
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back().text, c.message);
    EXPECT_EQ(log.back().caption, Resource(265));
    EXPECT_EQ(log.back().flags, static_cast<UINT>(MB_ICONWARNING));
  }
  FreeLibrary(resources);
}

// With a double-byte code page the limit is the ANSI form's bytes: 72
// characters that take 135 bytes are refused, 66 that take 127 are used.
TEST_F(ProfileCheck, TheLimitCountsTheBytesOfTheAnsiForm) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  const std::u16string fits = u"C:\\" + std::u16string(59, u'\x3042') + u"\\g.icc";
  const std::u16string over = u"C:\\" + std::u16string(63, u'\x3042') + u"\\g.icc";
  for (const std::u16string& path : {fits, over}) {
    ASSERT_TRUE(CreateDirectoryW(path.substr(0, path.size() - 6).c_str(), nullptr));
    ProfileFiles::WriteAt(path, Profile("mntr", "RGB "));
  }
  HMODULE resources = LoadLibraryExW(kResourcePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_EQ(icc_ValidateProfileFile(nullptr, resources, fits.c_str()), 1);
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(icc_ValidateProfileFile(nullptr, resources, over.c_str()), 0);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, Resource(381) + u"\ng.icc");
  FreeLibrary(resources);
}

// ---- the balance sample's tables ----

TEST(ColourBalanceTables, LevelsChannelsAndColours) {
  struct Level {
    int row;
    uint32_t value;
    int cells;
  } levels[] = {
      {1, 0x400, 3},  {1, 0x100, 1},   {1, 0x4000, 7}, {1, 0, 0},  {1, 0x4, 0},  // row 0's bit in row 1
      {0, 0x41, 1},   {0, 0x40, 7},    {2, 0x400000, 7}, {2, 0x30000, 1}, {2, 0x80, 0},
      {-1, 0x1, 0},   {3, 0x1000000, 0},
  };
  for (const Level& l : levels) EXPECT_EQ(pg26_CellsOfValue(l.row, l.value), l.cells) << l.row << " " << l.value;
  for (int32_t channel : {-1, 4, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
    EXPECT_EQ(pg26_Channel(channel), 0);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(pg26_RowColour(row, channel), pg26_RowColour(row, 0));
  }
  EXPECT_EQ(pg26_Channel(3), 3);
  EXPECT_EQ(pg26_RowColour(1, 2), static_cast<COLORREF>(0xFF00FF));
  EXPECT_EQ(pg26_RowColour(0, 3), static_cast<COLORREF>(0xA4F9F9));
  EXPECT_EQ(pg26_RowColour(2, 1), static_cast<COLORREF>(0xCDCD30));
}

// ---- sessions ----

constexpr int kColourButton = 1355;
constexpr int kLevelsTab = 0, kBalanceTab = 1, kProfilesTab = 2;

// The colour at the middle of a balance cell, read back from the screen.
COLORREF CellColour(HWND page, int cell) {
  HWND sample = GetDlgItem(page, 2607);
  RECT r{};
  GetWindowRect(GetDlgItem(page, cell), &r);
  MapWindowPoints(nullptr, sample, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(sample);
  const COLORREF c = GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ReleaseDC(sample, dc);
  return c;
}
// The row's cells after the page has been painted as the window manager paints it.
std::vector<COLORREF> Row(HWND page, const std::vector<int>& cells) {
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::vector<COLORREF> out;
  for (int cell : cells) out.push_back(CellColour(page, cell));
  return out;
}
const std::vector<int> kRow1 = {1249, 1248, 1247, 1246, 1245, 1244, 1243};
const COLORREF kWhite = RGB(255, 255, 255), kMagenta = RGB(255, 0, 255);

struct ColourSheetTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvui.dll").c_str(), tolv_build::BuildPath(TOLVUI_FIXTURE)));
    ASSERT_TRUE(winsys::sim::SetDisplay({1024, 768, 96, 32}));
  }
};

// A person's pass through the three tabs: levels for one colour range, then
// one set for all; the magenta midtones at level 3 with the painted sample;
// a second profile chosen from a file. OK on both sheets hands back what the
// settings core makes of the same changes.
TEST_F(ColourSheetTest, LevelsBalanceAndASecondProfile) {
  ProfileFiles files;
  winsys::sim::ScriptFileDialogs({{false, ProfilePath(u"good.icc")}});
  std::vector<COLORREF> off, on, disabled, readOnly;
  ScriptUi({
      ToTab(2),
      ui::Select(1093, u"Perceptual"),  // the driver's matching, which the profiles need
      ToTab(0),
      ui::Click(kColourButton),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_NE(GetDlgItem(page, 1098), nullptr) << "template 506";
        EXPECT_EQ(Shown(page, 11, 1094), 274);  // one set for all colours
        EXPECT_EQ(Shown(page, 11, 1103), 282);
      }),
      ui::Click(1317),
      ui::Select(1098, u"Green"),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(Shown(page, 11, 1094), 276);
        EXPECT_EQ(Shown(page, 11, 1099), 280);
        EXPECT_EQ(Shown(page, 11, 3532), 284);
        EXPECT_EQ(Shown(page, 11, 1104), 284);
      }),
      ui::Type(1094, u"4"),
      ui::Click(1311),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(Shown(page, 11, 1094), 274);  // whatever 272 says
        EXPECT_EQ(Shown(page, 11, 1099), 278);
        EXPECT_EQ(Shown(page, 11, 1104), 282);
        EXPECT_EQ(Working(page, 276), 4);
      }),
      ToTab(kBalanceTab),
      ui::Check([&](HWND sheet) { off = Row(Page(sheet), kRow1); }),
      ui::Click(1227),  // the channels are greyed until the balance is on
      ui::Select(1228, u"Magenta"),
      ui::Type(2601, u"-1"),  // level 3 of the midtones: 0x400
      ui::Click(1227),
      ui::Click(1227),
      ui::Check([&](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(Shown(page, 26, 2600), 395);
        EXPECT_EQ(Shown(page, 26, 2601), 396);
        EXPECT_EQ(Shown(page, 26, 2605), 397);
        EXPECT_EQ(Working(page, 396), 0x400);
        on = Row(page, kRow1);
        EnableWindow(GetDlgItem(page, 1227), FALSE);
        disabled = Row(page, kRow1);
        EnableWindow(GetDlgItem(page, 1227), TRUE);
        // A person who may not change settings sees the levels no more.
        SheetState* state = dlg_GetSheetState(page);
        ASSERT_NE(state, nullptr);
        state->mayChange = 0;
        readOnly = Row(page, kRow1);
        state->mayChange = 1;
      }),
      ToTab(kProfilesTab),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(ComboText(page, 1081), Resource(79));
        EXPECT_EQ(ComboText(page, 1082), Resource(80));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1082))) << "no profiles without the ICC profile correction";
      }),
      ui::Click(1192),
      ui::Click(1001),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(ComboText(page, 1082), u"good.icc");
        EXPECT_EQ(Working(page, 1304), 1);
        EXPECT_EQ(Working(page, 1305), 0);
        EXPECT_EQ(WorkingText(page, 1833), ProfilePath(u"good.icc"));
      }),
      ui::Ok(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(PromptSheet(&name, &out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingFileDialogs(), 0u);
  EXPECT_EQ(off, std::vector<COLORREF>(7, kWhite)) << "balance off";
  EXPECT_EQ(on, (std::vector<COLORREF>{kMagenta, kMagenta, kMagenta, kWhite, kWhite, kWhite, kWhite}));
  EXPECT_EQ(disabled, std::vector<COLORREF>(7, kWhite)) << "check box disabled";
  EXPECT_EQ(readOnly, std::vector<COLORREF>(7, kWhite)) << "read-only";
  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  CoreResult core = CoreSettings(printer.handle, model,
                                 {{293, DDMTYPE_WORD, 2}, {1314, DDMTYPE_BOOL, 1}, {272, DDMTYPE_WORD, 1},
                                  {276, DDMTYPE_SHORT, 4},
                                  {1314, DDMTYPE_BOOL, 0}, {1315, DDMTYPE_BOOL, 1}, {391, DDMTYPE_WORD, 2},
                                  {396, DDMTYPE_DWORD, 0x400}, {286, DDMTYPE_WORD, 2}, {1304, DDMTYPE_BOOL, 1},
                                  {1305, DDMTYPE_BOOL, 0}},
                                 exchange, {{1833, ProfilePath(u"good.icc")}});
  ExpectSameDevmode(out, core);
  EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer.handle, model, core));  // the profile's path travels here
}

// A stored profile whose file was deleted, and a stored path too long to be
// used whole, are refused with the warning naming the file and cleared when
// the profiles tab opens; choosing a refused file stores nothing.
TEST_F(ColourSheetTest, StoredProfilesThatCannotBeUsedAreClearedWhenTheTabOpens) {
  ProfileFiles files;
  const std::u16string longPath = u"C:\\" + std::u16string(118, u'q') + u"\\old.icc";
  ASSERT_EQ(longPath.size(), 129u);
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK});
  winsys::sim::ScriptFileDialogs({{false, ProfilePath(u"cmyk.icc")}, {true, u""}});
  ScriptUi({
      StoredTexts({{1832, ProfilePath(u"gone.icc")}}),
      FullPathCell(1833, longPath),
      ui::Click(kColourButton),
      ToTab(kProfilesTab),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        const auto log = winsys::sim::MessageBoxLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].text, Resource(381) + u"\ngone.icc");
        EXPECT_EQ(log[1].text, Resource(381) + u"\nold.icc");
        EXPECT_EQ(WorkingText(page, 1832), u"");
        EXPECT_EQ(Working(page, 1303), 0);
        EXPECT_EQ(WorkingText(page, 1833), u"");
        EXPECT_EQ(Working(page, 1304), 1);
        EXPECT_EQ(Working(page, 1305), 1);
        EXPECT_EQ(SendDlgItemMessageW(page, 1081, CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(page, 1082, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(ComboText(page, 1082), Resource(80));
      }),
      ui::Click(1000),  // a CMYK profile: refused, the dialog asks again and is cancelled
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        const auto log = winsys::sim::MessageBoxLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[2].text, Resource(388));
        EXPECT_EQ(WorkingText(page, 1832), u"");
        EXPECT_EQ(Working(page, 1303), 0);
      }),
      ui::Cancel(),
      ui::Cancel(),
  });
  EXPECT_EQ(PromptDocumentSheet(name, {{293, 2}, {286, 2}, {1303, 1}, {1304, 1}, {1305, 0}}), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingFileDialogs(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
}

// A first profile chosen, then entry 1 of the second choice keeps its path;
// the defaults button leaves both choices on entry 0.
TEST_F(ColourSheetTest, TheProfileChoicesFollowTheirEntriesAndTheDefaults) {
  ProfileFiles files;
  winsys::sim::ScriptFileDialogs({{false, ProfilePath(u"good.icc")}});
  ScriptUi({
      StoredTexts({{1833, ProfilePath(u"scanner.icm")}}),
      ui::Click(kColourButton),
      ToTab(kProfilesTab),
      ui::Check([](HWND sheet) { EXPECT_EQ(ComboText(Page(sheet), 1082), u"scanner.icm"); }),
      ui::Click(1000),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(ComboText(page, 1081), u"good.icc");
        EXPECT_EQ(Working(page, 1303), 1);
      }),
      ui::Select(1082, 1),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(Working(page, 1304), 0);
        EXPECT_EQ(Working(page, 1305), 0);
        EXPECT_EQ(WorkingText(page, 1833), ProfilePath(u"scanner.icm"));
      }),
      ui::Select(1081, 0),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(Working(page, 1303), 0);
        EXPECT_EQ(WorkingText(page, 1832), ProfilePath(u"good.icc"));
      }),
      ui::Click(1090),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(SendDlgItemMessageW(page, 1081, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendDlgItemMessageW(page, 1082, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Working(page, 1304), 1);
        EXPECT_EQ(Working(page, 1305), 1);
      }),
      ui::Cancel(),
      ui::Cancel(),
  });
  EXPECT_EQ(PromptDocumentSheet(name, {{293, 2}, {286, 2}, {1304, 1}, {1305, 0}}), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
}

// The defaults button asks first when another setting would change with
// them (Fine image quality goes back with Normal gradation). Declined, both
// choices stay as they were, in the settings too ("None" became "Printer
// Default" all the same); taken, both are on entry 0.
TEST_F(ColourSheetTest, TheProfileChoicesStayWhenTheDefaultsQuestionIsDeclined) {
  const struct {
    int answer;
    LRESULT entry;
    int32_t on;
  } cases[] = {{IDNO, 1, 0}, {IDYES, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const size_t logged = winsys::sim::MessageBoxCount();
    winsys::sim::ScriptMessageBoxes({c.answer});
    LRESULT entry = -1;
    int32_t on = -1;
    ScriptUi({
        ui::Click(kColourButton),
        ToTab(kProfilesTab),
        ui::Check([](HWND sheet) { EXPECT_EQ(SendDlgItemMessageW(Page(sheet), 1082, CB_GETCURSEL, 0, 0), 1); }),
        ui::Click(1090),
        ui::Check([&](HWND sheet) {
          HWND page = Page(sheet);
          entry = SendDlgItemMessageW(page, 1082, CB_GETCURSEL, 0, 0);
          on = Working(page, 1304);
        }),
        ui::Cancel(),
        ui::Cancel(),
    });
    EXPECT_EQ(PromptDocumentSheet(name, {{331, 1}, {1304, 0}, {1305, 0}}), IDCANCEL);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    const auto boxes = winsys::sim::MessageBoxLog();
    ASSERT_EQ(boxes.size(), logged + 1);
    EXPECT_NE(boxes.back().text.find(u"Image Quality: Standard"), std::u16string::npos) << "the question asked";
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(on, c.on);
  }
}

// A valid stored second profile is listed; it is the selected entry only
// when the settings choose it (1304 on, 1305 off).
TEST_F(ColourSheetTest, AStoredSecondProfileIsSelectedOnlyWhenItIsTheChoice) {
  ProfileFiles files;
  for (int32_t byDefault : {0, 1}) {
    std::u16string shown;
    ScriptUi({
        StoredTexts({{1833, ProfilePath(u"scanner.icm")}}),
        ui::Click(kColourButton),
        ToTab(kProfilesTab),
        ui::Check([&](HWND sheet) {
          shown = ComboText(Page(sheet), 1082);
          EXPECT_EQ(SendDlgItemMessageW(Page(sheet), 1082, CB_GETCOUNT, 0, 0), 3);
        }),
        ui::Cancel(),
        ui::Cancel(),
    });
    EXPECT_EQ(PromptDocumentSheet(name, {{1304, 1}, {1305, byDefault}}), IDCANCEL);
    EXPECT_EQ(shown, byDefault ? Resource(80) : u"scanner.icm") << byDefault;
  }
}

// The colour range list is usable only with separate ranges; the balance's
// channel list, levels, their up-downs and the channel's name only while the
// balance is on.
TEST_F(ColourSheetTest, RangesAndChannelsFollowTheirSwitches) {
  // The sample's grid, its cells and its legend ("Levels -3 to +3 ...") too.
  const std::vector<int> range{1098, 3530},
      balance{1228, 2606, 2600, 2601, 2602, 2603, 2604, 2605, 1260, 2611, 2612, 2607, 1242, 1250};
  std::vector<std::vector<bool>> ranges, channels;
  std::vector<COLORREF> frames;  // the grid's outer line, as painted
  auto frame = ui::Check([&frames](HWND sheet) {
    HWND page = Page(sheet);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HWND sample = GetDlgItem(page, 2607);
    HDC dc = GetDC(sample);
    frames.push_back(GetPixel(dc, 0, 0));
    ReleaseDC(sample, dc);
  });
  auto look = [](std::vector<std::vector<bool>>* seen, const std::vector<int>* ids) {
    return ui::Check([seen, ids](HWND sheet) {
      std::vector<bool> usable;
      for (int id : *ids) usable.push_back(IsWindowEnabled(GetDlgItem(Page(sheet), id)) != FALSE);
      seen->push_back(usable);
    });
  };
  ScriptUi({
      ui::Click(kColourButton),
      look(&ranges, &range),
      ui::Click(1317),
      look(&ranges, &range),
      ui::Click(1311),
      look(&ranges, &range),
      ToTab(kBalanceTab),
      look(&channels, &balance),
      frame,
      ui::Click(1227),
      look(&channels, &balance),
      frame,
      ui::Click(1227),
      look(&channels, &balance),
      frame,
      ui::Cancel(),
      ui::Cancel(),
  });
  EXPECT_EQ(PromptDocumentSheet(name), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  auto states = [](size_t n) {
    const std::vector<bool> grey(n, false), usable(n, true);
    return std::vector<std::vector<bool>>{grey, usable, grey};
  };
  EXPECT_EQ(ranges, states(range.size()));
  EXPECT_EQ(channels, states(balance.size()));
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(frames, (std::vector<COLORREF>{grey, RGB(0, 0, 0), grey}));
}

// Greyscale has no colours: the saturation (label, edit, up-down, trackbar
// and the texts at its ends) and the colour ranges are grey while the
// brightness stays usable; the grey trackbar still stands at the level its
// edit shows; the balance offers the black channel alone. OK hands back
// what the core makes of the changes.
TEST_F(ColourSheetTest, GreyscaleGreysWhatOnlyColoursHave) {
  const std::vector<int> ids{1106, 1099, 3533, 1101, 1149, 1148, 1317, 1098, 3530, 1094, 1097, 1147, 1146};
  std::vector<bool> usable;
  std::vector<std::u16string> channels;
  LRESULT slider = 0;
  std::u16string edit;
  ScriptUi({
      ToTab(2),
      ui::Click(1087),
      ui::Type(1099, u"-40"),
      ui::Key(VK_TAB),
      ui::Ok(),
      ui::Select(1079, u"Greyscale"),
      ui::Click(1087),
      ui::Check([&](HWND sheet) {
        HWND page = Page(sheet);
        for (int id : ids) usable.push_back(IsWindowEnabled(GetDlgItem(page, id)) != FALSE);
        slider = SendMessageW(GetDlgItem(page, 1101), TBM_GETPOS, 0, 0);
        WCHAR text[16] = {};
        GetDlgItemTextW(page, 1099, text, 16);
        edit = text;
      }),
      ToTab(kBalanceTab),
      ui::Click(1227),
      ui::Check([&](HWND sheet) {
        HWND list = GetDlgItem(Page(sheet), 1228);
        for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
          WCHAR text[64] = {};
          SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          channels.push_back(text);
        }
      }),
      ui::Ok(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(PromptSheet(&name, &out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(usable, (std::vector<bool>{false, false, false, false, false, false, false, false, false, true, true, true,
                                       true}));
  EXPECT_EQ(edit, u"-40");
  EXPECT_EQ(slider, -40) << "the grey trackbar stands where its edit says";
  EXPECT_EQ(channels, std::vector<std::u16string>{u"Black"});
  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  CoreResult core = CoreSettings(printer.handle, model,
                                 {{278, DDMTYPE_SHORT, -40}, {270, DDMTYPE_WORD, 1}, {1315, DDMTYPE_BOOL, 1}}, exchange);
  ExpectSameDevmode(out, core);
}

// A channel the tables do not know shows channel 0's settings and colours.
TEST_F(ColourSheetTest, AnUnknownChannelShowsChannelZero) {
  std::vector<COLORREF> row;
  ScriptUi({
      ui::Click(kColourButton),
      ToTab(kBalanceTab),
      ui::Check([&](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(Working(page, 391), 7);
        EXPECT_EQ(Shown(page, 26, 2600), 401);
        EXPECT_EQ(Shown(page, 26, 2601), 402);
        EXPECT_EQ(Shown(page, 26, 2602), 403);
        row = Row(page, kRow1);
      }),
      ui::Cancel(),
      ui::Cancel(),
  });
  EXPECT_EQ(PromptDocumentSheet(name, {{391, 7}, {1315, 1}, {402, 0x200}}), IDCANCEL);
  const COLORREF grey = 0x464646;
  EXPECT_EQ(row, (std::vector<COLORREF>{grey, grey, kWhite, kWhite, kWhite, kWhite, kWhite}));
}

// Under a right-to-left user-interface language the nested sheet's tabs are
// mirrored and the levels' bitmap samples show their mirror images.
struct ColourSheetLanguageTest : ColourSheetTest, testing::WithParamInterface<bool> {};

TEST_P(ColourSheetLanguageTest, TheBitmapSamplesAndTabsFollowTheReadingDirection) {
  const bool rtl = GetParam();
  if (rtl) {
    ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvres.dll").c_str(), tolv_build::BuildPath(TOLV_RESOURCE_FILE_RTL_UI)));
  }
  // The bitmaps' own left edge (the "less" end of each ramp) and the other end.
  const std::u16string resources = printer.driverFolder + u"tolvres.dll";
  auto leftEdge = [&](int id) { return resource_bitmaps::FilePixel(resources.c_str(), id, 0, 8); };
  std::vector<COLORREF> left, right;
  LONG frameStyle = 0;
  ScriptUi({
      ui::Click(kColourButton),
      ui::Check([&](HWND sheet) {
        frameStyle = GetWindowLongW(sheet, GWL_EXSTYLE);
        HWND page = Page(sheet);
        for (int id : {1100, 1102, 1110}) {
          // Red first, then one paint of the control alone: the bitmap covers it whole.
          HWND sample = GetDlgItem(page, id);
          RECT client{};
          GetClientRect(sample, &client);
          HDC dc = GetDC(sample);
          HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
          FillRect(dc, &client, red);
          DeleteObject(red);
          RedrawWindow(sample, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          left.push_back(GetPixel(dc, 1, client.bottom / 2));
          right.push_back(GetPixel(dc, client.right - 2, client.bottom / 2));
          ReleaseDC(sample, dc);
        }
      }),
      ui::Cancel(),
      ui::Cancel(),
  });
  EXPECT_EQ(PromptDocumentSheet(name), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ((frameStyle & WS_EX_LAYOUTRTL) != 0, rtl);
  for (int i = 0; i < 3; ++i) {
    const COLORREF own = leftEdge(5138 + i);
    EXPECT_EQ(rtl ? right[i] : left[i], own) << 5138 + i;
    EXPECT_NE(rtl ? left[i] : right[i], own) << 5138 + i;
    // Brightness and contrast end in greys, saturation in a full colour;
    // brightness runs from dark to light, contrast from one grey to two bands
    // apart (the middle row is the upper, lighter one).
    const COLORREF end = rtl ? left[i] : right[i];
    const bool grey = GetRValue(end) == GetGValue(end) && GetGValue(end) == GetBValue(end);
    EXPECT_EQ(grey, 5138 + i != 5139) << std::hex << end;
    if (i == 0) {
      EXPECT_LT(GetRValue(own), 32);
      EXPECT_GT(GetRValue(end), 224);
    } else if (i == 2) {
      EXPECT_GT(GetRValue(end), GetRValue(own));
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Languages, ColourSheetLanguageTest, testing::Bool());

// ---- the layout dialog, from page 2 of the production tolvui ----

struct LayoutDialogTest : InitializedPrinterTest {
  // A device setting of the printer, as its properties store it.
  void SetDeviceSetting(uint16_t id, uint16_t type, uint32_t value) {
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    ASSERT_EQ(ddm_SetValueArgTyped(nullptr, device.get(), id, type, SettingArg::Number(value)), ITEM_OK);
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  // Opens the document sheet for the scripted steps, which end by cancelling
  // what they opened; every step is done and the sheet answers Cancel.
  void RunCancelled() {
    std::vector<BYTE> out;
    EXPECT_EQ(PromptSheet(&name, &out), IDCANCEL);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  }
};

// The details show only for the booklet (321 = 2), and hide again when the
// booklet is left; the creep group names the sheets of a set as Sheets per
// Set has them (not the device's creep sheets); a range label keeps its
// range apart from the setting's name, and the sets' range stands under
// their field (it was shown empty); OK hands back what the core makes of
// the change.
TEST_F(LayoutDialogTest, TheDetailsShowForTheBookletOnly) {
  auto visible = [](HWND dialog) {
    std::vector<bool> shown;
    for (int32_t id : kLayoutModeControls) shown.push_back(IsWindowVisible(GetDlgItem(dialog, id)) != FALSE);
    return shown;
  };
  SetDeviceSetting(4364, DDMTYPE_WORD, 6);  // the device's own creep sheets, which the caption does not name
  std::vector<bool> before, after, left;
  std::u16string caption, rangeLabel, typed, setsRange;
  // The booklet prints on both sides: the person accepts the change of the
  // duplex, is told that leaving it prints on the long edge again, and
  // accepts the short edge once more.
  winsys::sim::ScriptMessageBoxes({IDYES, IDOK, IDYES});
  ScriptUi({
      ToTab(1),
      ui::Click(1352),
      ui::Check([&](HWND dialog) {
        before = visible(dialog);
        WCHAR text[128] = {};
        GetDlgItemTextW(dialog, 1777, text, 128);
        caption = text;
        GetDlgItemTextW(dialog, 1511, text, 128);
        rangeLabel = text;
      }),
      ui::Click(1515),
      ui::Check([&](HWND dialog) {
        after = visible(dialog);
        WCHAR text[128] = {};
        GetDlgItemTextW(dialog, 1503, text, 128);
        setsRange = text;
      }),
      ui::Click(1518),  // the sets are the split's
      ui::Type(1501, u"7"),
      ui::Tab(),
      ui::Check([&](HWND dialog) {
        WCHAR text[128] = {};
        GetDlgItemTextW(dialog, 1777, text, 128);
        typed = text;
      }),
      ui::Click(1513),
      ui::Check([&](HWND dialog) { left = visible(dialog); }),
      ui::Click(1515),
      ui::Click(1092),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(PromptSheet(&name, &out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(before, std::vector<bool>(5, false));
  EXPECT_EQ(after, std::vector<bool>(5, true));
  EXPECT_EQ(left, std::vector<bool>(5, false)) << "leaving the booklet hides them again";
  EXPECT_EQ(caption, u"Creep for the whole booklet");
  EXPECT_EQ(typed, u"Creep for 7 sheets (28 pages)");
  EXPECT_EQ(rangeLabel, u"Gutter &Width (0 - 30 mm):");
  EXPECT_EQ(setsRange, u"(1 - 20)") << "the sets' range under their field";
  EXPECT_EQ(Short(out, 321), 2);
  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  CoreResult core = CoreSettings(printer.handle, model,
                                 {{16, DDMTYPE_SHORT, 3}, {321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1},
                                  {446, DDMTYPE_BYTE, 2}, {323, DDMTYPE_WORD, 7}},
                                 exchange);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  ExpectSameDevmode(out, core);
}

// The creep groups show the creep method instead of the switch on a driver
// with feature -65491 (feature word 1, bit 13).
TEST_F(LayoutDialogTest, TheCreepGroupsShowTheMethodOnDriversThatHaveIt) {
  tolv_install::DddFeatures features(printer.driverFolder + u"VMZ220B.DDD");
  std::vector<uint16_t> shown;
  for (bool method : {false, true}) {
    ASSERT_TRUE(features.Use(0, method ? 1u << 13 : 0));
    ScriptUi({
        ToTab(1),
        ui::Click(1352),
        ui::Check([&](HWND dialog) {
          shown.push_back(Shown(dialog, 16, 1765));
          shown.push_back(Shown(dialog, 16, 1777));
        }),
        ui::Cancel(),
        ui::Cancel(),
    });
    std::vector<BYTE> out;
    EXPECT_EQ(PromptSheet(&name, &out), IDCANCEL);
  }
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(shown, (std::vector<uint16_t>{1328, 1328, 465, 465}));
}

// Each layout is a choice a person can make, and the settings of a layout
// are usable only while it is chosen: with "Off" neither the poster's nor
// the booklet's; with the poster its size and overlap; with the booklet its
// fold, saddle, creep, gutter, covers and page order (with the labels of
// those that have one), the creep method only with the creep adjustment
// and the gutter's width only with the gutter. Fold and staple needs the
// finisher this printer lacks: it is grey with every layout.
TEST_F(LayoutDialogTest, EachLayoutIsChoosableAndItsSettingsFollowIt) {
  const std::vector<int> poster{1476, 1475, 1477},
      booklet{1507, 1518, 2984, 2983, 2986, 2985, 1521, 1505, 1506, 1496, 1497, 1520},
      creep{2987, 2988}, gutter{1509, 1510, 1511, 1533};
  struct Seen {
    bool posterChoosable = false;
    std::vector<bool> poster, booklet, creep, gutter;
    bool stapled = true;
  };
  auto look = [&](std::vector<Seen>* seen) {
    return ui::Check([&, seen](HWND dialog) {
      Seen s;
      HWND choice = GetDlgItem(dialog, 1514);
      s.posterChoosable = IsWindowVisible(choice) && IsWindowEnabled(choice);
      auto usable = [dialog](const std::vector<int>& ids) {
        std::vector<bool> out;
        for (int id : ids) out.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
        return out;
      };
      s.poster = usable(poster);
      s.booklet = usable(booklet);
      s.creep = usable(creep);
      s.gutter = usable(gutter);
      s.stapled = IsWindowEnabled(GetDlgItem(dialog, 1517)) != FALSE;
      seen->push_back(s);
    });
  };
  std::vector<Seen> seen;
  // The booklet turns the duplex to the short edge; off again, the long edge.
  winsys::sim::ScriptMessageBoxes({IDYES, IDOK});
  ScriptUi({
      ToTab(1),
      ui::Click(1352),
      look(&seen),
      ui::Click(1514),
      look(&seen),
      ui::Click(1515),
      look(&seen),
      ui::Click(1521),
      look(&seen),
      ui::Click(1505),
      look(&seen),
      ui::Click(1513),
      look(&seen),
      ui::Cancel(),
      ui::Cancel(),
  });
  RunCancelled();
  ASSERT_EQ(seen.size(), 6u);
  const struct {
    const char* layout;
    bool poster, booklet, creep, gutter;
  } expected[] = {{"off", false, false, false, false},          {"poster", true, false, false, false},
                  {"booklet", false, true, false, false},       {"creep adjusted", false, true, true, false},
                  {"with a gutter", false, true, true, true}, {"off again", false, false, false, false}};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(expected[i].layout);
    EXPECT_TRUE(seen[i].posterChoosable);
    EXPECT_EQ(seen[i].poster, std::vector<bool>(poster.size(), expected[i].poster));
    EXPECT_EQ(seen[i].booklet, std::vector<bool>(booklet.size(), expected[i].booklet));
    EXPECT_EQ(seen[i].creep, std::vector<bool>(creep.size(), expected[i].creep));
    EXPECT_EQ(seen[i].gutter, std::vector<bool>(gutter.size(), expected[i].gutter));
    EXPECT_FALSE(seen[i].stapled);
  }
}

// The booklet's two page pictures stand with words that say what they show
// and follow the reading direction and the gutter as the pictures do: the
// odd pages folded on the left read from left to right, on the right read
// from right to left, the even pages the other way; a gutter beside the
// fold. (Their label and text were shown empty.)
TEST_F(LayoutDialogTest, TheBookletPagePicturesAreNamedByWhatTheyShow) {
  std::vector<std::pair<std::u16string, std::u16string>> seen;
  auto look = ui::Check([&](HWND dialog) {
    WCHAR odd[128] = {}, even[128] = {};
    GetDlgItemTextW(dialog, 1498, odd, 128);
    GetDlgItemTextW(dialog, 1504, even, 128);
    seen.emplace_back(odd, even);
  });
  winsys::sim::ScriptMessageBoxes({IDYES});  // the booklet prints on both sides
  ScriptUi({ToTab(1), ui::Click(1352), ui::Click(1515), look, ui::Click(1497), look, ui::Click(1505), look,
            ui::Click(1496), look, ui::Cancel(), ui::Cancel()});
  RunCancelled();
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"Odd pages: fold on the left", u"Even pages: fold on the right"},
      {u"Odd pages: fold on the right", u"Even pages: fold on the left"},
      {u"Odd pages: fold and gutter on the right", u"Even pages: fold and gutter on the left"},
      {u"Odd pages: fold and gutter on the left", u"Even pages: fold and gutter on the right"},
  };
  EXPECT_EQ(seen, expected);
}

// A radio button clicked takes the check from its own group only: the
// page opening and the unit keep theirs when the layout is chosen, and when
// it is chosen again (which changes no setting, so nothing is shown anew).
TEST_F(LayoutDialogTest, ARadioButtonTakesTheCheckFromItsOwnGroupOnly) {
  std::vector<std::vector<UINT>> seen;
  auto look = ui::Check([&seen](HWND dialog) {
    std::vector<UINT> checks;
    for (int id : {1514, 1496, 1752}) checks.push_back(IsDlgButtonChecked(dialog, id));
    seen.push_back(checks);
  });
  ScriptUi({ToTab(1), ui::Click(1352), look, ui::Click(1514), look, ui::Click(1514), look, ui::Cancel(), ui::Cancel()});
  RunCancelled();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<UINT>{BST_UNCHECKED, BST_CHECKED, BST_CHECKED}));
  EXPECT_EQ(seen[1], (std::vector<UINT>{BST_CHECKED, BST_CHECKED, BST_CHECKED}));
  EXPECT_EQ(seen[2], (std::vector<UINT>{BST_CHECKED, BST_CHECKED, BST_CHECKED}));
}

// Enter right after a gutter width is typed closes the dialog at once and
// keeps the width.
TEST_F(LayoutDialogTest, OneEnterClosesTheDialogRightAfterATypedGutter) {
  // The booklet turns the duplex to the short edge; off again, the long edge.
  winsys::sim::ScriptMessageBoxes({IDYES, IDOK});
  int32_t gutter = 0;
  ScriptUi({
      ToTab(1),
      ui::Click(1352),
      ui::Click(1515),
      ui::Click(1505),
      ui::Type(1509, u"12"),
      ui::Key(VK_RETURN),
      ui::Check([](HWND window) { EXPECT_EQ(GetDlgItem(window, 1509), nullptr) << "the dialog is still open"; }),
      ui::Click(1352),
      ui::Check([&gutter](HWND dialog) {
        WCHAR text[32] = {};
        GetDlgItemTextW(dialog, 1509, text, 32);
        gutter = _wtoi(text);
      }),
      ui::Cancel(),
      ui::Cancel(),
  });
  RunCancelled();
  EXPECT_EQ(gutter, 12);
}

// The layout tab's scale can be typed only with manual scaling (without, it
// shows the fit, read-only); the image sheet's watermark offsets are usable
// only with the custom placement, each edit with its up-down.
TEST_F(LayoutDialogTest, AScaleAndOffsetsFollowTheSwitchesThatAskForThem) {
  auto writable = [](HWND page, int id) {
    HWND edit = GetDlgItem(page, id);
    return IsWindowEnabled(edit) && !(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  };
  auto enabled = [](HWND page, std::initializer_list<int> ids) {
    std::vector<bool> states;
    for (int id : ids) states.push_back(IsWindowEnabled(GetDlgItem(page, id)) != FALSE);
    return states;
  };
  std::vector<std::vector<bool>> scale, offsets;
  ScriptUi({
      ToTab(1),
      ui::Check([&](HWND sheet) { scale.push_back({writable(Page(sheet), 1010)}); }),
      ui::Click(1184),
      ui::Check([&](HWND sheet) { scale.push_back({writable(Page(sheet), 1010)}); }),
      ui::Click(1184),
      ui::Check([&](HWND sheet) { scale.push_back({writable(Page(sheet), 1010)}); }),
      ui::Click(1354),
      ToTab(1),
      ui::Check([&](HWND sheet) { offsets.push_back(enabled(Page(sheet), {2774, 2775, 2778, 2779})); }),
      ui::Click(2786),
      ui::Check([&](HWND sheet) { offsets.push_back(enabled(Page(sheet), {2774, 2775, 2778, 2779})); }),
      ui::Click(2787),
      ui::Check([&](HWND sheet) { offsets.push_back(enabled(Page(sheet), {2774, 2775, 2778, 2779})); }),
      ui::Cancel(),
      ui::Cancel(),
  });
  RunCancelled();
  EXPECT_EQ(scale, (std::vector<std::vector<bool>>{{false}, {true}, {false}}));
  const std::vector<bool> off(4, false), on(4, true);
  EXPECT_EQ(offsets, (std::vector<std::vector<bool>>{off, on, off}));
}

}  // namespace
