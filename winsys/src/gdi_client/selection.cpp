// Pens, brushes and fonts deleted while a DC has them selected: DeleteObject
// succeeds, and the object lives on until no DC has it selected any more,
// as on Wine; until then the leak check sees it.
#include <mutex>
#include <set>

#include "../internal.h"
#include "raster.h"
#include "region.h"

namespace winsys::gdi {

namespace {

struct PendingSelection {
  std::mutex lock;
  std::set<uintptr_t> handles;
};
PendingSelection& P() {
  static auto* p = new PendingSelection;
  return *p;
}
internal::ResetHook g_resetSelection([] {
  std::lock_guard<std::mutex> g(P().lock);
  P().handles.clear();
});

bool Holds(const DcState& s, HGDIOBJ h) { return s.penHandle == h || s.brushHandle == h || s.fontHandle == h; }

// A state a DC saved does not hold its objects (as on Wine): a pen deleted
// after SaveDC and deselected goes, and RestoreDC brings back its copy.
bool SelectedAnywhere(HGDIOBJ h) {
  for (const auto& object : ObjectsOfType(ObjectType::Dc))
    if (Holds(static_cast<const Dc&>(*object).state, h)) return true;
  return false;
}

ObjectType DrawingTypeOf(HGDIOBJ h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  for (ObjectType type : {ObjectType::Pen, ObjectType::Brush, ObjectType::Font})
    if (FindObject(v, type)) return type;
  return ObjectType(0);
}

}  // namespace

bool DeferDelete(HGDIOBJ h) {
  if (DrawingTypeOf(h) == ObjectType(0) || !SelectedAnywhere(h)) return false;
  std::lock_guard<std::mutex> g(P().lock);
  P().handles.insert(reinterpret_cast<uintptr_t>(h));
  return true;
}

void SweepPendingDeletes() {
  std::set<uintptr_t> handles;
  {
    std::lock_guard<std::mutex> g(P().lock);
    if (P().handles.empty()) return;
    handles = P().handles;
  }
  for (uintptr_t v : handles) {
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(v);
    if (SelectedAnywhere(h)) continue;
    const ObjectType type = DrawingTypeOf(h);
    if (type != ObjectType(0)) RemoveObject(v, type);
    std::lock_guard<std::mutex> g(P().lock);
    P().handles.erase(v);
  }
}

}  // namespace winsys::gdi
