// Push-button actions: a modal dialog and a nested sheet work on a copy of
// the page's settings and hand back whatever their closing button left; the
// Defaults button confirms the other settings it changes; file dialogs store
// what was chosen within their limits; the shell opens files and addresses.
#include <commdlg.h>

#include "control_page.h"
#include "ui/controls/control_common.h"

namespace {

using namespace control_page;
using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

constexpr int kButtonId = 400, kShown = 401, kDialogCombo = 1476, kNestedList = 1098;
constexpr uint16_t kSides = 16, kPages = 18;

const uint32_t kSidesTag[] = {Tag(kSides)};
const ListControlInfo kOptions{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};

// The dialog (page 16, template 529) and nested-sheet page (11, template 506)
// the page's button opens, each with a list of the same setting.
const ControlRecord kDialogRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {kDialogCombo, 1, kSidesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
};
const ControlRecord kNestedRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {kNestedList, 1, kSidesTag, CTL_LISTBOX, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
};
const PageControlTable kDialogTable = {kDialogRecords, 2, 1234, nullptr, nullptr, 0};
const PageControlTable kNestedTable = {kNestedRecords, 2, 5678, nullptr, nullptr, 0};
const PageDescriptor kDialog = {MAKEINTRESOURCEW(529), dlg_DefaultPageProc<16, PAGE_KIND_DIALOG>, 16, ID_NONE, kSides,
                                nullptr, 0};
const PageDescriptor kNestedPage = {MAKEINTRESOURCEW(506), dlg_DefaultPageProc<11, PAGE_KIND_NESTED_TAB>, 11,
                                    ID_NONE, 0, nullptr, 0};
const PageDescriptor* const kNestedPages[] = {&kNestedPage};
const ModalDialogAction kOpenDialog{&kDialog, 0, 0x9001};
const NestedSheetAction kOpenSheet{kNestedPages, 1, ID_NONE, 0, 0x9002, ID_NONE, kSides};
const ButtonAction kDialogButton{ACTION_MODAL_DIALOG, &kOpenDialog};
const ButtonAction kSheetButton{ACTION_NESTED_SHEET, &kOpenSheet};

struct ButtonActions : ControlPage {
  void AddSides() {
    file.AddItem(4, kSides, NamedItem("Sides"),
                 {Named("One", dddw::I16(1)), Named("Two", dddw::I16(2)), Named("Three", dddw::I16(3))});
  }
  void OpenWithButton(const ButtonAction* action) {
    dependents = {{16, &kDialogTable, nullptr}, {11, &kNestedTable, nullptr}};
    OpenPage({{nullptr, kButtonClass, kButtonId, BS_PUSHBUTTON, TEXT("More")},
              {nullptr, kComboBoxClass, kShown, CBS_DROPDOWNLIST | WS_VSCROLL}},
             {{kButtonId, 0, nullptr, CTL_BUTTON, nullptr, action, ID_NONE, ID_NONE, nullptr},
              {kShown, 1, kSidesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr}});
  }
  void Press() { SendMessageW(Item(kButtonId), BM_CLICK, 0, 0); }
  std::u16string Shown() {
    const LRESULT at = SendMessageW(Item(kShown), CB_GETCURSEL, 0, 0);
    WCHAR text[64] = {};
    if (at >= 0) ctl_ReadEntryText(Item(kShown), 1, static_cast<int>(at), text, 64);
    return text;
  }
};

TEST_F(ButtonActions, AModalDialogHandsBackWhatItsClosingButtonLeft) {
  AddSides();
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 1);
  OpenWithButton(&kDialogButton);
  std::u16string title;
  ScriptUi({ui::Check([&](HWND dialog) {
              WCHAR text[64] = {};
              GetWindowTextW(dialog, text, 64);
              title = text;
            }),
            ui::Select(kDialogCombo, u"Three"), ui::Click(1092)});
  Press();
  EXPECT_EQ(0u, winsys::sim::PendingUiSteps());
  EXPECT_EQ(u"Sides", title) << "the dialog's title is its title setting's name";
  EXPECT_EQ(3, Working(kSides)) << "OK brings the change back";
  EXPECT_EQ(u"Three", Shown()) << "and the page shows it";

  ScriptUi({ui::Select(kDialogCombo, u"Two"), ui::Click(1091)});
  Press();
  EXPECT_EQ(0u, winsys::sim::PendingUiSteps());
  EXPECT_EQ(3, Working(kSides)) << "Cancel leaves the page's settings as they were";
  ScriptUi({ui::Select(kDialogCombo, u"One"), ui::Cancel()});
  Press();
  EXPECT_EQ(3, Working(kSides)) << "so does Escape";
}

TEST_F(ButtonActions, ANestedSheetHandsBackWhatItsClosingButtonLeft) {
  AddSides();
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 1);
  OpenWithButton(&kSheetButton);
  ScriptUi({ui::Select(kNestedList, u"Two"), ui::Cancel()});
  Press();
  EXPECT_EQ(0u, winsys::sim::PendingUiSteps());
  EXPECT_EQ(1, Working(kSides)) << "Cancel";
  std::u16string caption;
  ScriptUi({ui::Check([&](HWND sheet) {
              WCHAR text[64] = {};
              GetWindowTextW(sheet, text, 64);
              caption = text;
              HWND apply = GetDlgItem(sheet, 12321);
              EXPECT_TRUE(!apply || !IsWindowVisible(apply)) << "no Apply Now";
            }),
            ui::Select(kNestedList, u"Two"), ui::Ok()});
  Press();
  EXPECT_EQ(0u, winsys::sim::PendingUiSteps());
  EXPECT_NE(std::u16string::npos, caption.find(u"Sides")) << "the caption setting's name";
  EXPECT_EQ(2, Working(kSides)) << "OK";
  EXPECT_EQ(u"Two", Shown());
}

int32_t RefuseEverything(MessageContext*, UINT, const ControlRecord*, const NumberEditInfo*, void*, uint32_t) {
  return EDIT_CALLBACK_REFUSE;
}

TEST_F(ButtonActions, AnActionWithoutItsDialogOpensNothing) {
  AddSides();
  Open();
  static const ModalDialogAction kNoDialog{nullptr, 0, 0x9001};
  static const ButtonAction kButton{ACTION_MODAL_DIALOG, &kNoDialog};
  OpenWithButton(&kButton);
  MessageContext context = Context();
  EXPECT_EQ(0, ctl_OpenPageDialog(page, &context, Record(kButtonId), &kButton));
  EXPECT_EQ(0u, winsys::sim::UnexpectedModalLoops());
}

TEST_F(ButtonActions, APageThatRefusesItsInputOpensNothing) {
  AddSides();
  Open();
  static const NumberEditInfo kRefusing{EDIT_NUMERIC, 4, nullptr, nullptr, 0, RefuseEverything};
  static const EditControlInfo kExtra{&kRefusing, nullptr};
  dependents = {{16, &kDialogTable, nullptr}};
  OpenPage({{nullptr, kButtonClass, kButtonId, BS_PUSHBUTTON}, {nullptr, kEditClass, kShown, ES_AUTOHSCROLL}},
           {{kButtonId, 0, nullptr, CTL_BUTTON, nullptr, &kDialogButton, ID_NONE, ID_NONE, nullptr},
            {kShown, 1, kSidesTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  SetWindowTextW(Item(kShown), TEXT("2"));
  Press();  // no script: a dialog would be an unexpected modal loop
  EXPECT_EQ(0u, winsys::sim::UnexpectedModalLoops());
}

// A value typed on the page, then the dialog's button pressed: the page
// takes the value before the dialog gets its copy, so the copy handed back
// keeps it.
TEST_F(ButtonActions, ADialogOpensOnWhatThePageTookFromItsEdit) {
  AddSides();
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 1);
  static const NumberEditInfo kNumber{EDIT_NUMERIC, 4, nullptr, nullptr, 0, nullptr};
  static const EditControlInfo kExtra{&kNumber, nullptr};
  dependents = {{16, &kDialogTable, nullptr}};
  OpenPage({{nullptr, kButtonClass, kButtonId, BS_PUSHBUTTON}, {nullptr, kEditClass, kShown, ES_AUTOHSCROLL}},
           {{kButtonId, 0, nullptr, CTL_BUTTON, nullptr, &kDialogButton, ID_NONE, ID_NONE, nullptr},
            {kShown, 1, kSidesTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  SetWindowTextW(Item(kShown), TEXT("2"));
  std::u16string inDialog;
  ScriptUi({ui::Check([&](HWND dialog) {
              WCHAR text[64] = {};
              GetWindowTextW(GetDlgItem(dialog, kDialogCombo), text, 64);
              inDialog = text;
            }),
            ui::Click(1092)});
  Press();
  EXPECT_EQ(0u, winsys::sim::PendingUiSteps());
  EXPECT_EQ(u"Two", inDialog) << "the dialog shows the typed value";
  EXPECT_EQ(2, Working(kSides)) << "and hands it back";
  EXPECT_EQ(u"2", WindowText(kShown));
}

int g_applied = 0;
// A page's own check that refuses to let the dialog go (as a page handler
// that finds its field out of range does).
int32_t RefuseOnLeave(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                      const ControlRecord* record, const void* extra) {
  if (ctl::IsNotify(message, lParam, PSN_KILLACTIVE)) return 1;
  if (ctl::IsNotify(message, lParam, PSN_APPLY)) ++g_applied;
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

// OK in a dialog whose control refuses as the dialog is left keeps the
// dialog open and applies nothing.
TEST_F(ButtonActions, OkKeepsADialogOpenOverARefusedEntry) {
  AddSides();
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 1);
  OpenPage({{nullptr, kButtonClass, 1092, BS_PUSHBUTTON, TEXT("OK")},
            {nullptr, kComboBoxClass, kShown, CBS_DROPDOWNLIST | WS_VSCROLL}},
           {{kShown, 1, kSidesTag, CTL_COMBO, RefuseOnLeave, &kOptions, ID_NONE, ID_NONE, nullptr}});
  ShowWindow(page, SW_SHOW);
  g_applied = 0;
  SendMessageW(Item(1092), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowVisible(page)) << "the dialog stays";
  EXPECT_EQ(0, g_applied) << "nothing is applied";
}

// ---- Defaults ----

struct Defaults : ButtonActions {
  // Sides defaults to One; Pages (default Off) conflicts with One when On,
  // so restoring Sides makes the defaults check set Pages again.
  void AddLinked() {
    // A rule of the defaults pass (0x4000) with a conflict outcome (2).
    const uint16_t rule = Rule(7, rule_model::MakeRule(C(1, kPages, dddw::I16(1)), 0x4002, {C(1, kSides, dddw::I16(1))},
                                                       {C(1, kPages, dddw::I16(0))}));
    file.AddItem(4, kSides, NamedItem("Sides", 0, 1),
                 {Named("One", dddw::I16(1)), Named("Two", dddw::I16(2)), Named("Three", dddw::I16(3))});
    file.AddItem(4, kPages, NamedItem("Pages", 0, 1), {Named("Off", dddw::I16(0)), Named("On", dddw::I16(1), {rule})});
  }
  void OpenDefaults() {
    OpenPage({{nullptr, kButtonClass, 1090, BS_PUSHBUTTON}, {nullptr, kComboBoxClass, kShown, CBS_DROPDOWNLIST}},
             {{kShown, 1, kSidesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr}});
  }
};

TEST_F(Defaults, ARefusedConfirmationLeavesEverySettingAsBefore) {
  AddLinked();
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 3);
  SetWord(kPages, DDMTYPE_SHORT, 1);
  SetWord(12, DDMTYPE_SHORT, 5);  // not on the page
  OpenDefaults();
  std::vector<BYTE> before(sizeof(SettingsBuffer));
  std::memcpy(before.data(), sheet->working.settings, sizeof(SettingsBuffer));
  winsys::sim::ScriptMessageBoxes({IDNO});
  SendMessageW(Item(1090), BM_CLICK, 0, 0);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size()) << "the changed settings are put to the user";
  EXPECT_NE(std::u16string::npos, log[0].text.find(u"Pages"));
  EXPECT_EQ(u"Printing Preferences", log[0].caption);
  EXPECT_EQ(0, std::memcmp(before.data(), sheet->working.settings, sizeof(SettingsBuffer)))
      << "Cancel restores the settings from before the button was pressed";
  EXPECT_EQ(u"Three", Shown());

  winsys::sim::ScriptMessageBoxes({IDYES});
  SendMessageW(Item(1090), BM_CLICK, 0, 0);
  EXPECT_EQ(1, Working(kSides));
  EXPECT_EQ(0, Working(kPages)) << "the other setting set again";
  EXPECT_EQ(5, Working(12)) << "settings not on the page are left alone";
  EXPECT_EQ(u"One", Shown()) << "the page shows the defaults";
}

// Declining the confirmation puts back the length unit with the settings:
// the page shows its lengths in inches again and reads them back so, and
// shown again later it still opens in the unit chosen on it.
TEST_F(Defaults, ARefusedConfirmationKeepsTheLengthUnit) {
  constexpr uint16_t kMargin = 1825;
  constexpr int kEdit = 402, kMillimetres = 403, kInches = 404;
  AddLinked();
  file.AddItem(4, kMargin, NamedItem("Margin", OPT_KIND_RANGE),
               {Named("min", dddw::Dword(0)), Named("max", dddw::Dword(2000)), Named("step", dddw::Dword(1))});
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 3);
  SetWord(kPages, DDMTYPE_SHORT, 1);
  SetWord(kMargin, DDMTYPE_LONG, 254);
  static const NumberFormat kOneDecimal{1, 0};
  static const NumberEditInfo kLength{EDIT_NUMERIC | EDIT_FIXED_POINT | EDIT_LENGTH, 8, nullptr, &kOneDecimal, 0,
                                      nullptr};
  static const EditControlInfo kExtra{&kLength, nullptr};
  static const UnitRadioInfo kUnits{kMillimetres, kInches, kInches};
  static const uint32_t kMarginTag[] = {Tag(kMargin)};
  OpenPage({{nullptr, kButtonClass, 1090, BS_PUSHBUTTON},
            {nullptr, kComboBoxClass, kShown, CBS_DROPDOWNLIST},
            {nullptr, kEditClass, kEdit, ES_AUTOHSCROLL},
            {nullptr, kButtonClass, kMillimetres, BS_AUTORADIOBUTTON | WS_GROUP, TEXT("mm")},
            {nullptr, kButtonClass, kInches, BS_AUTORADIOBUTTON, TEXT("in")}},
           {{kShown, 1, kSidesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kEdit, 1, kMarginTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr},
            {kMillimetres, 0, nullptr, CTL_NONE, ctl_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
            {kInches, 0, nullptr, CTL_NONE, ctl_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr}});
  SendMessageW(Item(kInches), BM_CLICK, 0, 0);
  ASSERT_EQ(u"1.00", WindowText(kEdit));
  winsys::sim::ScriptMessageBoxes({IDNO});
  SendMessageW(Item(1090), BM_CLICK, 0, 0);
  ASSERT_EQ(1u, winsys::sim::MessageBoxLog().size());
  EXPECT_EQ(1u, State()->unit) << "the unit as before";
  EXPECT_EQ(u"1.00", WindowText(kEdit));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kInches));
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(254, Working(kMargin)) << "the shown inches are read as inches";
  EXPECT_EQ(3, Working(kSides));
  Notify(PSN_KILLACTIVE);
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(1u, State()->unit) << "the page's own unit, not the user's measurement system";
  EXPECT_EQ(u"1.00", WindowText(kEdit));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kInches));
}

// The defaults pass tests every setting: one that another page shows (Pages,
// at odds with Sides One once the page resets it) is that page's, and the
// Defaults of this page neither changes it nor asks about it, while it
// resets its own.
TEST_F(Defaults, AnotherPagesSettingIsNeitherChangedNorAsked) {
  static const uint32_t kPagesTag[] = {Tag(kPages)};
  static const ControlRecord kOtherRecords[] = {
      {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
      {kDialogCombo, 1, kPagesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
  };
  static const PageControlTable kOtherTable = {kOtherRecords, 2, 1234, nullptr, nullptr, 0};
  AddLinked();
  dependents = {{16, &kOtherTable, nullptr}};
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 3);
  SetWord(kPages, DDMTYPE_SHORT, 1);
  OpenDefaults();
  MessageContext context = Context();
  ASSERT_EQ(1, ctl_DefaultsAction(&context, Record(kShown)));
  EXPECT_EQ(1, context.actionResult);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(1, Working(kSides)) << "the page's own setting reset";
  EXPECT_EQ(1, Working(kPages)) << "the other page's setting as it was";
  if (context.refreshList) GlobalFree(context.refreshList);
}

// A setting this page shows as well, though its Defaults keeps it, is the
// page's own to settle even when another page shows it too: the defaults
// pass changes it and asks about it, where another page's alone is put back.
TEST_F(Defaults, ASettingThisPageShowsAsWellIsSettledAndAsked) {
  static const uint32_t kPagesTag[] = {Tag(kPages)};
  static const uint8_t kKeep = CTLOPT_KEEP_ON_DEFAULTS;
  static const ControlRecord kOtherRecords[] = {
      {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
      {kDialogCombo, 1, kPagesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
  };
  static const PageControlTable kOtherTable = {kOtherRecords, 2, 1234, nullptr, nullptr, 0};
  constexpr int kPagesShown = 402;
  AddLinked();
  dependents = {{16, &kOtherTable, nullptr}};
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 3);
  SetWord(kPages, DDMTYPE_SHORT, 1);
  OpenPage({{nullptr, kButtonClass, 1090, BS_PUSHBUTTON},
            {nullptr, kComboBoxClass, kShown, CBS_DROPDOWNLIST},
            {nullptr, kComboBoxClass, kPagesShown, CBS_DROPDOWNLIST}},
           {{kShown, 1, kSidesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kPagesShown, 1, kPagesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, &kKeep}});
  winsys::sim::ScriptMessageBoxes({IDYES});
  MessageContext context = Context();
  ASSERT_EQ(1, ctl_DefaultsAction(&context, Record(kShown)));
  EXPECT_EQ(1, context.actionResult);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size()) << "the page's own change is put to the user";
  EXPECT_NE(std::u16string::npos, log[0].text.find(u"Pages"));
  EXPECT_EQ(1, Working(kSides));
  EXPECT_EQ(0, Working(kPages)) << "settled with the page's reset, not put back";
  if (context.refreshList) GlobalFree(context.refreshList);
}

TEST_F(Defaults, WithoutOtherChangesNothingIsAsked) {
  AddLinked();
  Open();
  SetWord(kSides, DDMTYPE_SHORT, 3);
  SetWord(kPages, DDMTYPE_SHORT, 0);
  OpenDefaults();
  MessageContext context = Context();
  ASSERT_EQ(1, ctl_DefaultsAction(&context, Record(kShown)));
  EXPECT_EQ(1, context.actionResult);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(1, Working(kSides));
  ASSERT_NE(nullptr, context.refreshList);
  EXPECT_EQ(kSides, context.refreshList[0]) << "the page's reset list is refreshed";
  GlobalFree(context.refreshList);
}

// ---- file dialogs ----

constexpr uint16_t kName = 297, kFolderAndName = 8212, kFullPath = 8213;

struct FileDialogs : ButtonActions {
  void AddTexts() {
    for (uint16_t id : {kName, kFolderAndName, kFullPath})
      file.AddItem(4, id, NamedItem("Text", OPT_KIND_TEXT_LENGTH),
                   {Named("min", dddw::I16(0)), Named("max", dddw::I16(200)), Named("", dddw::None())});
  }
  void OpenWith(const FileDialogAction* action, int code) {
    static ButtonAction button;
    button = {code, action};
    OpenPage({{nullptr, kButtonClass, kButtonId, BS_PUSHBUTTON}}, {{kButtonId, 0, nullptr, CTL_BUTTON, nullptr, &button,
                                                                    ID_NONE, ID_NONE, nullptr}});
  }
};

TEST_F(FileDialogs, ASaveDialogCutsTheExtensionAndKeepsToItsLimits) {
  AddTexts();
  Open();
  static const FileDialogAction kSave{
      static_cast<uint32_t>(ID_NONE), 0, 1, 8, 20, 40, 448, 0, 0, ID_NONE, static_cast<int16_t>(kCommonDataFolderItem),
      ID_NONE, -1, ID_NONE, nullptr, kFolderAndName, kName, kFullPath,
      FILE_CUT_EXTENSION | FILE_CHECK_FOLDER_LENGTH | FILE_CHECK_NAME_LENGTH | FILE_CHECK_PATH_LENGTH, nullptr, nullptr};
  static const ButtonAction kSaveButton{ACTION_SAVE_FILE, &kSave};
  OpenWith(&kSave, ACTION_SAVE_FILE);
  winsys::sim::ScriptFileDialogs({{false, u"C:\\A Folder Too Long\\logo.bmp"}, {false, u"C:\\Data\\logo.bmp"}});
  winsys::sim::ScriptMessageBoxes({IDOK});
  MessageContext context = Context();
  EXPECT_EQ(FILE_CHOSEN, ctl_RunFileDialog(page, &context, Record(kButtonId), &kSaveButton));
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size()) << "a folder beyond 20 bytes is refused with its message";
  EXPECT_EQ(u"The folder can hold up to 20 bytes (20 single-byte or 10 double-byte characters) and the file name up "
            u"to 8 characters.",
            boxes[0].text);
  const auto calls = winsys::sim::FileDialogCalls();
  ASSERT_EQ(2u, calls.size()) << "and the dialog shown again";
  EXPECT_TRUE(calls[0].save);
  EXPECT_EQ(static_cast<DWORD>(OFN_READONLY | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON),
            calls[0].flags);
  WCHAR common[MAX_PATH] = {};
  ASSERT_TRUE(mod_GetCommonDataFolder(2, common, MAX_PATH));
  EXPECT_EQ(std::u16string(common), calls[0].initialDir);
  EXPECT_EQ(u"logo", WorkingText(kName));
  EXPECT_EQ(u"C:\\Data\\logo", WorkingText(kFolderAndName));
  EXPECT_EQ(u"C:\\Data\\logo.bmp", WorkingText(kFullPath));
  EXPECT_EQ(1, context.actionResult);
  ASSERT_NE(nullptr, context.refreshList);
  EXPECT_EQ(kFolderAndName, context.refreshList[0]);
  EXPECT_EQ(kName, context.refreshList[1]);
  EXPECT_EQ(0, context.refreshList[2]);
  GlobalFree(context.refreshList);
  context.refreshList = nullptr;

  // Cancelling changes nothing.
  winsys::sim::ScriptFileDialogs({{true, u""}});
  EXPECT_EQ(FILE_CANCELLED, ctl_RunFileDialog(page, &context, Record(kButtonId), &kSaveButton));
  EXPECT_EQ(u"logo", WorkingText(kName));
}

TEST_F(FileDialogs, TheNameIsStoredWithItsOwnLengthWithinItsLimit) {
  AddTexts();
  Open();
  static const FileDialogAction kOpen{
      static_cast<uint32_t>(ID_NONE), 0, 1, 8, 0, 0, ID_NONE, 0, 0, ID_NONE, 0, ID_NONE, -1, ID_NONE, nullptr, 0,
      kName, 0, FILE_CUT_EXTENSION, nullptr, nullptr};
  OpenWith(&kOpen, ACTION_OPEN_FILE);
  MessageContext context = Context();
  for (const auto& c : std::vector<std::pair<std::u16string, std::u16string>>{
           {u"C:\\D\\ab.bmp", u"ab"}, {u"C:\\D\\abcdefghijk.bmp", u"abcdefgh"}, {u"C:\\D\\noext", u"noext"}}) {
    ASSERT_EQ(0, ctl_AcceptFileChoice(&context, &kOpen, c.first.c_str(),
                                      static_cast<int>(c.first.rfind(u'\\') + 1),
                                      c.first.find(u'.') == std::u16string::npos ? static_cast<int>(c.first.size())
                                                                                 : static_cast<int>(c.first.find(u'.') + 1)));
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(kName, sheet->working.settings, sheet->working.device, &type, &length, cell));
    EXPECT_EQ(c.second, WorkingText(kName));
    EXPECT_EQ((c.second.size() + 1) * 2, length) << "its own length and terminator";
  }
}

TEST_F(FileDialogs, FolderTemplates) {
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::u16string sys(system);
  const struct {
    const WCHAR* text;
    int ok;
    std::u16string expanded;
  } cases[] = {
      {TEXT("%ICM%"), 1, sys + u"\\Spool\\Drivers\\Color"},
      {TEXT("%SYSTEM%\\ignored"), 1, sys},
      {TEXT("D:%DRIVER%"), 1, u"D:" + sys + u"\\Spool\\Drivers\\x64\\3"},
      {TEXT("C:\\Plain"), 1, u"C:\\Plain"},
      {TEXT("%icm%"), 0, u""},
      {TEXT("%%"), 0, u""},
      {TEXT("%OTHER%"), 0, u""},
  };
  for (const auto& c : cases) {
    WCHAR out[MAX_PATH];
    EXPECT_EQ(c.ok, ctl_ExpandPathTemplate(c.text, out, MAX_PATH)) << std::u16string(c.text).size();
    if (c.ok) {
      EXPECT_EQ(c.expanded, std::u16string(out));
    }
  }
  WCHAR small[8];
  EXPECT_EQ(0, ctl_ExpandPathTemplate(TEXT("%ICM%"), small, 8)) << "a result that does not fit";
}

// ---- the shell ----

TEST_F(ButtonActions, ShellOpenTakesAResourceStringOrTheDriverDataAddress) {
  file.SetEntryStrings(29, {dddw::S("http://printer.example/")});
  Open();
  OpenPage({}, {});
  MessageContext context = Context();
  const ShellOpenAction byString{265};
  ASSERT_EQ(1, ctl_ShellOpen(&context, &byString));
  const auto calls = winsys::sim::ShellExecuteLog();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(u"open", calls[0].operation);
  EXPECT_EQ(u"Printing Preferences", calls[0].file);
  EXPECT_EQ(u"", calls[0].parameters);
  EXPECT_EQ(SW_SHOW, calls[0].show);
  const ShellOpenAction byDriverData{ID_NONE};
  ASSERT_EQ(1, ctl_ShellOpen(&context, &byDriverData));
  ASSERT_EQ(2u, winsys::sim::ShellExecuteLog().size());
  EXPECT_EQ(u"http://printer.example/", winsys::sim::ShellExecuteLog()[1].file);
}

TEST_F(ButtonActions, ShellOpenDoesNothingWithoutAnAddress) {
  Open();
  OpenPage({}, {});
  MessageContext context = Context();
  const ShellOpenAction byDriverData{ID_NONE};
  EXPECT_EQ(0, ctl_ShellOpen(&context, &byDriverData));
  EXPECT_TRUE(winsys::sim::ShellExecuteLog().empty());
}

}  // namespace
