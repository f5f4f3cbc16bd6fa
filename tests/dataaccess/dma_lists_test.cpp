// The caller-owned lists of stored records and the fax destination count.
#include <string>
#include <vector>

#include "dma_library.h"

namespace {

// A list the test owns: `count` slots of `size` bytes, all empty.
struct OwnedList {
  std::vector<BYTE> flags, records;
  void Attach(DmaListRecord* list, DWORD count, DWORD size) {
    flags.assign(count, 0);
    records.assign(static_cast<size_t>(count) * size, 0);
    list->count = count;
    list->recordSize = size;
    list->flags = flags.data();
    list->records = records.data();
  }
  BYTE* Record(DWORD index, DWORD size) { return records.data() + static_cast<size_t>(index) * size; }
};

const char* Position(uintptr_t position) { return reinterpret_cast<const char*>(position); }

struct DmaLists : DmaTest {
  OwnedList stamps, senders, margins, faxes;
  void SetUp() override {
    DmaTest::SetUp();
    stamps.Attach(&context.stampList, 3, 308);
    senders.Attach(&context.senderList, 2, 706);
    margins.Attach(&context.marginList, 2, 20);
    faxes.Attach(&context.faxList, 3, 742);
  }
  std::string Text(WORD dmaid) {
    char buffer[600] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(1, dm.GetStringData_StrLength(&context, dmaid, buffer, &size)) << dmaid;
    return buffer;
  }
  DWORD Value(WORD dmaid) {
    DWORD value = 0;
    EXPECT_EQ(1, dm.GetValue(&context, dmaid, &value)) << dmaid;
    return value;
  }
};

// A stamp-style record stores every field of its layout and brings them back.
TEST_F(DmaLists, StampRecordsRoundTrip) {
  ASSERT_EQ(1, dm.SetStringData(&context, 299, "Confidential", 13));
  ASSERT_EQ(1, dm.SetValue(&context, 301, 0x00FF00));
  ASSERT_EQ(1, dm.SetValue(&context, 300, 5));
  ASSERT_EQ(1, dm.SetValue(&context, 455, 1));  // 1287
  ASSERT_EQ(1, dm.SetValue(&context, 303, 45));
  LogFontRecord font{};
  font.height = 120;
  std::strcpy(font.faceName, "Arial");
  ASSERT_EQ(1, dm.SetLogFontData(&context, 304, &font, 60));

  // Mode 1 takes the last slot, whatever it holds, and names it.
  EXPECT_EQ(1, dm.ApplyData(&context, 2, 1, "Draft"));
  EXPECT_EQ(DMA_SLOT_USED, stamps.flags[2]);
  const BYTE* record = stamps.Record(2, 308);
  EXPECT_EQ(u"Draft", Wide(record, 33));
  EXPECT_EQ(u"Confidential", Wide(record + 66, 65));
  EXPECT_EQ(0x00FF00u, Le(record + 196, 4));
  EXPECT_EQ(5u, Le(record + 200, 1));
  EXPECT_EQ(1u, Le(record + 204, 4));
  EXPECT_EQ(45u, Le(record + 210, 2));
  EXPECT_EQ(120u, Le(record + 216, 4));
  EXPECT_EQ(u"Arial", Wide(record + 216 + 28, 32));

  char name[8] = {};
  DWORD size = 3;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetNameFromInfo(record, 2, &size, name));
  EXPECT_EQ(6u, size);
  EXPECT_EQ(1, dm.GetNameFromInfo(record, 2, &size, name));
  EXPECT_STREQ("Draft", name);

  // Back into cleared settings: the name field is setting 297.
  settings = {};
  EXPECT_EQ(1, dm.AccessibleData(&context, 2, "Draft"));
  EXPECT_EQ("Draft", Text(297));
  EXPECT_EQ("Confidential", Text(299));
  EXPECT_EQ(0x00FF00u, Value(301));
  EXPECT_EQ(5u, Value(300));
  EXPECT_EQ(1u, Value(455));
  EXPECT_EQ(45u, Value(303));
  LogFontRecord back{};
  size = 60;
  EXPECT_EQ(1, dm.GetLogFontData(&context, 304, &back, &size));
  EXPECT_STREQ("Arial", back.faceName);

  // Names are compared byte for byte.
  EXPECT_EQ(DMA_E_NO_NAME, dm.AccessibleData(&context, 2, "draft"));
  // Overwriting by name keeps the slot.
  ASSERT_EQ(1, dm.SetValue(&context, 303, 90));
  EXPECT_EQ(1, dm.ApplyData(&context, 2, 0, "Draft"));
  EXPECT_EQ(90u, Le(record + 210, 2));
  EXPECT_EQ(DMA_E_NO_NAME, dm.ApplyData(&context, 2, 0, "Final"));
}

TEST_F(DmaLists, DeletedRecordsAreFoundOnlyForDeletingAndOverwriting) {
  ASSERT_EQ(1, dm.ApplyData(&context, 3, 1, "Head office"));
  EXPECT_EQ(1, dm.AccessibleData(&context, 3, "Head office"));
  EXPECT_EQ(1, dm.DeleteData(&context, 3, "Head office"));
  EXPECT_EQ(DMA_SLOT_DELETED, senders.flags[1]);
  EXPECT_EQ(1, dm.DeleteData(&context, 3, "Head office"));
  EXPECT_EQ(DMA_E_NO_NAME, dm.AccessibleData(&context, 3, "Head office"));
  EXPECT_EQ(1, dm.ApplyData(&context, 3, 0, "Head office"));
  EXPECT_EQ(DMA_SLOT_USED, senders.flags[1]);
  EXPECT_EQ(1, dm.AccessibleData(&context, 3, "Head office"));
  EXPECT_EQ(DMA_E_NO_NAME, dm.DeleteData(&context, 2, "Head office"));
  EXPECT_EQ(DMA_E_NO_NUMBER, dm.DeleteData(&context, 4, "7"));
}

TEST_F(DmaLists, MarginRecordsFollowTheOrientation) {
  // Portrait display margins 1, 2, 3, 4 (settings 1827, 1828, 1826, 1825) are stored as 1, 2, 4, 3.
  ASSERT_EQ(1, dm.SetValue(&context, 7, 1));
  const WORD ids[4] = {513 + 1827 - 1793, 513 + 1828 - 1793, 513 + 1826 - 1793, 513 + 1825 - 1793};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(1, dm.SetValue(&context, ids[i], i + 1));
  EXPECT_EQ(1, dm.ApplyData(&context, 4, 1, "12a"));
  const BYTE* record = margins.Record(1, 20);
  EXPECT_EQ(12u, Le(record, 2));
  const uint32_t stored[4] = {1, 2, 4, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stored[i], Le(record + 4 + 4 * i, 4)) << i;

  char name[8] = {};
  DWORD size = sizeof name;
  EXPECT_EQ(1, dm.GetNameFromInfo(record, 4, &size, name));
  EXPECT_STREQ("12", name);

  // Read back in landscape: stored (s0, s1, s2, s3) shows as (s2, s3, s0, s1).
  ASSERT_EQ(1, dm.SetValue(&context, 7, 2));
  EXPECT_EQ(1, dm.AccessibleData(&context, 4, "12"));
  const DWORD shown[4] = {4, 3, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i], Value(ids[i])) << i;
  EXPECT_EQ(DMA_E_NO_NUMBER, dm.AccessibleData(&context, 4, "012"));
  ASSERT_EQ(1, dm.SetValue(&context, 7, 0));
  EXPECT_EQ(DMA_E_FAILED, dm.AccessibleData(&context, 4, "12"));
  ASSERT_EQ(1, dm.SetValue(&context, 7, 1));

  // Numbers outside 1-65535, or not starting with a digit, are no names.
  for (const char* key : {"0", "65536", "123456", "a1", ""}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(DMA_E_FAILED, dm.ApplyData(&context, 4, 1, key));
    EXPECT_EQ(12u, Le(record, 2));
  }
  EXPECT_EQ(1, dm.ApplyData(&context, 4, 1, "65535"));
  EXPECT_EQ(65535u, Le(record, 2));
  EXPECT_EQ(1, dm.ApplyData(&context, 4, 1, "7"));  // one digit is a name too
  EXPECT_EQ(7u, Le(record, 2));
}

TEST_F(DmaLists, FaxDestinationsByPosition) {
  ASSERT_EQ(1, dm.SetValue(&context, 514, 7));                  // 1794
  ASSERT_EQ(1, dm.SetStringData(&context, 515, "0123456789", 11));  // 1795
  ASSERT_EQ(1, dm.SetStringData(&context, 533, "Sale", 5));         // 1813, a 10-byte cell
  ASSERT_EQ(1, dm.SetValue(&context, 534, 0xABCD));             // 1814, right after it
  EXPECT_EQ(DMA_E_NO_POSITION, dm.ApplyData(&context, 5, 0, Position(1)));  // an empty slot
  EXPECT_EQ(1, dm.ApplyData(&context, 5, 1, nullptr));
  EXPECT_EQ(u"VSND001", Wide(faxHeader, 8));
  const BYTE* record = faxes.Record(2, 742);
  EXPECT_EQ(7u, Le(record, 2));
  EXPECT_EQ(u"0123456789", Wide(record + 2, 129));
  // The 18-byte field holds the 10-byte cell and zeros, not the cells after it.
  EXPECT_EQ(u"Sale", Wide(record + 516, 9));
  for (int i = 10; i < 18; ++i) EXPECT_EQ(0, record[516 + i]) << i;
  EXPECT_EQ(0xABCDu, Le(record + 534, 2));

  settings = {};
  EXPECT_EQ(1, dm.AccessibleData(&context, 5, Position(3)));
  EXPECT_EQ(7u, Value(514));
  EXPECT_EQ("0123456789", Text(515));
  EXPECT_EQ("Sale", Text(533));

  struct Case {
    uintptr_t position;
    int expected;
  } cases[] = {{0, DMA_E_NO_POSITION}, {4, DMA_E_NO_POSITION}, {1, DMA_E_NO_POSITION}, {0x10003, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, dm.AccessibleData(&context, 5, Position(c.position))) << c.position;
  faxes.flags[2] = DMA_SLOT_DELETED;
  EXPECT_EQ(DMA_E_NO_POSITION, dm.AccessibleData(&context, 5, Position(3)));
  EXPECT_EQ(1, dm.ApplyData(&context, 5, 0, Position(3)));

  context.faxHeader = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.ApplyData(&context, 5, 1, nullptr));
}

// A list whose record size does not match its type, or whose arrays are
// missing, is never walked; an empty list has no last slot.
TEST_F(DmaLists, ListsAreCheckedBeforeUse) {
  EXPECT_EQ(DMA_E_FAILED, dm.AccessibleData(nullptr, 2, "Draft"));
  EXPECT_EQ(DMA_E_FAILED, dm.ApplyData(nullptr, 2, 1, "Draft"));
  EXPECT_EQ(DMA_E_FAILED, dm.DeleteData(nullptr, 2, "Draft"));
  context.stampList.recordSize = 306;
  EXPECT_EQ(DMA_E_FAILED, dm.AccessibleData(&context, 2, "Draft"));
  EXPECT_EQ(DMA_E_FAILED, dm.ApplyData(&context, 2, 1, "Draft"));
  EXPECT_EQ(DMA_E_FAILED, dm.DeleteData(&context, 2, "Draft"));
  context.senderList.records = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.ApplyData(&context, 3, 1, "Draft"));
  context.marginList.flags = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.AccessibleData(&context, 4, "1"));

  DmaListRecord empty{0, 742, nullptr, nullptr};
  context.faxList = empty;
  EXPECT_EQ(DMA_E_NO_POSITION, dm.ApplyData(&context, 5, 1, nullptr));
  EXPECT_EQ(DMA_E_NO_POSITION, dm.AccessibleData(&context, 5, Position(1)));

  struct Case {
    int type, mode, expected;
  } cases[] = {{1, 0, DMA_E_LIST_TYPE}, {6, 0, DMA_E_LIST_TYPE}, {5, 2, DMA_E_APPLY_MODE}, {5, -1, DMA_E_APPLY_MODE}};
  faxes.Attach(&context.faxList, 1, 742);
  for (const Case& c : cases) EXPECT_EQ(c.expected, dm.ApplyData(&context, c.type, c.mode, "x")) << c.type;
  EXPECT_EQ(DMA_E_LIST_TYPE, dm.AccessibleData(&context, 1, "x"));
  EXPECT_EQ(DMA_E_LIST_TYPE, dm.DeleteData(&context, 5, "x"));
  DWORD size = 0;
  EXPECT_EQ(DMA_E_LIST_TYPE, dm.GetNameFromInfo(faxes.records.data(), 5, &size, nullptr));
  EXPECT_EQ(DMA_E_FAILED, dm.GetNameFromInfo(nullptr, 2, &size, nullptr));
  EXPECT_EQ(DMA_E_FAILED, dm.AccessibleData(nullptr, 2, "x"));
}

TEST_F(DmaLists, NamesThatDoNotFitAreRefused) {
  // 66 bytes hold 32 characters and the NUL.
  const std::string longest(32, 'n');
  EXPECT_EQ(1, dm.ApplyData(&context, 2, 1, longest.c_str()));
  EXPECT_EQ(1, dm.AccessibleData(&context, 2, longest.c_str()));
  // The record is stored first; its name field then holds setting 297.
  ASSERT_EQ(1, dm.SetStringData(&context, 297, "Current", 8));
  EXPECT_EQ(DMA_E_FAILED, dm.ApplyData(&context, 2, 1, std::string(33, 'n').c_str()));
  EXPECT_EQ(u"Current", Wide(stamps.Record(2, 308), 33));
  EXPECT_EQ(DMA_SLOT_USED, stamps.flags[2]);
}

// A name that fills its field has no NUL: it ends with the field, and the
// text of the field after it is not part of it.
TEST_F(DmaLists, NamesFillingTheirFieldEndWithIt) {
  struct Case {
    int type;
    size_t recordSize, fieldBytes;
  } cases[] = {{2, 308, 66}, {3, 706, 82}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<BYTE> record(c.recordSize, 0);
    const std::string name(c.fieldBytes / 2, 'N');
    PutWide(record.data(), std::u16string(name.begin(), name.end()));
    PutWide(record.data() + c.fieldBytes, u"Next field");  // overwrites the NUL PutWide left
    char buffer[128] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(1, dm.GetNameFromInfo(record.data(), c.type, &size, buffer));
    EXPECT_EQ(name, std::string(buffer));
  }
}

TEST_F(DmaLists, FaxDestinationCount) {
  WORD count = 9;
  EXPECT_EQ(DMA_E_FAILED, dm.GetFaxAddressNum(faxHeader, &count));  // no tag yet
  EXPECT_EQ(1, dm.SetFaxAddressNum(&context, 5, 0));
  EXPECT_EQ(5u, Value(380));
  EXPECT_EQ(5u, Le(faxHeader + 16, 2));
  EXPECT_EQ(DMA_E_FAILED, dm.GetFaxAddressNum(faxHeader, &count));  // the count does not tag the block
  ASSERT_EQ(1, dm.SetStringData(&context, 0xA001, "Fax", 4));
  EXPECT_EQ(1, dm.GetFaxAddressNum(faxHeader, &count));
  EXPECT_EQ(5, count);

  struct Case {
    INT count, relative;
    int expected;
    DWORD after;
  } cases[] = {
      {-1, 1, 1, 4},               // relative to 5
      {-5, 1, DMA_E_FAILED, 4},    // below zero
      {-1, 0, DMA_E_FAILED, 4},
      {65536, 0, DMA_E_FAILED, 4}, // does not fit the u16 count
      {65531, 1, 1, 65535},
      {1, 1, DMA_E_FAILED, 65535},
      {0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(c.expected, dm.SetFaxAddressNum(&context, c.count, c.relative));
    EXPECT_EQ(c.after, Value(380));
    EXPECT_EQ(c.after, Le(faxHeader + 16, 2));
  }
  context.faxHeader = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.SetFaxAddressNum(&context, 1, 0));
  EXPECT_EQ(0u, Value(380));
  EXPECT_EQ(DMA_E_FAILED, dm.GetFaxAddressNum(nullptr, &count));
}

}  // namespace
