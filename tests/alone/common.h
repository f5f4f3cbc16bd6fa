// What the check that each test source compiles alone reads once, as a
// precompiled header, before each source: the test framework and the
// Windows headers, which are most of a test source's compile. A source
// that misses one of these includes is not found by the check; one that
// misses a header of the package (which a source before it in its batch
// brings in) is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <commctrl.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
