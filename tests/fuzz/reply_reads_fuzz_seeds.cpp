// Writes the seed corpus of the reply-reading fuzz target into the folder
// given: a state byte, a pause byte, a repeat byte, then replies in the
// printer's forms (whole, split across pauses, with a NUL inside, and a reply
// that never ends, repeated past what is kept).
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string status = "@PJL INFO STATUS\r\nCODE=10001\r\n\f@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f";
  const std::string job = "@PJL USTATUS JOB\r\nSTART\r\nNAME=\"MSJOB 1\"\r\n\f@PJL USTATUS JOB\r\nEND\r\nNAME=\"MSJOB 1\"\r\n\f";
  const std::string seeds[] = {
      std::string("\x00\x0B\x00", 3) + status,
      std::string("\x01\x00\x00", 3) + status,  // one byte a read between pauses
      std::string("\x02\x01\x01", 3) + job,
      std::string("\x06\x03\x00", 3) + job + std::string("\0@PJL INFO PAGECOUNT\r\nPAGECOUNT=12\r\n\f", 37),
      std::string("\x08\x0B\x00", 3) + "@PJL INFO VARIABLES\r\nCOPIES=1 [2 RANGE]\r\n\t1\r\n\t999\r\n",
      std::string("\x00\xFF\x4F", 3) + "@PJL INFO CONFIG\r\n" + std::string(900, 'X'),  // never ends
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
