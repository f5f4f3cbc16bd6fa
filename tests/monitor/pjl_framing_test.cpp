// The PJL around a served job: the job control id, the header and trailer
// bytes, and the scan of the driver's first buffer.
#include <cstring>

#include "status_fixture.h"

using namespace monitor_test;
using namespace tolvlm;

namespace {

class PjlFramingTest : public MonitorTest {};

TEST_F(PjlFramingTest, JobControlIdFromComputerNameChecksumAndTickCount) {
  struct Case {
    const char16_t* name;  // nullptr: GetComputerNameA fails
    const char* expected;
  } cases[] = {
      {u"PC1", "035043310000F5F012AB34CD"},
      {nullptr, "030000000000C6A012AB34CD"},
      {u"", "030000000000C6A012AB34CD"},
      {u"OFFICEPC", "034F464649437CC912AB34CD"},
  };
  for (const Case& c : cases) {
    winsys::sim::FailCall("GetComputerNameW", ERROR_NOT_ENOUGH_MEMORY, c.name ? 0 : winsys::sim::kAlways);
    if (c.name) winsys::sim::SetMachineName(c.name);
    winsys::sim::SetTickCount(0x12AB34CD);
    char jcid[32];
    std::memset(jcid, 'x', sizeof(jcid));
    lm_MakeJcid(jcid);
    EXPECT_EQ(std::string(jcid), c.expected) << (c.name ? "named" : "no name");
    EXPECT_EQ(jcid[24], '\0');
  }
}

TEST_F(PjlFramingTest, ChecksumIsCrc16Arc) {
  EXPECT_EQ(lm_Crc16Arc(reinterpret_cast<const BYTE*>("123456789"), 9), 0xBB3D);
  EXPECT_EQ(lm_Crc16Arc(reinterpret_cast<const BYTE*>("PC1"), 3), 0xF5F0);
  EXPECT_EQ(lm_Crc16Arc(reinterpret_cast<const BYTE*>("********"), 8), 0xC6A0);
}

TEST_F(PjlFramingTest, HeaderAndTrailerBytes) {
  PortRecord* port = Open(u"USB001");
  const char* jcid = "035043310000F5F012AB34CD";
  char header[kHeaderCapacity];
  DWORD length = lm_BuildPjlHeader(header, sizeof(header), jcid, port);
  std::string expected = kUelText +
                         "@PJL USTATUS DEVICE=ON\r\n@PJL USTATUS JOB=ON\r\n@PJL USTATUS PAGE=ON\r\n"
                         "@PJL INFO STATUS\r\n@PJL JOB NAME=\"035043310000F5F012AB34CD\"\r\n";
  EXPECT_EQ(length, 136u);
  EXPECT_EQ(std::string(header, length), expected);

  char trailer[256];
  length = lm_BuildPjlTrailer(trailer, sizeof(trailer), jcid, port);
  EXPECT_EQ(length, 51u);
  EXPECT_EQ(std::string(trailer, length), "@PJL EOJ NAME=\"035043310000F5F012AB34CD\"\r\n" + kUelText);

  port->resetTrailer = 1;
  length = lm_BuildPjlTrailer(trailer, sizeof(trailer), jcid, port);
  port->resetTrailer = 0;
  EXPECT_EQ(std::string(trailer, length),
            "\x04" + kUelText + "@PJL EOJ NAME=\"035043310000F5F012AB34CD\"\r\n" + kUelText);

  // An id taken from the driver's stream may be longer: the trailer grows with it.
  std::string longId(80, 'A');
  length = lm_BuildPjlTrailer(trailer, sizeof(trailer), longId.c_str(), port);
  EXPECT_EQ(length, 51u - 24 + 80);
}

// The first buffer of a served job, scanned in a heap block of its exact
// size, so a read past its end is caught.
struct ScanCase {
  const char* label;
  std::string stream;
  LONG languageState;
  DWORD postscriptJob;
  const char* jcid;         // "" : the monitor's own id stays
  const char* trailerJcid;  // "=" : the current jcid; "" : left empty
  DWORD jobStatus;
  std::string bytesAfter;   // "" : the buffer is left as it was
};

// The job mode a stream names reaches the status manager's "JobStatus".
class StreamScanTest : public StatusTest {};

TEST_F(StreamScanTest, StreamScan) {
  const std::string uel = kUelText;
  const ScanCase cases[] = {
      {"empty driver id blanked, PCL XL", uel + "@PJL SET JOBPROP=\"@JCID=\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n", 2, 0,
       "", "=", 0, uel + "@PJL SET JOBPROP=\"      \"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n"},
      {"driver id with language", uel + "@PJL SET JOBPROP=\"@JCID=ABC123\"\r\n@PJL ENTER LANGUAGE=ZKPL\r\n", 2, 0,
       "ABC123", "=", 0, ""},
      {"driver id without language", uel + "@PJL SET JOBPROP=\"@JCID=ABC123\"\r\n", -1, 0, "ABC123", "", 0, ""},
      {"driver id without closing quote", uel + "@PJL SET JOBPROP=\"@JCID=XYZ", -1, 0, "XYZ", "", 0, ""},
      {"no language line", uel + "@PJL COMMENT x\r\n", -1, 0, "", "", 0, ""},
      {"PostScript entered", uel + "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n%!PS\r\n", 1, 1, "", "=", 0, ""},
      {"scan stops at the language line",
       uel + "@PJL ENTER LANGUAGE=PCLXL\r\n@PJL SET JOBPROP=\"@JCID=LATE\"\r\n", 2, 0, "", "=", 0, ""},
      {"PostScript document", "%!PS-Adobe-3.0\n", 1, 1, "", "=", 0, ""},
      {"short of a UEL", uel.substr(0, 8), -1, 0, "", "=", 0, ""},
      {"short of the PostScript mark", "%!PS-Adob", -1, 0, "", "=", 0, ""},
      {"job mode PRINTER", uel + "@PJL JOB MODE=PRINTER\r\n", -1, 0, "", "", JS_MODE_PRINTER, ""},
      {"job mode VELOSEND", uel + "@PJL JOB MODE=VELOSEND\r\n", -1, 0, "", "", JS_MODE_VELOSEND, ""},
      {"job name is no mode", uel + "@PJL JOB NAME=\"PRINTER\"\r\n", -1, 0, "", "", 0, ""},
      {"job line with its name at the mode offset", uel + "@PJL JOB NAME=PRINTER\r\n", -1, 0, "", "",
       JS_MODE_PRINTER, ""},
      // Fixed offsets never reach into the next line or past the buffer.
      {"mode offset past a short line", uel + "@PJL JOB MODE\nPRINTER\n", -1, 0, "", "", 0, ""},
      {"language offset past a short line", uel + "@PJL ENTER\nXXXXXXXXXPCLXL\n", -1, 0, "", "=", 0, ""},
      {"job line at the end of the buffer", uel + "@PJL JOB", -1, 0, "", "", 0, ""},
      {"language line at the end of the buffer", uel + "@PJL ENTER LANGUAGE=", -1, 0, "", "=", 0, ""},
      {"id key at the end of the buffer", uel + "@PJL SET JOBPROP=\"@JCID=", -1, 0, "", "", 0, ""},
  };
  PortRecord* port = port_;
  port->jobNode = Connect();
  ASSERT_NE(port->jobNode, nullptr);
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.label);
    Recorder().Clear();
    std::memset(port->jcid, 0, sizeof(port->jcid));
    std::strcpy(port->jcid, "030000000000C6A000000001");
    std::memset(port->trailerJcid, 0, sizeof(port->trailerJcid));
    port->languageState = 0;
    port->postscriptJob = 0;
    std::unique_ptr<BYTE[]> data(new BYTE[c.stream.size()]);
    std::memcpy(data.get(), c.stream.data(), c.stream.size());
    lm_ScanJobStream(port, data.get(), static_cast<DWORD>(c.stream.size()));
    EXPECT_EQ(port->languageState, c.languageState);
    EXPECT_EQ(port->postscriptJob, c.postscriptJob);
    std::string jcid = *c.jcid ? c.jcid : "030000000000C6A000000001";
    EXPECT_EQ(std::string(port->jcid), jcid);
    EXPECT_EQ(port->driverJcid, *c.jcid ? 1u : 0u);
    std::string trailer = std::string(c.trailerJcid) == "=" ? jcid : c.trailerJcid;
    EXPECT_EQ(std::string(port->trailerJcid), trailer);
    EXPECT_EQ(ManagerJobStatus(), c.jobStatus);
    std::string after(reinterpret_cast<char*>(data.get()), c.stream.size());
    EXPECT_EQ(after, c.bytesAfter.empty() ? c.stream : c.bytesAfter);
  }
}

TEST_F(PjlFramingTest, ScanEndsOnceTheLanguageIsKnown) {
  PortRecord* port = Open(u"USB001");
  std::string stream = kUelText + "@PJL SET JOBPROP=\"@JCID=LATER\"\r\n";
  for (LONG known : {1, 2}) {
    std::strcpy(port->jcid, "OWN");
    port->languageState = known;
    lm_ScanJobStream(port, reinterpret_cast<BYTE*>(stream.data()), static_cast<DWORD>(stream.size()));
    EXPECT_STREQ(port->jcid, "OWN");
    EXPECT_EQ(port->languageState, known);
  }
}

TEST_F(PjlFramingTest, JobRecordsFoundByTheirIds) {
  PortRecord* port = Open(u"USB001");
  lm_AddJobRecord(7, port);
  lm_SetJobJcid("START7", 0x1, port);
  lm_AddJobRecord(8, port);
  lm_SetJobJcid("START8", 0x3, port);
  ASSERT_NE(lm_FindJobByJcid("START8", 0x2, port), nullptr);
  EXPECT_EQ(lm_FindJobByJcid("START8", 0x2, port)->jobId, 8u);
  EXPECT_EQ(lm_FindJobByJcid("START7", 0x1, port)->jobId, 7u);
  EXPECT_EQ(lm_FindJobByJcid("START7", 0x2, port), nullptr);
  EXPECT_EQ(lm_FindJobByJcid("START", 0x3, port), nullptr);
}

}  // namespace
