// The extra data that a ControlRecord carries for each generic control type:
// list controls, number and text edits with their up-down controls,
// trackbars, scroll bars, unit radio buttons, radio groups, value texts,
// value icons, conditions, and the push-button actions. The pages' static
// tables are made of these records.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/number_edit_records.h"
#include "ui/sheet/page_framework.h"

struct OptionEntry;
struct SettingsBuffer;
struct DeviceBuffer;

// ---- list controls ----

// Modes of a list control.
enum : int16_t { LIST_MODE_OPTIONS = 1, LIST_MODE_ITEMS = 2 };
// Text flags of mode-2 lists.
enum : uint8_t { LIST_TEXT_CAPTION = 0x01, LIST_TEXT_VALUE = 0x02 };
// Flags of a list control.
enum : uint16_t {
  LIST_DOUBLE_CLICK_CYCLES = 0x01,  // a double-click moves the item to its next selectable value
  LIST_CHECK_LIST = 0x02,           // icons 252/253 by value; selection and space toggle
  LIST_STATE_ICONS = 0x04,          // options in conflict show icon 859 or 384
  LIST_EDITABLE_COMBO = 0x08,       // the edit part is checked by a NumberEditInfo
  LIST_FILL_CALLBACK = 0x10,
  LIST_DRAW_CALLBACK = 0x20,
  LIST_KEEP_ON_OTHER_REFRESH = 0x40,  // a list box keeps its entries when another control refreshes
  LIST_UPDATE_IN_PLACE = 0x80,        // mode 2: changed entries are replaced, the rest kept
  LIST_COLOR_SWATCH = 0x100,          // entries show a colour square (item data = colour)
  LIST_VALUE_ICON = 0x200,            // entries show an icon named by the value-icon callback
};

struct ListControlInfo;
struct NumberEditInfo;
typedef int32_t (*ListFillCallback)(MessageContext* context, const ControlRecord* record, const ListControlInfo* info,
                                    int index);
typedef int32_t (*ListDrawCallback)(MessageContext* context, const DRAWITEMSTRUCT* item, const ControlRecord* record,
                                    const ListControlInfo* info, int index);
typedef int32_t (*ListValueIconCallback)(int32_t controlId, const OptionEntry* entry, SettingsBuffer* settings,
                                         DeviceBuffer* device);

struct ListControlInfo {
  int16_t mode;               // LIST_MODE_*
  uint8_t textFlags;          // LIST_TEXT_* (mode 2)
  uint16_t tabStop;           // dialog units, mode 2 with both text flags
  uint16_t flags;             // LIST_*
  const NumberEditInfo* edit;  // LIST_EDITABLE_COMBO
  ListFillCallback fill;       // LIST_FILL_CALLBACK
  ListDrawCallback draw;       // LIST_DRAW_CALLBACK
  ListValueIconCallback valueIcon;  // LIST_VALUE_ICON
};

// ---- up-downs, trackbars, scroll bars, units ----

struct UpDownInfo {
  int32_t convert;  // non-zero: positions are in display form
};
struct TrackbarInfo {
  uint16_t pageSize;
  uint16_t ticFrequency;  // 0: no ticks
  uint32_t convert;
};
// Which end of a scroll bar is the maximum.
enum : uint32_t { SCROLL_MAX_AT_TOP = 0, SCROLL_MAX_AT_BOTTOM = 1 };
struct ScrollBarInfo {
  uint32_t direction;
  uint16_t pageStep;
};
struct UnitRadioInfo {
  int32_t firstId;  // millimetres
  int32_t lastId;
  int16_t inchId;
};

// ---- buttons, texts, icons, groups ----

// Button i of the group stands for option i.
struct RadioGroupInfo {
  int32_t count;
  const int32_t* ids;
};
enum : uint16_t { VALUE_TEXT_OPTION = 1, VALUE_TEXT_STRING = 2, VALUE_TEXT_STATE_ONLY = 3 };
struct ValueTextInfo {
  uint16_t mode;
  uint64_t stringId;
};
struct IconControlInfo {
  int16_t subclass;   // 1: the static paints the current option's icon
  uint8_t stateFlag;  // 0x01: apply the display state before repainting
  uint8_t skipFlag;   // 0x01: never apply the display state
};
enum : uint32_t { CONDITION_ITEM = 0, CONDITION_ITEM_AND_VALUE = 1 };
struct ShowCondition {
  int32_t controlId;   // the control whose current item decides
  int16_t functionId;  // the item it must show
  uint32_t mode;
  int32_t value;
  int32_t partnerId;   // shown and hidden with the control, or ID_NONE
};

// ---- push-button actions ----

enum : int32_t {
  ACTION_OK = 1,
  ACTION_CANCEL = 2,
  ACTION_DEFAULTS = 3,
  ACTION_MODAL_DIALOG = 4,
  ACTION_NESTED_SHEET = 5,
  ACTION_HELP = 6,
  ACTION_NONE = 7,
  ACTION_OPEN_FILE = 8,
  ACTION_SAVE_FILE = 9,
  ACTION_SHELL_OPEN = 10,
};
struct ButtonAction {
  int32_t code;
  const void* data;  // null for OK, Cancel, Defaults and Help
};

struct ModalDialogAction {
  const PageDescriptor* descriptor;
  int32_t check;  // 1: evaluate the pseudo item first
  uint32_t pseudoItem;
};
struct NestedSheetAction {
  const PageDescriptor* const* descriptors;
  int32_t count;
  int32_t startTemplate;  // ID_NONE: the first page
  int32_t check;          // kept with the pseudo item; nested sheets are not pre-checked
  uint16_t pseudoItem;
  int32_t captionId;      // ID_NONE: none
  uint16_t captionItem;   // 0: none
};

// Check flags of a file choice.
enum : uint8_t {
  FILE_CHECK_FOLDER_CHARS = 0x01,
  FILE_CHECK_NAME_CHARS = 0x02,
  FILE_CHECK_FOLDER_LENGTH = 0x04,
  FILE_CHECK_NAME_LENGTH = 0x08,
  FILE_CHECK_PATH_LENGTH = 0x10,
  FILE_CUT_EXTENSION = 0x20,
};
// The initial folder is the common data folder.
constexpr uint16_t kCommonDataFolderItem = 0x9016;
typedef int (*FileChoiceCallback)(MessageContext* context, const WCHAR* path, int nameOffset, int extensionOffset);

struct FileDialogAction {
  uint32_t filterTextId;     // ID_NONE: no filter
  uint32_t filterPatternId;
  uint32_t filterIndex;
  int32_t nameLimit;         // characters; 0: the name is not stored
  int32_t folderLimit;       // ANSI bytes; 0: not stored
  int32_t pathLimit;         // ANSI bytes; 0: not stored
  int32_t lengthMessage;
  int32_t refusedMessage;    // 0: none
  uint16_t initialNameItem;  // 0: none
  int32_t folderTemplateId;  // ID_NONE: none
  int16_t folderDefaultItem;  // its driver-data default is the initial folder, kCommonDataFolderItem, or 0
  int32_t titleId;           // ID_NONE: none
  int32_t flags;             // -1: OFN_READONLY | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON
  int32_t extensionId;       // ID_NONE: none
  FileChoiceCallback callback;
  uint16_t pathItem;         // its value is the initial folder; receives folder and name
  uint16_t nameItem;         // receives the name
  uint16_t fullPathItem;     // receives the full path
  uint8_t checks;            // FILE_CHECK_*, FILE_CUT_EXTENSION
  const TextCharSets* folderChars;
  const TextCharSets* nameChars;
};

struct ShellOpenAction {
  int32_t stringId;  // ID_NONE: string 0 of the driver data's header entry 29
};
