// Writes the seed corpus of the fax list fuzz target into the folder given:
// whole lists of a few destinations of each entry and address kind.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "seed_files.h"

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutText(std::vector<uint8_t>& b, size_t at, const char* text) {
  for (size_t i = 0; text[i]; ++i) Put16(b, at + 2 * i, static_cast<uint8_t>(text[i]));
}

std::vector<uint8_t> List(int n, int variant) {
  std::vector<uint8_t> b(1442 + 742 * static_cast<size_t>(n), 0);
  PutText(b, 0, "VSND001");  // UTF-16
  Put16(b, 16, static_cast<uint16_t>(n));
  for (int i = 0; i < n; ++i) {
    const size_t at = 1442 + 742 * static_cast<size_t>(i);
    Put16(b, at, variant == 1 ? 1 : 0);
    PutText(b, at + 2, variant == 1 ? "Office" : "5550100");
    Put16(b, at + 260, static_cast<uint16_t>(i % 3));
    Put16(b, at + 510, static_cast<uint16_t>(i % 3));
    Put16(b, at + 512, static_cast<uint16_t>(variant == 2 ? 2 : 1));
    Put16(b, at + 514, 7);
    PutText(b, at + 516, "12");
    Put16(b, at + 534, 12);
    Put16(b, at + 536, 1);
    PutText(b, at + 538, "1,23,4");
    PutText(b, at + 658, "Sales");
    PutText(b, at + 700, "Ref");
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  int index = 0;
  for (int variant = 0; variant < 3; ++variant) {
    for (int n : {1, 3}) {
      const std::vector<uint8_t> bytes = List(n, variant);
      if (!fuzz_WriteSeed(argv[1], index++, bytes.data(), bytes.size())) return 1;
    }
  }
  return 0;
}
