// Texts of the pages in the ANSI code page (double-byte aware), and the small
// cuts and copies the pages make of their texts.
#pragma once
#include <windows.h>

// The ANSI form of a text (no mapping check) and back: new GlobalAlloc blocks
// the caller frees. *length is the byte length without the terminator (ANSI)
// or the character count with it (wide). 1, or 0 with nothing handed out.
int uiu_WideToAnsi(const WCHAR* text, char** narrow, int* length);
int uiu_AnsiToWide(const char* narrow, WCHAR** text, int* length);
// The ANSI form, refused (0, nothing handed out) when any character has no
// mapping in the code page. *length is the byte length without terminator.
int uiu_WideToAnsiStrict(const WCHAR* text, char** narrow, int* length);
// Bytes of the text's ANSI form (a double-byte character counts two); 0 for null.
int uiu_AnsiByteLength(const WCHAR* text);

// Removes, in place, every single-byte character of the ANSI form that occurs
// in `set`; double-byte characters are kept whole. 1, or 0 when the text or
// the set has no strict ANSI form.
int uiu_RemoveChars(WCHAR* text, const WCHAR* set);
// Cuts the text, in place, before the first character whose ANSI bytes would
// end beyond `maximumBytes`; *cut says whether it cut. 1, or 0 when the text
// has no strict ANSI form or an argument is missing.
int uiu_TruncateAnsi(int maximumBytes, WCHAR* text, int* cut);

// Appends text within `capacity` characters (terminator included). 1, 0 for
// a missing argument or a capacity below 1.
int uiu_AppendBounded(WCHAR* buffer, const WCHAR* text, int capacity);
// The part of `text` after its first `open` up to its last `close`, into out
// (`capacity` characters, cut to fit) with its length. 0 for a text of at most
// one character, without `open` or without a `close` after it.
int uiu_ExtractParenthesized(WCHAR* out, int capacity, int* length, const WCHAR* text, WCHAR open, WCHAR close);
// The part behind the last backslash, or the path itself.
const WCHAR* uiu_FileNameOfPath(const WCHAR* path);

// Bracket suffixes of option names, cut in place: mode 0 at the last "(" and
// then at the last "["; mode 1 the same and, when something was cut, the
// joiner (resource string 2009) where it ends the rest; mode 2 removes the
// part from the last "(" to the last ")" inclusive.
void uiu_StripBracketSuffix(WCHAR* text, int mode);
