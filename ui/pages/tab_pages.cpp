// The tabs of the two sheets: which pages each sheet kind shows, the variant
// of each tab for the device, and the sheet's flattened page list.
#include "ui/pages/tab_pages.h"

#include <iterator>

#include "core/ddd_reader.h"
#include "core/settings_model.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"

namespace {

const PageEntry* const kDeviceTabs[] = {&kTabPage5};
const PageEntry* const kDocumentTabs[] = {&kTabPage1, &kTabPage2, &kTabPage3, &kTabPage13};
const PageEntry* const kDocumentTabsKind34[] = {&kTabPage1, &kTabPage3, &kTabPage2, &kTabPage13, &kTabPage52};

constexpr uint32_t kFeatureDeviceOptionsPage = 0x2000000;
constexpr uint32_t kFeatureShortPage52 = 0xFFFF0029;  // -65495: bit 41

bool HasFeature(const SheetState* state, uint32_t feature) {
  return state && ddd_TestFeatureFlag(state->featureWords, feature);
}

// The selected variants of the sheet's tabs, into `tabs`.
int SelectedTabs(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind, SheetState* state,
                 int productKind, int32_t* count, const PageEntry** tabs) {
  const int kind34 = productKind == 3 || productKind == 4;
  if (!local_SetWndInfoList(sheetKind, productKind, kind34, count, tabs)) return 0;
  for (int32_t i = 0; i < *count; ++i) tabs[i] = tab_SelectVariant(kind34, printerName, settings, tabs[i], state);
  return 1;
}

}  // namespace

int local_SetWndInfoList(int sheetKind, int productKind, int productKind3Or4, int32_t* count,
                         const PageEntry** tabs) {
  if (sheetKind == SHEET_KIND_DEVICE)
    return tab_ChooseTabs(kDeviceTabs, static_cast<int32_t>(std::size(kDeviceTabs)), productKind, count, tabs);
  if (sheetKind != SHEET_KIND_DOCUMENT) return 0;
  if (productKind3Or4)
    return tab_ChooseTabs(kDocumentTabsKind34, static_cast<int32_t>(std::size(kDocumentTabsKind34)), productKind,
                          count, tabs);
  return tab_ChooseTabs(kDocumentTabs, static_cast<int32_t>(std::size(kDocumentTabs)), productKind, count, tabs);
}

const PageEntry* tab_SelectVariant(int productKind3Or4, const WCHAR* printerName, SettingsBuffer* settings,
                                   const PageEntry* tab, SheetState* state) {
  (void)productKind3Or4, (void)printerName;
  if (!tab || !tab->descriptor) return tab;
  switch (tab->descriptor->page) {
    case 1: {
      DeviceBuffer* device = state && state->context ? state->context->working.device : nullptr;
      const int finisher = uiu_GetFinisherKind(1, settings, device, state);
      return finisher == 2 ? &kTabPage1Stapler : finisher == 3 ? &kTabPage1Notice : &kTabPage1;
    }
    case 2: return &kTabPage2;
    case 3: return state && uiu_GetDeviceColorKind(state->model) == 2 ? &kTabPage3Colour : &kTabPage3;
    case 5: return HasFeature(state, kFeatureDeviceOptionsPage) ? &kTabPage46 : &kTabPage5;
    case 13: return &kTabPage13;
    case 52: return HasFeature(state, kFeatureShortPage52) ? &kTabPage52Short : &kTabPage52;
  }
  return tab;
}

const PageEntry** tab_AllocPageList(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind,
                                    SheetState* state, int32_t* count, int extra, int productKind) {
  (void)extra;
  const PageEntry* tabs[kMaxTabs] = {};
  int32_t tabCount = 0;
  if (!count || !SelectedTabs(printerName, settings, sheetKind, state, productKind, &tabCount, tabs)) return nullptr;
  int32_t total = 0;
  for (int32_t i = 0; i < tabCount; ++i)
    total += 1 + (tabs[i]->descriptor ? static_cast<int32_t>(tabs[i]->descriptor->dependentCount) : 0);
  auto** list = static_cast<const PageEntry**>(GlobalAlloc(GPTR, sizeof(PageEntry*) * (total > 0 ? total : 1)));
  if (list) *count = total;
  return list;
}

int tab_FillPageList(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind, SheetState* state,
                     const PageEntry** list, int extra, int productKind) {
  (void)extra;
  const PageEntry* tabs[kMaxTabs] = {};
  int32_t tabCount = 0;
  if (!list || !SelectedTabs(printerName, settings, sheetKind, state, productKind, &tabCount, tabs)) return 0;
  int32_t at = 0;
  for (int32_t i = 0; i < tabCount; ++i) {
    int32_t n = 0;
    const PageEntry** expanded = tab_ExpandDependents(&tabs[i], 1, &n);
    if (!expanded) return 0;
    for (int32_t k = 0; k < n; ++k) list[at++] = expanded[k];
    GlobalFree(expanded);
  }
  return 1;
}
