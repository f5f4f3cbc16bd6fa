// The state a property page or dialog keeps while its sheet is open, as far as
// the settings core reads it. The property-sheet shell owns both records and
// extends them after these leading fields; the core only ever reads through a
// pointer it is handed, so those fields stay first and in this order.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;

// Locale measurement systems (LOCALE_IMEASURE), and the mark of one not read.
enum : uint32_t { MEASURE_METRIC = 0, MEASURE_US = 1, MEASURE_UNKNOWN = 0xFFFFFFFFu };

struct KeyedList;
struct PageRuntime;
struct MessagePair;
struct FavoritesUiState;
struct PictureNode;
struct SettingsBuffer;
struct DeviceBuffer;

// Sheet flags: what kind of sheet, and how it was opened.
enum : uint16_t {
  SHEET_DOCUMENT = 0x01,
  SHEET_DEVICE = 0x02,
  SHEET_USER_DEFAULT = 0x10,
  SHEET_APPLICATION = 0x20,
};

// Tooltip windows the state keeps: one for the sheet's tabs, one for dialogs.
enum : int { TOOLTIP_TABS = 0, TOOLTIP_DIALOGS = 1 };

// Summary text of the main pages: at most this many ANSI bytes.
constexpr int kSummaryTextBytes = 127;
constexpr int kHelpPathChars = 260;

// One property-sheet invocation. The leading fields are the core's; the
// property-sheet shell owns the rest and creates and frees them.
struct SheetState {
  SettingsModel* model;     // the sheet's settings model
  uint32_t featureWords[3]; // the DDD feature words, read when the sheet opens
  uint32_t localeMeasure;   // MEASURE_*: the user's measurement system at sheet open
  uint32_t unit;            // length unit of the pages: 0 millimetres, 1 inches

  // ---- the sheet entry point's ----
  WCHAR* printerName;            // owned copy of the printer's name
  HANDLE printer;                // the caller's printer handle (not owned)
  void* pfnComPropSheet;         // the common host's callback (PFNCOMPROPSHEET)
  HANDLE hComPropSheet;          // and its handle for this sheet
  HANDLE* pageHandles;           // owned array of the handles the host gave the tabs
  uint32_t pageHandleCount;
  uint32_t mayChange;            // 1 when the user may change the settings
  uint16_t sheetFlags;           // SHEET_*
  WCHAR* userKeyPath;            // owned per-user key path of the printer
  FavoritesUiState* favoritesUi; // the favorites controls' state
  void* tmbBlock;                // owned "TMBINFO" block the sheet loaded, and its size
  DWORD tmbSize;
  uint32_t resultSet;            // 1 once Apply has reported CPSUI_OK to the host
  struct SheetContext* context;  // the sheet's first context (the tabs' own)

  // ---- the page framework's ----
  PageRuntime* pages;            // the 59-slot page table
  KeyedList* listCache;          // option lists by FunctionID
  WCHAR helpFile[kHelpPathChars];
  uint32_t skipValidation;
  uint32_t applyDone;            // the sheet-level part of Apply or Reset ran
  int32_t activePage;
  uint64_t unitChosen;           // a bit per page: a unit chosen there, kept while the sheet is open
  uint64_t unitInches;           // and that unit is inches
  uint64_t unitChosenStored;     // the two as the user's store held them when the sheet opened
  uint64_t unitInchesStored;
  uint32_t openCheckDone;
  uint32_t reentry;              // a change is being evaluated
  struct NarrowedLists* narrowing;  // the lists a change being refreshed narrowed, on every page
  uint32_t listNarrowing;        // a list is taking the nearest option it still offers
  uint16_t savedValue;
  uint16_t dialogTitleId;        // title FunctionID of the next dialog
  WCHAR** titles;                // owned, zero-terminated: tab titles made from display names
  HWND tooltips[2];              // TOOLTIP_*
  WCHAR* portName;               // owned, read once
  PictureNode* pictures;
  void* iconStrip;
  void* infoPanel;
  char summaryText[kSummaryTextBytes + 1];
  uint32_t userInfoComponent;
  MessagePair* messages;         // warnings of the open-time check, shown after the page
  int32_t defaultScale;          // the reported scale (11) of the printer's settings the sheet began from
  int32_t dialogAnswer;          // how the last modal dialog a button opened was closed (IDOK, IDCANCEL)
  struct MarginStoresImage* marginStores;  // owned: the margin stores as the sheet opened, put back by its Cancel

  // ---- the notice wizard's ----
  HBRUSH noticeBrush;            // COLOR_WINDOW brush behind the body texts
  HFONT noticeFont;              // bold headline font
  int32_t noticePages;           // notice pages alive; the last one frees both
};

// A snapshot of a sheet's settings: the settings record, the device settings
// and the fax send list ("VSND001" block, owned; null when there is none).
struct SettingsSnapshot {
  SettingsBuffer* settings;
  DeviceBuffer* device;
  uint32_t faxSize;
  void* fax;
};

// What a page or dialog window keeps as its DWLP_USER value: its context
// begins with the sheet's state.
struct SheetContext {
  SheetState* state;
  SettingsSnapshot working{};   // what every control reads and writes
  SettingsSnapshot opening{};   // the values when the context was made
  SettingsSnapshot applied{};   // the last-applied values (invalid until the first Apply)
  HWND sheetWindow{};           // the sheet frame, or the page that opened a nested sheet or dialog
  KeyedList* controlData[3]{};  // number-edit scratch, list bitmaps, list icons (by id and page window)
  KeyedList* controlStates{};   // ControlState by (control id, page window)
  KeyedList* itemStatus{};      // ItemStatus by FunctionID
  // The working values before the last change a person made (not one a
  // refresh made after it); a step that opens a dialog by itself (a paper
  // pick that opens the custom size) marks them, and a Cancel of that dialog
  // puts them back: the pick is undone with the dialog.
  SettingsSnapshot beforeChange{};
  uint32_t undoOnCancel{};
};

// The SheetState of a page or dialog window, or null when the window keeps no
// context (or is no window).
SheetState* dlg_GetSheetState(HWND window);

// Reads the model's feature words into the state. 1, or 0 for a null state or model.
int dlg_LoadFeatureFlags(SheetState* state);
// At sheet open: the user's measurement system when feature mask 0x800000 is
// set (GetLocaleInfoW LOCALE_IMEASURE), metric otherwise. 1, or 0 when the
// locale cannot be read (the state then holds MEASURE_UNKNOWN) or the state is null.
int dlg_ReadLocaleMeasure(SheetState* state);
