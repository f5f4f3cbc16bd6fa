// The input of a fuzz target that plays it as a script, read from its
// start: a read past its end gives zeros, a block as many bytes as are left.
#pragma once

#include <cstddef>
#include <cstdint>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
  }
  // Up to `n` bytes, as many as are left.
  const uint8_t* Take(size_t n, size_t* taken) {
    *taken = n < size_ - at_ ? n : size_ - at_;
    const uint8_t* p = data_ + at_;
    at_ += *taken;
    return p;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
