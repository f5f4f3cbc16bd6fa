// Radio buttons, check boxes, push buttons, groups and texts bound to
// settings, and how a display state shows on a control window.
#include "control_page.h"

namespace {

using namespace control_page;

constexpr int kFirst = 500, kSecond = 501, kThird = 502, kCheck = 503, kPush = 504, kGroup = 505, kValue = 506,
              kFileName = 507, kFixed = 508, kCombo = 509, kReset = 510;
constexpr uint16_t kColour = 270, kFlag = 18, kStamp = 13;

const uint32_t kColourTag[] = {Tag(kColour)};
const uint32_t kFlagTag[] = {Tag(kFlag)};
const uint32_t kStampTag[] = {Tag(kStamp)};
const int32_t kRadioIds[] = {kFirst, kSecond, kThird};
const RadioGroupInfo kRadios{3, kRadioIds};

struct Buttons : ControlPage {
  bool Shown(int id) { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != 0; }
};

TEST_F(Buttons, DisplayStatesOnWindows) {
  Open();
  OpenPage({{nullptr, kButtonClass, kFirst, BS_PUSHBUTTON}, {nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST},
            {nullptr, kEditClass, kValue, ES_AUTOHSCROLL}},
           {});
  struct Case {
    int16_t state;
    bool shown, enabled, comboEnabled, editEnabled, readOnly;
  } cases[] = {
      {DISP_DIMOUT, true, false, false, false, false}, {DISP_HIDE, false, false, false, false, false},
      {DISP_READONLY, true, true, false, true, true},  {DISP_DIMMED_SELECTABLE, true, false, false, true, false},
      {DISP_SHOW, true, true, true, true, false},      {10, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, ctl_SetWindowState(Item(kFirst), c.state));
    ASSERT_EQ(1, ctl_SetComboState(Item(kCombo), c.state));
    ASSERT_EQ(1, ctl_SetEditState(page, kValue, c.state));
    EXPECT_EQ(c.shown, Shown(kFirst)) << c.state;
    EXPECT_EQ(c.enabled, Enabled(kFirst)) << c.state;
    EXPECT_EQ(c.shown, Shown(kCombo)) << c.state;
    EXPECT_EQ(c.comboEnabled, Enabled(kCombo)) << c.state;
    EXPECT_EQ(c.shown, Shown(kValue)) << c.state;
    EXPECT_EQ(c.editEnabled, Enabled(kValue)) << c.state;
    EXPECT_EQ(c.readOnly, (GetWindowLongW(Item(kValue), GWL_STYLE) & ES_READONLY) != 0) << c.state;
  }
  EXPECT_EQ(0, ctl_SetWindowState(nullptr, DISP_SHOW));
  EXPECT_EQ(0, ctl_SetComboState(nullptr, DISP_SHOW));
  EXPECT_EQ(0, ctl_SetEditState(page, 9999, DISP_SHOW));
}

TEST_F(Buttons, RadioGroupsAndCheckBoxes) {
  file.AddItem(4, kColour, NamedItem("Colour"),
               {Named("Auto", dddw::U16(0)), Named("Colour", dddw::U16(1)),
                Named("Grey", dddw::U16(2), {OutcomeRule(kColour, dddw::U16(2), 6)})});
  file.AddItem(4, kFlag, NamedItem("Flag"), {Named("On", dddw::I16(1)), Named("Off", dddw::I16(0))});
  Open();
  SetWord(kColour, DDMTYPE_WORD, 0);
  SetWord(kFlag, DDMTYPE_SHORT, 1);
  OpenPage({{nullptr, kButtonClass, kFirst, BS_AUTORADIOBUTTON | WS_GROUP},
            {nullptr, kButtonClass, kSecond, BS_AUTORADIOBUTTON},
            {nullptr, kButtonClass, kThird, BS_AUTORADIOBUTTON},
            {nullptr, kButtonClass, kCheck, BS_AUTOCHECKBOX}},
           {{kFirst, 1, kColourTag, CTL_RADIO, nullptr, &kRadios, ID_NONE, ID_NONE, nullptr},
            {kSecond, 1, kColourTag, CTL_RADIO, nullptr, &kRadios, ID_NONE, ID_NONE, nullptr},
            {kThird, 1, kColourTag, CTL_RADIO, nullptr, &kRadios, ID_NONE, ID_NONE, nullptr},
            {kCheck, 1, kFlagTag, CTL_CHECKBOX, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kFirst));
  EXPECT_FALSE(Shown(kThird)) << "the option the rules hide";
  EXPECT_TRUE(Shown(kFirst));
  EXPECT_TRUE(Shown(kSecond));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kCheck)) << "option 0 ticks the box";

  SendMessageW(Item(kSecond), BM_CLICK, 0, 0);
  EXPECT_EQ(1, Working(kColour));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kSecond));
  SendMessageW(Item(kCheck), BM_CLICK, 0, 0);
  EXPECT_EQ(0, Working(kFlag)) << "a cleared box is option 1";

  // A refused click: every button of the group shows the stored value again.
  State()->reentry = 1;
  SendMessageW(Item(kFirst), BM_CLICK, 0, 0);
  State()->reentry = 0;
  EXPECT_EQ(1, Working(kColour));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, kFirst));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kSecond));

  // A value that is no option leaves the box cleared.
  SetWorking(kFlag, DDMTYPE_SHORT, 7);
  SetWorking(kColour, DDMTYPE_WORD, 1);
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, kCheck));
}

TEST_F(Buttons, PushButtonsAndGroupsTakeTheOutcomeOfTheirItem) {
  // The items the buttons and the group show: one allowed, one read-only
  // (14) and one hidden (6) by the rules.
  const uint16_t outcomes[][2] = {{16, 14}, {18, 6}};
  for (const auto& o : outcomes)
    file.AddItem(4, o[0], rule_model::It(1, {OutcomeRule(o[0], dddw::I16(0), o[1])}), {Named("Zero", dddw::I16(0))});
  static const uint32_t kAllowed[] = {Tag(24)}, kReadOnly[] = {Tag(16)}, kHidden[] = {Tag(18)};
  static const ButtonAction kNothing{ACTION_NONE, nullptr};
  for (uint32_t mayChange : {1u, 0u}) {
    OpenPage({{nullptr, kButtonClass, kPush, BS_PUSHBUTTON}, {nullptr, kButtonClass, kFirst, BS_PUSHBUTTON},
              {nullptr, kButtonClass, kGroup, BS_GROUPBOX}},
             {{kPush, 1, kAllowed, CTL_BUTTON, nullptr, &kNothing, ID_NONE, ID_NONE, nullptr},
              {kFirst, 1, kReadOnly, CTL_BUTTON, nullptr, &kNothing, ID_NONE, ID_NONE, nullptr},
              {kGroup, 1, kHidden, CTL_GROUP, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}},
             mayChange);
    MessageContext context = Context();
    PSHNOTIFY shown{};
    shown.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
    for (int id : {kPush, kFirst, kGroup})
      ctl_GetTypeHandler(Record(id)->type)(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&shown), Record(id),
                                           Record(id)->extra);
    EXPECT_TRUE(Enabled(kPush)) << "allowed stays enabled until the read-only pass " << mayChange;
    EXPECT_EQ(mayChange == 1, Enabled(kFirst)) << "14 shows disabled on a read-only sheet " << mayChange;
    EXPECT_FALSE(Shown(kGroup));
    Close();
  }
}

TEST_F(Buttons, TextsShowValuesStringsAndFileNames) {
  file.AddItem(4, kStamp, NamedItem("Stamp"),
               {Named("Plain", dddw::I16(1)), Named("Logo\rC:\\Stamps\\logo.bmp", dddw::I16(2))});
  Open();
  SetWord(kStamp, DDMTYPE_SHORT, 1);
  static const ValueTextInfo kName{VALUE_TEXT_OPTION, 0}, kString{VALUE_TEXT_STRING, 265};
  static const int32_t kNoFollow = ID_NONE;
  OpenPage({{nullptr, kStaticClass, kValue, SS_LEFT}, {nullptr, kStaticClass, kFixed, SS_LEFT},
            {nullptr, kStaticClass, kFileName, SS_LEFT, TEXT("old")}},
           {{kValue, 1, kStampTag, CTL_VALUE_TEXT, nullptr, &kName, ID_NONE, ID_NONE, nullptr},
            {kFixed, 0, nullptr, CTL_VALUE_TEXT, nullptr, &kString, ID_NONE, ID_NONE, nullptr},
            {kFileName, 1, kStampTag, CTL_FILENAME_TEXT, nullptr, &kNoFollow, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(u"Plain", WindowText(kValue));
  EXPECT_EQ(u"Printing Preferences", WindowText(kFixed));
  EXPECT_EQ(u"", WindowText(kFileName)) << "a name without a carriage return leaves the text empty";
  SetWorking(kStamp, DDMTYPE_SHORT, 2);
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(u"C:\\Stamps\\logo.bmp", WindowText(kFileName));
}

TEST_F(Buttons, ConditionsChangedItemsAndResetButtons) {
  file.AddItem(4, kColour, NamedItem("Colour"), {Named("Auto", dddw::U16(0)), Named("Colour", dddw::U16(1))});
  Open();
  SetWord(kColour, DDMTYPE_WORD, 1);
  SetWord(12, DDMTYPE_SHORT, 7);
  static const ListControlInfo kOptions{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
  OpenPage({{nullptr, kComboBoxClass, kCombo, CBS_DROPDOWNLIST}, {nullptr, kStaticClass, kValue, SS_LEFT},
            {nullptr, kStaticClass, kFixed, SS_LEFT}, {nullptr, kButtonClass, kReset, BS_PUSHBUTTON}},
           {{kCombo, 1, kColourTag, CTL_COMBO, nullptr, &kOptions, ID_NONE, ID_NONE, nullptr},
            {kValue, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
            {kReset, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}});
  MessageContext context = Context();
  struct Case {
    ShowCondition condition;
    bool shown;
  } cases[] = {
      {{kCombo, static_cast<int16_t>(kColour), CONDITION_ITEM, 0, kFixed}, true},
      {{kCombo, static_cast<int16_t>(kColour), CONDITION_ITEM_AND_VALUE, 1, kFixed}, true},
      {{kCombo, static_cast<int16_t>(kColour), CONDITION_ITEM_AND_VALUE, 0, kFixed}, false},
      {{kCombo, 16, CONDITION_ITEM, 0, ID_NONE}, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, ctl_ShowByCondition(&context, page, Record(kValue), &c.condition));
    EXPECT_EQ(c.shown, Shown(kValue));
    if (c.condition.partnerId != ID_NONE) {
      EXPECT_EQ(c.shown, Shown(kFixed)) << "the partner goes with it";
    }
    ctl_SetWindowState(Item(kFixed), DISP_SHOW);
  }

  const uint16_t first[] = {12, 16}, second[] = {18};
  ASSERT_EQ(1, ctl_AddChangedItems(&context, first, 2));
  ASSERT_EQ(1, ctl_AddChangedItems(&context, second, 1));
  ASSERT_NE(nullptr, context.refreshList);
  EXPECT_EQ((std::vector<uint16_t>{12, 16, 18, 0}), std::vector<uint16_t>(context.refreshList, context.refreshList + 4));
  GlobalFree(context.refreshList);
  context.refreshList = nullptr;

  // A button that resets listed settings.
  const uint16_t listed[] = {12, 0};
  EXPECT_EQ(0, ctl_ResetItemsHandler(&context, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), 0, Record(kReset), nullptr,
                                     listed));
  int32_t copies = -1;
  ddm_GetIntValue(12, sheet->working.settings, sheet->working.device, &copies);
  EXPECT_NE(7, copies) << "reset to its default";
  EXPECT_EQ(1, context.refresh);
  EXPECT_EQ(0, ctl_ResetItemsHandler(&context, WM_PAINT, 0, 0, Record(kReset), nullptr, listed));
}

}  // namespace
