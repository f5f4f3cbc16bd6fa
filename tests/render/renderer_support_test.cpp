// The renderer's small helpers: image rows, bounded text, the document area,
// spooler forms, driver-data record queries and the output stubs.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/device/renderer_support.h"
#include "tools/install/sample_install.h"

namespace {

TEST(RendererImages, MaskWhiteAndInvertStayInsideTheirRows) {
  // Two rows of two pixels, each row padded to 8 bytes.
  uint8_t bits[16] = {255, 255, 255, 255, 254, 255, 0xAA, 0xAA,  //
                      0,   0,   1,   255, 255, 255, 0xAA, 0xAA};
  img_MaskWhite(bits, 8, 2, 2);
  const uint8_t masked[16] = {255, 255, 255, 0, 0, 0, 0xAA, 0xAA, 0, 0, 0, 255, 255, 255, 0xAA, 0xAA};
  EXPECT_EQ(0, std::memcmp(masked, bits, 16));
  img_InvertBytes(bits, 8, 6, 2);
  const uint8_t inverted[16] = {0, 0, 0, 255, 255, 255, 0xAA, 0xAA, 255, 255, 255, 0, 0, 0, 0xAA, 0xAA};
  EXPECT_EQ(0, std::memcmp(inverted, bits, 16));
}

TEST(RendererText, BoundedCopiesAndConversions) {
  WCHAR buffer[6];
  std::memset(buffer, 0x55, sizeof buffer);
  txt_CopyBounded(buffer, TEXT("abcdefgh"), 4);
  EXPECT_EQ(0, std::memcmp(TEXT("abc"), buffer, 4 * sizeof(WCHAR)));
  EXPECT_EQ(0x5555, buffer[4]);  // nothing beyond n characters
  txt_CopyBounded(buffer, TEXT("a"), 6);
  const WCHAR zeros[5] = {};
  EXPECT_EQ(0, std::memcmp(zeros, buffer + 1, sizeof zeros));

  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(3, txt_AnsiToWide("abcdef", buffer, 4));
  EXPECT_EQ(std::u16string(u"abc"), buffer);
  EXPECT_EQ(0x5555, buffer[4]);
  WCHAR wide[8];
  EXPECT_EQ(6, txt_AnsiToWide("abcdef", wide, 0));  // sized by the text
  EXPECT_EQ(std::u16string(u"abcdef"), wide);
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(0, txt_AnsiToWide("abc", buffer, 1));  // room for the terminator only
  EXPECT_EQ(0, buffer[0]);
  EXPECT_EQ(0x5555, buffer[1]);
  EXPECT_EQ(0, txt_AnsiToWide("", buffer, 3));
  EXPECT_EQ(0, buffer[0]);
  EXPECT_EQ(8, txt_AnsiToWideBytes("abc", buffer, sizeof buffer));
  EXPECT_EQ(std::u16string(u"abc"), buffer);
  EXPECT_EQ(0, txt_AnsiToWideBytes("abcdefgh", buffer, sizeof buffer));  // does not fit
}

TEST(RendererSettings, CopyDocAreaCopiesOnlyThatArea) {
  auto from = std::make_unique<SettingsBuffer>();
  auto to = std::make_unique<SettingsBuffer>();
  std::memset(from->bytes, 0x11, sizeof from->bytes);
  std::memset(to->bytes, 0x22, sizeof to->bytes);
  prv_CopyDocArea(to.get(), from.get());
  EXPECT_EQ(0x22, to->bytes[kNdevOffset - 1]);
  EXPECT_EQ(0x11, to->bytes[kNdevOffset]);
  EXPECT_EQ(0x11, to->bytes[kSettingsBufferSize - 1]);
}

TEST(RendererForms, FormsByNameAndNumber) {
  tolv_install::SamplePrinter printer;
  std::string error;
  ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
  uint16_t geometry[6] = {};
  ASSERT_EQ(1, paper_GetFormGeometry(printer.handle, TEXT("A4"), 0, geometry));
  const uint16_t a4[6] = {2100, 2970, 0, 0, 2100, 2970};
  EXPECT_EQ(0, std::memcmp(a4, geometry, sizeof a4));
  const int number = paper_FindBuiltinForm(printer.handle, TEXT("A4"));
  ASSERT_GT(number, 0);
  uint16_t byNumber[6] = {};
  ASSERT_EQ(1, paper_GetFormGeometry(printer.handle, nullptr, number, byNumber));
  EXPECT_EQ(0, std::memcmp(a4, byNumber, sizeof a4));
  FORM_INFO_1W* form = nullptr;
  ASSERT_EQ(1, paper_GetFormByNumber(printer.handle, number, &form));
  EXPECT_EQ(std::u16string(u"A4"), form->pName);
  GlobalFree(form);

  // A user form is not built in; unknown names and numbers are refused.
  FORM_INFO_1W user = {0, const_cast<WCHAR*>(TEXT("Card")), {100049, 50050}, {0, 0, 100049, 50050}};
  ASSERT_TRUE(AddFormW(printer.handle, 1, reinterpret_cast<BYTE*>(&user)));
  EXPECT_EQ(0, paper_FindBuiltinForm(printer.handle, TEXT("Card")));
  ASSERT_EQ(1, paper_GetFormGeometry(printer.handle, TEXT("Card"), 0, geometry));
  EXPECT_EQ(1000, geometry[0]);  // 100049 um: 1000.49 tenths of a millimetre, rounded
  EXPECT_EQ(501, geometry[1]);   // 50050 um: rounded up
  EXPECT_EQ(0, paper_FindBuiltinForm(printer.handle, TEXT("No such form")));
  EXPECT_EQ(2, paper_GetFormByName(printer.handle, TEXT("No such form"), &form));
  EXPECT_EQ(nullptr, form);
  DWORD needed = 0, count = 0;
  EnumFormsW(printer.handle, 1, nullptr, 0, &needed, &count);
  std::unique_ptr<BYTE[]> all(new BYTE[needed]);
  ASSERT_TRUE(EnumFormsW(printer.handle, 1, all.get(), needed, &needed, &count));
  EXPECT_EQ(1, paper_GetFormByNumber(printer.handle, static_cast<int>(count), &form));
  GlobalFree(form);
  EXPECT_EQ(2, paper_GetFormByNumber(printer.handle, static_cast<int>(count) + 1, &form));
  EXPECT_EQ(10, paper_GetFormByNumber(printer.handle, 0, &form));
  EXPECT_EQ(10, paper_GetFormByName(printer.handle, TEXT("A4"), nullptr));
  EXPECT_EQ(10, paper_GetFormGeometry(printer.handle, TEXT("A4"), 0, nullptr));
  ClosePrinter(printer.handle);
}

TEST(RendererRecords, RecordFieldsByKind) {
  DddRangeRecord range = {};
  range.kind = 5;
  range.value = 0xBEEF;
  range.extraByte = 7;
  range.dataVersion = 512;
  uint16_t value = 0;
  uint8_t byte = 0;
  EXPECT_EQ(0, ddd_GetRangeValue(&range, &value));
  EXPECT_EQ(0xBEEF, value);
  EXPECT_EQ(0, ddd_GetRangeByte(&range, &byte));
  EXPECT_EQ(7, byte);
  range.dataVersion = 511;
  byte = 9;
  EXPECT_EQ(1, ddd_GetRangeByte(&range, &byte));
  EXPECT_EQ(9, byte);
  range.kind = 6;
  range.dataVersion = 512;
  EXPECT_EQ(1, ddd_GetRangeValue(&range, &value));
  EXPECT_EQ(0, ddd_GetRangeByte(&range, &byte));
  EXPECT_EQ(1, ddd_GetRangeValue(nullptr, &value));

  DddPaperRecord paper = {};
  paper.kind = 10;
  paper.paperNumber = 0xFFFF;
  EXPECT_EQ(-1, ddd_GetPaperValue(&paper));
  paper.paperNumber = 9;
  EXPECT_EQ(9, ddd_GetPaperValue(&paper));
  EXPECT_EQ(0, ddd_GetPaperValue(&range));

  DddFontRecord font = {};
  font.kind = 11;
  font.dataSize = 300;
  EXPECT_EQ(300u, ddd_GetFontRecordDataSize(&font));
  EXPECT_EQ(0u, ddd_GetFontRecordDataSize(&paper));
}

TEST(RendererStubs, AnswersOfTheMissingFileOutput) {
  int request = 0;
  HANDLE handle = reinterpret_cast<HANDLE>(1);
  EXPECT_EQ(-100, job_StubGetStatus());
  EXPECT_EQ(-1, job_StubRequest(handle, 1, nullptr));
  EXPECT_EQ(-10, job_StubRequest(nullptr, 1, &request));
  EXPECT_EQ(-7, job_StubRequest(handle, 1, &request));
  EXPECT_EQ(-9, job_StubRequest(handle, 2, &request));
}

}  // namespace
