// Seed programs write each of their seeds as <folder>/seed<N>.
#pragma once
#include <cstdio>
#include <iterator>
#include <string>

inline bool fuzz_WriteSeed(const char* folder, int index, const void* data, size_t size) {
  const std::string path = std::string(folder) + "/seed" + std::to_string(index);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

// Every seed of a container of byte strings (std::string or std::vector<uint8_t>),
// numbered from `first`: 0 when all were written, 1 otherwise.
template <class Seeds>
int fuzz_WriteSeeds(const char* folder, const Seeds& seeds, int first = 0) {
  for (const auto& seed : seeds)
    if (!fuzz_WriteSeed(folder, first++, std::data(seed), std::size(seed) * sizeof(*std::data(seed)))) return 1;
  return 0;
}
