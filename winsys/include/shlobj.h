// Shell folders.
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

// ---- shell folders (winsys/src/system) ----

WINSYS_END_C
