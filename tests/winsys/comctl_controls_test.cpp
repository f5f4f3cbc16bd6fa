// The common controls a user drives in a dialog: up-down with its buddy,
// trackbar, tooltip, tree view and image lists, each with the notifications
// it sends and the refusals it honours.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <winsys/sim.h>

#include <map>
#include <string>
#include <vector>

namespace sim = winsys::sim;
namespace ui = winsys::sim::ui;

namespace {

std::vector<std::string> g_log;
std::map<UINT, LRESULT> g_answers;  // notification code -> answer of the dialog

std::string Name(UINT code) {
  switch (code) {
    case UDN_DELTAPOS: return "deltapos";
    case TVN_SELCHANGINGW: return "selchanging";
    case TVN_SELCHANGEDW: return "selchanged";
    case TVN_ITEMEXPANDINGW: return "expanding";
    case TVN_ITEMEXPANDEDW: return "expanded";
    case TVN_DELETEITEMW: return "delete";
    case TVN_GETDISPINFOW: return "dispinfo";
    case TTN_GETDISPINFOW: return "tipdispinfo";
    case TTN_SHOW: return "tipshow";
    case TTN_POP: return "tippop";
  }
  return "code " + std::to_string(static_cast<int>(code));
}

INT_PTR CALLBACK DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL) EndDialog(h, IDCANCEL);
      return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      std::string line = Name(hdr->code);
      if (hdr->code == UDN_DELTAPOS) {
        auto* n = reinterpret_cast<NMUPDOWN*>(lp);
        line += " " + std::to_string(n->iPos) + " " + std::to_string(n->iDelta);
      } else if (hdr->code == TVN_SELCHANGINGW || hdr->code == TVN_SELCHANGEDW || hdr->code == TVN_ITEMEXPANDINGW ||
                 hdr->code == TVN_DELETEITEMW) {
        auto* n = reinterpret_cast<NMTREEVIEWW*>(lp);
        line += " " + std::to_string(n->action) + " " + std::to_string(n->itemOld.lParam) + ">" +
                std::to_string(n->itemNew.lParam);
      } else if (hdr->code == TTN_GETDISPINFOW) {
        reinterpret_cast<NMTTDISPINFOW*>(lp)->lpszText = const_cast<LPWSTR>(TEXT("from owner"));
      } else if (hdr->code == TVN_GETDISPINFOW) {
        struct Info {
          NMHDR hdr;
          TVITEMW item;
        }* info = reinterpret_cast<Info*>(lp);
        lstrcpynW(info->item.pszText, TEXT("late"), info->item.cchTextMax);
      }
      g_log.push_back(line);
      auto it = g_answers.find(hdr->code);
      SetWindowLongPtrW(h, DWLP_MSGRESULT, it == g_answers.end() ? 0 : it->second);
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      g_log.push_back(std::string(msg == WM_HSCROLL ? "h" : "v") + " " + std::to_string(LOWORD(wp)) + " " +
                      std::to_string(HIWORD(wp)));
      return TRUE;
  }
  return FALSE;
}

class CommonControls : public testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_answers.clear();
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
  }
  INT_PTR Run(std::vector<sim::UiStep> steps) {
    steps.push_back(ui::Cancel());
    sim::ScriptUi(steps);
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(110), nullptr, DialogProc, 0);
  }
};

std::u16string TextOf(HWND h) {
  WCHAR buf[64];
  int n = GetWindowTextW(h, buf, 64);
  return std::u16string(buf, buf + n);
}

TEST_F(CommonControls, RegistrationNeedsTheRightSize) {
  INITCOMMONCONTROLSEX icc{sizeof icc + 1, ICC_WIN95_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&icc));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

TEST_F(CommonControls, UpDownStepsThroughItsBuddyAndHonoursRefusals) {
  Run({ui::Check([](HWND dlg) {
         HWND ud = GetDlgItem(dlg, 1102);
         EXPECT_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));  // 100 down to 0 until set
         EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(ud, UDM_GETBUDDY, 0, 0)), GetDlgItem(dlg, 1101));
         SendMessageW(ud, UDM_SETRANGE32, 0, 10);
         SendMessageW(ud, UDM_SETPOS32, 0, 9);
         EXPECT_EQ(TextOf(GetDlgItem(dlg, 1101)), u"9");
       }),
       ui::Click(1102), ui::Click(1102),  // up twice: the second step is refused by the range
       ui::Type(1101, u"3"), ui::Key(VK_DOWN),  // the buddy's arrow keys step too
       ui::Check([](HWND) { g_answers[UDN_DELTAPOS] = TRUE; }), ui::Key(VK_DOWN),
       ui::Check([](HWND dlg) {
         HWND ud = GetDlgItem(dlg, 1102);
         EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), 2);
         SendMessageW(ud, UDM_SETRANGE32, 0, 5000);
         SendMessageW(ud, UDM_SETPOS32, 0, 1234);
         EXPECT_EQ(TextOf(GetDlgItem(dlg, 1101)), u"1,234");
         SetWindowTextW(GetDlgItem(dlg, 1101), TEXT("x1"));
         BOOL failed = FALSE;
         EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 1234);
         EXPECT_TRUE(failed);
         EXPECT_EQ(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 1);
       })});
  // The scroll message follows each step, at the end of the range and refused ones too.
  const std::vector<std::string> want = {"deltapos 9 1",  "v 4 10", "v 8 0", "deltapos 10 1", "v 4 10", "v 8 0",
                                         "deltapos 3 -1", "v 4 2",  "v 8 0", "deltapos 2 -1",  "v 4 2",  "v 8 0"};
  EXPECT_EQ(g_log, want);
}

TEST_F(CommonControls, TrackbarMovesByLineAndPageAndClamps) {
  Run({ui::Check([](HWND dlg) {
         HWND tb = GetDlgItem(dlg, 1103);
         SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELPARAM(0, 50));
         EXPECT_EQ(SendMessageW(tb, TBM_GETPAGESIZE, 0, 0), 10);
         EXPECT_EQ(SendMessageW(tb, TBM_GETNUMTICS, 0, 0), 51);
         SendMessageW(tb, TBM_SETPOS, TRUE, 99);
         EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 50);
         SendMessageW(tb, TBM_SETPOS, TRUE, 45);
         SetFocus(tb);
       }),
       ui::Key(VK_NEXT), ui::Key(VK_LEFT), ui::Key(VK_HOME), ui::Scroll(1103, TB_THUMBPOSITION, 30),
       ui::Check([](HWND dlg) { EXPECT_EQ(SendMessageW(GetDlgItem(dlg, 1103), TBM_GETPOS, 0, 0), 30); })});
  // Each key moves first, then tells: TB_PAGEDOWN stops at the end, TB_LINEUP, TB_TOP.
  const std::vector<std::string> want = {"h 3 0", "h 8 0", "h 0 0", "h 8 0", "h 6 0", "h 8 0", "h 4 30", "h 8 0"};
  EXPECT_EQ(g_log, want);
}

TEST_F(CommonControls, TooltipShowsAfterItsDelayAndAsksItsOwnerForText) {
  static HWND tip;
  sim::SetVirtualClock(SYSTEMTIME{2026, 1, 4, 1, 12, 0, 0, 0});  // the delays cost no real time
  Run({ui::Check([](HWND dlg) {
         tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dlg, nullptr,
                               nullptr, nullptr);
         ASSERT_NE(tip, nullptr);
         TTTOOLINFOW ti{};
         ti.cbSize = TTTOOLINFOW_V1_SIZE - 1;
         ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
         ti.hwnd = dlg;
         ti.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dlg, 1105));
         ti.lpszText = LPSTR_TEXTCALLBACKW;
         EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));  // too small
         ti.cbSize = sizeof ti;
         EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
         TTTOOLINFOW second = ti;
         second.uFlags = 0;
         second.uId = 7;
         second.rect = RECT{0, 0, 10, 10};
         second.lpszText = const_cast<LPWSTR>(TEXT("fixed"));
         SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&second));
         EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
         WCHAR text[16] = {};
         second.lpszText = text;
         EXPECT_EQ(SendMessageW(tip, TTM_GETTEXTW, 16, reinterpret_cast<LPARAM>(&second)), 5);
         EXPECT_EQ(std::u16string(text), u"fixed");
         WCHAR copy[80] = {};
         second.lpszText = copy;
         ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&second)));
         EXPECT_EQ(std::u16string(copy), u"fixed");  // the text comes into the caller's buffer
         second.lpszText = copy;
         SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
         EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);  // no delay at all
         SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, -1);
         EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);  // the default again
         SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 1000);
         // The mouse comes to the button: the subclass relays it.
         SendMessageW(GetDlgItem(dlg, 1105), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
         EXPECT_TRUE(g_log.empty());  // nothing before the initial delay
       }),
       ui::Wait(600), ui::Check([](HWND) { EXPECT_TRUE(IsWindowVisible(tip)); }), ui::Wait(1000),
       ui::Check([](HWND) {
         EXPECT_FALSE(IsWindowVisible(tip));
         DestroyWindow(tip);
       })});
  EXPECT_EQ(g_log, (std::vector<std::string>{"tipdispinfo", "tipshow", "tippop"}));
}

TEST_F(CommonControls, TreeSelectsExpandsAndDeletesWithNotifications) {
  Run({ui::Check([](HWND dlg) {
         HWND tree = GetDlgItem(dlg, 1104);
         TVINSERTSTRUCTW ins{};
         ins.hParent = TVI_ROOT;
         ins.hInsertAfter = TVI_LAST;
         ins.item.mask = TVIF_TEXT | TVIF_PARAM;
         ins.item.pszText = const_cast<LPWSTR>(TEXT("b"));
         ins.item.lParam = 1;
         HTREEITEM b = TreeView_InsertItem(tree, &ins);
         ins.item.pszText = const_cast<LPWSTR>(TEXT("a"));
         ins.item.lParam = 2;
         ins.hInsertAfter = TVI_SORT;
         HTREEITEM a = TreeView_InsertItem(tree, &ins);
         EXPECT_EQ(TreeView_GetRoot(tree), a);  // sorted in before "b"
         ins.hParent = b;
         ins.hInsertAfter = TVI_LAST;
         ins.item.pszText = LPSTR_TEXTCALLBACKW;
         ins.item.lParam = 3;
         HTREEITEM child = TreeView_InsertItem(tree, &ins);
         EXPECT_EQ(TreeView_GetParent(tree, child), b);
         EXPECT_EQ(TreeView_GetNextSibling(tree, a), b);
         EXPECT_EQ(TreeView_GetNextSibling(tree, b), nullptr);
         EXPECT_EQ(TreeView_GetNextItem(tree, a, TVGN_PREVIOUS), nullptr);
         HIMAGELIST images = ImageList_Create(16, 16, 0, 0, 0);
         EXPECT_EQ(TreeView_SetImageList(tree, images, TVSIL_NORMAL), nullptr);
         EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)), images);
         EXPECT_EQ(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
         TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL);
         ImageList_Destroy(images);
         WCHAR text[8];
         TVITEMW item{};
         item.mask = TVIF_TEXT | TVIF_CHILDREN;
         item.hItem = child;
         item.pszText = text;
         item.cchTextMax = 8;
         EXPECT_TRUE(TreeView_GetItem(tree, &item));
         EXPECT_EQ(std::u16string(text), u"late");
         item.hItem = b;
         TreeView_GetItem(tree, &item);
         EXPECT_EQ(item.cChildren, 1);
         EXPECT_EQ(TreeView_GetCount(tree), 3u);
         g_log.clear();
         EXPECT_TRUE(TreeView_Expand(tree, b, TVE_EXPAND));
         EXPECT_FALSE(TreeView_Expand(tree, child, TVE_EXPAND));  // nothing under it
         TreeView_Expand(tree, b, TVE_COLLAPSE);
         TreeView_Expand(tree, b, TVE_EXPAND);  // expanded once: no more notifications by message
       }),
       ui::Select(1104, 2),  // the third visible row: b's child
       ui::Check([](HWND) { g_answers[TVN_SELCHANGINGW] = TRUE; }), ui::Select(1104, 0),
       ui::Check([](HWND dlg) {
         HWND tree = GetDlgItem(dlg, 1104);
         g_answers.clear();
         HTREEITEM selected = TreeView_GetSelection(tree);
         TVITEMW item{};
         item.mask = TVIF_PARAM | TVIF_STATE;
         item.stateMask = TVIS_SELECTED;
         item.hItem = selected;
         TreeView_GetItem(tree, &item);
         EXPECT_EQ(item.lParam, 3);  // the refused change left the selection alone
         EXPECT_EQ(item.state, static_cast<UINT>(TVIS_SELECTED));
         TreeView_DeleteItem(tree, TreeView_GetParent(tree, selected));
         EXPECT_EQ(TreeView_GetSelection(tree), nullptr);
         EXPECT_EQ(TreeView_GetCount(tree), 1u);
       })});
  // Collapsing and expanding again by message, once expanded, tell nothing.
  // The focus, coming to the tree without a selection, selects its first row
  // before the click picks another.
  const std::vector<std::string> want = {"expanding 2 0>1",   "expanded",          "selchanging 0 0>2",
                                         "selchanged 0 0>2",  "selchanging 1 2>3", "selchanged 1 2>3",
                                         "selchanging 1 3>2", "delete 0 1>0",      "delete 0 3>0",
                                         "delete 0 2>0"};  // the last as the dialog goes
  EXPECT_EQ(g_log, want);
}

// The headless tree's rows are 16 pixels high inside its frame.
struct TreeRows : ::testing::Test {
  HWND tree = nullptr;
  std::vector<HTREEITEM> items;
  void SetUp() override {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
  }
  void TearDown() override {
    if (tree) DestroyWindow(tree);
  }
  void Make(DWORD style, DWORD exStyle, int height) {
    tree = CreateWindowExW(exStyle, WC_TREEVIEWW, nullptr, WS_POPUP | TVS_HASBUTTONS | style, 0, 0, 100, height, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(tree, nullptr);
  }
  HTREEITEM Add(HTREEITEM parent = TVI_ROOT) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(TEXT("row"));
    HTREEITEM item = TreeView_InsertItem(tree, &ins);
    if (parent == TVI_ROOT) items.push_back(item);
    return item;
  }
  bool Bar() const { return (GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL) != 0; }
  HTREEITEM First() const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
  }
  LONG RowTop(HTREEITEM item) const {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    return SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)) ? r.top : -999;
  }
  void Key(UINT vk) { SendMessageW(tree, WM_KEYDOWN, vk, 0); }
};

// Five rows fit 80 pixels: the bar shows with the sixth; a frame takes its
// pixels from the rows; resized taller, the tree drops its bar.
TEST_F(TreeRows, TheBarShowsWhenTheRowsAreMoreThanFit) {
  Make(0, 0, 80);
  for (int i = 0; i < 5; ++i) Add();
  EXPECT_FALSE(Bar());
  EXPECT_EQ(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0), 5);
  EXPECT_EQ(RowTop(items[0]), 0);
  Add();
  EXPECT_TRUE(Bar());
  SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &v));
  EXPECT_EQ(v.nMax, 5);
  EXPECT_EQ(v.nPage, 5u);
  SetWindowPos(tree, nullptr, 0, 0, 100, 96, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(Bar()) << "six rows fit 96 pixels";
  DestroyWindow(tree);
  items.clear();
  Make(WS_BORDER, 0, 80);
  Add();
  EXPECT_EQ(RowTop(items[0]), 1);
  EXPECT_EQ(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0), 4);
  DestroyWindow(tree);
  items.clear();
  Make(0, WS_EX_CLIENTEDGE, 80);
  Add();
  EXPECT_EQ(RowTop(items[0]), 2);
}

// A selection just past the last row scrolls one row; one above the first
// row scrolls it to the top; the keys step, page, and go to the ends.
TEST_F(TreeRows, TheRowsFollowTheSelectionAndTheKeys) {
  Make(0, 0, 80);
  for (int i = 0; i < 10; ++i) Add();
  TreeView_SelectItem(tree, items[4]);
  EXPECT_EQ(First(), items[0]);
  TreeView_SelectItem(tree, items[5]);
  EXPECT_EQ(First(), items[1]);
  EXPECT_EQ(RowTop(items[5]), 64);
  TreeView_SelectItem(tree, items[0]);
  EXPECT_EQ(First(), items[0]);
  ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[3])));
  TreeView_SelectItem(tree, items[5]);
  EXPECT_EQ(First(), items[3]) << "a row in view is selected where it stands";
  TreeView_SelectItem(tree, items[0]);
  Key(VK_DOWN);
  EXPECT_EQ(TreeView_GetSelection(tree), items[1]);
  TreeView_SelectItem(tree, items[0]);
  Key(VK_NEXT);
  EXPECT_EQ(TreeView_GetSelection(tree), items[4]) << "a page is the rows less one";
  Key(VK_END);
  EXPECT_EQ(TreeView_GetSelection(tree), items[9]);
  EXPECT_EQ(First(), items[5]);
  Key(VK_HOME);
  EXPECT_EQ(TreeView_GetSelection(tree), items[0]);
  EXPECT_EQ(First(), items[0]);
  EXPECT_FALSE(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, 0)) << "no item to put at the top";
  TreeView_DeleteAllItems(tree);
  Key(VK_DOWN);
  EXPECT_EQ(TreeView_GetSelection(tree), nullptr) << "an empty tree has nothing to step to";
}

// Collapsing the item over the first row makes it the first row; a selected
// item under a collapsed one opens it; the first row deleted gives way to
// the next row outside it, another row deleted leaves the first row be.
TEST_F(TreeRows, TheFirstRowFollowsCollapsingSelectingAndDeleting) {
  Make(0, 0, 80);
  for (int i = 0; i < 4; ++i) Add();
  HTREEITEM kids[3] = {Add(items[1]), Add(items[1]), Add(items[1])};
  for (int i = 0; i < 4; ++i) Add();
  // A row under a collapsed item has no rectangle; put at the top, it opens its parent.
  EXPECT_EQ(RowTop(kids[1]), -999);
  ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(kids[1])));
  EXPECT_NE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(items[1]), TVIS_EXPANDED), 0);
  EXPECT_EQ(First(), kids[1]);
  TreeView_Expand(tree, items[1], TVE_COLLAPSE);
  EXPECT_EQ(First(), items[1]);
  // Collapsing an item below the first row leaves the first row be.
  TreeView_Expand(tree, items[1], TVE_EXPAND);
  ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[0])));
  TreeView_Expand(tree, items[1], TVE_COLLAPSE);
  EXPECT_EQ(First(), items[0]);
  TreeView_SelectItem(tree, kids[2]);
  EXPECT_NE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(items[1]), TVIS_EXPANDED), 0);
  EXPECT_GE(RowTop(kids[2]), 0);
  ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[1])));
  TreeView_DeleteItem(tree, items[5]);
  EXPECT_EQ(First(), items[1]);
  TreeView_DeleteItem(tree, items[1]);
  EXPECT_EQ(First(), items[2]);
}

// An insert lays out its own row alone: the rows listed for one insert are
// as many in a tree of 2,000 rows as in one of 20, wherever the row goes
// (first, last, after a row, under an open or a closed item); and what the
// tree shows after the inserts (the first row, the bar) is what it shows
// when all its rows are counted again.
TEST_F(TreeRows, AnInsertLaysOutItsOwnRowAlone) {
  Make(0, 0, 80);
  HTREEITEM open = Add(), closed = Add(), shownFirst = Add();
  Add(open);
  Add(closed);
  Add(shownFirst);
  TreeView_Expand(tree, open, TVE_EXPAND);
  TreeView_Expand(tree, shownFirst, TVE_EXPAND);
  auto insert = [&](HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(TEXT("row"));
    return TreeView_InsertItem(tree, &ins);
  };
  const struct {
    const char* where;
    HTREEITEM parent, after;
  } places[] = {{"last", TVI_ROOT, TVI_LAST},   {"first", TVI_ROOT, TVI_FIRST}, {"after a row", TVI_ROOT, closed},
                {"in an open item", open, TVI_LAST}, {"in a closed item", closed, TVI_FIRST},
                {"in the first row shown", shownFirst, TVI_LAST}};
  auto listedFor = [&](const auto& p) {
    const size_t before = sim::TreeViewRowsListed();
    EXPECT_NE(insert(p.parent, p.after), nullptr) << p.where;
    return sim::TreeViewRowsListed() - before;
  };
  std::vector<size_t> small;
  for (const auto& p : places) small.push_back(listedFor(p));
  while (TreeView_GetCount(tree) < 2000) Add();
  ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(shownFirst)));
  for (size_t k = 0; k < std::size(places); ++k) EXPECT_EQ(listedFor(places[k]), small[k]) << places[k].where;
  // Rows inserted before the first row shown move it down the bar, rows
  // inside it or after it do not; it stays the first row.
  EXPECT_EQ(First(), shownFirst);
  SCROLLINFO kept{sizeof kept, SIF_ALL, 0, 0, 0, 0, 0}, counted = kept;
  ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &kept));
  SendMessageW(tree, TVM_SETINDENT, 19, 0);  // counts every row again
  ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &counted));
  EXPECT_EQ(First(), shownFirst);
  EXPECT_EQ(kept.nPos, counted.nPos);
  EXPECT_EQ(kept.nMax, counted.nMax);
  EXPECT_EQ(kept.nPage, counted.nPage);
}

#ifdef WINSYS_TESTS_HAVE_FREETYPE
// A row wider than the tree: its text measured in the tree's font, the
// horizontal bar shown, and the text scrolled into view by it.
TEST(TreeView, AWideRowShowsTheHorizontalBarAndScrolls) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  HWND tree = CreateWindowExW(0, WC_TREEVIEWW, nullptr, WS_POPUP | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0,
                              120, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  const auto font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const std::u16string wide = u"A row of far more words than the tree has room for";
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPWSTR>(TEXT("short"));
  TreeView_InsertItem(tree, &ins);
  EXPECT_EQ(GetWindowLongW(tree, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  ins.item.pszText = const_cast<LPWSTR>(wide.c_str());
  HTREEITEM item = TreeView_InsertItem(tree, &ins);
  EXPECT_EQ(GetWindowLongW(tree, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL);
  HDC dc = GetDC(tree);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(tree, dc);
  RECT text{};
  *reinterpret_cast<HTREEITEM*>(&text) = item;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
  EXPECT_EQ(text.right - text.left, size.cx + 4);  // the text and a margin each side
  EXPECT_GT(text.right, 120);
  // As wide as its widest row (and its frame), the tree needs no bar; a pixel less, it does.
  SetWindowPos(tree, nullptr, 0, 0, text.right + 1, 80, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL, 0);
  SetWindowPos(tree, nullptr, 0, 0, text.right, 80, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL, WS_HSCROLL);
  SetWindowPos(tree, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(tree, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  *reinterpret_cast<HTREEITEM*>(&text) = item;
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text.right, 120 - 1);  // its end at the frame
  SCROLLINFO bar{sizeof bar, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(tree, SB_HORZ, &bar);
  EXPECT_GT(bar.nPos, 0);
  DestroyWindow(tree);
}
#endif

TEST(ImageLists, CountImagesFromBitmapsAndIcons) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  ASSERT_NE(list, nullptr);
  HBITMAP strip = CreateBitmap(50, 16, 1, 32, nullptr);  // three whole cells
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  const BYTE bits[16 * 2 * 16] = {};
  HICON icon = CreateIcon(nullptr, 16, 16, 1, 1, bits, bits);
  EXPECT_EQ(ImageList_AddIcon(list, icon), 3);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 1, icon), 1);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 4, icon), -1);
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, nullptr), -1);
  EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx * 100 + cy, 1616);
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_FALSE(ImageList_Remove(list, 3));
  EXPECT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_Create(0, 16, 0, 1, 1), nullptr);
  EXPECT_EQ(ImageList_Create(16, 16, 0, -1, 1), nullptr);
  HIMAGELIST empty = ImageList_Create(16, 16, 0, 0, 0);  // no room yet is fine: lists grow
  EXPECT_NE(empty, nullptr);
  ImageList_Destroy(empty);
  DestroyIcon(icon);
  DeleteObject(strip);
}

}  // namespace
