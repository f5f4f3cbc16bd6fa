// The inserted file: the cover template copied into a running job, reading
// it in pieces, and the name of the file of the cover's file-name record.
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

}  // namespace
