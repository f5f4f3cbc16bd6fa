// Files of the build tree a program was built in, found when it runs.
//
// Tests, tools and benchmarks load libraries and read driver data that the
// same build produced. Their compile definitions name those files relative to
// the build tree's top folder (TOLV_*_HOST="tests/...") and the program adds
// the folder when it runs, so no object depends on where the checkout lies
// and a clone of the same commit in another folder reuses the compiled
// objects. The top folder is the nearest one above the running program that
// holds CMakeCache.txt; the source tree is the one that cache names.
#pragma once

namespace tolv_build {

// The absolute path of <relative> under the build tree's top folder. The
// result stays valid for the life of the program.
const char* BuildPath(const char* relative);
// The same as UTF-16, for the callers that hand it to a wide Windows call.
const char16_t* BuildPathU(const char* relative);
// The absolute path of <relative> under the source tree the build was configured from.
const char* SourcePath(const char* relative);

}  // namespace tolv_build
