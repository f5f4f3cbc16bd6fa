// A printer graphics driver that stands where the rendering library stands,
// for the tests of the user-interface library's document events: it keeps
// the job DEVMODE's settings of its PDEV (as EscGetSettings and
// EscSetSettings read and write them), records every DrvEscape with its input
// and answers as the script says. The test loads the same library and
// reaches the script through the export "recdrv_Script". It also records
// the drawing calls and page calls it receives, in order with the escapes.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

struct RecordedEscape {
  ULONG code = 0;
  std::vector<BYTE> in;
  ULONG outSize = 0;
};

// One DDI call: "DrvEscape" (its code), "DrvTextOut" (the text and the
// turn of its font in tenths of a degree), the path calls (their bounds, the
// points' count and whether curves came), the blits (the raster operation
// and destination), "DrvStartPage", "DrvSendPage".
struct RecordedCall {
  std::string name;
  ULONG code = 0;  // escape code or rop4
  RECTL bounds{};  // destination, path bounds or the text's box, device pixels
  std::u16string text;
  LONG turn = 0;
  size_t points = 0;
  bool curves = false;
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
  std::vector<BYTE> dueAtPageEnd, dueAtDocumentEnd;  // EscQueryOverlayDue by its input (0 or 1)
  std::vector<RecordedCall> calls;          // every recorded call, escapes among them
  std::function<void(const RecordedCall&)> onCall;  // told of each call as it comes
  std::vector<ULONG> codesOf(ULONG from = 0) const {
    std::vector<ULONG> codes;
    for (size_t i = from; i < escapes.size(); ++i) codes.push_back(escapes[i].code);
    return codes;
  }
};
typedef RecordingScript*(WINAPI* PFN_recdrv_Script)(void);
