// Writes the seed corpus of the model configuration fuzz target into the
// folder given: a byte that picks the model and buffer size, then files in
// the forms the model configuration tests and the sample model use.
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string seeds[] = {
      std::string(1, '\0') + "; Model configuration\r\n[R314m_for_Verdalyne_MZ220_b]\r\n"
      "COMMENT=Verdalyne MZ220 b sample configuration\r\nColorMode.display=show\r\nJobType.default=normal_print\r\n"
      "\r\n[default]\r\nCOMMENT=Verdalyne printer\r\n",
      std::string(1, '\x01') + "[AB_12_X_Y]\nduplex.enforced=long_edge\nstaple.default=on\nstaple.display=hide\n"
      "Option_Duplex.default=installed\nSpecial1.display=dimout\nAccount=1\n[other]\nkey=value\n",
      std::string(1, '\x02') + "[default]\n  Level = 12 \nCOMMENT=\"quoted\"\n[default]\nCOMMENT=again\n[\n=\n",
      std::string(1, '\x03') + "[DME,1]\r\nbin.WindowsValue=1\r\nbin.TRAY1=14\r\nbin.TRAY2=14\r\nbin.merge=1\r\n"
      "media.PAPER_OHP=2\r\nmedia.default=0x7\r\nfields.DUPLEX=1\r\ncollate.merge=2\r\nformdb.mode=1\r\n"
      "[LOG]\r\nLog=0x31\r\nLOGOUT.DDMID=12\r\nLOGOUT.DDMID=297\r\n",
      std::string(1, '\x82') + "[DME,2]\r\nmedia.WindowsValue=1\r\nmedia.PAPER_THICK=3\r\n[LOG]\r\nLog=0x80000021\r\n",
      std::string(1, '\x05') + std::string("\xFF\xFE[\0d\0e\0f\0a\0u\0l\0t\0]\0\r\0\n\0C\0O\0M\0M\0E\0N\0T\0=\0x\0", 38),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
