// How the cost of a piece of work grows with its size, measured so that a
// busy machine cannot change the answer: in the calling thread's own
// processor time (which other programs do not stretch, as they stretch the
// wall clock), the least of a few runs of each size, the runs of the two
// sizes taken in turn, and only their ratio compared. Work linear in its
// size costs about as many times more as it is larger; a pass per item
// (quadratic) the square of that.
#pragma once
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace cpu_cost {

inline int64_t ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The least processor time of `runs` runs of `small` and of `large`, taken
// in turn, as large / small.
inline double Ratio(const std::function<void()>& small, const std::function<void()>& large, int runs = 3) {
  int64_t least[2] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
  for (int r = 0; r < runs; ++r) {
    for (int which = 0; which < 2; ++which) {
      const int64_t start = ThreadNanoseconds();
      (which == 0 ? small : large)();
      least[which] = std::min(least[which], ThreadNanoseconds() - start);
    }
  }
  return static_cast<double>(least[1]) / static_cast<double>(std::max<int64_t>(least[0], 1));
}

}  // namespace cpu_cost
