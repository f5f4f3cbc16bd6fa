// A printer graphics driver that stands where the rendering library stands,
// for the tests of the user-interface library's document events: it keeps
// the job DEVMODE's settings of its PDEV (as EscGetSettings and
// EscSetSettings read and write them), records every DrvEscape with its input
// and answers as the script says. The test loads the same library and
// reaches the script through the export "recdrv_Script".
#pragma once
#include <map>
#include <vector>

#include <windows.h>

struct RecordedEscape {
  ULONG code = 0;
  std::vector<BYTE> in;
  ULONG outSize = 0;
};

struct ScriptedAnswer {
  LONG answer = 1;
  std::vector<BYTE> out;  // copied into the output block (no further than it holds)
};

struct RecordingScript {
  std::vector<RecordedEscape> escapes;
  std::map<ULONG, ScriptedAnswer> answers;  // a scripted answer wins over the ones below
  std::vector<BYTE> settings;               // the PDEV's settings (EscGetSettings, EscSetSettings)
  std::vector<BYTE> enabledWith;            // the DEVMODE of the last DrvEnablePDEV
  uint32_t faxProduct = 0;                  // EscQueryFaxProduct
  uint32_t newJob = 1;                      // EscQueryNewJob
  std::vector<ULONG> codesOf(ULONG from = 0) const {
    std::vector<ULONG> codes;
    for (size_t i = from; i < escapes.size(); ++i) codes.push_back(escapes[i].code);
    return codes;
  }
};
typedef RecordingScript*(WINAPI* PFN_recdrv_Script)(void);
