// The information panel's lines and tools. The lines are rebuilt from a
// snapshot of the working settings whenever the printer picture is shown or
// refreshed; nothing is kept between updates but the texts the tools show.
#include "ui/controls/info_panel.h"

#include <commctrl.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/driver_files.h"
#include "core/item_engine.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/tooltips.h"

namespace {

constexpr UINT kIdsStamp = 481, kIdsAnnotation = 5122, kIdsSeparator = 5314, kIdsJoiner = 5315, kIdsOn = 5316;
constexpr uint32_t kFeatureSpecialPages = 0x8000000;
constexpr int kCell = 32, kColumnStep = 34, kColumnInset = 2, kRows = 4;

bool AppendString(InfoPanelLine* line, UINT id) {
  WCHAR text[kInfoLineChars] = {};
  HMODULE resources = mod_GetResDll();
  if (!resources || LoadStringW(resources, id, text, kInfoLineChars) <= 0) return false;
  uiu_AppendBounded(line->text, text, kInfoLineChars);
  return true;
}

// An option's number read within the bytes the driver data gives it; -1 << 40
// (matching no setting) for a text, a missing value or one shorter than its type.
int64_t OptionNumber(const DddRecord* option, const void* value, uint16_t type) {
  constexpr int64_t kNone = -(int64_t{1} << 40);
  const uint32_t bytes = ddm_NumericTypeSize(type);
  if (!value || !bytes || bytes > 8 || static_cast<const DddOptionRecord*>(option)->value.length < bytes) return kNone;
  uint8_t cell[8] = {};
  std::memcpy(cell, value, bytes);
  int32_t number = 0;
  return ddm_ReadIntByType(cell, type, &number) ? number : kNone;
}

void Clear(InfoPanelLine* line) {
  line->shown = 0;
  line->text[0] = 0;
}

// Pieces of one line: each after the first is preceded by the joiner.
struct LineBuilder {
  SettingsModel* model;
  InfoPanelLine* line;
  bool ok = true;
  bool any = false;

  void Piece(uint16_t functionId, int32_t value, uint16_t type) {
    if (!ok) return;
    if (any && !info_AppendJoiner(line)) {
      ok = false;
      return;
    }
    if (!info_AppendSetting(model, line, functionId, value, type)) ok = false;
    any = true;
  }
  int Finish() {
    if (!ok) {
      Clear(line);
      return 0;
    }
    line->shown = line->text[0] ? 1 : 0;
    return 1;
  }
};

int BuildLine3(SettingsModel* model, const IllustrationSettings* s, InfoPanelLine* line) {
  LineBuilder b{model, line};
  if (s->stampName && s->stampName[0]) {
    b.ok = AppendString(line, kIdsStamp) && AppendString(line, kIdsSeparator);
    if (b.ok) uiu_AppendBounded(line->text, s->stampName, kInfoLineChars);
    b.any = true;
  }
  if (b.ok && s->annotation) {
    b.ok = (!b.any || info_AppendJoiner(line)) && AppendString(line, kIdsAnnotation) &&
           AppendString(line, kIdsSeparator) && AppendString(line, kIdsOn);
    b.any = true;
  }
  if (s->s339 == 1) b.Piece(339, 1, DDMTYPE_BYTE);
  return b.Finish();
}

}  // namespace

int info_AppendJoiner(InfoPanelLine* line) { return line && AppendString(line, kIdsJoiner) ? 1 : 0; }

int info_AppendSetting(SettingsModel* model, InfoPanelLine* line, uint16_t functionId, int32_t value,
                       uint16_t valueType) {
  if (!model || !line) return 0;
  uint16_t type = 0, count = 0;
  WCHAR* name = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  if (!ddm_GetItemInfo(model, functionId, &type, &count, &name, &item, &code)) return 0;
  ddm_FreeItem(item);
  if (name) {
    uiu_AppendBounded(line->text, name, kInfoLineChars);
    GlobalFree(name);
  }
  if (!AppendString(line, kIdsSeparator)) return 0;
  // The value as the setting's type holds it; each option is read in its own
  // type, so an option stored narrower than the setting is never over-read.
  uint8_t cell[8] = {};
  int32_t wanted = 0;
  if (!ddm_StoreByType(cell, valueType, static_cast<uint32_t>(value)) || !ddm_ReadIntByType(cell, valueType, &wanted))
    return 0;
  for (uint16_t i = 1; i <= count; ++i) {
    DddRecord* option = ddm_GetOption(model, functionId, i, &code);
    const void* optionValue = nullptr;
    const WCHAR* optionName = nullptr;
    uint16_t optionType = 0;
    const bool matches = option && ddm_GetOptionFields(model, option, &optionValue, &optionName, &optionType, nullptr) &&
                         OptionNumber(option, optionValue, optionType) == static_cast<int64_t>(wanted);
    if (matches) {
      WCHAR shown[kInfoLineChars] = {};
      ctl_TextBeforeLastCr(optionName ? optionName : TEXT(""), shown, kInfoLineChars);
      uiu_AppendBounded(line->text, shown, kInfoLineChars);
    }
    ddm_FreeOption(option);
    if (matches) return 1;
  }
  return 0;
}

int info_BuildLine(SettingsModel* model, const IllustrationSettings* s, int j, bool specialPages, bool faxJob,
                   InfoPanelLine* line) {
  if (!line) return 0;
  Clear(line);
  if (!model || !s) return 0;
  if (j == 3) return BuildLine3(model, s, line);
  LineBuilder b{model, line};
  switch (j) {
    case 0:
      b.Piece(7, s->orientation, DDMTYPE_WORD);
      if (s->s437) b.Piece(437, s->s437, DDMTYPE_BYTE);
      break;
    case 1:
      if (!faxJob && s->collate) b.Piece(18, 1, DDMTYPE_BOOL);
      break;
    case 2:
      if (s->s1313) b.Piece(1313, s->s1313, DDMTYPE_BOOL);
      if (specialPages) {
        if (s->s404 == 1) b.Piece(404, 1, DDMTYPE_WORD);
        if (s->s405 == 1) b.Piece(405, 1, DDMTYPE_WORD);
        if (s->s406 == 1) b.Piece(406, 1, DDMTYPE_WORD);
      } else if (s->s332) {
        b.Piece(332, s->s332, DDMTYPE_BYTE);
      }
      if (s->s458 == 1) b.Piece(458, 1, DDMTYPE_BYTE);
      break;
    case 4:
      if (s->staplePosition == 9 || s->staplePosition == 10) b.Piece(320, s->staplePosition, DDMTYPE_WORD);
      if (s->punch == 5) b.Piece(341, 5, DDMTYPE_WORD);
      if (s->s1330) b.Piece(1330, s->s1330, DDMTYPE_BOOL);
      break;
    case 5:
      if (s->s448) b.Piece(448, s->s448, DDMTYPE_BYTE);
      break;
    default:
      return 0;
  }
  return b.Finish();
}

int info_BuildLines(HWND window, SettingsBuffer* settings, DeviceBuffer* device, InfoPanelLines* lines) {
  if (!lines) return 0;
  SettingsModel* model = dlg_GetPageSettingsModel(window);
  IllustrationSettings s{};
  if (!model || pic_CollectIllustrationSettings(settings, device, window, &s) != ILL_SNAPSHOT_OK) {
    for (InfoPanelLine& line : lines->lines) Clear(&line);
    return 0;
  }
  const bool specialPages = uiu_HasDriverFeature(dlg_GetSheetState(window), kFeatureSpecialPages) != 0;
  const bool faxJob = ddd_IsFaxJob(model->main, settings) != 0;
  int ok = 1;
  for (int j = 0; j < kInfoPanelLines; ++j)
    if (!info_BuildLine(model, &s, j, specialPages, faxJob, &lines->lines[j])) ok = 0;
  return ok;
}

RECT info_ToolRect(const RECT& panel, int j, bool shown) {
  RECT r{};
  if (!shown) return r;
  r.left = panel.left + (j / kRows) * kColumnStep + kColumnInset;
  r.top = panel.top + (j % kRows) * kCell;
  r.right = r.left + kCell;
  r.bottom = r.top + kCell;
  return r;
}

int info_UpdatePanel(MessageContext* context, int32_t panelId) {
  if (!context) return 0;
  SheetState* state = dlg_GetSheetState(context->window);
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!state || !dlg_GetPageSettings(context->window, &settings, &device)) return 0;
  auto* lines = static_cast<InfoPanelLines*>(dlg_GetInfoPanel(state));
  HWND tooltip = dlg_GetTooltipWindow(state, dlg_GetPageKind(context));
  HWND panel = GetDlgItem(context->window, panelId);
  if (!lines || !tooltip || !panel) return 0;
  const int built = info_BuildLines(context->window, settings, device, lines);
  RECT area{};
  GetWindowRect(panel, &area);
  MapWindowPoints(nullptr, context->window, reinterpret_cast<POINT*>(&area), 2);
  for (int j = 0; j < kInfoPanelLines; ++j) {
    const UINT_PTR id = kInfoFirstTool + static_cast<UINT_PTR>(j);
    const RECT tool = info_ToolRect(area, j, lines->lines[j].shown != 0);
    lst_TooltipSetRect(context->window, tooltip, id, TTF_SUBCLASS, &tool);
    lst_TooltipSetText(context->window, tooltip, id, TTF_SUBCLASS, lines->lines[j].text);
  }
  return built;
}
