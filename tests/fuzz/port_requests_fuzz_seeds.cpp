// Writes the seed corpus of the port-request fuzz target into the folder
// given: a state byte, a buffer-size byte, a name of UTF-16 units, the bytes
// the printer had sent before and its answer to what the request sends.
#include <string>
#include <vector>

#include "seed_files.h"

namespace {

// A seed: the name's units (the ASCII text, then `packed` packed two bytes a
// unit after it), and the printer's bytes before and after the request.
std::string Seed(unsigned char state, unsigned char size, const std::string& name, const std::string& packed,
                 const std::string& before, const std::string& answer) {
  std::string units;
  for (char c : name) units += std::string{c, '\0'};
  std::string bytes = packed;
  if (bytes.size() % 2) bytes.push_back('\0');
  units += bytes;
  std::string seed{static_cast<char>(state), static_cast<char>(size), static_cast<char>(units.size() / 2)};
  return seed + units + static_cast<char>(before.size()) + before + answer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string serial = "@PJL INFO UNITSERIAL\r\nA1B2C3D\r\n\f";
  const std::string lang = "@PJL DINQUIRE LANG\r\nENGLISH\r\n\f";
  const std::string status = "@PJL INFO STATUS\r\nCODE=10001\r\nDISPLAY=\"Ready\"\r\nONLINE=TRUE\r\n\f";
  const std::vector<std::string> seeds = {
      Seed(0x01, 64, "GetPJL:", "@PJL INFO STATUS\r\n", "", status),
      Seed(0x09, 4, "GetPJL:", "@PJL INFO STATUS\r\n", "old\f", status),
      Seed(0x21, 205, "GetPJL:", "\x1B%-12345X@PJL INFO STATUS\r\n\x1B%-12345X", "", status + status),
      Seed(0x01, 3, "GetPJL:", "@PJL INFO ID\r\n", "", "\"MZ220\"\r\n\f"),
      Seed(0x11, 16, "GetPJL:", "@PJL INFO ID\r\n", "", ""),
      Seed(0x00, 16, "GetPJL:", "@PJL INFO ID\r\n", "", ""),
      Seed(0x0B, 16, "GetPJL:", "@PJL INFO STATUS\r\n", "", status),  // between two writes of a job
      Seed(0x01, 16, "LM_UnitSerial", "", "", serial),
      Seed(0x21, 4, "LM_UnitSerial", "", "@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f", serial),
      Seed(0x01, 2, "LM_DisplayLang", "", "", lang),
      Seed(0x01, 4, "LM_DisplayLangStatus", "", "", ""),
      Seed(0x41, 4, "LM_UnitSerialStatus", "", "", ""),
      Seed(0x01, 0, "LM_InputTray", "", "", ""),
      Seed(0x81, 255, "LM_SysName", "", "", ""),
      Seed(0x01, 3, "LM_MemorySizeInMByte", "", "", ""),
      Seed(0x00, 8, "LM_Finisher", "", "", ""),
      Seed(0x01, 4, "IsWakeup", "", "", ""),
      Seed(0x41, 4, "Wake Up", "", "", ""),
      Seed(0x41, 4, "Stop Polling", "", "", ""),
      Seed(0x43, 4, "Suspend", "", "", ""),
      Seed(0x01, 4, "Refresh:Office", "", "", ""),
      Seed(0x05, 4, "Probekit:Office", "", "", ""),
      Seed(0x01, 2, "Probekit2:Office", "", "", ""),
      Seed(0x01, 4, "ProbekitUstatusStart:Office", "", "", ""),
      Seed(0x05, 4, "ProbekitUstatusRead:Office", "", "", ""),
      Seed(0x05, 0, "ProbekitUstatusEnd:Office", "", "", ""),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
