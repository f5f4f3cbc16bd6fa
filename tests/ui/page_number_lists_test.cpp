// The page-number list edit of the special-pages dialogs: what typed lists
// become in each special-pages mode, the messages of refused lists, the text
// of stored lists, and a stored list of the longest form kept whole through
// activation, focus changes and leaving the page.
#include "control_page.h"
#include "ui/pages/page_number_lists.h"

// Its own names, apart from the other sources of its unity batch.
namespace page_number_lists_test {

namespace {

using namespace control_page;

constexpr int kEdit = 1632;

struct PageNumberLists : ControlPage {
  void OpenList(int mode) {
    for (uint16_t i = 0; i < PNL_MAX_NUMBERS; ++i)
      file.AddItem(4, static_cast<uint16_t>(kPageListFirstSetting + i), NamedItem("Page", OPT_KIND_RANGE),
                   {Named("min", dddw::U16(1)), Named("max", dddw::U16(65535)), Named("step", dddw::U16(1))});
    OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}},
             {{kEdit, PNL_MAX_NUMBERS, kPageListTags, CTL_EDIT, pnl_ListEditHandler, &kPageListEditExtra, ID_NONE,
               ID_NONE, nullptr}},
             1, [mode](SheetState* state) {
               if (mode >= 1) state->featureWords[0] |= 0x8000000;
               if (mode == 2) state->featureWords[1] |= 1u << (38 - 32);
             });
  }
  void Store(const std::vector<uint16_t>& numbers) {
    for (uint16_t i = 0; i < PNL_MAX_NUMBERS; ++i)
      SetWorking(static_cast<uint16_t>(kPageListFirstSetting + i), DDMTYPE_WORD, i < numbers.size() ? numbers[i] : 0);
  }
  std::vector<int32_t> Stored() {
    std::vector<int32_t> out;
    for (uint16_t i = 0; i < PNL_MAX_NUMBERS; ++i) out.push_back(Working(static_cast<uint16_t>(kPageListFirstSetting + i)));
    return out;
  }
  static std::vector<int32_t> Padded(std::vector<int32_t> v) {
    v.resize(PNL_MAX_NUMBERS, 0);
    return v;
  }
  static std::u16string Numbers(int count, int first, int step) {
    std::u16string s;
    for (int i = 0; i < count; ++i) {
      if (i) s += u",";
      WCHAR n[12];
      wsprintfW(n, TEXT("%d"), first + i * step);
      s += n;
    }
    return s;
  }
};

TEST_F(PageNumberLists, TypedListsInEachMode) {
  struct Case {
    int mode;
    std::u16string text;
    int result;
    std::vector<uint16_t> list;
  } cases[] = {
      {0, u"3,1,2", PNL_ACCEPTED, {3, 1, 2}},
      {1, u"3,1,2", PNL_ACCEPTED, {3, 1, 2}},  // checked sorted, stored as typed
      {2, u"3,1,2", PNL_ACCEPTED, {1, 2, 3}},
      {1, u"1,1", PNL_REPEATED, {}},
      {2, u"2,1,1", PNL_ACCEPTED, {1, 1, 2}},
      {0, u"", PNL_ACCEPTED, {}},
      {0, u",,,", PNL_BAD_CHARS, {}},
      {0, u"1,,2,", PNL_ACCEPTED, {1, 2}},
      {0, u"1 2", PNL_BAD_CHARS, {}},
      {0, u"a", PNL_BAD_CHARS, {}},
      {0, u"1234567890", PNL_BAD_NUMBER, {}},  // ten digits
      {0, u"123456789", PNL_BAD_NUMBER, {}},   // nine digits, beyond the range
      {0, u"000000005", PNL_ACCEPTED, {5}},    // nine digits are read
      {0, u"0000000005", PNL_BAD_NUMBER, {}},  // ten are not
      {0, u"65535", PNL_ACCEPTED, {65535}},
      {0, u"65536", PNL_BAD_NUMBER, {}},
      {0, u"0", PNL_BAD_NUMBER, {}},  // 0 names no page, though the range allows it
      {0, u"5,0,7", PNL_BAD_NUMBER, {}},
      {2, u"5,0,7", PNL_BAD_NUMBER, {}},
      {0, u"-5", PNL_BAD_NUMBER, {}},
      // Tokens that pass the character check but are no page numbers.
      {0, u"1.5", PNL_BAD_NUMBER, {}},
      {0, u"1-3", PNL_BAD_NUMBER, {}},
      {1, u"2,4-6", PNL_BAD_NUMBER, {}},
      {0, Numbers(20, 1, 1), PNL_ACCEPTED, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {0, Numbers(21, 1, 1), PNL_TOO_MANY, {}},
      {0, Numbers(20, 1, 1) + u",,", PNL_ACCEPTED, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (int mode : {0, 1, 2}) {
    Close();
    OpenList(mode);
    MessageContext context = Context();
    for (const Case& c : cases) {
      if (c.mode != mode) continue;
      uint16_t list[PNL_MAX_NUMBERS];
      EXPECT_EQ(c.result, pnl_ParseList(&context, Record(kEdit), reinterpret_cast<const WCHAR*>(c.text.c_str()),
                                        &kPageListEditInfo, list, PNL_MAX_NUMBERS))
          << "mode " << mode << " text " << std::string(c.text.begin(), c.text.end());
      if (c.result != PNL_ACCEPTED) continue;
      std::vector<uint16_t> expected = c.list;
      expected.resize(PNL_MAX_NUMBERS, 0);
      EXPECT_EQ(expected, std::vector<uint16_t>(list, list + PNL_MAX_NUMBERS))
          << "mode " << mode << " text " << std::string(c.text.begin(), c.text.end());
    }
  }
}

TEST_F(PageNumberLists, TheTextOfAList) {
  struct Case {
    std::vector<uint16_t> list;
    int size;
    int result;
    std::u16string text;
  } cases[] = {
      {{5, 0, 7}, 120, 1, u"5"},  // the text ends at the first 0 after a number
      {{0, 5, 7}, 120, 1, u"5,7"},
      {{}, 120, 1, u""},
      {std::vector<uint16_t>(20, 65535), 120, 1, u""},  // the longest form: 119 characters
      {std::vector<uint16_t>(20, 65535), 119, 0, u""},  // no room for its terminator
      {{12, 3}, 5, 1, u"12,3"},
      {{12, 3}, 4, 0, u""},
  };
  for (Case& c : cases) {
    if (c.list.size() == 20) {
      c.text = Numbers(20, 65535, 0);
      ASSERT_EQ(119u, c.text.size());
      if (!c.result) c.text.clear();
    }
    c.list.resize(PNL_MAX_NUMBERS, 0);
    WCHAR text[130];
    EXPECT_EQ(c.result, pnl_FormatList(text, c.size, c.list.data(), PNL_MAX_NUMBERS)) << c.size;
    EXPECT_EQ(c.text, std::u16string(text)) << c.size;
  }
  uint16_t numbers[] = {9, 3, 7, 3, 1, 65535, 2};
  pnl_SortNumbers(numbers, 7);
  EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 3, 7, 9, 65535}), std::vector<uint16_t>(numbers, numbers + 7));
}

// Twenty five-digit numbers need 119 characters: the list is shown, read and
// stored back whole, never cut to the 99 characters a person may type.
TEST_F(PageNumberLists, TheLongestStoredListIsKeptWhole) {
  OpenList(2);
  std::vector<uint16_t> numbers;
  for (uint16_t i = 0; i < 20; ++i) numbers.push_back(static_cast<uint16_t>(10001 + i * 1000));
  Store(numbers);
  const std::u16string expected = Numbers(20, 10001, 1000);
  ASSERT_EQ(119u, expected.size());
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(expected, WindowText(kEdit));
  EXPECT_GE(SendMessageW(Item(kEdit), EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(expected.size()))
      << "the longest list can be typed";
  SetFocus(Item(kEdit));
  SetFocus(page);
  Command(kEdit, EN_KILLFOCUS);
  Notify(PSN_SETACTIVE);
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(0, Notify(PSN_KILLACTIVE)) << "the page may be left";
  std::vector<int32_t> want(numbers.begin(), numbers.end());
  EXPECT_EQ(want, Stored());
  EXPECT_EQ(expected, WindowText(kEdit));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
}

TEST_F(PageNumberLists, RefusedListsShowTheirMessageAndTheStoredListAgain) {
  OpenList(1);
  Store({4, 6});
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(u"4,6", WindowText(kEdit));
  struct Case {
    std::u16string typed;
    const char16_t* message;
  } cases[] = {
      {u"1,1", u"A page number is entered more than once. Enter each page once."},
      {Numbers(21, 1, 1), u"Up to 20 page numbers can be entered."},
      // Past the longest list's 119 characters: read whole, not cut to the
      // good list before it.
      {u"1" + std::u16string(120, u',') + u"x", nullptr},
      {u"1234567890", nullptr},
      {u",,,", nullptr},
  };
  for (const Case& c : cases) {
    const size_t before = winsys::sim::MessageBoxLog().size();
    SetWindowTextW(Item(kEdit), reinterpret_cast<const WCHAR*>(c.typed.c_str()));
    winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(0, Command(kEdit, EN_KILLFOCUS));
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(before + 1, log.size()) << std::string(c.typed.begin(), c.typed.end());
    if (c.message) EXPECT_EQ(c.message, log.back().text);
    else EXPECT_EQ(u"Enter page numbers from 1 up, separated by commas (for example 2,5,9).", log.back().text);  // string 4730
    EXPECT_EQ(u"Printing Preferences", log.back().caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), log.back().flags & MB_ICONMASK);
    EXPECT_EQ(u"4,6", WindowText(kEdit)) << "the stored list again";
    EXPECT_EQ(Item(kEdit), GetFocus());
    EXPECT_EQ(Padded({4, 6}), Stored());
  }

  // A good list is stored as typed (mode 1); an empty one is stored empty when
  // the focus leaves, but leaving the page with it empty is refused.
  SetWindowTextW(Item(kEdit), TEXT("3,1,2"));
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(Padded({3, 1, 2}), Stored());
  SetWindowTextW(Item(kEdit), TEXT(""));
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(Padded({}), Stored());
  const size_t before = winsys::sim::MessageBoxLog().size();
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_NE(0, Notify(PSN_KILLACTIVE)) << "the page is kept";
  ASSERT_EQ(before + 1, winsys::sim::MessageBoxLog().size());
  // A list typed and then the page left stores it.
  SetWindowTextW(Item(kEdit), TEXT("9,8"));
  EXPECT_EQ(0, Notify(PSN_KILLACTIVE));
  EXPECT_EQ(Padded({9, 8}), Stored());
}

TEST_F(PageNumberLists, ADisabledEditIsNeitherStoredNorChecked) {
  OpenList(0);
  Store({2});
  Notify(PSN_SETACTIVE);
  EnableWindow(Item(kEdit), FALSE);
  SetWindowTextW(Item(kEdit), TEXT(""));
  MessageContext context = Context();
  EXPECT_EQ(PNL_DISABLED, pnl_StoreList(&context, Record(kEdit), &kPageListEditInfo));
  EXPECT_EQ(0, pnl_Validate(&context, WM_NOTIFY, Record(kEdit), &kPageListEditInfo, 1));
  EXPECT_EQ(Padded({2}), Stored());
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());

  // While Cancel runs nothing is checked, not even an empty enabled edit.
  EnableWindow(Item(kEdit), TRUE);
  context.buttonAction = ACTION_CANCEL;
  EXPECT_EQ(0, pnl_Validate(&context, WM_NOTIFY, Record(kEdit), &kPageListEditInfo, 1));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(PNL_FAILED, pnl_ParseList(nullptr, Record(kEdit), TEXT("1"), &kPageListEditInfo, nullptr, 0));
}

}  // namespace

}  // namespace page_number_lists_test
