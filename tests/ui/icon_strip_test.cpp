// The input-tray icon strip: a tool for each tray the driver data lists,
// placed over the printer picture where the tray's item says, named by the
// tray's paper (cut to its slot), the bypass by setting 265's list, and an
// empty rectangle for a tray that is not installed.
#include <commctrl.h>

#include "control_page.h"
#include "ui/controls/icon_strip.h"
#include "ui/sheet/tooltips.h"

namespace {

using namespace control_page;

constexpr uint16_t kTray1Paper = 6145, kTray1Media = 6175;

struct IconStrips : ControlPage {
  HWND tooltip = nullptr;

  // An input source (kind 5) for paper source `source`, its papers and their codes.
  void Source(uint16_t source, std::vector<uint16_t> papers = {}, std::vector<uint16_t> codes = {}) {
    dddw::Range r;
    r.name = dddw::S("source");
    r.pairKey = file.AddPairs(900, 1480, 2970, 4320);  // the papers the tray takes
    r.value = source;
    r.list1 = std::move(papers);
    r.list2 = std::move(codes);
    file.Add(5, source, r);
  }
  // The tray's item with an option that names its place in the picture.
  void Place(uint16_t item, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t installed = 2) {
    dddw::Option on = Named("On", dddw::Bool(true));
    on.targetKind = 17;
    on.targetKey = file.AddPairs(x1, y1, x2, y2);
    file.AddItem(4, item, NamedItem("place", 0, installed), {Named("Off", dddw::Bool(false)), on});
  }
  void OpenStrip() {
    OpenPage({{nullptr, kStaticClass, kPrinterPictureId, SS_OWNERDRAW | WS_VISIBLE}}, {});
    tooltip = lst_CreateTooltip(page, 0);
    dlg_SetTooltipWindow(State(), PAGE_KIND_SHEET_TAB, tooltip);
    ASSERT_EQ(1, lst_IconStripCreate(page));
    ASSERT_EQ(1, lst_IconStripAddTools(page));
  }
  int Update() {
    MessageContext c = Context();
    return lst_IconStripUpdate(&c, page);
  }
  bool Tool(UINT_PTR id, RECT* rect = nullptr, std::u16string* text = nullptr) {
    WCHAR buffer[600] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = page;
    info.uId = id;
    if (!SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return false;
    if (rect) *rect = info.rect;
    info.lpszText = buffer;
    SendMessageW(tooltip, TTM_GETTEXTW, 600, reinterpret_cast<LPARAM>(&info));
    if (text) *text = buffer;
    return true;
  }
  RECT PictureRect() {
    RECT r{};
    GetWindowRect(Item(kPrinterPictureId), &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

TEST_F(IconStrips, ToolsOnlyForTheListedSourcesAndAnEmptyRectangleForAnUninstalledTray) {
  Source(1, {9}, {5});  // code 5: the tray's first paper names it
  Source(257);
  Source(7);  // automatic selection has no row
  Place(4609, 8, 40, 40, 48);
  Place(4612, 8, 60, 40, 68, 1);  // not installed
  file.AddItem(4, kTray1Paper, NamedItem("Tray 1 paper"), {Named("Letter", dddw::U16(1)), Named("A4", dddw::U16(9))});
  file.AddItem(4, kTray1Media, NamedItem("Tray 1 type"), {Named("Plain", dddw::U16(1))});
  OpenStrip();
  EXPECT_EQ(0x9u, static_cast<IconStrip*>(dlg_GetIconStrip(State()))->trayMask);
  EXPECT_EQ(2, SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
  EXPECT_TRUE(Tool(1));
  EXPECT_TRUE(Tool(257));
  EXPECT_FALSE(Tool(7));

  SetWorking(kTray1Paper, DDMTYPE_WORD, 9);
  SetWorking(4609, DDMTYPE_BOOL, 1);  // installed; 4612 stays 0
  ASSERT_EQ(1, Update());
  const RECT picture = PictureRect();
  RECT r{};
  std::u16string text;
  ASSERT_TRUE(Tool(1, &r, &text));
  EXPECT_EQ(picture.left + 8, r.left);
  EXPECT_EQ(picture.top + 40, r.top);
  EXPECT_EQ(picture.left + 40, r.right);
  EXPECT_EQ(picture.top + 48, r.bottom);
  EXPECT_EQ(u"Letter", text) << "the tray's first paper";
  ASSERT_TRUE(Tool(257, &r, &text));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_EQ(u"", text);
}

TEST_F(IconStrips, TheBypassIsNamedFromTheListOfSetting265) {
  Source(4);
  Place(4613, 60, 30, 92, 36);
  file.AddItem(4, 265, NamedItem("Paper Tray"), {Named("Auto", dddw::U16(258)), Named("Bypass Tray", dddw::U16(4))});
  OpenStrip();
  SetWorking(4613, DDMTYPE_BOOL, 1);
  ASSERT_EQ(1, Update());
  std::u16string text;
  ASSERT_TRUE(Tool(4, nullptr, &text));
  EXPECT_EQ(u"Bypass Tray", text);
}

TEST_F(IconStrips, ATooltipOfTwoValueNamesIsCutToItsSlot) {
  const std::string paper(100, 'P'), media(100, 'M');
  Source(1, {9}, {0});  // code 0: paper and type
  Place(4609, 8, 40, 40, 48);
  file.AddItem(4, kTray1Paper, NamedItem("Tray 1 paper"), {Named(paper.c_str(), dddw::U16(9))});
  file.AddItem(4, kTray1Media, NamedItem("Tray 1 type"), {Named(media.c_str(), dddw::U16(1))});
  OpenStrip();
  SetWorking(kTray1Paper, DDMTYPE_WORD, 9);
  SetWorking(kTray1Media, DDMTYPE_WORD, 1);
  SetWorking(4609, DDMTYPE_BOOL, 1);
  ASSERT_EQ(1, Update());
  std::u16string text;
  ASSERT_TRUE(Tool(1, nullptr, &text));
  ASSERT_EQ(static_cast<size_t>(kTrayTextChars - 1), text.size());
  EXPECT_EQ(std::u16string(100, u'P') + std::u16string(27, u'M'), text);
}

TEST_F(IconStrips, APageWithoutAStripHasNoToolsToAddOrUpdate) {
  OpenPage({{nullptr, kStaticClass, kPrinterPictureId, SS_OWNERDRAW | WS_VISIBLE}}, {});
  EXPECT_EQ(0, lst_IconStripCreate(page)) << "no tooltip window of the tabs";
  EXPECT_EQ(0, lst_IconStripAddTools(page));
  EXPECT_EQ(0, Update());
}

TEST_F(IconStrips, ThePaperCodeOfTheSourceChoosesTheKindOfText) {
  Source(1, {1, 5, 8, 9, 11}, {3, 0, 1, 2, 7});
  Open();
  uint32_t off[3] = {0, 0, 0}, on[3] = {0x80000000u, 0, 0};
  struct Case {
    int32_t paper, media;
    const uint32_t* features;
    int kind;
  } cases[] = {
      {1, 1, off, 2}, {5, 1, off, 3}, {8, 2, off, 1}, {8, 2, on, 2}, {8, 1, on, 1}, {9, 2, off, 2},
      {9, 1, off, 1}, {9, 2, on, 1},  {11, 2, off, 1}, {13, 2, off, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.kind, lst_TrayTextKind(&model, 1, c.paper, c.media, c.features)) << c.paper << " " << c.media;
  EXPECT_EQ(1, lst_TrayTextKind(&model, 2, 1, 1, off)) << "a source without a record";
}

}  // namespace

namespace {

// The printer picture: a bitmap static at the place of control 3620, with a
// client edge and the information panel's six tools, except on printers of
// product kinds 3 and 4.
TEST_F(IconStrips, ThePrinterPictureAndItsInformationPanelByProductKind) {
  for (uint32_t kind : {0u, 3u}) {
    file.SetEntry(23, {kind});
    OpenPage({{nullptr, kStaticClass, 3620, SS_LEFT | WS_VISIBLE}},
             {{kPrinterPictureId, 0, nullptr, CTL_PICTURE, pic_PrinterPictureHandler, nullptr, ID_NONE, ID_NONE,
               nullptr}});
    HWND picture = Item(kPrinterPictureId);
    ASSERT_NE(nullptr, picture) << kind;
    EXPECT_EQ(kind == 0, (GetWindowLongW(picture, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0) << kind;
    EXPECT_EQ(kind == 0, dlg_GetInfoPanel(State()) != nullptr) << kind;
    HWND tips = dlg_GetTooltipWindow(State(), PAGE_KIND_DIALOG);
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = page;
    for (UINT_PTR id : {kInfoFirstTool, kInfoFirstTool + 5}) {
      info.uId = id;
      EXPECT_EQ(kind == 0, SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) << id;
    }
    Close();
    ddd_CloseBoth(&main, &linked);
    cst_FreeConflictSet(set);
    set = nullptr;
    model.main = nullptr;
  }
}

}  // namespace
