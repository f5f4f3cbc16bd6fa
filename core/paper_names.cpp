// Names of custom paper slots, from the resource file's text.
#include "core/message_format.h"
#include "core/module_state.h"
#include "core/units_paper.h"

namespace {
constexpr UINT kCustomPaperName = 16;
constexpr int kMaxCustomName = 32;
// Characters of a spooler form's name.
constexpr int kFormNameChars = 31;
}  // namespace

int paper_GetCustomName(int slot, WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  WCHAR name[kMaxCustomName + 1];
  int length = LoadStringW(mod_GetResDll(), kCustomPaperName, name, kMaxCustomName + 1);
  if (length <= 0) {
    static const WCHAR kFallback[] = TEXT("Custom");
    for (length = 0; kFallback[length]; ++length) name[length] = kFallback[length];
  }
  // The text may carry a sample number ("Custom2"); the slot's own number replaces it.
  while (length > 0 && name[length - 1] >= '0' && name[length - 1] <= '9') --length;
  name[length] = 0;
  mod_FormatPositional(buffer, capacity, TEXT("%s%d"), static_cast<const WCHAR*>(name), slot + 1);
  return 1;
}

int paper_GetCustomFormName(int slot, WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  WCHAR name[kMaxCustomName + 16];
  if (!paper_GetCustomName(slot, name, kMaxCustomName + 16)) return 0;
  // The stem gives way to the number, so every slot keeps its own name
  // within a form name's characters.
  int length = 0;
  while (name[length]) ++length;
  int digits = 0;
  while (digits < length && name[length - 1 - digits] >= '0' && name[length - 1 - digits] <= '9') ++digits;
  int room = capacity - 1 < kFormNameChars ? capacity - 1 : kFormNameChars;
  if (length > room) {
    const int stem = room - digits > 0 ? room - digits : 0;
    for (int i = 0; i < digits; ++i) name[stem + i] = name[length - digits + i];
    length = stem + digits;
    name[length] = 0;
  }
  if (length > capacity - 1) length = capacity - 1;
  for (int i = 0; i < length; ++i) buffer[i] = name[i];
  buffer[length] = 0;
  return 1;
}
