// The user-defined paper sizes dialog: twenty custom paper slots, each a
// spooler form of the printer (Custom1 ... Custom20 by default) with a width,
// a length and an optional user name, also kept in the device settings so the
// paper lists can offer them. Sizes, names and forms reach the printer only at
// OK. The dialog's state (the slots and its dialog-wide fields) hangs on its
// window, so two sheets never share it.
#include "ui/pages/user_paper_sizes.h"

#include <commctrl.h>
#include <winspool.h>

#include <cstring>
#include <initializer_list>
#include <new>

#include "core/ddd_reader.h"
#include "core/device_buffer_load.h"
#include "core/display_units.h"
#include "core/item_engine.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/system_info.h"
#include "core/units_paper.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/file_probes.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/limited_text.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

enum : int {
  IDC_SLOT_LIST = 1286, IDC_WIDTH = 1010, IDC_WIDTH_SPIN = 1029, IDC_LENGTH = 1011, IDC_LENGTH_SPIN = 1030,
  IDC_UNIT_MM = 1565, IDC_UNIT_INCH = 1566, IDC_HAS_NAME = 1014, IDC_NAME_LABEL = 1274, IDC_NAME = 1204,
  IDC_RESTORE = 1304, IDC_OK = 1306, IDC_CANCEL = 1305, IDC_WIDTH_RANGE = 1275, IDC_LENGTH_RANGE = 1276,
  IDC_WIDTH_UNIT = 1278, IDC_LENGTH_UNIT = 1279, IDC_NO_PAPER = 1277,
};
// The size boxes with their up-downs, range labels and units: usable or grey together.
const int kSizeControls[] = {IDC_WIDTH,       IDC_WIDTH_SPIN,   IDC_LENGTH,     IDC_LENGTH_SPIN,
                             IDC_WIDTH_RANGE, IDC_LENGTH_RANGE, IDC_WIDTH_UNIT, IDC_LENGTH_UNIT};
enum : UINT {
  IDS_WIDTH = 372, IDS_LENGTH = 373, IDS_NAME = 374, IDS_LENGTH_BELOW_WIDTH = 377,
  IDS_WIDTH_ABOVE_LENGTH = 379, IDS_BAD_NAME = 425, IDS_LABEL_SUFFIX = 466, IDS_OUT_OF_RANGE = 700,
  IDS_MARGINS = 728, IDS_LENGTH_KEY = 9213, IDS_WIDTH_KEY = 9214, IDS_DECIMAL = 9241, IDS_SIZE_MM = 9254,
  IDS_SIZE_INCH = 9255, IDS_NO_PAPER = 9259, IDS_DUPLICATE_NAME = 4717,
};
// Answers of a commit or a step.
enum : int { FIT_OK = 1, FIT_RANGE = -1, FIT_LENGTH_BELOW_WIDTH = -2, FIT_WIDTH_ABOVE_LENGTH = -3, FIT_MARGINS = -4 };

constexpr uint16_t kPaperKind = 10;
constexpr uint16_t kUserDefinedSize = 256;
constexpr uint16_t kFirstWidth = 5889, kFirstLength = 5909, kFirstName = 5929;
constexpr uint16_t kDefaultWidth = 2100, kDefaultLength = 2970;
constexpr int kTypedChars = 32;
constexpr int kEditLimit = 20;
constexpr int kNameBytes = 30;  // 14 characters and the terminator
constexpr int kTabStops[2] = {70, 120};
constexpr int kLineChars = 160;
const WCHAR kSlotsProperty[] = TEXT("TolvCustomPaperSlots");
const int kNameSingleByteSets[] = {9235, 9220, 9221, ID_NONE};
const int kNameDoubleByteSets[] = {9222, ID_NONE};

PaperSlotEntry* SlotsOf(HWND dialog) { return static_cast<PaperSlotEntry*>(GetPropW(dialog, kSlotsProperty)); }

PaperSlotEntry* SlotAt(PaperSlotEntry* first, int index) {
  PaperSlotEntry* s = first;
  for (int i = 0; s && i < index; ++i) s = s->next;
  return s;
}

void FreeSlots(HWND dialog) {
  PaperSlotEntry* s = static_cast<PaperSlotEntry*>(RemovePropW(dialog, kSlotsProperty));
  while (s) {
    PaperSlotEntry* next = s->next;
    if (s->formName) GlobalFree(s->formName);
    if (s->userName) GlobalFree(s->userName);
    GlobalFree(s);
    s = next;
  }
}

PaperSlotEntry* NewSlot() {
  auto* s = static_cast<PaperSlotEntry*>(GlobalAlloc(GPTR, sizeof(PaperSlotEntry)));
  if (!s) return nullptr;
  s->formName = static_cast<WCHAR*>(GlobalAlloc(GPTR, kSlotNameChars * sizeof(WCHAR)));
  s->userName = static_cast<WCHAR*>(GlobalAlloc(GPTR, kSlotNameChars * sizeof(WCHAR)));
  if (!s->formName || !s->userName) {
    if (s->formName) GlobalFree(s->formName);
    if (s->userName) GlobalFree(s->userName);
    GlobalFree(s);
    return nullptr;
  }
  return s;
}

WCHAR Separator() {
  WCHAR text[4] = {};
  return LoadStringW(mod_GetResDll(), IDS_DECIMAL, text, 4) > 0 ? text[0] : 0;
}

int Selected(HWND dialog) {
  const LRESULT at = SendDlgItemMessageW(dialog, IDC_SLOT_LIST, LB_GETCURSEL, 0, 0);
  return at >= 0 && at < kCustomSlotCount ? static_cast<int>(at) : 0;
}

struct Limits {
  int32_t minWidth, minLength, maxWidth, maxLength;
};

Limits DisplayLimits(const PaperSlotEntry* slot, int unit, const SheetState* state) {
  uint32_t flags[2] = {};
  uiu_GetUnitFlags(state, flags);
  const int round = flags[UNIT_FLAG_ONE_DECIMAL] ? 1 : 0;
  return {cpsz_DisplayLimit(slot->minWidth, unit, round), cpsz_DisplayLimit(slot->minLength, unit, round),
          cpsz_DisplayLimit(slot->maxWidth, unit, round), cpsz_DisplayLimit(slot->maxLength, unit, round)};
}

int ToDisplay(int stored, int unit) { return unit == CPSZ_INCH ? paper_Mm10ToInch100(stored) : stored; }

// A display value in its stored form: inches converted and clamped into the stored limits.
int ToStored(int display, int unit, int32_t min, int32_t max) {
  if (unit != CPSZ_INCH) return display;
  int v = paper_Inch100ToMm10(display);
  if (v < min) v = min;
  if (v > max) v = max;
  return v;
}

// A stored length as the edit shows it: in inches kept within the display limits.
int Shown(int stored, int unit, int32_t min, int32_t max) {
  const int v = ToDisplay(stored, unit);
  return unit == CPSZ_INCH ? (v < min ? min : v > max ? max : v) : v;
}

void ShowLength(HWND dialog, int id, int stored, int unit, int32_t min, int32_t max) {
  const int v = Shown(stored, unit, min, max);
  WCHAR text[24];
  cpsz_FormatLengthWith(v, unit, Separator(), text);
  SetDlgItemTextW(dialog, id, text);
}

void ShowSizes(HWND dialog, PaperSlotEntry* first, const SheetState* state) {
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  if (!slot) return;
  const Limits l = DisplayLimits(slot, first->unit, state);
  ShowLength(dialog, IDC_WIDTH, slot->width, first->unit, l.minWidth, l.maxWidth);
  ShowLength(dialog, IDC_LENGTH, slot->length, first->unit, l.minLength, l.maxLength);
  // Sizes can be edited where the forms can be written and the driver data
  // gives the slot a paper; other slots show their form as it is, the labels
  // and units of the sizes grey with their boxes.
  const BOOL editable = first->formsWritable && slot->paperCode ? TRUE : FALSE;
  for (int id : kSizeControls) EnableWindow(GetDlgItem(dialog, id), editable);
}

// The selected slot's name becomes the one a refused name gives way to.
void KeepCheckedName(PaperSlotEntry* first, const PaperSlotEntry* slot) {
  if (first && slot) lstrcpynW(first->checkedName, slot->userName, kSlotNameChars);
}

// A slot the driver data gives no paper is offered by no paper list: its
// size and name could be set but never used, so they are grey and the
// dialog says why.
void ShowNoPaperNote(HWND dialog, const PaperSlotEntry* slot) {
  HWND note = GetDlgItem(dialog, IDC_NO_PAPER);
  if (!note) return;
  WCHAR* text = nullptr;
  if (!slot->paperCode) uiu_FormatResourceString(nullptr, &text, 256, IDS_NO_PAPER, slot->formName);
  SetWindowTextW(note, text ? text : TEXT(""));
  ShowWindow(note, text ? SW_SHOW : SW_HIDE);
  if (text) GlobalFree(text);
}

void ShowNameState(HWND dialog, PaperSlotEntry* first, PaperSlotEntry* slot) {
  if (!slot) return;
  KeepCheckedName(first, slot);
  ShowNoPaperNote(dialog, slot);
  EnableWindow(GetDlgItem(dialog, IDC_HAS_NAME), slot->paperCode ? TRUE : FALSE);
  if (!slot->userName[0]) {
    CheckDlgButton(dialog, IDC_HAS_NAME, BST_UNCHECKED);
    SetDlgItemTextW(dialog, IDC_NAME, TEXT(""));
    EnableWindow(GetDlgItem(dialog, IDC_NAME), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_NAME_LABEL), FALSE);
    return;
  }
  CheckDlgButton(dialog, IDC_HAS_NAME, BST_CHECKED);
  SetDlgItemTextW(dialog, IDC_NAME, slot->userName);
  const BOOL editable = sys_IsUserAdmin() && slot->paperCode ? TRUE : FALSE;
  EnableWindow(GetDlgItem(dialog, IDC_NAME), editable);
  EnableWindow(GetDlgItem(dialog, IDC_NAME_LABEL), editable);
}

void FillList(HWND dialog, PaperSlotEntry* first, const SheetState* state) {
  HWND list = GetDlgItem(dialog, IDC_SLOT_LIST);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kTabStops));
  uint32_t flags[2] = {};
  uiu_GetUnitFlags(state, flags);
  // The list shows the sizes in the unit the dialog shows them in, so a
  // size switched to inches is not listed in millimetres beside it.
  flags[UNIT_FLAG_INCH] = first->unit == CPSZ_INCH ? 1 : 0;
  WCHAR format[64] = {};
  LoadStringW(mod_GetResDll(), flags[UNIT_FLAG_INCH] ? IDS_SIZE_INCH : IDS_SIZE_MM, format, 64);
  const WCHAR separator = Separator();
  for (PaperSlotEntry* s = first; s; s = s->next) {
    WCHAR size[64] = {}, line[kLineChars] = {};
    cpsz_FormatSizeText(format, s->width, s->length, flags, separator, size, 64);
    wsprintfW(line, TEXT("%s\t%s\t%s"), s->formName, size, s->userName);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top < 0 ? 0 : top), 0);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected < 0 ? 0 : selected), 0);
}

void ShowRangeLabels(HWND dialog, PaperSlotEntry* first) {
  const int32_t units[] = {IDC_WIDTH_UNIT, IDC_LENGTH_UNIT, 0};
  ctl_SetUnitTexts(dialog, first->unit, units);
  struct Label {
    int id;
    uint16_t functionId;
    int32_t min, max;
    int name, key;
  } labels[] = {{IDC_WIDTH_RANGE, kFirstWidth, first->minWidth, first->maxWidth, IDS_WIDTH, IDS_WIDTH_KEY},
                {IDC_LENGTH_RANGE, kFirstLength, first->minLength, first->maxLength, IDS_LENGTH, IDS_LENGTH_KEY}};
  for (const Label& l : labels) {
    WCHAR range[128] = {}, middle[136] = {}, text[kLabelChars] = {};
    int decimals = 0;
    if (!ctl_FormatValueRange(dialog, l.functionId, l.min, l.max, first->unit, &decimals, range, 128)) continue;
    // "Width (90.0 - 297.0 mm):"
    wsprintfW(middle, TEXT(" (%s)"), range);
    if (uiu_FormatUnitLabel(mod_GetResDll(), text, l.name, l.key, IDS_LABEL_SUFFIX, middle))
      SetDlgItemTextW(dialog, l.id, text);
  }
}

void Warn(HWND dialog, UINT textId) { uiu_ShowSheetMessage(dialog, MB_ICONWARNING, textId, nullptr); }

// Held while a warning of the dialog's checks is on screen: the checks the
// focus moving to the box sets off are skipped, so one warning is not
// followed by another about the same typing. Once the box is gone every
// check runs again: a flag left standing would let the next size or name
// typed go unchecked, shown but never kept.
struct ChecksWait {
  explicit ChecksWait(PaperSlotEntry* slots) : first(slots) { first->suppressCheck = 1; }
  ~ChecksWait() { first->suppressCheck = 0; }
  ChecksWait(const ChecksWait&) = delete;
  ChecksWait& operator=(const ChecksWait&) = delete;
  PaperSlotEntry* first;
};

void WarnOutOfRange(HWND dialog, bool width, int min, int max, int unit) {
  WCHAR name[64] = {}, low[24], high[32];
  LoadStringW(mod_GetResDll(), width ? IDS_WIDTH : IDS_LENGTH, name, 64);
  const WCHAR separator = Separator();
  cpsz_FormatLengthWith(min, unit, separator, low);
  cpsz_FormatLengthWith(max, unit, separator, high);
  uiu_AppendUnitName(mod_GetResDll(), unit == CPSZ_INCH ? 1 : 0, high, 32);
  // A number typed in a form the field does not read (blanks in "12 4", a
  // sign, full-width digits, the other decimal mark, grouped digits) is told
  // so: its range alone would not say what is wrong with it.
  WCHAR typed[kTypedChars + 1] = {}, range[64];
  GetDlgItemTextW(dialog, width ? IDC_WIDTH : IDC_LENGTH, typed, kTypedChars + 1);
  wsprintfW(range, TEXT("%s - %s"), low, high);
  WCHAR* text = ctl_FormatLengthCause(typed, separator, unit == CPSZ_INCH ? 2 : 1, name, range);
  if (!text) uiu_FormatResourceString(nullptr, &text, 256, IDS_OUT_OF_RANGE, name, low, high);
  if (text) {
    uiu_ShowSheetMessage(dialog, MB_ICONWARNING, kNoResourceId, text);
    GlobalFree(text);
  }
}

void WarnCode(HWND dialog, int code, bool width, const Limits& l, int unit) {
  switch (code) {
    case FIT_RANGE:
      WarnOutOfRange(dialog, width, width ? l.minWidth : l.minLength, width ? l.maxWidth : l.maxLength, unit);
      break;
    case FIT_WIDTH_ABOVE_LENGTH: Warn(dialog, IDS_WIDTH_ABOVE_LENGTH); break;
    case FIT_LENGTH_BELOW_WIDTH: Warn(dialog, IDS_LENGTH_BELOW_WIDTH); break;
    case FIT_MARGINS: Warn(dialog, IDS_MARGINS); break;
    default: break;
  }
}

bool MarginsFit(HWND dialog, const PaperSlotEntry* slot, int component, int stored) {
  MessageContext context{};
  dlg_InitMessageContext(&context, dialog, nullptr, 24, PAGE_KIND_DIALOG);
  return psz_CheckMarginValue(&context, nullptr, slot->paperCode, component, static_cast<uint32_t>(stored), 1) == 1;
}

// Hundredths of an inch do not hold every tenth of a millimetre: a side
// typed or stepped in inches to what the other side shows is that side's
// size (5.85 in, where the width is 148.7 mm and the length would be 148.6),
// so that the length is never kept below the width both show alike.
int MatchOtherSide(int stored, int shown, bool width, const PaperSlotEntry* slot, int unit) {
  const int other = width ? slot->length : slot->width;
  if (unit != CPSZ_INCH || shown != ToDisplay(other, unit)) return stored;
  return width ? (stored > other ? other : stored) : (stored < other ? other : stored);
}

// The typed width (component 0) or length (1) of the selected slot, stored
// when it fits: FIT_OK or the code of what refused it.
int Commit(HWND dialog, PaperSlotEntry* first, const SheetState* state, int component) {
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  if (!slot) return FIT_RANGE;
  const bool width = component == 0;
  WCHAR text[kTypedChars + 1] = {};
  GetDlgItemTextW(dialog, width ? IDC_WIDTH : IDC_LENGTH, text, kTypedChars + 1);
  const int unit = first->unit;
  const Limits l = DisplayLimits(slot, unit, state);
  const int v = cpsz_ParseLength(text, unit);
  if (width) {
    if (v < 0 || v < l.minWidth || v > l.maxWidth) return FIT_RANGE;
    const int otherSide = ToDisplay(slot->length, unit);
    if (otherSide >= l.minLength && otherSide <= l.maxLength && otherSide < v) return FIT_WIDTH_ABOVE_LENGTH;
  } else {
    if (v < 0 || v < l.minLength || v > l.maxLength) return FIT_RANGE;
    const int otherSide = ToDisplay(slot->width, unit);
    if (otherSide >= l.minWidth && otherSide <= l.maxWidth && otherSide > v) return FIT_LENGTH_BELOW_WIDTH;
  }
  // A text left as the slot's length shows it keeps that length: hundredths
  // of an inch do not round-trip through tenths of a millimetre.
  const int current = width ? slot->width : slot->length;
  const bool unchanged = v == (width ? Shown(current, unit, l.minWidth, l.maxWidth)
                                     : Shown(current, unit, l.minLength, l.maxLength));
  const int stored = unchanged ? current
                     : MatchOtherSide(width ? ToStored(v, unit, slot->minWidth, slot->maxWidth)
                                            : ToStored(v, unit, slot->minLength, slot->maxLength),
                                      v, width, slot, unit);
  if (!MarginsFit(dialog, slot, component, stored)) return FIT_MARGINS;
  (width ? slot->width : slot->length) = static_cast<uint16_t>(stored);
  return FIT_OK;
}

// One spin step of the width (component 0) or length (1); `down` lowers it.
int Step(HWND dialog, PaperSlotEntry* first, const SheetState* state, int component, bool down) {
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  if (!slot) return FIT_RANGE;
  const bool width = component == 0;
  const int unit = first->unit;
  const Limits l = DisplayLimits(slot, unit, state);
  WCHAR text[kTypedChars + 1] = {};
  GetDlgItemTextW(dialog, width ? IDC_WIDTH : IDC_LENGTH, text, kTypedChars + 1);
  int f = cpsz_ParseLength(text, unit);
  if (f < 0) f = ToDisplay(width ? slot->width : slot->length, unit);
  f += down ? -1 : 1;
  const int32_t storedMin = width ? slot->minWidth : slot->minLength;
  const int32_t storedMax = width ? slot->maxWidth : slot->maxLength;
  if (!MarginsFit(dialog, slot, component, ToStored(f, unit, storedMin, storedMax))) {
    Warn(dialog, IDS_MARGINS);
    // The step is undone: the slot keeps its value, and the field shows it
    // again in place of the text the step started from.
    WCHAR kept[24];
    cpsz_FormatLengthWith(ToDisplay(width ? slot->width : slot->length, unit), unit, Separator(), kept);
    SetDlgItemTextW(dialog, width ? IDC_WIDTH : IDC_LENGTH, kept);
    return FIT_OK;
  }
  const int lengthShown = ToDisplay(slot->length, unit);
  const int widthShown = ToDisplay(slot->width, unit);
  const bool lengthValid = lengthShown >= l.minLength && lengthShown <= l.maxLength;
  const bool widthValid = widthShown >= l.minWidth && widthShown <= l.maxWidth;
  if (width) {
    if (f < l.minWidth) f = l.minWidth;
    if (f > l.maxWidth) f = lengthValid && lengthShown < l.maxWidth ? lengthShown : l.maxWidth;
    if (lengthValid && lengthShown < f) return FIT_WIDTH_ABOVE_LENGTH;
  } else if (f >= l.minLength) {
    if (f > l.maxLength) f = l.maxLength;
    if (widthValid && widthShown > f) return FIT_LENGTH_BELOW_WIDTH;
  } else {
    f = widthValid && widthShown > l.minLength ? widthShown : l.minLength;
  }
  WCHAR shown[24];
  cpsz_FormatLengthWith(f, unit, Separator(), shown);
  SetDlgItemTextW(dialog, width ? IDC_WIDTH : IDC_LENGTH, shown);
  (width ? slot->width : slot->length) =
      static_cast<uint16_t>(MatchOtherSide(ToStored(f, unit, storedMin, storedMax), f, width, slot, unit));
  return FIT_OK;
}

// Whether a typed user name may be a slot's name: empty, or only characters
// of the name's sets.
bool NameAllowed(const WCHAR* text) {
  return !text[0] || uiu_CheckTextChars(text, kNameSingleByteSets, kNameDoubleByteSets, nullptr, nullptr, 0, 0);
}

// The name check of a kill-focus, the validate message or OK: 1 accepted. A
// refused text never reached the slot (the edit's changes take only allowed
// names); the slot and the edit go back to the name last checked.
int CheckName(HWND dialog, PaperSlotEntry* first, const SheetState* state) {
  if (first->suppressCheck) return 1;
  WCHAR text[kTypedChars + 1] = {};
  GetDlgItemTextW(dialog, IDC_NAME, text, kTypedChars + 1);
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  const bool blank = uiu_BlankOnly(text);
  const bool allowed = !blank && NameAllowed(text) && uiu_AnsiByteLength(text) <= kUserNameChars;
  // Two slots of one name would be one paper in every list that offers them.
  const PaperSlotEntry* same = nullptr;
  for (const PaperSlotEntry* s = first; allowed && text[0] && s && !same; s = s->next)
    if (s != slot && uiu_SameName(s->userName, text)) same = s;
  if (allowed && !same) {
    // The name is kept as it is seen, without blanks at its ends.
    uiu_TrimBlanks(text);
    if (slot && lstrcmpW(text, slot->userName) != 0) {
      lstrcpynW(slot->userName, text, kSlotNameChars);
      SetDlgItemTextW(dialog, IDC_NAME, text);
      FillList(dialog, first, state);
    }
    SendDlgItemMessageW(dialog, IDC_NAME, EM_EMPTYUNDOBUFFER, 0, 0);
    KeepCheckedName(first, slot);
    return 1;
  }
  WCHAR name[64] = {};
  LoadStringW(mod_GetResDll(), IDS_NAME, name, 64);
  // A name of a fitting length is refused for a character, which the warning
  // names; otherwise "Name must be within 1 - 14 characters (up to 14 single-byte
  // or 7 double-byte characters)."
  // A name of blanks, which the list would show as none, is refused as such.
  if (ChecksWait wait(first); blank) {
    uiu_ShowBlankOnly(dialog, name);
  } else if (same) {
    uiu_TrimBlanks(text);
    WCHAR* message = nullptr;
    if (uiu_FormatResourceString(nullptr, &message, 256, IDS_DUPLICATE_NAME, name, text) && message)
      uiu_ShowSheetMessage(dialog, MB_ICONWARNING, kNoResourceId, message);
    if (message) GlobalFree(message);
  } else if (uiu_AnsiByteLength(text) > kUserNameChars ||
                               !uiu_ShowRefusedChar(dialog, name, text, kNameSingleByteSets, kNameDoubleByteSets,
                                                    nullptr, nullptr)) {
    WCHAR* message = nullptr;
    if (uiu_FormatResourceString(nullptr, &message, 256, IDS_BAD_NAME, name, 1, kUserNameChars, kUserNameChars,
                                 kUserNameChars / 2) &&
        message)
      uiu_ShowSheetMessage(dialog, MB_ICONWARNING, kNoResourceId, message);
    if (message) GlobalFree(message);
  }
  // The name before the refused typing comes back, in the slot and the edit.
  SetFocus(GetDlgItem(dialog, IDC_NAME));
  if (slot) {
    lstrcpynW(slot->userName, first->checkedName, kSlotNameChars);
    SetDlgItemTextW(dialog, IDC_NAME, slot->userName);
  }
  FillList(dialog, first, state);
  return 0;
}

// A form's size in tenths of a millimetre, or the default size when the form
// cannot be read or lies outside the slot's limits or 16 bits.
void ReadFormSize(HANDLE printer, PaperSlotEntry* slot) {
  slot->width = kDefaultWidth;
  slot->length = kDefaultLength;
  DWORD needed = 0;
  GetFormW(printer, slot->formName, 1, nullptr, 0, &needed);
  if (needed < sizeof(FORM_INFO_1W)) return;
  auto* form = static_cast<FORM_INFO_1W*>(GlobalAlloc(GPTR, needed));
  if (!form) return;
  if (GetFormW(printer, slot->formName, 1, reinterpret_cast<BYTE*>(form), needed, &needed)) {
    const LONG w = form->Size.cx / 100, l = form->Size.cy / 100;
    if (w >= slot->minWidth && w <= slot->maxWidth && l >= slot->minLength && l <= slot->maxLength && w <= 0xFFFF &&
        l <= 0xFFFF) {
      slot->width = static_cast<uint16_t>(w);
      slot->length = static_cast<uint16_t>(l);
    }
  }
  GlobalFree(form);
}

// Whether the printer's forms can be written: slot 0's form written back unchanged.
int ProbeFormsWritable(HANDLE printer, const WCHAR* formName) {
  if (!sys_IsOsAtLeast60()) return uiu_CanWriteLocalMachine() ? 1 : 0;
  void* info = prv_GetPrinterInfo(printer, 1);
  if (!info) return 0;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  const BOOL opened = OpenPrinterW(static_cast<PRINTER_INFO_1W*>(info)->pName, &full, &defaults);
  GlobalFree(info);
  if (!opened) return 0;
  int writable = 0;
  DWORD needed = 0;
  GetFormW(full, const_cast<LPWSTR>(formName), 1, nullptr, 0, &needed);
  if (needed >= sizeof(FORM_INFO_1W)) {
    if (void* form = GlobalAlloc(GPTR, needed)) {
      if (GetFormW(full, const_cast<LPWSTR>(formName), 1, static_cast<BYTE*>(form), needed, &needed))
        writable = SetFormW(full, const_cast<LPWSTR>(formName), 1, static_cast<BYTE*>(form)) ? 1 : 0;
      GlobalFree(form);
    }
  }
  ClosePrinter(full);
  return writable;
}

// The slots at dialog start. Null when memory runs out.
PaperSlotEntry* LoadSlots(HWND dialog, SheetContext* sheet) {
  SheetState* state = sheet->state;
  uint16_t codes[kCustomSlotCount] = {};
  int found = 0;
  DddPoint minSize{2100, 2970}, maxSize{2100, 2970};
  for (uint32_t ordinal = 1; state->model && found < kCustomSlotCount; ++ordinal) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(0, state->model->main, state->model->linked, kPaperKind, ordinal, &record) !=
            DDD_OK ||
        !record)
      break;
    DddPoint low{}, high{};
    const uint16_t code = static_cast<const DddPaperRecord*>(record)->key;
    if (ddd_GetPaperMinSize(record, &low) == DDD_OK && ddd_GetPaperMaxSize(record, &high) == DDD_OK &&
        low.x != high.x && low.y != high.y && code != kUserDefinedSize) {
      codes[found++] = code;
      minSize = low;
      maxSize = high;
    }
    ddd_FreeRecord(&record);
  }
  PaperSlotEntry* first = nullptr;
  PaperSlotEntry* last = nullptr;
  for (int i = 0; i < kCustomSlotCount; ++i) {
    PaperSlotEntry* slot = NewSlot();
    if (!slot) break;
    if (last) last->next = slot; else first = slot;
    last = slot;
  }
  if (!first) return nullptr;
  SetPropW(dialog, kSlotsProperty, first);
  if (!last || SlotAt(first, kCustomSlotCount - 1) != last) return nullptr;
  first->unit = state->localeMeasure == MEASURE_US ? CPSZ_INCH : CPSZ_MM;
  int i = 0;
  for (PaperSlotEntry* s = first; s; s = s->next, ++i) {
    // The form name follows the rule of the forms added at install.
    paper_GetCustomFormName(i, s->formName, kSlotNameChars);
    s->paperCode = codes[i];
    s->minWidth = minSize.x, s->minLength = minSize.y, s->maxWidth = maxSize.x, s->maxLength = maxSize.y;
    ReadFormSize(state->printer, s);
    uint16_t type = 0;
    uint32_t length = 0;
    const WCHAR* name = nullptr;
    if (ddm_GetValue(static_cast<uint16_t>(kFirstName + i), sheet->working.settings, sheet->working.device, &type,
                     &length, &name) == ITEM_OK &&
        type == DDMTYPE_STRING && name) {
      // A stored name longer than the dialog's 14 characters is cut on a character boundary.
      int n = 0;
      while (n < kUserNameChars && n < static_cast<int>(length / 2) && name[n]) ++n;
      if (n > 0 && IsHighSurrogate(name[n - 1])) --n;
      std::memcpy(s->userName, name, n * sizeof(WCHAR));
      s->userName[n] = 0;
    }
  }
  first->formsWritable = found > 0 ? ProbeFormsWritable(state->printer, first->formName) : 0;
  return first;
}

// Opens the printer by its PRINTER_INFO_2 name with every right; null when it cannot.
HANDLE OpenFull(HANDLE printer) {
  void* info = prv_GetPrinterInfo(printer, 2);
  if (!info) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  if (!OpenPrinterW(static_cast<PRINTER_INFO_2W*>(info)->pPrinterName, &full, &defaults)) full = nullptr;
  GlobalFree(info);
  return full;
}

// Sets one value in the dialog's working buffers and in the loaded device buffer.
bool SetBoth(SheetContext* sheet, DeviceBuffer* loaded, uint16_t id, uint16_t type, int32_t length, const void* v) {
  return ddm_SetValue(id, sheet->working.settings, sheet->working.device, type, length, v) == ITEM_OK &&
         ddm_SetValue(id, nullptr, loaded, type, length, v) == ITEM_OK;
}

// Loads the printer's device buffer, sets what `set` sets in it and in the
// working buffers and writes it back when every set worked.
template <class Set>
void SaveToPrinter(SheetContext* sheet, Set set) {
  SheetState* state = sheet->state;
  HANDLE full = OpenFull(state->printer);
  if (!full) return;
  auto* loaded = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  if (loaded && prv_LoadDeviceBuffer(full, loaded, state->model) && set(full, loaded))
    prv_UpgradeDeviceBuffer(full, loaded, state->model, state->mayChange ? 1 : 0);
  if (loaded) GlobalFree(loaded);
  ClosePrinter(full);
}

void SaveFormsAndSizes(SheetContext* sheet, PaperSlotEntry* first) {
  SaveToPrinter(sheet, [&](HANDLE full, DeviceBuffer* loaded) {
    for (PaperSlotEntry* s = first; s; s = s->next) {
      if (!s->paperCode) continue;  // a slot without a paper keeps its form
      FORM_INFO_1W form{};
      form.Flags = FORM_PRINTER;
      form.pName = s->formName;
      form.Size = {static_cast<LONG>(s->width) * 100, static_cast<LONG>(s->length) * 100};
      form.ImageableArea = {0, 0, form.Size.cx, form.Size.cy};
      SetFormW(full, s->formName, 1, reinterpret_cast<BYTE*>(&form));
    }
    int i = 0;
    for (PaperSlotEntry* s = first; s; s = s->next, ++i) {
      if (!SetBoth(sheet, loaded, static_cast<uint16_t>(kFirstWidth + i), DDMTYPE_WORD, 2, &s->width) ||
          !SetBoth(sheet, loaded, static_cast<uint16_t>(kFirstLength + i), DDMTYPE_WORD, 2, &s->length))
        return false;
    }
    return true;
  });
}

void SaveNames(SheetContext* sheet, PaperSlotEntry* first) {
  SaveToPrinter(sheet, [&](HANDLE, DeviceBuffer* loaded) {
    int i = 0;
    for (PaperSlotEntry* s = first; s; s = s->next, ++i) {
      // 30 bytes: at most 14 characters, always with the terminator.
      WCHAR name[kSlotNameChars] = {};
      lstrcpynW(name, s->userName, kUserNameChars + 1);
      if (lstrlenW(name) == kUserNameChars && IsHighSurrogate(name[kUserNameChars - 1])) name[kUserNameChars - 1] = 0;
      const WCHAR* text = name;
      if (!SetBoth(sheet, loaded, static_cast<uint16_t>(kFirstName + i), DDMTYPE_STRING, kNameBytes, &text))
        return false;
    }
    return true;
  });
}

void SetUnitRadios(HWND dialog, int unit) {
  CheckRadioButton(dialog, IDC_UNIT_MM, IDC_UNIT_INCH, unit == CPSZ_INCH ? IDC_UNIT_INCH : IDC_UNIT_MM);
}

void RestoreDefaults(HWND dialog, PaperSlotEntry* first, const SheetState* state) {
  SetFocus(GetDlgItem(dialog, IDC_RESTORE));
  first->lastWidthPos = first->lastLengthPos = 0;
  first->suppressCheck = 0;
  first->unit = state->localeMeasure == MEASURE_US ? CPSZ_INCH : CPSZ_MM;
  first->unitChosen = 0;
  for (PaperSlotEntry* s = first; s; s = s->next) {
    if (first->formsWritable && s->paperCode) {
      s->width = kDefaultWidth;
      s->length = kDefaultLength;
    }
    lstrcpynW(s->userName, s->formName, kSlotNameChars);
  }
  FillList(dialog, first, state);
  SendDlgItemMessageW(dialog, IDC_SLOT_LIST, LB_SETCURSEL, 0, 0);
  ShowSizes(dialog, first, state);
  ShowNameState(dialog, first, first);
  SetUnitRadios(dialog, first->unit);
  ShowRangeLabels(dialog, first);
  SendDlgItemMessageW(dialog, IDC_WIDTH_SPIN, UDM_SETPOS, 0, 0);
  SendDlgItemMessageW(dialog, IDC_LENGTH_SPIN, UDM_SETPOS, 0, 0);
}

// A failed commit of a focused size edit keeps the dialog open. 1 committed.
int CommitFocused(HWND dialog, PaperSlotEntry* first, const SheetState* state, int id) {
  if (GetFocus() != GetDlgItem(dialog, id)) return 1;
  const int component = id == IDC_WIDTH ? 0 : 1;
  const int code = Commit(dialog, first, state, component);
  if (code == FIT_OK) return 1;
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  {
    ChecksWait wait(first);
    WarnCode(dialog, code, component == 0, DisplayLimits(slot, first->unit, state), first->unit);
  }
  ShowSizes(dialog, first, state);
  SetFocus(GetDlgItem(dialog, id));
  return 0;
}

void OnSizeKillFocus(HWND dialog, PaperSlotEntry* first, const SheetState* state, int id) {
  if (first->suppressCheck) return;
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  if (!slot || !IsWindowEnabled(GetDlgItem(dialog, id))) return;
  const int component = id == IDC_WIDTH ? 0 : 1;
  const int code = Commit(dialog, first, state, component);
  if (code == FIT_OK) {
    ShowSizes(dialog, first, state);
    FillList(dialog, first, state);
    return;
  }
  {
    ChecksWait wait(first);
    WarnCode(dialog, code, component == 0, DisplayLimits(slot, first->unit, state), first->unit);
  }
  ShowSizes(dialog, first, state);
  SetFocus(GetDlgItem(dialog, id));
}

INT_PTR OnInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  auto* sheet = reinterpret_cast<SheetContext*>(lParam);
  if (!sheet || !sheet->state) return dlg_OnInitModalDialog(dialog, message, wParam, lParam, page, call);
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet));
  PaperSlotEntry* first = LoadSlots(dialog, sheet);
  if (!first) {
    FreeSlots(dialog);
    EndDialog(dialog, IDCANCEL);
    return 1;
  }
  const INT_PTR result = dlg_OnInitModalDialog(dialog, message, wParam, lParam, page, call);
  // The dialog opens in the unit a person chose in it before (its OK keeps
  // it, as the other pages and dialogs keep theirs).
  if (dlg_IsPageUnitChosen(sheet->state)) {
    first->unit = sheet->state->unit == 1 ? CPSZ_INCH : CPSZ_MM;
    first->unitChosen = 1;
  }
  ShowRangeLabels(dialog, first);
  SendDlgItemMessageW(dialog, IDC_WIDTH, EM_LIMITTEXT, kEditLimit, 0);
  SendDlgItemMessageW(dialog, IDC_LENGTH, EM_LIMITTEXT, kEditLimit, 0);
  // The name takes what is typed; what the slot cannot hold is refused with
  // its length when the edit is left, not cut as it is typed.
  SendDlgItemMessageW(dialog, IDC_NAME, EM_LIMITTEXT, 0, 0);
  WCHAR nameLabel[64] = {};
  if (LoadStringW(mod_GetResDll(), IDS_NAME, nameLabel, 64) > 0) SetDlgItemTextW(dialog, IDC_NAME_LABEL, nameLabel);
  if (!first->formsWritable)
    for (int id : kSizeControls) EnableWindow(GetDlgItem(dialog, id), FALSE);
  SetUnitRadios(dialog, first->unit);
  FillList(dialog, first, sheet->state);
  SendDlgItemMessageW(dialog, IDC_SLOT_LIST, LB_SETCURSEL, 0, 0);
  ShowSizes(dialog, first, sheet->state);
  ShowNameState(dialog, first, first);
  return result;
}

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM, int32_t, PageCall*) {
  PaperSlotEntry* first = SlotsOf(dialog);
  SheetContext* sheet = dlg_GetSheetContext(dialog);
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == IDCANCEL || id == IDC_CANCEL) {
    FreeSlots(dialog);
    EndDialog(dialog, id);
    return 1;
  }
  if (!first || !sheet) return 0;
  const SheetState* state = sheet->state;
  PaperSlotEntry* slot = SlotAt(first, Selected(dialog));
  switch (id) {
    case IDC_SLOT_LIST:
      if (code == LBN_SELCHANGE) {
        ShowSizes(dialog, first, state);
        ShowNameState(dialog, first, slot);
      }
      return 1;
    case IDC_WIDTH:
    case IDC_LENGTH:
      if (code == EN_KILLFOCUS) OnSizeKillFocus(dialog, first, state, id);
      return 1;
    case IDC_NAME:
      if (code == EN_CHANGE && slot && IsWindowEnabled(GetDlgItem(dialog, IDC_NAME))) {
        WCHAR kept[kTypedChars + 2] = {};
        // A name with a character it may not hold, or longer than the slot
        // holds, stays out of the slot as typed (never cut): the check
        // refuses it by name and length when the edit is left.
        GetDlgItemTextW(dialog, IDC_NAME, kept, kTypedChars + 2);
        if (uiu_AnsiByteLength(kept) <= kUserNameChars && NameAllowed(kept)) {
          lstrcpynW(slot->userName, kept, kSlotNameChars);
          FillList(dialog, first, state);
        }
      } else if (code == EN_KILLFOCUS && CheckName(dialog, first, state) && slot && !slot->userName[0]) {
        // A name emptied and left is no name: the box clears and the edit
        // greys, as the dialog shows a slot without a name when it opens
        // (also when a warning took the focus: it does not come back here).
        ShowNameState(dialog, first, slot);
      }
      return 1;
    case IDC_HAS_NAME:
      if (code == BN_CLICKED && slot) {
        const bool on = IsDlgButtonChecked(dialog, IDC_HAS_NAME) == BST_CHECKED;
        if (on) {
          // A slot without a name starts from its form name.
          if (!slot->userName[0]) lstrcpynW(slot->userName, slot->formName, kUserNameChars + 1);
          EnableWindow(GetDlgItem(dialog, IDC_NAME), TRUE);
          EnableWindow(GetDlgItem(dialog, IDC_NAME_LABEL), TRUE);
          SetDlgItemTextW(dialog, IDC_NAME, slot->userName);
        } else {
          slot->userName[0] = 0;
          SetDlgItemTextW(dialog, IDC_NAME, TEXT(""));
          EnableWindow(GetDlgItem(dialog, IDC_NAME), FALSE);
          EnableWindow(GetDlgItem(dialog, IDC_NAME_LABEL), FALSE);
        }
        KeepCheckedName(first, slot);
        FillList(dialog, first, state);
      }
      return 1;
    case IDC_UNIT_MM:
    case IDC_UNIT_INCH:
      if (code == BN_CLICKED) {
        first->unit = id == IDC_UNIT_INCH ? CPSZ_INCH : CPSZ_MM;
        first->unitChosen = 1;
        ShowRangeLabels(dialog, first);
        ShowSizes(dialog, first, state);
        FillList(dialog, first, state);
      }
      return 1;
    case IDC_RESTORE:
      if (code == BN_CLICKED) RestoreDefaults(dialog, first, state);
      return 1;
    case IDOK:
    case IDC_OK: {
      if (!CommitFocused(dialog, first, state, IDC_WIDTH) || !CommitFocused(dialog, first, state, IDC_LENGTH))
        return 1;
      if (GetFocus() == GetDlgItem(dialog, IDC_NAME) && !CheckName(dialog, first, state)) return 1;
      if (first->formsWritable) SaveFormsAndSizes(sheet, first);
      SaveNames(sheet, first);
      if (first->unitChosen)
        dlg_SetUnit(sheet->state, first->unit == CPSZ_INCH ? 1 : 0);
      else
        dlg_ResetUnit(sheet->state);
      FreeSlots(dialog);
      EndDialog(dialog, id);
      return 1;
    }
    default: return 0;
  }
}

// The up-down controls step the selected slot's width or length.
int32_t SlotControlHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM, const ControlRecord* record,
                           const void*) {
  if (!context || !record || message != WM_VSCROLL) return 0;
  if (record->controlId != IDC_WIDTH_SPIN && record->controlId != IDC_LENGTH_SPIN) return 0;
  HWND dialog = context->window;
  PaperSlotEntry* first = SlotsOf(dialog);
  SheetContext* sheet = dlg_GetSheetContext(dialog);
  if (!first || !sheet) return 0;
  const bool width = record->controlId == IDC_WIDTH_SPIN;
  const int edit = width ? IDC_WIDTH : IDC_LENGTH;
  const int request = LOWORD(wParam);
  if (request == SB_ENDSCROLL) {
    FillList(dialog, first, sheet->state);
    return 1;
  }
  if (request != SB_THUMBPOSITION) return 0;
  const uint16_t position = HIWORD(wParam);
  uint16_t& last = width ? first->lastWidthPos : first->lastLengthPos;
  const bool down = position != 0 && position >= last;
  last = position;
  const int code = Step(dialog, first, sheet->state, width ? 0 : 1, down);
  if (code == FIT_WIDTH_ABOVE_LENGTH || code == FIT_LENGTH_BELOW_WIDTH) {
    if (!first->suppressCheck) {
      ChecksWait wait(first);
      Warn(dialog, code == FIT_WIDTH_ABOVE_LENGTH ? IDS_WIDTH_ABOVE_LENGTH : IDS_LENGTH_BELOW_WIDTH);
    }
    ShowSizes(dialog, first, sheet->state);
    SetFocus(GetDlgItem(dialog, edit));
  }
  return 1;
}

const ControlRecord kRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_SLOT_LIST, 0, nullptr, CTL_LISTBOX, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_WIDTH, 0, nullptr, CTL_EDIT, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_WIDTH_SPIN, 0, nullptr, CTL_UPDOWN, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_LENGTH, 0, nullptr, CTL_EDIT, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_LENGTH_SPIN, 0, nullptr, CTL_UPDOWN, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_UNIT_MM, 0, nullptr, CTL_RADIO, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_UNIT_INCH, 0, nullptr, CTL_RADIO, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_HAS_NAME, 0, nullptr, CTL_CHECKBOX, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_NAME_LABEL, 0, nullptr, CTL_VALUE_TEXT, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_NAME, 0, nullptr, CTL_EDIT, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_RESTORE, 0, nullptr, CTL_BUTTON, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_OK, 0, nullptr, CTL_BUTTON, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_CANCEL, 0, nullptr, CTL_BUTTON, SlotControlHandler, nullptr, ID_NONE, ID_NONE, nullptr},
};

const HandlerOverride kOverrides[] = {{OnInitDialog, SLOT_INITDIALOG}, {OnCommand, SLOT_COMMAND}};

}  // namespace

int cpsz_ParseLengthWith(const WCHAR* text, int unit, WCHAR separator) {
  if (!text || !separator) return -1;
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = text; *p; ++p)
    if (*p == separator) {
      dot = p;
      break;
    }
  // No more decimals than the field shows: "210.55" is no size of tenths of
  // a millimetre, and is refused, never rounded to one.
  const int maxDigits = unit == CPSZ_INCH ? 2 : 1;
  int fraction[2] = {0, 0};
  if (dot) {
    const WCHAR* f = dot + 1;
    for (int n = 0; f[n]; ++n) {
      if (n >= maxDigits || f[n] < '0' || f[n] > '9') return -1;
      fraction[n] = f[n] - '0';
    }
  }
  const WCHAR* end = dot ? dot : text + lstrlenW(text);
  const int64_t scale = unit == CPSZ_INCH ? 100 : 10;
  int64_t whole = 0;
  for (const WCHAR* p = text; p < end; ++p) {
    if (*p < '0' || *p > '9') return -1;
    whole = whole * 10 + (*p - '0');
    // No whole part beyond 32 bits: a long text must not wrap into the limits.
    if (whole > 0x7FFFFFFF) return -1;
  }
  const int64_t v = unit == CPSZ_INCH ? whole * scale + fraction[0] * 10 + fraction[1] : whole * scale + fraction[0];
  return v > 0x7FFFFFFF ? -1 : static_cast<int>(v);
}

int cpsz_ParseLength(const WCHAR* text, int unit) { return cpsz_ParseLengthWith(text, unit, Separator()); }

void cpsz_FormatLengthWith(int value, int unit, WCHAR separator, WCHAR* out) {
  if (!out) return;
  const WCHAR sep[2] = {separator, 0};
  if (unit == CPSZ_INCH)
    wsprintfW(out, TEXT("%d%s%d%d"), value / 100, sep, (value / 10) % 10, value % 10);
  else
    wsprintfW(out, TEXT("%d%s%d"), value / 10, sep, value % 10);
}

int cpsz_DisplayLimit(int stored, int unit, int roundTen) {
  if (unit != CPSZ_INCH) return stored;
  const int v = paper_Mm10ToInch100(stored);
  return roundTen ? (v + 5) / 10 * 10 : v;
}

int cpsz_FormatSizeText(const WCHAR* format, int width, int length, const uint32_t unitFlags[2], WCHAR separator,
                        WCHAR* out, int capacity) {
  if (!format || !unitFlags || !out || capacity < 1) return 0;
  WCHAR w[24] = {}, l[24] = {};
  if (!unitFlags[UNIT_FLAG_INCH]) {
    // Whole millimetres as they are; a tenth, as the size's fields show it
    // (8.5 x 14 in are 215.9 x 355.6 mm, not 215 x 355).
    const WCHAR sep[2] = {separator, 0};
    wsprintfW(w, width % 10 ? TEXT("%3d%s%d") : TEXT("%3d"), width / 10, sep, width % 10);
    wsprintfW(l, length >= 1000 ? (length % 10 ? TEXT("%3d%s%d") : TEXT("%3d")) : (length % 10 ? TEXT("%2d%s%d") : TEXT("%2d")),
              length / 10, sep, length % 10);
  } else {
    const WCHAR sep[2] = {separator, 0};
    const int oneDigit = unitFlags[UNIT_FLAG_ONE_DECIMAL] ? 1 : 0;
    for (int side = 0; side < 2; ++side) {
      int whole = 0, fraction = 0;
      paper_SplitHundredths(oneDigit, paper_Mm10ToInch100(side == 0 ? width : length), &whole, &fraction);
      wsprintfW(side == 0 ? w : l, oneDigit ? TEXT("%2d%s%d") : TEXT("%2d%s%02d"), whole, sep, fraction);
    }
  }
  WCHAR text[128] = {};
  wsprintfW(text, format, w, l);
  lstrcpynW(out, text, capacity);
  return 1;
}

INT_PTR CALLBACK cpsz_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 24, PAGE_KIND_DIALOG, kOverrides, 2);
}

const PageControlTable kUserSizesControls = {kRecords, static_cast<uint16_t>(sizeof kRecords / sizeof kRecords[0]),
                                             9999, nullptr, nullptr, 0};
const PageDescriptor kUserSizesDialog = {MAKEINTRESOURCEW(514), cpsz_PageProc, PAGE_NONE, ID_NONE, 0, nullptr, 0};
