// The job header and trailer blobs: {u32 total length, u32 payload length,
// payload}. The header is one slot of the PJL header block the settings UI
// sent (with its IWASIDE2START and BKTP placeholders patched) or one built
// here; the trailer is the universal exit language sequence, the
// job-information comments when they are on, and the end-of-job line.
#pragma once
#include <cstdint>
#include <vector>

#include "render/job/job_info.h"

constexpr uint32_t kPjlBlockHead = 20;

// One slot of a held PJL header block, checked against the block's bytes.
struct PjlHeaderSlot {
  const char* text;
  uint32_t length;
  int32_t bktpOffset;       // 0: no placeholder
  int32_t sideStartOffset;  // 0: no placeholder
};

// Reads slot `index` of a block of `size` bytes: 0, or -1 when the block is
// short, its slot size cannot hold the length word, the index is not below
// the block's count, or the slot's text is longer than its slot.
int jhdr_ReadSlot(const uint8_t* block, uint32_t size, uint32_t index, PjlHeaderSlot* slot);

// The IWASIDE2START value of a two-pass duplex job: the sides to the second
// pass + 1, or 65535 when two-pass duplex was dropped during the job.
uint16_t jhdr_SideStartValue(uint32_t sidesBeforeSecondPass, bool dropped);

// Patches a copy of a slot's text: the IWASIDE2START line ("%5d") and the
// BKTP mark (with the JOBPROP form when `jobProp`). A patch goes in only
// when it lies wholly inside the text; otherwise the placeholder stays.
struct HeaderPatches {
  bool sideStart;
  uint16_t sideStartValue;
  bool bktp;
  uint16_t bktpValue;
  bool jobProp;  // driver data feature 0x40000
};
void jhdr_PatchText(std::vector<char>* text, const PjlHeaderSlot& slot, const HeaderPatches& patches);

// The PCL XL stream header line for setting value v (clamped into
// 0x03000000..0x03010000), written to out when given; answers its length.
uint32_t jhdr_StreamHeaderLine(int32_t v, char* out);

// {total, payload length, payload} around the payload bytes.
std::vector<uint8_t> jhdr_MakeBlob(const char* payload, uint32_t length);

// The trailer blob: ESC "%-12345X", the comment lines when `comments` (the
// builder measured and then written piece by piece), "@PJL EOJ" with
// comments or "@EOJO" without, and LF. -1 when the builder fails.
int jhdr_BuildTrailer(bool comments, JobInfoBuilder* builder, std::vector<uint8_t>* blob);
