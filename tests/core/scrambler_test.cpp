#include "core/scrambler.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>

namespace {

std::string Encode(const std::string& in) {
  char out[64] = {};
  int written = -1;
  EXPECT_EQ(SCR_OK, scr_Base64Encode(reinterpret_cast<const BYTE*>(in.data()), static_cast<int>(in.size()), out,
                                     &written, sizeof out));
  return std::string(out, written > 0 ? written : 0);
}

std::string Decode(const std::string& in, int* result = nullptr) {
  BYTE out[64] = {};
  int written = -1;
  int r = scr_Base64Decode(in.data(), static_cast<int>(in.size()), out, &written, sizeof out);
  if (result) *result = r;
  else EXPECT_EQ(SCR_OK, r) << in;
  return std::string(reinterpret_cast<char*>(out), written > 0 ? written : 0);
}

TEST(Base64, Rfc4648Vectors) {
  const char* vectors[][2] = {{"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},  {"foobar", "Zm9vYmFy"},
                              {"abc", "YWJj"},       {"ab", "YWI="}};
  for (auto& v : vectors) {
    EXPECT_EQ(v[1], Encode(v[0]));
    EXPECT_EQ(v[0], Decode(v[1]));
  }
}

TEST(Base64, DecodeSkipsWhiteSpaceAndStops) {
  EXPECT_EQ("abc", Decode("YW Jj"));
  EXPECT_EQ("abc", Decode(" \tYW\r\nJj"));
  EXPECT_EQ("ab", Decode("YWI=YWJj"));      // ends after a padded group
  EXPECT_EQ("ab", Decode("YWI"));           // a group without its fourth character
  EXPECT_EQ("abc", Decode(std::string("YWJj\0YWJj", 9)));  // ends at a zero character
}

TEST(Base64, HighBytesDecodeWithoutNegativeIndex) {
  // Bytes of 0x80 and above are outside the alphabet: decoded as 0, never a crash.
  const std::string text = "\xff\x80\xc3\xa9";
  EXPECT_EQ(std::string(3, '\0'), Decode(text));
}

TEST(Base64, DecodeNeverReadsPastTheGivenLength) {
  // Five characters of a buffer without terminator: only those five are read.
  char* text = new char[5];
  std::memcpy(text, "YWJjY", 5);
  BYTE out[8];
  int written = 0;
  EXPECT_EQ(SCR_OK, scr_Base64Decode(text, 5, out, &written, sizeof out));
  EXPECT_EQ(3, written);
  delete[] text;
}

TEST(Base64, ErrorCodes) {
  BYTE bytes[4] = {1, 2, 3, 4};
  char text[8];
  int written = 0;
  EXPECT_EQ(SCR_NULL_POINTER, scr_Base64Encode(nullptr, 3, text, &written, 8));
  EXPECT_EQ(SCR_NULL_POINTER, scr_Base64Encode(bytes, 3, text, nullptr, 8));
  EXPECT_EQ(SCR_BAD_LENGTH, scr_Base64Encode(bytes, 0, text, &written, 8));
  EXPECT_EQ(SCR_BAD_LENGTH, scr_Base64Encode(bytes, 3, text, &written, 0));
  EXPECT_EQ(SCR_TOO_SMALL, scr_Base64Encode(bytes, 4, text, &written, 7));
  EXPECT_EQ(SCR_TOO_SMALL, scr_Base64Decode("YWJjYQ==", 8, bytes, &written, 5));
  EXPECT_EQ(SCR_BAD_LENGTH, scr_Base64Decode("YWJj", -1, bytes, &written, 4));
}

TEST(Base64, EncodedSize) {
  const int cases[][2] = {{0, 1}, {1, 5}, {3, 5}, {4, 9}, {-1, SCR_NO_MEMORY}, {0x7FFFFFFF, SCR_NO_MEMORY}};
  for (auto& c : cases) EXPECT_EQ(c[1], scr_Base64EncodedSize(c[0])) << c[0];
}

TEST(Scrambler, KeyCyclesEveryFourBytes) {
  const BYTE zeros[5] = {};
  BYTE out[5];
  int written = 0;
  ASSERT_EQ(SCR_OK, scr_Scramble(zeros, 5, out, &written, 5));
  EXPECT_EQ(5, written);
  EXPECT_EQ(0, std::memcmp(out, "mbtxm", 5));

  BYTE back[5];
  ASSERT_EQ(SCR_OK, scr_Scramble(out, 5, back, &written, 5));
  EXPECT_EQ(0, std::memcmp(back, zeros, 5));
}

TEST(Scrambler, ShortDestinationGetsWholeGroups) {
  const BYTE in[10] = {};
  BYTE out[10] = {};
  int written = 0;
  EXPECT_EQ(SCR_TOO_SMALL, scr_Scramble(in, 10, out, &written, 9));
  EXPECT_EQ(8, written);
  EXPECT_EQ(0, out[8]);
  EXPECT_EQ(SCR_BAD_LENGTH, scr_Scramble(in, 0, out, &written, 9));
  EXPECT_EQ(SCR_NULL_POINTER, scr_Scramble(in, 1, nullptr, &written, 9));
}

TEST(Scrambler, EncodeDecodeRoundTrip) {
  const char* secret = "user@example 12345";
  const int n = static_cast<int>(std::strlen(secret));
  char text[64];
  int textLength = 0;
  ASSERT_EQ(SCR_OK, scr_ScrambleEncode(reinterpret_cast<const BYTE*>(secret), n, text, &textLength, sizeof text));
  EXPECT_EQ(scr_Base64EncodedSize(n) - 1, textLength);
  // The stored form is fixed: scrambled with the key, then base64.
  EXPECT_EQ("GBERCi0HDBkAEhgdTVNGS1lX", std::string(text, textLength));

  BYTE back[64];
  int backLength = 0;
  ASSERT_EQ(SCR_OK, scr_DecodeUnscramble(text, textLength, back, &backLength, sizeof back));
  EXPECT_EQ(std::string(secret), std::string(reinterpret_cast<char*>(back), backLength));
  EXPECT_EQ(0u, winsys::sim::LiveGlobalBlocks());
}

TEST(Scrambler, EncodeOutOfMemory) {
  const BYTE in[3] = {1, 2, 3};
  char text[8];
  int written = 0;
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_EQ(SCR_NO_MEMORY, scr_ScrambleEncode(in, 3, text, &written, sizeof text));
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_EQ(SCR_NO_MEMORY, scr_DecodeUnscramble("YWJj", 4, const_cast<BYTE*>(in), &written, 3));
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 0);
}

}  // namespace
