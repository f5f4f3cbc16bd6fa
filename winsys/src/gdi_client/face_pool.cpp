#include "face_pool.h"

#ifdef WINSYS_HAS_FREETYPE
#include <list>
#include <mutex>

#include FT_SIZES_H

#include "../internal.h"

namespace winsys::gdi {

// One face with a FreeType library of its own, so that faces in different
// threads share nothing.
struct PooledFace {
  std::string file;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~PooledFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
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

internal::ResetHook g_reset([] { DropIdle(0); });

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
  if (FT_Init_FreeType(&f->library) != 0 || FT_New_Face(f->library, file.c_str(), 0, &f->face) != 0) {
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
#endif
