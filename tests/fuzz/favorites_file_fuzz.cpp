// Fuzz target: a favorites export file as the import reads it, on the sample
// model's printer "Office" (favorite 1 its default settings). The file comes
// from another computer or an editor; whatever it holds, the reader answers
// with a checked favorite or a refusal, and never changes the dialog's
// working settings.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "common/sim_file.h"
#include "tests/fuzz/devmode_world.h"
#include "ui/pages/favorites_file_reader.h"

namespace {

const WCHAR kFile[] = TEXT("C:\\favorite.ini");

template <size_t N>
void RequireTerminated(const WCHAR (&field)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (!field[i]) return;
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DevmodeWorld& world = SharedDevmodeWorld();
  if (!sim_file::Write(kFile, data, size)) return 0;
  auto working = std::make_unique<SettingsBuffer>(*world.defaults);
  auto device = std::make_unique<DeviceBuffer>(*world.device);
  auto contents = std::make_unique<FavoriteFileContents>();
  if (favfile_Read(world.model, working.get(), device.get(), world.defaults.get(), kFile, contents.get())) {
    RequireTerminated(contents->name);
    RequireTerminated(contents->comment);
    if (!contents->name[0] || contents->marginCount < 0 || (contents->marginCount > 0 && !contents->margins))
      __builtin_trap();
    for (int i = 0; i < contents->marginCount; ++i) RequireTerminated(contents->margins[i].name);
    favfile_FreeContents(contents.get());
  } else if (contents->margins || contents->marginCount) {
    __builtin_trap();
  }
  if (std::memcmp(working.get(), world.defaults.get(), sizeof(SettingsBuffer)) != 0 ||
      std::memcmp(device.get(), world.device.get(), sizeof(DeviceBuffer)) != 0)
    __builtin_trap();
  return 0;
}
