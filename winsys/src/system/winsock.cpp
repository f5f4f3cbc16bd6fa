// Windows Sockets start-up and clean-up: a counted start, nothing else.
#include <winsock2.h>

#include <atomic>
#include <cstring>

#include "internal.h"
#include "winsys/sim_ports.h"

namespace {
std::atomic<int> g_startups{0};
thread_local int t_lastError = 0;
winsys::internal::ResetHook g_resetWinsock([] { g_startups = 0; });
}  // namespace

extern "C" {

int WINAPI WSAStartup(WORD version, LPWSADATA data) {
  BYTE major = LOBYTE(version), minor = HIBYTE(version);
  if (major == 0) return WSAVERNOTSUPPORTED;
  if (!data) return 10014;  // WSAEFAULT
  WORD answered = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : version;
  std::memset(data, 0, sizeof(*data));
  data->wVersion = answered;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  ++g_startups;
  return 0;
}

int WINAPI WSACleanup(void) {
  int have = g_startups.load();
  while (have > 0 && !g_startups.compare_exchange_weak(have, have - 1)) {
  }
  if (have <= 0) {
    t_lastError = WSANOTINITIALISED;
    return -1;
  }
  return 0;
}

int WINAPI WSAGetLastError(void) { return t_lastError; }

}  // extern "C"

namespace winsys::sim {
int WinsockStartups() { return g_startups.load(); }
}  // namespace winsys::sim
