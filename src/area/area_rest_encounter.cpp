// The rest encounters of an area: whether a rest is interrupted, and the
// creatures that interrupt it.
//
// The hours of the rest roll the area's day or night chance; on a hit the
// creatures of one entry of the area's rest list (a creature, or a group of
// the spawn-group table) are made at the edge of what the party sees, up to
// a budget that grows with the party's levels, and face the party.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "area_objects/creature_spawner.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "messages/text_door_store_messages.h"

namespace wf {

namespace {

// The fields of the area's 228-byte rest-encounter block.
#pragma pack(push, 1)
struct RestEncounterFields {
    std::uint8_t leading[0x20];
    std::uint32_t texts[10];      // 0x20 string ids, one per creature entry
    char creatures[10][8];        // 0x48 creature or spawn-group names
    std::uint16_t creatureCount;  // 0x98 entries in use
    std::uint16_t difficulty;     // 0x9A budget per party level
    std::uint32_t lifespan;       // 0x9C seconds until a creature expires
    std::uint16_t settings[2];    // 0xA0 the creatures' two settings
    std::uint16_t maxCreatures;   // 0xA4 most creatures taken
    std::uint16_t enabled;        // 0xA6 0: never interrupts
    std::uint16_t dayChance;      // 0xA8 percent per hour by day
    std::uint16_t nightChance;    // 0xAA percent per hour by night
    std::uint8_t trailing[228 - 0xAC];
};
#pragma pack(pop)
static_assert(sizeof(RestEncounterFields) == sizeof(AreaRestEncounterBlock));
static_assert(offsetof(RestEncounterFields, texts) == 0x20);
static_assert(offsetof(RestEncounterFields, creatures) == 0x48);
static_assert(offsetof(RestEncounterFields, creatureCount) == 0x98);
static_assert(offsetof(RestEncounterFields, nightChance) == 0xAA);

// A rest lasts eight game hours.
constexpr std::uint32_t RestHours = 8;
// The colour and line style of the interruption text.
constexpr std::uint32_t RestTextColour = 0x590A5;
constexpr std::uint32_t RestTextLineStyle = 0;
// The creatures the encounter makes exist in every hour.
constexpr std::uint32_t AllHoursMask = 0x7FFFFFFF;
// No direction was chosen for the spawn cell.
constexpr int NoDirection = -1;

// A random value below n: (r x n) >> 15.
std::uint32_t RandomBelow(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Random()) * n) >> 15);
}

platform::Point CellCentre(const CellPoint& cell) {
    return {cell.x * SearchCellWidth + SearchCellWidth / 2, cell.y * SearchCellHeight + SearchCellHeight / 2};
}

// What the encounter knows of the party.
struct RestParty {
    std::uint8_t levelSum = 0;
    platform::Point centre{0, 0};
    std::int32_t lastMemberId = NoneObjectId;
};

RestParty ExamineRestParty(World& world) {
    RestParty party;
    party.levelSum = CreatureSpawner::SumPartyLevels();
    bool centreFound = false;
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        const std::int32_t memberId = world.GetPartyMemberId(index);
        party.lastMemberId = memberId;
        if (centreFound) {
            continue;
        }
        // The first member that can be read gives the centre.
        const ObjectReadAccess member(&world.objectTable, memberId);
        if (member.Ok()) {
            party.centre = member.Object()->position;
            centreFound = true;
        }
    }
    return party;
}

// One encounter's running state.
class RestEncounter {
public:
    RestEncounter(Area& area, World& world, const RestEncounterFields& fields, const RestParty& party)
        : area_(area), world_(world), fields_(fields), party_(party) {}

    // Chooses the spawn cell and the placement, makes the creatures and
    // answers the entry whose text is shown.
    std::uint32_t Run();

private:
    void ChooseSpawnCell();
    bool IsOpenAndSeen(const CellPoint& cell) const;
    // A registered creature of the name, not placed; null (reported) when it
    // cannot be built.
    Creature* CreateCreature(const std::string& name) const;
    void PlaceCreature(Creature& creature);
    // The passes over the entry's name (which never changes; only the entry
    // whose text is shown may drop to 0).
    void CreateCreatures(const std::string& name);
    // The creatures of the group's rows; answers how many were made.
    std::uint32_t CreateGroup(const std::string& name);

    Area& area_;
    World& world_;
    const RestEncounterFields& fields_;
    const RestParty& party_;
    CellPoint spawnCell_{0, 0};
    int direction_ = NoDirection;
    bool scatter_ = false;
    std::vector<platform::Point> offsets_;
    bool formationChosen_ = false;
    std::uint32_t entry_ = 0;
    // The cost so far and the budget (a group's cost may be negative).
    std::int64_t spent_ = 0;
    std::int64_t budget_ = 0;
    // The passes' count (a creature that cannot be built counts too) and
    // its bound.
    std::uint32_t count_ = 0;
    std::uint32_t limit_ = 0;
};

bool RestEncounter::IsOpenAndSeen(const CellPoint& cell) const {
    std::int16_t terrain = 0;
    return area_.searchMap.CellCost(cell, Area::TravelCostTable, &terrain, 0) != Impassable &&
           area_.visibilityMap.IsPointVisible(CellCentre(cell));
}

void RestEncounter::ChooseSpawnCell() {
    // Half the visual range, in search cells.
    const std::int32_t radius = VisibilityMap::MaxViewRadius * VisibilityMap::CellSize / SearchCellWidth / 2;
    const CellPoint centre{party_.centre.x / SearchCellWidth, party_.centre.y / SearchCellHeight};
    const std::int32_t width = area_.searchMap.GetWidth();
    const std::int32_t height = area_.searchMap.GetHeight();
    std::int32_t bestCount = 0;
    spawnCell_ = centre;
    direction_ = NoDirection;
    for (int d = 0; d < 9; ++d) {
        if (d == 4) {
            continue;
        }
        CellPoint cell = centre;
        std::int32_t count = 0;
        for (std::int32_t step = 0; step < radius; ++step) {
            const CellPoint next{cell.x + d % 3 - 1, cell.y + d / 3 - 1};
            if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= height) {
                // Back onto the last cell inside, one fewer counted.
                --count;
                break;
            }
            cell = next;
            if (!IsOpenAndSeen(next)) {
                break;  // the stopping cell is the candidate, not counted
            }
            ++count;
        }
        if (count > bestCount || (count == bestCount && RandomBelow(7) == 0)) {
            bestCount = count;
            spawnCell_ = cell;
            direction_ = d;
        }
    }
}

Creature* RestEncounter::CreateCreature(const std::string& name) const {
    if (!IsSafeResourceName(name)) {
        ReportWarning(__LINE__, __FILE__, "IsSafeResourceName", "a rest encounter names no usable creature");
        return nullptr;
    }
    CreatureFileRef file;
    file.SetResource(ResourceName(name));
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        ReportWarning(__LINE__, __FILE__, "creature file", "a rest encounter's creature file cannot be had");
        return nullptr;
    }
    const std::uint32_t now = world_.clock.time;
    const std::uint32_t longest = (std::numeric_limits<std::uint32_t>::max() - now) / TicksPerSecond;
    const std::uint32_t lifespan = fields_.lifespan;  // a copy: the packed field is not aligned
    const std::uint32_t expiry = now + TicksPerSecond * std::min(lifespan, longest);
    const std::uint16_t setting1 = fields_.settings[0];
    const std::uint16_t setting2 = fields_.settings[1];
    auto creature = std::make_unique<Creature>(data, file.Size(), 1, expiry, setting1, setting2, AllHoursMask,
                                               party_.centre.x, party_.centre.y, 0);
    file.Release();
    if (!creature->IsValid()) {
        ReportWarning(__LINE__, __FILE__, "creature built", "a rest encounter's creature cannot be built");
        return nullptr;
    }
    creature->SetResourceName(ResourceName(name));
    return creature.release();  // registered: the object table owns it
}

void RestEncounter::PlaceCreature(Creature& creature) {
    CellPoint target = spawnCell_;
    if (!scatter_) {
        if (!formationChosen_) {
            formationChosen_ = true;
            const auto formation = static_cast<std::int16_t>(1 + RandomBelow(9));
            const std::int32_t angle = (creature.GetDirectionTo(party_.centre) * 360 / 16) % 360;
            offsets_ = world_.GetSelectionGroup().ComputeFormationOffsets(
                formation, static_cast<std::int16_t>(angle), 1);
        }
        if (!offsets_.empty()) {
            const platform::Point& offset = offsets_[count_ % offsets_.size()];
            target.x += offset.x / FormationOffsetUnitsPerCell;
            target.y += offset.y / FormationOffsetUnitsPerCell;
        }
    }
    // A creature whose own costs are not set finds its spot with the area's
    // travel costs.
    const bool ownCosts = std::any_of(creature.terrainCosts.begin(), creature.terrainCosts.end(),
                                      [](std::uint8_t cost) { return cost != 0; });
    const std::uint8_t* costs = ownCosts ? creature.terrainCosts.data() : Area::TravelCostTable;
    CellPoint cell = target;
    area_.searchMap.FindFreeSpot(&cell, target.x, target.y, costs, creature.GetFootprintSize(), -1);
    const platform::Point point = CellCentre(cell);
    creature.AddToArea(&area_, &point, 0, creature.ChooseListKind());
    creature.SetFacing(creature.GetDirectionTo(party_.centre));
    // Scattered creatures: half of the time the next one stands a cell
    // nearer the party (none moves when no direction was chosen).
    if (scatter_ && RandomBelow(2) == 0 && direction_ != NoDirection) {
        spawnCell_.x -= direction_ % 3 - 1;
        spawnCell_.y -= direction_ / 3 - 1;
    }
}

std::uint32_t RestEncounter::CreateGroup(const std::string& name) {
    const TextTable& table = world_.SpawnGroupTable;
    std::string endMarker;
    table.GetDefault(endMarker);
    std::uint32_t made = 0;
    // Every row of the group, past the entry bound too, but never past the
    // encounter's creature limit.
    for (std::int32_t row = 1; row < table.GetRowCount() && count_ < Area::RestCreatureLimit; ++row) {
        const std::string& creatureName = table.Get(name, std::to_string(row));
        if (creatureName == endMarker) {
            break;
        }
        Creature* creature = CreateCreature(creatureName);
        if (creature == nullptr) {
            continue;  // reported: passed over
        }
        PlaceCreature(*creature);
        ++count_;
        ++made;
    }
    return made;
}

void RestEncounter::CreateCreatures(const std::string& name) {
    const TextTable& groups = world_.SpawnGroupTable;
    const bool isGroup = !name.empty() && groups.HasCell(name, SpawnGroupPowerRow);
    const std::int32_t cost = isGroup ? groups.GetInt(name, SpawnGroupPowerRow) : 0;
    while (count_ < limit_) {
        // The first pass of entry 0 is not held to the budget.
        const bool held = count_ != 0 || entry_ != 0;
        if (isGroup && cost != 0) {
            spent_ += cost;
            if (held && spent_ > budget_) {
                if (count_ == 0) {
                    entry_ = 0;  // once more, no longer held
                    continue;
                }
                return;
            }
            // A group of which nothing could be made ends the encounter: its
            // passes would make no progress.
            if (CreateGroup(name) == 0 || spent_ == budget_) {
                return;
            }
            continue;
        }
        Creature* creature = CreateCreature(name);
        if (creature == nullptr) {
            ++count_;  // reported; the pass counts
            continue;
        }
        spent_ += creature->currentStats.experience;
        if (held && spent_ > budget_) {
            (void)EndAreaObject(*creature);
            if (count_ == 0) {
                entry_ = 0;
                continue;
            }
            return;
        }
        PlaceCreature(*creature);
        ++count_;
        if (spent_ == budget_) {
            return;
        }
    }
}

std::uint32_t RestEncounter::Run() {
    ChooseSpawnCell();
    scatter_ = RandomBelow(10) == 0;
    const std::uint32_t entries =
        std::min<std::uint32_t>(fields_.creatureCount, Area::RestCreatureEntryLimit);
    entry_ = RandomBelow(entries);
    const std::string name(fields_.creatures[entry_], strnlen(fields_.creatures[entry_], 8));
    budget_ = std::int64_t{fields_.difficulty} * party_.levelSum;
    limit_ = std::min<std::uint32_t>(fields_.maxCreatures, Area::RestCreatureLimit);
    CreateCreatures(name);
    return entry_;
}

}  // namespace

std::uint8_t Area::RollRestEncounter(std::uint32_t& elapsedTicks) {
    elapsedTicks = 0;
    World* owner = GetOwnerWorld();
    if (owner == nullptr) {
        return 0;
    }
    RestEncounterFields fields{};
    std::memcpy(&fields, restEncounters.bytes, sizeof fields);
    if (fields.enabled == 0) {
        return 0;
    }
    std::uint32_t hitHour = RestHours;
    for (std::uint32_t hour = 0; hour < RestHours; ++hour) {
        GameClock probe;
        probe.time = owner->clock.time + hour * GameClock::TicksPerHour;
        const bool night = probe.IsNight();
        const std::uint16_t chance = night ? fields.nightChance : fields.dayChance;
        if (RandomBelow(100) < chance) {
            hitHour = hour;
            // A chance above 100 hits once for sure and stays lowered.
            if (chance > 100) {
                const auto lowered = static_cast<std::uint16_t>(chance - 100);
                (night ? fields.nightChance : fields.dayChance) = lowered;
                std::memcpy(restEncounters.bytes, &fields, sizeof fields);
            }
            break;
        }
    }
    if (hitHour == RestHours) {
        return 0;
    }
    if (fields.creatureCount == 0 || fields.maxCreatures == 0) {
        ReportWarning(__LINE__, __FILE__, "restCreatureCount && restMaxCreatures",
                      ("the rest encounters of area " + name.ToString() + " name no creature").c_str());
        return 0;
    }
    elapsedTicks = hitHour * GameClock::TicksPerHour + RandomBelow(GameClock::TicksPerHour);
    const RestParty party = ExamineRestParty(*owner);
    RestEncounter encounter(*this, *owner, fields, party);
    const std::uint32_t entry = encounter.Run();
    if (theApp != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(
            std::make_unique<DisplayTextRefMessage>(-1, static_cast<std::int32_t>(fields.texts[entry]), 0,
                                                    RestTextColour, RestTextLineStyle, 0, 0, 0, 1,
                                                    party.lastMemberId, party.lastMemberId),
            false));
    }
    return 1;
}

}  // namespace wf
