/*
 * Runs a creature spawner from its own copy of an area record. Construct registers it, and from
 * then on IsUpdateDue is the timed way in: PassesSpawnDecision tests the gates with the random
 * draw last, ExamineParty looks for someone near, and Spawn does the work. Spawn can also be
 * called directly, so it repeats the basic checks. SpawnGroup or SpawnSingle and PlaceCreature
 * share one SpawnRun, whose n is at once attempt counter, formation index and, when negative, the
 * sign that nothing was placed. What outlasts a run sits in the record: the HasSpawned flag,
 * active and the growing frequency.
 */
#include "area_objects/creature_spawner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/sound_emitter_schedule.h"
#include "core/game_clock.h"
#include "core/object_access.h"
#include "core/time_units.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "engine/schedule.h"

namespace wf {

namespace {

// A random value below n.
std::uint32_t RandomBelow(std::uint32_t n) {
    // Scales a 15-bit random number instead of taking a remainder: 16384 with n = 10 gives 163840
    // >> 15 = 5. The product is 64 bits wide so that a large n cannot overflow it, and n = 0
    // yields 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Random()) * n) >> 15);
}

// Creature settings of spawned creatures: present in every hour.
constexpr std::uint32_t SpawnedHourMask = 0x7FFFFFFF;

}  // namespace

CreatureSpawner::CreatureSpawner() {
    typeCode = ObjectTypeCode::CreatureSpawner;
}

CreatureSpawner* CreatureSpawner::Construct(Area* area, const AreaSpawnerRecord* spawnerRecord) {
    World* world = GetRecordObjectWorld();
    if (area == nullptr || spawnerRecord == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area && record", "a creature spawner without area or record");
        return nullptr;
    }
    // Held by unique_ptr until the object table accepts it, so a refused registration deletes the
    // spawner on the early return.
    std::unique_ptr<CreatureSpawner> spawner(new CreatureSpawner());
    spawner->record = *spawnerRecord;
    // A chance of 0 in the record therefore cannot switch a spawner off; only active = 0 does
    // that, here and in Spawn.
    if (spawner->record.dayChance == 0) {
        spawner->record.dayChance = 100;
    }
    if (spawner->record.nightChance == 0) {
        spawner->record.nightChance = 100;
    }
    std::memcpy(spawner->costTable, Area::TravelCostTable, sizeof spawner->costTable);
    std::int32_t id = NoneObjectId;
    if (world->objectTable.Add(&id, spawner.get(), -1) != ObjectTableResult::Ok) {
        ReportWarning(__LINE__, __FILE__, "objectTable.Add", "a creature spawner could not be registered");
        return nullptr;
    }
    CreatureSpawner* placed = spawner.release();  // the object table owns it now
    placed->identity.name = RecordFieldText(placed->record.name, sizeof placed->record.name);
    // The name is entered with the object's id, so this has to follow the registration.
    EnterAreaObjectName(area, placed->record.name, placed->id);
    const platform::Point place{placed->record.x, placed->record.y};
    placed->AddToArea(area, &place, 0, ObjectListKind);
    return placed;
}

bool CreatureSpawner::IsScheduledNow() const {
    return IsScheduledAt(ConvertSchedule(record.schedule, ScheduleHourOffset, 1), GetRecordObjectGameTime());
}

bool CreatureSpawner::IsPointInView(const platform::Point& point) const {
    return area != nullptr && area->visibilityMap.IsPointVisible(point);
}

// The day is half open: the dawn tick belongs to it, the dusk tick already to the night.
bool CreatureSpawner::IsDayNow() const {
    const std::uint32_t tickOfDay = GetRecordObjectGameTime() % GameClock::TicksPerDay;
    return tickOfDay >= GameClock::DawnTick && tickOfDay < GameClock::DuskTick;
}

// Compares squares, so no root is needed, in 64 bits so that far coordinates cannot overflow. The
// factor 16/9 makes a vertical pixel count as 4/3 of a horizontal one: 600 pixels straight down
// give 360000 * 16 / 9 = 640000 = 800 * 800, which is just not near.
bool CreatureSpawner::IsNear(const AreaObject& creature) const {
    // Two null areas would compare equal, hence the second test.
    if (creature.area != area || area == nullptr) {
        return false;
    }
    const std::int64_t dx = std::int64_t{creature.position.x} - position.x;
    const std::int64_t dy = std::int64_t{creature.position.y} - position.y;
    return dx * dx + dy * dy * 16 / 9 < SpawnerNearDistance * SpawnerNearDistance;
}

std::uint8_t CreatureSpawner::SumPartyLevels() {
    World* world = GetRecordObjectWorld();
    if (world == nullptr) {
        return 0;
    }
    std::uint8_t sum = 0;
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        const ObjectReadAccess member(&world->objectTable, world->GetPartyMemberId(index));
        auto* creature = member.Ok() ? dynamic_cast<Creature*>(member.Object()) : nullptr;
        if (creature != nullptr) {
            sum = static_cast<std::uint8_t>(
                sum + creature->currentStats.GetEffectiveLevel(creature->GetIdentity()->GetClass()));
        }
    }
    return sum;
}

// Levels are summed over the party members only; companions count for nearness alone. The face
// point is overwritten by each readable member, so with a near party it is the place of the last
// member, not necessarily of the near one. The companion loop stops at the first near one, whose
// place then stands.
CreatureSpawner::PartyNearness CreatureSpawner::ExamineParty() const {
    PartyNearness answer;
    World* world = GetRecordObjectWorld();
    if (world == nullptr) {
        return answer;
    }
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        const ObjectReadAccess member(&world->objectTable, world->GetPartyMemberId(index));
        auto* creature = member.Ok() ? dynamic_cast<Creature*>(member.Object()) : nullptr;
        if (creature == nullptr) {
            continue;
        }
        answer.levelSum = static_cast<std::uint8_t>(
            answer.levelSum + creature->currentStats.GetEffectiveLevel(creature->GetIdentity()->GetClass()));
        answer.near = answer.near || IsNear(*creature);
        answer.facePoint = creature->position;
    }
    for (std::size_t index = 0; !answer.near && index < world->companions.size(); ++index) {
        const ObjectReadAccess companion(&world->objectTable, world->companions[index]);
        if (companion.Ok() && companion.Object() != nullptr) {
            answer.near = IsNear(*companion.Object());
            answer.facePoint = companion.Object()->position;
        }
    }
    return answer;
}

bool CreatureSpawner::PassesSpawnDecision(std::uint32_t time) {
    World* world = GetRecordObjectWorld();
    // Spreads the spawners over the ticks: with a mask of 15, the spawner with id 35 goes on only
    // at times whose low four bits are 3, such as 3, 19 and 35.
    if (world == nullptr || area == nullptr ||
        (time & updateMask) != (static_cast<std::uint32_t>(id) & updateMask)) {
        return false;
    }
    // In a multiplayer game only the owning peer decides, so the peers do not each spawn their own
    // creatures.
    if (world->IsMultiplayer() && world->GetLocalPlayerId() != ownerPeerId) {
        return false;
    }
    // A spawner that has spawned waits until the area's spawnerState is 0. The flag is then
    // cleared for good, even if one of the tests below still refuses this time.
    if ((record.spawnerFlags & SpawnerFlag::HasSpawned) != 0) {
        if ((record.spawnerFlags & SpawnerFlag::NoRearm) != 0 || area->spawnerState != 0) {
            return false;
        }
        record.spawnerFlags &= static_cast<std::uint16_t>(~SpawnerFlag::HasSpawned);
    }
    if (!IsScheduledNow() || IsPointInView(position) || record.active == 0) {
        return false;
    }
    // A frequency of 0 would divide by zero: at least a second.
    const std::uint16_t frequency = record.frequency;  // a copy: the packed field is not aligned
    const std::uint32_t period = std::uint32_t{std::max<std::uint16_t>(frequency, 1)} * TicksPerSecond;
    // A second spreading, on game time: with a period of 150 ticks, id 35 gets its chance at game
    // times 35, 185, 335 and so on.
    if (GetRecordObjectGameTime() % period != static_cast<std::uint32_t>(id) % period) {
        return false;
    }
    const std::uint16_t chance = IsDayNow() ? record.dayChance : record.nightChance;
    // The draw runs from 0 to 99, so a chance of 100 passes every time and a chance of 30 passes
    // for the draws 0 to 29.
    return RandomBelow(100) < chance;
}

std::uint8_t CreatureSpawner::IsUpdateDue(std::uint8_t active, std::uint32_t time) {
    if (active == 0 || !PassesSpawnDecision(time)) {
        return 0;
    }
    const PartyNearness party = ExamineParty();
    if (!party.near) {
        return 0;
    }
    // Each decision to spawn makes the next one rarer, whether or not Spawn then places anything:
    // 10 becomes 16, then 25, then 38 seconds. A value just under the limit still grows once, to
    // 6553 at most, which fits 16 bits.
    if (record.frequency < SpawnerFrequencyLimit) {
        record.frequency = static_cast<std::uint16_t>(record.frequency * 15 / 10 + 1);
    }
    Spawn(party.facePoint, party.levelSum);
    return 0;
}

// The caller must either place the creature or hand it to DiscardCreature, since it is registered
// from here on.
Creature* CreatureSpawner::CreateCreature(const std::string& name) const {
    if (!IsSafeResourceName(name)) {
        ReportWarning(__LINE__, __FILE__, "IsSafeResourceName", "a spawner names no usable creature");
        return nullptr;
    }
    CreatureFileRef file;
    file.SetResource(ResourceName(name));
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        ReportWarning(__LINE__, __FILE__, "creature file", "a spawner's creature file cannot be had");
        return nullptr;
    }
    const std::uint32_t now = GetRecordObjectGameTime();
    // The whole seconds left before 32-bit game time runs out. Capping the lifetime with it keeps
    // the expiry from wrapping round to a moment already past.
    const std::uint32_t longest = (std::numeric_limits<std::uint32_t>::max() - now) / TicksPerSecond;
    const bool oneShot = (record.spawnerFlags & SpawnerFlag::OneShot) != 0;
    const std::uint32_t recordLifetime = record.lifetime;
    const std::uint32_t lifetime = oneShot ? longest : std::min(recordLifetime, longest);
    const std::uint32_t expiry = oneShot ? ActorNeverExpires : now + TicksPerSecond * lifetime;
    // Copies: make_unique takes its arguments by reference, and packed fields are not aligned.
    const std::uint16_t setting1 = record.creatureSetting1;
    const std::uint16_t setting2 = record.creatureSetting2;
    auto creature = std::make_unique<Creature>(data, file.Size(), 1, expiry, setting1, setting2,
                                               SpawnedHourMask, position.x, position.y, 0);
    // Given up before the validity test, so that both ways out below leave the file released.
    file.Release();
    if (!creature->IsValid()) {
        ReportWarning(__LINE__, __FILE__, "creature built", "a spawner's creature cannot be built");
        return nullptr;
    }
    creature->SetResourceName(ResourceName(name));
    return creature.release();  // registered: the object table owns it
}

void CreatureSpawner::DiscardCreature(Creature& creature) {
    (void)EndAreaObject(creature);
}

// Needs a non-null area, which Spawn has checked. After an answer of false the creature still
// exists and the caller has to discard it.
bool CreatureSpawner::PlaceCreature(Creature& creature, SpawnRun& run) {
    World* world = GetRecordObjectWorld();
    // The first creature of a run fixes the formation and its angle; the later ones reuse the
    // offsets so that they stand together.
    if (!run.formationChosen) {
        run.formationChosen = true;
        const auto formation = static_cast<std::int16_t>(1 + RandomBelow(9));
        // Turns a direction in sixteenths of a circle into degrees: 4 gives 90, and 16 folds back
        // to 0.
        const std::int32_t angle = (creature.GetDirectionTo(run.facePoint, 1) * 360 / 16) % 360;
        if (world != nullptr) {
            run.offsets =
                world->selection.ComputeFormationOffsets(formation, static_cast<std::int16_t>(angle), 1);
        }
    }
    platform::Point target = run.spawnerCell;
    if (!run.offsets.empty()) {
        // More creatures than places wrap round: with 6 offsets, n = 7 takes offset 1. The max
        // keeps a negative n from turning into a huge index.
        const platform::Point& offset =
            run.offsets[static_cast<std::size_t>(std::max(run.n, 0)) % run.offsets.size()];
        target.x += offset.x / FormationOffsetUnitsPerCell;
        target.y += offset.y / FormationOffsetUnitsPerCell;
    }
    CellPoint cell{target.x, target.y};
    area->searchMap.FindFreeSpot(&cell, target.x, target.y, costTable, creature.GetFootprintSize(), -1);
    // Uses the middle of the cell found, in pixels. The view test below must come after the
    // search, because the free spot may lie away from the wanted one.
    const platform::Point point{cell.x * SearchCellWidth + SearchCellWidth / 2,
                                cell.y * SearchCellHeight + SearchCellHeight / 2};
    if (IsPointInView(point)) {
        return false;
    }
    creature.AddToArea(area, &point, 0, creature.ChooseListKind());
    creature.SetFacing(creature.GetDirectionTo(run.facePoint));
    return true;
}

bool CreatureSpawner::SpawnGroup(const std::string& group, std::int32_t power, bool compare, SpawnRun& run,
                                 bool& restart) {
    World* world = GetRecordObjectWorld();
    // The power is charged once for the whole group, before any of its creatures is made.
    run.spent += static_cast<std::uint32_t>(power);
    if (compare && run.spent > run.budget) {
        // Over budget with nothing placed yet asks Spawn for one more pass without the limit. Once
        // n is above 0 the same case ends the run instead.
        restart = run.n == 0;
        return restart;
    }
    const TextTable& table = world->SpawnGroupTable;
    // The table's default text marks the end of a group's list: the first numbered row that holds
    // it stops the loop.
    std::string noEntry;
    table.GetDefault(noEntry);
    std::int32_t made = 0;
    for (std::int32_t row = 1; row < table.GetRowCount() && run.n < SpawnerMostAttempts; ++row) {
        const std::string& name = table.Get(group, std::to_string(row));
        if (name == noEntry) {
            break;
        }
        for (std::size_t retries = 0;; ++retries) {
            Creature* creature = CreateCreature(name);
            if (creature == nullptr) {
                break;
            }
            if (PlaceCreature(*creature, run)) {
                ++made;
                ++run.n;
                break;
            }
            // In view: the next formation place, a bounded number of times.
            DiscardCreature(*creature);
            ++run.n;
            // Each failed try has moved n on to another place, so after as many tries as there are
            // offsets all places have been tested. Without offsets a single try is made.
            if (retries + 1 >= run.offsets.size()) {
                break;
            }
        }
    }
    if (made == 0 || run.spent == run.budget) {
        return false;  // a group that yields no creature ends the spawn too
    }
    // Spawn adds 1 after each pass, but n already counts this group's tries: after three it goes
    // from 3 to 2 and back to 3, the next free place.
    --run.n;
    return true;
}

bool CreatureSpawner::SpawnSingle(const std::string& name, bool compare, SpawnRun& run, bool& restart) {
    Creature* creature = CreateCreature(name);
    if (creature == nullptr) {
        return true;  // warned: the next attempt
    }
    run.spent += creature->currentStats.experience;
    if (compare && run.spent > run.budget) {
        DiscardCreature(*creature);
        restart = run.n == 0;
        return restart;
    }
    if (!PlaceCreature(*creature, run)) {
        DiscardCreature(*creature);
        // With n = 0 this leaves -1, which tells Spawn that nothing was placed, so the spawner
        // stays armed. A later creature in view ends the run with n still 0 or more.
        --run.n;
        return false;
    }
    // A budget spent to the last point ends the run.
    return run.spent != run.budget;
}

void CreatureSpawner::Spawn(const platform::Point& facePoint, std::uint8_t partyLevel) {
    const std::uint16_t flags = record.spawnerFlags;
    if (record.active == 0 ||
        ((flags & SpawnerFlag::NoRearm) != 0 && (flags & SpawnerFlag::HasSpawned) != 0)) {
        return;
    }
    if (record.creatureCount == 0) {
        ReportWarning(__LINE__, __FILE__, "creatureCount != 0", "a creature spawner names no creature");
        return;
    }
    World* world = GetRecordObjectWorld();
    if (world == nullptr || area == nullptr || !IsScheduledNow() || IsPointInView(position)) {
        return;
    }
    const std::uint8_t level = partyLevel != 0 ? partyLevel : SumPartyLevels();
    SpawnRun run;
    run.facePoint = facePoint;
    // A percentage with the fraction dropped: level sum 21 at difficulty 150 gives 3150 / 100 =
    // 31.
    run.budget = std::uint32_t{level} * record.difficulty / 100;
    run.spawnerCell = {position.x / SearchCellWidth, position.y / SearchCellHeight};
    const std::uint16_t named = record.creatureCount;
    // Keeps the pick inside the record's name array even if its count claims more.
    const std::uint16_t count = std::min(named, SpawnerMostNames);
    // One draw serves the whole run: all its creatures or groups come from this single name.
    std::uint32_t pick = RandomBelow(count);
    const std::string name = RecordFieldText(record.creatures[pick], 8);
    const TextTable& groups = world->SpawnGroupTable;
    const bool isGroup = !name.empty() && groups.HasCell(name, SpawnGroupPowerRow);
    const std::int32_t power = isGroup ? groups.GetInt(name, SpawnGroupPowerRow) : 0;
    if (record.maxCreatures > SpawnerMostAttempts) {
        ReportWarning(__LINE__, __FILE__, "maxCreatures <= 100",
                      "a creature spawner asks for too many creatures");
    }
    const std::int32_t attempts =
        std::min<std::int32_t>(std::int32_t{record.maxCreatures}, SpawnerMostAttempts);
    for (run.n = 0; run.n < attempts;) {
        // The first attempt is free of the budget only for pick 0. With budget 10, pick 3 and a
        // cost of 20, the first pass exceeds the budget and restarts with pick 0; the second
        // places the creature regardless, and the third finds n = 1 and stops. So a weak party
        // still meets one creature, and the restart cannot loop.
        const bool compare = run.n != 0 || pick != 0;
        bool restart = false;
        // A group whose power is 0 is treated as the name of a single creature.
        const bool goOn = isGroup && power != 0 ? SpawnGroup(name, power, compare, run, restart)
                                                : SpawnSingle(name, compare, run, restart);
        if (restart) {
            pick = 0;  // the same name once more, no longer held to the budget
            continue;
        }
        if (!goOn) {
            break;
        }
        ++run.n;
    }
    // Tests for 0 or more because a run that spends its budget exactly on its first creature
    // breaks off with n still 0.
    if (run.n >= 0) {
        if ((record.spawnerFlags & SpawnerFlag::OneShot) != 0) {
            record.active = 0;
        }
        record.spawnerFlags |= SpawnerFlag::HasSpawned;
    }
}

std::uint8_t CreatureSpawner::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

std::uint8_t CreatureSpawner::AdvanceTime(std::uint32_t ticks) {
    // The limit is 72000 ticks, and exactly that many do not rearm. NoRearm is not looked at, so
    // such a spawner is armed again too.
    if (ticks > 2 * SpawnerRestTicks) {
        record.spawnerFlags &= static_cast<std::uint16_t>(~SpawnerFlag::HasSpawned);
    }
    return 1;
}

// A negative time away counts as 0; cast straight to unsigned it would become a huge span and
// rearm the spawner.
std::uint8_t CreatureSpawner::OnAreaLoaded(std::int32_t timeAwayTicks) {
    (void)AdvanceTime(static_cast<std::uint32_t>(std::max(timeAwayTicks, 0)));
    return 0;  // the name is entered already
}

void CreatureSpawner::RemoveFromArea() {
    EndRecordObject(*this, ending_);
}

}  // namespace wf
