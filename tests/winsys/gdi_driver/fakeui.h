// A small printer user-interface library for the GDI client's tests: its
// DrvDocumentEvent records each event GDI sends with what the event carries,
// hands GDI a DEVMODE of its own at CREATEDCPRE and RESETDCPRE when told
// to, and answers as the script says. The test loads the same library and
// reaches the script through the export "fakeui_Script".
#pragma once
#include <map>
#include <string>
#include <vector>

#include <windows.h>

struct FakeUiEvent {
  int event = 0;
  bool hdc = false;              // a DC handle came with it
  std::vector<BYTE> devmode;     // CREATEDCPRE, RESETDCPRE: the application's DEVMODE
  bool handedBack = false;       // CREATEDCPOST, RESETDCPOST: the DEVMODE of the PRE event came back
  std::u16string document;       // STARTDOCPRE: the DOCINFOW's name
  DWORD jobId = 0;               // STARTDOCPOST
  std::u16string device;         // CREATEDCPRE: pszDevice
};

struct FakeUiScript {
  std::vector<FakeUiEvent> events;
  std::map<int, int> answers;       // by event; DOCUMENTEVENT_SUCCESS otherwise
  std::vector<BYTE> handOut;        // the DEVMODE handed GDI at the PRE events (empty: none)
  int outstanding = 0;              // DEVMODEs handed out and not yet back
};
typedef FakeUiScript*(WINAPI* PFN_fakeui_Script)(void);
