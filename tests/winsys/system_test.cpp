// The system answers tests control: OS version, locale, user, administrator,
// folders, COM components, message boxes, debug output and fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>
#include <winsys/sim.h>

namespace {

namespace sim = winsys::sim;

bool AtLeast(DWORD major, DWORD minor, WORD servicePack = 0) {
  OSVERSIONINFOEXW want = {};
  want.dwOSVersionInfoSize = sizeof want;
  want.dwMajorVersion = major;
  want.dwMinorVersion = minor;
  want.wServicePackMajor = servicePack;
  DWORDLONG mask = 0;
  VER_SET_CONDITION(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  VER_SET_CONDITION(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  VER_SET_CONDITION(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

TEST(System, ScriptedOsVersion) {
  sim::OsVersion xp;
  xp.major = 5;
  xp.minor = 1;
  xp.build = 2600;
  xp.servicePackMajor = 2;
  xp.servicePack = u"Service Pack 2";
  sim::SetOsVersion(xp);
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_EQ(std::u16string(info.szCSDVersion), u"Service Pack 2");
  EXPECT_EQ(info.wServicePackMajor, 2);
  EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);

  struct Case {
    DWORD major, minor;
    WORD sp;
    bool expected;
  } cases[] = {{5, 0, 0, true}, {5, 1, 0, true}, {5, 1, 2, true}, {5, 1, 3, false},
               {5, 2, 0, false}, {6, 0, 0, false}, {4, 9, 9, true}};
  for (const Case& c : cases) EXPECT_EQ(AtLeast(c.major, c.minor, c.sp), c.expected) << c.major << "." << c.minor;

  sim::FailCall("GetVersionExW", ERROR_INVALID_PARAMETER, winsys::sim::kAlways);
  EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
}

TEST(System, VerifyVersionInfoOtherFields) {
  sim::OsVersion server;
  server.major = 6;
  server.minor = 2;
  server.build = 9200;
  server.productType = VER_NT_SERVER;
  server.suiteMask = VER_SUITE_ENTERPRISE | VER_SUITE_TERMINAL;
  sim::SetOsVersion(server);
  OSVERSIONINFOEXW want = {};
  want.dwOSVersionInfoSize = sizeof want;
  want.wProductType = VER_NT_WORKSTATION;
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL)));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_OLD_WIN_VERSION);
  want.wSuiteMask = VER_SUITE_ENTERPRISE | VER_SUITE_PERSONAL;
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_OR)));
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_AND)));
  want.dwBuildNumber = 9200;
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_BUILDNUMBER, VerSetConditionMask(0, VER_BUILDNUMBER, VER_LESS_EQUAL)));
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_BUILDNUMBER, VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER)));
  // A strict condition on an equal major is decided by the minor.
  want.dwMajorVersion = 6;
  want.dwMinorVersion = 1;
  DWORDLONG mask = VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER), VER_MINORVERSION,
                                       VER_GREATER);
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION, mask));
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_MAJORVERSION, VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER)));
  SetLastError(0);
  EXPECT_FALSE(VerifyVersionInfoW(&want, 0, mask));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_ARGUMENTS);
}

std::u16string Locale(LCTYPE type, LCID lcid = LOCALE_USER_DEFAULT) {
  WCHAR text[64];
  int n = GetLocaleInfoW(lcid, type, text, 64);
  return n > 0 ? std::u16string(text) : u"<failed>";
}

TEST(System, ScriptedLocale) {
  EXPECT_EQ(Locale(LOCALE_ICOUNTRY), u"1");
  EXPECT_EQ(Locale(LOCALE_IMEASURE), u"1");
  ASSERT_TRUE(sim::SetUserLocale(0x0407));
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  struct Case {
    LCTYPE type;
    std::u16string value;
  } german[] = {{LOCALE_ICOUNTRY, u"49"}, {LOCALE_IMEASURE, u"0"}, {LOCALE_IDATE, u"1"}, {LOCALE_SDECIMAL, u","},
                {LOCALE_ILANGUAGE, u"0407"}};
  for (const Case& c : german) EXPECT_EQ(Locale(c.type), c.value) << c.type;

  sim::SetLocaleValue(LOCALE_ICOUNTRY, u"52");
  EXPECT_EQ(Locale(LOCALE_ICOUNTRY), u"52");
  EXPECT_EQ(Locale(LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE), u"49");
  EXPECT_EQ(Locale(LOCALE_ICOUNTRY, 0x0409), u"1");  // other locales keep their answers
  DWORD number = 0;
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), 2),
            2);
  EXPECT_EQ(number, 52u);

  EXPECT_FALSE(sim::SetUserLocale(0x1234));
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x1234, LOCALE_ICOUNTRY, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
  sim::FailCall("GetLocaleInfoW", ERROR_INVALID_PARAMETER, winsys::sim::kAlways);
  EXPECT_EQ(Locale(LOCALE_ICOUNTRY), u"<failed>");

  sim::SetUILanguage(0x0411);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);
}

TEST(System, ScriptedUserAndComputer) {
  WCHAR name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"TestUser");
  sim::SetLoggedOnUser(u"SYSTEM");
  size = UNLEN + 1;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"SYSTEM");
  EXPECT_EQ(size, 7u);
  sim::FailCall("GetUserNameW", ERROR_NOT_ENOUGH_MEMORY, winsys::sim::kAlways);
  size = UNLEN + 1;
  EXPECT_FALSE(GetUserNameW(name, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);

  sim::SetMachineName(u"PC\u00e9");
  char narrow[16];
  DWORD n = sizeof narrow;
  ASSERT_TRUE(GetComputerNameA(narrow, &n));
  EXPECT_STREQ(narrow, "PC?");
  sim::FailCall("GetComputerNameW", ERROR_ACCESS_DENIED, winsys::sim::kAlways);
  n = 16;
  EXPECT_FALSE(GetComputerNameW(name, &n));
}

// Whether the token's group list holds S-1-5-32-544, and with what attributes.
bool AdminGroup(DWORD& attributes) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  std::vector<BYTE> buffer(1024);
  DWORD got = 0;
  EXPECT_TRUE(GetTokenInformation(token, TokenGroups, buffer.data(), 1024, &got));
  CloseHandle(token);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins);
  auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  bool found = false;
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (EqualSid(groups->Groups[i].Sid, admins)) {
      found = true;
      attributes = groups->Groups[i].Attributes;
    }
  }
  FreeSid(admins);
  return found;
}

TEST(System, ScriptedAdministrator) {
  struct Case {
    sim::Admin admin;
    bool inGroups, member;
  } cases[] = {{sim::Admin::Yes, true, true}, {sim::Admin::No, false, false}, {sim::Admin::DenyOnly, true, false}};
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &admins));
  for (const Case& c : cases) {
    sim::SetAdministrator(c.admin);
    DWORD attributes = 0;
    EXPECT_EQ(AdminGroup(attributes), c.inGroups);
    BOOL member = TRUE;
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins, &member));
    EXPECT_EQ(member != FALSE, c.member);
  }
  FreeSid(admins);
  sim::FailCall("OpenProcessToken", ERROR_ACCESS_DENIED, winsys::sim::kAlways);
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST(System, TokenNeedsQueryAccess) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &token));
  DWORD need = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(token);
}

TEST(System, ShellFolders) {
  WCHAR path[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\Public\\Documents");
  sim::SetLoggedOnUser(u"ann");
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\ann\\AppData\\Roaming");
  sim::SetFolder(CSIDL_PERSONAL, u"D:\\Docs");
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"D:\\Docs");
  EXPECT_TRUE(std::filesystem::is_directory(sim::HostPath(u"D:\\Docs")));
  sim::FailFolder(CSIDL_COMMON_DOCUMENTS, E_FAIL);
  path[0] = u'x';
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, path), E_FAIL);
  EXPECT_EQ(path[0], 0);
  sim::FailFolder(CSIDL_COMMON_DOCUMENTS, S_OK);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, path), S_OK);
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7f, nullptr, 0, path), E_INVALIDARG);
}

// {BC594EE3-BD02-4066-9775-4BADDA21826E} and an interface of it.
const CLSID kClsid = {0xBC594EE3, 0xBD02, 0x4066, {0x97, 0x75, 0x4B, 0xAD, 0xDA, 0x21, 0x82, 0x6E}};
const IID kIid = {0xD7CFDAD6, 0x5539, 0x416C, {0x99, 0x79, 0xC8, 0x5B, 0x48, 0xF2, 0x98, 0x14}};

struct Component : IUnknown {
  int refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != kIid) return *out = nullptr, E_NOINTERFACE;
    ++refs;
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(System, ComComponentsPresentOrAbsent) {
  Component component;
  auto factory = [&](REFIID iid, void** out) { return component.QueryInterface(iid, out); };
  sim::RegisterComponent(kClsid, factory, CLSCTX_INPROC_SERVER);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(sim::ComInitializations(), 1);
  void* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, kIid, &object), S_OK);
  EXPECT_EQ(object, static_cast<IUnknown*>(&component));
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(component.refs, 1);

  const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, other, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, kIid, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(kClsid, &component, CLSCTX_INPROC_SERVER, kIid, &object), CLASS_E_NOAGGREGATION);
  sim::RemoveComponent(kClsid);
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIid, &object), REGDB_E_CLASSNOTREG);
  CoUninitialize();
  EXPECT_EQ(sim::ComInitializations(), 0);
  EXPECT_EQ(component.refs, 1);
}

std::vector<sim::MessageBoxCall> seenByHook;
void RecordingHook(const sim::MessageBoxCall& call) { seenByHook.push_back(call); }

TEST(System, MessageBoxScriptsAndLog) {
  sim::ScriptMessageBoxes({IDCANCEL, IDYES});
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  EXPECT_EQ(MessageBoxW(owner, u"Text one", u"Caption", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"Text two", nullptr, MB_YESNO | MB_RTLREADING | MB_RIGHT), IDYES);
  EXPECT_EQ(sim::PendingMessageBoxAnswers(), 0u);
  auto log = sim::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].owner, owner);
  EXPECT_EQ(log[0].caption, u"Caption");
  EXPECT_EQ(log[0].text, u"Text one");
  EXPECT_EQ(log[0].flags, (UINT)(MB_OKCANCEL | MB_ICONWARNING));
  EXPECT_EQ(log[1].caption, u"Error");
  EXPECT_EQ(log[1].flags, (UINT)(MB_YESNO | MB_RTLREADING | MB_RIGHT));
  EXPECT_TRUE(log[1].scripted);
  EXPECT_EQ(sim::UnexpectedMessageBoxes(), 0u);
}

TEST(System, UnscriptedMessageBoxIsReported) {
  seenByHook.clear();
  sim::MessageBoxHook previous = sim::SetUnexpectedMessageBoxHook(&RecordingHook);
  // Unscripted boxes get their default button.
  int first = MessageBoxW(nullptr, u"Surprise", u"Caption", MB_YESNOCANCEL | MB_DEFBUTTON2);
  int second = MessageBoxW(nullptr, u"Again", u"Caption", MB_OKCANCEL);
  sim::SetUnexpectedMessageBoxHook(previous);
  EXPECT_EQ(first, IDNO);
  EXPECT_EQ(second, IDOK);
  EXPECT_EQ(sim::UnexpectedMessageBoxes(), 2u);
  ASSERT_EQ(seenByHook.size(), 2u);
  EXPECT_EQ(seenByHook[0].text, u"Surprise");
  EXPECT_FALSE(seenByHook[0].scripted);
  sim::Reset();
  EXPECT_EQ(sim::UnexpectedMessageBoxes(), 0u);
  EXPECT_TRUE(sim::MessageBoxLog().empty());
}

// A person answering each box as it comes up: ahead of the scripted
// answers, 0 for the box's default button; counted and logged as answered.
int AnswerYesWhenAsked(const sim::MessageBoxCall& call) {
  seenByHook.push_back(call);
  return (call.flags & MB_TYPEMASK) == MB_YESNO ? IDNO : 0;
}

TEST(System, APersonAnswersEachBoxAsItComesUp) {
  seenByHook.clear();
  sim::ScriptMessageBoxes({IDCANCEL});
  const sim::MessageBoxAnswerHook previous = sim::SetMessageBoxAnswerHook(&AnswerYesWhenAsked);
  EXPECT_EQ(MessageBoxW(nullptr, u"Question", u"Caption", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Note", u"Caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(sim::SetMessageBoxAnswerHook(previous), &AnswerYesWhenAsked);
  EXPECT_EQ(sim::PendingMessageBoxAnswers(), 1u) << "the script waits";
  EXPECT_EQ(MessageBoxW(nullptr, u"Scripted", u"Caption", MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(seenByHook.size(), 2u);
  EXPECT_EQ(seenByHook[0].answer, 0) << "asked before it is answered";
  EXPECT_EQ(sim::MessageBoxCount(), 3u);
  EXPECT_EQ(sim::MessageBoxLog()[1].answer, IDCANCEL);
  EXPECT_EQ(sim::UnexpectedMessageBoxes(), 0u);
  EXPECT_EQ(sim::DefaultMessageBoxAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
}

// A box answers only as a person could: with one of its buttons, Enter (its
// default button) or Escape (Cancel; OK on a box with OK alone). Any other
// reply fails the test (misuse) and the box is answered as Enter would, so a
// Yes/No box never hands back IDOK.
TEST(System, AScriptedReplyIsOneOfTheBoxsButtonsOrAKey) {
  const struct {
    UINT flags;
    int reply;
    int answer;
    bool misuse;
  } cases[] = {
      {MB_YESNO, IDNO, IDNO, false},
      {MB_YESNO, sim::kMessageBoxEnter, IDYES, false},
      {MB_YESNO | MB_DEFBUTTON2, sim::kMessageBoxEnter, IDNO, false},
      {MB_OKCANCEL | MB_DEFBUTTON3, sim::kMessageBoxEnter, IDOK, false},  // no third button: the first
      {MB_OKCANCEL | MB_DEFBUTTON4, sim::kMessageBoxEnter, IDOK, false},  // beyond any box's buttons
      {0x7, sim::kMessageBoxEnter, IDOK, false},                          // no such box type: OK alone
      {MB_YESNOCANCEL, sim::kMessageBoxEscape, IDCANCEL, false},
      {MB_OK, sim::kMessageBoxEscape, IDOK, false},
      {MB_YESNO, IDOK, IDYES, true},
      {MB_YESNO | MB_DEFBUTTON2, IDOK, IDNO, true},
      {MB_OK, IDYES, IDOK, true},
      {MB_YESNO, sim::kMessageBoxEscape, IDYES, true},
      {MB_ABORTRETRYIGNORE, IDCANCEL, IDABORT, true},
  };
  for (const auto& c : cases) {
    if (c.misuse) sim::ExpectMisuse(1);
    sim::ScriptMessageBoxes({c.reply});
    EXPECT_EQ(MessageBoxW(nullptr, u"Replace the favorite?", u"Caption", c.flags), c.answer)
        << "box 0x" << std::hex << c.flags << " answered " << std::dec << c.reply;
    EXPECT_EQ(sim::MessageBoxLog().back().answer, c.answer);
  }
  EXPECT_EQ(sim::UnexpectedMessageBoxes(), 0u);
  // A person's reply is held to the same rule.
  sim::ExpectMisuse(1);
  const sim::MessageBoxAnswerHook previous = sim::SetMessageBoxAnswerHook([](const sim::MessageBoxCall&) { return IDOK; });
  EXPECT_EQ(MessageBoxW(nullptr, u"Question", u"Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
  sim::SetMessageBoxAnswerHook(previous);
  EXPECT_EQ(sim::Misuses().size(), 6u) << "each reply no person could give is reported";
}

TEST(System, DebugOutputIsCaptured) {
  OutputDebugStringW(u"wide\r\n");
  OutputDebugStringA("narrow\xe9");
  OutputDebugStringW(nullptr);
  EXPECT_EQ(sim::DebugOutput(), u"wide\r\nnarrow\u00e9");
  sim::ClearDebugOutput();
  EXPECT_EQ(sim::DebugOutput(), u"");
}

struct Seen {
  std::u16string face, full, style, script;
  DWORD type;
  BYTE charSet;
  LONG weight;
  DWORD ntmFlags;
  DWORD csb;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lParam) {
  auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
  auto* ntm = reinterpret_cast<const NEWTEXTMETRICEXW*>(tm);
  auto* out = reinterpret_cast<std::vector<Seen>*>(lParam);
  out->push_back(Seen{elf->elfLogFont.lfFaceName, elf->elfFullName, elf->elfStyle, elf->elfScript, type,
                      lf->lfCharSet, lf->lfWeight, ntm->ntmTm.ntmFlags, ntm->ntmFontSig.fsCsb[0]});
  return 1;
}

std::vector<sim::Font> TestFonts() {
  std::vector<sim::Font> fonts(5);
  fonts[0].family = u"Sans";
  fonts[1].family = u"Sans";
  fonts[1].style = u"Bold";
  fonts[1].weight = FW_BOLD;
  fonts[2].family = u"Sans";
  fonts[2].charSet = RUSSIAN_CHARSET;
  fonts[3].family = u"Raster";
  fonts[3].type = RASTER_FONTTYPE;
  fonts[4].family = u"Mono";
  fonts[4].fullName = u"Mono Book";
  return fonts;
}

TEST(System, FontFamiliesFromTheTestsList) {
  sim::SetFonts(TestFonts());
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(sim::OpenDesktopDCs(), 1u);
  std::vector<Seen> seen;
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&seen)), 1);
  ASSERT_EQ(seen.size(), 3u);  // one call per family
  EXPECT_EQ(seen[0].face, u"Sans");
  EXPECT_EQ(seen[0].full, u"Sans");
  EXPECT_EQ(seen[0].type, (DWORD)TRUETYPE_FONTTYPE);
  EXPECT_EQ(seen[0].ntmFlags, (DWORD)NTM_REGULAR);
  EXPECT_EQ(seen[1].face, u"Raster");
  EXPECT_EQ(seen[1].type, (DWORD)RASTER_FONTTYPE);
  EXPECT_EQ(seen[2].full, u"Mono Book");

  seen.clear();
  EnumFontFamiliesW(dc, u"sans", Collect, reinterpret_cast<LPARAM>(&seen));
  ASSERT_EQ(seen.size(), 2u);  // one call per style
  EXPECT_EQ(seen[1].full, u"Sans Bold");
  EXPECT_EQ(seen[1].style, u"Bold");
  EXPECT_EQ(seen[1].weight, FW_BOLD);
  EXPECT_EQ(seen[1].ntmFlags, (DWORD)NTM_BOLD);

  seen.clear();
  LOGFONTW lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &lf, Collect, reinterpret_cast<LPARAM>(&seen), 0);
  ASSERT_EQ(seen.size(), 4u);  // one call per family and character set
  EXPECT_EQ(seen[1].charSet, RUSSIAN_CHARSET);
  EXPECT_EQ(seen[1].script, u"Cyrillic");
  EXPECT_EQ(seen[1].csb, 1u << 2);
  seen.clear();
  lf.lfCharSet = RUSSIAN_CHARSET;
  EnumFontFamiliesExW(dc, &lf, Collect, reinterpret_cast<LPARAM>(&seen), 0);
  EXPECT_EQ(seen.size(), 1u);

  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
  EXPECT_EQ(sim::OpenDesktopDCs(), 0u);
}

TEST(System, CharsetsFromFontSignatures) {
  DWORD csb[2] = {(1u << 17) | (1u << 18), 0};  // Japanese and simplified Chinese: the lowest bit wins
  CHARSETINFO info = {};
  ASSERT_TRUE(TranslateCharsetInfo(csb, &info, TCI_SRCFONTSIG));
  EXPECT_EQ(info.ciCharset, (UINT)SHIFTJIS_CHARSET);
  EXPECT_EQ(info.ciACP, 932u);
  EXPECT_EQ(info.fs.fsCsb[0], 1u << 17);
  csb[0] = 1u << 12;  // a reserved bit
  EXPECT_FALSE(TranslateCharsetInfo(csb, &info, TCI_SRCFONTSIG));
}

}  // namespace
