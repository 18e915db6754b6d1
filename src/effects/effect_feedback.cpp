// The saving throw of an effect and the feedback effects give.
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the saving throws come with the effect admission; until then
// no effect is saved against (reported).
int Effect::CheckSave(Creature& /*target*/, std::uint8_t* /*saveRoll1*/, std::uint8_t* /*saveRoll2*/,
                      std::uint8_t* /*saveRoll3*/, std::uint8_t* /*saveRoll4*/, std::uint8_t* /*saveRoll5*/,
                      std::uint8_t* /*resistanceRoll*/) {
    ReportWarning(__LINE__, __FILE__, "Effect::CheckSave", "saving throws are not built yet: no save");
    return 1;
}

// PROVISIONAL: the opcode's feedback line comes with the effect feedback;
// until then nothing is shown (reported once).
void Effect::ShowOpcodeFeedback(Creature& /*target*/) {
    static bool reported = false;
    if (!reported) {
        reported = true;
        ReportWarning(__LINE__, __FILE__, "Effect::ShowOpcodeFeedback",
                      "opcode feedback is not built yet: no line is shown");
    }
}

// PROVISIONAL: the effect's sound comes with the effect feedback; until then
// nothing plays (reported).
void Effect::PlaySound(const ResourceName& /*name*/, Creature& /*target*/) {
    ReportWarning(__LINE__, __FILE__, "Effect::PlaySound", "effect sounds are not built yet: nothing plays");
}

}  // namespace wf
