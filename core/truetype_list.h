// The list of installed TrueType fonts that the font-substitution page offers.
#pragma once
#include <windows.h>

struct TrueTypeFontNode {
  TrueTypeFontNode* next;
  WCHAR* name;  // the font's full name (GlobalAlloc'd)
};

// The page keeps one of these; the page fills `names` and `extra` from the list.
struct TrueTypeFontList {
  TrueTypeFontNode* head;
  int count;
  DWORD nameBytes;  // total size of the names, terminators included
  int succeeded;    // 1 while the enumeration succeeds
  HDC dc;           // the DC being enumerated
  WCHAR** names;
  void* extra;
};

// EnumFontFamiliesW family callback (lParam: the TrueTypeFontList): enumerates
// the fonts of each TrueType family with sys_AddTrueTypeFont.
int CALLBACK sys_EnumTrueTypeFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM list);
// Font callback: adds a TrueType font's full name unless the list has it; stops
// the enumeration (and clears `succeeded`) when memory runs out.
int CALLBACK sys_AddTrueTypeFont(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM list);

// Fills the list from the desktop window's DC; answers `succeeded`.
int sys_EnumTrueTypeFonts(TrueTypeFontList* list);

// Frees every node and name, the page's arrays and the list record itself, and
// clears the page's pointer.
void sys_FreeFontFamilyList(TrueTypeFontList** list);
