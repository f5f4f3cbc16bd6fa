// The message table, the handler profiles of the three page kinds, the page
// procedure's dispatch, the broadcast to a page's controls and the routing of
// a message to the one control it addresses.
#include <commctrl.h>
#include <prsht.h>

#include <iterator>

#include "core/option_list.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

struct MessageRow {
  UINT message;
  int16_t code;  // notification code of a WM_NOTIFY row
  uint16_t slot;
};

constexpr UINT kWmCtlColor = 0x19;
constexpr UINT kChangedAutomaticallyText = 711;  // "The following settings were changed automatically: ..."

// WM_NOTIFY rows stand together: the lookup walks them as one run.
const MessageRow kMessageTable[] = {
    {WM_COMMAND, 0, SLOT_COMMAND},
    {WM_INITDIALOG, 0, SLOT_INITDIALOG},
    {WM_NOTIFY, static_cast<int16_t>(PSN_SETACTIVE), SLOT_SETACTIVE},
    {WM_NOTIFY, static_cast<int16_t>(PSN_KILLACTIVE), SLOT_KILLACTIVE},
    {WM_NOTIFY, static_cast<int16_t>(PSN_RESET), SLOT_RESET},
    {WM_NOTIFY, static_cast<int16_t>(PSN_APPLY), SLOT_APPLY},
    {WM_NOTIFY, static_cast<int16_t>(PSN_HELP), SLOT_PSN_HELP},
    {WM_NOTIFY, static_cast<int16_t>(TCN_SELCHANGE), SLOT_TCN_SELCHANGE},
    {WM_NOTIFY, static_cast<int16_t>(PSN_WIZFINISH), SLOT_WIZFINISH},
    {WM_VSCROLL, 0, SLOT_VSCROLL},
    {WM_HSCROLL, 0, SLOT_HSCROLL},
    {WM_HELP, 0, SLOT_HELP},
    {WM_CONTEXTMENU, 0, SLOT_CONTEXTMENU},
    {WM_MEASUREITEM, 0, SLOT_MEASUREITEM},
    {WM_DRAWITEM, 0, SLOT_DRAWITEM},
    {WM_ERASEBKGND, 0, SLOT_ERASEBKGND},
    {WM_VKEYTOITEM, 0, SLOT_VKEYTOITEM},
    {WM_QUERYNEWPALETTE, 0, SLOT_QUERYNEWPALETTE},
    {WM_PALETTECHANGED, 0, SLOT_PALETTECHANGED},
    {WM_PAINT, 0, SLOT_PAINT},
    {WM_MOUSEMOVE, 0, SLOT_MOUSEMOVE},
    {WM_DESTROY, 0, SLOT_DESTROY},
    {UM_PAGE_QUERY, 0, SLOT_PAGE_QUERY},
    {UM_CONTROL_INFO, 0, SLOT_CONTROL_INFO},
    {UM_CONTROL_NOTIFY, 0, SLOT_CONTROL_NOTIFY},
    {UM_SHOW_WARNINGS, 0, SLOT_SHOW_WARNINGS},
    {UM_PICTURE_CLICK, 0, SLOT_PICTURE_CLICK},
    {UM_DEFERRED_COMMAND, 0, SLOT_DEFERRED_COMMAND},
    {kWmCtlColor, 0, SLOT_CTLCOLOR},
    {WM_CTLCOLORSTATIC, 0, SLOT_CTLCOLORSTATIC},
    {WM_CTLCOLORLISTBOX, 0, SLOT_CTLCOLORLISTBOX},
    {PSM_QUERYSIBLINGS, 0, SLOT_QUERYSIBLINGS},
    {0, 0, 0},
};

// The default handlers of one page kind, by slot.
struct Profile {
  PageHandler slots[kHandlerSlots];
};

constexpr Profile MakeProfile(int16_t kind) {
  Profile p{};
  p.slots[SLOT_COMMAND] = kind == PAGE_KIND_SHEET_TAB ? dlg_OnCommandSheetTab : dlg_OnRouted;
  p.slots[SLOT_INITDIALOG] = kind == PAGE_KIND_SHEET_TAB    ? dlg_OnInitSheetPage
                             : kind == PAGE_KIND_NESTED_TAB ? dlg_OnInitNestedPage
                                                            : dlg_OnInitModalDialog;
  p.slots[SLOT_SETACTIVE] = dlg_OnSetActive;
  p.slots[SLOT_KILLACTIVE] = dlg_OnKillActive;
  p.slots[SLOT_RESET] = dlg_OnReset;
  p.slots[SLOT_APPLY] = dlg_OnApply;
  p.slots[SLOT_WIZFINISH] = dlg_OnWizardFinish;
  for (int slot : {SLOT_VSCROLL, SLOT_HSCROLL, SLOT_DRAWITEM, SLOT_VKEYTOITEM, SLOT_CONTROL_INFO,
                   SLOT_CONTROL_NOTIFY, SLOT_DEFERRED_COMMAND})
    p.slots[slot] = dlg_OnRouted;
  p.slots[SLOT_MEASUREITEM] = dlg_OnMeasureItem;
  for (int slot : {SLOT_QUERYNEWPALETTE, SLOT_PALETTECHANGED, SLOT_PAINT}) p.slots[slot] = dlg_OnBroadcast;
  p.slots[SLOT_PAGE_QUERY] = dlg_OnPageQuery;
  p.slots[SLOT_SHOW_WARNINGS] = dlg_OnShowWarnings;
  p.slots[SLOT_PICTURE_CLICK] = dlg_OnPictureClick;
  p.slots[SLOT_QUERYSIBLINGS] = dlg_OnQuerySiblings;
  for (int slot : {SLOT_CTLCOLOR, SLOT_CTLCOLORSTATIC, SLOT_CTLCOLORLISTBOX}) p.slots[slot] = dlg_OnAnswerZero;
  return p;
}

const Profile kSheetTabProfile = MakeProfile(PAGE_KIND_SHEET_TAB);
const Profile kNestedTabProfile = MakeProfile(PAGE_KIND_NESTED_TAB);
const Profile kDialogProfile = MakeProfile(PAGE_KIND_DIALOG);

const Profile* ProfileOf(int16_t kind) {
  switch (kind) {
    case PAGE_KIND_SHEET_TAB: return &kSheetTabProfile;
    case PAGE_KIND_NESTED_TAB: return &kNestedTabProfile;
    case PAGE_KIND_DIALOG: return &kDialogProfile;
  }
  return nullptr;
}

const ControlRecord* FirstWithId(const ControlRecord* records, int32_t count, int32_t id) {
  for (int32_t i = 0; records && i < count; ++i)
    if (records[i].controlId == id) return &records[i];
  return nullptr;
}

// Calls one control's handler (its own, else its type's) with the message.
int32_t CallControl(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
                    bool* called) {
  ControlHandler generic = ctl_GetTypeHandler(record->type);
  context->defaultHandler = generic;
  ControlHandler handler = record->handler ? record->handler : generic;
  *called = handler != nullptr;
  if (!handler) return 0;
  context->message = static_cast<int32_t>(message);
  return handler(context, message, wParam, lParam, record, record->extra);
}

// The refresh a handler queued, run after it returned. The lists the change
// narrowed, on this page and on the others, take the nearest option they
// still offer, and the person is told of them at once, in one message.
void RunQueuedRefresh(MessageContext* context) {
  if (context->refresh != 1) return;
  // The change whose refresh this is asks the other pages to narrow their
  // lists; the pages asked run their own refreshes within it.
  SheetState* state = dlg_GetSheetState(context->window);
  NarrowedLists narrowed{};
  const bool first = state && !state->narrowing;
  if (first) {
    narrowed.from = context->window;
    state->narrowing = &narrowed;
  }
  context->narrowed = state ? state->narrowing : nullptr;
  dlg_RefreshPage(context, context->refreshList);
  context->refresh = 0;
  if (context->refreshList) GlobalFree(context->refreshList);
  context->refreshList = nullptr;
  if (!first) return;
  if (context->owner) SendMessageW(context->owner, PSM_QUERYSIBLINGS, UM_NARROW_LISTS, reinterpret_cast<LPARAM>(&narrowed));
  state->narrowing = nullptr;
  context->narrowed = nullptr;
  if (narrowed.length) dlg_TellChangedAutomatically(context->window, narrowed.text);
}

}  // namespace

void dlg_RunQueuedRefresh(MessageContext* context) {
  if (context) RunQueuedRefresh(context);
}

namespace {

// Handed over by the control floor when the library loads, before any page
// can receive a message.
const ControlKinds* g_controlKinds = nullptr;

}  // namespace

void dlg_SetControlKinds(const ControlKinds* kinds) { g_controlKinds = kinds; }

const ControlKinds* dlg_GetControlKinds() { return g_controlKinds; }

ControlHandler ctl_GetTypeHandler(int32_t type) {
  if (type == 0 || !g_controlKinds || !g_controlKinds->types) return nullptr;
  for (const ControlTypeRow* row = g_controlKinds->types; row->type; ++row)
    if (row->type == type) return row->handler;
  return nullptr;
}

int dlg_LookupHandler(UINT message, WPARAM wParam, LPARAM lParam, int16_t kind, PageHandler* handler, int* slot) {
  (void)wParam;
  if (slot) *slot = -1;
  const Profile* profile = ProfileOf(kind);
  if (!profile || !handler || !slot) return 0;
  const MessageRow* row = kMessageTable;
  while (row->message && row->message != message) ++row;
  if (!row->message) return 0;
  if (message == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return 0;
    const int16_t code = static_cast<int16_t>(header->code & 0xFFFF);
    for (; row->message == WM_NOTIFY; ++row)
      if (row->code == code) break;
    if (row->message != WM_NOTIFY) return 0;
  }
  *slot = row->slot;
  *handler = profile->slots[row->slot];
  // Help is the control floor's: its handlers come with the control kinds.
  if (g_controlKinds) {
    if (row->slot == SLOT_PSN_HELP || row->slot == SLOT_HELP || row->slot == SLOT_CONTEXTMENU)
      *handler = g_controlKinds->help;
    else if (row->slot == SLOT_DESTROY && kind == PAGE_KIND_SHEET_TAB)
      *handler = g_controlKinds->destroySheetTab;
  }
  return 1;
}

int dlg_OverrideHandler(PageHandler pageHandler, int pageSlot, PageHandler* handler, int lookedUpSlot) {
  if (pageSlot >= kHandlerSlots || lookedUpSlot >= kHandlerSlots || !handler) return 0;
  if (pageSlot == lookedUpSlot) *handler = pageHandler;
  return 1;
}

int dlg_NoticeOverrideHandler(PageHandler pageHandler, int pageSlot, PageHandler* handler, int lookedUpSlot) {
  return dlg_OverrideHandler(pageHandler, pageSlot, handler, lookedUpSlot);
}

INT_PTR dlg_CallPageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, int16_t kind,
                            PageHandler handler) {
  return dlg_DispatchMessage(window, message, wParam, lParam, page, kind, handler);
}

INT_PTR dlg_DispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, int16_t kind,
                            PageHandler handler) {
  if (!handler) return 0;
  PageCall call{};
  call.kind = kind;
  dlg_GetPageRecords(window, page, &call.records, &call.count);
  SheetContext* sheet = dlg_GetSheetContext(window);
  HWND owner = kind == PAGE_KIND_SHEET_TAB ? GetParent(window) : sheet ? sheet->sheetWindow : nullptr;
  auto* context = static_cast<MessageContext*>(GlobalAlloc(GPTR, sizeof(MessageContext)));
  if (!context) return 0;
  dlg_InitMessageContext(context, window, owner, page, kind);
  context->message = static_cast<int32_t>(message);
  call.context = context;
  const INT_PTR result = handler(window, message, wParam, lParam, page, &call);
  if (context->refreshList) GlobalFree(context->refreshList);
  if (context->followingList) GlobalFree(context->followingList);
  GlobalFree(context);
  return result;
}

INT_PTR dlg_RunPageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, int16_t kind,
                             const HandlerOverride* overrides, int overrideCount) {
  PageHandler handler = nullptr;
  int slot = -1;
  if (!dlg_LookupHandler(message, wParam, lParam, kind, &handler, &slot)) return 0;
  for (int i = 0; i < overrideCount; ++i)
    if (!dlg_OverrideHandler(overrides[i].handler, overrides[i].slot, &handler, slot)) return 0;
  return dlg_CallPageHandler(window, message, wParam, lParam, page, kind, handler);
}

int32_t dlg_SendToControls(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* records, int32_t count, int32_t defaultResult) {
  if (!context || !records) return defaultResult;
  int32_t result = defaultResult;
  for (int32_t i = 0; i < count; ++i) {
    bool called = false;
    const int32_t r = CallControl(context, message, wParam, lParam, &records[i], &called);
    if (!called || r == defaultResult) continue;
    if (message == UM_VALIDATE_CONTROL) return r;
    result = r;
  }
  return result;
}

int dlg_FindAddressedControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* records,
                             int32_t count, const ControlRecord** record) {
  if (!record) return 0;
  *record = nullptr;
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_VKEYTOITEM: {
      HWND control = reinterpret_cast<HWND>(lParam);
      for (int32_t i = 0; control && records && i < count; ++i) {
        if (records[i].controlId == ID_NONE) continue;
        if (GetDlgItem(window, records[i].controlId) == control) {
          *record = &records[i];
          return 1;
        }
      }
      return 0;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case UM_CONTROL_INFO:
    case UM_CONTROL_NOTIFY:
    case UM_PICTURE_CLICK:
    case UM_DEFERRED_COMMAND: {
      const int32_t id = message == WM_COMMAND ? LOWORD(wParam) : static_cast<int32_t>(wParam);
      const ControlRecord* found = FirstWithId(records, count, id);
      if (!found && g_controlKinds) found = FirstWithId(g_controlKinds->commonButtons, kCommonButtonCount, id);
      *record = found;
      return found ? 1 : 0;
    }
  }
  return 0;
}

INT_PTR dlg_RouteToControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  (void)page;
  if (!call || !call->context) return 1;
  switch (message) {
    case WM_COMMAND: case WM_DRAWITEM: case WM_MEASUREITEM: case WM_VKEYTOITEM: case WM_HSCROLL:
    case WM_VSCROLL: case UM_CONTROL_INFO: case UM_CONTROL_NOTIFY: case UM_PICTURE_CLICK:
    case UM_DEFERRED_COMMAND:
      break;
    default:
      return 1;
  }
  const ControlRecord* record = nullptr;
  if (!dlg_FindAddressedControl(window, message, wParam, lParam, call->records, call->count, &record)) return 1;
  MessageContext* context = call->context;
  bool called = false;
  const int32_t result = CallControl(context, message, wParam, lParam, record, &called);
  RunQueuedRefresh(context);
  context->defaultHandler = nullptr;
  return result;
}

INT_PTR dlg_OnQuerySiblings(HWND window, UINT, WPARAM wParam, LPARAM lParam, int32_t, PageCall* call) {
  auto* narrowed = reinterpret_cast<NarrowedLists*>(lParam);
  if (wParam != UM_NARROW_LISTS || !narrowed || narrowed->from == window || !call || !call->context) return 0;
  MessageContext* context = call->context;
  if (!context->settings || !context->device) return 0;
  context->narrowed = narrowed;
  // The page's controls hold the values as the change left them before
  // their lists are looked at.
  if (dlg_ReloadPageValues(context, call->records, call->count) &&
      dlg_SyncItemSelection(context, call->records, call->count))
    dlg_SendToControls(context, UM_NARROW_LISTS, 0, lParam, call->records, call->count, 0);
  RunQueuedRefresh(context);
  context->narrowed = nullptr;
  return 0;
}

int dlg_AddNarrowedLine(NarrowedLists* narrowed, const WCHAR* line) {
  if (!narrowed || !line) return 0;
  const int length = lstrlenW(line);
  const int separator = narrowed->length ? 2 : 0;
  if (narrowed->length + separator + length >= static_cast<int>(std::size(narrowed->text))) return 0;
  if (separator) lstrcpyW(narrowed->text + narrowed->length, TEXT("\r\n"));
  lstrcpyW(narrowed->text + narrowed->length + separator, line);
  narrowed->length += separator + length;
  return 1;
}

void dlg_TellChangedAutomatically(HWND window, const WCHAR* lines) {
  WCHAR* text = nullptr;
  uiu_FormatResourceString(nullptr, &text, 1536, kChangedAutomaticallyText, lines);
  if (!text) return;
  uiu_ShowSheetMessage(window, MB_ICONINFORMATION, kNoResourceId, text);
  GlobalFree(text);
}

ControlHandler dlg_GetDefaultHandler(MessageContext* context) { return context ? context->defaultHandler : nullptr; }

// ---- default page handlers ----

INT_PTR dlg_OnCommandSheetTab(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page,
                              PageCall* call) {
  if (wParam == IDCANCEL) return 0;
  return dlg_RouteToControl(window, message, wParam, lParam, page, call);
}

INT_PTR dlg_OnRouted(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  return dlg_RouteToControl(window, message, wParam, lParam, page, call);
}

INT_PTR dlg_OnAnswerOne(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*) { return 1; }

INT_PTR dlg_OnAnswerZero(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*) { return 0; }

INT_PTR dlg_OnMeasureItem(HWND window, UINT, WPARAM, LPARAM lParam, int32_t, PageCall*) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!item) return 0;
  HDC dc = GetDC(window);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(window, dc);
  item->itemHeight = static_cast<UINT>(MulDiv(15, dpi, 96));
  return 0;
}

INT_PTR dlg_OnBroadcast(HWND, UINT message, WPARAM wParam, LPARAM lParam, int32_t, PageCall* call) {
  if (!call) return 0;
  return dlg_SendToControls(call->context, message, wParam, lParam, call->records, call->count, 0);
}

INT_PTR dlg_OnPageQuery(HWND, UINT, WPARAM, LPARAM lParam, int32_t page, PageCall*) {
  if (auto* out = reinterpret_cast<int32_t*>(lParam)) *out = page;
  return 0;
}

INT_PTR dlg_OnPictureClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  (void)page;
  if (!call || !call->context) return 1;
  const ControlRecord* record = nullptr;
  if (!dlg_FindAddressedControl(window, message, wParam, lParam, call->records, call->count, &record)) return 1;
  MessageContext* context = call->context;
  context->defaultHandler = ctl_GetTypeHandler(record->type);
  INT_PTR result = 1;
  OptionList* list = opt_GetCurrentList(window, record);
  const ItemValue* item = dlg_GetCurrentItemValue(window, record);
  int16_t state = DISP_HIDE;
  int32_t detail = 0;
  const int32_t itemIndex = dlg_GetCurrentItemIndex(window, record);
  if (list && item && (list->kind == OPT_KIND_ONOFF || list->kind == OPT_KIND_CHOICES) && list->count > 0 &&
      dlg_GetItemDisplayState(window, item->functionId, &state, &detail) && state == DISP_SHOW) {
    if (record->type == CTL_COMBO)
      dlg_EvaluateItemOptions(window, context->settings, context->device, record, item->functionId, item->type, list,
                              itemIndex, PASS_ACTIVATE, nullptr);
    const int32_t current = dlg_GetCurrentOptionIndex(window, record);
    // One pass at most: the current value may be none of the options.
    int32_t chosen = -1;
    for (int32_t step = 1; step <= list->count; ++step) {
      const int32_t i = ((current < 0 ? -1 : current) + step) % list->count;
      if (i == current) break;
      int16_t optionState = DISP_HIDE;
      if (dlg_GetOptionDisplayState(window, item->functionId, i, &optionState) &&
          (optionState == 0 || optionState == 4 || optionState == 9)) {
        chosen = i;
        break;
      }
    }
    if (chosen >= 0) {
      const OptionEntry& entry = list->entries[chosen];
      const void* value = list->valueType == DDMTYPE_STRING ? *reinterpret_cast<const WCHAR* const*>(entry.value)
                                                            : static_cast<const void*>(entry.value);
      uint16_t* changed = nullptr;
      const int answer =
          dlg_ApplyItemChange(context, record, item, static_cast<uint16_t>(list->valueType), value, &changed);
      result = 0;
      if (answer == CHANGE_ACCEPTED) {
        dlg_QueueRefresh(context, 1, changed, record);
        RunQueuedRefresh(context);
        result = 1;
      } else if (changed) {
        GlobalFree(changed);
      }
    }
  }
  context->defaultHandler = nullptr;
  return result;
}
