// The fake printer user-interface library (see fakeui.h).
#include "fakeui.h"

#include <winddiui.h>

#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeUiScript g_script;

std::vector<BYTE> Bytes(const DEVMODEW* dm) {
  if (!dm) return {};
  const auto* b = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(b, b + dm->dmSize + dm->dmDriverExtra);
}

// The DEVMODE handed GDI, a block of its own, or none.
void HandOut(void* pvOut) {
  DEVMODEW* out = nullptr;
  if (!g_script.handOut.empty()) {
    out = static_cast<DEVMODEW*>(GlobalAlloc(GPTR, g_script.handOut.size()));
    std::memcpy(out, g_script.handOut.data(), g_script.handOut.size());
    ++g_script.outstanding;
  }
  std::memcpy(pvOut, &out, sizeof out);
}

bool TakeBack(void* pvIn) {
  DEVMODEW* back = nullptr;
  std::memcpy(&back, pvIn, sizeof back);
  if (!back) return false;
  GlobalFree(back);
  --g_script.outstanding;
  return true;
}

}  // namespace

FAKE_EXPORT FakeUiScript* WINAPI fakeui_Script(void) { return &g_script; }

FAKE_EXPORT int WINAPI DrvDocumentEvent(HANDLE, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  FakeUiEvent e;
  e.event = iEsc;
  e.hdc = hdc != nullptr;
  auto found = g_script.answers.find(iEsc);
  const int answer = found == g_script.answers.end() ? DOCUMENTEVENT_SUCCESS : found->second;
  switch (iEsc) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      DOCEVENT_CREATEDCPRE pre;
      std::memcpy(&pre, pvIn, cbIn < sizeof pre ? cbIn : sizeof pre);
      e.devmode = Bytes(pre.pdm);
      e.device = pre.pszDevice ? pre.pszDevice : u"";
      if (answer == DOCUMENTEVENT_SUCCESS && cbOut >= sizeof(DEVMODEW*)) HandOut(pvOut);
      break;
    }
    case DOCUMENTEVENT_RESETDCPRE: {
      const DEVMODEW* in = nullptr;
      std::memcpy(&in, pvIn, sizeof in);
      e.devmode = Bytes(in);
      if (answer == DOCUMENTEVENT_SUCCESS && cbOut >= sizeof(DEVMODEW*)) HandOut(pvOut);
      break;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST: e.handedBack = TakeBack(pvIn); break;
    case DOCUMENTEVENT_STARTDOCPRE: {
      const DOCINFOW* info = nullptr;
      std::memcpy(&info, pvIn, sizeof info);
      e.document = info && info->lpszDocName ? info->lpszDocName : u"";
      break;
    }
    case DOCUMENTEVENT_STARTDOCPOST: std::memcpy(&e.jobId, pvIn, sizeof e.jobId); break;
    default: break;
  }
  g_script.events.push_back(e);
  return answer;
}
