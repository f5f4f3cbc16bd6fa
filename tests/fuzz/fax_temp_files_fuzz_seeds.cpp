// Writes the seed corpus of the fax temporary-file target into the folder
// given: whole registrations naming the temporary folder's files and others
// in several spellings, a short one, and paths for the driver's own call.
#include <cstdint>
#include <string>
#include <vector>

#include "seed_files.h"

namespace {

// A registration record of the target: name byte, 0xFF, the 544-byte entry.
std::string Entry(uint8_t name, const std::u16string& path) {
  std::string bytes(2, '\0');
  bytes[0] = static_cast<char>(name);
  bytes[1] = '\xFF';
  std::string entry(544, '\0');
  for (size_t i = 0; i < path.size() && i < 263; ++i) {
    entry[2 * i] = static_cast<char>(path[i] & 0xFF);
    entry[2 * i + 1] = static_cast<char>(path[i] >> 8);
  }
  return bytes + entry;
}

std::string Wide(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::vector<std::string> seeds = {
      "\x02" + Entry(0x81, u"C:\\Windows\\Temp\\QVF1.tmp") + Entry(0x82, u"C:\\letter.doc"),
      "\x02" + Entry(0x81, u"c:/windows/temp/../win.ini") + Entry(0x82, u"C:\\Windows\\Temp\\.\\QVF2.tmp"),
      "\x03" + Entry(0x81, u"C:\\Windows\\Temp\\sub\\kept.tmp") + Entry(0x83, u"Temporary\\kept.tmp") +
          Entry(0x84, u"win.ini"),
      "\x03" + Entry(0x01, u"C:\\Windows\\Temp.tmp") + std::string("\x7F\x04" "abcd", 6) +
          Entry(0x85, u"\\\\?\\C:\\letter.doc"),
      std::string("\x01\x81\x10", 3) + Wide(u"C:\\lett") + Wide(u"C:\\Windows\\Temp\\QVF2.tmp"),
      std::string(1, '\0') + Wide(u"C:\\Windows\\Temp\\..\\Temp\\QVF1.tmp"),
      std::string(1, '\0') + Wide(u"C:\\Windows\\Temp\\..\\win.ini"),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
