// Writes the seed corpus of the device-ID fuzz target into the folder given:
// device IDs with hand-encoded status blocks, and a few that break the rules.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string idle = "AAAWAQABAAIAAAADAAQA/3cDZCB/AAoJAAEAAAAGkAAAAAAAAAAAAAAAAAAAAAAAAIIAAAAAAAACCAAA..";
  const std::string feeder = "AAAQ-AgAAAAAAAAAAAAAA/gAhAAAAAAAAAAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAIoYAAAAAAAUAAAAA.";
  const std::string seeds[] = {
      "MFG:NORVELTA;MDL:R314m for Verdalyne MZ220 b;CMD:PJL,PCLXL;STS:" + idle + ";",
      "MANUFACTURER:NORVELTA;MODEL:MZ220;CMD:PJL;STS:" + feeder + ";",
      "MFG:X;MDL:;STS:" + idle.substr(0, 81) + ";",
      "STS:" + std::string(82, '=') + ";MDL:MZ220",
      idle,
      "MFG:" + std::string(80, 'F') + ";MDL:" + std::string(90, 'M') + ";   ",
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
