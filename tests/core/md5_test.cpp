// MD5 against the test suite of RFC 1321, whole and fed in uneven pieces.
#include "core/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Hex(const uint8_t digest[16]) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    s += kHex[digest[i] >> 4];
    s += kHex[digest[i] & 15];
  }
  return s;
}

struct Vector {
  const char* message;
  const char* digest;
};
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, RfcTestSuite) {
  for (const Vector& v : kRfcVectors) {
    const size_t n = std::strlen(v.message);
    Md5Context context;
    md5_Init(&context);
    md5_Update(&context, v.message, n);
    uint8_t digest[16];
    md5_Final(&context, digest);
    EXPECT_EQ(v.digest, Hex(digest)) << '"' << v.message << '"';

    // The same message in pieces of 1, 3, 7 ... bytes across block boundaries.
    md5_Init(&context);
    size_t at = 0;
    for (size_t piece = 1; at < n; piece = piece * 2 + 1) {
      size_t take = piece < n - at ? piece : n - at;
      md5_Update(&context, v.message + at, take);
      at += take;
    }
    md5_Final(&context, digest);
    EXPECT_EQ(v.digest, Hex(digest)) << "in pieces: \"" << v.message << '"';
  }
}

}  // namespace
