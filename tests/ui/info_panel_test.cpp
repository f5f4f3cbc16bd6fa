// The information panel: its six lines built from a snapshot of the settings
// (the pieces, their joiners, the fax job's empty line, a value that matches
// no option), and the tool rectangles over the panel's icon cells.
#include "control_page.h"
#include "ui/controls/info_panel.h"

namespace {

using namespace control_page;

struct InfoPanel : ControlPage {
  void AddItems() {
    file.AddItem(4, 7, NamedItem("Orientation"), {Named("Portrait", dddw::U16(1)), Named("Landscape", dddw::U16(2))});
    file.AddItem(4, 437, NamedItem("Rotate"), {Named("Off", dddw::Byte(0)), Named("180\r\ndegrees", dddw::Byte(1))});
    file.AddItem(4, 18, NamedItem("Collate"), {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
    file.AddItem(4, 1313, NamedItem("Cover"), {Named("None", dddw::Bool(false)), Named("Front", dddw::Bool(true))});
    file.AddItem(4, 332, NamedItem("Inserts"), {Named("None", dddw::Byte(0)), Named("Blank", dddw::Byte(2))});
    file.AddItem(4, 404, NamedItem("First page"), {Named("Off", dddw::U16(0)), Named("On", dddw::U16(1))});
    file.AddItem(4, 406, NamedItem("Chapters"), {Named("Off", dddw::U16(0)), Named("On", dddw::U16(1))});
    file.AddItem(4, 458, NamedItem("Tabs"), {Named("Off", dddw::Byte(0)), Named("On", dddw::Byte(1))});
    file.AddItem(4, 339, NamedItem("Overlay"), {Named("Off", dddw::Byte(0)), Named("On", dddw::Byte(1))});
    file.AddItem(4, 320, NamedItem("Staple"), {Named("Off", dddw::U16(0)), Named("Booklet", dddw::U16(9))});
    file.AddItem(4, 341, NamedItem("Punch"), {Named("Off", dddw::U16(0)), Named("Fold (Z)", dddw::U16(5))});
    file.AddItem(4, 448, NamedItem("Finishing"), {Named("Off", dddw::Byte(0)), Named("Trim", dddw::Byte(1))});
    Open();
  }
  std::u16string Line(const IllustrationSettings& s, int j, bool special = false, bool fax = false, int* ok = nullptr) {
    InfoPanelLine line{};
    line.shown = 1;
    lstrcpyW(line.text, TEXT("old text"));
    const int built = info_BuildLine(&model, &s, j, special, fax, &line);
    if (ok) *ok = built;
    EXPECT_EQ(line.text[0] != 0, line.shown != 0) << "line " << j << ": shown exactly when it has a text";
    return line.text;
  }
};

TEST_F(InfoPanel, LinesFromTheSettings) {
  AddItems();
  IllustrationSettings s{};
  s.orientation = 2;
  s.s437 = 1;
  EXPECT_EQ(u"Orientation: Landscape, Rotate: 180", Line(s, 0)) << "the option's name up to its last line break";
  s.s437 = 0;
  EXPECT_EQ(u"Orientation: Landscape", Line(s, 0));

  s.collate = 1;
  EXPECT_EQ(u"Collate: On", Line(s, 1));
  EXPECT_EQ(u"", Line(s, 1, false, true)) << "a fax job has no collation line";
  s.collate = 0;
  EXPECT_EQ(u"", Line(s, 1));

  s.s1313 = 1, s.s332 = 2, s.s404 = 1, s.s406 = 1, s.s458 = 1;
  EXPECT_EQ(u"Cover: Front, Inserts: Blank, Tabs: On", Line(s, 2, false));
  EXPECT_EQ(u"Cover: Front, First page: On, Chapters: On, Tabs: On", Line(s, 2, true));
  s = IllustrationSettings{};
  s.orientation = 1;
  EXPECT_EQ(u"", Line(s, 2));

  s.stampName = TEXT("DRAFT");
  s.annotation = 1;
  s.s339 = 1;
  EXPECT_EQ(u"Stamp: DRAFT, Print annotation: On, Overlay: On", Line(s, 3));
  s.stampName = TEXT("");
  EXPECT_EQ(u"Print annotation: On, Overlay: On", Line(s, 3));

  s.staplePosition = 9, s.punch = 5;
  EXPECT_EQ(u"Staple: Booklet, Punch: Fold (Z)", Line(s, 4));
  s.staplePosition = 3;
  EXPECT_EQ(u"Punch: Fold (Z)", Line(s, 4)) << "only the staple values 9 and 10 are told";
  s.s448 = 1;
  EXPECT_EQ(u"Finishing: Trim", Line(s, 5));
}

// A value that matches none of its options empties and hides that line only.
TEST_F(InfoPanel, AValueWithoutAnOptionEmptiesItsLine) {
  AddItems();
  IllustrationSettings s{};
  s.orientation = 3;
  int ok = 1;
  EXPECT_EQ(u"", Line(s, 0, false, false, &ok));
  EXPECT_EQ(0, ok);
  s.orientation = 1;
  s.s437 = 7;
  EXPECT_EQ(u"", Line(s, 0, false, false, &ok)) << "never half a line";
  EXPECT_EQ(0, ok);
  s.s448 = 1;
  EXPECT_EQ(u"Finishing: Trim", Line(s, 5, false, false, &ok));
  EXPECT_EQ(1, ok);
}

TEST(InfoPanelTools, TheCellsOfTheLines) {
  const RECT panel{100, 50, 170, 180};
  struct Case {
    int j;
    bool shown;
    RECT rect;
  } cases[] = {
      {0, true, {102, 50, 134, 82}},  {1, true, {102, 82, 134, 114}},   {3, true, {102, 146, 134, 178}},
      {4, true, {136, 50, 168, 82}},  {5, true, {136, 82, 168, 114}},    {2, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RECT r = info_ToolRect(panel, c.j, c.shown);
    EXPECT_EQ(c.rect.left, r.left) << c.j;
    EXPECT_EQ(c.rect.top, r.top) << c.j;
    EXPECT_EQ(c.rect.right, r.right) << c.j;
    EXPECT_EQ(c.rect.bottom, r.bottom) << c.j;
  }
}

}  // namespace

// ---------------------------------------------------------------- session

#include "core/device_buffer_load.h"
#include "tools/install/ddd_features.h"

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

// The text of panel tool j of the dialog, from whichever tooltip holds it.
std::u16string PanelTip(HWND dialog, int j) {
  struct Search {
    HWND dialog;
    UINT_PTR id;
    std::u16string text;
    bool found = false;
  } search{dialog, kInfoFirstTool + static_cast<UINT_PTR>(j), {}, false};
  EnumWindows(
      [](HWND window, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        WCHAR name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::u16string(name) != u"tooltips_class32") return TRUE;
        WCHAR text[kInfoLineChars] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        info.hwnd = s->dialog;
        info.uId = s->id;
        if (!SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return TRUE;
        info.lpszText = text;
        SendMessageW(window, TTM_GETTEXTW, kInfoLineChars, reinterpret_cast<LPARAM>(&info));
        s->text = text;
        s->found = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found ? search.text : u"<no tool>";
}

struct InfoPanelSession : SamplePrinterTest {};

// The special-pages dialog (21) carries the printer picture: its panel's
// inserts line follows the inserts chosen in the dialog.
TEST_F(InfoPanelSession, TheLinesFollowAChangeInTheDialog) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 1u << 15));  // finisher kind 3: template 580 with its special-pages button
  WString name = Name();
  std::u16string before, after, orientation;
  ScriptUi({
      ui::Click(1004),
      ui::Check([&](HWND dialog) {
        before = PanelTip(dialog, 2);
        orientation = PanelTip(dialog, 0);
      }),
      ui::Select(1558, 1),
      ui::Check([&](HWND dialog) { after = PanelTip(dialog, 2); }),
      ui::Click(1091),
      ui::Cancel(),
  });
  HANDLE app = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
  std::vector<BYTE> out(kDevmodeSize + 16, 0);
  DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
                      DM_IN_PROMPT | DM_OUT_BUFFER);
  ClosePrinter(app);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(u"", before) << "no inserts: the line is hidden";
  EXPECT_EQ(u"Front Cover: Print", after);
  EXPECT_EQ(u"Orientation: Portrait", orientation);
  features.Use(0, 0);
}

}  // namespace
