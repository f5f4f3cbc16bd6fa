// Fuzz target of the INF reader: the input is an INF file. Every line of a
// few sections is read field by field; a size probe, an exact buffer and a
// short buffer must agree.
#include <setupapi.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/sim_file.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

const WCHAR kFile[] = TEXT("C:\\fuzz.inf");
const WCHAR* const kSections[] = {TEXT("Version"), TEXT("Strings"), TEXT("NVCoInfo"), TEXT("A")};

void CheckField(INFCONTEXT* context, DWORD index) {
  DWORD need = 0;
  Require(SetupGetStringFieldW(context, index, nullptr, 0, &need) && need >= 1);
  std::vector<WCHAR> exact(need);
  DWORD again = 0;
  Require(SetupGetStringFieldW(context, index, exact.data(), need, &again) && again == need);
  Require(exact[need - 1] == 0);
  if (need > 1) {
    std::vector<WCHAR> shorter(need - 1);
    Require(!SetupGetStringFieldW(context, index, shorter.data(), need - 1, nullptr));
    Require(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  }
}

}  // namespace

// A fresh simulated drive for the file that each input is written to.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  winsys::sim::Reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  Require(sim_file::Write(kFile, data, size));
  UINT errorLine = 0;
  HINF inf = SetupOpenInfFileW(kFile, nullptr, INF_STYLE_WIN4, &errorLine);
  if (inf == INVALID_HANDLE_VALUE) return 0;
  for (const WCHAR* section : kSections) {
    INFCONTEXT context;
    if (!SetupFindFirstLineW(inf, section, nullptr, &context)) continue;
    LONG lines = SetupGetLineCountW(inf, section);
    LONG seen = 0;
    do {
      ++seen;
      DWORD fields = SetupGetFieldCount(&context);
      for (DWORD i = 0; i <= fields; ++i) CheckField(&context, i);
      Require(!SetupGetStringFieldW(&context, fields + 1, nullptr, 0, nullptr));
    } while (SetupFindNextLine(&context, &context));
    Require(seen == lines);
  }
  SetupCloseInfFile(inf);
  return 0;
}
