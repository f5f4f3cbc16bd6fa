// The fax cover sheet's items and stream: where the layout tables put each
// text, which texts a destination gets, how long texts are split and set,
// and the drawing records the items become.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/settings_blocks.h"
#include "render/job/draw_stream.h"
#include "render/job/fax_cover.h"
#include "tools/buildtree/build_tree.h"

namespace {

using WText = std::u16string;

WText Repeat(char16_t c, size_t n) { return WText(n, c); }

std::string Narrow(const WCHAR* text) {
  std::string s;
  for (; *text; ++text) s.push_back(static_cast<char>(*text));
  return s;
}

// The row of list `list`, variant 0, whose kind is `kind` (the first one).
CoverItemLayout Row(int list, uint16_t kind, int variant = 0) {
  for (const CoverItemLayout* r = cov_LayoutList(list, variant); r->kind != kCoverKindEnd; ++r)
    if (r->kind == kind) return *r;
  ADD_FAILURE() << "no row of kind " << kind;
  return {};
}

TEST(FaxCoverItems, TheLayoutTablesPlaceAndSetEachLine) {
  struct Case {
    const char* what;
    int list;
    uint16_t kind;
    WText text;
    std::vector<CoverTextItem> want;  // x, y, size, font, text
  };
  auto item = [](int16_t x, int16_t y, int16_t size, const WText& text) {
    CoverTextItem i{x, y, size, 1, {}};
    std::memcpy(i.text, text.data(), text.size() * sizeof(WCHAR));
    return i;
  };
  const Case cases[] = {
      // Right-anchored: 10.0 x 25.4 / 72 x 2.5 x 10 = 88.19, so 1397 - 88.
      {"date", 0, 0, u"12/31", {item(1309, 518, 100, u"12/31")}},
      {"60 bytes of details in lines of 40", 1, 4, Repeat('d', 60),
       {item(680, 762, 90, Repeat('d', 40)), item(680, 802, 90, Repeat('d', 20))}},
      {"a number of 51 bytes keeps its size", 1, 8, Repeat('5', 51), {item(680, 864, 120, Repeat('5', 51))}},
      // 107 / 52 x 2 / 0.3527... x 10 = 116.6; for 60 bytes 101.
      {"a number of 52 bytes fits 107 mm", 1, 8, Repeat('5', 52), {item(680, 864, 116, Repeat('5', 52))}},
      {"a number of 60 bytes", 1, 8, Repeat('6', 60), {item(680, 864, 101, Repeat('6', 60))}},
      {"a sender fax number of 60 bytes", 2, 8, Repeat('6', 60), {item(680, 1406, 101, Repeat('6', 60))}},
      {"a right-anchored fixed text", 1, 5, u"Attn.", {item(1671, 762, 90, u"Attn.")}},  // 1750 - 79.4
  };
  for (const Case& c : cases) {
    CoverItems items{};
    cov_PlaceItem(reinterpret_cast<const WCHAR*>(c.text.c_str()), Row(c.list, c.kind), &items);
    ASSERT_EQ(static_cast<int>(c.want.size()), items.count) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i) {
      const CoverTextItem& got = items.item[i];
      EXPECT_EQ(c.want[i].x, got.x) << c.what << " " << i;
      EXPECT_EQ(c.want[i].y, got.y) << c.what << " " << i;
      EXPECT_EQ(c.want[i].size, got.size) << c.what << " " << i;
      EXPECT_EQ(1, got.font);
      EXPECT_EQ(Narrow(c.want[i].text), Narrow(got.text)) << c.what << " " << i;
    }
  }
}

TEST(FaxCoverItems, AnAscentAnchoredRowMovesUpByItsAscent) {
  CoverItemLayout row = Row(0, 0);
  row.hAnchor = 0;
  row.vAnchor = 2;
  CoverItems items{};
  cov_PlaceItem(u"x", row, &items);
  ASSERT_EQ(1, items.count);
  EXPECT_EQ(487, items.item[0].y);  // 518 - 10 pt x 25.4 / 72 x 0.86 (3.03 mm)
}

TEST(FaxCoverItems, CommentLinesEndAtEachLineBreakAndStopAtSixteen) {
  WText comment;
  for (int i = 0; i < 20; ++i) comment += u"line\r\n";
  CoverItems items{};
  cov_PlaceItem(reinterpret_cast<const WCHAR*>(comment.c_str()), Row(3, 10), &items);
  ASSERT_EQ(16, items.count);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(1744 + 49 * i, items.item[i].y);
    EXPECT_EQ("line", Narrow(items.item[i].text));
  }
  // An empty line keeps its place; a lone CR or LF is an ordinary byte.
  std::vector<std::vector<WCHAR>> lines;
  ASSERT_EQ(1, cov_SplitLines(u"a\r\n\r\nb\rc\nd", 40, 16, &lines));
  ASSERT_EQ(3u, lines.size());
  EXPECT_TRUE(lines[1].empty());
  EXPECT_EQ(WText(u"b\rc\nd"), WText(lines[2].begin(), lines[2].end()));
}

TEST(FaxCoverItems, ADoubleByteCharacterIsNeverCutBetweenLines) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  // Lines of 3 bytes: a pair that does not fit the first line's last byte
  // starts the next one.
  std::vector<std::vector<WCHAR>> lines;
  ASSERT_EQ(1, cov_SplitLines(u"ab\u3042c\u3044", 3, 5, &lines));
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(WText(u"ab"), WText(lines[0].begin(), lines[0].end()));
  EXPECT_EQ(WText(u"\u3042c"), WText(lines[1].begin(), lines[1].end()));
  EXPECT_EQ(WText(u"\u3044"), WText(lines[2].begin(), lines[2].end()));
  winsys::sim::SetAnsiCodePage(1252);
}

// A conversion that cannot get its memory fails the split: never a line
// cut short or left out while the split reports success.
TEST(FaxCoverItems, ASplitWhoseMemoryRunsOutFails) {
  for (int skip = 0;; ++skip) {
    SCOPED_TRACE(skip);
    const size_t before = winsys::sim::InjectedFaults("GlobalAlloc");
    winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    std::vector<std::vector<WCHAR>> lines;
    const int answer = cov_SplitLines(u"ab\r\ncd", 40, 16, &lines);
    const bool failed = winsys::sim::InjectedFaults("GlobalAlloc") != before;
    winsys::sim::ClearFaults();
    if (!failed) {
      ASSERT_EQ(1, answer);
      ASSERT_EQ(2u, lines.size());
      EXPECT_EQ(WText(u"cd"), WText(lines[1].begin(), lines[1].end()));
      EXPECT_GE(skip, 2) << "the text and each line are converted";
      break;
    }
    EXPECT_EQ(0, answer);
  }
}

// A destination record of the send list with its two cover texts and number.
CoverRecord Destination(uint16_t entryKind, const WText& name, const WText& details, const WText& number,
                        uint16_t prefixChoice) {
  CoverRecord r{};
  MutableByteSpan d(r.destination.bytes, sizeof r.destination.bytes);
  d.PutU16(kFaxEntryKind, entryKind);
  for (size_t i = 0; i < number.size(); ++i) d.PutU16(kFaxNumber + 2 * i, number[i]);
  d.PutU16(kFaxPrefixChoice, prefixChoice);
  for (size_t i = 0; i < name.size(); ++i) d.PutU16(kFaxCoverText1 + 2 * i, name[i]);
  for (size_t i = 0; i < details.size(); ++i) d.PutU16(kFaxCoverText2 + 2 * i, details[i]);
  const WText subject = u"Quarterly figures";
  std::memcpy(r.headerText1, subject.data(), subject.size() * 2);
  return r;
}

std::vector<std::string> Texts(const CoverItems& items) {
  std::vector<std::string> texts;
  for (int i = 0; i < items.count; ++i) texts.push_back(Narrow(items.item[i].text));
  return texts;
}

TEST(FaxCoverItems, EachDestinationGetsItsOwnTextsUnlessTheCoverIsTheGroups) {
  HMODULE resources = LoadLibraryW(reinterpret_cast<const WCHAR*>(tolv_build::BuildPathU(TOLV_RESOURCE_FILE)));
  ASSERT_NE(nullptr, resources);
  CoverData data{};
  std::memcpy(data.date, u"12/31", 10);
  std::memcpy(data.groupName, u"Board", 10);
  std::memcpy(data.senderName, u"Ann", 6);
  data.honorific = 1;
  data.secondHonorific = 2;
  data.dialPrefix = 1;
  FaxOptions options{};
  std::memcpy(options.prefixA, u"9", 2);
  std::memcpy(options.prefixB, u"0", 2);
  struct Case {
    const char* what;
    CoverRecord record;
    uint16_t group;
    std::vector<std::string> recipient;  // the texts of list 2
  } cases[] = {
      {"a number with prefix A", Destination(0, u"Bo", u"Sales", u"5551", 2), 0,
       {"To:", "Bo", "Esq.", "Sales", "c/o", "Fax:", "95551"}},
      {"a number with prefix B", Destination(0, u"Bo", u"", u"5551", 1), 0,
       {"To:", "Bo", "Esq.", "c/o", "Fax:", "05551"}},
      {"a named entry shows no number", Destination(1, u"Bo", u"Sales", u"Bo", 2), 0,
       {"To:", "Bo", "Esq.", "Sales", "c/o"}},
      {"the group's cover", Destination(0, u"Bo", u"Sales", u"5551", 2), 1, {"To:", "Board"}},
  };
  for (const Case& c : cases) {
    data.groupCover = c.group;
    CoverItems items{};
    ASSERT_EQ(1, cov_BuildItems(c.record, data, options, resources, &items)) << c.what;
    std::vector<std::string> want = {"Date:", "12/31"};
    want.insert(want.end(), c.recipient.begin(), c.recipient.end());
    for (const char* s : {"From:", "Ann", "Tel:", "Fax:", "Subject:", "Quarterly figures", "Message:"})
      want.push_back(s);
    EXPECT_EQ(want, Texts(items)) << c.what;
  }
  // Variant 1 has its own labels and no honorifics.
  data.layoutVariant = 1;
  data.groupCover = 0;
  CoverItems items{};
  ASSERT_EQ(1, cov_BuildItems(Destination(0, u"Bo", u"", u"5551", 0), data, options, resources, &items));
  const std::vector<std::string> want = {"Date",      "12/31", "To",        "Bo",       "Fax number", "5551",
                                         "From",      "Ann",   "Telephone", "Fax number", "Re",        "Quarterly figures",
                                         "Comments"};
  EXPECT_EQ(want, Texts(items));
  FreeLibrary(resources);
}

TEST(FaxCoverItems, ACoverRecordIsTakenOnlyForADestinationOfTheList) {
  std::vector<BYTE> list(kFaxHeaderSize + 2 * kFaxDestinationSize, 0);
  for (int i = 0; i < 7; ++i) list[2 * i] = static_cast<BYTE>("VSND001"[i]);
  list[16] = 2;
  list[kFaxHeaderSize + kFaxDestinationSize + kFaxNumber] = '7';  // destination 1's number
  list[kCoverListHeaderText2] = 'c';                               // the comment
  CoverRecord r{};
  ASSERT_EQ(1, cov_GetCoverRecord(list.data(), static_cast<uint32_t>(list.size()), 1, &r));
  EXPECT_EQ('7', r.destination.bytes[kFaxNumber]);
  EXPECT_EQ('c', r.headerText2[0]);
  EXPECT_EQ(0, cov_GetCoverRecord(list.data(), static_cast<uint32_t>(list.size()), 2, &r));
  EXPECT_EQ(0, cov_GetCoverRecord(list.data(), static_cast<uint32_t>(list.size()) - 1, 0, &r));
  EXPECT_EQ(0, cov_GetCoverRecord(nullptr, 0, 0, &r));
}

// A font whose printable ASCII characters are 500 units wide (the blank 250).
DeviceFontMetrics AsciiFont() {
  DeviceFontMetrics m{};
  m.firstChar = 0x20;
  m.lastChar = 0x7E;
  for (int c = 0x20; c <= 0x7E; ++c) m.widths[c] = c == 0x20 ? 250 : 500;
  m.maxCharInc = 1000;
  return m;
}

CoverItems TwoItems() {
  CoverItems items{};
  items.item[0] = CoverTextItem{254, 508, 100, 1, {}};
  std::memcpy(items.item[0].text, u"A b", 6);
  items.item[1] = CoverTextItem{680, 864, 100, 1, {}};
  std::memcpy(items.item[1].text, u"Cd", 4);
  items.count = 2;
  return items;
}

TEST(FaxCoverStream, TheRecordsFillExactlyTheSizeMeasured) {
  const DeviceFontMetrics font = AsciiFont();
  const CoverFonts fonts = {{2, 0}, {&font, nullptr}};
  CoverItems items = TwoItems();
  // 19 + (15 + 15 + 4 + 26) + (15 + 10): the second item keeps font and size.
  ASSERT_EQ(104, cov_StreamSize(items));
  std::vector<uint8_t> out(104, 0xEE);
  ASSERT_EQ(104, cov_WriteStream(items, fonts, 600, 600, out.data(), 104));
  const ByteSpan s(out.data(), out.size());
  EXPECT_EQ(0, std::memcmp(out.data(), "ARAK\x02" "AL\x01\x00\x00\x00\x0D" "AM\x02\x04\x00\x00\x00", 19));
  EXPECT_EQ(0, std::memcmp(out.data() + 19, "DA\x00\x06", 4));  // font 2 with bit 2
  uint32_t bits = 0;
  ASSERT_TRUE(s.U32BE(25, bits));
  EXPECT_FLOAT_EQ(100 * 600 / 720.0f, DrawBitsFloat(bits));
  ASSERT_TRUE(s.U32BE(37, bits));
  EXPECT_FLOAT_EQ(-100 * 600 / 720.0f, DrawBitsFloat(bits));
  // "Dd": the position in pixels, then a width per character and the text.
  EXPECT_EQ(0, std::memcmp(out.data() + 49, "Dd", 2));
  ASSERT_TRUE(s.U32BE(51, bits));
  EXPECT_FLOAT_EQ(600.0f, DrawBitsFloat(bits));
  ASSERT_TRUE(s.U32BE(55, bits));
  EXPECT_FLOAT_EQ(1200.0f, DrawBitsFloat(bits));
  EXPECT_EQ(2, out[59]);
  uint16_t count = 0;
  ASSERT_TRUE(s.U16BE(60, count));
  EXPECT_EQ(3, count);
  ASSERT_TRUE(s.U32BE(66, bits));  // the blank: 250 x 100 / 1000 x 600 / 72 / 10
  EXPECT_FLOAT_EQ(250 * 100 / 1000.0f * 600 / 72 / 10, DrawBitsFloat(bits));
  EXPECT_EQ(0, std::memcmp(out.data() + 74, "\x00\x03" "A b", 5));
  EXPECT_EQ(0, std::memcmp(out.data() + 79, "Dd", 2));
  // One byte less room fails rather than writing past it.
  EXPECT_EQ(-1, cov_WriteStream(items, fonts, 600, 600, out.data(), 103));
  // Each change of font costs its "DA" record, each change of size its "Db".
  const CoverFonts both = {{2, 3}, {&font, &font}};
  items.item[1].font = 2;
  items.item[2] = items.item[1];
  items.item[2].size = 120;
  items.count = 3;
  ASSERT_EQ(104 + 4 + 25 + 26, cov_StreamSize(items));
  out.assign(159, 0);
  EXPECT_EQ(159, cov_WriteStream(items, both, 600, 600, out.data(), 159));
}

TEST(FaxCoverStream, AMissingFontOrGlyphWritesNothing) {
  const DeviceFontMetrics font = AsciiFont();
  std::vector<uint8_t> out(512);
  struct Case {
    const char* what;
    CoverFonts fonts;
    const char16_t* text;
    int16_t itemFont;
  } cases[] = {
      {"font id 0", {{0, 0}, {&font, nullptr}}, u"Ab", 1},
      {"no font record", {{2, 3}, {&font, nullptr}}, u"Ab", 2},
      {"a character without a glyph", {{2, 0}, {&font, nullptr}}, u"A\u00E9", 1},
  };
  for (const Case& c : cases) {
    CoverItems items = TwoItems();
    std::memset(items.item[1].text, 0, sizeof items.item[1].text);
    std::memcpy(items.item[1].text, c.text, std::char_traits<char16_t>::length(c.text) * 2);
    items.item[1].font = c.itemFont;
    EXPECT_EQ(-1, cov_WriteStream(items, c.fonts, 600, 600, out.data(), 512)) << c.what;
  }
}

TEST(FaxCoverStream, AnAttachedFileIsNamedByItsBaseName) {
  const std::vector<uint8_t> record = cov_FileNameRecord(u"C:\\Docs\\v1.2\\report.final.pdf");
  ASSERT_EQ(12u + 29u, record.size());
  EXPECT_EQ(0, std::memcmp(record.data(), "Eg\x00\x0C" "report.final", 16));
  const ByteSpan s(record.data(), record.size());
  uint32_t bits = 0;
  ASSERT_TRUE(s.U32BE(16, bits));
  EXPECT_FLOAT_EQ(1.0f, DrawBitsFloat(bits));
  EXPECT_EQ(0, record.back());
  EXPECT_TRUE(cov_FileNameRecord(u"").empty());
  EXPECT_TRUE(cov_FileNameRecord(nullptr).empty());
  EXPECT_EQ(256u + 29u, cov_FileNameRecord(reinterpret_cast<const WCHAR*>((u"C:/" + WText(300, 'n')).c_str())).size());
}

}  // namespace
