// Writes the seed corpus of the favorite-entry target into the folder given:
// favorites as the favorites store writes them (this model's defaults, a
// preset, an earlier driver's settings, another model's, a short DEVMODE),
// and values of the wrong type or missing.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "seed_files.h"
#include "tests/fuzz/devmode_world.h"

namespace {

void Value(std::string& seed, uint8_t type, const void* data, size_t size) {
  seed.push_back(static_cast<char>(type));
  seed.push_back(static_cast<char>(size & 0xFF));
  seed.push_back(static_cast<char>(size >> 8));
  seed.append(static_cast<const char*>(data), size);
}
void Text(std::string& seed, const std::u16string& text) {
  Value(seed, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}
std::string Favorite(const std::vector<BYTE>& settings, const std::u16string& name, const std::u16string& comment,
                     DWORD flag) {
  std::string seed;
  Value(seed, REG_BINARY, settings.data(), settings.size());
  Text(seed, name);
  Text(seed, comment);
  Value(seed, REG_DWORD, &flag, 4);
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  DevmodeWorld w;
  const std::vector<BYTE> own(w.defaults->bytes, w.defaults->bytes + kSettingsBufferSize);
  std::vector<BYTE> earlier = own;
  earlier[222] = 0x00;  // an earlier mark
  earlier[223] = 0x18;
  std::vector<BYTE> other = own;
  for (size_t i = 224; i < 224 + 16; i += 2) other[i] = 'X';  // another model's name
  const std::vector<BYTE> shortOne(own.begin(), own.begin() + kDevmodeSize);
  std::vector<std::string> seeds = {
      Favorite(own, u"Weekly report", u"Mondays\r\nand Fridays", 1),
      Favorite(own, u"Preset", u"", 0),
      Favorite(earlier, u"Old", u"From the last driver", 1),
      Favorite(other, u"Preset", u"Another model's", 0),
      Favorite(other, u"Mine", u"Another model's", 1),
      Favorite(shortOne, u"Short", u"", 1),
  };
  std::string wrongTypes;
  Value(wrongTypes, REG_SZ, own.data(), own.size());
  Value(wrongTypes, REG_BINARY, "N\0a\0m\0e\0", 8);  // no terminator
  Value(wrongTypes, 255, "", 0);
  Value(wrongTypes, REG_BINARY, "\1\0", 2);
  seeds.push_back(wrongTypes);
  const int written = fuzz_WriteSeeds(argv[1], seeds);
  ddm_Close(w.model);
  ClosePrinter(w.printer);
  return written;
}
