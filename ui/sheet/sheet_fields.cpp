// The small fields of a sheet's state that pages read and write: help path,
// unit, flags, titles, tooltips, summary text, port name, pictures.
#include <winspool.h>

#include <cstring>

#include "core/account_component.h"
#include "core/ddd_reader.h"
#include "core/byte_access.h"
#include "core/settings_blocks.h"
#include "core/user_store.h"
#include "ui/sheet/driver_help.h"
#include "ui/sheet/sheet_context.h"

KeyedList* dlg_GetListCache(SheetState* state) { return state ? state->listCache : nullptr; }

SettingsModel* dlg_GetPageSettingsModel(HWND window) {
  SheetState* state = dlg_GetSheetState(window);
  return state ? state->model : nullptr;
}

int32_t dlg_GetActivePage(SheetState* state) { return state ? state->activePage : -1; }
uint32_t dlg_GetSheetApplyDone(SheetState* state) { return state ? state->applyDone : 0; }
void dlg_SetSheetApplyDone(SheetState* state, uint32_t done) {
  if (state) state->applyDone = done;
}

int dlg_LoadHelpFile(SheetState* state) {
  if (!state) return 0;
  state->helpFile[0] = 0;
  WCHAR* help = dlg_GetDriverHelpFile(state->printer);
  if (!help) return 0;
  lstrcpynW(state->helpFile, help, kHelpPathChars);  // cut to fit
  GlobalFree(help);
  return 1;
}

const WCHAR* dlg_GetHelpFile(SheetState* state) { return state ? state->helpFile : nullptr; }

int dlg_CachePortName(SheetState* state) {
  if (!state) return 0;
  if (state->portName) return 1;
  auto* info = static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(state->printer, 2));
  if (!info) return 0;
  int ok = 0;
  if (info->pPortName) {
    const size_t bytes = (static_cast<size_t>(lstrlenW(info->pPortName)) + 1) * sizeof(WCHAR);
    state->portName = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, bytes));
    if (state->portName) std::memcpy(state->portName, info->pPortName, bytes), ok = 1;
  }
  GlobalFree(info);
  return ok;
}

void dlg_FreePortName(SheetState* state) {
  if (!state || !state->portName) return;
  GlobalFree(state->portName);
  state->portName = nullptr;
}

uint32_t dlg_GetLocaleMeasure(SheetState* state) { return state ? state->localeMeasure : 0; }
namespace {
uint64_t PageBit(const SheetState* state) {
  return state->activePage >= 0 && state->activePage < 64 ? uint64_t{1} << state->activePage : 0;
}
}  // namespace

void dlg_ResetUnit(SheetState* state) {
  if (!state) return;
  state->unit = state->localeMeasure == MEASURE_US ? 1 : 0;
  state->unitChosen &= ~PageBit(state);
}
void dlg_SetUnit(SheetState* state, uint32_t unit) {
  if (!state) return;
  state->unit = unit;
  const uint64_t bit = PageBit(state);
  state->unitChosen |= bit;
  state->unitInches = unit == 1 ? state->unitInches | bit : state->unitInches & ~bit;
}
void dlg_ActivatePageUnit(SheetState* state) {
  if (!state) return;
  // A unit a person chose on a page or dialog is the one it opens with again,
  // in this sheet and the next ones; elsewhere the user's measurement system.
  const uint64_t bit = PageBit(state);
  state->unit = state->unitChosen & bit ? ((state->unitInches & bit) ? 1 : 0)
                                        : (state->localeMeasure == MEASURE_US ? 1 : 0);
}
int dlg_IsPageUnitChosen(const SheetState* state) { return state && (state->unitChosen & PageBit(state)) ? 1 : 0; }
namespace {
// REG_BINARY, 16 bytes: the pages with a unit chosen, and those of them in
// inches, each a little-endian 64-bit mask of page numbers.
constexpr WCHAR kChosenUnitsValue[] = TEXT("Length Units");
constexpr DWORD kChosenUnitsSize = 16;
}  // namespace

int dlg_LoadChosenUnits(SheetState* state) {
  if (!state || !state->printer || !state->model) return 0;
  uint8_t bytes[kChosenUnitsSize] = {};
  DWORD size = sizeof bytes, type = 0;
  if (usr_ReadValue(state->printer, state->model, bytes, &size, &type, nullptr, kChosenUnitsValue) != 0) return 1;
  const ByteSpan stored(bytes, size);
  uint32_t chosen[2] = {}, inches[2] = {};
  if (type != REG_BINARY || size != kChosenUnitsSize || !stored.U32(0, chosen[0]) || !stored.U32(4, chosen[1]) ||
      !stored.U32(8, inches[0]) || !stored.U32(12, inches[1]))
    return 1;  // not ours: the user's measurement system everywhere
  state->unitChosen = state->unitChosenStored = chosen[0] | uint64_t{chosen[1]} << 32;
  state->unitInches = state->unitInchesStored = (inches[0] | uint64_t{inches[1]} << 32) & state->unitChosen;
  return 1;
}

int dlg_StoreChosenUnits(SheetState* state) {
  if (!state || !state->printer || !state->model) return 0;
  const uint64_t inches = state->unitInches & state->unitChosen;
  if (state->unitChosen == state->unitChosenStored && inches == state->unitInchesStored) return 1;
  uint8_t bytes[kChosenUnitsSize] = {};
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<uint8_t>(state->unitChosen >> (8 * i));
    bytes[8 + i] = static_cast<uint8_t>(inches >> (8 * i));
  }
  if (!usr_WriteValue(state->printer, state->model, bytes, sizeof bytes, REG_BINARY, nullptr, kChosenUnitsValue))
    return 0;
  state->unitChosenStored = state->unitChosen;
  state->unitInchesStored = inches;
  return 1;
}

uint16_t dlg_GetSavedValue(SheetState* state) { return state ? state->savedValue : 0; }
void dlg_SetSavedValue(SheetState* state, uint16_t value) {
  if (state) state->savedValue = value;
}
uint16_t dlg_GetDialogTitleId(SheetState* state) { return state ? state->dialogTitleId : 0; }
void dlg_SetDialogTitleId(SheetState* state, uint16_t functionId) {
  if (state) state->dialogTitleId = functionId;
}

int dlg_AllocTitleArray(SheetState* state, int32_t slots) {
  if (!state || slots < 0) return 0;
  dlg_FreeTitleArray(state);
  state->titles = static_cast<WCHAR**>(GlobalAlloc(GPTR, sizeof(WCHAR*) * (static_cast<size_t>(slots) + 1)));
  return state->titles ? 1 : 0;
}

void dlg_FreeTitleArray(SheetState* state) {
  if (!state || !state->titles) return;
  for (WCHAR** title = state->titles; *title; ++title) GlobalFree(*title);
  GlobalFree(state->titles);
  state->titles = nullptr;
}

uint32_t dlg_GetSkipValidation(SheetState* state) { return state ? state->skipValidation : 0; }
void dlg_SetSkipValidation(SheetState* state, uint32_t skip) {
  if (state) state->skipValidation = skip;
}

HWND dlg_GetTooltipWindow(SheetState* state, int16_t kind) {
  return state ? state->tooltips[kind == PAGE_KIND_SHEET_TAB ? TOOLTIP_TABS : TOOLTIP_DIALOGS] : nullptr;
}
void dlg_SetTooltipWindow(SheetState* state, int16_t kind, HWND window) {
  if (state) state->tooltips[kind == PAGE_KIND_SHEET_TAB ? TOOLTIP_TABS : TOOLTIP_DIALOGS] = window;
}

const char* dlg_GetSummaryText(SheetState* state) { return state ? state->summaryText : nullptr; }

int dlg_SetSummaryText(SheetState* state, const WCHAR* text) {
  if (!state || !text) return 0;
  char narrow[kSummaryTextBytes + 1];
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0 || bytes > kSummaryTextBytes + 1) return 0;
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr) != bytes) return 0;
  std::memcpy(state->summaryText, narrow, static_cast<size_t>(bytes));
  return 1;
}

void* dlg_GetInfoPanel(SheetState* state) { return state ? state->infoPanel : nullptr; }
void dlg_SetInfoPanel(SheetState* state, void* panel) {
  if (state) state->infoPanel = panel;
}
const uint32_t* dlg_GetFeatureFlags(SheetState* state) { return state ? state->featureWords : nullptr; }
void dlg_ClearOpenCheckDone(SheetState* state) {
  if (state) state->openCheckDone = 0;
}
uint32_t dlg_GetOpenCheckDone(SheetState* state) { return state ? state->openCheckDone : 0; }
void dlg_SetOpenCheckDone(SheetState* state) {
  if (state) state->openCheckDone = 1;
}
uint32_t dlg_HasUserInfoComponent(SheetState* state) { return state ? state->userInfoComponent : 0; }

int dlg_ProbeUserInfoComponent(SheetState* state) {
  if (!state || !state->model) return 0;
  int present = 0;
  const int ok = sys_HasAccountComServer(state->model->main, &present);
  state->userInfoComponent = ok && present ? 1 : 0;
  return ok;
}

void dlg_SetFavoritesUi(SheetState* state, FavoritesUiState* favorites) {
  if (state) state->favoritesUi = favorites;
}
FavoritesUiState* dlg_GetFavoritesUi(SheetState* state) { return state ? state->favoritesUi : nullptr; }
FavoritesUiState* dlg_GetPageFavoritesUi(HWND window) { return dlg_GetFavoritesUi(dlg_GetSheetState(window)); }
void* dlg_GetIconStrip(SheetState* state) { return state ? state->iconStrip : nullptr; }
void dlg_SetIconStrip(SheetState* state, void* strip) {
  if (state) state->iconStrip = strip;
}

PictureNode* dlg_FindPictureNode(SheetState* state, HWND control) {
  if (!state || !control) return nullptr;
  for (PictureNode* node = state->pictures; node; node = node->next)
    if (node->control == control) return node;
  return nullptr;
}

int dlg_AddPictureNode(SheetState* state, HWND control, HBITMAP bitmap, HPALETTE palette, int32_t a, int32_t b) {
  if (!state || !control) return 0;
  auto* node = static_cast<PictureNode*>(GlobalAlloc(GPTR, sizeof(PictureNode)));
  if (!node) return 0;
  *node = {GetDlgCtrlID(control), bitmap, palette, {a, b}, nullptr, control, nullptr};
  PictureNode** end = &state->pictures;
  while (*end) end = &(*end)->next;
  *end = node;
  return 1;
}

int dlg_RemovePicture(SheetState* state, int32_t controlId) {
  if (!state) return 0;
  for (PictureNode** at = &state->pictures; *at; at = &(*at)->next) {
    PictureNode* node = *at;
    if (node->controlId != controlId) continue;
    if (node->bitmap) DeleteObject(node->bitmap);
    if (node->palette) DeleteObject(node->palette);
    if (node->shown) DeleteObject(node->shown);
    *at = node->next;
    GlobalFree(node);
    return 1;
  }
  return 0;
}

int dlg_RemovePictureNode(SheetState* state, HWND control) {
  PictureNode* node = dlg_FindPictureNode(state, control);
  for (PictureNode** at = state && node ? &state->pictures : nullptr; at && *at; at = &(*at)->next) {
    if (*at != node) continue;
    if (node->bitmap) DeleteObject(node->bitmap);
    if (node->palette) DeleteObject(node->palette);
    if (node->shown) DeleteObject(node->shown);
    *at = node->next;
    GlobalFree(node);
    return 1;
  }
  return 0;
}

void dlg_FreePictureNodes(SheetState* state) {
  while (state && state->pictures) dlg_RemovePicture(state, state->pictures->controlId);
}
