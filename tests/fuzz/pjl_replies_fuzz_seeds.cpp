// Writes the seed corpus of the PJL reply fuzz target into the folder given:
// a split byte, a port-state byte and a printer-status byte, then replies in
// the printer's forms, among them the job messages of the three jobs the
// target's port follows.
#include <cstdio>
#include <string>
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string job = "@PJL USTATUS JOB\r\n";
  const std::string seeds[] = {
      std::string("\x10\x00\x00", 3) + "@PJL USTATUS DEVICE\r\nCODE=10001\r\nDISPLAY=\"Ready \xE2\x9C\x93\"\r\nONLINE=TRUE\r\n\f",
      std::string("\x05\x00\x00", 3) + "@PJL INFO PAGECOUNT\r\nPAGECOUNT=1234\r\n\f@PJL INFO UNITSERIAL\r\nA1B2C3D9\r\n\f",
      std::string("\x30\x00\x00", 3) + "@PJL DINQUIRE LANG\r\nGERMAN\r\n\f@PJL INQUIRE POWERSAVETIME\r\n30\r\n\f",
      std::string("\x21\x00\x00", 3) + "@PJL INFO VARIABLES\r\nCOPIES=1 [2 RANGE]\r\n\t1\r\n\t999\r\nPAPERTYPE2=HEAVY [2 ENUMERATED]\r\n"
      "\tNORMAL\r\nINTRAYMTDIR=LONG\r\nPAPERSORT=ON\r\nOUTBIN=OUTTRAY2\r\nPOWERSAVETIME2=15\r\n\f",
      std::string("\x44\x00\x00", 3) + "@PJL INFO CONFIG\r\nIN TRAYS [1 ENUMERATED]\r\n\tINTRAY1 MP\r\nINTRAY1TYPE=NORMAL\r\nDUPLEX\r\n"
      "OUT TRAYSOUTTRAY2 [1 ENUMERATED]\r\n\f",
      // Two queued jobs started, the first ended, the host cancels.
      std::string("\x07\x01\x00", 3) + job + "START\r\nNAME=\"MSJOB 1\"\r\n\f" + job + "START\r\nNAME=\"MSJOB 2\"\r\n\f" + job +
          "END\r\nNAME=\"MSJOB 1\"\r\n\f" + job + "RESULT=HOST_CANCELED\r\n\f",
      // The jobs named by their control ids, pages counted, a later job first.
      std::string("\x40\x00\x00", 3) + job + "START\r\nNAME=\"030000000000000000000002\"\r\n\f@PJL USTATUS PAGE\r\n3\r\n\f" + job +
          "END\r\nNAME=\"030000000000000000000002\"\r\n\f@PJL USTATUS EOJ\r\nEND\r\nNAME=\"MSJOB 3\"\r\nPAGE=1\r\n\f",
      std::string("\x03\x06\x00", 3) + job + "CANCELED\r\nNAME=\"030000000000000000000003\"\r\n\f@PJL USTATUS EOJ\r\nEND\r\nNAME=\"03\"\r\n\f",
      std::string("\x09\x08\x00", 3) + job + "START\r\nNAME=\"MSJOB 1\"\r\n\f@PJL USTATUS DEVICE\r\nCODE=1",
      std::string("\x01\x00\x00", 3) + "garbage\f@PJL ECHO\r\n\f",
      // Parsed for a port request (no publishing), the bins known, a tray type changed.
      std::string("\x00\x30\x00", 3) + "@PJL INFO CONFIG\r\nINTRAY2TYPE=LARGE\r\nINTRAY9TYPE=NORMAL\r\n\f",
      // Handles of the printer on two connections: the job ends, the host cancels, the printer is offline.
      std::string("\x00\xC1\x02", 3) + job + "START\r\nNAME=\"MSJOB 1\"\r\n\f" + job +
          "END\r\nNAME=\"MSJOB 1\"\r\n\f" + job + "RESULT=HOST_CANCELED\r\n\f",
      std::string("\x00\x41\x04", 3) + "@PJL USTATUS DEVICE\r\nCODE=40010\r\nDISPLAY=\"JAM\"\r\n\f@PJL USTATUS EOJ\r\n"
          "END\r\nNAME=\"030000000000000000000003\"\r\n\f",
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
