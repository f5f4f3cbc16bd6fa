// The common controls' part of the control API (winsys/src/comctl): the
// system's printui.dll and its language fallbacks.
#pragma once
#include <cstddef>
#include <string>

#include "../windows.h"

namespace winsys::sim {

// String 15380 of printui.dll (the title of the printing-preferences window).
// Language 0 sets the text of printui.dll in the system folder ("Printing
// Preferences" after Reset); any other language installs the fallback
// C:\Windows\MUI\Fallback\<language as 4 hex digits>\printui.dll.mui holding
// that text. An empty text removes the fallback again.
WINSYS_API void SetPrintUiCaption(WORD language, const std::u16string& text);

// Rows the tree views have listed in display order, all of them together
// since the process began: the work of laying their rows out again.
WINSYS_API size_t TreeViewRowsListed();

}  // namespace winsys::sim
