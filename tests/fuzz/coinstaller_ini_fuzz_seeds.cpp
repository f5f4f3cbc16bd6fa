// Writes the seed corpus of the co-installer INI target into the folder
// given: window lists and installer paths as installation media carry them.
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string seeds[] = {
      "[INS Window Name]\r\nnumber=2\r\n1=Printer Setup\r\n2=Found New Hardware Wizard\r\n"
      "[Installer]\r\nPath=..\\Setup\\setup.exe\r\n",
      "[INS Window Name]\r\nnumber=-1\r\n1=\r\n3=Third\r\n[Installer]\r\nPath=setup.exe\r\n",
      "[Installer]\r\nPath=..\\..\\..\\x.exe\r\n[INS Window Name]\r\nnumber=0x10\r\n",
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
