// Which process the one test process plays: the application in the user's
// session, or the spooler service (LocalSystem, session 0). Included by
// winsys/sim.h.
#pragma once
#include "../windows.h"

namespace winsys::sim {

// What follows the acting side:
//   named objects   the application's plain and "Local\" names live in its
//                   session; "Global\" names in session 0, where the
//                   spooler's plain names live too ("X" and "Global\X" are
//                   one object there);
//   HKCU            the logged-on user's hive for the application;
//                   HKEY_USERS\.DEFAULT for the spooler;
//   user name       the logged-on user (SetLoggedOnUser); "SYSTEM";
//   GetModuleFileNameW(NULL)  the program's path (SetExecutablePath);
//                   "C:\Windows\System32\spoolsv.exe".
enum class ActingProcess { Application, Spooler };

// The side every thread acts as unless it says otherwise (Application
// after Reset).
WINSYS_API void SetActingProcess(ActingProcess side);
// The side the calling thread acts as now.
WINSYS_API ActingProcess CurrentActingProcess();

// For services: the calling thread acts as `side` while the scope lives (the
// spooler's calls into drivers and monitors run in one). Scopes nest; a
// thread started by CreateThread inside one acts as its creator did.
class WINSYS_API ActingScope {
 public:
  explicit ActingScope(ActingProcess side);
  ~ActingScope();
  ActingScope(const ActingScope&) = delete;
  ActingScope& operator=(const ActingScope&) = delete;

 private:
  int previous_;
};

}  // namespace winsys::sim
