// Code pages: 1252, 932, 437 and UTF-8 conversions, their sizes, default
// characters and error codes.
#include "check.h"

namespace conf_text_codepages {

namespace {

// 0x80-0x9F of 1252: the typographic characters, and the five bytes without
// one (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the C1 controls of the same value.
const WCHAR k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

CONF_TEST(Text, Cp1252HighBytesRoundTrip) {
  char bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = (char)(0x80 + i);
  WCHAR wide[32];
  CHECK_EQ(MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, bytes, 32, wide, 32), 32);
  CHECK_MEM(wide, k1252High, sizeof wide);

  char back[32];
  BOOL used = TRUE;
  CHECK_EQ(WideCharToMultiByte(1252, 0, k1252High, 32, back, 32, NULL, &used), 32);
  CHECK_MEM(back, bytes, sizeof back);
  CHECK_EQ(used, FALSE);

  // 0xA0-0xFF are Latin-1.
  const char latin[] = "\xA0\xE9\xFF";
  WCHAR w[4];
  CHECK_EQ(MultiByteToWideChar(1252, 0, latin, -1, w, 4), 4);
  CHECK_EQ(w[0], 0xA0);
  CHECK_EQ(w[1], 0xE9);
  CHECK_EQ(w[2], 0xFF);
}

CONF_TEST(Text, DefaultCharacterSubstitution) {
  const WCHAR text[] = {'a', 0x4E00, 'b', 0};
  char out[8] = {0};
  BOOL used = FALSE;
  CHECK_EQ(WideCharToMultiByte(1252, 0, text, -1, out, 8, NULL, &used), 4);
  CHECK_STR(out, "a?b");
  CHECK_EQ(used, TRUE);

  CHECK_EQ(WideCharToMultiByte(1252, 0, text, -1, out, 8, "*", &used), 4);
  CHECK_STR(out, "a*b");
  CHECK_EQ(used, TRUE);

  // The flag is set on a size probe too, and cleared when nothing was replaced.
  used = FALSE;
  CHECK_EQ(WideCharToMultiByte(1252, 0, text, -1, NULL, 0, NULL, &used), 4);
  CHECK_EQ_AS("text.used_default_on_probe", used, TRUE);
  CHECK_EQ(WideCharToMultiByte(1252, 0, TEXT("plain"), -1, out, 8, NULL, &used), 6);
  CHECK_EQ(used, FALSE);
}

CONF_TEST(Text, CodePageInfo) {
  CPINFO info;
  CHECK(GetCPInfo(932, &info));
  CHECK_EQ(info.MaxCharSize, 2u);
  CHECK_EQ(info.DefaultChar[0], '?');
  const BYTE lead[MAX_LEADBYTES] = {0x81, 0x9F, 0xE0, 0xFC};
  CHECK_MEM(info.LeadByte, lead, sizeof lead);

  CHECK(GetCPInfo(1252, &info));
  CHECK_EQ(info.MaxCharSize, 1u);
  CHECK_EQ(info.DefaultChar[0], '?');
  const BYTE none[MAX_LEADBYTES] = {0};
  CHECK_MEM(info.LeadByte, none, sizeof none);

  CHECK(GetCPInfo(CP_UTF8, &info));
  CHECK_EQ(info.MaxCharSize, 4u);

  SetLastError(0);
  CHECK_EQ(GetCPInfo(12345, &info), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  CHECK(IsValidCodePage(932));
  CHECK(IsValidCodePage(1252));
  CHECK(!IsValidCodePage(12345));
}

CONF_TEST(Text, Cp932LeadBytes) {
  struct Case {
    BYTE b;
    BOOL lead;
  } cases[] = {{0x41, FALSE}, {0x80, FALSE}, {0x81, TRUE}, {0x9F, TRUE}, {0xA0, FALSE}, {0xB1, FALSE},
               {0xDF, FALSE}, {0xE0, TRUE},  {0xFC, TRUE}, {0xFD, FALSE}, {0xFF, FALSE}};
  for (const Case& c : cases) {
    CHECK_EQ(IsDBCSLeadByteEx(932, c.b), c.lead);
    CHECK_EQ(IsDBCSLeadByteEx(1252, c.b), FALSE);
  }
}

CONF_TEST(Text, Cp932Conversion) {
  // "A", HIRAGANA A (82 A0), half-width KATAKANA A (B1), the kanji for "day" (93 FA).
  const char sjis[] = "A\x82\xA0\xB1\x93\xFA";
  const WCHAR wide[] = {'A', 0x3042, 0xFF71, 0x65E5, 0};
  WCHAR w[8];
  CHECK_EQ(MultiByteToWideChar(932, 0, sjis, -1, NULL, 0), 5);
  CHECK_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis, -1, w, 8), 5);
  CHECK_WSTR(w, wide);

  char back[8];
  BOOL used = TRUE;
  CHECK_EQ(WideCharToMultiByte(932, 0, wide, -1, NULL, 0, NULL, NULL), 7);
  CHECK_EQ(WideCharToMultiByte(932, 0, wide, -1, back, 8, NULL, &used), 7);
  CHECK_STR(back, sjis);
  CHECK_EQ(used, FALSE);

  // A double-byte character is never split: 3 bytes cannot hold two of them.
  const WCHAR two[] = {0x3042, 0x3044};
  SetLastError(0);
  CHECK_EQ(WideCharToMultiByte(932, 0, two, 2, back, 3, NULL, NULL), 0);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);

  // No 932 character: the default character.
  const WCHAR thai[] = {'x', 0x0E01, 0};
  CHECK_EQ(WideCharToMultiByte(932, 0, thai, -1, back, 8, NULL, &used), 3);
  CHECK_STR(back, "x?");
  CHECK_EQ(used, TRUE);
}

CONF_TEST(Text, Cp932InvalidSequences) {
  WCHAR w[8];
  // A lead byte at the end, and a pair in an unassigned row.
  const char cut[] = "a\x82";
  const char unassigned[] = "\x85\x40";
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cut, 2, w, 8), 0);
  CHECK_LASTERROR(ERROR_NO_UNICODE_TRANSLATION);
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, unassigned, 2, w, 8), 0);
  CHECK_LASTERROR(ERROR_NO_UNICODE_TRANSLATION);
  // Without the flag the pair becomes the code page's Unicode default character.
  CHECK_EQ(MultiByteToWideChar(932, 0, unassigned, 2, w, 8), 1);
  CHECK_EQ_AS("text.cp932_unicode_default", w[0], 0x30FB);
}

CONF_TEST(Text, Cp932DuplicateEncodings) {
  // Characters with more than one encoding are written with the one Windows
  // prefers: JIS X 0208, then NEC row 13, then the IBM extensions.
  struct Case {
    WCHAR c;
    unsigned char lead, trail;
  } cases[] = {{0x2252, 0x81, 0xE0}, {0xFFE2, 0x81, 0xCA}, {0x2160, 0x87, 0x54}, {0x2170, 0xFA, 0x40}};
  for (const Case& c : cases) {
    unsigned char out[4] = {0};
    CHECK_EQ(WideCharToMultiByte(932, 0, &c.c, 1, (char*)out, 4, NULL, NULL), 2);
    CHECK_EQ(out[0], c.lead);
    CHECK_EQ(out[1], c.trail);
  }
  // Both encodings read back as the same character.
  WCHAR w[2];
  CHECK_EQ(MultiByteToWideChar(932, 0, "\xFA\x4A", 2, w, 2), 1);
  CHECK_EQ(w[0], 0x2160);
}

CONF_TEST(Text, Cp437) {
  const char oem[] = "\x80\xB0\xE1";
  WCHAR w[4];
  CHECK_EQ(MultiByteToWideChar(437, 0, oem, -1, w, 4), 4);
  CHECK_EQ(w[0], 0x00C7);
  CHECK_EQ(w[1], 0x2591);
  CHECK_EQ(w[2], 0x00DF);
}

CONF_TEST(Text, Utf8) {
  // A surrogate pair from a four-byte sequence and back.
  const char smile[] = "\xF0\x9F\x98\x80";
  WCHAR w[8];
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, 0, smile, 4, NULL, 0), 2);
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, smile, 4, w, 8), 2);
  CHECK_EQ(w[0], 0xD83D);
  CHECK_EQ(w[1], 0xDE00);
  char bytes[8];
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, 0, w, 2, bytes, 8, NULL, NULL), 4);
  CHECK_MEM(bytes, smile, 4);

  // An invalid byte becomes U+FFFD, or fails the conversion with the flag.
  const char bad[] = "a\xFF" "b";
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, 0, bad, 3, w, 8), 3);
  CHECK_EQ(w[1], 0xFFFD);
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, 3, w, 8), 0);
  CHECK_LASTERROR(ERROR_NO_UNICODE_TRANSLATION);
  // An encoded surrogate is invalid too.
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", 3, w, 8), 0);
  CHECK_LASTERROR(ERROR_NO_UNICODE_TRANSLATION);

  // A lone surrogate is written as U+FFFD, or refused with WC_ERR_INVALID_CHARS.
  const WCHAR lone[] = {0xD800, 'x'};
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 2, bytes, 8, NULL, NULL), 4);
  CHECK_MEM(bytes, "\xEF\xBF\xBDx", 4);
  SetLastError(0);
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 2, bytes, 8, NULL, NULL), 0);
  CHECK_LASTERROR(ERROR_NO_UNICODE_TRANSLATION);

  // UTF-8 has no default character.
  BOOL used;
  SetLastError(0);
  CHECK_EQ_AS("text.utf8_default_char_args", WideCharToMultiByte(CP_UTF8, 0, TEXT("a"), 1, bytes, 8, NULL, &used), 0);
  CHECK_LASTERROR_AS("text.utf8_default_char_args", ERROR_INVALID_PARAMETER);
}

CONF_TEST(Text, SizesAndTerminators) {
  WCHAR w[8];
  for (int i = 0; i < 8; ++i) w[i] = '#';
  // -1 counts the terminator; an explicit length writes none.
  CHECK_EQ(MultiByteToWideChar(1252, 0, "abc", -1, NULL, 0), 4);
  CHECK_EQ(MultiByteToWideChar(1252, 0, "abc", 3, w, 8), 3);
  CHECK_EQ(w[3], '#');
  CHECK_EQ(MultiByteToWideChar(1252, 0, "abc", -1, w, 8), 4);
  CHECK_EQ(w[3], 0);
  SetLastError(0);
  CHECK_EQ(MultiByteToWideChar(1252, 0, "abc", -1, w, 3), 0);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);

  char a[8];
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, 0, TEXT(""), -1, NULL, 0, NULL, NULL), 1);
  const WCHAR e[] = {0xE9, 0};
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, 0, e, -1, NULL, 0, NULL, NULL), 3);
  SetLastError(0);
  CHECK_EQ(WideCharToMultiByte(CP_UTF8, 0, e, -1, a, 2, NULL, NULL), 0);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
}

CONF_TEST(Text, BadArguments) {
  WCHAR w[4];
  char a[4];
  int r;
#define TEXT_BAD_AS(id, call, code)   \
  SetLastError(0);                    \
  r = (call);                         \
  CHECK_EQ_AS(id, r, 0);              \
  CHECK_LASTERROR_AS(id, code)
#define TEXT_BAD(call, code) TEXT_BAD_AS(nullptr, call, code)
  TEXT_BAD(MultiByteToWideChar(1252, 0, NULL, 3, w, 4), ERROR_INVALID_PARAMETER);
  TEXT_BAD(MultiByteToWideChar(1252, 0, "ab", 0, w, 4), ERROR_INVALID_PARAMETER);
  TEXT_BAD(MultiByteToWideChar(1252, 0, "ab", 2, w, -1), ERROR_INVALID_PARAMETER);
  TEXT_BAD(MultiByteToWideChar(1252, 0, "ab", 2, NULL, 4), ERROR_INVALID_PARAMETER);
  TEXT_BAD(MultiByteToWideChar(12345, 0, "ab", 2, w, 4), ERROR_INVALID_PARAMETER);
  TEXT_BAD_AS("text.flag_checks", MultiByteToWideChar(1252, 0x100, "ab", 2, w, 4), ERROR_INVALID_FLAGS);
  TEXT_BAD_AS("text.flag_checks", MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "ab", 2, w, 4), ERROR_INVALID_FLAGS);
  TEXT_BAD(WideCharToMultiByte(1252, 0, NULL, 2, a, 4, NULL, NULL), ERROR_INVALID_PARAMETER);
  TEXT_BAD(WideCharToMultiByte(1252, 0, TEXT("ab"), 0, a, 4, NULL, NULL), ERROR_INVALID_PARAMETER);
  TEXT_BAD(WideCharToMultiByte(1252, 0, TEXT("ab"), 2, NULL, 4, NULL, NULL), ERROR_INVALID_PARAMETER);
  TEXT_BAD(WideCharToMultiByte(12345, 0, TEXT("ab"), 2, a, 4, NULL, NULL), ERROR_INVALID_PARAMETER);
  // WC_ERR_INVALID_CHARS belongs to UTF-8 alone.
  SetLastError(0);
  CHECK_EQ_AS("text.wc_err_flag_sbcs", WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, TEXT("ab"), 2, a, 4, NULL, NULL), 0);
  CHECK_LASTERROR_AS("text.wc_err_flag_sbcs", ERROR_INVALID_FLAGS);
  TEXT_BAD_AS("text.flag_checks", WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, TEXT("ab"), 2, a, 4, NULL, NULL),
              ERROR_INVALID_FLAGS);
#undef TEXT_BAD
#undef TEXT_BAD_AS
}

CONF_TEST(Text, OtherWindowsCodePages) {
  struct Case {
    UINT cp;
    unsigned char byte;
    WCHAR wide;
  } cases[] = {{1250, 0x8A, 0x0160}, {1250, 0xF8, 0x0159}, {1251, 0xC0, 0x0410}, {1251, 0xFF, 0x044F},
               {1253, 0xC1, 0x0391}, {1254, 0xF0, 0x011F}, {1257, 0xE0, 0x0105}, {850, 0x9B, 0x00F8}};
  for (const Case& c : cases) {
    char in[2] = {(char)c.byte, 0};
    WCHAR w[2] = {0, 0};
    CHECK_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, in, 1, w, 2), 1);
    CHECK_EQ(w[0], c.wide);
    unsigned char back[2] = {0, 0};
    CHECK_EQ(WideCharToMultiByte(c.cp, 0, &c.wide, 1, (char*)back, 2, NULL, NULL), 1);
    CHECK_EQ(back[0], c.byte);
  }
  CPINFO info;
  CHECK(GetCPInfo(1251, &info));
  CHECK_EQ(info.MaxCharSize, 1u);
}

}  // namespace conf_text_codepages
