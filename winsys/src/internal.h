// Shared plumbing between the services of winsys. Not part of the Windows API.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include "windows.h"
#include "winsys/resources.h"

namespace winsys::internal {

// Each service registers a hook that forgets its state; sim::Reset runs them
// in registration order. Register from a namespace-scope object:
//   static winsys::internal::ResetHook hook([] { ... });
void RegisterReset(void (*hook)());
struct ResetHook {
  explicit ResetHook(void (*hook)()) { RegisterReset(hook); }
};

// Kernel objects behind HANDLEs (files, mappings, events, mutexes, threads,
// find handles, processes ...). CloseHandle drops the handle's reference; the
// object lives while anything holds it.
struct KernelObject {
  virtual ~KernelObject() = default;
  // Called by CloseHandle before the handle is dropped; false fails CloseHandle.
  virtual bool OnClose() { return true; }
  // Reset drops every handle of the old world but those of objects the
  // process keeps for its whole life (the process heap).
  bool survivesReset = false;
};
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
bool RemoveHandle(HANDLE handle);
// Every open handle with its object, in handle order (for leak reports).
// The visitor runs without the table's lock held.
void ForEachHandle(const std::function<void(HANDLE, const std::shared_ptr<KernelObject>&)>& visit);
// "0x104": a handle or address as leak reports and messages show it.
std::string HexOf(const void* value);
// The function or module at an address, for messages: "Name", or
// "libX.so+0x1234" when the symbol is not exported.
std::string DescribeAddress(const void* address);
// The Windows path of a host path under the root ("<root>/c/Dir/F" ->
// "C:\Dir\F"), or the host path itself when outside the root.
std::string WindowsPathOf(const std::string& hostPath);

// Fault injection for a Windows function that reports failures through the
// last error: true (last error set from the rule) when an injected fault hits
// `function` or its `group` (see winsys/sim_faults.h).
bool InjectFault(const char* function, const char* group = nullptr);

// The memory service's cache of which module each call site belongs to;
// dropped by the loader whenever a module is unloaded.
void ForgetCallerModules();

// The one path normaliser: the full Windows form of a path, as
// GetFullPathNameW makes it. Relative paths are taken from the current folder
// (a drive-relative "D:x" from the root of another drive), "." and ".."
// resolved, trailing dots and blanks of components dropped, separators made
// backslashes (the drive letter keeps its case), a trailing separator kept. A
// path whose last component names a DOS device answers "\\.\<device>"
// ("C:\x\nul.txt" -> "\\.\nul"). UNC paths keep "\\server\share" as
// their root; "\\?\" and "\\.\" paths and POSIX absolute paths are
// left as they are.
std::u16string FullWindowsPath(std::u16string_view path);
// The DOS device that a path's last component names (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, CONIN$, CONOUT$, whatever the folder, an extension,
// trailing blanks or a colon), upper-cased; "" for any other path.
std::u16string DeviceName(std::u16string_view path);

// Paths. A Windows path maps into the root folder: "C:\Dir\File.ext" ->
// "<root>/c/Dir/File.ext", each component matched without case against what
// exists (so names keep the case they were created with). Relative paths are
// taken from the current folder (C:\ unless changed). POSIX absolute paths
// pass through. Device and UNC paths ("\\.\pipe\x", "\\server\share", "C:\NUL")
// are refused: false, with *error set to a Windows error code. The path is
// made full by FullWindowsPath.
bool MapPath(std::u16string_view windowsPath, std::string& hostPath, DWORD* error = nullptr);
std::string RootFolder();
std::u16string CurrentFolder();
void SetCurrentFolder(std::u16string_view windowsFolder);

// UTF-16 <-> UTF-8 for host calls and messages (unpaired surrogates become U+FFFD).
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// ASCII-range and Latin case folding used for Windows' case-insensitive names.
char16_t FoldCase(char16_t c);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
// Length of a NUL-terminated UTF-16 string (null counts as empty).
size_t Length(const WCHAR* text);

// The winsys clock, in FILETIME units (100 ns since 1601-01-01 UTC). Every
// time the simulation hands out (GetSystemTime, file times, tick counts,
// _time64 ...) comes from it, so tests can make it virtual.
uint64_t NowFileTime();

// Reports (misuse) the threads of CreateThread still running that no leak
// check has named yet; sim::Reset calls it before any service forgets its
// state, so the report comes before modules are unloaded under them.
void ReportThreadsAtReset();

// The calling thread's own thread object (what DuplicateHandle makes of
// GetCurrentThread()): a thread of CreateThread answers its object; any other
// thread gets one made on first use, signalled when the thread ends.
// Implemented in winsys/src/sync.
std::shared_ptr<KernelObject> CurrentThreadObject();

// The loader lock (winsys/src/sync): recursive, a winsys wait. Acquire
// answers true when taken; false when waiting would never end (its owner,
// inside an entry point, waits for `selfThread`, the waiting thread's own
// thread object): the deadlock is reported as misuse naming the module, and
// the caller goes on without the lock. Release takes what Acquire answered.
bool AcquireLoaderLock(const KernelObject* selfThread = nullptr);
void ReleaseLoaderLock(bool taken);
// The module whose entry point runs now, for deadlock reports.
void EntryPointRunning(const std::u16string& module, DWORD reason, bool running);
struct LoaderLockGuard {
  bool taken;
  explicit LoaderLockGuard(const KernelObject* selfThread = nullptr) : taken(AcquireLoaderLock(selfThread)) {}
  ~LoaderLockGuard() { ReleaseLoaderLock(taken); }
  LoaderLockGuard(const LoaderLockGuard&) = delete;
  LoaderLockGuard& operator=(const LoaderLockGuard&) = delete;
};
// The modules hear of a thread of CreateThread starting and ending
// (DLL_THREAD_ATTACH / DETACH, unless DisableThreadLibraryCalls), under the
// loader lock. Implemented in winsys/src/modules. Start answers false when
// the thread could not take the loader lock (a reported deadlock): the end
// is then not told either.
bool NotifyThreadStart(const KernelObject* selfThread);
void NotifyThreadEnd(const KernelObject* selfThread);

// The acting process (winsys/src/process/acting.cpp): whether the calling
// thread acts as the spooler service (LocalSystem, session 0) rather than the
// application; a thread's own side (-1: the process-wide one), which
// CreateThread hands to the threads it starts.
bool ActingAsSpooler();
int ThreadActingSide();
void SetThreadActingSide(int side);

// Kernel objects of other services that the wait functions accept (a started
// process, say): unsignalled until SignalEnded runs, then signalled for good.
// Subclasses carry their own data (an exit code). Implemented in
// winsys/src/sync.
struct EndingObject : KernelObject {
  bool ended = false;  // guarded by the waits' lock: use SignalEnded and HasEnded
};
void SignalEnded(EndingObject& object);
bool HasEnded(const EndingObject& object);

// Built-in system modules (winsys/src/modules): DLLs that Windows ships and
// the package loads by name are answered from inside winsys. A service adds
// one with a namespace-scope registration:
//   static const BuiltinExport kExports[] = {{"Name", (void*)&Function}, ...};
//   static BuiltinModule kModule = {u"name.dll", kExports, std::size(kExports)};
//   static BuiltinModuleRegistration reg(&kModule);
// The module's HMODULE is the address of its BuiltinModule record;
// GetModuleFileNameW answers C:\Windows\System32\<name>.
struct BuiltinExport {
  const char* name;
  void* address;
  WORD ordinal;  // 0 when the export has no ordinal of interest
};
struct BuiltinModule {
  const char16_t* name;
  const BuiltinExport* exports;
  size_t count;
  bool resident = false;  // always loaded (GetModuleHandleW finds it without LoadLibrary)
  // A module that also stands in folders other than the system one (language
  // fallback folders) says which, given the full Windows folder path.
  bool (*servesFolder)(std::u16string_view windowsFolder) = nullptr;
};
// Resources of a built-in module, registered under its handle.
void RegisterBuiltinResources(const BuiltinModule* module, const winsys_resource* resources, DWORD count);
void RegisterBuiltinModule(BuiltinModule* module);
struct BuiltinModuleRegistration {
  explicit BuiltinModuleRegistration(BuiltinModule* module) { RegisterBuiltinModule(module); }
};

// Text in the process ANSI code page (CP_ACP) <-> UTF-16, as the A functions
// convert it: unmappable characters become the code page's default character.
// Implemented in winsys/src/text.
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);

// Icons LoadIconW shares (winsys/src/user/icons.cpp): one lives as long as
// the module it came from, DestroyIcon leaves it alone and the leak check
// does not count it. A module unloaded destroys its shared icons, as Windows
// does; resources a test unregisters only forget theirs (the handles left
// become ordinary icons).
bool IsSharedIcon(HICON icon);
std::vector<HICON> SharedIcons();
void ForgetSharedIcons(uintptr_t moduleBase, bool destroy);

}  // namespace winsys::internal

namespace winsys::user {
// The record of texts drawn into owner-drawn items (winsys/sim_user.h): true
// while this thread handles a WM_DRAWITEM whose DC is `dc`; a text drawn
// there is noted with the box it takes, the rectangle it was clipped to
// (null: none) and whether DrawTextW ended it with its ellipsis.
bool RecordingOwnerDrawn(HDC dc);
void NoteOwnerDrawnText(HDC dc, const WCHAR* text, UINT count, const RECT& box, const RECT* clip, bool ellipsis);
}  // namespace winsys::user
