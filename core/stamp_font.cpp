// Stamp fonts expanded from their resource strings.
#include "core/stamp_font.h"

#include <winsys/crt.h>

#include <cstring>

#include "core/module_state.h"

namespace {

constexpr StampFontDefinition kDefaultFont = {5156, 0, 5172, 5173, 400, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1812};

LONG Number(HMODULE res, UINT id) {
  WCHAR text[32] = {};
  if (!res || LoadStringW(res, id, text, 32) <= 0) return 0;
  return static_cast<LONG>(_wtoi(text));
}

}  // namespace

void stp_ExpandFontDefinition(LOGFONTW* font, const StampFontDefinition* d) {
  if (!font || !d) return;
  std::memset(font, 0, sizeof *font);
  HMODULE res = mod_GetResDll();
  font->lfHeight = Number(res, d->heightId);
  font->lfWidth = d->width;
  font->lfEscapement = Number(res, d->escapementId);
  font->lfOrientation = Number(res, d->orientationId);
  font->lfWeight = d->weight;
  font->lfItalic = d->italic;
  font->lfUnderline = d->underline;
  font->lfStrikeOut = d->strikeOut;
  font->lfCharSet = static_cast<BYTE>(Number(res, d->charsetId));
  font->lfOutPrecision = d->outPrecision;
  font->lfClipPrecision = d->clipPrecision;
  font->lfQuality = d->quality;
  font->lfPitchAndFamily = d->pitchAndFamily;
  if (!res || LoadStringW(res, d->faceId, font->lfFaceName, LF_FACESIZE) <= 0)
    lstrcpynW(font->lfFaceName, TEXT("Undefined"), LF_FACESIZE);
}

void stp_GetDefaultFont(LOGFONTW* font) { stp_ExpandFontDefinition(font, &kDefaultFont); }
