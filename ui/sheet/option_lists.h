// Option lists: the values a list, range or text control offers for one
// setting, built from the setting's handler in the settings model or from
// the driver description data, with paper-size captions that carry the size
// of user-defined and custom papers, and the icons of options with pictures.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/option_list.h"

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;
struct SpecialValueRecord;

// What a setting's handler may need beyond the settings: the face names the
// font-name settings offer. May be null.
struct OptionListSources {
  const WCHAR* const* faceNames;
  int32_t faceCount;
};

// The stamp names handed to the stamp setting's handler.
struct StampNameList {
  int16_t count;
  WCHAR* names;  // double-NUL-terminated, GlobalAlloc
};

// A new filled list (opt_FreeList frees it), or null when the setting has no
// list, its handler refuses or memory is short.
OptionList* opt_BuildList(HANDLE printer, SettingsModel* model, uint16_t functionId, HMODULE resources,
                          const OptionListSources* sources, SettingsBuffer* settings, DeviceBuffer* device,
                          const uint32_t unitFlags[2]);
// The list with its header only (kind, count, caption), the setting's special
// record and, for the stamp setting, the stamp names (the caller frees them
// with GlobalFree). Null on failure, with nothing handed out.
OptionList* opt_CreateList(HANDLE printer, SettingsModel* model, uint16_t functionId, HMODULE resources,
                           const OptionListSources* sources, const SpecialValueRecord** special,
                           StampNameList* stampNames);
// Fills the entries of a created list. 1, or 0 (the caller frees the list).
int opt_FillEntries(SettingsModel* model, uint16_t functionId, OptionList* list, HMODULE resources,
                    const SpecialValueRecord* special, const OptionListSources* sources,
                    const StampNameList* stampNames, SettingsBuffer* settings, DeviceBuffer* device,
                    const uint32_t unitFlags[2]);
// Frees the caption, every entry's name, icon, palette and string value, the
// entries and the list. 1, 0 for null.
int opt_FreeList(OptionList* list);

// Accessors; all are safe on a null list and on one without entries.
int opt_GetListKind(const OptionList* list);
int opt_SetListKind(OptionList* list, uint16_t kind);
int opt_GetCount(const OptionList* list);
OptionEntry* opt_GetEntry(const OptionList* list, int i);
OptionEntry* opt_GetEntryAt(const OptionList* list, int i);
const WCHAR* opt_GetEntryName(const OptionList* list, int i);
// The 8-byte value cell of entry i, 0 out of range.
uint64_t opt_GetEntryValue(const OptionList* list, int i);
HPALETTE opt_GetEntryPalette(const OptionList* list, int i);
// The first entry whose name begins with the text (compared over the text's
// length), or null.
OptionEntry* opt_FindEntryByName(const OptionList* list, const WCHAR* text);
// The colour class of the settings core, unchanged.
int opt_GetColorClass(SettingsModel* model);
