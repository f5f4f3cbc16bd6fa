// The GDI handle table (see gdi_objects.h).
#include "gdi_objects.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct Table {
  std::mutex lock;
  std::map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t serial = 0;
  const EngineLink* engine = nullptr;
  const ClientLink* client = nullptr;
};

Table& GdiTable() {
  static auto* t = new Table;
  return *t;
}

thread_local HDEV t_serving = nullptr;

constexpr uintptr_t kTypeShift = 24;
constexpr uintptr_t kTypeMask = uintptr_t{0x7F} << kTypeShift;

ObjectType TypeOf(uintptr_t handle) { return static_cast<ObjectType>((handle & kTypeMask) >> kTypeShift); }

internal::ResetHook g_resetGdiObjects([] {
  Table& t = GdiTable();
  std::map<uintptr_t, std::shared_ptr<GdiObject>> gone;
  {
    std::lock_guard<std::mutex> g(t.lock);
    gone.swap(t.objects);
  }
  // Destroyed outside the lock: a DC may release other objects as it goes.
});

// Every live GDI object, for the end-of-test leak check.
std::vector<std::string> LiveObjectLines() {
  // Taken before the table's lock: the icon cache's lock comes first.
  const std::vector<HICON> shared = internal::SharedIcons();
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  // A shared icon and its bitmaps belong to its module, not to the test.
  std::vector<uintptr_t> kept;
  for (HICON icon : shared) {
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(icon));
    if (it == t.objects.end()) continue;
    kept.push_back(it->first);
    it->second->OwnedHandles(&kept);
  }
  std::vector<std::string> lines;
  for (const auto& [handle, object] : t.objects) {
    if (std::find(kept.begin(), kept.end(), handle) != kept.end()) continue;
    char line[96];
    snprintf(line, sizeof line, "%s %#llx%s", TypeName(object->type), static_cast<unsigned long long>(handle),
             object->owner ? " (made for a PDEV)" : "");
    lines.push_back(line);
  }
  return lines;
}
sim::LeakReporterRegistration g_leaksGdiObjects("GDI object", &LiveObjectLines);

}  // namespace

const char* TypeName(ObjectType type) {
  switch (type) {
    case ObjectType::Dc: return "DC";
    case ObjectType::Pdev: return "PDEV";
    case ObjectType::Surface: return "surface";
    case ObjectType::Palette: return "palette";
    case ObjectType::Brush: return "brush";
    case ObjectType::Pen: return "pen";
    case ObjectType::Bitmap: return "bitmap";
    case ObjectType::Region: return "region";
    case ObjectType::Memory: return "engine memory block";
    case ObjectType::LogicalPalette: return "logical palette";
    case ObjectType::Icon: return "icon";
    case ObjectType::Font: return "font";
  }
  return "object";
}

uintptr_t AddObject(std::shared_ptr<GdiObject> object, ObjectType type) {
  Table& t = GdiTable();
  object->type = type;
  std::lock_guard<std::mutex> g(t.lock);
  // Odd values with the type in bits 24-30: never a kernel handle (those are
  // multiples of four) and never reused, so a stale handle stays invalid.
  t.serial = (t.serial + 1) & 0x3FFFFF;
  if (t.serial == 0) t.serial = 1;
  const uintptr_t value = (static_cast<uintptr_t>(type) << kTypeShift) | (t.serial << 2) | 1;
  t.objects[value] = std::move(object);
  return value;
}

std::shared_ptr<GdiObject> FindObject(uintptr_t handle, ObjectType type) {
  if (TypeOf(handle) != type) return nullptr;
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(handle);
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveObject(uintptr_t handle, ObjectType type) {
  if (TypeOf(handle) != type) return false;
  std::shared_ptr<GdiObject> gone;
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(handle);
  if (it == t.objects.end()) return false;
  gone = std::move(it->second);
  t.objects.erase(it);
  return true;
}

size_t LiveObjects(ObjectType type) {
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  size_t n = 0;
  for (const auto& [handle, object] : t.objects)
    if (static_cast<int>(type) == 0 || object->type == type) ++n;
  return n;
}

std::vector<std::shared_ptr<GdiObject>> ObjectsOfType(ObjectType type) {
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  std::vector<std::shared_ptr<GdiObject>> out;
  for (const auto& [handle, object] : t.objects)
    if (object->type == type) out.push_back(object);
  return out;
}

std::vector<std::string> ObjectsOwnedBy(HDEV owner) {
  std::map<ObjectType, size_t> counts;
  {
    Table& t = GdiTable();
    std::lock_guard<std::mutex> g(t.lock);
    for (const auto& [handle, object] : t.objects)
      if (object->owner == owner && object->type != ObjectType::Pdev) ++counts[object->type];
  }
  std::vector<std::string> out;
  for (const auto& [type, n] : counts) out.push_back(std::to_string(n) + " " + TypeName(type));
  return out;
}

HDEV CurrentPdev() { return t_serving; }

ServingPdev::ServingPdev(HDEV hdev) : previous_(t_serving) { t_serving = hdev; }
ServingPdev::~ServingPdev() { t_serving = previous_; }

void SetEngineLink(const EngineLink* link) {
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  t.engine = link;
}

const EngineLink* Engine() {
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  return t.engine;
}

void SetClientLink(const ClientLink* link) {
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  t.client = link;
}

const ClientLink* Client() {
  Table& t = GdiTable();
  std::lock_guard<std::mutex> g(t.lock);
  return t.client;
}

}  // namespace winsys::gdi
