// The walk's check of the texts drawn into owner-drawn entries (a list's
// row, a combo box's field, an owner-drawn button or static): each is drawn
// whole inside its entry, or ends in an ellipsis, so no name is cut off
// without a sign that more of it is there. winsys keeps what each item's
// owner drew (winsys::sim::OwnerDrawnItems).
#pragma once
#include <winsys/sim.h>

#include <string>

namespace tolv_show_sheet::walk_check {

// The first text of `item` that runs past its entry (the item's rectangle,
// narrowed to the rectangle its drawing was clipped to): the text and how
// far it runs; "" when each is whole in it. The texts are those drawn, so a
// name the drawing cut to fit (DrawTextW's ellipsis, or the owner's own)
// shows its ellipsis inside the entry; one clipped at the edge shows none,
// and an ellipsis past the edge is not seen either.
std::string OwnerDrawnTextFault(const winsys::sim::OwnerDrawnItem& item);

}  // namespace tolv_show_sheet::walk_check
