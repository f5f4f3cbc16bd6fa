// An in-memory DLGTEMPLATEEX for tests: the dialog's header and font, then
// DWORD-aligned items of the predefined control classes. Win32 types only, so
// the conformance programs and the simulation's own tests share it.
#pragma once
#include <windows.h>
#include <string.h>

#include <vector>

namespace conf {

// Builds a DLGTEMPLATEEX: header, then DWORD-aligned items.
struct TemplateBuilder {
  std::vector<BYTE> bytes;
  int count = 0;
  void Word(WORD w) {
    bytes.push_back((BYTE)(w & 0xFF));
    bytes.push_back((BYTE)(w >> 8));
  }
  void Dword(DWORD d) {
    Word((WORD)(d & 0xFFFF));
    Word((WORD)(d >> 16));
  }
  void Text(const WCHAR* s) {
    for (; *s; ++s) Word((WORD)*s);
    Word(0);
  }
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  TemplateBuilder(DWORD style, short cx, short cy, const WCHAR* title) {
    Word(1);
    Word(0xFFFF);
    Dword(0);  // help id
    Dword(0);  // extended style
    Dword(style | DS_SETFONT);
    Word(0);  // item count, patched by Item
    Word(10);
    Word(10);
    Word((WORD)cx);
    Word((WORD)cy);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
    Word(8);  // point size
    Word(FW_NORMAL);
    bytes.push_back(0);  // italic
    bytes.push_back(1);  // DEFAULT_CHARSET
    Text(TEXT("MS Shell Dlg"));
  }
  void Item(WORD classAtom, const WCHAR* text, DWORD id, DWORD style, short x, short y, short cx, short cy) {
    ItemHeader(id, style, x, y, cx, cy);
    Word(0xFFFF);
    Word(classAtom);
    ItemEnd(text);
  }
  // An item of a class named by its name (common controls).
  void Item(const WCHAR* className, const WCHAR* text, DWORD id, DWORD style, short x, short y, short cx, short cy) {
    ItemHeader(id, style, x, y, cx, cy);
    Text(className);
    ItemEnd(text);
  }
  void ItemHeader(DWORD id, DWORD style, short x, short y, short cx, short cy) {
    Align();
    Dword(0);
    Dword(0);
    Dword(style | WS_CHILD | WS_VISIBLE);
    Word((WORD)x);
    Word((WORD)y);
    Word((WORD)cx);
    Word((WORD)cy);
    Dword(id);
  }
  void ItemEnd(const WCHAR* text) {
    Text(text);
    Word(0);  // no creation data
    ++count;
    bytes[16] = (BYTE)(count & 0xFF);
    bytes[17] = (BYTE)(count >> 8);
  }
  // The template in DWORD-aligned memory.
  std::vector<DWORD> Build() const {
    std::vector<DWORD> out((bytes.size() + 3) / 4);
    memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
};

enum : WORD { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84, kComboBox = 0x85 };

}  // namespace conf
