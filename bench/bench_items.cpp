// The item engine against a plain indexed read and write of the same bytes,
// over a mix of cells: plain numbers, bit flags, packed bytes and strings in
// all three storage areas. Goals: get at most 1.25 times the plain access,
// set at most 1.5 times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench_ratio.h"
#include "core/item_engine.h"

namespace {

constexpr double kGetGoal = 1.25, kSetGoal = 1.5;

struct Cell {
  uint16_t id;
  uint16_t type;   // the type handed to the engine
  int32_t length;  // the length handed to the engine
  BYTE* (*base)(SettingsBuffer*, DeviceBuffer*);
  uint32_t offset;  // where the plain access reads and writes
  uint32_t size;
};

BYTE* Devmode(SettingsBuffer* s, DeviceBuffer*) { return s->bytes; }
BYTE* Ndev(SettingsBuffer* s, DeviceBuffer*) { return s->bytes + kNdevOffset; }
BYTE* Device(SettingsBuffer*, DeviceBuffer* d) { return d->bytes; }

const Cell kMix[] = {
    {7, DDMTYPE_SHORT, 2, Devmode, 76, 2},       // plain i16
    {270, DDMTYPE_WORD, 2, Devmode, 316, 1},     // byte read as u16
    {1290, DDMTYPE_BOOL, 4, Devmode, 288, 4},    // bit flag
    {393, DDMTYPE_DWORD, 4, Devmode, 356, 4},    // packed byte
    {19, DDMTYPE_STRING, 10, Devmode, 102, 10},  // string
    {1800, DDMTYPE_WORD, 2, Ndev, 1034, 2},      // plain u16, NDEV001 area
    {4098, DDMTYPE_BOOL, 4, Device, 8, 4},       // bit flag, device buffer
    {5123, DDMTYPE_WORD, 2, Device, 884, 2},     // plain u16, device buffer
};
constexpr int kMixCount = sizeof kMix / sizeof kMix[0];
const WCHAR kText[] = {'A', '4', '-', 'x', 0};

struct Buffers {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  Buffers() {
    std::memset(settings.get(), 0, sizeof *settings);
    std::memset(device.get(), 0, sizeof *device);
  }
};

uint64_t EngineGet(Buffers& b, int i) {
  uint16_t type;
  uint32_t length;
  uint64_t cell;
  dma_GetValue(kMix[i].id, b.settings.get(), b.device.get(), &type, &length, &cell, nullptr);
  return cell;
}
uint64_t PlainGet(Buffers& b, int i) {
  uint64_t cell = 0;
  std::memcpy(&cell, kMix[i].base(b.settings.get(), b.device.get()) + kMix[i].offset,
              kMix[i].size < 8 ? kMix[i].size : 8);
  return cell;
}
void EngineSet(Buffers& b, int i, uint32_t v) {
  if (kMix[i].type == DDMTYPE_STRING) {
    const WCHAR* text = kText;
    dma_SetValue(kMix[i].id, b.settings.get(), b.device.get(), DDMTYPE_STRING, kMix[i].length, &text);
  } else {
    dma_SetValue(kMix[i].id, b.settings.get(), b.device.get(), kMix[i].type, kMix[i].length, &v);
  }
}
void PlainSet(Buffers& b, int i, uint32_t v) {
  BYTE* at = kMix[i].base(b.settings.get(), b.device.get()) + kMix[i].offset;
  if (kMix[i].type == DDMTYPE_STRING)
    std::memcpy(at, kText, kMix[i].size);
  else
    std::memcpy(at, &v, kMix[i].size);
}

// One call of each kind, as both the single benchmarks and the summary
// measure it: a read is kept from being optimised away, a write is forced to
// memory, and the next call takes the next cell of the mix.
struct Cursor {
  int i = 0;
  uint32_t v = 1;
  void Next() {
    i = i + 1 == kMixCount ? 0 : i + 1;
    v ^= 1;
  }
};
void CallEngineGet(Buffers& b, Cursor& c) { benchmark::DoNotOptimize(EngineGet(b, c.i)); }
void CallPlainGet(Buffers& b, Cursor& c) { benchmark::DoNotOptimize(PlainGet(b, c.i)); }
void CallEngineSet(Buffers& b, Cursor& c) {
  EngineSet(b, c.i, c.v);
  benchmark::ClobberMemory();
}
void CallPlainSet(Buffers& b, Cursor& c) {
  PlainSet(b, c.i, c.v);
  benchmark::ClobberMemory();
}

template <void (*Call)(Buffers&, Cursor&)>
void BM_Mix(benchmark::State& state) {
  Buffers b;
  Cursor c;
  for (auto _ : state) {
    Call(b, c);
    c.Next();
  }
}
BENCHMARK_TEMPLATE(BM_Mix, CallEngineGet)->Name("BM_EngineGet");
BENCHMARK_TEMPLATE(BM_Mix, CallPlainGet)->Name("BM_PlainGet");
BENCHMARK_TEMPLATE(BM_Mix, CallEngineSet)->Name("BM_EngineSet");
BENCHMARK_TEMPLATE(BM_Mix, CallPlainSet)->Name("BM_PlainSet");

// The engine against the plain access, measured in the same run with the
// same calls as the single benchmarks (kept out of line, so that a profiler
// can tell the two apart).
template <void (*Call)(Buffers&, Cursor&)>
[[gnu::noinline]] void Batch(Buffers& b, Cursor& c, int calls) {
  for (int n = 0; n < calls; ++n) {
    Call(b, c);
    c.Next();
  }
}

template <void (*Engine)(Buffers&, Cursor&), void (*Plain)(Buffers&, Cursor&)>
bench_ratio::Figures EngineAgainstPlain() {
  constexpr int kCalls = 400000;
  Buffers b;
  Cursor engine, plain;
  return bench_ratio::Measure<std::nano>([&] { Batch<Engine>(b, engine, kCalls); },
                                         [&] { Batch<Plain>(b, plain, kCalls); }, kCalls);
}

void Summary() {
  const bench_ratio::Figures get = EngineAgainstPlain<CallEngineGet, CallPlainGet>();
  const bench_ratio::Figures set = EngineAgainstPlain<CallEngineSet, CallPlainSet>();
  std::printf("\nitem engine over %d cells (plain, byte as u16, bit flags, packed byte, string):\n", kMixCount);
  bench_ratio::PrintRatio("get: engine", "plain", get, "ns/call", kGetGoal);
  bench_ratio::PrintRatio("set: engine", "plain", set, "ns/call", kSetGoal);
}

std::string Role(const std::string& row) {
  if (row == "BM_EngineGet") return "goal: at most 1.25 x BM_PlainGet (summary below)";
  if (row == "BM_EngineSet") return "goal: at most 1.5 x BM_PlainSet (summary below)";
  return "the floor of the engine's goal";
}

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, Summary); }
