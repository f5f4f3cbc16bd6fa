// Fuzz target: recorded drawing streams from the page store through the
// player, over a drawing library that only counts its calls. The first two
// bytes choose the read size and a library function that fails; the player
// must answer one of its codes and give back every block of the pool.
#include <cstdint>
#include <vector>

#include "render/job/player.h"
#include "tests/render/draw_double.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  drawdouble::State& calls = drawdouble::Calls();
  calls = drawdouble::State();
  calls.logging = false;
  if (data[1] & 0x80) {
    calls.failName = kZkExportNames[(data[1] & 0x7F) % kZkExportCount];
    calls.failAfter = data[1] & 3;
  }
  drawdouble::MemoryStream m;
  m.bytes.assign(data + 2, data + size);
  m.readPiece = (data[0] & 0x0F) ? (data[0] & 0x0F) * 37u : UINT32_MAX;
  const uint32_t chunk = 8u + (data[0] >> 4) * 68u;  // 8 to 1,028 bytes
  std::vector<uint8_t> buffer(chunk);
  const int result = ply_PlayPage(&m.ch, chunk, buffer.data());
  if (result != kPlayDone && result != kPlayStoreFailed && result != kPlayBadStream && result != kPlayRefused)
    __builtin_trap();
  if (m.out.pooled != 0 || m.context.pendingState != 0) __builtin_trap();
  return 0;
}
