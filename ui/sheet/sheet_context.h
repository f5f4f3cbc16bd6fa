// The runtime state of an open sheet: the SheetContext every page and dialog
// window carries (settings snapshots, control states, item states, control
// data), the page table of the sheet, the option-list cache and the accessors
// that pages and control handlers use.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/keyed_list.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/sheet/page_framework.h"

struct OptionList;
struct OptionListSources;
struct OptionEntry;

// The sheet's page table: a private copy of the PageControlTable of each page.
struct PageRuntime {
  PageControlTable* tables[kPageSlots];
};

// One item slot of a control: the option index of its value and the value.
struct ControlSlot {
  int32_t optionIndex;  // ITEM_NONE when the value is not in the option list
  ItemValue value;
};
struct ControlState {
  int32_t controlId;
  int32_t currentIndex;  // ITEM_NONE when none
  int32_t slotCount;
  ControlSlot* slots;
};

// The constraint state of one FunctionID shown on an open page.
struct ItemStatus {
  uint32_t functionId;
  ConflictSet* own;
  int32_t optionCount;
  ConflictSet** options;
};

// One option-list cache entry.
struct CachedList {
  uint32_t functionId;
  OptionList* list;
  int32_t uses;
};

// Display states.
enum : int16_t {
  DISP_SHOW = 0,
  DISP_DIMOUT = 1,
  DISP_HIDE = 6,
  DISP_READONLY = 14,
  DISP_DIMMED_SELECTABLE = 15,
};
// Whether a control may show an item of this state as its current one.
constexpr bool dlg_IsSelectableState(int16_t state) {
  return state == DISP_SHOW || state == DISP_READONLY || state == DISP_DIMMED_SELECTABLE;
}

// Kinds of control-data maps.
enum : int { CTLDATA_EDITS = 0, CTLDATA_BITMAPS = 1, CTLDATA_ICONS = 2 };

// ---- SheetContext and snapshots ----
// Null when the state is missing or the initial snapshot is not valid; never partly built.
SheetContext* dlg_CreateSheetContext(HWND sheetWindow, SheetState* state, const SettingsSnapshot* initial,
                                     const SettingsSnapshot* lastApplied);
// 1 (also for a null context), 0 for a null pointer.
int dlg_FreeSheetContext(SheetContext** context);
int dlg_InitSnapshot(SettingsSnapshot* snapshot);
void dlg_FreeSnapshot(SettingsSnapshot* snapshot);
// 1 copied; 0 when either is invalid or memory is short (the destination then has no fax list).
int dlg_CopySnapshot(SettingsSnapshot* to, const SettingsSnapshot* from);
int dlg_IsSnapshotValid(const SettingsSnapshot* snapshot);
void dlg_FreeSnapshots(SheetContext* context);
// The working snapshot becomes the last-applied one (or the opening one when
// asked, or when nothing was applied). 1, or 0 on failure.
int dlg_RestoreWorkingSnapshot(SheetContext* context, int useOpening);
int dlg_RecordAppliedSnapshot(SheetContext* context);
// Keeps `settings` and `device` as the values before a person's step (the
// context's `beforeChange`), which a Cancel of a dialog that step opened puts
// back. 1, or 0 when memory is short.
int dlg_KeepBeforeChange(SheetContext* context, const SettingsBuffer* settings, const DeviceBuffer* device);
SheetContext* dlg_GetSheetContext(HWND window);
int dlg_GetPageSettings(HWND window, SettingsBuffer** settings, DeviceBuffer** device);

// ---- page tables and records ----
PageRuntime* dlg_CreatePageRuntime(const PageEntry* const* entries, int32_t count);
void dlg_FreePageRuntime(PageRuntime** runtime);
int dlg_CopyPageTables(PageRuntime* runtime, const PageEntry* const* entries, int32_t count);
PageControlTable* dlg_GetPageTable(HWND window, int32_t page);
int dlg_GetPageRecords(HWND window, int32_t page, const ControlRecord** records, int32_t* count);
const ControlRecord* dlg_GetPageControls(HWND window, int32_t page);
int32_t dlg_GetPageControlCount(HWND window, int32_t page);
PageControlTable** dlg_GetPageTableArray(HWND window);
const PageDescriptor* dlg_GetDescriptorAt(const PageDescriptor* const* descriptors, int32_t n);
const ControlRecord* dlg_FindControl(HWND window, int32_t page, int32_t controlId);
const ControlRecord* dlg_GetControlAt(const ControlRecord* records, int32_t n);
int32_t dlg_GetControlId(const ControlRecord* record);
int32_t dlg_GetControlItemCount(const ControlRecord* record);
const void* dlg_GetControlExtra(const ControlRecord* record);
int32_t dlg_GetControlType(const ControlRecord* record);
int dlg_FindItemIndex(const ControlRecord* record, uint16_t functionId, int32_t* index);
const ControlRecord* dlg_FindPartnerControl(MessageContext* context, HWND window, const ControlRecord* record,
                                            int32_t type);
uint32_t dlg_GetItemTag(const ControlRecord* record, int32_t n);

// ---- control state ----
// 0 made, 2 exists, -1 failure.
int dlg_CreateControlState(HWND page, const ControlRecord* record, KeyedList* map);
void dlg_DropControlState(HWND page, int32_t controlId, KeyedList* map);
ControlState* dlg_GetControlState(HWND page, const ControlRecord* record);
int32_t dlg_GetCurrentItemIndex(HWND window, const ControlRecord* record);
int dlg_SetCurrentItemIndex(HWND window, const ControlRecord* record, int32_t index);
int32_t dlg_GetItemOptionIndex(HWND window, const ControlRecord* record, int32_t n);
int32_t dlg_GetCurrentOptionIndex(HWND window, const ControlRecord* record);
uint16_t dlg_GetCurrentItemId(HWND window, const ControlRecord* record);
ItemValue* dlg_GetItemValue(MessageContext* context, const ControlRecord* record, int32_t n);
ItemValue* dlg_GetCurrentItemValue(HWND window, const ControlRecord* record);

// ---- item status and display states ----
int dlg_CreateItemStatus(HWND window, uint16_t functionId, int32_t optionCount);
int dlg_DropItemStatus(HWND window, uint16_t functionId);
void dlg_FreeItemStatus(ItemStatus* status);
ItemStatus* dlg_GetItemStatus(HWND window, uint16_t functionId);
ConflictSet* dlg_GetOptionStatus(HWND window, uint16_t functionId, int32_t n);
ConflictSet* dlg_GetOptionConflictSet(ItemStatus* status, int32_t n);
int dlg_GetItemDisplayState(HWND window, uint16_t functionId, int16_t* state, int32_t* detail);
int dlg_SetItemDisplayState(HWND window, uint16_t functionId, int16_t state);
int dlg_GetOptionDisplayState(HWND window, uint16_t functionId, int32_t n, int16_t* state);
int dlg_SetOptionDisplayState(HWND window, uint16_t functionId, int32_t n, int16_t state);
int dlg_GetCurrentItemState(HWND window, const ControlRecord* record, int16_t* state, int32_t* detail);
int dlg_GetItemConflictIds(HWND window, const ControlRecord* record, const uint16_t** list, uint16_t* count);

// ---- option lists ----
// 0 with the list, -2 when the setting has no option list, -1 on failure.
int opt_AcquireList(HWND window, HMODULE resources, SettingsModel* model, uint16_t functionId,
                    const OptionListSources* sources, OptionList** list);
int opt_ReleaseList(HWND window, uint16_t functionId);
OptionList* opt_GetCachedList(SheetContext* context, uint16_t functionId);
OptionList* opt_GetControlItemList(HWND window, const ControlRecord* record, int32_t n);
OptionList* opt_GetCurrentList(HWND window, const ControlRecord* record);
const WCHAR* opt_GetCaption(const OptionList* list);
const WCHAR* opt_GetControlItemCaption(HWND window, const ControlRecord* record, int32_t n);
int opt_GetItemCaption(SheetContext* context, uint16_t functionId, const WCHAR** caption);
int32_t opt_FindValue(const OptionList* list, const void* value, uint16_t type);
int opt_FindCurrentEntry(SheetContext* context, uint16_t functionId, int32_t* entry);
int opt_GetValueName(SheetContext* context, uint16_t functionId, const WCHAR** name);
int dlg_GetItemRange(MessageContext* context, const ControlRecord* record, int32_t* min, int32_t* max);

// ---- control data ----
KeyedList* dlg_GetControlDataMap(int kind, HWND window);
void* dlg_GetControlData(int kind, HWND window, int32_t id, HWND page);
int dlg_AddControlData(int kind, HWND window, int32_t id, HWND page, void* data);
int dlg_RemoveControlData(int kind, HWND window, int32_t id, HWND page);

// ---- MessageContext ----
int dlg_InitMessageContext(MessageContext* context, HWND window, HWND owner, int32_t page, int16_t kind);
void dlg_SetContextMessage(MessageContext* context, UINT message);
void dlg_SetActionResult(MessageContext* context, int32_t result);
int32_t dlg_GetActionResult(MessageContext* context);
void dlg_SetButtonAction(MessageContext* context, int32_t action);
int32_t dlg_GetButtonAction(MessageContext* context);
HWND dlg_GetWindow(MessageContext* context);
HWND dlg_GetOwnerWindow(MessageContext* context);
int32_t dlg_GetPageNumber(MessageContext* context);
int16_t dlg_GetPageKind(MessageContext* context);
int32_t dlg_GetCanChange(MessageContext* context);
SettingsModel* dlg_GetSettingsModel(MessageContext* context);
DeviceBuffer* dlg_GetDeviceBuffer(MessageContext* context);
int dlg_GetSettings(MessageContext* context, SettingsBuffer** settings, DeviceBuffer** device);
int dlg_GetSettingsSet(MessageContext* context, SettingsBuffer** settings, DeviceBuffer** device, uint32_t* faxSize,
                       void** fax);
void dlg_SetRefreshFlag(MessageContext* context, int32_t flag);
uint16_t* dlg_GetRefreshList(MessageContext* context);
void dlg_SetRefreshList(MessageContext* context, uint16_t* list);
int dlg_IsInRefreshList(MessageContext* context, uint16_t functionId);
const ControlRecord* dlg_GetCurrentControl(MessageContext* context);
void dlg_QueueRefresh(MessageContext* context, int32_t flag, uint16_t* list, const ControlRecord* record);
HMODULE dlg_GetResourceModule();

// ---- SheetState fields ----
KeyedList* dlg_GetListCache(SheetState* state);
SettingsModel* dlg_GetPageSettingsModel(HWND window);
int32_t dlg_GetActivePage(SheetState* state);
uint32_t dlg_GetSheetApplyDone(SheetState* state);
void dlg_SetSheetApplyDone(SheetState* state, uint32_t done);
int dlg_LoadHelpFile(SheetState* state);
const WCHAR* dlg_GetHelpFile(SheetState* state);
int dlg_CachePortName(SheetState* state);
void dlg_FreePortName(SheetState* state);
uint32_t dlg_GetLocaleMeasure(SheetState* state);
void dlg_ResetUnit(SheetState* state);
void dlg_SetUnit(SheetState* state, uint32_t unit);
// The length unit of the page just shown (`activePage`): the one chosen there
// before, else the user's measurement system's.
void dlg_ActivatePageUnit(SheetState* state);
// Whether the unit of the page just shown is one a person chose there.
int dlg_IsPageUnitChosen(const SheetState* state);
// The units a person chose on the pages and dialogs of earlier sheets, read
// from the per-user printer key when the sheet opens; stored there again by
// the sheet's OK when a choice changed (a Cancel stores nothing), so that a
// page opens in the unit chosen until the person chooses another. 1 ok.
int dlg_LoadChosenUnits(SheetState* state);
int dlg_StoreChosenUnits(SheetState* state);
uint16_t dlg_GetSavedValue(SheetState* state);
void dlg_SetSavedValue(SheetState* state, uint16_t value);
uint16_t dlg_GetDialogTitleId(SheetState* state);
void dlg_SetDialogTitleId(SheetState* state, uint16_t functionId);
int dlg_AllocTitleArray(SheetState* state, int32_t slots);
void dlg_FreeTitleArray(SheetState* state);
uint32_t dlg_GetSkipValidation(SheetState* state);
void dlg_SetSkipValidation(SheetState* state, uint32_t skip);
HWND dlg_GetTooltipWindow(SheetState* state, int16_t kind);
void dlg_SetTooltipWindow(SheetState* state, int16_t kind, HWND window);
const char* dlg_GetSummaryText(SheetState* state);
int dlg_SetSummaryText(SheetState* state, const WCHAR* text);
void* dlg_GetInfoPanel(SheetState* state);
void dlg_SetInfoPanel(SheetState* state, void* panel);
const uint32_t* dlg_GetFeatureFlags(SheetState* state);
void dlg_ClearOpenCheckDone(SheetState* state);
uint32_t dlg_GetOpenCheckDone(SheetState* state);
void dlg_SetOpenCheckDone(SheetState* state);
uint32_t dlg_HasUserInfoComponent(SheetState* state);
int dlg_ProbeUserInfoComponent(SheetState* state);
void dlg_SetFavoritesUi(SheetState* state, FavoritesUiState* favorites);
FavoritesUiState* dlg_GetFavoritesUi(SheetState* state);
FavoritesUiState* dlg_GetPageFavoritesUi(HWND window);
void* dlg_GetIconStrip(SheetState* state);
void dlg_SetIconStrip(SheetState* state, void* strip);

// Picture nodes: bitmaps and palettes made for picture controls.
struct PictureNode {
  int32_t controlId;
  HBITMAP bitmap;
  HPALETTE palette;
  int32_t values[2];
  PictureNode* next;
  HWND control;  // the control's window: pages may share a control id
  HBITMAP shown;  // the control's client area as its last drawing over the background left it, or null
};
PictureNode* dlg_FindPictureNode(SheetState* state, HWND control);
int dlg_AddPictureNode(SheetState* state, HWND control, HBITMAP bitmap, HPALETTE palette, int32_t a, int32_t b);
int dlg_RemovePicture(SheetState* state, int32_t controlId);
int dlg_RemovePictureNode(SheetState* state, HWND control);
void dlg_FreePictureNodes(SheetState* state);
