// Writes the seed corpus of the component-answer target into the folder
// given: answers as the component gives them ("label=value" strings, each
// ended by a NUL), with empty values, equals signs in a value, one missing,
// and characters outside ASCII.
#include <string>
#include <vector>

#include "seed_files.h"

namespace {

std::string Answer(const std::vector<std::string>& entries) {
  std::string answer;
  for (const std::string& e : entries) answer += e + std::string(1, '\0');
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::vector<std::string> seeds = {
      Answer({"User ID=alice", "Account=4711", "Password=secret"}),
      Answer({"User ID=", "Account=", "Password="}),
      Answer({"User ID=a=b", "Account==", "Password=p=q"}),
      Answer({"User ID=alice", "Account 4711", "Password=secret"}),
      Answer({"User ID=\xE9l\xE8ve", "Account=\xA3\xA5", "Password=\xFF\xFE"}),
      Answer({"User ID=" + std::string(200, 'u'), "Account=" + std::string(300, 'a'), "Password=" + std::string(400, 'p')}),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
