// GlobalAlloc, LocalAlloc and private heaps. A fixed block's handle is its
// address. A moveable block's handle is not: it lies in a reserved region
// that may not be touched, so code that uses it as a pointer without
// GlobalLock fails at once (on Windows it would read a handle-table entry).
// Every block records its size so GlobalSize answers exactly, and the module
// that asked for it (a private heap's blocks belong to the heap's creator), so
// the simulation can tell each module's live bytes and their high-water mark.
// A heap block freed twice, freed into a heap that did not give it, or a
// pointer no heap gave is misuse: on Windows it corrupts the heap, here it is
// reported (and the call fails as Windows' checked heap fails it).
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "../internal.h"
#include "../modules/modules.h"
#include "winsys/sim.h"

namespace {

// A moveable block; a discarded one (reallocated to no bytes, or made with
// none) keeps its handle and has no memory behind it.
struct Moveable {
  void* block = nullptr;
  unsigned locks = 0;
};

struct Block {
  size_t bytes = 0;
  uintptr_t owner = 0;  // load base of the module that asked for it
  HANDLE heap = nullptr;  // the heap that gave it; none for GlobalAlloc and LocalAlloc blocks
};

// Heap blocks freed lately, so that a second free of one is told from a
// pointer no heap gave. A fixed ring, written only as blocks are freed: it
// allocates nothing, and a lookup runs only when a free is misuse anyway. An
// address given out again is a live block first (looked up before the ring).
struct FreedBlocks {
  static constexpr size_t kKept = 4096;
  std::array<const void*, kKept> ring{};
  size_t next = 0;
  void Add(const void* p) {
    ring[next] = p;
    next = (next + 1) % kKept;
  }
  bool Has(const void* p) const { return std::find(ring.begin(), ring.end(), p) != ring.end(); }
};

struct Usage {
  size_t live = 0;
  size_t highWater = 0;
};

struct Blocks {
  std::mutex lock;
  std::unordered_map<const void*, Block> sizes;  // global, local and heap blocks (moveable ones by address)
  std::unordered_map<uintptr_t, Usage> usage;     // by module load base
  // Moveable blocks: handle -> block, block -> handle, handle slots free for reuse.
  std::unordered_map<uintptr_t, Moveable> moveable;
  std::unordered_map<const void*, uintptr_t> handleOf;
  std::vector<uintptr_t> freeSlots;
  uintptr_t region = 0;
  size_t usedSlots = 0;
  FreedBlocks freed;
};
Blocks& AllBlocks() {
  static Blocks* b = new Blocks;  // blocks may be freed during static destruction
  return *b;
}

winsys::sim::FaultPoints g_faultsMemory({"alloc", "GlobalAlloc", "GlobalReAlloc", "LocalAlloc", "HeapAlloc", "HeapReAlloc",
                                      "HeapCreate"});

// Handles of moveable blocks: slots of an inaccessible region, 16 bytes apart.
constexpr size_t kSlotBytes = 16;
constexpr size_t kSlots = 65536;
uintptr_t NewHandleLocked(Blocks& b, void* block) {
  if (!b.region) {
    void* r = mmap(nullptr, kSlots * kSlotBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (r == MAP_FAILED) return 0;
    b.region = reinterpret_cast<uintptr_t>(r);
  }
  uintptr_t h;
  if (!b.freeSlots.empty()) {
    h = b.freeSlots.back();
    b.freeSlots.pop_back();
  } else if (b.usedSlots < kSlots) {
    h = b.region + 8 + kSlotBytes * b.usedSlots++;
  } else {
    return 0;
  }
  b.moveable[h] = Moveable{block, 0};
  if (block) b.handleOf[block] = h;
  return h;
}

// The moveable block behind a handle (lock held); null for any other value.
Moveable* FindMoveableLocked(Blocks& b, const void* h) {
  auto it = b.moveable.find(reinterpret_cast<uintptr_t>(h));
  return it == b.moveable.end() ? nullptr : &it->second;
}

void CountLocked(Blocks& b, uintptr_t owner, size_t added, size_t removed) {
  Usage& u = b.usage[owner];
  u.live = u.live - removed + added;
  if (u.live > u.highWater) u.highWater = u.live;
}

// The module of each call site, cached: dladdr is far dearer than a lookup.
// The cache is dropped whenever a module is unloaded, since another may then
// be mapped at the same addresses.
struct Callers {
  std::mutex lock;
  std::unordered_map<const void*, uintptr_t> moduleOf;
};
Callers& CallerCache() {
  static Callers* c = new Callers;
  return *c;
}

uintptr_t ModuleOfCaller(const void* returnAddress) {
  Callers& c = CallerCache();
  {
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.moduleOf.find(returnAddress);
    if (it != c.moduleOf.end()) return it->second;
  }
  // Outside the lock: dladdr takes the dynamic linker's own lock.
  const uintptr_t base = winsys::internal::ModuleBaseOfAddress(returnAddress);
  std::lock_guard<std::mutex> g(c.lock);
  c.moduleOf.emplace(returnAddress, base);
  return base;
}

#define WINSYS_CALLER ModuleOfCaller(__builtin_return_address(0))

Moveable* FindMoveable(const void* h, Blocks*& b) {
  b = &AllBlocks();
  return FindMoveableLocked(*b, h);
}

// An injected fault for an allocating call: true with the last error set.
bool ShouldFail(const char* function) { return winsys::internal::InjectFault(function, "alloc"); }

void* NewBlock(size_t bytes, bool zero, const char* function, uintptr_t owner) {
  if (ShouldFail(function)) return nullptr;
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  void* p = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b.sizes[p] = Block{bytes, owner, nullptr};
  CountLocked(b, owner, bytes, 0);
  return p;
}

bool FreeBlock(void* p) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.sizes.find(p);
  if (it == b.sizes.end()) return false;
  CountLocked(b, it->second.owner, 0, it->second.bytes);
  if (it->second.heap) b.freed.Add(p);
  b.sizes.erase(it);
  std::free(p);
  return true;
}

// Marks a block as given by `heap`.
void TagHeapBlock(void* p, HANDLE heap) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.sizes.find(p);
  if (it != b.sizes.end()) it->second.heap = heap;
}

std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

// What a pointer that `heap` does not hold is: a block of another heap, a
// GlobalAlloc or LocalAlloc block, a heap block already freed, or nothing any
// allocator gave. Reported as misuse.
void ReportForeignBlock(const char* function, HANDLE heap, const void* p) {
  std::string what;
  {
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> g(b.lock);
    auto it = b.sizes.find(p);
    if (it != b.sizes.end() && it->second.heap)
      what = "a block of another heap (" + Hex(it->second.heap) + "): a free into the wrong heap";
    else if (it != b.sizes.end())
      what = "a GlobalAlloc or LocalAlloc block, which no heap gave";
    else if (b.freed.Has(p))
      what = "a heap block already freed: a second free of one block";
    else
      what = "a pointer the heap never gave";
  }
  winsys::sim::ReportMisuse(std::string(function) + " of " + Hex(p) + " on heap " + Hex(heap) + ": " + what);
}

size_t BlockSize(const void* p, bool* found) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.sizes.find(p);
  *found = it != b.sizes.end();
  return *found ? it->second.bytes : 0;
}

// `inPlace`: the block may not move, and this heap grows no block where it
// lies (Windows grows one in place only when the memory after it happens to
// be free, which no caller can count on).
void* ResizeBlock(void* p, size_t bytes, bool zero, const char* function, bool inPlace = false) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.sizes.find(p);
  if (it == b.sizes.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (ShouldFail(function)) return nullptr;
  const Block old = it->second;
  if (inPlace && bytes > old.bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (inPlace) {
    // Shrunk where it lies: the address stays, the recorded size follows.
    it->second.bytes = bytes;
    CountLocked(b, old.owner, bytes, old.bytes);
    return p;
  }
  // The old address goes into the ring before realloc (the pointer is not
  // used after it); while the block stays there it is found live first.
  if (old.heap) b.freed.Add(p);
  void* q = std::realloc(p, bytes ? bytes : 1);
  if (!q) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (zero && bytes > old.bytes) std::memset(static_cast<char*>(q) + old.bytes, 0, bytes - old.bytes);
  b.sizes.erase(it);  // by iterator: the old pointer value is not used after realloc
  b.sizes[q] = Block{bytes, old.owner, old.heap};
  CountLocked(b, old.owner, bytes, old.bytes);
  return q;
}

struct Heap : winsys::internal::KernelObject {
  uintptr_t owner = 0;  // the creator's module; 0 for the process heap (each caller's own)
  std::mutex lock;
  std::set<void*> blocks;
  ~Heap() override {
    for (void* p : blocks) FreeBlock(p);
  }
};

std::shared_ptr<Heap> FindHeap(HANDLE h);
HANDLE ProcessHeap() {
  static HANDLE h = [] {
    auto heap = std::make_shared<Heap>();
    heap->survivesReset = true;
    return winsys::internal::AddHandle(heap);
  }();
  return h;
}
std::shared_ptr<Heap> FindHeap(HANDLE h) { return winsys::internal::LookupHandleAs<Heap>(h); }

}  // namespace

extern "C" {

}  // extern "C"

namespace {

// GlobalAlloc and LocalAlloc: a fixed block is its own handle, a moveable
// one gets a handle that is not its address (one of no bytes starts
// discarded).
HGLOBAL AllocateGlobal(UINT flags, SIZE_T bytes, const char* function, uintptr_t owner) {
  if ((flags & GMEM_MOVEABLE) && bytes == 0) {
    if (ShouldFail(function)) return nullptr;
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> g(b.lock);
    if (uintptr_t h = NewHandleLocked(b, nullptr)) return reinterpret_cast<HGLOBAL>(h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = NewBlock(bytes, (flags & GMEM_ZEROINIT) != 0, function, owner);
  if (!p || !(flags & GMEM_MOVEABLE)) return p;
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  if (uintptr_t h = NewHandleLocked(b, p)) return reinterpret_cast<HGLOBAL>(h);
  auto it = b.sizes.find(p);
  CountLocked(b, it->second.owner, 0, it->second.bytes);
  b.sizes.erase(it);
  std::free(p);
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

// The heap that gave a block (null for GlobalAlloc and LocalAlloc blocks and
// for what no allocator gave).
HANDLE HeapOfBlock(const void* p) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.sizes.find(p);
  return it == b.sizes.end() ? nullptr : it->second.heap;
}

}  // namespace

extern "C" {

// The allocating entry points stay out of line, so that their return address
// is their caller's.
__attribute__((noinline)) HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  return AllocateGlobal(flags, bytes, "GlobalAlloc", WINSYS_CALLER);
}

// A moveable block reallocated to no bytes with GMEM_MOVEABLE is discarded
// (refused while locked); a discarded one gets new memory. A locked block
// moves only with GMEM_MOVEABLE, a fixed one likewise.
__attribute__((noinline)) HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  if (flags & GMEM_MODIFY) return mem;
  void* block = mem;
  bool mayMove = (flags & GMEM_MOVEABLE) != 0, discarded = false;
  {
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> g(b.lock);
    if (Moveable* m = FindMoveableLocked(b, mem)) {
      if (bytes == 0 && mayMove) {
        if (m->locks) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return nullptr;
        }
        if (m->block) {
          auto it = b.sizes.find(m->block);
          CountLocked(b, it->second.owner, 0, it->second.bytes);
          b.sizes.erase(it);
          b.handleOf.erase(m->block);
          std::free(m->block);
          m->block = nullptr;
        }
        return mem;
      }
      block = m->block;
      discarded = !block;
      mayMove = mayMove || m->locks == 0;
    }
  }
  if (discarded) {
    // Memory again, under the same handle.
    void* q = NewBlock(bytes, (flags & GMEM_ZEROINIT) != 0, "GlobalReAlloc", WINSYS_CALLER);
    if (!q) return nullptr;
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> g(b.lock);
    if (Moveable* m = FindMoveableLocked(b, mem)) {
      m->block = q;
      b.handleOf[q] = reinterpret_cast<uintptr_t>(mem);
    }
    return mem;
  }
  void* q = ResizeBlock(block, bytes, (flags & GMEM_ZEROINIT) != 0, "GlobalReAlloc", !mayMove);
  if (!q || block == mem) return q;
  // A moveable block keeps its handle wherever it moved.
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  if (Moveable* m = FindMoveableLocked(b, mem)) {
    b.handleOf.erase(m->block);
    m->block = q;
    b.handleOf[q] = reinterpret_cast<uintptr_t>(mem);
  }
  return mem;
}

LPVOID WINAPI GlobalLock(HGLOBAL mem) {
  {
    Blocks* b;
    std::lock_guard<std::mutex> g(AllBlocks().lock);
    if (Moveable* m = FindMoveable(mem, b)) {
      if (!m->block) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
      }
      ++m->locks;
      return m->block;
    }
  }
  bool found;
  BlockSize(mem, &found);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return mem;
}

}  // extern "C"

namespace {

// GlobalUnlock and LocalUnlock of a moveable block: FALSE with NO_ERROR once
// the lock count reaches zero, ERROR_NOT_LOCKED when it was zero already.
// Nothing for any other handle.
std::optional<BOOL> UnlockMoveable(HGLOBAL mem) {
  Blocks* b;
  std::lock_guard<std::mutex> g(AllBlocks().lock);
  Moveable* m = FindMoveable(mem, b);
  if (!m) return std::nullopt;
  if (m->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--m->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

}  // namespace

extern "C" {

// A fixed block has no lock count: GlobalUnlock answers TRUE, LocalUnlock
// FALSE with ERROR_NOT_LOCKED.
BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  return UnlockMoveable(mem).value_or(TRUE);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  void* block = mem;
  // A block of a private heap is that heap's to free: refused, and it stays
  // in its heap. A block of the process heap (where Windows' own global and
  // local blocks lie) is freed and leaves the heap, so a later HeapFree of it
  // is the second free it is.
  if (HANDLE heap = HeapOfBlock(mem)) {
    if (heap != ProcessHeap()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;
    }
    if (auto h = FindHeap(heap)) {
      std::lock_guard<std::mutex> g(h->lock);
      h->blocks.erase(mem);
    }
  }
  {
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> g(b.lock);
    if (Moveable* m = FindMoveableLocked(b, mem)) {
      block = m->block;
      b.handleOf.erase(block);
      b.moveable.erase(reinterpret_cast<uintptr_t>(mem));
      b.freeSlots.push_back(reinterpret_cast<uintptr_t>(mem));
      if (!block) return nullptr;  // discarded: nothing behind it
    } else if (b.handleOf.count(mem)) {
      // The address of a moveable block is not its handle.
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;
    }
  }
  if (!FreeBlock(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL mem) {
  const void* block = mem;
  {
    Blocks* b;
    std::lock_guard<std::mutex> g(AllBlocks().lock);
    if (Moveable* m = FindMoveable(mem, b)) {
      if (!m->block) return 0;  // discarded
      block = m->block;
    }
  }
  bool found;
  size_t n = BlockSize(block, &found);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return n;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID p) {
  {
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> g(b.lock);
    auto it = b.handleOf.find(p);
    if (it != b.handleOf.end()) return reinterpret_cast<HGLOBAL>(it->second);
  }
  bool found;
  BlockSize(p, &found);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<void*>(p);
}

// The lock count of a moveable block (fixed blocks have none), and whether
// it is discarded.
UINT WINAPI GlobalFlags(HGLOBAL mem) {
  Blocks* b;
  std::lock_guard<std::mutex> g(AllBlocks().lock);
  if (Moveable* m = FindMoveable(mem, b)) return (m->locks & GMEM_LOCKCOUNT) | (m->block ? 0 : GMEM_DISCARDED);
  return 0;
}

__attribute__((noinline)) HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  return AllocateGlobal(flags, bytes, "LocalAlloc", WINSYS_CALLER);
}
HLOCAL WINAPI LocalFree(HLOCAL mem) { return GlobalFree(mem); }
SIZE_T WINAPI LocalSize(HLOCAL mem) { return GlobalSize(mem); }
LPVOID WINAPI LocalLock(HLOCAL mem) { return GlobalLock(mem); }
BOOL WINAPI LocalUnlock(HLOCAL mem) {
  if (auto moveable = UnlockMoveable(mem)) return *moveable;
  SetLastError(ERROR_NOT_LOCKED);
  return FALSE;
}

__attribute__((noinline)) HANDLE WINAPI HeapCreate(DWORD, SIZE_T, SIZE_T) {
  if (ShouldFail("HeapCreate")) return nullptr;
  auto heap = std::make_shared<Heap>();
  heap->owner = WINSYS_CALLER;
  return winsys::internal::AddHandle(heap);
}

BOOL WINAPI HeapDestroy(HANDLE heap) {
  if (heap == ProcessHeap() || !FindHeap(heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  winsys::internal::RemoveHandle(heap);
  return TRUE;
}

__attribute__((noinline)) LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  auto h = FindHeap(heap);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* p = NewBlock(bytes, (flags & HEAP_ZERO_MEMORY) != 0, "HeapAlloc", h->owner ? h->owner : WINSYS_CALLER);
  if (p) {
    std::lock_guard<std::mutex> g(h->lock);
    TagHeapBlock(p, heap);
    h->blocks.insert(p);
  }
  return p;
}

LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
  auto h = FindHeap(heap);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::unique_lock<std::mutex> g(h->lock);
  auto it = h->blocks.find(mem);
  if (it == h->blocks.end()) {
    g.unlock();
    ReportForeignBlock("HeapReAlloc", heap, mem);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* q = ResizeBlock(mem, bytes, (flags & HEAP_ZERO_MEMORY) != 0, "HeapReAlloc");
  if (q) {
    h->blocks.erase(it);
    h->blocks.insert(q);
  }
  return q;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  if (!mem) return TRUE;
  auto h = FindHeap(heap);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::unique_lock<std::mutex> g(h->lock);
  if (!h->blocks.erase(mem)) {
    g.unlock();
    ReportForeignBlock("HeapFree", heap, mem);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FreeBlock(mem);
  return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  bool found;
  size_t n = BlockSize(mem, &found);
  return found ? n : static_cast<SIZE_T>(-1);
}

HANDLE WINAPI GetProcessHeap(void) { return ProcessHeap(); }

}  // extern "C"

namespace winsys::sim {
size_t LiveGlobalBlocks() {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  return b.sizes.size();
}

ModuleMemory MemoryOfModule(HMODULE module) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.usage.find(winsys::internal::ModuleBaseOrExecutable(module));
  if (it == b.usage.end()) return {};
  return ModuleMemory{it->second.live, it->second.highWater};
}

void ResetMemoryMarks() {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> g(b.lock);
  for (auto& [owner, u] : b.usage) u.highWater = u.live;
}
}  // namespace winsys::sim

namespace winsys::internal {
void ForgetCallerModules() {
  Callers& c = CallerCache();
  std::lock_guard<std::mutex> g(c.lock);
  c.moduleOf.clear();
}
}  // namespace winsys::internal
