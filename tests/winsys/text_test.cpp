// The settable ANSI code page, and the C runtime's answers that Windows gives
// through its invalid-parameter handler (which the simulation answers with
// error codes instead).
#include <gtest/gtest.h>

#include <windows.h>
#include <winsys/sim.h>

#include <string>

namespace {

using WString = std::basic_string<WCHAR>;

TEST(AnsiCodePage, DefaultsTo1252AndSwitchesTo932) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(winsys::sim::SetAnsiCodePage(437));
  EXPECT_FALSE(winsys::sim::SetAnsiCodePage(65001));

  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0xE0));
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);

  // CP_ACP, CP_THREAD_ACP and CP_OEMCP all convert as 932 now.
  const char sjis[] = "\x93\xFA\x96\x7B";  // "Japan"
  const WCHAR want[] = {0x65E5, 0x672C, 0};
  for (UINT cp : {(UINT)CP_ACP, (UINT)CP_THREAD_ACP, (UINT)CP_OEMCP}) {
    WCHAR w[4] = {};
    EXPECT_EQ(MultiByteToWideChar(cp, 0, sjis, -1, w, 4), 3) << cp;
    EXPECT_EQ(WString(w), WString(want)) << cp;
  }
  // The A-string paths follow: wsprintfW's %S and the DBCS-aware CharNextA.
  WCHAR out[16];
  EXPECT_EQ(wsprintfW(out, TEXT("[%S]"), sjis), 4);
  EXPECT_EQ(out[1], 0x65E5);
  EXPECT_EQ(CharNextA(sjis), sjis + 2);
  EXPECT_EQ(CharPrevA(sjis, sjis + 4), sjis + 2);
  EXPECT_EQ(lstrcmpiA(sjis, sjis), 0);

  winsys::sim::Reset();
  EXPECT_EQ(GetACP(), 1252u);
  WCHAR w[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80", 1, w, 8), 1);
  EXPECT_EQ(w[0], 0x20AC);
}

TEST(RuntimeStrings, SecureFormsFailWithoutWritingPastTheBuffer) {
  WCHAR buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(wcscpy_s(buf, 4, TEXT("abcd")), ERANGE);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(wcscpy_s(nullptr, 4, TEXT("a")), EINVAL);
  EXPECT_EQ(wcscpy_s(buf, 4, nullptr), EINVAL);
  EXPECT_EQ(buf[0], 0);
  wcscpy_s(buf, TEXT("ab"));  // the array form knows the size
  EXPECT_EQ(wcscat_s(buf, 4, TEXT("cd")), ERANGE);
  EXPECT_EQ(buf[0], 0);
  // A destination with no terminator inside its size is refused.
  WCHAR full[3] = {'a', 'b', 'c'};
  EXPECT_EQ(wcscat_s(full, 3, TEXT("")), EINVAL);
  EXPECT_EQ(full[0], 0);

  WCHAR out[6];
  EXPECT_EQ(swprintf_s(out, 6, TEXT("%s"), TEXT("toolong")), -1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(_snwprintf_s(out, 6, 3, TEXT("%s"), TEXT("abcdef")), -1);
  EXPECT_EQ(WString(out), WString(TEXT("abc")));
  EXPECT_EQ(_snwprintf_s(out, 6, 9, TEXT("%s"), TEXT("abcdef")), -1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(swprintf(out, 6, TEXT("%d"), 1234567), -1);
  EXPECT_EQ(WString(out), WString(TEXT("12345")));

  WCHAR digits[4];
  EXPECT_EQ(_itow_s(12345, digits, 4, 10), ERANGE);
  EXPECT_EQ(digits[0], 0);
  EXPECT_EQ(_itow_s(-12, digits, 4, 10), 0);
  EXPECT_EQ(WString(digits), WString(TEXT("-12")));
  EXPECT_EQ(_itow_s(1, digits, 4, 1), EINVAL);
}

TEST(RuntimeStrings, FormattingMeaningOfTheRuntime) {
  WCHAR out[128];
  // %s is wide in the wide functions, %S and %hs narrow; long is 32 bits.
  EXPECT_EQ(swprintf_s(out, TEXT("%s|%S|%hs|%ls|%ld|%lu"), TEXT("w"), "n", "h", TEXT("l"), (LONG)-1, (ULONG)0xFFFFFFFF),
            21);
  EXPECT_EQ(WString(out), WString(TEXT("w|n|h|l|-1|4294967295")));
  swprintf_s(out, TEXT("%I64d %lld %zu %Iu"), (LONGLONG)-5000000000LL, (LONGLONG)1LL << 40, (size_t)7, (size_t)8);
  EXPECT_EQ(WString(out), WString(TEXT("-5000000000 1099511627776 7 8")));
  swprintf_s(out, TEXT("%.2f|%6.1f|%-6.1e|%g"), 3.14159, -2.25, 1500.0, 0.5);
  EXPECT_EQ(WString(out), WString(TEXT("3.14|  -2.2|1.5e+03|0.5")));
  swprintf_s(out, TEXT("%+d % d %*d|%-*d|%.*s"), 5, 5, 4, 7, 3, 8, 2, TEXT("xyz"));
  EXPECT_EQ(WString(out), WString(TEXT("+5  5    7|8  |xy")));
  // Pointers are written with all their digits, in upper case.
  swprintf_s(out, TEXT("%p"), (void*)0xAB);
  EXPECT_EQ(wcslen(out), sizeof(void*) * 2);
  EXPECT_EQ(out[wcslen(out) - 1], 'B');
}

TEST(RuntimeStrings, CLocaleMultibyteAndBoundedCopies) {
  char narrow[8];
  const WCHAR latin[] = {'a', 0xE9, 0};
  EXPECT_EQ(wcstombs(narrow, latin, sizeof narrow), 2u);
  EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0xE9);
  EXPECT_EQ(narrow[2], 0);
  const WCHAR cjk[] = {'a', 0x4E00, 0};
  EXPECT_EQ(wcstombs(narrow, cjk, sizeof narrow), static_cast<size_t>(-1));
  EXPECT_EQ(wcstombs(nullptr, latin, 0), 2u);
  WCHAR w[4];
  EXPECT_EQ(mbstowcs(w, "\xE9z", 4), 2u);
  EXPECT_EQ(w[0], 0xE9);

  // lstrcpyn with no room writes nothing at all.
  WCHAR buf[2] = {'#', '#'};
  EXPECT_EQ(lstrcpynW(buf, TEXT("abc"), 0), buf);
  EXPECT_EQ(lstrcpynW(buf, TEXT("abc"), -3), buf);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(lstrcpynW(buf, nullptr, 2), nullptr);

  WCHAR drive[3], dir[4], name[8], ext[8];
  EXPECT_EQ(_wsplitpath_s(TEXT("C:\\long\\f.x"), drive, 3, dir, 4, name, 8, ext, 8), ERANGE);
  EXPECT_EQ(dir[0], 0);
  EXPECT_EQ(name[0], 0);
}

}  // namespace
