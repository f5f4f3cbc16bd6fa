// National language support: code pages and locale information.
#pragma once
#include "windef.h"

WINSYS_BEGIN_C

// ---- code pages (winsys/src/text) ----

// ---- locale information (winsys/src/system) ----

WINSYS_END_C
