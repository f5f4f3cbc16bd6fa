// The print spooler: printers, drivers, printer data, forms and jobs.
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

// ---- spooler configuration (winsys/src/spooler) ----
typedef DWORD ACCESS_MASK;
typedef PVOID PSECURITY_DESCRIPTOR;

// Access rights of printer handles (OpenPrinterW's PRINTER_DEFAULTS.DesiredAccess).
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)

// EnumPrintersW flags.
#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_FAVORITE 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_REMOTE 0x00000010
#define PRINTER_ENUM_SHARED 0x00000020
#define PRINTER_ENUM_NETWORK 0x00000040
#define PRINTER_ENUM_EXPAND 0x00004000
#define PRINTER_ENUM_CONTAINER 0x00008000
#define PRINTER_ENUM_ICONMASK 0x00ff0000
#define PRINTER_ENUM_ICON1 0x00010000
#define PRINTER_ENUM_ICON8 0x00800000

// PRINTER_INFO_2W.Attributes.
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

// PRINTER_INFO_2W.Status.
#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_MANUAL_FEED 0x00000020
#define PRINTER_STATUS_PAPER_PROBLEM 0x00000040
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_IO_ACTIVE 0x00000100
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400
#define PRINTER_STATUS_OUTPUT_BIN_FULL 0x00000800
#define PRINTER_STATUS_NOT_AVAILABLE 0x00001000
#define PRINTER_STATUS_WAITING 0x00002000
#define PRINTER_STATUS_PROCESSING 0x00004000
#define PRINTER_STATUS_INITIALIZING 0x00008000
#define PRINTER_STATUS_WARMING_UP 0x00010000
#define PRINTER_STATUS_TONER_LOW 0x00020000
#define PRINTER_STATUS_NO_TONER 0x00040000
#define PRINTER_STATUS_PAGE_PUNT 0x00080000
#define PRINTER_STATUS_USER_INTERVENTION 0x00100000
#define PRINTER_STATUS_OUT_OF_MEMORY 0x00200000
#define PRINTER_STATUS_DOOR_OPEN 0x00400000
#define PRINTER_STATUS_SERVER_UNKNOWN 0x00800000
#define PRINTER_STATUS_POWER_SAVE 0x01000000

// SetPrinterW commands (level 0).
#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

// FORM_INFO_1W.Flags.
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

typedef struct _PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;

typedef struct _PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;

typedef struct _PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;

typedef struct _PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;

typedef struct _PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;

typedef struct _DRIVER_INFO_1W {
  LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

typedef struct _DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;

typedef struct _DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W, *LPDRIVER_INFO_3W;

typedef struct _FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;

// FORM_INFO_2W.StringType: where the display name comes from.
#define STRING_NONE 0x00000001
#define STRING_MUIDLL 0x00000002
#define STRING_LANGPAIR 0x00000004
typedef struct _FORM_INFO_2W {
  DWORD Flags;
  LPCWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
  LPCSTR pKeyword;
  DWORD StringType;
  LPCWSTR pMuiDll;
  DWORD dwResourceId;
  LPCWSTR pDisplayName;
  LANGID wLangId;
} FORM_INFO_2W, *PFORM_INFO_2W, *LPFORM_INFO_2W;

#ifdef __cplusplus
#if UINTPTR_MAX > 0xffffffffu
static_assert(sizeof(PRINTER_DEFAULTSW) == 24, "PRINTER_DEFAULTSW x64");
static_assert(sizeof(PRINTER_INFO_1W) == 32, "PRINTER_INFO_1W x64");
static_assert(sizeof(PRINTER_INFO_2W) == 136 && offsetof(PRINTER_INFO_2W, pDevMode) == 56 &&
                  offsetof(PRINTER_INFO_2W, Attributes) == 104 && offsetof(PRINTER_INFO_2W, Status) == 124,
              "PRINTER_INFO_2W x64");
static_assert(sizeof(PRINTER_INFO_4W) == 24, "PRINTER_INFO_4W x64");
static_assert(sizeof(PRINTER_INFO_5W) == 32 && offsetof(PRINTER_INFO_5W, Attributes) == 16, "PRINTER_INFO_5W x64");
static_assert(sizeof(DRIVER_INFO_2W) == 48 && offsetof(DRIVER_INFO_2W, pName) == 8, "DRIVER_INFO_2W x64");
static_assert(sizeof(DRIVER_INFO_3W) == 80 && offsetof(DRIVER_INFO_3W, pDependentFiles) == 56, "DRIVER_INFO_3W x64");
static_assert(sizeof(FORM_INFO_1W) == 40 && offsetof(FORM_INFO_1W, Size) == 16 &&
                  offsetof(FORM_INFO_1W, ImageableArea) == 24,
              "FORM_INFO_1W x64");
#else
static_assert(sizeof(PRINTER_DEFAULTSW) == 12, "PRINTER_DEFAULTSW x86");
static_assert(sizeof(PRINTER_INFO_1W) == 16, "PRINTER_INFO_1W x86");
static_assert(sizeof(PRINTER_INFO_2W) == 84 && offsetof(PRINTER_INFO_2W, Attributes) == 52, "PRINTER_INFO_2W x86");
static_assert(sizeof(PRINTER_INFO_4W) == 12, "PRINTER_INFO_4W x86");
static_assert(sizeof(PRINTER_INFO_5W) == 20, "PRINTER_INFO_5W x86");
static_assert(sizeof(DRIVER_INFO_2W) == 24, "DRIVER_INFO_2W x86");
static_assert(sizeof(DRIVER_INFO_3W) == 40, "DRIVER_INFO_3W x86");
static_assert(sizeof(FORM_INFO_1W) == 32 && offsetof(FORM_INFO_1W, Size) == 8, "FORM_INFO_1W x86");
#endif
#endif

// Printers. OpenPrinterW matches the name without case; a NULL pDefault asks
// for PRINTER_ACCESS_USE. Asking for PRINTER_ACCESS_ADMINISTER (or
// PRINTER_ALL_ACCESS) fails with ERROR_ACCESS_DENIED where the user may not
// administer the printer. Unknown names fail with ERROR_INVALID_PRINTER_NAME.
WINSYS_API BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
WINSYS_API BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// Levels 1, 2, 4 and 5. A buffer smaller than *pcbNeeded (a NULL buffer with
// cbBuf 0 is the usual probe) fails with ERROR_INSUFFICIENT_BUFFER; strings and
// the DEVMODE are packed into the caller's buffer after the structure.
WINSYS_API BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 2 (needs PRINTER_ACCESS_ADMINISTER): DEVMODE, comment, location, port,
// share name, attributes, priority and the printer's name. Level 0: Command
// PRINTER_CONTROL_PAUSE / RESUME / SET_STATUS.
WINSYS_API BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// Level 2 on the local print server (pName NULL or empty): installs a printer
// of a driver the spooler has, on the named port, and answers a handle with
// PRINTER_ALL_ACCESS. The printer's key under
// HKLM\System\CurrentControlSet\Control\Print\Printers names its driver.
WINSYS_API HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// Removes the printer (the handle needs DELETE access) with its registry key;
// its handles then fail with ERROR_PRINTER_DELETED until closed.
WINSYS_API BOOL WINAPI DeletePrinter(HANDLE hPrinter);
// PRINTER_ENUM_LOCAL (alone or with PRINTER_ENUM_CONNECTIONS), levels 1, 2, 4
// and 5, printers in the order they were installed. *pcReturned is 0 when the
// buffer is too small.
WINSYS_API BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned);

// Drivers. pEnvironment NULL is this system's environment ("Windows x64"); the
// paths are Windows paths in the driver folder
// C:\Windows\System32\spool\drivers\x64\3\. Levels 1, 2 and 3; the dependent
// files of level 3 are a list of full paths ending with an empty string.
WINSYS_API BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded);
// Level 1: "C:\Windows\System32\spool\drivers\x64" (no version folder, no
// trailing backslash); cbBuf and *pcbNeeded in bytes with the NUL.
WINSYS_API BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);

// Printer data. These return the Windows error code (ERROR_SUCCESS on
// success): ERROR_FILE_NOT_FOUND for a missing value, ERROR_MORE_DATA with
// *pcbNeeded set when nSize is too small, ERROR_ACCESS_DENIED for a write or
// delete through a handle without PRINTER_ACCESS_ADMINISTER. Value and key
// names ignore case; the type given to the Set call is kept. The plain forms
// use the key "PrinterDriverData".
WINSYS_API DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded);
WINSYS_API DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
WINSYS_API DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
WINSYS_API DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData);
WINSYS_API DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);
// The printer-properties sheet of the printer's driver. TRUE when it ran.
WINSYS_API BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter);
WINSYS_API DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
// Deletes a key and every value under it (and under its sub-keys).
WINSYS_API DWORD WINAPI DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName);
// Values of "PrinterDriverData" by index, in the order they were created.
// cbValueName and cbData both 0: the largest name (bytes with the NUL) and data
// sizes. ERROR_NO_MORE_ITEMS past the end.
WINSYS_API DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData);

// Forms (level 1; sizes in 1/1000 mm). The list is the spooler's: the built-in
// forms in the order of the DMPAPER_ codes (form n is paper size n), then the
// forms added with AddFormW. Names match without case and have at most 31
// characters. AddFormW of an existing name fails with ERROR_FILE_EXISTS;
// GetFormW, SetFormW and DeleteFormW of an unknown name with
// ERROR_INVALID_FORM_NAME; built-in forms cannot be changed or deleted
// (ERROR_INVALID_PARAMETER). Changing forms is refused (ERROR_ACCESS_DENIED)
// to a user who may not administer the handle's printer.
WINSYS_API BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                  LPDWORD pcReturned);
WINSYS_API BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                                LPDWORD pcbNeeded);
WINSYS_API BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
WINSYS_API BOOL WINAPI SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm);
WINSYS_API BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);

// ---- spooler jobs (winsys/src/spooler/jobs*.cpp) ----
// Job control commands (SetJobW) and job status bits (JOB_INFO_*.Status).
#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7
#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000
#define JOB_POSITION_UNSPECIFIED 0
#define MIN_PRIORITY 1
#define MAX_PRIORITY 99
#define DEF_PRIORITY 1
#ifndef ERROR_SPL_NO_STARTDOC
#define ERROR_SPL_NO_STARTDOC 3003L
#endif

typedef struct _DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;

typedef struct _JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;

typedef struct _JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;

#ifdef __cplusplus
#if UINTPTR_MAX > 0xffffffffu
static_assert(sizeof(DOC_INFO_1W) == 24 && offsetof(DOC_INFO_1W, pDatatype) == 16, "DOC_INFO_1W x64");
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, pPrinterName) == 8 &&
                  offsetof(JOB_INFO_1W, Status) == 56 && offsetof(JOB_INFO_1W, PagesPrinted) == 72 &&
                  offsetof(JOB_INFO_1W, Submitted) == 76,
              "JOB_INFO_1W x64");
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, pDevMode) == 80 &&
                  offsetof(JOB_INFO_2W, Status) == 104 && offsetof(JOB_INFO_2W, Size) == 128 &&
                  offsetof(JOB_INFO_2W, Submitted) == 132 && offsetof(JOB_INFO_2W, PagesPrinted) == 152,
              "JOB_INFO_2W x64");
#else
static_assert(sizeof(DOC_INFO_1W) == 12, "DOC_INFO_1W x86");
static_assert(sizeof(JOB_INFO_1W) == 64 && offsetof(JOB_INFO_1W, Status) == 28 &&
                  offsetof(JOB_INFO_1W, Submitted) == 48,
              "JOB_INFO_1W x86");
static_assert(sizeof(JOB_INFO_2W) == 104 && offsetof(JOB_INFO_2W, Status) == 52 &&
                  offsetof(JOB_INFO_2W, Submitted) == 80 && offsetof(JOB_INFO_2W, PagesPrinted) == 100,
              "JOB_INFO_2W x86");
#endif
#endif

// Jobs. StartDocPrinterW (level 1) starts a job on the handle and answers its
// id (0 on failure: ERROR_INVALID_PRINTER_STATE when the handle already has a
// job, ERROR_INVALID_DATATYPE for a data type the print processor does not
// know, ERROR_INVALID_LEVEL). A NULL pDatatype takes the handle's data type
// (PRINTER_DEFAULTS at OpenPrinterW) or the printer's. The other job calls of
// a handle without a job fail with ERROR_SPL_NO_STARTDOC. WritePrinter keeps
// the bytes in the job and reports how many it took; a job that was cancelled
// or deleted fails with ERROR_PRINT_CANCELLED. ClosePrinter ends a job that is
// still open; AbortPrinter deletes it.
WINSYS_API DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
WINSYS_API BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
WINSYS_API BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
WINSYS_API BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
WINSYS_API BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
WINSYS_API BOOL WINAPI AbortPrinter(HANDLE hPrinter);
// Levels 1 and 2 over the printer's queue, in queue order: FirstJob is a
// zero-based position, NoJobs the most to return. Buffer rules as GetPrinterW.
WINSYS_API BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                                 DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// A job of the handle's printer by id; ERROR_INVALID_PARAMETER for an id not
// in its queue.
WINSYS_API BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                               LPDWORD pcbNeeded);
// Level 0 with a JOB_CONTROL_* command; levels 1 and 2 change the document
// name, priority, position and status text (Command 0).
WINSYS_API BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);

#ifdef UNICODE
typedef PRINTER_DEFAULTSW PRINTER_DEFAULTS;
typedef PPRINTER_DEFAULTSW PPRINTER_DEFAULTS;
typedef LPPRINTER_DEFAULTSW LPPRINTER_DEFAULTS;
typedef PRINTER_INFO_1W PRINTER_INFO_1;
typedef PPRINTER_INFO_1W PPRINTER_INFO_1;
typedef PRINTER_INFO_2W PRINTER_INFO_2;
typedef PPRINTER_INFO_2W PPRINTER_INFO_2;
typedef PRINTER_INFO_4W PRINTER_INFO_4;
typedef PPRINTER_INFO_4W PPRINTER_INFO_4;
typedef PRINTER_INFO_5W PRINTER_INFO_5;
typedef PPRINTER_INFO_5W PPRINTER_INFO_5;
typedef DRIVER_INFO_1W DRIVER_INFO_1;
typedef DRIVER_INFO_2W DRIVER_INFO_2;
typedef PDRIVER_INFO_2W PDRIVER_INFO_2;
typedef DRIVER_INFO_3W DRIVER_INFO_3;
typedef PDRIVER_INFO_3W PDRIVER_INFO_3;
typedef FORM_INFO_1W FORM_INFO_1;
typedef PFORM_INFO_1W PFORM_INFO_1;
#define OpenPrinter OpenPrinterW
#define GetPrinter GetPrinterW
#define SetPrinter SetPrinterW
#define AddPrinter AddPrinterW
#define EnumPrinters EnumPrintersW
#define GetPrinterDriver GetPrinterDriverW
#define GetPrinterDriverDirectory GetPrinterDriverDirectoryW
#define GetPrinterData GetPrinterDataW
#define GetPrinterDataEx GetPrinterDataExW
#define SetPrinterData SetPrinterDataW
#define SetPrinterDataEx SetPrinterDataExW
#define DeletePrinterData DeletePrinterDataW
#define DeletePrinterDataEx DeletePrinterDataExW
#define DeletePrinterKey DeletePrinterKeyW
#define EnumPrinterData EnumPrinterDataW
#define EnumForms EnumFormsW
#define GetForm GetFormW
#define AddForm AddFormW
#define SetForm SetFormW
#define DeleteForm DeleteFormW
typedef DOC_INFO_1W DOC_INFO_1;
typedef PDOC_INFO_1W PDOC_INFO_1;
typedef JOB_INFO_1W JOB_INFO_1;
typedef PJOB_INFO_1W PJOB_INFO_1;
typedef JOB_INFO_2W JOB_INFO_2;
typedef PJOB_INFO_2W PJOB_INFO_2;
#define StartDocPrinter StartDocPrinterW
#define EnumJobs EnumJobsW
#define GetJob GetJobW
#define SetJob SetJobW
#endif

WINSYS_END_C
