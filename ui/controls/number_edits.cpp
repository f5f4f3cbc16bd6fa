// Number and text edits bound to settings: the value shown in its display
// form and unit, what the user typed read and checked against character
// sets, formats and ranges, and handed to the item change when the edit is
// left, loses the focus or is asked to validate; live-commit texts apply on
// every change.
#include <prsht.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/scrambler.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/limited_text.h"
#include "ui/sheet/resource_messages.h"

namespace {

using ctl::NotifyCode;

const int kNumberChars[] = {9219, ID_NONE};
const int kNumberDoubleChars[] = {9233, ID_NONE};
constexpr int kMessageChars = 256;
constexpr uint16_t kOneBasedNameSetting = 5147;
constexpr UINT kNotAnOptionText = 708;  // "%1s: %2s is not available ..."
constexpr UINT kOutOfRangeText = 744;   // "%1s must be within %2s."
constexpr UINT kDecimalMarkText = 753;  // "%1s must be within %2s, written with "%3s" before its decimals."
constexpr int32_t kLengthText = 445;    // "%1s must be within %2d - %3d characters."
constexpr UINT kBlankText = 754;        // "%1s must be within %2s, written without blanks."
constexpr UINT kGroupedText = 7640;     // "%1s must be within %2s, written without "%3s" between its digits."
constexpr UINT kWideDigitsText = 7642;  // "%1s must be within %2s, written with the single-byte digits 0 to 9."
constexpr UINT kSignText = 7645;        // "%1s must be within %2s, written without a sign."
constexpr UINT kWideFormsText = 7646;   // "%1s must be within %2s, written with single-byte characters only."
constexpr UINT kNoDecimalsText = 7647;   // "%1s must be within %2s, written without decimals."
constexpr UINT kOneDecimalText = 7648;   // "%1s must be within %2s, written with at most one decimal."
constexpr UINT kTwoDecimalsText = 7649;  // "%1s must be within %2s, written with at most two decimals."

// A running full validation of a live-commit length edit.
bool g_liveValidation = false;

WCHAR* Copy(const WCHAR* text) {
  const int n = text ? lstrlenW(text) : 0;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (copy && n) std::memcpy(copy, text, n * sizeof(WCHAR));
  return copy;
}

void Replace(WCHAR** slot, WCHAR* text) {
  if (*slot) GlobalFree(*slot);
  *slot = text;
}

bool IsText(const NumberEditInfo* info) { return !(info->flags & EDIT_NUMERIC); }

// The decimals a number is shown with: a length's in the page's unit, else the format's.
int DecimalsOf(HWND window, const NumberEditInfo* info, uint16_t functionId) {
  int decimals = 0;
  if (info->flags & EDIT_LENGTH) {
    const SheetState* state = dlg_GetSheetState(window);
    if (uiu_GetItemDecimals(functionId, state ? static_cast<int>(state->unit) : 0, &decimals)) return decimals;
  }
  return info->format ? info->format->decimals : 0;
}

int32_t ConvertFlag(const NumberEditInfo* info) { return info->format ? static_cast<int32_t>(info->format->convert) : 0; }

// The sheet's decimal mark, '.' where its language gives none.
WCHAR DecimalMark() {
  WCHAR text[8] = {};
  LoadStringW(dlg_GetResourceModule(), IDS_DECIMAL_POINT, text, 8);
  return text[0] && text[0] < 0x80 ? text[0] : WCHAR('.');
}

bool IsDigit(WCHAR c) { return c >= '0' && c <= '9'; }

// A count's text as the whole number it names, its mark dropped where only
// zeros follow it ("7." is 7, "0." as a Print Minute 0). False when a digit
// other than 0 follows the mark: "2.5" copies are not 3 copies, and no count
// rounds a fraction into a whole number. A text of another form is left as
// it is, for the checks to refuse.
bool AsWholeNumber(std::basic_string<WCHAR>* text, WCHAR mark) {
  const size_t sign = !text->empty() && ((*text)[0] == '-' || (*text)[0] == '+') ? 1 : 0;
  const size_t at = text->find(mark, sign);
  if (at == std::basic_string<WCHAR>::npos || text->find(mark, at + 1) != std::basic_string<WCHAR>::npos) return true;
  for (size_t i = sign; i < text->size(); ++i)
    if (i != at && !IsDigit((*text)[i])) return true;
  // The mark alone, or after a sign alone, is no number: left to be refused.
  if (text->size() == sign + 1) return true;
  if (text->find_first_not_of(WCHAR('0'), at + 1) != std::basic_string<WCHAR>::npos) return false;
  text->resize(at);
  // A number begun with its mark has no whole digits: ".0" is 0, not an
  // empty text that no number is.
  if (text->size() == sign) text->push_back(WCHAR('0'));
  return true;
}

// The digits a number in its plain form (an optional sign, digits and one
// decimal mark) has after its mark: 0 without one, -1 for a text of another form.
int FractionDigits(const WCHAR* text, WCHAR mark) {
  if (!text) return -1;
  const WCHAR* c = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
  const WCHAR* at = nullptr;
  bool digit = false;
  for (; *c; ++c) {
    if (*c == mark && !at) at = c;
    else if (IsDigit(*c)) digit = true;
    else return -1;
  }
  if (!digit) return -1;
  return at ? lstrlenW(at + 1) : 0;
}

// A count (a whole number that is no length) has no decimals in any unit:
// a fraction typed there is refused for its decimals, never rounded into a
// whole number. A length takes the decimals its field shows in the page's unit, and
// no more.
bool IsCount(HWND window, const NumberEditInfo* info, uint16_t functionId) {
  return !IsText(info) && !(info->flags & EDIT_LENGTH) && DecimalsOf(window, info, functionId) == 0;
}

// Whether a text is a number with a fraction written with the mark: what a
// count refuses.
bool HasFraction(const WCHAR* text, WCHAR mark) {
  std::basic_string<WCHAR> number(text);
  return !AsWholeNumber(&number, mark);
}

bool IsSign(WCHAR c) { return c == '-' || c == '+'; }

// Whether a number is refused for its sign alone: a field that takes no
// sign reads "+3" and "-0" as no number, though 3 and 0 lie in its range. A
// minus before a number other than zero names a number below the range, and
// is refused as that.
bool RefusedSign(const WCHAR* text, WCHAR mark) {
  if (!text || !IsSign(text[0])) return false;
  bool digit = false, zero = true;
  for (const WCHAR* c = text + 1; *c; ++c) {
    if (IsDigit(*c)) digit = true, zero = zero && *c == '0';
    else if (*c != mark) return false;
  }
  return digit && (text[0] == '+' || zero);
}

// The text after the first group of a number written in groups of three
// digits (one to three digits, not starting with 0, after an optional
// minus), or null when it starts no such group.
const WCHAR* AfterFirstGroup(const WCHAR* text) {
  if (!text) return nullptr;
  const WCHAR* c = text + (text[0] == '-' ? 1 : 0);
  int lead = 0;
  while (IsDigit(c[lead])) ++lead;
  if (lead < 1 || lead > 3 || c[0] == '0') return nullptr;
  return c + lead;
}

// Whether a length is written with its whole millimetres or inches in groups
// of three digits ("1,000.5", "1,000,000"): the separator is not the decimal
// mark, and a fraction or a second group shows it is no mark of the other form.
bool GroupedLength(const WCHAR* text, WCHAR mark, WCHAR* separator) {
  const WCHAR* c = AfterFirstGroup(text);
  if (!c) return false;
  const WCHAR group = *c;
  if ((group != '.' && group != ',') || group == mark) return false;
  int groups = 0;
  for (; *c == group; c += 4, ++groups)
    if (!IsDigit(c[1]) || !IsDigit(c[2]) || !IsDigit(c[3])) return false;
  if (*c == mark) {
    if (!IsDigit(c[1])) return false;
    for (++c; IsDigit(*c); ++c) {}
  } else if (groups < 2) {
    return false;
  }
  if (*c) return false;
  *separator = group;
  return true;
}

// Whether a text is a whole number written in groups of three digits
// ("1,000", "12.500.000"): a field of whole numbers has no decimals, so a
// point or comma before three digits there is a thousands separator, never
// a decimal mark. *separator receives the one used.
bool GroupedNumber(const WCHAR* text, WCHAR* separator) {
  const WCHAR* c = AfterFirstGroup(text);
  if (!c) return false;
  const WCHAR mark = *c;
  if (mark != '.' && mark != ',') return false;
  for (; *c; c += 4) {
    if (*c != mark || !IsDigit(c[1]) || !IsDigit(c[2]) || !IsDigit(c[3])) return false;
  }
  *separator = mark;
  return true;
}

// A character in its full-width form ("＋", "．") as its single-byte one.
WCHAR SingleByte(WCHAR c) { return c >= 0xFF01 && c <= 0xFF5E ? static_cast<WCHAR>(c - 0xFEE0) : c; }

// How a text would be a number but for characters typed in their full-width
// form, which no number field reads: 1 for full-width digits alone ("３"), 2
// for a full-width sign or mark ("＋３", "7．0"); 0 for any other text.
int WideForms(const WCHAR* text, WCHAR mark) {
  if (!text) return 0;
  bool any = false, digits = false, others = false;
  for (const WCHAR* c = text; *c; ++c) {
    const WCHAR plain = SingleByte(*c);
    const bool wide = plain != *c;
    if (IsDigit(plain)) any = true, digits = digits || wide;
    else if ((c == text && IsSign(plain)) || plain == mark) others = others || wide;
    else return 0;
  }
  return !any ? 0 : others ? 2 : digits ? 1 : 0;
}

// The edit's text, at most `limit` characters plus one read (a new buffer).
std::unique_ptr<WCHAR[]> ReadText(HWND control, int limit, int* length) {
  const int room = (limit > 0 ? limit : 0) + 2;
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[room]);
  if (!text) return text;
  text[0] = 0;
  *length = control ? GetWindowTextW(control, text.get(), room) : 0;
  return text;
}

// The fixed-point value of an ANSI text with `decimals` decimals. 1 valid.
int ParseFixedPoint(const char* text, int decimals, uint16_t flags, int32_t* out) {
  WCHAR separatorText[8] = {};
  LoadStringW(dlg_GetResourceModule(), IDS_DECIMAL_POINT, separatorText, 8);
  const char separator = separatorText[0] && separatorText[0] < 0x80 ? static_cast<char>(separatorText[0]) : '.';
  bool negative = false;
  if (*text == '-') negative = true, ++text;
  std::string whole, fraction;
  const char* dot = nullptr;
  for (const char* c = text; *c; ++c) {
    if (*c != separator) continue;
    if (dot) return 0;
    dot = c;
  }
  whole.assign(text, dot ? static_cast<size_t>(dot - text) : std::strlen(text));
  if (dot) fraction.assign(dot + 1);
  // A number may begin with its decimal mark: ".1" is 0.1 (the mark alone is none).
  if (whole.empty() && !fraction.empty()) whole.push_back('0');
  // The one sign stands in front: "+5", "-+5" and "1.+5" are no numbers.
  for (const std::string* part : {&whole, &fraction})
    for (char c : *part)
      if (c < '0' || c > '9') return 0;
  if (static_cast<int>(fraction.size()) > decimals) {
    if (!(flags & EDIT_EMPTY_OK)) return 0;
    fraction.resize(static_cast<size_t>(decimals));
  }
  int32_t w = 0, f = 0;
  if (!uiu_ParseDecimal(whole.c_str(), &w)) return 0;
  if (!fraction.empty() && !uiu_ParseDecimal(fraction.c_str(), &f)) return 0;
  for (size_t i = fraction.size(); i < static_cast<size_t>(decimals); ++i) f *= 10;
  if ((flags & EDIT_HALF_STEPS) && decimals > 0) {
    int64_t unit = 1;
    for (int i = 1; i < decimals; ++i) unit *= 10;
    const int64_t first = f / unit;
    if (first >= 1 && first <= 4) f = 0;
    if (first >= 6 && first <= 9) f = static_cast<int32_t>(5 * unit);
  }
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const int64_t value = (static_cast<int64_t>(w) * scale + f) * (negative ? -1 : 1);
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  *out = static_cast<int32_t>(value);
  return 1;
}

// The stored value of the record's current item as a number, and its type.
bool StoredNumber(MessageContext* context, const ControlRecord* record, int32_t* value, uint16_t* type) {
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!item || item->type == DDMTYPE_STRING) return false;
  *value = ctl::CellNumber(item->cell, item->type);
  *type = item->type;
  return true;
}

// The range message of a text edit whose length is out of range, shown once.
// The most it names is what the field takes, its setting's or the edit's
// own (a shorter one) limit. A field without a message of its own, a
// password's, names its field and length all the same: refused without a
// word, a text longer than the field takes would seem taken.
void ShowRangeMessage(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info,
                      NumberEditScratch* scratch) {
  int32_t id = info->chars ? info->chars->lengthMessage : ID_NONE;
  if (id == ID_NONE && (info->flags & EDIT_WHOLE_TEXT)) id = kLengthText;
  if (id == ID_NONE || (scratch && scratch->guard)) return;
  if (scratch) scratch->guard = 1;
  int32_t min = 0, max = info->maxLength;
  dlg_GetItemRange(context, record, &min, &max);
  if (max > info->maxLength) max = info->maxLength;
  if (dlg_GetCurrentItemId(context->window, record) == kOneBasedNameSetting && id == 738) min = 1;
  ctl_ShowLengthMessage(context->window, id, opt_GetCaption(opt_GetCurrentList(context->window, record)), min, max);
  if (scratch) scratch->guard = 0;
}

bool FitsType(int64_t v, uint16_t type) {
  switch (type) {
    case DDMTYPE_SHORT: return v >= INT16_MIN && v <= INT16_MAX;
    case DDMTYPE_WORD: return v >= 0 && v <= UINT16_MAX;
    case DDMTYPE_BYTE: return v >= 0 && v <= UINT8_MAX;
    default: return true;
  }
}

// A number wider than its setting would wrap into range when narrowed
// (65537 copies as 1): it becomes the nearest value beyond the setting's
// range that the setting can hold, which the rules refuse with their
// message. False when there is none.
bool WithinWidth(MessageContext* context, const ControlRecord* record, uint16_t type, int32_t* value) {
  if (FitsType(*value, type)) return true;
  int32_t min = 0, max = 0;
  if (!dlg_GetItemRange(context, record, &min, &max)) return false;
  const int64_t beyond = *value > max ? static_cast<int64_t>(max) + 1 : static_cast<int64_t>(min) - 1;
  if (!FitsType(beyond, type)) return false;
  *value = static_cast<int32_t>(beyond);
  return true;
}

// Whether a number to be stored lies within its setting's range; a setting
// without a range of numbers (a list of options) is not judged here.
bool WithinRange(MessageContext* context, const ControlRecord* record, int32_t value) {
  const OptionList* list = opt_GetCurrentList(context->window, record);
  if (record->type != CTL_COMBO && (!list || list->kind != OPT_KIND_RANGE)) return true;
  int32_t min = 0, max = 0;
  return !dlg_GetItemRange(context, record, &min, &max) || (value >= min && value <= max);
}

// Whether a text is refused for its length: more characters than the edit
// takes, or an ANSI length outside its setting's range (an empty text being
// valid where the edit allows it).
bool LengthRefused(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info, const WCHAR* text) {
  if (!text) return true;
  if (lstrlenW(text) > info->maxLength) return true;
  const int bytes = uiu_AnsiByteLength(text);
  int32_t min = 0, max = 0;
  if (bytes == 0 && (info->flags & EDIT_EMPTY_OK)) return false;
  return dlg_GetItemRange(context, record, &min, &max) && (bytes < min || bytes > max);
}

// The message of a text with a character the edit cannot take (one its
// stored form cannot hold, or one outside its character sets when those are
// checked now), naming the character, shown once. False when every character
// passes.
bool ShowRefusedChar(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info,
                     NumberEditScratch* scratch, const WCHAR* text, int checkChars) {
  const TextCharSets* sets = checkChars ? info->chars : nullptr;
  const int* none = nullptr;
  if (uiu_FindRefusedChar(text, sets ? sets->allowedSingle : none, sets ? sets->allowedDouble : none,
                          sets ? sets->forbiddenSingle : none, sets ? sets->forbiddenDouble : none, nullptr) < 0)
    return false;
  if (scratch && scratch->guard) return true;
  if (scratch) scratch->guard = 1;
  const WCHAR* caption = opt_GetCaption(opt_GetCurrentList(context->window, record));
  HWND control = ctl::ControlOf(context, record);
  if (control && (GetWindowLongW(control, GWL_STYLE) & ES_PASSWORD)) {
    // A password's characters are never shown, not even the one refused.
    uiu_ShowRefusedHiddenChar(context->window, caption);
  } else {
    uiu_ShowRefusedChar(context->window, caption, text, sets ? sets->allowedSingle : none,
                        sets ? sets->allowedDouble : none, sets ? sets->forbiddenSingle : none,
                        sets ? sets->forbiddenDouble : none);
  }
  if (scratch) scratch->guard = 0;
  return true;
}

// The message of a typed number that is no number or lies outside its
// setting's range: the setting named with its range as the page shows it
// (display form and unit), shown once.
void ShowNumberRange(MessageContext* context, const ControlRecord* record, NumberEditScratch* scratch) {
  if (scratch && scratch->guard) return;
  const int32_t index = dlg_GetCurrentItemIndex(context->window, record);
  WCHAR range[kMessageChars] = {};
  if (!ctl_FormatItemRange(context, record, index < 0 ? 0 : index, range, kMessageChars)) return;
  if (scratch) scratch->guard = 1;
  const WCHAR* caption = opt_GetCaption(opt_GetCurrentList(context->window, record));
  WCHAR* text = nullptr;
  // A number written with the other decimal mark, or with blanks, is named
  // as such: its range alone would refuse a value that lies inside it.
  int length = 0;
  HWND control = ctl::ControlOf(context, record);
  std::unique_ptr<WCHAR[]> typed = ReadText(control, control ? GetWindowTextLengthW(control) : 0, &length);
  if (!caption) caption = TEXT("");
  text = typed ? ctl_FormatNumberCause(context->window, ctl_GetEditInfo(record),
                                       dlg_GetCurrentItemId(context->window, record), typed.get(), caption, range)
               : nullptr;
  if (!text) uiu_FormatResourceString(nullptr, &text, kMessageChars, kOutOfRangeText, caption, range);
  if (text) {
    uiu_ShowSheetMessage(context->window, MB_ICONWARNING, kNoResourceId, text);
    GlobalFree(text);
  }
  if (scratch) scratch->guard = 0;
}

// A new number typed into an editable combo box whose setting takes only
// the listed options, none of which it is.
bool NotAnOption(MessageContext* context, const ControlRecord* record, const ItemValue* item, const uint8_t* cell) {
  if (record->type != CTL_COMBO) return false;
  const OptionList* list = opt_GetCurrentList(context->window, record);
  if (!list || list->kind == OPT_KIND_RANGE || list->kind == OPT_KIND_TEXT_LENGTH) return false;
  if (ddm_CompareValues(item->type, item->cell, cell, 0x7FFFFFFF) == 0) return false;
  return opt_FindValue(list, cell, item->type) < 0;
}

// The message of a typed value that is none of the options, shown once.
void ShowNotAnOption(MessageContext* context, const ControlRecord* record, NumberEditScratch* scratch) {
  if (scratch && scratch->guard) return;
  if (scratch) scratch->guard = 1;
  int length = 0;
  std::unique_ptr<WCHAR[]> typed = ReadText(ctl::ControlOf(context, record), kMessageChars - 2, &length);
  WCHAR* text = nullptr;
  const WCHAR* caption = opt_GetCaption(opt_GetCurrentList(context->window, record));
  uiu_FormatResourceString(nullptr, &text, kMessageChars, kNotAnOptionText, caption ? caption : TEXT(""),
                           typed ? typed.get() : TEXT(""));
  if (text) {
    uiu_ShowSheetMessage(context->window, MB_ICONWARNING, kNoResourceId, text);
    GlobalFree(text);
  }
  if (scratch) scratch->guard = 0;
}

// Shows the stored value again and, when asked, gives the edit the focus.
// Set while a refused edit takes the focus back: the edit that loses it
// then is not checked until the focus leaves it again. Two edits that both
// refuse what they hold would otherwise hand the focus back and forth for
// ever. The sheet's thread alone uses it.
bool g_takingFocusBack = false;

int Restore(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info, bool focus) {
  ctl_ShowNumberEdit(context, record, info);
  HWND control = ctl::ControlOf(context, record);
  if (focus && !g_takingFocusBack) {
    g_takingFocusBack = true;
    SetFocus(control);
    g_takingFocusBack = false;
  }
  // The text shown again is selected whole, so that what is typed next
  // replaces it.
  if (focus && control && record->type == CTL_EDIT) SendMessageW(control, EM_SETSEL, 0, -1);
  return focus ? EDIT_REFUSED : EDIT_ACCEPTED;
}

// A string setting's text as its field shows it, decoded for a protected
// string (a new buffer for GlobalFree; null when none could be made).
WCHAR* ShownStoredText(const ItemValue* item, const NumberEditInfo* info) {
  const WCHAR* stored = nullptr;
  std::memcpy(&stored, item->cell, sizeof stored);
  WCHAR* decoded = nullptr;
  if ((info->flags & EDIT_PROTECTED) && stored && *stored && scr_ConvertString(2, stored, &decoded)) return decoded;
  return Copy(stored);
}

// Whether a text edit holds its setting's stored text as the field shows it:
// a text a person did not change.
bool HoldsStoredText(const ItemValue* item, const NumberEditInfo* info, const WCHAR* typed) {
  if (!item || item->type != DDMTYPE_STRING || !typed) return false;
  WCHAR* shown = ShownStoredText(item, info);
  const bool same = shown && lstrcmpW(shown, typed) == 0;
  if (shown) GlobalFree(shown);
  return same;
}

// The live-commit text as it is stored: scrambled for protected strings.
WCHAR* StoredForm(const NumberEditInfo* info, const WCHAR* text) {
  if (!(info->flags & EDIT_PROTECTED)) return Copy(text);
  WCHAR* encoded = nullptr;
  if (text && *text && scr_ConvertString(1, text, &encoded)) return encoded;
  return Copy(TEXT(""));
}

void StoreText(MessageContext* context, uint16_t functionId, const WCHAR* text) {
  const WCHAR* value = text ? text : TEXT("");
  ddm_SetValue(functionId, context->settings, context->device, DDMTYPE_STRING, (lstrlenW(value) + 1) * 2, &value);
}

// EN_CHANGE: the text is held within its limit; a live-commit text applies at once.
int32_t OnChange(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info) {
  NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
  int limit = info->maxLength;
  const bool live = (info->flags & EDIT_LIVE_COMMIT) != 0;
  // What is typed stays as typed until the field is left: cut to the
  // field's width, "-100" would become "-10" and a long name its first
  // characters without a word. Only a live text is committed as typed.
  if (!live) return 0;
  int32_t min = 0, max = 0;
  if (dlg_GetItemRange(context, record, &min, &max) && max < limit) limit = max;
  if (limit < 0) limit = 0;
  // A whole text longer than the field takes is held, not cut: the settings
  // keep its last good text until the field refuses it when left.
  HWND edit = ctl::ControlOf(context, record);
  if ((info->flags & EDIT_WHOLE_TEXT) && edit) {
    int length = 0;
    std::unique_ptr<WCHAR[]> whole = ReadText(edit, GetWindowTextLengthW(edit), &length);
    if (!whole || length > limit || uiu_AnsiByteLength(whole.get()) > limit) return 0;
  }
  auto* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(limit) + 1) * sizeof(WCHAR)));
  if (!text) return 0;
  const int held = uiu_ReadLimitedText(context->window, record->controlId, limit, text,
                                       record->type == CTL_COMBO ? LIMITED_COMBO : LIMITED_EDIT);
  // A text with a character the edit refuses is not committed: the check
  // refuses it when the edit is left, and it must not be in the settings
  // meanwhile.
  const TextCharSets* sets = info->chars;
  if (held != LIMITED_OK || !live || !scratch ||
      (sets && !uiu_CheckTextChars(text, sets->allowedSingle, sets->allowedDouble, sets->forbiddenSingle,
                                   sets->forbiddenDouble, info->flags, 0))) {
    GlobalFree(text);
    return 0;
  }
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  WCHAR* stored = StoredForm(info, text);
  if (item && stored && ctl::ApplyChange(context, record, item, DDMTYPE_STRING, stored) == CHANGE_ACCEPTED) {
    Replace(&scratch->typed, text);
    text = nullptr;
  }
  if (stored) GlobalFree(stored);
  if (text) GlobalFree(text);
  HWND control = ctl::ControlOf(context, record);
  if ((info->flags & EDIT_LENGTH) && control && GetFocus() == control && !g_liveValidation) {
    g_liveValidation = true;
    ctl_ValidateAndApply(context, WM_COMMAND, record, info, info->validation & EDIT_CHECK_ON_KILLFOCUS);
    g_liveValidation = false;
  }
  return 0;
}

NumberEditScratch* MakeScratch(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info) {
  if (NumberEditScratch* scratch = ctl_GetEditScratch(context, record)) return scratch;
  auto* scratch = static_cast<NumberEditScratch*>(GlobalAlloc(GPTR, sizeof(NumberEditScratch)));
  if (!scratch) return nullptr;
  if (info && (info->flags & EDIT_LIVE_COMMIT)) {
    HWND control = ctl::ControlOf(context, record);
    const int n = control ? GetWindowTextLengthW(control) : 0;
    scratch->typed = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
    if (scratch->typed && control) GetWindowTextW(control, scratch->typed, n + 1);
    scratch->committed = StoredForm(info, scratch->typed);
  }
  if (dlg_AddControlData(CTLDATA_EDITS, context->window, record->controlId, context->window, scratch) != 0) {
    ctl_FreeTextPair(scratch);
    GlobalFree(scratch);
    return nullptr;
  }
  return scratch;
}

}  // namespace

int ctl_ShowLengthMessage(HWND window, int32_t id, const WCHAR* caption, int32_t min, int32_t max) {
  if (id == ID_NONE) return 0;
  if (!caption) caption = TEXT("");
  WCHAR* text = nullptr;
  switch (id) {
    case 425:
      uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(id), caption, min, max, max, max / 2);
      break;
    case 445: case 447: case 743: case 738:
      uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(id), caption, min, max);
      break;
    case 737:
      uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(id), caption, max);
      break;
    default:
      break;
  }
  const int answer = text ? uiu_ShowSheetMessage(window, MB_ICONWARNING, kNoResourceId, text)
                          : uiu_ShowSheetMessage(window, MB_ICONWARNING, id, nullptr);
  if (text) GlobalFree(text);
  return answer != -1 ? 1 : 0;
}

namespace {

// The message of a length written with more decimals than its field takes.
UINT DecimalsText(int decimals) {
  return decimals == 0 ? kNoDecimalsText : decimals == 1 ? kOneDecimalText : kTwoDecimalsText;
}

// The first cause a person can mend is named: the digits' form, a sign the
// field takes none of, a thousands separator, decimals in a field of whole
// numbers (with either mark: "2,5" told to write "2.5" was then refused for
// its decimals), more decimals than a length's field takes (`decimals`, -1
// for a field that takes any; a count's zeros after its mark too), the other
// mark, blanks.
WCHAR* FormatCause(const WCHAR* typed, WCHAR decimalMark, bool whole, bool count, bool takesSign, int decimals,
                   const WCHAR* caption, const WCHAR* range) {
  if (!typed || !range) return nullptr;
  if (!caption) caption = TEXT("");
  const WCHAR mark[2] = {decimalMark, 0};
  WCHAR separator[2] = {};
  WCHAR* text = nullptr;
  if (const int wide = WideForms(typed, mark[0]))
    uiu_FormatResourceString(nullptr, &text, kMessageChars, wide == 1 ? kWideDigitsText : kWideFormsText, caption, range);
  else if (!takesSign && RefusedSign(typed, mark[0]))
    uiu_FormatResourceString(nullptr, &text, kMessageChars, kSignText, caption, range);
  else if ((whole && GroupedNumber(typed, &separator[0])) || (!count && GroupedLength(typed, mark[0], &separator[0])))
    uiu_FormatResourceString(nullptr, &text, kMessageChars, kGroupedText, caption, range, separator);
  else if ((count || whole) && (uiu_NumberWithOtherMark(typed, mark[0]) || HasFraction(typed, mark[0])))
    uiu_FormatResourceString(nullptr, &text, kMessageChars, kNoDecimalsText, caption, range);
  else if (decimals >= 0 && decimals <= 2 && FractionDigits(typed, mark[0]) > decimals)
    uiu_FormatResourceString(nullptr, &text, kMessageChars, DecimalsText(decimals), caption, range);
  else if (uiu_NumberWithOtherMark(typed, mark[0]))
    uiu_FormatResourceString(nullptr, &text, kMessageChars, kDecimalMarkText, caption, range, mark);
  else if (uiu_NumberWithBlanks(typed, mark[0]))
    uiu_FormatResourceString(nullptr, &text, kMessageChars, kBlankText, caption, range);
  return text;
}

}  // namespace

WCHAR* ctl_FormatNumberCause(HWND window, const NumberEditInfo* info, uint16_t functionId, const WCHAR* typed,
                             const WCHAR* caption, const WCHAR* range) {
  if (!info) return nullptr;
  const int decimals = DecimalsOf(window, info, functionId);
  // A field that cuts surplus decimals takes them.
  const int most = (info->flags & EDIT_EMPTY_OK) ? -1 : decimals;
  return FormatCause(typed, DecimalMark(), decimals == 0, IsCount(window, info, functionId),
                     (info->flags & EDIT_SIGNED) != 0, most, caption, range);
}

WCHAR* ctl_FormatLengthCause(const WCHAR* typed, WCHAR decimalMark, int decimals, const WCHAR* caption,
                             const WCHAR* range) {
  return FormatCause(typed, decimalMark, false, false, false, decimals, caption, range);
}

const NumberEditInfo* ctl_GetEditInfo(const ControlRecord* record) {
  if (!record || !record->extra) return nullptr;
  if (record->type == CTL_EDIT) return static_cast<const EditControlInfo*>(record->extra)->edit;
  if (record->type == CTL_COMBO) {
    const auto* list = static_cast<const ListControlInfo*>(record->extra);
    return (list->flags & LIST_EDITABLE_COMBO) ? list->edit : nullptr;
  }
  return nullptr;
}

NumberEditScratch* ctl_GetEditScratch(MessageContext* context, const ControlRecord* record) {
  if (!context || !record) return nullptr;
  return static_cast<NumberEditScratch*>(
      dlg_GetControlData(CTLDATA_EDITS, context->window, record->controlId, context->window));
}

void ctl_FreeTextPair(NumberEditScratch* scratch) {
  if (!scratch) return;
  Replace(&scratch->committed, nullptr);
  Replace(&scratch->typed, nullptr);
}

void ctl_DiscardSavedText(MessageContext* context, const ControlRecord* record) {
  NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
  if (!scratch) return;
  dlg_RemoveControlData(CTLDATA_EDITS, context->window, record->controlId, context->window);
  ctl_FreeTextPair(scratch);
  GlobalFree(scratch);
}

int ctl_ShowNumberEdit(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info) {
  if (!context || !record || !info) return 0;
  HWND control = ctl::ControlOf(context, record);
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!control || !item) return 0;
  WCHAR* text = nullptr;
  if (item->type == DDMTYPE_STRING) {
    WCHAR* shown = ShownStoredText(item, info);
    SetWindowTextW(control, shown ? shown : TEXT(""));
    if (shown) GlobalFree(shown);
  } else {
    int32_t value = 0;
    if (!ctl_ToDisplay(context->window, item->functionId, item->type, ConvertFlag(info),
                       ctl::CellNumber(item->cell, item->type), &value, info) ||
        !(info->flags & EDIT_FIXED_POINT
              ? uiu_FormatFixedPoint(&text, DecimalsOf(context->window, info, item->functionId),
                                     (info->flags & EDIT_SIGNED) ? 1 : 0, FIXED_POINT, value)
              : uiu_FormatItemValue(&text, DecimalsOf(context->window, info, item->functionId),
                                    (info->flags & EDIT_SIGNED) ? 1 : 0, item->type, value)))
      return 0;
    SetWindowTextW(control, text);
    GlobalFree(text);
  }
  if (context->canChange) {
    int16_t state = DISP_SHOW;
    ctl_RefreshControlState(context->window, record, &state);
  }
  return 1;
}

int ctl_ReadNumberEdit(MessageContext* context, const ControlRecord* record, int32_t* value, WCHAR** text,
                       const NumberEditInfo* info, int checkChars) {
  if (!context || !record || !info || !value || !text) return EDIT_READ_FAILED;
  *text = nullptr;
  *value = 0;
  HWND control = ctl::ControlOf(context, record);
  const uint16_t functionId = dlg_GetCurrentItemId(context->window, record);
  if (!control) return EDIT_READ_FAILED;
  int length = 0;
  // A number is read whole, however long: its value, not its length, decides
  // (a field of three characters takes "-100", and refuses "1000" by its range).
  std::unique_ptr<WCHAR[]> typed =
      ReadText(control, IsText(info) ? info->maxLength : GetWindowTextLengthW(control), &length);
  if (!typed) return EDIT_READ_FAILED;
  const int decimals = DecimalsOf(context->window, info, functionId);
  // "1.000" in a field of whole numbers is a thousand with its separator,
  // not one rounded from its decimals: refused, and named so.
  WCHAR separator = 0;
  const bool grouped = !IsText(info) && decimals == 0 && GroupedNumber(typed.get(), &separator);
  // A count is written without decimals, as a length in whole millimetres
  // is: a fraction is no whole number, and zeros after its mark ("7.0") are
  // decimals all the same; the mark alone ends its number ("7."). A length
  // is read with the decimals its field shows and no more: more are refused
  // (a field of tenths does not take "148.55" as 148.6, nor "210.50"), or cut
  // where the field says so.
  bool fraction = false;
  if (!grouped && IsCount(context->window, info, functionId)) {
    std::basic_string<WCHAR> number(typed.get(), static_cast<size_t>(length));
    fraction = !AsWholeNumber(&number, DecimalMark()) || FractionDigits(typed.get(), DecimalMark()) > 0;
    typed.reset(new (std::nothrow) WCHAR[number.size() + 1]);
    if (!typed) return EDIT_READ_FAILED;
    std::memcpy(typed.get(), number.c_str(), (number.size() + 1) * sizeof(WCHAR));
    length = static_cast<int>(number.size());
  }
  char* narrow = nullptr;
  int bytes = 0;
  bool valid = !grouped && (!IsText(info) || length <= info->maxLength) &&
               uiu_WideToAnsiStrict(typed.get(), &narrow, &bytes);
  if (!IsText(info)) {
    if (valid && checkChars)
      valid = uiu_CheckTextChars(typed.get(), kNumberChars, kNumberDoubleChars, nullptr, nullptr, info->flags,
                                 decimals) != 0;
    // Only a field that takes a sign reads one, either sign, whenever it is
    // read, the character check due or not: elsewhere the digits alone make
    // a number ("+3" and "-0.0" are none there, as the check of the digits
    // says), and a negative length would otherwise round or wrap into the range.
    if (valid && !(info->flags & EDIT_SIGNED) && narrow && (narrow[0] == '-' || narrow[0] == '+')) valid = false;
    if (valid)
      valid = (info->flags & EDIT_FIXED_POINT) ? ParseFixedPoint(narrow, decimals, info->flags, value) != 0
                                               : uiu_ParseDecimal(narrow, value) != 0;
    if (narrow) GlobalFree(narrow);
    if (fraction) valid = false;
    if (valid) return EDIT_READ_VALID;
    // An invalid number is one past the display maximum, which the rules refuse.
    int32_t min = 0, max = 0;
    uint16_t type = 0;
    int32_t stored = 0;
    StoredNumber(context, record, &stored, &type);
    if (dlg_GetItemRange(context, record, &min, &max) &&
        ctl_ToDisplay(context->window, functionId, type, ConvertFlag(info), max, value, info))
      *value += 1;
    else
      *value = INT32_MAX;
    return EDIT_READ_INVALID;
  }
  if (valid && checkChars && info->chars)
    valid = uiu_CheckTextChars(typed.get(), info->chars->allowedSingle, info->chars->allowedDouble,
                               info->chars->forbiddenSingle, info->chars->forbiddenDouble, info->flags, 0) != 0;
  int32_t min = 0, max = 0;
  if (valid && !(bytes == 0 && (info->flags & EDIT_EMPTY_OK)) && dlg_GetItemRange(context, record, &min, &max))
    valid = bytes >= min && bytes <= max;
  if (narrow) GlobalFree(narrow);
  *text = Copy(typed.get());
  if (!*text) return EDIT_READ_FAILED;
  return valid ? EDIT_READ_VALID : EDIT_READ_INVALID;
}

int ctl_ValidateAndApply(MessageContext* context, UINT message, const ControlRecord* record,
                         const NumberEditInfo* info, int checkChars) {
  if (!context || !record || !info) return EDIT_FAILED;
  HWND control = ctl::ControlOf(context, record);
  if (!control) return EDIT_FAILED;
  if (!IsWindowEnabled(control)) return EDIT_DISABLED;
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!item) return EDIT_FAILED;
  NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
  const bool live = (info->flags & EDIT_LIVE_COMMIT) != 0;
  if (live && scratch && scratch->committed) StoreText(context, item->functionId, scratch->committed);
  int32_t number = 0;
  WCHAR* text = nullptr;
  const int read = ctl_ReadNumberEdit(context, record, &number, &text, info, checkChars);
  if (read == EDIT_READ_FAILED) return EDIT_FAILED;
  std::unique_ptr<WCHAR, decltype(&GlobalFree)> owned(text, &GlobalFree);
  // The stored text, shown again after a refusal, is never refused itself:
  // a setting that holds a text its field would not take (an empty name
  // before one was given) would keep the focus in the field for ever.
  if (IsText(info) && read == EDIT_READ_INVALID && !live && HoldsStoredText(item, info, text)) return EDIT_ACCEPTED;
  if (IsText(info) && read == EDIT_READ_INVALID) {
    // A text of blanks where the field wants one is refused as such: its
    // length and characters pass.
    if ((info->flags & EDIT_NOT_BLANK) && uiu_BlankOnly(text) && !LengthRefused(context, record, info, text)) {
      if (!scratch || !scratch->guard) {
        if (scratch) scratch->guard = 1;
        uiu_ShowBlankOnly(context->window, opt_GetCaption(opt_GetCurrentList(context->window, record)));
        if (scratch) scratch->guard = 0;
      }
      return Restore(context, record, info, true);
    }
    if (LengthRefused(context, record, info, text) || !ShowRefusedChar(context, record, info, scratch, text, checkChars))
      ShowRangeMessage(context, record, info, scratch);
    return Restore(context, record, info, true);
  }
  // A text the edit's character check refuses never reaches the settings,
  // whichever moment that check is due at: before it, the text stays in the
  // edit unapplied (the focus moving to OK must not store it), and the check
  // refuses it with its message when its moment comes.
  constexpr uint8_t kCheckMoments = EDIT_CHECK_ON_LEAVE | EDIT_CHECK_ON_KILLFOCUS | EDIT_CHECK_ON_VALIDATE;
  if (IsText(info) && !checkChars && info->chars && (info->validation & kCheckMoments) &&
      !uiu_CheckTextChars(text, info->chars->allowedSingle, info->chars->allowedDouble, info->chars->forbiddenSingle,
                          info->chars->forbiddenDouble, info->flags, 0))
    return EDIT_HELD;
  uint8_t cell[8] = {};
  void* value = nullptr;
  WCHAR* stored = nullptr;
  if (IsText(info)) {
    stored = live || (info->flags & EDIT_PROTECTED) ? StoredForm(info, text) : Copy(text);
    if (!stored) return EDIT_FAILED;
    if (live && scratch) {
      Replace(&scratch->committed, Copy(stored));
      Replace(&scratch->typed, Copy(text));
    }
    value = stored;
  } else {
    // A number with no stored form (a balance step beyond its steps) lies
    // outside the range, and is refused as any such number is.
    int32_t converted = 0;
    if (!ctl_ToStored(context->window, item->functionId, item->type, ConvertFlag(info), number, &converted, info)) {
      ShowNumberRange(context, record, scratch);
      return Restore(context, record, info, true);
    }
    const int32_t current = ctl::CellNumber(item->cell, item->type);
    int32_t shown = 0;
    if (read == EDIT_READ_VALID &&
        ctl_ToDisplay(context->window, item->functionId, item->type, ConvertFlag(info), current, &shown, info) &&
        shown == number) {
      // A number left as the field shows it keeps the setting's value
      // exactly: whole millimetres or tenths of an inch do not hold every
      // stored tenth of a millimetre (12.7 mm is shown as 12).
      converted = current;
    } else if (read == EDIT_READ_VALID) {
      int32_t min = 1, max = 0;
      if (!dlg_GetItemRange(context, record, &min, &max)) min = 1, max = 0;
      converted = ctl_KeepInchValue(context->window, item->functionId, item->type, number, converted, current, min,
                                    max, info);
    }
    if (!WithinWidth(context, record, item->type, &converted)) {
      ShowNumberRange(context, record, scratch);
      return Restore(context, record, info, true);
    }
    if (!ddm_StoreByType(cell, item->type, static_cast<uint32_t>(converted)))
      return Restore(context, record, info, true);
    value = cell;
    // A text that is no number, or a new number beyond the range, is refused
    // with the range named before the page's own checks of the value.
    int32_t typed = 0;
    if (read == EDIT_READ_INVALID || !ddm_ReadIntByType(cell, item->type, &typed) ||
        (typed != ctl::CellNumber(item->cell, item->type) && !WithinRange(context, record, typed))) {
      ShowNumberRange(context, record, scratch);
      return Restore(context, record, info, true);
    }
  }
  std::unique_ptr<WCHAR, decltype(&GlobalFree)> ownedStored(stored, &GlobalFree);
  if (info->callback) {
    const int32_t verdict = info->callback(context, message, record, info, value, info->flags);
    if (verdict == EDIT_CALLBACK_REFUSE) return Restore(context, record, info, true);
    if (verdict != EDIT_CALLBACK_ACCEPT) return EDIT_FAILED;
  }
  // An invalid number (handed on as one past the maximum) or a new one beyond
  // the range never reaches the settings, whatever the rules and the page's
  // own check made of it; the check may have moved the value in its cell.
  int32_t toStore = 0;
  if (!IsText(info) && (read == EDIT_READ_INVALID || !ddm_ReadIntByType(cell, item->type, &toStore) ||
                        (toStore != ctl::CellNumber(item->cell, item->type) && !WithinRange(context, record, toStore))))
    return Restore(context, record, info, true);
  if (!IsText(info) && NotAnOption(context, record, item, cell)) {
    ShowNotAnOption(context, record, scratch);
    return Restore(context, record, info, true);
  }
  const int answer = ctl::ApplyChange(context, record, item, IsText(info) ? static_cast<uint16_t>(DDMTYPE_STRING) : item->type, value);
  if (answer == CHANGE_ACCEPTED) return EDIT_ACCEPTED;
  Restore(context, record, info, answer == CHANGE_REFUSED);
  if (answer == CHANGE_REFUSED) return EDIT_REFUSED;
  return answer == CHANGE_SAME ? EDIT_ACCEPTED : EDIT_FAILED;
}

int ctl_ValidateComboText(MessageContext* context, UINT message, const ControlRecord* record,
                          const NumberEditInfo* info) {
  return ctl_ValidateAndApply(context, message, record, info, info && (info->validation & EDIT_CHECK_ON_VALIDATE)) ==
                 EDIT_REFUSED
             ? 1
             : 0;
}

int32_t ctl_NumberEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  (void)wParam;
  const auto* edit = static_cast<const EditControlInfo*>(extra);
  const NumberEditInfo* info = edit ? edit->edit : nullptr;
  if (!context || !record || !info) return 0;
  HWND control = ctl::ControlOf(context, record);
  switch (message) {
    case WM_NOTIFY: {
      const UINT code = NotifyCode(message, lParam);
      if (code == static_cast<UINT>(PSN_SETACTIVE)) {
        // A number field, and a text field that says so, takes whatever is
        // typed: its check refuses a number outside its range, or a text
        // longer than its setting holds, by name when the field is left.
        const bool cut = IsText(info) && !(info->flags & EDIT_WHOLE_TEXT);
        if (control) SendMessageW(control, EM_LIMITTEXT, cut ? static_cast<WPARAM>(info->maxLength) : 0, 0);
        ctl_ShowNumberEdit(context, record, info);
        MakeScratch(context, record, info);
        return 0;
      }
      if (code == static_cast<UINT>(PSN_KILLACTIVE)) {
        int32_t result = 0;
        if (context->buttonAction != ACTION_CANCEL &&
            ctl_ValidateAndApply(context, message, record, info, info->validation & EDIT_CHECK_ON_LEAVE) ==
                EDIT_REFUSED)
          result = 1;
        ctl_DiscardSavedText(context, record);
        return result;
      }
      if (code == static_cast<UINT>(PSN_RESET) || code == static_cast<UINT>(PSN_APPLY))
        ctl_DiscardSavedText(context, record);
      return 0;
    }
    case WM_COMMAND: {
      const UINT code = HIWORD(wParam);
      if (code == EN_KILLFOCUS) {
        NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
        if (scratch && !scratch->busy && !g_takingFocusBack)
          ctl_ValidateAndApply(context, message, record, info, info->validation & EDIT_CHECK_ON_KILLFOCUS);
        return 0;
      }
      if (code == EN_CHANGE) return OnChange(context, record, info);
      return 1;
    }
    case UM_REFRESH_CONTROL: {
      const ControlRecord* from = dlg_GetCurrentControl(context);
      if (!from) return 0;
      if (info->flags & EDIT_LIVE_COMMIT) {
        if (from == record) return 0;
        NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
        const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
        if (scratch && item && item->type == DDMTYPE_STRING) {
          const WCHAR* stored = nullptr;
          std::memcpy(&stored, item->cell, sizeof stored);
          Replace(&scratch->committed, Copy(stored));
        }
      }
      ctl_ShowNumberEdit(context, record, info);
      return 0;
    }
    case UM_RESET_CONTROL:
      ctl_ShowNumberEdit(context, record, info);
      return 0;
    case UM_VALIDATE_CONTROL:
      return ctl_ValidateAndApply(context, message, record, info, info->validation & EDIT_CHECK_ON_VALIDATE) ==
                     EDIT_REFUSED
                 ? 1
                 : 0;
  }
  return 0;
}

NumberEditScratch* ctl_MakeEditScratch(MessageContext* context, const ControlRecord* record) {
  return MakeScratch(context, record, ctl_GetEditInfo(record));
}
