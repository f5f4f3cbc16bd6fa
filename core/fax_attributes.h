// Fax destination attribute lines of the PJL job header ("@FANU=" and
// "@FAEN="), the copies of the fax send list's header and entries, and the
// two ANSI/UTF-16 conversions the fax code shares.
//
// A FaxDestination is a record of the stored fax send list (printer data,
// exchange files, escapes): its fields are read from the bytes by offset, and
// every text is bounded by the size of its field.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct FaxDestination {
  BYTE bytes[742];
};
static_assert(sizeof(FaxDestination) == 742, "FaxDestination size");

// Field offsets and sizes (bytes) within a FaxDestination.
enum : uint32_t {
  kFaxEntryKind = 0,         // u16: 1 = a named entry
  kFaxNumber = 2,            // UTF-16, 129 units: the name or the fax number
  kFaxNumberUnits = 129,
  kFaxPrefixChoice = 260,    // u16: 2 prefix A, 1 prefix B
  kFaxCoverText1 = 262,      // UTF-16 texts of the cover sheet, up to 344 and 510
  kFaxCoverText2 = 344,
  kFaxResolution = 510,      // u16: 0, 1, 2
  kFaxAddressKind = 512,     // u16: 2 field 1, 1 field 4
  kFaxField4Number = 514,    // u16
  kFaxSubAddress = 516,      // UTF-16, 9 units
  kFaxSubAddressUnits = 9,
  kFaxField1Number = 534,    // u16
  kFaxField1Flag = 536,      // u16
  kFaxField1List = 538,      // UTF-16, 60 units
  kFaxField1ListUnits = 60,
  kFaxField5 = 658,          // UTF-16, 21 units
  kFaxField6 = 700,          // UTF-16, 21 units
  kFaxField56Units = 21,
};

// The fax options of a job, from settings 5141-5145.
struct FaxOptions {
  WCHAR prefixA[64];  // dial prefix A (setting 5141)
  uint32_t flagA;     // line flag with prefix A (5142)
  WCHAR prefixB[64];  // dial prefix B (5143)
  uint32_t flagB;     // line flag with prefix B (5144)
  uint32_t flagN;     // line flag without prefix (5145)
};

enum : int { FAX_LINE_FANU = 1, FAX_LINE_FAEN = 2 };

// Builds the attribute line of one destination: "@FANU=" (kind 1) or
// "@FAEN=" (kind 2, the sub-address and sixth text in protected form), the
// field text, CR LF, a terminating zero. 1 on success with *length the bytes
// of the line; 0 on failure with *length -1 (fields too long), or 0 (the
// buffer, which must also hold the terminator, is too small; or a field is
// refused). `line` may be null to measure. Control characters, DEL and '"'
// are dropped from the texts of the record and the options.
int fax_WriteAttribute(int kind, const FaxDestination* destination, const FaxOptions* options, uint32_t bufferSize,
                       int quoted, int decode, char* line, int32_t* length);

// Copies the 1442-byte header of a fax send list of `length` bytes: 1, or 0
// for a null block or a block that is not a whole list (its tag, and at least
// 1442 + 742 n bytes for its count n).
int fax_GetListHeader(const void* list, uint32_t length, void* header);
// Copies destination `index`: 1 when the list is whole and index is below
// its count; 0 otherwise.
int fax_GetListEntry(const void* list, uint32_t length, uint16_t index, FaxDestination* entry);

// The text in the system ANSI code page in a new zero-filled GlobalAlloc
// block; *length its bytes without the terminator. 1, or 0 (nothing handed out).
int fax_WideToAnsiAlloc(const WCHAR* text, char** out, int32_t* length);
// The reverse; *count its characters with the terminator.
int fax_AnsiToWideAlloc(const char* text, WCHAR** out, int32_t* count);
