// Records the property-sheet shell hands the renderer with a print job: the
// job DEVMODE, the block of PJL job headers and the print annotation. Wire
// formats between two libraries: their layouts are fixed.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "core/item_engine.h"

// The DEVMODE handed to GDI for a printer DC: a settings buffer whose
// dmDriverExtra is 5356, followed by a 24-byte trailer.
struct JobDevmode {
  BYTE settings[kSettingsBufferSize];
  uint16_t trailerSize;     // 24
  uint16_t paperSize;       // a dmPaperSize value
  uint16_t driverPaperId;
  uint16_t margins[4];      // tenths of a millimetre; zero unless setting 387 is on
  BYTE unread[2];
  uint32_t dmeSwitch;
  uint32_t modelConfigFlag;
};
static_assert(sizeof(JobDevmode) == 5576, "JobDevmode size");
static_assert(offsetof(JobDevmode, trailerSize) == 5552 && offsetof(JobDevmode, paperSize) == 5554 &&
                  offsetof(JobDevmode, driverPaperId) == 5556 && offsetof(JobDevmode, margins) == 5558 &&
                  offsetof(JobDevmode, unread) == 5566 && offsetof(JobDevmode, dmeSwitch) == 5568 &&
                  offsetof(JobDevmode, modelConfigFlag) == 5572,
              "JobDevmode trailer layout");
constexpr uint16_t kJobDevmodeTrailerSize = 24;
constexpr uint16_t kJobDevmodeDriverExtra = 5356;

// Head of the block of PJL job headers (escape 0x5025). After it: n slots of
// b bytes (an i32 text length, then the header text), then n i32 offsets of
// the "@BKTP=" placeholders, then n i32 offsets of the IWASIDE2START fields.
struct PjlHeaderBlock {
  uint32_t count;            // n
  uint32_t slotSize;         // b
  uint32_t firstSlot;        // 20
  uint32_t bktpOffsets;      // 20 + b x n
  uint32_t sideStartOffsets; // 20 + b x n + 4 x n
};
static_assert(sizeof(PjlHeaderBlock) == 20 && offsetof(PjlHeaderBlock, bktpOffsets) == 12 &&
                  offsetof(PjlHeaderBlock, sideStartOffsets) == 16,
              "PjlHeaderBlock head layout");
// Bytes of a whole block: 20 + n x (b + 8); 0 when that does not fit 32 bits.
inline uint32_t dlg_PjlHeaderBlockSize(uint32_t n, uint32_t b) {
  const uint64_t size = 20 + static_cast<uint64_t>(n) * (static_cast<uint64_t>(b) + 8);
  return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
}

// The print annotation (escapes 0x5006 and 0x5007).
struct PrintAnnotation {
  uint32_t on;
  uint16_t placement[6];  // user, user and host, document, page, date, time
  WCHAR user[64];
  WCHAR userAndHost[32];
  WCHAR documentName[261];
  uint16_t pageNumber;
  WCHAR date[11];
  WCHAR time[6];
  BYTE reserved[2];
};
static_assert(sizeof(PrintAnnotation) == 768, "PrintAnnotation size");
static_assert(offsetof(PrintAnnotation, placement) == 4 && offsetof(PrintAnnotation, user) == 16 &&
                  offsetof(PrintAnnotation, userAndHost) == 144 && offsetof(PrintAnnotation, documentName) == 208 &&
                  offsetof(PrintAnnotation, pageNumber) == 730 && offsetof(PrintAnnotation, date) == 732 &&
                  offsetof(PrintAnnotation, time) == 754 && offsetof(PrintAnnotation, reserved) == 766,
              "PrintAnnotation layout");

// Who printed what (escape 0x502C): each text NUL-terminated, at most 260
// characters (the user name 256).
struct JobOrigin {
  WCHAR computerName[261];
  WCHAR documentName[261];
  BYTE reserved[32];
  WCHAR userName[257];
  WCHAR printerName[261];
};
static_assert(sizeof(JobOrigin) == 2112, "JobOrigin size");
static_assert(offsetof(JobOrigin, documentName) == 522 && offsetof(JobOrigin, reserved) == 1044 &&
                  offsetof(JobOrigin, userName) == 1076 && offsetof(JobOrigin, printerName) == 1590,
              "JobOrigin layout");

// The renderer's application-escape state, carried unchanged from the
// renderer back to it around a document's start (escapes 0x5028 and 0x5029).
constexpr uint32_t kSavedAppEscapeStateSize = 12;

// The paper margins of a page (escape 0x5010): a driver paper id and four
// margins in tenths of a millimetre.
struct PaperMarginEscape {
  uint16_t paperId;
  uint16_t margins[4];
};
static_assert(sizeof(PaperMarginEscape) == 10, "PaperMarginEscape size");
