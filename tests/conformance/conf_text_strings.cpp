// wsprintf, the lstr* functions, USER case mapping and the C runtime's wide
// string functions.
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>

#include "check.h"

namespace conf_text_strings {

namespace {

// Formats with wvsprintfW and checks that the answer is the length written.
struct Formatted {
  WCHAR text[1100];
  int length;
};

Formatted Wsprintf(const WCHAR* format, ...) {
  Formatted f;
  va_list args;
  va_start(args, format);
  f.length = wvsprintfW(f.text, format, args);
  va_end(args);
  return f;
}

#define CHECK_FORMAT(f, want)                   \
  do {                                          \
    Formatted conf_f_ = (f);                    \
    CHECK_WSTR(conf_f_.text, want);             \
    CHECK_EQ(conf_f_.length, lstrlenW(want));   \
  } while (0)

}  // namespace

CONF_TEST(Text, WsprintfNumbers) {
  CHECK_FORMAT(Wsprintf(TEXT("%d|%5d|%-5d|%05d"), 42, 42, 42, 42), TEXT("42|   42|42   |00042"));
  CHECK_FORMAT(Wsprintf(TEXT("%i %u"), -7, -1), TEXT("-7 4294967295"));
  CHECK_FORMAT(Wsprintf(TEXT("%x %X %#x %#X %08lx"), 255, 255, 255, 255, (DWORD)0xABCDEF),
               TEXT("ff FF 0xff 0XFF 00abcdef"));
  CHECK_FORMAT(Wsprintf(TEXT("%ld %lu %li"), (LONG)0x80000000, (DWORD)0xFFFFFFFF, (LONG)-1),
               TEXT("-2147483648 4294967295 -1"));
  // 'h' means nothing to a number: the full int is printed.
  CHECK_FORMAT(Wsprintf(TEXT("%hd %hu"), 65535, 65535), TEXT("65535 65535"));
  CHECK_FORMAT(Wsprintf(TEXT("%.3d|%02d:%02d"), 7, 9, 5), TEXT("007|09:05"));
  CHECK_FORMAT(Wsprintf(TEXT("%.0d|%.d|%d"), 0, 0, 0), TEXT("0|0|0"));  // precision 0 counts as 1
  // A character that is not a type is copied without its '%'; there is no floating point.
  CHECK_FORMAT(Wsprintf(TEXT("100%%|%q|%f"), 2.0), TEXT("100%|q|f"));
}

CONF_TEST(Text, WsprintfStrings) {
  // In the W form %s is wide and %S narrow; h and l force the width.
  CHECK_FORMAT(Wsprintf(TEXT("%s|%S|%ls|%hs"), TEXT("wide"), "narrow", TEXT("w2"), "n2"),
               TEXT("wide|narrow|w2|n2"));
  CHECK_FORMAT(Wsprintf(TEXT("[%5s][%-5s][%.2s][%5.1s]"), TEXT("ab"), TEXT("ab"), TEXT("abc"), TEXT("xyz")),
               TEXT("[   ab][ab   ][ab][    x]"));
  const WCHAR euro[] = {'A', 'b', 0x20AC, 0};
  CHECK_FORMAT(Wsprintf(TEXT("%c%C%c"), (WCHAR)'A', 'b', (WCHAR)0x20AC), euro);
  CHECK_FORMAT(Wsprintf(TEXT("<%s>"), (const WCHAR*)NULL), TEXT("<(null)>"));
  // A character argument of zero is written and counted like any other.
  Formatted zeros = Wsprintf(TEXT("[%hc%lc]"), 0, 0);
  CHECK_EQ(zeros.length, 4);
  CHECK_EQ(zeros.text[0], (WCHAR)'[');
  CHECK_EQ(zeros.text[1], (WCHAR)0);
  CHECK_EQ(zeros.text[2], (WCHAR)0);
  CHECK_EQ(zeros.text[3], (WCHAR)']');

  char narrow[64];
  CHECK_EQ(wsprintfA(narrow, "%s-%S-%d", "a", TEXT("b"), 3), 5);
  CHECK_STR(narrow, "a-b-3");
}

CONF_TEST(Text, WsprintfStopsAt1024) {
  static WCHAR longText[2001];
  for (int i = 0; i < 2000; ++i) longText[i] = 'x';
  longText[2000] = 0;
  static WCHAR out[2100];
  for (int i = 0; i < 2100; ++i) out[i] = '#';
  CHECK_EQ_AS("text.wsprintf_limit", wsprintfW(out, TEXT("%s"), longText), 1023);
  CHECK_EQ(out[1022], 'x');
  CHECK_EQ_AS("text.wsprintf_limit", out[1023], 0);
  CHECK_EQ(out[1024], '#');
}

CONF_TEST(Text, LstrFunctions) {
  WCHAR buf[8];
  for (int i = 0; i < 8; ++i) buf[i] = '#';
  // lstrcpyn copies at most n - 1 characters and terminates.
  CHECK(lstrcpynW(buf, TEXT("abcdefgh"), 4) == buf);
  CHECK_WSTR(buf, TEXT("abc"));
  CHECK_EQ(buf[4], '#');
  lstrcpynW(buf, TEXT("xyz"), 1);
  CHECK_EQ(buf[0], 0);
  lstrcpynW(buf, TEXT("xy"), 8);
  CHECK_WSTR(buf, TEXT("xy"));
  CHECK(lstrcatW(buf, TEXT("zz")) == buf);
  CHECK_WSTR(buf, TEXT("xyzz"));
  CHECK_EQ(lstrlenW(buf), 4);
  CHECK_EQ(lstrlenW(NULL), 0);
  char a[8];
  lstrcpynA(a, "abcdef", 3);
  CHECK_STR(a, "ab");
  CHECK_EQ(lstrlenA(a), 2);
}

CONF_TEST(Text, LstrcmpIsLinguistic) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int cmp;   // lstrcmpW
    int cmpi;  // lstrcmpiW
  } cases[] = {
      {TEXT("Printer A"), TEXT("PRINTER a"), -1, 0},  // the first case difference decides
      {TEXT("abc"), TEXT("abd"), -1, -1},
      {TEXT("a"), TEXT("B"), -1, -1},  // not the order of the code units
      {TEXT("a"), TEXT("A"), -1, 0},   // lower case first
      {TEXT("ab"), TEXT("abc"), -1, -1},
      {TEXT("b"), TEXT("A"), 1, 1},
      {TEXT("same"), TEXT("same"), 0, 0},
  };
  for (const Case& c : cases) {
    CHECK_EQ(lstrcmpW(c.a, c.b), c.cmp);
    CHECK_EQ(lstrcmpiW(c.a, c.b), c.cmpi);
    CHECK_EQ(lstrcmpW(c.b, c.a), -c.cmp);
  }
  CHECK_EQ(lstrcmpiA("Fax", "FAX"), 0);
  CHECK_EQ(lstrcmpA("abc", "abd"), -1);
  CHECK(lstrcmpA("Fax", "FAX") != 0);
}

CONF_TEST(Text, CaseMapping) {
  WCHAR s[] = {'a', 'b', 'c', ' ', 0xE9, 'Z', 0};
  const WCHAR upper[] = {'A', 'B', 'C', ' ', 0xC9, 'Z', 0};
  const WCHAR lower[] = {'a', 'b', 'c', ' ', 0xE9, 'z', 0};
  CHECK(CharUpperW(s) == s);
  CHECK_WSTR(s, upper);
  CHECK_EQ(CharLowerBuffW(s, 6), 6u);
  CHECK_WSTR(s, lower);
  // A character in the low word of the pointer is mapped and handed back.
  CHECK_EQ((ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)'q'), (ULONG_PTR)'Q');
  CHECK(IsCharAlphaW('x'));
  CHECK(!IsCharAlphaW('1'));
  CHECK(IsCharUpperW(0xC9));
  CHECK(CharNextW(s) == s + 1);
  CHECK(CharNextW(s + 6) == s + 6);
}

CONF_TEST(Text, RuntimeCompareAndSearch) {
  CHECK_EQ(_wcsicmp(TEXT("ABC"), TEXT("abc")), 0);
  // Folding is to lower case: '_' sorts before letters.
  CHECK(_wcsicmp(TEXT("_"), TEXT("A")) < 0);
  CHECK(_wcsicmp(TEXT("abc"), TEXT("ABD")) < 0);
  CHECK_EQ(_wcsnicmp(TEXT("abcX"), TEXT("ABCy"), 3), 0);
  CHECK(_wcsnicmp(TEXT("abcX"), TEXT("ABCy"), 4) < 0);
  CHECK(wcscmp(TEXT("a"), TEXT("B")) > 0);
  CHECK_EQ(wcsncmp(TEXT("abc"), TEXT("abd"), 2), 0);
  const WCHAR* path = TEXT("C:\\dir\\file.txt");
  CHECK(wcsrchr(path, '\\') == path + 6);
  CHECK(wcschr(path, '.') == path + 11);
  CHECK(wcschr(path, 0) == path + 15);
  CHECK(wcsstr(path, TEXT("file")) == path + 7);
  CHECK(wcsstr(path, TEXT("nope")) == NULL);
  CHECK_EQ(wcslen(path), (size_t)15);
  CHECK_EQ(towupper((WCHAR)'a'), (WCHAR)'A');
  CHECK_EQ(towlower((WCHAR)'Q'), (WCHAR)'q');
  CHECK(iswdigit((WCHAR)'7'));
  CHECK(!iswdigit((WCHAR)'x'));
  CHECK(iswspace((WCHAR)'\t'));
  CHECK(iswalpha((WCHAR)'k'));
}

CONF_TEST(Text, RuntimeNumbers) {
  CHECK_EQ(_wtoi(TEXT("  -42xyz")), -42);
  CHECK_EQ(_wtoi(TEXT("+17")), 17);
  CHECK_EQ(_wtoi(TEXT("")), 0);
  CHECK_EQ(_wtoi(TEXT("x1")), 0);
  CHECK_EQ(_wtol(TEXT("2147483647")), 2147483647);

  WCHAR* end;
  const WCHAR* hex = TEXT("ff;");
  CHECK_EQ(wcstoul(hex, &end, 16), 255ul);
  CHECK(end == hex + 2);
  CHECK_EQ(wcstoul(TEXT("0x1F"), NULL, 16), 31ul);
  CHECK_EQ(wcstoul(TEXT("0x1F"), NULL, 0), 31ul);
  CHECK_EQ(wcstoul(TEXT("017"), NULL, 0), 15ul);
  CHECK_EQ(wcstoul(TEXT(" 12 "), NULL, 10), 12ul);
  CHECK_EQ(wcstoul(TEXT("-1"), NULL, 10), 0xFFFFFFFFul);
  const WCHAR* none = TEXT("zz");
  CHECK_EQ(wcstoul(none, &end, 10), 0ul);
  CHECK(end == none);
  errno = 0;
  CHECK_EQ(wcstoul(TEXT("4294967296"), NULL, 10), 0xFFFFFFFFul);
  CHECK_EQ(errno, ERANGE);
  errno = 0;
  CHECK_EQ(wcstol(TEXT("2147483648"), NULL, 10), 2147483647l);
  CHECK_EQ(errno, ERANGE);
  CHECK_EQ(wcstol(TEXT("-2147483649"), NULL, 10), -2147483647l - 1);
  CHECK_EQ(wcstol(TEXT("-2147483648"), NULL, 10), -2147483647l - 1);

  WCHAR digits[40];
  CHECK_WSTR(_itow(-123, digits, 10), TEXT("-123"));
  CHECK_WSTR(_itow(-1, digits, 16), TEXT("ffffffff"));
  CHECK_WSTR(_ultow(0xABCDu, digits, 2), TEXT("1010101111001101"));
}

CONF_TEST(Text, RuntimeSecureCopies) {
  WCHAR buf[4];
  CHECK_EQ(wcscpy_s(buf, 4, TEXT("abc")), 0);
  CHECK_WSTR(buf, TEXT("abc"));
  CHECK_EQ(wcsncpy_s(buf, 4, TEXT("abcdef"), 2), 0);
  CHECK_WSTR(buf, TEXT("ab"));
  CHECK_EQ(wcscat_s(buf, 4, TEXT("c")), 0);
  CHECK_WSTR(buf, TEXT("abc"));
  // _TRUNCATE cuts to what fits and says so.
  CHECK_EQ(wcsncpy_s(buf, 4, TEXT("vwxyz"), _TRUNCATE), STRUNCATE);
  CHECK_WSTR(buf, TEXT("vwx"));
}

CONF_TEST(Text, RuntimeFormattingCounts) {
  WCHAR buf[8];
  for (int i = 0; i < 8; ++i) buf[i] = '#';
  // _snwprintf: no terminator when the text fills the count exactly; -1 when cut.
  CHECK_EQ(_snwprintf(buf, 5, TEXT("%d"), 12345), 5);
  CHECK_EQ(buf[5], '#');
  CHECK_EQ(_snwprintf(buf, 3, TEXT("%d"), 12345), -1);
  CHECK_EQ(swprintf_s(buf, 8, TEXT("%ls=%d"), TEXT("k"), -5), 4);
  CHECK_WSTR(buf, TEXT("k=-5"));
  CHECK_EQ(_snwprintf_s(buf, 8, _TRUNCATE, TEXT("%d"), 123456789), -1);
  CHECK_WSTR(buf, TEXT("1234567"));
  CHECK_EQ(_scwprintf(TEXT("%d-%d"), 10, 200), 6);
}

CONF_TEST(Text, SplitPath) {
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
  _wsplitpath(TEXT("C:\\dir\\sub\\file.name.txt"), drive, dir, name, ext);
  CHECK_WSTR(drive, TEXT("C:"));
  CHECK_WSTR(dir, TEXT("\\dir\\sub\\"));
  CHECK_WSTR(name, TEXT("file.name"));
  CHECK_WSTR(ext, TEXT(".txt"));
  _wsplitpath(TEXT("SHELL32"), NULL, NULL, name, ext);
  CHECK_WSTR(name, TEXT("SHELL32"));
  CHECK_WSTR(ext, TEXT(""));
  _wsplitpath(TEXT("dir.d\\noext"), drive, dir, name, ext);
  CHECK_WSTR(drive, TEXT(""));
  CHECK_WSTR(dir, TEXT("dir.d\\"));
  CHECK_WSTR(name, TEXT("noext"));
  CHECK_WSTR(ext, TEXT(""));
}

}  // namespace conf_text_strings
