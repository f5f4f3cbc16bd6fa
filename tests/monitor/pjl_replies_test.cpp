// The PJL reply parser: hand-written transcripts in the printer's reply
// forms, whole and split at every byte, and replies that are cut short,
// unknown or never complete.
#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

const std::string kTranscript =
    "@PJL USTATUS DEVICE\r\nCODE=10001\r\nDISPLAY=\"Ready \xE2\x9C\x93\"\r\nONLINE=TRUE\r\n\f"
    "@PJL INFO PAGECOUNT\r\nPAGECOUNT=1234\r\n\f"
    "@PJL INFO UNITSERIAL\r\nA1B2C3D9\r\n\f"
    "@PJL DINQUIRE LANG\r\nGERMAN\r\n\f"
    "@PJL ECHO 42\r\n\f"
    "@PJL INQUIRE POWERSAVETIME\r\n30\r\n\f"
    "@PJL INFO VARIABLES\r\nCOPIES=1 [2 RANGE]\r\n\t1\r\n\t999\r\n"
    "PAPERTYPE2=HEAVY [2 ENUMERATED]\r\n\tNORMAL\r\n\tHEAVY\r\n"
    "INTRAYMTDIR=LONG [2 ENUMERATED]\r\n\tSHORT\r\n\tLONG\r\n"
    "PAPERSORT=ON\r\nOUTBIN=OUTTRAY2\r\nPOWERSAVETIME2=15\r\n\f"
    "@PJL INFO CONFIG\r\nIN TRAYS [1 ENUMERATED]\r\n\tINTRAY1 MP\r\nINTRAY1TYPE=NORMAL\r\n"
    "DUPLEX\r\nOUT TRAYSOUTTRAY2 [1 ENUMERATED]\r\nMEMORY=131072\r\n\f"
    "@PJL USTATUS JOB\r\nSTART\r\nNAME=\"MSJOB 12\"\r\n\f"
    "@PJL USTATUS PAGE\r\n3\r\n\f"
    "@PJL USTATUS PAGE\r\n5\r\n\f";

class PjlRepliesTest : public StatusTest {
 protected:
  // The port as a fresh poll finds it: bins 1 to 5 of kind 3, options
  // (1001, 1001) and (8001, 8001), nothing read yet.
  void Prepare() {
    ResetTable();
    lm_SetState(port_, ST_OFFLINE);
    stv_ResetPrinterStatus(port_, FALSE);
    stv_ResetUndeterminedValues(port_, FALSE);
    lm_ClearState(port_, ST_OFFLINE);
    dev_AddOption(1001, 1001, 0, port_);
    dev_AddOption(8001, 8001, 1, port_);
    port_->utilityWrite = 1;
    port_->jobPageCount = 0;
    port_->displayLang = 0;
    std::memset(port_->unitSerial, 0, sizeof(port_->unitSerial));
  }

  // Hands the pieces to the parser the way the reading loop does: each
  // piece joined to the rest the parser kept. Returns the last result.
  int Feed(const std::vector<std::string>& pieces, DWORD* requestWord = nullptr) {
    DWORD word = 0;
    std::string kept;
    int last = -1;
    for (const std::string& piece : pieces) {
      std::string joined = kept + piece;
      kept.clear();
      // Exactly sized: a read past the text is caught.
      std::vector<char> text(joined.begin(), joined.end());
      text.push_back(0);
      size_t cursor = 0;
      while (text[cursor]) {
        last = rpl_ParseReplies(text.data(), &cursor, port_, &word, FALSE);
        if (last == 2) break;
        if (last == 1) {
          kept = text.data() + cursor;
          break;
        }
      }
    }
    if (requestWord) *requestWord = word;
    return last;
  }

  struct Outcome {
    std::map<std::string, std::vector<BYTE>> table;
    std::string unitSerial;
    WORD displayLang;
    DWORD jobPageCount;
    bool operator==(const Outcome& o) const {
      return table == o.table && unitSerial == o.unitSerial && displayLang == o.displayLang &&
             jobPageCount == o.jobPageCount;
    }
  };
  Outcome Result() const {
    return {Table(), std::string(port_->unitSerial, strnlen(port_->unitSerial, 8)), port_->displayLang,
            port_->jobPageCount};
  }
};

TEST_F(PjlRepliesTest, TranscriptGivesTheStatusValues) {
  Prepare();
  DWORD word = 0;
  EXPECT_EQ(Feed({kTranscript}, &word), 0);
  EXPECT_EQ(word & 0x80000000u, 0x80000000u);  // a variables reply ended

  std::vector<BYTE> display = Data("PrinterDisplay");
  ASSERT_EQ(display.size(), 132u);
  EXPECT_EQ(std::vector<BYTE>(display.begin(), display.begin() + 4), LittleEndian({16}));
  std::u16string shown;
  for (size_t i = 4; i < 68 && (display[i] || display[i + 1]); i += 2) shown += char16_t(display[i] | display[i + 1] << 8);
  EXPECT_EQ(shown.substr(0, 7), u"Ready V");  // the check mark becomes V

  EXPECT_EQ(U32("PageCount"), 1234u);
  EXPECT_EQ(std::string(port_->unitSerial), "A1B2C3D");  // seven characters
  EXPECT_EQ(Data("UnitSerial").size(), 32u);
  EXPECT_EQ(port_->displayLang, 3);
  EXPECT_EQ(U32("DisplayLang"), 3u);
  EXPECT_EQ(U32("OppPowerSaveTime"), 30u);
  EXPECT_EQ(U32("OppPowerSaveTime2"), 15u);
  EXPECT_EQ(U32("OppPaperType2"), 18u);
  EXPECT_TRUE(Data("OppPaperType").empty());
  EXPECT_EQ(U32("OppIntrayMTDir"), 1u);
  EXPECT_EQ(U32("OppPaperSort"), 1u);
  EXPECT_EQ(U32("OppOuttray"), 2u);
  // Configuration: the options the reply names, after (1001, 1001) and (1, 1) went.
  EXPECT_FALSE(dev_HasOption(1001, 1001, port_));
  EXPECT_TRUE(dev_HasOption(1, 1, port_));
  EXPECT_TRUE(dev_HasOption(6001, 6001, port_));
  EXPECT_TRUE(dev_HasOption(8001, 8001, port_));
  std::vector<BYTE> bins = Data("PrinterBinConfig");
  ASSERT_EQ(bins.size(), 76u);
  EXPECT_EQ(bins[16 + 2], 2);  // bin 1: NORMAL
  EXPECT_EQ(bins[28 + 2], 3);  // bin 2 untouched
  // The job: started, named by its spooler job id, five pages.
  std::vector<BYTE> job = Data("PrintingJobInfo2");
  ASSERT_EQ(job.size(), 320u);
  EXPECT_EQ(std::vector<BYTE>(job.begin() + 288, job.begin() + 296), LittleEndian({12, 5}));
  EXPECT_EQ(stv_Find("PrintingJobInfo2", port_)->flags, 0x102u);
  EXPECT_EQ(port_->jobPageCount, 5u);
}

TEST_F(PjlRepliesTest, TranscriptSplitAnywhereGivesTheSameTable) {
  Prepare();
  ASSERT_EQ(Feed({kTranscript}), 0);
  const Outcome whole = Result();
  for (size_t at = 0; at <= kTranscript.size(); ++at) {
    Prepare();
    Feed({kTranscript.substr(0, at), kTranscript.substr(at)});
    ASSERT_TRUE(Result() == whole) << "split at " << at;
  }
}

TEST_F(PjlRepliesTest, RepliesCutShortOrUnknown) {
  const std::string device = "@PJL USTATUS DEVICE\r\nCODE=10001\r\nDISPLAY=\"Paper out\"\r\nONLINE=TRUE\r\n\f";
  // Cut in the DISPLAY line: incomplete; the rest completes it.
  Prepare();
  EXPECT_EQ(Feed({device.substr(0, 40)}), 1);
  EXPECT_TRUE(Data("PrinterDisplay").size() == 132u && Data("PrinterDisplay")[4] == 0);
  Prepare();
  EXPECT_EQ(Feed({device.substr(0, 40), device.substr(40)}), 0);
  EXPECT_EQ(Data("PrinterDisplay")[4], 'P');

  // A reply no command knows is skipped up to its form feed.
  Prepare();
  EXPECT_EQ(Feed({"@PJL ECHO\r\nanything\r\n\f@PJL INFO PAGECOUNT\r\nPAGECOUNT=9\r\n\f"}), 0);
  EXPECT_EQ(U32("PageCount"), 9u);
  EXPECT_EQ(Feed({"garbage without end", "more\f@PJL INFO PAGECOUNT\r\nPAGECOUNT=8\r\n\f"}), 0);
  EXPECT_EQ(U32("PageCount"), 8u);
}

TEST_F(PjlRepliesTest, ReplyThatNeverGrowsIsAbandonedAtTheThirdCall) {
  Prepare();
  const std::string stuck = "@PJL USTATUS DEVICE\r\nCODE=1";
  DWORD word = 0;
  std::vector<char> text(stuck.begin(), stuck.end());
  text.push_back(0);
  size_t cursor = 0;
  EXPECT_EQ(rpl_ParseReplies(text.data(), &cursor, port_, &word, FALSE), 1);
  std::string rest = text.data() + cursor;
  EXPECT_EQ(rest, "CODE=1");
  for (int call = 2; call <= 3; ++call) {
    std::vector<char> again(rest.begin(), rest.end());
    again.push_back(0);
    cursor = 0;
    EXPECT_EQ(rpl_ParseReplies(again.data(), &cursor, port_, &word, FALSE), 1) << call;
    EXPECT_EQ(cursor, call == 3 ? rest.size() : 0u) << call;  // the third call throws it away
  }
  // What follows up to the form feed belongs to the abandoned reply.
  EXPECT_EQ(Feed({"0001\r\nDISPLAY=\"X\"\r\n\f@PJL INFO PAGECOUNT\r\nPAGECOUNT=7\r\n\f"}), 0);
  EXPECT_EQ(Data("PrinterDisplay")[4], 0);
  EXPECT_EQ(U32("PageCount"), 7u);
}

// The fixed skips and cuts of the reply forms stay inside their line.
TEST_F(PjlRepliesTest, ShortLinesAreReadWithinTheLine) {
  struct Case {
    std::string reply;
    const char* value;  // a value that must stay without data, or NULL
    std::string unitSerial;
    WORD lang;
  };
  const Case cases[] = {
      {"@PJL INFO PAGECOUNT\r\n12\r\n\f", "PageCount", "", 0},
      {"@PJL INFO PAGECOUNT\r\nPAGECOUNT\r\n\f", "PageCount", "", 0},
      {"@PJL INFO UNITSERIAL\r\nAB\r\n\f", nullptr, "AB", 0},
      {"@PJL INFO UNITSERIAL\r\n\r\n\f", nullptr, "", 0},
      {"@PJL DINQUIRE LANG\r\nDUTCH\r\n\f", nullptr, "", 7},
      {"@PJL DINQUIRE LANG\r\nDUT\r\n\f", nullptr, "", 0},
      {"@PJL INFO CONFIG\r\nINTRAY1\r\nINTRAY2TY\r\n\f", nullptr, "", 0},
      {"@PJL INFO VARIABLES\r\nPAPERTYPE\r\nPOWERSAVETIME\r\nINTRAYMTDIR\r\n\f", "OppPaperType", "", 0},
      {"@PJL INQUIRE POWERSAVETIME\r\n\f", nullptr, "", 0},
      {"@PJL USTATUS DEVICE\r\nDISPLAY=\r\n\f", nullptr, "", 0},
      {"@PJL USTATUS JOB\r\nNAME=\"MSJOB \r\n\f", nullptr, "", 0},
  };
  for (const Case& c : cases) {
    Prepare();
    std::vector<BYTE> bins = Data("PrinterBinConfig");
    EXPECT_EQ(Feed({c.reply}), 0) << c.reply;
    if (c.value) { EXPECT_TRUE(Data(c.value).empty()) << c.reply; }
    EXPECT_EQ(std::string(port_->unitSerial, strnlen(port_->unitSerial, 8)), c.unitSerial) << c.reply;
    EXPECT_EQ(port_->displayLang, c.lang) << c.reply;
    EXPECT_EQ(Data("PrinterBinConfig"), bins) << c.reply;
  }
}

TEST_F(PjlRepliesTest, JobNamedByItsControlIdAndPublished) {
  ManagerNode* node = Connect();
  port_->modelMask = kSupportedModelBit;
  Prepare();
  lm_AddJobRecord(21, port_);
  ASSERT_NE(port_->jobHead, nullptr);
  port_->jobHead->node = node;
  const std::string jcid = "0123456789ABCDEF01234567";
  std::strcpy(port_->jobHead->startJcid, jcid.c_str());
  // Names are cut to 24 characters.
  const std::string reply = "@PJL USTATUS JOB\r\nSTART\r\nNAME=\"" + jcid + "89\"\r\n\f";
  std::vector<char> text(reply.begin(), reply.end());
  text.push_back(0);
  size_t cursor = 0;
  DWORD word = 0;
  EXPECT_EQ(rpl_ParseReplies(text.data(), &cursor, port_, &word, TRUE), 0);
  EXPECT_EQ(cursor, reply.size());
  std::shared_ptr<const Delivery> job = Recorder().Last("PrintingJobInfo2");
  ASSERT_NE(job, nullptr);
  ASSERT_EQ(job->data.size(), 320u);
  EXPECT_EQ(std::vector<BYTE>(job->data.begin() + 288, job->data.begin() + 292), LittleEndian({21}));
  EXPECT_TRUE(port_->jobHead->flags & JOB_START_REPORTED);
  EXPECT_EQ(port_->jobHead->startJcid[0], 0);  // the header's id is used up
}

// The panel text: a quoted value, at most 32 characters, the check mark as V.
TEST_F(PjlRepliesTest, PanelDisplayText) {
  struct Case {
    std::string line;
    std::u16string shown;
  };
  const std::string wide32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  const Case cases[] = {
      {"DISPLAY=\"Ready\r\n", u"Ready"},
      {"DISPLAY=\"A\n", u"A"},
      {"DISPLAY=\"\r\n", u""},
      {"DISPLAY=Ready\r\n", u""},                  // no quote: nothing changes
      {"DISPLAY=\"" + wide32 + "6789\r\n", std::u16string(wide32.begin(), wide32.end())},
      {"DISPLAY=\"OK \xE2\x9C\x93\r\n", u"OK V"},
      {"DISPLAY=\"" + wide32.substr(0, 23) + "\xEE\x80\x81" + "1234567" + "\xEE\x80\x82\r\n",
       std::u16string(wide32.begin(), wide32.begin() + 23) + u"         "},
  };
  for (const Case& c : cases) {
    Prepare();
    EXPECT_EQ(Feed({"@PJL USTATUS DEVICE\r\n" + c.line + "\f"}), 0) << c.line;
    std::vector<BYTE> display = Data("PrinterDisplay");
    ASSERT_EQ(display.size(), 132u);
    std::u16string shown;
    for (size_t i = 4; i < 68 && (display[i] || display[i + 1]); i += 2)
      shown += char16_t(display[i] | display[i + 1] << 8);
    EXPECT_EQ(shown, c.shown) << c.line;
  }
}


// Job messages of the printer as the reading loop hands them over, published.
class JobMessagesTest : public PjlRepliesTest {
 protected:
  void SetUp() override {
    PjlRepliesTest::SetUp();
    node_ = Connect();
    ASSERT_NE(node_, nullptr);
    Prepare();
  }
  JobRecord* AddJob(DWORD id) {
    lm_AddJobRecord(id, port_);
    JobRecord* record = port_->jobHead;
    while (record && record->next) record = record->next;
    if (record) record->node = node_;
    return record;
  }
  void Parse(const std::string& reply) {
    std::vector<char> text(reply.begin(), reply.end());
    text.push_back(0);
    size_t cursor = 0;
    DWORD word = 0;
    rpl_ParseReplies(text.data(), &cursor, port_, &word, TRUE);
    EXPECT_EQ(cursor, reply.size());
  }
  static std::string Start(DWORD id) {
    return "@PJL USTATUS JOB\r\nSTART\r\nNAME=\"MSJOB " + std::to_string(id) + "\"\r\n\f";
  }
  static std::string End(DWORD id) {
    return "@PJL USTATUS JOB\r\nEND\r\nNAME=\"MSJOB " + std::to_string(id) + "\"\r\n\f";
  }
  // The job id (and pages) of every job-information delivery so far.
  std::vector<DWORD> Delivered(size_t at = 288) const {
    std::vector<DWORD> ids;
    for (const Delivery& d : Recorder().Deliveries())
      if (d.name == "PrintingJobInfo2" && d.data.size() == 320) {
        DWORD id = 0;
        std::memcpy(&id, d.data.data() + at, 4);
        ids.push_back(id);
      }
    return ids;
  }
  std::vector<DWORD> Jobs() const {
    std::vector<DWORD> ids;
    for (JobRecord* r = port_->jobHead; r; r = r->next) ids.push_back(r->jobId);
    return ids;
  }
  ManagerNode* node_ = nullptr;
};

// A start reported while the job before it has not ended waits in the queue;
// the end of the first job reports "no job" and then the waiting start at once.
TEST_F(JobMessagesTest, StartQueuedBehindAJobThatHasNotEnded) {
  AddJob(21);
  AddJob(21);  // a USB port drops every record of the ended job
  AddJob(22);
  ASSERT_TRUE(stv_SetJobActive(port_, TRUE));
  Parse(Start(21));
  EXPECT_EQ(Delivered(), std::vector<DWORD>{21});
  EXPECT_TRUE(port_->jobHead->flags & JOB_START_REPORTED);
  Parse(Start(22));
  EXPECT_EQ(Delivered(), std::vector<DWORD>{21});  // waits behind job 21
  EXPECT_EQ(port_->jobInfoQueue.count, 2u);

  std::memset(port_->pageAccumulator, 0xAA, sizeof(port_->pageAccumulator));
  DWORD before = GetTickCount();
  Parse(End(21));
  // The end settles 100 ms, is delivered 150 ms later, the queued start 150 ms after it.
  EXPECT_EQ(GetTickCount() - before, 400u);
  EXPECT_EQ(Delivered(), (std::vector<DWORD>{21, 0, 22}));
  EXPECT_EQ(Delivered(292), (std::vector<DWORD>{0, 0, 0}));
  EXPECT_EQ(std::vector<BYTE>(port_->pageAccumulator, port_->pageAccumulator + 48), std::vector<BYTE>(48, 0));
  EXPECT_EQ(Jobs(), std::vector<DWORD>{22});
  StatusValue* info = stv_Find("PrintingJobInfo2", port_);
  EXPECT_EQ(info->flags, 0x102u);
  EXPECT_EQ(info->changed, 0u);

  Parse(End(22));
  EXPECT_EQ(Delivered(), (std::vector<DWORD>{21, 0, 22, 0}));
  EXPECT_TRUE(Jobs().empty());
  EXPECT_EQ(info->data, nullptr);
  EXPECT_EQ(info->flags, 0u);
  EXPECT_EQ(port_->jobInfoQueue.first, nullptr);

  // An end that found no job to go to is replaced by the next start, which
  // begins a new queue.
  Parse(Start(23));
  Parse(End(23));
  EXPECT_EQ(info->flags, 0x302u);
  EXPECT_EQ(info->changed, 1u);
  AddJob(24);
  before = GetTickCount();
  Parse(Start(24));
  EXPECT_EQ(GetTickCount() - before, 0u);
  EXPECT_EQ(port_->jobInfoQueue.count, 1u);
  EXPECT_EQ(Delivered().back(), 24u);
  ASSERT_EQ(Data("PrinterStatus").size(), 12u);
  EXPECT_EQ(Data("PrinterStatus")[8] & 0x8, 0) << "no job is printing any more";
}

// After the end of the first job the value moves on to the start queued
// behind it, which stays queued for its own end. Whatever then ends the jobs
// (the printer's cancel; the end of the records that EndDocPort, an offline
// printer and ClosePort make; a port thread's reset; the port's last free),
// each block is written while it is held and freed once.
TEST_F(JobMessagesTest, StartTakenFromTheQueueHasOneOwner) {
  struct Ending {
    const char* what;
    std::function<void()> end;
    std::vector<DWORD> delivered;
  };
  const Ending endings[] = {
      {"the printer cancels", [this] { Parse("@PJL USTATUS JOB\r\nRESULT=HOST_CANCELED\r\n\f"); }, {1, 0, 2, 0}},
      {"the records end", [this] { lm_EndJobRecords(port_, FALSE); }, {1, 0, 2, 0}},
      {"a port thread ends", [this] { stv_ResetForJob(port_); }, {1, 0, 2}},
      {"the table is freed", [this] { ResetTable(); }, {1, 0, 2}},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    Recorder().Clear();
    Prepare();
    lm_FreeJobRecords(port_);
    AddJob(1);
    AddJob(2);
    Parse(Start(1));
    Parse(Start(2));
    Parse(End(1));
    StatusValue* info = stv_Find("PrintingJobInfo2", port_);
    ASSERT_NE(info->data, nullptr);
    ASSERT_NE(port_->jobInfoQueue.first, nullptr);
    EXPECT_NE(info->data, port_->jobInfoQueue.first->value.data);
    EXPECT_EQ(Data("PrintingJobInfo2"), port_->jobInfoQueue.first->value.data
                                            ? std::vector<BYTE>(port_->jobInfoQueue.first->value.data,
                                                                port_->jobInfoQueue.first->value.data + 320)
                                            : std::vector<BYTE>());
    e.end();
    EXPECT_EQ(Delivered(), e.delivered);
  }
}

// The job records end on the spooler's thread (ClosePort's end of them)
// while a port thread's parser resets and looks whether the queue's head
// holds its block: the head stays whole until the parser has let it go.
// The parser stops right after taking the head; the other thread is let
// run until it waits, and only then does the parser go on.
HANDLE g_parserAtHead = nullptr;
bool g_headKept = false;

TEST_F(JobMessagesTest, QueueEndedWhileAPortThreadResetsTheParserWaitsForIt) {
  AddJob(1);
  AddJob(2);
  Parse(Start(1));
  Parse(Start(2));
  Parse(End(1));
  ASSERT_NE(port_->jobInfoQueue.first, nullptr);
  g_parserAtHead = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_headKept = false;
  rpl_resetLook = [](PortRecord* port) {
    rpl_resetLook = nullptr;
    SetEvent(g_parserAtHead);
    winsys::sim::AdvanceClock(0);  // the other threads run until each one waits
    g_headKept = port->jobInfoQueue.first != nullptr;
  };
  HANDLE parser = CreateThread(
      nullptr, 0,
      [](LPVOID port) -> DWORD {
        rpl_ResetParser(static_cast<PortRecord*>(port), TRUE);
        return 0;
      },
      port_, 0, nullptr);
  ASSERT_NE(parser, nullptr);
  ASSERT_EQ(WaitForSingleObject(g_parserAtHead, INFINITE), WAIT_OBJECT_0);
  lm_EndJobRecords(port_, FALSE);
  EXPECT_EQ(WaitForSingleObject(parser, INFINITE), WAIT_OBJECT_0);
  rpl_resetLook = nullptr;
  CloseHandle(parser);
  CloseHandle(g_parserAtHead);
  EXPECT_TRUE(g_headKept);
  EXPECT_EQ(port_->jobInfoQueue.first, nullptr);
  EXPECT_EQ(Delivered(), (std::vector<DWORD>{1, 0, 2, 0}));
}

// A start for a job further down: the connections of the jobs before it hear
// of their job once more, then of no job, and their records go.
TEST_F(JobMessagesTest, StartOfALaterJobClosesOutTheJobsBeforeIt) {
  struct Case {
    bool firstStarted;
    bool muted;
    std::vector<DWORD> delivered;
  } cases[] = {
      {false, false, {31, 0, 32, 0, 33}},
      {true, false, {0, 32, 0, 33}},
      {false, true, {0, 0}},  // a muted connection still hears "no job"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstStarted << c.muted);
    Recorder().Clear();
    Prepare();
    lm_FreeJobRecords(port_);
    node_->nodeFlags = c.muted ? NODE_MUTED : 0;
    AddJob(31)->flags |= c.firstStarted ? JOB_START_REPORTED : 0;
    AddJob(32);
    AddJob(33);
    Parse(Start(33));
    EXPECT_EQ(Delivered(), c.delivered);
    ASSERT_EQ(Jobs(), std::vector<DWORD>{33});
    EXPECT_TRUE(port_->jobHead->flags & JOB_START_REPORTED);
  }
  node_->nodeFlags = 0;
}

// The printer's own messages and its answers to other hosts' queries, read
// through the port the way the polling thread reads them.
TEST_F(JobMessagesTest, PrinterMessagesReadThroughThePort) {
  using namespace printer_standin;
  auto read = [this](const std::string& message) {
    Send(u"USB001", message);
    ASSERT_TRUE(lm_TakeMutex(port_));
    EXPECT_TRUE(lm_ReadReplies(port_, TRUE));
    lm_ReleaseMutex(port_);
    EXPECT_TRUE(Snapshot(u"USB001").pending.empty());
  };
  read(UstatusDevice(10001, "Paper out"));
  EXPECT_EQ(Data("PrinterDisplay")[4], 'P');
  read(ReplyFor("@PJL INFO VARIABLES"));
  EXPECT_EQ(U32("OppPaperType2"), 18u);
  EXPECT_EQ(U32("OppPowerSaveTime"), 30u);
  read(ReplyFor("@PJL INFO PAGECOUNT"));
  EXPECT_EQ(U32("PageCount"), 1234u);
  read(ReplyFor("@PJL INQUIRE PAPERTYPE"));
  EXPECT_EQ(U32("OppPaperType"), 16u);

  // A job reported in full: started, two pages, ended; then two queued
  // jobs, the first ended, the second cancelled by the host.
  AddJob(7);
  read(UstatusJob("START", "MSJOB 7") + UstatusPage(1) + UstatusPage(2));
  EXPECT_EQ(Delivered(292).back(), 2u);
  read(UstatusEoj("MSJOB 7", 2) + UstatusJob("END", "MSJOB 7"));
  EXPECT_EQ(Delivered(), (std::vector<DWORD>{7, 7, 7, 0}));
  EXPECT_TRUE(Jobs().empty());
  AddJob(1);
  AddJob(2);
  read(UstatusJob("START", "MSJOB 1") + UstatusJob("START", "MSJOB 2") + UstatusJob("END", "MSJOB 1") +
       "@PJL USTATUS JOB\r\nRESULT=HOST_CANCELED\r\n\f");
  EXPECT_EQ(port_->cancelAcknowledged, 1u);
  EXPECT_TRUE(Jobs().empty());

  // The idle code in the device ID: the printer is done with what it was sent.
  port_->cancelAcknowledged = 0;
  SetStatusCode(u"USB001", kIdleCode);
  EXPECT_TRUE(lm_ReadDeviceId(port_));
  EXPECT_EQ(Data("PrinterStatus"), LittleEndian({0, 0, 0x1}));
  EXPECT_EQ(port_->cancelAcknowledged, 1u);
}

}  // namespace
}  // namespace monitor_test
