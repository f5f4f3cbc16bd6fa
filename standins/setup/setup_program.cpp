#include "setup_program.h"

#include <mutex>

#include <winsys/sim.h>

namespace standins::setup {
namespace {

std::mutex g_lock;
std::vector<SetupRun>& RunList() {
  static auto* runs = new std::vector<SetupRun>;
  return *runs;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool CreateFolders(const std::u16string& path) {
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  return true;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(const std::u16string& line) {
  std::vector<std::u16string> args;
  size_t i = 0;
  // The program name: no backslash rules.
  std::u16string program;
  if (i < line.size() && line[i] == u'"') {
    ++i;
    while (i < line.size() && line[i] != u'"') program += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !IsBlank(line[i])) program += line[i++];
  }
  args.push_back(program);
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2) {
          arg += u'"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          arg += u'"';  // "" inside quotes: a literal mark
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, u'\\');
        if (i < line.size() && (quoted || !IsBlank(line[i]))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

bool Install(const std::u16string& windowsPath, DWORD runMilliseconds) {
  CreateFolders(windowsPath);
  HANDLE file = CreateFileW(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  {
    std::lock_guard<std::mutex> g(g_lock);
    RunList().clear();
  }
  winsys::sim::ProgramScript script;
  script.runMilliseconds = runMilliseconds;
  script.onStart = [](const winsys::sim::ProcessRecord& record) {
    SetupRun run;
    run.commandLine = record.commandLine;
    run.arguments = SplitCommandLine(record.commandLine.empty() ? record.program : record.commandLine);
    std::lock_guard<std::mutex> g(g_lock);
    RunList().push_back(run);
  };
  winsys::sim::SetProgram(windowsPath, script);
  return true;
}

std::vector<SetupRun> Runs() {
  std::lock_guard<std::mutex> g(g_lock);
  return RunList();
}

}  // namespace standins::setup
