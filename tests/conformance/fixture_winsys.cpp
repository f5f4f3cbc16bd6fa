// Conformance fixture for the simulated Windows: each test gets a fresh world.
#include "fixture.h"

#include <winsys/sim.h>

void conf_Setup() { winsys::sim::Reset(); }

void conf_Teardown() {}

const WCHAR* conf_Folder() { return TEXT("C:\\conf\\"); }

HKEY conf_RegistryRoot() { return nullptr; }

bool conf_IsWine() { return false; }
