// The character checks of edits: number forms with signs and a decimal
// separator, and allowed and forbidden characters from byte tables that the
// resource file describes in hexadecimal.
#pragma once
#include <windows.h>

#include <cstdint>

// Flags of the checks (the number-edit flags of the pages).
enum : uint32_t {
  CHK_NUMERIC = 0x0001,
  CHK_SIGN_DROPPED = 0x0010,   // a leading sign is taken off before the check
  CHK_SIGN_REFUSED = 0x0020,   // a leading sign refuses the text
  CHK_FIXED_POINT = 0x0040,    // one decimal separator with at most the given decimals
  CHK_NOT_BLANK = 0x0100,      // a text of blanks only is refused
  CHK_EMPTY_OK = 0x0200,       // an empty text is valid, surplus decimals do not refuse
};

// Resource strings of the checks: the two sign characters, the decimal
// separator and the table of double-byte blanks.
enum : UINT { IDS_SIGN_MINUS = 9239, IDS_SIGN_PLUS = 9240, IDS_DECIMAL_POINT = 9241, IDS_DOUBLE_BYTE_BLANKS = 9236 };

// The number form of an ANSI text of *length bytes: the sign and separator
// rules of the flags. copy (room for *length + 1 bytes) receives the text
// without a dropped sign and without the separator; *length follows a
// dropped sign. Nonzero when the copy is not empty.
int uiu_CheckNumberForm(uint32_t flags, int maximumDecimals, const char* text, int* length, char* copy);

// 1 when every character of the text is allowed: mappable to the ANSI code
// page, in the allowed tables (when given), not in the forbidden ones, and
// the number form when the flags ask for it. Each ids argument is a list of
// resource string ids ended by -3 (ID_NONE) or 0, or null for no table.
int uiu_CheckTextChars(const WCHAR* text, const int* allowedSingle, const int* allowedDouble,
                       const int* forbiddenSingle, const int* forbiddenDouble, uint32_t flags, int maximumDecimals);

// Where the first character of the text stands that the check refuses by
// itself (no form in the ANSI code page, or outside the tables): its index,
// and in *units the UTF-16 units it takes (2 for a surrogate pair); -1 when
// every character passes. Blank-only and number rules are left out: they
// judge the whole text, not one character.
int uiu_FindRefusedChar(const WCHAR* text, const int* allowedSingle, const int* allowedDouble,
                        const int* forbiddenSingle, const int* forbiddenDouble, int* units);

// The warning that a field (named by `caption`) cannot hold the first
// character of `text` that the check refuses by itself (uiu_FindRefusedChar
// with the same tables): resource string 745 with the field and the
// character, caption 265. 1 when there was such a character and the warning
// was shown, 0 when every character passes.
int uiu_ShowRefusedChar(HWND window, const WCHAR* caption, const WCHAR* text, const int* allowedSingle,
                        const int* allowedDouble, const int* forbiddenSingle, const int* forbiddenDouble);
// The warning of a refused character in a field whose text is hidden (a
// password): it names the field only, never the character (string 755).
void uiu_ShowRefusedHiddenChar(HWND window, const WCHAR* caption);

// Whether a text holds characters and every one is a blank (a space, a tab,
// an ideographic space): a name of blanks names nothing a person can see.
bool uiu_BlankOnly(const WCHAR* text);
// Takes the blanks off the two ends of a text, in place: names are compared
// and kept without them ("Standard " is "Standard").
void uiu_TrimBlanks(WCHAR* text);
// Whether two names a person gave are one: compared without the blanks at
// their ends and without regard to case, as Windows compares the names of
// files, forms and keys ("custom2 " is "Custom2").
bool uiu_SameName(const WCHAR* a, const WCHAR* b);
// The warning that a field (named by `caption`) takes no text of blanks
// only: resource string 7643, caption 265.
void uiu_ShowBlankOnly(HWND window, const WCHAR* caption);

// A new GlobalAlloc byte table from the hexadecimal numbers of the resource
// strings `ids` (each read with at most 255 characters), ended by four zero
// bytes; null when the joined text exceeds 264 characters or memory is short.
BYTE* uiu_LoadByteTable(const int* ids);
// Counts the hexadecimal numbers of a text and, with `bytes`, stores one
// byte per number. Numbers are separated by one character after optional
// blanks and tabs; a final "," ends the text.
int uiu_ParseHexBytes(const WCHAR* text, BYTE* bytes);
