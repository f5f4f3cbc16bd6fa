// SetupAPI: INF files and the device installer's calls that co-installers use.
#pragma once
#include "windows.h"
#include "objbase.h"

WINSYS_BEGIN_C

// ---- setupapi (winsys/src/setupapi) ----
#if defined(_WIN64) || defined(__x86_64__) || defined(__aarch64__)
#pragma pack(push, 8)
#else
#pragma pack(push, 1)  // SetupAPI records are byte-packed on 32-bit Windows
#endif

#define LINE_LEN 256
#define MAX_INF_STRING_LENGTH 4096

// INF files.
typedef PVOID HINF;
typedef struct _INFCONTEXT {
  PVOID Inf;
  PVOID CurrentInf;
  UINT Section;
  UINT Line;
} INFCONTEXT, *PINFCONTEXT;
#define INF_STYLE_NONE 0x00000000
#define INF_STYLE_OLDNT 0x00000001
#define INF_STYLE_WIN4 0x00000002

// Device information sets.
typedef PVOID HDEVINFO;
typedef struct _SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
} SP_DEVINFO_DATA, *PSP_DEVINFO_DATA;

typedef UINT(CALLBACK* PSP_FILE_CALLBACK_W)(PVOID Context, UINT Notification, UINT_PTR Param1, UINT_PTR Param2);
typedef PVOID HSPFILEQ;
typedef struct _SP_DEVINSTALL_PARAMS_W {
  DWORD cbSize;
  DWORD Flags;
  DWORD FlagsEx;
  HWND hwndParent;
  PSP_FILE_CALLBACK_W InstallMsgHandler;
  PVOID InstallMsgHandlerContext;
  HSPFILEQ FileQueue;
  ULONG_PTR ClassInstallReserved;
  DWORD Reserved;
  WCHAR DriverPath[MAX_PATH];
} SP_DEVINSTALL_PARAMS_W, *PSP_DEVINSTALL_PARAMS_W;

typedef struct _SP_DRVINFO_DATA_V2_W {
  DWORD cbSize;
  DWORD DriverType;
  ULONG_PTR Reserved;
  WCHAR Description[LINE_LEN];
  WCHAR MfgName[LINE_LEN];
  WCHAR ProviderName[LINE_LEN];
  FILETIME DriverDate;
  DWORDLONG DriverVersion;
} SP_DRVINFO_DATA_V2_W, *PSP_DRVINFO_DATA_V2_W;
typedef SP_DRVINFO_DATA_V2_W SP_DRVINFO_DATA_W;
typedef PSP_DRVINFO_DATA_V2_W PSP_DRVINFO_DATA_W;

typedef struct _SP_DRVINFO_DETAIL_DATA_W {
  DWORD cbSize;
  FILETIME InfDate;
  DWORD CompatIDsOffset;
  DWORD CompatIDsLength;
  ULONG_PTR Reserved;
  WCHAR SectionName[LINE_LEN];
  WCHAR InfFileName[MAX_PATH];
  WCHAR DrvDescription[LINE_LEN];
  WCHAR HardwareID[1];
} SP_DRVINFO_DETAIL_DATA_W, *PSP_DRVINFO_DETAIL_DATA_W;

// What a co-installer is given besides the device: whether this is the
// post-processing call, the installation's result so far, and a pointer it
// may keep from its pre-processing call to its post-processing call.
typedef struct _COINSTALLER_CONTEXT_DATA {
  BOOL PostProcessing;
  DWORD InstallResult;
  PVOID PrivateData;
} COINSTALLER_CONTEXT_DATA, *PCOINSTALLER_CONTEXT_DATA;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(void*) == 8 ? sizeof(SP_DEVINFO_DATA) == 32 : sizeof(SP_DEVINFO_DATA) == 28, "SP_DEVINFO_DATA");
static_assert(sizeof(void*) == 8 ? sizeof(SP_DEVINSTALL_PARAMS_W) == 584 : sizeof(SP_DEVINSTALL_PARAMS_W) == 556,
              "SP_DEVINSTALL_PARAMS_W");
static_assert(sizeof(void*) == 8 ? sizeof(SP_DRVINFO_DATA_V2_W) == 1568 : sizeof(SP_DRVINFO_DATA_V2_W) == 1564,
              "SP_DRVINFO_DATA_V2_W");
static_assert(sizeof(void*) == 8 ? sizeof(SP_DRVINFO_DETAIL_DATA_W) == 1584 : sizeof(SP_DRVINFO_DETAIL_DATA_W) == 1570,
              "SP_DRVINFO_DETAIL_DATA_W");
static_assert(sizeof(COINSTALLER_CONTEXT_DATA) == (sizeof(void*) == 8 ? 16 : 12), "COINSTALLER_CONTEXT_DATA");
#endif

// Device-installation function codes.
typedef UINT DI_FUNCTION;
#define DIF_SELECTDEVICE 0x00000001
#define DIF_INSTALLDEVICE 0x00000002
#define DIF_ASSIGNRESOURCES 0x00000003
#define DIF_PROPERTIES 0x00000004
#define DIF_REMOVE 0x00000005
#define DIF_FIRSTTIMESETUP 0x00000006
#define DIF_SELECTCLASSDRIVERS 0x00000008
#define DIF_VALIDATECLASSDRIVERS 0x00000009
#define DIF_INSTALLCLASSDRIVERS 0x0000000A
#define DIF_CALCDISKSPACE 0x0000000B
#define DIF_DESTROYPRIVATEDATA 0x0000000C
#define DIF_DETECT 0x0000000F
#define DIF_INSTALLWIZARD 0x00000010
#define DIF_DESTROYWIZARDDATA 0x00000011
#define DIF_PROPERTYCHANGE 0x00000012
#define DIF_ENABLECLASS 0x00000013
#define DIF_DETECTVERIFY 0x00000014
#define DIF_INSTALLDEVICEFILES 0x00000015
#define DIF_UNREMOVE 0x00000016
#define DIF_SELECTBESTCOMPATDRV 0x00000017
#define DIF_ALLOW_INSTALL 0x00000018
#define DIF_REGISTERDEVICE 0x00000019
#define DIF_NEWDEVICEWIZARD_PRESELECT 0x0000001A
#define DIF_NEWDEVICEWIZARD_SELECT 0x0000001B
#define DIF_NEWDEVICEWIZARD_PREANALYZE 0x0000001C
#define DIF_NEWDEVICEWIZARD_POSTANALYZE 0x0000001D
#define DIF_NEWDEVICEWIZARD_FINISHINSTALL 0x0000001E
#define DIF_INSTALLINTERFACES 0x00000020
#define DIF_DETECTCANCEL 0x00000021
#define DIF_REGISTER_COINSTALLERS 0x00000022
#define DIF_ADDPROPERTYPAGE_ADVANCED 0x00000023
#define DIF_ADDPROPERTYPAGE_BASIC 0x00000024
#define DIF_TROUBLESHOOTER 0x00000026
#define DIF_POWERMESSAGEWAKE 0x00000027
#define DIF_ADDREMOTEPROPERTYPAGE_ADVANCED 0x00000028
#define DIF_UPDATEDRIVER_UI 0x00000029
#define DIF_FINISHINSTALL_ACTION 0x0000002A

// SP_DEVINSTALL_PARAMS_W.FlagsEx
#define DI_FLAGSEX_FINISHINSTALL_ACTION 0x00000008L

// SP_DRVINFO_DATA_W.DriverType
#define SPDIT_NODRIVER 0x00000000
#define SPDIT_CLASSDRIVER 0x00000001
#define SPDIT_COMPATDRIVER 0x00000002

// SetupAPI errors.
#define APPLICATION_ERROR_MASK 0x20000000
#define ERROR_SEVERITY_ERROR 0xC0000000
#define ERROR_EXPECTED_SECTION_NAME 0xE0000000L
#define ERROR_BAD_SECTION_NAME_LINE 0xE0000001L
#define ERROR_SECTION_NAME_TOO_LONG 0xE0000002L
#define ERROR_GENERAL_SYNTAX 0xE0000003L
#define ERROR_WRONG_INF_STYLE 0xE0000100L
#define ERROR_SECTION_NOT_FOUND 0xE0000101L
#define ERROR_LINE_NOT_FOUND 0xE0000102L
#define ERROR_NO_DRIVER_SELECTED 0xE0000203L
#define ERROR_DI_DO_DEFAULT 0xE000020EL
#define ERROR_DI_NOFILECOPY 0xE000020FL
#define ERROR_DI_POSTPROCESSING_REQUIRED 0xE0000226L

// INF reading. SetupOpenInfFileW reads an INF_STYLE_WIN4 file (a [Version]
// section with a Signature) in UTF-16 (with its byte-order mark), UTF-8 with
// a byte-order mark, or the ANSI code page; %key% names a [Strings] entry.
// Section names and keys are compared without case.
WINSYS_API HINF WINAPI SetupOpenInfFileW(PCWSTR FileName, PCWSTR InfClass, DWORD InfStyle, PUINT ErrorLine);
WINSYS_API void WINAPI SetupCloseInfFile(HINF InfHandle);
WINSYS_API BOOL WINAPI SetupFindFirstLineW(HINF InfHandle, PCWSTR Section, PCWSTR Key, PINFCONTEXT Context);
WINSYS_API BOOL WINAPI SetupFindNextLine(PINFCONTEXT ContextIn, PINFCONTEXT ContextOut);
WINSYS_API BOOL WINAPI SetupFindNextMatchLineW(PINFCONTEXT ContextIn, PCWSTR Key, PINFCONTEXT ContextOut);
WINSYS_API LONG WINAPI SetupGetLineCountW(HINF InfHandle, PCWSTR Section);
WINSYS_API DWORD WINAPI SetupGetFieldCount(PINFCONTEXT Context);
// Field 0 is the line's key ("" without one); fields 1.. are its values.
// RequiredSize counts characters with the terminator; a NULL buffer only
// asks for it; a short buffer fails with ERROR_INSUFFICIENT_BUFFER.
WINSYS_API BOOL WINAPI SetupGetStringFieldW(PINFCONTEXT Context, DWORD FieldIndex, PWSTR ReturnBuffer,
                                            DWORD ReturnBufferSize, PDWORD RequiredSize);
WINSYS_API BOOL WINAPI SetupGetLineTextW(PINFCONTEXT Context, HINF InfHandle, PCWSTR Section, PCWSTR Key,
                                         PWSTR ReturnBuffer, DWORD ReturnBufferSize, PDWORD RequiredSize);
WINSYS_API BOOL WINAPI SetupGetIntField(PINFCONTEXT Context, DWORD FieldIndex, PINT IntegerValue);

// Device information sets and the driver selected for them (tests select
// one through winsys::sim::SelectDriver).
WINSYS_API HDEVINFO WINAPI SetupDiCreateDeviceInfoList(const GUID* ClassGuid, HWND hwndParent);
WINSYS_API BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);
WINSYS_API BOOL WINAPI SetupDiGetSelectedDriverW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                 PSP_DRVINFO_DATA_W DriverInfoData);
WINSYS_API BOOL WINAPI SetupDiGetDriverInfoDetailW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                   PSP_DRVINFO_DATA_W DriverInfoData,
                                                   PSP_DRVINFO_DETAIL_DATA_W DriverInfoDetailData,
                                                   DWORD DriverInfoDetailDataSize, PDWORD RequiredSize);
WINSYS_API BOOL WINAPI SetupDiGetDeviceInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                      PSP_DEVINSTALL_PARAMS_W DeviceInstallParams);
WINSYS_API BOOL WINAPI SetupDiSetDeviceInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                      PSP_DEVINSTALL_PARAMS_W DeviceInstallParams);

#define SetupOpenInfFile SetupOpenInfFileW
#define SetupFindFirstLine SetupFindFirstLineW
#define SetupGetStringField SetupGetStringFieldW
#define SetupGetLineText SetupGetLineTextW
#define SetupDiGetSelectedDriver SetupDiGetSelectedDriverW
#define SetupDiGetDriverInfoDetail SetupDiGetDriverInfoDetailW
#define SetupDiGetDeviceInstallParams SetupDiGetDeviceInstallParamsW
#define SetupDiSetDeviceInstallParams SetupDiSetDeviceInstallParamsW
#define SP_DEVINSTALL_PARAMS SP_DEVINSTALL_PARAMS_W
#define SP_DRVINFO_DATA SP_DRVINFO_DATA_W
#define SP_DRVINFO_DETAIL_DATA SP_DRVINFO_DETAIL_DATA_W

WINSYS_END_C
