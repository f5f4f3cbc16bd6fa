// String tables built in code for the core's tests: blocks of 16 strings in the
// Windows layout ({u16 length, UTF-16 characters} per entry), registered with
// winsys for the module that holds `anchor`.
#pragma once
#include <windows.h>
#include <winsys/resources.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TestStringTable {
 public:
  using Strings = std::map<UINT, std::basic_string<WCHAR>>;

  TestStringTable(const void* anchor, const Strings& strings) : anchor_(anchor) {
    std::map<UINT, std::vector<WORD>> blocks;
    for (UINT block = 0; block < 4096; ++block) {
      bool any = false;
      for (UINT i = 0; i < 16; ++i) any = any || strings.count(block * 16 + i);
      if (!any) continue;
      std::vector<WORD>& data = blocks[block + 1];
      for (UINT i = 0; i < 16; ++i) {
        auto it = strings.find(block * 16 + i);
        const std::basic_string<WCHAR> text = it == strings.end() ? std::basic_string<WCHAR>() : it->second;
        data.push_back(static_cast<WORD>(text.size()));
        for (WCHAR c : text) data.push_back(static_cast<WORD>(c));
      }
    }
    for (auto& [name, data] : blocks) {
      data_.push_back(std::make_unique<std::vector<WORD>>(data));
      entries_.push_back(winsys_resource{RT_STRING, MAKEINTRESOURCEW(name), 0,
                                         static_cast<DWORD>(data.size() * sizeof(WORD)), data_.back()->data()});
    }
    registered_ = winsys_RegisterResources(anchor_, entries_.data(), static_cast<DWORD>(entries_.size())) != FALSE;
  }
  ~TestStringTable() {
    if (registered_) winsys_UnregisterResources(anchor_, entries_.data());
  }
  bool registered() const { return registered_; }

 private:
  const void* anchor_;
  std::vector<std::unique_ptr<std::vector<WORD>>> data_;
  std::vector<winsys_resource> entries_;
  bool registered_ = false;
};
