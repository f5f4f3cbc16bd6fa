// Writes the seed corpus of the stored-settings fuzz target into the folder
// given: what the driver itself stores on the sample model's printer, taken
// from where its save functions put it, each behind the byte that picks the
// store and variant.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/fax_page_list.h"
#include "core/font_substitution.h"
#include "core/settings_blocks.h"
#include "core/stamp_store.h"
#include "core/user_store.h"
#include "seed_files.h"
#include "tests/fuzz/devmode_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Seed(uint8_t selector, const void* data, size_t size) {
  Bytes b{selector};
  b.insert(b.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return b;
}

Bytes ReadChunked(HANDLE printer, const WCHAR* name, const WCHAR* sizeName) {
  void* block = nullptr;
  DWORD size = 0;
  if (!prv_ReadChunked(printer, &block, &size, name, sizeName)) return {};
  Bytes b(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
  GlobalFree(block);
  return b;
}

Bytes ReadFileBytes(const WCHAR* path) {
  Bytes b;
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return b;
  uint8_t piece[4096];
  DWORD got = 0;
  while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got) b.insert(b.end(), piece, piece + got);
  CloseHandle(file);
  return b;
}

// A send list of `n` destinations as the fax page packs it.
Bytes SendList(int n) {
  PageList page;
  const std::u16string header = u"From the office";
  std::memcpy(page.list.firstHeader, header.c_str(), (header.size() + 1) * sizeof(WCHAR));
  for (int i = 0; i < n; ++i) page.Add(0, u"5550100");
  Bytes block(kFaxHeaderSize + kFaxDestinationSize * static_cast<size_t>(n));
  fax_PackSendList(static_cast<uint16_t>(n), &page.list, block.data());
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  DevmodeWorld& w = SharedDevmodeWorld();
  std::vector<Bytes> seeds;

  // Blocks: an exchange file, and the printer data's two values split after the first.
  Bytes ndev(kNdevDataSize);
  prv_GetDefaultNdevBlock(w.printer, ndev.data());
  const Bytes tmb(33, 0x21), fax = SendList(2);
  const WCHAR file[] = TEXT("C:\\seed.tmp");
  HANDLE created = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(created);
  if (prv_SaveBlocks(w.printer, w.model, file, 0, fax.data(), static_cast<DWORD>(fax.size()), ndev.data(), tmb.data(),
                     static_cast<DWORD>(tmb.size()))) {
    const Bytes image = ReadFileBytes(file);
    seeds.push_back(Seed(0x00, image.data(), image.size()));
  }
  if (prv_SaveBlocks(w.printer, w.model, nullptr, BLOCKS_PRINTER_DATA, nullptr, 0, ndev.data(), tmb.data(),
                     static_cast<DWORD>(tmb.size()))) {
    const Bytes n = ReadChunked(w.printer, TEXT("N_Dev"), TEXT("N_DevSize"));
    const Bytes t = ReadChunked(w.printer, TEXT("TMBInfo"), TEXT("TMBInfoSize"));
    Bytes both{static_cast<uint8_t>(n.size()), static_cast<uint8_t>(n.size() >> 8)};
    both.insert(both.end(), n.begin(), n.end());
    both.insert(both.end(), t.begin(), t.end());
    seeds.push_back(Seed(0x10, both.data(), both.size()));
    seeds.push_back(Seed(0x20, both.data(), both.size()));
  }
  // Fax send lists.
  for (int n : {0, 1, 3}) {
    const Bytes list = SendList(n);
    seeds.push_back(Seed(0x01, list.data(), list.size()));
  }
  // The device buffer as stored, and one of an older layout.
  seeds.push_back(Seed(0x02, w.device->bytes, sizeof w.device->bytes));
  Bytes older(w.device->bytes, w.device->bytes + 2000);
  older[2] = static_cast<uint8_t>(older[2] - 1);
  seeds.push_back(Seed(0x02, older.data(), older.size()));
  // The user's settings record, from the user's key and the printer data, and a first version.
  uint8_t record[kUserSettingInfoSize] = {};
  if (prv_CaptureUserSettings(w.printer, w.model, w.device.get(), record)) {
    seeds.push_back(Seed(0x03, record, sizeof record));
    seeds.push_back(Seed(0x33, record, sizeof record));
    record[0] = 1;
    seeds.push_back(Seed(0x23, record, kUserSettingInfoV1Size));
  }
  // Stamps: a built-in one and one with every text full.
  StampRecord stamp;
  std::memset(&stamp, 0, sizeof stamp);
  stp_ExpandDefinition(&stamp, stp_GetDefinition(1));
  uint8_t bytes[kStampRecordSize];
  stp_RecordToBytes(&stamp, bytes);
  seeds.push_back(Seed(0x04, bytes, sizeof bytes));
  std::memset(bytes, 'A', sizeof bytes);
  seeds.push_back(Seed(0x04, bytes, 400));
  // Paper margins of three papers.
  const int32_t margins[3][5] = {{9, 40, 41, 42, 43}, {0x10001, 10, 10, 10, 10}, {256, 0, 0, 0, 0}};
  seeds.push_back(Seed(0x05, margins, sizeof margins));
  // The favorites' order, and the margins of a favorite's paper.
  const uint16_t order[] = {1, 3, 2, 0, 0};
  seeds.push_back(Seed(0x16, order, sizeof order));
  const int32_t paperMargins[4] = {46, 50, 60, 70};
  seeds.push_back(Seed(0x06, paperMargins, sizeof paperMargins));
  seeds.push_back(Seed(0x26, paperMargins, sizeof paperMargins));
  // The model's default font substitution table.
  if (WCHAR* table = fsub_BuildDefault(w.model)) {
    seeds.push_back(Seed(0x07, table, fsub_TableSize(table)));
    GlobalFree(table);
  }
  const char16_t pairs[] = u"Arial\0Helvetica\0Courier New\0Courier\0";
  seeds.push_back(Seed(0x07, pairs, sizeof pairs));
  return fuzz_WriteSeeds(argv[1], seeds);
}
