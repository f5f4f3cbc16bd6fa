// Byte-limited texts of edits and combo boxes.
#include "ui/sheet/limited_text.h"

#include <vector>

#include "ui/sheet/ansi_text.h"

namespace {

void CaretToEnd(HWND control, int kind, int length) {
  if (kind == LIMITED_COMBO)
    SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(length, length));
  else
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(length), length);
}

void Hand(WCHAR* out, int maximumBytes, const WCHAR* text) {
  if (out) lstrcpynW(out, text, maximumBytes + 1);
}

}  // namespace

int uiu_ReadLimitedText(HWND page, int controlId, int maximumBytes, WCHAR* out, int kind) {
  HWND control = page ? GetDlgItem(page, controlId) : nullptr;
  if (!control || maximumBytes < 0 || (kind != LIMITED_COMBO && kind != LIMITED_EDIT)) return LIMITED_FAILED;
  if (out) out[0] = 0;
  // The whole text: one read only up to the limit would never see a text
  // that runs past it.
  const int typed = GetWindowTextLengthW(control);
  std::vector<WCHAR> text(static_cast<size_t>(typed > 0 ? typed : 0) + 1, 0);
  GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  int cut = 0;
  // No ANSI form: the text stays as typed. Taking the character out here,
  // as it is typed, would drop it without a word; the control's check says
  // which character the field cannot hold when the field is left.
  if (!uiu_TruncateAnsi(maximumBytes, text.data(), &cut)) return LIMITED_HELD;
  if (cut) {
    SetWindowTextW(control, text.data());
    CaretToEnd(control, kind, lstrlenW(text.data()));
    Hand(out, maximumBytes, text.data());
    return LIMITED_CUT;
  }
  if (kind == LIMITED_EDIT) SendMessageW(control, EM_EMPTYUNDOBUFFER, 0, 0);
  Hand(out, maximumBytes, text.data());
  return LIMITED_OK;
}
