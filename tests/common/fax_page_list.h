// The fax page's send list as the page keeps it (destinations newest first,
// each a GlobalAlloc record), freed with its destinations.
#pragma once
#include <windows.h>

#include <cstring>

#include "core/keyed_list.h"
#include "core/settings_blocks.h"

struct PageList {
  FaxPageSendList list = {};
  PageList() { list.destinations = uiu_ListCreate(); }
  ~PageList() {
    KeyedListNode* next = nullptr;
    for (void* d = uiu_ListFirst(list.destinations, &next); d; d = uiu_ListNext(next, &next)) GlobalFree(d);
    uiu_ListDestroy(&list.destinations);
  }
  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;
  // A destination record of `fill` bytes, or the text given at its start.
  void Add(BYTE fill, const char16_t* text = nullptr) {
    void* record = GlobalAlloc(GMEM_FIXED, kFaxDestinationSize);
    std::memset(record, fill, kFaxDestinationSize);
    if (text) std::memcpy(record, text, (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
    uiu_ListAdd(list.destinations, 0, kAnySubkey, record);
  }
};
