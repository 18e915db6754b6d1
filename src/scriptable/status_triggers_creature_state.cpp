// The creature state conditions: hit points, standing, state flags, level,
// reaction, record values, activity and idleness of one creature.
// statistics, experience, protection sets, selected slot and assigned value.
#include <initializer_list>
#include <limits>
#include <string_view>

#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "screens/game_screen.h"
#include "scriptable/creature_derived_stats.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// Ids that come as Equal, Greater and Less share one case in RunCreatureState, where MemberOf
// turns the id into the comparison.
constexpr std::int16_t HitPointsEqual = 0x4010;
constexpr std::int16_t HitPointsGreater = 0x4011;
constexpr std::int16_t HitPointsLess = 0x4012;
constexpr std::int16_t RecordByteEqual = 0x4014;
constexpr std::int16_t RecordByteGreater = 0x4015;
constexpr std::int16_t RecordByteLess = 0x4016;
constexpr std::int16_t StandingEqual = 0x4019;
constexpr std::int16_t StandingGreater = 0x401A;
constexpr std::int16_t StandingLess = 0x401B;
constexpr std::int16_t IsIdle = 0x402B;
constexpr std::int16_t HitPointPercentEqual = 0x402C;
// Here Less comes before Greater, unlike in the other groups, so a comparison can't be worked out
// from an id's distance to the first of its group.
constexpr std::int16_t HitPointPercentLess = 0x402D;
constexpr std::int16_t HitPointPercentGreater = 0x402E;
constexpr std::int16_t StateFlagsAny = 0x4037;
constexpr std::int16_t StateFlagsNone = 0x4038;
constexpr std::int16_t ReactionEqual = 0x403C;
constexpr std::int16_t ReactionGreater = 0x403D;
constexpr std::int16_t ReactionLess = 0x403E;
constexpr std::int16_t LevelEqual = 0x4094;
constexpr std::int16_t LevelGreater = 0x4095;
constexpr std::int16_t LevelLess = 0x4096;
constexpr std::int16_t ObjectIsIdle = 0x409E;
constexpr std::int16_t RecordWordIs = 0x40BB;
constexpr std::int16_t IsActive = 0x40BD;
constexpr std::int16_t StatEqual = 0x4044;
constexpr std::int16_t StatGreater = 0x4045;
constexpr std::int16_t StatLess = 0x4046;
constexpr std::int16_t SlotSelected = 0x4064;
constexpr std::int16_t AssignedValueEqual = 0x4065;
constexpr std::int16_t AssignedValueGreater = 0x4066;
constexpr std::int16_t AssignedValueLess = 0x4067;
constexpr std::int16_t AnyBlockingSetB = 0x40B0;
constexpr std::int16_t AnyBlockingSetA = 0x40B1;
constexpr std::int16_t ExperienceEqual = 0x40C3;
constexpr std::int16_t ExperienceGreater = 0x40C4;
constexpr std::int16_t ExperienceLess = 0x40C5;

// Record offsets the conditions read.
constexpr std::size_t HitPointsOffset = 28;
// Read only for a creature outside the party; members use the party's common standing.
constexpr std::size_t OwnStandingOffset = 60;
constexpr std::size_t RecordByteOffset = 567;
constexpr std::size_t RecordWordOffset = 574;
// The word covers bytes 574 and 575, so the record must have at least 576.
static_assert(Creature::RecordSize >= RecordWordOffset + 2);

// What the reaction conditions hand the creature, and the screen mode in
// which the mode object never counts as idle.
constexpr std::uint16_t ReactionActionCode = creature_actions::Reaction;
constexpr std::uint8_t ModeWithModeObject = 8;
// The slot a creature holds when it has selected nothing: its bare hands.
constexpr auto FixedSlotNumber = static_cast<std::uint8_t>(DefaultWeaponSlot);

// Joins two bytes with the low one first and reads them as signed: 0x2C, 0x01 gives 300 and 0xFF,
// 0xFF gives -1. The offset is not checked, so offset + 1 must lie inside the record.
std::int16_t RecordInt16(const Creature& creature, std::size_t offset) {
    const auto& record = creature.GetRecord();
    return static_cast<std::int16_t>(record[offset] | (record[offset + 1] << 8));
}

// Any id but the first two gives "RLT", so call it only with the three reaction ids. The texts are
// literals, so the returned view stays valid.
std::string_view ReactionText(std::int16_t id) {
    return id == ReactionEqual ? "REQ" : id == ReactionGreater ? "RGT" : "RLT";
}

// Whatever is neither the equal nor the greater id counts as Less; 0x4012 with the hit point ids
// does, for example. Pass only ids of the group that the two others belong to.
Comparison MemberOf(std::int16_t id, std::int16_t equal, std::int16_t greater) {
    return id == equal ? Comparison::Equal : id == greater ? Comparison::Greater : Comparison::Less;
}

// Nothing queued and nothing current (quiet also counts when allowed); the
// mode object of screen mode 8 is never idle.
std::int32_t IdleAnswer(ScriptableObject& object, bool quietCounts) {
    const std::int16_t opcode = object.currentAction.opcode;
    const bool idle = object.actionQueue.empty() &&
                      (opcode == NoActionOpcode || (quietCounts && opcode == AreaQuietOpcode));
    // Settled before the screen is consulted, because the mode object exception can only turn an
    // idle object into a busy one.
    if (!idle) {
        return 0;
    }
    const GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    const World* world = GetScriptWorld();
    // Without an application, a screen or a world the exception can't apply, and the idle object
    // answers 1.
    if (screen != nullptr && world != nullptr && screen->GetMode() == ModeWithModeObject &&
        object.id == world->GetModeObjectId()) {
        return 0;
    }
    return 1;
}

// Whether one protection of a set is in force: a list with entries, a level
// flag set or a level charge active.
std::int32_t AnyInForce(std::initializer_list<bool> membersInForce) {
    // The caller works out the whole list before this loop starts, so stopping early saves none of
    // the lookups, and each listed expression must be valid to evaluate by itself.
    for (const bool inForce : membersInForce) {
        if (inForce) {
            return 1;
        }
    }
    return 0;
}

// The two array helpers answer 1 when nothing is set, so comparing them with 0 asks whether
// something is. Which members belong to a set is decided by these lists, not by the letters in the
// names: levelChargesA is read here and levelChargesB in SetAInForce.
std::int32_t SetBInForce(const CreatureDerivedStats& stats) {
    return AnyInForce({stats.blockedValues.GetCount() != 0, stats.blockedEffectsB.GetCount() != 0,
                       IsFlagArrayClear(stats.blockedLevelsB) == 0,
                       AreChargesInactive(stats.levelChargesA) == 0, stats.blockedGroupsC.GetCount() != 0,
                       stats.blockedGroupsD.GetCount() != 0, stats.namedEntriesB.GetCount() != 0,
                       stats.keyPairsC.GetCount() != 0, stats.keyPairsD.GetCount() != 0});
}

// Works like SetBInForce on its own members. One entry, flag or active charge anywhere among them
// is enough for 1.
std::int32_t SetAInForce(const CreatureDerivedStats& stats) {
    return AnyInForce({stats.projectileTypes.GetCount() != 0, stats.blockedEffectsA.GetCount() != 0,
                       IsFlagArrayClear(stats.blockedLevelsA) == 0,
                       AreChargesInactive(stats.levelChargesB) == 0, stats.blockedGroupsA.GetCount() != 0,
                       stats.blockedGroupsB.GetCount() != 0, stats.keyPairsA.GetCount() != 0,
                       stats.keyPairsB.GetCount() != 0});
}

// The experience that counts for the class the creature had before any
// change (both classes' shares for one that changed class), at most the
// class's cap.
std::uint32_t CappedExperience(const Creature& creature, const CreatureDerivedStats& stats) {
    const World* world = GetScriptWorld();
    if (world == nullptr) {
        return 0;
    }
    // The class comes from restoreIdentity, not from the identity that the level conditions read
    // through GetIdentity.
    const ObjectSpecifier& identity = creature.restoreIdentity;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    identity.GetClassPair(first, second);
    const std::uint8_t classCode = identity.GetClass();
    std::uint32_t experience = stats.experience;
    // Two equal codes mean a single class, whose experience is taken whole; two different ones
    // have their shares added up.
    if (first != second) {
        experience = stats.GetClassExperience(classCode, first, first, second, *world) +
                     stats.GetClassExperience(classCode, second, first, second, *world);
    }
    const auto cap = static_cast<std::uint32_t>(world->ClassTableInt(identity));
    // With a cap of 100, an experience of 120 counts as 100 and one of 80 stays 80.
    return experience < cap ? experience : cap;
}

// The statistic a condition's 32-bit index names. The index is 16 bits
// wide: one beyond that range names no statistic (0), rather than the one
// its low 16 bits would.
std::int32_t StatOfIndex(const CreatureDerivedStats& stats, std::int32_t index) {
    // Without this test the cast below would turn 65537 into 1 and read an unrelated statistic.
    if (index < std::numeric_limits<std::int16_t>::min() ||
        index > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    return stats.GetStatByIndex(static_cast<std::int16_t>(index));
}

}  // namespace

// Returns whether the id belongs to this family; the truth of the condition goes into answer. The
// first switch answers three ids on the spot, lets those that need the trigger object through and
// rejects the rest so that Run can try the next family. An id handled in the second switch must
// also be listed in the first, or it never gets there.
bool StatusTriggerEvaluation::RunCreatureState(std::int32_t& answer) {
    // Cleared first, so that every early return of true below means a condition that does not
    // hold.
    answer = 0;
    switch (copy.id) {
        case HitPointsEqual:
        case HitPointsGreater:
        case HitPointsLess:
        case RecordByteEqual:
        case RecordByteGreater:
        case RecordByteLess:
        case StandingEqual:
        case StandingGreater:
        case StandingLess:
        case HitPointPercentEqual:
        case HitPointPercentLess:
        case HitPointPercentGreater:
        case StateFlagsAny:
        case StateFlagsNone:
        case ReactionEqual:
        case ReactionGreater:
        case ReactionLess:
        case LevelEqual:
        case LevelGreater:
        case LevelLess:
        case ObjectIsIdle:
        case StatEqual:
        case StatGreater:
        case StatLess:
        case SlotSelected:
        case AssignedValueEqual:
        case AssignedValueGreater:
        case AssignedValueLess:
        case AnyBlockingSetB:
        case AnyBlockingSetA:
        case ExperienceEqual:
        case ExperienceGreater:
        case ExperienceLess:
            break;
        case IsIdle:
            // Asks about the evaluating object itself, so no lookup is needed. A current action
            // with AreaQuietOpcode counts as busy here, unlike for ObjectIsIdle.
            answer = IdleAnswer(self, false);
            return true;
        case RecordWordIs: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            // The type filter does not limit the lookup to creatures, so the type is checked
            // before the cast; other objects leave the answer at 0.
            if (object != nullptr && object->GetObjectType() == CreatureTypeCode) {
                // Going through an unsigned type undoes the sign: a stored 0xFFFF is compared as
                // 65535, so a parameter of -1 never matches.
                const auto word = static_cast<std::uint16_t>(
                    RecordInt16(*static_cast<Creature*>(object), RecordWordOffset));
                answer = static_cast<std::int32_t>(word) == copy.param ? 1 : 0;
            }
            return true;
        }
        case IsActive: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            if (object == nullptr) {
                return true;
            }
            // Being found is enough for an object that is neither a creature nor a region; those
            // two kinds can still lower the answer to 0.
            answer = 1;
            if (object->GetObjectType() == CreatureTypeCode) {
                const auto& creature = *static_cast<Creature*>(object);
                // Starting from 1, the bitwise AND keeps only the lowest bit, which must be set in
                // all three flags: 1, 1, 0 gives 0.
                answer &= creature.activeFlag1 & creature.activeFlag2 & creature.activeFlag3;
            } else if (object->GetObjectType() == RegionTypeCode) {
                const auto* region = dynamic_cast<const PolygonRegion*>(object);
                answer &= region != nullptr ? region->IsActive() : 0;
            }
            return true;
        }
        default:
            return false;
    }

    // The remaining ids all work on the trigger object. The evaluation holds it until it ends, so
    // nothing is released on the returns below.
    AreaObject* found = TakeTriggerObject();
    if (found == nullptr) {
        return true;
    }
    // No type check here: the cast relies on TakeTriggerObject delivering a creature.
    auto& creature = *static_cast<Creature*>(found);
    CreatureDerivedStats& stats = creature.GetActiveStats();
    const std::int32_t hitPoints = RecordInt16(creature, HitPointsOffset);
    switch (copy.id) {
        case HitPointsEqual:
        case HitPointsGreater:
        case HitPointsLess:
            answer = Compare(MemberOf(copy.id, HitPointsEqual, HitPointsGreater), hitPoints, copy.param);
            break;
        case HitPointPercentEqual:
        case HitPointPercentLess:
        case HitPointPercentGreater: {
            // Without hit points to have, no percentage holds.
            const auto maxHitPoints = static_cast<std::int32_t>(stats.maxHitPoints);
            if (maxHitPoints > 0) {
                // Multiplying before the integer division keeps the fraction from being lost too
                // early: 7 of 9 gives 700 / 9 = 77, whereas 7 / 9 would already be 0. The result
                // is cut, not rounded, so 199 of 200 is 99 percent.
                answer = Compare(MemberOf(copy.id, HitPointPercentEqual, HitPointPercentGreater),
                                 hitPoints * 100 / maxHitPoints, copy.param);
            }
            break;
        }
        case RecordByteEqual:
        case RecordByteGreater:
        case RecordByteLess:
            // The operand is cut to its low byte to match the one byte read from the record; 0x105
            // is compared as 5.
            answer = Compare(MemberOf(copy.id, RecordByteEqual, RecordByteGreater),
                             creature.GetRecord()[RecordByteOffset], copy.param & 0xFF);
            break;
        case StandingEqual:
        case StandingGreater:
        case StandingLess: {
            const World* world = GetScriptWorld();
            // A slot of -1 means that the creature is not in the party. inParty is true only with
            // a world, which makes the use of the pointer below valid.
            const bool inParty = world != nullptr && world->PartySlotOf(creature.id) != -1;
            const std::int32_t standing =
                inParty ? world->GetPartyStanding()
                        : static_cast<std::int32_t>(creature.GetRecord()[OwnStandingOffset]);
            answer = Compare(MemberOf(copy.id, StandingEqual, StandingGreater), standing, copy.param);
            break;
        }
        case StateFlagsAny:
            // Answers with the matching bits themselves, not with 1: flags 0x6 and mask 0x3 give
            // 2. Callers must test for nonzero, since the top bit would make the value negative.
            answer = static_cast<std::int32_t>(stats.stateFlags & static_cast<std::uint32_t>(copy.param));
            break;
        case StateFlagsNone:
            // A mask of 0 matches nothing, so this condition is then true and StateFlagsAny false.
            answer = (stats.stateFlags & static_cast<std::uint32_t>(copy.param)) == 0 ? 1 : 0;
            break;
        case ReactionEqual:
        case ReactionGreater:
        case ReactionLess: {
            // This is the evaluating object's reaction to the trigger creature, not the other way
            // round. Evaluating the condition also has an effect, as it queues an action on that
            // creature whether or not the comparison holds.
            const std::uint8_t reaction = self.GetReactionTo(creature);
            // The creature is told through a write access of its own.
            ObjectWriteAccess write(creature.id);
            // If write access fails, only the notice is dropped; the comparison below is still
            // answered.
            if (write.Ok()) {
                static_cast<Creature*>(write.Object())
                    ->AddAction(ReactionActionCode, reaction, 0, 0, -1, 0, ReactionText(copy.id));
            }
            answer = Compare(MemberOf(copy.id, ReactionEqual, ReactionGreater), reaction, copy.param);
            break;
        }
        case LevelEqual:
        case LevelGreater:
        case LevelLess:
            answer = Compare(MemberOf(copy.id, LevelEqual, LevelGreater),
                             stats.GetEffectiveLevel(creature.GetIdentity()->classCode), copy.param);
            break;
        case StatEqual:
        case StatGreater:
        case StatLess:
            // This condition uses both parameters: param2 selects the statistic and param is the
            // value it is compared with.
            answer = Compare(MemberOf(copy.id, StatEqual, StatGreater), StatOfIndex(stats, copy.param2),
                             copy.param);
            break;
        case ExperienceEqual:
        case ExperienceGreater:
        case ExperienceLess:
            // Compared as unsigned, so experience above 2147483647 does not turn negative. A
            // parameter of -1 becomes 4294967295 in the same way.
            answer =
                CompareUnsigned(MemberOf(copy.id, ExperienceEqual, ExperienceGreater),
                                CappedExperience(creature, stats), static_cast<std::uint32_t>(copy.param));
            break;
        case AnyBlockingSetB:
            answer = SetBInForce(stats);
            break;
        case AnyBlockingSetA:
            answer = SetAInForce(stats);
            break;
        case SlotSelected:
            // Any slot other than the bare-hands one counts as a selection, whatever it holds.
            answer = creature.selectedSlot != FixedSlotNumber ? 1 : 0;
            break;
        case AssignedValueEqual:
        case AssignedValueGreater:
        case AssignedValueLess:
            answer = Compare(MemberOf(copy.id, AssignedValueEqual, AssignedValueGreater),
                             creature.GetAssignedValue(), copy.param);
            break;
        default:
            // Only ObjectIsIdle gets here, as every other id that passes the first switch has a
            // case above. An id added to the first switch alone would be answered as an idleness
            // test.
            answer = IdleAnswer(creature, true);
            break;
    }
    return true;
}

}  // namespace wf
