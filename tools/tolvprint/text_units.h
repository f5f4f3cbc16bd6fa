// UTF-16 texts of the settings buffers as UTF-8.
#pragma once
#include <windows.h>

#include <string>

namespace tolvprint {

// The text at `text`, up to its terminator or `maxUnits` units, as UTF-8.
// Strings in the settings buffers may lie at odd offsets: units are read
// bytewise.
std::string Utf8Units(const WCHAR* text, size_t maxUnits);

}  // namespace tolvprint
