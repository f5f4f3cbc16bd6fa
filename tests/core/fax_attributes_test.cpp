// Fax destination attribute lines and the copies of the fax send list.
#include "core/fax_attributes.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/scrambler.h"
#include "core/settings_blocks.h"

namespace {

using WString = std::basic_string<WCHAR>;

// A destination record written field by field, as the fax page stores it.
struct Destination {
  FaxDestination record{};
  Destination& Word(uint32_t offset, uint16_t value) {
    MutableByteSpan(record.bytes, sizeof record.bytes).PutU16(offset, value);
    return *this;
  }
  Destination& Text(uint32_t offset, const WString& text) {
    MutableByteSpan span(record.bytes, sizeof record.bytes);
    for (size_t i = 0; i < text.size(); ++i) span.PutU16(offset + 2 * static_cast<uint32_t>(i), text[i]);
    return *this;
  }
};

FaxOptions Options() {
  FaxOptions o{};
  const WString a = TEXT("0"), b = TEXT("9");
  std::memcpy(o.prefixA, a.c_str(), (a.size() + 1) * sizeof(WCHAR));
  std::memcpy(o.prefixB, b.c_str(), (b.size() + 1) * sizeof(WCHAR));
  o.flagA = 0;
  o.flagB = 1;
  o.flagN = 1;
  return o;
}

// The line, or "fail:<length>" when refused.
std::string Line(const Destination& d, int kind = FAX_LINE_FANU, int quoted = 0, uint32_t size = 512,
                 const FaxOptions& options = Options()) {
  std::vector<char> buffer(size + 8, '#');
  int32_t length = 99;
  if (!fax_WriteAttribute(kind, &d.record, &options, size, quoted, 0, buffer.data(), &length))
    return "fail:" + std::to_string(length);
  EXPECT_EQ('\0', buffer[static_cast<size_t>(length)]);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

Destination Number(const WString& number) {
  Destination d;
  d.Text(kFaxNumber, number).Word(kFaxResolution, 1);
  return d;
}

TEST(FaxAttributes, LinesOfEachEntryKind) {
  EXPECT_EQ("@FANU=123456{21}{32}\r\n", Line(Number(TEXT("123456"))));
  Destination named;
  named.Word(kFaxEntryKind, 1).Text(kFaxNumber, TEXT("Office"));
  EXPECT_EQ("@FANU='Office'\r\n", Line(named));
  // Prefix B with its line flag, field 1 with its list, fields 5 and 6, fine resolution.
  Destination full = Number(TEXT("5550100"));
  full.Word(kFaxPrefixChoice, 1).Word(kFaxAddressKind, 2).Word(kFaxField1Number, 12).Word(kFaxField1Flag, 1);
  full.Text(kFaxField1List, TEXT("1,23")).Text(kFaxField5, TEXT("Sales")).Text(kFaxField6, TEXT("Ref"));
  full.Word(kFaxResolution, 2);
  EXPECT_EQ("@FANU=95550100{10012100010023}{21}{34}{5Sales}{6Ref}\r\n", Line(full));
  EXPECT_EQ("@PJL SET JOBPROP=\"@FANU=95550100{10012100010023}{21}{34}{5Sales}{6Ref}\"\r\n", Line(full, 1, 1));
  // Prefix A with its flag 0, field 4 with its sub-address.
  Destination sub = Number(TEXT("42"));
  sub.Word(kFaxPrefixChoice, 2).Word(kFaxAddressKind, 1).Word(kFaxField4Number, 7).Text(kFaxSubAddress, TEXT("12"));
  EXPECT_EQ("@FANU=042{4000712}{20}{32}\r\n", Line(sub));
}

TEST(FaxAttributes, ListOfFieldOne) {
  struct Case {
    const WCHAR* list;
    const char* expected;
  } cases[] = {
      {TEXT("1,23"), "@FANU=1{10000000010023}{21}{32}\r\n"},
      {TEXT("1,23,"), "@FANU=1{10000000010023}{21}{32}\r\n"},  // an empty item at the end is ignored
      {TEXT("1,,23"), "fail:0"},
      {TEXT("123"), "fail:0"},
  };
  for (const Case& c : cases) {
    Destination d = Number(TEXT("1"));
    d.Word(kFaxAddressKind, 2).Text(kFaxField1List, c.list);
    EXPECT_EQ(c.expected, Line(d)) << std::string(c.list, c.list + std::char_traits<WCHAR>::length(c.list));
  }
  // At most 20 items (80 digits).
  for (int items : {20, 21}) {
    WString list;
    std::string digits;
    for (int i = 0; i < items; ++i) {
      list += i ? TEXT(",7") : TEXT("7");
      digits += "0007";
    }
    Destination d = Number(TEXT("1"));
    d.Word(kFaxAddressKind, 2).Text(kFaxField1List, list.c_str());
    const std::string line = Line(d);
    if (items == 20) {
      EXPECT_NE(std::string::npos, line.find(digits + "}{21}{32}\r\n")) << line;
    } else {
      EXPECT_EQ("fail:0", line);
    }
  }
}

TEST(FaxAttributes, LimitsAndRefusals) {
  // Fields 5 and 6 of 20 single bytes each (e = 46) pass; 21 do not.
  Destination fit = Number(TEXT("1"));
  fit.Text(kFaxField5, WString(20, 'a')).Text(kFaxField6, WString(20, 'b'));
  EXPECT_EQ(0u, Line(fit).find("@FANU=1{21}{32}{5aaaa"));
  Destination tooLong = fit;
  tooLong.Text(kFaxField6, WString(20, 'b') + TEXT("b"));
  EXPECT_EQ("fail:-1", Line(tooLong));

  Destination badResolution = Number(TEXT("1"));
  badResolution.Word(kFaxResolution, 3);
  EXPECT_EQ("fail:0", Line(badResolution));
  EXPECT_EQ("fail:0", Line(Number(TEXT(""))));  // no number: field 0 is empty

  // The buffer must hold the line and its terminator.
  const std::string line = Line(Number(TEXT("123456")));
  EXPECT_EQ("fail:0", Line(Number(TEXT("123456")), FAX_LINE_FANU, 0, static_cast<uint32_t>(line.size())));
  EXPECT_EQ(line, Line(Number(TEXT("123456")), FAX_LINE_FANU, 0, static_cast<uint32_t>(line.size() + 1)));

  int32_t length = 5;
  FaxOptions options = Options();
  EXPECT_EQ(0, fax_WriteAttribute(FAX_LINE_FANU, nullptr, &options, 512, 0, 0, nullptr, &length));
  const Destination measured = Number(TEXT("77"));
  EXPECT_EQ(1, fax_WriteAttribute(FAX_LINE_FANU, &measured.record, &options, 512, 0, 0, nullptr, &length));
  EXPECT_EQ(static_cast<int32_t>(std::string("@FANU=77{21}{32}\r\n").size()), length);  // measured only
}

TEST(FaxAttributes, DoubleByteTextsCountTheirBytes) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  // Two texts of 12 double-byte characters: 2 x (1 + 24 + 2) = 54 > 46.
  Destination d = Number(TEXT("1"));
  d.Text(kFaxField5, WString(12, 0x3042)).Text(kFaxField6, WString(12, 0x3042));
  EXPECT_EQ("fail:-1", Line(d));
}

std::string Protected(const WString& plain) {
  WCHAR* out = nullptr;
  EXPECT_EQ(1, scr_ConvertString(1, plain.c_str(), &out));
  const std::string text = out ? std::string(out, out + lstrlenW(out)) : std::string();
  if (out) GlobalFree(out);
  return text;
}

TEST(FaxAttributes, ProtectedFieldsOfFaenLines) {
  Destination d = Number(TEXT("42"));
  d.Word(kFaxAddressKind, 1).Word(kFaxField4Number, 7).Text(kFaxSubAddress, TEXT("12345678"));
  d.Text(kFaxField6, WString(20, 'z'));
  // The limits count the plain texts: the protected sixth field alone is longer than 46 bytes.
  EXPECT_EQ("@FAEN=42{40007" + Protected(TEXT("12345678")) + "}{21}{32}{6" + Protected(WString(20, 'z')) + "}\r\n",
            Line(d, FAX_LINE_FAEN));
  EXPECT_EQ("@FANU=42{4000712345678}{21}{32}{6zzzzzzzzzzzzzzzzzzzz}\r\n", Line(d));

  // With the decode flag the stored texts are taken as already protected.
  Destination plain = Number(TEXT("42"));
  plain.Word(kFaxAddressKind, 1).Word(kFaxField4Number, 7).Text(kFaxSubAddress, TEXT("12")).Text(kFaxField6, TEXT("zz"));
  Destination stored = plain;
  const std::string sub = Protected(TEXT("12")), sixth = Protected(TEXT("zz"));
  stored.Text(kFaxSubAddress, WString(sub.begin(), sub.end())).Text(kFaxField6, WString(sixth.begin(), sixth.end()));
  FaxOptions options = Options();
  char line[512];
  int32_t length = 0;
  ASSERT_EQ(1, fax_WriteAttribute(FAX_LINE_FAEN, &stored.record, &options, sizeof line, 0, 1, line, &length));
  EXPECT_EQ(Line(plain, FAX_LINE_FAEN), std::string(line, static_cast<size_t>(length)));
}

TEST(FaxAttributes, TextsCannotAddCommands) {
  Destination d = Number(TEXT("12\r\n@PJL ENTER LANGUAGE=X\x1B\"3"));
  d.Text(kFaxField5, TEXT("a\"b\x7F"));
  EXPECT_EQ("@FANU=12@PJL ENTER LANGUAGE=X3{21}{32}{5ab}\r\n", Line(d));
}

std::vector<BYTE> SendList(uint16_t count, size_t entries) {
  std::vector<BYTE> block(kFaxHeaderSize + kFaxDestinationSize * entries, 0);
  for (int i = 0; i < 7; ++i) block[2 * static_cast<size_t>(i)] = static_cast<BYTE>("VSND001"[i]);  // UTF-16
  MutableByteSpan(block.data(), block.size()).PutU16(16, count);
  for (size_t i = 0; i < entries; ++i) block[kFaxHeaderSize + kFaxDestinationSize * i + 2] = static_cast<BYTE>('0' + i);
  return block;
}

TEST(FaxAttributes, SendListCopiesCheckTheCountAgainstTheLength) {
  std::vector<BYTE> list = SendList(2, 2);
  BYTE header[kFaxHeaderSize];
  FaxDestination entry;
  ASSERT_EQ(1, fax_GetListHeader(list.data(), static_cast<uint32_t>(list.size()), header));
  ASSERT_EQ(1, fax_GetListEntry(list.data(), static_cast<uint32_t>(list.size()), 1, &entry));
  EXPECT_EQ('1', entry.bytes[2]);
  EXPECT_EQ(0, fax_GetListEntry(list.data(), static_cast<uint32_t>(list.size()), 2, &entry));

  // A count the block cannot hold is refused before any entry is read.
  std::vector<BYTE> claims = SendList(3, 2);
  EXPECT_EQ(0, fax_GetListHeader(claims.data(), static_cast<uint32_t>(claims.size()), header));
  EXPECT_EQ(0, fax_GetListEntry(claims.data(), static_cast<uint32_t>(claims.size()), 0, &entry));
  EXPECT_EQ(0, fax_GetListHeader(list.data(), kFaxHeaderSize - 1, header));
  EXPECT_EQ(0, fax_GetListHeader(nullptr, 0, header));
  list[0] = 'X';
  EXPECT_EQ(0, fax_GetListHeader(list.data(), static_cast<uint32_t>(list.size()), header));
}

TEST(FaxAttributes, CodePageConversions) {
  char* ansi = nullptr;
  int32_t length = 0;
  ASSERT_EQ(1, fax_WideToAnsiAlloc(TEXT("Caf\x00E9"), &ansi, &length));
  EXPECT_EQ(4, length);
  EXPECT_EQ(std::string("Caf\xE9"), std::string(ansi));
  WCHAR* wide = nullptr;
  int32_t count = 0;
  ASSERT_EQ(1, fax_AnsiToWideAlloc(ansi, &wide, &count));
  EXPECT_EQ(5, count);
  EXPECT_EQ(WString(TEXT("Caf\x00E9")), WString(wide));
  GlobalFree(ansi);
  GlobalFree(wide);
  EXPECT_EQ(0, fax_WideToAnsiAlloc(TEXT("x"), nullptr, &length));
}

}  // namespace
