// The job-information comments of the job trailer: one PJL comment line per
// job value and one per page setup. The builder collects page records during
// the job and the job values before the trailer; it writes its lines in
// pieces of at most kJobInfoPiece bytes and resumes where a piece ended, so
// the trailer can measure the text once and write it once.
#pragma once
#include <cstdint>
#include <vector>

constexpr uint32_t kJobInfoPiece = 513;

enum JobInfoMode : int32_t { JIM_UNKNOWN = 0, JIM_COLOR = 1, JIM_MONOCHROME = 2, JIM_EMPTY = 3 };

struct JobInfoPage {
  int32_t mode;
  int32_t colours;
  int32_t inputTray;
  int32_t duplex;  // 0 simplex, 1 duplex, 2 tumble
  int32_t orientation;
  int32_t position;
  char size[16];
};
static_assert(sizeof(JobInfoPage) == 40, "one page record is 40 bytes");

// The job values, in the keyword indexes of the lines they feed.
struct JobInfoJob {
  int32_t pdl = 0;
  char pdlVersion[65] = {};
  int32_t jobType = 0, storedJobType = 0, jobCopies = 0, pageCopies = 0, duplex = 0, pagesPerSheet = 0,
          posterTiles = 0, bookletType = 0, bookletThreshold = 0, pageOrder = 0, slipSheet = 0, tonerSave = 0;
  uint32_t logicalPages = 0, estimatedSheets = 0;
};

struct JobInfoBuilder {
  std::vector<JobInfoPage> pages;
  JobInfoJob job;
  bool enabled[26] = {};       // items 1..25
  bool fieldSize = false, fieldMode = false, fieldColours = false, fieldTray = false, fieldDuplex = false;
  int32_t item = 0;            // write cursor: 0 before the first write, then 1..25
  uint32_t page = 1;           // 1-based
  uint32_t pageCount = 0;      // taken at the first write
  uint32_t physicalPages = 0;  // likewise
};

// A builder with items 1, 2 and 25 on and the line end LF.
void jinf_Init(JobInfoBuilder* b);

// What one page setup contributes to its record.
struct JobInfoPageInput {
  int32_t paperWidth, paperLength;  // 0.1 mm
  bool custom;
  bool blank;
  int32_t colourMode;    // 1 monochrome, 2 colour, else automatic
  int32_t pageColourKind;  // automatic mode: 2 colour
  bool countColours;
  int32_t colourCount;
  int32_t paperSource;
  bool booklet;
  int32_t duplexBinding;  // 1 short edge (tumble), 2 long edge
  bool formRegistration;
};
// 0, or -1 when the list cannot grow. A form registration keeps one record.
int jinf_AddPage(JobInfoBuilder* b, const JobInfoPageInput& in);
// The INTRAY number of a paper source (32768 for one not in the table).
uint32_t jinf_TrayNumber(int32_t source);
// Sets the job values and enables their lines.
void jinf_SetJob(JobInfoBuilder* b, const JobInfoJob& job);
// Writes the next lines into buffer (room for kJobInfoPiece bytes): the bytes
// written, or -1 without a builder; *more is 1 while lines remain.
int32_t jinf_Write(JobInfoBuilder* b, char* buffer, int* more);
