// Image compression and colour classification, each against its reference in
// the same run:
// - JPEG block coding (through the image spool) against libjpeg-turbo called
//   alone on the same rows, quality and options, into memory;
// - the type-8 row coder over a block against zlib level 1 on the same bytes
//   (throughput, and the coded size as a counter);
// - classification of a 600 dpi A4 RGB page against a plain pass that reads
//   every byte.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winsys/sim.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/module_locks.h"
#include "render/device/image_classify.h"
#include "render/device/image_codec.h"

#define XMD_H
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

constexpr uint16_t kBlockWidth = 1200, kBlockHeight = 900;
// A4 at 600 dpi.
constexpr uint32_t kPageWidth = 4960, kPageHeight = 7016;

uint32_t g_seed = 12345;
uint8_t Jitter(int amplitude) {
  g_seed = g_seed * 1103515245u + 12345u;
  return static_cast<uint8_t>((g_seed >> 16) % (2 * amplitude + 1));
}

uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A photograph-like block: smooth shapes with a little grain.
std::vector<uint8_t> Photo(uint16_t w, uint16_t h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 3];
      px[0] = Clamp(120 + 80 * std::sin(x / 37.0) * std::cos(y / 53.0) + Jitter(3));
      px[1] = Clamp(90 + 100.0 * y / h + 30 * std::sin((x + y) / 71.0) + Jitter(3));
      px[2] = Clamp(160 + 70 * std::cos(x / 101.0) - 40.0 * x / w + Jitter(3));
    }
  return p;
}

// An office graphic: white paper, flat boxes, stripes and text-like specks.
std::vector<uint8_t> Graphic(uint16_t w, uint16_t h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3, 0xFF);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 3];
      if (y > 100 && y < 300 && x > 50 && x < 600) px[0] = 200, px[1] = 120, px[2] = 40;
      if (y > 400 && y < 800 && (x / 40) % 3 == 0) px[0] = 30, px[1] = 160, px[2] = 220;
      if (y % 24 < 12 && y > 320 && x > 650 && (x * 7 + y * 3) % 11 < 4) px[0] = px[1] = px[2] = 0;
    }
  return p;
}

// The same rows for a coder and its reference.
const std::vector<uint8_t>& BlockPhoto() {
  static const std::vector<uint8_t> photo = Photo(kBlockWidth, kBlockHeight);
  return photo;
}

struct SpoolWorld {
  SpoolTempFile spool{};
  SpoolWorld() {
    winsys::sim::Reset();
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    spl_Init(&spool, 0, nullptr);
    spl_Create(&spool);
  }
  ~SpoolWorld() { spl_Delete(&spool); }
};

void JpegBlock(benchmark::State& state) {
  SpoolWorld world;
  const std::vector<uint8_t>& photo = BlockPhoto();
  std::vector<uint8_t> data;
  uint32_t coded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data = photo;
    uint8_t kind = kImgDirect, type = kImgCompressNone;
    uint32_t length = static_cast<uint32_t>(data.size());
    state.ResumeTiming();
    if (img_CodeJpeg(&world.spool, &kind, kBlockWidth, kBlockHeight, &type, &length, data.data()) != kImgCoded)
      state.SkipWithError("not coded");
    coded = length;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * photo.size()));
  state.counters["coded_bytes"] = coded;
}
BENCHMARK(JpegBlock)->Unit(benchmark::kMillisecond);

void JpegReferenceAlone(benchmark::State& state) {
  const std::vector<uint8_t>& photo = BlockPhoto();
  unsigned long coded = 0;
  for (auto _ : state) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kBlockWidth;
    info.image_height = kBlockHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.optimize_coding = TRUE;
    jpeg_set_quality(&info, 83, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (uint32_t y = 0; y < kBlockHeight; ++y) {
      JSAMPROW row = const_cast<JSAMPROW>(photo.data() + y * kBlockWidth * 3u);
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    coded = size;
    free(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * photo.size()));
  state.counters["coded_bytes"] = static_cast<double>(coded);
}
BENCHMARK(JpegReferenceAlone)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& RowSource(int which) {
  static const std::vector<uint8_t> graphic = Graphic(kBlockWidth, kBlockHeight);
  return which == 0 ? graphic : BlockPhoto();
}

void RowCoderBlock(benchmark::State& state) {
  SpoolWorld world;
  const std::vector<uint8_t>& source = RowSource(static_cast<int>(state.range(0)));
  std::vector<uint8_t> data;
  uint32_t coded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data = source;
    uint8_t type = kImgCompressNone;
    uint32_t length = static_cast<uint32_t>(data.size());
    state.ResumeTiming();
    if (img_CodeRows(&world.spool, kImgDirect, kBlockWidth, kBlockHeight, &type, &length, data.data()) != kImgCoded)
      length = static_cast<uint32_t>(source.size());  // not smaller: sent as it is
    coded = length;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["coded_bytes"] = coded;
  state.SetLabel(state.range(0) == 0 ? "graphic" : "photo");
}
BENCHMARK(RowCoderBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RowReferenceZlib1(benchmark::State& state) {
  const std::vector<uint8_t>& source = RowSource(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(compressBound(source.size()));
  uLongf coded = 0;
  for (auto _ : state) {
    coded = out.size();
    compress2(out.data(), &coded, source.data(), source.size(), 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["coded_bytes"] = static_cast<double>(coded);
  state.SetLabel(state.range(0) == 0 ? "graphic" : "photo");
}
BENCHMARK(RowReferenceZlib1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Pages: 0 exact grey, 1 near grey (every pixel one off grey), 2 colour at
// its foot only (a grey report with a coloured logo in its last tenth: the
// classifier reads nine tenths of the page before the colour settles it),
// 3 near grey as a scan gives it (pixels up to 4 off grey), 4 near grey with
// pixels up to 7 off grey (every group tested pixel by pixel: the worst case).
const std::vector<uint8_t>& Page(int which) {
  static std::vector<uint8_t> pages[5];
  std::vector<uint8_t>& p = pages[which];
  if (p.empty()) {
    p.resize(static_cast<size_t>(kPageWidth) * kPageHeight * 3);
    for (uint32_t y = 0; y < kPageHeight; ++y)
      for (uint32_t x = 0; x < kPageWidth; ++x) {
        uint8_t* px = &p[(static_cast<size_t>(y) * kPageWidth + x) * 3];
        const uint8_t g = static_cast<uint8_t>(((x / 64) ^ (y / 64)) & 1 ? 255 : (x + y) % 180);
        px[0] = px[1] = px[2] = g;
        if (which == 1 && g < 180) px[1] = static_cast<uint8_t>(g + 1);
        if (which == 2 && y >= kPageHeight - kPageHeight / 10) px[2] = static_cast<uint8_t>(g ^ 0x40);
        if (which == 3 && g < 180) px[1] = static_cast<uint8_t>(g + x % 5);
        if (which == 4 && g < 180) px[1] = px[2] = static_cast<uint8_t>(g + x % 8);
      }
  }
  return p;
}

void ClassifyPage(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const bool collect = state.range(1) != 0;
  const std::vector<uint8_t>& page = Page(which);
  int32_t word = 0;
  ImgPageColorState side{0, 0, [](void*) { return 0; }, nullptr};
  for (auto _ : state) {
    PageColorSet set;
    img_ColorSetReset(&set, collect ? 1 : 0, 15, kColorSetNoBlack);
    img_ClassifyColors(&word, &set, &side, page.data(), static_cast<uint32_t>(page.size()), kPageWidth, kPageHeight,
                       nullptr, 0, 4, 24);
    benchmark::DoNotOptimize(word);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  static const char* const kNames[] = {"grey page", "near-grey page", "colour at the foot", "scanned near-grey page",
                                       "near-grey page, worst case"};
  state.SetLabel(std::string(kNames[which]) + (collect ? ", colour set on" : ""));
  state.counters["class"] = word;
}
BENCHMARK(ClassifyPage)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({3, 0})->Args({4, 0})->Args({0, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

void ReadEveryByte(benchmark::State& state) {
  const std::vector<uint8_t>& page = Page(0);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint8_t b : page) sum += b;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(ReadEveryByte)->Unit(benchmark::kMillisecond);

// No goal is set for image coding and classification: each row stands beside
// its reference for comparison.
std::string Role(const std::string&) { return "informative"; }

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, nullptr); }
