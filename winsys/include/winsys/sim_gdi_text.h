// The engine's string object made by hand, for tests that call a driver's
// DrvTextOut directly (the GDI client makes the same object for an
// application's TextOutW). The object lives until DeleteStrObj.
#pragma once
#include <string>
#include <vector>

#include "../winddi.h"

namespace winsys::sim {

// Strings longer than this are handed out by STROBJ_bEnum in chunks of this
// many glyphs, with STROBJ.pgp null; shorter ones also sit in pgp.
inline constexpr ULONG kStrObjChunk = 16;

WINSYS_API STROBJ* CreateStrObj(const std::u16string& text, const std::vector<GLYPHPOS>& glyphs, FLONG flAccel,
                                ULONG ulCharInc, const RECTL& background);
WINSYS_API void DeleteStrObj(STROBJ* str);

}  // namespace winsys::sim

namespace winsys::sim {

// A realized font over a TrueType file, `emPixels` pixels to the em at `dpi`,
// with FO_SIM_BOLD / FO_SIM_ITALIC simulations. Glyph handles are the font's
// glyph indices. Null when the file cannot be read, or in a build without
// FreeType (ERROR_NOT_SUPPORTED).
WINSYS_API FONTOBJ* CreateFontObj(const std::string& fontFile, LONG emPixels, LONG dpi, FLONG simulations,
                                  ULONG iUniq);
// The same with everything the GDI client's realization decides: an em size
// in 1/64 pixel, and the names and weight the metrics report (empty names:
// the file's own).
struct FontObjSpec {
  std::string file;
  LONG em64 = 0;
  LONG dpi = 0;
  FLONG simulations = 0;
  ULONG iUniq = 0;
  std::u16string familyName;
  std::u16string faceName;
  USHORT weight = 0;  // 0: the file's own (400, or 700 for a bold face)
  LONG escapement = 0;  // tenths of a degree, counter-clockwise: the glyphs and the transform turn
};
WINSYS_API FONTOBJ* CreateFontObjFor(const FontObjSpec& spec);
WINSYS_API void DeleteFontObj(FONTOBJ* font);
// The glyph index of a character in a font made by CreateFontObj (0: none).
WINSYS_API HGLYPH GlyphOf(FONTOBJ* font, char32_t c);
// The DejaVu Sans file the engine's own fonts come from.
inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace winsys::sim
