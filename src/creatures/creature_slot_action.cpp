#include <atomic>

#include "creatures/creature.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: what the creature does with the item of the slot an effect
// chose belongs to the creature's own item rules, which are not kept yet;
// until they are, the request is reported once and changes nothing.
void Creature::OnKind266Slot(std::int16_t slot) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "Creature::OnKind266Slot",
                      "the creature's item slot action is not built yet: nothing changes");
    }
    static_cast<void>(slot);
}

}  // namespace wf
