// The recorder's and the player's view of an output channel (see draw_channel.h).
#include "render/job/draw_channel.h"

namespace {

OutputChannel* Out(void* owner) { return static_cast<OutputChannel*>(owner); }

int64_t Write(void* owner, uint32_t n, const void* bytes) { return chn_Write(Out(owner), n, bytes); }

// The page store reads at most 65,535 bytes at a time; the player asks for
// no more than its buffer (1,024 bytes in a job).
int Read(void* owner, uint32_t n, void* buffer) {
  return chn_ReadSideData(Out(owner), static_cast<uint16_t>(n < 0xFFFF ? n : 0xFFFF), buffer);
}

uint32_t Remaining(void* owner) {
  const PageStore& cursor = Out(owner)->cursor;
  if (cursor.state != kStoreReading || cursor.rangeEnd <= cursor.current) return 0;
  const int64_t left = cursor.rangeEnd - cursor.current;
  return left > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
}

}  // namespace

void drw_Attach(DrawChannel* ch, OutputChannel* channel) {
  *ch = DrawChannel();
  ch->owner = channel;
  ch->mode = &channel->mode;
  ch->write = Write;
  ch->read = Read;
  ch->remaining = Remaining;
  ch->channel = channel;
}
