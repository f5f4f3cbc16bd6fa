// State of one PJL header build, shared by the builder's files.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/ddd_reader.h"
#include "core/pjl_header.h"

using PjlWString = std::basic_string<WCHAR>;

// What the entry loop remembers of entries it passed over.
struct PjlEntryMemory {
  uint32_t remembered;
  WCHAR keyword[128];
  WCHAR attribute[128];
  uint16_t mode;  // bit 0: setting 336 is 1
};

struct PjlBuild {
  const DddImage* main;
  const DddImage* linked;
  PjlHeaderRequest* request;
  PjlWriter* out;
  uint32_t word0;     // feature word 0
  uint32_t words[3];  // the three feature words
  HMODULE njcl;       // the job-control string library, once loaded in this build
  PjlEntryMemory memory;

  bool Bit(int n) const { return ((word0 >> n) & 1) != 0; }
  bool Feature(int n) const { return ddd_TestFeatureFlag(words, DddFeatureBit(static_cast<uint32_t>(n))) != 0; }
  bool Quoted() const { return Bit(18); }
};

// A value text: UTF-16, or 8-bit system ANSI text (the 8-bit settings and names).
struct PjlText {
  PjlWString wide;
  std::string narrow;
  bool isNarrow = false;
  bool Empty() const { return isNarrow ? narrow.empty() : wide.empty(); }
};

PjlWString pjl_Ascii(const char* text);
void pjl_SetUtf8Mode();
// Appends UTF-16 text cut to at most maxBytes of output, on a character boundary.
int32_t pjl_AppendTextCut(const WCHAR* text, uint32_t maxBytes, PjlWriter* out);
// Drops what could end a line or a quoted value: C0 controls, DEL and '"'.
void pjl_StripUnsafe(PjlWString& text);
void pjl_StripUnsafe(std::string& text);
int32_t pjl_AppendValue(const PjlText& text, PjlWriter* out);

// A setting as a number of the given width (sign-extended for SHORT): 1 or a PJL_E_* code.
int pjl_ReadNumber(const PjlHeaderRequest* request, uint16_t functionId, uint16_t type, int32_t* value);
// The text of a string setting, read within its cell: 1 or a PJL_E_* code.
int pjl_ReadText(const PjlHeaderRequest* request, uint16_t functionId, PjlWString* text);
// Effective values (0xFFFFFFFF when unreadable) and texts.
uint32_t pjl_Effective(const PjlHeaderRequest* request, uint16_t functionId);
bool pjl_EffectiveText(const PjlHeaderRequest* request, uint16_t functionId, PjlWString* text);

// The value text of an entry's FunctionID: 1 (text may be empty) or a PJL_E_* code.
int pjl_FormatEntryValue(PjlBuild& build, uint16_t functionId, PjlText* text);
// The generic formatter by value type.
int pjl_FormatValue(const PjlHeaderRequest* request, uint16_t functionId, PjlText* text, uint16_t* type);
// The document name as the value formatters write it (empty when it does not pass).
void pjl_DocumentNameValue(const PjlBuild& build, PjlText* text);
bool pjl_IsFaxJob(const PjlBuild& build);

// The lines of the job-control string library at the placeholder entry.
int32_t pjl_WriteNjclLines(PjlBuild& build);
void pjl_FreeNjcl(PjlBuild& build);
