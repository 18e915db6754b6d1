#include "effect_kinds/remove_item_from_slot.h"

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: no item handling yet.
void RemoveItemFromSlot(Creature& /*creature*/, std::int32_t /*slotIndex*/) {
    ReportWarning(__LINE__, __FILE__, "RemoveItemFromSlot", "items cannot be taken out of a slot yet");
}

}  // namespace wf
