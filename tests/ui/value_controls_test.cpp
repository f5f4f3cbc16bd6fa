// Numbers set by position: an up-down stepped from the typed value and over
// a negative range, a scroll bar whose range starts below 0 with every
// scroll code in both directions, and a trackbar.
#include "control_page.h"

namespace value_controls_test {

namespace {

using namespace control_page;

constexpr int kEdit = 300, kSpin = 301, kScroll = 302, kTrack = 303;
constexpr uint16_t kShift = 16, kBalance = 18, kLevel = 24;

const uint32_t kShiftTag[] = {Tag(kShift)};
const uint32_t kBalanceTag[] = {Tag(kBalance)};
const uint32_t kLevelTag[] = {Tag(kLevel)};

struct ValueControls : ControlPage {
  void AddRange(uint16_t id, dddw::Value min, dddw::Value max) {
    file.AddItem(4, id, NamedItem("Range", OPT_KIND_RANGE), {Named("min", min), Named("max", max), Named("step", dddw::I16(1))});
  }
  // One click on the up-down: its upper or lower half.
  void Click(bool up) {
    RECT r{};
    GetClientRect(Item(kSpin), &r);
    SendMessageW(Item(kSpin), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, up ? 0 : r.bottom - 1));
    SendMessageW(Item(kSpin), WM_LBUTTONUP, 0, 0);
  }
};

TEST_F(ValueControls, SpinValueTable) {
  struct Case {
    int32_t position, stored;
    int typedValid;
    int32_t typed, min, max;
    int changes;
    int32_t value;
  } cases[] = {
      {4, 3, 0, 0, -20, 20, 1, 4},      // a plain step from the stored value
      {4, 3, 1, 7, -20, 20, 1, 8},      // from the typed value
      {2, 3, 1, 7, -20, 20, 1, 6},
      {3, 3, 0, 0, -20, 20, 0, 0},      // nothing moved, nothing typed
      {3, 3, 1, 3, -20, 20, 0, 0},      // typed the stored value
      {20, 20, 1, 15, -20, 20, 1, 16},  // at the top the step goes on from the typed value
      {-20, -20, 1, -5, -20, 20, 1, -6},  // at the bottom likewise, downwards
      {-19, -20, 1, 19, -20, 20, 1, 20},  // clamped to the range
      {5, 3, 1, -20, -20, 20, 1, -18},
  };
  for (const Case& c : cases) {
    int32_t out = 99;
    EXPECT_EQ(c.changes, ctl_ComputeSpinValue(c.position, c.stored, c.typedValid, c.typed, c.min, c.max, &out))
        << c.position << " " << c.stored << " " << c.typed;
    if (c.changes) {
      EXPECT_EQ(c.value, out) << c.position << " " << c.stored << " " << c.typed;
    }
  }
  ItemValue cell{kShift, DDMTYPE_SHORT, 2, {}}, copy{};
  ASSERT_EQ(1, ctl_CopyIntValue(&cell, -7, &copy));
  int16_t v = 0;
  std::memcpy(&v, copy.cell, sizeof v);
  EXPECT_EQ(-7, v);
  cell.type = DDMTYPE_LONG;
  EXPECT_EQ(0, ctl_CopyIntValue(&cell, 1, &copy));
}

TEST_F(ValueControls, AnUpDownStepsFromTheTypedValueOverANegativeRange) {
  AddRange(kShift, dddw::I16(-20), dddw::I16(20));
  Open();
  SetWord(kShift, DDMTYPE_SHORT, -3);
  static const NumberFormat kWhole{0, 0};
  static const NumberEditInfo kNumber{EDIT_NUMERIC | EDIT_SIGNED, 4, nullptr, &kWhole, 0, nullptr};
  static const EditControlInfo kExtra{&kNumber, nullptr};
  static const UpDownInfo kPlain{0};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}, {UPDOWN_CLASSW, 0, kSpin, UDS_ARROWKEYS}},
           {{kEdit, 1, kShiftTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr},
            {kSpin, 1, kShiftTag, CTL_UPDOWN, nullptr, &kPlain, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(u"-3", WindowText(kEdit));
  EXPECT_EQ(MAKELONG(20, -20), SendMessageW(Item(kSpin), UDM_GETRANGE, 0, 0)) << "minimum in the high word";
  EXPECT_EQ(-3, static_cast<short>(LOWORD(SendMessageW(Item(kSpin), UDM_GETPOS, 0, 0))));

  Click(true);
  EXPECT_EQ(-2, Working(kShift));
  EXPECT_EQ(u"-2", WindowText(kEdit));

  // A value typed but not yet taken: the step starts from it.
  SetWindowTextW(Item(kEdit), TEXT("-12"));
  Click(false);
  EXPECT_EQ(-13, Working(kShift));
  EXPECT_EQ(u"-13", WindowText(kEdit));
  EXPECT_EQ(-13, static_cast<short>(LOWORD(SendMessageW(Item(kSpin), UDM_GETPOS, 0, 0))));

  // At the bottom of the range the control cannot move; a typed value still steps.
  SetWorking(kShift, DDMTYPE_SHORT, -20);
  Notify(PSN_SETACTIVE);
  SetWindowTextW(Item(kEdit), TEXT("-15"));
  Click(false);
  EXPECT_EQ(-16, Working(kShift));
  // Nothing typed: the step at the bottom changes nothing and shows the stored value.
  SetWorking(kShift, DDMTYPE_SHORT, -20);
  Notify(PSN_SETACTIVE);
  Click(false);
  EXPECT_EQ(-20, Working(kShift));
  EXPECT_EQ(u"-20", WindowText(kEdit));

  // A read-only partner edit keeps the up-down from stepping.
  SendMessageW(Item(kEdit), EM_SETREADONLY, TRUE, 0);
  Click(true);
  EXPECT_EQ(-20, Working(kShift));
}

TEST_F(ValueControls, AScrollBarOverMinus50To50) {
  AddRange(kBalance, dddw::I16(-50), dddw::I16(50));
  Open();
  static const ScrollBarInfo kMaxAtTop{SCROLL_MAX_AT_TOP, 10};
  static const ScrollBarInfo kMaxAtBottom{SCROLL_MAX_AT_BOTTOM, 10};
  struct Case {
    const ScrollBarInfo* info;
    int code, position;
    int32_t from, to;
  } cases[] = {
      {&kMaxAtTop, SB_LINEUP, 0, 0, 1},        {&kMaxAtTop, SB_LINEDOWN, 0, 0, -1},
      {&kMaxAtTop, SB_PAGEUP, 0, 0, 10},       {&kMaxAtTop, SB_PAGEDOWN, 0, 0, -10},
      {&kMaxAtTop, SB_TOP, 0, 0, 50},          {&kMaxAtTop, SB_BOTTOM, 0, 0, -50},
      {&kMaxAtTop, SB_PAGEUP, 0, 45, 50},      {&kMaxAtTop, SB_THUMBPOSITION, 70, 0, 20},
      {&kMaxAtTop, SB_THUMBTRACK, 0, 7, -50},  {&kMaxAtTop, SB_ENDSCROLL, 0, 7, 7},
      {&kMaxAtBottom, SB_LINEUP, 0, 0, -1},    {&kMaxAtBottom, SB_LINEDOWN, 0, 0, 1},
      {&kMaxAtBottom, SB_PAGEDOWN, 0, 45, 50}, {&kMaxAtBottom, SB_TOP, 0, 0, -50},
      {&kMaxAtBottom, SB_BOTTOM, 0, 0, 50},    {&kMaxAtBottom, SB_THUMBPOSITION, 100, 0, 50},
  };
  for (const Case& c : cases) {
    SetWord(kBalance, DDMTYPE_SHORT, c.from);
    OpenPage({{nullptr, kScrollBarClass, kScroll, SBS_HORZ}},
             {{kScroll, 1, kBalanceTag, CTL_SCROLLBAR, nullptr, c.info, ID_NONE, ID_NONE, nullptr}});
    int min = -1, max = -1;
    GetScrollRange(Item(kScroll), SB_CTL, &min, &max);
    EXPECT_EQ(0, min);
    EXPECT_EQ(100, max) << "positions 0..100";
    EXPECT_EQ(c.from + 50, GetScrollPos(Item(kScroll), SB_CTL));
    SendMessageW(page, WM_HSCROLL, MAKEWPARAM(c.code, c.position), reinterpret_cast<LPARAM>(Item(kScroll)));
    EXPECT_EQ(c.to, Working(kBalance)) << "code " << c.code << " from " << c.from;
    EXPECT_EQ(c.to + 50, GetScrollPos(Item(kScroll), SB_CTL)) << "the thumb follows";
    Close();
  }
}

TEST_F(ValueControls, ATrackbarTakesItsPosition) {
  file.AddItem(4, kLevel, NamedItem("Level", OPT_KIND_RANGE),
               {Named("min", dddw::Dword(0, 5)), Named("max", dddw::Dword(10, 5)), Named("step", dddw::Dword(1, 5))});
  Open();
  SetWord(kLevel, DDMTYPE_DWORD, 4);
  static const TrackbarInfo kTicks{5, 2, 0};
  OpenPage({{TRACKBAR_CLASSW, 0, kTrack, TBS_AUTOTICKS}},
           {{kTrack, 1, kLevelTag, CTL_TRACKBAR, nullptr, &kTicks, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(0, SendMessageW(Item(kTrack), TBM_GETRANGEMIN, 0, 0));
  EXPECT_EQ(10, SendMessageW(Item(kTrack), TBM_GETRANGEMAX, 0, 0));
  EXPECT_EQ(5, SendMessageW(Item(kTrack), TBM_GETPAGESIZE, 0, 0));
  EXPECT_EQ(6, SendMessageW(Item(kTrack), TBM_GETNUMTICS, 0, 0)) << "a tick every 2 and both ends";
  EXPECT_EQ(4, SendMessageW(Item(kTrack), TBM_GETPOS, 0, 0));
  SendMessageW(Item(kTrack), TBM_SETPOS, TRUE, 7);
  SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(Item(kTrack)));
  EXPECT_EQ(7, Working(kLevel));
  SendMessageW(Item(kTrack), TBM_SETPOS, TRUE, 9);
  SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(Item(kTrack)));
  EXPECT_EQ(7, Working(kLevel)) << "other codes change nothing";
}

}  // namespace

}  // namespace value_controls_test
