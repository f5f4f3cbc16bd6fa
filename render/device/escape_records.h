// The escapes a printer DC answers: the table of codes with the sizes each
// one requires, and the records the user-interface library hands over with
// them (header sets, the print annotation, the document name). Everything
// here works on the caller's bytes alone, so it can be checked without a
// PDEV; DrvEscape (escape.cpp) does the rest.
#pragma once
#include <windows.h>

#include <cstdint>

// How an input or output block of an escape must look.
enum EscapeBlock : uint8_t {
  kBlockNone,      // not used: anything may be passed
  kBlockExact,     // a pointer and exactly `size` bytes
  kBlockAtLeast,   // a pointer and at least `size` bytes
  kBlockOptional,  // used only when a pointer and exactly `size` bytes are given
};

// What an escape does while the job-data window is closed.
enum EscapeWindow : uint8_t {
  kWindowNone,     // not a job-data escape
  kWindowIgnored,  // changes nothing and answers 1
  kWindowRefused,  // changes nothing and answers -1
};

// QUERYESCSUPPORT answers that depend on the PDEV.
constexpr int32_t kQueryCopyCount = -2;    // 0 when setting 1333 is on, else 999
constexpr int32_t kQueryApplication = -3;  // asked of the application escapes

struct EscapeRow {
  ULONG code;
  int32_t query;  // the QUERYESCSUPPORT answer, or one of kQuery*
  uint8_t inBlock;
  uint32_t inSize;
  uint8_t outBlock;
  uint32_t outSize;
  uint8_t window;
  int32_t badSize;  // the answer when a block does not match
};

// The row of a code, or null for a code the driver does not answer.
const EscapeRow* esc_FindRow(ULONG code);
// Whether the blocks of a call meet the row (optional blocks always do).
bool esc_BlocksMatch(const EscapeRow& row, ULONG inSize, const void* in, ULONG outSize, const void* out);
// Whether an optional block was given in the size the row names.
inline bool esc_Given(uint32_t rowSize, ULONG size, const void* p) { return p && size == rowSize; }

// Job-data window word of the job layout.
constexpr uint32_t kJobDataReceived = 0x1;  // a bracket was closed
constexpr uint32_t kJobDataIgnored = 0x10;  // job-data escapes change nothing

// ---- header sets (escape 0x5025) ----
constexpr uint32_t kHeaderSetHead = 20;
// Checks a block of PJL job headers (a head of count c and slot size b, c
// slots of b bytes each starting with the text length, then c BKTP offsets
// and c IWASIDE2START offsets) and copies its 20 + c(b + 8) bytes into a
// new GlobalAlloc block. 0, or -1 for a block that is short, empty, has
// slots too small for their length word or a slot whose text length does
// not fit it, or when memory runs out; nothing is allocated then.
int esc_CopyHeaderSet(const void* in, ULONG size, uint8_t** block, uint32_t* blockSize);

// ---- document name (escape 0x5023) ----
// Copies the UTF-16 text of `in` (up to its terminator, its whole units, and
// capacity - 1 units) into `name` and terminates it. -1 for no input or
// less than one unit, leaving `name` as it was.
int esc_CopyDocumentName(WCHAR* name, size_t capacity, const void* in, ULONG size);

// ---- print annotation (escapes 0x5006 and 0x5007) ----
constexpr uint32_t kAnnotationSize = 768;
constexpr uint32_t kAnnotationUserBytes = 128;
constexpr uint32_t kAnnotationHostBytes = 64;
constexpr uint32_t kAnnotationNameBytes = 522;
constexpr uint32_t kAnnotationDateBytes = 22;
constexpr uint32_t kAnnotationTimeBytes = 12;

// The parts of the annotation kept for a PDEV: each allocated (GlobalAlloc,
// zero-filled) when first given.
struct AnnotationStore {
  BYTE* user;
  BYTE* userAndHost;
  BYTE* documentName;
  uint32_t word;  // cleared at every new annotation
  BYTE* date;
  BYTE* time;
};
AnnotationStore* esc_CreateAnnotationStore();
void esc_FreeAnnotationStore(AnnotationStore** store);
// Takes the non-empty parts of a 768-byte record; the user-and-host part
// from `hostPart` (up to 32 units with its terminator) when given. 1, or -1
// when a part could not be allocated (the others are still taken).
int esc_StoreAnnotation(AnnotationStore* store, const void* record, const WCHAR* hostPart);

// The job's view of the annotation for the answer of escape 0x5006.
struct AnnotationView {
  uint32_t on;
  int16_t placement[6];       // -1 for a part that is off
  const WCHAR* documentName;  // the job's document name
  size_t documentChars;       // its capacity
  uint16_t sideCounter;
};
// Fills a 768-byte record. Without a store every part is emptied, the page
// number is the side counter and the answer is -1; with one the parts that
// are on come from the store (the document name from the view) and the
// page number is the side counter + 1; answer 1.
int esc_ReadAnnotation(const AnnotationStore* store, const AnnotationView& view, void* out);

// ---- what the escapes keep in the PDEV ----
constexpr uint32_t kJobOriginSize = 2112;
struct EscapeData {
  AnnotationStore* annotation;
  BYTE jobOrigin[kJobOriginSize];
  uint32_t jobOriginSet;
  void* jobCodeList;  // GlobalAlloc
  uint32_t jobCodeListSize;
  void* jobCodeExtra;  // GlobalAlloc
  uint32_t jobCodeExtraSize;
  BYTE jobCodeStamp[8];
  // The paper margins of escape 0x5010: driver paper id and four margins in
  // tenths of a millimetre; `marginsSet` once a record arrived.
  uint16_t marginPaperId;
  uint16_t margins[4];
  uint32_t marginsSet;
};

// Replaces a GlobalAlloc copy of `in` in *block (and its size). 0, or -1 for
// no input or no memory (the old block is then kept).
int esc_ReplaceBlock(void** block, uint32_t* blockSize, const void* in, ULONG size);
void esc_FreeBlock(void** block, uint32_t* blockSize);
