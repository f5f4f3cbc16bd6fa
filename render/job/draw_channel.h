// What the recorder and the player need of a job's output channel and of its
// bound drawing library, gathered in one plain structure so that both work
// over any byte sink and source: the output channel's write and the page
// store's reads in a job (drw_Attach), a memory stream in tests and tools.
//
// The channel's mode decides what an emitter does: 1 calls the library, 2
// and 3 append the record, 4 does both (the call first), 0 and 5 nothing.
#pragma once
#include <cstdint>

#include "render/job/draw_stream.h"
#include "render/job/output_channel.h"
#include "render/job/zk_binding.h"

// Channel modes as the recorder reads them.
constexpr int16_t kDrawModeClosed = 0;
constexpr int16_t kDrawModePrinter = 1;
constexpr int16_t kDrawModeRecord = 2;
constexpr int16_t kDrawModeFile = 3;
constexpr int16_t kDrawModePrinterAndFile = 4;

struct DrawChannel {
  // ---- the output channel --------------------------------------------------
  void* owner = nullptr;          // handed back to every function below
  const int16_t* mode = nullptr;  // the channel's mode, read by every emitter
  // Appends n bytes; answers n, or -1 when the write failed.
  int64_t (*write)(void* owner, uint32_t n, const void* bytes) = nullptr;
  // Reads up to n bytes of the segment being played; answers the count, 0 at
  // the segment's end, -1 when the store failed.
  int (*read)(void* owner, uint32_t n, void* buffer) = nullptr;
  // Bytes of the segment not read yet: no recorded length beyond what the
  // segment still holds is allocated or read.
  uint32_t (*remaining)(void* owner) = nullptr;
  // A silent debug hook: told why a refused record stopped a play. Optional.
  void (*debug)(void* owner, const char* text, const char* caption) = nullptr;

  // ---- the bound drawing library ---------------------------------------------
  // The output channel whose context (pattern background registers, pending
  // image, page blocks) and counted pool the library calls use.
  OutputChannel* channel = nullptr;
};

// Wires a DrawChannel to an output channel: its mode, chn_Write for records,
// the page store's current range for plays (chn_ReadSideData), its bound
// drawing library and its pool. The output channel must outlive it.
void drw_Attach(DrawChannel* ch, OutputChannel* channel);
