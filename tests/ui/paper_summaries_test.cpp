// The paper and layout summaries: the document paper's line with its source,
// size and media, the special lines and their page list, a fax job's short
// summary, the layout summary's parts and its byte budget.
#include "control_page.h"
#include "ui/pages/page_number_lists.h"
#include "ui/pages/paper_summaries.h"

namespace {

using namespace control_page;

constexpr int kSummary = kSpecialPagesSummaryControl, kLayout = 3858;

struct PaperSummaries : ControlPage {
  std::string layoutName = "Booklet, left";
  std::string punchName = "Fold (Z)";
  std::string cornerName = "Staple, corner";
  std::string paperName = "Long paper";
  std::string trayPaperName = "A4 (210 x 297 mm)";
  std::string trayMediaName = "Plain (64-90 g)";
  void AddItems() {
    file.AddItem(4, 334, NamedItem("Job"), {Named("Print", dddw::Byte(1)), Named("Fax", dddw::Byte(5))});
    file.AddItem(4, 8, NamedItem("Paper", 0, 1), {Named("A4 (210 x 297 mm)", dddw::U16(9)), Named("A3", dddw::U16(8)),
                                              Named(paperName.c_str(), dddw::U16(10))});
    file.AddItem(4, 265, NamedItem("Source"),
                 {Named("Tray 1", dddw::U16(1)), Named("Bypass", dddw::U16(4)), Named("Tray 2", dddw::U16(3)),
                  Named("Envelopes", dddw::U16(7)), Named("Manual", dddw::U16(264))});
    file.AddItem(4, 453, NamedItem("Envelope"), {Named("Auto", dddw::U16(48)), Named("C5 (229 x 162 mm)", dddw::U16(5))});
    file.AddItem(4, 447, NamedItem("Manual media"), {Named("Any", dddw::U16(0)), Named("Film", dddw::U16(2))});
    file.AddItem(4, 6145, NamedItem("Tray 1 paper"), {Named(trayPaperName.c_str(), dddw::U16(9)), Named("Auto", dddw::U16(273))});
    file.AddItem(4, 6175, NamedItem("Tray 1 media"), {Named(trayMediaName.c_str(), dddw::U16(1)), Named("Any", dddw::U16(28))});
    file.AddItem(4, 6146, NamedItem("Tray 2 paper"), {Named("A3", dddw::U16(8))});
    file.AddItem(4, 6176, NamedItem("Tray 2 media"), {Named("Thick", dddw::U16(2))});
    file.AddItem(4, 388, NamedItem("Bypass media"), {Named("Labels", dddw::U16(3))});
    for (uint16_t id : {404, 405, 406})
      file.AddItem(4, id, NamedItem(id == 404 ? "Cover" : id == 405 ? "Back" : "Chapters"),
                   {Named("Off", dddw::U16(0)), Named("On", dddw::U16(1))});
    for (uint16_t id : {407, 408, 409, 333})
      file.AddItem(4, id, NamedItem("Special source"), {Named("Tray 1", dddw::U16(1)), Named("Tray 2", dddw::U16(3))});
    file.AddItem(4, 1340, NamedItem("Printed cover"), {Named("No", dddw::Bool(false)), Named("Yes", dddw::Bool(true))});
    file.AddItem(4, 332, NamedItem("Inserts"), {Named("None", dddw::Byte(0)), Named("Printed", dddw::Byte(1))});
    for (uint16_t i = 0; i < PNL_MAX_NUMBERS; ++i)
      file.AddItem(4, static_cast<uint16_t>(kPageListFirstSetting + i), NamedItem("Page", OPT_KIND_RANGE),
                   {Named("min", dddw::U16(0)), Named("max", dddw::U16(65535)), Named("step", dddw::U16(1))});
    // The layout summary's settings.
    file.AddItem(4, 18, NamedItem("Collate"), {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
    file.AddItem(4, 320, NamedItem("Layout"), {Named("Off", dddw::Byte(0)), Named(cornerName.c_str(), dddw::Byte(3)),
                                               Named(layoutName.c_str(), dddw::Byte(9))});
    file.AddItem(4, 341, NamedItem("Punch"), {Named("Off", dddw::Byte(0)), Named(punchName.c_str(), dddw::Byte(5))});
    file.AddItem(4, 445, NamedItem("Scale"), {Named("Fit", dddw::U16(1)), Named("Shrink", dddw::U16(2))});
    file.AddItem(4, 7, NamedItem("Orientation"), {Named("Portrait", dddw::U16(1)), Named("Landscape", dddw::U16(2))});
    file.AddItem(4, 327, NamedItem("Output paper"), {Named("A4 (210 x 297 mm)", dddw::U16(9)), Named("A3", dddw::U16(8))});
    file.AddItem(4, 328, NamedItem("Output orientation"), {Named("Portrait", dddw::Byte(1)), Named("Landscape", dddw::Byte(2))});
    file.AddItem(4, 448, NamedItem("Finishing"), {Named("Off", dddw::Byte(0)), Named("Trim", dddw::Byte(1)), Named("Fold", dddw::Byte(4))});
    file.AddItem(4, 450, NamedItem("Fold kind"), {Named("Letter", dddw::Byte(2))});
    file.AddItem(4, 449, NamedItem("Trim edge"), {Named("Front and back edges", dddw::Byte(1))});
    file.AddItem(4, 1329, NamedItem("Mark"), {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
  }
  void OpenSummary(bool specialPagesFeature) {
    AddItems();
    OpenPage({{nullptr, kStaticClass, kSummary, SS_LEFT}, {nullptr, kStaticClass, kLayout, SS_LEFT}}, {}, 1,
             [specialPagesFeature](SheetState* state) {
               if (specialPagesFeature) state->featureWords[0] |= 0x8000000;
             });
    for (uint16_t i = 0; i < PNL_MAX_NUMBERS; ++i) Set(static_cast<uint16_t>(kPageListFirstSetting + i), 0);
    // Each setting at its first option.
    const std::pair<uint16_t, int32_t> kFirst[] = {{334, 1}, {8, 9},   {265, 1}, {6145, 9}, {6175, 1}, {6146, 8},
                                                   {6176, 2}, {388, 3}, {407, 1}, {408, 1},  {409, 1},  {333, 1}, {453, 48}, {447, 0},
                                                   {7, 1},   {327, 9}, {328, 1}, {445, 1}};
    for (const auto& [id, v] : kFirst) Set(id, v);
  }
  // A setting stored in the value type the settings give it.
  void Set(uint16_t id, int32_t v) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, sheet->working.settings, sheet->working.device, &type, &length, cell)) << id;
    SetWorking(id, type, v);
  }
  std::u16string Special() {
    MessageContext context = Context();
    SetDlgItemTextW(page, kSummary, TEXT("before"));
    psum_ShowSpecialPages(&context);
    return WindowText(kSummary);
  }
  std::u16string Layout(int budget = kLayoutSummaryBudget, int* ok = nullptr) {
    MessageContext context = Context();
    WCHAR text[1024] = {};
    const int built = psum_BuildLayoutSummary(&context, text, budget);
    if (ok) *ok = built;
    return text;
  }
};

TEST_F(PaperSummaries, TheSpecialPagesSummary) {
  OpenSummary(true);
  EXPECT_EQ(u"A4 (210 x 297 mm), Tray 1 (Plain)", Special())
      << "no special page: the paper line without caption, the paper named as its list names it, the tray's paper "
         "not again";
  Set(6145, 273);
  Set(6175, 28);
  EXPECT_EQ(u"A4 (210 x 297 mm), Tray 1", Special()) << "paper 273 and media 28 of the tray tell nothing";
  Set(265, 4);
  EXPECT_EQ(u"A4 (210 x 297 mm), Bypass (Labels)", Special());
  Set(265, 7);
  EXPECT_EQ(u"A4 (210 x 297 mm), Envelopes", Special()) << "envelope 48 tells nothing";
  Set(453, 5);
  EXPECT_EQ(u"A4 (210 x 297 mm), Envelopes (C5)", Special()) << "the media name without its bracket";
  Set(265, 264);
  EXPECT_EQ(u"A4 (210 x 297 mm), Manual", Special());
  Set(447, 2);
  EXPECT_EQ(u"A4 (210 x 297 mm), Manual (Film)", Special());
  Set(265, 1);
  // The text and its terminator must fit the caller's room.
  MessageContext context = Context();
  WCHAR room[32] = {};
  EXPECT_EQ(0, psum_BuildSpecialPages(&context, room, 25));  // "A4 (210 x 297 mm), Tray 1" is 25 characters
  EXPECT_EQ(1, psum_BuildSpecialPages(&context, room, 26));
  EXPECT_EQ(u"A4 (210 x 297 mm), Tray 1", std::u16string(room));

  Set(404, 1);
  Set(1340, 1);
  Set(406, 1);
  Set(409, 3);
  Set(kPageListFirstSetting, 3);
  Set(kPageListFirstSetting + 1, 5);
  EXPECT_EQ(u"Paper: A4 (210 x 297 mm), Tray 1\r\nCover: Printed, Tray 1\r\nChapters: Tray 2 (holds A3, Thick), (3,5)",
            Special())
      << "a tray that holds another paper than the one chosen says so";

  Set(334, 5);
  EXPECT_EQ(u"Paper: A4 (210 x 297 mm)", Special()) << "a fax job: the paper name alone, no special lines";
}

TEST_F(PaperSummaries, InsertsWithoutTheSpecialPagesFeature) {
  OpenSummary(false);
  Set(332, 1);
  Set(333, 3);
  Set(404, 1);  // not told without the feature
  EXPECT_EQ(u"Paper: A4 (210 x 297 mm), Tray 1 (Plain)\r\nInserts: Printed, Tray 2 (holds A3, Thick)", Special());
}

TEST_F(PaperSummaries, AFailingSpecialSummaryKeepsTheControlsTextTheLayoutShowsWhatWasBuilt) {
  trayMediaName = std::string(125, 'm');  // "Tray 1 (" + 125 + ")": a part of 134 characters
  OpenSummary(true);
  EXPECT_EQ(u"before", Special());
  Set(6175, 28);
  EXPECT_EQ(u"A4 (210 x 297 mm), Tray 1", Special());
  MessageContext context = Context();
  SetDlgItemTextW(page, kLayout, TEXT("before"));
  EXPECT_EQ(1, psum_ShowLayoutSummary(&context, kLayout));
  EXPECT_EQ(u"Uncollated", WindowText(kLayout));
  SetDlgItemTextW(page, kLayout, TEXT("before"));
  Set(341, 5);
  Set(445, 7);  // a scale without a name
  EXPECT_EQ(0, psum_ShowLayoutSummary(&context, kLayout));
  EXPECT_EQ(u"Uncollated", WindowText(kLayout))
      << "what was built, as on a control that showed nothing before: the text follows the settings alone";
}

TEST_F(PaperSummaries, TheLayoutSummary) {
  OpenSummary(true);
  EXPECT_EQ(u"Uncollated", Layout());
  Set(18, 1);
  Set(320, 9);
  EXPECT_EQ(u"Collated, Booklet left\r\nPages and sheet: A4 (210 x 297 mm) Portrait, A4 (210 x 297 mm) Portrait",
            Layout())
      << "a stitch without the booklet layout (321) tells its pages and sheet, no booklet";
  Set(321, 2);
  EXPECT_EQ(u"Collated, Booklet left\r\nBooklet: A4 (210 x 297 mm) Portrait, A4 (210 x 297 mm) Portrait", Layout())
      << "the layout's last comma taken out; layout 9 tells the papers";
  Set(341, 5);
  Set(327, 8);
  Set(328, 2);
  Set(448, 1);
  Set(449, 1);
  EXPECT_EQ(u"Collated, Booklet left, Fit (Z)\r\nBooklet: A4 (210 x 297 mm) Portrait, A3 Landscape\r\nTrim (Front and back edges)", Layout());
  Set(448, 4);
  Set(450, 2);
  EXPECT_EQ(u"Collated, Booklet left, Fit (Z)\r\nBooklet: A4 (210 x 297 mm) Portrait, A3 Landscape\r\nFold (Letter)", Layout());
  // Marking the smaller paper needs the papers' records: without them the summary ends.
  Set(1329, 1);
  int ok = -1;
  Layout(kLayoutSummaryBudget, &ok);
  EXPECT_EQ(0, ok);
}

TEST_F(PaperSummaries, APunchNameWithoutABracketIsUsedWhole) {
  punchName = "Z-fold";
  OpenSummary(true);
  Set(341, 5);
  EXPECT_EQ(u"Uncollated, Fit Z-fold\r\nBooklet: A4 (210 x 297 mm) Portrait, A4 (210 x 297 mm) Portrait", Layout());
}

// Each appended text costs twice its length; the summary must leave some budget.
TEST_F(PaperSummaries, TheByteBudget) {
  layoutName = std::string(60, 'l');
  punchName = std::string(60, 'p');
  paperName = std::string(60, 'a');
  OpenSummary(true);
  int ok = -1;
  EXPECT_EQ(u"Uncollated", Layout(22, &ok));
  EXPECT_EQ(1, ok) << "20 bytes of 22";
  EXPECT_EQ(u"", Layout(20, &ok));
  EXPECT_EQ(0, ok) << "20 bytes of 20 leave nothing";
  Set(320, 9), Set(341, 5), Set(8, 10), Set(18, 1), Set(448, 1), Set(449, 1);
  const std::u16string whole = Layout(2000, &ok);
  ASSERT_EQ(1, ok);
  const int bytes = static_cast<int>(whole.size()) * 2;
  ASSERT_GE(bytes, kLayoutSummaryBudget) << "longer than the page's budget";
  Layout(kLayoutSummaryBudget, &ok);
  EXPECT_EQ(0, ok);
  Layout(bytes, &ok);
  EXPECT_EQ(0, ok);
  EXPECT_EQ(whole, Layout(bytes + 2, &ok));
  EXPECT_EQ(1, ok);
}

}  // namespace

namespace {

// Every string the list edit, the summaries, the panel and the status
// pictures load is in the resource file.
struct MainPageTexts : SheetResourceTest {};

TEST_F(MainPageTexts, EveryStringTheTextsLoadIsInTheResourceFile) {
  HMODULE res = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  for (int id : {265, 481, 4730, 4731, 4732, 5122, 5314, 5315, 5316, 5320, 5321, 5326, 5327, 9015, 9219, 9227, 9233,
                 9432, 9433, 9434, 9435, 9446}) {
    WCHAR text[256] = {};
    EXPECT_GT(LoadStringW(res, static_cast<UINT>(id), text, 256), 0) << "string " << id;
  }
  FreeLibrary(res);
}

}  // namespace
