// Writes the seed corpus of the PJL reply fuzz target into the folder given:
// a split byte, then replies in the printer's forms.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string seeds[] = {
      "\x10@PJL USTATUS DEVICE\r\nCODE=10001\r\nDISPLAY=\"Ready \xE2\x9C\x93\"\r\nONLINE=TRUE\r\n\f",
      "\x05@PJL INFO PAGECOUNT\r\nPAGECOUNT=1234\r\n\f@PJL INFO UNITSERIAL\r\nA1B2C3D9\r\n\f",
      "\x30@PJL DINQUIRE LANG\r\nGERMAN\r\n\f@PJL INQUIRE POWERSAVETIME\r\n30\r\n\f",
      "\x21@PJL INFO VARIABLES\r\nCOPIES=1 [2 RANGE]\r\n\t1\r\n\t999\r\nPAPERTYPE2=HEAVY [2 ENUMERATED]\r\n"
      "\tNORMAL\r\nINTRAYMTDIR=LONG\r\nPAPERSORT=ON\r\nOUTBIN=OUTTRAY2\r\nPOWERSAVETIME2=15\r\n\f",
      "\x44@PJL INFO CONFIG\r\nIN TRAYS [1 ENUMERATED]\r\n\tINTRAY1 MP\r\nINTRAY1TYPE=NORMAL\r\nDUPLEX\r\n"
      "OUT TRAYSOUTTRAY2 [1 ENUMERATED]\r\n\f",
      "\x07@PJL USTATUS JOB\r\nSTART\r\nNAME=\"MSJOB 12\"\r\n\f@PJL USTATUS PAGE\r\n3\r\n\f"
      "@PJL USTATUS JOB\r\nEND\r\nNAME=\"0123456789ABCDEF01234567\"\r\n\f",
      "\x03@PJL USTATUS JOB\r\nCANCELED\r\nRESULT=HOST_CANCELED\r\n\f@PJL USTATUS EOJ\r\nEND\r\nNAME=\"03\"\r\n\f",
      "\x09@PJL USTATUS DEVICE\r\nCODE=1",
      "\x01garbage\f@PJL ECHO\r\n\f",
  };
  int i = 0;
  for (const std::string& seed : seeds) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(i++);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(seed.data(), 1, seed.size(), f);
    std::fclose(f);
  }
  return 0;
}
