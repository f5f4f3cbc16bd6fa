// Probe of the outside account component: created once and released at once.
#include "core/account_component.h"

#include <objbase.h>

int sys_HasAccountComServer(const DddImage* image, int* present) {
  if (!image || !present) return 0;
  *present = 0;
#if defined(TOLV_BUILD_GR)
  // The renderer never uses the component.
  return 1;
#else
  if (!ddd_HasFeature(image, DddFeatureBit(43))) return 1;
  HRESULT init = CoInitialize(nullptr);
  IUnknown* component = nullptr;
  HRESULT hr = CoCreateInstance(kJobAccountPromptClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                kJobAccountPromptIid,
                                reinterpret_cast<void**>(&component));
  if (SUCCEEDED(hr) && component) {
    *present = 1;
    component->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return 1;
#endif
}
