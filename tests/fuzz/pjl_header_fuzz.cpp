// Fuzz target: the PJL job header built from the driver data's header
// entries and their conditions, over the sample model with the PJL header
// entries and value arrays the input carries (driver_records.h). The settings
// are the model's defaults with the input's settings stored, as a job's
// settings stand when its header is built; the buffer is the size the model's
// estimate gives, less what the input takes off it.
//
// Guarantees: nothing is written past the buffer; a header that is built
// fits it and ends in a zero byte; its placeholders lie inside its text where
// the offsets say, so the renderer overwrites only them.
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/fuzz/driver_records.h"

namespace {

using namespace driver_records;

void SetStringMode(const Input& in) {
  pjl_ForgetStringMode();
  winsys::sim::OsVersion os;
  if (in.Flags() & kFlagAnsiMode) {
    os.platform = VER_PLATFORM_WIN32_WINDOWS;
    os.major = 4;
    os.minor = 0;
  }
  winsys::sim::SetOsVersion(os);
  winsys::sim::SetAnsiCodePage(in.Flags() & kFlagCodePage932 ? 932 : 1252);
}

bool Holds(const char* text, uint32_t length, uint32_t at, const char* expected, size_t n) {
  return at <= length && n <= length - at && std::memcmp(text + at, expected, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Job job(data, size);
  if (!job.model.loaded) return 0;
  const Input& in = job.in;
  DddImage* main = &job.model.main;
  DddImage* linked = &job.model.linked;
  SetStringMode(in);

  std::basic_string<WCHAR> documentName;
  bool named = false;
  for (const Chunk& c : in.chunks) {
    if (c.tag != kTagDocumentName) continue;
    documentName = ChunkText(c.bytes, 0);
    named = true;
  }

  const int32_t estimate = pjl_EstimateHeaderSize(main, linked);
  if (estimate <= 0) return 0;
  const uint32_t cut = in.U16(8) % 4096;
  const uint32_t room = static_cast<uint32_t>(estimate) > cut ? static_cast<uint32_t>(estimate) - cut : 1;
  // The exact room, so that a write past it is seen.
  std::unique_ptr<char[]> buffer(new char[room]);
  std::memset(buffer.get(), 0x7F, room);

  FaxDestinationRange range{};
  Bytes faxList;
  PjlHeaderRequest request{};
  request.settings = &job.buffers->settings;
  request.device = &job.buffers->device;
  request.documentName = named ? documentName.c_str() : nullptr;
  request.jobControlLines = in.Flags() & kFlagJobControl ? 1 : 0;
  if (in.Flags() & kFlagFaxRange) {
    // The send list of the job: its first destinations, with their count.
    const uint16_t count = in.control[15] % 5;
    faxList.assign(job.world.faxList.begin(), job.world.faxList.begin() + 1442 + 742 * count);
    faxList[16] = static_cast<uint8_t>(count);
    range.first = in.control[14] & 0x0F;
    range.last = in.control[14] >> 4;
    range.list = faxList.data();
    range.listLength = static_cast<uint32_t>(faxList.size());
    request.faxRange = &range;
  }
  request.bktpNumber = in.U16(10);
  request.sideStartValue = in.U16(12);

  const int32_t n = pjl_BuildHeader(main, linked, &request, buffer.get(), room);
  if (n < 0) return 0;
  const uint32_t length = static_cast<uint32_t>(n);
  if (length >= room || buffer[length] != 0 || std::memchr(buffer.get(), 0, length)) __builtin_trap();
  const char* text = buffer.get();
  if (request.bktpOffset) {
    // A blank placeholder of 20 spaces, or 38 in quoted mode, then its line end.
    static const char kSpaces[] = "                                      \n";
    const bool plain = Holds(text, length, request.bktpOffset, kSpaces + 18, 21);
    if (!plain && !Holds(text, length, request.bktpOffset, kSpaces, 39)) __builtin_trap();
  }
  if (request.sideStartOffset) {
    static const char kLine[] = "@PJL SET IWASIDE2START=";
    if (!Holds(text, length, request.sideStartOffset, kLine, sizeof kLine - 1) ||
        !Holds(text, length, request.sideStartOffset + sizeof kLine - 1 + 5, "\n", 1))
      __builtin_trap();
  }
  return 0;
}
