// Probe of the outside account component: created once and released at once.
#include "core/account_component.h"

#include <objbase.h>

namespace {
// {BC594EE3-BD02-4066-9775-4BADDA21826E}
const CLSID kAccountClsid = {0xBC594EE3, 0xBD02, 0x4066, {0x97, 0x75, 0x4B, 0xAD, 0xDA, 0x21, 0x82, 0x6E}};
// {D7CFDAD6-5539-416C-9979-C85B48F29814}
const IID kAccountIid = {0xD7CFDAD6, 0x5539, 0x416C, {0x99, 0x79, 0xC8, 0x5B, 0x48, 0xF2, 0x98, 0x14}};
}  // namespace

int sys_HasAccountComServer(const DddImage* image, int* present) {
  if (!image || !present) return 0;
  *present = 0;
#if defined(TOLV_BUILD_GR)
  // The renderer never uses the component.
  (void)kAccountClsid;
  (void)kAccountIid;
  return 1;
#else
  if (!ddd_HasFeature(image, DddFeatureBit(43))) return 1;
  HRESULT init = CoInitialize(nullptr);
  IUnknown* component = nullptr;
  HRESULT hr = CoCreateInstance(kAccountClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, kAccountIid,
                                reinterpret_cast<void**>(&component));
  if (SUCCEEDED(hr) && component) {
    *present = 1;
    component->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return 1;
#endif
}
