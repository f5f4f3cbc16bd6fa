// Bounds-checked reading and writing of little- and big-endian values in
// outside bytes (files, registry and printer-data blobs, DEVMODE images).
// Outside bytes are never read by casting a pointer: every read names its
// offset and fails when the value does not lie wholly inside the span.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;

  ByteSpan() = default;
  ByteSpan(const void* d, size_t n) : data(static_cast<const uint8_t*>(d)), size(n) {}

  // True when [offset, offset + length) lies inside the span (no overflow).
  bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
  // The sub-span [offset, offset + length), or an empty span when it does not fit.
  ByteSpan Sub(size_t offset, size_t length) const {
    return Has(offset, length) ? ByteSpan(data + offset, length) : ByteSpan();
  }

  bool U8(size_t at, uint8_t& v) const {
    if (!Has(at, 1)) return false;
    v = data[at];
    return true;
  }
  bool U16(size_t at, uint16_t& v) const {
    if (!Has(at, 2)) return false;
    v = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
    return true;
  }
  bool U32(size_t at, uint32_t& v) const {
    if (!Has(at, 4)) return false;
    v = static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
        (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    return true;
  }
  bool I16(size_t at, int16_t& v) const {
    uint16_t u;
    if (!U16(at, u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool I32(size_t at, int32_t& v) const {
    uint32_t u;
    if (!U32(at, u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool U16BE(size_t at, uint16_t& v) const {
    if (!Has(at, 2)) return false;
    v = static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
    return true;
  }
  bool U32BE(size_t at, uint32_t& v) const {
    if (!Has(at, 4)) return false;
    v = (static_cast<uint32_t>(data[at]) << 24) | (static_cast<uint32_t>(data[at + 1]) << 16) |
        (static_cast<uint32_t>(data[at + 2]) << 8) | static_cast<uint32_t>(data[at + 3]);
    return true;
  }
  bool Copy(size_t at, void* out, size_t length) const {
    if (!Has(at, length)) return false;
    if (length) std::memcpy(out, data + at, length);
    return true;
  }
};

// Writers into a caller's buffer of known size; each answers false (and writes
// nothing) when the value would not fit.
struct MutableByteSpan {
  uint8_t* data = nullptr;
  size_t size = 0;

  MutableByteSpan() = default;
  MutableByteSpan(void* d, size_t n) : data(static_cast<uint8_t*>(d)), size(n) {}
  ByteSpan Read() const { return ByteSpan(data, size); }
  bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }

  bool PutU8(size_t at, uint8_t v) {
    if (!Has(at, 1)) return false;
    data[at] = v;
    return true;
  }
  bool PutU16(size_t at, uint16_t v) {
    if (!Has(at, 2)) return false;
    data[at] = static_cast<uint8_t>(v);
    data[at + 1] = static_cast<uint8_t>(v >> 8);
    return true;
  }
  bool PutU32(size_t at, uint32_t v) {
    if (!Has(at, 4)) return false;
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return true;
  }
  bool PutU16BE(size_t at, uint16_t v) {
    if (!Has(at, 2)) return false;
    data[at] = static_cast<uint8_t>(v >> 8);
    data[at + 1] = static_cast<uint8_t>(v);
    return true;
  }
  bool PutU32BE(size_t at, uint32_t v) {
    if (!Has(at, 4)) return false;
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    return true;
  }
  bool Put(size_t at, const void* src, size_t length) {
    if (!Has(at, length)) return false;
    if (length) std::memcpy(data + at, src, length);
    return true;
  }
};
