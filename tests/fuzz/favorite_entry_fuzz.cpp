// Fuzz target: a favorite read back from the user's registry key of the
// printer (the values "DEVMODE", "Name", "Comment" and "Flag" of
// "Favorite\UserSel03", each of any type and size, or missing), as the
// favorites page and the export load it, on the sample model's printer
// "Office"; a favorite stored for another model brings this model's presets
// in again. Input: for each of the four values a type byte (255: missing), a
// u16 length and its bytes.
//
// Checked: a load fills the name and comment within their buffers (each a
// heap block of exactly its size) and ends them; a favorite that loaded,
// stored again as the favorites page stores it, loads back as the same
// settings, name, comment and flag.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/favorites.h"
#include "core/user_store.h"
#include "tests/fuzz/devmode_world.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kSlots = 30;
constexpr int kNameChars = 33, kCommentChars = 256;
const WCHAR kKey[] = TEXT("Favorite\\UserSel03");
const WCHAR* const kValues[] = {TEXT("DEVMODE"), TEXT("Name"), TEXT("Comment"), TEXT("Flag")};

struct Loaded {
  int result = 0;
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<WCHAR[]> name{new WCHAR[kNameChars]};
  std::unique_ptr<WCHAR[]> comment{new WCHAR[kCommentChars]};
  DWORD flag = 0xEEEEEEEE;

  Loaded(DevmodeWorld& w, int number) {
    std::memset(name.get(), 0xA5, kNameChars * sizeof(WCHAR));
    std::memset(comment.get(), 0xA5, kCommentChars * sizeof(WCHAR));
    auto device = std::make_unique<DeviceBuffer>(*w.device);
    result = fav_LoadEntry(w.printer, w.model, w.defaults.get(), device.get(), number, settings.get(), name.get(),
                           kNameChars, comment.get(), kCommentChars, &flag, kSlots);
  }
  static bool Ended(const WCHAR* text, int chars) {
    for (int i = 0; i < chars; ++i)
      if (!text[i]) return true;
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DevmodeWorld& w = SharedDevmodeWorld();
  if (size > 16384) return 0;
  usr_DeleteSubKey(w.printer, w.model, TEXT("Favorite"));
  size_t at = 0;
  auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  for (int v = 0; v < 4; ++v) {
    const uint8_t type = byte();
    size_t length = byte();
    length |= static_cast<size_t>(byte()) << 8;
    if (length > size - at) length = size - at;
    if (type != 255) {
      std::vector<BYTE> value(data + at, data + at + length);
      usr_WriteValue(w.printer, w.model, value.empty() ? nullptr : value.data(), static_cast<DWORD>(value.size()),
                     type % 12, kKey, kValues[v]);
    }
    at += length;
  }

  Loaded first(w, 3);
  if (first.result == 1) {
    Check(Loaded::Ended(first.name.get(), kNameChars) && Loaded::Ended(first.comment.get(), kCommentChars));
    // Stored again as a favorite of this printer, it loads back unchanged.
    Check(fav_SaveEntry(w.printer, w.model, 4, first.settings.get(), first.name.get(), first.comment.get(),
                        &first.flag) == 1);
    Loaded again(w, 4);
    Check(again.result == 1);
    Check(std::memcmp(again.settings->bytes, first.settings->bytes, sizeof first.settings->bytes) == 0);
    Check(std::u16string(again.name.get()) == first.name.get() &&
          std::u16string(again.comment.get()) == first.comment.get() && again.flag == first.flag);
  }
  usr_DeleteSubKey(w.printer, w.model, TEXT("Favorite"));
  return 0;
}
