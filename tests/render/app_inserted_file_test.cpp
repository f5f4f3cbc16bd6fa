// The inserted file: the cover template copied into a running job, reading
// it in pieces, the name of the file of the cover's file-name record; and
// where the tiles of a poster page land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_pdev_fixture.h"
#include "core/settings_model.h"
#include "render/job/inserted_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
  return b;
}

bool WriteWholeFile(const std::u16string& path, const Bytes& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(f);
  return ok;
}

class InsertedFile : public AppPdev {
 protected:
  void SetName(const std::u16string& path) {
    const WCHAR* value = path.c_str();
    DeviceBuffer device{};
    ASSERT_EQ(1, ddm_StoreValue(1830, &pdev->settings, &device, -1, DDMTYPE_STRING, &value));
  }
  std::u16string Template() const { return printer.driverFolder + u"VMZ220B.CVR"; }
};

TEST_F(InsertedFile, TheCoverTemplateIsCopiedIntoTheJobUnread) {
  // Larger than two portions, and not a multiple of a read piece.
  const Bytes bytes = Pattern(2 * kInsertedPortion + 777);
  ASSERT_TRUE(WriteWholeFile(Template(), bytes));
  ASSERT_NE(nullptr, Enable({{270, 2}}));
  ASSERT_TRUE(StartDocument());
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  ASSERT_EQ(0, ins_CopyToJob(pdev));
  ASSERT_TRUE(EndDocument());
  const std::string job = JobBytes();
  EXPECT_NE(std::string::npos, job.find(std::string(bytes.begin(), bytes.end())));
  // The template was closed: it can be opened unshared again.
  HANDLE again = ins_OpenFile(pdev);
  ASSERT_NE(INVALID_HANDLE_VALUE, again);
  EXPECT_TRUE(CloseHandle(again));
}

TEST_F(InsertedFile, AMissingTemplateIsAFailure) {
  ASSERT_NE(nullptr, Enable());
  EXPECT_EQ(INVALID_HANDLE_VALUE, ins_OpenFile(pdev));
  EXPECT_EQ(INVALID_HANDLE_VALUE, ins_OpenFile(nullptr));
  EXPECT_EQ(-1, ins_CopyToJob(pdev));  // no job either
}

TEST_F(InsertedFile, ReadingInPiecesLeavesTheHandleToTheCaller) {
  const std::u16string path = u"C:\\Temp\\inserted.bin";
  CreateDirectoryW(u"C:\\Temp", nullptr);
  const Bytes bytes = Pattern(1300);
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  Bytes got(0x10000);
  EXPECT_EQ(-1, ins_Read(f, 0x10000, got.data()));
  EXPECT_EQ(-1, ins_Read(f, 10, nullptr));
  EXPECT_EQ(1000, ins_Read(f, 1000, got.data()));
  EXPECT_EQ(300, ins_Read(f, 0xFFFF, got.data() + 1000));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
  // At the end nothing is read, and the handle is still the caller's.
  EXPECT_EQ(0, ins_Read(f, 512, got.data()));
  EXPECT_TRUE(CloseHandle(f));
  // A read error is -1, and the handle stays open as well.
  HANDLE w = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, w);
  EXPECT_EQ(-1, ins_Read(w, 10, got.data()));
  EXPECT_TRUE(CloseHandle(w));
  EXPECT_EQ(-1, ins_Read(INVALID_HANDLE_VALUE, 10, got.data()));
}

TEST_F(InsertedFile, TheNameWithoutFolderAndExtension) {
  ASSERT_NE(nullptr, Enable());
  const std::u16string longName(120, u'n');  // the setting holds 128 units
  struct Case {
    std::u16string path;
    std::u16string base;  // empty: none
    int recordSize;
  } cases[] = {
      {u"C:\\Forms\\Cover Letter.doc", u"Cover Letter", 12 + 29},
      {u"plain", u"plain", 5 + 29},
      {u"D:archive.tar.gz", u"archive.tar", 11 + 29},
      {u"\\\\server\\share\\dir.d\\noext", u"noext", 5 + 29},
      {u"C:\\Forms\\", u"", 0},
      {u"C:\\Forms\\.hidden", u"", 0},
      {u"C:\\" + longName + u".txt", longName, 120 + 29},
  };
  for (const Case& c : cases) {
    SetName(c.path);
    WCHAR* base = ins_GetNameBase(pdev);
    if (c.base.empty()) {
      EXPECT_EQ(nullptr, base);
    } else {
      ASSERT_NE(nullptr, base);
      EXPECT_EQ(c.base, std::u16string(base));
      EXPECT_EQ(512u, GlobalSize(base));
      GlobalFree(base);
    }
    EXPECT_EQ(c.recordSize, ins_GetNameRecordSize(pdev)) << c.recordSize;
  }
  SetName(u"");
  EXPECT_EQ(nullptr, ins_GetNameBase(pdev));
  EXPECT_EQ(0, ins_GetNameRecordSize(pdev));
}

TEST(PosterTiles, EachTileIsPlacedWhereTheWalkReachesIt) {
  PosterTileWalk columnFirst{};
  columnFirst.matrix = {{1, 0, 0, 1, 10, 20}};
  columnFirst.tileWidth = 100;
  columnFirst.tileHeight = 50;
  columnFirst.columns = 3;
  columnFirst.rows = 2;
  columnFirst.columnFirst = 1;
  columnFirst.columnStart = 0;
  columnFirst.columnEnd = 2;
  columnFirst.rowEnd = 1;
  columnFirst.columnStep = 1;
  columnFirst.rowStart = 0;
  columnFirst.rowStep = 1;
  // Rows first and upwards, as for a page turned the other way.
  PosterTileWalk rowsFirst = columnFirst;
  rowsFirst.columnFirst = 0;
  rowsFirst.rowStart = 1;
  rowsFirst.rowEnd = 0;
  rowsFirst.rowStep = -1;
  PosterTileWalk empty = columnFirst;
  empty.rows = 0;
  PosterTileWalk noColumns = columnFirst;
  noColumns.columns = 0;
  PosterTileWalk negative = columnFirst;
  negative.columnStart = -1;
  PosterTileWalk unreachable = columnFirst;
  unreachable.columnEnd = 1;  // the walk turns before the grid's last column
  struct Case {
    const char* what;
    const PosterTileWalk* walk;
    uint32_t tile;
    int want;
    float dx, dy;
  } cases[] = {
      {"first tile", &columnFirst, 0, 0, 10, 20},
      {"along the first row", &columnFirst, 2, 0, 10 - 200, 20},
      {"second row", &columnFirst, 4, 0, 10 - 100, 20 - 50},
      {"last tile", &columnFirst, 5, 0, 10 - 200, 20 - 50},
      {"beyond the grid", &columnFirst, 6, -1, 0, 0},
      {"rows first: the first tile is the lower row", &rowsFirst, 0, 0, 10, 20 - 50},
      {"rows first: up the first column", &rowsFirst, 1, 0, 10, 20},
      {"rows first: second column", &rowsFirst, 2, 0, 10 - 100, 20 - 50},
      {"no rows", &empty, 0, -1, 0, 0},
      {"no columns", &noColumns, 0, -1, 0, 0},
      {"a negative position", &negative, 0, -1, 0, 0},
      {"a tile the walk does not reach", &unreachable, 2, -1, 0, 0},
  };
  for (const Case& c : cases) {
    LayoutMatrix out{{9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(c.want, lay_PlaceTile(&out, *c.walk, c.tile)) << c.what;
    if (c.want != 0) continue;
    EXPECT_EQ(1, out.m[0]) << c.what;
    EXPECT_EQ(1, out.m[3]) << c.what;
    EXPECT_EQ(c.dx, out.m[4]) << c.what;
    EXPECT_EQ(c.dy, out.m[5]) << c.what;
  }
  EXPECT_EQ(-1, lay_PlaceTile(nullptr, columnFirst, 0));
}

}  // namespace
