// Files of the build tree a program was built in (see build_tree.h).
#include "tools/buildtree/build_tree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace tolv_build {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "tolv_build: %s\n", why.c_str());
  std::abort();
}

// The nearest folder above the running program that holds CMakeCache.txt.
const fs::path& BuildTop() {
  static const fs::path top = [] {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) Fail("cannot find the running program: " + ec.message());
    for (fs::path dir = program.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::exists(dir / "CMakeCache.txt")) return dir;
      if (dir == dir.root_path()) break;
    }
    Fail(program.string() + " lies in no build tree (no CMakeCache.txt above it)");
  }();
  return top;
}

// The source tree the build tree's cache names.
const fs::path& SourceTop() {
  static const fs::path top = [] {
    const fs::path cache = BuildTop() / "CMakeCache.txt";
    std::ifstream in(cache);
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, key.size(), key) == 0) return fs::path(line.substr(key.size()));
    }
    Fail(cache.string() + " names no source tree");
  }();
  return top;
}

std::string Build(const std::string& relative) { return (BuildTop() / relative).string(); }

std::u16string BuildU(const std::string& relative) {
  const std::string path = Build(relative);
  // Build paths are ASCII where the tests run; wider characters would need
  // the code page conversions of winsys, which this library does not link.
  for (unsigned char c : path)
    if (c >= 0x80) Fail("a build path outside ASCII: " + path);
  return std::u16string(path.begin(), path.end());
}

std::string Source(const std::string& relative) { return (SourceTop() / relative).string(); }

// Each path is made once and stays where it is (a map's nodes never move),
// so callers may keep the pointer.
template <typename String, String (*Make)(const std::string&)>
const typename String::value_type* Keep(const std::string& key) {
  static std::mutex lock;
  static std::map<std::string, String> kept;
  std::lock_guard<std::mutex> hold(lock);
  auto it = kept.find(key);
  if (it == kept.end()) it = kept.emplace(key, Make(key)).first;
  return it->second.c_str();
}

}  // namespace

const char* BuildPath(const char* relative) { return Keep<std::string, Build>(relative); }

const char16_t* BuildPathU(const char* relative) { return Keep<std::u16string, BuildU>(relative); }

const char* SourcePath(const char* relative) { return Keep<std::string, Source>(relative); }

}  // namespace tolv_build
