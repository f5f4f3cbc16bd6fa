// The printer's own configuration reached from the pages: a local device tool
// on a local bidirectional port, otherwise the printer's web page at the
// network address the outside device-configuration library reports. Holds the
// binding of that library (loaded anew for every call), the local-port tests
// and the two launch paths.
#pragma once
#include <windows.h>
#include <winspool.h>

#include <cstdint>

struct SettingsModel;

// The seven ANSI texts the library is called with (GlobalAlloc blocks).
struct DeviceLibraryArgs {
  char* printerName;
  char* modelName;
  char* callerText;   // kept for the caller, never passed to the library
  char* libraryPath;  // module folder + header string 24 (feature -65476) or 6
  char* settingsFile; // header string 7
  char* dataFile;     // header string 8
  char* deviceKind;   // string 0 of header entry 37
};

// Attribute types of devopt_GetAttribute.
enum : int { DEVATTR_BOOLEAN = 1, DEVATTR_INTEGER = 4, DEVATTR_UINTEGER = 5, DEVATTR_STRING = 6 };
// A string attribute arrives in this many bytes and is answered as fewer than
// kDeviceStringChars UTF-16 characters.
constexpr int kDeviceStringBytes = 512;
constexpr int kDeviceStringChars = 256;
// The web-address request's mode.
constexpr int32_t kDeviceModeWebAddress = 2;

// ---- library wrappers: one per library function, same arguments ----
// The library path is fixed by the first call of the process (at most 260
// characters): 1 when none was stored (it is stored now) or for the same
// path, 0 for any other.
int dcl_SetLibraryPath(const char* path);
// For the tests of a fresh process: forgets the stored path.
void dcl_ForgetLibraryPath();
HANDLE dcl_OpenDevice(const char* settingsFile, const char* dataFile, DWORD flags);
int dcl_CloseDevice(HANDLE device);
int dcl_SelectDevice(HANDLE device, HWND window, const char* printerName, const char* modelName,
                     const char* deviceKind);
int dcl_SetAttribute(HANDLE device, const char* name, const void* value);
int dcl_GetBoolean(HANDLE device, const char* name, WORD index, WORD* value);
int dcl_GetInteger(HANDLE device, const char* name, WORD index, LONG* value);
int dcl_GetUInteger(HANDLE device, const char* name, WORD index, DWORD* value);
int dcl_GetString(HANDLE device, const char* name, WORD index, char* buffer);

// ---- device access ----
// 1 when the printer's port is local and bidirectional: "LPT1:" to "LPT3:"
// with feature -65471, a port beginning with "USB", or with "QVUSB" with
// feature -65477; the answer is then the ENABLE_BIDI attribute.
int devopt_IsLocalBidiPortName(const PRINTER_INFO_2W* info, SettingsModel* model);
int devopt_IsLocalBidiPort(HANDLE printer, SettingsModel* model);
// 1 with every text made, 0 with nothing handed out.
int devopt_MakeLibraryArgs(HWND window, SettingsModel* model, const WCHAR* printerName, const WCHAR* modelName,
                           const WCHAR* callerText, DeviceLibraryArgs** out);
void devopt_FreeLibraryArgs(DeviceLibraryArgs* args);
// Opens and selects the device; the handle, or 0 (the device closed again).
HANDLE devopt_OpenLibraryDevice(HWND window, const DeviceLibraryArgs* args, int32_t mode, const WCHAR* address);
// One attribute of the device: 1 answered, 0 not. `value` is a WORD (type 1),
// LONG or DWORD (4, 5) or a buffer of kDeviceStringChars characters (6).
int devopt_GetAttribute(int type, HANDLE device, const WCHAR* name, WORD index, void* value);
// The network address the library reports for the printer into `address`
// (kDeviceStringChars). 1 when read.
int devopt_GetWebAddress(HWND window, SettingsModel* model, const WCHAR* printerName, const WCHAR* modelName,
                         const WCHAR* text, const WCHAR* storedAddress, WCHAR* address);
// 1 when the text is a host name or an IP address (a bracketed one for IPv6)
// and nothing else, so that it can stand between "http://" and "/".
int devopt_IsPlainHostAddress(const WCHAR* address);

// ---- the button's two launch paths ----
// Opens the local tool or the web page of the page's printer: 1 when started.
int devopt_OpenDeviceWebPage(HWND page);
// Starts the local tool ("<path>" /L:<printer name>): CreateProcessW's answer, 0 when it cannot.
int devopt_StartLocalTool(HWND page);
// The command line of the local tool into a new GlobalAlloc text; null when
// the printer name holds a double quote (it would end the tool's argument).
WCHAR* devopt_MakeToolCommandLine(const WCHAR* toolPath, const WCHAR* printerName);
// The local tool's path (a new GlobalAlloc text) or null.
WCHAR* devopt_FindLocalTool(HWND page);

// 1 for the port names that are local (LPT1:-LPT3:, COM1:-COM4:, FILE:, XPSPort:), exact.
int ctl_IsLocalPortName(const WCHAR* port);
