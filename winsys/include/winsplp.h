// The spooler's interface to print monitors: the MONITOR2 table a port or
// language monitor hands the spooler, the MONITORINIT block and registry
// callbacks the spooler hands it, the port-monitor UI table, and the port
// calls the spooler offers monitors (SetPortW level 3).
#pragma once
#include <stddef.h>

#include "winspool.h"

WINSYS_BEGIN_C

#ifndef ERROR_INVALID_PRINT_MONITOR
#define ERROR_INVALID_PRINT_MONITOR 3007L
#endif

// Parallel-port control codes that port monitors pass through
// GetPrinterDataFromPort (the IEEE 1284 device ID, a port reset).
#define IOCTL_PAR_SET_INFORMATION 0x00160008
#define IOCTL_PAR_QUERY_DEVICE_ID 0x0016000C
#define PARALLEL_INIT 0x1

typedef struct _COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
} COMMTIMEOUTS, *LPCOMMTIMEOUTS;

// The document information a monitor's StartDocPort receives (levels 1 and 2
// share their first three members; level 3 is the monitors' own form).
typedef struct _DOC_INFO_2W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
  DWORD dwMode;
  DWORD JobId;
} DOC_INFO_2W, *PDOC_INFO_2W, *LPDOC_INFO_2W;

typedef struct _DOC_INFO_3W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
  DWORD dwFlags;
} DOC_INFO_3W, *PDOC_INFO_3W, *LPDOC_INFO_3W;

// Port status a monitor reports with SetPortW level 3.
typedef struct _PORT_INFO_3W {
  DWORD dwStatus;
  LPWSTR pszStatus;
  DWORD dwSeverity;
} PORT_INFO_3W, *PPORT_INFO_3W, *LPPORT_INFO_3W;

#define PORT_STATUS_TYPE_ERROR 1
#define PORT_STATUS_TYPE_WARNING 2
#define PORT_STATUS_TYPE_INFO 3

#define PORT_STATUS_OFFLINE 1
#define PORT_STATUS_PAPER_JAM 2
#define PORT_STATUS_PAPER_OUT 3
#define PORT_STATUS_OUTPUT_BIN_FULL 4
#define PORT_STATUS_PAPER_PROBLEM 5
#define PORT_STATUS_NO_TONER 6
#define PORT_STATUS_DOOR_OPEN 7
#define PORT_STATUS_USER_INTERVENTION 8
#define PORT_STATUS_OUT_OF_MEMORY 9
#define PORT_STATUS_TONER_LOW 10
#define PORT_STATUS_WARMING_UP 11
#define PORT_STATUS_POWER_SAVE 12

// Sets the status of a port (level 3 only): every printer on the port shows
// it. pName must be NULL (the local spooler).
WINSYS_API BOOL WINAPI SetPortW(LPWSTR pName, LPWSTR pPortName, DWORD dwLevel, LPBYTE pPortInfo);
#define SetPort SetPortW

// A registry key handle of the spooler's monitor callbacks.
typedef HANDLE HKEYMONITOR, *PHKEYMONITOR;

// Registry callbacks over the monitor's own key
// (HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\<name>); they answer
// Win32 error codes like the Reg* calls.
typedef struct _MONITORREG {
  DWORD cbSize;
  LONG(WINAPI* fpCreateKey)(HKEYMONITOR hcKey, LPCWSTR pszSubKey, DWORD dwOptions, REGSAM samDesired,
                            PSECURITY_ATTRIBUTES pSecurityAttributes, PHKEYMONITOR phckResult,
                            PDWORD pdwDisposition, HANDLE hSpooler);
  LONG(WINAPI* fpOpenKey)(HKEYMONITOR hcKey, LPCWSTR pszSubKey, REGSAM samDesired, PHKEYMONITOR phkResult,
                          HANDLE hSpooler);
  LONG(WINAPI* fpCloseKey)(HKEYMONITOR hcKey, HANDLE hSpooler);
  LONG(WINAPI* fpDeleteKey)(HKEYMONITOR hcKey, LPCWSTR pszSubKey, HANDLE hSpooler);
  LONG(WINAPI* fpEnumKey)(HKEYMONITOR hcKey, DWORD dwIndex, LPWSTR pszName, PDWORD pcchName,
                          PFILETIME pftLastWriteTime, HANDLE hSpooler);
  LONG(WINAPI* fpQueryInfoKey)(HKEYMONITOR hcKey, PDWORD pcSubKeys, PDWORD pcbKey, PDWORD pcValues,
                               PDWORD pcbValue, PDWORD pcbData, PDWORD pcbSecurityDescriptor,
                               PFILETIME pftLastWriteTime, HANDLE hSpooler);
  LONG(WINAPI* fpSetValue)(HKEYMONITOR hcKey, LPCWSTR pszValue, DWORD dwType, const BYTE* pData, DWORD cbData,
                           HANDLE hSpooler);
  LONG(WINAPI* fpDeleteValue)(HKEYMONITOR hcKey, LPCWSTR pszValue, HANDLE hSpooler);
  LONG(WINAPI* fpEnumValue)(HKEYMONITOR hcKey, DWORD dwIndex, LPWSTR pszValue, PDWORD pcbValue, PDWORD pType,
                            PBYTE pData, PDWORD pcbData, HANDLE hSpooler);
  LONG(WINAPI* fpQueryValue)(HKEYMONITOR hcKey, LPCWSTR pszValue, PDWORD pType, PBYTE pData, PDWORD pcbData,
                             HANDLE hSpooler);
} MONITORREG, *PMONITORREG;

typedef struct _MONITORINIT {
  DWORD cbSize;
  HANDLE hSpooler;
  HKEYMONITOR hckRegistryRoot;
  PMONITORREG pMonitorReg;
  BOOL bLocal;
  LPCWSTR pszServerName;
} MONITORINIT, *PMONITORINIT;

typedef struct _BIDI_REQUEST_CONTAINER BIDI_REQUEST_CONTAINER, *PBIDI_REQUEST_CONTAINER;
typedef struct _BIDI_RESPONSE_CONTAINER BIDI_RESPONSE_CONTAINER, *PBIDI_RESPONSE_CONTAINER;

typedef struct _MONITOR2 {
  DWORD cbSize;
  BOOL(WINAPI* pfnEnumPorts)(HANDLE hMonitor, LPWSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf,
                             LPDWORD pcbNeeded, LPDWORD pcReturned);
  BOOL(WINAPI* pfnOpenPort)(HANDLE hMonitor, LPWSTR pName, PHANDLE pHandle);
  BOOL(WINAPI* pfnOpenPortEx)(HANDLE hMonitor, HANDLE hMonitorPort, LPWSTR pPortName, LPWSTR pPrinterName,
                              PHANDLE pHandle, struct _MONITOR2* pMonitor2);
  BOOL(WINAPI* pfnStartDocPort)(HANDLE hPort, LPWSTR pPrinterName, DWORD JobId, DWORD Level, LPBYTE pDocInfo);
  BOOL(WINAPI* pfnWritePort)(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuf, LPDWORD pcbWritten);
  BOOL(WINAPI* pfnReadPort)(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbRead);
  BOOL(WINAPI* pfnEndDocPort)(HANDLE hPort);
  BOOL(WINAPI* pfnClosePort)(HANDLE hPort);
  BOOL(WINAPI* pfnAddPort)(HANDLE hMonitor, LPWSTR pName, HWND hWnd, LPWSTR pMonitorName);
  BOOL(WINAPI* pfnAddPortEx)(HANDLE hMonitor, LPWSTR pName, DWORD Level, LPBYTE lpBuffer, LPWSTR lpMonitorName);
  BOOL(WINAPI* pfnConfigurePort)(HANDLE hMonitor, LPWSTR pName, HWND hWnd, LPWSTR pPortName);
  BOOL(WINAPI* pfnDeletePort)(HANDLE hMonitor, LPWSTR pName, HWND hWnd, LPWSTR pPortName);
  BOOL(WINAPI* pfnGetPrinterDataFromPort)(HANDLE hPort, DWORD ControlID, LPWSTR pValueName, LPWSTR lpInBuffer,
                                          DWORD cbInBuffer, LPWSTR lpOutBuffer, DWORD cbOutBuffer,
                                          LPDWORD lpcbReturned);
  BOOL(WINAPI* pfnSetPortTimeOuts)(HANDLE hPort, LPCOMMTIMEOUTS lpCTO, DWORD reserved);
  BOOL(WINAPI* pfnXcvOpenPort)(HANDLE hMonitor, LPCWSTR pszObject, ACCESS_MASK GrantedAccess, PHANDLE phXcv);
  DWORD(WINAPI* pfnXcvDataPort)(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                                PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded);
  BOOL(WINAPI* pfnXcvClosePort)(HANDLE hXcv);
  VOID(WINAPI* pfnShutdown)(HANDLE hMonitor);
  DWORD(WINAPI* pfnSendRecvBidiDataFromPort)(HANDLE hPort, DWORD dwAccessBit, LPCWSTR pAction,
                                             PBIDI_REQUEST_CONTAINER pReqData,
                                             PBIDI_RESPONSE_CONTAINER* ppResData);
} MONITOR2, *PMONITOR2, *LPMONITOR2;

typedef struct _MONITORUI {
  DWORD dwMonitorUISize;
  BOOL(WINAPI* pfnAddPortUI)(PCWSTR pszServer, HWND hWnd, PCWSTR pszPortNameIn, PWSTR* ppszPortNameOut);
  BOOL(WINAPI* pfnConfigurePortUI)(PCWSTR pName, HWND hWnd, PCWSTR pPortName);
  BOOL(WINAPI* pfnDeletePortUI)(PCWSTR pszServer, HWND hWnd, PCWSTR pszPortName);
} MONITORUI, *PMONITORUI;

// The entry point of a monitor library.
typedef LPMONITOR2(WINAPI* PFN_INITIALIZEPRINTMONITOR2)(PMONITORINIT pMonitorInit, PHANDLE phMonitor);

WINSYS_END_C

#ifdef __cplusplus
#if defined(_WIN64) || defined(__x86_64__) || defined(__aarch64__)
static_assert(sizeof(COMMTIMEOUTS) == 20, "COMMTIMEOUTS layout");
static_assert(sizeof(DOC_INFO_2W) == 32 && offsetof(DOC_INFO_2W, JobId) == 28, "DOC_INFO_2W layout");
static_assert(sizeof(DOC_INFO_3W) == 32 && offsetof(DOC_INFO_3W, dwFlags) == 24, "DOC_INFO_3W layout");
static_assert(sizeof(PORT_INFO_3W) == 24 && offsetof(PORT_INFO_3W, dwSeverity) == 16, "PORT_INFO_3W layout");
static_assert(sizeof(MONITORREG) == 88 && offsetof(MONITORREG, fpQueryValue) == 80, "MONITORREG layout");
static_assert(sizeof(MONITORINIT) == 48 && offsetof(MONITORINIT, pMonitorReg) == 24 &&
                  offsetof(MONITORINIT, pszServerName) == 40,
              "MONITORINIT layout");
static_assert(sizeof(MONITOR2) == 0xA0 && offsetof(MONITOR2, pfnOpenPortEx) == 24 &&
                  offsetof(MONITOR2, pfnGetPrinterDataFromPort) == 104 && offsetof(MONITOR2, pfnShutdown) == 144,
              "MONITOR2 layout");
static_assert(sizeof(MONITORUI) == 32, "MONITORUI layout");
#endif
#endif
