// A fax destination list as the settings UI hands it to the rendering
// library with escape 0x5024: the "VSND001" block.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "core/byte_access.h"
#include "core/settings_blocks.h"

namespace faxlist {

using WText = std::u16string;

// A "VSND001" list of destinations {number, recipient name}, with a subject.
inline std::vector<BYTE> SendList(const std::vector<std::pair<WText, WText>>& destinations) {
  std::vector<BYTE> list(kFaxHeaderSize + kFaxDestinationSize * destinations.size(), 0);
  MutableByteSpan w(list.data(), list.size());
  auto text = [&w](size_t at, const WText& t) {
    for (size_t i = 0; i < t.size(); ++i) w.PutU16(at + 2 * i, t[i]);
  };
  text(0, u"VSND001");
  w.PutU16(16, static_cast<uint16_t>(destinations.size()));
  text(18, u"Plans");
  for (size_t i = 0; i < destinations.size(); ++i) {
    const size_t at = kFaxHeaderSize + kFaxDestinationSize * i;
    text(at + 2, destinations[i].first);
    text(at + 262, destinations[i].second);
  }
  return list;
}

}  // namespace faxlist
