// The printer-font blocks of the device-font fuzz targets' inputs: up to
// eight blocks, each ended by the separator "#FNT" (the last needs none),
// and the DDD whose font records hold them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/ddd/ddd_writer.h"

namespace fontblocks {

constexpr size_t kMaxBlocks = 8;
constexpr char kSeparator[] = "#FNT";
constexpr size_t kSeparatorLength = sizeof kSeparator - 1;

struct Block {
  const uint8_t* data;
  size_t size;
};

inline std::vector<Block> Split(const uint8_t* data, size_t size) {
  std::vector<Block> blocks;
  while (blocks.size() < kMaxBlocks) {
    const void* at = memmem(data, size, kSeparator, kSeparatorLength);
    const size_t length = at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - data) : size;
    blocks.push_back(Block{data, length});
    if (!at) break;
    data += length + kSeparatorLength;
    size -= length + kSeparatorLength;
  }
  return blocks;
}

// A DDD of the blocks as font records 1, 2, ...: record i lists an installed
// TrueType family as its first name when bit i of `installed` is set.
inline std::vector<uint8_t> FontRecordsDdd(const std::vector<Block>& blocks, uint32_t installed) {
  dddw::DddFile file;
  file.modelName = "Fonts";
  for (size_t i = 0; i < blocks.size(); ++i) {
    dddw::Font font;
    font.name = dddw::S("Device");
    font.names1 = {dddw::S(installed & (1u << i) ? "Arial" : "Not Installed")};
    font.data.assign(blocks[i].data, blocks[i].data + blocks[i].size);
    file.Add(11, static_cast<uint16_t>(i + 1), font);
  }
  return file.Build();
}

}  // namespace fontblocks
