// The favorites of a document sheet: the selector on the first tab (the
// favorites in display order, a mark while the settings differ from the
// chosen one, taking a favorite into the working settings), the save dialog
// (35) and the manage dialog (36: order, rename, comment, delete, export and
// import, the tree of the shown favorite's settings), the per-sheet state
// that ties them together, and favorite 2 stored as the sheet ends.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

struct SheetState;
struct SettingsBuffer;
struct DeviceBuffer;
struct KeyedList;
struct SettingsModel;

constexpr int kFavoriteSlotExtra = 23;    // numbers beyond the presets' option count
constexpr int kFavoriteDeletedSlots = 24;  // deletions one manage dialog records

// One favorite of the list, in display order.
struct FavoriteEntry {
  WCHAR name[36];
  WCHAR* comment;  // owned (GlobalAlloc)
  DWORD flag;      // 0 preset, 1 user favorite
  DWORD number;    // 1 .. slots
  uint16_t iconOption;
};

// A row of the manage dialog's list (its item data).
struct FavoriteRow {
  SettingsBuffer* settings;  // always null
  WCHAR name[36];
  WCHAR* comment;  // owned
  DWORD flag;
  DWORD number;
  uint16_t iconOption;
};

struct FavoritesUiState {
  SettingsBuffer* detail;  // the favorite the manage dialog shows (while it is open)
  KeyedList* list;         // FavoriteEntry*, display order
  WCHAR proposedName[33];
  WCHAR comment[257];
  WCHAR offeredComment[257];  // the comment the save dialog put in its field itself
  int32_t startRow;
  int32_t modified;        // the working settings differ from the chosen favorite
  HWND tooltip;
  int32_t slots;           // option count of item 36888 + 23
  int32_t ignoreNextChange;
  int32_t dropdownCancelled;
  int32_t dropdownOpen;
  int32_t deleted[kFavoriteDeletedSlots];
  int32_t deletedCount;
  // The favorite the sheet opened on (its number, 0 none) and its position
  // then: the settings a Cancel leaves name it by that position.
  DWORD openedNumber;
  int32_t openedPosition;
};

// Makes the sheet's favorites state. 1, or 0 without a state.
int favui_CreateState(SheetState* state);
// Frees every entry with its comment, the list and the state.
void favui_FreeState(SheetState* state);
// When the sheet's settings were applied: the paper form made consistent and
// the final settings stored as favorite 2 with its margins. Otherwise, when
// the favorite the sheet opened on moved in the list (a save puts the new one
// first, a deletion or a move shifts the rest), its new position is stored as
// "SelPosition", so the settings the sheet was opened with choose it again.
// The state is freed in every case.
int favui_SaveAndRelease(SheetState* state, SettingsBuffer* settings, DeviceBuffer* device, int applied);

// The text the selector shows for an entry: in the edit field while the
// settings differ, string `prefix` before the name; cut so that its ANSI form
// is at most 32 bytes. Into `out` (`capacity` characters).
void favui_SelectorText(const WCHAR* prefix, const WCHAR* name, int modified, int editField, WCHAR* out,
                        int capacity);
// The position the chosen favorite has after the manage dialog's OK
// (`rowNumbers`: the numbers of its rows) or Cancel (`rowNumbers` null: the
// state's list after the deletions). `listNumbers` are the numbers of the
// state's list after the deletions, `deleted` the positions the deleted
// favorites had in the list as the dialog opened (where `position` counts).
int32_t favui_SelectionAfterManage(int32_t position, const DWORD* listNumbers, int32_t listCount,
                                   const int32_t* deleted, int32_t deletedCount, const DWORD* rowNumbers,
                                   int32_t rowCount);
// Whether two favorite names are one: compared without the blanks at their
// ends and without regard to case ("standard " is the preset "Standard").
bool favui_SameName(const WCHAR* a, const WCHAR* b);
// The name proposed as an export file's name: the text without \ / : , ; * ? " < > |.
void favui_ExportFileName(const WCHAR* name, WCHAR* out, int capacity);

// Draws a favorite's entry of the selector (`index` 1) or of the manage
// list (0) with the framework's icon-and-text drawer: the picture of option
// `iconOption` of item 36888 in the icon column (none when the option has no
// readable picture), `text` after it.
void favui_DrawFavoriteItem(MessageContext* context, const DRAWITEMSTRUCT* item, int index, uint16_t iconOption,
                            const WCHAR* text);

// Makes the folder an export proposes, with every missing parent: for
// product kinds 3 and 4 the common data folder of kind 2, otherwise the
// folder the driver data gives as the default of item 36886 (a path
// template). 1 when the folder exists afterwards.
int favui_CreateExportFolder(SettingsModel* model);

// Every control of the dialog asked to validate itself. 1 when none refused.
int favui_ValidateControls(MessageContext* context);
// Settings about to be taken (or just imported) checked as at Apply. When the
// check adjusted them the person is told: for a preset (4719) OK goes on, for
// a user favorite (4718) OK stores the adjusted settings as favorite `number`
// and Cancel goes on with *modified set; an import (`messageId` 4720) stores
// them on OK. With `storeAgain` the store OK asks for is the caller's: it is
// reported there (1) and nothing is stored. 1 go on, 0 stop.
int favui_CheckAdjusted(MessageContext* context, SettingsBuffer* candidate, const WCHAR* name, int preset, int number,
                        int messageId, int* modified, int* storeAgain);

// The control tables of the save (35) and manage (36) dialogs.
extern const PageControlTable kPage35Controls;
extern const PageControlTable kPage36Controls;

// Page procedures (kind 4): the framework's default handlers.
INT_PTR CALLBACK favui_SaveDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK favui_ManageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Control handlers.
int32_t favui_SelectorHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_SaveButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_ManageButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_SaveNameHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_SaveCommentHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_SaveOkHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_ManageListHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_UpHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_DownHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_DeleteHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_RowNameHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_RowCommentHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_ImportButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_ExportButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_ManageOkHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t favui_CancelHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// The import file dialog's callback: 1 when a favorite was imported.
int favui_OnImportFile(MessageContext* context, const WCHAR* path, int nameOffset, int extensionOffset);
