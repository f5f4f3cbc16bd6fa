// Numbers, strings and fonts by DMAID, the DMAID enumeration and the two
// engine exports, through the library's exported functions only.
#include <string>

#include "core/scrambler.h"
#include "core/settings_model.h"
#include "dma_library.h"
#include "tests/core/office_printer.h"

namespace {

using DmaValues = DmaTest;

// The DMAID map decides which cell a tool reaches: a value set through the
// DMAID lands in the cell of the FunctionID it stands for.
TEST_F(DmaValues, DmaidsReachTheCellsOfTheirFunctionIds) {
  struct Case {
    WORD dmaid;
    bool device;    // device buffer, else settings buffer
    size_t offset;  // of the cell in that buffer
    int width;      // bytes written, or 0 for a bit flag
    uint32_t bit;
  } cases[] = {
      {7, false, 76, 2, 0},               // dmOrientation
      {264, false, 300, 1, 0},            // a byte read as u16
      {415, false, 1576 + 3152, 2, 0},    // 1834, NDEV001 area
      {1037, false, 1504, 1, 0},          // 456
      {4097, false, 1493, 1, 0},          // 448: its row comes before 769-800
      {1297, true, 0, 2, 0},              // 8202
      {1029, true, 888, 2, 0},            // 4365
      {1342, true, 1618, 2, 0},           // 6146, second row of the first table
      {1557, true, 4574, 2, 0},           // 6220
      {463, true, 4444, 0, 1u << 0},      // 4129
      {813, true, 4444, 0, 1u << 1},      // 4130
      {984, false, 1516, 0, 1u << 26},    // 1371
      {449, false, 288, 0, 1u << 0},      // 1281
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dmaid);
    settings = {};
    device = {};
    const BYTE* cell = (c.device ? device.bytes : settings.bytes) + c.offset;
    EXPECT_EQ(1, dm.SetValue(&context, c.dmaid, c.width ? 0x5A : 1));
    if (c.width) {
      EXPECT_EQ(0x5Au, Le(cell, c.width));
    } else {
      EXPECT_EQ(c.bit, Le(cell, 4));
    }
    DWORD value = 0;
    EXPECT_EQ(1, dm.GetValue(&context, c.dmaid, &value));
    EXPECT_EQ(c.width ? 0x5Au : 1u, value);
  }
}

TEST_F(DmaValues, NumbersKeepTheirStoredWidth) {
  // A negative i16 arrives zero-extended.
  settings.bytes[328] = 0xFD;
  settings.bytes[329] = 0xFF;  // 274 = -3
  DWORD value = 0;
  EXPECT_EQ(1, dm.GetValue(&context, 274, &value));
  EXPECT_EQ(65533u, value);

  // Only the low byte of a bit flag's value counts: 256 clears it.
  EXPECT_EQ(1, dm.SetValue(&context, 449, 1));
  EXPECT_EQ(1u, Le(settings.bytes + 288, 4));
  EXPECT_EQ(1, dm.SetValue(&context, 449, 256));
  EXPECT_EQ(0u, Le(settings.bytes + 288, 4));

  // A byte cell read as u16 stores the low byte only; its neighbour is untouched.
  settings.bytes[301] = 0x77;
  EXPECT_EQ(1, dm.SetValue(&context, 264, 0x1234));
  EXPECT_EQ(0x34, settings.bytes[300]);
  EXPECT_EQ(0x77, settings.bytes[301]);

  // Print quality and Y resolution in one value.
  EXPECT_EQ(1, dm.SetValue(&context, 14, 600 * 65536 + 300));
  EXPECT_EQ(600u, Le(settings.bytes + 90, 2));
  EXPECT_EQ(300u, Le(settings.bytes + 96, 2));
  EXPECT_EQ(1, dm.GetValue(&context, 14, &value));
  EXPECT_EQ(600u * 65536 + 300, value);
}

TEST_F(DmaValues, NumericFunctionsRefuseOtherItems) {
  DWORD value = 7;
  struct Case {
    WORD dmaid;
    int expected;
  } cases[] = {
      {0x9001, DMA_E_STRING_ITEM},   // a protected string
      {289, DMA_E_STRING_ITEM},      // 1832, a string
      {0xA001, DMA_E_STRING_ITEM},   // a fax header text
      {304, DMA_E_FONT_ITEM},        // LOGFONTW
      {26, DMA_E_UNKNOWN_ID},        // in no row
      {561, DMA_E_UNKNOWN_ID},       // inside row 513-578, not listed
      {0x9009, DMA_E_UNKNOWN_ID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dmaid);
    EXPECT_EQ(c.expected, dm.GetValue(&context, c.dmaid, &value));
    EXPECT_EQ(c.expected, dm.SetValue(&context, c.dmaid, 1));
  }
  EXPECT_EQ(7u, value);

  // A missing buffer, a null context or value pointer.
  EXPECT_EQ(DMA_E_FAILED, dm.GetValue(&context, 7, nullptr));
  EXPECT_EQ(DMA_E_FAILED, dm.GetValue(nullptr, 7, &value));
  context.device = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.GetValue(&context, 1297, &value));
  EXPECT_EQ(DMA_E_FAILED, dm.SetValue(&context, 1297, 1));
  EXPECT_EQ(1, dm.GetValue(&context, 7, &value));
}

// ---- strings ----

std::string GetString(DmaFunctions& dm, DmaContext* context, WORD dmaid, int* rc) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  *rc = dm.GetStringData_StrLength(context, dmaid, buffer, &size);
  return buffer;
}

TEST_F(DmaValues, StringsAreExchangedAsAnsiText) {
  EXPECT_EQ(1, dm.SetStringData(&context, 259, "VMZ 220B", 9));
  EXPECT_EQ(u"VMZ 220B", Wide(settings.bytes + 224, 32));

  // A size query, a short buffer, then the text.
  DWORD size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, 259, nullptr, &size));
  EXPECT_EQ(32u, size);
  char buffer[64] = {};
  size = 31;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, 259, buffer, &size));
  EXPECT_EQ(31u, size);
  size = 32;
  EXPECT_EQ(1, dm.GetStringData(&context, 259, buffer, &size));
  EXPECT_STREQ("VMZ 220B", buffer);
  size = 5;
  EXPECT_EQ(DMA_E_FAILED, dm.GetStringData(&context, 259, nullptr, &size));

  // Code page 1252 text becomes UTF-16 in the cell and comes back alike.
  EXPECT_EQ(1, dm.SetStringData(&context, 1033, "M\xFCller", 7));  // 5129
  EXPECT_EQ(u"M\u00FCller", Wide(device.bytes + 1134, 25));
  int rc = 0;
  EXPECT_EQ("M\xFCller", GetString(dm, &context, 1033, &rc));
  EXPECT_EQ(1, rc);

  // Too long for the 64-byte cell (31 characters and the NUL).
  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData(&context, 259, "x", 33));
  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData_StrLength(&context, 259, std::string(32, 'x').c_str()));
  EXPECT_EQ(1, dm.SetStringData_StrLength(&context, 259, std::string(31, 'x').c_str()));
  EXPECT_EQ(std::string(31, 'x'), GetString(dm, &context, 259, &rc));
}

TEST_F(DmaValues, StringFunctionsRefuseOtherItems) {
  char buffer[64] = {};
  DWORD size = sizeof buffer;
  struct Case {
    WORD dmaid;
    int expected;
  } cases[] = {{7, DMA_E_NOT_STRING}, {304, DMA_E_FONT_ITEM}, {26, DMA_E_UNKNOWN_ID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dmaid);
    EXPECT_EQ(c.expected, dm.GetStringData(&context, c.dmaid, buffer, &size));
    EXPECT_EQ(c.expected, dm.SetStringData(&context, c.dmaid, "a", 2));
    EXPECT_EQ(c.expected, dm.GetStringData_StrLength(&context, c.dmaid, buffer, &size));
    EXPECT_EQ(c.expected, dm.SetStringData_StrLength(&context, c.dmaid, "a"));
  }
  EXPECT_EQ(DMA_E_FAILED, dm.SetStringData(&context, 259, nullptr, 1));
  EXPECT_EQ(DMA_E_FAILED, dm.GetStringData(&context, 259, buffer, nullptr));
  // The fax header texts exist only for the functions with the special DMAIDs.
  EXPECT_EQ(DMA_E_UNKNOWN_ID, dm.GetStringData_StrLength(&context, 0xA001, buffer, &size));
  EXPECT_EQ(DMA_E_UNKNOWN_ID, dm.SetStringData_StrLength(&context, 0xA002, "a"));
}

// Setting 329 keeps ANSI bytes in its 49-byte cell.
TEST_F(DmaValues, AnsiCellKeepsItsBytes) {
  BYTE* cell = settings.bytes + 693;
  EXPECT_EQ(1, dm.SetStringData(&context, 329, "\x82\xA0 jobs", 8));
  EXPECT_EQ(0, std::memcmp(cell, "\x82\xA0 jobs", 8));
  DWORD size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, 329, nullptr, &size));
  EXPECT_EQ(49u, size);
  // The whole cell is handed out: one byte less is too small, and untouched.
  char buffer[64];
  std::memset(buffer, 0x55, sizeof buffer);
  size = 48;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, 329, buffer, &size));
  EXPECT_EQ(0x55, buffer[0]);
  size = 49;
  EXPECT_EQ(1, dm.GetStringData(&context, 329, buffer, &size));
  EXPECT_STREQ("\x82\xA0 jobs", buffer);
  EXPECT_EQ(0x55, buffer[49]);
  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData(&context, 329, "x", 50));
  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData_StrLength(&context, 329, std::string(49, 'x').c_str()));
  EXPECT_EQ(1, dm.SetStringData_StrLength(&context, 329, std::string(48, 'x').c_str()));

  // A cell without its NUL is never read beyond: the sized read refuses it.
  std::memset(cell, 'y', 49);
  size = 0;
  EXPECT_EQ(DMA_E_FAILED, dm.GetStringData_StrLength(&context, 329, nullptr, &size));
}

// A cell whose text fills it without a NUL is read within the cell only.
TEST_F(DmaValues, UnterminatedCellsAreReadWithinTheirSize) {
  // 1805 is a 10-byte cell at NDEV offset 1044; the cells after it hold text too.
  BYTE* cell = settings.bytes + 1576 + 1044;
  for (int i = 0; i < 40; ++i) cell[i] = (i % 2) ? 0 : 'A' + i / 2;
  DWORD size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData_StrLength(&context, 1805 - 1793 + 513, nullptr, &size));
  EXPECT_EQ(6u, size);
  int rc = 0;
  EXPECT_EQ("ABCDE", GetString(dm, &context, 525, &rc));
  char buffer[8] = {};
  size = 5;
  EXPECT_EQ(1, dm.GetStringData(&context, 525, buffer, &size));
  EXPECT_EQ(0, std::memcmp(buffer, "ABCDE", 5));
}

// Under code page 932 a character can take two ANSI bytes: the text of a cell
// is converted up to its NUL, and a text whose ANSI form does not fit the
// caller's half-cell buffer fails without touching it.
TEST_F(DmaValues, DoubleByteTextUnderCodePage932) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  const char nihon[] = "\x93\xFA\x96\x7B";  // two characters, four bytes
  EXPECT_EQ(1, dm.SetStringData(&context, 1033, nihon, 5));  // 5129, 25 characters
  EXPECT_EQ(u"\u65E5\u672C", Wide(device.bytes + 1134, 25));
  char buffer[32];
  std::memset(buffer, 0x55, sizeof buffer);
  DWORD size = 25;
  EXPECT_EQ(1, dm.GetStringData(&context, 1033, buffer, &size));
  EXPECT_STREQ(nihon, buffer);
  EXPECT_EQ(0x55, buffer[25]);

  // 1805: five characters in a 10-byte cell, ten ANSI bytes.
  EXPECT_EQ(1, dm.SetStringData_StrLength(&context, 525, "\x93\xFA\x96\x7B\x93\xFA\x96\x7B"));
  std::memset(buffer, 0x55, sizeof buffer);
  size = 5;
  EXPECT_EQ(DMA_E_FAILED, dm.GetStringData(&context, 525, buffer, &size));
  EXPECT_EQ(0x55, buffer[0]);
  size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData_StrLength(&context, 525, nullptr, &size));
  EXPECT_EQ(9u, size);
}

TEST_F(DmaValues, ProtectedStringsAreStoredScrambled) {
  DWORD size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, 0x9005, nullptr, &size));
  EXPECT_EQ(21u, size);
  char buffer[64] = {};
  size = sizeof buffer;
  EXPECT_EQ(DMA_E_FAILED, dm.GetStringData(&context, 0x9005, buffer, &size));

  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData(&context, 0x9001, "123456789012", 14));
  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData(&context, 0x9005, "x", 22));
  // 12 characters make 16 base64 characters in the 17-character cell of 5159.
  EXPECT_EQ(1, dm.SetStringData(&context, 0x9001, "123456789012", 13));
  int rc = 0;
  const std::string stored = GetString(dm, &context, 1063, &rc);
  ASSERT_EQ(1, rc);
  EXPECT_EQ(16u, stored.size());
  BYTE plain[32] = {};
  int written = 0;
  ASSERT_EQ(SCR_OK, scr_DecodeUnscramble(stored.c_str(), static_cast<int>(stored.size()), plain, &written, 32));
  EXPECT_EQ("123456789012", std::string(reinterpret_cast<char*>(plain), written));

  // 0x9005 is the 58-byte cell of 1858; the sized functions see the stored form.
  EXPECT_EQ(1, dm.SetStringData(&context, 0x9005, "12345678901234567890", 21));
  EXPECT_EQ(28u, GetString(dm, &context, 552, &rc).size());
  EXPECT_EQ(1, dm.SetStringData_StrLength(&context, 0x9008, "plain"));
  EXPECT_EQ("plain", GetString(dm, &context, 1089, &rc));
  EXPECT_EQ(1, dm.SetStringData(&context, 0x9008, "", 1));
  EXPECT_EQ("", GetString(dm, &context, 1089, &rc));
}

TEST_F(DmaValues, FaxHeaderTexts) {
  struct Case {
    WORD dmaid;
    size_t at, longest;
  } cases[] = {{0xA001, 18, 40}, {0xA002, 100, 670}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dmaid);
    std::memset(faxHeader, 0, sizeof faxHeader);
    const std::string tooLong(c.longest + 1, 'a');
    EXPECT_EQ(DMA_E_TOO_LONG, dm.SetStringData(&context, c.dmaid, tooLong.c_str(), 1000));
    EXPECT_EQ(u"", Wide(faxHeader, 8));
    const std::string longest(c.longest, 'b');
    EXPECT_EQ(1, dm.SetStringData(&context, c.dmaid, longest.c_str(), 0));
    EXPECT_EQ(u"VSND001", Wide(faxHeader, 8));
    EXPECT_EQ(std::u16string(c.longest, u'b'), Wide(faxHeader + c.at, c.longest + 1));
    EXPECT_EQ(0u, Le(faxHeader + 16, 2));  // the count is not changed

    // A buffer one byte short of the text and its NUL is refused untouched,
    // and told the size that fits.
    DWORD size = static_cast<DWORD>(c.longest);
    std::vector<char> buffer(c.longest + 2, 0x55);
    EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, c.dmaid, buffer.data(), &size));
    EXPECT_EQ(c.longest + 1, size);
    EXPECT_EQ(0x55, buffer[0]);
    EXPECT_EQ(1, dm.GetStringData(&context, c.dmaid, buffer.data(), &size));
    EXPECT_EQ(longest, std::string(buffer.data()));
    EXPECT_EQ(0x55, buffer[c.longest + 1]);
  }
  // A first text that fills its 82 bytes ends there, before the second text.
  PutWide(faxHeader + 18, std::u16string(41, u'c'));
  PutWide(faxHeader + 100, u"second");
  char full[64] = {};
  DWORD fullSize = sizeof full;
  EXPECT_EQ(1, dm.GetStringData(&context, 0xA001, full, &fullSize));
  EXPECT_EQ(std::string(41, 'c'), std::string(full));

  context.faxHeader = nullptr;
  DWORD size = 0;
  EXPECT_EQ(DMA_E_UNKNOWN_ID, dm.SetStringData(&context, 0xA001, "a", 2));
  EXPECT_EQ(DMA_E_UNKNOWN_ID, dm.GetStringData(&context, 0xA002, nullptr, &size));
}

// ---- fonts ----

TEST_F(DmaValues, FontsTravelAsAnsiRecords) {
  LogFontRecord font{};
  font.height = 70000;  // low 16 bits: 4464
  font.width = -5;
  font.escapement = 0x1FFFF;  // low 16 bits 0xFFFF: -1
  font.weight = 700;
  font.italic = 1;
  font.charSet = 128;
  font.pitchAndFamily = 0x31;
  std::strcpy(font.faceName, "Caf\xE9 Sans");
  EXPECT_EQ(1, dm.SetLogFontData(&context, 304, &font, 40));  // a shorter size is accepted
  const BYTE* cell = settings.bytes + 588;
  EXPECT_EQ(4464u, Le(cell, 4));
  EXPECT_EQ(0xFFFFFFFBu, Le(cell + 4, 4));
  EXPECT_EQ(0xFFFFFFFFu, Le(cell + 8, 4));
  EXPECT_EQ(1, cell[20]);
  EXPECT_EQ(128, cell[23]);
  EXPECT_EQ(u"Caf\u00E9 Sans", Wide(cell + 28, 32));

  LogFontRecord back{};
  DWORD size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetLogFontData(&context, 304, nullptr, &size));
  EXPECT_EQ(60u, size);
  size = 59;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetLogFontData(&context, 304, &back, &size));
  size = 60;
  EXPECT_EQ(1, dm.GetLogFontData(&context, 304, &back, &size));
  EXPECT_EQ(4464, back.height);
  EXPECT_EQ(-5, back.width);
  EXPECT_EQ(-1, back.escapement);
  EXPECT_EQ(700, back.weight);
  EXPECT_EQ(0x31, back.pitchAndFamily);
  EXPECT_STREQ("Caf\xE9 Sans", back.faceName);

  // The second font and its checks.
  EXPECT_EQ(1, dm.SetLogFontData(&context, 357, &font, 60));
  EXPECT_EQ(4464u, Le(settings.bytes + 816, 4));
  EXPECT_EQ(DMA_E_TOO_LONG, dm.SetLogFontData(&context, 304, &font, 61));
  EXPECT_EQ(DMA_E_FAILED, dm.SetLogFontData(&context, 304, nullptr, 60));
  size = 7;
  EXPECT_EQ(DMA_E_FAILED, dm.GetLogFontData(&context, 304, nullptr, &size));
  struct Case {
    WORD dmaid;
    int expected;
  } cases[] = {{259, DMA_E_STRING_ITEM}, {0xA001, DMA_E_STRING_ITEM}, {7, DMA_E_NOT_STRING}, {26, DMA_E_UNKNOWN_ID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dmaid);
    size = 60;
    EXPECT_EQ(c.expected, dm.GetLogFontData(&context, c.dmaid, &back, &size));
    EXPECT_EQ(c.expected, dm.SetLogFontData(&context, c.dmaid, &font, 60));
  }
}

// ---- enumeration ----

TEST_F(DmaValues, EnumeratesTheDmaidsOfATarget) {
  // Every FunctionID of the item table that has a DMAID: the 826 DMAIDs less
  // the eight protected ones, whose FunctionIDs have ordinary DMAIDs too.
  WORD count = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.EnumDMAID_ByTargetInfo(&context, 1, &count, nullptr));
  EXPECT_EQ(818, count);
  std::vector<DmaIdPair> all(count);
  EXPECT_EQ(1, dm.EnumDMAID_ByTargetInfo(&context, 1, &count, all.data()));
  bool sawOrdinary = false;
  for (const DmaIdPair& pair : all) {
    EXPECT_FALSE(pair.dmaid >= 0x9001 && pair.dmaid <= 0x9008);
    if (pair.dmaid == 1063) sawOrdinary = pair.flags == DMA_PAIR_STRING;
  }
  EXPECT_TRUE(sawOrdinary);

  // A record layout, with the caller's other flag bits kept.
  DmaIdPair pairs[16];
  for (DmaIdPair& pair : pairs) pair = {0, 0xF0 | DMA_PAIR_FONT};
  count = 9;
  EXPECT_EQ(1, dm.EnumDMAID_ByTargetInfo(&context, 2, &count, pairs));
  EXPECT_EQ(9, count);
  const DmaIdPair expected[9] = {{297, 0xF1}, {299, 0xF1}, {301, 0xF0}, {300, 0xF0}, {455, 0xF0},
                                 {302, 0xF0}, {303, 0xF0}, {456, 0xF0}, {304, 0xF2}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(expected[i].dmaid, pairs[i].dmaid) << i;
    EXPECT_EQ(expected[i].flags, pairs[i].flags) << i;
  }
  count = 8;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.EnumDMAID_ByTargetInfo(&context, 2, &count, pairs));
  EXPECT_EQ(8, count);

  struct Target {
    int target;
    WORD count;
    DWORD first;
  } targets[] = {{3, 5, 539}, {4, 5, 544}, {5, 14, 514}};
  for (const Target& t : targets) {
    count = 0;
    EXPECT_EQ(DMA_E_MORE_DATA, dm.EnumDMAID_ByTargetInfo(&context, t.target, &count, nullptr));
    EXPECT_EQ(t.count, count) << t.target;
    EXPECT_EQ(1, dm.EnumDMAID_ByTargetInfo(&context, t.target, &count, pairs)) << t.target;
    EXPECT_EQ(t.first, pairs[0].dmaid) << t.target;
  }
  EXPECT_EQ(DMA_E_LIST_TYPE, dm.EnumDMAID_ByTargetInfo(&context, 6, &count, nullptr));
  EXPECT_EQ(DMA_E_LIST_TYPE, dm.EnumDMAID_ByTargetInfo(&context, 0, &count, nullptr));
  EXPECT_EQ(DMA_E_FAILED, dm.EnumDMAID_ByTargetInfo(nullptr, 1, &count, nullptr));
  EXPECT_EQ(DMA_E_FAILED, dm.EnumDMAID_ByTargetInfo(&context, 1, nullptr, nullptr));
}

TEST_F(DmaValues, StructSizes) {
  const int sizes[][2] = {{2, 308}, {3, 706}, {4, 20}, {5, 742}, {6, 1442}, {1, 0}, {7, 0}, {-1, 0}};
  for (const auto& s : sizes) EXPECT_EQ(s[1], dm.QueryStructSize(s[0])) << s[0];
}

// The engine as the rendering library binds it: strings answer their offset.
TEST_F(DmaValues, EngineExportsForTheRenderer) {
  WORD type = 0, area = 9;
  DWORD length = 0;
  BYTE cell[8] = {};
  EXPECT_EQ(0, dm.dma_GetValue(19, &settings, &device, &type, &length, cell, &area));
  EXPECT_EQ(DDMTYPE_STRING, type);
  EXPECT_EQ(0, area);
  uintptr_t offset = 0;
  std::memcpy(&offset, cell, sizeof offset);
  EXPECT_EQ(102u, offset);

  const WORD copies = 3;
  EXPECT_EQ(0, dm.dma_SetValue(12, &settings, &device, DDMTYPE_SHORT, 2, &copies));
  EXPECT_EQ(3u, Le(settings.bytes + 86, 2));  // dmCopies
  EXPECT_EQ(8, dm.dma_SetValue(12, &settings, &device, DDMTYPE_SHORT, 4, &copies));
  EXPECT_EQ(0x10, dm.dma_GetValue(289, &settings, &device, &type, &length, cell, &area));
}

}  // namespace

namespace {

// A tool that lays out the context by hand, at the offsets of its build,
// reaches the same buffers and lists.
TEST_F(DmaValues, ContextLayoutOfThisBuild) {
  const bool narrow = sizeof(void*) == 4;
  const size_t settingsAt = narrow ? 524 : 528, pointer = sizeof(void*), list = narrow ? 16 : 24;
  const size_t faxHeaderAt = settingsAt + 3 * pointer, firstListAt = settingsAt + 4 * pointer;
  std::vector<BYTE> raw(firstListAt + 4 * list, 0);
  auto put = [&](size_t at, const void* p) { std::memcpy(&raw[at], &p, sizeof p); };
  put(settingsAt, &settings);
  put(settingsAt + pointer, &device);
  put(faxHeaderAt, faxHeader);
  // The margin list (second of the four) with one record numbered 9.
  BYTE flag = DMA_SLOT_USED;
  BYTE record[20] = {9};
  const size_t marginAt = firstListAt + list;
  const DWORD count = 1, size = 20;
  std::memcpy(&raw[marginAt], &count, 4);
  std::memcpy(&raw[marginAt + 4], &size, 4);
  put(marginAt + 8, &flag);
  put(marginAt + 8 + pointer, record);
  DmaContext* handMade = reinterpret_cast<DmaContext*>(raw.data());

  settings.bytes[76] = 1;  // portrait
  device.bytes[0] = 0x38;
  device.bytes[1] = 0x15;  // 8202 = 5432
  DWORD value = 0;
  EXPECT_EQ(1, dm.GetValue(handMade, 7, &value));
  EXPECT_EQ(1u, value);
  EXPECT_EQ(1, dm.GetValue(handMade, 1297, &value));
  EXPECT_EQ(5432u, value);
  EXPECT_EQ(1, dm.SetStringData(handMade, 0xA001, "Fax", 4));
  EXPECT_EQ(u"Fax", Wide(faxHeader + 18, 41));
  EXPECT_EQ(1, dm.AccessibleData(handMade, 4, "9"));
}

}  // namespace

namespace {

// The settings record the driver builds for the sample model, read by a tool:
// every DMAID of the item table answers through the function of its kind.
TEST_F(DmaValues, ReadsTheDriversDefaultRecord) {
  ASSERT_TRUE(InstallOfficePrinter());
  std::u16string name = u"Office";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &printer, nullptr));
  SettingsModel* model = ddm_Open(printer);
  ClosePrinter(printer);
  ASSERT_NE(nullptr, model);
  ASSERT_EQ(1, ddm_SetDefaults(model, &settings, &device, TEXT("Office")));
  ddm_Close(model);

  const DWORD numbers[][2] = {{4, 220}, {5, 1356}, {257, 21048}, {258, 8596}, {1297, 5432}, {1298, 8596}, {1307, 21048}};
  for (const auto& n : numbers) {
    DWORD value = 0;
    EXPECT_EQ(1, dm.GetValue(&context, static_cast<WORD>(n[0]), &value)) << n[0];
    EXPECT_EQ(n[1], value) << n[0];
  }
  char text[600] = {};
  DWORD size = sizeof text;
  EXPECT_EQ(1, dm.GetStringData(&context, 1, text, &size));
  EXPECT_STREQ("Office", text);

  WORD count = 0;
  ASSERT_EQ(DMA_E_MORE_DATA, dm.EnumDMAID_ByTargetInfo(&context, 1, &count, nullptr));
  std::vector<DmaIdPair> pairs(count);
  ASSERT_EQ(1, dm.EnumDMAID_ByTargetInfo(&context, 1, &count, pairs.data()));
  for (const DmaIdPair& pair : pairs) {
    const WORD dmaid = static_cast<WORD>(pair.dmaid);
    if (pair.flags & DMA_PAIR_FONT) {
      LogFontRecord font{};
      size = sizeof font;
      EXPECT_EQ(1, dm.GetLogFontData(&context, dmaid, &font, &size)) << dmaid;
    } else if (pair.flags & DMA_PAIR_STRING) {
      size = 0;
      EXPECT_EQ(DMA_E_MORE_DATA, dm.GetStringData(&context, dmaid, nullptr, &size)) << dmaid;
      ASSERT_LE(size, sizeof text);
      EXPECT_EQ(1, dm.GetStringData(&context, dmaid, text, &size)) << dmaid;
    } else {
      DWORD value = 0;
      EXPECT_EQ(1, dm.GetValue(&context, dmaid, &value)) << dmaid;
    }
  }
}

}  // namespace
