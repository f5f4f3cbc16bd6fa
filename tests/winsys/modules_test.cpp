// Modules in the simulation: how Windows names find host libraries, entry
// point calls, remembered Windows paths, built-in system modules, resource
// tables from the resource compiler, and what Reset does to loaded modules.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <winsys/resources.h>
#include <winsys/sim.h>

#include "modules_dll/recorder.h"
#include "modules_test_ids.h"
#include "tools/buildtree/build_tree.h"

namespace {

using winsys::sim::PlaceModule;

std::u16string FileName(HMODULE m) {
  WCHAR buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(m, buf, MAX_PATH);
  return std::u16string(buf, n);
}

std::u16string String(HMODULE m, UINT id) {
  WCHAR buf[256];
  int n = LoadStringW(m, id, buf, 256);
  return std::u16string(buf, n);
}

std::vector<std::string> Events() {
  std::vector<std::string> out;
  for (const auto& e : modrec_Events()) out.push_back(e.what + (e.reserved ? "(exit)" : ""));
  return out;
}

class Modules : public testing::Test {
 protected:
  void SetUp() override {
    modrec_Events().clear();
    modrec_AttachAnswer() = TRUE;
    modrec_AttachAction() = nullptr;
  }
  void TearDown() override { modrec_AttachAction() = nullptr; }
};

DWORD WINAPI Nothing(LPVOID) { return 0; }
DWORD WINAPI EndAtOnce(LPVOID) { ExitThread(3); }

void RunThread(LPTHREAD_START_ROUTINE routine) {
  HANDLE t = CreateThread(nullptr, 0, routine, nullptr, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
}

TEST_F(Modules, WindowsNamesFindHostLibraries) {
  struct Case {
    const WCHAR* placed;     // where the library is put
    const WCHAR* requested;  // what LoadLibraryW is given
    const WCHAR* answered;   // GetModuleFileNameW afterwards
  } cases[] = {
      {TEXT("C:\\a\\libmoddll.so"), TEXT("C:\\A\\MODDLL.DLL"), TEXT("C:\\A\\MODDLL.DLL")},
      {TEXT("C:\\b\\moddll.so"), TEXT("c:\\b\\ModDll.dll"), TEXT("c:\\b\\ModDll.dll")},
      {TEXT("C:\\c\\ModDll.DLL"), TEXT("C:\\c\\moddll.dll"), TEXT("C:\\c\\ModDll.DLL")},
      {TEXT("C:\\d\\moddll.dll"), TEXT("C:\\d\\moddll"), TEXT("C:\\d\\moddll.dll")},
      {TEXT("C:\\e\\moddll.drv"), TEXT("C:\\e\\MODDLL.DRV"), TEXT("C:\\e\\moddll.drv")},
      {TEXT("C:\\f\\sub\\libmoddll.so"), TEXT("C:\\f\\x\\..\\sub\\moddll.dll"), TEXT("C:\\f\\sub\\moddll.dll")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(winsys::sim::HostPath(c.requested));
    ASSERT_TRUE(PlaceModule(c.placed, tolv_build::BuildPath(MODDLL_HOST)));
    HMODULE m = LoadLibraryW(c.requested);
    ASSERT_NE(m, nullptr) << GetLastError();
    EXPECT_EQ(FileName(m), c.answered);
    EXPECT_TRUE(FreeLibrary(m));
  }
}

TEST_F(Modules, NamesThatFindNothing) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\a\\libmoddll.so"), tolv_build::BuildPath(MODDLL_HOST)));
  ASSERT_TRUE(PlaceModule(TEXT("C:\\a\\notes.txt"), tolv_build::BuildPath(MODDLL_HOST)));
  const WCHAR* names[] = {TEXT("C:\\a\\moddl.dll"), TEXT("C:\\b\\moddll.dll"), TEXT("moddll.dll"), TEXT("C:\\a\\notes.dll"), TEXT("C:\\a\\")};
  for (const WCHAR* name : names) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(name), nullptr) << winsys::sim::HostPath(name);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << winsys::sim::HostPath(name);
  }
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(Modules, RemembersTheWindowsPathItWasLoadedBy) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\Drivers\\x64\\3\\libmoddll.so"), tolv_build::BuildPath(MODDLL_HOST)));
  HMODULE m = LoadLibraryW(TEXT("C:\\Drivers\\x64\\3\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(FileName(m), u"C:\\Drivers\\x64\\3\\moddll.dll");
  EXPECT_EQ(GetModuleHandleW(TEXT("MODDLL.DLL")), m);
  EXPECT_EQ(GetModuleHandleW(TEXT("moddll")), m);  // ".dll" supplied
  EXPECT_EQ(GetModuleHandleW(TEXT("c:\\drivers\\X64\\3\\moddll.dll")), m);
  EXPECT_EQ(GetModuleHandleW(TEXT("C:\\Drivers\\x64\\.\\4\\..\\3\\moddll.dll")), m);
  EXPECT_EQ(GetModuleHandleW(TEXT("C:\\Drivers\\moddll.dll")), nullptr);
  // A bare name finds the module already loaded, wherever it came from.
  HMODULE again = LoadLibraryW(TEXT("moddll.dll"));
  EXPECT_EQ(again, m);
  EXPECT_EQ(winsys::sim::ModuleLoadCount(m), 2);
  FreeLibrary(again);
  FreeLibrary(m);
  EXPECT_EQ(GetModuleHandleW(TEXT("moddll.dll")), nullptr);

  // The program and modules linked into it answer the paths a test gives.
  winsys::sim::SetExecutablePath(TEXT("C:\\Windows\\System32\\spoolsv.exe"));
  EXPECT_EQ(FileName(nullptr), u"C:\\Windows\\System32\\spoolsv.exe");
  EXPECT_EQ(GetModuleHandleW(TEXT("SPOOLSV.EXE")), GetModuleHandleW(nullptr));
  HMODULE recorder = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCWSTR)(void*)&modrec_Events, &recorder));
  EXPECT_EQ(FileName(recorder), u"C:\\Windows\\System32\\modrec.dll");
  EXPECT_EQ(GetModuleHandleW(TEXT("modrec.dll")), nullptr);
  ASSERT_TRUE(winsys::sim::SetModulePath((const void*)&modrec_AttachAnswer, TEXT("C:\\Program Files\\Rec\\rec.dll")));
  EXPECT_EQ(FileName(recorder), u"C:\\Program Files\\Rec\\rec.dll");
  EXPECT_EQ(GetModuleHandleW(TEXT("rec.dll")), recorder);
  EXPECT_TRUE(FreeLibrary(recorder));  // linked modules stay

  // Loaded through LoadLibrary as well, a linked module outlives its last FreeLibrary.
  ASSERT_TRUE(PlaceModule(TEXT("C:\\Rec\\modrec.dll"), tolv_build::BuildPath(MODREC_HOST)));
  HMODULE loaded = LoadLibraryW(TEXT("C:\\Rec\\modrec.dll"));
  EXPECT_EQ(loaded, recorder);
  EXPECT_EQ(FileName(recorder), u"C:\\Rec\\modrec.dll");
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_EQ(FileName(recorder), u"C:\\Program Files\\Rec\\rec.dll");
  EXPECT_NE(GetProcAddress(recorder, "_Z13modrec_Eventsv"), nullptr);
}

TEST_F(Modules, EntryPointCallsAndTheirOrder) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  HMODULE a = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(Events(), std::vector<std::string>{"attach"});
  EXPECT_EQ(modrec_Events()[0].instance, a);
  HMODULE b = LoadLibraryExW(TEXT("C:\\m\\moddll.dll"), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  EXPECT_EQ(b, a);
  FreeLibrary(b);
  EXPECT_EQ(Events(), std::vector<std::string>{"attach"});
  typedef int(WINAPI * AnswerFn)(void);
  auto answer = (AnswerFn)(void (*)(void))GetProcAddress(a, "moddll_Answer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // Names of other modules (winsys, the recorder) are not this module's exports.
  EXPECT_EQ(GetProcAddress(a, "LoadLibraryW"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  FreeLibrary(a);
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "detach"}));
  EXPECT_EQ(modrec_Events()[1].instance, a);
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST_F(Modules, RefusedAttachFailsTheLoad) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  modrec_AttachAnswer() = FALSE;
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(TEXT("C:\\m\\moddll.dll")), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "detach"}));
  EXPECT_EQ(GetModuleHandleW(TEXT("moddll.dll")), nullptr);
  modrec_AttachAnswer() = TRUE;
  HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(winsys::sim::ModuleLoadCount(m), 1);
  FreeLibrary(m);
}

TEST_F(Modules, LoadsWithoutEntryPoint) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  for (DWORD flags : {DWORD(DONT_RESOLVE_DLL_REFERENCES), DWORD(LOAD_LIBRARY_AS_DATAFILE), DWORD(9)}) {
    modrec_Events().clear();
    HMODULE data = LoadLibraryExW(TEXT("C:\\m\\moddll.dll"), nullptr, flags);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(String(data, 7), u"from moddll");
    EXPECT_TRUE(Events().empty()) << flags;
    // A later ordinary load attaches; the detach comes with the last FreeLibrary.
    HMODULE code = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
    EXPECT_EQ(code, data);
    EXPECT_EQ(Events(), std::vector<std::string>{"attach"});
    FreeLibrary(data);
    EXPECT_EQ(Events(), std::vector<std::string>{"attach"});
    FreeLibrary(code);
    EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "detach"}));
  }
}

TEST_F(Modules, ReloadAttachesAgainAndKeepsResources) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  for (int round = 0; round < 3; ++round) {
    HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(String(m, 7), u"from moddll");
    EXPECT_NE(GetProcAddress(m, "moddll_Answer"), nullptr);
    FreeLibrary(m);
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "detach", "attach", "detach", "attach", "detach"}));
}

// Threads of CreateThread start and end under the loader lock, and every
// attached module hears of it (an ExitThread included) unless it said
// DisableThreadLibraryCalls.
TEST_F(Modules, ThreadAttachAndDetach) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  RunThread(Nothing);  // before the load: nothing to hear
  HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  RunThread(Nothing);
  RunThread(EndAtOnce);
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "thread attach", "thread detach", "thread attach",
                                                "thread detach"}));
  EXPECT_EQ(modrec_Events()[1].instance, m);
  EXPECT_TRUE(DisableThreadLibraryCalls(m));
  RunThread(Nothing);
  EXPECT_EQ(Events().size(), 5u);
  FreeLibrary(m);
  EXPECT_FALSE(DisableThreadLibraryCalls(m));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// A DllMain that starts a thread and waits for it deadlocks on Windows (the
// thread cannot attach while the loader lock is held): reported naming the
// module, and the load ends instead of hanging.
TEST_F(Modules, DllMainWaitingForItsThreadIsADeadlock) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  modrec_AttachAction() = [](HINSTANCE) {
    HANDLE t = CreateThread(nullptr, 0, Nothing, nullptr, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
  };
  winsys::sim::ExpectMisuse();
  HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  auto reports = winsys::sim::Misuses();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("deadlock: thread "), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("inside the entry point of C:\\m\\moddll.dll (DLL_PROCESS_ATTACH)"), std::string::npos)
      << reports[0];
  FreeLibrary(m);
}

HANDLE g_started = nullptr;
DWORD g_waited = 0;

// A DllMain that starts a thread without waiting for it is fine: the thread
// waits for the loader lock (its owner is busy, not waiting) and attaches
// once the load is done.
TEST_F(Modules, ThreadStartedByDllMainAttachesAfterTheLoad) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  modrec_AttachAction() = [](HINSTANCE) {
    g_started = CreateThread(nullptr, 0, Nothing, nullptr, 0, nullptr);
    // The thread is at the loader lock meanwhile; a wait with a time-out
    // is no deadlock: it times out, as on Windows.
    g_waited = WaitForSingleObject(g_started, 50);
  };
  HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  ASSERT_NE(g_started, nullptr);
  EXPECT_EQ(WaitForSingleObject(g_started, INFINITE), WAIT_OBJECT_0);
  CloseHandle(g_started);
  EXPECT_EQ(g_waited, (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "thread attach", "thread detach"}));
  EXPECT_TRUE(winsys::sim::Misuses().empty());
  FreeLibrary(m);
}

TEST_F(Modules, ThreadsShareOneLoadedModule) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  HMODULE held = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));  // keeps one attach for the whole run
  ASSERT_NE(held, nullptr);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
        if (m != held || String(m, 7) != u"from moddll" || !FreeLibrary(m)) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(winsys::sim::ModuleLoadCount(held), 1);
  FreeLibrary(held);
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "detach"}));
}

TEST_F(Modules, ResetEndsWhatATestLeftLoaded) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  winsys::sim::Reset();
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach", "detach(exit)"}));
  EXPECT_EQ(winsys::sim::ModuleLoadCount(m), 0);
  EXPECT_EQ(GetModuleHandleW(TEXT("moddll.dll")), nullptr);
}

// The sanitizers read a module's function names from the file its mapping
// is named by, when they report. A placed module is a link in the world's
// folder, which goes with the world; its mapping is named by the file the
// link leads to, so a report after the world (and for every later load of
// the same file, which the host maps to the same place) still names them.
TEST_F(Modules, APlacedModuleIsMappedByTheFileItLeadsTo) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  HMODULE m = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
  ASSERT_NE(m, nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(GetProcAddress(m, "moddll_Answer")), &info), 0);
  const std::string mapped = info.dli_fname;
  FreeLibrary(m);
  winsys::sim::Reset();
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(mapped, tolv_build::BuildPath(MODDLL_HOST), error)) << mapped;
}

TEST_F(Modules, BuiltInIeframe) {
  typedef HRESULT(WINAPI * IsProtectedFn)(BOOL*);
  for (const WCHAR* name : {TEXT("ieframe.dll"), TEXT("IEFRAME"), TEXT("C:\\Windows\\System32\\ieframe.dll")}) {
    HMODULE m = LoadLibraryExW(name, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(FileName(m), u"C:\\Windows\\System32\\ieframe.dll");
    EXPECT_EQ(GetModuleHandleW(TEXT("ieframe.dll")), m);
    FreeLibrary(m);
  }
  EXPECT_EQ(GetModuleHandleW(TEXT("ieframe.dll")), nullptr);

  HMODULE m = LoadLibraryW(TEXT("ieframe.dll"));
  auto isProtected = (IsProtectedFn)(void (*)(void))GetProcAddress(m, "IEIsProtectedModeProcess");
  ASSERT_NE(isProtected, nullptr);
  BOOL on = 7;
  EXPECT_EQ(isProtected(&on), S_OK);
  EXPECT_EQ(on, FALSE);
  winsys::sim::SetIeProtectedMode(S_OK, TRUE);
  EXPECT_EQ(isProtected(&on), S_OK);
  EXPECT_EQ(on, TRUE);
  winsys::sim::SetIeProtectedMode(E_NOTIMPL, TRUE);
  on = 7;
  EXPECT_EQ(isProtected(&on), E_NOTIMPL);
  EXPECT_EQ(on, 7);
  EXPECT_EQ(GetProcAddress(m, "IEIsProtectedModeProcessEx"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  FreeLibrary(m);

  winsys::sim::SetSystemModuleAbsent(TEXT("IEFRAME.DLL"), true);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryExW(TEXT("ieframe.dll"), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  winsys::sim::Reset();
  EXPECT_NE(LoadLibraryW(TEXT("ieframe.dll")), nullptr);
}

TEST_F(Modules, AnsiNamesAndResidentKernel32) {
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(FileName(kernel), u"C:\\Windows\\System32\\kernel32.dll");
  EXPECT_EQ(GetProcAddress(kernel, "LoadLibraryExA"), (FARPROC)(void (*)(void))&LoadLibraryExA);
  EXPECT_EQ(GetProcAddress(kernel, "FreeLibrary"), (FARPROC)(void (*)(void))&FreeLibrary);
  EXPECT_TRUE(FreeLibrary(kernel));
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), kernel);

  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\libmoddll.so"), tolv_build::BuildPath(MODDLL_HOST)));
  HMODULE m = LoadLibraryExA("C:\\m\\moddll.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Events(), std::vector<std::string>{"attach"});
  EXPECT_EQ(GetModuleHandleA("MODDLL.DLL"), m);
  FreeLibrary(m);
  HMODULE ie = LoadLibraryA("ieframe.dll");
  EXPECT_NE(ie, nullptr);
  FreeLibrary(ie);
  EXPECT_EQ(LoadLibraryA("C:\\m\\absent.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

// The isolation-aware load the libraries use: their own activation context
// around LoadLibraryExW. Contexts change nothing here but must be accepted.
TEST_F(Modules, LoadInsideAnActivationContext) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
  ACTCTXW act = {};
  act.cbSize = sizeof act;
  act.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  act.hModule = GetModuleHandleW(nullptr);
  act.lpResourceName = MAKEINTRESOURCEW(2);
  HANDLE context = CreateActCtxW(&act);
  ASSERT_NE(context, INVALID_HANDLE_VALUE);
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context, &cookie));
  HMODULE m = LoadLibraryExW(TEXT("C:\\m\\moddll.dll"), nullptr, 9);
  EXPECT_NE(m, nullptr);
  EXPECT_TRUE(DeactivateActCtx(0, cookie));
  ReleaseActCtx(context);
  FreeLibrary(m);
  HANDLE current = INVALID_HANDLE_VALUE;
  EXPECT_TRUE(GetCurrentActCtx(&current));
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(CreateActCtxW(nullptr), INVALID_HANDLE_VALUE);
}

// How a test reaches a package library: put the built file at a Windows path
// and load it from there, as the package's own code does.
TEST_F(Modules, ResourceFileStrings) {
  ASSERT_TRUE(PlaceModule(TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tolvres.dll"), tolv_build::BuildPath(TOLVRES_HOST)));
  HMODULE res = LoadLibraryExW(TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tolvres.dll"), nullptr, 9);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(String(res, 16), u"Custom");
  EXPECT_EQ(String(res, 5146), u"1033");
  EXPECT_EQ(String(res, 17), u"1033");
  EXPECT_EQ(String(res, 9374), u"Tolv");
  EXPECT_EQ(GetProcAddress(res, "DllMain"), nullptr);
  FreeLibrary(res);
}

TEST_F(Modules, CompiledStringTable) {
  HMODULE self = GetModuleHandleW(nullptr);
  EXPECT_EQ(String(self, IDS_PLAIN), u"plain");
  EXPECT_EQ(String(nullptr, IDS_PLAIN), u"plain");
  EXPECT_EQ(String(self, IDS_ESCAPES), u"a\"b\n\t\\\"AA \u20AC");
  EXPECT_EQ(String(self, IDS_JOINED), u"one two");
  EXPECT_EQ(String(self, IDS_HEX), u"last id");
  EXPECT_EQ(String(self, 0), u"id zero");
  EXPECT_EQ(String(self, IDS_PLAIN + 16), u"");
  // Each language has its own block; FindResourceExW picks one.
  HRSRC neutral = FindResourceExW(self, RT_STRING, MAKEINTRESOURCEW(IDS_PLAIN / 16 + 1), 0);
  HRSRC german = FindResourceExW(self, RT_STRING, MAKEINTRESOURCEW(IDS_PLAIN / 16 + 1), MAKELANGID(0x07, 0x01));
  ASSERT_NE(neutral, nullptr);
  ASSERT_NE(german, nullptr);
  EXPECT_NE(neutral, german);
  EXPECT_EQ(FindResourceW(self, TEXT("#13"), RT_STRING), neutral);
  EXPECT_EQ(FindResourceW(self, TEXT("NAMED"), RT_STRING), nullptr);
}

// Tables are read with their lengths checked: a block whose counts run past
// its end gives no string instead of reading beyond it.
TEST_F(Modules, DamagedStringBlocksAreRefused) {
  alignas(4) static const unsigned char truncated[] = {1, 0, 'x', 0, 200, 0, 'y', 0};  // string 1 claims 200
  alignas(4) static const unsigned char shortBlock[] = {3, 0, 'a'};
  static const winsys_resource table[] = {
      {RT_STRING, MAKEINTRESOURCEW(4000), 0, sizeof truncated, truncated},
      {RT_STRING, MAKEINTRESOURCEW(4001), 0, sizeof shortBlock, shortBlock},
  };
  ASSERT_TRUE(winsys_RegisterResources(table, table, 2));
  HMODULE self = GetModuleHandleW(nullptr);
  UINT base = (4000 - 1) * 16;
  EXPECT_EQ(String(self, base), u"x");
  EXPECT_EQ(String(self, base + 1), u"");
  EXPECT_EQ(String(self, base + 2), u"");
  EXPECT_EQ(String(self, base + 16), u"");
  const WCHAR* p = nullptr;
  EXPECT_EQ(LoadStringW(self, base + 1, (LPWSTR)&p, 0), 0);
  winsys_UnregisterResources(table, table);
  EXPECT_EQ(String(self, base), u"");
}

}  // namespace
