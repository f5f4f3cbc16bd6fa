// Resource tables of modules. tools/rc compiles a resource script into a table
// of winsys_resource entries that is linked into the module, and a static
// object whose constructor registers the table (and whose destructor takes it
// back) keyed by the module that holds it. FindResourceW, LoadStringW and the
// other resource calls then read it through the module's handle.
// Not part of the Windows API: the names say so.
#pragma once
#include "../windef.h"

WINSYS_BEGIN_C

// One resource: type and name are ids (MAKEINTRESOURCEW) or upper-case names;
// the data stay in the module and are read in place (Windows' layouts: a
// string-table block is 16 entries of {u16 length, UTF-16 characters}).
typedef struct winsys_resource {
  const WCHAR* type;
  const WCHAR* name;
  WORD language;
  DWORD size;
  const void* data;
} winsys_resource;

// Registers `count` resources for the module that holds `anchor` (any object
// or function of the module). The array must stay valid until it is
// unregistered. FALSE when anchor lies in no loaded module.
WINSYS_API BOOL WINAPI winsys_RegisterResources(const void* anchor, const winsys_resource* resources, DWORD count);
// Takes back a table registered with winsys_RegisterResources.
WINSYS_API void WINAPI winsys_UnregisterResources(const void* anchor, const winsys_resource* resources);

WINSYS_END_C
