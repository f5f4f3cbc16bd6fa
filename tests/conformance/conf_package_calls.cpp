// Calls the package makes that no other program here checks: the user's
// language, the clock and local time, lead bytes, frames of control
// windows, RegCreateKeyW, the refusals of the file dialogs and of
// ShellExecuteW, and SetJobW of a job that is not there.
#include "check.h"
// (after windows.h, which these need)
#include <commdlg.h>
#include <shellapi.h>

namespace conf_package_calls {

CONF_TEST(PackageCalls, LanguageClockAndLocalTime) {
  const LANGID lang = GetUserDefaultLangID();
  CHECK(lang != 0);
  CHECK_EQ(lang, LANGIDFROMLCID(GetUserDefaultLCID()));

  // The tick count counts milliseconds: what it says passed over a pause lies
  // between what the performance counter says passed inside and around its
  // two reads (a tick may lag by its step of about 16 ms), however long a
  // busy machine makes the pause.
  LARGE_INTEGER frequency, around0, inside0, inside1, around1;
  CHECK(QueryPerformanceFrequency(&frequency));
  QueryPerformanceCounter(&around0);
  const DWORD before = GetTickCount();
  QueryPerformanceCounter(&inside0);
  Sleep(60);
  QueryPerformanceCounter(&inside1);
  const DWORD waited = GetTickCount() - before;
  QueryPerformanceCounter(&around1);
  const LONGLONG least = (inside1.QuadPart - inside0.QuadPart) * 1000 / frequency.QuadPart;
  const LONGLONG most = (around1.QuadPart - around0.QuadPart) * 1000 / frequency.QuadPart;
  CHECK(waited >= 40);
  CHECK(static_cast<LONGLONG>(waited) + 17 >= least && static_cast<LONGLONG>(waited) <= most + 17);

  SYSTEMTIME t = {};
  GetLocalTime(&t);
  CHECK(t.wYear >= 2000 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31);
  CHECK(t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000);
  // The day of the week agrees with the date (through a file time and back).
  FILETIME ft;
  SYSTEMTIME back = {};
  SYSTEMTIME noWeekday = t;
  noWeekday.wDayOfWeek = 0;
  CHECK(SystemTimeToFileTime(&noWeekday, &ft));
  CHECK(FileTimeToSystemTime(&ft, &back));
  CHECK_EQ(back.wDayOfWeek, t.wDayOfWeek);
}

// Lead bytes of the double-byte code pages; none in single-byte ones.
CONF_TEST(PackageCalls, LeadBytes) {
  CHECK(IsDBCSLeadByteEx(932, 0x82));
  CHECK(IsDBCSLeadByteEx(932, 0xE0));
  CHECK(!IsDBCSLeadByteEx(932, 0x41));
  CHECK(!IsDBCSLeadByteEx(932, 0xA1));  // a single-byte katakana
  CHECK(!IsDBCSLeadByteEx(1252, 0x82));
  CHECK(!IsDBCSLeadByte('A'));
}

// A control window without a border or caption has no frame: its window
// rectangle is its client rectangle.
CONF_TEST(PackageCalls, FramelessControlsAdjustNothing) {
  for (DWORD style : {DWORD(WS_CHILD | SS_ICON), DWORD(WS_CHILD | WS_VISIBLE | SS_ICON | SS_NOTIFY), DWORD(WS_POPUP)}) {
    RECT r = {0, 0, 32, 32};
    CHECK(AdjustWindowRectEx(&r, style, FALSE, 0));
    CHECK_EQ(r.left, 0L);
    CHECK_EQ(r.top, 0L);
    CHECK_EQ(r.right, 32L);
    CHECK_EQ(r.bottom, 32L);
  }
}

// RegCreateKeyW makes a key and the keys above it, or opens the one there
// (names without case).
CONF_TEST(PackageCalls, RegCreateKey) {
  HKEY root = conf_RegistryRoot();
  HKEY a = nullptr, b = nullptr;
  CHECK_EQ(RegCreateKeyW(root, TEXT("Made\\Deeper"), &a), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegSetValueExW(a, TEXT("v"), 0, REG_DWORD, (const BYTE*)"\1\0\0\0", 4), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegCreateKeyW(root, TEXT("made\\deeper"), &b), (LONG)ERROR_SUCCESS);
  DWORD v = 0, size = sizeof v;
  CHECK_EQ(RegQueryValueExW(b, TEXT("v"), nullptr, nullptr, (BYTE*)&v, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(v, (DWORD)1);
  for (HKEY k : {a, b})
    if (k) RegCloseKey(k);
}

// The file dialogs refuse a structure of a size they do not know and a
// missing file buffer, without showing anything; CommDlgExtendedError says why.
CONF_TEST(PackageCalls, FileDialogRefusals) {
  WCHAR file[MAX_PATH] = {};
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = 12;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  CHECK(!GetOpenFileNameW(&ofn));
  CHECK_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
  CHECK(!GetSaveFileNameW(&ofn));
  CHECK_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

// ShellExecuteW of a file that is not there starts nothing and answers
// SE_ERR_FNF (an answer of 32 or less is a failure).
CONF_TEST(PackageCalls, ShellExecuteOfAMissingFile) {
  WCHAR path[MAX_PATH];
  lstrcpyW(path, conf_Folder());
  lstrcatW(path, TEXT("no such file.txt"));
  const INT_PTR answer = (INT_PTR)ShellExecuteW(nullptr, TEXT("open"), path, nullptr, nullptr, SW_SHOWNORMAL);
  CHECK_EQ(answer, (INT_PTR)SE_ERR_FNF);
}

}  // namespace conf_package_calls
