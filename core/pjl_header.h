// The PJL job header builder: the text that opens every print job (the
// universal exit language sequence, the job-mode and string-code-set lines,
// the date, time and document comments, and the lines the driver data
// prescribes in its PJL header entries, with the BKTP placeholder, the lines
// of the job-control string library and one attribute line per fax
// destination at the placeholder entry).
//
// Every writer appends through a bounded PjlWriter: a header that does not fit
// its buffer fails with PJL_E_NO_ROOM and never writes past the buffer; the
// text written so far always ends in a zero byte. Builders answer the byte
// count or a negative PJL_E_* code.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/ddd_reader.h"
#include "core/item_engine.h"

enum : int32_t {
  PJL_E_CONDITION_VALUE = -1,  // an indirect condition value that cannot be resolved
  PJL_E_RECORD = -110,         // a PJL header entry cannot be read or freed
  PJL_E_NO_KEYWORD = -120,
  PJL_E_NO_TEXT = -130,        // neither FunctionID nor fixed text
  PJL_E_ESTIMATE = -140,
  PJL_E_OPERATOR = -160,
  PJL_E_TYPE = -170,           // a value type that cannot be compared or formatted
  PJL_E_BOOL_OPERATOR = -175,
  PJL_E_READ = -210,           // not listed, or another read failure
  PJL_E_FORMAT_TYPE = -220,
  PJL_E_LENGTH = -230,
  PJL_E_NULL_BUFFER = -310,
  PJL_E_NO_MEMORY = -340,
  PJL_E_ARGUMENT = -410,       // the item engine refused the arguments
  PJL_E_TYPE_MISMATCH = -420,
  PJL_E_LINK = -450,
  PJL_E_NJCL = -510,
  PJL_E_SETTING = -610,        // no job-mode entry, a paper or form not found, a fax line not built ...
  PJL_E_DOCNAME_MODE = -620,
  PJL_E_NO_ROOM = -630,        // the header does not fit the caller's buffer
};

// The destinations one header names: first..last of the fax send list.
struct FaxDestinationRange {
  uint16_t first;
  uint16_t last;
  const void* list;     // a "VSND001" fax send list
  uint32_t listLength;  // its bytes: the count it claims is checked against them
};

// Input and output of one header build.
struct PjlHeaderRequest {
  SettingsBuffer* settings;
  DeviceBuffer* device;
  uint32_t jobCodeGiven;  // 1 when jobCode holds a text
  char jobCode[64];
  const WCHAR* documentName;  // may be null
  uint32_t jobControlLines;   // non-zero: the job-control library's lines at the placeholder
  const FaxDestinationRange* faxRange;  // null: no fax destinations
  HANDLE printer;                       // for GetFormW
  uint16_t bktpNumber;                  // 0: a blank placeholder for "@BKTP="
  uint32_t bktpOffset;                  // out: offset of the placeholder line, 0 for a number
  uint16_t sideStartValue;              // the IWASIDE2START number
  uint32_t sideStartOffset;             // out: offset of the IWASIDE2START line
};

// The text being written: `length` bytes so far, always followed by a zero
// byte within `capacity`.
struct PjlWriter {
  char* buffer;
  uint32_t capacity;
  uint32_t length;
};
// A writer over the caller's buffer (an empty text); null buffer or capacity 0 stay unusable.
PjlWriter pjl_MakeWriter(char* buffer, uint32_t capacity);

// An upper bound in bytes for one header of the model (every character
// counted at the three bytes it may take in UTF-8), or PJL_E_ESTIMATE.
int32_t pjl_EstimateHeaderSize(const DddImage* main, const DddImage* linked);

// Builds one header into buffer (capacity bytes, including the terminating
// zero). Answers the bytes written without the terminator, or a PJL_E_* code;
// sets the request's out offsets and may change setting 329.
int32_t pjl_BuildHeader(const DddImage* main, const DddImage* linked, PjlHeaderRequest* request, char* buffer,
                        uint32_t capacity);

// ---- text writers: each answers the bytes appended or a PJL_E_* code ----
int32_t pjl_WriteUel(PjlWriter* out);
int32_t pjl_WriteLineFeed(PjlWriter* out);
// UTF-16 text, as UTF-8 in UTF-8 string mode, else in the system ANSI code page.
int32_t pjl_AppendText(const WCHAR* text, PjlWriter* out);
// System ANSI text, converted to UTF-8 in UTF-8 string mode, else copied.
int32_t pjl_AppendNarrow(const char* text, PjlWriter* out);
int32_t pjl_AppendTextPair(const WCHAR* a, const WCHAR* b, PjlWriter* out);

// The process-wide string mode of this library: 1 once a header was built on
// an NT-based system (UTF-8), else 0.
int pjl_IsUtf8Mode();
// Back to unset (tests start each case afresh).
void pjl_ForgetStringMode();

// ---- values and conditions ----
// The current value of a setting in the width of `type` (numbers) or as a
// pointer to the text (type 6): 1, PJL_E_READ or PJL_E_ARGUMENT.
int pjl_GetValue(uint16_t functionId, const PjlHeaderRequest* request, uint16_t type, void* cell);
// 1 when the current value differs from the reference, 0 when equal.
int pjl_ValueDiffers(uint16_t functionId, const PjlHeaderRequest* request, uint16_t type, const void* reference);
// Whether a list of Condition+ elements holds for the current settings:
// 1 true, 0 false, or a PJL_E_* code. True for an empty list.
int pjl_TestConditions(const DddImage* main, const DddImage* linked, const PjlHeaderRequest* request,
                       const DddCondition* conditions, uint16_t count);

// Character checks of texts that reach the header: 1 when the text, in the
// system ANSI code page, is not empty, not only blanks, and every single byte
// and double-byte character lies in one of the given inclusive ranges
// (pairs of bounds, `pairs` of them; double-byte values are lead * 256 + trail).
// A character the code page cannot carry fails; on a single-byte code page
// a single-byte range reaching above 0xA0 takes in the whole upper half (its
// accented letters stand where a double-byte code page has its one-byte ones).
int pjl_CheckText(const WCHAR* text, const uint16_t* singleRanges, int singlePairs, const uint16_t* doubleRanges,
                  int doublePairs);
// The same for a text that reaches the header as UTF-8, which carries every
// character: 1 when it is not empty, not only blanks (spaces, the
// ideographic space) and holds no control character or unpaired surrogate.
int pjl_CheckUnicodeText(const WCHAR* text);
