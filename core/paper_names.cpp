// Names of custom paper slots, from the resource file's text.
#include "core/message_format.h"
#include "core/module_state.h"
#include "core/units_paper.h"

namespace {
constexpr UINT kCustomPaperName = 16;
constexpr int kMaxCustomName = 32;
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
