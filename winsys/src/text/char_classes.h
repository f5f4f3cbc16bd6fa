// Unicode case mapping and character classes shared by the USER and C runtime
// string functions. Private to winsys/src/text.
#pragma once
#include "windows.h"

namespace winsys::text {

WCHAR ToUpper(WCHAR c);
WCHAR ToLower(WCHAR c);
bool IsAlpha(WCHAR c);
bool IsUpper(WCHAR c);
bool IsLower(WCHAR c);
bool IsDigit(WCHAR c);  // decimal digits of any script
bool IsSpace(WCHAR c);
bool IsPunct(WCHAR c);
bool IsControl(WCHAR c);
bool IsPrint(WCHAR c);

// Windows' linguistic comparison (CompareString's word sort, roughly):
// punctuation before digits before letters, accents and then case decide
// only between otherwise equal texts, hyphen and apostrophe weigh last.
// Answers -1, 0 or 1.
int CompareLinguistic(const WCHAR* a, size_t na, const WCHAR* b, size_t nb, bool ignoreCase);

}  // namespace winsys::text
