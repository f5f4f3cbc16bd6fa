// The DDD reader on the sample model: opening the main and linked files and
// reading the default of every item, against reading the two files' bytes
// (goal: at most 1.5 times); and a file's view mapped and unmapped through
// winsys against the host's own mmap and munmap.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>
#include <winsys/sim.h>

#include "bench_ratio.h"
#include "core/ddd_reader.h"
#include "core/system_info.h"
#include "tools/buildtree/build_tree.h"

namespace {

const WCHAR* kMain = TEXT("C:\\Driver\\VMZ220B.DDD");
const WCHAR* kLinked = TEXT("C:\\Driver\\VMZ220BX.DDD");

void CopyIn(const std::string& name, const WCHAR* to) {
  std::string host = winsys::sim::HostPath(to);
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::filesystem::copy_file(std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name, host,
                             std::filesystem::copy_options::overwrite_existing);
}

struct World {
  std::vector<uint16_t> items;  // FunctionIDs of every item of the sample model
  World() {
    winsys::sim::Reset();
    winsys::sim::SetExecutablePath(TEXT("C:\\Driver\\bench_ddd.exe"));
    CopyIn("VMZ220B.DDD", kMain);
    CopyIn("VMZ220BX.DDD", kLinked);
    winsys::sim::PlaceModule(TEXT("C:\\Driver\\VMZ220ST.DLL"), tolv_build::BuildPath(TOLV_STRING_LIBRARY));
    DddImage main{}, linked{};
    if (ddd_Open(kMain, &main, &linked) != DDD_OK) return;
    for (uint16_t kind : {3, 4}) {
      uint16_t n = ddd_GetRecordCount(&main, kind);
      for (uint16_t i = 1; i <= n; ++i) {
        DddRecord* r = nullptr;
        if (ddd_GetRecordByOrdinal(0, &main, &linked, kind, i, &r) == DDD_OK)
          items.push_back(static_cast<DddItemRecord*>(r)->key);
        ddd_FreeRecord(&r);
      }
    }
    ddd_CloseBoth(&main, &linked);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

size_t ReadWhole(const WCHAR* path, std::vector<uint8_t>& buffer) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD size = GetFileSize(file, nullptr);
  buffer.resize(size);
  DWORD read = 0;
  ReadFile(file, buffer.data(), size, &read, nullptr);
  CloseHandle(file);
  return read;
}

// The floor: the bytes of both files read into memory.
[[gnu::noinline]] void ReadFileBytes(std::vector<uint8_t>& a, std::vector<uint8_t>& b) {
  benchmark::DoNotOptimize(ReadWhole(kMain, a) + ReadWhole(kLinked, b));
}
void BM_ReadFileBytes(benchmark::State& state) {
  TheWorld();
  std::vector<uint8_t> a, b;
  for (auto _ : state) ReadFileBytes(a, b);
}
BENCHMARK(BM_ReadFileBytes);

// Each file mapped read-only, copied into private memory and unmapped: the
// way the reader takes a file too large to read at once.
void BM_MapFileBytes(benchmark::State& state) {
  TheWorld();
  std::vector<uint8_t> copy;
  for (auto _ : state) {
    for (const WCHAR* path : {kMain, kLinked}) {
      void* view = nullptr;
      DWORD size = 0;
      if (!sys_MapFileReadOnly(path, &view, &size)) continue;
      copy.assign(static_cast<uint8_t*>(view), static_cast<uint8_t*>(view) + size);
      UnmapViewOfFile(view);
      benchmark::DoNotOptimize(copy.data());
    }
  }
}
BENCHMARK(BM_MapFileBytes);

// Open both files and read the default of every item (locale rules included).
// The measured pieces are kept out of line, so that a profiler can tell them apart.
[[gnu::noinline]] void OpenAndReadEveryDefault(const World& world) {
  DddImage main{}, linked{};
  ddd_Open(kMain, &main, &linked);
  for (uint16_t id : world.items) {
    DddValue value{};
    uint16_t type = 0;
    ddd_GetDefaultValue(&main, &linked, id, &value, &type);
    ddd_FreeValue(&value);
  }
  ddd_CloseBoth(&main, &linked);
}
void BM_OpenAndReadEveryDefault(benchmark::State& state) {
  World& world = TheWorld();
  if (world.items.empty()) state.SkipWithError("sample model not found");
  for (auto _ : state) OpenAndReadEveryDefault(world);
  state.counters["items"] = static_cast<double>(world.items.size());
}
BENCHMARK(BM_OpenAndReadEveryDefault);

// Opening alone.
void BM_Open(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    DddImage main{}, linked{};
    benchmark::DoNotOptimize(ddd_Open(kMain, &main, &linked));
    ddd_CloseBoth(&main, &linked);
  }
}
BENCHMARK(BM_Open);

// One default query on an open model.
void BM_DefaultQuery(benchmark::State& state) {
  World& world = TheWorld();
  DddImage main{}, linked{};
  if (ddd_Open(kMain, &main, &linked) != DDD_OK || world.items.empty()) state.SkipWithError("sample model not found");
  size_t i = 0;
  for (auto _ : state) {
    DddValue value{};
    uint16_t type = 0;
    ddd_GetDefaultValue(&main, &linked, world.items[i++ % world.items.size()], &value, &type);
    ddd_FreeValue(&value);
  }
  ddd_CloseBoth(&main, &linked);
}
BENCHMARK(BM_DefaultQuery);

// A view of the whole main file mapped, its bytes summed page by page, and
// unmapped: through winsys (the file handle open already) and with the
// host's own calls on an open descriptor.
uint32_t TouchPages(const void* view, size_t size) {
  uint32_t sum = 0;
  for (size_t at = 0; at < size; at += 4096) sum += static_cast<const uint8_t*>(view)[at];
  return sum;
}
[[gnu::noinline]] void MapThroughWinsys(HANDLE file, size_t size) {
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  if (!view) return;
  benchmark::DoNotOptimize(TouchPages(view, size));
  UnmapViewOfFile(view);
}
[[gnu::noinline]] void MapOnTheHost(int fd, size_t size) {
  void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return;
  benchmark::DoNotOptimize(TouchPages(view, size));
  munmap(view, size);
}

void Summary() {
  World& world = TheWorld();
  if (world.items.empty()) return;
  constexpr int kOpens = 200;
  std::vector<uint8_t> a, b;
  const bench_ratio::Figures reader = bench_ratio::Measure<std::micro>(
      [&] {
        for (int i = 0; i < kOpens; ++i) OpenAndReadEveryDefault(world);
      },
      [&] {
        for (int i = 0; i < kOpens; ++i) ReadFileBytes(a, b);
      },
      kOpens);
  std::printf("\nDDD reader on the sample model (main and linked file, %zu items):\n", world.items.size());
  bench_ratio::PrintRatio("open and read every default", "read the files' bytes", reader, "us", 1.5);

  HANDLE file = CreateFileW(kMain, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const int fd = open(winsys::sim::HostPath(kMain).c_str(), O_RDONLY | O_CLOEXEC);
  const size_t size = GetFileSize(file, nullptr);
  if (file != INVALID_HANDLE_VALUE && fd >= 0) {
    const bench_ratio::Figures mapping = bench_ratio::Measure<std::micro>(
        [&] {
          for (int i = 0; i < kOpens; ++i) MapThroughWinsys(file, size);
        },
        [&] {
          for (int i = 0; i < kOpens; ++i) MapOnTheHost(fd, size);
        },
        kOpens);
    std::printf("  a view of the main file (%zu bytes) mapped, read and unmapped: winsys %.2f us, the host's mmap and "
                "munmap %.2f us\n",
                size, mapping.path, mapping.floor);
    std::printf("    (informative: winsys's size check, handle and view tables over the host's calls)\n");
  }
  if (fd >= 0) close(fd);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::string Role(const std::string& row) {
  if (row == "BM_OpenAndReadEveryDefault") return "goal: at most 1.5 x BM_ReadFileBytes (summary below)";
  if (row == "BM_ReadFileBytes") return "the floor of the reader's goal";
  return "informative";
}

}  // namespace

int main(int argc, char** argv) { return bench_ratio::RunThenSummary(argc, argv, Role, Summary); }
