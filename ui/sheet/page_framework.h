// The page framework: every tab of the driver's property sheets, every tab of a
// nested sheet and every modal dialog is described by static tables and run by
// one dispatch. A page's procedure looks the message up in one message table,
// takes the default handler of its page kind, lets the page replace chosen
// handlers, and dispatches with a fresh MessageContext. Page handlers pass
// messages on to the page's controls, to all of them (broadcast) or to the one
// a message addresses (routing); each control's message goes to the record's
// own handler or to the generic handler of its control type.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;
struct MessageContext;
struct ControlRecord;
struct PageCall;

// Markers of the tables.
constexpr int32_t ID_NONE = -3;    // no control, no string, end of an id list
constexpr int32_t PAGE_NONE = -4;  // no page number
constexpr int32_t ITEM_NONE = -6;  // no current item

// Page numbers run from 0 to 58.
constexpr int kPageSlots = 59;

// Page kinds.
enum : int16_t { PAGE_KIND_SHEET_TAB = 1, PAGE_KIND_NESTED_TAB = 3, PAGE_KIND_DIALOG = 4 };

// Item tags: 0x30000 plus a FunctionID; the high flags choose the constraint
// passes the tag takes part in (0x1 activation, 0x2 after a change).
constexpr uint32_t kTagBase = 0x30000;
enum : uint32_t { TAG_PASS_ACTIVATE = 0x10000, TAG_PASS_REFRESH = 0x20000 };
constexpr uint16_t TagFunctionId(uint32_t tag) { return static_cast<uint16_t>(tag & 0xFFFF); }
// Pseudo items of push buttons and group boxes (0x9000 + button number), and
// the item a multi-setting control shows when none of its settings applies.
constexpr uint16_t kFirstPseudoItem = 0x9000;
constexpr uint16_t kLastButtonItem = 0x9038;
constexpr uint16_t ITEM_BLANK = 0x9039;

// Private window messages.
enum : UINT {
  UM_REFRESH_CONTROL = 2524,
  UM_VALIDATE_CONTROL = 2526,
  UM_RESET_CONTROL = 2527,
  UM_SHOW_WARNINGS = 2528,
  UM_PAGE_QUERY = 2529,
  UM_CONTROL_INFO = 2530,
  UM_CONTROL_NOTIFY = 2531,
  UM_PICTURE_CLICK = 2532,
  UM_DEFERRED_COMMAND = 2533,
  // To a list control (lParam: the NarrowedLists): a list a change on another
  // page narrowed takes the nearest option it still offers and adds its line.
  // As the wParam of PSM_QUERYSIBLINGS, it asks each other page to do so.
  UM_NARROW_LISTS = 2534,
};

// ControlOptions bits.
enum : uint8_t {
  CTLOPT_READONLY_USABLE = 0x01,  // stays usable on a read-only sheet
  CTLOPT_KEEP_ON_DEFAULTS = 0x02, // the Defaults button leaves its items alone
  CTLOPT_READONLY_AS_HANDLED = 0x04,  // keeps its handler's state on a read-only sheet
};

// Control types of the generic handlers.
enum : int16_t {
  CTL_NONE = 0,
  CTL_COMBO = 1,
  CTL_LISTBOX = 2,
  CTL_EDIT = 4,
  CTL_RADIO = 5,
  CTL_BUTTON = 6,
  CTL_CHECKBOX = 7,
  CTL_SCROLLBAR = 8,
  CTL_UPDOWN = 9,
  CTL_VALUE_TEXT = 10,
  CTL_FILENAME_TEXT = 11,
  CTL_TRACKBAR = 12,
  CTL_VALUE_ICON = 13,
  CTL_PICTURE = 14,
  CTL_GROUP = 15,
};

typedef int32_t (*ControlHandler)(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra);
typedef INT_PTR (*PageHandler)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page,
                               PageCall* call);

// One dialog control bound to settings.
struct ControlRecord {
  int32_t controlId;          // ID_NONE for the page-level record every page carries first
  int32_t tagCount;
  const uint32_t* tags;
  int16_t type;               // CTL_*
  ControlHandler handler;     // page-specific, or null
  const void* extra;          // the type's extra data, or null
  int32_t labelId;            // label control, or ID_NONE
  int32_t labelStringId;      // string composing the label, or ID_NONE
  const uint8_t* options;     // ControlOptions, or null
};

struct HelpPair {
  int32_t controlId;  // 0 ends a list
  int32_t helpId;
};

struct PageControlTable {
  const ControlRecord* records;
  uint16_t count;
  uint32_t helpId;              // 9999 on every tab
  const HelpPair* helpPairs;
  const int32_t* readOnlyIds;   // further controls disabled on a read-only sheet, ended by ID_NONE
  uint32_t reload;              // set when the page must rebuild its runtime at the next activation
};

struct PageEntry;

struct PageDescriptor {
  LPCWSTR templateId;           // MAKEINTRESOURCE of the resource file's template
  DLGPROC procedure;
  int32_t page;                 // 1..58 or PAGE_NONE
  int32_t titleStringId;        // or ID_NONE
  uint16_t titleFunctionId;     // the title is this setting's display name, or 0
  const PageEntry* const* dependents;  // tabs only: pages reachable from this tab
  uint32_t dependentCount;
};

struct PageEntry {
  int32_t page;
  const PageControlTable* controls;
  const PageDescriptor* descriptor;  // null for a dependent
};

struct ControlTypeRow {
  int32_t type;  // 0 ends the table
  ControlHandler handler;
};

// The dispatch's view of one message: filled per message, freed after it.
struct MessageContext {
  int32_t message;              // the message being passed to the controls
  int32_t actionResult;         // result of the last push-button action
  HWND window;                  // the page
  HWND owner;                   // kind 1: the sheet frame; else the SheetContext's sheet window
  int32_t canChange;
  int32_t page;
  int32_t refresh;
  uint16_t* refreshList;        // zero-terminated, owned
  ControlHandler defaultHandler;  // generic handler of the control being called
  const ControlRecord* refreshRecord;
  int32_t buttonAction;
  SettingsModel* model;
  SettingsBuffer* settings;
  DeviceBuffer* device;
  int16_t kind;
  struct NarrowedLists* narrowed;  // while set, a list a rule narrowed adds its line here instead of saying it
  // While a page refresh runs, a refresh a control asks for (a list a rule
  // narrowed takes an option) waits here and runs right after it: the list
  // being refreshed is not freed or replaced under the controls reading it.
  int32_t refreshing;
  int32_t following;             // a following refresh was asked for
  uint16_t* followingList;       // its changed settings, zero-terminated, owned
  const ControlRecord* followingRecord;
};

// The settings a change moved to the nearest option their lists still
// offer, one "caption: option" line each, told together once the change is done.
struct NarrowedLists {
  HWND from;  // the page the change was made on
  WCHAR text[1024];
  int length;
};
// Adds a line to the narrowed lists; 0 when it does not fit.
int dlg_AddNarrowedLine(NarrowedLists* narrowed, const WCHAR* line);
// Tells the person of the settings changed automatically (one line each, CR LF between).
void dlg_TellChangedAutomatically(HWND window, const WCHAR* lines);
// Runs the refresh a handler queued (a list narrowed as its page came up
// changes its setting): the page's controls, then the other pages' lists.
void dlg_RunQueuedRefresh(MessageContext* context);

struct PageCall {
  MessageContext* context;
  const ControlRecord* records;
  int32_t count;
  int16_t kind;
};

// ---- what the control floor hands the framework ----
constexpr int kCommonButtonCount = 5;
// The generic handler of each control type (rows ended by type 0), the
// buttons every page answers (OK, Cancel twice, Defaults, Help:
// kCommonButtonCount records) and the page handlers of help (PSN_HELP,
// WM_HELP, WM_CONTEXTMENU; a sheet tab's WM_DESTROY).
struct ControlKinds {
  const ControlTypeRow* types;
  const ControlRecord* commonButtons;
  PageHandler help;
  PageHandler destroySheetTab;
};
// The framework keeps the pointer: the kinds live as long as the library.
void dlg_SetControlKinds(const ControlKinds* kinds);
// The kinds handed over, or null before.
const ControlKinds* dlg_GetControlKinds();
constexpr int kHandlerSlots = 32;
// Slots of the message table.
enum : int {
  SLOT_COMMAND = 0, SLOT_INITDIALOG = 1, SLOT_SETACTIVE = 2, SLOT_KILLACTIVE = 3, SLOT_RESET = 4,
  SLOT_APPLY = 5, SLOT_PSN_HELP = 6, SLOT_TCN_SELCHANGE = 7, SLOT_WIZFINISH = 8, SLOT_VSCROLL = 9,
  SLOT_HSCROLL = 10, SLOT_HELP = 11, SLOT_CONTEXTMENU = 12, SLOT_MEASUREITEM = 13, SLOT_DRAWITEM = 14,
  SLOT_ERASEBKGND = 15, SLOT_VKEYTOITEM = 16, SLOT_QUERYNEWPALETTE = 17, SLOT_PALETTECHANGED = 18,
  SLOT_PAINT = 19, SLOT_MOUSEMOVE = 20, SLOT_DESTROY = 21, SLOT_PAGE_QUERY = 22, SLOT_CONTROL_INFO = 23,
  SLOT_CONTROL_NOTIFY = 24, SLOT_SHOW_WARNINGS = 25, SLOT_PICTURE_CLICK = 26, SLOT_DEFERRED_COMMAND = 27,
  SLOT_CTLCOLOR = 28, SLOT_CTLCOLORSTATIC = 29, SLOT_CTLCOLORLISTBOX = 30, SLOT_QUERYSIBLINGS = 31,
};

// A page's replacement of one default handler.
struct HandlerOverride {
  PageHandler handler;
  int slot;
};

// ---- dispatch ----
// 1 with the slot and the kind's default handler (possibly null), 0 when the
// message (or its notification code) is not in the table or the kind is unknown.
int dlg_LookupHandler(UINT message, WPARAM wParam, LPARAM lParam, int16_t kind, PageHandler* handler, int* slot);
// 0 when either slot exceeds 30 or the output is missing; else 1, with the
// handler replaced when the two slots are equal.
int dlg_OverrideHandler(PageHandler pageHandler, int pageSlot, PageHandler* handler, int lookedUpSlot);
// The same contract, for the notice pages.
int dlg_NoticeOverrideHandler(PageHandler pageHandler, int pageSlot, PageHandler* handler, int lookedUpSlot);
INT_PTR dlg_CallPageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, int16_t kind,
                            PageHandler handler);
INT_PTR dlg_DispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, int16_t kind,
                            PageHandler handler);
// The body of every page procedure: lookup, the page's overrides, dispatch.
INT_PTR dlg_RunPageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, int16_t kind,
                             const HandlerOverride* overrides, int overrideCount);

int32_t dlg_SendToControls(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* records, int32_t count, int32_t defaultResult);
INT_PTR dlg_RouteToControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call);
ControlHandler ctl_GetTypeHandler(int32_t type);
int dlg_FindAddressedControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* records,
                             int32_t count, const ControlRecord** record);
ControlHandler dlg_GetDefaultHandler(MessageContext* context);

// ---- default page handlers of the dispatch ----
INT_PTR dlg_OnCommandSheetTab(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnRouted(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnAnswerOne(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnMeasureItem(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnBroadcast(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnPageQuery(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
// PSM_QUERYSIBLINGS with UM_NARROW_LISTS: the page's lists that a change on
// another page narrowed take the nearest option they offer; answers 0, so
// every page is asked.
INT_PTR dlg_OnQuerySiblings(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnPictureClick(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnAnswerZero(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);

// A page procedure for page `Page` of kind `Kind` with the default handlers.
template <int32_t Page, int16_t Kind>
INT_PTR CALLBACK dlg_DefaultPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, Page, Kind, nullptr, 0);
}
