#include "core/icc_header.h"
#include "core/system_info.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace sim = winsys::sim;

void WriteTestFile(const WCHAR* path, const std::vector<BYTE>& bytes) {
  CreateDirectoryW(TEXT("C:\\Data"), nullptr);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  if (!bytes.empty()) {
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }
  CloseHandle(file);
}

TEST(SystemFiles, MapSizeAndDelete) {
  const WCHAR* path = TEXT("C:\\Data\\blob.bin");
  WriteTestFile(path, {1, 2, 3, 4, 5});
  EXPECT_EQ(5u, sys_GetFileSize(path));
  void* view = nullptr;
  DWORD size = 0;
  ASSERT_EQ(1, sys_MapFileReadOnly(path, &view, &size));
  EXPECT_EQ(5u, size);
  EXPECT_EQ(5, static_cast<const BYTE*>(view)[4]);
  EXPECT_TRUE(UnmapViewOfFile(view));

  // The open the mapping and the DDD reader share: the file's size, or nothing.
  DWORD opened = 0;
  HANDLE file = sys_OpenFileForRead(path, &opened);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  EXPECT_EQ(5u, opened);
  CloseHandle(file);
  EXPECT_EQ(INVALID_HANDLE_VALUE, sys_OpenFileForRead(path, nullptr));
  EXPECT_EQ(INVALID_HANDLE_VALUE, sys_OpenFileForRead(nullptr, &opened));

  EXPECT_EQ(0, sys_MapFileReadOnly(TEXT("C:\\Data\\missing.bin"), &view, &size));
  EXPECT_EQ(0u, sys_GetFileSize(TEXT("C:\\Data\\missing.bin")));
  WriteTestFile(TEXT("C:\\Data\\empty.bin"), {});
  EXPECT_EQ(0, sys_MapFileReadOnly(TEXT("C:\\Data\\empty.bin"), &view, &size));

  EXPECT_TRUE(sys_DeleteFile(path));
  EXPECT_FALSE(sys_DeleteFile(path));
}

TEST(SystemFiles, OlderThan) {
  SYSTEMTIME start = {};
  start.wYear = 2024;
  start.wMonth = 3;
  start.wDay = 1;
  sim::SetVirtualClock(start);
  const WCHAR* path = TEXT("C:\\Data\\old.tmp");
  WriteTestFile(path, {1});
  EXPECT_EQ(0, sys_IsFileOlderThan(path, 0));  // written now, not before now
  sim::AdvanceClock(10000);
  EXPECT_EQ(1, sys_IsFileOlderThan(path, 10));
  EXPECT_EQ(0, sys_IsFileOlderThan(path, 11));
  EXPECT_EQ(0, sys_IsFileOlderThan(TEXT("C:\\Data\\missing.tmp"), 0));
}

TEST(SystemFiles, GlobalSize) {
  void* block = GlobalAlloc(GPTR, 24);
  EXPECT_EQ(24u, sys_GetGlobalSize(block));
  GlobalFree(block);
  EXPECT_EQ(0u, sys_GetGlobalSize(nullptr));
}

TEST(IccProfileFile, HeaderChecks) {
  std::vector<BYTE> header(132, 0);
  std::memcpy(&header[12], "mntr", 4);
  std::memcpy(&header[16], "RGB ", 4);
  std::memcpy(&header[20], "XYZ ", 4);
  std::memcpy(&header[36], "acsp", 4);
  WriteTestFile(TEXT("C:\\Data\\good.icm"), header);
  EXPECT_EQ(ICC_HEADER_OK, icc_CheckProfileHeader(TEXT("C:\\Data\\good.icm")));
  header.resize(131);
  WriteTestFile(TEXT("C:\\Data\\short.icm"), header);
  EXPECT_EQ(ICC_HEADER_TOO_SHORT, icc_CheckProfileHeader(TEXT("C:\\Data\\short.icm")));
  EXPECT_EQ(ICC_HEADER_CANNOT_OPEN, icc_CheckProfileHeader(TEXT("C:\\Data\\none.icm")));
  EXPECT_EQ(ICC_HEADER_NULL_PATH, icc_CheckProfileHeader(nullptr));
}

}  // namespace
