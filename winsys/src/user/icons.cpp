// LoadIconW: icons of a module's resources (RT_GROUP_ICON directories of
// RT_ICON images) and the system's icons. The image of the directory that
// fits the system icon size (SM_CXICON by SM_CYICON) best is taken, at the
// highest colour depth the display shows; it is not stretched. Icons are
// shared: the same module and name give the same handle while it lives.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../gdi_client/gdi_objects.h"
#include "../internal.h"
#include "user_internal.h"

namespace winsys::user {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kGroupHeader = 6, kGroupEntry = 14;

uint32_t Read16(const BYTE* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t Read32(const BYTE* p) { return Read16(p) | Read16(p + 2) << 16; }

struct Key {
  HINSTANCE module;
  std::u16string name;  // "#id" or the name
  bool operator<(const Key& o) const { return module != o.module ? module < o.module : name < o.name; }
};

struct Cache {
  std::mutex lock;
  std::map<Key, HICON> icons;
};
Cache& C() {
  static auto* c = new Cache;
  return *c;
}
internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(C().lock);
  C().icons.clear();
});

Key KeyOf(HINSTANCE module, LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return {module, u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<uintptr_t>(name)))};
  return {module, std::u16string(name)};
}

bool Alive(HICON icon) {
  return gdi::FindObject(reinterpret_cast<uintptr_t>(icon), gdi::ObjectType::Icon) != nullptr;
}

// An icon from one RT_ICON image: an information header whose height covers
// the colour rows and the AND mask, the colour table, the colour rows and the
// mask rows (both bottom-up, rows on 32-bit boundaries). Null when the image
// does not lie within its bytes.
HICON IconFromImage(HINSTANCE module, const BYTE* image, DWORD size) {
  if (!image || size < kInfoHeaderSize || Read32(image) < kInfoHeaderSize) return nullptr;
  const uint32_t headerSize = Read32(image);
  const int32_t width = static_cast<int32_t>(Read32(image + 4));
  const int32_t height = static_cast<int32_t>(Read32(image + 8)) / 2;
  const uint32_t bits = Read16(image + 14), used = Read32(image + 32);
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || Read16(image + 12) != 1) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  const uint64_t table = bits <= 8 ? (used ? used : 1u << bits) : used;
  if (bits <= 8 && table > (1u << bits)) return nullptr;
  const uint64_t colourAt = headerSize + table * 4;
  const uint64_t colourStride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t maskStride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  const uint64_t maskAt = colourAt + colourStride * static_cast<uint64_t>(height);
  if (maskAt + maskStride * static_cast<uint64_t>(height) > size) return nullptr;

  std::vector<BYTE> info(image, image + colourAt);
  const int32_t imageHeight = height;
  std::memcpy(info.data() + 8, &imageHeight, 4);
  const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  HDC dc = GetDC(nullptr);
  HBITMAP colour = CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, image + colourAt, bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (!colour) return nullptr;
  BITMAP bm{};
  std::vector<BYTE> xorBits;
  if (GetObjectW(colour, sizeof bm, &bm) == sizeof bm) {
    xorBits.resize(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight));
    if (GetBitmapBits(colour, static_cast<LONG>(xorBits.size()), xorBits.data()) <= 0) xorBits.clear();
  }
  DeleteObject(colour);
  if (xorBits.empty()) return nullptr;
  // The AND mask top-down, rows on 16-bit boundaries as CreateIcon takes them.
  const size_t andStride = (static_cast<size_t>(width) + 15) / 16 * 2;
  std::vector<BYTE> andBits(andStride * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(andBits.data() + static_cast<size_t>(row) * andStride,
                image + maskAt + maskStride * static_cast<uint64_t>(height - 1 - row), andStride);
  return CreateIcon(module, bm.bmWidth, bm.bmHeight, static_cast<BYTE>(bm.bmPlanes),
                    static_cast<BYTE>(bm.bmBitsPixel), andBits.data(), xorBits.data());
}

// The RT_ICON id of the directory entry that fits the size best: the
// nearest size, then the highest depth the display shows. 0 when none.
WORD BestImage(const BYTE* group, DWORD size, int cx, int cy) {
  if (!group || size < kGroupHeader || Read16(group) != 0 || Read16(group + 2) != 1) return 0;
  const uint32_t count = Read16(group + 4);
  if (size < kGroupHeader + kGroupEntry * count) return 0;
  HDC dc = GetDC(nullptr);
  const int depth = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(nullptr, dc);
  WORD best = 0;
  long bestDistance = 0;
  uint32_t bestBits = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const BYTE* e = group + kGroupHeader + kGroupEntry * i;
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;  // 0 stands for 256
    const uint32_t bits = Read16(e + 6);
    const long distance = labs(w - cx) + labs(h - cy);
    const bool shown = static_cast<int>(bits) <= depth;
    if (!best || distance < bestDistance || (distance == bestDistance && shown && bits > bestBits)) {
      best = static_cast<WORD>(Read16(e + 12));
      bestDistance = distance;
      bestBits = bits;
    }
  }
  return best;
}

}  // namespace

HICON LoadResourceIcon(HINSTANCE module, LPCWSTR name, int cx, int cy) {
  HRSRC groupInfo = FindResourceW(module, name, MAKEINTRESOURCEW(14));
  if (!groupInfo) {
    // A missing icon is reported as a missing resource type, whatever the
    // module holds (Wine does so; FindResourceW itself tells the two apart).
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const BYTE* group = static_cast<const BYTE*>(LockResource(LoadResource(module, groupInfo)));
  const DWORD groupSize = SizeofResource(module, groupInfo);
  if (cx <= 0 && cy <= 0 && group && groupSize >= kGroupHeader + kGroupEntry && Read16(group + 4) > 0) {
    // No size asked for: the size of the directory's first image.
    cx = group[kGroupHeader] ? group[kGroupHeader] : 256;
    cy = group[kGroupHeader + 1] ? group[kGroupHeader + 1] : 256;
  }
  const WORD id = BestImage(group, groupSize, cx, cy);
  HRSRC imageInfo = id ? FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)) : nullptr;
  if (!imageInfo) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const BYTE* image = static_cast<const BYTE*>(LockResource(LoadResource(module, imageInfo)));
  HICON icon = IconFromImage(module, image, SizeofResource(module, imageInfo));
  if (!icon) SetLastError(ERROR_INVALID_DATA);
  return icon;
}

namespace {

// The system's icons: a plain square of the icon size, one colour each.
HICON SystemIcon(LPCWSTR name) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (!IS_INTRESOURCE(name) || id < 32512 || id > 32518) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  std::vector<BYTE> andBits(static_cast<size_t>((cx + 15) / 16 * 2) * static_cast<size_t>(cy), 0);
  std::vector<BYTE> xorBits(static_cast<size_t>(cx + 15) / 16 * 2 * static_cast<size_t>(cy),
                            static_cast<BYTE>(0x11 * (id - 32511)));
  return CreateIcon(nullptr, cx, cy, 1, 1, andBits.data(), xorBits.data());
}

}  // namespace
}  // namespace winsys::user

namespace winsys::internal {
bool IsSharedIcon(HICON icon) {
  if (!icon) return false;
  std::lock_guard<std::mutex> g(user::C().lock);
  for (const auto& entry : user::C().icons)
    if (entry.second == icon) return true;
  return false;
}
std::vector<HICON> SharedIcons() {
  std::lock_guard<std::mutex> g(user::C().lock);
  std::vector<HICON> out;
  for (const auto& entry : user::C().icons) out.push_back(entry.second);
  return out;
}
void ForgetSharedIcons(uintptr_t moduleBase, bool destroy) {
  std::vector<HICON> gone;
  {
    std::lock_guard<std::mutex> g(user::C().lock);
    auto& icons = user::C().icons;
    for (auto it = icons.begin(); it != icons.end();) {
      if (reinterpret_cast<uintptr_t>(it->first.module) != moduleBase) {
        ++it;
        continue;
      }
      gone.push_back(it->second);
      it = icons.erase(it);
    }
  }
  if (destroy)
    for (HICON icon : gone) DestroyIcon(icon);
}
}  // namespace winsys::internal

using namespace winsys::user;

extern "C" {

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  if (!lpIconName) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const Key key = KeyOf(hInstance, lpIconName);
  {
    std::lock_guard<std::mutex> g(C().lock);
    auto it = C().icons.find(key);
    if (it != C().icons.end() && Alive(it->second)) return it->second;
  }
  HICON icon = hInstance ? LoadResourceIcon(hInstance, lpIconName, GetSystemMetrics(SM_CXICON),
                                           GetSystemMetrics(SM_CYICON))
                        : SystemIcon(lpIconName);
  if (!icon) return nullptr;
  std::lock_guard<std::mutex> g(C().lock);
  C().icons[key] = icon;
  return icon;
}

}  // extern "C"
