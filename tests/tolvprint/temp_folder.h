// A fresh folder under /tmp for each test, removed with everything in it
// when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

template <const char* kPrefix>
struct TempFolderTest : testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    std::string templ = std::string("/tmp/") + kPrefix + "-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ.data()));
    dir = templ;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
