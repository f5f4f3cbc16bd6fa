// The favorites of the first tab on the production tolvui, as a person uses
// them: the presets installed at first use, the selector's mark while the
// settings differ from the chosen favorite, the save and manage dialogs
// (rename, move, delete, Cancel), what the store holds afterwards, and a take
// that is stopped, which leaves the working settings as they were. Also the
// selection arithmetic after the manage dialog and the export file name.
#include <prsht.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/dib_canvas.h"
#include "core/favorites.h"
#include "core/settings_model.h"
#include "core/user_store.h"
#include "document_sheet.h"
#include "sheet_core.h"
#include "tools/tolvprint/show_sheet.h"
#include "ui/pages/favorites_ui.h"
#include "ui_fixture.h"

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

TEST(FavoritesSelection, ThePositionFollowsItsFavoriteAfterTheManageDialog) {
  // The state's list after two deletions (positions 1 and 2 at the time).
  const DWORD list[] = {1, 5, 2, 3};
  const int32_t deleted[] = {1, 2};
  const DWORD rows[] = {5, 1, 2, 3};
  const struct {
    int32_t position;
    bool ok;
    int32_t expected;
  } cases[] = {
      {0, true, 1},   // favorite 1 moved to row 1
      {3, true, 0},   // 3 - 2 below it: favorite 2... at list index 1 is 5, now row 0
      {1, true, 1},   // deleted: the row of favorite 1
      {2, false, 0},  // deleted: favorite 1's position in the list
      {4, false, 2},  // after both deletions
      {0, false, 0},
      {9, true, 9},   // past the list: kept
  };
  for (const auto& c : cases)
    EXPECT_EQ(favui_SelectionAfterManage(c.position, list, 4, deleted, 2, c.ok ? rows : nullptr, 4), c.expected)
        << c.position << (c.ok ? " OK" : " Cancel");
}

TEST(FavoritesSelection, TheExportNameLosesThePathCharacters) {
  WCHAR out[33] = {};
  favui_ExportFileName(TEXT("A/B:C\\D*E?F\"G<H>I|J,K;L"), out, 33);
  EXPECT_EQ(std::u16string(out), u"ABCDEFGHIJKL");
  favui_ExportFileName(TEXT("Weekly"), out, 33);
  EXPECT_EQ(std::u16string(out), u"Weekly");
}

TEST(FavoritesSelection, TheEditFieldCarriesTheMarkWithinThirtyTwoBytes) {
  WCHAR out[80] = {};
  favui_SelectorText(TEXT("(Changed) "), TEXT("Draft"), 1, 1, out, 80);
  EXPECT_EQ(std::u16string(out), u"(Changed) Draft");
  favui_SelectorText(TEXT("(Changed) "), TEXT("Draft"), 1, 0, out, 80);
  EXPECT_EQ(std::u16string(out), u"Draft") << "the list's entries carry no mark";
  favui_SelectorText(TEXT("(Changed) "), TEXT("Draft"), 0, 1, out, 80);
  EXPECT_EQ(std::u16string(out), u"Draft");
  favui_SelectorText(TEXT("(Changed) "), TEXT("A name of thirty-two characters!!"), 1, 1, out, 80);
  EXPECT_EQ(std::u16string(out), u"(Changed) A name of thirty-two c");
  WCHAR untouched[2] = {'x', 'y'};
  favui_SelectorText(TEXT("(Changed) "), TEXT("Draft"), 1, 1, untouched, 0);
  EXPECT_EQ(untouched[0], 'x') << "no room, nothing written";
  favui_SelectorText(TEXT("(Changed) "), TEXT("Draft"), 1, 1, untouched, 1);
  EXPECT_EQ(untouched[0], 0) << "room for the terminator only";
}

struct FavoritesSession : InitializedPrinterTest {
  LONG Prompt(std::vector<BYTE>* out) { return PromptSheet(&name, out); }

  // A per-user value of the favorites store, its bytes (empty when missing).
  std::vector<BYTE> Stored(const WCHAR* subKey, const WCHAR* value) {
    void* data = nullptr;
    DWORD size = 0, type = 0;
    if (usr_ReadValueAlloc(printer.handle, model, &data, &size, &type, subKey, value) != 0) return {};
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    GlobalFree(data);
    return bytes;
  }
  static std::vector<BYTE> Text(const char16_t* text) {
    const std::u16string s(text);
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(s.c_str()),
                            reinterpret_cast<const BYTE*>(s.c_str() + s.size() + 1));
    return bytes;
  }
  static std::vector<BYTE> Order(std::vector<uint16_t> numbers, int slots) {
    std::vector<BYTE> bytes(2 * static_cast<size_t>(slots), 0);
    for (size_t i = 0; i < numbers.size(); ++i) {
      bytes[2 * i] = static_cast<BYTE>(numbers[i]);
      bytes[2 * i + 1] = static_cast<BYTE>(numbers[i] >> 8);
    }
    return bytes;
  }
  int32_t StoredSetting(int number, uint16_t id) {
    WCHAR key[32] = {};
    wsprintfW(key, TEXT("Favorite\\UserSel%02d"), number);
    std::vector<BYTE> dm = Stored(key, TEXT("DEVMODE"));
    if (dm.size() < kDevmodeSize) return -1;
    dm.resize(kDevmodeSize);
    return Short(dm, id);
  }
};

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
std::vector<std::u16string> Entries(HWND control, bool list) {
  std::vector<std::u16string> out;
  const LRESULT n = SendMessageW(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    WCHAR text[64] = {};
    SendMessageW(control, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}
// The selector's entry `index` as its owner draws it (the edit field or the list).
std::vector<DWORD> Drawn(HWND page, int index, bool editField) {
  DibCanvas canvas(200, 20);
  HWND combo = GetDlgItem(page, 1013);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.CtlID = 1013;
  item.itemID = static_cast<UINT>(index);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = editField ? ODS_COMBOBOXEDIT : 0;
  item.hwndItem = combo;
  item.hDC = canvas.dc;
  item.rcItem = RECT{0, 0, 200, 20};
  item.itemData = static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  SendMessageW(page, WM_DRAWITEM, 1013, reinterpret_cast<LPARAM>(&item));
  return std::vector<DWORD>(canvas.bits, canvas.bits + 200 * 20);
}

const std::vector<std::u16string> kPresets = {u"Eco Print", u"Booklet A4", u"Draft"};

// First use, a preset taken and marked once the copies change, "Weekly"
// saved, renamed and moved down, another favorite chosen, "Weekly Report"
// deleted and the manage dialog cancelled; then the sheet's OK.
TEST_F(FavoritesSession, SaveRenameMoveDeleteAndCancel) {
  std::vector<std::u16string> firstList, afterSave, afterManage, rowsAfterMove, afterDelete;
  std::vector<DWORD> taken, changed, listItem, chosenAgain;
  LRESULT startRow = -1, chosenAfterCancel = -1;
  std::u16string proposed, nameAfterRefusal;
  int commentLength = 0, nameLength = 0;
  ScriptUi({
      ui::Check([&](HWND sheet) { firstList = Entries(GetDlgItem(Page(sheet), 1013), false); }),
      ui::Select(1013, u"Draft"),
      ui::Check([&](HWND sheet) { taken = Drawn(Page(sheet), 2, true), listItem = Drawn(Page(sheet), 2, false); }),
      ui::Type(1011, u"2"),
      ui::Tab(),
      ui::Check([&](HWND sheet) { changed = Drawn(Page(sheet), 2, true); }),
      ui::Click(1355),
      ui::Check([&](HWND dialog) {
        WCHAR text[40] = {};
        GetDlgItemTextW(dialog, 1698, text, 40);
        proposed = text;
      }),
      ui::Type(1698, u"Week\u20AC"),  // the euro sign is not among a name's characters
      ui::Tab(),
      ui::Check([&](HWND dialog) {
        WCHAR text[40] = {};
        GetDlgItemTextW(dialog, 1698, text, 40);
        nameAfterRefusal = text;
      }),
      ui::Type(1698, std::u16string(40, u'n')),
      ui::Check([&](HWND dialog) { nameLength = GetWindowTextLengthW(GetDlgItem(dialog, 1698)); }),
      ui::Type(1698, u"Weekly"),
      ui::Type(1700, std::u16string(260, u'x')),
      ui::Check([&](HWND dialog) { commentLength = GetWindowTextLengthW(GetDlgItem(dialog, 1700)); }),
      ui::Type(1700, u"Every Monday"),
      ui::Click(1092),
      ui::Check([&](HWND sheet) { afterSave = Entries(GetDlgItem(Page(sheet), 1013), false); }),
      ui::Click(1356),
      ui::Check([&](HWND dialog) { startRow = SendDlgItemMessageW(dialog, 1707, LB_GETCURSEL, 0, 0); }),
      ui::Type(1705, u"Weekly Report"),
      ui::Click(1709),
      ui::Click(1709),
      ui::Click(1710),
      ui::Check([&](HWND dialog) { rowsAfterMove = Entries(GetDlgItem(dialog, 1707), true); }),
      ui::Click(1092),
      ui::Check([&](HWND sheet) { afterManage = Entries(GetDlgItem(Page(sheet), 1013), false); }),
      ui::Select(1013, u"Draft"),
      ui::Check([&](HWND sheet) { chosenAgain = Drawn(Page(sheet), 3, true); }),
      ui::Click(1356),
      ui::ClickItem(1707, 1),
      ui::Click(1708),
      ui::Cancel(),
      ui::Check([&](HWND sheet) {
        HWND combo = GetDlgItem(Page(sheet), 1013);
        afterDelete = Entries(combo, false);
        chosenAfterCancel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
      }),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);

  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find(u"Favorite Name: enter 1 to 32 characters"), std::u16string::npos);
  EXPECT_EQ(nameAfterRefusal, u"") << "the proposed name put back";
  EXPECT_EQ(commentLength, 255);
  EXPECT_EQ(nameLength, 32);
  EXPECT_EQ(firstList, kPresets);
  EXPECT_EQ(listItem, taken) << "a favorite just taken shows no mark";
  EXPECT_NE(changed, taken) << "the copies changed: the 4715 mark";
  EXPECT_EQ(proposed, u"") << "a preset proposes no name";
  EXPECT_EQ(afterSave, (std::vector<std::u16string>{u"Weekly", u"Eco Print", u"Booklet A4", u"Draft"}));
  EXPECT_EQ(startRow, 0);
  EXPECT_EQ(rowsAfterMove, (std::vector<std::u16string>{u"Eco Print", u"Weekly Report", u"Booklet A4", u"Draft"}));
  EXPECT_EQ(afterManage, rowsAfterMove);
  EXPECT_EQ(chosenAgain, listItem) << "choosing a favorite again clears the mark";
  EXPECT_EQ(afterDelete, kPresets);
  EXPECT_EQ(chosenAfterCancel, 2) << "Draft, one place up";
  EXPECT_EQ(Short(out, 442), 2);

  const int slots = 4 + kFavoriteSlotExtra;
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({1, 2, 3}, slots));
  EXPECT_TRUE(Stored(TEXT("Favorite"), TEXT("SelPosition")).empty()) << "deleted when the settings were applied";
  const int16_t version = Short(out, 258);
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("DriverVersion")),
            (std::vector<BYTE>{static_cast<BYTE>(version), static_cast<BYTE>(version >> 8)}))
      << "written as the presets were installed";
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel04"), TEXT("Name")), Text(u"Weekly Report"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel04"), TEXT("Comment")), Text(u"Every Monday"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel04"), TEXT("Flag")), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel03"), TEXT("Name")), Text(u"Draft"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel03"), TEXT("Flag")), (std::vector<BYTE>{0, 0, 0, 0}));
  EXPECT_EQ(StoredSetting(4, 270), 1) << "Draft's grey";
  EXPECT_EQ(StoredSetting(4, 12), 2) << "the copies typed before the save";
  {
    // The saved favorite is Draft with the copies typed, byte for byte as the core makes it.
    std::vector<BYTE> draft = Stored(TEXT("Favorite\\UserSel03"), TEXT("DEVMODE"));
    std::vector<BYTE> weekly = Stored(TEXT("Favorite\\UserSel04"), TEXT("DEVMODE"));
    ASSERT_GE(draft.size(), sizeof(SettingsBuffer));
    ASSERT_GE(weekly.size(), sizeof(SettingsBuffer));
    CoreResult core = CoreSettings(printer.handle, model, {}, TEXT(""));
    std::memcpy(core.settings.get(), draft.data(), sizeof(SettingsBuffer));
    ddm_SetValueArgTyped(core.settings.get(), core.device.get(), 12, DDMTYPE_SHORT, SettingArg::Number(2));
    // and the choice shown when it was saved (Draft, position 2 of the list).
    ddm_SetValueArgTyped(core.settings.get(), core.device.get(), 442, DDMTYPE_BYTE, SettingArg::Number(2));
    const BYTE* expected = reinterpret_cast<const BYTE*>(core.settings.get());
    weekly.resize(sizeof(SettingsBuffer));
    EXPECT_EQ(weekly, std::vector<BYTE>(expected, expected + sizeof(SettingsBuffer)));
  }
  // Favorite 2 holds the sheet's final settings: the DEVMODE the sheet handed back.
  WCHAR key[] = TEXT("Favorite\\UserSel02");
  std::vector<BYTE> second = Stored(key, TEXT("DEVMODE"));
  ASSERT_GE(second.size(), kDevmodeSize);
  second.resize(kDevmodeSize);
  EXPECT_EQ(Short(second, 270), 1);
  EXPECT_EQ(Short(second, 12), 2);
  ASSERT_GE(out.size(), kDevmodeSize);
  EXPECT_EQ(second, std::vector<BYTE>(out.begin(), out.begin() + kDevmodeSize)) << "byte for byte";
}

// A take stopped, at the margins (their store fails) or at the question
// about the adjusted settings (closed without an answer), leaves the working
// settings byte for byte as they were, the position unchanged and the old
// choice shown.
TEST_F(FavoritesSession, AStoppedTakeChangesNothing) {
  for (const bool atMargins : {true, false}) {
    SCOPED_TRACE(atMargins ? "margins" : "question");
    // The presets and a user favorite 4 on A3 from the bypass, which the
    // sheet-wide pass moves to another source.
    const int slots = 4 + kFavoriteSlotExtra;
    std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
    CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
    ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
    order[3] = 4;
    ASSERT_TRUE(fav_SaveOrder(printer.handle, model, order.data(), slots));
    const uint16_t version = 0xFFFF;
    ASSERT_TRUE(usr_WriteValue(printer.handle, model, &version, 2, REG_BINARY, TEXT("Favorite"), TEXT("DriverVersion")));
    SettingsBuffer large = *base.settings;
    ddm_SetValueArgTyped(&large, base.device.get(), 8, DDMTYPE_SHORT, SettingArg::Number(8));
    ddm_SetValueArgTyped(&large, base.device.get(), 13, DDMTYPE_SHORT, SettingArg::Number(4));
    const DWORD user = 1;
    ASSERT_TRUE(fav_SaveEntry(printer.handle, model, 4, &large, TEXT("Large"), TEXT(""), &user));
    const int32_t margins[4] = {50, 50, 50, 50};
    if (atMargins) {
      ASSERT_TRUE(fav_SaveMarginValue(printer.handle, model, 4, 1, TEXT("8"), margins));
      ASSERT_TRUE(fav_SaveMarginCount(printer.handle, model, 4, 1));
    } else {
      ASSERT_TRUE(fav_DeleteMargins(printer.handle, model, 4));
    }
    LRESULT shown = -1;
    std::vector<std::u16string> listed;
    ScriptUi({
        ui::Check([&](HWND sheet) {
          listed = Entries(GetDlgItem(Page(sheet), 1013), false);
          if (atMargins) {
            winsys::sim::FailCall("RegSetValueExW", ERROR_ACCESS_DENIED);
            winsys::sim::FailCall("SetPrinterDataW", ERROR_ACCESS_DENIED);
          }
        }),
        ui::Select(1013, u"Large"),
        ui::Check([&](HWND sheet) {
          winsys::sim::ClearFaults();
          shown = SendDlgItemMessageW(Page(sheet), 1013, CB_GETCURSEL, 0, 0);
        }),
        ui::Ok(),
    });
    if (!atMargins) winsys::sim::ScriptMessageBoxes({IDABORT});
    const size_t boxesBefore = winsys::sim::MessageBoxLog().size();
    std::vector<BYTE> out;
    ASSERT_EQ(Prompt(&out), IDOK);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"Eco Print", u"Booklet A4", u"Draft", u"Large"}));
    EXPECT_EQ(shown, 0) << "the old choice";
    EXPECT_EQ(winsys::sim::MessageBoxLog().size() - boxesBefore, atMargins ? 0u : 1u);
    std::vector<WCHAR> file;
    const WCHAR* exchange = ExchangeFileOf(out, &file);
    ExpectSameDevmode(out, CoreSettings(printer.handle, model, {}, exchange));
  }
}

// The pictures of the save and manage dialogs and of the delayed print's
// details, drawn as the demo draws them.
TEST_F(FavoritesSession, TheDialogsArePictured) {
  std::vector<tolv_show_sheet::TabPicture> pictures;
  std::string error;
  ASSERT_TRUE(tolv_show_sheet::CaptureSheet(printer, false, &pictures, &error, true, true)) << error;
  const struct {
    const char* file;
    const char* title;
    std::vector<int> controls;
  } expected[] = {
      {"tab-01-dialog-1355.svg", "Save Favorite", {1698, 1700, 1092, 1091}},
      {"tab-01-dialog-1356.svg", "Manage Favorites", {1707, 1710, 1709, 1708, 1705, 1702, 1715, 1716, 1759}},
      {"tab-01-dialog-3833.svg", "Delayed Print", {1555, 3371, 3372, 3374, 3375, 1553, 1552}},
  };
  for (const auto& e : expected) {
    const tolv_show_sheet::TabPicture* found = nullptr;
    for (const auto& p : pictures)
      if (p.file == e.file) found = &p;
    ASSERT_NE(found, nullptr) << e.file;
    EXPECT_EQ(found->title, e.title);
    for (int id : e.controls)
      EXPECT_NE(found->svg.find("data-id=\"" + std::to_string(id) + "\""), std::string::npos) << e.file << " " << id;
    if (const char* keep = getenv("TOLV_KEEP_PICTURES")) std::ofstream(std::string(keep) + "/" + e.file) << found->svg;
  }
}

// The manage dialog's export and import: the file proposed under the
// favorite's name, the favorite read back as a new row whose taken name is
// renamed before OK; a refused file says so and leaves the list; an export
// whose write fails says so and leaves no file.
TEST_F(FavoritesSession, ExportAndImportFromTheManageDialog) {
  const std::u16string file = u"C:\\Temp\\weekly.tfv", failed = u"C:\\Temp\\failed.tfv";
  CreateDirectoryW(TEXT("C:\\Temp"), nullptr);
  std::vector<std::u16string> rows, afterSecondSave, rowsAfterUnique;
  ScriptUi({
      ui::Type(1011, u"2"),
      ui::Tab(),
      ui::Click(1355),
      ui::Type(1698, u"Weekly/Mon"),
      ui::Type(1700, u"Two copies"),
      ui::Click(1092),
      ui::Click(1355),
      ui::Type(1698, u"Weekly/Mon"),
      ui::Click(1092),
      ui::Check([&](HWND sheet) { afterSecondSave = Entries(GetDlgItem(Page(sheet), 1013), false); }),
      ui::Click(1356),
      ui::Type(1702, u"Mondays"),
      ui::Click(1716),
      ui::Type(1705, u"Other"),
      ui::Click(1715),
      ui::Check([&](HWND dialog) { rowsAfterUnique = Entries(GetDlgItem(dialog, 1707), true); }),
      ui::Click(1715),
      ui::Type(1705, u"Weekly again"),
      ui::Click(1715),
      ui::Check([](HWND) { winsys::sim::FailCall("file.create_for_write", ERROR_DISK_FULL); }),
      ui::Click(1716),
      ui::Check([&](HWND dialog) {
        winsys::sim::ClearFaults();
        rows = Entries(GetDlgItem(dialog, 1707), true);
      }),
      ui::Click(1092),
      ui::Ok(),
  });
  winsys::sim::ScriptFileDialogs({{false, file}, {false, file}, {false, file}, {false, u"C:\\Temp\\none.tfv"},
                                  {true, u""}, {false, failed}});
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK});
  const size_t boxesBefore = winsys::sim::MessageBoxLog().size();
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(winsys::sim::PendingFileDialogs(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  const auto calls = winsys::sim::FileDialogCalls();
  ASSERT_GE(calls.size(), 1u);
  EXPECT_TRUE(calls[0].save);
  EXPECT_EQ(calls[0].initialFile, u"WeeklyMon") << "the name without its slash";
  EXPECT_EQ(calls[0].title, u"Export Favorite");
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size() - boxesBefore, 3u);
  EXPECT_EQ(boxes[boxesBefore].text, u"favorites \"Weekly/Mon\" is already in use. Enter another name.")
      << "only the second import took a name in use";
  EXPECT_EQ(boxes[boxesBefore + 1].text.find(u"C:\\Temp\\none.tfv") != std::u16string::npos, true);
  EXPECT_EQ(boxes[boxesBefore + 2].text, u"The favorite could not be exported.");
  EXPECT_EQ(afterSecondSave, (std::vector<std::u16string>{u"Weekly/Mon", u"Eco Print", u"Booklet A4", u"Draft"}))
      << "saved under its own name: replaced";
  EXPECT_EQ(rowsAfterUnique,
            (std::vector<std::u16string>{u"Other", u"Eco Print", u"Booklet A4", u"Draft", u"Weekly/Mon"}));
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Other", u"Eco Print", u"Booklet A4", u"Draft", u"Weekly/Mon",
                                               u"Weekly again"}));
  EXPECT_EQ(GetFileAttributesW(reinterpret_cast<const WCHAR*>(failed.c_str())), INVALID_FILE_ATTRIBUTES);
  // The imported favorite: number 5, the file's name replaced by the one typed, the comment and settings kept.
  const int slots = 4 + kFavoriteSlotExtra;
  // The replaced favorite's number is free again, so the second save took 4
  // too; the imports took 5 and 6.
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({4, 1, 2, 3, 5, 6}, slots));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel04"), TEXT("Name")), Text(u"Other"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel04"), TEXT("Comment")), Text(u"Mondays"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel05"), TEXT("Name")), Text(u"Weekly/Mon"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Name")), Text(u"Weekly again"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Comment")), Text(u"Mondays")) << "exported with the typed comment";
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Flag")), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(StoredSetting(6, 12), 2);
}

// A stored "SelPosition" chooses the favorite the combo shows at first; Apply deletes it.
TEST_F(FavoritesSession, TheStoredPositionIsChosenAtFirst) {
  const int slots = 4 + kFavoriteSlotExtra;
  std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
  ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
  const uint16_t version = 0xFFFF;
  ASSERT_TRUE(usr_WriteValue(printer.handle, model, &version, 2, REG_BINARY, TEXT("Favorite"), TEXT("DriverVersion")));
  const BYTE position = 2;
  ASSERT_TRUE(usr_WriteValue(printer.handle, model, &position, 1, REG_BINARY, TEXT("Favorite"), TEXT("SelPosition")));
  LRESULT shown = -1;
  ScriptUi({ui::Check([&](HWND sheet) { shown = SendDlgItemMessageW(Page(sheet), 1013, CB_GETCURSEL, 0, 0); }),
            ui::Ok()});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Short(out, 442), 2);
  EXPECT_TRUE(Stored(TEXT("Favorite"), TEXT("SelPosition")).empty());
}

// After a driver update that drops a preset placed before the chosen
// favorite, the same favorite stays chosen one place up, and the order has no gap.
TEST_F(FavoritesSession, ADroppedPresetKeepsTheChoice) {
  const int slots = 4 + kFavoriteSlotExtra;
  std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
  ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  const DWORD preset = 0;
  ASSERT_TRUE(fav_SaveEntry(printer.handle, model, 5, base.settings.get(), TEXT("Old Preset"), TEXT(""), &preset));
  const std::vector<uint16_t> stale = {5, 1, 2, 3};
  std::copy(stale.begin(), stale.end(), order.begin());
  ASSERT_TRUE(fav_SaveOrder(printer.handle, model, order.data(), slots));
  const uint16_t oldVersion = 1;
  ASSERT_TRUE(usr_WriteValue(printer.handle, model, &oldVersion, 2, REG_BINARY, TEXT("Favorite"), TEXT("DriverVersion")));
  std::vector<std::u16string> listed;
  LRESULT shown = -1;
  ScriptUi({ui::Check([&](HWND sheet) {
              HWND combo = GetDlgItem(Page(sheet), 1013);
              listed = Entries(combo, false);
              shown = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            }),
            ui::Ok()});
  // The application's settings chose Booklet A4 (position 2).
  ASSERT_EQ(PromptDocumentSheet(name, {{442, 2}}), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(listed, kPresets);
  EXPECT_EQ(shown, 1) << "Booklet A4, one place up";
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({1, 2, 3}, slots));
}

// With every number in use the save dialog refuses another favorite (482) and stays open.
TEST_F(FavoritesSession, NoFreeNumberRefusesTheSave) {
  const int slots = 4 + kFavoriteSlotExtra;
  std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
  ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  const DWORD user = 1;
  for (int n = 4; n <= slots; ++n) {
    WCHAR favorite[16] = {};
    wsprintfW(favorite, TEXT("Mine %d"), n);
    ASSERT_TRUE(fav_SaveEntry(printer.handle, model, n, base.settings.get(), favorite, TEXT(""), &user));
    order[static_cast<size_t>(n - 1)] = static_cast<uint16_t>(n);
  }
  ASSERT_TRUE(fav_SaveOrder(printer.handle, model, order.data(), slots));
  const uint16_t version = 0xFFFF;
  ASSERT_TRUE(usr_WriteValue(printer.handle, model, &version, 2, REG_BINARY, TEXT("Favorite"), TEXT("DriverVersion")));
  bool stayed = false;
  ScriptUi({
      ui::Click(1355),
      ui::Type(1698, u"One more"),
      ui::Click(1092),
      ui::Check([&](HWND dialog) { stayed = GetDlgItem(dialog, 1698) != nullptr; }),
      ui::Cancel(),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_TRUE(stayed);
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Only 27 favorites can be stored. Delete a favorite first.");
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order(order, slots));
}

}  // namespace
