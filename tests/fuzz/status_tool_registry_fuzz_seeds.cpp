// Writes the seed corpus of the status tool's registry target into the
// folder given: the key path as the printer event stores it (with and
// without its terminator, too long, of another type), counts of every width,
// and link values on and off.
#include <cstdint>
#include <string>
#include <vector>

#include "seed_files.h"

namespace {

constexpr uint8_t kSz = 1, kBinary = 3, kDword = 4, kMissing = 255;

void Value(std::string& seed, uint8_t type, const std::string& bytes) {
  seed.push_back(static_cast<char>(type));
  seed.push_back(static_cast<char>(bytes.size() & 0xFF));
  seed.push_back(static_cast<char>(bytes.size() >> 8));
  seed += bytes;
}
std::string Wide(const std::string& text, bool terminated = true) {
  std::string bytes;
  for (char c : text) bytes += std::string{c, '\0'};
  if (terminated) bytes += std::string(2, '\0');
  return bytes;
}
std::string Seed(uint8_t pathType, const std::string& path, uint8_t counterType, const std::string& counter,
                 uint8_t linkType, const std::string& link) {
  std::string seed;
  Value(seed, pathType, path);
  Value(seed, counterType, counter);
  Value(seed, linkType, link);
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string path = Wide("Software\\NORVELTA\\Status\\0123456789ABCDEF0123456789ABCDEF");
  const std::vector<std::string> seeds = {
      Seed(kSz, path, kDword, std::string("\x02\x00\x00\x00", 4), kDword, std::string("\x01\x00\x00\x00", 4)),
      Seed(kSz, path, kDword, std::string("\x01\x00\x01\x00", 4), kBinary, std::string("\x00\x00", 2)),
      Seed(kSz, Wide("Software\\Tool", false), kBinary, std::string("\x05\x00", 2), kBinary, std::string("\x01", 1)),
      Seed(kSz, Wide(std::string(300, 'k')), kDword, std::string("\xFF\xFF\xFF\xFF", 4), kMissing, ""),
      Seed(kBinary, path, kMissing, "", kSz, Wide("on")),
      Seed(kMissing, "", kDword, std::string("\x03\x00\x00\x00", 4), kDword, std::string("\x01\x00\x00\x00", 4)),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
