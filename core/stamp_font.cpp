// The default stamp font, read from the resource file.
#include "core/stamp_font.h"

#include <winsys/crt.h>

#include <cstring>

#include "core/module_state.h"

namespace {

enum : UINT { IDS_FONT_HEIGHT = 5156, IDS_FONT_ESCAPEMENT = 5172, IDS_FONT_ORIENTATION = 5173,
              IDS_FONT_CHARSET = 1790, IDS_FONT_FACE = 1812 };

LONG Number(HMODULE res, UINT id) {
  WCHAR text[32] = {};
  if (!res || LoadStringW(res, id, text, 32) <= 0) return 0;
  return static_cast<LONG>(_wtoi(text));
}

}  // namespace

void stp_GetDefaultFont(LOGFONTW* font) {
  if (!font) return;
  std::memset(font, 0, sizeof *font);
  HMODULE res = mod_GetResDll();
  font->lfHeight = Number(res, IDS_FONT_HEIGHT);
  font->lfEscapement = Number(res, IDS_FONT_ESCAPEMENT);
  font->lfOrientation = Number(res, IDS_FONT_ORIENTATION);
  font->lfCharSet = static_cast<BYTE>(Number(res, IDS_FONT_CHARSET));
  font->lfWeight = 400;
  font->lfQuality = 2;
  if (!res || LoadStringW(res, IDS_FONT_FACE, font->lfFaceName, 32) <= 0)
    lstrcpynW(font->lfFaceName, TEXT("Undefined"), 32);
}
