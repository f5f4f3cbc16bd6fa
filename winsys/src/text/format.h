// The printf engine behind wsprintf and the C runtime's wide formatting
// functions. Private to winsys/src/text.
#pragma once
#include <stdarg.h>

#include <string>

#include "windows.h"

namespace winsys::text {

enum class FormatFlavour {
  // wsprintf: no floating point; narrow strings in a wide format (and wide in
  // a narrow one) are converted with the ANSI code page.
  User,
  // The C runtime: floating point; the other width converts one to one (its "C" locale).
  Runtime,
};

// Appends the formatted text to out. Throws std::bad_alloc only.
void FormatWide(std::u16string& out, const WCHAR* format, va_list args, FormatFlavour flavour);
void FormatNarrow(std::string& out, const char* format, va_list args, FormatFlavour flavour);

}  // namespace winsys::text
