// Conformance fixture for the simulated Windows: each test gets a fresh world.
#include "fixture.h"

#include <winsys/sim.h>

void conf_Setup() { winsys::sim::Reset(); }

void conf_Teardown() {}

const WCHAR* conf_Folder() { return TEXT("C:\\conf\\"); }

HKEY conf_RegistryRoot() {
  // One handle for the whole run; a fresh world deletes the key under it, and
  // the next call then creates the key again.
  static HKEY root = nullptr;
  DWORD subKeys = 0;
  if (root && RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr) == ERROR_SUCCESS)
    return root;
  if (root) RegCloseKey(root);
  root = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\TolvConformance"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &root, nullptr) != ERROR_SUCCESS)
    root = nullptr;
  return root;
}

bool conf_IsWine() { return false; }
