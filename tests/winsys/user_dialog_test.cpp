// A dialog with one of each standard control run by a UI script: the
// notifications arrive in the order the conformance checks hold Windows to,
// and the modal loop fails loudly when the test gave it nothing to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <winsys/resources.h>
#include <winsys/sim.h>

#include "../conformance/dialog_template.h"

// Its own names, apart from the other sources of its unity batch.
namespace user_dialog_test {

namespace {

using namespace winsys::sim;
using conf::TemplateBuilder;

enum { kEdit = 1001, kCheck, kRadio1, kRadio2, kList, kCombo, kScroll, kNumber, kLabel };

std::vector<DWORD> SessionTemplate() {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 160, TEXT("Tolv session"));
  t.Item(conf::kEdit, TEXT(""), kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  t.Item(conf::kButton, TEXT("Check"), kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 24, 60, 10);
  t.Item(conf::kButton, TEXT("One"), kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 36, 60, 10);
  t.Item(conf::kButton, TEXT("Two"), kRadio2, BS_AUTORADIOBUTTON, 8, 48, 60, 10);
  t.Item(conf::kListBox, TEXT(""), kList,
         LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_TABSTOP | WS_GROUP, 100, 8, 80, 40);
  t.Item(conf::kComboBox, TEXT(""), kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 100, 52, 80, 60);
  t.Item(conf::kScrollBar, TEXT(""), kScroll, SBS_HORZ, 8, 64, 80, 10);
  t.Item(conf::kEdit, TEXT(""), kNumber, ES_NUMBER | WS_TABSTOP, 8, 80, 40, 12);
  t.Item(conf::kStatic, TEXT("Label"), kLabel, SS_LEFT | SS_NOTIFY, 60, 80, 40, 8);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 110, 140, 50, 14);
  t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 140, 50, 14);
  return t.Build();
}

// What the dialog procedure heard, as "message id code" lines.
std::vector<std::string> g_heard;

INT_PTR CALLBACK SessionProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      g_heard.push_back("init");
      for (const WCHAR* w : {TEXT("pear"), TEXT("apple"), TEXT("fig")})
        SendDlgItemMessageW(h, kList, LB_ADDSTRING, 0, (LPARAM)w);
      for (const WCHAR* w : {TEXT("A4"), TEXT("Letter"), TEXT("Legal")})
        SendDlgItemMessageW(h, kCombo, CB_ADDSTRING, 0, (LPARAM)w);
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
      SetScrollInfo(GetDlgItem(h, kScroll), SB_CTL, &si, FALSE);
      return TRUE;
    }
    case WM_MEASUREITEM:
      g_heard.push_back("measure " + std::to_string(((MEASUREITEMSTRUCT*)lp)->CtlID));
      ((MEASUREITEMSTRUCT*)lp)->itemHeight = 14;
      return TRUE;
    case WM_COMMAND:
      g_heard.push_back("command " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(h, LOWORD(wp));
      return TRUE;
    case WM_HELP:
      g_heard.push_back("help " + std::to_string(((HELPINFO*)lp)->iCtrlId));
      return TRUE;
    case WM_HSCROLL:
      g_heard.push_back("hscroll " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
      if (LOWORD(wp) == SB_THUMBPOSITION) SetScrollPos((HWND)lp, SB_CTL, HIWORD(wp), TRUE);
      return TRUE;
  }
  return FALSE;
}

std::string Command(int id, int code) { return "command " + std::to_string(id) + " " + std::to_string(code); }

INT_PTR RunSession(HWND owner = nullptr) {
  static std::vector<DWORD> tmpl;
  tmpl = SessionTemplate();
  return DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), owner, SessionProc, 0);
}

TEST(UserDialog, ScriptedSessionWithEveryControl) {
  g_heard.clear();
  HWND seen = nullptr;
  ScriptUi({
      ui::Type(kEdit, u"hi"),
      ui::Click(kCheck),
      ui::Click(kRadio2),
      ui::Select(kList, u"fig"),
      ui::DoubleClick(kList, 0),
      ui::Select(kCombo, 2),
      ui::Scroll(kScroll, SB_THUMBPOSITION, 40),
      ui::Type(kNumber, u"7a8"),
      ui::Click(kLabel),
      ui::Check([&seen](HWND dlg) {
        seen = dlg;
        WCHAR text[16];
        GetDlgItemTextW(dlg, kEdit, text, 16);
        EXPECT_EQ(std::u16string(text), u"hi");
        GetDlgItemTextW(dlg, kNumber, text, 16);
        EXPECT_EQ(std::u16string(text), u"78");
        EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), (UINT)BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), (UINT)BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageW(dlg, kList, LB_GETCURSEL, 0, 0), 0);  // the double-clicked apple
        GetDlgItemTextW(dlg, kCombo, text, 16);
        EXPECT_EQ(std::u16string(text), u"Legal");  // the third added: this combo box does not sort
        EXPECT_EQ(GetScrollPos(GetDlgItem(dlg, kScroll), SB_CTL), 40);
      }),
      ui::Ok(),
  });
  EXPECT_EQ(RunSession(), IDOK);
  EXPECT_EQ(PendingUiSteps(), 0u);
  EXPECT_TRUE(FailedUiSteps().empty());
  EXPECT_FALSE(IsWindow(seen));
  const std::vector<std::string> expected = {
      "measure " + std::to_string(kList),  // before WM_INITDIALOG
      "init",
      Command(kEdit, EN_SETFOCUS),  // the first tab stop takes the focus after WM_INITDIALOG
      // Typing: one change per key.
      Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE), Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE),
      // A click moves the focus first.
      Command(kEdit, EN_KILLFOCUS), Command(kCheck, BN_CLICKED),
      Command(kRadio2, BN_CLICKED),
      Command(kList, LBN_SETFOCUS), Command(kList, LBN_SELCHANGE),
      Command(kList, LBN_SELCHANGE), Command(kList, LBN_DBLCLK),
      Command(kList, LBN_KILLFOCUS), Command(kCombo, CBN_SETFOCUS),
      Command(kCombo, CBN_DROPDOWN), Command(kCombo, CBN_SELCHANGE), Command(kCombo, CBN_SELENDOK),
      Command(kCombo, CBN_CLOSEUP),
      "hscroll " + std::to_string(SB_THUMBPOSITION) + " 40", "hscroll " + std::to_string(SB_ENDSCROLL) + " 0",
      Command(kCombo, CBN_SELENDCANCEL), Command(kCombo, CBN_KILLFOCUS), Command(kNumber, EN_SETFOCUS),
      Command(kNumber, EN_UPDATE), Command(kNumber, EN_CHANGE), Command(kNumber, EN_UPDATE), Command(kNumber, EN_CHANGE),
      Command(kLabel, STN_CLICKED),  // a static takes no focus
      Command(kNumber, EN_KILLFOCUS), Command(IDOK, BN_CLICKED),
  };
  EXPECT_EQ(g_heard, expected);
}

// The owner of an owner-drawn control draws on a DC that holds the
// control's font (the dialog's, which WM_SETFONT gave every control) and the
// text colour the dialog set answering the control's WM_CTLCOLOR* message
// (a combo box's field asks as an edit), for every kind of control and every
// drawing action: a painted control, a pushed or focused button, a list
// tabbed to before it has a selection (the focus on its first row), a
// picked row.
std::map<std::pair<UINT, UINT>, int> g_draws, g_wrongFont, g_wrongColour;  // by (CtlType, itemAction)
std::vector<std::pair<UINT, UINT>> g_listFocus;                            // (itemID, itemState) of ODA_FOCUS

COLORREF ColourFor(UINT ctlColor) { return RGB(ctlColor & 0xFF, 10, 20); }

INT_PTR CALLBACK OwnerDrawProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageW(h, kList, LB_ADDSTRING, 0, (LPARAM)TEXT("pear"));
      SendDlgItemMessageW(h, kList, LB_ADDSTRING, 0, (LPARAM)TEXT("fig"));
      SendDlgItemMessageW(h, kCombo, CB_ADDSTRING, 0, (LPARAM)TEXT("A4"));
      SendDlgItemMessageW(h, kCombo, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_MEASUREITEM:
      ((MEASUREITEMSTRUCT*)lp)->itemHeight = 14;
      return TRUE;
    case WM_CTLCOLORBTN: case WM_CTLCOLORSTATIC: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
      SetTextColor((HDC)wp, ColourFor(msg));
      return (INT_PTR)GetStockObject(WHITE_BRUSH);
    case WM_DRAWITEM: {
      const auto* dis = (const DRAWITEMSTRUCT*)lp;
      const auto key = std::make_pair(dis->CtlType, dis->itemAction);
      ++g_draws[key];
      const HGDIOBJ font = (HGDIOBJ)SendMessageW(dis->hwndItem, WM_GETFONT, 0, 0);
      if (!font || GetCurrentObject(dis->hDC, OBJ_FONT) != font) ++g_wrongFont[key];
      const std::map<UINT, UINT> asks = {{ODT_BUTTON, WM_CTLCOLORBTN}, {ODT_STATIC, WM_CTLCOLORSTATIC},
                                         {ODT_LISTBOX, WM_CTLCOLORLISTBOX}, {ODT_COMBOBOX, WM_CTLCOLOREDIT}};
      if (GetTextColor(dis->hDC) != ColourFor(asks.at(dis->CtlType))) ++g_wrongColour[key];
      if (dis->CtlType == ODT_LISTBOX && dis->itemAction == ODA_FOCUS) g_listFocus.emplace_back(dis->itemID, dis->itemState);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) EndDialog(h, IDOK);
      return TRUE;
  }
  return FALSE;
}

TEST(UserDialog, OwnerDrawnControlsDrawWithTheirFontAndColours) {
  g_draws.clear();
  g_wrongFont.clear();
  g_wrongColour.clear();
  g_listFocus.clear();
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 160, TEXT("Owner drawn"));
  t.Item(conf::kButton, TEXT("Drawn"), kCheck, BS_OWNERDRAW | WS_TABSTOP, 8, 8, 60, 14);
  t.Item(conf::kStatic, TEXT(""), kLabel, SS_OWNERDRAW, 8, 28, 60, 14);
  t.Item(conf::kListBox, TEXT(""), kList, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_TABSTOP, 100, 8, 80, 40);
  t.Item(conf::kComboBox, TEXT(""), kCombo, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | WS_TABSTOP,
         100, 52, 80, 60);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 140, 50, 14);
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  ScriptUi({ui::Click(kCheck), ui::Tab(), ui::Select(kList, 1), ui::Click(IDOK)});
  DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, OwnerDrawProc, 0);
  EXPECT_TRUE(FailedUiSteps().empty());
  const std::pair<UINT, UINT> drawn[] = {
      {ODT_BUTTON, ODA_DRAWENTIRE}, {ODT_BUTTON, ODA_SELECT},      {ODT_BUTTON, ODA_FOCUS},
      {ODT_STATIC, ODA_DRAWENTIRE}, {ODT_LISTBOX, ODA_DRAWENTIRE}, {ODT_LISTBOX, ODA_SELECT},
      {ODT_LISTBOX, ODA_FOCUS},     {ODT_COMBOBOX, ODA_DRAWENTIRE},
  };
  for (const auto& key : drawn) {
    SCOPED_TRACE("control type " + std::to_string(key.first) + ", action " + std::to_string(key.second));
    EXPECT_GT(g_draws[key], 0);
    EXPECT_EQ(g_wrongFont[key], 0);
    EXPECT_EQ(g_wrongColour[key], 0);
  }
  ASSERT_FALSE(g_listFocus.empty());
  EXPECT_EQ(g_listFocus.front(), std::make_pair(0u, (UINT)ODS_FOCUS));
}

// The texts an owner draws into its items are kept per control and item with
// the box they take: a row's text placed by the text alignment, a text
// clipped to a rectangle, a line DrawTextW cut with its ellipsis, a focus
// mark at the current position on its baseline, as wide as its advances; a
// focus drawn alone adds to the drawing before it, a row drawn again
// replaces its texts, and only drawings after a serial are handed out again.
INT_PTR CALLBACK TextsProc(HWND, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_MEASUREITEM) ((MEASUREITEMSTRUCT*)lp)->itemHeight = 16;
  if (msg == WM_DRAWITEM) {
    const auto* dis = (const DRAWITEMSTRUCT*)lp;
    const RECT& r = dis->rcItem;
    if (dis->itemAction == ODA_FOCUS) {
      if (dis->CtlType == ODT_BUTTON) return TRUE;  // the button's focus draws nothing
      const INT advance[1] = {9};
      MoveToEx(dis->hDC, r.left + 5, r.top + 12, nullptr);
      SetTextAlign(dis->hDC, TA_UPDATECP | TA_BASELINE);
      ExtTextOutW(dis->hDC, 0, 0, 0, nullptr, TEXT("*"), 1, advance);
      SetTextAlign(dis->hDC, TA_LEFT | TA_TOP);
    } else if (dis->CtlType == ODT_BUTTON) {
      RECT place{r.left, r.top, r.left + 30, r.bottom};
      DrawTextW(dis->hDC, TEXT("Long caption"), -1, &place, DT_SINGLELINE | DT_END_ELLIPSIS);
    } else {
      WCHAR text[32] = {};
      SendMessageW(dis->hwndItem, LB_GETTEXT, dis->itemID, (LPARAM)text);
      SetTextAlign(dis->hDC, TA_RIGHT);
      ExtTextOutW(dis->hDC, r.right - 2, r.top + 1, ETO_CLIPPED, &r, text, (UINT)lstrlenW(text), nullptr);
      SetTextAlign(dis->hDC, TA_LEFT);
    }
  }
  return msg == WM_INITDIALOG || msg == WM_MEASUREITEM || msg == WM_DRAWITEM;
}

TEST(UserDialog, TheTextsDrawnIntoOwnerDrawnItemsAreKept) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 220, 160, TEXT("Texts"));
  t.Item(conf::kListBox, TEXT(""), kList, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_TABSTOP, 8, 8, 80, 40);
  t.Item(conf::kButton, TEXT("Drawn"), kCheck, BS_OWNERDRAW | WS_TABSTOP, 100, 8, 60, 14);
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, TextsProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND list = GetDlgItem(dlg, kList), button = GetDlgItem(dlg, kCheck);
  for (const WCHAR* row : {TEXT("pear"), TEXT("fig")}) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)row);
  const uint64_t before = OwnerDrawnItems().empty() ? 0 : OwnerDrawnItems().back().serial;
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::vector<OwnerDrawnItem> items = OwnerDrawnItems(before);
  ASSERT_EQ(items.size(), 3u);
  std::map<std::pair<HWND, UINT>, OwnerDrawnItem> byItem;
  for (const auto& item : items) byItem[{item.control, item.item}] = item;
  const OwnerDrawnItem& fig = byItem[{list, 1}];
  ASSERT_EQ(fig.texts.size(), 1u);
  EXPECT_EQ(fig.texts[0].text, u"fig");
  SIZE size{};
  HDC dc = GetDC(list);
  SelectObject(dc, (HGDIOBJ)SendMessageW(list, WM_GETFONT, 0, 0));
  GetTextExtentPoint32W(dc, TEXT("fig"), 3, &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(list, dc);
  EXPECT_EQ(fig.texts[0].box.right, fig.rect.right - 2);
  EXPECT_EQ(fig.texts[0].box.left, fig.rect.right - 2 - size.cx);
  EXPECT_EQ(fig.texts[0].box.top, fig.rect.top + 1);
  EXPECT_TRUE(fig.texts[0].clipped);
  EXPECT_EQ(fig.texts[0].clip.left, fig.rect.left);
  EXPECT_FALSE(fig.texts[0].ellipsis);
  const OwnerDrawnItem& caption = byItem[{button, 0}];
  ASSERT_EQ(caption.texts.size(), 1u);
  EXPECT_TRUE(caption.texts[0].ellipsis);
  EXPECT_EQ(caption.texts[0].text.substr(caption.texts[0].text.size() - 3), u"...");
  EXPECT_LE(caption.texts[0].box.right, caption.rect.left + 30);
  // Only the row drawn anew comes again; the focus drawn alone joins it.
  const uint64_t drawn = OwnerDrawnItems().back().serial;
  SetFocus(list);
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  items = OwnerDrawnItems(drawn);
  ASSERT_FALSE(items.empty());
  for (const auto& item : items) EXPECT_EQ(item.control, list);
  EXPECT_EQ(items.back().item, 1u);
  ASSERT_FALSE(items.back().texts.empty());
  EXPECT_EQ(items.back().texts.front().text, u"fig");
  // A focus drawn alone adds what it draws to its row's drawing (its mark
  // at the current position, on its baseline, as wide as its advance says);
  // one that draws nothing (the button's) leaves its item's drawing as it was.
  const uint64_t selected = OwnerDrawnItems().back().serial;
  SetFocus(button);
  std::vector<std::u16string> texts;
  RECT mark{}, row{};
  for (const auto& item : OwnerDrawnItems(selected))
    if (item.control == list && item.item == 1) {
      for (const auto& text : item.texts) texts.push_back(text.text);
      if (!item.texts.empty()) mark = item.texts.back().box, row = item.rect;
    }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"fig", u"*"}));
  EXPECT_EQ(mark.left, row.left + 5);
  EXPECT_EQ(mark.right, row.left + 5 + 9);
  EXPECT_EQ(mark.top, row.top + 12 - metrics.tmAscent);
  bool captionKept = false;
  for (const auto& item : OwnerDrawnItems()) captionKept = captionKept || (item.control == button && !item.texts.empty());
  EXPECT_TRUE(captionKept);
  DestroyWindow(dlg);
  for (const auto& item : OwnerDrawnItems()) EXPECT_NE(item.control, list) << "gone with its window";
}

// OK is a person's click on the OK button, whatever its id (the default push
// button when there is no IDOK): the field loses the focus first. A message
// box that comes up as it does takes the mouse: the button is let go
// unclicked, not left pushed.
constexpr int kOwnOk = 1092;
bool g_warnOnLeave = false;

INT_PTR CALLBACK OwnOkProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == kEdit && HIWORD(wp) == EN_KILLFOCUS && g_warnOnLeave)
    MessageBoxW(h, TEXT("Not so"), TEXT("Check"), MB_OK);
  if (msg == WM_COMMAND && LOWORD(wp) == kOwnOk) {
    g_heard.push_back(Command(kOwnOk, HIWORD(wp)));
    EndDialog(h, kOwnOk);
    return TRUE;
  }
  return SessionProc(h, msg, wp, lp);
}

TEST(UserDialog, OkIsAClickOnTheDefaultButton) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 160, TEXT("Own OK"));
  t.Item(conf::kEdit, TEXT(""), kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  t.Item(conf::kButton, TEXT("OK"), kOwnOk, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 110, 140, 50, 14);
  t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 140, 50, 14);
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  g_heard.clear();
  ScriptUi({ui::Ok()});
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, OwnOkProc, 0), kOwnOk);
  const std::vector<std::string> clicked = {"init", Command(kEdit, EN_SETFOCUS), Command(kEdit, EN_KILLFOCUS),
                                            Command(kOwnOk, BN_CLICKED)};
  EXPECT_EQ(g_heard, clicked);
  g_heard.clear();
  g_warnOnLeave = true;
  ScriptMessageBoxes({IDOK});
  ScriptUi({ui::Ok(), ui::Check([](HWND dlg) {
              EXPECT_TRUE(IsWindowVisible(dlg)) << "OK was not clicked";
              EXPECT_EQ(SendDlgItemMessageW(dlg, kOwnOk, BM_GETSTATE, 0, 0) & BST_PUSHED, (LRESULT)0);
              EXPECT_EQ(GetCapture(), nullptr);
            }),
            ui::Cancel()});
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, OwnOkProc, 0), IDCANCEL);
  g_warnOnLeave = false;
  EXPECT_EQ(PendingUiSteps(), 0u);
  EXPECT_EQ(MessageBoxCount(), 1u);
}

TEST(UserDialog, EscapeAndEnterThroughTheDialogManager) {
  g_heard.clear();
  ScriptUi({ui::Key(VK_ESCAPE)});
  EXPECT_EQ(RunSession(), IDCANCEL);
  g_heard.clear();
  ScriptUi({ui::Tab(), ui::Tab(), ui::Key(VK_RETURN)});  // Enter on a radio button: the default button
  EXPECT_EQ(RunSession(), IDOK);
  ScriptUi({ui::Tab(true), ui::Key(VK_RETURN)});  // Shift+Tab from the edit reaches Cancel, which takes the default
  EXPECT_EQ(RunSession(), IDCANCEL);
}

// A dialog with a page in it (a nested dialog, as a property sheet's tab)
// run by a person's keys: after each Tab one push button shows as the
// default, the page's among them (the focused push button, else OK), and
// Enter on the list presses OK, the one shown.
enum { kPageEdit = 2001, kDetails, kPaper, kPageList };
HWND g_page = nullptr;

INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

INT_PTR CALLBACK PagedProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    TemplateBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL, 200, 120, TEXT(""));
    page.Item(conf::kEdit, TEXT(""), kPageEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
    page.Item(conf::kButton, TEXT("Details..."), kDetails, BS_PUSHBUTTON | WS_TABSTOP, 8, 24, 60, 14);
    page.Item(conf::kButton, TEXT("Paper..."), kPaper, BS_PUSHBUTTON | WS_TABSTOP, 8, 42, 60, 14);
    page.Item(conf::kListBox, TEXT(""), kPageList, WS_BORDER | WS_TABSTOP, 8, 60, 80, 40);
    static std::vector<DWORD> tmpl;
    tmpl = page.Build();
    g_page = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), h, PageProc, 0);
    SetFocus(GetDlgItem(g_page, kPageEdit));
    return FALSE;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    g_heard.push_back(Command(LOWORD(wp), BN_CLICKED));
    if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(h, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// The paged dialog's frame: OK (its default) and Cancel; PagedProc adds the page.
const std::vector<DWORD>& SheetTemplate() {
  static const std::vector<DWORD> tmpl = [] {
    TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 160, TEXT("Sheet"));
    t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 140, 50, 14);
    t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 140, 50, 14);
    return t.Build();
  }();
  return tmpl;
}

// The ids of the paged dialog's push buttons shown as the default.
std::vector<int> ShownDefaults(HWND dlg) {
  std::vector<int> shown;
  for (HWND b :
       {GetDlgItem(dlg, IDOK), GetDlgItem(dlg, IDCANCEL), GetDlgItem(g_page, kDetails), GetDlgItem(g_page, kPaper)})
    if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) shown.push_back(GetDlgCtrlID(b));
  return shown;
}

TEST(UserDialog, OneDefaultButtonAcrossAPage) {
  const std::vector<DWORD>& tmpl = SheetTemplate();
  std::vector<int> focused;
  auto oneDefault = ui::Check([&focused](HWND dlg) {
    HWND focus = GetFocus();
    focused.push_back(GetDlgCtrlID(focus));
    const bool onButton = (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) ||
                          (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(ShownDefaults(dlg), std::vector<int>{onButton ? GetDlgCtrlID(focus) : IDOK})
        << "focus on " << GetDlgCtrlID(focus);
  });
  g_heard.clear();
  ScriptUi({oneDefault, ui::Tab(), oneDefault, ui::Tab(), oneDefault, ui::Tab(), oneDefault, ui::Key(VK_RETURN)});
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, PagedProc, 0), IDOK);
  EXPECT_TRUE(FailedUiSteps().empty());
  EXPECT_EQ(focused, (std::vector<int>{kPageEdit, kDetails, kPaper, kPageList}));
  EXPECT_EQ(g_heard, std::vector<std::string>{Command(IDOK, BN_CLICKED)});
}

// A person's click moves the default border as Tab does: a push button
// pressed shows as the default, an edit, a list or a combo clicked gives it
// back to the dialog's default. The application's own SetFocus leaves it.
TEST(UserDialog, AClickMovesTheDefaultButtonAsTabDoes) {
  const std::vector<DWORD>& tmpl = SheetTemplate();
  auto shown = [](int expected) {
    return ui::Check([expected](HWND dlg) {
      EXPECT_EQ(ShownDefaults(dlg), std::vector<int>{expected}) << "focus on " << GetDlgCtrlID(GetFocus());
    });
  };
  const auto setFocus = [](int id) { return ui::Check([id](HWND) { SetFocus(GetDlgItem(g_page, id)); }); };
  g_heard.clear();
  const auto fillList = ui::Check([](HWND) { SendDlgItemMessageW(g_page, kPageList, LB_ADDSTRING, 0, (LPARAM)TEXT("row")); });
  ScriptUi({fillList, ui::Click(kDetails), shown(kDetails), ui::Click(kPageEdit), shown(IDOK),       // a button, an edit
            ui::Click(kPaper), shown(kPaper), ui::Type(kPageEdit, u"x"), shown(IDOK),      // typing clicks the edit
            ui::Click(kDetails), ui::Select(kPageList, 0), shown(IDOK),                    // a list's row
            ui::Click(kDetails), ui::Click(kPageList), shown(IDOK),                        // the list itself
            setFocus(kPaper), shown(IDOK), ui::Click(kPaper), setFocus(kPageEdit), shown(kPaper),
            ui::Click(kPageEdit), ui::Key(VK_RETURN)});
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, PagedProc, 0), IDOK);
  EXPECT_TRUE(FailedUiSteps().empty());
}

// A field without ES_AUTOHSCROLL never scrolls: what a person types past its
// right edge is refused key by key (EN_MAXTEXT each), a paste keeps what
// fits; the same text in a field that scrolls is taken whole.
int g_maxTexts = 0;

INT_PTR CALLBACK WidthProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wp) == EN_MAXTEXT) ++g_maxTexts;
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) EndDialog(h, IDOK);
  return msg == WM_INITDIALOG;
}

TEST(UserDialog, AFieldThatDoesNotScrollTakesOnlyItsWidth) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 160, TEXT("Width"));
  t.Item(conf::kEdit, TEXT(""), kEdit, WS_BORDER | WS_TABSTOP, 8, 8, 40, 12);
  t.Item(conf::kEdit, TEXT(""), kNumber, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 24, 40, 12);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 140, 50, 14);
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  const std::u16string typed = u"A long header text typed past the edge of its field";
  LONG measured = -1;
  // The text's width in the field's own font, and the width it is drawn in.
  auto widths = [](HWND edit, const std::u16string& text, LONG& shown) {
    RECT r{};
    SendMessageW(edit, EM_GETRECT, 0, (LPARAM)&r);
    shown = r.right - r.left;
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(edit, WM_GETFONT, 0, 0));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return size.cx;
  };
  auto check = ui::Check([&](HWND dlg) {
    HWND edit = GetDlgItem(dlg, kEdit);
    LONG shown = 0;
    measured = widths(edit, u"A", shown);
    if (measured == 0) return;  // a layer without fonts measures nothing: nothing fills a width
    WCHAR text[80] = {};
    const int kept = GetWindowTextW(edit, text, 80);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, (int)typed.size());
    EXPECT_LE(widths(edit, std::u16string(text, text + kept), shown), shown);
    EXPECT_EQ(g_maxTexts, (int)typed.size() - kept);
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dlg, kNumber)), (int)typed.size());
    // A paste keeps the start that fits.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)typed.c_str());
    const int pasted = GetWindowTextLengthW(edit);
    EXPECT_LE(widths(edit, typed.substr(0, pasted), shown), shown);
    EXPECT_GT(widths(edit, typed.substr(0, pasted + 1), shown), shown);
  });
  g_maxTexts = 0;
  ScriptUi({ui::Type(kEdit, typed), ui::Type(kNumber, typed), check, ui::Ok()});
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, WidthProc, 0), IDOK);
  EXPECT_TRUE(FailedUiSteps().empty());
  if (measured == 0) GTEST_SKIP() << "no fonts to measure text with";
}

// The width of `count` characters of `text` from `from` in an edit's font.
LONG EditTextWidth(HWND edit, const std::u16string& text, size_t from, size_t count) {
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(edit, WM_GETFONT, 0, 0));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str() + from, (int)count, &size);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return size.cx;
}

LONG ShownTextWidth(HWND edit) {
  RECT r{};
  SendMessageW(edit, EM_GETRECT, 0, (LPARAM)&r);
  return r.right - r.left;
}

// A field that scrolls moves its text on by a third of its width, not only
// until the caret fits: typed past the right edge, the caret then stands a
// third of the width short of it (one character less would leave it
// further); moved left of the first character shown, a third of the width
// comes into view before it.
TEST(UserDialog, AFieldScrollsAThirdOfItsWidthPastItsCaret) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 220, 160, TEXT("Scroll"));
  t.Item(conf::kEdit, TEXT(""), kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, WidthProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND edit = GetDlgItem(dlg, kEdit);
  const std::u16string typed = u"A long header text typed past the edge of its field, and typed on further still";
  if (EditTextWidth(edit, typed, 0, 1) == 0) {
    DestroyWindow(dlg);
    GTEST_SKIP() << "no fonts to measure text with";
  }
  const LONG width = ShownTextWidth(edit), third = width / 3;
  auto first = [&] { return (size_t)SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0); };
  auto caret = [&] {
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, 0, (LPARAM)&end);
    return (size_t)end;
  };
  SetFocus(edit);
  size_t typedTo = 0;
  while (typedTo < typed.size() && first() == 0) SendMessageW(edit, WM_CHAR, typed[typedTo++], 1);
  ASSERT_GT(first(), 0u) << "the text never passed the edge";
  ASSERT_EQ(caret(), typedTo);
  EXPECT_LE(EditTextWidth(edit, typed, first(), typedTo - first()), width - third);
  EXPECT_GT(EditTextWidth(edit, typed, first() - 1, typedTo - first() + 1), width - third);
  for (; typedTo < typed.size(); ++typedTo) SendMessageW(edit, WM_CHAR, typed[typedTo], 1);
  const size_t shownFrom = first();
  ASSERT_GT(shownFrom, 1u);
  while (caret() >= shownFrom) SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 1);
  const size_t at = caret();
  ASSERT_LT(first(), at);
  EXPECT_GE(EditTextWidth(edit, typed, first(), at - first()), third);
  EXPECT_LT(EditTextWidth(edit, typed, first() + 1, at - first() - 1), third);
  DestroyWindow(dlg);
}

// A paste cut to a field's width keeps a character of two halves whole or
// leaves it out: never its first half alone (whatever the text before it
// moves the edge to, and whichever first half it has, the lowest and the
// highest too), and no whole one less than fits.
TEST(UserDialog, APasteCutToAFieldsWidthKeepsACharacterOfTwoHalvesWhole) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 220, 160, TEXT("Halves"));
  t.Item(conf::kEdit, TEXT(""), kEdit, WS_BORDER | WS_TABSTOP, 8, 8, 40, 12);
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, WidthProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND edit = GetDlgItem(dlg, kEdit);
  const LONG shown = ShownTextWidth(edit);
  // U+10000, a mathematical capital A (U+1D400) and U+10FFFF.
  for (const std::u16string pair : {u"\U00010000", u"\U0001D400", u"\U0010FFFF"}) {
    std::u16string pairs;
    for (int i = 0; i < 40; ++i) pairs += pair;
    if (EditTextWidth(edit, pairs, 0, 2) == 0) {
      DestroyWindow(dlg);
      GTEST_SKIP() << "no fonts to measure text with";
    }
    for (const std::u16string before : {u"", u"i", u"ii", u"iii", u"W"}) {
      SCOPED_TRACE(testing::Message() << std::hex << (int)pair[0] << std::dec << ", " << before.size()
                                      << " characters before");
      const std::u16string pasted = before + pairs;
      SetWindowTextW(edit, TEXT(""));
      SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)pasted.c_str());
      std::u16string kept(pasted.size() + 1, u'\0');
      kept.resize((size_t)GetWindowTextW(edit, &kept[0], (int)kept.size()));
      ASSERT_GT(kept.size(), before.size() + 1) << "the field holds no character of two halves";
      EXPECT_LT(kept.size(), pasted.size());
      EXPECT_EQ((kept.size() - before.size()) % 2, 0u);
      EXPECT_GT(EditTextWidth(edit, pasted, 0, kept.size() + 2), shown) << "one more pair would have fit";
    }
  }
  DestroyWindow(dlg);
}

// A list box with a border shows the rows its border holds (five rows high
// less a pixel: four), draws each row inside its border and left of its
// scroll bar, and its scroll bar follows its rows and moves them.
std::vector<RECT> g_rows;

INT_PTR CALLBACK RowsProc(HWND, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_MEASUREITEM) ((MEASUREITEMSTRUCT*)lp)->itemHeight = 14;
  if (msg == WM_DRAWITEM && ((DRAWITEMSTRUCT*)lp)->itemAction == ODA_DRAWENTIRE) g_rows.push_back(((DRAWITEMSTRUCT*)lp)->rcItem);
  return msg == WM_INITDIALOG || msg == WM_MEASUREITEM || msg == WM_DRAWITEM;
}

TEST(UserDialog, AListDrawsItsRowsInsideItsBorderBesideItsScrollBar) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 220, 160, TEXT("Rows"));
  static std::vector<DWORD> tmpl;
  tmpl = t.Build();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, RowsProc, 0);
  ASSERT_NE(dlg, nullptr);
  const int width = 120, height = 5 * 14 + 1, bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND list = CreateWindowExW(0, TEXT("ListBox"), TEXT(""),
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED |
                                  LBS_HASSTRINGS,
                              4, 4, width, height, dlg, (HMENU)(INT_PTR)900, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  // Four rows fit: no bar, the rows as wide as the border leaves them.
  for (int i = 0; i < 4; ++i) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)TEXT("row"));
  g_rows.clear();
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(g_rows.size(), 4u);
  EXPECT_EQ(g_rows.front().right, width - 1);
  for (int i = 4; i < 7; ++i) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)TEXT("row"));
  g_rows.clear();
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(g_rows.size(), 4u);
  for (const RECT& r : g_rows) {
    EXPECT_GE(r.left, 1);
    EXPECT_GE(r.top, 1);
    EXPECT_LE(r.right, width - 1 - bar);
    EXPECT_LE(r.bottom, height - 1);
  }
  SendMessageW(list, LB_SETCURSEL, 4, 0);  // the fifth row chosen is scrolled into view
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 6);
  EXPECT_EQ(info.nPage, 4u);
  EXPECT_EQ(info.nPos, 1);
  const std::pair<WPARAM, int> moves[] = {{SB_LINEDOWN, 2}, {SB_LINEUP, 1}, {SB_BOTTOM, 3}, {SB_PAGEDOWN, 3},
                                          {SB_TOP, 0}, {MAKEWPARAM(SB_THUMBPOSITION, 2), 2}};
  for (const auto& [move, top] : moves) {
    SendMessageW(list, WM_VSCROLL, move, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top) << "scroll code " << LOWORD(move);
    GetScrollInfo(list, SB_VERT, &info);
    EXPECT_EQ(info.nPos, top);
  }
  DestroyWindow(dlg);
}

TEST(UserDialog, SpaceClicksAndThumbTracking) {
  g_heard.clear();
  int tracked = -1;
  ScriptUi({
      ui::Tab(),  // from the edit to the check box
      ui::Key(VK_SPACE),
      ui::Scroll(kScroll, SB_THUMBTRACK, 33),
      ui::Check([&tracked](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), (UINT)BST_CHECKED);
        SCROLLINFO si{sizeof si, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(GetDlgItem(dlg, kScroll), SB_CTL, &si);
        tracked = si.nTrackPos;
        EXPECT_EQ(si.nPos, 0);  // tracking moves no position: the dialog does that
      }),
      ui::Cancel(),
  });
  EXPECT_EQ(RunSession(), IDCANCEL);
  EXPECT_EQ(tracked, 33);
  EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), Command(kCheck, BN_CLICKED)), g_heard.end());
  EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), "hscroll " + std::to_string(SB_THUMBTRACK) + " 33"),
            g_heard.end());
}

TEST(UserDialog, HelpWithoutAHelpButtonIsF1) {
  g_heard.clear();
  ScriptUi({ui::Tab(), ui::Help(), ui::Cancel()});
  EXPECT_EQ(RunSession(), IDCANCEL);
  // F1 on the focused check box reaches the dialog as WM_HELP naming the control.
  EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), "help " + std::to_string(kCheck)), g_heard.end());
}

ModalLoopCall g_unexpected;
int g_unexpectedCalls;
void RecordUnexpected(const ModalLoopCall& call) {
  g_unexpected = call;
  ++g_unexpectedCalls;
}

TEST(UserDialog, UnscriptedModalLoopEndsAndIsReported) {
  g_unexpectedCalls = 0;
  ModalLoopHook previous = SetUnexpectedModalLoopHook(&RecordUnexpected);
  ScriptUi({ui::Type(kEdit, u"x")});  // one step, then nothing left to do
  INT_PTR result = RunSession();
  SetUnexpectedModalLoopHook(previous);
  EXPECT_EQ(result, IDCANCEL);  // ended as Escape ends it
  EXPECT_EQ(g_unexpectedCalls, 1);
  EXPECT_EQ(UnexpectedModalLoops(), 1u);
  EXPECT_EQ(g_unexpected.title, u"Tolv session");
}

TEST(UserDialog, StepsThatCannotBeDoneAreMisuse) {
  ExpectMisuse(3);
  static std::vector<DWORD> tmpl;
  tmpl = SessionTemplate();
  ScriptUi({
      ui::Click(4242),  // no such control
      ui::Check([](HWND dlg) { EnableWindow(GetDlgItem(dlg, kCheck), FALSE); }),
      ui::Click(kCheck),        // disabled
      ui::Select(kCombo, 9),    // no such item
      ui::Cancel(),
  });
  g_heard.clear();
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, SessionProc, 0), IDCANCEL);
  auto failed = FailedUiSteps();
  ASSERT_EQ(failed.size(), 3u);
  EXPECT_NE(failed[0].find("4242"), std::string::npos);
  EXPECT_NE(failed[1].find("disabled"), std::string::npos);
  EXPECT_NE(failed[2].find("item 9"), std::string::npos);
}

TEST(UserDialog, OwnerIsDisabledWhileTheDialogRuns) {
  HWND owner = CreateWindowExW(0, TEXT("Static"), TEXT("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  bool enabledInside = true;
  ScriptUi({ui::Check([&](HWND dlg) {
              enabledInside = IsWindowEnabled(owner);
              EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
            }),
            ui::Cancel()});
  EXPECT_EQ(RunSession(owner), IDCANCEL);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST(UserDialog, TemplatesFromResources) {
  // The session's template as the program's own dialog resources: whole, and
  // cut off inside its last item.
  static std::vector<DWORD> whole = SessionTemplate();
  const DWORD size = static_cast<DWORD>(whole.size() * sizeof(DWORD));
  static const winsys_resource table[] = {
      {RT_DIALOG, MAKEINTRESOURCEW(300), 0, size, whole.data()},
      {RT_DIALOG, MAKEINTRESOURCEW(301), 0, size - 12, whole.data()},
  };
  ASSERT_TRUE(winsys_RegisterResources(&whole, table, 2));
  g_heard.clear();
  ScriptUi({ui::Check([](HWND dlg) { EXPECT_TRUE(GetDlgItem(dlg, IDCANCEL) != nullptr); }), ui::Ok()});
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(300), nullptr, SessionProc, 0), IDOK);
  HWND modeless = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), nullptr, SessionProc, 0);
  EXPECT_NE(modeless, nullptr);
  EXPECT_FALSE(IsWindowVisible(modeless));  // the template has no WS_VISIBLE
  DestroyWindow(modeless);
  // A template that ends inside an item is refused, never read past its end.
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(301), nullptr, SessionProc, 0), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  winsys_UnregisterResources(&whole, table);
}

TEST(UserDialog, MissingTemplate) {
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(31999), nullptr, SessionProc, 0), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(31999), nullptr, SessionProc, 0), nullptr);
}

}  // namespace

}  // namespace user_dialog_test
