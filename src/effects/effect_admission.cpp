// Whether an effect may join a creature's effect list.
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the probability, protection, immunity, level and saving-throw
// tests come with the effect admission; until then every effect is refused
// (reported), as the creature drops what it is handed.
int Effect::CheckApply(Creature& /*target*/, std::uint8_t* /*saveRoll1*/, std::uint8_t* /*saveRoll2*/,
                       std::uint8_t* /*saveRoll3*/, std::uint8_t* /*saveRoll4*/, std::uint8_t* /*saveRoll5*/,
                       std::uint8_t* /*resistanceRoll*/, std::uint8_t* /*probabilityRoll*/) {
    ReportWarning(__LINE__, __FILE__, "Effect::CheckApply", "effect admission is not built yet: refused");
    return 0;
}

}  // namespace wf
