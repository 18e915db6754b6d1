#pragma once
// An invisible area object that creates creatures near its place while the
// party is close, out of the party's sight, in its scheduled hours and with
// a chance by day and by night. The party's level sum times the spawner's
// difficulty percentage is a budget; each creature (its experience value)
// or each group of the spawn-group table (its power) spends from it.
//
// It keeps its whole area record (zero chances read as 100, the frequency
// growing after each spawn, the flags and `active`) and saves that copy.
//
// Threads: the game thread only; party members and companions are held for
// reading one at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "platform/rect.h"

namespace wf {

class Creature;

// The bits of the spawner record's spawnerFlags.
namespace SpawnerFlag {
inline constexpr std::uint16_t NoRearm = 0x1;
inline constexpr std::uint16_t OneShot = 0x2;
inline constexpr std::uint16_t HasSpawned = 0x4;
}  // namespace SpawnerFlag

// The most names a record holds.
inline constexpr std::uint16_t SpawnerMostNames = 10;
// The most attempts one spawn makes, whatever the record's maxCreatures
// says: a record of creatures that cost nothing cannot flood the area.
inline constexpr std::int32_t SpawnerMostAttempts = 100;
// The frequency stops growing at this many seconds.
inline constexpr std::uint16_t SpawnerFrequencyLimit = 0x1111;
// The party is near within this many pixels (y foreshortened).
inline constexpr std::int64_t SpawnerNearDistance = 800;
// The row of the spawn-group table that holds each group's power.
inline constexpr const char* SpawnGroupPowerRow = "POWER";
// A span longer than twice this (eight hours of game time) rearms a spawner.
inline constexpr std::uint32_t SpawnerRestTicks = 8 * 4500;

class CreatureSpawner : public AreaObject {
public:
    // Builds the spawner of the record, registers it, enters its name and
    // adds it to the area; null (reported) when it cannot be registered or
    // an argument is null.
    static CreatureSpawner* Construct(Area* area, const AreaSpawnerRecord* spawnerRecord);
    ~CreatureSpawner() override = default;

    // Decides whether to spawn now and does it; always 0.
    std::uint8_t IsUpdateDue(std::uint8_t active, std::uint32_t time) override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    // Rearms after a span of more than sixteen hours; answers 1.
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    void RemoveFromArea() override;
    std::uint8_t OnAreaLoaded(std::int32_t timeAwayTicks) override;

    // One spawn; the creatures face the point. A level of 0: the party's
    // level sum.
    void Spawn(const platform::Point& facePoint, std::uint8_t partyLevel);
    void SaveToRecord(AreaSpawnerRecord& out) const { out = record; }

    // The 8-bit sum of the party members' effective levels (wrapping at 256).
    static std::uint8_t SumPartyLevels();
    // Whether the point lies in a cell the party sees now.
    bool IsPointInView(const platform::Point& point) const;

    AreaSpawnerRecord record{};
    std::uint8_t costTable[16] = {};

private:
    CreatureSpawner();
    // The party's level sum, whether a member or companion stands within 800
    // pixels in this area, and the place of the last one examined.
    struct PartyNearness {
        std::uint8_t levelSum = 0;
        bool near = false;
        platform::Point facePoint{0, 0};
    };
    PartyNearness ExamineParty() const;
    bool IsNear(const AreaObject& creature) const;
    bool PassesSpawnDecision(std::uint32_t time);
    bool IsDayNow() const;

    // One spawn's running state.
    struct SpawnRun {
        platform::Point facePoint{0, 0};
        platform::Point spawnerCell{0, 0};
        std::uint32_t budget = 0;
        std::uint32_t spent = 0;
        std::vector<platform::Point> offsets;
        bool formationChosen = false;
        std::int32_t n = 0;
    };
    // A creature of the name, registered but not placed; null (warned) when
    // it cannot be built.
    Creature* CreateCreature(const std::string& name) const;
    // Places the creature at the run's n-th formation place; false when that
    // place is in view (the creature is then not added to the area).
    bool PlaceCreature(Creature& creature, SpawnRun& run);
    // Gives up a creature made for the spawn.
    static void DiscardCreature(Creature& creature);
    // The group's rows; false when the spawn ends.
    bool SpawnGroup(const std::string& group, std::int32_t power, bool compare, SpawnRun& run, bool& restart);
    bool SpawnSingle(const std::string& name, bool compare, SpawnRun& run, bool& restart);
    bool IsScheduledNow() const;

    bool ending_ = false;
};

}  // namespace wf
