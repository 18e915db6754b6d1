/*
 * Builds creatures from their files, places them in the summoner's area and gives them a side,
 * arrival effects and a time limit. SummonOneCreature is the path for one creature: it builds,
 * holds, places and then notifies it, or ends it again if placing fails. The group summon picks a
 * table, draws one file and repeats that path until the budget, the ally limit or the count limit
 * stops it. The side must be set before the creature joins the area, and the arrival effects are
 * added after it has joined. Effects that finish here mark themselves so; a summoner without an
 * area leaves its effect unfinished.
 */
#include "effect_kinds/summon_effects.h"

#include <algorithm>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/visual_effect.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "messages/action_path_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/world_area_object_messages.h"
#include "resources/text_table.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;

// The kind that takes the creature away again, unless it holds a party slot by then.
constexpr std::uint16_t UnsummonOpcode = 68;
constexpr std::uint16_t ArrivalGlowOpcode = 271;
constexpr std::uint16_t ArrivalAnimationOpcode = 215;
constexpr std::int16_t VisualEffectHeight = 32;
constexpr std::int32_t ArrivalProjectileHeight = 30;

// Returns a copy, so callers may alter it without touching the object. An object without an
// identity yields a default specifier.
ObjectSpecifier IdentityOf(AreaObject& object) {
    const ObjectSpecifier* identity = object.GetIdentity();
    return identity != nullptr ? *identity : ObjectSpecifier();
}

// Steps 5 to 10 of the placement on the creature held for writing; false
// when it did not join the area.
bool PlaceHeldCreature(Creature& creature, const Effect& effect, ScriptableObject& summoner, Area& area,
                       const SummonPlacement& placement) {
    // The side comes first, so the creature already has it when its list is chosen and it enters
    // the area. An unset function is skipped, since calling an empty std::function throws.
    if (placement.chooseSide) {
        placement.chooseSide(creature);
    }
    const std::uint8_t footprint =
        placement.footprint != 0 ? placement.footprint : creature.GetFootprintSize();
    // Pixels become search cells by whole-number division, and the found cell is multiplied back
    // below. The creature therefore lands on a cell's corner, not on the exact start point.
    const std::int32_t startX = placement.start.x / SearchCellWidth;
    const std::int32_t startY = placement.start.y / SearchCellHeight;
    // Preset to the start cell, so the place is still defined if the search leaves the cell as it
    // is.
    CellPoint cell{startX, startY};
    static_cast<void>(area.searchMap.FindFreeSpot(&cell, startX, startY,
                                                  summoner.GetLineOfSightTable().data(), footprint, -1));
    const platform::Point place{cell.x * SearchCellWidth, cell.y * SearchCellHeight};
    creature.AddToArea(&area, &place, 0, NewCreatureListChoice(creature));
    // Whether the join worked is read from the creature's area, not from the call.
    if (creature.GetArea() == nullptr) {
        return false;
    }
    // Must follow the join: the arrival effects are created at the creature's position and shown
    // in this area.
    ApplySummonArrivalEffects(effect.body.ReadName(EffectBodyField::Resource2), place, creature, &area);
    // A permanent effect adds no unsummoning, so its creature stays. Otherwise the delayed effect
    // is derived from the summoning effect and carried by the creature itself.
    if (!IsPermanentTiming(effect)) {
        AddEffectToCreature(creature, MakeDelayedUndoEffect(UnsummonOpcode, effect, 1));
    }
    if (placement.arrivalSequence) {
        creature.SetAnimationSequence(C::ArrivalSequence);
    }
    // Scales a 15-bit random number to a facing from 0 to 15. A draw of 20000 gives 320000 >> 15,
    // which is 9.
    creature.SetFacing(static_cast<std::int16_t>((Random() * 16) >> 15));
    return true;
}

// The table a group summon draws from: the effect's own text table when it
// names one (loaded into `own`), else the world's summoning table of the
// number; none without a world.
const TextTable* ChooseSummonTable(TextTable& own, const Effect& effect, const World* world,
                                   std::uint32_t number) {
    const ResourceName ownName = effect.body.ReadName(EffectBodyField::Resource);
    // The result can point into `own`, so the caller must keep that table alive for as long as it
    // uses the pointer.
    if (!ownName.IsEmpty() && IsSafeResourceName(ownName.View())) {
        own.Load(ownName);
        return &own;
    }
    return world != nullptr ? &world->GetSummoningTable(number) : nullptr;
}

// One row for the whole call; the table's default outside the rows or
// without columns.
ResourceName DrawCreatureFile(const TextTable& table) {
    const std::int32_t rows = table.GetRowCount();
    // Scales a 15-bit random number to a row. With 5 rows a draw of 20000 gives 100000 >> 15, row
    // 3. With no rows the result is 0, which the next test turns away because 0 is not below 0.
    const std::int32_t row = (rows * Random()) >> 15;
    if (table.GetColumnCount() <= 0 || row < 0 || row >= rows) {
        std::string fallback;
        return ResourceName(table.GetDefault(fallback));
    }
    return ResourceName(table.GetCell(platform::Point{0, row}));
}

}  // namespace

// An empty or unusable name, an empty file and data that makes no creature all end in null, so
// callers need one test. The creature is known by its id in the object table; a caller that drops
// it ends it with EndAreaObject, as SummonOneCreature does.
Creature* BuildCreatureFromFile(const ResourceName& creatureFile) {
    if (creatureFile.IsEmpty() || !IsSafeResourceName(creatureFile.View())) {
        return nullptr;
    }
    CreatureFileRef file;
    file.SetResource(creatureFile);
    const std::size_t size = file.Size();
    const std::uint8_t* data = size != 0 ? file.Data() : nullptr;
    Creature* creature = data != nullptr ? Creature::ConstructFromData(data, size) : nullptr;
    // Released only after construction, because the data pointer comes from this reference.
    file.Release();
    if (creature != nullptr) {
        creature->SetResourceName(creatureFile);
    }
    return creature;
}

// A missing animation is reported, but the choice still goes ahead and a list is always answered.
std::uint8_t NewCreatureListChoice(Creature& creature) {
    if (creature.GetAnimation() == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "a summoned creature has an animation",
                        "its list is chosen without");
    }
    return creature.ChooseListKind();
}

// Copies the live identity so that only the allegiance changes, then writes the same allegiance
// into the base and pass identities. All three must match, or the creature would have different
// sides depending on which one is read.
void GiveSummonedSide(Creature& creature, std::uint8_t allegiance) {
    ObjectSpecifier changed = IdentityOf(creature);
    changed.allegiance = allegiance;
    creature.SetIdentity(changed, IdentityToBase, 0);
    creature.baseIdentity.allegiance = allegiance;
    creature.passIdentity.allegiance = allegiance;
}

// Each failure returns the untouched result, whose id is -1, and callers test that id. The checks
// run from cheap to costly: without an area no file is opened.
SummonedCreature SummonOneCreature(const Effect& effect, ScriptableObject& summoner,
                                   const SummonPlacement& placement) {
    SummonedCreature made;
    Area* area = summoner.area;
    if (area == nullptr) {
        return made;
    }
    Creature* creature = BuildCreatureFromFile(placement.creatureFile);
    if (creature == nullptr) {
        return made;
    }
    bool placed = false;
    {
        // The inner block ends the write access before the creature is ended or sent its trigger.
        // Comparing the held object with the pointer makes sure the id still leads to the creature
        // just built.
        ObjectWriteAccess access(creature->id);
        placed = access.Ok() && access.Object() == creature &&
                 PlaceHeldCreature(*creature, effect, summoner, *area, placement);
    }
    if (!placed) {
        // A creature that could not be held or placed goes again.
        static_cast<void>(EndAreaObject(*creature));
        return made;
    }
    made.id = creature->id;
    // The group summon subtracts this value from its budget.
    made.experience = creature->currentStats.experience;
    SendGameMessage(std::make_unique<SendTriggerMessage>(
        ScriptTrigger::ConstructWithObject(C::SummonedTriggerId, IdentityOf(summoner), 0), made.id, made.id));
    return made;
}

// The projectile name replaces all other arrival effects. With any other name, even an empty one,
// the creature gets the two timed effects; the visual effect is added only when the name is
// usable.
void ApplySummonArrivalEffects(const ResourceName& visualName, const platform::Point& point,
                               Creature& creature, Area* area) {
    if (area == nullptr) {
        return;
    }
    if (visualName == NameOf(C::ProjectileArrivalName)) {
        // The message launches the projectile on the peers; the peer that
        // controls the creature launches its own here.
        SendGameMessage(std::make_unique<LaunchProjectileMessage>(
            C::ArrivalProjectileType, creature.id, platform::Point{0, 0}, ArrivalProjectileHeight,
            creature.id, creature.id));
        std::unique_ptr<Projectile> projectile = CreateProjectile(C::ArrivalProjectileType, &creature);
        if (projectile == nullptr) {
            WriteDebugLogLine("creature %d: no arrival projectile of type %d", static_cast<int>(creature.id),
                              static_cast<int>(C::ArrivalProjectileType));
            return;
        }
        static_cast<void>(
            LaunchProjectile(std::move(projectile), area, creature.id, creature.id, 0, 0, 0, 0));
        return;
    }
    // An unlisted name keeps these times. The loop has no early exit, so the last match would win
    // if a name were listed twice.
    C::ArrivalTimes times = C::OtherArrivalTimes;
    for (const C::ArrivalTimes& listed : C::ArrivalVisualTimes) {
        if (visualName == NameOf(listed.visual)) {
            times = listed;
        }
    }
    const std::uint32_t now = GetEffectGameTime();
    // The due time is absolute game time, not a length: a listed value of 10 at time 500 is due at
    // 510. If one effect can't be created it is skipped and the other is still tried.
    const auto addArrivalEffect = [&](std::uint16_t opcode, std::uint32_t timing, std::uint32_t dueTime,
                                      std::int32_t param2, const ResourceName& resource) {
        EffectRecord record;
        InitEffectRecord(record, opcode);
        record.Write<std::int32_t>(EffectRecordField::Param2, param2);
        std::unique_ptr<Effect> arrival = CreateEffect(record, creature.position, creature.id, {-1, -1}, -1);
        if (arrival == nullptr) {
            return;
        }
        arrival->SetTiming(timing);
        arrival->SetDuration(dueTime);
        arrival->body.WriteName(EffectBodyField::Resource, resource);
        AddEffectToCreature(creature, std::move(arrival));
    };
    addArrivalEffect(ArrivalGlowOpcode, EffectTiming::Running, now + times.first, 1, ResourceName());
    addArrivalEffect(ArrivalAnimationOpcode, EffectTiming::WaitingHeld, now + times.second, 0,
                     NameOf(C::ArrivalAnimationName));
    // Tested only now, so that a nameless arrival still gets the two effects above.
    if (visualName.IsEmpty() || !IsSafeResourceName(visualName.View())) {
        return;
    }
    static_cast<void>(CreateVisualEffect(std::string(visualName.View()), area, &point, creature.id, &point,
                                         VisualEffectHeight, 0, -1));
    // The visual was created here directly; the message repeats it for the peers and names the
    // area by text, since a pointer means nothing to them.
    SendGameMessage(std::make_unique<CreateVisualEffectMessage>(creature.id, creature.id, visualName,
                                                                std::string(area->GetNameString().View()),
                                                                point, point, VisualEffectHeight));
}

// ---- The group summon.

namespace {

// What sets kind 167 apart from kind 127.
struct GroupSummonRules {
    // Turns on the limit checks and also selects the footprint, the way the summoner's allegiance
    // is judged, the clearing of stat43 and the sound.
    bool partyLimit = false;
};

// With creaturesOnly set, a container, door or region counts as an enemy whatever its identity
// says. Without it the identity decides for any summoner.
std::uint8_t SummonerAllegiance(ScriptableObject& summoner, bool creaturesOnly) {
    if (creaturesOnly && dynamic_cast<Creature*>(&summoner) == nullptr) {
        return C::AllegianceEnemy;
    }
    return IdentityOf(summoner).allegiance;
}

// Only a creature can show the text; for any other summoner the refusal is silent.
void RefuseSummon(ScriptableObject& summoner, std::string_view text) {
    if (auto* creature = dynamic_cast<Creature*>(&summoner); creature != nullptr) {
        creature->AddAction(C::TextDisplayActionCode, 0, 0, 0, -1, 0, text);
    }
}

int RunGroupSummon(Effect& effect, ScriptableObject& summoner, const GroupSummonRules& rules) {
    // Left unfinished, unlike the other early exits, so the effect remains to be applied again.
    if (summoner.area == nullptr) {
        return 1;
    }
    World* world = GetKindWorld();
    const bool partyMember = world != nullptr && world->PartySlotOf(summoner.id) != -1;
    // Counted once before the loop, then kept up to date there by hand.
    std::int32_t summonedAllies = rules.partyLimit && world != nullptr ? world->CountSummonedAllies() : 0;
    // The limit refuses only summoners in the party; others pass whatever the count.
    if (rules.partyLimit && partyMember && summonedAllies >= C::SummonedAllyLimit) {
        RefuseSummon(summoner, C::GroupSummonLimitText);
        effect.finished = 1;
        return 1;
    }
    const std::uint32_t param2 = Param2Of(effect);
    // Values 0 to 4 name a table, 5 to 9 name the same five tables with the sides reversed, and
    // anything higher means table 0 unreversed. So 7 draws from table 2, reversed.
    const std::uint32_t tableNumber = param2 < 5 ? param2 : param2 < 10 ? param2 - 5 : 0;
    const bool reversed = param2 >= 5 && param2 < 10;
    // Declared here because `table` may point to it until the draw is done.
    TextTable ownTable;
    const TextTable* table = ChooseSummonTable(ownTable, effect, world, tableNumber);
    if (table == nullptr) {
        effect.finished = 1;
        return 1;
    }
    SummonPlacement placement;
    // Drawn once, so all creatures of this summon come from the same file.
    placement.creatureFile = DrawCreatureFile(*table);
    placement.start = effect.GetTargetPoint();
    if (rules.partyLimit) {
        auto* creature = dynamic_cast<Creature*>(&summoner);
        placement.footprint = creature != nullptr ? creature->GetFootprintSize() : C::GroupSummonFootprint;
    } else {
        placement.footprint = C::GroupSummonFootprint;
    }
    const std::uint8_t allegiance = SummonerAllegiance(summoner, !rules.partyLimit);
    // Reversing swaps the two outcomes: a hostile summoner with param2 7 gets allies. An
    // allegiance between the two limits sets neither flag, and the creature keeps the side from
    // its file.
    const bool friendly = (allegiance <= C::AllegianceFriendlyLimit && !reversed) ||
                          (allegiance >= C::AllegianceHostileLimit && reversed);
    const bool hostile = (allegiance >= C::AllegianceHostileLimit && !reversed) ||
                         (allegiance <= C::AllegianceFriendlyLimit && reversed);
    placement.chooseSide = [&](Creature& creature) {
        if (friendly) {
            // The budget reads the experience in the current stats, not this field.
            if (rules.partyLimit) {
                creature.record.stat43 = 0;
            }
            if (world != nullptr) {
                static_cast<void>(world->AddAlly(creature.id));
            }
            GiveSummonedSide(creature, C::AllegianceAlly);
        } else if (hostile) {
            GiveSummonedSide(creature, C::AllegianceEnemy);
        }
    };
    // Held in 64 bits so the subtraction can't overflow. The test comes after each creature, so at
    // least one is tried even with no budget, and the last may overspend: 1000 with creatures
    // worth 400 leaves 600, 200, then -200, making three.
    std::int64_t budget = Param1Of(effect);
    for (std::int32_t made = 0; made < C::MostCreaturesPerSummon; ++made) {
        const SummonedCreature creature = SummonOneCreature(effect, summoner, placement);
        if (creature.id == NoObjectId) {
            break;  // nothing was made: another pass would make nothing either
        }
        budget -= creature.experience;
        // The remainder is written back after each creature, clamped to 32 bits because the field
        // is narrower than the budget.
        effect.body.Write<std::int32_t>(EffectBodyField::Param1, SaturateTo32(budget));
        // The count rises for every creature made under the limit, but reaching it stops only a
        // party member.
        if (rules.partyLimit && ++summonedAllies >= C::SummonedAllyLimit && partyMember) {
            RefuseSummon(summoner, C::GroupSummonFullText);
            break;
        }
        if (creature.experience <= 0 || budget <= 0) {
            break;  // a creature worth nothing never spends the budget
        }
    }
    // Reached even when no creature could be placed: the sound still plays and the effect
    // finishes, where kind 67 would try again.
    const ResourceName sound = NameOf(rules.partyLimit ? C::LimitedSummonSound : C::GroupSummonSound);
    SendGameMessage(std::make_unique<SoundMessage>(sound, 1, summoner.id, summoner.id));
    effect.finished = 1;
    return 1;
}

}  // namespace

int SummonCreatures(Effect& effect, ScriptableObject& summoner) {
    return RunGroupSummon(effect, summoner, GroupSummonRules{});
}

int SummonCreaturesWithPartyLimit(Effect& effect, ScriptableObject& summoner) {
    return RunGroupSummon(effect, summoner, GroupSummonRules{true});
}

}  // namespace wf
