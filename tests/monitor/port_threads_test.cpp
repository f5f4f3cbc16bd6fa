// The port threads' exchanges with the printer: the status-off message that
// ends the printer's unsolicited status.
#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

using PortThreadsTest = StatusTest;

TEST_F(PortThreadsTest, StatusOffIsSentOnlyToAReadyPrinter) {
  struct Case {
    const char* what;
    bool deviceOk;
    DWORD second, third;
    bool sent;
  };
  const Case cases[] = {
      {"ready", true, 0, 0, true},
      {"other bits", true, 0x200, 0x8, true},
      {"offline", true, 0x100, 0, false},
      {"not the supported printer", false, 0, 0, false},
      {"third 0x1000", true, 0, 0x1000, false},
      {"third 0x200", true, 0, 0x200, false},
  };
  for (const Case& c : cases) {
    ResetTable();
    DWORD words[3] = {0, c.second, c.third};
    ASSERT_TRUE(stv_Store(stv_Find("PrinterStatus", port_), words, TRUE));
    if (c.deviceOk) lm_SetState(port_, ST_DEVICE_OK);
    else lm_ClearState(port_, ST_DEVICE_OK);
    size_t before = printer_standin::Snapshot(u"USB001").received.size();
    EXPECT_EQ(lm_SendUstatusOff(port_), c.sent ? TRUE : FALSE) << c.what;
    std::string sent = Text(printer_standin::Snapshot(u"USB001").received).substr(before);
    // Exactly the 35 bytes: UEL, the command and its line end, UEL.
    EXPECT_EQ(sent, c.sent ? kUelText + "@PJL USTATUSOFF\r\n" + kUelText : "") << c.what;
    EXPECT_FALSE(lm_Has(port_, ST_LOWER_OPEN)) << c.what;
  }
  // Nothing is known of the printer yet: sent when the device ID was good.
  ResetTable();
  lm_SetState(port_, ST_DEVICE_OK);
  EXPECT_TRUE(lm_SendUstatusOff(port_));
}

}  // namespace
}  // namespace monitor_test
