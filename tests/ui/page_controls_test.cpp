// Tooltips of a page, the bitmap static placed over a control, and the
// byte-limited texts of edits and combo boxes.
#include <commctrl.h>

#include <string>

#include "../conformance/dialog_template.h"
#include "sheet_fixture.h"
#include "ui/sheet/bitmap_static.h"
#include "ui/sheet/limited_text.h"
#include "ui/sheet/tooltips.h"

namespace {

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct PageControls : SheetResourceTest {
  HWND page = nullptr;
  void SetUp() override {
    SheetResourceTest::SetUp();
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    conf::TemplateBuilder t(WS_POPUP, 200, 100, TEXT("Page"));
    t.Item(conf::kEdit, TEXT(""), 10, ES_AUTOHSCROLL, 5, 5, 80, 12);
    t.Item(conf::kComboBox, TEXT(""), 11, CBS_DROPDOWN, 5, 20, 80, 60);
    t.Item(conf::kStatic, TEXT("picture"), 12, SS_LEFT, 10, 40, 60, 30);
    const std::vector<DWORD> bytes = t.Build();
    page = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, QuietDialog, 0);
    ASSERT_NE(nullptr, page);
  }
  void TearDown() override {
    if (page) DestroyWindow(page);
    SheetResourceTest::TearDown();
  }
  std::u16string TextOf(int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(page, id, text, 64);
    return text;
  }
};

TEST_F(PageControls, TooltipToolsTextsAndRectangles) {
  HWND tip = lst_CreateTooltip(page, 256);
  ASSERT_NE(nullptr, tip);
  EXPECT_EQ(256, SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0));
  EXPECT_EQ(page, GetWindow(tip, GW_OWNER));
  EXPECT_EQ(1, lst_TooltipAddTool(page, tip, 7000, TTF_SUBCLASS, TEXT("Paper")));
  EXPECT_EQ(0, lst_TooltipAddTool(page, tip, 7001, TTF_SUBCLASS, nullptr));
  EXPECT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  EXPECT_EQ(1, lst_TooltipSetText(page, tip, 7000, TTF_SUBCLASS, TEXT("A4 > A3")));
  const RECT place{1, 2, 30, 40};
  EXPECT_EQ(1, lst_TooltipSetRect(page, tip, 7000, TTF_SUBCLASS, &place));
  EXPECT_EQ(0, lst_TooltipSetRect(page, tip, 7000, TTF_SUBCLASS, nullptr));
  WCHAR text[64] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = page;
  info.uId = 7000;
  info.lpszText = text;
  ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(std::u16string(u"A4 > A3"), text);
  EXPECT_EQ(30, info.rect.right);
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(mod_GetResDll()), info.hinst);
  EXPECT_EQ(0, lst_TooltipSetText(page, nullptr, 7000, 0, TEXT("x")));
  HWND plain = lst_CreateTooltip(page, 0);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(-1, SendMessageW(plain, TTM_GETMAXTIPWIDTH, 0, 0));
}

TEST_F(PageControls, BitmapStaticTakesTheReferencePlace) {
  WINDOWPLACEMENT reference{};
  reference.length = sizeof reference;
  ASSERT_TRUE(GetWindowPlacement(GetDlgItem(page, 12), &reference));
  ASSERT_EQ(1, uiu_CreateBitmapStatic(page, 1187, 12, nullptr, WS_EX_CLIENTEDGE));
  HWND made = GetDlgItem(page, 1187);
  ASSERT_NE(nullptr, made);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(made, &placement));
  EXPECT_TRUE(EqualRect(&reference.rcNormalPosition, &placement.rcNormalPosition));
  EXPECT_EQ(static_cast<LONG>(kBitmapStaticStyle), GetWindowLongW(made, GWL_STYLE));
  EXPECT_EQ(WS_EX_CLIENTEDGE, GetWindowLongW(made, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

  const RECT place{3, 4, 23, 14};
  ASSERT_EQ(1, uiu_CreateBitmapStatic(page, 1188, 0, &place, 0));
  ASSERT_TRUE(GetWindowPlacement(GetDlgItem(page, 1188), &placement));
  EXPECT_TRUE(EqualRect(&place, &placement.rcNormalPosition));
  EXPECT_EQ(0, uiu_CreateBitmapStatic(page, 1189, 999, nullptr, 0)) << "no such reference";
  EXPECT_EQ(0, uiu_CreateBitmapStatic(page, 1189, 0, nullptr, 0));
}

TEST_F(PageControls, TextsAreKeptWithinTheirBytes) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  struct Case {
    int id, kind;
    const char16_t* typed;
    int limit;
    int answer;
    const char16_t* kept;
  } cases[] = {
      {10, LIMITED_EDIT, u"abc", 5, LIMITED_OK, u"abc"},
      {10, LIMITED_EDIT, u"ab\u8868\u8868", 5, LIMITED_CUT, u"ab\u8868"},  // 6 bytes: the second is cut whole
      {11, LIMITED_COMBO, u"abcdefg", 4, LIMITED_CUT, u"abcd"},
      // No ANSI form: left as typed for the field's check to name, nothing handed out.
      {11, LIMITED_COMBO, u"\u00E9", 4, LIMITED_HELD, u"\u00E9"},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(page, c.id, reinterpret_cast<const WCHAR*>(c.typed));
    WCHAR out[16] = {'x'};
    EXPECT_EQ(c.answer, uiu_ReadLimitedText(page, c.id, c.limit, out, c.kind)) << (&c - cases);
    EXPECT_EQ(std::u16string(c.kept), TextOf(c.id)) << (&c - cases);
    EXPECT_EQ(c.answer == LIMITED_HELD ? std::u16string() : std::u16string(c.kept), out) << (&c - cases);
  }
  EXPECT_EQ(LIMITED_FAILED, uiu_ReadLimitedText(page, 99, 8, nullptr, LIMITED_EDIT));
  EXPECT_EQ(LIMITED_FAILED, uiu_ReadLimitedText(page, 10, 8, nullptr, 2));
}

}  // namespace
