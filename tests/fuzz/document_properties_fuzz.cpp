// Fuzz target: DrvDocumentProperties as the spooler calls it for an
// application's DocumentProperties without a prompt, on the sample printer,
// with the caller's DEVMODE in a block of exactly the size its dmSize and
// dmDriverExtra declare (at least the 72 bytes that hold them). The first
// byte picks the mode; the rest is the input DEVMODE, or none when the input
// holds one byte.
//
// As a caller does, the size is asked first (mode 0), and the output is a
// heap block of exactly that size. Guarantees checked: nothing is read past
// the input block or written past the output block (the sanitizer catches
// both), the input DEVMODE is left as it was, and an answered DEVMODE
// declares no more than the caller was told and is taken as the input of a
// second call.
#include <windows.h>
#include <winddiui.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/devmode_world.h"
#include "tests/fuzz/fuzz_flags.h"
#include "ui/shell/property_sheets.h"

extern "C" LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR name, PDEVMODEW output,
                                             PDEVMODEW input, DWORD mode);

// Only a prompt opens the sheet, and no mode here prompts: the sheet's host
// and the document sheet are not linked in.
LONG psh_RunCommonSheet(HWND, PFNPROPSHEETUI, LPARAM, DWORD*) { __builtin_trap(); }
extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO, LPARAM) { __builtin_trap(); }

namespace {

const DWORD kModes[] = {DM_OUT_BUFFER, DM_OUT_BUFFER | DM_IN_BUFFER, DM_UPDATE | DM_COPY | DM_MODIFY,
                        DM_OUT_BUFFER | DM_IN_BUFFER | DM_USER_DEFAULT, DM_IN_BUFFER};
constexpr size_t kModeCount = sizeof kModes / sizeof kModes[0];

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

LONG Ask(HANDLE printer, DEVMODEW* out, DEVMODEW* in, DWORD mode) {
  WCHAR name[] = TEXT("Office");
  return DrvDocumentProperties(nullptr, printer, name, out, in, mode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_PreferShortRareFeatureList(argc, argv);
  StoreDefaultsInPrinter(SharedDevmodeWorld());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 70000) return 0;
  DevmodeWorld& world = SharedDevmodeWorld();
  const DWORD mode = kModes[data[0] % kModeCount];
  std::vector<BYTE> input;
  if (size > 1) input = DeclaredDevmode(data + 1, size - 1);
  const std::vector<BYTE> given = input;
  DEVMODEW* in = input.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input.data());
  const LONG told = Ask(world.printer, nullptr, nullptr, 0);
  Check(told >= static_cast<LONG>(sizeof(DEVMODEW)));
  std::vector<BYTE> output(static_cast<size_t>(told), 0xA5);
  output.shrink_to_fit();
  auto* out = reinterpret_cast<DEVMODEW*>(output.data());
  const LONG answer = Ask(world.printer, out, in, mode);
  Check(input == given);
  if (answer != IDOK || !(mode & (DM_UPDATE | DM_COPY))) return 0;
  const size_t declared = static_cast<size_t>(out->dmSize) + out->dmDriverExtra;
  Check(out->dmSize >= 156 && declared <= static_cast<size_t>(told));
  // The answer is a DEVMODE the driver takes back.
  std::vector<BYTE> first(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(declared));
  std::vector<BYTE> again(static_cast<size_t>(told), 0xA5);
  Check(Ask(world.printer, reinterpret_cast<DEVMODEW*>(again.data()), reinterpret_cast<DEVMODEW*>(first.data()),
            DM_OUT_BUFFER | DM_IN_BUFFER) == IDOK);
  return 0;
}
