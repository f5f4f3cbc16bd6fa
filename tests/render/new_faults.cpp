// The replacement allocation operators of the render tests (see
// new_faults.h). The caller of operator new is the code that asked for the
// memory (a container's allocator is instantiated in the library that uses
// it), so its return address tells which library asked.
#include "new_faults.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
const void* g_base = nullptr;
std::atomic<size_t> g_left{0};
std::atomic<size_t> g_failed{0};

const void* BaseOf(const void* address) {
  Dl_info info{};
  return address && dladdr(address, &info) ? info.dli_fbase : nullptr;
}

bool ShouldFail(const void* caller) {
  if (!g_armed.load(std::memory_order_acquire) || BaseOf(caller) != g_base) return false;
  if (g_left.load() > 0) {
    --g_left;
    return false;
  }
  g_armed.store(false);
  ++g_failed;
  return true;
}

void* Allocate(std::size_t n, const void* caller) {
  if (ShouldFail(caller)) throw std::bad_alloc();
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

// The nothrow forms are left alone: their callers see a null answer, not
// an exception, and already handle it.
void* AllocateNoThrow(std::size_t n) noexcept { return std::malloc(n ? n : 1); }

void* AllocateAligned(std::size_t n, std::align_val_t a, const void* caller) {
  if (ShouldFail(caller)) throw std::bad_alloc();
  const std::size_t align = static_cast<std::size_t>(a);
  void* p = std::aligned_alloc(align, (n + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace newfaults {

void FailOnce(const void* library, size_t skip) {
  g_armed.store(false);
  g_base = BaseOf(library);
  g_left.store(skip);
  g_failed.store(0);
  g_armed.store(g_base != nullptr, std::memory_order_release);
}

void Clear() { g_armed.store(false); }

size_t Failed() { return g_failed.load(); }

}  // namespace newfaults

#define CALLER __builtin_return_address(0)

void* operator new(std::size_t n) { return Allocate(n, CALLER); }
void* operator new[](std::size_t n) { return Allocate(n, CALLER); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a, CALLER); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a, CALLER); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  const std::size_t align = static_cast<std::size_t>(a);
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  const std::size_t align = static_cast<std::size_t>(a);
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
