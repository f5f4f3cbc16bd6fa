// Processes: CreateProcessW over program stand-ins. A started program does
// nothing but run for the while its script gives; its handle is a waitable
// object of the sync service that becomes signalled when that while is over.
#include <map>
#include <mutex>
#include <vector>

#include "../sync/scheduler.h"
#include "winsys/sim.h"

namespace winsys::process {
namespace {

using winsys::sync::kNever;
using winsys::sync::Sched;
using winsys::sync::Scheduler;

// One running or ended process; the thread handle of PROCESS_INFORMATION
// shares it (a stand-in process has exactly one thread).
struct ProcessObject : winsys::sync::Waitable {
  DWORD processId = 0;
  uint64_t endMono = kNever;  // when it ends by itself
  bool terminated = false;
  DWORD exitCode = 0;
  DWORD scriptedExitCode = 0;

  bool EndedLocked() const { return terminated || (endMono != kNever && winsys::sync::MonoLocked(Sched()) >= endMono); }
  bool Ready(DWORD) const override { return EndedLocked(); }
  uint64_t ReadyAtLocked() const override { return terminated ? 0 : endMono; }
  DWORD ExitCodeLocked() const {
    if (terminated) return exitCode;
    return EndedLocked() ? scriptedExitCode : STILL_ACTIVE;
  }
};

struct ThreadOfProcess : winsys::sync::Waitable {
  std::shared_ptr<ProcessObject> process;
  bool Ready(DWORD tid) const override { return process->Ready(tid); }
  uint64_t ReadyAtLocked() const override { return process->ReadyAtLocked(); }
};

struct ProcessState {
  std::mutex lock;  // scripts and records (never held with the scheduler lock)
  std::map<std::u16string, winsys::sim::ProgramScript> scripts;  // keyed by folded path or name
  std::vector<winsys::sim::ProcessRecord> started;
  DWORD nextId = 0x1000;
};

ProcessState& St() {
  static ProcessState* state = new ProcessState;
  return *state;
}

std::u16string Fold(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = winsys::internal::FoldCase(c);
  return out;
}

winsys::internal::ResetHook g_resetProcess([] {
  ProcessState& st = St();
  std::lock_guard<std::mutex> g(st.lock);
  st.scripts.clear();
  st.started.clear();
  st.nextId = 0x1000;
});

bool IsFile(const std::u16string& path) {
  DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string FullPath(const std::u16string& path) {
  WCHAR buffer[1024];
  DWORD n = GetFullPathNameW(path.c_str(), 1024, buffer, nullptr);
  if (n == 0 || n >= 1024) return path;
  return std::u16string(buffer, n);
}

std::u16string FolderOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

std::u16string WithSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

// A program named without a folder is looked for where Windows looks: the
// caller's program folder, the current folder, the system and Windows folders.
bool Search(std::u16string name, std::u16string& found) {
  size_t slash = name.find_last_of(u"\\/");
  size_t dot = name.find_last_of(u'.');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) name += u".exe";
  if (name.find_first_of(u"\\/:") != std::u16string::npos) {
    std::u16string full = FullPath(name);
    if (!IsFile(full)) return false;
    found = full;
    return true;
  }
  WCHAR buffer[MAX_PATH + 1];
  std::vector<std::u16string> folders;
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH) folders.push_back(FolderOf(std::u16string(buffer, n)));
  n = GetCurrentDirectoryW(MAX_PATH + 1, buffer);
  if (n > 0 && n <= MAX_PATH) folders.push_back(WithSlash(std::u16string(buffer, n)));
  n = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH) folders.push_back(WithSlash(std::u16string(buffer, n)));
  n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH) folders.push_back(WithSlash(std::u16string(buffer, n)));
  for (const auto& folder : folders) {
    if (folder.empty()) continue;
    if (IsFile(folder + name)) {
      found = folder + name;
      return true;
    }
  }
  return false;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program a command line names: a quoted first token, or else the
// shortest run of words up to a blank that names an existing program file
// (so an unquoted path with blanks is tried piece by piece).
bool ProgramOfCommandLine(const std::u16string& line, std::u16string& found) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start < line.size() && line[start] == u'"') {
    size_t end = line.find(u'"', start + 1);
    std::u16string name = line.substr(start + 1, end == std::u16string::npos ? std::u16string::npos : end - start - 1);
    return !name.empty() && Search(name, found);
  }
  for (size_t i = start; i <= line.size(); ++i) {
    if (i < line.size() && !IsBlank(line[i])) continue;
    if (i > start && Search(line.substr(start, i - start), found)) return true;
  }
  return false;
}

}  // namespace
}  // namespace winsys::process

using namespace winsys::process;

extern "C" {

BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD creationFlags, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                           LPPROCESS_INFORMATION info) {
  if ((!applicationName && !commandLine) || !startupInfo || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    std::u16string program;
    if (applicationName) {
      // The application name is taken as it is: no search, no default extension.
      std::u16string name(applicationName);
      if (name.empty() || name.find(u'"') != std::u16string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
      }
      program = FullPath(name);
      DWORD attrs = GetFileAttributesW(program.c_str());
      if (attrs == INVALID_FILE_ATTRIBUTES) return FALSE;  // the files service's error stands
      if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
    } else if (!ProgramOfCommandLine(commandLine, program)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    if (currentDirectory) {
      DWORD attrs = GetFileAttributesW(currentDirectory);
      if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
      }
    }

    winsys::sim::ProcessRecord record;
    record.program = program;
    record.applicationName = applicationName ? applicationName : u"";
    record.commandLine = commandLine ? commandLine : u"";
    record.creationFlags = creationFlags;
    record.currentDirectory = currentDirectory ? currentDirectory : u"";
    winsys::sim::ProgramScript script;
    {
      ProcessState& st = St();
      std::lock_guard<std::mutex> g(st.lock);
      auto it = st.scripts.find(Fold(program));
      if (it == st.scripts.end()) it = st.scripts.find(Fold(program.substr(program.find_last_of(u'\\') + 1)));
      if (it != st.scripts.end()) script = it->second;
      record.processId = st.nextId;
      st.nextId += 4;
      st.started.push_back(record);
    }

    auto process = std::make_shared<ProcessObject>();
    process->processId = record.processId;
    process->scriptedExitCode = script.exitCode;
    auto thread = std::make_shared<ThreadOfProcess>();
    thread->process = process;
    {
      Scheduler& s = Sched();
      std::lock_guard<std::mutex> g(s.lock);
      process->endMono = script.runMilliseconds == INFINITE ? kNever : winsys::sync::MonoLocked(s) + script.runMilliseconds;
    }
    if (script.onStart) script.onStart(record);
    info->hProcess = winsys::internal::AddHandle(process);
    info->hThread = winsys::internal::AddHandle(thread);
    info->dwProcessId = record.processId;
    info->dwThreadId = record.processId + 1;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

void WINAPI GetStartupInfoW(LPSTARTUPINFOW info) {
  if (!info) return;
  *info = STARTUPINFOW{};
  info->cb = sizeof(STARTUPINFOW);
}

BOOL WINAPI GetExitCodeProcess(HANDLE h, LPDWORD exitCode) {
  if (h == GetCurrentProcess()) {
    if (exitCode) *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto process = winsys::internal::LookupHandleAs<ProcessObject>(h);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!exitCode) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  *exitCode = process->ExitCodeLocked();
  return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE h, UINT code) {
  auto process = winsys::internal::LookupHandleAs<ProcessObject>(h);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  if (process->EndedLocked()) {
    SetLastError(ERROR_ACCESS_DENIED);  // a process that has ended cannot be terminated again
    return FALSE;
  }
  process->terminated = true;
  process->exitCode = code;
  winsys::sync::KickLocked(s);
  return TRUE;
}

DWORD WINAPI GetProcessId(HANDLE h) {
  if (h == GetCurrentProcess()) return GetCurrentProcessId();
  auto process = winsys::internal::LookupHandleAs<ProcessObject>(h);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return process->processId;
}

}  // extern "C"

namespace winsys::sim {

void SetProgram(const std::u16string& pathOrName, const ProgramScript& script) {
  ProcessState& st = St();
  std::lock_guard<std::mutex> g(st.lock);
  st.scripts[Fold(pathOrName)] = script;
}

std::vector<ProcessRecord> StartedProcesses() {
  ProcessState& st = St();
  std::lock_guard<std::mutex> g(st.lock);
  return st.started;
}

}  // namespace winsys::sim
