// The TrueType font list of the font-substitution page.
#include "core/truetype_list.h"

#include "core/dialog_helpers.h"

namespace {

bool SameName(const WCHAR* a, const WCHAR* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

int NameLength(const WCHAR* s, int maximum) {
  int n = 0;
  while (n < maximum && s[n]) ++n;
  return n;
}

}  // namespace

int CALLBACK sys_EnumTrueTypeFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
  auto* list = reinterpret_cast<TrueTypeFontList*>(param);
  if (!list || !font) return 0;
  if (!(fontType & TRUETYPE_FONTTYPE)) return 1;
  EnumFontFamiliesW(list->dc, font->lfFaceName, sys_AddTrueTypeFont, param);
  return list->succeeded;
}

int CALLBACK sys_AddTrueTypeFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
  auto* list = reinterpret_cast<TrueTypeFontList*>(param);
  if (!list || !font) return 0;
  if (!(fontType & TRUETYPE_FONTTYPE)) return 1;
  // Font callbacks receive an ENUMLOGFONTW: the full name follows the LOGFONTW.
  const WCHAR* fullName = reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName;
  const int length = NameLength(fullName, LF_FULLFACESIZE - 1);
  WCHAR name[LF_FULLFACESIZE];
  for (int i = 0; i < length; ++i) name[i] = fullName[i];
  name[length] = 0;
  for (const TrueTypeFontNode* n = list->head; n; n = n->next)
    if (SameName(n->name, name)) return 1;

  const DWORD bytes = static_cast<DWORD>(length + 1) * sizeof(WCHAR);
  auto* node = static_cast<TrueTypeFontNode*>(GlobalAlloc(GPTR, sizeof(TrueTypeFontNode)));
  WCHAR* copy = node ? static_cast<WCHAR*>(GlobalAlloc(GPTR, bytes)) : nullptr;
  if (!copy) {
    if (node) GlobalFree(node);
    list->succeeded = 0;
    return 0;
  }
  for (int i = 0; i <= length; ++i) copy[i] = name[i];
  node->name = copy;
  node->next = list->head;
  list->head = node;
  ++list->count;
  list->nameBytes += bytes;
  return 1;
}

int sys_EnumTrueTypeFonts(TrueTypeFontList* list) {
  if (!list) return 0;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return 0;
  list->dc = dc;
  list->succeeded = 1;
  EnumFontFamiliesW(dc, nullptr, sys_EnumTrueTypeFamily, reinterpret_cast<LPARAM>(list));
  list->dc = nullptr;
  ReleaseDC(desktop, dc);
  return list->succeeded;
}

void sys_FreeFontFamilyList(TrueTypeFontList** pointer) {
  if (!pointer || !*pointer) return;
  TrueTypeFontList* list = *pointer;
  for (TrueTypeFontNode* node = list->head; node;) {
    TrueTypeFontNode* next = node->next;
    GlobalFree(node->name);
    GlobalFree(node);
    node = next;
  }
  list->head = nullptr;
  list->count = 0;
  dlg_FreeIfSet(list->names);
  dlg_FreeIfSet(list->extra);
  GlobalFree(list);
  *pointer = nullptr;
}
