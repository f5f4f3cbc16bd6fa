// The output channel: gathering small writes, WritePrinter in bounded pieces
// with every lost byte reported, the file copy with its retry question, the
// second RAW job of a fax destination, and the channel's modes.
#include <algorithm>
#include <cstring>

#include "spool_fixture.h"

namespace {

namespace sim = winsys::sim;

using OutputChannelTest = SpoolTest;

TEST_F(OutputChannelTest, SmallWritesAreGatheredLargeOnesGoOutDirectly) {
  struct Case {
    const char* name;
    std::vector<uint32_t> writes;
    std::vector<DWORD> beforeClose;  // WritePrinter calls made by the writes
    std::vector<DWORD> afterClose;   // and by the final flush
  };
  const Case cases[] = {
      {"2048 stays in the buffer", {2048}, {}, {2048}},
      {"2049 goes out directly", {2049}, {2049}, {}},
      {"the buffer fills to exactly 2048", {1000, 1048}, {}, {2048}},
      {"a write that overflows flushes first", {1000, 1049}, {1000, 1049}, {}},
      {"small writes after a direct one", {3000, 10, 20}, {3000}, {30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputChannel* ch = OpenChannel();
    std::string sent;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      std::string bytes = Pattern(c.writes[i], static_cast<unsigned>(i));
      EXPECT_EQ(chn_Write(ch, c.writes[i], bytes.data()), c.writes[i]);
      sent += bytes;
    }
    EXPECT_EQ(WriteSizes(DcJob()), c.beforeClose);
    EXPECT_EQ(chn_Close(ch, 1), 0);
    std::vector<DWORD> all = c.beforeClose;
    all.insert(all.end(), c.afterClose.begin(), c.afterClose.end());
    EXPECT_EQ(WriteSizes(DcJob()), all);
    EXPECT_EQ(AsString(DcJob().bytes), sent);
    EXPECT_TRUE(DcJob().spooling);  // the DC's job is GDI's to end
    NextCase();
  }
}

TEST_F(OutputChannelTest, LongWritesGoOutInPiecesOfAMillionBytes) {
  OutputChannel* ch = OpenChannel();
  std::string bytes = Pattern(2500000);
  EXPECT_EQ(chn_Write(ch, 2500000, bytes.data()), 2500000);
  EXPECT_EQ(WriteSizes(DcJob()), (std::vector<DWORD>{1000000, 1000000, 500000}));
  EXPECT_EQ(AsString(DcJob().bytes), bytes);
}

TEST_F(OutputChannelTest, LostBytesFailTheWrite) {
  // Each case scripts the WritePrinter answers of one 2,500,000-byte write
  // (or of a 100-byte flush) and names the calls that must have been made.
  struct Case {
    const char* name;
    uint32_t length;
    std::vector<sim::WriteAnswer> answers;
    std::vector<DWORD> calls;
    int64_t result;
  };
  const Case cases[] = {
      {"a short first piece stops the write", 2500000, {{999999, 0}}, {1000000}, -1},
      {"a failed second piece", 2500000, {{}, {0, ERROR_NOT_READY}}, {1000000, 1000000}, -1},
      {"a short last piece", 2500000, {{}, {}, {499999, 0}}, {1000000, 1000000, 500000}, -1},
      {"a last piece taken whole", 2500000, {{}, {}, {500000, 0}}, {1000000, 1000000, 500000}, 2500000},
      {"a short flush of the buffer", 100, {{99, 0}}, {100}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputChannel* ch = OpenChannel();
    ASSERT_TRUE(sim::ScriptWritePrinter(kPrinter, c.answers));
    std::string bytes = Pattern(c.length);
    int64_t result = chn_Write(ch, c.length, bytes.data());
    if (c.length <= kChannelBufferSize) {
      EXPECT_EQ(result, c.length);
      result = chn_Flush(ch) == 0 ? int64_t{c.length} : int64_t{-1};
      EXPECT_EQ(ch->buffered, 0u);  // emptied whatever happened
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(WriteSizes(DcJob()), c.calls);
    NextCase();
  }
}

TEST_F(OutputChannelTest, NothingWrittenOutOfOrderAfterAFailedFlush) {
  OutputChannel* ch = OpenChannel();
  ASSERT_EQ(chn_Write(ch, 5, "head."), 5);
  sim::FailCall("WritePrinter", ERROR_NOT_READY);
  std::string big = Pattern(4096);
  EXPECT_EQ(chn_Write(ch, 4096, big.data()), -1);
  EXPECT_TRUE(DcJob().bytes.empty());
}

TEST_F(OutputChannelTest, CopyFileRetriesWhatWasNotWrittenOrGivesUp) {
  const WCHAR* kCopy = TEXT("C:\\Copies\\job.nrk");
  ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Copies"), nullptr));
  struct Case {
    const char* name;
    uint32_t length;  // buffered (flush path) or direct
    int answer;
    int flush;           // result of chn_Flush / chn_Write (-1 or 0)
    size_t copyBytes;    // what the copy file holds afterwards
  };
  const Case cases[] = {
      {"buffered, OK", 300, IDOK, 0, 300},
      {"buffered, Cancel", 300, IDCANCEL, -1, 0},
      {"direct, OK", 5000, IDOK, 0, 5000},
      {"direct, Cancel", 5000, IDCANCEL, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputChannel* ch = OpenChannel();
    ch->messageId = IDS_COPY_WRITE_FAILED;
    ASSERT_EQ(chn_AddFileCopy(ch, kCopy), 0);
    EXPECT_EQ(ch->mode, kChannelPrinterCopy);
    std::string bytes = Pattern(c.length);
    sim::FailCall("file.write", ERROR_DISK_FULL);
    sim::ScriptMessageBoxes({c.answer});
    int result;
    if (c.length <= kChannelBufferSize) {
      ASSERT_EQ(chn_Write(ch, c.length, bytes.data()), c.length);
      result = chn_Flush(ch);
      EXPECT_EQ(ch->buffered, 0u);
    } else {
      result = chn_Write(ch, c.length, bytes.data()) == c.length ? 0 : -1;
    }
    EXPECT_EQ(result, c.flush);
    auto box = sim::MessageBoxLog();
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].caption, u"Print Error");
    EXPECT_EQ(box[0].text, u"Cannot write the copy.");
    EXPECT_EQ(box[0].flags, 0x10041u);
    EXPECT_EQ(chn_EndFileCopy(ch), 0);
    EXPECT_EQ(ch->mode, kChannelPrinter);
    EXPECT_EQ(ReadFileText(kCopy), bytes.substr(0, c.copyBytes));
    EXPECT_EQ(AsString(DcJob().bytes), bytes);  // the printer has every byte either way
    NextCase();
    ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Copies"), nullptr));
  }
}

TEST_F(OutputChannelTest, FileModeWritesOnlyToTheFileAndReportsItsEnd) {
  const WCHAR* kPath = TEXT("C:\\out.prn");
  OutputChannel* ch = OpenChannel();
  int64_t position = -5;
  ASSERT_EQ(chn_OpenFile(ch, kPath, &position, 1), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(chn_Write(ch, 3, "abc"), 3);
  int64_t end = 0;
  EXPECT_EQ(chn_CloseFile(ch, &end), 0);
  EXPECT_EQ(end, 3);
  ASSERT_EQ(chn_OpenFile(ch, kPath, &position, 0), 0);  // appends
  EXPECT_EQ(position, 3);
  EXPECT_EQ(chn_Write(ch, 2, "de"), 2);
  ASSERT_EQ(chn_SetMode(ch, kChannelFileOther), 0);  // the other file mode writes the same way
  EXPECT_EQ(chn_Write(ch, 3000, Pattern(3000).data()), 3000);
  ASSERT_EQ(chn_SetMode(ch, kChannelFile), 0);
  EXPECT_EQ(chn_Close(ch, 1), 0);  // closes the file too
  EXPECT_EQ(ReadFileText(kPath), "abcde" + Pattern(3000));
  EXPECT_TRUE(DcJob().bytes.empty());
  EXPECT_EQ(chn_OpenFile(ch, TEXT("C:\\missing\\x.prn"), &position, 0), -1);
  EXPECT_EQ(chn_AddFileCopy(ch, kPath), -1);  // only from printer mode
}

TEST_F(OutputChannelTest, ModesAndArgumentsRefused) {
  OutputChannel* ch = chn_Create(owner_);
  channel_ = ch;
  EXPECT_EQ(chn_Write(ch, 1, "x"), -1);  // closed
  EXPECT_EQ(chn_Flush(ch), -1);
  EXPECT_EQ(chn_Close(ch, 1), -1);  // no handle
  EXPECT_FALSE(chn_IsOpen(ch));
  EXPECT_EQ(chn_OpenPrinter(ch, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(ch->mode, kChannelClosed);
  ASSERT_EQ(chn_OpenPrinter(ch, printer_, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(chn_IsOpen(ch));
  EXPECT_EQ(chn_Write(ch, 0, nullptr), 0);
  EXPECT_EQ(chn_Write(ch, 1, nullptr), -1);
  EXPECT_EQ(chn_SetMode(ch, 6), -1);
  EXPECT_EQ(chn_SetMode(ch, -1), -1);
  EXPECT_EQ(ch->mode, kChannelPrinter);
  ch->mode = 6;
  EXPECT_EQ(chn_Write(ch, 1, "x"), -1);
  ch->mode = kChannelPrinter;
}

TEST_F(OutputChannelTest, RawJobOfAFaxDestination) {
  OutputChannel* ch = OpenChannel();
  ASSERT_EQ(chn_Write(ch, 4, "dst1"), 4);
  ASSERT_EQ(chn_Close(ch, 1), 0);
  std::u16string longName(300, u'n');
  ASSERT_EQ(chn_OpenRawJob(ch, printer_, nullptr, longName.c_str(), nullptr), 0);
  EXPECT_NE(ch->spooler, printer_);
  ASSERT_EQ(chn_Write(ch, 4, "dst2"), 4);
  EXPECT_EQ(chn_CloseRawJob(ch, 1), 0);
  EXPECT_EQ(ch->mode, kChannelClosed);
  EXPECT_EQ(sim::OpenPrinterHandles(), 1u);

  auto jobs = sim::Jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(AsString(jobs[0].bytes), "dst1");
  const auto& raw = jobs[1];
  EXPECT_EQ(AsString(raw.bytes), "dst2");
  EXPECT_EQ(raw.datatype, u"RAW");
  EXPECT_EQ(raw.document, longName.substr(0, 256));
  std::vector<std::string> calls;
  for (const auto& c : raw.calls) calls.push_back(c.function);
  EXPECT_EQ(calls, (std::vector<std::string>{"StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                                             "EndPagePrinter", "EndDocPrinter"}));
  EXPECT_FALSE(raw.spooling);
}

TEST_F(OutputChannelTest, RawJobThatCannotStartLeavesNothingOpen) {
  struct Case {
    const char* failing;
    size_t jobs;  // jobs the spooler saw (the DC's own included)
  };
  const Case cases[] = {{"OpenPrinterW", 1}, {"StartDocPrinterW", 1}, {"StartPagePrinter", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    OutputChannel* ch = OpenChannel();
    sim::FailCall(c.failing, ERROR_ACCESS_DENIED);
    EXPECT_EQ(chn_OpenRawJob(ch, printer_, nullptr, TEXT("fax"), nullptr), -1);
    EXPECT_EQ(ch->mode, kChannelClosed);
    EXPECT_FALSE(chn_IsOpen(ch));
    EXPECT_EQ(sim::OpenPrinterHandles(), 1u);
    auto jobs = sim::Jobs(kPrinter);
    ASSERT_EQ(jobs.size(), c.jobs);
    if (c.jobs == 2) {
      EXPECT_TRUE(jobs[1].aborted);
    }
    NextCase();
  }
}

TEST_F(OutputChannelTest, RawJobOnAPrinterHandleThatIsNoneFails) {
  OutputChannel* ch = OpenChannel();
  EXPECT_EQ(chn_OpenRawJob(ch, reinterpret_cast<HANDLE>(0x4321), nullptr, TEXT("fax"), nullptr), -1);
  EXPECT_EQ(chn_CloseRawJob(ch, 1), -1);
}

}  // namespace
