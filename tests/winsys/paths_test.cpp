// The path mapping of the simulation: Windows paths into the root folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <windows.h>
#include <winsys/sim.h>

namespace {

TEST(Paths, DrivePathsMapUnderRoot) {
  std::string root = winsys::sim::Root();
  struct Case {
    const WCHAR* windows;
    std::string host;  // relative to the root, "" when refused
  } cases[] = {
      {TEXT("C:\\Dir\\File.ext"), "/c/Dir/File.ext"},
      {TEXT("c:/a/./b/../x.txt"), "/c/a/x.txt"},
      {TEXT("D:\\"), "/d"},
      {TEXT("\\top.txt"), "/c/top.txt"},
      {TEXT("rel\\name"), "/c/rel/name"},
      {TEXT("C:\\trail. \\x"), "/c/trail/x"},
      {TEXT("\\\\?\\C:\\long"), "/c/long"},
      {TEXT("\\\\.\\pipe\\x"), ""},
      {TEXT("\\\\server\\share\\f"), ""},
      {TEXT("C:\\a<b"), ""},
      {TEXT("C:\\dir\\NUL.txt"), ""},
      {TEXT("C:\\dir\\NUL .txt"), ""},  // blanks before the dot still name the device
      // Drive letters: a to z either way; any other character before the colon is refused.
      {TEXT("a:\\f"), "/a/f"},
      {TEXT("z:\\f"), "/z/f"},
      {TEXT("A:\\f"), "/a/f"},
      {TEXT("Z:\\f"), "/z/f"},
      {TEXT("`:\\f"), ""},
      {TEXT("{:\\f"), ""},
      {TEXT("@:\\f"), ""},
      {TEXT("[:\\f"), ""},
      {TEXT("1:"), ""},
  };
  for (const auto& c : cases) {
    std::string got = winsys::sim::HostPath(c.windows);
    EXPECT_EQ(got, c.host.empty() ? "" : root + c.host) << c.host;
  }
}

TEST(Paths, RefusedPathsSayWhy) {
  struct Case {
    const WCHAR* path;
    DWORD error;
  } const cases[] = {
      {TEXT("\\\\server\\share\\f.txt"), ERROR_BAD_NETPATH},
      {TEXT("//server/share/f.txt"), ERROR_BAD_NETPATH},
      {TEXT("1:\\f.txt"), ERROR_INVALID_NAME},
      {TEXT("C:\\a<b.txt"), ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    HANDLE h = CreateFileW(c.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << winsys::sim::HostPath(c.path);
  }
}

TEST(Paths, ComponentsMatchWithoutCase) {
  std::string root = winsys::sim::Root();
  std::filesystem::create_directories(root + "/c/Driver/X64");
  std::ofstream(root + "/c/Driver/X64/Model.DDD") << "x";
  EXPECT_EQ(winsys::sim::HostPath(TEXT("C:\\DRIVER\\x64\\model.ddd")), root + "/c/Driver/X64/Model.DDD");
  EXPECT_EQ(winsys::sim::HostPath(TEXT("C:\\driver\\x64\\New.txt")), root + "/c/Driver/X64/New.txt");
}

TEST(Paths, PosixAbsolutePathsPassThrough) {
  EXPECT_EQ(winsys::sim::HostPath(TEXT("/usr/share/x")), "/usr/share/x");
}

TEST(Paths, ResetGivesAFreshRoot) {
  std::string first = winsys::sim::Root();
  std::ofstream(first + "/c/left.txt") << "x";
  winsys::sim::Reset();
  EXPECT_FALSE(std::filesystem::exists(winsys::sim::Root() + "/c/left.txt"));
}

}  // namespace
