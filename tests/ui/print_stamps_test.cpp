// Stamps and the print annotation as the renderer receives them: an
// application's pages on the recorded printer, the renderer's answers about
// what is due scripted, and the drawing calls and escapes that reach the
// driver between the overlay brackets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "common/bmp_fixture.h"
#include "common/sim_file.h"
#include "core/job_records.h"
#include "core/stamp_geometry.h"
#include "recorded_printer.h"
#include "ui/shell/print_stamps.h"

namespace {

namespace sim = winsys::sim;

struct Area {
  float left, top, right, bottom;
};
constexpr Area kPage{0, 0, 4800, 6400};

std::vector<BYTE> Due(uint32_t added, uint32_t page, uint32_t annotation, Area first = kPage, Area second = kPage) {
  std::vector<BYTE> b(kOverlayDueBytes);
  const uint32_t flags[3] = {added, page, annotation};
  std::memcpy(b.data(), flags, sizeof flags);
  std::memcpy(b.data() + 12, &first, sizeof first);
  std::memcpy(b.data() + 28, &second, sizeof second);
  return b;
}

struct PrintStampsTest : RecordedPrinterTest {
  HDC dc = nullptr;
  size_t mark = 0;

  void SetUp() override {
    RecordedPrinterTest::SetUp();
    if (HasFatalFailure()) return;
    dc = Create(Devmode());
    ASSERT_NE(nullptr, dc);
    DOCINFOW doc = {sizeof doc, TEXT("Plan"), nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    CreateDirectoryW(TEXT("C:\\Stamps"), nullptr);
    SetPdevSetting(script, 20, 600);
    SetText(299, TEXT(""));
    SetText(1857, TEXT(""));
  }
  void TearDown() override {
    if (dc) DeleteDC(dc);
    RecordedPrinterTest::TearDown();
  }
  SettingsBuffer* Settings() { return reinterpret_cast<SettingsBuffer*>(script->settings.data()); }
  void SetText(uint16_t id, const WCHAR* text) {
    DeviceBuffer scratch{};
    ASSERT_EQ(ITEM_OK, ddm_SetValue(id, Settings(), &scratch, DDMTYPE_STRING, (lstrlenW(text) + 1) * 2, &text)) << id;
  }
  void SetFont(uint16_t id, const LOGFONTW& font) {
    DeviceBuffer scratch{};
    const LOGFONTW* p = &font;
    ASSERT_EQ(ITEM_OK, ddm_SetValue(id, Settings(), &scratch, DDMTYPE_LOGFONT, sizeof font, &p)) << id;
  }
  // The annotation the renderer answers: the parts placed by `codes`, page
  // 12, the date 03/07 and the time 14:05.
  void ScriptAnnotation(const uint16_t (&codes)[6], const WCHAR* user, const WCHAR* host, const WCHAR* document) {
    PrintAnnotation a{};
    a.on = 1;
    std::memcpy(a.placement, codes, sizeof codes);
    lstrcpynW(a.user, user, 64);
    lstrcpynW(a.userAndHost, host, 32);
    lstrcpynW(a.documentName, document, 261);
    a.pageNumber = 12;
    lstrcpynW(a.date, TEXT("03/07"), 11);
    lstrcpynW(a.time, TEXT("14:05"), 6);
    ScriptedAnswer answer;
    answer.out.assign(reinterpret_cast<BYTE*>(&a), reinterpret_cast<BYTE*>(&a) + sizeof a);
    script->answers[0x5006] = answer;
  }
  static LOGFONTW Font(LONG points, LONG escapement = 0, BYTE italic = 0, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = points;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfItalic = italic;
    lf.lfWeight = weight;
    lstrcpynW(lf.lfFaceName, TEXT("Arial"), LF_FACESIZE);
    return lf;
  }
  void TextStamp(const WCHAR* text, int frame, const LOGFONTW& font, int placement, bool tiled = false) {
    SetText(299, text);
    SetText(1857, TEXT(""));
    SetFont(304, font);
    SetPdevSetting(script, 301, 0x0000FF);
    SetPdevSetting(script, 302, frame);
    SetPdevSetting(script, 303, placement);
    SetPdevSetting(script, 1288, tiled ? 1 : 0);
  }
  WString Logo(const char* name, int32_t ppm, int32_t yppm = -1, int32_t width = 96) {
    bmp_fixture::FileShape s;
    s.width = width;
    s.height = 96;
    s.xppm = ppm;
    s.yppm = yppm < 0 ? ppm : yppm;
    const auto bytes = bmp_fixture::Build(s);
    WString path = TEXT("C:\\Stamps\\");
    for (const char* c = name; *c; ++c) path += static_cast<WCHAR>(*c);
    EXPECT_TRUE(sim_file::Write(path.c_str(), bytes.data(), bytes.size()));
    return path;
  }
  void LogoStamp(const WString& path, int scale, int transparent, int placement, bool tiled = false) {
    SetText(299, TEXT(""));
    SetText(1857, path.c_str());
    SetPdevSetting(script, 1856, scale);
    SetPdevSetting(script, 1287, transparent);
    SetPdevSetting(script, 303, placement);
    SetPdevSetting(script, 1288, tiled ? 1 : 0);
  }
  // One page with what is due at its end; the calls its end brought.
  std::vector<RecordedCall> Page(std::vector<BYTE> due) {
    script->dueAtPageEnd = std::move(due);
    EXPECT_GT(StartPage(dc), 0);
    mark = script->calls.size();
    EXPECT_GT(EndPage(dc), 0);
    return Since(mark);
  }
  std::vector<RecordedCall> Since(size_t from) const {
    return std::vector<RecordedCall>(script->calls.begin() + static_cast<std::ptrdiff_t>(from), script->calls.end());
  }
};

std::vector<RecordedCall> Named(const std::vector<RecordedCall>& calls, const std::string& name) {
  std::vector<RecordedCall> out;
  for (const auto& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<ULONG> Escapes(const std::vector<RecordedCall>& calls) {
  std::vector<ULONG> codes;
  for (const auto& c : calls)
    if (c.name == "DrvEscape") codes.push_back(c.code);
  return codes;
}

// The offsets of the EscSetOverlayOffset escapes from the n-th escape on.
std::vector<POINT> Offsets(const RecordingScript* script, size_t from) {
  std::vector<POINT> out;
  for (size_t i = from; i < script->escapes.size(); ++i) {
    const RecordedEscape& e = script->escapes[i];
    if (e.code != 0x5004) continue;
    int32_t xy[2] = {};
    if (e.in.size() == sizeof xy) std::memcpy(xy, e.in.data(), sizeof xy);
    out.push_back(POINT{xy[0], xy[1]});
  }
  return out;
}

TEST_F(PrintStampsTest, ALogosSizeFromItsResolutionScaleAndTheDots) {
  struct Case {
    const char* file;
    int32_t ppm;
    int scale, transparent, placement;
    const char* call;
    ULONG rop;
    RECTL dest;
  } cases[] = {
      {"a.bmp", 3780, 1000, 0, 0x101, "DrvStretchBlt", 0xCCCC, {0, 0, 599, 599}},  // 599.925 truncated
      {"b.bmp", 0, 1000, 0, 0x101, "DrvStretchBlt", 0xCCCC, {0, 0, 599, 599}},     // no resolution: 3780
      {"c.bmp", -5, 1000, 1, 0x101, "DrvStretchBltROP", 0x8888, {0, 0, 599, 599}}, // transparent: SRCAND
      {"d.bmp", 7560, 1000, 0, 0x203, "DrvStretchBlt", 0xCCCC, {2250, 6101, 2549, 6400}},
      {"e.bmp", 3780, 500, 0, 0x302, "DrvStretchBlt", 0xCCCC, {4501, 3050, 4800, 3349}},
      {"f.bmp", 3780, 1, 0, 0x101, nullptr, 0, {}},  // less than a pixel: nothing
      {"g.bmp", 3000000, 1000, 0, 0x101, nullptr, 0, {}},  // less than a pixel wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LogoStamp(Logo(c.file, c.ppm, c.ppm == 3000000 ? 3780 : -1), c.scale, c.transparent, c.placement);
    const auto calls = Page(Due(0, 1, 0));
    EXPECT_EQ((std::vector<ULONG>{0x5001, 0x5002, 0x5003, 0x5003}), Escapes(calls));
    const auto blits = Named(calls, c.call ? c.call : "DrvStretchBlt");
    ASSERT_EQ(c.call ? 1u : 0u, blits.size());
    if (!c.call) continue;
    EXPECT_EQ(c.rop, blits[0].code);
    EXPECT_EQ(c.dest.left, blits[0].bounds.left);
    EXPECT_EQ(c.dest.top, blits[0].bounds.top);
    EXPECT_EQ(c.dest.right, blits[0].bounds.right);
    EXPECT_EQ(c.dest.bottom, blits[0].bounds.bottom);
    // Inside the brackets: stamp on, the drawing, stamp off.
    ASSERT_EQ(1u, script->escapes[script->escapes.size() - 2].in.size() / 4);
    EXPECT_EQ(1, script->escapes[script->escapes.size() - 2].in[0]);
    EXPECT_EQ(0, script->escapes.back().in[0]);
  }
  // A destination wider than an int holds: nothing drawn.
  LogoStamp(Logo("wide.bmp", 1, 3780, 4000), 65535, 0, 0x101);
  EXPECT_TRUE(Named(Page(Due(0, 1, 0)), "DrvStretchBlt").empty());
  // Nothing due: the renderer is asked, and nothing more.
  EXPECT_EQ((std::vector<ULONG>{0x5001}), Escapes(Page(Due(0, 0, 0))));
  // A file that cannot be read is left out, with its warning.
  sim::ScriptMessageBoxes({IDOK});
  LogoStamp(TEXT("C:\\Stamps\\gone.bmp"), 1000, 0, 0x101);
  EXPECT_TRUE(Named(Page(Due(0, 1, 0)), "DrvStretchBlt").empty());
  EXPECT_EQ(1u, sim::MessageBoxLog().size());
}

TEST_F(PrintStampsTest, ATiledLogoCoversTheSheetOneOffsetATile) {
  const WString logo = Logo("tile.bmp", 3780);
  struct Case {
    Area sheet;
    LONG columns, rows;
  } cases[] = {
      {{0, 0, 4960, 7016}, 9, 12},  // A4 at 600 dpi: a cell of 599 leaves a part column and row
      {{0, 0, 4792, 7188}, 8, 12},  // 8 x 599 and 12 x 599: whole cells
      {{100, 50, 4892, 7238}, 8, 12},
  };
  for (const Case& c : cases) {
    LogoStamp(logo, 1000, 0, 0x101, true);
    const size_t escapes = script->escapes.size();
    const auto calls = Page(Due(0, 1, 0, Area{0, 0, 10, 10}, c.sheet));
    const auto offsets = Offsets(script, escapes);
    ASSERT_EQ(static_cast<size_t>(c.columns * c.rows), offsets.size());
    EXPECT_EQ(offsets.size(), Named(calls, "DrvStretchBlt").size());
    EXPECT_EQ((c.columns - 1) * 599, offsets.back().x);
    EXPECT_EQ((c.rows - 1) * 599, offsets.back().y);
    for (const auto& blit : Named(calls, "DrvStretchBlt")) ASSERT_EQ(0, blit.bounds.left | blit.bounds.top);
  }
}

TEST_F(PrintStampsTest, FramesOfATextStamp) {
  struct Case {
    int frame;
    BYTE italic;
    LONG escapement;
    bool curves;
  } cases[] = {{1, 0, 0, false}, {1, 1, 0, false}, {2, 0, 0, true}, {0, 0, 450, false}};
  std::vector<LONG> widths;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame * 10 + c.italic);
    TextStamp(TEXT("DRAFT"), c.frame, Font(48, c.escapement, c.italic), 0x202);
    const auto calls = Page(Due(0, 1, 0));
    const auto text = Named(calls, "DrvTextOut");
    ASSERT_EQ(1u, text.size());
    EXPECT_EQ(u"DRAFT", text[0].text);
    EXPECT_NEAR(c.escapement, text[0].turn, 5);
    const auto frames = Named(calls, "DrvStrokePath");
    ASSERT_EQ(c.frame ? 1u : 0u, frames.size());
    if (!c.frame) continue;
    EXPECT_EQ(c.curves, frames[0].curves);
    const RECTL& f = frames[0].bounds;
    widths.push_back(f.right - f.left);
    if (c.frame == 2) {
      EXPECT_NEAR(f.right - f.left, f.bottom - f.top, 2);  // a circle
    }
    // The text inside its frame, the frame in the page's middle.
    EXPECT_LT(f.left, text[0].bounds.left);
    EXPECT_GT(f.right, text[0].bounds.right);
    EXPECT_NEAR(2400, (f.left + f.right) / 2, 2);
    EXPECT_NEAR(3200, (f.top + f.bottom) / 2, 2);
  }
  // Italic text gets a wider frame.
  EXPECT_GT(widths[1], widths[0]);
}

// A stamp placed on the first area needs no overlay escape, so it can be
// drawn on a memory DC (as a preview would): the frame is drawn into the
// pixels around the text.
TEST_F(PrintStampsTest, AFramedTextOnABitmapKeepsItsFrame) {
  const int w = 480, h = 640;
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, bitmap);
  HGDIOBJ old = SelectObject(mem, bitmap);
  OverlayDue due{0, 1, 0, {0, 0, float(w), float(h)}, {0, 0, float(w), float(h)}};
  auto inked = [&](int frame) {
    std::memset(bits, 0xFF, size_t{w} * h * 4);
    EXPECT_EQ(1, ovl_DrawText(mem, due, 60, 0x202, Font(48), TEXT("DRAFT"), RGB(255, 0, 0), frame, 1)) << frame;
    int n = 0;
    for (int i = 0; i < w * h; ++i) n += static_cast<const uint32_t*>(bits)[i] == 0xFF0000;
    return n;
  };
  const int text = inked(0);
  EXPECT_GT(text, 0);
  for (int frame : {1, 2}) EXPECT_GT(inked(frame), text + 300) << frame;
  // No text: nothing to draw.
  EXPECT_EQ(-1, ovl_DrawText(mem, due, 60, 0x202, Font(48), nullptr, RGB(255, 0, 0), 1, 1));
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

TEST_F(PrintStampsTest, ATiledTextRepeatsAtTheFirstTilesPlaceShiftedByOffsets) {
  const LOGFONTW font = Font(36, 300);
  TextStamp(TEXT("COPY"), 1, font, 0x101, true);
  const Area sheet{0, 0, 4960, 7016};
  const size_t escapes = script->escapes.size();
  const auto calls = Page(Due(0, 1, 0, kPage, sheet));
  const auto offsets = Offsets(script, escapes);
  const auto texts = Named(calls, "DrvTextOut");
  ASSERT_GT(texts.size(), 1u);
  EXPECT_EQ(texts.size(), offsets.size());
  EXPECT_EQ(texts.size(), Named(calls, "DrvStrokePath").size());
  EXPECT_EQ(0, offsets[0].x | offsets[0].y);
  for (const auto& t : texts) {
    ASSERT_EQ(texts[0].bounds.left, t.bounds.left);
    ASSERT_EQ(texts[0].bounds.top, t.bounds.top);
  }
}

TEST_F(PrintStampsTest, AtTheEndOfTheDocumentTheStampAndTheAnnotationShareOneAddedPage) {
  TextStamp(TEXT("FINAL"), 0, Font(24), 0x101);
  SetFont(357, Font(10));
  SetPdevSetting(script, 373, 0x00FF00);
  PrintAnnotation a{};
  a.on = 1;
  const uint16_t codes[6] = {0x101, 0xFFFF, 0x101, 0x303, 0xFFFF, 0x303};
  std::memcpy(a.placement, codes, sizeof codes);
  lstrcpynW(a.user, TEXT("alice"), 64);
  lstrcpynW(a.documentName, TEXT("Plan"), 261);
  a.pageNumber = 3;
  lstrcpynW(a.time, TEXT("14:05"), 6);
  ScriptedAnswer annotation;
  annotation.out.assign(reinterpret_cast<BYTE*>(&a), reinterpret_cast<BYTE*>(&a) + sizeof a);
  script->answers[0x5006] = annotation;
  script->dueAtPageEnd = Due(0, 0, 0);
  script->dueAtDocumentEnd = Due(1, 0, 1);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  // The renderer answers for an incomplete last N-up sheet at the added
  // page's own end too: what the end of the document draws is not drawn twice.
  script->dueAtPageEnd = Due(0, 1, 1);
  const size_t from = script->calls.size();
  const size_t events = sim::DocumentEventCalls().size();
  EXPECT_GT(EndDoc(dc), 0);
  const auto calls = Since(from);
  // The added page raises its own events inside ENDDOC's, as GDI raises them.
  std::vector<int> raised;
  const auto log = sim::DocumentEventCalls();
  for (size_t i = events; i < log.size(); ++i) raised.push_back(log[i].event);
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_ENDPAGE, DOCUMENTEVENT_ENDDOCPRE,
                              DOCUMENTEVENT_ENDDOCPOST}),
            raised);
  std::vector<std::string> sequence;
  for (const auto& c : calls)
    if (c.name != "DrvEscape" || c.code == 0x5003 || c.code == 0x5008)
      sequence.push_back(c.name == "DrvTextOut" ? "text " + std::string(c.text.begin(), c.text.end())
                         : c.name == "DrvEscape" ? "escape " + std::to_string(c.code)
                                                 : c.name);
  const std::vector<std::string> expected = {
      "DrvStartPage",        "escape 20483",       "text FINAL",         "escape 20483",
      "escape 20488",        "text alice : Plan",  "text 3 p. : 14:05",  "escape 20488",
      "DrvSendPage"};
  EXPECT_EQ(expected, sequence);
  // The annotation's lines are drawn at the offset's origin, moved by their offsets.
  const auto annotationLines = Named(calls, "DrvTextOut");
  ASSERT_EQ(3u, annotationLines.size());
  EXPECT_EQ(0, annotationLines[1].bounds.left);
  // The added page's mark goes with it: the next document on the same
  // device context draws its page's stamp again.
  DOCINFOW next = {sizeof next, TEXT("Plan 2"), nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &next), 0);
  script->dueAtPageEnd = Due(0, 1, 0);
  const size_t before = script->calls.size();
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  const auto texts = Named(Since(before), "DrvTextOut");
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(texts[0].text, std::u16string(u"FINAL"));
  script->dueAtDocumentEnd = Due(0, 0, 0);
}

// Parts with one placement share a line, joined by " : ", in the record's
// order; an empty user-and-host part adds nothing; a line the annotation's
// fields fill to their ends stays within them.
TEST_F(PrintStampsTest, AnnotationPartsSharingAPlacementShareALine) {
  SetFont(357, Font(10));
  struct Case {
    const WCHAR* host;
    uint16_t codes[6];
    std::vector<std::u16string> lines;
  } cases[] = {
      {TEXT("alice\\PC"), {0x101, 0x101, 0x101, 0xFFFF, 0x203, 0x203}, {u"alice : alice\\PC : Plan", u"03/07 : 14:05"}},
      {TEXT(""), {0x101, 0x101, 0x303, 0xFFFF, 0xFFFF, 0x303}, {u"alice", u"Plan : 14:05"}},
      {TEXT(""), {0xFFFF, 0xFFFF, 0xFFFF, 0x102, 0xFFFF, 0x301}, {u"12 p.", u"14:05"}},
  };
  ASSERT_GT(StartPage(dc), 0);
  for (const Case& c : cases) {
    ScriptAnnotation(c.codes, TEXT("alice"), c.host, TEXT("Plan"));
    const size_t from = script->calls.size();
    EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 4800, 6400}, {0, 0, 4800, 6400}}));
    std::vector<std::u16string> lines;
    for (const auto& t : Named(Since(from), "DrvTextOut")) lines.push_back(t.text);
    EXPECT_EQ(c.lines, lines);
  }
  // Fields without their terminators: each part ends with its field.
  PrintAnnotation full{};
  full.on = 1;
  const uint16_t codes[6] = {0x101, 0xFFFF, 0x101, 0xFFFF, 0xFFFF, 0xFFFF};
  std::memcpy(full.placement, codes, sizeof codes);
  for (WCHAR& ch : full.user) ch = u'u';
  for (WCHAR& ch : full.userAndHost) ch = u'h';
  for (WCHAR& ch : full.documentName) ch = u'd';
  ScriptedAnswer answer;
  answer.out.assign(reinterpret_cast<BYTE*>(&full), reinterpret_cast<BYTE*>(&full) + sizeof full);
  script->answers[0x5006] = answer;
  const size_t from = script->calls.size();
  // (On a page wide enough to take the line whole, in a font small enough
  // for all of it to lie on the device's surface: glyphs off the surface do
  // not reach the driver.)
  SetFont(357, Font(2));
  EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 4800, 6400}, {0, 0, 40000, 6400}}));
  const auto texts = Named(Since(from), "DrvTextOut");
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(std::u16string(64, u'u') + u" : " + std::u16string(261, u'd'), texts[0].text);
  // Off: nothing drawn, no bracket.
  full.on = 0;
  answer.out.assign(reinterpret_cast<BYTE*>(&full), reinterpret_cast<BYTE*>(&full) + sizeof full);
  script->answers[0x5006] = answer;
  const size_t off = script->calls.size();
  EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 4800, 6400}, {0, 0, 4800, 6400}}));
  EXPECT_EQ((std::vector<ULONG>{0x5006}), Escapes(Since(off)));
  ASSERT_GT(EndPage(dc), 0);
}

// Lines that would run into each other, or off the page, are cut short: the
// user's and the document's parts lose their ends to an ellipsis, the page
// number, the date and the time print whole, and no two lines drawn come
// closer than the separator's width. Where whole parts need more room than
// the foot has (a narrow place, a large font), a line is left out rather
// than drawn over another. Every whole part is found by its text: whole, or
// left out with its line where the case says so, never cut.
TEST_F(PrintStampsTest, AnnotationLinesThatWouldMeetAreCutShort) {
  // 175 characters: wider than the page.
  const WCHAR* longName =
      TEXT("Minutes of the annual general meeting of the members of the association, held in the main hall ")
      TEXT("of the town library on the fourteenth of December, with the reports of the board");
  struct Case {
    const char* what;
    uint16_t codes[6];
    const WCHAR* document;
    std::vector<std::u16string> whole;  // lines drawn as they are
    size_t cut;                         // lines cut short with the ellipsis
    const WCHAR* user = TEXT("alice");
    float width = 4800;
    LONG points = 10;
    std::vector<std::u16string> leftOut = {};  // whole parts whose line is left out
  } cases[] = {
      {"short lines stay whole", {0x103, 0xFFFF, 0x103, 0x303, 0x203, 0x203}, TEXT("Plan"),
       {u"alice : Plan", u"12 p.", u"03/07 : 14:05"}, 0},
      {"the left line before the centred date", {0x103, 0xFFFF, 0x103, 0x303, 0x203, 0x203}, longName,
       {u"12 p.", u"03/07 : 14:05"}, 1},
      {"left and right both cut", {0x101, 0xFFFF, 0x301, 0xFFFF, 0xFFFF, 0xFFFF}, longName, {}, 2,
       TEXT("a user whose name fills the most of its field, 60 characters")},
      {"a short user keeps the name whole", {0x101, 0xFFFF, 0x301, 0xFFFF, 0xFFFF, 0xFFFF}, longName, {u"alice"}, 1},
      {"a centred name between the date and the page", {0xFFFF, 0xFFFF, 0x203, 0x303, 0x103, 0xFFFF}, longName,
       {u"12 p.", u"03/07"}, 1},
      {"the time after the cut name", {0xFFFF, 0xFFFF, 0x103, 0x203, 0xFFFF, 0x103}, longName, {u"12 p."}, 1},
      {"alone, longer than the page", {0xFFFF, 0xFFFF, 0x102, 0xFFFF, 0xFFFF, 0xFFFF}, longName, {}, 1},
      {"an ampersand is measured as drawn", {0xFFFF, 0xFFFF, 0x303, 0x103, 0xFFFF, 0xFFFF}, TEXT("R&D&&Q&A"),
       {u"R&D&&Q&A", u"12 p."}, 0},
      // The centred date and the page number at the right need more than
      // the foot's width: the date's line, the later, is left out, and the
      // name is cut before the page number.
      {"a narrow foot", {0x103, 0xFFFF, 0x103, 0x303, 0x203, 0x203}, longName, {u"12 p."}, 1, TEXT("alice"), 500, 10,
       {u"03/07", u"14:05"}},
      // The name after the time, on the time's line, keeps it whole however
      // far the line is cut; beside the page number there is room for no
      // more than that line: the page number's, the later, is left out.
      {"a narrow foot with the time on the name's line", {0xFFFF, 0xFFFF, 0x103, 0x303, 0xFFFF, 0x103}, longName,
       {}, 1, TEXT("alice"), 500, 10, {u"12 p."}},
      // A large font: the page number alone fits; the name's line, which
      // would meet it even as a lone ellipsis, is left out with the date's.
      {"a large font", {0x103, 0xFFFF, 0x103, 0x303, 0x203, 0x203}, longName, {u"12 p."}, 0, TEXT("alice"), 900, 30,
       {u"03/07", u"14:05"}},
  };
  ASSERT_GT(StartPage(dc), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFont(357, Font(c.points));
    ScriptAnnotation(c.codes, c.user, TEXT(""), c.document);
    const size_t from = script->calls.size(), escapes = script->escapes.size();
    EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 1, 1}, {0, 0, c.width, 6400}}));
    const auto texts = Named(Since(from), "DrvTextOut");
    const auto offsets = Offsets(script, escapes);
    ASSERT_EQ(texts.size(), offsets.size());
    EXPECT_EQ(c.whole.size() + c.cut, texts.size());
    // Each line where it lands: its box moved by its offset.
    std::vector<RECTL> boxes;
    std::vector<std::u16string> pieces;  // the lines' parts, as the separators part them
    size_t cut = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      const RECTL& b = texts[i].bounds;
      boxes.push_back(RECTL{b.left + offsets[i].x, b.top + offsets[i].y, b.right + offsets[i].x,
                            b.bottom + offsets[i].y});
      EXPECT_GE(boxes.back().left, 0);
      EXPECT_LE(boxes.back().right, c.width);
      const std::u16string& text = texts[i].text;
      for (size_t at = 0;;) {
        const size_t next = text.find(u" : ", at);
        pieces.push_back(text.substr(at, next == std::u16string::npos ? std::u16string::npos : next - at));
        if (next == std::u16string::npos) break;
        at = next + 3;
      }
      const size_t ellipsis = text.find(u'\u2026');
      if (ellipsis != std::u16string::npos) {
        ++cut;
        EXPECT_TRUE(ellipsis > 0 && text[ellipsis - 1] != u' ');
      }
    }
    for (const std::u16string& line : c.whole)
      EXPECT_EQ(1, std::count_if(texts.begin(), texts.end(), [&](const RecordedCall& t) { return t.text == line; }))
          << std::string(line.begin(), line.end());
    EXPECT_EQ(c.cut, cut);
    // The page number, the date and the time each whole, by their text, on
    // this foot, unless their line is left out.
    const std::u16string whole[3] = {u"12 p.", u"03/07", u"14:05"};
    for (int part = 0; part < 3; ++part) {
      if (c.codes[3 + part] == 0xFFFF) continue;
      const bool out = std::find(c.leftOut.begin(), c.leftOut.end(), whole[part]) != c.leftOut.end();
      EXPECT_EQ(out ? 0 : 1, std::count(pieces.begin(), pieces.end(), whole[part]))
          << std::string(whole[part].begin(), whole[part].end());
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const RECTL &p = boxes[i], &q = boxes[j];
        EXPECT_FALSE(p.left < q.right + 40 && q.left < p.right + 40 && p.top < q.bottom && q.top < p.bottom)
            << p.left << "-" << p.right << " and " << q.left << "-" << q.right;
      }
  }
  ASSERT_GT(EndPage(dc), 0);
}

// Line breaks, tabs and the other control characters of a stamp or an
// annotation part print as a blank, a run of them as one: the text is
// measured and drawn as the one line it is, so a stamp's text stays in its
// frame and an annotation line stays at the foot, where the same text with
// blanks lies.
TEST_F(PrintStampsTest, ControlCharactersPrintAsOneBlankOnOneLine) {
  // Where each drawing lands: its text and its box moved by its offset.
  auto drawn = [&](const std::function<void()>& draw) {
    const size_t from = script->calls.size(), escapes = script->escapes.size();
    draw();
    const auto calls = Since(from);
    const auto offsets = Offsets(script, escapes);
    std::vector<std::pair<std::u16string, RECTL>> out;
    size_t text = 0;
    for (const auto& c : calls) {
      if (c.name != "DrvTextOut" && c.name != "DrvStrokePath") continue;
      const POINT d = c.name == "DrvTextOut" && text < offsets.size() ? offsets[text++] : POINT{0, 0};
      out.push_back({c.text, RECTL{c.bounds.left + d.x, c.bounds.top + d.y, c.bounds.right + d.x,
                                   c.bounds.bottom + d.y}});
    }
    return out;
  };
  auto same = [](const std::vector<std::pair<std::u16string, RECTL>>& a,
                 const std::vector<std::pair<std::u16string, RECTL>>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].first, b[i].first) << i;
      EXPECT_EQ(a[i].second.left, b[i].second.left) << i;
      EXPECT_EQ(a[i].second.top, b[i].second.top) << i;
      EXPECT_EQ(a[i].second.right, b[i].second.right) << i;
      EXPECT_EQ(a[i].second.bottom, b[i].second.bottom) << i;
    }
  };
  // A framed stamp: its text and frame as those of "A B C".
  const auto stamp = [&](const WCHAR* text) {
    TextStamp(text, 1, Font(48), 0x202);
    return drawn([&] { Page(Due(0, 1, 0)); });
  };
  const auto framed = stamp(TEXT("A\tB\nC"));
  ASSERT_EQ(2u, framed.size());
  EXPECT_EQ(u"A B C", framed[0].first);
  same(stamp(TEXT("A B C")), framed);
  // The frame holds the text.
  EXPECT_LT(framed[1].second.left, framed[0].second.left);
  EXPECT_GT(framed[1].second.right, framed[0].second.right);

  // The annotation: the user's and the document's line at the foot.
  SetFont(357, Font(10));
  ASSERT_GT(StartPage(dc), 0);
  const auto annotation = [&](const WCHAR* user, const WCHAR* document) {
    ScriptAnnotation({0x103, 0xFFFF, 0x103, 0x303, 0x203, 0x203}, user, TEXT(""), document);
    return drawn([&] {
      EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 1, 1}, {0, 0, 4800, 6400}}));
    });
  };
  // A name long enough to be cut before the date: cut where the same name
  // with blanks is.
  const std::u16string tail(150, u'x');
  // (Blanks of the name's own stay as they are.)
  const std::u16string broken = u"first line\nsecond  line\r\nthird\tfourth\x85\x2028" u"fifth\x9F" + tail,
                       blanks = u"first line second  line third fourth fifth " + tail;
  const auto lines = annotation(TEXT("al\x7F" "ice"), reinterpret_cast<const WCHAR*>(broken.c_str()));
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(0u, lines[0].first.find(u"al ice : first line second  line third fourth fifth x"));
  EXPECT_EQ(u'\u2026', lines[0].first.back());
  EXPECT_EQ(6400, lines[0].second.bottom);
  same(annotation(TEXT("al ice"), reinterpret_cast<const WCHAR*>(blanks.c_str())), lines);
  ASSERT_GT(EndPage(dc), 0);
}

// A cut never splits a character outside the basic plane: whatever the
// room, the text before the ellipsis ends with a whole character. The page
// number is never cut, even where it does not fit.
TEST_F(PrintStampsTest, ACutKeepsWholeCharactersAndThePageNumber) {
  SetFont(357, Font(10));
  std::u16string name;
  for (int i = 0; i < 60; ++i) name += u"\U0010FFFDx";
  ASSERT_GT(StartPage(dc), 0);
  ScriptAnnotation({0xFFFF, 0xFFFF, 0x101, 0xFFFF, 0xFFFF, 0xFFFF}, TEXT("alice"), TEXT(""), name.c_str());
  std::set<size_t> keeps;
  for (float width = 60; width < 1200; width += 13) {
    const size_t from = script->calls.size();
    EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 1, 1}, {0, 0, width, 6400}}));
    const auto texts = Named(Since(from), "DrvTextOut");
    ASSERT_EQ(1u, texts.size());
    const std::u16string& text = texts[0].text;
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(u'\u2026', text.back()) << width;
    keeps.insert(text.size() - 1);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
        EXPECT_TRUE(text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) << width;
      }
    }
  }
  EXPECT_TRUE(keeps.count(0)) << "at the least, the ellipsis alone";
  EXPECT_GT(keeps.size(), 5u);
  ScriptAnnotation({0xFFFF, 0xFFFF, 0xFFFF, 0x102, 0xFFFF, 0xFFFF}, TEXT("alice"), TEXT(""), TEXT("Plan"));
  const size_t from = script->calls.size();
  EXPECT_EQ(1, ovl_DrawAnnotation(dc, Settings(), OverlayDue{0, 0, 1, {0, 0, 1, 1}, {0, 0, 100, 6400}}));
  const auto texts = Named(Since(from), "DrvTextOut");
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(u"12 p.", texts[0].text);
  ASSERT_GT(EndPage(dc), 0);
}

TEST_F(PrintStampsTest, TheDcIsLeftAsSavedAlsoWhenAnEscapeFails) {
  TextStamp(TEXT("COPY"), 2, Font(36), 0, true);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, TA_BASELINE | TA_CENTER);
  SetMapMode(dc, MM_LOMETRIC);
  const LOGFONTW appFont = Font(-30);
  HFONT font = CreateFontIndirectW(&appFont);
  HGDIOBJ before = SelectObject(dc, font);
  const int depth = SaveDC(dc);
  RestoreDC(dc, depth);
  ScriptedAnswer refused;
  refused.answer = -1;
  script->answers[0x5004] = refused;
  script->dueAtPageEnd = Due(0, 1, 0);
  ASSERT_GT(StartPage(dc), 0);
  const size_t from = script->calls.size();
  EXPECT_EQ(SP_ERROR, EndPage(dc));
  EXPECT_EQ(-1, EventResult(DOCUMENTEVENT_ENDPAGE));
  // The stamp's bracket is closed all the same.
  EXPECT_EQ(0x5003u, script->escapes.back().code);
  EXPECT_EQ(0, script->escapes.back().in[0]);
  EXPECT_TRUE(Named(Since(from), "DrvTextOut").empty());
  EXPECT_EQ(RGB(1, 2, 3), GetTextColor(dc));
  EXPECT_EQ(OPAQUE, GetBkMode(dc));
  EXPECT_EQ(static_cast<UINT>(TA_BASELINE | TA_CENTER), GetTextAlign(dc));
  EXPECT_EQ(MM_LOMETRIC, GetMapMode(dc));
  EXPECT_EQ(depth, SaveDC(dc));
  RestoreDC(dc, depth);
  EXPECT_EQ(font, SelectObject(dc, before));  // the application's font still selected
  DeleteObject(font);
  AbortDoc(dc);
}

// Under a right-to-left user interface the text reads right to left.
struct PrintStampsRtlTest : PrintStampsTest, testing::WithParamInterface<bool> {};

TEST_P(PrintStampsRtlTest, RightToLeftReadingUnderAHebrewOrArabicInterface) {
  const bool rtl = GetParam();
  PlaceResourceFile(rtl);
  std::vector<UINT> aligns;
  script->onCall = [&](const RecordedCall& c) {
    if (c.name == "DrvTextOut") aligns.push_back(GetTextAlign(dc));
  };
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(1, ovl_DrawText(dc, OverlayDue{0, 1, 0, {0, 0, 4800, 6400}, {0, 0, 4800, 6400}}, 600, 0x101, Font(12),
                            TEXT("Ab"), 0, 1, 1));
  script->onCall = nullptr;
  ASSERT_EQ(1u, aligns.size());
  EXPECT_EQ(rtl ? static_cast<UINT>(TA_RTLREADING) : 0u, aligns[0]);
  EXPECT_EQ(0u, GetTextAlign(dc));
  ASSERT_GT(EndPage(dc), 0);
}
INSTANTIATE_TEST_SUITE_P(Languages, PrintStampsRtlTest, testing::Bool());

}  // namespace
