#include "face_pool.h"

#ifdef WINSYS_HAS_FREETYPE
#include <atomic>
#include <cstdlib>
#include <list>
#include <mutex>

#include FT_MODULE_H
#include FT_SIZES_H

#include "../internal.h"
#include "winsys/sim_font_engine.h"

namespace winsys::gdi {
namespace {

// FreeType's memory, the system heap's, with the largest block it asked for
// since the last look, so that tests can count the work a glyph took.
std::atomic<size_t> g_largestBlock{0};

void NoteBlock(long size) {
  const size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
  size_t seen = g_largestBlock.load(std::memory_order_relaxed);
  while (bytes > seen && !g_largestBlock.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
  }
}
void* Allocate(FT_Memory, long size) {
  NoteBlock(size);
  return std::malloc(static_cast<size_t>(size));
}
void Release(FT_Memory, void* block) { std::free(block); }
void* Reallocate(FT_Memory, long, long size, void* block) {
  NoteBlock(size);
  return std::realloc(block, static_cast<size_t>(size));
}
FT_MemoryRec_ g_memory{nullptr, Allocate, Release, Reallocate};

}  // namespace

// One face with a FreeType library of its own, so that faces in different
// threads share nothing.
struct PooledFace {
  std::string file;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~PooledFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_Library(library);  // the memory is the pool's, not the library's
  }
};

namespace {

// Enough for the faces a page's text takes (each TextOutW holds two of one
// file at once: the client's and the driver's), few enough to hold little.
constexpr size_t kMaxIdle = 16;

struct Pool {
  std::mutex lock;
  std::list<PooledFace*> idle;  // most recently returned first
};
Pool& ThePool() {
  static auto* pool = new Pool;
  return *pool;
}

void DropIdle(size_t keep) {
  std::list<PooledFace*> dropped;
  {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> g(p.lock);
    while (p.idle.size() > keep) {
      dropped.push_back(p.idle.back());
      p.idle.pop_back();
    }
  }
  for (PooledFace* f : dropped) delete f;
}

internal::ResetHook g_resetFacePool([] { DropIdle(0); });

PooledFace* Take(const std::string& file) {
  {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> g(p.lock);
    for (auto it = p.idle.begin(); it != p.idle.end(); ++it) {
      if ((*it)->file == file) {
        PooledFace* f = *it;
        p.idle.erase(it);
        return f;
      }
    }
  }
  auto* f = new PooledFace;
  f->file = file;
  if (FT_New_Library(&g_memory, &f->library) != 0) {
    f->library = nullptr;
    delete f;
    return nullptr;
  }
  FT_Add_Default_Modules(f->library);
  FT_Set_Default_Properties(f->library);
  if (FT_New_Face(f->library, file.c_str(), 0, &f->face) != 0) {
    f->face = nullptr;  // a face that failed to open is not ours to close
    delete f;
    return nullptr;
  }
  return f;
}

void GiveBack(PooledFace* f) {
  {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> g(p.lock);
    p.idle.push_front(f);
  }
  DropIdle(kMaxIdle);
}

}  // namespace

FaceLease::FaceLease(const std::string& file) {
  PooledFace* f = Take(file);
  if (!f) return;
  // A size of the lease's own: whatever an earlier holder set (its size, the
  // hinting state the size keeps) is not seen.
  FT_Size size = nullptr;
  if (FT_New_Size(f->face, &size) != 0 || FT_Activate_Size(size) != 0) {
    if (size) FT_Done_Size(size);
    delete f;
    return;
  }
  pooled_ = f;
  face_ = f->face;
  size_ = size;
}

FaceLease::FaceLease(FaceLease&& other) noexcept
    : pooled_(other.pooled_), face_(other.face_), size_(other.size_) {
  other.pooled_ = nullptr;
  other.face_ = nullptr;
  other.size_ = nullptr;
}

FaceLease& FaceLease::operator=(FaceLease&& other) noexcept {
  if (this != &other) {
    Release();
    pooled_ = other.pooled_;
    face_ = other.face_;
    size_ = other.size_;
    other.pooled_ = nullptr;
    other.face_ = nullptr;
    other.size_ = nullptr;
  }
  return *this;
}

FaceLease::~FaceLease() { Release(); }

void FaceLease::Release() {
  if (!pooled_) return;
  FT_Set_Transform(face_, nullptr, nullptr);
  FT_Done_Size(size_);
  GiveBack(pooled_);
  pooled_ = nullptr;
  face_ = nullptr;
  size_ = nullptr;
}

}  // namespace winsys::gdi

namespace winsys::sim {

size_t LargestFontEngineBlock() { return gdi::g_largestBlock.exchange(0); }

}  // namespace winsys::sim
#else
#include "winsys/sim_font_engine.h"

namespace winsys::sim {

size_t LargestFontEngineBlock() { return 0; }

}  // namespace winsys::sim
#endif
