// Values of option lists as texts, and the preset colours of the colour lists.
#pragma once
#include <windows.h>

#include <cstdint>

// The value of an 8-byte cell as its type prints it, into `capacity`
// characters: 1 and 10 "%d" of 32 bits, 2 "%d" of signed 16 bits, 3 "%d" of
// unsigned 16 bits, 4 and 5 "%ld", 8 "%d" of the byte, 6 a copy of the string
// the cell points to (cut to fit). The buffer, or null for another type or a
// missing argument.
WCHAR* opt_FormatValue(uint16_t valueType, const void* cell, WCHAR* buffer, int capacity);

// The colour of a preset key 1 to 7 (index -1: found by key) or of table index
// 0 to 6. 1 with the colour, 0 for key 8 (the user's own colour) or any other
// key or index.
int opt_GetPresetColor(int key, COLORREF* color, int index);
