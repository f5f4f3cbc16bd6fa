// Plain forms of the neighbouring services the controls call, used until
// their own files land (each is replaced by the full service of the same name).
#include "ui/controls/pending_services.h"

#include <memory>
#include <new>

#include "ui/sheet/ansi_text.h"

#define TOLV_PENDING __attribute__((weak))

TOLV_PENDING int uiu_ReadLimitedText(HWND page, int32_t controlId, int maximumBytes, const WCHAR* fallback,
                                     WCHAR** text, int controlType) {
  if (text) *text = nullptr;
  HWND control = page ? GetDlgItem(page, controlId) : nullptr;
  if (!control || maximumBytes < 0) return -1;
  // Read whole, so that a longer text is seen as cut.
  const int length = GetWindowTextLengthW(control);
  std::unique_ptr<WCHAR[]> typed(new (std::nothrow) WCHAR[static_cast<size_t>(length) + 1]);
  if (!typed) return -1;
  typed[0] = 0;
  GetWindowTextW(control, typed.get(), length + 1);
  const bool combo = controlType == 1;
  auto caretToEnd = [&](const WCHAR* shown) {
    const int end = lstrlenW(shown);
    if (combo)
      SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(end, end));
    else
      SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), end);
  };
  int cut = 0;
  if (uiu_TruncateAnsi(maximumBytes, typed.get(), &cut)) {
    if (cut) {
      SetWindowTextW(control, typed.get());
      caretToEnd(typed.get());
      return 2;
    }
    if (!combo) SendMessageW(control, EM_EMPTYUNDOBUFFER, 0, 0);
    if (text) {
      const int n = lstrlenW(typed.get());
      *text = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
      if (!*text) return -1;
      lstrcpynW(*text, typed.get(), n + 1);
    }
    return 0;
  }
  char* narrow = nullptr;
  int bytes = 0;
  if (fallback && uiu_WideToAnsiStrict(fallback, &narrow, &bytes)) {
    GlobalFree(narrow);
    SetWindowTextW(control, fallback);
    caretToEnd(fallback);
  } else if (!combo && SendMessageW(control, EM_CANUNDO, 0, 0)) {
    SendMessageW(control, EM_UNDO, 0, 0);
    SendMessageW(control, EM_EMPTYUNDOBUFFER, 0, 0);
    const int end = GetWindowTextLengthW(control);
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  return 1;
}
