// The diagnostic trace log: entry and exit lines of the exported entry points
// and dumps of DEVMODEs and settings, switched on by the "LOG" section of
// "tolv.cfg" beside the library. With tracing off every call returns at once.
// Trace calls never fail their callers: they answer 1 or 0 and are ignored.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

// The trace flags ("Log" key).
enum : DWORD {
  TRC_ENABLED = 0x1,
  TRC_CALLS = 0x2,
  TRC_DEVMODE = 0x4,
  TRC_DMFIELDS = 0x8,
  TRC_ITEMS_PUBLIC = 0x10,
  TRC_ITEMS_PRIVATE = 0x20,
  TRC_CATEGORY_MASK = 0x1F0000,
  TRC_TO_DEBUGGER = 0x80000000,
};

// Categories of the callers of the item dump.
enum : DWORD {
  TRC_CAT_ENABLEPDEV = 0x10000,
  TRC_CAT_RESETPDEV = 0x20000,
  TRC_CAT_DOCEVENT = 0x30000,
  TRC_CAT_DOCPROPS = 0x40000,
  TRC_CAT_STARTDOC = 0x80000,
  TRC_CAT_STARTPAGE = 0x100000,
};

// A line of this many characters or more is never written.
constexpr int kTraceLineLimit = 514;
constexpr int kTraceMaxExtraIds = 256;

// TRC_ENABLED of the flags, reading the configuration on the first call.
DWORD trc_IsEnabled();
// Reads the configuration again. Answers 1.
int trc_ReloadConfig();
// The flags in force (configuration read when needed).
DWORD trc_GetFlags();

int trc_Open();
void trc_Close();
// One line (CR LF appended); lines of kTraceLineLimit characters or more are refused.
int trc_WriteLine(const WCHAR* text);

int trc_Print(const WCHAR* format, ...);
int trc_Enter(const WCHAR* name);
int trc_Leave(const WCHAR* format, ...);

int trc_DumpPublicDevmode(const WCHAR* title, const DEVMODEW* devmode);
int trc_DumpPrivateItem(const WCHAR* title, SettingsBuffer* settings, uint16_t functionId);
int trc_DumpDmFields(const WCHAR* title, const DEVMODEW* devmode);
int trc_DumpItems(DWORD category, const WCHAR* title, SettingsBuffer* settings, DeviceBuffer* device);
int trc_DumpItem(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device);

// Closes the file and forgets every piece of trace state (process end, tests).
void trc_Shutdown();
