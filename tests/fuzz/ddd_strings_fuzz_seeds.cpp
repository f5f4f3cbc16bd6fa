// Writes the seed corpus of the DDD string-library fuzz target into the
// folder given: the sample model's main file, and small models whose entry 35
// names string libraries (present, missing, repeated) and whose header
// strings refer into them, as the DDD file tests build them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "seed_files.h"
#include "tools/buildtree/build_tree.h"
#include "tools/ddd/ddd_writer.h"

using namespace dddw;

namespace {

Bytes WithStrings(const std::vector<Str>& libraries, const std::vector<Str>& strings) {
  DddFile f;
  f.fileName = "FUZZ.DDD";
  if (!libraries.empty()) f.SetEntryStrings(35, libraries);
  for (size_t i = 0; i < strings.size(); ++i) f.SetEntryStrings(17 + static_cast<int>(i), {strings[i]});
  return f.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<Bytes> seeds;
  std::ifstream in(std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/VMZ220B.DDD", std::ios::binary);
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (seeds.back().empty()) return 1;
  seeds.push_back(WithStrings({S("VMZ220ST.DLL"), S("NOTHERE.DLL"), S("VMZ220ST.DLL")},
                              {Ref(1, 1001), Ref(3, 1200), Ref(1, 4242), Ref(2, 1001)}));
  seeds.push_back(WithStrings({S("NOTHERE.DLL")}, {Ref(1, 1001), S("inline")}));
  seeds.push_back(WithStrings({S(std::string(300, 'L') + ".DLL"), S("")}, {Ref(1, 100), Ref(2, 100)}));
  seeds.push_back(WithStrings({}, {Ref(1, 100), Ref(0, 0)}));
  return fuzz_WriteSeeds(argv[1], seeds);
}
