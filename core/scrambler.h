// The string scrambler and the base64 coder that protect some string settings
// (account and user fields, fax attributes, values placed in the PJL job header).
// Every function answers 0 on success or one of the codes below.
#pragma once
#include <windows.h>

enum ScrambleResult : int {
  SCR_OK = 0,
  SCR_NULL_POINTER = -1,    // a pointer argument is null
  SCR_BAD_LENGTH = -2,      // a length or capacity of 0 or less
  SCR_TOO_SMALL = -3,       // the destination cannot hold the result
  SCR_NO_MEMORY = -10,      // out of memory, or a negative size
};

// Destination byte i = source byte i XOR key byte (i mod 4); the same call undoes
// it. When the capacity is below the length, only whole groups of 4 bytes that fit
// are written (*written tells how many) and the answer is SCR_TOO_SMALL.
int scr_Scramble(const BYTE* source, int length, BYTE* destination, int* written, int capacity);

// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks); writes
// 4 * ceil(n / 3) characters without a terminator.
int scr_Base64Encode(const BYTE* source, int n, char* destination, int* written, int capacity);

// Decodes base64 text of `length` characters (never reading past them); white
// space (9-13, 32) is skipped. The capacity must be at least 3 * ceil(length / 4).
// Ends at a zero character, after a group with '=' or without its fourth
// character, or when the text is used up. Characters outside the alphabet are
// not checked (they decode as 'A').
int scr_Base64Decode(const char* text, int length, BYTE* destination, int* written, int capacity);

// 1 for the characters 9-13 and 32.
int scr_IsSpace(int character);

// (n + 2) / 3 * 4 + 1: the encoded size with room for a terminator; SCR_NO_MEMORY
// for a negative n (or one whose encoding would not fit an int).
int scr_Base64EncodedSize(int n);

// Scramble, then base64-encode.
int scr_ScrambleEncode(const BYTE* source, int n, char* destination, int* written, int capacity);
// Base64-decode, then unscramble.
int scr_DecodeUnscramble(const char* text, int n, BYTE* destination, int* written, int capacity);

// mode 1: UTF-16 text -> ANSI -> scrambled base64 -> UTF-16; any other mode the
// reverse. 1 with a new GlobalAlloc'd string in *result (caller frees), else 0
// (empty or null text, or any failure; nothing is left allocated).
int scr_ConvertString(int mode, const WCHAR* text, WCHAR** result);
