// Windows Sockets: only start-up and clean-up (the package starts and ends
// the sockets library and calls nothing else of it).
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L

// The 64-bit layout puts the pointer before the texts; the 32-bit one after.
typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
#if defined(__x86_64__) || defined(_WIN64) || defined(__aarch64__)
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
#else
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
#endif
} WSADATA, *LPWSADATA;

// Starts the library for the caller (counted); 0 or WSAVERNOTSUPPORTED for a
// version below 1.0. Versions above 2.2 are answered with 2.2.
WINSYS_API int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// Ends one start-up; SOCKET_ERROR (-1) with WSANOTINITIALISED when none is left.
WINSYS_API int WINAPI WSACleanup(void);
WINSYS_API int WINAPI WSAGetLastError(void);

WINSYS_END_C

#if defined(__cplusplus) && (defined(__x86_64__) || defined(_WIN64))
static_assert(sizeof(WSADATA) == 408, "WSADATA layout");
#elif defined(__cplusplus) && defined(__i386__)
static_assert(sizeof(WSADATA) == 400, "WSADATA layout");
#endif
