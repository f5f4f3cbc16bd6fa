// A page of 10,000 mixed drawing records (state changes, paths, image rows):
// recorded and then played, against the same emitters calling the drawing
// library directly, into a library that only counts its calls. The goal is
// record + play within 1.25 times the direct calls per record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "render/job/player.h"
#include "render/job/recorder.h"
#include "tests/render/draw_double.h"

namespace {

constexpr int kRecordsPerCycle = 10;
constexpr int kRecords = 10000;

struct Page {
  int32_t points[8] = {0, 0, 1200, 0, 1200, 800, 0, 800};
  uint8_t row[300] = {};
  ZkImageArgs image{};
  Page() {
    for (int i = 0; i < 300; ++i) row[i] = static_cast<uint8_t>(i * 7);
    image.width = 100, image.height = 1, image.maskFlag = 1, image.sourceFlag = 2, image.imageKind = 3;
    image.bitsPerComponent = 8, image.compression = 1, image.dataBytes = sizeof row;
  }
  // Ten records: colour, line width, a closed four-point path, a clip, a
  // rectangle and one image row.
  void Draw(DrawChannel* c, int i) {
    rec_SetSolidColor(c, 1, 4, static_cast<uint32_t>(i * 0x010203));
    rec_SetLineWidthF(c, 0.5f + static_cast<float>(i & 7));
    rec_InitPath(c);
    rec_MovePoint(c, i & 1023, 40);
    rec_AddLinePath(c, 4, points);
    rec_ClosePath(c);
    rec_DrawPath(c);
    rec_SetRectangleClip(c, 0, 0, 4800, 6600);
    rec_DrawRectangle(c, 10, 10, 100 + (i & 255), 200);
    image.top = static_cast<float>(i);
    rec_DrawImage(c, image);
    rec_ImageData(c, row, sizeof row);
  }
};

// The channel's side as plain memory: writes copy into a block of fixed
// room (as the output channel gathers into its buffer), reads copy out.
struct MemorySide {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8 << 20);
  size_t size = 0, pos = 0;

  void Attach(DrawChannel* ch) {
    ch->owner = this;
    ch->write = [](void* o, uint32_t n, const void* b) -> int64_t {
      auto* m = static_cast<MemorySide*>(o);
      if (n > m->bytes.size() - m->size) return -1;
      std::memcpy(m->bytes.data() + m->size, b, n);
      m->size += n;
      return n;
    };
    ch->read = [](void* o, uint32_t n, void* b) {
      auto* m = static_cast<MemorySide*>(o);
      const size_t k = n < m->size - m->pos ? n : m->size - m->pos;
      std::memcpy(b, m->bytes.data() + m->pos, k);
      m->pos += k;
      return static_cast<int>(k);
    };
    ch->remaining = [](void* o) {
      auto* m = static_cast<MemorySide*>(o);
      return static_cast<uint32_t>(m->size - m->pos);
    };
  }
};

void Counting() {
  drawdouble::Calls() = drawdouble::State();
  drawdouble::Calls().logging = false;
}

// A page drawn with the direct calls (kept out of line, so that a profiler
// can tell the pages apart).
struct Direct {
  drawdouble::MemoryStream m;
  Page page;
  Direct() {
    Counting();
    m.mode = kDrawModePrinter;
  }
};
[[gnu::noinline]] void DrawDirect(Direct& d) {
  for (int i = 0; i < kRecords / kRecordsPerCycle; ++i) d.page.Draw(&d.m.ch, i);
}

void BM_DirectCalls(benchmark::State& state) {
  Direct d;
  for (auto _ : state) DrawDirect(d);
  benchmark::DoNotOptimize(drawdouble::Calls().calls);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond);

// A page recorded into memory.
struct Recording {
  drawdouble::MemoryStream m;
  MemorySide side;
  Page page;
  Recording() {
    Counting();
    m.mode = kDrawModeRecord;
    side.Attach(&m.ch);
  }
  void Record() {
    side.size = side.pos = 0;
    for (int i = 0; i < kRecords / kRecordsPerCycle; ++i) page.Draw(&m.ch, i);
  }
};

// A page recorded, then played with the job flow's buffer of 1,024 bytes.
[[gnu::noinline]] bool RecordThenPlay(Recording& r, std::vector<uint8_t>& buffer) {
  r.Record();
  return ply_PlayPage(&r.m.ch, static_cast<uint32_t>(buffer.size()), buffer.data()) == kPlayDone;
}

void BM_RecordThenPlay(benchmark::State& state) {
  Recording r;
  std::vector<uint8_t> buffer(1024);
  for (auto _ : state) {
    if (!RecordThenPlay(r, buffer)) state.SkipWithError("play failed");
  }
  benchmark::DoNotOptimize(drawdouble::Calls().calls);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordThenPlay)->Unit(benchmark::kMicrosecond);

// The recording half alone, to show where record + play spends its time.
void BM_RecordOnly(benchmark::State& state) {
  Recording r;
  for (auto _ : state) r.Record();
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordOnly)->Unit(benchmark::kMicrosecond);

void Summary() {
  constexpr int kPages = 20;
  Direct direct;
  Recording recording;
  std::vector<uint8_t> buffer(1024);
  bool played = true;
  const bench_ratio::Figures page = bench_ratio::Measure<std::micro>(
      [&] {
        for (int i = 0; i < kPages; ++i) played = RecordThenPlay(recording, buffer) && played;
      },
      [&] {
        for (int i = 0; i < kPages; ++i) DrawDirect(direct);
      },
      kPages);
  std::printf("\ndrawing stream, a page of %d records:\n", kRecords);
  if (!played) std::printf("  the play failed\n");
  bench_ratio::PrintRatio("record then play", "direct calls", page, "us/page", 1.25);
}

std::string Role(const std::string& row) {
  if (row == "BM_RecordThenPlay") return "goal: at most 1.25 x BM_DirectCalls (summary below)";
  if (row == "BM_DirectCalls") return "the floor of record then play's goal";
  return "informative: the recording half of record then play";
}

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, Summary); }
