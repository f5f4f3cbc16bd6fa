// Shared insides of the constraint engine (core/constraint_*.cpp only).
#pragma once
#include <cstring>

#include "core/constraint_engine.h"

// A setting's current value in the form the engine compares: numbers in the
// cell, strings copied out of their cell with a terminator (a cell filled to
// its end has none of its own).
struct CstValue {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  WCHAR text[262] = {};  // longest string cell: 522 bytes
  const void* Pointer() const { return type == DDMTYPE_STRING ? static_cast<const void*>(text) : cell; }
};

// ddm_GetValue into a CstValue: the item engine's code.
uint16_t cst_ReadCurrent(ConstraintContext* context, uint16_t functionId, CstValue* out);
// An integer setting of the context: true when it could be read.
bool cst_ReadInt(ConstraintContext* context, uint16_t functionId, int32_t* out);
// A change's value copied into an 8-byte zeroed cell (numbers), so that a
// comparison reading 4 bytes never reads past a 2-byte value. Strings stay
// pointers to their text.
struct CstChangeValue {
  uint8_t cell[8] = {};
  const void* pointer = nullptr;
};
bool cst_CopyChangeValue(const ItemChange* change, CstChangeValue* out);

// Bytes of one value of the type (4, 2, 1), 0 for strings and records.
uint32_t cst_NumericSize(uint16_t type);
// Element i of a DDD value (after any indirection was resolved), or null when
// the value is too short for its type.
const void* cst_ValueElement(const DddValue& value, uint16_t i);
uint16_t cst_ValueCount(const DddValue& value);
// The integer a change's value holds (0 for none or a non-number).
int32_t cst_ChangeInt(const ItemChange* change);
