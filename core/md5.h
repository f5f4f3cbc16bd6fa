// The MD5 message digest (RFC 1321), used to make printer ids. Each caller
// keeps its own context, so digests may be computed on several threads.
#pragma once
#include <cstddef>
#include <cstdint>

struct Md5Context {
  uint32_t count[2];  // bits hashed so far, low word first
  uint32_t state[4];
  uint8_t buffer[64];
};
static_assert(sizeof(Md5Context) == 88, "Md5Context layout");

void md5_Init(Md5Context* context);
void md5_Update(Md5Context* context, const void* bytes, size_t count);
// One 64-byte block into the state.
void md5_Transform(uint32_t state[4], const uint8_t block[64]);
// Pads, writes the 16-byte digest and clears the context.
void md5_Final(Md5Context* context, uint8_t digest[16]);
