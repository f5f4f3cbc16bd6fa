// National language support: code pages and locale information.
#pragma once
#include "windef.h"

WINSYS_BEGIN_C

// ---- code pages (winsys/src/text) ----
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2
typedef struct _cpinfo {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;
typedef struct _cpinfoexW {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
  WCHAR UnicodeDefaultChar;
  UINT CodePage;
  WCHAR CodePageName[MAX_PATH];
} CPINFOEXW, *LPCPINFOEXW;
typedef CPINFOEXW CPINFOEX;
typedef LPCPINFOEXW LPCPINFOEX;
#ifdef __cplusplus
static_assert(sizeof(CPINFO) == 20 && sizeof(CPINFOEXW) == 544, "CPINFO layouts");
#endif
// ANSI code page (1252, or 932 when a test sets it) and the OEM code page that
// goes with it (437 or 932).
WINSYS_API UINT WINAPI GetACP(void);
WINSYS_API UINT WINAPI GetOEMCP(void);
WINSYS_API BOOL WINAPI IsValidCodePage(UINT CodePage);
WINSYS_API BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
WINSYS_API BOOL WINAPI GetCPInfoExW(UINT CodePage, DWORD dwFlags, LPCPINFOEXW lpCPInfoEx);
#define GetCPInfoEx GetCPInfoExW
WINSYS_API BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
WINSYS_API BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
// Code pages: CP_ACP, CP_OEMCP, CP_THREAD_ACP, 1252, 932, 437, 28591, CP_UTF8.
WINSYS_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                          LPWSTR lpWideCharStr, int cchWideChar);
WINSYS_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                          LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                          LPBOOL lpUsedDefaultChar);

// ---- locale information (winsys/src/system) ----

WINSYS_END_C
