// Writes the seed corpus of the DEVMODE fuzz target into the folder given:
// the driver's own DEVMODE, a foreign public part of each common size, an
// older version's header and earlier drivers' layouts, each on every path of
// the target.
#include <cstdio>
#include <cstring>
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
  // Earlier drivers' DEVMODEs, each of exactly the size its version's layout
  // fills: the public part, then the private header of this model with the
  // old version and an earlier mark, the rest of the old private part zero
  // but for a resolution the first layout's rules know.
  const struct {
    uint16_t version;
    uint16_t extent;
  } layouts[] = {
      {0x100, 1008},  {0x2000, 1336}, {0x3000, 1440}, {0x3001, 1440}, {0x3002, 1794}, {0x4000, 1854},
      {0x4001, 1862}, {0x4002, 1872}, {0x4003, 2054}, {0x4004, 4920}, {0x4005, 4944}, {0x4007, 4944},
      {0x5000, 2615}, {0x5001, 2615}, {0x5002, 2627},
  };
  for (const auto& layout : layouts) {
    std::vector<BYTE> old(layout.extent, 0);
    std::memcpy(old.data(), own, 224 + 64);  // public part, version header and model name
    const auto put16 = [&](size_t at, uint16_t value) {
      old[at] = static_cast<BYTE>(value);
      old[at + 1] = static_cast<BYTE>(value >> 8);
    };
    put16(70, static_cast<uint16_t>(layout.extent - 220));
    put16(220, layout.version);
    put16(222, 0x1800);  // an earlier mark than the own one
    put16(344, 1);
    seeds.push_back({"old_layout", old});
  }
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
