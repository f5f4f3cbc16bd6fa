// Writes the seed corpus of the DEVMODE fuzz target into the folder given:
// the driver's own DEVMODE, a foreign public part of each common size, and an
// older version's header, each on every path of the target.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fuzz/devmode_world.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: devmode_fuzz_seeds <folder>\n");
    return 2;
  }
  DevmodeWorld w;
  const BYTE* own = w.defaults->bytes;
  struct Seed {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<Seed> seeds;
  seeds.push_back({"own", std::vector<BYTE>(own, own + kSettingsBufferSize)});
  for (uint16_t publicSize : {188, 212, 220}) {
    std::vector<BYTE> foreign(own, own + publicSize);
    foreign[68] = static_cast<BYTE>(publicSize);
    foreign[69] = 0;
    foreign[70] = foreign[71] = 0;
    seeds.push_back({"foreign", foreign});
  }
  std::vector<BYTE> older(own, own + kDevmodeSize);
  older[220] = 0x01;  // an older settings version
  seeds.push_back({"older", older});
  int n = 0;
  for (const Seed& s : seeds) {
    for (BYTE path = 0; path < 4; ++path) {
      const std::string file = std::string(argv[1]) + "/" + s.name + "_" + std::to_string(n++);
      FILE* f = std::fopen(file.c_str(), "wb");
      if (!f) return 1;
      std::fputc(path, f);
      std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
      std::fclose(f);
    }
  }
  ddm_Close(w.model);
  ClosePrinter(w.printer);
  return 0;
}
