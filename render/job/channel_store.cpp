// The page-store side of the output channel: an extent of recorded sides in
// one spool temp file, their page information and where each side lies.
#include "render/job/output_channel.h"

namespace {

// The slot of a side in the channel's tables, growing them when it does not fit.
bool MakeRoom(IndexTable* table, uint16_t index) {
  while (index >= tab_Capacity(table))
    if (tab_Grow(table) != 0) return false;
  return tab_Clear(table, index, 0) == 0;
}

}  // namespace

int chn_BeginExtent(OutputChannel* channel, uint16_t firstSide, uint16_t recordSize, uint16_t growth) {
  channel->firstSide = firstSide;
  channel->sides = 0;
  pst_Init(&channel->cursor);
  if (tab_Create(&channel->pageInfo, recordSize, growth) == 0 &&
      tab_Create(&channel->extents, sizeof(PageExtent), growth) == 0 && spl_Create(&channel->store) == 0)
    return 0;
  tab_Free(&channel->pageInfo);
  tab_Free(&channel->extents);
  return -1;
}

int chn_EndExtent(OutputChannel* channel) {
  channel->firstSide = 0;
  channel->sides = 0;
  tab_Free(&channel->pageInfo);
  tab_Free(&channel->extents);
  return spl_Delete(&channel->store);
}

bool chn_IsStoreUsable(const OutputChannel* channel) { return spl_IsOpen(&channel->store) == 1; }

namespace {

// The page-information slot of a side, or -1 when the side or size is wrong.
int InfoIndex(const OutputChannel* channel, uint16_t side, uint16_t size) {
  if (side < channel->firstSide || side - channel->firstSide >= tab_Capacity(&channel->pageInfo)) return -1;
  if (size != tab_RecordSize(&channel->pageInfo)) return -1;
  return side - channel->firstSide;
}

}  // namespace

int chn_PutPageInfo(OutputChannel* channel, uint16_t side, uint16_t size, const void* record) {
  int index = InfoIndex(channel, side, size);
  return index < 0 ? -1 : tab_Put(&channel->pageInfo, static_cast<uint16_t>(index), record);
}

int chn_GetPageInfo(OutputChannel* channel, uint16_t side, uint16_t size, void* record) {
  int index = InfoIndex(channel, side, size);
  return index < 0 ? -1 : tab_Get(&channel->pageInfo, static_cast<uint16_t>(index), record);
}

int chn_WriteStore(OutputChannel* channel, uint32_t n, const void* bytes) {
  if (spl_IsOpen(&channel->store) != 1 || spl_SeekEnd(&channel->store) < 0) return -1;
  return spl_Write(&channel->store, bytes, n) == n ? 0 : -1;
}

int chn_WriteBlock(OutputChannel* channel, uint16_t kind, uint16_t length, const void* data) {
  if (spl_IsOpen(&channel->store) != 1 || chn_Flush(channel) != 0) return -1;
  return pst_AppendBlock(&channel->cursor, &channel->store, kind, length, data);
}

int chn_BeginSide(OutputChannel* channel, uint16_t side) {
  if (side != channel->firstSide + channel->sides || chn_Flush(channel) != 0) return -1;
  const uint16_t index = channel->sides;
  const int64_t end = spl_GetSize(&channel->store);
  if (end < 0 || !MakeRoom(&channel->pageInfo, index) || !MakeRoom(&channel->extents, index)) return -1;
  PageExtent extent{static_cast<uint32_t>(end), static_cast<uint32_t>(end), -1};
  if (tab_Put(&channel->extents, index, &extent) != 0 || pst_BeginWrite(&channel->cursor, &channel->store) != 0)
    return -1;
  channel->mode = kChannelRecord;
  return 0;
}

int chn_EndSide(OutputChannel* channel) {
  int flushed = chn_Flush(channel);
  if (channel->mode != kChannelRecord) return -1;
  PageExtent extent{};
  if (tab_Get(&channel->extents, channel->sides, &extent) != 0) return -1;
  const int64_t first = pst_EndWrite(&channel->cursor, &channel->store);
  const int64_t end = spl_GetSize(&channel->store);
  extent.firstBlock = static_cast<int32_t>(first);
  extent.end = end < 0 ? extent.start : static_cast<uint32_t>(end);
  tab_Put(&channel->extents, channel->sides, &extent);
  channel->mode = kChannelPrinter;
  ++channel->sides;
  return flushed == 0 && end >= 0 ? 0 : -1;
}

int chn_OpenSideForRead(OutputChannel* channel, uint16_t side) {
  if (side < channel->firstSide || side - channel->firstSide >= channel->sides) return -1;
  PageExtent extent{};
  if (tab_Get(&channel->extents, static_cast<uint16_t>(side - channel->firstSide), &extent) != 0) return -1;
  return pst_BeginRead(&channel->cursor, &extent);
}

int chn_NextBlock(OutputChannel* channel, PageBlockHeader* header) {
  int result = pst_NextBlock(&channel->cursor, &channel->store, header);
  if (result == 3) pst_EndRead(&channel->cursor);
  return result;
}

int chn_ReadBlockData(OutputChannel* channel, uint16_t n, void* buffer) {
  return pst_ReadFixed(&channel->cursor, &channel->store, n, buffer);
}

int chn_ReadSideData(OutputChannel* channel, uint16_t n, void* buffer) {
  return pst_ReadData(&channel->cursor, &channel->store, n, buffer);
}
