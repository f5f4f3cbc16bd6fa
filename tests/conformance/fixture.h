// The thin per-platform fixture of the conformance programs. Everything that
// only the simulation needs (a fresh world, the root folder) hides behind
// these calls; fixture_winsys.cpp and fixture_windows.cpp implement them.
#pragma once
#include <windows.h>

// Before each test: a clean folder, an empty test registry key.
void conf_Setup();
// After each test: remove what conf_Setup made.
void conf_Teardown();
// A folder for the test's files, with a trailing backslash ("C:\conf\" or a
// real temporary folder on Windows).
const WCHAR* conf_Folder();
// The key under which tests create registry keys (HKEY_CURRENT_USER\Software\TolvConformance).
HKEY conf_RegistryRoot();
// Windows path of the conformance test DLL (testdll/: confdll.dll), which
// holds the string table of testdll/confdll.rc.
const WCHAR* conf_TestDll();
// The list of checks known to differ between Windows and Wine (divergences.txt).
const char* conf_DivergencesFile();
// True when the program runs under Wine (its divergences then apply).
bool conf_IsWine();
// The simulation reports misuse that Windows punishes (a heap block freed
// twice, say); a check that commits such misuse on purpose announces how many
// times first. Nothing on Windows.
void conf_ExpectMisuse(int count);
// The key a person presses on the next message box (VK_RETURN or VK_ESCAPE):
// on Windows the test presses it in the box itself; winsys, which shows no
// box, is told it as the box's scripted answer.
void conf_AnswerNextMessageBoxWith(WPARAM key);
// The name of a local test printer that conf_Setup provides, with a driver of
// its own; the test user may open it with PRINTER_ALL_ACCESS.
const WCHAR* conf_PrinterName();

// While it lives, windows are made with the common controls of version 6 (an
// activation context of the program's manifest on Windows; winsys's controls
// are version 6's already).
struct ConfControlsV6 {
  ULONG_PTR cookie = 0;
  ConfControlsV6();
  ~ConfControlsV6();
  ConfControlsV6(const ConfControlsV6&) = delete;
  ConfControlsV6& operator=(const ConfControlsV6&) = delete;
};

// The conformance test DLL loaded for one test, for its resources (dialogs
// by id); unloaded at the end of the scope.
struct ConfTestDll {
  HMODULE module = LoadLibraryW(conf_TestDll());
  ConfTestDll() = default;
  ConfTestDll(const ConfTestDll&) = delete;
  ConfTestDll& operator=(const ConfTestDll&) = delete;
  ~ConfTestDll() {
    if (module) FreeLibrary(module);
  }
};
