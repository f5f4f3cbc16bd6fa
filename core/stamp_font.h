// The default stamp font: the font item default of the settings model.
#pragma once
#include <windows.h>

// Fills the LOGFONTW from the resource file's strings (height, escapement,
// orientation, charset, face name); width 0, weight 400, quality 2, the rest 0.
// A missing face name becomes "Undefined".
void stp_GetDefaultFont(LOGFONTW* font);
