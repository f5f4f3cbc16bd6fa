// The interface between the spooler and a printer driver's user-interface
// library: the entry points it exports and the constants they take, and the
// spooler calls that reach that library (DeviceCapabilitiesW,
// DocumentPropertiesW, AdvancedDocumentPropertiesW).
#pragma once
#include "windows.h"
#include "winspool.h"

WINSYS_BEGIN_C

// ---- printer-driver user interface ----
// fMode of DrvConvertDevMode.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// fMode bits of DocumentProperties beyond DM_UPDATE, DM_COPY, DM_PROMPT, DM_MODIFY.
#ifndef DM_ADVANCED
#define DM_ADVANCED 0x10
#endif
#ifndef DM_NOPERMISSION
#define DM_NOPERMISSION 0x20
#endif
#ifndef DM_USER_DEFAULT
#define DM_USER_DEFAULT 0x40
#endif

// Results of the common property-sheet UI.
#ifndef CPSUI_CANCEL
#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#endif

// DrvPrinterEvent events and flags.
#define PRINTER_EVENT_CONFIGURATION_CHANGE 0
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_CONFIGURATION_UPDATE 8
#define PRINTER_EVENT_ADD_CONNECTION_NO_UI 9
#define PRINTER_EVENT_DELETE_CONNECTION_NO_UI 10
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

// DrvQueryColorProfile: what is asked and how the answer is given.
#define QCP_DEVICEPROFILE 0x0000
#define QCP_SOURCEPROFILE 0x0001
#define QCP_PROFILEMEMORY 0x00000001
#define QCP_PROFILEDISK 0x00000002

// Capability indexes of DeviceCapabilities (wingdi's DC_ codes).
#ifndef DC_FIELDS
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35
#define DCTT_BITMAP 0x0000001L
#define DCTT_DOWNLOAD 0x0000002L
#define DCTT_SUBDEV 0x0000004L
#define DCTT_DOWNLOAD_OUTLINE 0x0000008L
#define PRINTRATEUNIT_PPM 1
#define PRINTRATEUNIT_CPS 2
#define PRINTRATEUNIT_LPM 3
#define PRINTRATEUNIT_IPM 4
#endif
#ifndef GDI_ERROR
#define GDI_ERROR (0xFFFFFFFFL)
#endif

// DevQueryPrintEx: the job's DEVMODE and room for a reason when it cannot print.
typedef struct _DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;

// DrvUpgradePrinter level 1.
typedef struct _DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;

// DrvDocumentPropertySheets without property-sheet information: the request
// for a DEVMODE.
typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;

// DrvDevicePropertySheets: the printer whose properties the sheet shows.
typedef struct _DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
#define DPS_NOPERMISSION 0x0001

#ifdef __cplusplus
#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40 && offsetof(DEVQUERYPRINT_INFO, cchNeeded) == 36,
              "DEVQUERYPRINT_INFO layout");
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48 && offsetof(DOCUMENTPROPERTYHEADER, fMode) == 44,
              "DOCUMENTPROPERTYHEADER layout");
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == 16, "DRIVER_UPGRADE_INFO_1 layout");
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24, "DEVICEPROPERTYHEADER layout");
#endif
#endif

// ---- document events: GDI's calls into the library at each step of a printer DC ----
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1   // pvIn: DOCEVENT_CREATEDCPRE; pvOut: DEVMODEW* the driver hands GDI
#define DOCUMENTEVENT_CREATEDCPOST 2  // pvIn: the DEVMODEW* answered at CREATEDCPRE
#define DOCUMENTEVENT_RESETDCPRE 3    // pvIn: the application's DEVMODEW*; pvOut: DEVMODEW* for GDI
#define DOCUMENTEVENT_RESETDCPOST 4   // pvIn: the DEVMODEW* answered at RESETDCPRE
#define DOCUMENTEVENT_STARTDOC 5      // before the document starts; pvIn: the DOCINFOW*
#define DOCUMENTEVENT_STARTDOCPRE 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ENDDOCPRE 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13  // pvIn: the spooler's job id (a DWORD)
#define DOCUMENTEVENT_QUERYFILTER 14
#define DOCUMENTEVENT_LAST 15
// Answers of DrvDocumentEvent.
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
#define DOCUMENTEVENT_FAILURE (-1)

typedef struct _DOCEVENT_CREATEDCPRE {
  PWSTR pszDriver;  // reserved: null
  PWSTR pszDevice;  // the printer's name
  PDEVMODEW pdm;    // the application's DEVMODE, or null
  BOOL bIC;         // TRUE for CreateIC
} DOCEVENT_CREATEDCPRE, *PDCEVENT_CREATEDCPRE;
#ifdef __cplusplus
#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(DOCEVENT_CREATEDCPRE) == 32 && offsetof(DOCEVENT_CREATEDCPRE, pdm) == 16 &&
                  offsetof(DOCEVENT_CREATEDCPRE, bIC) == 24,
              "DOCEVENT_CREATEDCPRE layout");
#endif
#endif

// The entry points a driver's user-interface library exports for the spooler.
typedef int(WINAPI* PFN_DrvDocumentEvent)(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                          PVOID pvOut);
typedef BOOL(WINAPI* PFN_DrvConvertDevMode)(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                            DWORD fMode);
typedef BOOL(WINAPI* PFN_DrvPrinterEvent)(LPWSTR pPrinterName, int DriverEvent, DWORD Flags, LPARAM lParam);
typedef BOOL(WINAPI* PFN_DrvUpgradePrinter)(DWORD Level, LPBYTE pDriverUpgradeInfo);
typedef BOOL(WINAPI* PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO pDQPInfo);
typedef DWORD(WINAPI* PFN_DrvDeviceCapabilities)(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                                 PDEVMODEW pDevMode);
typedef BOOL(WINAPI* PFN_DrvQueryColorProfile)(HANDLE hPrinter, PDEVMODEW pdevmode, ULONG ulQueryMode,
                                               void* pvProfileData, ULONG* pcbProfileData, ULONG* pflProfileData);
typedef LONG(WINAPI* PFN_DrvDocumentProperties)(HWND hwnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                                PDEVMODEW pdmOutput, PDEVMODEW pdmInput, DWORD fMode);
typedef BOOL(WINAPI* PFN_DrvAdvancedDocumentProperties)(HWND hwnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                                        PDEVMODEW pdmOutput, PDEVMODEW pdmInput);
// The sheet entry point, called by the spooler with no sheet information
// (pPSUIInfo null) and a DOCUMENTPROPERTYHEADER in lParam.
typedef LONG(WINAPI* PFN_DrvDocumentPropertySheets)(void* pPSUIInfo, LPARAM lParam);

// ---- the spooler's calls into a printer's user-interface library (winsys/src/spooler) ----
// Each opens the printer where needed, loads the printer's configuration file
// (DRIVER_INFO_2 pConfigFile), calls its entry point and frees it again.
// DeviceCapabilitiesW answers -1 when the printer, the library or its entry
// point cannot be had (last error set).
WINSYS_API int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                          const DEVMODEW* pDevMode);
// fMode 0 (or no output DEVMODE): the size of the driver's DEVMODE; otherwise
// IDOK, IDCANCEL or a negative value on failure.
WINSYS_API LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                           PDEVMODEW pDevModeInput, DWORD fMode);
// No output DEVMODE: the size of the driver's DEVMODE; otherwise 1 (IDOK) or 0.
WINSYS_API LONG WINAPI AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                                   PDEVMODEW pDevModeOutput, PDEVMODEW pDevModeInput);
#define DeviceCapabilities DeviceCapabilitiesW
#define DocumentProperties DocumentPropertiesW
#define AdvancedDocumentProperties AdvancedDocumentPropertiesW

WINSYS_END_C
