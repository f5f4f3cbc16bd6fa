// Per-module memory accounting: each block counts toward the module whose code
// asked for it, a private heap's blocks toward the heap's creator, with live
// bytes and a high-water mark that a test can reset.
#include <gtest/gtest.h>

#include <winsys/sim.h>

#include <string>

#include "modules_dll/recorder.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;

using GlobalAllocFn = HGLOBAL(WINAPI*)(UINT, SIZE_T);
using HeapCreateFn = HANDLE(WINAPI*)();

class MemoryAccounting : public testing::Test {
 protected:
  void SetUp() override {
    modrec_AttachAction() = nullptr;
    modrec_AttachAnswer() = TRUE;
    ASSERT_TRUE(sim::PlaceModule(TEXT("C:\\m\\moddll.dll"), tolv_build::BuildPath(MODDLL_HOST)));
    dll = LoadLibraryW(TEXT("C:\\m\\moddll.dll"));
    ASSERT_NE(nullptr, dll);
    dllAlloc = reinterpret_cast<GlobalAllocFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "moddll_GlobalAlloc")));
    dllHeap = reinterpret_cast<HeapCreateFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "moddll_HeapCreate")));
    ASSERT_TRUE(dllAlloc && dllHeap);
    sim::ResetMemoryMarks();
    program0 = sim::MemoryOfModule(nullptr);
    dll0 = sim::MemoryOfModule(dll);
  }
  void TearDown() override {
    if (dll) FreeLibrary(dll);
  }
  // Live bytes and mark of the program and the DLL since SetUp.
  size_t ProgramLive() { return sim::MemoryOfModule(nullptr).liveBytes - program0.liveBytes; }
  size_t ProgramMark() { return sim::MemoryOfModule(nullptr).highWaterBytes - program0.liveBytes; }
  size_t DllLive() { return sim::MemoryOfModule(dll).liveBytes - dll0.liveBytes; }
  size_t DllMark() { return sim::MemoryOfModule(dll).highWaterBytes - dll0.liveBytes; }

  HMODULE dll = nullptr;
  GlobalAllocFn dllAlloc = nullptr;
  HeapCreateFn dllHeap = nullptr;
  sim::ModuleMemory program0, dll0;
};

TEST_F(MemoryAccounting, EachModuleCountsWhatItsOwnCodeTook) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 100);
  HGLOBAL moveable = GlobalAlloc(GHND, 30);
  HLOCAL local = LocalAlloc(LPTR, 7);
  ASSERT_NE(nullptr, local);
  EXPECT_EQ(std::string(7, '\0'), std::string(static_cast<const char*>(local), 7));
  HGLOBAL fromDll = dllAlloc(GPTR, 1000);
  HGLOBAL moveableFromDll = dllAlloc(GHND, 24);
  ASSERT_TRUE(fixed && moveable && local && fromDll && moveableFromDll);
  EXPECT_EQ(137u, ProgramLive());
  EXPECT_EQ(1024u, DllLive());

  // Whoever frees a block, it leaves its owner's figure.
  EXPECT_EQ(nullptr, GlobalFree(fromDll));
  EXPECT_EQ(nullptr, LocalFree(local));
  EXPECT_EQ(130u, ProgramLive());
  EXPECT_EQ(24u, DllLive());
  EXPECT_EQ(137u, ProgramMark());
  EXPECT_EQ(1024u, DllMark());

  // A block that grows or shrinks changes its owner's figure by the difference.
  ASSERT_NE(nullptr, GlobalReAlloc(moveableFromDll, 2000, GMEM_MOVEABLE));
  EXPECT_EQ(2000u, DllLive());
  EXPECT_EQ(2000u, DllMark());
  // Shrinking with GMEM_ZEROINIT zeroes nothing (and writes nowhere).
  ASSERT_NE(nullptr, GlobalReAlloc(moveableFromDll, 10, GMEM_MOVEABLE | GMEM_ZEROINIT));
  EXPECT_EQ(10u, DllLive());
  EXPECT_EQ(2000u, DllMark());

  EXPECT_EQ(nullptr, GlobalFree(fixed));
  EXPECT_EQ(nullptr, GlobalFree(moveable));
  EXPECT_EQ(nullptr, GlobalFree(moveableFromDll));
  EXPECT_EQ(0u, ProgramLive());
  EXPECT_EQ(0u, DllLive());
  EXPECT_EQ(137u, ProgramMark());
}

TEST_F(MemoryAccounting, PrivateHeapBlocksCountTowardTheHeapsCreator) {
  HANDLE heap = dllHeap();
  ASSERT_NE(nullptr, heap);
  // Blocks the program takes from the DLL's heap are the DLL's.
  void* a = HeapAlloc(heap, HEAP_ZERO_MEMORY, 500);
  void* b = HeapAlloc(heap, 0, 300);
  ASSERT_TRUE(a && b);
  a = HeapReAlloc(heap, 0, a, 700);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(1000u, DllLive());
  EXPECT_EQ(0u, ProgramLive());
  // The process heap is nobody's: its blocks count toward the caller.
  void* own = HeapAlloc(GetProcessHeap(), 0, 64);
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(64u, ProgramLive());
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, own));

  EXPECT_TRUE(HeapFree(heap, 0, b));
  EXPECT_EQ(700u, DllLive());
  // Destroying the heap releases what was still in it.
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_EQ(0u, DllLive());
  EXPECT_EQ(1000u, DllMark());
  EXPECT_EQ(0u, ProgramLive());
}

TEST_F(MemoryAccounting, ResetBringsTheMarkDownToTheLiveBytes) {
  HGLOBAL kept = GlobalAlloc(GMEM_FIXED, 40);
  HGLOBAL gone = GlobalAlloc(GMEM_FIXED, 400);
  ASSERT_TRUE(kept && gone);
  GlobalFree(gone);
  EXPECT_EQ(440u, ProgramMark());
  sim::ResetMemoryMarks();
  EXPECT_EQ(40u, ProgramMark());
  EXPECT_EQ(40u, ProgramLive());
  HGLOBAL more = GlobalAlloc(GMEM_FIXED, 60);
  ASSERT_NE(nullptr, more);
  GlobalFree(more);
  EXPECT_EQ(100u, ProgramMark());
  GlobalFree(kept);
  // A failed allocation counts for nobody.
  sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_EQ(nullptr, GlobalAlloc(GMEM_FIXED, 5000));
  EXPECT_EQ(0u, ProgramLive());
  EXPECT_EQ(100u, ProgramMark());
}

}  // namespace
