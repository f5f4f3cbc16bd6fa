// The document sheet as an application opens it: DocumentPropertiesW with
// DM_IN_PROMPT over the printer's settings, or over the application's DEVMODE
// with some numbers changed.
#pragma once
#include <winspool.h>

#include <utility>
#include <vector>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "ui_fixture.h"

inline LONG PromptDocumentSheet(WString name, const std::vector<std::pair<uint16_t, int32_t>>& changes = {}) {
  HANDLE app = nullptr;
  EXPECT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
  std::vector<BYTE> in(kDevmodeSize + 16), out(kDevmodeSize + 16);
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  if (!changes.empty()) {
    EXPECT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(in.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    auto* settings = reinterpret_cast<SettingsBuffer*>(in.data());
    for (const auto& c : changes) {
      uint16_t type = 0;
      uint32_t length = 0;
      uint8_t cell[8] = {};
      EXPECT_EQ(ITEM_OK, ddm_GetValue(c.first, settings, nullptr, &type, &length, cell)) << c.first;
      ddm_StoreByType(cell, type, static_cast<uint32_t>(c.second));
      EXPECT_EQ(ITEM_OK,
                ddm_SetValue(c.first, settings, nullptr, type, static_cast<int32_t>(ddm_NumericTypeSize(type)), cell))
          << c.first;
    }
    mode |= DM_IN_BUFFER;
  }
  const LONG answer = DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()),
                                          reinterpret_cast<PDEVMODEW>(in.data()), mode);
  ClosePrinter(app);
  return answer;
}
