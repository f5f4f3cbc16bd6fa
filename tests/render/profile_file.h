// Writes a profile built in code into a file of the simulated Windows.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <vector>

inline void WriteProfileFile(const WCHAR* path, const std::vector<uint8_t>& bytes) {
  CreateDirectoryW(TEXT("C:\\profiles"), nullptr);
  FILE* f = _wfopen(path, TEXT("wb"));
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), f));
  ASSERT_EQ(0, fclose(f));
}
