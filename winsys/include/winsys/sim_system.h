// The system service's part of the control API of the simulated Windows: OS version, locale, user, admin,
// message boxes, debug output, fonts, COM (winsys/src/system).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "../windows.h"
#include "../objbase.h"
#include "../shlobj.h"

namespace winsys::sim {

// What GetVersionExW and VerifyVersionInfoW answer (Windows 10 workstation
// by default).
struct OsVersion {
  DWORD major = 10, minor = 0, build = 19045;
  DWORD platform = VER_PLATFORM_WIN32_NT;
  BYTE productType = VER_NT_WORKSTATION;
  WORD servicePackMajor = 0, servicePackMinor = 0;
  WORD suiteMask = VER_SUITE_SINGLEUSERTS;
  std::u16string servicePack;  // szCSDVersion
};
WINSYS_API void SetOsVersion(const OsVersion& version);

// The user's locale (0x0409 English/United States by default; also 0x0809,
// 0x0407, 0x040C, 0x0C0C, 0x0411). false for a locale winsys does not know.
WINSYS_API bool SetUserLocale(LCID lcid);
// One answer of the user's locale replaced (LOCALE_ICOUNTRY, LOCALE_IMEASURE,
// LOCALE_IDATE, LOCALE_SDECIMAL ...), until the next Reset or SetUserLocale.
WINSYS_API void SetLocaleValue(LCTYPE type, const std::u16string& value);
WINSYS_API void SetUILanguage(LANGID language);

// The logged-on user ("TestUser" by default; "SYSTEM" for a service).
WINSYS_API void SetLoggedOnUser(const std::u16string& name);
// The computer name ("TOLVPC" by default).
WINSYS_API void SetMachineName(const std::u16string& name);
// The process token's membership of BUILTIN\Administrators: absent, enabled,
// or present for deny only (an elevatable administrator before elevation).
enum class Admin { No, Yes, DenyOnly };
WINSYS_API void SetAdministrator(Admin admin);

// Shell folders: SHGetFolderPathW answers `path` for the CSIDL (defaults under
// C:\Users\<user>, C:\Users\Public, C:\ProgramData, C:\Windows), or fails with
// `result` after FailFolder (S_OK makes it answer again).
WINSYS_API void SetFolder(int csidl, const std::u16string& path);
WINSYS_API void FailFolder(int csidl, HRESULT result);

// COM components that CoCreateInstance can create: the factory gets the asked
// interface and answers like QueryInterface. `contexts` is the CLSCTX mask the
// component is registered for.
using ComFactory = std::function<HRESULT(REFIID iid, void** object)>;
WINSYS_API void RegisterComponent(REFCLSID clsid, ComFactory factory, DWORD contexts = CLSCTX_INPROC_SERVER);
WINSYS_API void RemoveComponent(REFCLSID clsid);
// CoInitialize(Ex) calls of the calling thread not yet balanced by CoUninitialize.
WINSYS_API int ComInitializations();

// Message boxes. Scripted answers are used in order, one per MessageBoxW; a
// box without an answer is answered with its default button, counted as
// unexpected and handed to the unexpected-box hook (the test main fails the
// running test from it). The hook survives Reset.
// An answer is one of the box's buttons (IDYES...), or a key a person
// presses: kMessageBoxEnter (the box's default button: MB_YESNO answers
// IDYES, with MB_DEFBUTTON2 IDNO) or kMessageBoxEscape (Cancel; OK on an
// MB_OK box). A box answers nothing else: a button it lacks (IDOK to a
// Yes/No box) or Escape on a box without Cancel is reported as misuse (the
// test fails) and the box is answered as Enter would.
constexpr int kMessageBoxEnter = -1;
constexpr int kMessageBoxEscape = -2;
struct MessageBoxCall {
  HWND owner = nullptr;
  std::u16string caption, text;
  UINT flags = 0;
  int answer = 0;
  bool scripted = false;
};
WINSYS_API void ScriptMessageBoxes(const std::vector<int>& answers);
WINSYS_API std::vector<MessageBoxCall> MessageBoxLog();
WINSYS_API size_t MessageBoxCount();  // the log's length, without copying it
WINSYS_API size_t UnexpectedMessageBoxes();
WINSYS_API size_t PendingMessageBoxAnswers();
using MessageBoxHook = void (*)(const MessageBoxCall& call);
// Installs the hook and answers the one it replaces.
WINSYS_API MessageBoxHook SetUnexpectedMessageBoxHook(MessageBoxHook hook);
// While installed, a person at the screen: it answers every box as it comes
// up (given the box, with no answer yet), ahead of the scripted answers; 0
// answers with the box's default button. Installs it and answers the one it
// replaces.
using MessageBoxAnswerHook = int (*)(const MessageBoxCall& call);
WINSYS_API MessageBoxAnswerHook SetMessageBoxAnswerHook(MessageBoxAnswerHook hook);
// The button a box of `flags` answers with when Enter is pressed.
WINSYS_API int DefaultMessageBoxAnswer(UINT flags);

// Everything written with OutputDebugStringW/A since the last Reset or clear.
WINSYS_API std::u16string DebugOutput();
WINSYS_API void ClearDebugOutput();

// The installed fonts that EnumFontFamiliesW/ExW report, one entry per font
// (family + style + character set). A small TrueType set by default.
struct Font {
  std::u16string family;    // "Arial"
  std::u16string style;     // "Bold"; "Regular" when empty
  std::u16string fullName;  // "Arial Bold"; family + " " + style when empty
  BYTE charSet = ANSI_CHARSET;
  DWORD type = TRUETYPE_FONTTYPE;
  LONG weight = FW_NORMAL;
  bool italic = false;
  BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
};
WINSYS_API void SetFonts(const std::vector<Font>& fonts);
// Desktop DCs handed out by GetDC and not yet released.
WINSYS_API size_t OpenDesktopDCs();

}  // namespace winsys::sim
