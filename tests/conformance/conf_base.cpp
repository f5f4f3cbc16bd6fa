// Last-error values and handle rules.
#include <cstring>

#include "check.h"

namespace conf_base {


CONF_TEST(Base, LastErrorRoundTrip) {
  SetLastError(ERROR_MORE_DATA);
  CHECK_EQ(GetLastError(), (DWORD)ERROR_MORE_DATA);
  SetLastError(0);
  CHECK_EQ(GetLastError(), (DWORD)0);
}

CONF_TEST(Base, CloseInvalidHandleFails) {
  SetLastError(0);
  CHECK_EQ(CloseHandle((HANDLE)(ULONG_PTR)0x7ff0), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
}

CONF_TEST(Base, PseudoHandles) {
  CHECK(GetCurrentProcess() == (HANDLE)(LONG_PTR)-1);
  CHECK(GetCurrentThread() == (HANDLE)(LONG_PTR)-2);
  CHECK(GetCurrentProcessId() != 0);
  CHECK(GetCurrentThreadId() != 0);
}

CONF_TEST(Memory, GlobalAllocZeroInitAndSize) {
  HGLOBAL h = GlobalAlloc(GMEM_ZEROINIT, 37);
  CHECK(h != nullptr);
  unsigned char* p = (unsigned char*)GlobalLock(h);
  CHECK(p != nullptr);
  bool zero = true;
  for (int i = 0; i < 37; ++i) zero = zero && p[i] == 0;
  CHECK(zero);
  CHECK_EQ(GlobalSize(h), (SIZE_T)37);
  CHECK(GlobalHandle(p) == h);
  GlobalUnlock(h);
  CHECK(GlobalFree(h) == nullptr);
}

CONF_TEST(Memory, GlobalReAllocKeepsContent) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  char* p = (char*)GlobalLock(h);
  memcpy(p, "abcd", 4);
  GlobalUnlock(h);
  HGLOBAL h2 = GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
  CHECK(h2 != nullptr);
  p = (char*)GlobalLock(h2);
  CHECK_MEM(p, "abcd", 4);
  CHECK_EQ(p[4095], 0);
  CHECK_EQ(GlobalSize(h2), (SIZE_T)4096);
  GlobalUnlock(h2);
  GlobalFree(h2);
}

// A moveable block's handle is not its address; locks are counted.
CONF_TEST(Memory, MoveableBlocksAndTheirLocks) {
  HGLOBAL h = GlobalAlloc(GHND, 32);
  CHECK(h != nullptr);
  char* p = (char*)GlobalLock(h);
  CHECK(p != nullptr);
  CHECK((void*)p != (void*)h);
  CHECK(GlobalHandle(p) == h);
  CHECK_EQ(GlobalSize(h), (SIZE_T)32);
  CHECK_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, (UINT)1);
  CHECK(GlobalLock(h) == p);
  CHECK_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, (UINT)2);
  SetLastError(12345);
  CHECK(GlobalUnlock(h));  // still locked once
  SetLastError(12345);
  CHECK_EQ(GlobalUnlock(h), FALSE);  // now unlocked: FALSE without an error
  CHECK_LASTERROR(NO_ERROR);
  CHECK_EQ(GlobalUnlock(h), FALSE);  // not locked at all
  CHECK_LASTERROR(ERROR_NOT_LOCKED);
  // Growing it keeps the handle.
  CHECK(GlobalReAlloc(h, 100000, GMEM_MOVEABLE) == h);
  CHECK_EQ(GlobalSize(h), (SIZE_T)100000);
  p = (char*)GlobalLock(h);
  CHECK(p != nullptr);
  if (p) p[99999] = 1;
  GlobalUnlock(h);
  CHECK(GlobalFree(h) == nullptr);
}

CONF_TEST(Memory, PrivateHeap) {
  HANDLE heap = HeapCreate(0, 0, 0);
  CHECK(heap != nullptr);
  int* a = (int*)HeapAlloc(heap, HEAP_ZERO_MEMORY, 64);
  CHECK(a != nullptr);
  CHECK_EQ(a[15], 0);
  CHECK_EQ(HeapSize(heap, 0, a), (SIZE_T)64);
  CHECK(HeapFree(heap, 0, a));
  HeapAlloc(heap, 0, 10);  // freed with the heap
  CHECK(HeapDestroy(heap));
}

// LocalFree and GlobalFree take a private heap's block for no handle of
// theirs: refused, the pointer back, and the block still the heap's. A block
// of the process heap (where local and global blocks lie) they free, and a
// HeapFree of it afterwards is a second free, refused. (The block is of a
// middle size, which the heap neither serves from its small-block pools nor
// takes from the system.)
CONF_TEST(Memory, LocalFreeOfHeapBlocks) {
  HANDLE heap = HeapCreate(0, 0, 0);
  CHECK(heap != nullptr);
  char* a = (char*)HeapAlloc(heap, 0, 40);
  CHECK(a != nullptr);
  SetLastError(0);
  CHECK(LocalFree(a) == a);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  SetLastError(0);
  CHECK(GlobalFree(a) == a);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  CHECK_EQ(HeapSize(heap, 0, a), (SIZE_T)40);
  CHECK(HeapFree(heap, 0, a));
  CHECK(HeapDestroy(heap));

  HANDLE process = GetProcessHeap();
  char* before = (char*)HeapAlloc(process, 0, 65536);
  char* b = (char*)HeapAlloc(process, 0, 65536);
  char* after = (char*)HeapAlloc(process, 0, 65536);
  CHECK(before != nullptr && b != nullptr && after != nullptr);
  CHECK(LocalFree(b) == nullptr);
  conf_ExpectMisuse(1);
  SetLastError(0);
  CHECK_EQ(HeapFree(process, 0, b), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  CHECK(HeapFree(process, 0, before));
  CHECK(HeapFree(process, 0, after));
}

// A moveable local block's handle is not its address, as a global one's is
// not; a fixed global block grows only where it lies unless the caller lets
// it move (GMEM_MOVEABLE), and shrinks where it lies.
CONF_TEST(Memory, MoveableLocalBlocksAndFixedReallocation) {
  HLOCAL local = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 16);
  CHECK(local != nullptr);
  char* p = (char*)LocalLock(local);
  CHECK(p != nullptr);
  CHECK((void*)p != (void*)local);
  CHECK_EQ(p[15], 0);
  LocalUnlock(local);
  CHECK(LocalFree(local) == nullptr);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
  CHECK(fixed != nullptr);
  memset(fixed, 7, 16);
  SetLastError(0);
  CHECK(GlobalReAlloc(fixed, 1 << 20, 0) == nullptr);
  CHECK_EQ(GlobalSize(fixed), (SIZE_T)16);
  CHECK(GlobalReAlloc(fixed, 8, 0) == fixed);
  CHECK_EQ(GlobalSize(fixed), (SIZE_T)8);
  HGLOBAL moved = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE);
  CHECK(moved != nullptr);
  CHECK_EQ(((char*)moved)[7], 7);
  CHECK_EQ(GlobalSize(moved), (SIZE_T)(1 << 20));
  CHECK(GlobalFree(moved) == nullptr);
}

// A moveable block reallocated to no bytes is discarded: its handle stays,
// with nothing behind it, until a reallocation gives it memory again. A
// moveable block of no bytes starts discarded. A locked block is neither
// discarded nor moved unless the caller lets it move.
CONF_TEST(Memory, DiscardedAndLockedMoveableBlocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  CHECK(h != nullptr);
  CHECK(GlobalReAlloc(h, 0, GMEM_MOVEABLE) == h);
  CHECK_EQ(GlobalFlags(h) & GMEM_DISCARDED, (UINT)GMEM_DISCARDED);
  CHECK_EQ(GlobalSize(h), (SIZE_T)0);
  SetLastError(0);
  CHECK(GlobalLock(h) == nullptr);
  CHECK_LASTERROR(ERROR_DISCARDED);
  CHECK(GlobalReAlloc(h, 32, GMEM_MOVEABLE) == h);
  CHECK_EQ(GlobalFlags(h), (UINT)0);
  CHECK_EQ(GlobalSize(h), (SIZE_T)32);
  CHECK(GlobalLock(h) != nullptr);
  GlobalUnlock(h);
  CHECK(GlobalFree(h) == nullptr);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  CHECK(empty != nullptr);
  CHECK_EQ(GlobalFlags(empty) & GMEM_DISCARDED, (UINT)GMEM_DISCARDED);
  SetLastError(0);
  CHECK(GlobalLock(empty) == nullptr);
  CHECK_LASTERROR(ERROR_DISCARDED);
  CHECK(GlobalFree(empty) == nullptr);

  HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE, 16);
  char* p = (char*)GlobalLock(locked);
  CHECK(p != nullptr);
  if (p) memset(p, 5, 16);
  SetLastError(0);
  CHECK(GlobalReAlloc(locked, 0, GMEM_MOVEABLE) == nullptr);
  CHECK_EQ(GlobalSize(locked), (SIZE_T)16);
  CHECK_EQ(GlobalFlags(locked), (UINT)1);
  SetLastError(0);
  CHECK(GlobalReAlloc(locked, 1 << 20, 0) == nullptr);
  CHECK_LASTERROR(ERROR_NOT_ENOUGH_MEMORY);
  CHECK_EQ(GlobalSize(locked), (SIZE_T)16);
  CHECK(GlobalReAlloc(locked, 1 << 20, GMEM_MOVEABLE) == locked);
  char* moved = (char*)GlobalLock(locked);
  CHECK(moved != nullptr);
  if (moved) CHECK_EQ(moved[15], 5);
  CHECK_EQ(GlobalFlags(locked), (UINT)2);
  GlobalUnlock(locked);
  GlobalUnlock(locked);
  CHECK(GlobalFree(locked) == nullptr);
}

// Unlocking a fixed block: GlobalUnlock answers TRUE; LocalUnlock answers
// FALSE with ERROR_NOT_LOCKED.
CONF_TEST(Memory, UnlockOfFixedBlocks) {
  HGLOBAL g = GlobalAlloc(GMEM_FIXED, 8);
  SetLastError(0);
  CHECK(GlobalUnlock(g));
  CHECK(GlobalFree(g) == nullptr);
  HLOCAL l = LocalAlloc(LMEM_FIXED, 8);
  SetLastError(0);
  CHECK(!LocalUnlock(l));
  CHECK_LASTERROR(ERROR_NOT_LOCKED);
  CHECK(LocalFree(l) == nullptr);
  HLOCAL m = LocalAlloc(LMEM_MOVEABLE, 8);
  CHECK(LocalLock(m) != nullptr && LocalLock(m) != nullptr);
  CHECK(LocalUnlock(m));  // still locked once
  CHECK(!LocalUnlock(m));
  CHECK(LocalFree(m) == nullptr);
}

// A small block freed twice, a block freed into a heap that did not give it,
// and a pointer into the middle of a block: the checked heap refuses each
// with ERROR_INVALID_PARAMETER and keeps the blocks it holds. (A large block
// freed twice is not checked: its memory went back to the system, and the
// second free reads it.)
CONF_TEST(Memory, HeapFreeOfForeignBlocks) {
  HANDLE heap = HeapCreate(0, 0, 0), other = HeapCreate(0, 0, 0);
  CHECK(heap != nullptr && other != nullptr);
  char* a = (char*)HeapAlloc(heap, 0, 40);
  char* b = (char*)HeapAlloc(heap, 0, 40);
  CHECK(a != nullptr && b != nullptr);
  conf_ExpectMisuse(3);
  SetLastError(0);
  CHECK_EQ(HeapFree(other, 0, a), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  SetLastError(0);
  CHECK_EQ(HeapFree(heap, 0, b + 8), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  CHECK(HeapFree(heap, 0, a));
  SetLastError(0);
  CHECK_EQ(HeapFree(heap, 0, a), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PARAMETER);
  CHECK_EQ(HeapSize(heap, 0, b), (SIZE_T)40);
  CHECK(HeapFree(heap, 0, b));
  CHECK(HeapDestroy(heap));
  CHECK(HeapDestroy(other));
}

}  // namespace conf_base
