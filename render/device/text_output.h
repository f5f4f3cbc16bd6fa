// Text output: the pieces of DrvTextOut that do not need a PDEV, kept apart
// so that their arithmetic can be checked on its own.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstdint>

// The position of glyph `index` (counted over the whole string) when the
// string has a fixed character increment: the first glyph's position moved
// by index x increment along x (SO_HORIZONTAL) or y (SO_VERTICAL), backwards
// with SO_REVERSED.
POINTL txt_FixedPitchPosition(const POINTL& first, ULONG index, ULONG increment, FLONG accel);

// The em size in points of a realized font: the length of the font
// transform applied to (0, units per em), taken from 28.4 to pixels, times
// 72 / the X resolution. 0 when the transform cannot be applied.
float txt_EmPoints(XFORMOBJ* xform, int32_t unitsPerEm, int32_t xDpi);

// The switch of simulated bold read from its resource text: a number whose
// base comes from its prefix ("0x" hexadecimal, "0" octal, else decimal);
// 0 for no text.
uint32_t txt_BoldSwitch(const WCHAR* text);
