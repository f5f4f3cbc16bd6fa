// The item engine against a plain indexed read and write of the same bytes,
// over a mix of cells: plain numbers, bit flags, packed bytes and strings in
// all three storage areas.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/item_engine.h"

namespace {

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

void BM_EngineGet(benchmark::State& state) {
  Buffers b;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EngineGet(b, i));
    i = i + 1 == kMixCount ? 0 : i + 1;
  }
}
void BM_PlainGet(benchmark::State& state) {
  Buffers b;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainGet(b, i));
    i = i + 1 == kMixCount ? 0 : i + 1;
  }
}
void BM_EngineSet(benchmark::State& state) {
  Buffers b;
  int i = 0;
  uint32_t v = 1;
  for (auto _ : state) {
    EngineSet(b, i, v);
    benchmark::ClobberMemory();
    i = i + 1 == kMixCount ? 0 : i + 1;
    v ^= 1;
  }
}
void BM_PlainSet(benchmark::State& state) {
  Buffers b;
  int i = 0;
  uint32_t v = 1;
  for (auto _ : state) {
    PlainSet(b, i, v);
    benchmark::ClobberMemory();
    i = i + 1 == kMixCount ? 0 : i + 1;
    v ^= 1;
  }
}
BENCHMARK(BM_EngineGet);
BENCHMARK(BM_PlainGet);
BENCHMARK(BM_EngineSet);
BENCHMARK(BM_PlainSet);

// The ratio of the engine to the plain access, measured in the same run.
template <class F>
double NsPerCall(F f) {
  constexpr int kCalls = 4000000;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < kCalls; ++n) f(n % kMixCount, static_cast<uint32_t>(n & 1));
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / kCalls;
}

void Summary() {
  Buffers b;
  uint64_t sink = 0;
  const double engineGet = NsPerCall([&](int i, uint32_t) { sink += EngineGet(b, i); });
  const double plainGet = NsPerCall([&](int i, uint32_t) { sink += PlainGet(b, i); });
  const double engineSet = NsPerCall([&](int i, uint32_t v) { EngineSet(b, i, v); });
  const double plainSet = NsPerCall([&](int i, uint32_t v) { PlainSet(b, i, v); });
  benchmark::DoNotOptimize(sink);
  std::printf("\nitem engine over %d cells (plain, byte as u16, bit flags, packed byte, string):\n", kMixCount);
  std::printf("  get: engine %.2f ns/call, plain %.2f ns/call, ratio %.2f\n", engineGet, plainGet,
              engineGet / plainGet);
  std::printf("  set: engine %.2f ns/call, plain %.2f ns/call, ratio %.2f\n", engineSet, plainSet,
              engineSet / plainSet);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summary();
  return 0;
}
