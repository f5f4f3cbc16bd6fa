// The one clock behind every time winsys hands out.
#include <time.h>

#include "../internal.h"

namespace winsys::internal {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

uint64_t NowFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return kUnixEpochAsFileTime + static_cast<uint64_t>(ts.tv_sec) * 10000000ULL + ts.tv_nsec / 100;
}

}  // namespace winsys::internal
