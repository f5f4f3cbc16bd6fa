// Command-line defaults of the fuzz targets that run the whole renderer,
// added unless the command line gives the flag itself.
#pragma once
#include <cstring>
#include <initializer_list>
#include <vector>

// Adds each flag ("-name=value") whose name the command line does not give.
inline void fuzz_DefaultFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  for (const char* flag : flags) {
    const size_t name = std::strchr(flag, '=') - flag + 1;
    bool given = false;
    for (int i = 1; i < *argc; ++i) given = given || std::strncmp((*argv)[i], flag, name) == 0;
    if (!given) args.push_back(const_cast<char*>(flag));
  }
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size() - 1);
  *argv = args.data();
}

// Their executions are slow (a DC, a job or a page each) and each covers
// tens of thousands of features. The entropic schedule keeps every feature
// seen fewer than a threshold of times (255 by default) in a list it
// searches for every feature of every execution: at tens of executions a
// second that list stays long, and the search took three quarters of each
// execution. A lower threshold lets the list shrink to its hundred rarest
// features within seconds; the schedule is otherwise the same.
inline void fuzz_PreferShortRareFeatureList(int* argc, char*** argv) {
  fuzz_DefaultFlags(argc, argv, {"-entropic_feature_frequency_threshold=16"});
}
