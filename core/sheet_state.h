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

// One property-sheet invocation.
struct SheetState {
  SettingsModel* model;     // the sheet's settings model
  uint32_t featureWords[3]; // the DDD feature words, read when the sheet opens
  uint32_t localeMeasure;   // MEASURE_*: the user's measurement system at sheet open
  uint32_t unit;            // length unit of the pages: 0 millimetres, 1 inches
};

// What a page or dialog window keeps as its DWLP_USER value: its context
// begins with the sheet's state.
struct SheetContext {
  SheetState* state;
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
