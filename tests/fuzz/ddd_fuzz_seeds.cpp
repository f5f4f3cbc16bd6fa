// Writes the seed corpus of the DDD reader's fuzz target: files with a record
// of every kind at each data version that gates fields.
#include <cstdio>
#include <string>

#include "common/ddd_every_kind.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ddd_fuzz_seeds <folder>\n");
    return 2;
  }
  const uint32_t versions[] = {255, 256, 511, 512, 1023, 1024, 1280, 4096, 5631, 5632};
  for (uint32_t v : versions) {
    dddw::EveryKind model(v);
    std::string path = std::string(argv[1]) + "/every_kind_" + std::to_string(v) + ".ddd";
    if (!dddw::WriteFile(path, model.f.Build())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
