// Combo boxes and list boxes bound to settings: which options are listed
// and selected, state and check icons, the keys and clicks that change a
// value, entry texts read within their buffers, and an editable combo box
// that validates only when the page is left by other means than Cancel.
#include <algorithm>
#include <iterator>

#include "control_page.h"

namespace {

using namespace control_page;

constexpr int kCombo = 100, kSorted = 101, kList = 102, kItems = 103, kEditable = 104;
constexpr uint16_t kTray = 13;

const uint32_t kTrayTag[] = {Tag(kTray)};

struct ListControls : ControlPage {
  static constexpr uint16_t kScale = 385;
  static constexpr int kOther = 105;
  // The scale (its value 100) in an editable combo box that checks what was
  // typed when the focus leaves it for an edit beside it.
  void OpenScaleCombo(std::vector<dddw::Option> options) {
    file.AddItem(4, kScale, NamedItem("Scale"), std::move(options));
    static const NumberEditInfo kNumber{EDIT_NUMERIC, 3, nullptr, nullptr, EDIT_CHECK_ON_KILLFOCUS, nullptr};
    static const ListControlInfo kEditableInfo{LIST_MODE_OPTIONS, 0, 0, LIST_EDITABLE_COMBO, &kNumber, nullptr,
                                               nullptr, nullptr};
    static const uint32_t kScaleTag[] = {Tag(kScale)};
    Open();
    SetWord(kScale, DDMTYPE_WORD, 100);
    OpenPage({{nullptr, kComboBoxClass, kEditable, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
              {nullptr, kEditClass, kOther, ES_AUTOHSCROLL | WS_TABSTOP}},
             {{kEditable, 1, kScaleTag, CTL_COMBO, nullptr, &kEditableInfo, ID_NONE, ID_NONE, nullptr}});
  }
  // Paper trays with names, some hidden, dimmed or in conflict by the rules.
  void AddTrays() {
    file.AddItem(4, kTray, NamedItem("Tray"),
                 {Named("Tray 1", dddw::I16(1)), Named("Zeta\rsecond line", dddw::I16(2)),
                  Named("Hidden", dddw::I16(3), {OutcomeRule(kTray, dddw::I16(3), 6)}),
                  Named("Dimmed", dddw::I16(4), {OutcomeRule(kTray, dddw::I16(4), 1)}),
                  Named("Alpha", dddw::I16(5)),
                  Named("Conflict", dddw::I16(6), {OutcomeRule(kTray, dddw::I16(6), 10)}),
                  Named("Weak", dddw::I16(7), {OutcomeRule(kTray, dddw::I16(7), 3)})});
  }
  std::vector<std::u16string> Entries(int id, bool combo) {
    std::vector<std::u16string> out;
    HWND c = Item(id);
    const int n = static_cast<int>(SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[300] = {};
      ctl_ReadEntryText(c, combo ? 1 : 0, i, text, 300);
      out.push_back(text);
    }
    return out;
  }
  std::u16string Selected(int id, bool combo) {
    HWND c = Item(id);
    const LRESULT at = SendMessageW(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (at < 0) return u"<none>";
    WCHAR text[300] = {};
    ctl_ReadEntryText(c, combo ? 1 : 0, static_cast<int>(at), text, 300);
    return text;
  }
};

const ListControlInfo kOptions{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const ListControlInfo kOptionsWithIcons{LIST_MODE_OPTIONS, 0, 0, LIST_STATE_ICONS, nullptr, nullptr, nullptr, nullptr};

TEST_F(ListControls, OptionListsShowSelectableOptionsAndTheCurrentOne) {
  AddTrays();
  Open();
  SetWord(kTray, DDMTYPE_SHORT, 2);
  OpenPage({{nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL},
            {nullptr, kComboBoxClass, kSorted, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
            {nullptr, kListBoxClass, kList, LBS_NOTIFY | LBS_HASSTRINGS}},
           {{kCombo, 1, kTrayTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kSorted, 1, kTrayTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kList, 1, kTrayTag, CTL_LISTBOX, nullptr, &kOptionsWithIcons, ID_NONE, ID_NONE, nullptr}});
  // Hidden (6) and dimmed (1) options are left out; a name is shown up to its last carriage return.
  const std::vector<std::u16string> inOrder = {u"Tray 1", u"Zeta", u"Alpha", u"Conflict", u"Weak"};
  EXPECT_EQ(inOrder, Entries(kCombo, true));
  EXPECT_EQ(u"Zeta", Selected(kCombo, true));
  EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"Conflict", u"Tray 1", u"Weak", u"Zeta"}), Entries(kSorted, true));
  EXPECT_EQ(u"Zeta", Selected(kSorted, true)) << "a sorted combo box selects its value by its text";
  EXPECT_EQ(7, SendMessageW(Item(kCombo), CB_GETMINVISIBLE, 0, 0)) << "at least seven visible entries";
  EXPECT_EQ(inOrder, Entries(kList, false));

  // Conflicts show their icons: outcome 10 the strong one (859), 3 the weak one (384).
  auto data = [&](int entry) { return SendMessageW(Item(kList), LB_GETITEMDATA, static_cast<WPARAM>(entry), 0); };
  const LRESULT strong = reinterpret_cast<LRESULT>(dlg_GetControlData(CTLDATA_ICONS, page, 859, page));
  const LRESULT weak = reinterpret_cast<LRESULT>(dlg_GetControlData(CTLDATA_ICONS, page, 384, page));
  ASSERT_NE(0, strong);
  ASSERT_NE(0, weak);
  EXPECT_EQ(0, data(0));
  EXPECT_EQ(strong, data(3));
  EXPECT_EQ(weak, data(4));

  // Picking an entry changes the setting; the page shows it everywhere.
  SendMessageW(Item(kSorted), CB_SETCURSEL, 0, 0);
  Command(kSorted, CBN_SELENDOK);
  EXPECT_EQ(5, Working(kTray));
  EXPECT_EQ(u"Alpha", Selected(kCombo, true));
  EXPECT_EQ(u"Alpha", Selected(kList, false));

  // Leaving the page drops the icons.
  Notify(PSN_KILLACTIVE);
  EXPECT_EQ(nullptr, dlg_GetControlData(CTLDATA_ICONS, page, 859, page));
}


TEST_F(ListControls, ADimmedItemAndAListWithoutChoices) {
  // The tray is dimmed by a rule on its current value; both switches are hidden.
  file.AddItem(4, kTray, rule_model::It(1, {OutcomeRule(kTray, dddw::I16(1), 1)}),
               {Named("Tray 1", dddw::I16(1)), Named("Tray 2", dddw::I16(2))});
  for (uint16_t id : {4097, 4098}) {
    dddw::Item hidden = rule_model::It(1, {OutcomeRule(id, dddw::Bool(false), 6)});
    hidden.attribute = OPT_KIND_ONOFF;
    file.AddItem(3, id, hidden, {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
  }
  static const uint32_t kSwitches[] = {Tag(4097), Tag(4098)};
  static const ListControlInfo kItemList{LIST_MODE_ITEMS, LIST_TEXT_CAPTION | LIST_TEXT_VALUE, 60, 0, nullptr,
                                         nullptr, nullptr, nullptr};
  Open();
  SetWord(kTray, DDMTYPE_SHORT, 1);
  OpenPage({{nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL},
            {nullptr, kListBoxClass, kList, LBS_NOTIFY | LBS_HASSTRINGS},
            {nullptr, kListBoxClass, kItems, LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS}},
           {{kCombo, 1, kTrayTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kList, 1, kTrayTag, CTL_LISTBOX, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kItems, 2, kSwitches, CTL_LISTBOX, nullptr, &kItemList, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ((std::vector<std::u16string>{u"Tray 1", u"Tray 2"}), Entries(kList, false));
  EXPECT_EQ(u"<none>", Selected(kList, false)) << "a dimmed list box selects nothing";
  EXPECT_EQ(u"Tray 1", Selected(kCombo, true)) << "a dimmed combo box still shows its value";
  EXPECT_FALSE(IsWindowEnabled(Item(kCombo)));
  EXPECT_EQ(std::vector<std::u16string>{u"(No settings to change)"}, Entries(kItems, false));
}

TEST_F(ListControls, CheckListKeysToggleAndDoubleClicksCycleOnce) {
  for (uint16_t id : {4097, 4098}) {
    dddw::Item item = NamedItem(id == 4097 ? "Tray A" : "Tray B", OPT_KIND_ONOFF);
    file.AddItem(3, id, item, {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
  }
  // A setting whose second value is hidden and whose fourth is dimmed.
  file.AddItem(4, 16, NamedItem("Sides"),
               {Named("One", dddw::I16(1)), Named("Two", dddw::I16(2), {OutcomeRule(16, dddw::I16(2), 6)}),
                Named("Three", dddw::I16(3)), Named("Four", dddw::I16(4), {OutcomeRule(16, dddw::I16(4), 1)})});
  // A setting none of whose values can be chosen.
  file.AddItem(4, 18, NamedItem("Pages"),
               {Named("Dim 1", dddw::I16(1), {OutcomeRule(18, dddw::I16(1), 1)}),
                Named("Dim 2", dddw::I16(2), {OutcomeRule(18, dddw::I16(2), 1)})});
  static const uint32_t kSwitches[] = {Tag(4097), Tag(4098)};
  static const uint32_t kSides[] = {Tag(16), Tag(18)};
  static const ListControlInfo kChecks{LIST_MODE_ITEMS, LIST_TEXT_CAPTION | LIST_TEXT_VALUE, 60, LIST_CHECK_LIST,
                                       nullptr, nullptr, nullptr, nullptr};
  static const ListControlInfo kCycling{LIST_MODE_ITEMS, LIST_TEXT_CAPTION | LIST_TEXT_VALUE, 60,
                                        LIST_DOUBLE_CLICK_CYCLES, nullptr, nullptr, nullptr, nullptr};
  Open();
  SetWord(4097, DDMTYPE_BOOL, 0);
  SetWord(4098, DDMTYPE_BOOL, 1);
  SetWord(16, DDMTYPE_SHORT, 1);
  SetWord(18, DDMTYPE_SHORT, 9);
  OpenPage({{nullptr, kListBoxClass, kItems, LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | LBS_WANTKEYBOARDINPUT},
            {nullptr, kListBoxClass, kList, LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS}},
           {{kItems, 2, kSwitches, CTL_LISTBOX, nullptr, &kChecks, ID_NONE, ID_NONE, nullptr},
            {kList, 2, kSides, CTL_LISTBOX, nullptr, &kCycling, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ((std::vector<std::u16string>{u"Tray A\tOff", u"Tray B\tOn"}), Entries(kItems, false));
  auto data = [&](int entry) { return SendMessageW(Item(kItems), LB_GETITEMDATA, static_cast<WPARAM>(entry), 0); };
  EXPECT_EQ(reinterpret_cast<LRESULT>(dlg_GetControlData(CTLDATA_ICONS, page, 252, page)), data(0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(dlg_GetControlData(CTLDATA_ICONS, page, 253, page)), data(1));

  auto key = [&](UINT vk) {
    return SendMessageW(page, WM_VKEYTOITEM, MAKEWPARAM(vk, 0), reinterpret_cast<LPARAM>(Item(kItems)));
  };
  SendMessageW(Item(kItems), LB_SETCURSEL, 0, 0);
  EXPECT_EQ(-2, key(VK_DOWN));
  EXPECT_EQ(1, SendMessageW(Item(kItems), LB_GETCURSEL, 0, 0)) << "the arrow moves";
  EXPECT_EQ(0, Working(4097)) << "and changes nothing";
  EXPECT_EQ(1, Working(4098));
  EXPECT_EQ(-2, key(VK_SPACE));
  EXPECT_EQ(0, Working(4098)) << "space flips the selected entry's value";
  EXPECT_EQ(0, Working(4097));
  EXPECT_EQ(-2, key(VK_END)) << "a key that moves nowhere is still answered";
  EXPECT_EQ(-1, key('A')) << "other keys are left to the list box";

  // A double-click takes the next value that can be chosen.
  SendMessageW(Item(kList), LB_SETCURSEL, 0, 0);
  Command(kList, LBN_DBLCLK);
  EXPECT_EQ(3, Working(16)) << "the hidden second value is passed over";
  Command(kList, LBN_DBLCLK);
  EXPECT_EQ(1, Working(16)) << "the dimmed fourth value is passed over and the cycle wraps";
  // A value that is none of the options, and no option to choose: one pass
  // over the options at most, and nothing changes.
  EXPECT_EQ((std::vector<std::u16string>{u"Sides\tOne", u"Pages\t"}), Entries(kList, false));
  SendMessageW(Item(kList), LB_SETCURSEL, 1, 0);
  Command(kList, LBN_DBLCLK);
  EXPECT_EQ(9, Working(18));
  EXPECT_EQ(1, Working(16));
}

TEST_F(ListControls, EntryTextsAreReadWithinTheirBuffers) {
  Open();
  OpenPage({{nullptr, kListBoxClass, kList, LBS_HASSTRINGS}, {nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST}}, {});
  const std::u16string longText(400, u'x');
  for (int index : {0, 1}) {
    HWND c = Item(index == 0 ? kList : kCombo);
    SendMessageW(c, index == 0 ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    WCHAR small[8];
    for (WCHAR& w : small) w = u'#';
    EXPECT_EQ(400, ctl_ReadEntryText(c, index, 0, small, 5)) << index;
    EXPECT_EQ(u"xxxx", std::u16string(small)) << "cut to its buffer";
    EXPECT_EQ(u'#', small[5]) << "nothing written beyond it";
    EXPECT_EQ(-1, ctl_ReadEntryText(c, index, 1, small, 5)) << "no such entry";
    EXPECT_EQ(u"", std::u16string(small));
  }
}

TEST_F(ListControls, ValueIconsOfSetting296) {
  const struct {
    uint16_t value;
    int32_t icon;
  } cases[] = {{258, 2425}, {514, 2379}, {771, 2380}, {1028, 2381}, {0, 0}, {259, 0}};
  for (const auto& c : cases) {
    OptionEntry entry{};
    std::memcpy(entry.value, &c.value, sizeof c.value);
    EXPECT_EQ(c.icon, ctl_IconForValue(1, &entry, nullptr, nullptr)) << c.value;
    if (c.icon) {
      HANDLE icon = LoadImageW(mod_GetResDll(), MAKEINTRESOURCEW(c.icon), IMAGE_ICON, 0, 0, 0);
      EXPECT_NE(nullptr, icon) << c.icon;
      DestroyIcon(static_cast<HICON>(icon));
    }
  }
  EXPECT_EQ(0, ctl_IconForValue(1, nullptr, nullptr, nullptr));
}

std::vector<int16_t> g_iconAsked;
int32_t RecordIconAsked(int32_t, const OptionEntry* entry, SettingsBuffer*, DeviceBuffer*) {
  int16_t v = 0;
  std::memcpy(&v, entry->value, sizeof v);
  g_iconAsked.push_back(v);
  return 0;
}

// The value icon of an owner-drawn entry is asked for the option the entry
// shows, past hidden options and in a sorted list.
TEST_F(ListControls, ValueIconsAreAskedForTheOptionEachEntryShows) {
  AddTrays();
  Open();
  SetWord(kTray, DDMTYPE_SHORT, 1);
  static const ListControlInfo kIcons{LIST_MODE_OPTIONS, 0, 0, LIST_VALUE_ICON, nullptr, nullptr, nullptr,
                                      RecordIconAsked};
  OpenPage({{nullptr, kComboBoxClass, kSorted, CBS_DROPDOWNLIST | CBS_SORT | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS}},
           {{kSorted, 1, kTrayTag, CTL_COMBO, nullptr, &kIcons, ID_NONE, ID_NONE, nullptr}});
  const std::vector<std::u16string> entries = Entries(kSorted, true);
  ASSERT_EQ((std::vector<std::u16string>{u"Alpha", u"Conflict", u"Tray 1", u"Weak", u"Zeta"}), entries);
  g_iconAsked.clear();
  HDC dc = GetDC(Item(kSorted));
  MessageContext context = Context();
  for (size_t i = 0; i < entries.size(); ++i) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = kSorted;
    item.itemID = static_cast<UINT>(i);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = Item(kSorted);
    item.hDC = dc;
    item.rcItem = {0, 0, 100, 20};
    ctl_ComboBoxHandler(&context, WM_DRAWITEM, kSorted, reinterpret_cast<LPARAM>(&item), Record(kSorted), &kIcons);
  }
  ReleaseDC(Item(kSorted), dc);
  EXPECT_EQ((std::vector<int16_t>{5, 6, 1, 7, 2}), g_iconAsked);
}

int g_checked = 0;
int32_t RefuseAbove200(MessageContext*, UINT, const ControlRecord*, const NumberEditInfo*, void* value,
                       uint32_t) {
  ++g_checked;
  uint16_t v = 0;
  std::memcpy(&v, value, sizeof v);
  return v > 200 ? EDIT_CALLBACK_REFUSE : EDIT_CALLBACK_ACCEPT;
}

// An editable combo box checks its text when the page is left, but neither
// on Cancel nor at a reset.
TEST_F(ListControls, AnEditableComboBoxValidatesOnlyWhenThePageIsLeft) {
  file.AddItem(4, kScale, NamedItem("Scale"),
               {Named("50", dddw::U16(50)), Named("100", dddw::U16(100)), Named("200", dddw::U16(200))});
  static const NumberEditInfo kNumber{EDIT_NUMERIC, 3, nullptr, nullptr, 0, RefuseAbove200};
  static const ListControlInfo kEditableInfo{LIST_MODE_OPTIONS, 0, 0, LIST_EDITABLE_COMBO, &kNumber, nullptr, nullptr,
                                             nullptr};
  static const uint32_t kScaleTag[] = {Tag(kScale)};
  Open();
  SetWord(kScale, DDMTYPE_WORD, 100);
  OpenPage({{nullptr, kComboBoxClass, kEditable, CBS_DROPDOWN | WS_VSCROLL}},
           {{kEditable, 1, kScaleTag, CTL_COMBO, nullptr, &kEditableInfo, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(u"100", WindowText(kEditable)) << "the value in the edit part";
  g_checked = 0;
  SetWindowTextW(Item(kEditable), TEXT("240"));
  MessageContext context = Context();
  PSHNOTIFY leave{};
  leave.hdr.code = static_cast<UINT>(PSN_RESET);
  EXPECT_EQ(0, ctl_ComboBoxHandler(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave), Record(kEditable),
                                   &kEditableInfo));
  EXPECT_EQ(0, g_checked) << "a reset does not validate";
  leave.hdr.code = static_cast<UINT>(PSN_KILLACTIVE);
  context.buttonAction = ACTION_CANCEL;
  EXPECT_EQ(0, ctl_ComboBoxHandler(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave), Record(kEditable),
                                   &kEditableInfo));
  EXPECT_EQ(0, g_checked) << "nor does Cancel";
  context.buttonAction = 0;
  Notify(PSN_SETACTIVE);
  SetWindowTextW(Item(kEditable), TEXT("240"));
  EXPECT_EQ(1, ctl_ComboBoxHandler(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave), Record(kEditable),
                                   &kEditableInfo))
      << "leaving the page validates and refuses";
  EXPECT_EQ(1, g_checked);
  EXPECT_EQ(u"100", WindowText(kEditable)) << "the stored value again";
  EXPECT_EQ(100, Working(kScale));
}

// The focus leaving an editable combo box takes what was typed before the
// list is refilled; a number that is none of the options gets its message
// and the focus back.
TEST_F(ListControls, AnEditableComboBoxTakesWhatWasTypedWhenTheFocusLeaves) {
  OpenScaleCombo({Named("50", dddw::U16(50)), Named("100", dddw::U16(100)), Named("200", dddw::U16(200))});
  auto comboHasFocus = [&] { return GetFocus() == Item(kEditable) || GetParent(GetFocus()) == Item(kEditable); };
  SetFocus(Item(kEditable));
  ASSERT_TRUE(comboHasFocus());
  SetWindowTextW(Item(kEditable), TEXT("50"));
  SetFocus(Item(kOther));
  EXPECT_EQ(50, Working(kScale)) << "the typed option is taken";
  EXPECT_EQ(u"50", WindowText(kEditable));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());

  SetFocus(Item(kEditable));
  SetWindowTextW(Item(kEditable), TEXT("75"));
  winsys::sim::ScriptMessageBoxes({IDOK});
  SetFocus(Item(kOther));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size()) << "a number that is none of the options is refused aloud";
  EXPECT_EQ(u"Scale: 75 is not available with the current settings.", log[0].text);
  EXPECT_TRUE(comboHasFocus()) << "the combo box keeps the focus";
  EXPECT_EQ(50, Working(kScale));
  EXPECT_EQ(u"50", WindowText(kEditable)) << "the stored value again";
}

// An editable combo box's typed number must also lie within the range its
// setting allows (50 to 240 for the scale), even when the model lists it:
// refused, the range is named.
TEST_F(ListControls, AnEditableComboBoxRefusesAListedNumberOutsideItsRange) {
  OpenScaleCombo({Named("25", dddw::U16(25)), Named("50", dddw::U16(50)), Named("100", dddw::U16(100))});
  const struct {
    const char16_t* typed;
    int stored;
    const char16_t* told;  // null: nothing
  } cases[] = {{u"25", 100, u"Scale must be within 50 - 240."}, {u"50", 50, nullptr}};
  for (const auto& c : cases) {
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    if (c.told) winsys::sim::ScriptMessageBoxes({IDOK});
    SetFocus(Item(kEditable));
    SetWindowTextW(Item(kEditable), reinterpret_cast<const WCHAR*>(c.typed));
    SetFocus(Item(kOther));
    EXPECT_EQ(c.stored, Working(kScale)) << "typed " << testing::PrintToString(std::u16string(c.typed));
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(boxes + (c.told ? 1 : 0), log.size());
    if (c.told) {
      EXPECT_EQ(c.told, log.back().text);
    }
  }
}

TEST_F(ListControls, TextsUpToTheLastCarriageReturn) {
  const struct {
    const WCHAR* text;
    int capacity;
    std::u16string expected;
  } cases[] = {{TEXT("a\rb\rc"), 16, u"a\rb"}, {TEXT("\rabc"), 16, u""}, {TEXT("plain"), 16, u"plain"},
               {TEXT("plain"), 3, u"pl"}, {TEXT(""), 4, u""}};
  for (const auto& c : cases) {
    WCHAR out[16];
    ctl_TextBeforeLastCr(c.text, out, c.capacity);
    EXPECT_EQ(c.expected, std::u16string(out)) << std::u16string(c.text).size();
  }
}

// A combo box about to drop down evaluates its options again: a value the
// rules now hide is no longer offered.
TEST_F(ListControls, DroppingDownEvaluatesTheOptionsAgain) {
  const uint16_t hides = Rule(7, rule_model::MakeRule(C(1, kTray, dddw::I16(2)), 6, {C(1, 16, dddw::I16(1))}));
  file.AddItem(4, kTray, NamedItem("Tray"), {Named("Tray 1", dddw::I16(1)), Named("Tray 2", dddw::I16(2), {hides})});
  file.AddItem(4, 16, NamedItem("Sides"), {Named("One", dddw::I16(1)), Named("Two", dddw::I16(2))});
  Open();
  SetWord(kTray, DDMTYPE_SHORT, 1);
  SetWord(16, DDMTYPE_SHORT, 2);
  OpenPage({{nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL}},
           {{kCombo, 1, kTrayTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ((std::vector<std::u16string>{u"Tray 1", u"Tray 2"}), Entries(kCombo, true));
  SetWorking(16, DDMTYPE_SHORT, 1);  // changed elsewhere, without a refresh of this page
  MessageContext context = Context();
  EXPECT_EQ(0, ctl_ComboBoxHandler(&context, UM_REFRESH_CONTROL, 0, 0, Record(kCombo), &kOptions))
      << "a refresh no control queued is not taken";
  EXPECT_EQ((std::vector<std::u16string>{u"Tray 1", u"Tray 2"}), Entries(kCombo, true));
  Command(kCombo, CBN_DROPDOWN);
  EXPECT_EQ(std::vector<std::u16string>{u"Tray 1"}, Entries(kCombo, true));
  EXPECT_EQ(u"Tray 1", Selected(kCombo, true));
}

// A list that updates its entries in place keeps the others and its scroll
// position, and selects the current item's entry.
TEST_F(ListControls, AListUpdatedInPlaceKeepsItsOtherEntriesAndPosition) {
  std::vector<uint32_t> tags;
  for (uint16_t id = 4097; id < 4097 + 8; ++id) {
    file.AddItem(3, id, NamedItem("Option", OPT_KIND_ONOFF), {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
    tags.push_back(Tag(id));
  }
  static std::vector<uint32_t> kept;
  kept = tags;
  static const ListControlInfo kInPlace{LIST_MODE_ITEMS, LIST_TEXT_VALUE, 0, LIST_UPDATE_IN_PLACE | LIST_CHECK_LIST,
                                        nullptr, nullptr, nullptr, nullptr};
  Open();
  OpenPage({{nullptr, kListBoxClass, kItems, LBS_NOTIFY | LBS_HASSTRINGS | LBS_WANTKEYBOARDINPUT},
            {nullptr, kListBoxClass, kList, LBS_NOTIFY | LBS_HASSTRINGS}},
           {{kItems, 8, kept.data(), CTL_LISTBOX, nullptr, &kInPlace, ID_NONE, ID_NONE, nullptr}});
  ASSERT_EQ(8u, Entries(kItems, false).size());
  SendMessageW(Item(kItems), LB_SETTOPINDEX, 3, 0);
  const LRESULT top = SendMessageW(Item(kItems), LB_GETTOPINDEX, 0, 0);
  // Space on the entry after the top switches its option on: only its entry changes.
  SendMessageW(Item(kItems), LB_SETCURSEL, static_cast<WPARAM>(top), 0);
  SendMessageW(page, WM_VKEYTOITEM, MAKEWPARAM(VK_SPACE, 0), reinterpret_cast<LPARAM>(Item(kItems)));
  EXPECT_EQ(1, Working(static_cast<uint16_t>(4097 + top)));
  EXPECT_EQ(0, Working(4097));
  const auto entries = Entries(kItems, false);
  ASSERT_EQ(8u, entries.size());
  EXPECT_EQ(u"On", entries[static_cast<size_t>(top)]);
  EXPECT_EQ(u"Off", entries[0]);
  EXPECT_EQ(top, SendMessageW(Item(kItems), LB_GETCURSEL, 0, 0)) << "the current item's entry";
  EXPECT_EQ(top, SendMessageW(Item(kItems), LB_GETTOPINDEX, 0, 0)) << "the list keeps its place";
}

// An item that a change hides loses its entry in a list updated in place:
// the other entries and the selection stay in step with their items.
TEST_F(ListControls, AListUpdatedInPlaceDropsTheEntryOfAnItemThatWasHidden) {
  static std::vector<uint32_t> tags;
  tags.clear();
  const char* names[] = {"A", "B", "C", "D"};
  for (uint16_t id = 4097; id < 4101; ++id) {
    dddw::Item item = NamedItem(names[id - 4097], OPT_KIND_ONOFF);
    if (id == 4099)  // C is hidden while A is on
      item = rule_model::It(1, {Rule(7, rule_model::MakeRule(C(1, 4099, dddw::Bool(false)), 6,
                                                             {C(1, 4097, dddw::Bool(true))}))}),
      item.name = dddw::S("C"), item.attribute = OPT_KIND_ONOFF;
    file.AddItem(3, id, item, {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
    tags.push_back(Tag(id));
  }
  static const ListControlInfo kInPlace{LIST_MODE_ITEMS, LIST_TEXT_CAPTION | LIST_TEXT_VALUE, 60,
                                        LIST_UPDATE_IN_PLACE | LIST_CHECK_LIST, nullptr, nullptr, nullptr, nullptr};
  Open();
  OpenPage({{nullptr, kListBoxClass, kItems, LBS_NOTIFY | LBS_HASSTRINGS | LBS_WANTKEYBOARDINPUT | LBS_USETABSTOPS}},
           {{kItems, 4, tags.data(), CTL_LISTBOX, nullptr, &kInPlace, ID_NONE, ID_NONE, nullptr}});
  ASSERT_EQ((std::vector<std::u16string>{u"A\tOff", u"B\tOff", u"C\tOff", u"D\tOff"}), Entries(kItems, false));
  SendMessageW(Item(kItems), LB_SETCURSEL, 0, 0);
  SendMessageW(page, WM_VKEYTOITEM, MAKEWPARAM(VK_SPACE, 0), reinterpret_cast<LPARAM>(Item(kItems)));
  ASSERT_EQ(1, Working(4097));
  EXPECT_EQ((std::vector<std::u16string>{u"A\tOn", u"B\tOff", u"D\tOff"}), Entries(kItems, false));
  EXPECT_EQ(u"A\tOn", Selected(kItems, false));
  // Shown again when A goes off.
  SendMessageW(page, WM_VKEYTOITEM, MAKEWPARAM(VK_SPACE, 0), reinterpret_cast<LPARAM>(Item(kItems)));
  ASSERT_EQ(0, Working(4097));
  EXPECT_EQ((std::vector<std::u16string>{u"A\tOff", u"B\tOff", u"C\tOff", u"D\tOff"}), Entries(kItems, false));
  EXPECT_EQ(u"A\tOff", Selected(kItems, false));
}

// A list another page's change narrowed adds its line to the lines of that
// change, told together after it; a line the text has no room left for is
// told at once on its own, never dropped.
TEST_F(ListControls, ANarrowedListsLineIsToldAtOnceWhenTheChangesTextIsFull) {
  const uint16_t hides = Rule(7, rule_model::MakeRule(C(1, kTray, dddw::I16(2)), 6, {C(1, 16, dddw::I16(2))}));
  file.AddItem(4, kTray, NamedItem("Tray"), {Named("Tray 1", dddw::I16(1)), Named("Tray 2", dddw::I16(2), {hides})});
  file.AddItem(4, 16, NamedItem("Sides"), {Named("One", dddw::I16(1)), Named("Two", dddw::I16(2))});
  Open();
  const std::u16string line = u"Tray: Tray 1";
  const struct {
    int room;  // characters the text has left, its terminator's place among them
    bool told;
  } cases[] = {{static_cast<int>(line.size()) + 3, false}, {static_cast<int>(line.size()) + 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    Close();
    SetWord(kTray, DDMTYPE_SHORT, 2);
    SetWord(16, DDMTYPE_SHORT, 1);
    OpenPage({{nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL}},
             {{kCombo, 1, kTrayTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr}});
    SetWorking(16, DDMTYPE_SHORT, 2);  // the change made on another page
    NarrowedLists lines{};
    lines.length = static_cast<int>(std::size(lines.text)) - c.room;
    std::fill(lines.text, lines.text + lines.length, u'x');
    const std::u16string before = lines.text;
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    if (c.told) winsys::sim::ScriptMessageBoxes({IDOK});
    SendMessageW(page, PSM_QUERYSIBLINGS, UM_NARROW_LISTS, reinterpret_cast<LPARAM>(&lines));
    EXPECT_EQ(Working(kTray), 1);
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(log.size(), boxes + (c.told ? 1 : 0));
    if (c.told) {
      EXPECT_EQ(log.back().text, u"The following settings were changed automatically:\r\n\r\n" + line);
      EXPECT_EQ(std::u16string(lines.text), before);
    } else {
      EXPECT_EQ(std::u16string(lines.text), before + u"\r\n" + line);
    }
  }
}

// Two sheets open on two threads narrow their own lists. One sheet's list,
// narrowed by its change, is held while it takes its nearest option (at the
// notice of what that option changed with it); the other sheet's change on its own thread
// then narrows its own list all the same, to the same option. A process-wide
// flag in place of the sheet's own left the other list showing a value it
// no longer offers.
struct TwoSheets {
  HANDLE opened, go, done;
  DWORD holder;  // the thread whose narrowing is held
  bool held;     // its first notice came, and the other sheet went on
  ListControls* test;
  std::vector<Control> controls;
  int32_t tray = -1;  // the other sheet's tray after its change
};
TwoSheets* g_two = nullptr;

constexpr int kSidesCombo = 101;

// The person reads each notice; the held sheet's first waits until the
// other sheet's change is done.
int HoldTheFirstNotice(const winsys::sim::MessageBoxCall&) {
  if (GetCurrentThreadId() == g_two->holder && !g_two->held) {
    g_two->held = true;
    SetEvent(g_two->go);
    WaitForSingleObject(g_two->done, INFINITE);
  }
  return 0;  // its default button
}

// Choosing two sides on the page: the tray list narrows.
void ChooseTwoSides(HWND page) {
  SendDlgItemMessageW(page, kSidesCombo, CB_SETCURSEL, 1, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(kSidesCombo, CBN_SELENDOK),
               reinterpret_cast<LPARAM>(GetDlgItem(page, kSidesCombo)));
}

DWORD WINAPI OtherSheet(void*) {
  SheetContext* sheet = g_two->test->NewSheet();
  HWND page = sheet ? ControlPage::NewPage(g_two->controls, sheet) : nullptr;
  SetEvent(g_two->opened);
  WaitForSingleObject(g_two->go, INFINITE);
  if (page) {
    ChooseTwoSides(page);
    ddm_GetIntValue(kTray, sheet->working.settings, sheet->working.device, &g_two->tray);
  }
  ControlPage::CloseSheet(page, sheet);
  SetEvent(g_two->done);
  return 0;
}

TEST_F(ListControls, TwoSheetsOnTwoThreadsNarrowTheirOwnLists) {
  // Tray 2 is not offered with two sides; Tray 1, the nearest, takes one
  // page a sheet with it and says so as it is taken.
  const uint16_t hides = Rule(7, rule_model::MakeRule(C(1, kTray, dddw::I16(2)), 6, {C(1, 16, dddw::I16(2))}));
  const uint16_t tells = Rule(7, rule_model::MakeRule(C(1, kTray, dddw::I16(1)), 9, {}, {C(0, 18, dddw::I16(1))}));
  file.AddItem(4, kTray, NamedItem("Tray"),
               {Named("Tray 1", dddw::I16(1), {tells}), Named("Tray 2", dddw::I16(2), {hides})});
  file.AddItem(4, 16, NamedItem("Sides"), {Named("One", dddw::I16(1)), Named("Two", dddw::I16(2))});
  file.AddItem(4, 18, NamedItem("Pages"), {Named("1", dddw::I16(1)), Named("2", dddw::I16(2))});
  static const uint32_t kSidesTag[] = {Tag(16)};
  Open();
  SetWord(kTray, DDMTYPE_SHORT, 2);
  SetWord(16, DDMTYPE_SHORT, 1);
  SetWord(18, DDMTYPE_SHORT, 2);
  TwoSheets two{CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateEventW(nullptr, FALSE, FALSE, nullptr),
                CreateEventW(nullptr, FALSE, FALSE, nullptr), GetCurrentThreadId(), false, this,
                {{nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL},
                 {nullptr, kComboBoxClass, kSidesCombo, CBS_DROPDOWNLIST | WS_VSCROLL}}};
  g_two = &two;
  OpenPage(two.controls, {{kCombo, 1, kTrayTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
                          {kSidesCombo, 1, kSidesTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr}});
  HANDLE other = CreateThread(nullptr, 0, OtherSheet, nullptr, 0, nullptr);
  ASSERT_NE(other, nullptr);
  WaitForSingleObject(two.opened, INFINITE);
  const auto before = winsys::sim::SetMessageBoxAnswerHook(HoldTheFirstNotice);
  ChooseTwoSides(page);
  if (!two.held) SetEvent(two.go);  // no notice held this sheet: the other goes on alone
  WaitForSingleObject(other, INFINITE);
  winsys::sim::SetMessageBoxAnswerHook(before);
  EXPECT_TRUE(two.held) << "this sheet's narrowing told its notice and was held";
  EXPECT_EQ(Working(kTray), 1);
  EXPECT_EQ(Working(18), 1);
  EXPECT_EQ(two.tray, 1) << "the other sheet's list narrowed while this one's was held";
  g_two = nullptr;
  for (HANDLE h : {other, two.opened, two.go, two.done}) CloseHandle(h);
}

}  // namespace
