// The input-tray icon strip, the information panel's record and tools, and
// the printer picture's handler.
#include "ui/controls/icon_strip.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/option_list.h"
#include "core/settings_model.h"
#include "core/units_paper.h"
#include "ui/controls/info_panel.h"
#include "ui/controls/picture_controls.h"
#include "ui/sheet/bitmap_static.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/tooltips.h"

const TrayRow kTrayTable[kTrayRows] = {
    {1, 0x1, 4609, 4609},       {3, 0x2, 4610, 4610},       {2, 0x4, 4611, 4611},       {257, 0x8, 4612, 4612},
    {261, 0x10, 4614, 4614},    {262, 0x20, 4615, 4615},    {11, 0x40, 4616, 4097},     {265, 0x80, 4617, 4617},
    {266, 0x100, 4618, 4618},   {267, 0x200, 4619, 4619},   {4, 0x800, 4613, 4613},     {272, 0x1000, 4621, 4621},
    {271, 0x2000, 4622, 4621},
};

namespace {

constexpr uint16_t kSourcePseudoItem = 32770;
constexpr uint16_t kBypassSource = 4;
constexpr uint16_t kBypassNames = 265;
constexpr uint32_t kCodeFeature = 0x80000000u;
constexpr int32_t kPanelReference = 3620;
constexpr DWORD kClientEdge = 0x200;
constexpr int kPanelTipWidth = 256;

// The sources whose input-source records set a bit of the mask (rows 272 and 271 are never set).
bool MaskBit(uint16_t source, uint32_t* bit) {
  for (const TrayRow& row : kTrayTable)
    if (row.source == source && row.source != 272 && row.source != 271) return *bit = row.bit, true;
  return false;
}

IconStrip* StripOf(HWND page) { return static_cast<IconStrip*>(dlg_GetIconStrip(dlg_GetSheetState(page))); }

// Appends `text` to `out` (capacity characters with its terminator), cutting what does not fit.
void AppendCut(WCHAR* out, int capacity, const WCHAR* text) {
  const int used = lstrlenW(out);
  if (!text || used >= capacity - 1) return;
  lstrcpynW(out + used, text, capacity - used);
}

// The name of a setting's current value in its option list (built into the
// sheet's cache when missing, and released again), into out.
bool ValueName(HWND page, SettingsModel* model, uint16_t id, WCHAR* out, int capacity) {
  out[0] = 0;
  OptionList* list = nullptr;
  if (opt_AcquireList(page, dlg_GetResourceModule(), model, id, nullptr, &list) != 0 || !list) return false;
  const WCHAR* name = nullptr;
  const bool ok = opt_GetValueName(dlg_GetSheetContext(page), id, &name) && name;
  if (ok) lstrcpynW(out, name, capacity);
  opt_ReleaseList(page, id);
  return ok;
}

// The name of the entry with value `value` in a setting's option list.
bool EntryName(HWND page, SettingsModel* model, uint16_t id, uint32_t value, WCHAR* out, int capacity) {
  out[0] = 0;
  OptionList* list = nullptr;
  if (opt_AcquireList(page, dlg_GetResourceModule(), model, id, nullptr, &list) != 0 || !list) return false;
  bool found = false;
  for (int32_t i = 0; list->entries && i < list->count && !found; ++i) {
    uint32_t v = 0;
    if (list->entries[i].name && ddm_ReadUIntByType(list->entries[i].value, static_cast<uint16_t>(list->valueType), &v) &&
        v == value) {
      lstrcpynW(out, list->entries[i].name, capacity);
      found = true;
    }
  }
  opt_ReleaseList(page, id);
  return found;
}

}  // namespace

int lst_TrayMaskFromDdd(SettingsModel* model, uint32_t* mask) {
  if (!mask) return 0;
  *mask = 0;
  if (!model) return 0;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    const int rc = ddd_GetRecordByOrdinal(0, model->main, model->linked, 5, ordinal, &record);
    if (rc == DDD_ENOTFOUND) return 1;
    if (rc != DDD_OK) return 0;
    uint32_t bit = 0;
    if (MaskBit(static_cast<const DddRangeRecord*>(record)->value, &bit)) *mask |= bit;
    ddd_FreeRecord(&record);
  }
}

int lst_TrayIconRect(SettingsModel* model, const TrayRow* row, const RECT* picture, RECT* out) {
  if (!model || !row || !picture || !out) return 0;
  uint16_t kind = 0;
  DddRecord* item = nullptr;
  if (ddd_GetItem(1, model->main, model->linked, row->positionItem, nullptr, &kind, &item) != DDD_OK || !item) return 0;
  // The first option of the tray's item that names a position record.
  int found = 0;
  const uint16_t count = static_cast<const DddItemRecord*>(item)->options.count;
  for (uint16_t n = 1; n <= count && !found; ++n) {
    DddRecord* option = nullptr;
    uint16_t optionKind = 0;
    if (ddd_GetItemOption(1, 0, model->main, model->linked, item, n, &optionKind, &option) != DDD_OK) break;
    const auto* o = static_cast<const DddOptionRecord*>(option);
    DddRecord* pair = nullptr;
    if (o->targetKind == 17 && ddd_ReadRecord(1, model->main, model->linked, 17, o->targetKey, 0, &pair) == DDD_OK) {
      const auto* p = static_cast<const DddPairRecord*>(pair);
      *out = RECT{picture->left + p->first.x, picture->top + p->first.y, picture->left + p->second.x,
                  picture->top + p->second.y};
      found = 1;
      ddd_FreeRecord(&pair);
    }
    ddd_FreeRecord(&option);
  }
  ddd_FreeRecord(&item);
  return found;
}

int lst_TrayTextKind(SettingsModel* model, uint16_t source, int32_t paperSize, int32_t media,
                     const uint32_t features[3]) {
  if (!model) return 1;
  uint16_t kind = 0;
  DddRecord* record = nullptr;
  if (ddd_GetItem(1, model->main, model->linked, kSourcePseudoItem, &source, &kind, &record) != DDD_OK || !record)
    return 1;
  int code = -1;
  for (uint16_t n = 0;; ++n) {
    uint16_t size = 0;
    if (ddd_GetListEntry(record, n, &size) != DDD_OK) break;
    if (size != static_cast<uint16_t>(paperSize)) continue;
    uint16_t c = 0;
    if (ddd_GetListEntryId(record, n, &c) == DDD_OK) code = c;
    break;
  }
  ddd_FreeRecord(&record);
  const bool feature = features && (features[0] & kCodeFeature);
  switch (code) {
    case 3: return 2;
    case 1: case 2:
      if ((code == 1 && feature) || (code == 2 && !feature)) return media == 2 ? 2 : 1;
      return 1;
    case 0: return 3;
  }
  return 1;
}

int lst_TrayPaperText(HWND page, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                      uint16_t source, WCHAR* out, int capacity) {
  if (!out || capacity < 1) return 0;
  out[0] = 0;
  WORD ids[TRAY_ITEM_COUNT] = {};
  if (!model || !paper_GetTrayItemIds(source, ids)) return 0;
  const uint16_t sizeId = ids[TRAY_ITEM_PAPER_SIZE], mediaId = ids[2];
  int32_t size = 0, media = 0;
  if (!ddm_GetIntValue(sizeId, settings, device, &size) || !ddm_GetIntValue(mediaId, settings, device, &media))
    return 0;
  SheetState* state = dlg_GetSheetState(page);
  const int kind = lst_TrayTextKind(model, source, size, media, state ? state->featureWords : nullptr);
  if (kind == 2 || kind == 3) {
    // Two value names joined; what does not fit the tool's slot is cut.
    WCHAR first[kTrayTextChars], second[kTrayTextChars];
    if (!ValueName(page, model, sizeId, first, kTrayTextChars) || !ValueName(page, model, mediaId, second, kTrayTextChars))
      return 0;
    AppendCut(out, capacity, first);
    AppendCut(out, capacity, second);
    return 1;
  }
  int code = 0;
  DddRecord* option = ddm_GetOption(model, sizeId, 1, &code);
  const void* value = nullptr;
  const WCHAR* name = nullptr;
  uint16_t type = 0;
  const bool ok = option && ddm_GetOptionFields(model, option, &value, &name, &type, nullptr) && name;
  if (ok) lstrcpynW(out, name, capacity);
  if (option) ddm_FreeOption(option);
  return ok ? 1 : 0;
}

int lst_IconStripCreate(HWND page) {
  SheetState* state = dlg_GetSheetState(page);
  if (!state) return 0;
  if (dlg_GetIconStrip(state)) return 1;
  auto* strip = static_cast<IconStrip*>(GlobalAlloc(GPTR, sizeof(IconStrip)));
  if (!strip) return 0;
  strip->tooltip = dlg_GetTooltipWindow(state, PAGE_KIND_SHEET_TAB);
  if (!lst_TrayMaskFromDdd(state->model, &strip->trayMask) || !strip->tooltip) {
    GlobalFree(strip);
    return 0;
  }
  dlg_SetIconStrip(state, strip);
  return 1;
}

int lst_IconStripAddTools(HWND page) {
  IconStrip* strip = StripOf(page);
  if (!strip) return 0;
  for (const TrayRow& row : kTrayTable)
    if (strip->trayMask & row.bit) lst_TooltipAddTool(page, strip->tooltip, row.source, TTF_SUBCLASS, TEXT(""));
  return 1;
}

int lst_IconStripUpdate(MessageContext* context, HWND page) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  SettingsModel* model = dlg_GetPageSettingsModel(page);
  IconStrip* strip = StripOf(page);
  HWND picture = GetDlgItem(page, kPrinterPictureId);
  (void)context;
  if (!strip || !model || !picture || !dlg_GetPageSettings(page, &settings, &device)) return 0;
  RECT area{};
  GetWindowRect(picture, &area);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
  for (int i = 0; i < kTrayRows; ++i) {
    const TrayRow& row = kTrayTable[i];
    if (!(strip->trayMask & row.bit)) continue;
    int32_t installed = 0;
    if (!ddm_GetIntValue(row.installed, settings, device, &installed)) return 0;
    RECT place{};
    if (installed) {
      if (!lst_TrayIconRect(model, &row, &area, &place)) return 0;
      WCHAR* text = strip->texts[i];
      const bool named = row.source == kBypassSource
                             ? EntryName(page, model, kBypassNames, kBypassSource, text, kTrayTextChars)
                             : lst_TrayPaperText(page, model, settings, device, row.source, text, kTrayTextChars) != 0;
      if (!named) return 0;
      lst_TooltipSetText(page, strip->tooltip, row.source, TTF_SUBCLASS, text);
    }
    lst_TooltipSetRect(page, strip->tooltip, row.source, TTF_SUBCLASS, &place);
  }
  return 1;
}

void lst_IconStripFree(SheetState* state) {
  if (void* strip = dlg_GetIconStrip(state)) {
    GlobalFree(strip);
    dlg_SetIconStrip(state, nullptr);
  }
}

int lst_InfoPanelCreate(MessageContext* context) {
  if (!context) return 0;
  SheetState* state = dlg_GetSheetState(context->window);
  if (!state) return 0;
  auto* panel = static_cast<InfoPanelLines*>(dlg_GetInfoPanel(state));
  if (!panel) {
    panel = static_cast<InfoPanelLines*>(GlobalAlloc(GPTR, sizeof(InfoPanelLines)));
    if (!panel) return 0;
    dlg_SetInfoPanel(state, panel);
  }
  HWND tooltip = dlg_GetTooltipWindow(state, context->kind);
  if (!tooltip) {
    tooltip = lst_CreateTooltip(context->window, kPanelTipWidth);
    dlg_SetTooltipWindow(state, context->kind, tooltip);
  }
  for (int j = 0; j < kInfoPanelLines; ++j)
    lst_TooltipAddTool(context->window, tooltip, kInfoFirstTool + static_cast<UINT_PTR>(j), TTF_SUBCLASS,
                       panel->lines[j].text);
  return 1;
}

int lst_InfoPanelFree(SheetState* state) {
  if (void* panel = dlg_GetInfoPanel(state)) {
    GlobalFree(panel);
    dlg_SetInfoPanel(state, nullptr);
  }
  return 1;
}

int32_t pic_PrinterPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_INITDIALOG) {
    SettingsModel* model = dlg_GetPageSettingsModel(context->window);
    const bool kind3or4 = model && ddd_IsProductKind3Or4(model->main);
    uiu_CreateBitmapStatic(context->window, record->controlId, kPanelReference, nullptr, kind3or4 ? 0 : kClientEdge);
    if (!kind3or4) lst_InfoPanelCreate(context);
  }
  const int32_t result = pic_PictureControlHandler(context, message, wParam, lParam, record, extra);
  // The panel's lines follow the settings whenever the picture is shown again;
  // a page without a panel (product kinds 3 and 4) has nothing to update.
  const bool activated = message == WM_NOTIFY && lParam &&
                         reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE);
  if ((activated || message == UM_REFRESH_CONTROL) && dlg_GetInfoPanel(dlg_GetSheetState(context->window)))
    info_UpdatePanel(context, record->controlId);
  return result;
}
