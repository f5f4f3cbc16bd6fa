// Writes the seed corpus of the saved-registry fuzz target into the folder
// given: registries saved by winsys itself (keys, values of each type, names
// that need escaping) and a few files in its text format written by hand.
#include <windows.h>
#include <winsys/sim.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<std::string> seeds;
  const std::string path = std::string(argv[1]) + "/.saved";
  winsys::sim::Reset();
  HKEY key = nullptr;
  RegCreateKeyW(HKEY_CURRENT_USER, TEXT("Software\\Tolv\\Printers\\Office %1"), &key);
  const DWORD number = 0x1234;
  RegSetValueExW(key, TEXT("Count"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegSetValueExW(key, TEXT("Name \"quoted\""), 0, REG_SZ, reinterpret_cast<const BYTE*>(u"Office"), 14);
  RegSetValueExW(key, TEXT(""), 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x00\xFF\x10"), 3);
  RegSetValueExW(key, TEXT("\x00E9t\x00E9"), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(u"a\0b\0"), 10);
  RegCloseKey(key);
  RegCreateKeyW(HKEY_LOCAL_MACHINE, TEXT("SYSTEM\\CurrentControlSet\\Control\\Print"), &key);
  RegCloseKey(key);
  if (!winsys::sim::SaveRegistry(path)) return 1;
  std::ifstream in(path, std::ios::binary);
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  seeds.push_back(
      "tolv-registry 1\nK 0 \"HKEY_LOCAL_MACHINE\"\nK 1 \"A\"\nK 2 \"B\"\nV 4 \"x\" =01000000\nK 1 \"C\"\n"
      "K 0 \"HKEY_CURRENT_USER\"\nV 1 \"%0041%0000\" =\nK 0 \"HKEY_USERS\"\n");
  seeds.push_back("tolv-registry 1\nK 0 \"HKEY_USERS\"\nK 0 \"HKEY_CURRENT_USER\"\nK 0 \"HKEY_LOCAL_MACHINE\"\n\n");
  return fuzz_WriteSeeds(argv[1], seeds);
}
