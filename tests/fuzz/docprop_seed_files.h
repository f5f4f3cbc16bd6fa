// Document-property exchange files for the seed programs: the NDEV001,
// TMBINFO and VSND001 blocks with the sizes given (no fax list for a count
// below 0).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace docprop_seeds {

inline void PutTag(std::vector<uint8_t>* out, const char* tag) {
  for (int i = 0; i < 8; ++i) {
    out->push_back(i < 7 ? static_cast<uint8_t>(tag[i]) : 0);
    out->push_back(0);
  }
}
inline void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> ExchangeFile(uint32_t ndevSize, uint32_t tmbSize, int faxCount) {
  std::vector<uint8_t> file;
  PutTag(&file, "NDEV001");
  PutU32(&file, 21048);
  PutU32(&file, ndevSize);
  file.resize(file.size() + ndevSize, 0x11);
  PutTag(&file, "TMBINFO");
  PutU32(&file, tmbSize);
  file.resize(file.size() + tmbSize, 0x22);
  if (faxCount >= 0) {
    PutTag(&file, "VSND001");
    file.push_back(static_cast<uint8_t>(faxCount));
    file.push_back(0);
    file.resize(file.size() + 1442 - 18 + 742 * static_cast<std::size_t>(faxCount), 0);
  }
  return file;
}

}  // namespace docprop_seeds
