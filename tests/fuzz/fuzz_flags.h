// Command-line defaults of the fuzz targets that run the whole renderer.
//
// Their executions are slow (a DC, a job or a page each) and each covers
// tens of thousands of features. The entropic schedule keeps every feature
// seen fewer than a threshold of times (255 by default) in a list it
// searches for every feature of every execution: at tens of executions a
// second that list stays long, and the search took three quarters of each
// execution. A lower threshold lets the list shrink to its hundred rarest
// features within seconds; the schedule is otherwise the same.
#pragma once
#include <cstring>
#include <vector>

inline void fuzz_PreferShortRareFeatureList(int* argc, char*** argv) {
  static const char kFlag[] = "-entropic_feature_frequency_threshold=";
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], kFlag, sizeof kFlag - 1) == 0) return;  // the caller's own
  static std::vector<char*> args;
  static char flag[] = "-entropic_feature_frequency_threshold=16";
  args.assign(*argv, *argv + *argc);
  args.push_back(flag);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size() - 1);
  *argv = args.data();
}
