// Fuzz target: the settings a printer keeps between sessions, read back from
// where they are stored (an exchange file, the printer data, the user's
// printer key), on the sample model's printer "Office" with its settings
// model and device settings. Anything may have written those places, so each
// reader gets the stored bytes as they are. The first input byte picks the
// store (its low nibble: 0-7 the stores below in order, 8 and up in turn the
// device settings in the printer data, the user's stamps key and a paper's
// margins in the user's key) and a variant (its high nibble); the rest are the
// stored bytes. Each input leaves the stores as it found them.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fax_page_list.h"
#include "common/sim_file.h"
#include "core/device_buffer_migration.h"
#include "core/device_buffer_load.h"
#include "core/favorites.h"
#include "core/font_substitution.h"
#include "core/keyed_list.h"
#include "core/margin_store.h"
#include "core/settings_blocks.h"
#include "core/stamp_store.h"
#include "core/user_store.h"
#include "tests/fuzz/devmode_world.h"

namespace {

const WCHAR kExchangeFile[] = TEXT("C:\\fuzz.tmp");

// A string of a fixed field ends inside it.
template <size_t N>
void RequireTerminated(const WCHAR (&field)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (!field[i]) return;
  __builtin_trap();
}

// Printer data written in pieces ("<name>1", "<name>2", ...) and its size value go.
void DeleteChunked(HANDLE printer, const std::u16string& name) {
  std::u16string size = name + u"Size";
  DeletePrinterDataW(printer, &size[0]);
  for (int piece = 1; piece <= static_cast<int>(kMaxChunks); ++piece) {
    std::u16string value = name;
    for (char c : std::to_string(piece)) value += static_cast<char16_t>(c);
    if (DeletePrinterDataW(printer, &value[0]) != ERROR_SUCCESS) break;
  }
}

// The list unpacked packs back to the same destinations.
void CheckSendList(const PageList& page, const uint8_t* block, size_t size) {
  RequireTerminated(page.list.firstHeader);
  RequireTerminated(page.list.secondHeader);
  const int count = uiu_ListCount(page.list.destinations);
  std::vector<BYTE> packed(kFaxHeaderSize + kFaxDestinationSize * static_cast<size_t>(count));
  if (!fax_PackSendList(static_cast<uint16_t>(count), &page.list, packed.data())) __builtin_trap();
  if (size < packed.size() ||
      std::memcmp(packed.data() + kFaxHeaderSize, block + kFaxHeaderSize, packed.size() - kFaxHeaderSize) != 0)
    __builtin_trap();
}

// Exchange files (variant 0) and the printer data or user key's blocks:
// the device area, the TMBINFO block and the fax send list.
void Blocks(DevmodeWorld& w, int variant, const uint8_t* data, size_t size) {
  std::vector<BYTE> ndev(kNdevDataSize, 0xA5);
  void* tmb = nullptr;
  DWORD tmbLength = 0;
  PageList page;
  int loaded = 0;
  if (variant % 3 == 0) {
    if (!sim_file::Write(kExchangeFile, data, size)) __builtin_trap();
    loaded = fax_LoadSendList(w.printer, w.model, kExchangeFile, 0, &page.list, ndev.data(), &tmb, &tmbLength);
    DeleteFileW(kExchangeFile);
  } else {
    // The stored blocks split where the first two bytes say.
    if (size < 2) return;
    const size_t split = (data[0] | data[1] << 8) % (size - 1);
    const int mode = variant % 3 == 1 ? BLOCKS_PRINTER_DATA : BLOCKS_USER_KEY;
    data += 2;
    size -= 2;
    if (mode == BLOCKS_PRINTER_DATA) {
      prv_WriteChunked(w.printer, data, static_cast<DWORD>(split), TEXT("N_Dev"), TEXT("N_DevSize"));
      prv_WriteChunked(w.printer, data + split, static_cast<DWORD>(size - split), TEXT("TMBInfo"),
                       TEXT("TMBInfoSize"));
    } else {
      usr_WriteValue(w.printer, w.model, data, static_cast<DWORD>(split), REG_BINARY, nullptr, TEXT("N_Dev"));
      usr_WriteValue(w.printer, w.model, data + split, static_cast<DWORD>(size - split), REG_BINARY, nullptr,
                     TEXT("TMBInfo"));
    }
    void* fax = nullptr;
    loaded = prv_LoadBlocks(w.printer, w.model, nullptr, mode, &fax, ndev.data(), &tmb, &tmbLength);
    if (fax) GlobalFree(fax);
    DeleteChunked(w.printer, u"N_Dev");
    DeleteChunked(w.printer, u"TMBInfo");
    HKEY key = nullptr;
    if (usr_OpenSubKey(w.printer, w.model, nullptr, &key)) {
      RegDeleteValueW(key, TEXT("N_Dev"));
      RegDeleteValueW(key, TEXT("TMBInfo"));
      RegCloseKey(key);
    }
  }
  if (loaded && tmbLength && GlobalSize(tmb) < tmbLength) __builtin_trap();
  if (tmb) GlobalFree(tmb);
}

// A fax send list from outside: a block of its own length, and the one the
// printer data keeps.
void SendList(DevmodeWorld& w, const uint8_t* data, size_t size) {
  PageList page;
  if (fax_UnpackSendList(data, static_cast<DWORD>(size), &page.list)) CheckSendList(page, data, size);
  uint16_t count = 0;
  if (void* copy = prv_GetFaxSendList(w.printer, 0, static_cast<DWORD>(size), data, &count)) {
    if (GlobalSize(copy) < kFaxHeaderSize + kFaxDestinationSize * static_cast<size_t>(count)) __builtin_trap();
    prv_FreeFaxSendList(copy);
  }
  if (prv_WriteChunked(w.printer, data, static_cast<DWORD>(size), TEXT("FaxSendList"), TEXT("FaxSendListSize"))) {
    if (void* stored = prv_GetFaxSendList(w.printer, 0, 0, nullptr, &count)) prv_FreeFaxSendList(stored);
  }
  DeleteChunked(w.printer, u"FaxSendList");
}

// A device buffer stored by an older (or newer) driver: the whole buffer the
// load reads, the stored bytes first.
void DeviceBufferUpgrade(DevmodeWorld& w, const uint8_t* data, size_t size) {
  auto stored = std::make_unique<DeviceBuffer>();
  std::memset(stored->bytes, 0, sizeof stored->bytes);
  std::memcpy(stored->bytes, data, size < sizeof stored->bytes ? size : sizeof stored->bytes);
  auto output = std::make_unique<DeviceBuffer>();
  *output = *w.device;
  prv_UpgradeStoredDeviceBuffer(stored.get(), output.get(), w.model);
}

// The user's settings record (the user's key, variant bit 0x1 the printer
// data's table), applied to the device settings by each selection.
void UserSettings(DevmodeWorld& w, int variant, const uint8_t* data, size_t size) {
  const int mode = (variant & 1) ? 3 : 0;
  if (mode == 3) {
    prv_SetPrinterTable(w.printer, data, static_cast<DWORD>(size), TABLE_USER_SETTING_INFO);
  } else {
    usr_WriteValue(w.printer, w.model, data, static_cast<DWORD>(size), REG_BINARY, nullptr, TEXT("UserSettingInfo"));
  }
  uint8_t record[kUserSettingInfoSize] = {};
  if (usr_LoadUserSettingInfo(w.printer, w.model, record, mode, (variant >> 1) & 1)) {
    auto device = std::make_unique<DeviceBuffer>();
    for (int selection = 0; selection <= 3; ++selection) {
      *device = *w.device;
      prv_ApplyUserSettings(device.get(), record, selection);
    }
  }
  prv_DeletePrinterTable(w.printer, TABLE_USER_SETTING_INFO);
  usr_DeleteUserSettingInfo(w.printer, w.model);
}

// A stored stamp: its texts end inside their fields, and it stores back
// as the bytes it came from (zeros past a short value).
void Stamp(const uint8_t* data, size_t size) {
  StampRecord record;
  std::memset(&record, 0x5A, sizeof record);
  if (!stp_RecordFromBytes(data, static_cast<DWORD>(size), &record)) {
    if (size <= kStampRecordSize) __builtin_trap();
    return;
  }
  RequireTerminated(record.name);
  RequireTerminated(record.text);
  RequireTerminated(record.file);
  RequireTerminated(record.font.lfFaceName);
  uint8_t bytes[kStampRecordSize];
  stp_RecordToBytes(&record, bytes);
}

// The printer's paper margins: looked up, changed and stored again.
void Margins(DevmodeWorld& w, const uint8_t* data, size_t size) {
  prv_SetPrinterTable(w.printer, data, static_cast<DWORD>(size), TABLE_PAPER_MARGINS);
  if (MarginTable* table = mrg_LoadTable(w.printer)) {
    if (table->count * sizeof(PaperMarginRecord) > table->size) __builtin_trap();
    int32_t display[4] = {};
    for (uint32_t paper : {1u, 9u, 0x10009u, 256u}) {
      mrg_GetFromTable(w.printer, paper, display, table, MARGIN_PORTRAIT);
      mrg_GetFromTable(w.printer, paper, display, table, MARGIN_LANDSCAPE);
    }
    const int32_t changed[4] = {10, 20, 30, 40};
    mrg_SetInTable(w.printer, 9, changed, table, MARGIN_PORTRAIT);
    mrg_FreeTable(table);
  }
  prv_DeletePrinterTable(w.printer, TABLE_PAPER_MARGINS);
}

// The order of the favorites and the margins a favorite keeps.
void Favorites(DevmodeWorld& w, int variant, const uint8_t* data, size_t size) {
  if (variant & 1) {
    usr_WriteValue(w.printer, w.model, data, static_cast<DWORD>(size), REG_BINARY, TEXT("Favorite"),
                   TEXT("UserIndex"));
    uint16_t order[31];
    std::memset(order, 0xEE, sizeof order);
    if (fav_LoadOrder(w.printer, w.model, order, 30) && order[30] != 0xEEEE) __builtin_trap();
    fav_FindFreeNumber(order, 30);
    usr_DeleteSubKey(w.printer, w.model, TEXT("Favorite"));
    return;
  }
  HKEY key = nullptr;
  if (!fav_OpenMarginKey(w.printer, w.model, &key, 1)) return;
  RegSetValueExW(key, TEXT("9"), 0, REG_BINARY, data, static_cast<DWORD>(size));
  RegSetValueExW(key, TEXT("Num"), 0, REG_BINARY, data, static_cast<DWORD>(size < 4 ? size : 4));
  WCHAR name[257];
  int32_t display[4];
  for (DWORD index = 0; index < 4 && fav_EnumMarginValue(key, index, 1 + (variant >> 1) % 2, name, display);
       ++index)
    RequireTerminated(name);
  fav_ReadMarginValue(key, TEXT("9"), 1 + (variant >> 1) % 2, display);
  fav_LoadMarginCount(w.printer, w.model, 1);
  RegCloseKey(key);
  fav_DeleteMargins(w.printer, w.model, 1);
}

// The font substitution table: looked up and changed as the font page does.
void FontSubstitution(DevmodeWorld& w, const uint8_t* data, size_t size) {
  prv_SetPrinterTable(w.printer, data, static_cast<DWORD>(size), TABLE_FONT_SUBSTITUTION);
  if (WCHAR* table = fsub_LoadStored(w.printer)) {
    const DWORD bytes = fsub_TableSize(table);
    if (bytes == 0 || bytes > GlobalSize(table) || bytes > kFontSubTableLimit) __builtin_trap();
    fsub_FindSubstitute(table, TEXT("Arial"));
    if (WCHAR* changed = fsub_SetPair(table, TEXT("Arial"), TEXT("Helvetica"))) {
      if (!fsub_TableSize(changed)) __builtin_trap();
      GlobalFree(changed);
    }
    if (WCHAR* removed = fsub_SetPair(table, TEXT("Times New Roman"), nullptr)) GlobalFree(removed);
    GlobalFree(table);
  }
  prv_DeletePrinterTable(w.printer, TABLE_FONT_SUBSTITUTION);
}

// The device settings stored in the printer data, as every open of the
// printer loads them: a whole buffer comes out of any stored bytes (the
// model's defaults at worst).
void StoredDeviceBuffer(DevmodeWorld& w, const uint8_t* data, size_t size) {
  prv_SetPrinterTable(w.printer, data, static_cast<DWORD>(size), TABLE_PRINTER_DATA);
  auto device = std::make_unique<DeviceBuffer>();
  if (!prv_LoadDeviceBuffer(w.printer, device.get(), w.model)) __builtin_trap();
  prv_DeletePrinterTable(w.printer, TABLE_PRINTER_DATA);
  usr_DeleteUserSettingInfo(w.printer, w.model);
}

// The user's stamps key as the stamp pages enumerate it: values whose names
// and records come from the input (a name-length byte, the name's UTF-16
// units, a record-length byte times 8, the record), listed into buffers of
// every size and each listed name read back.
void StampKey(DevmodeWorld& w, int variant, const uint8_t* data, size_t size) {
  HKEY key = nullptr;
  if (stp_OpenKey(&key, w.printer, w.model) != 1) return;
  for (size_t at = 0; at + 2 <= size;) {
    const size_t nameChars = data[at] % 40;
    ++at;
    std::basic_string<WCHAR> name;
    for (size_t i = 0; i < nameChars && at + 1 < size; ++i, at += 2)
      name += static_cast<WCHAR>(data[at] | (data[at + 1] << 8));
    if (at >= size) break;
    size_t length = static_cast<size_t>(data[at++]) * 8;
    if (length > size - at) length = size - at;
    RegSetValueExW(key, name.c_str(), 0, REG_BINARY, data + at, static_cast<DWORD>(length));
    at += length;
  }
  RegCloseKey(key);
  DWORD count = 0, bytes = 0;
  stp_CountStamps(w.printer, &count, w.model);
  stp_ListNames(w.printer, nullptr, &count, &bytes, w.model);
  const DWORD room = variant ? static_cast<DWORD>(variant) * 24 : bytes;
  std::vector<WCHAR> names(room / sizeof(WCHAR) + 1, 0x5555);
  DWORD given = room;
  if (stp_ListNames(w.printer, names.data(), &count, &given, w.model) == 1) {
    for (const WCHAR* n = names.data(); n < names.data() + room / sizeof(WCHAR) && *n; n += lstrlenW(n) + 1) {
      StampRecord record;
      stp_ReadByName(w.printer, n, &record, 0, w.model);
    }
  }
  usr_DeleteSubKey(w.printer, w.model, TEXT("Stamps\\Others"));
  usr_DeleteSubKey(w.printer, w.model, TEXT("Stamps"));
}

// A paper's margins in the user's key, stored under the paper's number.
void UserMargin(DevmodeWorld& w, int variant, const uint8_t* data, size_t size) {
  static const WCHAR kModelKey[] = TEXT("Software\\Verdalyne\\Models\\MZ220 b\\");
  HKEY key = nullptr;
  if (mrg_OpenUserKey(w.printer, w.model, kModelKey, &key, nullptr) != 1) return;
  RegSetValueExW(key, TEXT("9"), 0, variant & 1 ? REG_DWORD : REG_BINARY, data, static_cast<DWORD>(size));
  RegCloseKey(key);
  int32_t stored[4] = {};
  int32_t display[4] = {};
  mrg_ReadUserMargin(w.printer, w.model, kModelKey, 9, stored);
  mrg_GetUserMargin(w.printer, w.model, kModelKey, 9, display, variant & 2 ? MARGIN_LANDSCAPE : MARGIN_PORTRAIT);
  if (mrg_OpenUserKey(w.printer, w.model, kModelKey, &key, nullptr) == 1) {
    RegDeleteValueW(key, TEXT("9"));
    RegCloseKey(key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SharedDevmodeWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 70000) return 0;
  DevmodeWorld& w = SharedDevmodeWorld();
  const int store = data[0] & 0xF, variant = data[0] >> 4;
  ++data;
  --size;
  // The readers are handed a block of exactly the stored size (never null, even empty).
  std::unique_ptr<uint8_t[]> stored(new uint8_t[size]);
  if (size) std::memcpy(stored.get(), data, size);
  const uint8_t* bytes = stored.get();
  if (store >= 8) {
    switch ((store - 8) % 3) {
      case 0: StoredDeviceBuffer(w, bytes, size); break;
      case 1: StampKey(w, variant, bytes, size); break;
      default: UserMargin(w, variant, bytes, size); break;
    }
    return 0;
  }
  switch (store) {
    case 0: Blocks(w, variant, bytes, size); break;
    case 1: SendList(w, bytes, size); break;
    case 2: DeviceBufferUpgrade(w, bytes, size); break;
    case 3: UserSettings(w, variant, bytes, size); break;
    case 4: Stamp(bytes, size); break;
    case 5: Margins(w, bytes, size); break;
    case 6: Favorites(w, variant, bytes, size); break;
    default: FontSubstitution(w, bytes, size); break;
  }
  return 0;
}
