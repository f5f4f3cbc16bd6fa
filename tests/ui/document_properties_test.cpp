// DEVMODEs without a property sheet: DocumentPropertiesW and
// AdvancedDocumentPropertiesW as applications call them, and the answer's
// size rules for callers whose block is small.
#include <cstring>
#include <memory>

#include "core/devmode_conversion.h"
#include "core/system_info.h"
#include "ui/shell/document_properties.h"
#include "ui_fixture.h"

namespace {

struct DocumentPropertiesTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
  }
  LONG Properties(void* out, const void* in, DWORD mode) {
    return DocumentPropertiesW(nullptr, printer.handle, &name[0], static_cast<PDEVMODEW>(out),
                               static_cast<PDEVMODEW>(const_cast<void*>(in)), mode);
  }
  // The printer's DEVMODE as DocumentPropertiesW answers it.
  std::vector<BYTE> PrinterDevmode() {
    std::vector<BYTE> dm(kDevmodeSize);
    EXPECT_EQ(Properties(dm.data(), nullptr, DM_OUT_BUFFER), IDOK);
    return dm;
  }
};

TEST_F(DocumentPropertiesTest, SizesInputsAndWhatIsCopied) {
  EXPECT_EQ(Properties(nullptr, nullptr, 0), 1576);
  std::vector<BYTE> out(kDevmodeSize + 64, 0xEE);
  EXPECT_EQ(Properties(out.data(), nullptr, 0), 1576);  // fMode 0 touches nothing
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(Properties(out.data(), nullptr, DM_IN_BUFFER), IDOK);  // nothing asked to be copied
  EXPECT_EQ(out[0], 0xEE);

  const std::vector<BYTE> printerDm = PrinterDevmode();
  const DEVMODEW* p = reinterpret_cast<const DEVMODEW*>(printerDm.data());
  EXPECT_EQ(p->dmSize, 220);
  EXPECT_EQ(p->dmDriverExtra, 1356);
  EXPECT_EQ(p->dmOrientation, DMORIENT_PORTRAIT);

  // An application's change is merged, unless the user's default is asked for.
  std::vector<BYTE> in = printerDm;
  DEVMODEW* changed = reinterpret_cast<DEVMODEW*>(in.data());
  changed->dmFields |= DM_ORIENTATION;
  changed->dmOrientation = DMORIENT_LANDSCAPE;
  struct Case {
    DWORD mode;
    short orientation;
  } cases[] = {
      {DM_IN_BUFFER | DM_OUT_BUFFER, DMORIENT_LANDSCAPE},
      {DM_IN_BUFFER | DM_OUT_BUFFER | DM_USER_DEFAULT, DMORIENT_PORTRAIT},
  };
  for (const Case& c : cases) {
    std::fill(out.begin(), out.end(), 0xEE);
    ASSERT_EQ(Properties(out.data(), in.data(), c.mode), IDOK) << c.mode;
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmOrientation, c.orientation) << c.mode;
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmDriverExtra, 1356) << c.mode;
    EXPECT_EQ(out[kDevmodeSize], 0xEE) << c.mode;
  }

  // A caller whose own DEVMODE has no private part gets only the public 220 bytes.
  std::vector<BYTE> publicOnly(printerDm.begin(), printerDm.begin() + sizeof(DEVMODEW));
  reinterpret_cast<DEVMODEW*>(publicOnly.data())->dmDriverExtra = 0;
  std::fill(out.begin(), out.end(), 0xEE);
  ASSERT_EQ(Properties(out.data(), publicOnly.data(), DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmSize, 220);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmDriverExtra, 0);
  EXPECT_EQ(out[sizeof(DEVMODEW)], 0xEE);

  // A prompt opens the document sheet: Cancel answers IDCANCEL and copies
  // nothing; without the common host the prompt fails.
  std::fill(out.begin(), out.end(), 0xEE);
  winsys::sim::ScriptUi({winsys::sim::ui::Cancel()});
  EXPECT_EQ(Properties(out.data(), nullptr, DM_OUT_BUFFER | DM_IN_PROMPT), IDCANCEL);
  EXPECT_EQ(out[0], 0xEE);
  winsys::sim::SetSystemModuleAbsent(TEXT("compstui.dll"), true);
  EXPECT_LT(Properties(out.data(), nullptr, DM_OUT_BUFFER | DM_IN_PROMPT), 0);
  winsys::sim::SetSystemModuleAbsent(TEXT("compstui.dll"), false);
}

TEST_F(DocumentPropertiesTest, AdvancedPropertiesAnswerTheSizeWithoutAnOutput) {
  EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, printer.handle, &name[0], nullptr, nullptr), 1576);
  std::vector<BYTE> out(kDevmodeSize);
  winsys::sim::ScriptUi({winsys::sim::ui::Cancel()});
  EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, printer.handle, &name[0], reinterpret_cast<PDEVMODEW>(out.data()),
                                        nullptr),
            0);  // the advanced sheet, cancelled
  LoadedUi ui(printer.driverFolder);
  auto advanced = ui.Get<PFN_DrvAdvancedDocumentProperties>("DrvAdvancedDocumentProperties");
  EXPECT_EQ(advanced(nullptr, printer.handle, &name[0], nullptr, nullptr), TRUE);
  // A printer handle the spooler does not know.
  EXPECT_EQ(DocumentPropertiesW(nullptr, reinterpret_cast<HANDLE>(0x1234), &name[0], nullptr, nullptr, 0), -1);
}

// With setting 1341 on, a global output block is measured: under 220 bytes it
// gets nothing, under 1576 the public part.
TEST_F(DocumentPropertiesTest, AGlobalOutputBlockIsNeverOverrun) {
  std::vector<BYTE> dm = PrinterDevmode();
  auto settings = std::make_unique<SettingsBuffer>();
  std::memcpy(settings.get(), dm.data(), kDevmodeSize);
  const uint32_t on = 1;
  ASSERT_EQ(ddm_SetValue(1341, settings.get(), nullptr, DDMTYPE_BOOL, 4, &on), ITEM_OK);
  std::memcpy(dm.data(), settings.get(), kDevmodeSize);
  ASSERT_TRUE(winsys::sim::SetPrinterDevMode(printer.name, dm));

  struct Case {
    SIZE_T blockSize;
    LONG answer;
    size_t copied;
  } cases[] = {
      {100, -1, 0}, {219, -1, 0}, {220, 1, 220}, {1575, 1, 220}, {1576, 1, 1576}, {4000, 1, 1576},
  };
  for (const Case& c : cases) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, c.blockSize);
    ASSERT_NE(block, nullptr);
    BYTE* bytes = static_cast<BYTE*>(block);
    std::memset(bytes, 0xEE, c.blockSize);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer.handle;
    header.pszPrinterName = &name[0];
    header.pdmOut = reinterpret_cast<PDEVMODEW>(bytes);
    header.fMode = DM_OUT_BUFFER;
    EXPECT_EQ(psh_AnswerDevmode(&header), c.answer) << c.blockSize;
    EXPECT_EQ(header.cbOut, 1576u);
    if (c.copied) {
      const DEVMODEW* out = reinterpret_cast<const DEVMODEW*>(bytes);
      EXPECT_EQ(out->dmSize, 220) << c.blockSize;
      EXPECT_EQ(out->dmDriverExtra, c.copied == 1576 ? 1356 : 0) << c.blockSize;
    } else {
      EXPECT_EQ(bytes[0], 0xEE) << c.blockSize;
    }
    if (c.blockSize > c.copied) { EXPECT_EQ(bytes[c.copied], 0xEE) << c.blockSize; }
    GlobalFree(block);
  }
}

TEST_F(DocumentPropertiesTest, TheApplicationsColourIsTakenFromWindows62On) {
  std::vector<BYTE> dm = PrinterDevmode();
  DEVMODEW* input = reinterpret_cast<DEVMODEW*>(dm.data());
  input->dmFields |= DM_COLOR;
  input->dmColor = DMCOLOR_MONOCHROME;
  struct Case {
    DWORD major, minor;
    bool withField;
    short expected;
  } cases[] = {
      {6, 2, true, DMCOLOR_MONOCHROME},
      {10, 0, true, DMCOLOR_MONOCHROME},
      {6, 1, true, DMCOLOR_COLOR},
      {6, 2, false, DMCOLOR_COLOR},
  };
  for (const Case& c : cases) {
    winsys::sim::OsVersion version;
    version.major = c.major;
    version.minor = c.minor;
    winsys::sim::SetOsVersion(version);
    sys_ForgetCaches();
    input->dmFields = c.withField ? input->dmFields | DM_COLOR : input->dmFields & ~DM_COLOR;
    auto settings = std::make_unique<SettingsBuffer>();
    const int16_t colour = DMCOLOR_COLOR;
    ASSERT_EQ(ddm_SetValue(15, settings.get(), nullptr, DDMTYPE_SHORT, 2, &colour), ITEM_OK);
    EXPECT_EQ(psh_CopyAppColor(input, settings.get(), nullptr), 1);
    int32_t now = 0;
    ASSERT_EQ(ddm_GetIntValue(15, settings.get(), nullptr, &now), 1);
    EXPECT_EQ(now, c.expected) << c.major << "." << c.minor;
  }
  sys_ForgetCaches();
}

}  // namespace
