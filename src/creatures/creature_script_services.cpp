#include "creatures/creature.h"
#include "engine/diagnostics.h"

// ---- What the scriptable objects call (PROVISIONAL until the creature's
// items and own actions exist: nothing is found or taken).
namespace wf {

std::int32_t Creature::FindItem(std::string_view, std::int32_t, std::int32_t, std::int32_t) {
    return -1;
}

std::int32_t Creature::FindItemAnyCount(std::string_view, std::int32_t, std::int32_t) {
    return -1;
}

std::int32_t Creature::TakeItemByName(std::string_view, std::int16_t, std::uint16_t) {
    return 0;
}

void Creature::SetIdentity(const ObjectSpecifier& specifier, std::int32_t toBase, std::int32_t toRestore) {
    const std::int32_t ownId = id;
    identity = specifier;
    identity.objectId = ownId;
    if (toBase != 0) {
        baseIdentity = specifier;
    }
    if (toRestore != 0) {
        restoreIdentity = specifier;
    }
}

void Creature::AddAction(std::uint16_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::string_view) {
    ReportWarning(__LINE__, __FILE__, "Creature::AddAction",
                  "the creature's own actions are not available yet");
}

}  // namespace wf
