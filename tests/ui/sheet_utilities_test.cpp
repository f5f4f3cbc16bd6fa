// The UI utilities of the property sheet: number texts, decimal parsing,
// character checks in the code pages 1252 and 932, text cuts, resource
// messages, driver features and the folder and registry probes.
#include <winreg.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/sheet_state.h"
#include "sheet_fixture.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/file_probes.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/resource_messages.h"

namespace {

using SheetUtilities = SheetResourceTest;

TEST_F(SheetUtilities, FixedPointAndItemValueTexts) {
  struct Case {
    int decimals, isSigned;
    uint32_t flags;
    int32_t value;
    const char16_t* text;
  } cases[] = {
      {2, 0, 0x40, 1205, u"12.05"},
      {2, 1, 0x40, -5, u"-0.05"},
      {2, 0, 0x140, 1200, u"12"},
      {2, 0, 0x140, 1205, u"12.05"},
      {1, 0, 0x40, 0, u"0.0"},
      {2, 0, 0x40, -5, u"42949672.91"},  // unsigned: the whole 32 bits
      {9, 1, 0x40, INT32_MIN, u"-2.147483648"},
      // No decimals: the whole part alone, within the block made for it.
      {0, 1, 0x40, -37, u"-37"},
      {0, 0, 0x40, -1, u"4294967295"},
      {2, 0, 0x00, 5, u"<null>"},   // flag 0x40 is required
      {10, 0, 0x40, 5, u"<null>"},  // 10^10 does not fit 32 bits
      {-1, 0, 0x40, 5, u"<null>"},
  };
  for (const Case& c : cases) {
    WCHAR* text = nullptr;
    const int ok = uiu_FormatFixedPoint(&text, c.decimals, c.isSigned, c.flags, c.value);
    EXPECT_EQ(std::u16string(c.text), TakeText(text)) << c.decimals << " " << c.value;
    EXPECT_EQ(c.text[0] != u'<', ok == 1);
  }

  struct ItemCase {
    int decimals;
    uint16_t type;
    int32_t value;
    const char16_t* text;
  } items[] = {
      {1, DDMTYPE_SHORT, 25, u"2.5"},       // fixed point whatever the type
      {0, DDMTYPE_WORD, -1, u"65535"},      // printed as the type holds it
      {0, DDMTYPE_SHORT, -1, u"-1"},
      {0, DDMTYPE_BYTE, 300, u"44"},
      {0, DDMTYPE_LONG, -2000000000, u"-2000000000"},
      {0, DDMTYPE_STRING, 1, u"<null>"},    // no number to print
  };
  for (const ItemCase& c : items) {
    WCHAR* text = nullptr;
    uiu_FormatItemValue(&text, c.decimals, 1, c.type, c.value);
    EXPECT_EQ(std::u16string(c.text), TakeText(text)) << c.type << " " << c.value;
  }

  WCHAR range[64];
  ASSERT_EQ(1, uiu_FormatRangeText(mod_GetResDll(), -19, 19, 1, 1, range, 64));
  EXPECT_EQ(std::u16string(u"-1.9 to 1.9 in"), range);
  ASSERT_EQ(1, uiu_FormatRangeText(mod_GetResDll(), 10, 50, 0, 0, range, 64));
  EXPECT_EQ(std::u16string(u"10 - 50 mm"), range);
  ASSERT_EQ(1, uiu_FormatRangeText(mod_GetResDll(), 10, 50, 0, 0, range, 6));
  EXPECT_EQ(std::u16string(u"10 - "), range) << "cut to the buffer";
  EXPECT_EQ(0, uiu_FormatRangeText(nullptr, 10, 50, 0, 0, range, 64));
}

TEST_F(SheetUtilities, DecimalParsing) {
  struct Case {
    const char* text;
    int ok;
    int32_t value;
  } cases[] = {
      {"0", 1, 0},
      {"+7", 1, 7},
      {"-12", 1, -12},
      {"0000000001", 1, 1},
      {"2147483647", 1, INT32_MAX},
      {"2147483648", 0, 0},
      {"+2147483648", 0, 0},
      {"4294967295", 0, 0},
      {"4294967296", 0, 0},
      {"+4294967296", 0, 0},
      {"-2147483648", 1, INT32_MIN},
      {"-2147483649", 0, 0},
      {"12345678901", 0, 0},
      {"12a", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {" 1", 0, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 99;
    EXPECT_EQ(c.ok, uiu_ParseDecimal(c.text, &v)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, v) << c.text;
    }
  }
  EXPECT_EQ(0, uiu_ParseDecimal(nullptr, nullptr));
}

// A text that is no number is one but for its blanks when, without them, it
// is a sign first, digits and at most one decimal mark (of the sheet's kind).
TEST_F(SheetUtilities, ANumberWithBlanksIsOneWithoutThem) {
  const struct {
    const char16_t* text;
    WCHAR mark;
    bool blanked;
  } cases[] = {
      {u"12 4", '.', true},   {u" 59", '.', true},    {u"10 0", '.', true},   {u"9 9", '.', true},
      {u"-1 2", '.', true},   {u"1 2.5", '.', true},  {u" 5", '.', true},     {u"1 2,5", ',', true},
      {u"124", '.', false},   {u"12 4x", '.', false}, {u"1 2.3.4", '.', false}, {u"1 2,5", '.', false},
      {u" -", '.', false},    {u"  ", '.', false},    {u" .", '.', false},    {u"5 -", '.', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.blanked, uiu_NumberWithBlanks(c.text, c.mark)) << std::string(c.text, c.text + lstrlenW(c.text));
  EXPECT_FALSE(uiu_NumberWithBlanks(nullptr, '.'));
}

TEST_F(SheetUtilities, DecimalsOfLengthsAndMarginParts) {
  struct Case {
    uint16_t id;
    int unit, ok, decimals;
  } cases[] = {
      {460, 1, 1, 2}, {461, 0, 1, 1}, {1825, 1, 1, 2}, {1828, 0, 1, 1}, {1863, 1, 1, 2},
      {5889, 1, 1, 2}, {5928, 0, 1, 1}, {268, 1, 1, 1}, {324, 0, 1, 0}, {1829, 0, 0, 0},
      {5929, 1, 0, 0}, {8, 1, 0, 0},
  };
  for (const Case& c : cases) {
    int decimals = -1;
    EXPECT_EQ(c.ok, uiu_GetItemDecimals(c.id, c.unit, &decimals)) << c.id;
    if (c.ok) {
      EXPECT_EQ(c.decimals, decimals) << c.id;
    }
  }
  EXPECT_EQ(254, uiu_ToStoredLength(100));

  MarginValues m{};
  const uint32_t four[4] = {1, 2, 3, 4};
  uint32_t out[4] = {};
  ASSERT_EQ(1, uiu_SetMarginPart(&m, 4, four));
  const uint32_t other[4] = {9, 9, 7, 9};
  ASSERT_EQ(1, uiu_SetMarginPart(&m, 2, other));
  ASSERT_EQ(1, uiu_SetMarginPart(&m, 0, four));
  ASSERT_EQ(1, uiu_GetMarginPart(&m, 4, out));
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 7, 4}), std::vector<uint32_t>(out, out + 4));
  EXPECT_EQ(0, uiu_SetMarginPart(&m, 5, four));
  EXPECT_EQ(0, uiu_GetMarginPart(&m, -1, out));
}

// Resource string id lists of the character checks.
const int kDigits[] = {9219, -3};
const int kKana[] = {9220, -3};
const int kFullDigits[] = {9233, -3};
const int kSignAndPoint[] = {9227, -3};
const int kMissing[] = {9999, -3};

TEST_F(SheetUtilities, CharacterChecksInBothCodePages) {
  struct Case {
    UINT codePage;
    const char16_t* text;
    const int* allowedSingle;
    const int* allowedDouble;
    const int* forbiddenSingle;
    const int* forbiddenDouble;
    uint32_t flags;
    int decimals;
    int valid;
  } cases[] = {
      {1252, u"123", kDigits, nullptr, nullptr, nullptr, 0x1, 0, 1},
      {1252, u"12a", kDigits, nullptr, nullptr, nullptr, 0x1, 0, 0},
      {1252, u"-12", kDigits, nullptr, nullptr, nullptr, 0x11, 0, 1},  // the sign is dropped
      {1252, u"-12", kDigits, nullptr, nullptr, nullptr, 0x21, 0, 0},  // the sign refuses
      {1252, u"-12", kDigits, nullptr, nullptr, nullptr, 0x01, 0, 0},  // the sign is checked
      {1252, u"1.25", kDigits, nullptr, nullptr, nullptr, 0x41, 2, 1},
      {1252, u"1.255", kDigits, nullptr, nullptr, nullptr, 0x41, 2, 0},
      {1252, u"1.255", kDigits, nullptr, nullptr, nullptr, 0x241, 2, 1},
      {1252, u"1.2.3", kDigits, nullptr, nullptr, nullptr, 0x41, 2, 0},
      {1252, u"a-b", nullptr, nullptr, kSignAndPoint, nullptr, 0, 0, 0},
      {1252, u"a_b", nullptr, nullptr, kSignAndPoint, nullptr, 0, 0, 1},
      {1252, u"   ", nullptr, nullptr, nullptr, nullptr, 0x100, 0, 0},
      {1252, u" x ", nullptr, nullptr, nullptr, nullptr, 0x100, 0, 1},
      {1252, u"   ", nullptr, nullptr, nullptr, nullptr, 0, 0, 1},
      {1252, u"", nullptr, nullptr, nullptr, nullptr, 0, 0, 0},
      {1252, u"", nullptr, nullptr, nullptr, nullptr, 0x200, 0, 1},
      {1252, u"\u20AC", nullptr, nullptr, nullptr, nullptr, 0, 0, 1},  // the euro sign is 0x80
      {1252, u"\u03A9", nullptr, nullptr, nullptr, nullptr, 0, 0, 0},  // no omega in 1252
      {932, u"\uFF11\uFF12", nullptr, kFullDigits, nullptr, nullptr, 0, 0, 1},
      {932, u"\uFF11\uFF21", nullptr, kFullDigits, nullptr, nullptr, 0, 0, 0},
      {932, u"\uFF11", nullptr, kMissing, nullptr, nullptr, 0, 0, 0},  // an empty allowed table
      {932, u"\uFF10", nullptr, nullptr, nullptr, kFullDigits, 0, 0, 0},  // 0x824F is forbidden
      {932, u"\uFF11", nullptr, nullptr, nullptr, kFullDigits, 0, 0, 1},
      {932, u"\u3000\u3000", nullptr, nullptr, nullptr, nullptr, 0x100, 0, 0},  // double-byte blanks
      {932, u"\u3000a", nullptr, nullptr, nullptr, nullptr, 0x100, 0, 1},
      {932, u"\uFF71", kKana, nullptr, nullptr, nullptr, 0, 0, 1},  // half-width katakana, one byte
      {932, u"\uFF71", kDigits, nullptr, nullptr, nullptr, 0, 0, 0},
      {932, u"1\u8868", kDigits, nullptr, nullptr, nullptr, 0, 0, 1},  // double bytes pass a single-byte table
      {932, u"\u03A9", nullptr, nullptr, nullptr, nullptr, 0, 0, 1},
      {932, u"\u00E9", nullptr, nullptr, nullptr, nullptr, 0, 0, 0},  // no e acute in 932
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(winsys::sim::SetAnsiCodePage(c.codePage));
    EXPECT_EQ(c.valid, uiu_CheckTextChars(reinterpret_cast<const WCHAR*>(c.text), c.allowedSingle,
                                          c.allowedDouble, c.forbiddenSingle, c.forbiddenDouble, c.flags,
                                          c.decimals))
        << c.codePage << " flags " << c.flags << " case " << (&c - cases);
  }
}

// The first character a check refuses by itself, and its warning naming it:
// one with no form in the code page, or one outside the tables; a surrogate
// pair counts as one character.
TEST_F(SheetUtilities, TheRefusedCharacterIsFoundAndNamed) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(1252));
  static const int kPrintable[] = {9235, -3};
  struct Case {
    const char16_t* text;
    const int* allowed;
    int at, units;
  } cases[] = {
      {u"abc", nullptr, -1, 0},
      {u"Gr\u00fc\u00dfe", nullptr, -1, 0},  // letters of the code page
      {u"ab\u0151", nullptr, 2, 1},
      {u"\u0151b", nullptr, 0, 1},
      {u"a b", kPrintable, 1, 1},  // a blank is not in the table
      {u"a\U0001F600b", nullptr, 1, 2},
      {u"a\U00010000", nullptr, 1, 2},  // the first pair of surrogates
      {u"\uD7FF" u"a", nullptr, 0, 1},  // the code unit before the surrogates is one character
  };
  for (const Case& c : cases) {
    int units = 0;
    EXPECT_EQ(c.at, uiu_FindRefusedChar(reinterpret_cast<const WCHAR*>(c.text), c.allowed, nullptr, nullptr, nullptr,
                                        &units))
        << (&c - cases);
    if (c.at >= 0) {
      EXPECT_EQ(c.units, units) << (&c - cases);
    }
  }
  EXPECT_EQ(-1, uiu_FindRefusedChar(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

  const struct {
    const char16_t* text;
    const char16_t* told;  // null: nothing shown
  } shown[] = {{u"\u0151x", u"Name cannot hold the character \"\u0151\"."},
               {u"x\U0001F600", u"Name cannot hold the character \"\U0001F600\"."},
               {u"plain", nullptr}};
  for (const auto& c : shown) {
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    if (c.told) winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(c.told ? 1 : 0, uiu_ShowRefusedChar(nullptr, TEXT("Name"), reinterpret_cast<const WCHAR*>(c.text),
                                                   nullptr, nullptr, nullptr, nullptr));
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(boxes + (c.told ? 1 : 0), log.size());
    if (c.told) {
      EXPECT_EQ(0u, log.back().text.rfind(c.told, 0)) << testing::PrintToString(log.back().text);
    }
  }
}

TEST_F(SheetUtilities, NumberFormCopiesWithoutSignAndSeparator) {
  char copy[16];
  int length = 5;
  EXPECT_NE(0, uiu_CheckNumberForm(0x51, 2, "-1.25", &length, copy));
  EXPECT_STREQ("125", copy);
  EXPECT_EQ(4, length);
  length = 2;
  EXPECT_NE(0, uiu_CheckNumberForm(0x41, 2, "+1", &length, copy)) << "a sign is kept without flag 0x1";
  EXPECT_STREQ("+1", copy);
  length = 1;
  EXPECT_EQ(0, uiu_CheckNumberForm(0x51, 2, "-", &length, copy)) << "nothing left";
  length = 1;
  EXPECT_EQ(0, uiu_CheckNumberForm(0x41, 2, ".", &length, copy));
}

TEST_F(SheetUtilities, ByteTablesFromHexadecimalStrings) {
  BYTE* table = uiu_LoadByteTable(kFullDigits);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ((std::vector<BYTE>{0x82, 0x4F, 0x82, 0x58, 0, 0, 0, 0}), std::vector<BYTE>(table, table + 8));
  GlobalFree(table);

  struct Case {
    const char16_t* text;
    std::vector<BYTE> bytes;
  } cases[] = {
      {u" 1, 2 ,ff,", {0x01, 0x02, 0xFF}},
      {u"a\t;B", {0x0A, 0x0B}},
      {u"1,,2", {0x01}},  // an empty field ends the table
      {u"", {}},
      {u"123", {0x23}},   // one byte per number
  };
  for (const Case& c : cases) {
    const WCHAR* text = reinterpret_cast<const WCHAR*>(c.text);
    ASSERT_EQ(static_cast<int>(c.bytes.size()), uiu_ParseHexBytes(text, nullptr));
    std::vector<BYTE> bytes(c.bytes.size() + 1, 0xEE);
    EXPECT_EQ(static_cast<int>(c.bytes.size()), uiu_ParseHexBytes(text, bytes.data()));
    bytes.pop_back();
    EXPECT_EQ(c.bytes, bytes);
  }

  // The joined text of a table holds 264 characters: 5 x 49 + 2 x 6 + "0,0,0,0"
  // fits exactly, 43 x 6 + 7 does not.
  std::vector<int> full = {9222, 9222, 9222, 9222, 9222, 9219, 9219, -3};
  table = uiu_LoadByteTable(full.data());
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(0x30, table[5 * 16]);
  GlobalFree(table);
  std::vector<int> over(43, 9219);
  over.push_back(-3);
  EXPECT_EQ(nullptr, uiu_LoadByteTable(over.data()));
  over.erase(over.begin());
  table = uiu_LoadByteTable(over.data());
  EXPECT_NE(nullptr, table);
  GlobalFree(table);
}

TEST_F(SheetUtilities, TextCutsKeepDoubleByteCharactersWhole) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  // U+8868 is 0x95 0x5C in 932: its trail byte is a backslash.
  WCHAR text[32];
  lstrcpynW(text, TEXT("a\\b\u8868/c:"), 32);
  ASSERT_EQ(1, uiu_RemoveChars(text, TEXT("\\/:")));
  EXPECT_EQ(std::u16string(u"ab\u8868c"), text);
  EXPECT_EQ(5, uiu_AnsiByteLength(text));
  EXPECT_EQ(0, uiu_RemoveChars(text, TEXT("\u00E9")));

  struct Cut {
    int limit;
    const char16_t* before;
    const char16_t* after;
    int cut;
  } cuts[] = {
      {3, u"ab\u8868c", u"ab", 1},   // the double-byte character would end at 4
      {4, u"ab\u8868c", u"ab\u8868", 1},
      {5, u"ab\u8868c", u"ab\u8868c", 0},
      {1, u"ab", u"a", 1},
      {0, u"x", u"", 1},
  };
  for (const Cut& c : cuts) {
    lstrcpynW(text, reinterpret_cast<const WCHAR*>(c.before), 32);
    int cut = -1;
    ASSERT_EQ(1, uiu_TruncateAnsi(c.limit, text, &cut));
    EXPECT_EQ(std::u16string(c.after), text) << c.limit;
    EXPECT_EQ(c.cut, cut);
  }
  lstrcpynW(text, TEXT("\u00E9"), 32);
  int cut = 0;
  EXPECT_EQ(0, uiu_TruncateAnsi(4, text, &cut)) << "no ANSI form";

  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(1252));
  lstrcpynW(text, TEXT("abcdef"), 32);
  ASSERT_EQ(1, uiu_TruncateAnsi(3, text, &cut));
  EXPECT_EQ(std::u16string(u"abc"), text);
}

TEST_F(SheetUtilities, ParenthesesBracketsAndFileNames) {
  struct Case {
    const char16_t* text;
    int ok;
    const char16_t* inside;
  } cases[] = {
      {u"A4 (210 x 297)", 1, u"210 x 297"},
      {u"X()", 1, u""},
      {u"a(b)c)d", 1, u"b)c"},
      {u"X", 0, u""},
      {u"ab", 0, u""},
      {u"a(b", 0, u""},
      {u"(0123456789abc)", 1, u"012345678"},  // cut to the buffer
  };
  for (const Case& c : cases) {
    WCHAR out[10];
    int length = -1;
    EXPECT_EQ(c.ok, uiu_ExtractParenthesized(out, 10, &length, reinterpret_cast<const WCHAR*>(c.text), TEXT('('),
                                             TEXT(')')))
        << (&c - cases);
    EXPECT_EQ(std::u16string(c.inside), out);
    EXPECT_EQ(static_cast<int>(std::u16string(c.inside).size()), length);
  }

  struct Strip {
    int mode;
    const char16_t* before;
    const char16_t* after;
  } strips[] = {
      {0, u"Letter (8.5 x 11) [Tray]", u"Letter "},
      {0, u"Letter [Tray] (8.5 x 11)", u"Letter "},
      {1, u"Letter (8.5 x 11)", u"Letter"},  // the joiner before the bracket goes too
      {1, u"Letter ", u"Letter "},           // nothing cut: the joiner stays
      {2, u"A (x) B", u"A  B"},
      {2, u"A) (B", u"A) (B"},
  };
  for (const Strip& s : strips) {
    WCHAR text[32];
    lstrcpynW(text, reinterpret_cast<const WCHAR*>(s.before), 32);
    uiu_StripBracketSuffix(text, s.mode);
    EXPECT_EQ(std::u16string(s.after), text) << s.mode;
  }

  EXPECT_EQ(std::u16string(u"f.txt"), uiu_FileNameOfPath(TEXT("C:\\a\\f.txt")));
  EXPECT_EQ(std::u16string(u"f.txt"), uiu_FileNameOfPath(TEXT("f.txt")));
  WCHAR buffer[8] = TEXT("abc");
  ASSERT_EQ(1, uiu_AppendBounded(buffer, TEXT("defghij"), 8));
  EXPECT_EQ(std::u16string(u"abcdefg"), buffer);
  EXPECT_EQ(0, uiu_AppendBounded(buffer, TEXT("x"), 0));
  EXPECT_EQ(std::u16string(u"abcdefg"), buffer);
}

TEST_F(SheetUtilities, ResourceMessages) {
  WCHAR* text = nullptr;
  ASSERT_EQ(1, uiu_FormatResourceString(nullptr, &text, 0, 730, TEXT("1"), TEXT("2"), TEXT("mm")));
  EXPECT_EQ(std::u16string(u"1 - 2 mm"), TakeText(text));
  ASSERT_EQ(1, uiu_FormatResourceString(nullptr, &text, 5, 730, TEXT("1"), TEXT("2"), TEXT("mm")));
  EXPECT_GE(4u, TakeText(text).size()) << "within the capacity";
  EXPECT_EQ(0, uiu_FormatResourceString(nullptr, &text, 0, 9999));
  EXPECT_EQ(nullptr, text);

  winsys::sim::ScriptMessageBoxes({IDCANCEL, IDOK});
  EXPECT_EQ(IDCANCEL, uiu_ShowMessage(nullptr, kNoResourceId, TEXT("Cap"), MB_OKCANCEL, kNoResourceId, TEXT("Body")));
  EXPECT_EQ(IDOK, uiu_ShowMessage(nullptr, 265, nullptr, MB_ICONWARNING, 427, nullptr));
  EXPECT_EQ(-1, uiu_ShowMessage(nullptr, 9999, nullptr, MB_OK, kNoResourceId, TEXT("Body"))) << "no caption";
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(u"Cap", log[0].caption);
  EXPECT_EQ(u"Body", log[0].text);
  EXPECT_EQ(u"Printing Preferences", log[1].caption);
  EXPECT_EQ(u"No more stamps can be added. Up to 32 stamps can be stored.", log[1].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), log[1].flags);
}

TEST_F(SheetUtilities, FoldersAndTheMachineRegistry) {
  WCHAR before[MAX_PATH], after[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  EXPECT_EQ(0, uiu_IsDirectory(TEXT("C:\\Tolv\\A\\B")));
  EXPECT_TRUE(uiu_CreateDirectoryPath(TEXT("C:\\Tolv\\A\\B")));
  EXPECT_EQ(1, uiu_IsDirectory(TEXT("C:\\Tolv\\A")));
  EXPECT_EQ(1, uiu_IsDirectory(TEXT("C:\\Tolv\\A\\B")));
  EXPECT_FALSE(uiu_CreateDirectoryPath(TEXT("C:\\Tolv\\A\\B"))) << "the whole path exists already";
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(std::u16string(before), after);

  EXPECT_EQ(1, uiu_CanWriteLocalMachine());
  EXPECT_EQ(static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND),
            RegQueryValueExW(HKEY_LOCAL_MACHINE, TEXT("WriteCheck"), nullptr, nullptr, nullptr, nullptr));
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, winsys::sim::kAlways);
  EXPECT_EQ(0, uiu_CanWriteLocalMachine());
}

// A resource file without the decimal separator: the point stands in.
using SheetWithoutSeparator = DriverModuleTest;
TEST_F(SheetWithoutSeparator, FixedPointFallsBackToThePoint) {
  PlaceResourceFile();
  WCHAR* text = nullptr;
  ASSERT_EQ(1, uiu_FormatFixedPoint(&text, 2, 0, 0x40, 1205));
  EXPECT_EQ(std::u16string(u"12.05"), TakeText(text));
}

using SheetFeatures = SheetSettingsTest;

TEST_F(SheetFeatures, FeatureFlagsColourKindSpecialPagesAndFinisher) {
  SheetState state{};
  state.model = model;
  struct Case {
    uint32_t words[3];
    int specialMode;
    int finisherWithoutBit47;
  } cases[] = {
      {{0, 0, 0}, 0, 0},
      {{0x8000000, 0, 0}, 1, 0},
      {{0x8000000, 1u << 6, 0}, 2, 0},     // bit 38
      {{0, 1u << 6, 0}, 0, 0},
      {{0, 1u << 15, 0}, 0, 3},            // bit 47: the finisher kind 3
  };
  for (const Case& c : cases) {
    std::memcpy(state.featureWords, c.words, sizeof c.words);
    int mode = -1;
    ASSERT_EQ(1, uiu_GetSpecialPagesMode(&state, &mode));
    EXPECT_EQ(c.specialMode, mode) << (&c - cases);
    if (c.finisherWithoutBit47) {
      EXPECT_EQ(3, uiu_GetFinisherKind(1, settings.get(), device.get(), &state));
    }
  }
  state.featureWords[0] = 0x8000000;
  state.featureWords[1] = 0;
  EXPECT_EQ(1, uiu_HasDriverFeature(&state, 0x8000000));
  EXPECT_EQ(0, uiu_HasDriverFeature(&state, DddFeatureBit(38)));
  EXPECT_EQ(0, uiu_HasDriverFeature(nullptr, 0x8000000));
  EXPECT_EQ(0, uiu_GetSpecialPagesMode(nullptr, nullptr));

  // The finisher setting: 3 and 4 are kind 2, any other value kind 1.
  for (uint32_t finisher : {1u, 3u, 4u, 5u}) {
    Set(4359, DDMTYPE_BYTE, finisher);
    EXPECT_EQ(finisher == 3 || finisher == 4 ? 2 : 1, uiu_GetFinisherKind(1, settings.get(), device.get(), &state))
        << finisher;
  }
  EXPECT_EQ(0, uiu_GetFinisherKind(0, settings.get(), device.get(), &state));
  EXPECT_EQ(0, uiu_GetFinisherKind(1, settings.get(), nullptr, &state));

  EXPECT_EQ(1, uiu_GetDeviceColorKind(model)) << "the sample model is a colour device";
  EXPECT_EQ(-1, uiu_GetDeviceColorKind(nullptr));
}

}  // namespace
