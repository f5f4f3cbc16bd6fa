// COM: initialisation, GUIDs and component creation.
#pragma once
#include "windows.h"

// ---- COM (winsys/src/system) ----
