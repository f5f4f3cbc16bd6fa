// Fuzz target: winsys's reader of a saved registry, the host file a tool keeps
// the registry in between runs. The input is the file. A file it takes
// replaces the registry whole, is walked through the registry calls (every
// key, value and name enumerated into buffers of their own sizes), and saves
// to a file that reads back the same; a file it refuses leaves the registry
// as it was.
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string g_input, g_saved, g_again, g_before, g_check;

bool WriteHost(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every key below `key`, at most `depth` deep: its values and sub-keys as the
// enumeration calls answer them.
void Walk(HKEY key, int depth) {
  for (DWORD index = 0; index < 64; ++index) {
    WCHAR name[16384];
    DWORD nameChars = 16384, type = 0, bytes = 0;
    if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) break;
    if (nameChars >= 16384 || name[nameChars] != 0) __builtin_trap();
    std::string data(bytes + 1, '\0');
    DWORD got = bytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &got) != ERROR_SUCCESS ||
        got != bytes)
      __builtin_trap();
  }
  if (depth == 0) return;
  for (DWORD index = 0; index < 64; ++index) {
    WCHAR name[256];
    DWORD nameChars = 256;
    if (RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) __builtin_trap();
    Walk(sub, depth - 1);
    RegCloseKey(sub);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = "/tmp/tolv-fuzz-registry-" + std::to_string(getpid());
  std::remove(folder.c_str());
  g_input = folder + "-input.txt";
  g_saved = folder + "-saved.txt";
  g_again = folder + "-again.txt";
  g_before = folder + "-before.txt";
  g_check = folder + "-check.txt";
  winsys::sim::Reset();
  // A registry with something in it, so a refused file is seen to leave it.
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, TEXT("Software\\Fuzz"), &key) != ERROR_SUCCESS) __builtin_trap();
  const DWORD one = 1;
  RegSetValueExW(key, TEXT("Kept"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(key);
  if (!winsys::sim::SaveRegistry(g_before)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  if (!WriteHost(g_input, data, size)) __builtin_trap();
  if (!winsys::sim::LoadRegistry(g_input)) {
    // Refused: the registry is the one before.
    if (!winsys::sim::SaveRegistry(g_check) || ReadHost(g_check) != ReadHost(g_before)) __builtin_trap();
    return 0;
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS}) Walk(root, 3);
  // Saved and read back, it saves the same again.
  if (!winsys::sim::SaveRegistry(g_saved) || !winsys::sim::LoadRegistry(g_saved) ||
      !winsys::sim::SaveRegistry(g_again) || ReadHost(g_saved) != ReadHost(g_again))
    __builtin_trap();
  // The registry the next input starts from.
  if (!winsys::sim::LoadRegistry(g_before)) __builtin_trap();
  if (winsys::sim::OpenRegistryKeys() != 0) __builtin_trap();
  return 0;
}
