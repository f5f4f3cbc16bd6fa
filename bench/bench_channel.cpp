// The output channel against the spooler: 100 MB written through the channel
// in the renderer's piece sizes (small drawing records gathered in its
// buffer, now and then an image block that goes out directly) against one
// WritePrinter call of the same bytes; and the page store's write-then-read
// of recorded sides against plain file writes and reads of the same temp file.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/module_locks.h"
#include "render/job/output_channel.h"

namespace {

constexpr size_t kJobBytes = 100u << 20;
// Sizes of the writes the recorder and the image output make, in turn.
const uint32_t kPieces[] = {16, 24, 48, 100, 300, 16, 24, 4096, 32, 65536, 12, 40};

struct World {
  HANDLE printer = nullptr;
  std::vector<BYTE> bytes;
  World() : bytes(kJobBytes) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 131);
  }
  ~World() { ClosePrinter(printer); }
  // A fresh world with the DC's job started (the spooler keeps every job it
  // was given, so the last run's bytes go with the old world).
  void StartJob() {
    if (printer) ClosePrinter(printer);
    winsys::sim::Reset();
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    winsys::sim::DriverSpec d;
    d.name = u"Bench Driver";
    winsys::sim::InstallDriver(d);
    winsys::sim::PrinterSpec p;
    p.name = u"Bench Printer";
    p.driver = d.name;
    winsys::sim::InstallPrinter(p);
    std::u16string name = p.name;
    OpenPrinterW(name.data(), &printer, nullptr);
    DOC_INFO_1W doc{const_cast<LPWSTR>(TEXT("bench")), nullptr, const_cast<LPWSTR>(TEXT("RAW"))};
    StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  }
};

World& TheWorld() {
  static World world;
  if (!world.printer) world.StartJob();
  return world;
}

bool ThroughChannel(World& w) {
  OutputChannel* ch = chn_Create(nullptr);
  bool ok = chn_OpenPrinter(ch, w.printer, nullptr, nullptr, nullptr) == 0;
  size_t at = 0, i = 0;
  while (ok && at < w.bytes.size()) {
    uint32_t n = kPieces[i++ % (sizeof kPieces / sizeof kPieces[0])];
    if (n > w.bytes.size() - at) n = static_cast<uint32_t>(w.bytes.size() - at);
    ok = chn_Write(ch, n, w.bytes.data() + at) == n;
    at += n;
  }
  ok = chn_Close(ch, 1) == 0 && ok;
  chn_Destroy(ch);
  return ok;
}

bool OneWritePrinter(World& w) {
  DWORD written = 0;
  return WritePrinter(w.printer, w.bytes.data(), static_cast<DWORD>(w.bytes.size()), &written) &&
         written == w.bytes.size();
}

// Records the bytes as sides of 4 MB (a page setup block, the records, an
// end-page block) and reads every side back in pieces of 1,024 bytes.
bool PageStoreRoundTrip(World& w, OutputChannel* ch) {
  constexpr size_t kSide = 4u << 20;
  const uint16_t sides = static_cast<uint16_t>(w.bytes.size() / kSide);
  if (chn_BeginExtent(ch, 0, kPageInfoRecordSize, 80) != 0) return false;
  BYTE setup[56] = {};
  bool ok = true;
  for (uint16_t s = 0; ok && s < sides; ++s) {
    ok = chn_BeginSide(ch, s) == 0 && chn_WriteBlock(ch, kBlockPageSetup, sizeof setup, setup) == 0;
    size_t at = s * kSide, end = at + kSide, i = 0;
    while (ok && at < end) {
      uint32_t n = kPieces[i++ % (sizeof kPieces / sizeof kPieces[0])];
      if (n > end - at) n = static_cast<uint32_t>(end - at);
      ok = chn_Write(ch, n, w.bytes.data() + at) == n;
      at += n;
    }
    ok = ok && chn_WriteBlock(ch, kBlockEndPage, 0, nullptr) == 0 && chn_EndSide(ch) == 0;
  }
  BYTE piece[1024];
  size_t read = 0;
  for (uint16_t s = 0; ok && s < sides; ++s) {
    ok = chn_OpenSideForRead(ch, s) == 0;
    PageBlockHeader h;
    int r;
    while (ok && (r = chn_NextBlock(ch, &h)) == 0) {
      ok = chn_ReadBlockData(ch, h.length, setup) == 0;
      int n;
      while ((n = chn_ReadSideData(ch, sizeof piece, piece)) > 0) read += n;
    }
  }
  ok = chn_EndExtent(ch) == 0 && ok;
  return ok && read == sides * kSide;
}

// The same bytes written to and read from a temp file with the plain file
// calls: 2,048-byte writes, 1,024-byte reads.
bool PlainFileRoundTrip(World& w) {
  WCHAR path[kFilPathChars];
  if (!fil_MakeTempNameDefault(path)) return false;
  HANDLE f = fil_Create(path, kFilCreate);
  bool ok = f != INVALID_HANDLE_VALUE;
  DWORD count = 0;
  for (size_t at = 0; ok && at < w.bytes.size(); at += kChannelBufferSize)
    ok = fil_Write(f, w.bytes.data() + at, kChannelBufferSize, &count) && count == kChannelBufferSize;
  ok = ok && fil_Seek(f, 0) == 0;
  BYTE piece[1024];
  for (size_t at = 0; ok && at < w.bytes.size(); at += sizeof piece)
    ok = fil_Read(f, piece, sizeof piece, &count) && count == sizeof piece;
  fil_Close(f);
  fil_Delete(path);
  return ok;
}

void BM_ChannelWrites(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    w.StartJob();
    state.ResumeTiming();
    if (!ThroughChannel(w)) state.SkipWithError("channel write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
void BM_OneWritePrinter(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    w.StartJob();
    state.ResumeTiming();
    if (!OneWritePrinter(w)) state.SkipWithError("WritePrinter failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
void BM_PageStoreRoundTrip(benchmark::State& state) {
  World& w = TheWorld();
  OutputChannel* ch = chn_Create(nullptr);
  chn_OpenPrinter(ch, w.printer, nullptr, nullptr, nullptr);
  for (auto _ : state)
    if (!PageStoreRoundTrip(w, ch)) state.SkipWithError("page store failed");
  chn_Destroy(ch);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
void BM_PlainFileRoundTrip(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state)
    if (!PlainFileRoundTrip(w)) state.SkipWithError("plain file failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
BENCHMARK(BM_ChannelWrites)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneWritePrinter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageStoreRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainFileRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

// Best of a few runs of each (after an untimed setup), measured in the same process.
template <class S, class F>
double BestMs(S setup, F f) {
  double best = 1e300;
  for (int run = 0; run < 7; ++run) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

void Summary() {
  World& w = TheWorld();
  auto fresh = [&] { w.StartJob(); };
  auto none = [] {};
  const double channel = BestMs(fresh, [&] { ThroughChannel(w); });
  const double once = BestMs(fresh, [&] { OneWritePrinter(w); });
  OutputChannel* ch = chn_Create(nullptr);
  chn_OpenPrinter(ch, w.printer, nullptr, nullptr, nullptr);
  const double store = BestMs(none, [&] { PageStoreRoundTrip(w, ch); });
  chn_Destroy(ch);
  const double plain = BestMs(none, [&] { PlainFileRoundTrip(w); });
  const double mb = static_cast<double>(kJobBytes) / (1 << 20);
  std::printf("\noutput channel, %.0f MB in the renderer's piece sizes:\n", mb);
  std::printf("  channel %.1f ms, one WritePrinter %.1f ms, ratio %.2f (goal: at most 1.2)\n", channel, once,
              channel / once);
  std::printf("page store write then read, %.0f MB as 4 MB sides:\n", mb);
  std::printf("  page store %.1f ms (%.0f MB/s), plain file I/O %.1f ms (%.0f MB/s), ratio %.2f (informative)\n", store,
              2 * mb / (store / 1000), plain, 2 * mb / (plain / 1000), store / plain);
}

}  // namespace

namespace {

std::string Role(const std::string& row) {
  if (row == "BM_ChannelWrites") return "goal: at most 1.2 x BM_OneWritePrinter (summary below)";
  if (row == "BM_OneWritePrinter") return "the floor of the channel's goal";
  return "informative";
}

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, Summary); }
