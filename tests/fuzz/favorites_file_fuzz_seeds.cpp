// Seeds of the favorites-file target: files the export writes on the sample
// model's printer (favorite 1 its default settings): a favorite equal to
// favorite 1, one with a stamp, a two-line comment, a signed number and
// margins of its own, and one with an empty comment.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/sim_file.h"
#include "core/favorites.h"
#include "tests/fuzz/devmode_world.h"
#include "tests/fuzz/seed_files.h"
#include "ui/pages/favorites_file.h"

namespace {

const WCHAR kFile[] = TEXT("C:\\favorite.ini");

bool Set(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, int64_t v) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  return ddm_GetValue(id, s, d, &type, &length, cell) == 0 && ddm_StoreByType(cell, type, static_cast<uint64_t>(v)) &&
         ddm_StoreValue(id, s, d, -1, type, cell) == 1;
}
bool SetText(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, const WCHAR* text) {
  return ddm_StoreValue(id, s, d, -1, DDMTYPE_STRING, &text) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  DevmodeWorld& world = SharedDevmodeWorld();
  HANDLE printer = world.printer;
  SettingsModel* model = world.model;
  SettingsBuffer* defaults = world.defaults.get();
  DeviceBuffer* device = world.device.get();
  const DWORD user = 1;
  if (!fav_SaveEntry(printer, model, 1, defaults, TEXT("Standard"), TEXT(""), &user)) return 1;
  auto weekly = std::make_unique<SettingsBuffer>(*defaults);
  const int32_t a4[4] = {50, 60, 70, 80};
  if (!Set(weekly.get(), device, 12, -5) || !SetText(weekly.get(), device, 297, TEXT("Memo")) ||
      !SetText(weekly.get(), device, 299, TEXT("FOR\r\nYOU")) || !Set(weekly.get(), device, 387, 1) ||
      !fav_SaveEntry(printer, model, 3, weekly.get(), TEXT("Weekly"), TEXT(""), &user) ||
      !fav_SaveMarginValue(printer, model, 3, 1, TEXT("9"), a4) || !fav_SaveMarginCount(printer, model, 3, 1))
    return 1;
  std::vector<std::string> seeds;
  struct Export {
    SettingsBuffer* settings;
    const WCHAR* name;
    const WCHAR* comment;
  } exports[] = {
      {defaults, TEXT("Standard"), TEXT("")},
      {weekly.get(), TEXT("Weekly"), TEXT("Mondays\r\nand Fridays")},
      {weekly.get(), TEXT("W"), TEXT("")},
  };
  for (const Export& e : exports) {
    if (!favfile_Export(printer, model, defaults, device, 3, e.settings, e.name, e.comment, kFile)) return 1;
    seeds.push_back(sim_file::Read(kFile));
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
