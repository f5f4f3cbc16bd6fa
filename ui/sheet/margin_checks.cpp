// Checks on apply: the sheet pass, custom-paper margins and the page fit.
#include "ui/sheet/margin_checks.h"

#include <winspool.h>

#include <string>

#include "core/conflict_messages.h"
#include "core/conflict_text.h"
#include "core/devmode_merge.h"
#include "core/paper_checks.h"
#include "core/settings_blocks.h"
#include "core/sheet_state.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/sheet_context.h"

namespace {

using WString = std::basic_string<WCHAR>;

constexpr uint16_t kPerUserMargins = 463;
constexpr uint16_t kOrientation = 7;
constexpr uint16_t kUserSize = 256;
constexpr int kRegistryBaseEntry = 0;  // header entry 30: the model's registry key
constexpr UINT kIdsMillimetres = 460;
constexpr UINT kIdsCustomSizePaper = 729;
constexpr UINT kIdsSizeJoiner = 736;

// A text of at most 1023 characters in a new GlobalAlloc block.
WCHAR* NewText(const WString& text) {
  const size_t n = text.size() < kMessageTextSize - 1 ? text.size() : kMessageTextSize - 1;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (out) {
    for (size_t i = 0; i < n; ++i) out[i] = text[i];
  }
  return out;
}

WString LoadText(HMODULE resources, UINT id, int room = 256) {
  WString s(static_cast<size_t>(room), 0);
  const int n = resources ? LoadStringW(resources, id, &s[0], room) : 0;
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

int Orientation(const ConstraintContext* context) {
  int32_t v = 0;
  return ddm_GetIntValue(kOrientation, context->settings, context->device, &v) && v != 1 ? MARGIN_LANDSCAPE
                                                                                         : MARGIN_PORTRAIT;
}

// The model's registry key (driver-data header entry 30), GlobalFree'd by the holder.
struct ModelKey {
  WCHAR* path = nullptr;
  explicit ModelKey(SettingsModel* model) {
    if (model) ddd_GetRegistryBasePath(model->main, kRegistryBaseEntry, &path);
  }
  ~ModelKey() {
    if (path) GlobalFree(path);
  }
  ModelKey(const ModelKey&) = delete;
  ModelKey& operator=(const ModelKey&) = delete;
};

// The margins of one axis: index 0 and 2 for the width in portrait, 1 and 3
// in landscape; the length takes the other pair.
int AxisSum(const int32_t margins[4], int axis, int orientation) {
  const bool first = (axis == 0) == (orientation == MARGIN_PORTRAIT);
  return first ? margins[0] + margins[2] : margins[1] + margins[3];
}

// "the default margin, a blank, mm" with one decimal.
WString DefaultMarginText(HMODULE resources) {
  WCHAR* number = nullptr;
  if (!uiu_FormatFixedPoint(&number, 1, 0, FIXED_POINT, kDefaultMargin)) return WString();
  WString text = number;
  GlobalFree(number);
  return text + TEXT(" ") + LoadText(resources, kIdsMillimetres);
}

// The paper as a margin message names it; empty for a paper that is neither
// user-defined nor a custom slot.
WString PaperText(HMODULE resources, const ConstraintContext* context, uint16_t code) {
  WString name;
  if (code == kUserSize) {
    WCHAR* record = ddm_GetPaperName(context->model, code);
    if (!record) return WString();
    name = record;
    GlobalFree(record);
  } else {
    CustomPaperSlot slot{};
    WCHAR display[kCustomSlotNameChars] = {};
    if (!dmx_ReadCustomPaperSlot(context->settings, context->device, &code, DDMTYPE_WORD, &slot, display))
      return WString();
    WCHAR size[64];
    const WString joiner = LoadText(resources, kIdsSizeJoiner, 16), unit = LoadText(resources, kIdsMillimetres, 16);
    wsprintfW(size, TEXT(" (%u%s%u%s)"), static_cast<UINT>(slot.width / 10), joiner.c_str(),
              static_cast<UINT>(slot.length / 10), unit.c_str());
    name = WString(slot.name[0] ? slot.name : display) + size;
  }
  return name + TEXT(" ") + LoadText(resources, kIdsCustomSizePaper);
}

bool PrinterName(HANDLE printer, WString* name) {
  PRINTER_INFO_2W* info = static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(printer, 2));
  if (!info) return false;
  *name = info->pPrinterName ? info->pPrinterName : TEXT("");
  GlobalFree(info);
  return true;
}

}  // namespace

int psz_CheckMarginAxis(HANDLE printer, const ConstraintContext* context, uint16_t paperCode, int axis,
                        const int32_t margins[4], const DddPoint* extent, const MarginTable* table, int perUser,
                        int useStored) {
  if (!context || !context->model || (axis != 0 && axis != 1)) return 0;
  const int orientation = Orientation(context);
  int32_t m[4] = {};
  DddPoint size{};
  if (useStored) {
    ModelKey key(context->model);
    if (!extent || !key.path ||
        mrg_GetMargin(printer, context->model, paperCode, m, key.path, table, perUser, orientation) != 1)
      return 0;
    size = *extent;
  } else {
    if (!margins || !cst_GetPaperExtent(context, paperCode, &size)) return 0;
    for (int i = 0; i < 4; ++i) m[i] = margins[i];
  }
  const int along = axis == 0 ? size.x : size.y;
  return AxisSum(m, axis, orientation) < along ? 1 : -1;
}

int psz_CheckMarginValue(MessageContext* context, const MarginValues* margins, uint16_t paperCode, int index,
                         uint32_t value, int sizeMode) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  const SheetState* state = context ? dlg_GetSheetState(context->window) : nullptr;
  if (!state || !context->model || !dlg_GetSettings(context, &settings, &device)) return 0;
  const ConstraintContext constraint{context->model, settings, device};
  int32_t perUser = 0;
  if (!ddm_GetIntValue(kPerUserMargins, settings, device, &perUser)) return 0;
  MarginTable* table = mrg_LoadTable(state->printer);
  if (!table) return 0;
  int answer = 0;
  if (sizeMode) {
    DddPoint extent{};
    if ((index == 0 || index == 1) && cst_GetPaperExtent(&constraint, paperCode, &extent)) {
      (index == 0 ? extent.x : extent.y) = static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value);
      answer = psz_CheckMarginAxis(state->printer, &constraint, paperCode, index, nullptr, &extent, table, perUser == 1,
                                   1);
    }
  } else if (margins && index >= 0 && index <= 4) {
    int32_t copy[4];
    for (int i = 0; i < 4; ++i) copy[i] = static_cast<int32_t>(index == 4 || index == i ? value : margins->value[i]);
    // The axes the index touches: both for all four margins.
    const int portrait = Orientation(&constraint) == MARGIN_PORTRAIT;
    const int axisOfIndex = ((index % 2 == 0) == (portrait != 0)) ? 0 : 1;
    answer = 1;
    for (int axis = 0; axis < 2 && answer == 1; ++axis) {
      if (index != 4 && axis != axisOfIndex) continue;
      answer = psz_CheckMarginAxis(state->printer, &constraint, paperCode, axis, copy, nullptr, table, perUser == 1, 0);
    }
  }
  mrg_FreeTable(table);
  return answer;
}

int psz_FindOversizedMargins(HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device, SettingsModel* model,
                             int perUser, uint16_t papers[kMarginPaperSlots]) {
  if (!model || !settings || !device || !papers) return 0;
  for (int i = 0; i < kMarginPaperSlots; ++i) papers[i] = 0;
  const ConstraintContext context{model, settings, device};
  MarginTable* table = mrg_LoadTable(printer);
  if (!table) return 0;
  int answer = 1, listed = 0, taken = 0;
  const uint16_t count = ddd_GetRecordCount(model->main, 10);
  for (uint32_t n = 1; n <= count && taken < kMarginPaperSlots && answer != 0; ++n) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(0, model->main, model->linked, 10, n, &record) != DDD_OK || !record) {
      answer = 0;
      break;
    }
    const uint16_t code = static_cast<const DddPaperRecord*>(record)->key;
    ddd_FreeRecord(&record);
    if (!ddm_IsCustomOrUserPaper(code)) continue;
    ++taken;
    DddPoint extent{};
    if (!cst_GetPaperExtent(&context, code, &extent)) {
      answer = 0;
      break;
    }
    // A size never set (no extent) has no margins that could stop fitting.
    if (extent.x == 0 || extent.y == 0) continue;
    for (int axis = 0; axis < 2; ++axis) {
      const int fits = psz_CheckMarginAxis(printer, &context, code, axis, nullptr, &extent, table, perUser, 1);
      if (fits == 0) {
        answer = 0;
        break;
      }
      if (fits < 0) {
        papers[listed++] = code;
        answer = -1;
        break;
      }
    }
  }
  mrg_FreeTable(table);
  return answer;
}

int psz_ResetMarginsToDefault(HANDLE printer, const ConstraintContext* context, int perUser,
                              const uint16_t papers[kMarginPaperSlots]) {
  if (!context || !context->model || !papers) return 0;
  ModelKey key(context->model);
  if (!key.path) return 0;
  const int orientation = Orientation(context);
  int32_t defaults[4];
  mrg_GetDefault(defaults, orientation);
  MarginTable* table = nullptr;
  if (!perUser && !(table = mrg_LoadTable(printer))) return 0;
  int ok = 1;
  for (int i = 0; i < kMarginPaperSlots && ok && papers[i]; ++i) {
    ok = perUser ? mrg_WriteUserMargin(printer, context->model, key.path, papers[i], defaults, orientation) == 1
                 : mrg_SetInTable(printer, papers[i], defaults, table, orientation) == 1;
  }
  if (table) {
    ok = ok && mrg_SaveTable(printer, table) == 1;
    mrg_FreeTable(table);
  }
  const uint8_t flag = perUser ? 1 : 0;
  return ok && ddm_StoreValue(kPerUserMargins, context->settings, context->device, 1, DDMTYPE_BYTE, &flag) == 1;
}

int psz_BuildMarginMessage(HMODULE resources, const ConstraintContext* context, int messageId,
                           const uint16_t papers[kMarginPaperSlots], WCHAR** text, int append) {
  if (!context || !papers || !text) return 0;
  if (!papers[0]) return 1;
  const WString margin = DefaultMarginText(resources);
  WString lines;
  for (int i = 0; i < kMarginPaperSlots && papers[i]; ++i) {
    const WString paper = PaperText(resources, context, papers[i]);
    if (paper.empty()) return 0;
    const WCHAR* args[2] = {paper.c_str(), margin.c_str()};
    WCHAR line[kListLineSize];
    if (!cst_FormatListLine(resources, IDS_LINE_SETTING, args, 2, line, kListLineSize)) return 0;
    lines += line;
    if (lines.size() >= kMessageTextSize - 1) break;  // the message holds 1023 characters
  }
  WCHAR* out = nullptr;
  if (append) {
    out = NewText(WString(*text ? *text : TEXT("")) + lines);
  } else if (messageId == -3) {
    out = NewText(lines);
  } else {
    const WCHAR* args[1] = {lines.c_str()};
    if (!cst_LoadFormattedText(resources, &out, kMessageTextSize, static_cast<UINT>(messageId), args, 1)) return 0;
  }
  if (!out) return 0;
  if (append && *text) GlobalFree(*text);
  *text = out;
  return 1;
}

int psz_CheckSettingsOnApply(HMODULE resources, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                             int sheetFlags, DeviceBuffer* device, int /*resolutionArgument*/, int /*mode*/,
                             uint32_t flags, int marginCheck, int messageId, const uint32_t unitFlags[2], HWND page,
                             MessagePair** pair) {
  if (!pair) return 0;
  *pair = nullptr;
  if (!model || !settings || !device || !unitFlags) return 0;
  ConstraintContext context{model, settings, device};
  MessagePair* result = static_cast<MessagePair*>(GlobalAlloc(GPTR, sizeof(MessagePair)));
  if (!result) return 0;
  int ok = 1;
  if (flags & CHECK_SHEET_PASS) {
    const CstSheetMessage message{resources, messageId, {unitFlags[0], unitFlags[1]}};
    WCHAR* text = nullptr;
    if (cst_ResolveSheet(printer, model, settings, device, &message, &text) == CST_APPLIED)
      result->text[0] = text;
    else if (text)
      GlobalFree(text);
  }
  int32_t perUserStored = 0;
  if (!ddm_GetIntValue(kPerUserMargins, settings, device, &perUserStored)) ok = 0;
  int perUser = perUserStored;
  bool checkMargins = marginCheck != 0;
  if (ok && page) {
    // The host test reads the sheet's own name and flags when the page keeps them.
    const SheetState* state = dlg_GetSheetState(page);
    WString name;
    if (state && state->printerName)
      name = state->printerName;
    else
      PrinterName(printer, &name);
    const uint32_t hostFlags = state ? state->sheetFlags : static_cast<uint32_t>(sheetFlags);
    perUser = host_ClassifyHostCaption(page, name.c_str(), hostFlags) != HOST_OTHER ? 1 : 0;
  } else if (ok && perUserStored != 1) {
    checkMargins = false;
  }
  if (ok && checkMargins) {
    uint16_t papers[kMarginPaperSlots];
    const int found = psz_FindOversizedMargins(printer, settings, device, model, perUserStored == 1, papers);
    if (found == 0) {
      ok = 0;
    } else if (found < 0) {
      ok = psz_ResetMarginsToDefault(printer, &context, perUser, papers) &&
           psz_BuildMarginMessage(resources, &context, messageId, papers, &result->text[0], result->text[0] != nullptr);
    }
  }
  if (ok && (flags & CHECK_PAGE_FIT)) {
    const ItemChange none{0, 0, nullptr};
    WCHAR* text = nullptr;
    if (cst_GetPageFitMessage(&context, &none, unitFlags, &text) == CST_REACT_CHOICE && text)
      result->text[result->text[0] ? 1 : 0] = text;
    else if (text)
      GlobalFree(text);
  }
  if (!ok || (!result->text[0] && !result->text[1])) {
    psz_FreeMessagePair(&result);
    return ok;
  }
  *pair = result;
  return 1;
}

const WCHAR* psz_GetMessageText(const MessagePair* pair, int index, int* status) {
  if (status) *status = 0;
  if (!pair) return nullptr;
  if (index != 0 && index != 1) {
    if (status) *status = 1;
    return nullptr;
  }
  return pair->text[index];
}

int psz_FreeMessagePair(MessagePair** pair) {
  if (!pair) return 0;
  if (*pair) {
    if ((*pair)->text[0]) GlobalFree((*pair)->text[0]);
    if ((*pair)->text[1]) GlobalFree((*pair)->text[1]);
    GlobalFree(*pair);
    *pair = nullptr;
  }
  return 1;
}
