// The checks on apply: custom-paper margins that no longer fit are reset and
// named, with the sheet pass's and the page fit's texts; and the paper
// metrics and scale of the summary.
#include <winspool.h>

#include <string>

#include "core/margin_store.h"
#include "sheet_fixture.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/paper_metrics.h"

// Its own names, apart from the other sources of its unity batch.
namespace margin_checks_test {

namespace {

const uint32_t kMetric[2] = {0, 0};

struct MarginChecks : SheetSettingsTest {
  WCHAR modelKey[MAX_PATH] = TEXT("SOFTWARE\\Verdalyne\\MZ220 b\\");
  void SetUp() override {
    SheetSettingsTest::SetUp();
    SetNumber(1863, 2100);  // the user-defined size fits its margins
    SetNumber(1864, 2970);
  }
  // Custom slot 0 (paper 262): width and length in tenths of a millimetre.
  void Slot0(int width, int length) {
    SetNumber(5889, width);
    SetNumber(5909, length);
  }
  int Check(uint32_t flags, int marginCheck, MessagePair** pair, int messageId = -3, HWND page = nullptr,
            int sheetFlags = 0) {
    return psz_CheckSettingsOnApply(mod_GetResDll(), printer.handle, model, settings.get(), sheetFlags, device.get(), 0,
                                    0, flags, marginCheck, messageId, kMetric, page, pair);
  }
  std::u16string Text(const MessagePair* pair, int i) {
    int status = -1;
    const WCHAR* t = psz_GetMessageText(pair, i, &status);
    return t ? std::u16string(t) : u"<null>";
  }
};

// A page window without a sheet state: the host test takes the printer's own
// name, and a printer that gives none leaves it empty.
TEST_F(MarginChecks, APageWithoutSheetStateAndNoPrinter) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = TEXT("TolvBarePage");
  RegisterClassW(&wc);
  HWND bare = CreateWindowExW(0, TEXT("TolvBarePage"), TEXT(""), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  MessagePair* pair = nullptr;
  EXPECT_EQ(1, psz_CheckSettingsOnApply(mod_GetResDll(), nullptr, model, settings.get(), 0x10, device.get(), 0, 0, 0,
                                        0, -3, kMetric, bare, &pair));
  EXPECT_EQ(nullptr, pair);
  DestroyWindow(bare);
}

TEST_F(MarginChecks, NothingToSayGivesNoPair) {
  SetNumber(463, 1);
  MessagePair* pair = reinterpret_cast<MessagePair*>(1);
  ASSERT_EQ(1, Check(0, 1, &pair));
  EXPECT_EQ(nullptr, pair);
  SetNumber(1863, 0);  // a user-defined size never set
  ASSERT_EQ(1, Check(0, 1, &pair));
  EXPECT_EQ(nullptr, pair);
  int status = -1;
  EXPECT_EQ(nullptr, psz_GetMessageText(nullptr, 0, &status));
  EXPECT_EQ(0, status);
  EXPECT_EQ(0, psz_FreeMessagePair(nullptr));
}

// Slot 0 shrinks below its stored margins: the per-user margins go back to
// 46 on every side, and the message names the paper with the default margin.
TEST_F(MarginChecks, OversizedCustomMarginsAreResetAndNamed) {
  SetNumber(463, 1);
  Slot0(1500, 2000);
  const int32_t wide[4] = {100, 100, 100, 100};
  ASSERT_EQ(1, mrg_WriteUserMargin(printer.handle, model, modelKey, 262, wide, MARGIN_PORTRAIT));
  MessagePair* pair = nullptr;
  ASSERT_EQ(1, Check(0, 1, &pair));
  EXPECT_EQ(nullptr, pair) << "200 of margins fit 1500";

  Slot0(200, 2000);  // the two margins of the width are 200: not less than the width
  ASSERT_EQ(1, Check(CHECK_PAGE_FIT, 1, &pair));
  ASSERT_NE(nullptr, pair);
  EXPECT_EQ(u"Custom1 (20 x 200mm) custom size: 4.6 mm\r\n", Text(pair, 0));
  EXPECT_EQ(u"<null>", Text(pair, 1));
  int status = 0;
  EXPECT_EQ(nullptr, psz_GetMessageText(pair, 2, &status));
  EXPECT_EQ(1, status);
  EXPECT_EQ(1, psz_FreeMessagePair(&pair));
  EXPECT_EQ(nullptr, pair);
  int32_t now[4] = {};
  ASSERT_EQ(1, mrg_GetUserMargin(printer.handle, model, modelKey, 262, now, MARGIN_PORTRAIT));
  EXPECT_EQ((std::vector<int32_t>{46, 46, 46, 46}), std::vector<int32_t>(now, now + 4));
  EXPECT_EQ(1, Get(463));

  // Without a page window and with shared margins (463 is 0), no margin check runs.
  SetNumber(463, 0);
  ASSERT_EQ(1, Check(0, 1, &pair));
  EXPECT_EQ(nullptr, pair);
}

// With a page window whose host is not the printing-preferences window, the
// margins are reset in the printer's shared table and 463 becomes 0.
TEST_F(MarginChecks, SharedTableWhenTheHostIsAnotherWindow) {
  SetNumber(463, 0);
  Slot0(200, 2000);
  MarginTable* table = mrg_LoadTable(printer.handle);
  ASSERT_NE(nullptr, table);
  const int32_t wide[4] = {100, 100, 100, 100};
  ASSERT_EQ(1, mrg_SetInTable(printer.handle, 262, wide, table, MARGIN_PORTRAIT));
  ASSERT_EQ(1, mrg_SaveTable(printer.handle, table));
  mrg_FreeTable(table);

  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = TEXT("TolvMarginHost");
  RegisterClassW(&wc);
  HWND host = CreateWindowExW(0, TEXT("TolvMarginHost"), TEXT("Document Properties"), WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
  HWND top = CreateWindowExW(0, TEXT("TolvMarginHost"), TEXT("App"), WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  SetWindowLongPtrW(host, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(top));
  HWND page = CreateWindowExW(0, TEXT("TolvMarginHost"), TEXT(""), WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr,
                              nullptr);
  MessagePair* pair = nullptr;
  ASSERT_EQ(1, Check(0, 1, &pair, -3, page, 0x10));
  ASSERT_NE(nullptr, pair);
  EXPECT_EQ(u"Custom1 (20 x 200mm) custom size: 4.6 mm\r\n", Text(pair, 0));
  psz_FreeMessagePair(&pair);
  table = mrg_LoadTable(printer.handle);
  int32_t now[4] = {};
  ASSERT_EQ(1, mrg_GetFromTable(printer.handle, 262, now, table, MARGIN_PORTRAIT));
  EXPECT_EQ((std::vector<int32_t>{46, 46, 46, 46}), std::vector<int32_t>(now, now + 4));
  mrg_FreeTable(table);
  EXPECT_EQ(0, Get(463));
  DestroyWindow(top);
  DestroyWindow(host);
}

// The sheet pass's text comes first and the margin lines are appended to it.
TEST_F(MarginChecks, MarginLinesFollowTheSheetPass) {
  // The sheet pass brings custom sizes up to the paper's minimum (900 by
  // 1480): margins of 500 on each side do not fit that either.
  SetNumber(463, 1);
  Slot0(900, 2000);
  const int32_t wide[4] = {500, 500, 500, 500};
  ASSERT_EQ(1, mrg_WriteUserMargin(printer.handle, model, modelKey, 262, wide, MARGIN_PORTRAIT));
  SetNumber(8, 8);   // A3
  SetNumber(13, 4);  // from the bypass: the sheet pass sets the source back to automatic
  MessagePair* pair = nullptr;
  ASSERT_EQ(1, Check(CHECK_SHEET_PASS, 1, &pair, 711));
  ASSERT_NE(nullptr, pair);
  const std::u16string first = Text(pair, 0);
  const std::u16string lines = u"Custom1 (90 x 200mm) custom size: 4.6 mm\r\n";
  ASSERT_GT(first.size(), lines.size());
  EXPECT_EQ(lines, first.substr(first.size() - lines.size()));
  EXPECT_EQ(u"<null>", Text(pair, 1));
  psz_FreeMessagePair(&pair);
  EXPECT_EQ(7, Get(13));
}

// Appended lines never make the text longer than 1023 characters.
TEST_F(MarginChecks, MarginLinesStayWithinTheMessage) {
  Slot0(200, 2000);
  const std::u16string long1000(1000, u'x');
  WCHAR* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, 1001 * sizeof(WCHAR)));
  std::copy(long1000.begin(), long1000.end(), text);
  const ConstraintContext context{model, settings.get(), device.get()};
  uint16_t papers[kMarginPaperSlots] = {262, 263, 264, 265, 266};
  ASSERT_EQ(1, psz_BuildMarginMessage(mod_GetResDll(), &context, -3, papers, &text, 1));
  EXPECT_EQ(1023u, std::u16string(text).size());
  EXPECT_EQ(long1000, std::u16string(text).substr(0, 1000));
  GlobalFree(text);
  text = nullptr;
  ASSERT_EQ(1, psz_BuildMarginMessage(mod_GetResDll(), &context, 711, papers, &text, 0));
  EXPECT_NE(std::u16string::npos, std::u16string(text).find(u"Custom5 ("));
  GlobalFree(text);
  uint16_t unknown[kMarginPaperSlots] = {9};
  text = nullptr;
  EXPECT_EQ(0, psz_BuildMarginMessage(mod_GetResDll(), &context, -3, unknown, &text, 0)) << "A4 is no custom paper";
  EXPECT_EQ(nullptr, text);
}

TEST_F(MarginChecks, AxesTakeTheirMarginPairByOrientation) {
  Slot0(450, 1000);
  const ConstraintContext context{model, settings.get(), device.get()};
  const int32_t margins[4] = {10, 20, 30, 40};
  struct Case {
    int orientation, axis, width, fits;
  } cases[] = {
      {1, 0, 450, 1},   // 10 + 30 < 450
      {1, 0, 40, -1},   // equal is too large
      {1, 0, 41, 1},
      {1, 1, 61, 1},    // 20 + 40 against the length
      {2, 0, 60, -1},   // landscape: 20 + 40 for the width
      {2, 0, 61, 1},
      {2, 1, 40, -1},
  };
  for (const Case& c : cases) {
    SetNumber(7, c.orientation);
    Slot0(c.axis == 0 ? c.width : 1000, c.axis == 1 ? c.width : 1000);
    EXPECT_EQ(c.fits, psz_CheckMarginAxis(printer.handle, &context, 262, c.axis, margins, nullptr, nullptr, 0, 0))
        << (&c - cases);
  }
  EXPECT_EQ(0, psz_CheckMarginAxis(printer.handle, &context, 262, 2, margins, nullptr, nullptr, 0, 0));
}

// ---- metrics and scale ----

using SummaryScale = SheetSettingsTest;

TEST_F(SummaryScale, FitPercentagesOfPaperOutputAndLayout) {
  DddPoint size{}, printable{}, m1{}, m2{};
  ASSERT_EQ(1, sum_GetPaperMetrics(model, settings.get(), device.get(), 9, 0, &size, &printable, &m1, &m2));
  EXPECT_EQ(2100, size.x);
  EXPECT_EQ(2970, size.y);
  EXPECT_EQ(2016, printable.x);
  EXPECT_EQ(42, m1.x);
  EXPECT_EQ(0, sum_GetPaperMetrics(model, settings.get(), device.get(), 4711, 0, &size, nullptr, nullptr, nullptr));

  struct Case {
    int paper, output, whole, scaling, scale, multi, pages, binding, edge, bindingMargin;
    int ok, percent;
  } cases[] = {
      {9, 267, 0, 0, 0, 0, 257, 0, 0, 0, 1, 100},
      {9, 8, 0, 0, 0, 0, 257, 0, 0, 0, 1, 143},      // A4 onto A3: 2886/2016 and 4116/2886
      {8, 9, 0, 0, 0, 0, 257, 0, 0, 0, 1, 70},
      {9, 267, 0, 1, 250, 0, 257, 0, 0, 0, 1, 250},  // a scale of its own
      {9, 267, 0, 0, 0, 1, 514, 0, 0, 0, 1, 200},    // 2 x 2 doubles both extents
      {9, 267, 0, 0, 0, 1, 258, 0, 0, 0, 1, 140},    // 258: the length across, twice the width down
      {9, 267, 0, 0, 0, 1, 259, 0, 0, 0, 1, 100},    // 1 across, 3 down: the smaller is taken
      {9, 267, 1, 0, 0, 0, 257, 0, 0, 0, 1, 100},    // whole papers
      {9, 267, 0, 0, 0, 0, 257, 1, 1, 100, 1, 97},   // a binding margin beyond the paper's margin
      {9, 267, 0, 0, 0, 0, 257, 1, 1, 30, 1, 100},   // within it: no change
      {9, 267, 0, 0, 0, 0, 257, 1, 4, 100, 1, 98},   // on the length
  };
  for (const Case& c : cases) {
    SetNumber(8, c.paper);
    SetNumber(262, c.output);
    SetNumber(383, c.whole);
    SetNumber(1281, c.scaling);
    if (c.scaling) SetNumber(263, c.scale);
    SetNumber(321, c.multi);
    SetNumber(296, c.pages);
    SetNumber(1283, c.binding);
    SetNumber(267, c.edge);
    SetNumber(268, c.bindingMargin);
    int32_t percent = -1;
    EXPECT_EQ(c.ok, sum_ComputeScalePercent(model, settings.get(), device.get(), &percent)) << (&c - cases);
    EXPECT_EQ(c.percent, percent) << (&c - cases);
  }
}

// A user-defined size of no extent has no fit percentage.
TEST_F(SummaryScale, AnEmptyPaperGivesNoPercentage) {
  SetNumber(8, 256);
  SetNumber(262, 267);
  SetNumber(383, 1);
  SetNumber(1863, 0);
  SetNumber(1864, 2970);
  int32_t percent = -1;
  EXPECT_EQ(0, sum_ComputeScalePercent(model, settings.get(), device.get(), &percent));
  EXPECT_EQ(-1, percent);
}

}  // namespace

}  // namespace margin_checks_test
