// Probe of the outside component that supplies user and account data at job start.
#pragma once
#include <windows.h>

#include "core/ddd_reader.h"

// 1 (0 for a missing argument). present = 1 only when the DDD enables the
// component (feature bit 43) and it can be created.
int sys_HasAccountComServer(const DddImage* image, int* present);
