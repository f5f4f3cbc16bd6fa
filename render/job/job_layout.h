// The records a print job runs on: the snapshot of the job's settings taken
// when the document starts (JobLayout), the paper and page layout of the side
// being produced (PageGeometry), and the job and page state words (JobState).
// All three live inside the PDEV; nothing here owns memory except the
// pointers JobState names.
#pragma once
#include <windows.h>

#include <cstdint>

// One side's paper: sizes and margins in tenths of a millimetre.
struct PaperGeometry {
  int16_t code;             // the DDD paper code (0 when the paper has none)
  int16_t width, length;
  int16_t printableWidth, printableLength;
  int16_t offsetLeft, offsetTop;  // of the printable area
  int16_t zero[2];
  int16_t marginLeft, marginRight, marginTop, marginBottom;
  int16_t duplexRange;      // 1 when the paper lies inside the duplex size range
  int16_t reserved[2];
};
static_assert(sizeof(PaperGeometry) == 32, "a paper record is 32 bytes");

constexpr int kJobNameChars = 260;
constexpr int kSeparatorCount = 20;

struct JobLayout {
  uint32_t jobVersion;
  int16_t osMajor, osMinor;
  int32_t colorMode;  // 0 automatic, 1 monochrome, 2 colour
  uint32_t colorDetect;
  int32_t colorCountMode;
  int16_t colorCountValue;
  int32_t colorCountFlag;
  int16_t sides;          // 1 simplex, 2 duplex
  uint16_t pagesPerSheet;
  int32_t skipBlankPages;
  int32_t poster;
  int16_t posterColumns, posterRows;
  int32_t posterMarks;
  int32_t booklet;
  int32_t bookletDivision;
  int16_t bookletDivisionValue;
  int32_t bookletMirrored;
  int32_t frontCoverOneSided;
  int32_t bookletTrayMark;
  int32_t stampKind[2];
  int32_t stampValue[2];
  int32_t paperMayChange;
  int32_t sourceMayChange;
  uint32_t graphicsMode[2];
  int32_t formRegistration;
  uint32_t resetPerPage;
  int32_t frontCoverMode;  // 0 none, 1 printed, 2 blank
  int16_t frontCoverSource;
  int16_t stampOverride[6];
  uint32_t stampOverrideTaken;
  int16_t staplePosition, punchPosition;
  uint32_t fullBleed;
  uint32_t escapeMargins;
  int16_t copies;
  uint32_t recorded;
  int32_t driverCopies;
  int32_t reverseOrder;
  uint32_t twoPassDuplex;
  int16_t firstSideSource;
  uint32_t jobDataWindow;
  uint32_t startDocMark;
  uint32_t jobInfoComments;
  uint32_t collate;
  uint32_t tonerSave;
  int32_t jobType;
  int32_t slipSheetMode;
  WCHAR documentName[kJobNameChars];
  WCHAR outputFile[kJobNameChars];
  HANDLE printer;
  void* reserved;
  uint32_t endCover;
  int16_t endCoverSource;
  uint32_t separators;
  int16_t separatorSource;
  uint16_t separatorNumbers[kSeparatorCount];
};

struct PageGeometry {
  PaperGeometry side;   // the paper of the side being produced
  int32_t sideLandscape;
  PaperGeometry current;   // the paper of the paper size setting
  PaperGeometry previous;  // of the previous side, for the paper-change test
  int32_t bindingRotation;
  int32_t duplexBinding;  // 0 none, 1 short edge, 2 long edge
  int32_t gutterKind;
  int16_t gutterValues[2];
  int32_t scaling;
  int16_t scalePercent;
  int32_t fit;
  int16_t currentSource;
  int32_t slotOrder;
  uint16_t pagesPerSheet;
  uint16_t gridColumns, gridRows;
  int32_t landscape;  // 1 portrait, 2 landscape
  int32_t gridRotated;
  int32_t slotRotation;
  int16_t resolutionX, resolutionY;
  int32_t bookletCover[3];
  int32_t bookletBinding;
  uint16_t tileColumns, tileRows;
  int32_t alignment;
  int32_t shiftKind;
  int16_t shiftValues[2];
};

// JobFlags.
enum : uint32_t {
  JF_OPEN = 0x0001,
  JF_OUTPUT = 0x0002,
  JF_SIDE = 0x0004,
  JF_CONTENT = 0x0008,
  JF_RESET = 0x0040,
  JF_ABORTED = 0x8000,
};
// RecordFlags.
enum : uint32_t {
  RF_EXTENT = 0x8000,
  RF_SIDE = 0x0001,
  RF_WHOLE = 0x0002,     // the side stays recorded to its end
  RF_SETUP = 0x0004,     // page setup blocks
  RF_SHOW = 0x0008,      // show-page blocks
  RF_END = 0x0010,       // end-page blocks
  RF_AXIS = 0x0020,      // axis blocks
  RF_KINDS = 0x003E,
  RF_BLANK_SETUP = 0x0080,
};

struct PageColorSet {
  uint32_t flag;
  int16_t count;
  uint16_t capacity;  // at most 15
  uint32_t value;
  uint32_t slots[16];  // 0xFFFFFF when reset
};

struct JobState {
  uint32_t flags;   // JF_*
  uint32_t record;  // RF_*
  uint32_t colorKind;  // of the current side: 0 undecided, 1 monochrome, 2 colour, 3 as the job
  PageColorSet colors;
  uint16_t sheet;    // physical sheets
  uint16_t side;     // sides ended so far: the page-store index of the side produced
  uint16_t logicalPages;
  int16_t slot;      // application pages placed on the current side
  int16_t sideInSheet;  // 0 front, 1 back
  uint16_t extentFirst;
  uint16_t extentSides;
  uint32_t stampMode;
  uint32_t annotation;
  uint32_t decorationSide;
  uint32_t twoPass;  // 1 pass one, 2 pass two, 4 counting, 0x100 dropped
  uint16_t twoPassSides;
  PaperGeometry twoPassPaper;
  uint32_t twoPassPaperSet;
  // Whether the page lies turned by a quarter on its sheet: the page's
  // images larger than 64 by 64 pixels are then sent turned (set at each
  // side begin).
  uint32_t turnImages;
  // A printed front cover was fed from the cover source on the first side
  // (the booklet replay feeds its cover sheet from there).
  uint32_t frontCoverTaken;
  int16_t source;    // the source of the current side's page setup
  uint8_t trayCode;
  int32_t contentFlag;  // 2 a side with content, 0 a blank sheet
  uint32_t contentDrawn;  // something was drawn since the page began
  DWORD jobId;
  uint32_t jobCodeOpen;
  int32_t layoutTable;
  // Fax values of the job.
  uint32_t faxCoverOnly;
  uint32_t faxCover;
  uint32_t faxCoverStyle;
  uint16_t faxDestinations;
  uint32_t faxPerDestination;
  uint32_t faxDelayed;
  void* faxSendList;  // the "VSND001" list of escape 0x5024 (prv_FreeFaxSendList)
  uint16_t faxSendCount;
  PaperGeometry faxFirstPaper;  // the first side's paper, for the covers of later destinations
};
