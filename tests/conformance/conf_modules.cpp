// Modules and string resources: LoadLibrary reference counts, entry points,
// GetProcAddress, GetModuleFileNameW truncation and LoadStringW's buffer rules.
#include "check.h"

namespace conf_modules {

namespace {

typedef LONG(WINAPI* AttachedFn)(void);

LONG Attached(HMODULE module) {
  AttachedFn fn = (AttachedFn)(void (*)(void))GetProcAddress(module, "confdll_Attached");
  return fn ? fn() : -1;
}

int WideLength(const WCHAR* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

bool SameNoCase(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    WCHAR x = *a >= 'a' && *a <= 'z' ? WCHAR(*a - 32) : *a;
    WCHAR y = *b >= 'a' && *b <= 'z' ? WCHAR(*b - 32) : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

DWORD WINAPI QuietThread(LPVOID) { return 0; }
DWORD WINAPI ExitingThread(LPVOID) {
  ExitThread(5);
  return 0;
}

void RunToTheEnd(LPTHREAD_START_ROUTINE routine) {
  HANDLE t = CreateThread(nullptr, 0, routine, nullptr, 0, nullptr);
  WaitForSingleObject(t, 30000);
  CloseHandle(t);
}

// A loaded module hears of every thread that starts and ends (ExitThread
// included). (DisableThreadLibraryCalls is not checked here: it refuses a
// module with static thread-local storage, which the Windows build's DLL has.)
CONF_TEST(Modules, ThreadAttachAndDetachNotices) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  CHECK(dll != nullptr);
  if (!dll) return;
  typedef void(WINAPI * NoticesFn)(LONG*, LONG*);
  auto notices = (NoticesFn)(void (*)(void))GetProcAddress(dll, "confdll_ThreadNotices");
  CHECK(notices != nullptr);
  if (!notices) {
    FreeLibrary(dll);
    return;
  }
  LONG attaches0 = 0, detaches0 = 0, attaches = 0, detaches = 0;
  notices(&attaches0, &detaches0);
  RunToTheEnd(QuietThread);
  RunToTheEnd(ExitingThread);
  notices(&attaches, &detaches);
  CHECK_EQ(attaches - attaches0, 2L);
  CHECK_EQ(detaches - detaches0, 2L);
  FreeLibrary(dll);
}

CONF_TEST(Modules, LoadStringCopiesTruncatesAndTerminates) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  CHECK(dll != nullptr);
  WCHAR buf[64];
  CHECK_EQ(LoadStringW(dll, 1, buf, 64), 12);
  CHECK_WSTR(buf, TEXT("First string"));
  CHECK_EQ(LoadStringW(dll, 17, buf, 64), 9);  // second block of sixteen
  CHECK_WSTR(buf, TEXT("Seventeen"));
  CHECK_EQ(LoadStringW(dll, 3, buf, 64), 28);
  CHECK_WSTR(buf, TEXT("Tab\there \"quoted\" back\\slash"));
  CHECK_EQ(LoadStringW(dll, 40, buf, 64), 5);
  CHECK_WSTR(buf, TEXT("Gr\u00FC\u00DFe"));
  // Too small: size - 1 characters and a terminator.
  for (int i = 0; i < 64; ++i) buf[i] = 'x';
  CHECK_EQ(LoadStringW(dll, 1, buf, 6), 5);
  CHECK_WSTR(buf, TEXT("First"));
  CHECK_EQ(buf[6], (WCHAR)'x');
  // Exactly the room needed.
  CHECK_EQ(LoadStringW(dll, 17, buf, 10), 9);
  CHECK_WSTR(buf, TEXT("Seventeen"));
  FreeLibrary(dll);
}

CONF_TEST(Modules, LoadStringSizeZeroAnswersReadOnlyPointer) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  const WCHAR* text = nullptr;
  CHECK_EQ(LoadStringW(dll, 17, (LPWSTR)&text, 0), 9);
  CHECK(text != nullptr);
  if (text) CHECK_MEM(text, TEXT("Seventeen"), 9 * sizeof(WCHAR));
  FreeLibrary(dll);
}

CONF_TEST(Modules, LoadStringMissingIdAnswersZero) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  WCHAR buf[16];
  CHECK_EQ(LoadStringW(dll, 18, buf, 16), 0);    // block exists, string does not
  CHECK_EQ(LoadStringW(dll, 2, buf, 16), 0);
  CHECK_EQ(LoadStringW(dll, 5000, buf, 16), 0);  // no such block
  FreeLibrary(dll);
}

CONF_TEST(Modules, StringBlocksAsResources) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  // Strings 16-31 are block 2; string 17 is its second entry.
  HRSRC block = FindResourceW(dll, MAKEINTRESOURCEW(2), RT_STRING);
  CHECK(block != nullptr);
  CHECK(FindResourceW(dll, TEXT("#2"), RT_STRING) == block);
  if (block) {
    CHECK(SizeofResource(dll, block) >= 2 * 16 + 2 * 9);
    const BYTE* p = (const BYTE*)LockResource(LoadResource(dll, block));
    CHECK(p != nullptr);
    if (p) {
      CHECK_EQ(p[0] | (p[1] << 8), 0);  // string 16: empty
      CHECK_EQ(p[2] | (p[3] << 8), 9);  // string 17
      CHECK_EQ(p[4] | (p[5] << 8), (int)'S');
    }
  }
  SetLastError(0);
  CHECK(FindResourceW(dll, MAKEINTRESOURCEW(100), RT_STRING) == nullptr);
  CHECK_LASTERROR(ERROR_RESOURCE_NAME_NOT_FOUND);
  SetLastError(0);
  CHECK(FindResourceW(dll, MAKEINTRESOURCEW(1), RT_MENU) == nullptr);
  CHECK_LASTERROR(ERROR_RESOURCE_TYPE_NOT_FOUND);
  FreeLibrary(dll);
}

CONF_TEST(Modules, FreeLibraryCountsReferences) {
  const WCHAR* path = conf_TestDll();
  HMODULE a = LoadLibraryW(path);
  CHECK(a != nullptr);
  HMODULE b = LoadLibraryW(path);
  CHECK(a == b);
  CHECK_EQ(Attached(a), 1);  // one attach for both loads
  CHECK(GetModuleHandleW(path) == a);
  CHECK_EQ(FreeLibrary(a), TRUE);
  CHECK(GetModuleHandleW(path) == a);  // still loaded: one reference left
  CHECK_EQ(Attached(a), 1);
  CHECK_EQ(FreeLibrary(b), TRUE);
  SetLastError(0);
  CHECK(GetModuleHandleW(path) == nullptr);
  CHECK_LASTERROR(ERROR_MOD_NOT_FOUND);
  // Loaded again, the module is attached again.
  HMODULE c = LoadLibraryW(path);
  CHECK_EQ(Attached(c), 1);
  FreeLibrary(c);
}

CONF_TEST(Modules, DataFileLoadRunsNoEntryPoint) {
  const WCHAR* path = conf_TestDll();
  HMODULE data = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  CHECK(data != nullptr);
  WCHAR buf[32];
  CHECK_EQ(LoadStringW(data, 17, buf, 32), 9);
  CHECK_WSTR(buf, TEXT("Seventeen"));
  HMODULE code = LoadLibraryW(path);
  CHECK(code != nullptr);
  CHECK_EQ(Attached(code), 1);  // the data-file load did not attach
  CHECK_EQ(FreeLibrary(code), TRUE);
  CHECK_EQ(FreeLibrary(data), TRUE);
}

CONF_TEST(Modules, GetProcAddressOfMissingName) {
  HMODULE dll = LoadLibraryW(conf_TestDll());
  CHECK(GetProcAddress(dll, "confdll_Attached") != nullptr);
  SetLastError(0);
  CHECK(GetProcAddress(dll, "confdll_NoSuchExport") == nullptr);
  CHECK_LASTERROR(ERROR_PROC_NOT_FOUND);
  FreeLibrary(dll);
}

CONF_TEST(Modules, MissingLibrary) {
  WCHAR path[MAX_PATH];
  const WCHAR* folder = conf_Folder();
  int n = WideLength(folder);
  memcpy(path, folder, n * sizeof(WCHAR));
  memcpy(path + n, TEXT("nosuchlibrary.dll"), 18 * sizeof(WCHAR));
  SetLastError(0);
  CHECK(LoadLibraryW(path) == nullptr);
  CHECK_LASTERROR(ERROR_MOD_NOT_FOUND);
}

CONF_TEST(Modules, ModuleFileNameTruncation) {
  const WCHAR* path = conf_TestDll();
  HMODULE dll = LoadLibraryW(path);
  WCHAR buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(dll, buf, MAX_PATH);
  CHECK_EQ(n, (DWORD)WideLength(path));
  CHECK(SameNoCase(buf, path));
  // Exactly the room for the name and its terminator.
  CHECK_EQ(GetModuleFileNameW(dll, buf, n + 1), n);
  // One short: truncated, terminated, the size answered.
  for (int i = 0; i < MAX_PATH; ++i) buf[i] = 'x';
  SetLastError(0);
  CHECK_EQ(GetModuleFileNameW(dll, buf, n), n);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK_EQ_AS("modules.filename_truncation_terminated", buf[n - 1], (WCHAR)0);
  CHECK_EQ(buf[n], (WCHAR)'x');
  buf[4] = 0;
  CHECK_EQ(GetModuleFileNameW(dll, buf, 4), (DWORD)4);
  CHECK_EQ_AS("modules.filename_truncation_terminated", WideLength(buf), 3);
  FreeLibrary(dll);
}

CONF_TEST(Modules, ProgramModule) {
  HMODULE self = GetModuleHandleW(nullptr);
  CHECK(self != nullptr);
  WCHAR buf[MAX_PATH];
  CHECK(GetModuleFileNameW(nullptr, buf, MAX_PATH) > 0);
  HMODULE fromAddress = nullptr;
  CHECK_EQ(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              (LPCWSTR)&Attached, &fromAddress),
           TRUE);
  CHECK(fromAddress == self);
}

}  // namespace conf_modules
