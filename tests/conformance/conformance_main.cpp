// Runs every registered conformance test and ends with "N passed, N failed".
#include <stdio.h>
#include <string.h>

#include "check.h"

namespace {
void LoadDivergences(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) return;
  char line[1024];
  while (fgets(line, sizeof line, f)) {
    if (line[0] == '#' || line[0] == '\n' || line[0] == '\r') continue;
    char id[256];
    if (sscanf(line, "%255s", id) == 1) conf::Current().divergent.push_back(id);
  }
  fclose(f);
}
}  // namespace

int main(int argc, char** argv) {
  const char* filter = nullptr;
  bool verbose = false;
  const char* divergences = conf_DivergencesFile();
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--divergences=", 14) == 0) divergences = argv[i] + 14;
    else if (strcmp(argv[i], "--verbose") == 0) verbose = true;
    else filter = argv[i];
  }
  LoadDivergences(divergences);
  int passed = 0, failed = 0;
  for (const auto& t : conf::Registry()) {
    char full[256];
    snprintf(full, sizeof full, "%s.%s", t.group, t.name);
    if (filter && !strstr(full, filter)) continue;
    conf::Current().failures = 0;
    conf::Current().divergences = 0;
    if (verbose) {
      printf("[RUN] %s\n", full);
      fflush(stdout);
    }
    conf_Setup();
    t.fn();
    conf_Teardown();
    if (conf::Current().failures) {
      printf("[FAILED] %s\n", full);
      ++failed;
    } else {
      ++passed;
    }
  }
  // A listed divergence that Wine no longer shows is reported, so the list
  // stays true (only a whole run can tell).
  if (!filter && conf_IsWine()) {
    for (const auto& id : conf::StaleDivergences()) {
      printf("[FAILED] divergences.txt lists %s, but Wine no longer shows it\n", id.c_str());
      ++failed;
    }
  }
  printf("conformance: %d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
