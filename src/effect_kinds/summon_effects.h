#pragma once
// The summoning that the effect kinds and the objects an effect is aimed at
// share: the placement of one new creature, the group summon from a table
// (kind 127, also the trap effects of containers, doors and regions) and
// the arrival effects of a new creature.
//
// Threads: the game thread, inside an effect pass.
#include <cstdint>
#include <functional>

#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class Area;
class Creature;
class Effect;
class ScriptableObject;

// What one summoned creature is made from and where it goes.
struct SummonPlacement {
    // The creature file (resource type 1009).
    ResourceName creatureFile;
    // The point (pixels) around which a free cell is looked for.
    platform::Point start{-1, -1};
    // The footprint size of the free cell; 0: the new creature's own.
    std::uint8_t footprint = 0;
    // Sets the new creature's side while it is held for writing.
    std::function<void(Creature&)> chooseSide;
    // Set when the creature arrives with the arrival sequence.
    bool arrivalSequence = false;
};

// What the placement made: the new creature's id (NoObjectId when none was
// made) and its experience value.
struct SummonedCreature {
    std::int32_t id = -1;
    std::int64_t experience = 0;
};

// One creature of the summoning effect at a free cell near the start in the
// summoner's area: built from its file, given its side, placed, given its
// arrival effects and, unless the effect is permanent, its unsummoning
// effect; it faces a random way and learns who summoned it.
SummonedCreature SummonOneCreature(const Effect& effect, ScriptableObject& summoner,
                                   const SummonPlacement& placement);

// Kind 67's summoning of one creature, named by the effect's resource, for
// the summoner (a creature, or the container, door or region a trap effect
// is aimed at): at the effect's target point (beside the summoner for param2
// 3 and 4) on the side param2 names. Answers 1; the effect is finished once
// the creature is made, or when the party's limit refuses it.
int SummonOneAtTarget(Effect& effect, ScriptableObject& summoner);

// A new creature built from the creature file (resource type 1009),
// registered in the object table and given the file's name as its resource
// name; null when the name is no resource name or the file gives no
// creature.
Creature* BuildCreatureFromFile(const ResourceName& creatureFile);

// The list a new creature enters: the dead-like list for a dead-like one
// whose animation asks for it, else the animation's own.
std::uint8_t NewCreatureListChoice(Creature& creature);

// Gives the creature a side: the allegiance of its live, pass and base
// identities.
void GiveSummonedSide(Creature& creature, std::uint8_t allegiance);

// The group summon of kind 127 for the summoner (a creature, or a trap's
// object, counted as hostile): copies of one creature drawn from a
// summoning table until the budget in param1 is spent. Answers 1; the
// effect is finished unless the summoner stands in no area.
int SummonCreatures(Effect& effect, ScriptableObject& summoner);
// The same for kind 167: the party's limit of summoned allies holds, the
// footprint is the summoner's, and a friendly creature is worth nothing to
// its killer.
int SummonCreaturesWithPartyLimit(Effect& effect, ScriptableObject& summoner);

// The arrival effects of a newly placed creature at the point (pixels),
// chosen by the visual name; nothing without an area.
void ApplySummonArrivalEffects(const ResourceName& visualName, const platform::Point& point,
                               Creature& creature, Area* area);

}  // namespace wf
