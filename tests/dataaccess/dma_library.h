// The data-access library as an outside tool sees it: loaded with LoadLibraryW
// from a Windows path and bound by name with GetProcAddress; a context over
// zero-filled settings, device and fax header buffers that the test owns.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/item_engine.h"
#include "dataaccess/dma_api.h"
#include "tools/buildtree/build_tree.h"

struct DmaFunctions {
#define DMA_FUNCTION(name) decltype(&::DMA_##name) name = nullptr;
  DMA_FUNCTION(GetValue)
  DMA_FUNCTION(SetValue)
  DMA_FUNCTION(GetStringData)
  DMA_FUNCTION(SetStringData)
  DMA_FUNCTION(GetStringData_StrLength)
  DMA_FUNCTION(SetStringData_StrLength)
  DMA_FUNCTION(GetLogFontData)
  DMA_FUNCTION(SetLogFontData)
  DMA_FUNCTION(EnumDMAID_ByTargetInfo)
  DMA_FUNCTION(QueryStructSize)
  DMA_FUNCTION(AccessibleData)
  DMA_FUNCTION(ApplyData)
  DMA_FUNCTION(DeleteData)
  DMA_FUNCTION(GetNameFromInfo)
  DMA_FUNCTION(GetUserSettingInfo)
  DMA_FUNCTION(SetUserSettingInfo)
  DMA_FUNCTION(GetFaxAddressNum)
  DMA_FUNCTION(SetFaxAddressNum)
  DMA_FUNCTION(ExtractDocProp)
  DMA_FUNCTION(ReplaceDocProp)
  DMA_FUNCTION(ExtractOneTime)
#undef DMA_FUNCTION
  DmaGetValueProc dma_GetValue = nullptr;
  DmaSetValueProc dma_SetValue = nullptr;
};

template <typename T>
void Bind(HMODULE module, const char* name, T* out) {
  *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  ASSERT_NE(nullptr, reinterpret_cast<void*>(*out)) << name;
}

// The library's file in the simulated system folder.
inline std::u16string DmaLibraryPath() {
  std::string name = TOLVDM_NAME;
  std::u16string path = u"C:\\Windows\\System32\\";
  for (char c : name) path += static_cast<char16_t>(c);
  return path;
}

struct DmaTest : testing::Test {
  HMODULE module = nullptr;
  DmaFunctions dm;
  SettingsBuffer settings{};
  DeviceBuffer device{};
  BYTE faxHeader[1442] = {};
  DmaContext context{};

  void SetUp() override {
    std::u16string path = DmaLibraryPath();
    ASSERT_TRUE(winsys::sim::PlaceModule((path + u".dll").c_str(), tolv_build::BuildPath(TOLVDM_HOST)));
    module = LoadLibraryW((path + u".dll").c_str());
    ASSERT_NE(nullptr, module);
#define BIND(name) ASSERT_NO_FATAL_FAILURE(Bind(module, "DMA_" #name, &dm.name));
    BIND(GetValue)
    BIND(SetValue)
    BIND(GetStringData)
    BIND(SetStringData)
    BIND(GetStringData_StrLength)
    BIND(SetStringData_StrLength)
    BIND(GetLogFontData)
    BIND(SetLogFontData)
    BIND(EnumDMAID_ByTargetInfo)
    BIND(QueryStructSize)
    BIND(AccessibleData)
    BIND(ApplyData)
    BIND(DeleteData)
    BIND(GetNameFromInfo)
    BIND(GetUserSettingInfo)
    BIND(SetUserSettingInfo)
    BIND(GetFaxAddressNum)
    BIND(SetFaxAddressNum)
    BIND(ExtractDocProp)
    BIND(ReplaceDocProp)
    BIND(ExtractOneTime)
    ASSERT_NO_FATAL_FAILURE(Bind(module, "dma_GetValue", &dm.dma_GetValue));
    ASSERT_NO_FATAL_FAILURE(Bind(module, "dma_SetValue", &dm.dma_SetValue));
#undef BIND
    context.settings = &settings;
    context.device = &device;
    context.faxHeader = faxHeader;
    std::strcpy(context.header + kDmaModelNameAt, "VMZ 220B");
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }

  // Little-endian views of the buffers, as the stored formats have them.
  static uint32_t Le(const BYTE* p, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }
  static std::u16string Wide(const BYTE* p, size_t units) {
    std::u16string s;
    for (size_t i = 0; i < units; ++i) {
      char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
      if (!c) break;
      s += c;
    }
    return s;
  }
  static void PutWide(BYTE* p, const std::u16string& s) {
    for (size_t i = 0; i <= s.size(); ++i) {
      char16_t c = i < s.size() ? s[i] : 0;
      p[2 * i] = static_cast<BYTE>(c);
      p[2 * i + 1] = static_cast<BYTE>(c >> 8);
    }
  }
};
