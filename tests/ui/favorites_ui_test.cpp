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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/dib_canvas.h"
#include "common/sim_file.h"
#include "core/favorites.h"
#include "core/margin_store.h"
#include "core/ddd_reader.h"
#include "core/settings_model.h"
#include "core/user_store.h"
#include "core/rule_model.h"
#include "document_sheet.h"
#include "sheet_core.h"
#include "sheet_fixture.h"
#include "tools/tolvprint/show_sheet.h"
#include "ui/pages/favorites_ui.h"
#include "ui_fixture.h"

// Its own names, apart from the other sources of its unity batch.
namespace favorites_ui_test {

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

TEST(FavoritesSelection, ThePositionFollowsItsFavoriteAfterTheManageDialog) {
  // The list as the dialog opened: {1, A, 5, B, 2, 3}; A and B deleted
  // (positions 1 and 3 of that list), which leaves the state's list below.
  const DWORD list[] = {1, 5, 2, 3};
  const int32_t deleted[] = {1, 3};
  const DWORD rows[] = {5, 1, 2, 3};
  const struct {
    int32_t position;
    bool ok;
    int32_t expected;
  } cases[] = {
      {0, true, 1},   // favorite 1 moved to row 1
      {2, true, 0},   // favorite 5, between the deletions: now row 0
      {4, true, 2},   // favorite 2, past both
      {1, true, 1},   // deleted: the row of favorite 1
      {3, false, 0},  // deleted: favorite 1's position in the list
      {2, false, 1},  // one deletion below it
      {5, false, 3},  // two below it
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

// The folder an export makes: for product kinds 3 and 4 the common data
// folder of kind 2, otherwise the default of item 36886 with every missing
// parent; a driver that names none makes nothing.
struct ExportFolder : SheetResourceTest {};
TEST_F(ExportFolder, ComesFromTheProductKindOrItem36886) {
  const WCHAR* common = TEXT("C:\\Users\\Public\\Documents\\Tolv\\Documents");
  const WCHAR* named = TEXT("C:\\Exports\\Favorites\\Mine");
  const auto exists = [](const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; };
  const struct {
    const char* what;
    uint32_t kindCode;  // header entry 23: the product kind less 1
    bool item;
    int answer;
    const WCHAR* made;
  } cases[] = {
      {"product kind 4", 3, true, 1, common},
      {"product kind 1 without the item", 0, false, 0, nullptr},
      {"product kind 1", 0, true, 1, named},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dddw::DddFile file;
    file.SetEntry(23, {c.kindCode});
    if (c.item) {
      dddw::Item item = rule_model::It(3);
      item.attribute = 6;
      file.AddItem(4, 36886, item,
                   {rule_model::Opt(dddw::I16(0)), rule_model::Opt(dddw::I16(260)),
                    rule_model::Opt(dddw::Text(dddw::S("C:\\Exports\\Favorites\\Mine")))});
    }
    const dddw::Bytes bytes = file.Build();
    DddImage main{}, linked{};
    ASSERT_EQ(ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2), DDD_OK);
    SettingsModel model{};
    model.main = &main;
    model.linked = &linked;
    EXPECT_EQ(favui_CreateExportFolder(&model), c.answer);
    EXPECT_TRUE(!c.made || exists(c.made));
    EXPECT_EQ(exists(TEXT("C:\\Exports")), c.made == named) << "the item's folder only for product kind 1";
    ddd_CloseBoth(&main, &linked);
  }
  EXPECT_EQ(favui_CreateExportFolder(nullptr), 0);
}

// The sample's presets (its favorites item has one option more, the user's own).
constexpr int kPresetCount = 5;
constexpr int kSlots = kPresetCount + 1 + kFavoriteSlotExtra;
// The number a user's favorite takes first, behind the presets.
constexpr int kUser = kPresetCount + 1;

struct FavoritesSession : InitializedPrinterTest {
  LONG Prompt(std::vector<BYTE>* out) { return PromptSheet(&name, out); }
  // The script run on the document sheet with the answers of its message
  // boxes: the sheet's answer, every step taken and every answer used.
  LONG Run(const std::vector<winsys::sim::UiStep>& steps, const std::vector<int>& boxes, std::vector<BYTE>* out) {
    ScriptUi(steps);
    winsys::sim::ScriptMessageBoxes(boxes);
    const LONG answer = Prompt(out);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
    return answer;
  }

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
  // The presets and a user favorite (number kUser) after them; the stored
  // driver version is current, so nothing is dropped when the sheet starts.
  void PresetsAndUserFavorite(const SettingsBuffer* settings, const WCHAR* favorite) {
    const int slots = kSlots;
    std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
    ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
    const DWORD user = 1;
    ASSERT_TRUE(fav_SaveEntry(printer.handle, model, kUser, settings, favorite, TEXT(""), &user));
    order[kPresetCount] = kUser;
    ASSERT_TRUE(fav_SaveOrder(printer.handle, model, order.data(), slots));
    const uint16_t version = 0xFFFF;
    ASSERT_TRUE(usr_WriteValue(printer.handle, model, &version, 2, REG_BINARY, TEXT("Favorite"), TEXT("DriverVersion")));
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
// Entry `index` of control `id` of `window` as its owner draws it on a
// 200 x 20 canvas: the selector's edit field or list (`state` ODS_COMBOBOXEDIT
// or 0), or a row of the manage list (`list`).
std::vector<DWORD> DrawnItem(HWND window, int id, int index, UINT state, bool list = false) {
  DibCanvas canvas(200, 20);
  HWND control = GetDlgItem(window, id);
  DRAWITEMSTRUCT item{};
  item.CtlType = list ? ODT_LISTBOX : ODT_COMBOBOX;
  item.CtlID = static_cast<UINT>(id);
  item.itemID = static_cast<UINT>(index);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = state;
  item.hwndItem = control;
  item.hDC = canvas.dc;
  item.rcItem = RECT{0, 0, 200, 20};
  item.itemData = static_cast<ULONG_PTR>(
      SendMessageW(control, list ? LB_GETITEMDATA : CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  SendMessageW(window, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
  return std::vector<DWORD>(canvas.bits, canvas.bits + 200 * 20);
}
// The selector's entry `index` as its owner draws it (the edit field or the list).
std::vector<DWORD> Drawn(HWND page, int index, bool editField) {
  return DrawnItem(page, 1013, index, editField ? ODS_COMBOBOXEDIT : 0);
}

const std::vector<std::u16string> kPresets = {u"Standard", u"Last Used", u"Eco Print", u"Booklet A4", u"Draft"};

// First use, a preset taken and marked once the copies change, "Weekly"
// saved, renamed and moved down, another favorite chosen, "Weekly Report"
// deleted and the manage dialog cancelled; then the sheet's OK.
TEST_F(FavoritesSession, SaveRenameMoveDeleteAndCancel) {
  std::vector<std::u16string> firstList, afterSave, afterManage, rowsAfterMove, afterDelete;
  std::vector<DWORD> taken, changed, listItem, chosenAgain;
  LRESULT startRow = -1, chosenAfterCancel = -1;
  std::u16string proposed, nameAfterRefusal;
  int commentLength = 0, nameLength = 0;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({
      ui::Check([&](HWND sheet) { firstList = Entries(GetDlgItem(Page(sheet), 1013), false); }),
      ui::Select(1013, u"Draft"),
      ui::Check([&](HWND sheet) { taken = Drawn(Page(sheet), 4, true), listItem = Drawn(Page(sheet), 4, false); }),
      ui::Type(1011, u"2"),
      ui::Tab(),
      ui::Check([&](HWND sheet) { changed = Drawn(Page(sheet), 2, true); }),
      ui::Click(1355),
      ui::Check([&](HWND dialog) {
        WCHAR text[40] = {};
        GetDlgItemTextW(dialog, 1698, text, 40);
        proposed = text;
      }),
      ui::Type(1698, u"\u0081"),  // a control character, alone: none of a name's characters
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
      ui::Check([&](HWND sheet) { chosenAgain = Drawn(Page(sheet), 5, true); }),
      ui::Click(1356),
      ui::ClickItem(1707, 1),
      ui::Click(1708),
      ui::Cancel(),
      ui::Check([&](HWND sheet) {
        HWND combo = GetDlgItem(Page(sheet), 1013);
        afterDelete = Entries(combo, false);
        chosenAfterCancel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
      }),
      ui::Ok()}, {IDOK, IDYES}, &out), IDOK);

  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Favorite Name cannot hold the character \"\u0081\". Use letters, digits and signs of this "
                           u"computer's character set.");
  EXPECT_EQ(nameAfterRefusal, u"") << "the proposed name put back";
  EXPECT_EQ(commentLength, 260) << "shown as typed";
  EXPECT_EQ(nameLength, 40) << "shown as typed";
  EXPECT_EQ(firstList, kPresets);
  EXPECT_EQ(listItem, taken) << "a favorite just taken shows no mark";
  EXPECT_NE(changed, taken) << "the copies changed: the 4715 mark";
  EXPECT_EQ(proposed, u"") << "a preset proposes no name";
  EXPECT_EQ(afterSave,
            (std::vector<std::u16string>{u"Weekly", u"Standard", u"Last Used", u"Eco Print", u"Booklet A4", u"Draft"}));
  EXPECT_EQ(startRow, 0);
  EXPECT_EQ(rowsAfterMove, (std::vector<std::u16string>{u"Standard", u"Weekly Report", u"Last Used", u"Eco Print",
                                                        u"Booklet A4", u"Draft"}));
  EXPECT_EQ(afterManage, rowsAfterMove);
  EXPECT_EQ(chosenAgain, listItem) << "choosing a favorite again clears the mark";
  EXPECT_EQ(afterDelete, kPresets);
  EXPECT_EQ(chosenAfterCancel, 4) << "Draft, one place up";
  EXPECT_EQ(Short(out, 442), 4);

  const int slots = kSlots;
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({1, 2, 3, 4, 5}, slots));
  EXPECT_TRUE(Stored(TEXT("Favorite"), TEXT("SelPosition")).empty()) << "deleted when the settings were applied";
  const int16_t version = Short(out, 258);
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("DriverVersion")),
            (std::vector<BYTE>{static_cast<BYTE>(version), static_cast<BYTE>(version >> 8)}))
      << "written as the presets were installed";
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Name")), Text(u"Weekly Report"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Comment")), Text(u"Every Monday"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Flag")), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel05"), TEXT("Name")), Text(u"Draft"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel05"), TEXT("Flag")), (std::vector<BYTE>{0, 0, 0, 0}));
  EXPECT_EQ(StoredSetting(kUser, 270), 1) << "Draft's grey";
  EXPECT_EQ(StoredSetting(kUser, 12), 2) << "the copies typed before the save";
  {
    // The saved favorite is Draft with the copies typed, byte for byte as the core makes it.
    std::vector<BYTE> draft = Stored(TEXT("Favorite\\UserSel05"), TEXT("DEVMODE"));
    std::vector<BYTE> weekly = Stored(TEXT("Favorite\\UserSel06"), TEXT("DEVMODE"));
    ASSERT_GE(draft.size(), sizeof(SettingsBuffer));
    ASSERT_GE(weekly.size(), sizeof(SettingsBuffer));
    CoreResult core = CoreSettings(printer.handle, model, {}, TEXT(""));
    std::memcpy(core.settings.get(), draft.data(), sizeof(SettingsBuffer));
    ddm_SetValueArgTyped(core.settings.get(), core.device.get(), 12, DDMTYPE_SHORT, SettingArg::Number(2));
    // and the choice shown when it was saved (Draft, position 4 of the list).
    ddm_SetValueArgTyped(core.settings.get(), core.device.get(), 442, DDMTYPE_BYTE, SettingArg::Number(4));
    const BYTE* expected = reinterpret_cast<const BYTE*>(core.settings.get());
    weekly.resize(sizeof(SettingsBuffer));
    EXPECT_EQ(weekly, std::vector<BYTE>(expected, expected + sizeof(SettingsBuffer)));
  }
  // Favorite 2 holds the sheet's final settings: the DEVMODE the sheet handed
  // back: Draft taken again, its copies with it (a copies edit that kept
  // showing the 2 typed before stored it again as the page was left).
  WCHAR key[] = TEXT("Favorite\\UserSel02");
  std::vector<BYTE> second = Stored(key, TEXT("DEVMODE"));
  ASSERT_GE(second.size(), kDevmodeSize);
  second.resize(kDevmodeSize);
  EXPECT_EQ(Short(second, 270), 1);
  EXPECT_EQ(Short(second, 12), 1);
  ASSERT_GE(out.size(), kDevmodeSize);
  EXPECT_EQ(second, std::vector<BYTE>(out.begin(), out.begin() + kDevmodeSize)) << "byte for byte";
}

// The first tab beneath Manage Favorites paints itself again (as the screen
// has it when the dialog is moved) after the dialog deleted the favorite in
// use: the favorites box draws each entry from what the page reads now, the
// deleted one not at all, never from the entry the dialog freed (the
// sanitizer tree fails a read of freed memory). Cancelled, the box shows the
// favorites left.
TEST_F(FavoritesSession, ThePageBeneathManageFavoritesPaintsWhatIsLeft) {
  HWND sheet = nullptr;
  std::vector<std::u16string> listed;
  std::vector<DWORD> deleted, kept;
  const auto paint = [&] {
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const LRESULT n = SendDlgItemMessageW(Page(sheet), 1013, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) Drawn(Page(sheet), i, true), Drawn(Page(sheet), i, false);
  };
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Check([&](HWND w) { sheet = w; }), ui::Click(1355), ui::Type(1698, u"Mine"), ui::Click(1092),
                 ui::Click(1356), ui::ClickItem(1707, 0), ui::Click(1708), ui::Check([&](HWND) {
                   paint();
                   deleted = Drawn(Page(sheet), 0, true);
                   kept = Drawn(Page(sheet), 1, false);
                 }),
                 ui::Cancel(), ui::Check([&](HWND) {
                   paint();
                   listed = Entries(GetDlgItem(Page(sheet), 1013), false);
                 }),
                 ui::Cancel()},
                {IDYES}, &out),
            IDCANCEL);
  ASSERT_FALSE(deleted.empty());
  EXPECT_EQ(std::count(deleted.begin(), deleted.end(), deleted[0]), static_cast<std::ptrdiff_t>(deleted.size()))
      << "Mine, deleted, is drawn no more";
  EXPECT_NE(std::count(kept.begin(), kept.end(), kept[0]), static_cast<std::ptrdiff_t>(kept.size()))
      << "Standard is drawn";
  EXPECT_EQ(listed, kPresets);
}

// Three favorites of the user after the presets (A, B, C), B (copies 3)
// chosen; the manage dialog deletes two of them and ends with OK or Cancel.
// B kept stays chosen, unmarked; B deleted gives way to favorite 1, marked
// since the settings are still B's, which are handed back either way.
TEST_F(FavoritesSession, TwoDeletionsKeepTheChosenFavorite) {
  const struct {
    const char* what;
    int second;  // the row clicked for the second deletion (A's row, 5, first)
    bool ok;
    LRESULT chosen;
    std::u16string left;
  } cases[] = {
      {"A and C, OK", 6, true, 5, u"B"},
      {"A and C, Cancel", 6, false, 5, u"B"},
      {"A and B, OK", 5, true, 0, u"C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
    ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(base.settings.get(), TEXT("A")));
    SettingsBuffer b = *base.settings;
    ddm_SetValueArgTyped(&b, base.device.get(), 12, DDMTYPE_SHORT, SettingArg::Number(3));
    const DWORD user = 1;
    ASSERT_TRUE(fav_SaveEntry(printer.handle, model, kUser + 1, &b, TEXT("B"), TEXT(""), &user));
    ASSERT_TRUE(fav_SaveEntry(printer.handle, model, kUser + 2, base.settings.get(), TEXT("C"), TEXT(""), &user));
    std::vector<uint16_t> order = {1, 2, 3, 4, 5, kUser, kUser + 1, kUser + 2};
    order.resize(kSlots, 0);
    ASSERT_TRUE(fav_SaveOrder(printer.handle, model, order.data(), kSlots));
    std::vector<std::u16string> listed;
    LRESULT shown = -1;
    std::vector<DWORD> field, item;
    std::vector<BYTE> out;
    ASSERT_EQ(Run({
        ui::Select(1013, u"B"),
        ui::Click(1356),
        ui::ClickItem(1707, 5),
        ui::Click(1708),
        ui::ClickItem(1707, c.second),
        ui::Click(1708),
        c.ok ? ui::Click(1092) : ui::Cancel(),
        ui::Check([&](HWND sheet) {
          HWND combo = GetDlgItem(Page(sheet), 1013);
          listed = Entries(combo, false);
          shown = SendMessageW(combo, CB_GETCURSEL, 0, 0);
          field = Drawn(Page(sheet), static_cast<int>(shown), true);
          item = Drawn(Page(sheet), static_cast<int>(shown), false);
        }),
        ui::Ok()}, {IDYES, IDYES}, &out), IDOK);
    std::vector<std::u16string> expected = kPresets;
    expected.push_back(c.left);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(shown, c.chosen);
    EXPECT_EQ(field == item, c.chosen == 5) << "marked only when B gave way";
    const uint16_t kept = c.left == u"B" ? kUser + 1 : kUser + 2;
    EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({1, 2, 3, 4, 5, kept}, kSlots));
    std::vector<WCHAR> file;
    const WCHAR* exchange = ExchangeFileOf(out, &file);
    ExpectSameDevmode(out, CoreSettings(printer.handle, model,
                                        {{12, DDMTYPE_SHORT, 3}, {442, DDMTYPE_BYTE, static_cast<int32_t>(c.chosen)}},
                                        exchange));
  }
}

// The sheet cancelled after the list moved under the favorite it opened on
// (a save puts the new favorite first, a move in the manage dialog): opened
// again on the same settings it chooses that favorite, unmarked, where it
// showed the favorite now at the old position marked as changed. A list
// that did not move leaves the stored position alone.
TEST_F(FavoritesSession, ACancelledSheetOpensAgainOnTheFavoriteItOpenedOn) {
  const struct {
    const char* what;
    int opened;  // the stored position the sheet opens on (-1: none, the settings' 0)
    std::vector<winsys::sim::UiStep> steps;
    std::vector<BYTE> stored;  // "SelPosition" after the Cancel
    const char16_t* name;
    int position;
  } cases[] = {
      {"saved", -1, {ui::Type(1011, u"2"), ui::Tab(), ui::Click(1355), ui::Type(1698, u"Two copies"), ui::Click(1092)},
       {1}, u"Standard", 1},
      {"moved down", -1, {ui::Click(1356), ui::ClickItem(1707, 0), ui::Click(1709), ui::Click(1092)}, {1},
       u"Standard", 1},
      {"moved to the top", 1, {ui::Click(1356), ui::ClickItem(1707, 1), ui::Click(1710), ui::Click(1092)}, {0},
       u"Last Used", 0},
      {"unmoved", -1, {ui::Click(1356), ui::Click(1092)}, {}, u"Standard", 0},
      // A stored position past the list (its favorites deleted by another
      // sheet) names no favorite: the sheet shows the first, and leaves it.
      {"opened past the list", 6, {}, {6}, u"Standard", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
    ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(base.settings.get(), TEXT("A")));
    if (c.opened >= 0) {
      const BYTE position = static_cast<BYTE>(c.opened);
      ASSERT_TRUE(
          usr_WriteValue(printer.handle, model, &position, 1, REG_BINARY, TEXT("Favorite"), TEXT("SelPosition")));
    }
    std::vector<winsys::sim::UiStep> steps = c.steps;
    steps.push_back(ui::Cancel());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, {}, &out), IDCANCEL);
    EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("SelPosition")), c.stored);
    LRESULT shown = -1;
    std::u16string name;
    std::vector<DWORD> field, item;
    ASSERT_EQ(Run({ui::Check([&](HWND sheet) {
                     HWND combo = GetDlgItem(Page(sheet), 1013);
                     shown = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                     name = Entries(combo, false).at(static_cast<size_t>(shown));
                     field = Drawn(Page(sheet), static_cast<int>(shown), true);
                     item = Drawn(Page(sheet), static_cast<int>(shown), false);
                   }),
                   ui::Ok()},
                  {}, &out),
              IDOK);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(shown, c.position);
    if (name == u"Standard") {
      EXPECT_TRUE(field == item) << "unmarked: the settings are Standard's";
    }
    std::vector<WCHAR> file;
    ExpectSameDevmode(out, CoreSettings(printer.handle, model, {{442, DDMTYPE_BYTE, c.position}},
                                        ExchangeFileOf(out, &file)));
    EXPECT_TRUE(Stored(TEXT("Favorite"), TEXT("SelPosition")).empty()) << "the OK's settings name it themselves";
  }
}

// A name or comment longer than its field holds, in the save dialog and the
// manage dialog, is shown whole as typed, then refused by the field's name
// and length when left, the field back on its last good text; nothing of it
// is stored (each was cut to its length without a word).
TEST_F(FavoritesSession, ANameOrCommentLongerThanItsFieldIsRefusedByItsLengthNotCut) {
  const std::u16string longName(33, u'n'), longComment(256, u'x');
  // The longest each name holds, taken whole.
  const std::u16string saved = u"Weekly" + std::u16string(26, u'w'), renamed = u"Monthly" + std::u16string(25, u'm');
  std::vector<std::u16string> shown, after;
  auto look = [&](std::vector<std::u16string>* into, int id) {
    return ui::Check([into, id](HWND dialog) {
      HWND field = GetDlgItem(dialog, id);
      std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(field)) + 1, 0);
      GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
      into->push_back(text.data());
    });
  };
  std::vector<BYTE> out;
  ASSERT_EQ(Run({
      ui::Click(1355),
      ui::Type(1698, longName), look(&shown, 1698), ui::Tab(), look(&after, 1698),
      ui::Type(1698, saved),
      ui::Type(1700, longComment), look(&shown, 1700), ui::Tab(), look(&after, 1700),
      ui::Type(1700, u"Every Monday"),
      ui::Click(1092),
      ui::Click(1356),
      ui::Type(1705, longName), look(&shown, 1705), ui::Tab(), look(&after, 1705),
      ui::Type(1702, longComment), look(&shown, 1702), ui::Tab(), look(&after, 1702),
      ui::Type(1705, renamed), ui::Tab(),
      ui::Click(1092),
      ui::Ok()}, {IDOK, IDOK, IDOK, IDOK}, &out), IDOK);
  EXPECT_EQ(shown, (std::vector<std::u16string>{longName, longComment, longName, longComment}));
  EXPECT_EQ(after, (std::vector<std::u16string>{u"", u"", saved, u"Every Monday"}))
      << "a new favorite's comment is its own, not the preset's";
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 4u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const bool name = i % 2 == 0;
    EXPECT_EQ(boxes[i].text.rfind(name ? u"Favorite Name must be within 1 - 32 characters"
                                       : u"Comment must be within", 0), 0u) << i;
    EXPECT_NE(boxes[i].text.find(name ? u"within 1 - 32 characters" : u"within 0 - 255 characters"),
              std::u16string::npos)
        << i << ": the lengths the field takes (an empty comment is one)";
  }
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Name")), Text(renamed.c_str()));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Comment")), Text(u"Every Monday"));
}

// A favorite's name is taken without the blanks at its ends and without
// regard to case, so that it is compared as it is seen and as names are in
// Windows: "Standard " and "STANDARD" are the preset's name, " Weekly " is
// saved as "Weekly", "WEEKLY" saves over it, another row's name in another
// case is refused in the manage dialog, whose field shows the name kept
// without its end blanks; a name of blanks is refused as such, in the save
// dialog and in the manage dialog, where the row keeps its name.
// ("STANDARD" was taken beside "Standard", and Manage showed look-alike rows.)
TEST_F(FavoritesSession, ANameIsTakenWithoutItsEndBlanksOrCaseAndNotMadeOfBlanks) {
  std::vector<std::u16string> saved, savedOver, rowsKept, rows;
  std::u16string field;
  std::vector<BYTE> out;
  auto listed = [](std::vector<std::u16string>* into) {
    return ui::Check([into](HWND sheet) { *into = Entries(GetDlgItem(Page(sheet), 1013), false); });
  };
  ASSERT_EQ(Run({
      ui::Click(1355),
      ui::Type(1698, u"Standard "), ui::Tab(),
      ui::Type(1698, u"STANDARD"), ui::Tab(),
      ui::Type(1698, u" eco print "), ui::Tab(),
      ui::Type(1698, u"   "), ui::Tab(),
      ui::Type(1698, u" Weekly "), ui::Click(1092),
      listed(&saved),
      ui::Click(1355),
      ui::Type(1698, u"WEEKLY"), ui::Click(1092),
      listed(&savedOver),
      ui::Click(1356),
      ui::Type(1705, u"  "), ui::Tab(),
      ui::Check([&](HWND dialog) { rowsKept = Entries(GetDlgItem(dialog, 1707), true); }),
      ui::Type(1705, u"draft "), ui::Tab(),
      ui::Type(1705, u" Weekly report "), ui::Tab(),
      ui::Type(1705, u"Weekly report  "), ui::Tab(),
      ui::Check([&](HWND dialog) {
        rows = Entries(GetDlgItem(dialog, 1707), true);
        WCHAR text[40] = {};
        GetDlgItemTextW(dialog, 1705, text, 40);
        field = text;
      }),
      ui::Click(1092),
      ui::Ok()}, {IDOK, IDOK, IDOK, IDOK, IDOK, IDOK}, &out), IDOK);
  std::vector<std::u16string> told;
  for (const auto& box : winsys::sim::MessageBoxLog()) told.push_back(box.text);
  const std::u16string blanks = u"Favorite Name cannot be made of blanks only: type at least one letter, digit or sign.";
  auto inUse = [](const std::u16string& name) {
    return u"Favorite Name \"" + name + u"\" is already in use. Enter another name.";
  };
  EXPECT_EQ(told, (std::vector<std::u16string>{inUse(u"Standard"), inUse(u"STANDARD"), inUse(u"eco print"), blanks,
                                               blanks, inUse(u"draft")}))
      << "each named as it is taken";
  auto withPresets = [](const char16_t* first) {
    std::vector<std::u16string> list{first};
    list.insert(list.end(), kPresets.begin(), kPresets.end());
    return list;
  };
  EXPECT_EQ(saved, withPresets(u"Weekly"));
  EXPECT_EQ(savedOver, withPresets(u"WEEKLY")) << "one row of the favorite saved twice";
  EXPECT_EQ(rowsKept, withPresets(u"WEEKLY"));
  EXPECT_EQ(rows, withPresets(u"Weekly report"));
  EXPECT_EQ(field, u"Weekly report");
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Name")), Text(u"Weekly report"));
}

// The save dialog opens on the favorite in use with its comment; a comment
// the person did not type follows the name: a new name starts without one
// (it kept the comment of the favorite in use), the name of a favorite of
// the person's brings its comment (saved over, it keeps it). A comment typed
// stays whatever the name.
TEST_F(FavoritesSession, ACommentNotTypedFollowsTheName) {
  std::vector<std::u16string> comments;
  const auto look = ui::Check([&](HWND dialog) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, 1700, text, 64);
    comments.emplace_back(text);
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({
      ui::Type(1011, u"3"), ui::Tab(),
      ui::Click(1355), ui::Type(1698, u"Three copies"), ui::Type(1700, u"for the board"), ui::Click(1092),
      ui::Type(1011, u"4"), ui::Tab(),
      ui::Click(1355), look,
      ui::Type(1698, u"Landscape"), look,
      ui::Select(1698, u"Three copies"), look,
      ui::Type(1698, u"Landscape"), ui::Click(1092),
      ui::Click(1355), ui::Type(1700, u"mine"), ui::Type(1698, u"Three copies"), look,
      ui::Type(1698, u"Other"), ui::Click(1092),
      ui::Click(1355), ui::Type(1698, u"Three copies"), look, ui::Click(1092),
      ui::Ok()}, {}, &out), IDOK);
  EXPECT_EQ(comments,
            (std::vector<std::u16string>{u"for the board", u"", u"for the board", u"mine", u"for the board"}));
  const std::vector<std::pair<const WCHAR*, const char16_t*>> stored{
      {TEXT("Favorite\\UserSel06"), u"for the board"}, {TEXT("Favorite\\UserSel07"), u""},
      {TEXT("Favorite\\UserSel08"), u"mine"}};
  for (const auto& [key, comment] : stored) EXPECT_EQ(Stored(key, TEXT("Comment")), Text(comment));
}

// OK confirmed with Enter while the comment edit has the focus: the save
// dialog and the manage dialog store the comment typed. A comment either
// dialog refuses keeps it open with the old comment.
TEST_F(FavoritesSession, ACommentConfirmedWithEnterIsStored) {
  std::u16string kept, keptInSave;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({
      ui::Click(1355),
      ui::Type(1698, u"Weekly"),
      ui::Type(1700, u"Every Monday \u0081"),
      ui::Key(VK_RETURN),
      ui::Check([&](HWND dialog) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 1700, text, 64);
        keptInSave = text;
      }),
      ui::Type(1700, u"Every Monday"),
      ui::Key(VK_RETURN),
      ui::Click(1356),
      ui::Type(1702, u"Mondays \u0081"),
      ui::Key(VK_RETURN),
      ui::Check([&](HWND dialog) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 1702, text, 64);
        kept = text;
      }),
      ui::Type(1702, u"Mondays"),
      ui::Key(VK_RETURN),
      ui::Ok()}, {IDOK, IDOK}, &out), IDOK);
  EXPECT_EQ(keptInSave, u"") << "the refused comment replaced by the new favorite's empty one";
  EXPECT_EQ(kept, u"Every Monday") << "the refused comment replaced by the stored one";
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Name")), Text(u"Weekly"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Comment")), Text(u"Mondays"));
}

// A take stopped, at the question about the adjusted settings (a box that
// cannot come up answers nothing) or at the margins (their store fails), leaves the working
// settings byte for byte as they were, the position unchanged, the old
// choice shown and the favorite's margins unwritten. Answered OK, the take
// writes the margins and stores the adjusted favorite again.
TEST_F(FavoritesSession, AStoppedTakeChangesNothing) {
  WCHAR* modelKey = nullptr;
  ASSERT_EQ(ddd_ReadEntryString(model->main, 30, 0, &modelKey), DDD_OK);
  const auto userMargin = [&](uint32_t paper) {
    int32_t stored[4] = {};
    return mrg_ReadUserMargin(printer.handle, model, modelKey, paper, stored) == 1;
  };
  enum Stop { kAtMargins, kAtQuestion, kNone };
  for (const Stop stop : {kAtMargins, kAtQuestion, kNone}) {
    SCOPED_TRACE(stop == kAtMargins ? "margins" : stop == kAtQuestion ? "question" : "question answered Yes");
    // The presets and a user favorite on A3 from the bypass, which the
    // sheet-wide pass moves to another source, with margins for A3.
    CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
    SettingsBuffer large = *base.settings;
    ddm_SetValueArgTyped(&large, base.device.get(), 8, DDMTYPE_SHORT, SettingArg::Number(8));
    ddm_SetValueArgTyped(&large, base.device.get(), 13, DDMTYPE_SHORT, SettingArg::Number(4));
    ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(&large, TEXT("Large")));
    const int32_t margins[4] = {50, 50, 50, 50};
    ASSERT_TRUE(fav_SaveMarginValue(printer.handle, model, kUser, 1, TEXT("8"), margins));
    ASSERT_TRUE(fav_SaveMarginCount(printer.handle, model, kUser, 1));
    LRESULT shown = -1;
    std::vector<std::u16string> listed;
    const size_t boxesBefore = winsys::sim::MessageBoxLog().size();
    std::vector<BYTE> out;
    // The question comes before anything is written: OK lets the failing store stop the take.
    ASSERT_EQ(Run({
        ui::Check([&](HWND sheet) {
          listed = Entries(GetDlgItem(Page(sheet), 1013), false);
          if (stop == kAtQuestion) winsys::sim::FailCall("MessageBoxW", ERROR_NOT_ENOUGH_MEMORY);
          if (stop == kAtMargins) {
            winsys::sim::FailCall("RegSetValueExW", ERROR_ACCESS_DENIED);
            winsys::sim::FailCall("SetPrinterDataW", ERROR_ACCESS_DENIED);
          }
        }),
        ui::Select(1013, u"Large"),
        ui::Check([&](HWND sheet) {
          winsys::sim::ClearFaults();
          shown = SendDlgItemMessageW(Page(sheet), 1013, CB_GETCURSEL, 0, 0);
        }),
        ui::Ok()}, stop == kAtQuestion ? std::vector<int>{} : std::vector<int>{IDYES}, &out), IDOK);
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"Standard", u"Last Used", u"Eco Print", u"Booklet A4", u"Draft",
                                                   u"Large"}));
    EXPECT_EQ(winsys::sim::MessageBoxLog().size() - boxesBefore, stop == kAtQuestion ? 0u : 1u);
    if (stop == kNone) {
      EXPECT_EQ(shown, kPresetCount);
      EXPECT_TRUE(userMargin(8));
      EXPECT_EQ(Short(out, 8), 8);
      EXPECT_NE(Short(out, 13), 4) << "moved off the bypass";
      EXPECT_EQ(StoredSetting(kUser, 13), Short(out, 13)) << "the favorite stored again, adjusted";
      continue;
    }
    EXPECT_EQ(shown, 0) << "the old choice";
    EXPECT_FALSE(userMargin(8)) << "no margins written";
    EXPECT_EQ(StoredSetting(kUser, 13), 4) << "the favorite as it was";
    std::vector<WCHAR> file;
    const WCHAR* exchange = ExchangeFileOf(out, &file);
    ExpectSameDevmode(out, CoreSettings(printer.handle, model, {}, exchange));
  }
  GlobalFree(modelKey);
}

// The pictures of the save and manage dialogs and of the delayed print's
// details, drawn as the demo draws them.
TEST_F(FavoritesSession, TheDialogsArePictured) {
  std::vector<tolv_show_sheet::TabPicture> pictures;
  std::string error;
  ASSERT_TRUE(tolv_show_sheet::CaptureSheet(printer, false, &pictures, &error)) << error;
  const struct {
    const char* file;
    const char* title;
    std::vector<int> controls;
  } expected[] = {
      {"tab-01-dialog-1355.svg", "Save Favorite", {1698, 1700, 1092, 1091}},
      {"tab-01-dialog-1356.svg", "Manage Favorites", {1707, 1710, 1709, 1708, 1705, 1702, 1715, 1716, 1759}},
      {"tab-01-dialog-3833-1.svg", "Delayed Print", {1555, 3371, 3372, 3374, 3375, 1553, 1552}},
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
  // The sample names the package's documents folder as the favorites' folder;
  // neither it nor its parent exists before the first export.
  const std::u16string folder = u"C:\\Users\\Public\\Documents\\Tolv\\Documents";
  ASSERT_EQ(GetFileAttributesW(TEXT("C:\\Users\\Public\\Documents\\Tolv")), INVALID_FILE_ATTRIBUTES);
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
  EXPECT_EQ(calls[0].initialDir, folder) << "the dialog starts in the folder the export made";
  EXPECT_NE(GetFileAttributesW(reinterpret_cast<const WCHAR*>(folder.c_str())) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributesW(reinterpret_cast<const WCHAR*>(folder.c_str())), INVALID_FILE_ATTRIBUTES);
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size() - boxesBefore, 3u);
  EXPECT_EQ(boxes[boxesBefore].text, u"Favorite Name \"Weekly/Mon\" is already in use. Enter another name.")
      << "only the second import took a name in use";
  EXPECT_EQ(boxes[boxesBefore + 1].text.find(u"C:\\Temp\\none.tfv") != std::u16string::npos, true);
  EXPECT_EQ(boxes[boxesBefore + 2].text, u"The favorite could not be exported.");
  EXPECT_EQ(afterSecondSave, (std::vector<std::u16string>{u"Weekly/Mon", u"Standard", u"Last Used", u"Eco Print",
                                                          u"Booklet A4", u"Draft"}))
      << "saved under its own name: replaced";
  EXPECT_EQ(rowsAfterUnique,
            (std::vector<std::u16string>{u"Other", u"Standard", u"Last Used", u"Eco Print", u"Booklet A4", u"Draft",
                                         u"Weekly/Mon"}));
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Other", u"Standard", u"Last Used", u"Eco Print", u"Booklet A4",
                                               u"Draft", u"Weekly/Mon", u"Weekly again"}));
  EXPECT_EQ(GetFileAttributesW(reinterpret_cast<const WCHAR*>(failed.c_str())), INVALID_FILE_ATTRIBUTES);
  // The imported favorites: numbers 7 and 8, the second's name replaced by the one typed, the comment and settings kept.
  const int slots = kSlots;
  // The replaced favorite's number is free again, so the second save took 6
  // too; the imports took 7 and 8.
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({6, 1, 2, 3, 4, 5, 7, 8}, slots));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Name")), Text(u"Other"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel06"), TEXT("Comment")), Text(u"Mondays"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel07"), TEXT("Name")), Text(u"Weekly/Mon"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel08"), TEXT("Name")), Text(u"Weekly again"));
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel08"), TEXT("Comment")), Text(u"Mondays")) << "exported with the typed comment";
  EXPECT_EQ(Stored(TEXT("Favorite\\UserSel08"), TEXT("Flag")), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(StoredSetting(8, 12), 2);
}

// A favorite of job type 3 with a box password, exported from the manage
// dialog: the file carries the job type but neither the password (436) nor
// its protected form (1858). A file that carries the password is refused
// with the import message and adds no row.
TEST_F(FavoritesSession, TheBoxPasswordNeverTravelsInAFile) {
  const std::u16string exportPath = u"C:\\Temp\\boxed.tfv", importPath = u"C:\\Temp\\password.tfv";
  const auto* exported = reinterpret_cast<const WCHAR*>(exportPath.c_str());
  const auto* withPassword = reinterpret_cast<const WCHAR*>(importPath.c_str());
  CreateDirectoryW(TEXT("C:\\Temp"), nullptr);
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  SettingsBuffer boxed = *base.settings;
  ASSERT_EQ(ddm_SetValueArgTyped(&boxed, base.device.get(), 334, DDMTYPE_WORD, SettingArg::Number(3)), ITEM_OK);
  for (const auto& [id, text] : {std::pair<uint16_t, const WCHAR*>{435, TEXT("1")}, {436, TEXT("4321")},
                                 {1858, TEXT("Q8DLW")}}) {
    const WCHAR* value = text;
    ASSERT_EQ(ddm_SetValue(id, &boxed, base.device.get(), DDMTYPE_STRING, 2 * (lstrlenW(text) + 1), &value), ITEM_OK)
        << id;
  }
  ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(&boxed, TEXT("Boxed")));
  const auto section = [](uint16_t id) {
    uint16_t number = 0;
    EXPECT_EQ(favmap_IdToNumber(id, &number), 1) << id;
    return "[" + std::to_string(number) + "]\r\n";
  };
  std::string file;
  std::vector<std::u16string> rows;
  // The refused file opens the dialog again: the person gives up.
  winsys::sim::ScriptFileDialogs({{false, exportPath}, {false, importPath}, {true, u""}});
  const size_t boxesBefore = winsys::sim::MessageBoxLog().size();
  std::vector<BYTE> out;
  ASSERT_EQ(Run({
      ui::Click(1356),
      ui::ClickItem(1707, kPresetCount),
      ui::Click(1716),
      ui::Check([&](HWND) {
        file = sim_file::Read(exported);
        const std::string password = section(436) + "Size=5\r\nString1=4321\r\nNum=1\r\n";
        const std::string carried = file.substr(0, file.find("[Paper Margin]")) + password;
        ASSERT_TRUE(sim_file::Write(withPassword, carried.data(), carried.size()));
      }),
      ui::Click(1715),
      ui::Check([&](HWND dialog) { rows = Entries(GetDlgItem(dialog, 1707), true); }),
      ui::Click(1091),
      ui::Ok()}, {IDOK}, &out), IDOK);
  EXPECT_EQ(winsys::sim::PendingFileDialogs(), 0u);
  EXPECT_NE(file.find(section(334) + "Data=3\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find(section(435)), std::string::npos) << file;
  EXPECT_EQ(file.find(section(436)), std::string::npos) << file;
  EXPECT_EQ(file.find(section(1858)), std::string::npos) << file;
  EXPECT_EQ(file.find("4321"), std::string::npos);
  EXPECT_EQ(file.find("Q8DLW"), std::string::npos);
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size() - boxesBefore, 1u);
  EXPECT_NE(boxes[boxesBefore].text.find(u"C:\\Temp\\password.tfv"), std::u16string::npos);
  std::vector<std::u16string> expected = kPresets;
  expected.push_back(u"Boxed");
  EXPECT_EQ(rows, expected) << "no row for the refused file";
}

// Each favorite shows the icon of its option of item 36888 before its name:
// a preset its own option's picture, a user's favorite the last option's; in
// the selector's list and edit field and in the manage dialog's list. The
// sample's pictures are one colour each (RGB as a canvas reads it).
TEST_F(FavoritesSession, EachFavoriteShowsItsIconBeforeItsName) {
  const DWORD kStandard = 0xC03030, kBooklet = 0x1E60C0, kDraft = 0x808080, kOwn = 0xE08020;
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(base.settings.get(), TEXT("Mine")));
  struct Drawing {
    const char* what;
    std::vector<DWORD> pixels;
    DWORD icon;
  };
  std::vector<Drawing> drawn;
  ScriptUi({
      ui::Check([&](HWND sheet) {
        HWND page = Page(sheet);
        drawn.push_back({"selector: Booklet A4", DrawnItem(page, 1013, 3, 0), kBooklet});
        drawn.push_back({"selector: Mine", DrawnItem(page, 1013, 5, 0), kOwn});
        drawn.push_back({"selector's field: Standard", DrawnItem(page, 1013, 0, ODS_COMBOBOXEDIT), kStandard});
      }),
      ui::Click(1356),
      ui::Check([&](HWND dialog) {
        drawn.push_back({"manage list: Draft", DrawnItem(dialog, 1707, 4, 0, true), kDraft});
        drawn.push_back({"manage list: Mine", DrawnItem(dialog, 1707, 5, ODS_SELECTED, true), kOwn});
      }),
      ui::Cancel(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  ASSERT_EQ(drawn.size(), 5u);
  for (const Drawing& d : drawn) {
    SCOPED_TRACE(d.what);
    ASSERT_EQ(d.pixels.size(), 200u * 20u);
    const auto at = [&](int x, int y) { return d.pixels[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)] & 0xFFFFFF; };
    // The 12 x 12 icon fills the column's top left corner, whatever the row's background.
    EXPECT_EQ(at(0, 0), d.icon);
    EXPECT_EQ(at(11, 11), d.icon);
    const DWORD background = at(17, 18);
    EXPECT_NE(background, d.icon);
    // The name begins after the 20-pixel icon column and is drawn.
    int first = -1;
    for (int x = 16; x < 200 && first < 0; ++x)
      for (int y = 0; y < 20 && first < 0; ++y)
        if (at(x, y) != background) first = x;
    EXPECT_GE(first, 20);
    EXPECT_LT(first, 40);
  }
}

// The columns of `pixels` (`width` wide, rows `top` to `bottom`) from `fromX`
// on that differ from `background`: the first and the last, -1 for none.
std::pair<int, int> InkColumns(const std::vector<DWORD>& pixels, int width, int top, int bottom, int fromX,
                               DWORD background) {
  std::pair<int, int> span{-1, -1};
  for (int x = fromX; x < width; ++x)
    for (int y = top; y < bottom; ++y)
      if ((pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF) !=
          background) {
        if (span.first < 0) span.first = x;
        span.second = x;
      }
  return span;
}

int ExtentIn(HGDIOBJ font, const WCHAR* text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

// A favorite's name is written in its dialog's font, as the dialog's other
// texts are, whatever font the DC of the drawing holds (one made for it holds
// the system font): the ink of "Booklet A4" is as wide as the dialog font's
// extent of it, in the selector, in the manage list, and on the screen as the
// list paints its row there, smoothed as the screen smooths the dialog's
// texts (more colours than the row's two).
TEST_F(FavoritesSession, TheNamesAreWrittenInTheDialogsFont) {
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(base.settings.get(), TEXT("Mine")));
  const WCHAR* name = TEXT("Booklet A4");
  struct Row {
    const char* what;
    std::vector<DWORD> pixels;
    int width, height;
    int dialogExtent, systemExtent;
  };
  std::vector<Row> rows;
  size_t screenColours = 0;
  auto drawnBy = [&](const char* what, HWND window, int id, bool list) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    rows.push_back({what, DrawnItem(window, id, 3, 0, list), 200, 20, ExtentIn(font, name),
                    ExtentIn(GetStockObject(SYSTEM_FONT), name)});
  };
  ScriptUi({
      ui::Check([&](HWND sheet) { drawnBy("selector", Page(sheet), 1013, false); }),
      ui::Click(1356),
      ui::Check([&](HWND dialog) {
        drawnBy("manage list", dialog, 1707, true);
        // The list's own painting, read back from the screen.
        HWND list = GetDlgItem(dialog, 1707);
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Row painted{"the list's painting", {}, static_cast<int>(r.right), static_cast<int>(r.bottom - r.top),
                    rows.back().dialogExtent, rows.back().systemExtent};
        HDC dc = GetDC(list);
        std::set<DWORD> colours;
        for (LONG y = r.top; y < r.bottom; ++y)
          for (LONG x = 0; x < r.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            painted.pixels.push_back(c);
            if (x >= 20) colours.insert(c);
          }
        ReleaseDC(list, dc);
        screenColours = colours.size();
        rows.push_back(std::move(painted));
      }),
      ui::Cancel(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  ASSERT_EQ(rows.size(), 3u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(row.pixels.size(), static_cast<size_t>(row.width) * static_cast<size_t>(row.height));
    // The fonts' widths differ well beyond the glyphs' side bearings.
    ASSERT_GT(row.systemExtent - row.dialogExtent, 8);
    const DWORD background = row.pixels[static_cast<size_t>(row.height - 1) * row.width + 19] & 0xFFFFFF;
    const auto [first, last] = InkColumns(row.pixels, row.width, 0, row.height, 20, background);
    ASSERT_GE(first, 20);
    EXPECT_NEAR(last - first + 1, row.dialogExtent, 2);
  }
  EXPECT_GT(screenColours, 2u);
}

// A favorite's name that does not fit the selector's field ends in an
// ellipsis there: "(Changed) Booklet A4", after a change to the preset, ran
// on past the field's edge, cut off without a sign of what was left out.
TEST_F(FavoritesSession, ANameLongerThanTheFieldEndsInAnEllipsis) {
  std::vector<winsys::sim::OwnerDrawnText> drawn;
  RECT field{};
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Select(1013, u"Booklet A4"), ui::Select(1012, 1), ui::Check([&](HWND sheet) {
                   HWND selector = GetDlgItem(Page(sheet), 1013);
                   const uint64_t before =
                       winsys::sim::OwnerDrawnItems().empty() ? 0 : winsys::sim::OwnerDrawnItems().back().serial;
                   RedrawWindow(selector, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                   for (const auto& item : winsys::sim::OwnerDrawnItems(before))
                     if (item.control == selector && item.field) drawn = item.texts, field = item.rect;
                 }),
                 ui::Cancel()},
                {}, &out),
            IDCANCEL);
  ASSERT_EQ(drawn.size(), 1u);
  const std::u16string& text = drawn[0].text;
  EXPECT_EQ(text.substr(0, 10), u"(Changed) ");
  ASSERT_GT(text.size(), 3u);
  EXPECT_EQ(text.substr(text.size() - 3), u"...");
  EXPECT_LE(drawn[0].box.right, field.right);
}

// Taking a favorite that keeps paper margins puts them where the sheet
// keeps margins: per user when the host is not checked (the per-user flag,
// 463, 1), in the printer's table when the sheet is the system's printing
// preferences window whose caption no pattern names (463 0). Every paper of
// the favorite arrives; "Num" is no paper. A table that cannot be saved stops
// the take and leaves the working settings as they were.
TEST_F(FavoritesSession, ATakenFavoritesMarginsGoWhereTheSheetKeepsMargins) {
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  SettingsBuffer grey = *base.settings;
  ddm_SetValueArgTyped(&grey, base.device.get(), 270, DDMTYPE_WORD, SettingArg::Number(1));
  ASSERT_NO_FATAL_FAILURE(PresetsAndUserFavorite(&grey, TEXT("Margins")));
  // Display order: top, bottom, right, left; Letter (1) and A4 (9), portrait.
  const int32_t letter[4] = {10, 20, 30, 40}, a4[4] = {50, 60, 70, 80};
  ASSERT_TRUE(fav_SaveMarginValue(printer.handle, model, kUser, 1, TEXT("1"), letter));
  ASSERT_TRUE(fav_SaveMarginValue(printer.handle, model, kUser, 1, TEXT("9"), a4));
  ASSERT_TRUE(fav_SaveMarginCount(printer.handle, model, kUser, 2));
  WCHAR* modelKey = nullptr;
  ASSERT_EQ(ddd_ReadEntryString(model->main, 30, 0, &modelKey), DDD_OK);
  // A paper's margins in display order as the per-user key or the printer's table keeps them; empty when none.
  const auto shown = [](bool found, int32_t stored[4]) {
    std::vector<int32_t> display(4, 0);
    if (!found || !mrg_ConvertOrder(MARGIN_TO_DISPLAY, 1, stored, display.data())) return std::vector<int32_t>{};
    return display;
  };
  const auto userMargins = [&](uint32_t paper) {
    int32_t stored[4] = {};
    return shown(mrg_ReadUserMargin(printer.handle, model, modelKey, paper, stored) == 1, stored);
  };
  const auto tableMargins = [&](uint32_t paper) {
    MarginTable* table = mrg_LoadTable(printer.handle);
    int32_t stored[4] = {};
    const bool found = table && mrg_FindInTable(table, paper, stored) == 1;
    if (table) mrg_FreeTable(table);
    return shown(found, stored);
  };
  // The sheet as an application opens it, or as the system's preferences window (user defaults, full rights).
  const auto prompt = [&](bool preferencesWindow, std::vector<BYTE>* out) {
    HANDLE app = nullptr;
    PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(&name[0], &app, preferencesWindow ? &rights : nullptr));
    out->assign(kDevmodeSize + 16, 0xEE);
    const LONG answer =
        DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out->data()), nullptr,
                            DM_IN_PROMPT | DM_OUT_BUFFER | (preferencesWindow ? DM_USER_DEFAULT : 0));
    ClosePrinter(app);
    return answer;
  };
  const std::vector<int32_t> letterShown(letter, letter + 4), a4Shown(a4, a4 + 4);
  const struct {
    const char* what;
    bool preferencesWindow, failSave;
  } cases[] = {
      {"per user", false, false},
      {"table save fails", true, true},
      {"printer's table", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> untouched;
    if (c.failSave) {
      ScriptUi({ui::Ok()});
      ASSERT_EQ(prompt(c.preferencesWindow, &untouched), IDOK);
    }
    LRESULT chosen = -1;
    ScriptUi({
        ui::Check([&](HWND) {
          if (c.failSave) winsys::sim::FailCall("SetPrinterDataW", ERROR_ACCESS_DENIED);
        }),
        ui::Select(1013, u"Margins"),
        ui::Check([&](HWND sheet) {
          winsys::sim::ClearFaults();
          chosen = SendDlgItemMessageW(Page(sheet), 1013, CB_GETCURSEL, 0, 0);
        }),
        ui::Ok(),
    });
    std::vector<BYTE> out;
    ASSERT_EQ(prompt(c.preferencesWindow, &out), IDOK);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    if (c.failSave) {
      EXPECT_EQ(chosen, 0) << "the old choice";
      EXPECT_TRUE(tableMargins(1).empty());
      EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + kDevmodeSize),
                std::vector<BYTE>(untouched.begin(), untouched.begin() + kDevmodeSize))
          << "the settings of the same sheet closed without a take";
      continue;
    }
    EXPECT_EQ(chosen, kPresetCount);
    EXPECT_EQ(Short(out, 270), 1) << "the favorite's grey";
    EXPECT_EQ(Short(out, 463) & 0xFF, c.preferencesWindow ? 0 : 1);
    EXPECT_EQ(c.preferencesWindow ? tableMargins(1) : userMargins(1), letterShown);
    EXPECT_EQ(c.preferencesWindow ? tableMargins(9) : userMargins(9), a4Shown);
    if (!c.preferencesWindow) {
      EXPECT_TRUE(tableMargins(1).empty()) << "nothing in the printer's table";
    }
  }
  GlobalFree(modelKey);
}

// A stored "SelPosition" chooses the favorite the combo shows at first; Apply deletes it.
TEST_F(FavoritesSession, TheStoredPositionIsChosenAtFirst) {
  const int slots = kSlots;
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

// The manage dialog's name and comment labels follow their fields: grey
// over a preset's (which cannot be renamed) as the dialog opens on it and
// when a preset is chosen again, black over a favorite of the user's, as
// the dialog opens on it too.
TEST_F(FavoritesSession, TheManageDialogsLabelsFollowTheirFields) {
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  PresetsAndUserFavorite(base.settings.get(), TEXT("Mine"));
  std::vector<std::vector<bool>> seen;  // name, its label, comment, its label
  auto look = [&] {
    return ui::Check([&](HWND dialog) {
      std::vector<bool> enabled;
      for (int id : {1705, 1704, 1702, 1703}) enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
      seen.push_back(enabled);
    });
  };
  ScriptUi({ui::Click(1356), look(), ui::ClickItem(1707, kPresetCount), look(), ui::ClickItem(1707, 0), look(),
            ui::Cancel(), ui::Select(1013, u"Mine"), ui::Click(1356), look(), ui::Cancel(), ui::Cancel()});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  const std::vector<bool> grey(4, false), black(4, true);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], grey) << "as the dialog opens on the preset in use";
  EXPECT_EQ(seen[1], black) << "the user's favorite";
  EXPECT_EQ(seen[2], grey) << "a preset chosen again";
  EXPECT_EQ(seen[3], black) << "as the dialog opens on the user's favorite in use";
}

// After a driver update that drops a preset placed before the chosen
// favorite, the same favorite stays chosen one place up, and the order has no gap.
TEST_F(FavoritesSession, ADroppedPresetKeepsTheChoice) {
  const int slots = kSlots;
  std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
  ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  const DWORD preset = 0;
  ASSERT_TRUE(fav_SaveEntry(printer.handle, model, kUser, base.settings.get(), TEXT("Old Preset"), TEXT(""), &preset));
  const std::vector<uint16_t> stale = {kUser, 1, 2, 3, 4, 5};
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
  // The application's settings chose Booklet A4 (position 4).
  ASSERT_EQ(PromptDocumentSheet(name, {{442, 4}}), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(listed, kPresets);
  EXPECT_EQ(shown, 3) << "Booklet A4, one place up";
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order({1, 2, 3, 4, 5}, slots));
}

// With every number in use the save dialog refuses another favorite (482) and stays open.
TEST_F(FavoritesSession, NoFreeNumberRefusesTheSave) {
  const int slots = kSlots;
  std::vector<uint16_t> order(static_cast<size_t>(slots), 0);
  ASSERT_TRUE(fav_InstallPresets(printer.handle, model, &name[0], order.data(), slots));
  CoreResult base = CoreSettings(printer.handle, model, {}, TEXT(""));
  const DWORD user = 1;
  for (int n = kUser; n <= slots; ++n) {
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
  EXPECT_EQ(boxes[0].text, u"A new favorite cannot be stored: up to 29 can be kept. Delete one first.");
  EXPECT_EQ(Stored(TEXT("Favorite"), TEXT("UserIndex")), Order(order, slots));
}

// The keys of the favorites box: a letter on the closed box and an arrow in
// the dropped one each take the favorite they show; Escape then closes the
// list on it (and the save dialog opened and cancelled after leaves it), and
// the next arrow on the closed box takes its favorite too. The box names the
// favorite whose settings the sheet hands back.
TEST_F(FavoritesSession, TheBoxNamesTheFavoriteItsKeysTook) {
  std::vector<std::u16string> named;
  const winsys::sim::UiStep look = ui::Check([&](HWND sheet) {
    HWND combo = GetDlgItem(Page(sheet), 1013);
    const LRESULT shown = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    named.push_back(shown < 0 ? u"" : Entries(combo, false).at(static_cast<size_t>(shown)));
  });
  const Change ecoPrint[] = {{16, DDMTYPE_SHORT, 2}, {270, DDMTYPE_WORD, 1}, {442, DDMTYPE_BYTE, 2}};
  const struct {
    const char* what;
    std::vector<winsys::sim::UiStep> steps;
    std::vector<std::u16string> named;
    std::vector<Change> changes;
  } cases[] = {
      {"a letter, an arrow in the dropped box, Escape",
       {ui::Select(1013, 4), ui::Key('L'), ui::Key(VK_F4), ui::Key(VK_DOWN), ui::Key(VK_ESCAPE), look,
        ui::Click(1355), ui::Key(VK_ESCAPE), look},
       {u"Eco Print", u"Eco Print"},
       {std::begin(ecoPrint), std::end(ecoPrint)}},
      {"an arrow on the closed box after Escape",
       {ui::Select(1013, 2), ui::Key(VK_F4), ui::Key(VK_UP), ui::Key(VK_ESCAPE), ui::Key(VK_UP), look},
       {u"Standard"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    named.clear();
    std::vector<winsys::sim::UiStep> steps = c.steps;
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, {}, &out), IDOK);
    EXPECT_EQ(named, c.named);
    ExpectCoreSheet(printer.handle, model, out, c.changes);
  }
}

}  // namespace

}  // namespace favorites_ui_test
