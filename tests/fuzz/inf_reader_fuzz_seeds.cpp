// Writes the seed corpus of the INF reader fuzz target into the folder given.
#include <cstdio>
#include <string>
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string seeds[] = {
      "[Version]\r\nSignature=\"$Windows NT$\"\r\n[NVCoInfo]\r\nRegDriverRootPath=\"SOFTWARE\\X\"\r\n"
      "OriginalInfSourcePath=C:\\Disk ; comment\r\n",
      "[Version]\nSignature=$Chicago$\n[A]\nk = one, \"two, \"\"q\"\"\" ,%S%\\\n  more\n[Strings]\nS=\"str\"\n",
      std::string("\xFF\xFE[\0V\0e\0r\0s\0i\0o\0n\0]\0\n\0S\0i\0g\0n\0a\0t\0u\0r\0e\0=\0$\0C\0h\0i\0c\0a\0g\0o\0$\0", 46),
      "\xEF\xBB\xBF[Version]\nSignature=$Windows NT$\n[A]\n%%,%unclosed\n=\n,,\n\"open\n",
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
