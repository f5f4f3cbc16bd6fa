// BMP files of bitmap stamps (see bmp_files.h).
#include "ui/pages/bmp_files.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/byte_access.h"
#include "ui/controls/packed_dib.h"
#include "ui/sheet/resource_messages.h"

namespace {

constexpr UINT kCannotReadText = 9363;
constexpr UINT kNotABitmapText = 9364;
constexpr int kWarningCaption = 9365;
constexpr int kMessageChars = 600;  // the text with a file name of up to 260 characters
constexpr DWORD kPiece = 0x8000;
constexpr size_t kFileHeaderBytes = 14;
constexpr DWORD kCoreHeaderBytes = 12;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr uint32_t kMaskBytes = 12;
constexpr uint16_t kBitmapMagic = 0x4D42;  // "BM"
static_assert(sizeof(BITMAPINFOHEADER) == kInfoHeaderBytes && sizeof(RGBQUAD) == 4, "DIB header layout");

// The name of the last file whose loading failed, kept for the process.
std::mutex g_lastFailingLock;
std::basic_string<WCHAR> g_lastFailingName;

std::basic_string<WCHAR> Kept(const WCHAR* name) {
  std::basic_string<WCHAR> kept(name);
  if (kept.size() >= static_cast<size_t>(kLastFailingNameChars)) kept.resize(kLastFailingNameChars - 1);
  return kept;
}

// Shows warning `textId` about the file unless it is the one that failed
// last; it becomes the last failing name.
void Warn(const WCHAR* name, UINT textId, HWND owner) {
  WCHAR* text = nullptr;
  if (!uiu_FormatResourceString(nullptr, &text, kMessageChars, textId, name)) return;
  bool show = false;
  {
    std::lock_guard<std::mutex> g(g_lastFailingLock);
    std::basic_string<WCHAR> kept = Kept(name);
    if (kept != g_lastFailingName) {
      g_lastFailingName = std::move(kept);
      show = true;
    }
  }
  if (show) uiu_ShowMessage(owner, kWarningCaption, nullptr, MB_ICONWARNING, kNoResourceId, text);
  GlobalFree(text);
}

// n bytes in pieces of at most 32 KB; n, or 0 after the first short or failed read.
DWORD ReadFileChunked(HANDLE file, BYTE* out, DWORD n) {
  for (DWORD done = 0; done < n;) {
    const DWORD piece = n - done < kPiece ? n - done : kPiece;
    DWORD got = 0;
    if (!ReadFile(file, out + done, piece, &got, nullptr) || got != piece) return 0;
    done += piece;
  }
  return n;
}

bool Seek(HANDLE file, int64_t to) {
  LARGE_INTEGER at;
  at.QuadPart = to;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

int64_t Position(HANDLE file) {
  LARGE_INTEGER zero, at;
  zero.QuadPart = 0;
  at.QuadPart = 0;
  return SetFilePointerEx(file, zero, &at, FILE_CURRENT) ? at.QuadPart : -1;
}

uint16_t CountByBits(WORD bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// What the header reader makes of a file: the block (header and colours)
// and where the pixels start, or why it failed.
enum class Read { Ok, NotABitmap, Failed };

// The 40-byte header from the file's bytes: an info header as it is, a core
// header widened. False for another header size.
bool ParseHeader(ByteSpan bytes, BITMAPINFOHEADER* h) {
  uint32_t size = 0;
  if (!bytes.U32(0, size)) return false;
  *h = BITMAPINFOHEADER{};
  h->biSize = kInfoHeaderBytes;
  if (size == kCoreHeaderBytes) {
    uint16_t width = 0, height = 0, planes = 0, bits = 0;
    if (!bytes.U16(4, width) || !bytes.U16(6, height) || !bytes.U16(8, planes) || !bytes.U16(10, bits)) return false;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = planes;
    h->biBitCount = bits;
    h->biCompression = BI_RGB;
    h->biClrUsed = CountByBits(bits);
    return true;
  }
  if (size != kInfoHeaderBytes || !dib_ReadInfoHeader(bytes, h)) return false;
  if (!h->biClrUsed) h->biClrUsed = CountByBits(h->biBitCount);
  return true;
}

// Whether this loader takes the header; sets the image size to what the
// rows need. A larger declared size is not taken: the block's pixels are
// sized by the header's rows alone, so a small file cannot make a huge block.
bool Acceptable(BITMAPINFOHEADER* h) {
  const WORD bits = h->biBitCount;
  if (h->biWidth <= 0 || h->biHeight == 0) return false;
  if (!dib_FormatTaken(bits, h->biCompression)) return false;
  if (h->biClrUsed > 256) return false;
  const uint64_t rows = prev_DibImageSize(*h);
  if (rows == 0 || rows > kMaxBmpImageBytes || h->biSizeImage > kMaxBmpImageBytes) return false;
  h->biSizeImage = static_cast<DWORD>(rows);
  return true;
}

// The header and colour table into a new block (prev_ReadHeaderAndColors);
// the file is left where the pixels begin.
Read ReadHeaderAndColors(HANDLE file, const WCHAR* name, HWND owner, HGLOBAL* out) {
  *out = nullptr;
  const int64_t p = Position(file);
  BYTE head[kFileHeaderBytes];
  if (p < 0 || ReadFileChunked(file, head, sizeof head) != sizeof head) return Read::Failed;
  const ByteSpan fileHeader(head, sizeof head);
  uint16_t magic = 0;
  uint32_t offBits = 0;
  if (!fileHeader.U16(0, magic) || !fileHeader.U32(10, offBits)) return Read::Failed;
  if (magic != kBitmapMagic) {
    Seek(file, p);
    Warn(name, kNotABitmapText, owner);
    return Read::NotABitmap;
  }
  // The header's size first, then the rest of it: a small file with a
  // 12-byte core header has no 40 bytes to read.
  BYTE info[kInfoHeaderBytes] = {};
  if (ReadFileChunked(file, info, 4) != 4) return Read::Failed;
  uint32_t headerSize = 0;
  ByteSpan(info, 4).U32(0, headerSize);
  if (headerSize != kCoreHeaderBytes && headerSize != kInfoHeaderBytes) return Read::Failed;
  if (ReadFileChunked(file, info + 4, headerSize - 4) != headerSize - 4) return Read::Failed;
  BITMAPINFOHEADER h;
  if (!ParseHeader(ByteSpan(info, headerSize), &h) || !Acceptable(&h)) return Read::Failed;
  const bool core = headerSize == kCoreHeaderBytes;
  const uint32_t count = h.biClrUsed;
  const bool masks = h.biCompression == BI_BITFIELDS;
  const SIZE_T bytes = kInfoHeaderBytes + (masks ? kMaskBytes : 0) + count * sizeof(RGBQUAD);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!block) return Read::Failed;
  auto* b = static_cast<BYTE*>(GlobalLock(block));
  if (!b) {
    GlobalFree(block);
    return Read::Failed;
  }
  std::memcpy(b, &h, sizeof h);
  // The file holds the masks right behind its header and the colours after
  // them; the block keeps that order.
  BYTE* table = b + kInfoHeaderBytes + (masks ? kMaskBytes : 0);
  bool ok = !masks || ReadFileChunked(file, b + kInfoHeaderBytes, kMaskBytes) == kMaskBytes;
  if (ok && count && core) {
    ok = ReadFileChunked(file, table, count * 3) == count * 3;
    // RGBTRIPLEs widened in place, from the last entry to the first.
    for (uint32_t i = count; ok && i-- > 0;) {
      const BYTE blue = table[3 * i], green = table[3 * i + 1], red = table[3 * i + 2];
      table[4 * i] = blue;
      table[4 * i + 1] = green;
      table[4 * i + 2] = red;
      table[4 * i + 3] = 0;
    }
  } else if (ok && count) {
    ok = ReadFileChunked(file, table, count * 4) == count * 4;
  }
  GlobalUnlock(block);
  if (!ok || (offBits != 0 && !Seek(file, p + offBits))) {
    GlobalFree(block);
    return Read::Failed;
  }
  *out = block;
  return Read::Ok;
}

// Whether the file holds `bytes` more from where it stands.
bool Holds(HANDLE file, uint64_t bytes) {
  LARGE_INTEGER size;
  size.QuadPart = 0;
  const int64_t at = Position(file);
  return at >= 0 && GetFileSizeEx(file, &size) && size.QuadPart - at >= static_cast<int64_t>(bytes);
}

// The pixel rows behind the colours (prev_ReadPixels). Null (the block
// freed) when the file does not hold every row, checked before the block
// grows, so that what a file costs follows its bytes and not the size its
// header declares (a 54-byte file could otherwise ask for 256 MB, cleared),
// or when the block cannot grow. Rows a failing read leaves out stay zero.
HGLOBAL ReadPixels(HANDLE file, HGLOBAL block) {
  BITMAPINFOHEADER h;
  if (!prev_ReadDibHeader(block, &h) || !Holds(file, h.biSizeImage)) {
    GlobalFree(block);
    return nullptr;
  }
  const SIZE_T start = kInfoHeaderBytes + prev_DibColorTableSize(h);
  HGLOBAL grown = GlobalReAlloc(block, start + h.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) {
    GlobalFree(block);
    return nullptr;
  }
  auto* b = static_cast<BYTE*>(GlobalLock(grown));
  if (!b) {
    GlobalFree(grown);
    return nullptr;
  }
  BYTE* rows = b + start;
  DWORD done = 0;
  while (done < h.biSizeImage) {
    const DWORD piece = h.biSizeImage - done < kPiece ? h.biSizeImage - done : kPiece;
    DWORD got = 0;
    if (!ReadFile(file, rows + done, piece, &got, nullptr)) break;
    done += got < piece ? got : piece;
    if (got < piece) break;
  }
  std::memset(rows + done, 0, h.biSizeImage - done);
  GlobalUnlock(grown);
  return grown;
}

}  // namespace

uint16_t prev_DibColorCount(const BITMAPINFOHEADER& header) {
  if (header.biSize == kCoreHeaderBytes || header.biClrUsed == 0) return CountByBits(header.biBitCount);
  return static_cast<uint16_t>(header.biClrUsed);
}

uint32_t prev_DibColorTableSize(const BITMAPINFOHEADER& header) {
  const uint32_t count = prev_DibColorCount(header);
  if (header.biSize == kCoreHeaderBytes) return count * 3;
  return count * 4 + (header.biCompression == BI_BITFIELDS ? kMaskBytes : 0);
}

uint64_t prev_DibImageSize(const BITMAPINFOHEADER& header) {
  if (header.biWidth <= 0 || header.biBitCount == 0) return 0;
  const uint64_t height = header.biHeight < 0 ? 0 - static_cast<int64_t>(header.biHeight) : header.biHeight;
  return (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4 * height;
}

int prev_ReadDibHeader(HGLOBAL dib, BITMAPINFOHEADER* out) {
  if (!dib || !out || GlobalSize(dib) < kInfoHeaderBytes) return 0;
  const void* b = GlobalLock(dib);
  if (!b) return 0;
  std::memcpy(out, b, sizeof *out);
  GlobalUnlock(dib);
  if (out->biSize != kCoreHeaderBytes && out->biSizeImage == 0) {
    const uint64_t size = prev_DibImageSize(*out);
    out->biSizeImage = size > 0xFFFFFFFFu ? 0 : static_cast<DWORD>(size);
  }
  return 1;
}

HGLOBAL prev_LoadBmpFile(const WCHAR* fileName, HWND owner) {
  if (!fileName) return nullptr;
  HANDLE file = CreateFileW(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Warn(fileName, kNotABitmapText, owner);
    return nullptr;
  }
  HGLOBAL block = nullptr;
  const Read read = ReadHeaderAndColors(file, fileName, owner, &block);
  if (read == Read::Ok) block = ReadPixels(file, block);
  CloseHandle(file);
  if (read == Read::Failed || (read == Read::Ok && !block)) Warn(fileName, kCannotReadText, owner);
  return block;
}
