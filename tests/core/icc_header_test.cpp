#include "core/icc_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<BYTE> Header(const char* cls, const char* space, const char* pcs, const char* sig) {
  std::vector<BYTE> h(ICC_HEADER_CHECK_SIZE, 0);
  std::memcpy(&h[12], cls, 4);
  std::memcpy(&h[16], space, 4);
  std::memcpy(&h[20], pcs, 4);
  std::memcpy(&h[36], sig, 4);
  return h;
}

TEST(IccHeader, CodesInCheckOrder) {
  struct Case {
    const char *cls, *space, *pcs, *sig;
    int result;
  } cases[] = {
      {"mntr", "RGB ", "XYZ ", "acsp", ICC_HEADER_OK},
      {"scnr", "RGB ", "Lab ", "acsp", ICC_HEADER_OK},
      {"prtr", "RGB ", "XYZ ", "acsp", ICC_HEADER_WRONG_DEVICE},
      {"mntr", "CMYK", "XYZ ", "acsp", ICC_HEADER_WRONG_DEVICE},
      {"mntr", "RGB ", "xyz ", "acsp", ICC_HEADER_WRONG_PCS},
      {"prtr", "RGB ", "Luv ", "acsp", ICC_HEADER_WRONG_PCS},  // connection space is checked before class
      {"mntr", "RGB ", "XYZ ", "ACSP", ICC_HEADER_NOT_PROFILE},
      {"prtr", "GRAY", "Luv ", "xxxx", ICC_HEADER_NOT_PROFILE},
  };
  for (const Case& c : cases) {
    auto h = Header(c.cls, c.space, c.pcs, c.sig);
    EXPECT_EQ(c.result, icc_CheckHeaderBytes(h.data(), h.size())) << c.cls << c.space << c.pcs << c.sig;
  }
  auto h = Header("mntr", "RGB ", "XYZ ", "acsp");
  EXPECT_EQ(ICC_HEADER_TOO_SHORT, icc_CheckHeaderBytes(h.data(), 131));
}

}  // namespace
