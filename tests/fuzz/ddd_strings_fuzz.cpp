// Fuzz target: a main DDD opened from the driver's folder, as the driver
// opens its model's data, with the sample model's string library (header
// entry 35 names it, "VMZ220ST.DLL") and its linked file VMZ220BX.DDD beside
// it: the names of the string libraries and the references into them are
// the file's, so every stored string the walk reads may load a library by a
// name from the file and look up an id from it. The input is the main file.
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/ddd_walk.h"
#include "common/sim_file.h"
#include "core/module_locks.h"
#include "core/module_state.h"
#include "tools/buildtree/build_tree.h"

namespace {

const WCHAR kMain[] = TEXT("C:\\Drivers\\x64\\FUZZ.DDD");

bool Copy(const std::string& host, const WCHAR* to) {
  std::ifstream in(host, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !bytes.empty() && sim_file::Write(to, bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  winsys::sim::Reset();
  for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
  // The fuzz target stands in for the driver library in the driver's folder.
  winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\x64\\tolvdrv.dll"));
  mod_SetModuleHandle(GetModuleHandleW(nullptr));
  mod_ForgetFolder();
  CreateDirectoryW(TEXT("C:\\Drivers"), nullptr);
  CreateDirectoryW(TEXT("C:\\Drivers\\x64"), nullptr);
  const std::string model = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
  if (!winsys::sim::PlaceModule(TEXT("C:\\Drivers\\x64\\VMZ220ST.DLL"), tolv_build::BuildPath(TOLV_STRING_LIBRARY)) ||
      !Copy(model + "/VMZ220BX.DDD", TEXT("C:\\Drivers\\x64\\VMZ220BX.DDD"))) {
    std::fprintf(stderr, "the driver folder cannot be set up\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  if (!sim_file::Write(kMain, data, size)) __builtin_trap();
  DddImage main{}, linked{};
  if (ddd_Open(kMain, &main, &linked) == DDD_OK) WalkDdd(&main, &linked);
  ddd_CloseBoth(&main, &linked);
  return 0;
}
