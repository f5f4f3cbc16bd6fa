// Positional formatter of message texts.
#include "core/message_format.h"

namespace {

constexpr int kMaxPieces = 19;

struct Piece {
  const WCHAR* text;  // the piece's own text in the format
  int length;         // characters of that text
  bool placeholder;
  int number;     // argument number of a placeholder
  WCHAR letter;   // s, S, d or D
  bool consumes;  // the placeholder takes an argument (number within the count)
  const WCHAR* string;
  int integer;
};

bool IsPlaceholderLetter(WCHAR c) { return c == 's' || c == 'S' || c == 'd' || c == 'D'; }

int LiteralLength(const WCHAR* text, int length) {
  int n = 0;
  for (int i = 0; i < length; ++i, ++n)
    if (text[i] == '%' && i + 1 < length && text[i + 1] == '%') ++i;
  return n;
}

int WriteLiteral(WCHAR* out, const WCHAR* text, int length) {
  int n = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '%' && i + 1 < length && text[i + 1] == '%') ++i;
    out[n++] = text[i];
  }
  return n;
}

int DecimalText(int value, WCHAR* out) {
  WCHAR digits[12];
  int n = 0;
  unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  do {
    digits[n++] = static_cast<WCHAR>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int len = 0;
  if (value < 0) out[len++] = '-';
  while (n) out[len++] = digits[--n];
  return len;
}

int StringLength(const WCHAR* s) {
  int n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

}  // namespace

int mod_FormatPositionalV(WCHAR* buffer, int capacity, const WCHAR* format, va_list args) {
  // Every caller names its buffer's room; without it nothing can be written safely.
  if (!buffer || !format || capacity <= 0) return 0;

  Piece pieces[kMaxPieces];
  int count = 0;
  int placeholders = 0;
  const WCHAR* p = format;
  while (*p && count < kMaxPieces) {
    Piece& piece = pieces[count];
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && IsPlaceholderLetter(p[2])) {
      piece = Piece{p, 3, true, p[1] - '0', p[2], false, nullptr, 0};
      ++placeholders;
      ++count;
      p += 3;
      continue;
    }
    if (p[0] == '%' && IsPlaceholderLetter(p[1])) {
      piece = Piece{p, 2, true, placeholders + 1, p[1], false, nullptr, 0};
      ++placeholders;
      ++count;
      p += 2;
      continue;
    }
    // A literal run up to the next placeholder; "%%" stays inside it.
    const WCHAR* start = p;
    while (*p) {
      if (p[0] == '%' && p[1] == '%') {
        p += 2;
        continue;
      }
      if (p[0] == '%' && ((p[1] >= '1' && p[1] <= '9' && IsPlaceholderLetter(p[2])) || IsPlaceholderLetter(p[1])))
        break;
      ++p;
    }
    piece = Piece{start, static_cast<int>(p - start), false, 0, 0, false, nullptr, 0};
    ++count;
  }

  // Arguments are taken by number: first every placeholder numbered 1 (in format
  // order), then every one numbered 2, and so on up to the placeholder count.
  for (int n = 1; n <= placeholders; ++n) {
    for (int i = 0; i < count; ++i) {
      Piece& piece = pieces[i];
      if (!piece.placeholder || piece.number != n) continue;
      piece.consumes = true;
      if (piece.letter == 's' || piece.letter == 'S')
        piece.string = va_arg(args, const WCHAR*);
      else
        piece.integer = va_arg(args, int);
    }
  }

  int length = 0;
  for (int i = 0; i < count; ++i) {
    const Piece& piece = pieces[i];
    WCHAR number[12];
    int pieceLength;
    if (!piece.placeholder || !piece.consumes) {
      pieceLength = piece.placeholder ? piece.length : LiteralLength(piece.text, piece.length);
    } else if (piece.letter == 'S' || piece.letter == 'D') {
      continue;
    } else if (piece.letter == 's') {
      pieceLength = StringLength(piece.string);
    } else {
      pieceLength = DecimalText(piece.integer, number);
    }
    if (pieceLength >= capacity - length) continue;  // would reach the capacity: left out
    WCHAR* out = buffer + length;
    if (!piece.placeholder) {
      WriteLiteral(out, piece.text, piece.length);
    } else if (!piece.consumes) {
      for (int k = 0; k < piece.length; ++k) out[k] = piece.text[k];
    } else if (piece.letter == 's') {
      for (int k = 0; k < pieceLength; ++k) out[k] = piece.string[k];
    } else {
      for (int k = 0; k < pieceLength; ++k) out[k] = number[k];
    }
    length += pieceLength;
  }
  buffer[length] = 0;
  return length;
}

int mod_FormatPositional(WCHAR* buffer, int capacity, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int length = mod_FormatPositionalV(buffer, capacity, format, args);
  va_end(args);
  return length;
}
