// Fuzz target: base64 text from outside (stored settings values) through the
// decoder and the unscrambler, with a destination of exactly the room they ask for.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  std::vector<char> text(data, data + size);  // no terminator: the length alone bounds the reads
  const int n = static_cast<int>(size);
  const int room = (n + 3) / 4 * 3;
  std::vector<BYTE> out(static_cast<size_t>(room));
  int written = -1;
  if (scr_Base64Decode(text.data(), n, out.data(), &written, room) == SCR_OK) {
    if (written < 0 || written > room) __builtin_trap();
    // What was decoded encodes again into the room the encoder promises.
    if (written > 0) {
      std::vector<char> encoded(static_cast<size_t>(scr_Base64EncodedSize(written)));
      int encodedLength = 0;
      if (scr_Base64Encode(out.data(), written, encoded.data(), &encodedLength, static_cast<int>(encoded.size())) !=
          SCR_OK)
        __builtin_trap();
    }
  }
  std::vector<BYTE> plain(static_cast<size_t>(room));
  scr_DecodeUnscramble(text.data(), n, plain.data(), &written, room);
  return 0;
}
