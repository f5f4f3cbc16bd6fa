// The PJL that wraps a served job: header and trailer, the scan of the
// driver's first buffer, and the job control id (JCID).
#include <cstdio>
#include <cstring>

#include "monitor/status_values.h"

namespace tolvlm {
namespace {

// Appends text at *at when it fits (always with room for a NUL).
void Put(char* buffer, size_t capacity, size_t* at, const char* text, size_t length) {
  if (*at + length + 1 > capacity) return;
  std::memcpy(buffer + *at, text, length);
  *at += length;
  buffer[*at] = 0;
}

void PutText(char* buffer, size_t capacity, size_t* at, const char* text) {
  Put(buffer, capacity, at, text, std::strlen(text));
}

// One line of the first buffer: [begin, begin + length), without its LF.
struct Line {
  BYTE* begin;
  size_t length;
  // Whether the line holds `text` at `offset` (never looking past the line).
  bool HasAt(size_t offset, const char* text) const {
    size_t n = std::strlen(text);
    return offset <= length && n <= length - offset && std::memcmp(begin + offset, text, n) == 0;
  }
};

void JobModeHandler(PortRecord* port, const Line& line) {
  if (line.HasAt(14, "PRINTER")) stv_ChangeJobStatus(port, JS_MODE_PRINTER, TRUE);
  else if (line.HasAt(14, "VELOSEND")) stv_ChangeJobStatus(port, JS_MODE_VELOSEND, TRUE);
}

void DriverJcidHandler(PortRecord* port, const Line& line) {
  constexpr size_t kKey = 24;  // @PJL SET JOBPROP="@JCID=
  port->driverJcid = 0;
  if (line.HasAt(kKey, "\"")) {
    // An empty id: the attribute reaches the printer as six blanks.
    std::memset(line.begin + 18, ' ', 6);
    return;
  }
  size_t n = 0;
  while (kKey + n < line.length && n < kJcidField - 1 && line.begin[kKey + n] != '"') ++n;
  if (n == 0) return;  // the line ends at the key: it names no id
  std::memset(port->jcid, 0, sizeof(port->jcid));
  std::memcpy(port->jcid, line.begin + kKey, n);
  port->driverJcid = 1;
}

void LanguageHandler(PortRecord* port, const Line& line) {
  port->scanStop = 1;
  if (line.HasAt(20, "POSTSCRIPT") && !port->postscriptJob) {
    port->languageState = 1;
    port->postscriptJob = 1;
  } else if (line.HasAt(20, "PCLXL") || line.HasAt(20, "ZKPL")) {
    port->languageState = 2;
    port->postscriptJob = 0;
  }
  std::memcpy(port->trailerJcid, port->jcid, sizeof(port->trailerJcid));
}

struct ScanRow {
  const char* key;
  size_t compareLength;
  void (*handler)(PortRecord* port, const Line& line);
};

// Searched in order; a row matches a line that begins with its key over the
// compare length (so the job-mode row takes every "@PJL JOB" line).
const ScanRow kScanTable[] = {
    {"@PJL JOB MODE", 8, JobModeHandler},
    {"@PJL SET JOBPROP=\"@JCID=", 24, DriverJcidHandler},
    {"@PJL ENTER", 10, LanguageHandler},
};

// CRC-16/ARC a byte at a time through a low-nibble and a high-nibble table.
constexpr uint16_t NibbleEntry(unsigned value, int shift) {
  uint16_t crc = static_cast<uint16_t>(value << shift);
  for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  return crc;
}
struct NibbleTables {
  uint16_t low[16], high[16];
  constexpr NibbleTables() : low(), high() {
    for (unsigned i = 0; i < 16; ++i) {
      low[i] = NibbleEntry(i, 0);
      high[i] = NibbleEntry(i, 4);
    }
  }
};
constexpr NibbleTables kCrcTables;

}  // namespace

uint16_t lm_Crc16Arc(const BYTE* data, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned index = (crc ^ data[i]) & 0xFF;
    crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTables.low[index & 0xF] ^ kCrcTables.high[index >> 4]);
  }
  return crc;
}

void lm_MakeJcid(char* destination) {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof(name);
  if (!GetComputerNameA(name, &size)) name[0] = 0;
  name[MAX_COMPUTERNAME_LENGTH] = 0;
  size_t length = std::strlen(name);
  char text[32];
  int at = std::snprintf(text, sizeof(text), "03");
  for (size_t i = 0; i < 5; ++i)
    at += std::snprintf(text + at, sizeof(text) - at, "%02X", i < length ? static_cast<BYTE>(name[i]) : 0);
  const char* summed = length ? name : "********";
  uint16_t crc = lm_Crc16Arc(reinterpret_cast<const BYTE*>(summed), std::strlen(summed));
  std::snprintf(text + at, sizeof(text) - at, "%04X%08X", crc, static_cast<unsigned>(GetTickCount()));
  std::memcpy(destination, text, 25);
}

DWORD lm_BuildPjlHeader(char* buffer, size_t capacity, const char* jcid, PortRecord* port) {
  size_t at = 0;
  if (capacity) buffer[0] = 0;
  Put(buffer, capacity, &at, kUel, kUelLength);
  PutText(buffer, capacity, &at, "@PJL USTATUS DEVICE=ON\r\n");
  PutText(buffer, capacity, &at, "@PJL USTATUS JOB=ON\r\n");
  PutText(buffer, capacity, &at, "@PJL USTATUS PAGE=ON\r\n");
  PutText(buffer, capacity, &at, "@PJL INFO STATUS\r\n");
  PutText(buffer, capacity, &at, "@PJL JOB NAME=\"");
  PutText(buffer, capacity, &at, jcid);
  PutText(buffer, capacity, &at, "\"\r\n");
  return static_cast<DWORD>(at);
}

DWORD lm_BuildPjlTrailer(char* buffer, size_t capacity, const char* jcid, PortRecord* port) {
  size_t at = 0;
  if (capacity) buffer[0] = 0;
  if (port->resetTrailer) {
    Put(buffer, capacity, &at, "\x04", 1);
    Put(buffer, capacity, &at, kUel, kUelLength);
  }
  PutText(buffer, capacity, &at, "@PJL EOJ NAME=\"");
  PutText(buffer, capacity, &at, jcid);
  PutText(buffer, capacity, &at, "\"\r\n");
  Put(buffer, capacity, &at, kUel, kUelLength);
  return static_cast<DWORD>(at);
}

void lm_ScanJobStream(PortRecord* port, BYTE* data, DWORD length) {
  port->driverJcid = 0;
  if (port->languageState == 1 || port->languageState == 2) return;
  if (length >= kUelLength && std::memcmp(data, kUel, kUelLength) == 0) {
    port->streamStartsWithUel = 1;
    port->scanStop = 0;
    size_t at = kUelLength;
    while (at < length && !port->scanStop) {
      const BYTE* lf = static_cast<const BYTE*>(std::memchr(data + at, '\n', length - at));
      size_t end = lf ? static_cast<size_t>(lf - data) : length;
      Line line{data + at, end - at};
      for (const ScanRow& row : kScanTable) {
        if (line.length >= row.compareLength && std::memcmp(line.begin, row.key, row.compareLength) == 0) {
          row.handler(port, line);
          break;
        }
      }
      at = end + 1;
    }
    if (port->languageState == 0) port->languageState = -1;
    return;
  }
  static const char kPostScript[] = "%!PS-Adobe";
  if (length >= 10 && std::memcmp(data, kPostScript, 10) == 0) {
    port->languageState = 1;
    port->postscriptJob = 1;
  } else {
    port->postscriptJob = 0;
    port->languageState = -1;
  }
  std::memcpy(port->trailerJcid, port->jcid, sizeof(port->trailerJcid));
}

void lm_SetJobJcid(const char* text, DWORD which, PortRecord* port) {
  JobRecord* last = port->jobTail;
  if (!last)
    for (last = port->jobHead; last && last->next; last = last->next) {
    }
  if (!last) return;
  if (which & 0x1) std::snprintf(last->startJcid, sizeof(last->startJcid), "%s", text);
  if (which & 0x2) std::snprintf(last->endJcid, sizeof(last->endJcid), "%s", text);
}

JobRecord* lm_FindJobByJcid(const char* text, DWORD which, PortRecord* port) {
  for (JobRecord* r = port->jobHead; r; r = r->next) {
    if ((which & 0x1) && std::strcmp(r->startJcid, text) == 0) return r;
    if ((which & 0x2) && std::strcmp(r->endJcid, text) == 0) return r;
  }
  return nullptr;
}

}  // namespace tolvlm
