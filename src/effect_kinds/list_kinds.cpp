// The list, script, spell-slot and other kinds: entries in lists of the
// current block (added again at every pass, as the block is rebuilt), spell
// slot counts, a script for a slot, a move, the area notice, the familiar
// marker, and the kind that only removes itself (26).
#include <algorithm>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/screen_view_sound_messages.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script.h"

namespace wf {

namespace {

namespace B = EffectBodyField;

constexpr std::uint16_t PortraitStateOpcode = 142;

}  // namespace

// The creature is left as it was; the effect only writes a debug line and ends.
int EffectKind26::Apply(Creature& target) {
    WriteDebugLogLine("effect 26 on creature %d: removed unchanged", target.id);
    finished = 1;
    return 1;
}

// Param2 selects between two uses. As a non-zero bit mask it names the levels whose counts change
// by param1; as 0 it makes param1 the number of levels, from the lowest, whose counts double. The
// effect does not finish itself, as its change has to be made again on each rebuilt block.
int EffectKind59::Apply(Creature& target) {
    const std::uint32_t levels = Param2Of(*this);
    const std::int32_t amount = Param1Of(*this);
    auto& slots = target.currentStats.sevenLevelSlots;
    // The sums arrive in 64 bits and are held to 0..65535, so taking 3 from a count of 2 leaves 0
    // and does not wrap to 65535.
    const auto held = [](std::int64_t value) {
        return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
    };
    if (levels != 0) {
        // Only the low 16 bits of param1 count, read with a sign: 0xFFFF takes one slot away.
        const std::int64_t change = static_cast<std::int16_t>(amount & 0xFFFF);
        for (std::size_t index = 0; index < slots.size(); ++index) {
            // Bit 0 stands for the first entry, so a mask of 5 changes entries 0 and 2. A level
            // without slots gains none, and its current count is left alone too.
            if ((levels & (1U << index)) != 0 && slots[index].slotCount != 0) {
                slots[index].slotCount = held(slots[index].slotCount + change);
                slots[index].slotCountNow = held(slots[index].slotCountNow + change);
            }
        }
        return 1;
    }
    // The index is compared as a signed number, so a negative param1 doubles nothing; compared
    // without a sign it would reach every level. A param1 of 3 doubles entries 0 to 2.
    for (std::size_t index = 0; index < slots.size() && static_cast<std::int64_t>(index) < amount; ++index) {
        slots[index].slotCount = held(std::int64_t{slots[index].slotCount} * 2);
        slots[index].slotCountNow = held(std::int64_t{slots[index].slotCountNow} * 2);
    }
    return 1;
}

int EffectKind82::Apply(Creature& target) {
    // Set first, so each early return below also ends the effect. An empty name ends it without a
    // warning.
    finished = 1;
    const ResourceName name = body.ReadName(B::Resource);
    if (name.IsEmpty()) {
        return 1;
    }
    // Param2 is cut to 16 bits and read with a sign; 0xFFFF becomes -1, which the test for a
    // negative slot catches.
    const auto slot = static_cast<std::int16_t>(Param2Of(*this) & 0xFFFF);
    // A slot past the creature's eight, or a name that cannot name a
    // resource, puts no script anywhere.
    if (slot < 0 || slot > EffectKindConstants::HighestScriptSlot || !IsSafeResourceName(name.ToString())) {
        ReportWarning(__LINE__, __FILE__, "slot <= 7 && IsSafeResourceName(name)",
                      "effect 82: no such script slot or no such script name");
        return 1;
    }
    target.SetScript(slot, Script::ConstructFromName(name));
    return 1;
}

int EffectKind83::Apply(Creature& target) {
    target.currentStats.projectileTypes.AddTail(Param2Of(*this));
    return 1;
}

int EffectKind100::Apply(Creature& target) {
    // Param2 is the opcode of the entry here. Kind 101 writes to the same list, but with a fixed
    // opcode and param2 as the value beside it.
    AddMatchEntry(target.currentStats, target.currentStats.blockedEffectsA,
                  static_cast<std::uint16_t>(Param2Of(*this)), 0, false);
    return 1;
}

int EffectKind101::Apply(Creature& target) {
    AddMatchEntry(target.currentStats, target.currentStats.blockedEffectsA, PortraitStateOpcode,
                  Param2Of(*this), true);
    return 1;
}

int EffectKind117::Apply(Creature& target) {
    // Set before the area is tested: without an area the notice is dropped, not kept for a later
    // pass.
    finished = 1;
    if (target.area == nullptr) {
        return 1;
    }
    auto notice = std::make_unique<ExploreAreaMessage>(0, 0);
    notice->areaName = target.area->GetNameString().ToString();
    SendGameMessage(std::move(notice));
    return 1;
}

int EffectKind121::Apply(Creature& target) {
    struct Values {
        std::uint32_t first;
        std::uint32_t second;
        std::uint32_t third;
    };
    constexpr std::uint32_t None = 0xFFFFFFFF;
    // By param2 1..11 (0 carries param1 as its third value).
    constexpr Values Rows[] = {
        {0, 0, 0},    {64, 64, None}, {0, 64, None},  {256, 256, None}, {0, 256, None},   {0, 256, 0},
        {2, 2, None}, {0, 2, None},   {16, 16, None}, {0, 16, None},    {512, 512, None}, {0, 512, None},
    };
    const std::uint32_t row = Param2Of(*this);
    // Param2 is compared without a sign, so a negative value is refused along with those from 12
    // up, and the table is never read past its end. No entry is added then.
    if (row >= std::size(Rows)) {
        return 1;
    }
    FlaggedEntry entry;
    entry.id = 0;
    entry.flags = Rows[row].first;
    entry.mask = Rows[row].second;
    // Param2 5 gives flags 0, mask 256 and value 0, whereas 4 has the same flags and mask with the
    // value None. Only row 0 takes its value from param1.
    entry.value = row == 0 ? static_cast<std::uint32_t>(Param1Of(*this)) : Rows[row].third;
    AddKeptEntry(kept.entry, target.currentStats.flaggedEntries, entry);
    return 1;
}

int EffectKind124::Apply(Creature& target) {
    const platform::Point point = GetTargetPoint();
    target.SetPosition(point.x, point.y, 1, 0, 0);
    // One move is enough; without this mark the next pass would pull the creature back to the
    // point.
    finished = 1;
    return 1;
}

// While the creature lives, each pass sets the world's flag again. The pass that finds it dead
// writes 0 first and only then ends the effect, so the flag does not stay set behind it.
int EffectKind196::Apply(Creature& target) {
    const bool alive = target.IsAlive();
    if (World* world = GetEffectWorld()) {
        world->familiarPresent = alive ? 1 : 0;
    }
    if (!alive) {
        finished = 1;
    }
    return 1;
}

}  // namespace wf
