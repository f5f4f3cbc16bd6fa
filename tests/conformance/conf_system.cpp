// System answers: OS version, names, token groups, locale, shell folders, COM,
// fonts and character sets.
#include "check.h"

#include <lmcons.h>
#include <objbase.h>
#include <shlobj.h>

namespace conf_system {

namespace {

DWORD Chars(const WCHAR* s) {
  DWORD n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

CONF_TEST(System, GetVersionExChecksTheSizeField) {
  OSVERSIONINFOEXW info;
  DWORD sizes[] = {0, sizeof(OSVERSIONINFOW) - 1, sizeof(OSVERSIONINFOW) + 1, sizeof(OSVERSIONINFOEXW) + 4};
  for (DWORD size : sizes) {
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = size;
    SetLastError(0);
    CHECK_EQ(GetVersionExW((LPOSVERSIONINFOW)&info), FALSE);
    CHECK_LASTERROR_AS("system.version_size_error", ERROR_INSUFFICIENT_BUFFER);
  }
  OSVERSIONINFOW plain;
  memset(&plain, 0, sizeof plain);
  plain.dwOSVersionInfoSize = sizeof plain;
  CHECK(GetVersionExW(&plain));
  CHECK(plain.dwMajorVersion >= 5);
  CHECK_EQ(plain.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  CHECK(GetVersionExW((LPOSVERSIONINFOW)&info));
  CHECK_EQ(info.dwMajorVersion, plain.dwMajorVersion);
  CHECK(info.wProductType >= VER_NT_WORKSTATION && info.wProductType <= VER_NT_SERVER);
}

CONF_TEST(System, VerifyVersionInfoComparesTheWholeVersion) {
  OSVERSIONINFOEXW current;
  memset(&current, 0, sizeof current);
  current.dwOSVersionInfoSize = sizeof current;
  CHECK(GetVersionExW((LPOSVERSIONINFOW)&current));
  DWORDLONG ge = VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), VER_MINORVERSION,
                                     VER_GREATER_EQUAL);
  struct Case {
    DWORD major, minor;
    BOOL expected;
  } cases[] = {
      {current.dwMajorVersion, current.dwMinorVersion, TRUE},
      {current.dwMajorVersion - 1, current.dwMinorVersion + 5, TRUE},  // an older major with any minor
      {current.dwMajorVersion + 1, 0, FALSE},
      {current.dwMajorVersion, current.dwMinorVersion + 1, FALSE},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOEXW want;
    memset(&want, 0, sizeof want);
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = c.major;
    want.dwMinorVersion = c.minor;
    SetLastError(0);
    BOOL r = VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION, ge);
    CHECK_EQ(r, c.expected);
    if (!c.expected) CHECK_LASTERROR(ERROR_OLD_WIN_VERSION);
  }
  OSVERSIONINFOEXW want;
  memset(&want, 0, sizeof want);
  want.dwOSVersionInfoSize = sizeof want;
  want.dwPlatformId = VER_PLATFORM_WIN32_NT;
  CHECK(VerifyVersionInfoW(&want, VER_PLATFORMID, VerSetConditionMask(0, VER_PLATFORMID, VER_EQUAL)));
  want.dwMajorVersion = current.dwMajorVersion;
  CHECK(VerifyVersionInfoW(&want, VER_MAJORVERSION, VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL)));
  want.dwMajorVersion = current.dwMajorVersion + 1;
  CHECK(VerifyVersionInfoW(&want, VER_MAJORVERSION, VerSetConditionMask(0, VER_MAJORVERSION, VER_LESS)));
}

CONF_TEST(System, UserNameSizes) {
  DWORD size = 0;
  SetLastError(0);
  CHECK_EQ(GetUserNameW(nullptr, &size), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK(size >= 2);
  WCHAR name[UNLEN + 1];
  DWORD small = size - 1;
  CHECK_EQ(GetUserNameW(name, &small), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK_EQ(small, size);
  DWORD exact = size;
  CHECK(GetUserNameW(name, &exact));
  CHECK_EQ(exact, size);  // the NUL counts
  CHECK_EQ(Chars(name) + 1, size);
}

CONF_TEST(System, ComputerNameSizes) {
  DWORD size = 0;
  SetLastError(0);
  CHECK_EQ(GetComputerNameW(nullptr, &size), FALSE);
  CHECK_LASTERROR(ERROR_BUFFER_OVERFLOW);
  CHECK(size >= 2);
  WCHAR name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD got = MAX_COMPUTERNAME_LENGTH + 1;
  CHECK(GetComputerNameW(name, &got));
  CHECK_EQ(got + 1, size);  // success counts without the NUL
  CHECK_EQ(Chars(name), got);
  char narrow[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD gotA = sizeof narrow;
  CHECK(GetComputerNameA(narrow, &gotA));
  CHECK_EQ(gotA, got);
}

CONF_TEST(System, TokenGroupsProbeAndLayout) {
  HANDLE token = nullptr;
  CHECK(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD need = 0;
  SetLastError(0);
  CHECK_EQ(GetTokenInformation(token, TokenGroups, nullptr, 0, &need), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK(need > sizeof(TOKEN_GROUPS));
  std::vector<BYTE> buffer(need);
  DWORD got = 0;
  CHECK_EQ(GetTokenInformation(token, TokenGroups, buffer.data(), need - 1, &got), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK(GetTokenInformation(token, TokenGroups, buffer.data(), need, &got));
  const TOKEN_GROUPS* groups = (const TOKEN_GROUPS*)buffer.data();
  CHECK(groups->GroupCount >= 1);

  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID everyone = nullptr, admins = nullptr;
  CHECK(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  CHECK(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &admins));
  CHECK_EQ(GetLengthSid(admins), (DWORD)16);
  bool sawEveryone = false, adminEnabled = false;
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    PSID sid = groups->Groups[i].Sid;
    CHECK(IsValidSid(sid));
    // Every SID lies inside the buffer the call filled.
    CHECK((const BYTE*)sid >= buffer.data() && (const BYTE*)sid + GetLengthSid(sid) <= buffer.data() + need);
    if (EqualSid(sid, everyone)) sawEveryone = true;
    if (EqualSid(sid, admins) && (groups->Groups[i].Attributes & SE_GROUP_ENABLED) &&
        !(groups->Groups[i].Attributes & SE_GROUP_USE_FOR_DENY_ONLY))
      adminEnabled = true;
  }
  CHECK(sawEveryone);
  BOOL member = FALSE;
  CHECK(CheckTokenMembership(nullptr, admins, &member));
  CHECK_EQ(member != FALSE, adminEnabled);
  CHECK(FreeSid(everyone) == nullptr);
  CHECK(FreeSid(admins) == nullptr);
  CHECK(CloseHandle(token));
}

CONF_TEST(System, LocaleInfoProbesAndNumbers) {
  int need = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0);
  CHECK(need >= 2);
  WCHAR text[16];
  CHECK_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16), need);
  CHECK_EQ((int)Chars(text) + 1, need);
  DWORD country = 0;
  for (const WCHAR* p = text; *p; ++p) country = country * 10 + (DWORD)(*p - '0');
  SetLastError(0);
  CHECK_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, need - 1), 0);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  DWORD number = 0;
  CHECK_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, (LPWSTR)&number,
                          sizeof(number) / sizeof(WCHAR)),
           2);
  CHECK_EQ(number, country);
  CHECK_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 16), 2);
  CHECK(text[0] == '0' || text[0] == '1');
  CHECK_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, text, 16), 2);
  CHECK(text[0] >= '0' && text[0] <= '2');
  CHECK(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 16) >= 2);
  CHECK_EQ(GetLocaleInfoW(0x0409, LOCALE_ICOUNTRY, text, 16), 2);
  CHECK_WSTR(text, TEXT("1"));
  CHECK_EQ(GetLocaleInfoW(0x0407, LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE, text, 16), 3);
  CHECK_WSTR(text, TEXT("49"));
}

CONF_TEST(System, CommonDocumentsFolder) {
  WCHAR path[MAX_PATH];
  CHECK_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  CHECK(Chars(path) > 3);
  CHECK(path[1] == ':' && path[2] == '\\');
}

CONF_TEST(System, ComInitialisationAndUnknownClasses) {
  static const GUID unknown = {0x9f3a4c21, 0x7d11, 0x4e6b, {0x91, 0x02, 0x5c, 0x33, 0xa0, 0x7e, 0x11, 0x42}};
  void* object = (void*)1;
  CHECK_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
  CHECK(object == nullptr);
  CHECK_EQ(CoInitialize(nullptr), S_OK);
  CHECK_EQ(CoInitialize(nullptr), S_FALSE);
  CHECK_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  object = (void*)1;
  CHECK_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown, &object),
           REGDB_E_CLASSNOTREG);
  CHECK(object == nullptr);
  CoUninitialize();
  CoUninitialize();
}

namespace {

struct FontCount {
  int families = 0;
  int trueType = 0;
  int trueTypeMarked = 0;  // TrueType families whose metrics say so too
  int stopAfter = 0;       // answer 0 from this call on (0: never)
};

int CALLBACK CountFamily(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lParam) {
  FontCount* count = (FontCount*)lParam;
  ++count->families;
  if (type & TRUETYPE_FONTTYPE) {
    ++count->trueType;
    if (tm->tmPitchAndFamily & 0x04) ++count->trueTypeMarked;
  }
  return count->stopAfter && count->families >= count->stopAfter ? 0 : 1;
}

}  // namespace

CONF_TEST(System, FontFamiliesOverTheDesktopDC) {
  HDC dc = GetDC(nullptr);
  CHECK(dc != nullptr);
  FontCount all;
  EnumFontFamiliesW(dc, nullptr, CountFamily, (LPARAM)&all);
  CHECK(all.families > 0);
  CHECK_EQ(all.trueTypeMarked, all.trueType);
  if (all.families > 1) {
    FontCount first;
    first.stopAfter = 1;
    CHECK_EQ(EnumFontFamiliesW(dc, nullptr, CountFamily, (LPARAM)&first), 0);
    CHECK_EQ(first.families, 1);
  }
  CHECK_EQ(ReleaseDC(nullptr, dc), 1);
}

CONF_TEST(System, TranslateCharsetInfo) {
  struct Case {
    DWORD source, flags;
    UINT charset, codePage;
  } cases[] = {
      {SHIFTJIS_CHARSET, TCI_SRCCHARSET, SHIFTJIS_CHARSET, 932},
      {ANSI_CHARSET, TCI_SRCCHARSET, ANSI_CHARSET, 1252},
      {SYMBOL_CHARSET, TCI_SRCCHARSET, SYMBOL_CHARSET, 42},
      {1250, TCI_SRCCODEPAGE, EASTEUROPE_CHARSET, 1250},
      {1251, TCI_SRCCODEPAGE, RUSSIAN_CHARSET, 1251},
  };
  for (const Case& c : cases) {
    CHARSETINFO info;
    memset(&info, 0, sizeof info);
    CHECK(TranslateCharsetInfo((DWORD*)(UINT_PTR)c.source, &info, c.flags));
    CHECK_EQ(info.ciCharset, c.charset);
    CHECK_EQ(info.ciACP, c.codePage);
  }
  CHARSETINFO info;
  CHECK_EQ(TranslateCharsetInfo((DWORD*)(UINT_PTR)DEFAULT_CHARSET, &info, TCI_SRCCHARSET), FALSE);
  CHECK_EQ(TranslateCharsetInfo((DWORD*)(UINT_PTR)12345, &info, TCI_SRCCODEPAGE), FALSE);
}

}  // namespace conf_system
