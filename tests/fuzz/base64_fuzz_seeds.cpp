// Writes the seed corpus of the base64 fuzz target into the folder given.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* seeds[] = {"YWJj", "YW Jj", "Zm9vYmFy", "YWI=", "Zg==", "GBERCi0HDBkAEhgdTVNGS1lX", "\xff\x80=="};
  int i = 0;
  for (const char* seed : seeds) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(i++);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fputs(seed, f);
    std::fclose(f);
  }
  return 0;
}
