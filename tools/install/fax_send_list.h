// A fax send list ("VSND001") as the fax settings page stores one: a
// subject and destinations {fax number, recipient's name}, for tests and
// tolvprint that send faxes.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "core/byte_access.h"
#include "core/fax_attributes.h"
#include "core/settings_blocks.h"

namespace tolv_install {

using FaxDestinationText = std::pair<std::u16string, std::u16string>;  // number, recipient

// `message` is the list's second header text, the cover sheet's message.
inline std::vector<BYTE> FaxSendList(const std::u16string& subject,
                                     const std::vector<FaxDestinationText>& destinations,
                                     const std::u16string& message = u"") {
  std::vector<BYTE> list(kFaxHeaderSize + kFaxDestinationSize * destinations.size(), 0);
  MutableByteSpan w(list.data(), list.size());
  auto text = [&w](size_t at, const std::u16string& t) {
    for (size_t i = 0; i < t.size(); ++i) w.PutU16(at + 2 * i, t[i]);
  };
  text(0, u"VSND001");
  w.PutU16(16, static_cast<uint16_t>(destinations.size()));
  text(18, subject);
  text(100, message);
  for (size_t i = 0; i < destinations.size(); ++i) {
    const size_t at = kFaxHeaderSize + kFaxDestinationSize * i;
    text(at + kFaxNumber, destinations[i].first);
    text(at + kFaxCoverText1, destinations[i].second);
  }
  return list;
}

}  // namespace tolv_install
