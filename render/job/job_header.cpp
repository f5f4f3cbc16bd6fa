#include "render/job/job_header.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/byte_access.h"
#include "core/pjl_header.h"

namespace {

// The placeholder or text of `patch` bytes written over text[offset..]: only
// when it fits wholly inside the text.
void Overwrite(std::vector<char>* text, int32_t offset, const char* patch, uint32_t length) {
  if (offset <= 0 || static_cast<uint64_t>(offset) + length > text->size()) return;
  std::memcpy(text->data() + offset, patch, length);
}

// A pair of ASCII texts through the core's string mode (UTF-8 or ANSI).
std::vector<char> Pair(const char* a, const char* b) {
  std::u16string wa(a, a + std::strlen(a)), wb(b, b + std::strlen(b));
  char buffer[96];
  PjlWriter w = pjl_MakeWriter(buffer, sizeof buffer);
  const int32_t n = pjl_AppendTextPair(reinterpret_cast<const WCHAR*>(wa.c_str()),
                                       reinterpret_cast<const WCHAR*>(wb.c_str()), &w);
  if (n < 0) return {};
  return std::vector<char>(buffer, buffer + w.length);
}

}  // namespace

int jhdr_ReadSlot(const uint8_t* block, uint32_t size, uint32_t index, PjlHeaderSlot* slot) {
  if (!block || !slot) return -1;
  const ByteSpan b(block, size);
  uint32_t count = 0, slotSize = 0;
  if (!b.U32(0, count) || !b.U32(4, slotSize) || size < kPjlBlockHead) return -1;
  if (slotSize < 4 || index >= count) return -1;
  const uint64_t needed = kPjlBlockHead + static_cast<uint64_t>(count) * (slotSize + 8ull);
  if (needed > size) return -1;
  const size_t at = kPjlBlockHead + static_cast<size_t>(index) * slotSize;
  const size_t arrays = kPjlBlockHead + static_cast<size_t>(count) * slotSize;
  int32_t length = 0, bktp = 0, sideStart = 0;
  if (!b.I32(at, length) || !b.I32(arrays + 4ull * index, bktp) ||
      !b.I32(arrays + 4ull * count + 4ull * index, sideStart))
    return -1;
  if (length < 0 || static_cast<uint32_t>(length) > slotSize - 4) return -1;
  slot->text = reinterpret_cast<const char*>(block + at + 4);
  slot->length = static_cast<uint32_t>(length);
  slot->bktpOffset = bktp;
  slot->sideStartOffset = sideStart;
  return 0;
}

uint16_t jhdr_SideStartValue(uint32_t sidesBeforeSecondPass, bool dropped) {
  return dropped ? 65535 : static_cast<uint16_t>(sidesBeforeSecondPass + 1);
}

void jhdr_PatchText(std::vector<char>* text, const PjlHeaderSlot& slot, const HeaderPatches& p) {
  char number[16];
  if (p.sideStart) {
    std::snprintf(number, sizeof number, "%5u", static_cast<unsigned>(p.sideStartValue));
    const std::vector<char> line = Pair("@PJL SET IWASIDE2START=", number);
    if (!line.empty()) Overwrite(text, slot.sideStartOffset, line.data(), static_cast<uint32_t>(line.size()));
  }
  if (p.bktp) {
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(p.bktpValue));
    std::vector<char> mark;
    if (p.jobProp) {
      const std::string value = std::string("\"@BKTP=") + number + "\"";
      mark = Pair("@PJL SET JOBPROP=", value.c_str());
    } else {
      mark = Pair("@BKTP=", number);
    }
    if (!mark.empty()) Overwrite(text, slot.bktpOffset, mark.data(), static_cast<uint32_t>(mark.size()));
  }
}

uint32_t jhdr_StreamHeaderLine(int32_t v, char* out) {
  if (v < 0x03000000) v = 0x03000000;
  if (v > 0x03010000) v = 0x03010000;
  char line[64];
  const int n = std::snprintf(line, sizeof line, ") HP-PCL XL;2;0;QVXPL2-%d.%d.%d%c", (v >> 16) & 0xFF,
                              (v >> 8) & 0xFF, v & 0xFF, 10);
  if (out) std::memcpy(out, line, static_cast<size_t>(n));
  return static_cast<uint32_t>(n);
}

std::vector<uint8_t> jhdr_MakeBlob(const char* payload, uint32_t length) {
  std::vector<uint8_t> blob(8 + static_cast<size_t>(length));
  MutableByteSpan out(blob.data(), blob.size());
  out.PutU32(0, length + 8);
  out.PutU32(4, length);
  if (length) std::memcpy(blob.data() + 8, payload, length);
  return blob;
}

int jhdr_BuildTrailer(bool comments, JobInfoBuilder* builder, std::vector<uint8_t>* blob) {
  if (!blob) return -1;
  const char* endLine = comments ? "@PJL EOJ" : "@EOJO";
  std::vector<char> payload;
  char uel[16];
  PjlWriter w = pjl_MakeWriter(uel, sizeof uel);
  if (pjl_WriteUel(&w) < 0) return -1;
  payload.assign(uel, uel + w.length);
  if (comments) {
    char piece[kJobInfoPiece];
    // Measured first, then written: both passes resume the builder's cursor.
    size_t measured = 0;
    int more = 1;
    while (more) {
      const int32_t n = jinf_Write(builder, piece, &more);
      if (n < 0) return -1;
      measured += static_cast<size_t>(n);
    }
    const size_t start = payload.size();
    payload.resize(start + measured);
    size_t at = start;
    more = 1;
    while (more) {
      const int32_t n = jinf_Write(builder, piece, &more);
      if (n < 0 || at + static_cast<size_t>(n) > payload.size()) return -1;
      std::memcpy(payload.data() + at, piece, static_cast<size_t>(n));
      at += static_cast<size_t>(n);
    }
    payload.resize(at);
  }
  payload.insert(payload.end(), endLine, endLine + std::strlen(endLine));
  payload.push_back('\n');
  *blob = jhdr_MakeBlob(payload.data(), static_cast<uint32_t>(payload.size()));
  return 0;
}
