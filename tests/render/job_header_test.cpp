// The job header and trailer blobs: the held header block's slots and their
// placeholders, the stream header line and the trailer forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/pjl_header.h"
#include "render/job/job_header.h"

namespace {

// A header block of `count` slots of `slotSize` bytes, each holding `text`.
std::vector<uint8_t> Block(uint32_t count, uint32_t slotSize, const std::string& text, int32_t bktp,
                           int32_t sideStart) {
  std::vector<uint8_t> b(kPjlBlockHead + count * (slotSize + 8));
  MutableByteSpan out(b.data(), b.size());
  out.PutU32(0, count);
  out.PutU32(4, slotSize);
  out.PutU32(8, kPjlBlockHead);
  out.PutU32(12, kPjlBlockHead + count * slotSize);
  out.PutU32(16, kPjlBlockHead + count * (slotSize + 4));
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = kPjlBlockHead + i * slotSize;
    out.PutU32(at, static_cast<uint32_t>(text.size()));
    out.Put(at + 4, text.data(), text.size());
    out.PutU32(kPjlBlockHead + count * slotSize + 4 * i, static_cast<uint32_t>(bktp));
    out.PutU32(kPjlBlockHead + count * (slotSize + 4) + 4 * i, static_cast<uint32_t>(sideStart));
  }
  return b;
}

const std::string kHeader =
    "\x1b%-12345X@PJL JOB\n@PJL SET IWASIDE2START=     \n@PJL SET JOBPROP=\"@BKTP=     \"\n@PJL ENTER\n";
const int32_t kSideAt = static_cast<int32_t>(kHeader.find("@PJL SET IWASIDE2START="));
const int32_t kBktpAt = static_cast<int32_t>(kHeader.find("@PJL SET JOBPROP="));

std::string Patched(const std::vector<uint8_t>& block, uint32_t index, const HeaderPatches& p) {
  PjlHeaderSlot slot{};
  if (jhdr_ReadSlot(block.data(), static_cast<uint32_t>(block.size()), index, &slot) != 0) return "<bad>";
  std::vector<char> text(slot.text, slot.text + slot.length);
  jhdr_PatchText(&text, slot, p);
  return std::string(text.begin(), text.end());
}

TEST(JobHeaderBlock, SlotChecks) {
  const std::vector<uint8_t> good = Block(2, 128, kHeader, 0, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    uint32_t size, index;
    int result;
  } cases[] = {
      {"second slot", good, static_cast<uint32_t>(good.size()), 1, 0},
      {"index at the count", good, static_cast<uint32_t>(good.size()), 2, -1},
      {"one byte short", good, static_cast<uint32_t>(good.size() - 1), 0, -1},
      {"head only", good, kPjlBlockHead - 1, 0, -1},
      {"text fills its slot", Block(1, 4 + 20, std::string(20, 'x'), 0, 0), 20 + 32, 0, 0},
      {"text longer than its slot", Block(1, 4 + 20, std::string(21, 'x'), 0, 0), 20 + 32, 0, -1},
      {"slot without room for its length", Block(1, 3, "", 0, 0), 20 + 11, 0, -1},
      {"count beyond the bytes", Block(0, 8, "", 0, 0), 20, 0, -1},
  };
  // A head that claims 2^29 slots of 8 bytes over a 20-byte block.
  MutableByteSpan(cases[7].block.data(), 20).PutU32(0, 0x20000000);
  for (const Case& c : cases) {
    PjlHeaderSlot slot{};
    EXPECT_EQ(jhdr_ReadSlot(c.block.data(), c.size, c.index, &slot), c.result) << c.what;
  }
}

TEST(JobHeaderBlock, Placeholders) {
  pjl_ForgetStringMode();
  const std::vector<uint8_t> block = Block(1, 256, kHeader, kBktpAt, kSideAt);
  auto with = [](std::string text, int32_t at, const std::string& patch) {
    return text.replace(static_cast<size_t>(at), patch.size(), patch);
  };
  // Unpatched: the slot text as sent.
  EXPECT_EQ(Patched(block, 0, HeaderPatches{}), kHeader);
  // 10 sides before the second pass: "%5d" of 11.
  EXPECT_EQ(Patched(block, 0, {true, jhdr_SideStartValue(10, false), false, 0, false}),
            with(kHeader, kSideAt, "@PJL SET IWASIDE2START=   11"));
  EXPECT_EQ(Patched(block, 0, {true, jhdr_SideStartValue(10, true), false, 0, false}),
            with(kHeader, kSideAt, "@PJL SET IWASIDE2START=65535"));
  EXPECT_EQ(Patched(block, 0, {false, 0, true, 7, true}), with(kHeader, kBktpAt, "@PJL SET JOBPROP=\"@BKTP=7\""));
  EXPECT_EQ(Patched(Block(1, 256, kHeader, kBktpAt + 17, 0), 0, {false, 0, true, 12, false}),
            with(kHeader, kBktpAt + 17, "@BKTP=12"));
  // Offsets 0 patch nothing.
  EXPECT_EQ(Patched(Block(1, 256, kHeader, 0, 0), 0, {true, 3, true, 3, true}), kHeader);
}

TEST(JobHeaderBlock, PatchStaysInsideTheText) {
  pjl_ForgetStringMode();
  const std::string patch = "@PJL SET IWASIDE2START=    4";
  const int32_t last = static_cast<int32_t>(kHeader.size() - patch.size());
  const HeaderPatches p{true, 4, false, 0, false};
  EXPECT_EQ(Patched(Block(1, 256, kHeader, 0, last), 0, p), kHeader.substr(0, static_cast<size_t>(last)) + patch);
  EXPECT_EQ(Patched(Block(1, 256, kHeader, 0, last + 1), 0, p), kHeader);
  EXPECT_EQ(Patched(Block(1, 256, kHeader, 0, -5), 0, p), kHeader);
}

TEST(JobHeaderBlob, StreamHeaderLine) {
  struct Case {
    int32_t v;
    const char* line;
  } cases[] = {
      {0x03010000, ") HP-PCL XL;2;0;QVXPL2-1.0.0\n"}, {0x03000102, ") HP-PCL XL;2;0;QVXPL2-0.1.2\n"},
      {0x02FFFFFF, ") HP-PCL XL;2;0;QVXPL2-0.0.0\n"}, {0x03010001, ") HP-PCL XL;2;0;QVXPL2-1.0.0\n"},
      {-1, ") HP-PCL XL;2;0;QVXPL2-0.0.0\n"},
  };
  for (const Case& c : cases) {
    char out[64] = {};
    EXPECT_EQ(jhdr_StreamHeaderLine(c.v, out), std::strlen(c.line));
    EXPECT_STREQ(out, c.line);
  }
}

std::string Payload(const std::vector<uint8_t>& blob) {
  ByteSpan in(blob.data(), blob.size());
  uint32_t total = 0, length = 0;
  EXPECT_TRUE(in.U32(0, total) && in.U32(4, length));
  EXPECT_EQ(total, blob.size());
  EXPECT_EQ(length + 8, total);
  return std::string(blob.begin() + 8, blob.end());
}

TEST(JobTrailer, Forms) {
  pjl_ForgetStringMode();
  std::vector<uint8_t> blob;
  ASSERT_EQ(jhdr_BuildTrailer(false, nullptr, &blob), 0);
  EXPECT_EQ(Payload(blob), "\x1b%-12345X@EOJO\n");

  JobInfoBuilder b;
  jinf_Init(&b);
  JobInfoPageInput page{};
  page.paperWidth = 2100;
  page.paperLength = 2970;
  for (int i = 0; i < 30; ++i) ASSERT_EQ(jinf_AddPage(&b, page), 0);
  std::string comments;
  char piece[kJobInfoPiece];
  int more = 1;
  while (more) comments.append(piece, static_cast<size_t>(jinf_Write(&b, piece, &more)));
  ASSERT_GT(comments.size(), 2 * kJobInfoPiece);
  ASSERT_EQ(jhdr_BuildTrailer(true, &b, &blob), 0);
  EXPECT_EQ(Payload(blob), "\x1b%-12345X" + comments + "@PJL EOJ\n");
  EXPECT_EQ(jhdr_BuildTrailer(true, nullptr, &blob), -1);
}

}  // namespace
