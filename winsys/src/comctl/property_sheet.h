// What the common host (compstui) asks of the property sheets.
#pragma once
#include "prsht.h"

namespace winsys::comctl {

// Whether a handle is a page CreatePropertySheetPageW made that is still alive.
bool IsPageHandle(HPROPSHEETPAGE page);

}  // namespace winsys::comctl
