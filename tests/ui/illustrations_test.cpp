// Settings illustrations: which bitmap each finishing and colour setting
// shows, the snapshot of the settings they read, and the printer picture
// composed from the driver data's picture records under their condition
// groups.
#include <gtest/gtest.h>

#include <vector>

#include "core/constraint_engine.h"
#include "sheet_fixture.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/packed_dib.h"

namespace {

IllustrationSettings Finishing(int32_t staple, int32_t count, int32_t more, int32_t orientation, int32_t s437) {
  IllustrationSettings s{};
  s.stapleKind = staple, s.stapleCount = count, s.s1337 = more, s.orientation = orientation, s.s437 = s437;
  return s;
}

// Rows of staple pictures: p = 4c + k, ids 5410 + p up to p = 104, 5442 + p
// from 105. (Portrait without flip is column 0: 5410 for a single staple.)
TEST(FinishingPictures, StapleRowsFollowPagesPerSheetStaplesOrientationAndFlip) {
  struct Case {
    int32_t s295, s264, s1337, orientation, s437, id;
  } cases[] = {
      {1, 0, 0, 1, 0, 5410},   // row 0, portrait, no flip
      {1, 0, 0, 1, 2, 5411},   // 437 of 2 flips a portrait page
      {1, 0, 0, 1, 1, 5410},   // ... 1 does not
      {1, 0, 0, 2, 1, 5413},   // landscape with flip
      {1, 0, 0, 2, 2, 5412},   // landscape, 2 does not flip it
      {1, 0, 0, 2, 3, 5413},   // 3 flips either
      {2, 1, 0, 1, 0, 5414},   // row 1
      {2, 2, 1, 1, 0, 5426},   // row 4
      {2, 3, 0, 1, 0, -1},     // two per sheet takes only 1 or 2
      {4, 3, 0, 1, 0, 5430},   // row 5
      {4, 6, 0, 1, 0, 5454},   // row 11
      {8, 3, 1, 1, 0, 5466},   // row 14
      {16, 5, 1, 1, 0, 5514},  // row 26, p = 104: the last of the first run
      {16, 5, 1, 1, 2, 5547},  // p = 105: the second run
      {32, 6, 1, 1, 0, 5586},  // row 36, the last
      {32, 6, 1, 2, 3, 5589},
      {32, 7, 0, 1, 0, -1},
      {16, 2, 0, 1, 0, -1},
      {3, 1, 0, 1, 0, -1},
  };
  for (const Case& c : cases) {
    IllustrationSettings s = Finishing(c.s295, c.s264, c.s1337, c.orientation, c.s437);
    EXPECT_EQ(c.id, ill_StaplePictureId(&s)) << c.s295 << " " << c.s264 << " " << c.s1337 << " " << c.orientation
                                            << " " << c.s437;
    s.finishingMode = 0;
    EXPECT_EQ(c.id, ill_FinishingPictureId(&s));
  }
}

TEST(FinishingPictures, BookletAndFoldPicturesAndTheLayoutThatChoosesThem) {
  IllustrationSettings s = Finishing(1, 0, 0, 1, 0);
  s.finishingMode = 1;
  s.bookletSize = 514;
  EXPECT_EQ(5590, ill_FinishingPictureId(&s));
  s.bookletSize = 771, s.s1285 = 1, s.orientation = 2, s.s437 = 1;
  EXPECT_EQ(5598 + 4 + 3, ill_FinishingPictureId(&s));
  s.bookletSize = 1028, s.s1285 = 0, s.orientation = 1, s.s437 = 0;
  EXPECT_EQ(5606, ill_FinishingPictureId(&s));
  s.bookletSize = 258;
  EXPECT_EQ(-1, ill_FinishingPictureId(&s));

  s.finishingMode = 2;
  EXPECT_EQ(5614, ill_FinishingPictureId(&s));
  s.s322 = 1, s.s446 = 1, s.fold = 1;
  EXPECT_EQ(5614 + 4 * 7, ill_FinishingPictureId(&s));
  s.s322 = 0, s.s446 = 0, s.fold = 1, s.orientation = 2;
  EXPECT_EQ(5614 + 4 + 2, ill_FinishingPictureId(&s));
  s.s322 = 2;
  EXPECT_EQ(-1, ill_FinishingPictureId(&s));

  s.finishingMode = 3;
  EXPECT_EQ(-1, ill_FinishingPictureId(&s));
}

TEST(ColourIllustration, PairsOfModeTypeAndImageChooseTheBitmap) {
  struct Case {
    int32_t mode, s271, s390, s293;
    int cached, colour;
    int32_t id;
  } cases[] = {
      {1, 513, 0, 1, 0, 0, 901},    {1, 1288, 0, 1, 0, 0, 902},  {1, 2, 0, 1, 0, 0, -1},
      {2, 257, 4, 2, 0, 0, 943},    {2, 769, 6, 2, 0, 0, 932},   {2, 1032, 8, 2, 0, 0, 923},
      {2, 1, 9, 2, 0, 0, -1},       {2, 1, 0, 3, 0, 0, 915},     {2, 1, 0, 2, 0, 0, 906},
      {0, 1, 0, 2, 0, 0, -1},       // modes 0 and 3 need the list of 270 in the cache
      {3, 1288, 9, 2, 1, 0, 1014},  {0, 513, 3, 2, 1, 0, 1331},  {0, 513, 1, 2, 1, 0, -1},
      {3, 264, 9, 2, 1, 0, 1015},   {0, 1032, 2, 2, 1, 0, 948},
      {0, 1, 0, 1, 1, 1, 895},      {0, 1, 0, 1, 1, 0, 896},     {3, 1, 0, 4, 1, 1, 916},
      {4, 1, 0, 1, 1, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.id, ill_ColorIllustrationId(c.mode, c.s271, c.s390, c.s293, c.cached, c.colour))
        << c.mode << " " << c.s271 << " " << c.s390 << " " << c.s293;
}

TEST(ValuePictures, StaplePositionsRunInPairsByOrientation) {
  const OrientationPictureRow rows[] = {{0, 5363, 5363}, {4, 5370, 5371}, {11, 5382, 5382}};
  EXPECT_EQ(5370, ill_LookupOrientationPicture(rows, 3, 4, 1));
  EXPECT_EQ(5371, ill_LookupOrientationPicture(rows, 3, 4, 2));
  EXPECT_EQ(ID_NONE, ill_LookupOrientationPicture(rows, 3, 12, 1));
  const ValuePictureRow values[] = {{264, 5341}, {1025, 5343}};
  EXPECT_EQ(5343, ill_LookupValuePicture(values, 2, 1025));
  EXPECT_EQ(ID_NONE, ill_LookupValuePicture(values, 2, 1));
}

// A two-hole punch stands on the binding edge (on the right a row of its
// own, not value 5's); no punch and the punches that name their place keep
// their own row.
TEST(ValuePictures, ATwoHolePunchFollowsTheBindingEdge) {
  struct Case {
    int32_t punch, edge, row;
  } cases[] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 1}, {1, 1, 2}, {1, 2, ILL_PUNCH_ROW_TWO_RIGHT},
               {1, 7, 1}, {3, 2, 3}, {4, 0, 4}, {5, 2, 5}};
  for (const Case& c : cases) EXPECT_EQ(c.row, ill_PunchRow(c.punch, c.edge)) << c.punch << " " << c.edge;
}

// ---- over the sample printer ----

struct IllustrationModel : SheetSettingsTest {
  uint32_t features[3] = {};
  IllustrationSettings Snapshot(int expected = ILL_SNAPSHOT_OK) {
    IllustrationSettings s{};
    EXPECT_EQ(expected, ill_CollectSettings(model, printer.handle, features, settings.get(), device.get(), &s));
    return s;
  }
};

TEST_F(IllustrationModel, TheSnapshotKeepsTheDefaultOfASettingTheRulesSwitchOff) {
  IllustrationSettings s = Snapshot();
  EXPECT_EQ(1, s.orientation);
  EXPECT_EQ(1, s.rotation);  // portrait with one page per sheet
  EXPECT_EQ(1, s.duplex);
  Set(16, DDMTYPE_SHORT, 2);
  EXPECT_EQ(2, Snapshot().duplex);
  // Without a finisher the rules switch stapling off: the snapshot shows the default.
  Set(320, DDMTYPE_WORD, 1);
  EXPECT_EQ(0, Snapshot().staplePosition);
  Set(4359, DDMTYPE_BYTE, 10);
  EXPECT_EQ(1, Snapshot().staplePosition);

  Set(295, DDMTYPE_WORD, 2);
  EXPECT_EQ(2, Snapshot().rotation);
  Set(7, DDMTYPE_SHORT, 2);
  Set(295, DDMTYPE_WORD, 4);
  EXPECT_EQ(2, Snapshot().rotation);
  Set(295, DDMTYPE_WORD, 8);
  EXPECT_EQ(1, Snapshot().rotation);

  Set(1299, DDMTYPE_BOOL, 1);
  EXPECT_EQ(1, Snapshot().annotation);
}

TEST_F(IllustrationModel, TheFoldFlagComesFrom465WithFeature45ElseFrom1328) {
  Set(465, DDMTYPE_BYTE, 2);
  EXPECT_EQ(0, Snapshot().fold);
  features[1] = 1u << (45 - 32);
  EXPECT_EQ(1, Snapshot().fold);
  Set(465, DDMTYPE_BYTE, 1);
  EXPECT_EQ(0, Snapshot().fold);
  features[1] = 0;
  Set(1328, DDMTYPE_BOOL, 1);
  EXPECT_EQ(1, Snapshot().fold);
}

// A picture record's conditions, each {operator, FunctionID, values, link}.
struct Condition {
  uint8_t op;
  uint16_t functionId;
  std::vector<uint32_t> values;  // 32-bit cells
  uint8_t type;
  uint8_t link;
};

struct PictureConditions : IllustrationModel {
  // 1 accepted, 0 skipped, -1 unreadable.
  int Accepts(const std::vector<Condition>& conditions, int32_t control, uint32_t word0 = 0) {
    std::vector<DddCondition> items;
    for (const Condition& c : conditions) {
      DddCondition d{};
      d.op = c.op;
      d.functionId = c.functionId;
      d.value = DddValue{c.type, 4, const_cast<uint32_t*>(c.values.data()), kOwnedNone,
                         static_cast<uint16_t>(c.values.size())};
      d.link = c.link;
      items.push_back(d);
    }
    DddPlacementRecord record{};
    record.kind = 9;
    record.conditions = {static_cast<uint16_t>(items.size()), items.data()};
    int accept = -1;
    const int rc = ill_AcceptPictureRecord(settings.get(), device.get(), &record, control, word0, &accept);
    return rc == PIC_UNREADABLE ? -1 : accept;
  }
};

constexpr uint8_t kBool = 1, kI16 = 2, kWord = 3, kByte = 8;

TEST_F(PictureConditions, GroupsOfAlternativesAndRequirements) {
  Set(4097, DDMTYPE_BOOL, 1);   // large-capacity tray installed
  Set(4359, DDMTYPE_BYTE, 10);  // finisher A
  Set(4103, DDMTYPE_BOOL, 0);   // no duplex unit
  Set(260, DDMTYPE_DWORD, 1);
  struct Case {
    const char* what;
    std::vector<Condition> conditions;
    int accepted;
  } cases[] = {
      {"no conditions", {}, 1},
      {"one holding group", {{1, 4097, {1}, kBool, 4}}, 1},
      {"one failing group", {{1, 4097, {0}, kBool, 4}}, 0},
      {"a value among several", {{1, 4359, {1, 10}, kByte, 3}}, 1},
      {"differs from all", {{2, 4359, {1, 2}, kByte, 4}}, 1},
      {"differs, but equals one", {{2, 4359, {1, 10}, kByte, 4}}, 0},
      {"no values: equal never holds", {{1, 4359, {}, kByte, 4}}, 0},
      {"no values: differ always holds", {{2, 4359, {}, kByte, 4}}, 1},
      // (A or B) and C
      {"first alternative holds, requirement holds",
       {{1, 4359, {10}, kByte, 2}, {1, 4359, {1}, kByte, 1}, {1, 4097, {1}, kBool, 4}}, 1},
      {"second alternative holds", {{1, 4359, {1}, kByte, 2}, {1, 4359, {10}, kByte, 1}, {1, 4097, {1}, kBool, 4}}, 1},
      {"an alternative holds, the requirement fails",
       {{1, 4359, {10}, kByte, 2}, {1, 4359, {1}, kByte, 1}, {1, 4103, {1}, kBool, 4}}, 0},
      {"no alternative holds", {{1, 4359, {1}, kByte, 2}, {1, 4359, {2}, kByte, 1}, {1, 4097, {1}, kBool, 4}}, 0},
      {"an alternative that closes the group", {{1, 4359, {10}, kByte, 2}, {1, 4359, {1}, kByte, 3}}, 1},
      {"a failing first group, a holding second",
       {{1, 4103, {1}, kBool, 1}, {1, 4097, {0}, kBool, 4}, {1, 4097, {1}, kBool, 4}}, 1},
      {"conditions that run out holding", {{1, 4097, {1}, kBool, 1}}, 1},
      {"conditions that run out failing", {{1, 4097, {1}, kBool, 1}, {1, 4103, {1}, kBool, 1}}, 0},
      {"a 16-bit value", {{1, 16, {1}, kI16, 4}}, 1},
      {"a 32-bit value compared whole", {{1, 260, {0x10001}, 5, 4}}, 0},
      {"a 32-bit value", {{1, 260, {1}, 5, 4}}, 1},
      {"a type never equal", {{1, 16, {1}, 10, 4}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.accepted, Accepts(c.conditions, 1187)) << c.what;
  EXPECT_EQ(-1, Accepts({{1, 0x7FF0, {1}, kWord, 4}}, 1187)) << "an unreadable setting";
}

TEST_F(PictureConditions, AStringConditionComparesTheText) {
  const WCHAR* stamp = TEXT("Draft");
  ASSERT_EQ(1, ddm_StoreValue(297, settings.get(), device.get(), -1, DDMTYPE_STRING, &stamp));
  WCHAR draft[] = TEXT("Draft"), final_[] = TEXT("Final");
  for (WCHAR* listed : {draft, final_}) {
    DddCondition c{};
    c.op = 1;
    c.functionId = 297;
    c.value = DddValue{6, static_cast<uint16_t>((lstrlenW(listed) + 1) * 2), listed, kOwnedString, 1};
    c.link = 4;
    DddPlacementRecord record{};
    record.kind = 9;
    record.conditions = {1, &c};
    int accept = -1;
    ASSERT_EQ(PIC_OK, ill_AcceptPictureRecord(settings.get(), device.get(), &record, 1187, 0, &accept));
    EXPECT_EQ(listed == draft ? 1 : 0, accept);
  }
}

TEST_F(PictureConditions, The1310PictureTestsOnlyInstalledOptionsAnd5123AndThe1187PictureMaySkip4114) {
  Set(4114, DDMTYPE_BOOL, 1);
  Set(5123, DDMTYPE_WORD, 1);
  const std::vector<Condition> option{{1, 4114, {1}, kBool, 4}};
  const std::vector<Condition> lamp{{1, 5123, {1}, kWord, 4}};
  const std::vector<Condition> duplex{{1, 16, {1}, kI16, 4}};
  EXPECT_EQ(1, Accepts(option, 1310));
  EXPECT_EQ(1, Accepts(option, 1310, 0x100000));
  EXPECT_EQ(1, Accepts(option, 1187));
  EXPECT_EQ(0, Accepts(option, 1187, 0x100000)) << "4114 is not tested in 1187 with header bit 0x100000";
  EXPECT_EQ(1, Accepts(lamp, 1310));
  EXPECT_EQ(1, Accepts(duplex, 1187));
  EXPECT_EQ(0, Accepts(duplex, 1310)) << "a setting that is no installed option counts as failed in 1310";
  // An untested alternative passes to the next.
  EXPECT_EQ(1, Accepts({{1, 16, {1}, kI16, 2}, {1, 4114, {1}, kBool, 4}}, 1310));
}

std::vector<std::pair<int32_t, int32_t>> Places(const BitmapEntry* list) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const BitmapEntry* e = list; e && e->bitmap; ++e) out.emplace_back(e->x, e->y);
  return out;
}

TEST_F(IllustrationModel, TheSampleModelsPrinterShowsItsInstalledOptions) {
  using Places_ = std::vector<std::pair<int32_t, int32_t>>;
  auto compose = [&](int32_t control, uint32_t word0) {
    BitmapEntry* list = nullptr;
    HPALETTE palette = nullptr;
    EXPECT_EQ(PIC_BAD_ARGUMENT, ill_ComposePicture(model, settings.get(), device.get(), nullptr, nullptr, control,
                                                   word0, nullptr, &palette));
    EXPECT_EQ(PIC_OK, ill_ComposePicture(model, settings.get(), device.get(), nullptr, nullptr, control, word0, &list,
                                         &palette));
    Places_ places = Places(list);
    pic_FreeBitmapList(list);
    if (palette) DeleteObject(palette);
    return places;
  };
  Set(15, DDMTYPE_SHORT, 1);
  EXPECT_EQ((Places_{{0, 0}}), compose(1310, 0)) << "the body alone";
  EXPECT_EQ((Places_{{0, 0}}), compose(1187, 0));
  Set(4097, DDMTYPE_BOOL, 1);
  Set(4359, DDMTYPE_BYTE, 10);
  EXPECT_EQ((Places_{{0, 0}, {0, 30}, {46, 6}}), compose(1310, 0));
  Set(4103, DDMTYPE_BOOL, 0);
  EXPECT_EQ((Places_{{0, 0}, {0, 30}}), compose(1310, 0)) << "the finisher needs the duplex unit too";
  Set(4114, DDMTYPE_BOOL, 1);
  Set(5123, DDMTYPE_WORD, 1);
  EXPECT_EQ((Places_{{0, 0}, {0, 30}, {0, 8}, {39, 9}}), compose(1310, 0x100000));
  EXPECT_EQ((Places_{{0, 0}, {0, 30}, {0, 8}, {39, 9}}), compose(1187, 0));
  EXPECT_EQ((Places_{{0, 0}, {0, 30}, {39, 9}}), compose(1187, 0x100000));
  Set(15, DDMTYPE_SHORT, 3);  // the record with a condition on an ordinary setting
  EXPECT_EQ((Places_{{4, 4}, {0, 0}, {0, 30}, {39, 9}}), compose(1187, 0x100000));
  EXPECT_EQ((Places_{{0, 0}, {0, 30}, {0, 8}, {39, 9}}), compose(1310, 0));
}

// ---- packed DIBs ----

std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t used, size_t pixelBytes,
                         uint32_t compression = BI_RGB, uint32_t headerSize = 40) {
  std::vector<uint8_t> d(40, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, headerSize);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  d[12] = 1;
  d[14] = static_cast<uint8_t>(bits);
  put32(16, compression);
  put32(32, used);
  const uint32_t colours = used ? used : bits <= 8 ? 1u << bits : 0;
  d.resize(d.size() + (compression == BI_BITFIELDS ? 12 : 0) + colours * 4 + pixelBytes, 0);
  return d;
}

TEST(PackedDibs, TheHeaderTheColourTableAndEveryRowMustBeThere) {
  PackedDibLayout layout{};
  struct Case {
    const char* what;
    std::vector<uint8_t> dib;
    int ok;
  } cases[] = {
      {"24 bits, 3 x 2, rows of 12", Dib(3, 2, 24, 0, 24), 1},
      {"one byte of the last row missing", Dib(3, 2, 24, 0, 23), 0},
      {"top-down rows", Dib(3, -2, 24, 0, 24), 1},
      {"8 bits with 256 colours", Dib(4, 1, 8, 0, 4), 1},
      {"8 bits naming 257 colours", Dib(4, 1, 8, 257, 4), 0},
      {"1 bit with two colours", Dib(32, 2, 1, 0, 8), 1},
      {"16 bits with masks", Dib(2, 2, 16, 0, 8, BI_BITFIELDS), 1},
      {"24 bits with masks", Dib(2, 2, 24, 0, 16, BI_BITFIELDS), 0},
      {"a core header", Dib(2, 2, 24, 0, 16, BI_RGB, 12), 0},
      {"a larger header", Dib(2, 2, 24, 0, 16, BI_RGB, 108), 0},
      {"no width", Dib(0, 2, 24, 0, 16), 0},
      {"no height", Dib(2, 0, 24, 0, 16), 0},
      {"2 bits per pixel", Dib(16, 1, 2, 0, 4), 0},
      {"a header cut short", std::vector<uint8_t>(39, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ok, pic_CheckPackedDib(c.dib.data(), c.dib.size(), &layout)) << c.what;
  const std::vector<uint8_t> dib = Dib(3, 2, 24, 0, 24);
  ASSERT_EQ(1, pic_CheckPackedDib(dib.data(), dib.size(), &layout));
  EXPECT_EQ(24u, layout.header.biSizeImage);
  EXPECT_EQ(40u, layout.bitsOffset);
  const std::vector<uint8_t> masked = Dib(2, 2, 16, 0, 8, BI_BITFIELDS);
  ASSERT_EQ(1, pic_CheckPackedDib(masked.data(), masked.size(), &layout));
  EXPECT_EQ(52u, layout.bitsOffset);
  // A biSizeImage smaller than the rows is refused; one that names more is not needed.
  std::vector<uint8_t> small = Dib(3, 2, 24, 0, 24);
  small[20] = 23;
  EXPECT_EQ(0, pic_CheckPackedDib(small.data(), small.size(), &layout));
  // Huge dimensions are refused before they are multiplied.
  std::vector<uint8_t> huge = Dib(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 64);
  EXPECT_EQ(0, pic_CheckPackedDib(huge.data(), huge.size(), &layout));
}

// The palette of a DIB's colour table: every entry it names, read behind the
// masks of a BI_BITFIELDS DIB; none for a DIB without a table.
TEST(PackedDibs, ThePaletteHoldsEveryColourOfTheTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> dib;
    UINT entries;
  } cases[] = {
      {"1 bit", Dib(8, 1, 1, 0, 4), 2},
      {"8 bits naming one colour", Dib(4, 1, 8, 1, 4), 1},
      {"8 bits, all 256", Dib(4, 1, 8, 0, 4), 256},
      {"16 bits with masks and two colours", Dib(2, 1, 16, 2, 4, BI_BITFIELDS), 2},
      {"24 bits without a table", Dib(1, 1, 24, 0, 4), 0},
  };
  for (Case& c : cases) {
    const size_t table = 40 + (c.dib[16] == BI_BITFIELDS ? 12 : 0);
    for (UINT k = 0; k < c.entries; ++k) {
      c.dib[table + 4 * k] = static_cast<uint8_t>(k);           // blue
      c.dib[table + 4 * k + 2] = static_cast<uint8_t>(255 - k);  // red
    }
    PackedDibLayout layout{};
    ASSERT_EQ(1, pic_CheckPackedDib(c.dib.data(), c.dib.size(), &layout)) << c.what;
    HPALETTE palette = pic_PaletteFromDib(reinterpret_cast<const BITMAPINFOHEADER*>(c.dib.data()));
    if (c.entries == 0) {
      EXPECT_EQ(nullptr, palette) << c.what;
      continue;
    }
    ASSERT_NE(nullptr, palette) << c.what;
    std::vector<PALETTEENTRY> got(257);
    EXPECT_EQ(c.entries, GetPaletteEntries(palette, 0, 257, got.data())) << c.what;
    EXPECT_EQ(255, got[0].peRed) << c.what;
    EXPECT_EQ(static_cast<BYTE>(256 - c.entries), got[c.entries - 1].peRed) << c.what;
    EXPECT_EQ(c.entries - 1, got[c.entries - 1].peBlue) << c.what;
    DeleteObject(palette);
  }
}

TEST(PackedDibs, ABadDibMakesNoBitmap) {
  std::vector<uint8_t> dib = Dib(3, 2, 24, 0, 23);
  HBITMAP bitmap = nullptr;
  EXPECT_EQ(PIC_FAILED, pic_CreateDdbFromDib(nullptr, nullptr, dib.data(), dib.size(), nullptr, &bitmap));
  EXPECT_EQ(nullptr, bitmap);
  dib.push_back(0);
  ASSERT_EQ(PIC_OK, pic_CreateDdbFromDib(nullptr, nullptr, dib.data(), dib.size(), nullptr, &bitmap));
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
  EXPECT_EQ(3, info.bmWidth);
  EXPECT_EQ(2, info.bmHeight);
  DeleteObject(bitmap);
}

}  // namespace
