// The document's stamp settings and the stamp store. Both directions move the
// same eleven settings at fixed transfer types and sizes; the check after a
// favorite was taken stores a new stamp, or asks which version wins when the
// stored one differs.
#include "ui/pages/stamp_settings.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/text_convert.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

// Strings of the check: caption, "differs" question, "stored" and "taken" notes.
constexpr int kIdsDiffers = 429;
constexpr int kIdsStored = 430;
constexpr int kIdsNameTaken = 431;

// One stamp setting: its transfer type and size and its place in the record.
struct StampField {
  uint16_t functionId;
  uint16_t type;
  uint16_t size;  // bytes; for a text its characters x 2 with the terminator
  uint16_t offset;
};

// In transfer order.
constexpr StampField kFields[] = {
    {297, DDMTYPE_STRING, 66, offsetof(StampRecord, name)},
    {299, DDMTYPE_STRING, 130, offsetof(StampRecord, text)},
    {301, DDMTYPE_DWORD, 4, offsetof(StampRecord, value301)},
    {1287, DDMTYPE_BOOL, 4, offsetof(StampRecord, value1287)},
    {302, DDMTYPE_WORD, 2, offsetof(StampRecord, value302)},
    {303, DDMTYPE_WORD, 2, offsetof(StampRecord, value303)},
    {1288, DDMTYPE_BOOL, 4, offsetof(StampRecord, value1288)},
    {300, DDMTYPE_WORD, 2, offsetof(StampRecord, value300)},
    {304, DDMTYPE_LOGFONT, 92, offsetof(StampRecord, font)},
    {1856, DDMTYPE_WORD, 2, offsetof(StampRecord, value1856)},
    {1857, DDMTYPE_STRING, 522, offsetof(StampRecord, file)},
};
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW layout");

// Reads one setting into its record field: a text cut to the field and
// terminated, the font whole, a number in the field's width.
bool ReadField(const StampField& f, SettingsBuffer* settings, DeviceBuffer* device, StampRecord* record) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(f.functionId, settings, device, &type, &length, cell) != ITEM_OK) return false;
  auto* at = reinterpret_cast<uint8_t*>(record) + f.offset;
  if (f.type == DDMTYPE_STRING || f.type == DDMTYPE_LOGFONT) {
    if (type != f.type) return false;
    const void* data = nullptr;
    std::memcpy(&data, cell, sizeof data);
    if (!data) return false;
    if (f.type == DDMTYPE_LOGFONT) {
      if (length < f.size) return false;
      std::memcpy(at, data, f.size);
      return true;
    }
    // The cell's text may lack a terminator within its length: never read past it.
    const int fieldChars = f.size / 2;
    const int available = static_cast<int>(length / 2);
    const int chars = txt_BoundedLength(static_cast<const WCHAR*>(data), available < fieldChars ? available : fieldChars);
    const int kept = chars < fieldChars ? chars : fieldChars - 1;
    std::memcpy(at, data, kept * sizeof(WCHAR));
    std::memset(at + kept * sizeof(WCHAR), 0, (fieldChars - kept) * sizeof(WCHAR));
    return true;
  }
  uint32_t value = 0;
  if (!ddm_ReadUIntByType(cell, type, &value)) return false;
  if (f.size == 2) {
    const uint16_t narrow = static_cast<uint16_t>(value);
    std::memcpy(at, &narrow, 2);
  } else {
    std::memcpy(at, &value, 4);
  }
  return true;
}

bool WriteField(const StampField& f, const StampRecord& record, SettingsBuffer* settings, DeviceBuffer* device) {
  const auto* at = reinterpret_cast<const uint8_t*>(&record) + f.offset;
  if (f.type == DDMTYPE_STRING || f.type == DDMTYPE_LOGFONT) {
    const void* data = at;
    return ddm_SetValue(f.functionId, settings, device, f.type, f.size, &data) == ITEM_OK;
  }
  uint8_t cell[8] = {};
  std::memcpy(cell, at, f.size);
  return ddm_SetValue(f.functionId, settings, device, f.type, f.size, cell) == ITEM_OK;
}

int Show(HWND window, UINT type, int textId) {
  return uiu_ShowSheetMessage(window, type, textId, nullptr);
}

}  // namespace

int stpui_RecordFromSettings(HWND, SettingsModel*, SettingsBuffer* settings, DeviceBuffer* device, StampRecord* out) {
  if (!settings || !out) return 0;
  StampRecord record{};
  for (const StampField& f : kFields)
    if (!ReadField(f, settings, device, &record)) return 0;
  *out = record;
  return 1;
}

int stpui_LoadStamp(const WCHAR* name, HWND window, int mode, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device) {
  if (!settings || !device) return -1;
  if (name && !name[0]) name = nullptr;
  SheetState* state = dlg_GetSheetState(window);
  HANDLE printer = state ? state->printer : nullptr;
  StampRecord record{};
  if (stp_ReadByName(printer, mode == 0 ? nullptr : name, &record, 0, model) != STP_OK) return -3;
  if (mode == 0) {
    record.name[0] = 0;
    record.text[0] = 0;
  }
  // A stamp is taken whole: the settings change only when every one was written.
  auto newSettings = std::make_unique<SettingsBuffer>(*settings);
  auto newDevice = std::make_unique<DeviceBuffer>(*device);
  for (const StampField& f : kFields)
    if (!WriteField(f, record, newSettings.get(), newDevice.get())) return -1;
  *settings = *newSettings;
  *device = *newDevice;
  return 0;
}

int stpui_SyncDocumentStamp(HWND window) {
  SheetState* state = dlg_GetSheetState(window);
  SettingsModel* model = state ? state->model : nullptr;
  if (!state || !model) return 0;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!dlg_GetPageSettings(window, &settings, &device)) return 1;
  StampRecord record{};
  if (!stpui_RecordFromSettings(window, model, settings, device, &record) || !record.name[0]) return 1;
  switch (stp_CompareStored(state->printer, &record, model)) {
    case STP_OK:
      return 1;
    case STP_NOT_STORED:
      if (stp_CheckName(state->printer, record.name, model, 0) == STP_OK) {
        // "Stored" is said only of a stamp the store took.
        if (stp_Write(state->printer, &record, model) != STP_OK) return 0;
        Show(window, MB_ICONWARNING, kIdsStored);
        return 1;
      }
      Show(window, MB_ICONWARNING, kIdsNameTaken);
      return stpui_LoadStamp(nullptr, window, 0, model, settings, device) == 0 ? 1 : 0;
    case STP_DIFFERENT:
      switch (Show(window, MB_ICONQUESTION | MB_YESNO, kIdsDiffers)) {
        case IDYES:
          return stp_Write(state->printer, &record, model) == STP_OK ? 1 : 0;
        case IDNO:
          return stpui_LoadStamp(record.name, window, 1, model, settings, device) == 0 ? 1 : 0;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
