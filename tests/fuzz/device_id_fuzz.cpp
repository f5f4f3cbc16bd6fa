// Fuzz target: a device ID as the printer answers it, with the packed status
// block of its STS entry. The block decoder is also given the raw input with
// exactly its length; the configuration answers must keep to their sizes.
#include <cstdint>
#include <vector>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<char> raw(data, data + size);  // no terminator: the length bounds the decoder
  if (BYTE* block = dev_DecodeStatusBlock(raw.data(), raw.size())) {
    for (size_t i = kStatusBlockBytes; i < kStatusBlockRoom; ++i)
      if (block[i]) __builtin_trap();
    lm_Free(block);
  }

  std::vector<char> text(data, data + size);
  text.push_back(0);
  monitor_fuzz::Port port;
  dev_ParseDeviceId(text.data(), port.get());
  dev_ParseIdentity(text.data(), port.get());
  stv_ResetErrorValues(port.get(), TRUE);
  stv_ResetUndeterminedValues(port.get(), FALSE);
  for (StatusValue* v = port->statusTable; v->name; ++v) {
    if (!v->data) continue;
    DWORD bytes = stv_Size(v);
    if (bytes == 0xFFFFFFFF || bytes > 4096) __builtin_trap();
    volatile BYTE last = bytes ? v->data[bytes - 1] : 0;  // the whole value is readable
    (void)last;
  }
  BYTE trays[sizeof(InputTrayList) + 8] = {};
  DWORD needed = 0;
  if (!cfg_Lookup(port.get(), TEXT("LM_InputTray"), trays, 0, &needed) || needed > sizeof(InputTrayList))
    __builtin_trap();
  cfg_Lookup(port.get(), TEXT("LM_InputTray"), trays, sizeof(trays), nullptr);
  for (size_t i = needed; i < sizeof(trays); ++i)
    if (trays[i]) __builtin_trap();
  return 0;
}
