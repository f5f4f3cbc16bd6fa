#include "render/job/job_info.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr char kPrefix[] = "@PJL COMMENT QVJOBINFO ";
constexpr char kLineEnd[] = "\n";

const char* Keyword(const char* const* table, int count, int32_t index) {
  return index >= 0 && index < count ? table[index] : nullptr;
}

const char* const kPdl[] = {"UNKNOWN", "KOLVE", "POSTSCRIPT", "PCLXL", "ZKPL"};
const char* const kJobType[] = {"PRINT", "VELOSEND", "INTERNETFAX", "FORMREGISTRATION"};
const char* const kStored[] = {"IMMEDIATE", "SECURITY", "PROOF", "DELAY", "QUICKCOPY", "PERSONALBOX"};
const char* const kDuplex[] = {"SIMPLEX", "DUPLEX", "TUMBLE"};
const char* const kBooklet[] = {"NOBOOKLET", "NONEDIVIDE", "AUTODIVIDE", "MANUALDIVIDE"};
const char* const kOrder[] = {"1TON", "NTO1"};
const char* const kSlip[] = {"NOSLIPSHEET", "EMPTY", "COPY"};
const char* const kToner[] = {"OFF", "ON"};
const char* const kMode[] = {"UNKNOWN", "COLOR", "MONOCHROME", "EMPTY"};

template <int N>
std::string Word(const char* format, const char* const (&table)[N], int32_t index) {
  const char* k = Keyword(table, N, index);
  if (!k) return std::string();
  char text[128];
  std::snprintf(text, sizeof text, format, k);
  return text;
}

std::string Number(const char* format, long long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string PageFields(const JobInfoBuilder& b, const JobInfoPage& p) {
  std::string s;
  auto add = [&s](const std::string& field) {
    if (field.empty()) return;
    if (!s.empty()) s += ':';
    s += field;
  };
  if (b.fieldSize && p.size[0]) add(std::string("SIZE[") + p.size + "]");
  if (b.fieldMode) {
    const char* m = Keyword(kMode, 4, p.mode);
    add(std::string("MODE[") + (m ? m : "") + "]");
    if (p.mode == JIM_COLOR && b.fieldColours && p.colours >= 0) add(Number("COLORS[%lld]", p.colours));
  }
  if (b.fieldTray) add(Number("INTRAY[%lld]", static_cast<uint32_t>(p.inputTray)));
  if (b.fieldDuplex) {
    const char* d = Keyword(kDuplex, 3, p.duplex);
    add(std::string("DUPLEX[") + (d ? d : "") + "]");
  }
  return s;
}

std::string ItemText(const JobInfoBuilder& b, int item) {
  const JobInfoJob& j = b.job;
  switch (item) {
    case 1: return "VERSION=1.1.0";
    case 2: return "BEGIN";
    case 3: {
      const char* k = Keyword(kPdl, 5, j.pdl);
      return k ? std::string("PDLTYPE=PDL[") + k + "]:VERSION[" + j.pdlVersion + "]" : std::string();
    }
    case 4: return Word("JOBTYPE=%s", kJobType, j.jobType);
    case 5: return Word("STOREDJOBTYPE=%s", kStored, j.storedJobType);
    case 6: return Number("JOBCOPIES=%lld", j.jobCopies);
    case 7: return Number("PAGECOPIES=%lld", j.pageCopies);
    case 8: return Word("DUPLEXTYPE=%s", kDuplex, j.duplex);
    case 9: return Number("NUP=%lld", j.pagesPerSheet);
    case 10: return Number("POSTER=%lld", j.posterTiles);
    case 11: {
      std::string s = Word("BOOKLETTYPE=TYPE[%s]", kBooklet, j.bookletType);
      if (!s.empty() && j.bookletType >= 2) s += Number(":THRESHOLD[%lld]", j.bookletThreshold);
      return s;
    }
    case 13: return Word("PAGEORDER=%s", kOrder, j.pageOrder);
    case 17: return Word("SLIPSHEET=%s", kSlip, j.slipSheet);
    case 18: return Word("TONERSAVE=%s", kToner, j.tonerSave);
    case 19: return Number("PHYSICALPAGES=%lld", b.physicalPages);
    case 20: return Number("LOGICALPAGES=%lld", j.logicalPages);
    case 21: return Number("ESTIMATEDSHEETS=%lld", j.estimatedSheets);
    case 22: return "PAGEINFOBEGIN";
    case 23: return b.page >= 1 && b.page <= b.pages.size() ? "PAGEINFO=" + PageFields(b, b.pages[b.page - 1]) : "PAGEINFO=";
    case 24: return "PAGEINFOEND";
    case 25: return "END";
    default: return std::string();
  }
}

}  // namespace

void jinf_Init(JobInfoBuilder* b) {
  *b = JobInfoBuilder();
  b->pages.reserve(10);
  b->enabled[1] = b->enabled[2] = b->enabled[25] = true;
}

uint32_t jinf_TrayNumber(int32_t source) {
  static const struct { int32_t source; uint32_t tray; } kTrays[] = {
      {7, 0}, {1, 1}, {272, 1}, {3, 2}, {271, 2}, {2, 3}, {261, 3}, {257, 4},
      {262, 4}, {4, 5}, {260, 5}, {265, 201}, {266, 202}, {267, 203}};
  for (const auto& t : kTrays)
    if (t.source == source) return t.tray;
  return 32768;
}

int jinf_AddPage(JobInfoBuilder* b, const JobInfoPageInput& in) {
  if (!b) return -1;
  if (in.formRegistration && !b->pages.empty()) return 0;
  try {
    b->pages.push_back(JobInfoPage{});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  JobInfoPage& p = b->pages.back();
  const int32_t s = in.paperWidth < in.paperLength ? in.paperWidth : in.paperLength;
  const int32_t l = in.paperWidth < in.paperLength ? in.paperLength : in.paperWidth;
  std::snprintf(p.size, sizeof p.size, in.custom ? "*%d.%dX%d.%d" : "%d.%dX%d.%d", s / 10, s % 10, l / 10, l % 10);
  if (in.blank)
    p.mode = JIM_EMPTY;
  else if (in.colourMode == 2)
    p.mode = JIM_COLOR;
  else if (in.colourMode == 1)
    p.mode = JIM_MONOCHROME;
  else
    p.mode = in.pageColourKind == 2 ? JIM_COLOR : JIM_MONOCHROME;
  p.colours = in.countColours && p.mode == JIM_COLOR ? in.colourCount : 0;
  p.inputTray = static_cast<int32_t>(jinf_TrayNumber(in.paperSource));
  p.duplex = in.booklet ? 2 : in.duplexBinding == 1 ? 2 : in.duplexBinding == 2 ? 1 : 0;
  b->fieldSize = b->fieldMode = b->fieldTray = b->fieldDuplex = true;
  if (in.countColours && p.mode == JIM_COLOR) b->fieldColours = true;
  b->enabled[23] = true;
  return 0;
}

void jinf_SetJob(JobInfoBuilder* b, const JobInfoJob& job) {
  if (!b) return;
  b->job = job;
  for (int item : {3, 4, 5, 8, 11, 13, 17, 18, 20, 21}) b->enabled[item] = true;
  b->enabled[6] = job.jobCopies > 0;
  b->enabled[7] = job.pageCopies > 0;
  b->enabled[9] = job.pagesPerSheet > 0;
  b->enabled[10] = job.posterTiles > 0;
  // The threshold form is only written with a threshold.
  b->enabled[11] = job.bookletType < 2 || job.bookletThreshold > 0;
}

int32_t jinf_Write(JobInfoBuilder* b, char* buffer, int* more) {
  if (!b || !buffer) return -1;
  if (b->item == 0) {
    b->pageCount = static_cast<uint32_t>(b->pages.size());
    b->physicalPages = 0;
    for (const JobInfoPage& p : b->pages)
      if (p.mode != JIM_EMPTY) ++b->physicalPages;
    if (b->pageCount != 0) b->enabled[19] = b->enabled[22] = b->enabled[24] = true;
    b->item = 1;
    b->page = 1;
  }
  uint32_t written = 0;
  while (b->item <= 25) {
    const bool on = b->enabled[b->item] && (b->item != 23 || b->pageCount != 0);
    if (on) {
      const std::string line = kPrefix + ItemText(*b, b->item) + kLineEnd;
      if (written + line.size() > kJobInfoPiece) {
        if (more) *more = 1;
        return static_cast<int32_t>(written);
      }
      std::memcpy(buffer + written, line.data(), line.size());
      written += static_cast<uint32_t>(line.size());
    }
    if (b->item == 23 && b->page < b->pageCount) {
      ++b->page;
      continue;
    }
    ++b->item;
  }
  b->item = 1;
  b->page = 1;
  if (more) *more = 0;
  return static_cast<int32_t>(written);
}
