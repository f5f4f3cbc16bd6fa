// Writes the seed corpus of the co-installer's INF target into the folder
// given: INFs with the registry root and the source folder in the forms
// driver packages write them (quoted, with a string key, empty, missing), on
// both system versions, one with the INF's path in a folder of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string head = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n\r\n[NVCoInfo]\r\n";
  const std::string lines[] = {
      "RegDriverRootPath=\"SOFTWARE\\Tolv Test\\Driver\"\r\nOriginalInfSourcePath=C:\\Source Disk\\Drivers\r\n",
      "regdriverrootpath = %RootKey%\r\nOriginalInfSourcePath=\"C:\\Source Disk\\Drivers\\\"\r\n"
      "[Strings]\r\nRootKey=\"SOFTWARE\\Tolv Test\\Driver\"\r\n",
      "RegDriverRootPath=\r\nOriginalInfSourcePath=C:\\Disk\r\n",
      "OriginalInfSourcePath=C:\\Source Disk\\Drivers\r\n",
      "",
  };
  std::vector<std::string> seeds;
  for (const std::string& l : lines) {
    for (char flags : {0, 1}) seeds.push_back(std::string(1, flags) + head + l);
  }
  const std::string path = "C:\\Source Disk\\Drivers\\TOLV.INF";
  seeds.push_back(std::string(1, 2) + static_cast<char>(path.size()) + path + head + lines[0]);
  return fuzz_WriteSeeds(argv[1], seeds);
}
