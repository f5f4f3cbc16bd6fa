// The lines of the device-option lists drawn on a memory DC: the installed
// state's icon in its column, the option's text after it and the value in
// the second column, each text cut with an ellipsis to its column.
#include <commctrl.h>

#include <cstring>
#include <vector>

#include "../conformance/dialog_template.h"
#include "sheet_context_fixture.h"
#include "sheet_fixture.h"
#include "ui/controls/option_lines.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/window_services.h"

namespace {

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A white 32-bit DIB section selected into a memory DC.
struct Canvas {
  static constexpr int kWidth = 320, kHeight = 24;
  HDC dc = CreateCompatibleDC(nullptr);
  DWORD* bits = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Canvas() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  bool Inked(int x, int y) const { return (bits[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF; }
  // Inked pixels in columns [from, to).
  int Ink(int from, int to) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = from; x < to; ++x) n += Inked(x, y) ? 1 : 0;
    return n;
  }
  int RightmostInk(int from, int to) const {
    for (int x = to - 1; x >= from; --x)
      for (int y = 0; y < kHeight; ++y)
        if (Inked(x, y)) return x;
    return -1;
  }
  int TopInk(int from, int to) const {
    for (int y = 0; y < kHeight; ++y)
      for (int x = from; x < to; ++x)
        if (Inked(x, y)) return y;
    return -1;
  }
};

// A fitted text stays in its column; cut, it ends in the ellipsis, whose dots
// sit low where the letters reach up.
TEST(OptionLineFitting, AFittedTextStaysInItsColumnAndEndsInAnEllipsisWhenCut) {
  Canvas whole;
  ASSERT_NE(whole.bits, nullptr);
  EXPECT_EQ(devopt_DrawFittedText(whole.dc, nullptr, 10, 2, 300, TEXT("WWWW")), 1);
  EXPECT_GT(whole.Ink(10, 300), 0);
  EXPECT_EQ(whole.Ink(0, 10), 0);
  const int end = whole.RightmostInk(0, Canvas::kWidth);

  Canvas cut;
  EXPECT_EQ(devopt_DrawFittedText(cut.dc, nullptr, 10, 2, 10 + (end - 10) / 2, TEXT("WWWW")), 1);
  const int right = 10 + (end - 10) / 2;
  EXPECT_GT(cut.Ink(10, right), 0);
  EXPECT_EQ(cut.Ink(right, Canvas::kWidth), 0) << "nothing beyond the column";
  const int last = cut.RightmostInk(0, Canvas::kWidth);
  const int letterTop = cut.TopInk(10, 12);
  EXPECT_GT(cut.TopInk(last - 1, last + 1), letterTop + 4) << "the line ends in dots";

  // A column too narrow for any character shows the ellipsis alone.
  Canvas dots;
  EXPECT_EQ(devopt_DrawFittedText(dots.dc, nullptr, 10, 2, 14, TEXT("WWWW")), 1);
  EXPECT_GT(dots.Ink(10, 14), 0);
  EXPECT_GT(dots.TopInk(10, 14), letterTop + 4) << "only dots";
}

// One line of an options list over the sample printer's settings: the
// option "Output Destination" with tray 1's installed state and the colour
// mode as its value.
struct OptionLineDrawing : SheetSettingsTest {
  static constexpr uint16_t kLineIds[3] = {266, 4609, 270};
  SheetState state{};
  SheetContext* sheet = nullptr;
  HWND page = nullptr;
  MessageContext context{};
  void SetUp() override {
    SheetSettingsTest::SetUp();
    state.model = model;
    state.printer = printer.handle;
    dlg_LoadFeatureFlags(&state);
    dlg_ReadLocaleMeasure(&state);
    sheet = NewSheetContext(&state, settings.get(), device.get());
    ASSERT_NE(nullptr, sheet);
    conf::TemplateBuilder t(WS_POPUP, 200, 100, TEXT("Page"));
    const std::vector<DWORD> bytes = t.Build();
    page = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, QuietDialog, 0);
    ASSERT_NE(nullptr, page);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet));
    dlg_InitMessageContext(&context, page, nullptr, 1, PAGE_KIND_SHEET_TAB);
    // The lists a page showing the line holds.
    for (uint16_t id : kLineIds) {
      OptionList* list = nullptr;
      ASSERT_EQ(0, opt_AcquireList(page, dlg_GetResourceModule(), model, id, nullptr, &list)) << id;
    }
  }
  void TearDown() override {
    for (uint16_t id : kLineIds)
      if (page) opt_ReleaseList(page, id);
    if (page) DestroyWindow(page);
    if (state.listCache) uiu_ListDestroy(&state.listCache);
    dlg_FreeSheetContext(&sheet);
    SheetSettingsTest::TearDown();
  }
  int Draw(Canvas& c, int middle) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.hDC = c.dc;
    item.rcItem = {0, 0, Canvas::kWidth, Canvas::kHeight};
    const OptionLine line{266, 4609, 270};
    return devopt_DrawOptionItem(&context, &line, &item, 2, 2, middle, 300);
  }
};

TEST_F(OptionLineDrawing, TheIconTheOptionAndTheValueTakeTheirColumns) {
  Canvas c;
  ASSERT_EQ(Draw(c, 200), 1);
  const int textLeft = 2 + uiu_ScaleForDpi(c.dc, 14, 0);
  EXPECT_GT(c.Ink(2, textLeft), 0) << "the installed state's icon";
  EXPECT_GT(c.Ink(textLeft, 200), 0) << "the option and its state";
  EXPECT_GT(c.Ink(200, 300), 0) << "the value";
  EXPECT_EQ(c.Ink(300, Canvas::kWidth), 0);

  // A narrow first column cuts the option's text; the value keeps its place.
  Canvas narrow;
  ASSERT_EQ(Draw(narrow, 60), 1);
  EXPECT_GT(narrow.Ink(60, 300), 0) << "the value from its column";
  const int last = narrow.RightmostInk(textLeft, 60);
  ASSERT_GT(last, textLeft);
  EXPECT_GT(narrow.TopInk(last - 1, last + 1), narrow.TopInk(textLeft, 60) + 3) << "cut with the ellipsis";
}

}  // namespace
