// The spool temp file: where it is made (and where it is not), its reads and
// writes around the high-water mark, the retry question of a failed write,
// and the registry listing with the clean-up of files that jobs left behind.
#include <algorithm>
#include <cstring>

#include "spool_fixture.h"

namespace {

namespace sim = winsys::sim;

using SpoolTempFileTest = SpoolTest;

TEST_F(SpoolTempFileTest, CreatedInTheTempFolderAndListed) {
  SpoolTempFile f;
  spl_Init(&f, 0, owner_);
  EXPECT_EQ(spl_IsOpen(&f), -1);
  SYSTEMTIME when{2026, 3, 6, 7, 9, 5, 4, 0};
  sim::SetVirtualClock(when);
  ASSERT_EQ(spl_Create(&f), 0);
  std::u16string name = f.name;
  EXPECT_EQ(name.rfind(u"C:\\Windows\\Temp\\QVP", 0), 0u);
  EXPECT_EQ(spl_IsOpen(&f), 1);
  std::u16string key = name;
  std::replace(key.begin(), key.end(), u'\\', u'/');
  EXPECT_EQ(Listed(SPL_DEFAULT_REGISTRY_BASE), std::vector<std::u16string>{key});
  WCHAR stamp[64] = {};
  LONG size = sizeof stamp;
  std::u16string entry = std::u16string(SPL_DEFAULT_REGISTRY_BASE) + u"TempFile\\" + key;
  ASSERT_EQ(RegQueryValueW(HKEY_LOCAL_MACHINE, entry.c_str(), stamp, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(stamp), u"[2026,03/07,09:05:04]");
  // A second create replaces the first file.
  ASSERT_EQ(spl_Write(&f, "abc", 3), 3);
  ASSERT_EQ(spl_Create(&f), 0);
  EXPECT_EQ(spl_GetSize(&f), 0);
  EXPECT_EQ(Listed(SPL_DEFAULT_REGISTRY_BASE).size(), 1u);
  EXPECT_EQ(TempFilesLeft().size(), 1u);
  EXPECT_EQ(spl_Delete(&f), 0);
  EXPECT_EQ(spl_Delete(&f), 0);  // nothing left to delete

  spl_SetRegistryBase(kOtherBase);
  ASSERT_EQ(spl_Create(&f), 0);
  EXPECT_EQ(Listed(kOtherBase).size(), 1u);
  EXPECT_EQ(spl_Delete(&f), 0);
}

TEST_F(SpoolTempFileTest, NoUsableTempFolderFailsWithoutFallingBack) {
  OutputChannel* ch = OpenChannel();
  // Creating a file in the temp folder fails: no other folder is tried, no
  // fixed name is taken.
  sim::FailCall("file.create_for_write", ERROR_ACCESS_DENIED, sim::kAlways);
  EXPECT_EQ(chn_BeginExtent(ch, 0, kPageInfoRecordSize, 80), -1);
  EXPECT_EQ(ch->pageInfo.records, nullptr);
  EXPECT_FALSE(chn_IsStoreUsable(ch));
  sim::ClearFaults();
  for (const WCHAR* path : {TEXT("C:\\qvqrm.tmp"), TEXT("C:\\Windows"), TEXT("C:\\Windows\\System32"), TEXT("C:\\")}) {
    WIN32_FIND_DATAW found;
    std::u16string pattern = std::u16string(path) + u"\\QVP*";
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
  EXPECT_EQ(GetFileAttributesW(TEXT("C:\\qvqrm.tmp")), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SpoolTempFileTest, ReadsAndSeeksStayBelowTheHighWaterMark) {
  SpoolTempFile f;
  spl_Init(&f, 0, owner_);
  EXPECT_EQ(spl_Write(&f, "x", 1), -1);  // no file
  EXPECT_EQ(spl_GetSize(&f), -1);
  ASSERT_EQ(spl_Create(&f), 0);
  EXPECT_EQ(spl_Write(&f, nullptr, 1), -1);
  EXPECT_EQ(spl_Write(&f, nullptr, 0), 0);
  ASSERT_EQ(spl_Write(&f, "0123456789", 10), 10);
  EXPECT_EQ(spl_GetSize(&f), 10);
  char buffer[16] = {};
  struct Case {
    uint32_t at, n;
    int64_t result;
  };
  const Case reads[] = {{0, 10, 10}, {4, 6, 6}, {4, 7, -1}, {10, 0, 0}, {10, 1, -1}, {9, 1, 1}};
  for (const auto& c : reads) {
    SCOPED_TRACE(testing::Message() << c.at << "+" << c.n);
    ASSERT_EQ(spl_Seek(&f, c.at), c.at);
    EXPECT_EQ(spl_Read(&f, buffer, c.n), c.result);
  }
  EXPECT_EQ(spl_Seek(&f, 11), -1);
  EXPECT_EQ(spl_Seek(&f, 10), 10);
  // Writing inside the file keeps the high-water mark.
  ASSERT_EQ(spl_Seek(&f, 2), 2);
  ASSERT_EQ(spl_Write(&f, "ab", 2), 2);
  EXPECT_EQ(spl_GetSize(&f), 10);
  EXPECT_EQ(spl_SeekEnd(&f), 10);
  ASSERT_EQ(spl_Seek(&f, 0), 0);
  ASSERT_EQ(spl_Read(&f, buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "01ab456789");
  EXPECT_EQ(spl_Delete(&f), 0);
}

TEST_F(SpoolTempFileTest, FailedWriteAsksAndCancelEndsTheFile) {
  struct Case {
    const char* name;
    int answer;
    int64_t result;
  };
  const Case cases[] = {{"OK retries", IDOK, 6}, {"Cancel gives up", IDCANCEL, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTempFile f;
    spl_Init(&f, 0, owner_);
    ASSERT_EQ(spl_Create(&f), 0);
    ASSERT_EQ(spl_Write(&f, "abc", 3), 3);
    sim::FailCall("file.write", ERROR_DISK_FULL);
    sim::ScriptMessageBoxes({c.answer});
    EXPECT_EQ(spl_Write(&f, "defghi", 6), c.result);
    auto box = sim::MessageBoxLog();
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].caption, u"Print Error");
    EXPECT_EQ(box[0].text, u"Spool file full on C: (100%)");
    EXPECT_EQ(box[0].flags, 0x10041u);
    char buffer[16] = {};
    if (c.answer == IDOK) {
      // The bytes are in the file once, after what was there.
      EXPECT_EQ(spl_GetSize(&f), 9);
      ASSERT_EQ(spl_Seek(&f, 0), 0);
      EXPECT_EQ(spl_Read(&f, buffer, 9), 9);
      EXPECT_EQ(std::string(buffer), "abcdefghi");
    } else {
      // Every later use of the file fails.
      EXPECT_EQ(spl_IsOpen(&f), -1);
      f.position = 0;  // even below the high-water mark
      EXPECT_EQ(spl_Read(&f, buffer, 1), -1);
      EXPECT_EQ(spl_Write(&f, "x", 1), -1);
      EXPECT_EQ(spl_Seek(&f, 0), -1);
      EXPECT_EQ(spl_Read(&f, buffer, 1), -1);
      EXPECT_EQ(spl_SeekEnd(&f), -1);
    }
    EXPECT_EQ(spl_Delete(&f), 0);
    NextCase();
  }
}

TEST_F(SpoolTempFileTest, BuiltInRetryTextWithoutTheResourceString) {
  struct Case {
    const WCHAR* name;
    const char16_t* drive;
  };
  const Case cases[] = {{TEXT("a:\\QVP1.tmp"), u"A"}, {TEXT("z:\\spool\\QVP1.tmp"), u"Z"},
                        {TEXT("\\\\server\\QVP1.tmp"), u" "}};
  for (const auto& c : cases) {
    SpoolTempFile f;
    spl_Init(&f, 0, nullptr);
    lstrcpyW(f.name, c.name);
    sim::ScriptMessageBoxes({IDCANCEL});
    EXPECT_EQ(spl_AskRetry(&f), IDCANCEL);
    auto box = sim::MessageBoxLog();
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].caption, u"Error");
    EXPECT_EQ(box[0].text, u"Unable to write to print file. \nCheck that you have sufficient disk space on " +
                               std::u16string(c.drive) +
                               u" drive. \n\nClick \"OK\" to try again or \n\"Cancel\" to stop printing.");
    NextCase();
  }
}

TEST_F(SpoolTempFileTest, FileWrappersRefuseBadArguments) {
  DWORD count = 7;
  BYTE byte = 0;
  EXPECT_FALSE(prn_Write(nullptr, "x", 1, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(prn_Write(printer_, nullptr, 1, &count));
  EXPECT_TRUE(prn_Write(printer_, nullptr, 0, &count));
  EXPECT_EQ(count, 0u);
  WCHAR path[kFilPathChars];
  ASSERT_EQ(fil_MakeTempNameDefault(path), 1);
  HANDLE f = fil_Create(path, kFilCreate);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fil_Write(f, nullptr, 1, &count));
  EXPECT_TRUE(fil_Write(f, nullptr, 0, &count));
  EXPECT_TRUE(fil_Write(f, "y", 1, &count));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(fil_Seek(f, 0), 0);
  EXPECT_FALSE(fil_Read(f, nullptr, 1, &count));
  EXPECT_TRUE(fil_Read(f, &byte, 1, &count));
  EXPECT_EQ(byte, 'y');
  EXPECT_FALSE(fil_Write(INVALID_HANDLE_VALUE, "y", 1, &count));
  EXPECT_FALSE(fil_Read(INVALID_HANDLE_VALUE, &byte, 1, &count));
  EXPECT_EQ(fil_Seek(INVALID_HANDLE_VALUE, 0), -1);
  EXPECT_EQ(fil_SeekEnd(INVALID_HANDLE_VALUE, 0), -1);
  EXPECT_EQ(fil_Create(nullptr, kFilCreate), INVALID_HANDLE_VALUE);
  fil_Close(f);
  EXPECT_TRUE(fil_Delete(path));
}

TEST_F(SpoolTempFileTest, StaleFilesAreCleanedUpAtTheNextJobStart) {
  // Three files left listed by jobs that died: one gone, one deletable, one
  // still held open by a running job.
  auto list = [](const WCHAR* path) { ASSERT_EQ(spl_RegisterTempFile(path), 0); };
  auto make = [](const WCHAR* path) {
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    return h;
  };
  const WCHAR* gone = TEXT("C:\\Windows\\Temp\\QVP1.tmp");
  const WCHAR* left = TEXT("C:\\Windows\\Temp\\QVP2.tmp");
  const WCHAR* held = TEXT("C:\\Windows\\Temp\\QVP3.tmp");
  list(gone);
  list(left);
  list(held);
  CloseHandle(make(left));
  HANDLE running = make(held);

  OpenChannel();  // a job starts
  EXPECT_EQ(Listed(SPL_DEFAULT_REGISTRY_BASE), std::vector<std::u16string>{u"C:/Windows/Temp/QVP3.tmp"});
  EXPECT_EQ(TempFilesLeft(), std::vector<std::u16string>{u"QVP3.tmp"});

  CloseHandle(running);  // that job died without deleting its file
  EXPECT_EQ(spl_DeleteStaleTempFiles(), 0);
  EXPECT_TRUE(Listed(SPL_DEFAULT_REGISTRY_BASE).empty());
  EXPECT_TRUE(TempFilesLeft().empty());
  // No listing at all, or one whose key cannot be deleted.
  EXPECT_EQ(spl_DeleteStaleTempFiles(), 0);
  list(gone);
  sim::FailCall("registry.write", ERROR_ACCESS_DENIED);
  EXPECT_EQ(spl_DeleteStaleTempFiles(), -1);
  EXPECT_EQ(spl_DeleteStaleTempFiles(), 0);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\NORVELTA\\QRM Printer Driver\\TempFile"));
  EXPECT_EQ(spl_DeleteStaleTempFiles(), -1);
}

TEST_F(SpoolTempFileTest, AnExtentLeftOpenIsDeletedAtResetAndDestroy) {
  struct Case {
    const char* name;
    int (*end)(OutputChannel*);
  };
  const Case cases[] = {{"reset", &chn_Reset},
                        {"destroy", [](OutputChannel* ch) { return chn_Destroy(ch); }},
                        {"next job start", [](OutputChannel* ch) {
                           return chn_OpenPrinter(ch, ch->spooler, nullptr, nullptr, nullptr);
                         }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputChannel* ch = OpenChannel();
    ASSERT_EQ(chn_BeginExtent(ch, 0, kPageInfoRecordSize, 80), 0);
    ASSERT_EQ(chn_BeginSide(ch, 0), 0);
    ASSERT_EQ(chn_Write(ch, 3, "rec"), 3);
    EXPECT_EQ(TempFilesLeft().size(), 1u);
    EXPECT_EQ(c.end(ch), 0);
    if (c.end == &chn_Reset) {
      EXPECT_FALSE(chn_IsStoreUsable(ch));
      EXPECT_EQ(ch->pageInfo.records, nullptr);
    }
    if (std::string(c.name) == "destroy") channel_ = nullptr;
    EXPECT_TRUE(TempFilesLeft().empty());
    EXPECT_TRUE(Listed(SPL_DEFAULT_REGISTRY_BASE).empty());
    NextCase();
  }
}

// Without the temp folder's path no file is made: not in another folder, not
// under a fixed name, and nothing is listed for the clean-up.
TEST_F(SpoolTempFileTest, NoTempPathMakesNoFile) {
  WCHAR path[kFilPathChars] = {u'x', 0};
  sim::FailCall("GetTempPathW", ERROR_ACCESS_DENIED, sim::kAlways);
  EXPECT_EQ(fil_MakeTempNameDefault(path), 0);
  EXPECT_EQ(path[0], 0);
  SpoolTempFile f;
  spl_Init(&f, 0, owner_);
  EXPECT_EQ(spl_Create(&f), -1);
  EXPECT_EQ(spl_IsOpen(&f), -1);
  EXPECT_EQ(f.name[0], 0);
  OutputChannel* ch = OpenChannel();
  EXPECT_EQ(chn_BeginExtent(ch, 0, kPageInfoRecordSize, 80), -1);
  EXPECT_FALSE(chn_IsStoreUsable(ch));
  sim::ClearFaults();
  EXPECT_TRUE(TempFilesLeft().empty());
  EXPECT_TRUE(Listed(SPL_DEFAULT_REGISTRY_BASE).empty());
  EXPECT_EQ(GetFileAttributesW(TEXT("C:\\qvqrm.tmp")), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
