// What the recorder and the player need of a job's output channel and of its
// bound drawing library, gathered in one plain structure so that both work
// over any byte sink and source: the output channel's write and the page
// store's reads in a job, a memory stream in tests and tools.
//
// The channel's mode decides what an emitter does: 1 calls the library, 2
// and 3 append the record, 4 does both (the call first), 0 and 5 nothing.
#pragma once
#include <cstdint>

#include "render/job/draw_stream.h"
#include "render/job/zk_library.h"

// Channel modes as the recorder reads them.
constexpr int16_t kDrawModeClosed = 0;
constexpr int16_t kDrawModePrinter = 1;
constexpr int16_t kDrawModeRecord = 2;
constexpr int16_t kDrawModeFile = 3;
constexpr int16_t kDrawModePrinterAndFile = 4;

// Pattern background registers: set by the background colour emitter and by
// played mask patterns, read by the hatch and mask emitters.
struct DrawBackground {
  uint8_t space = kDrawSpaceRgb;  // 3 grey, 4 RGB
  uint8_t mode = 1;               // 2 when the caller's mode flag was 1, else 1
  uint32_t color = 0;             // 0x00RRGGBB; a grey is the byte times 0x010101
};

// An image or image mask whose data arrives in later blocks (direct modes).
struct DrawPendingImage {
  uint16_t state = 0;  // 0 none, 1 image mask waiting for data, 2 image waiting for data
  DrawImageMaskInfo mask;
  DrawImageInfo image;
  uint8_t* palette = nullptr;  // the image's own copy
  uint8_t* data = nullptr;     // mask data first, then image data
  uint32_t expected = 0;
  uint32_t received = 0;
};

struct DrawChannel {
  // ---- the output channel --------------------------------------------------
  void* owner = nullptr;          // handed back to every function below
  const int16_t* mode = nullptr;  // the channel's mode, read by every emitter
  // Appends n bytes; answers n, or -1 when the write failed.
  int (*write)(void* owner, uint32_t n, const void* bytes) = nullptr;
  // Reads up to n bytes of the segment being played; answers the count, 0 at
  // the segment's end, -1 when the store failed.
  int (*read)(void* owner, uint32_t n, void* buffer) = nullptr;
  // Bytes of the segment not read yet: no recorded length beyond what the
  // segment still holds is allocated or read.
  uint32_t (*remaining)(void* owner) = nullptr;
  // The channel's counted pool (zero-filled blocks); GlobalAlloc when unset.
  void* (*alloc)(void* owner, uint32_t n) = nullptr;
  void (*release)(void* owner, void* block) = nullptr;
  // A silent debug hook: told why a refused record stopped a play. Optional.
  void (*debug)(void* owner, const char* text, const char* caption) = nullptr;

  // ---- the bound drawing library ---------------------------------------------
  const ZkEntryTable* table = nullptr;
  ZkHandle handle = nullptr;
  // The current page blocks and colour block (the recorder's page start and
  // the player's colour parameter use them).
  const ZkPageBlock48* page48 = nullptr;
  const ZkPageBlock20* page20 = nullptr;
  const ZkPrinterBlock* printer = nullptr;
  const ZkColorBlock* color = nullptr;
  DrawBackground background;
  DrawPendingImage pending;
};

// Zero-filled block of n bytes from the channel's pool; null for 0 bytes or
// when the pool is exhausted.
void* drw_Alloc(DrawChannel* ch, uint32_t n);
// Frees a block of the pool; null does nothing.
void drw_Free(DrawChannel* ch, void* block);
