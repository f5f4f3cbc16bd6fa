// USER: windows, message boxes, string resources and wsprintf.
#pragma once
#include "windef.h"
#include <stdarg.h>

WINSYS_BEGIN_C

// ---- wsprintf and character functions (winsys/src/text) ----

// ---- windows (winsys/src/user) ----

// ---- message boxes (winsys/src/system) ----

// ---- string and other resources (winsys/src/modules) ----

WINSYS_END_C
