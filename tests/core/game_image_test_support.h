/*
 * Fills a World with fixed data, so that code which writes or reads one has known values to be
 * compared with. FillTestWorld runs the rest: AddTestCreature builds a creature, gives it to the
 * world's object table and returns its id, and that id then goes either through JoinParty or into
 * worldCreatures. The party and the creature list hold ids, while the table owns the objects
 * behind them. The order of the calls fixes slots, party order and list positions.
 */
#pragma once
// A World with a party, world creatures, variables, log entries, companion
// names and party positions, for the tests of the game image, the saved-game
// party reader and the character files.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "creatures/creature.h"
#include "support/derived_stats_helpers.h"

namespace wf::test {

struct TestCreatureSpec {
    std::string name;
    std::string script;
    std::string fileName;
    std::uint8_t allegiance = 2;
    std::uint32_t experience = 1000;
    std::uint16_t characterFlags = 0;
};

// Registers a creature in the world's table; its id.
inline std::int32_t AddTestCreature(World& world, std::string name, std::string script,
                                    std::string fileName = "", std::uint8_t allegiance = 2,
                                    std::uint32_t experience = 1000, std::uint16_t characterFlags = 0) {
    // The braces fill the fields by position, so a field added to or moved within TestCreatureSpec
    // needs the same change here.
    const TestCreatureSpec spec{std::move(name), std::move(script), std::move(fileName),
                                allegiance,      experience,        characterFlags};
    auto creature = std::make_unique<Creature>();
    creature->displayName = spec.name;
    // Copies at most the size of the fixed field and adds no terminator. "ZED" writes 3 bytes and
    // leaves the rest as the constructor set them; a longer name is cut.
    std::memcpy(creature->scriptName, spec.script.data(),
                std::min(spec.script.size(), sizeof creature->scriptName));
    creature->creatureFileName = ResourceName(spec.fileName);
    creature->identity.allegiance = spec.allegiance;
    creature->identity.classCode = 4;
    creature->experience = spec.experience;
    creature->characterFlags = spec.characterFlags;
    // The x value comes from the length of the name: "Goblin" stands at (106, 200), while "Zed",
    // "Ann" and "Bob" share (103, 200).
    creature->position = platform::Point{100 + static_cast<std::int32_t>(spec.name.size()), 200};
    creature->facing = 7;
    creature->stateFlags = 0x4000;
    SetLevels(creature->currentStats, 5, 3, 0);
    creature->currentStats.stat178 = -2;
    creature->slotGroupA[1] = CreatureSlotRecord{11, 12, ResourceName()};
    creature->slotGroupB[2].name = ResourceName("SWORD1");
    creature->slotGroupC[0] = CreatureSlotRecord{7, 8, ResourceName()};
    std::int32_t id = NoObjectId;
    // The table owns the creature once Add answers Ok, so the unique_ptr must let go then or it
    // would be deleted twice. On a refusal the unique_ptr deletes it here.
    if (world.objectTable.Add(&id, creature.get(), -1) == ObjectTableResult::Ok) {
        creature.release();
    }
    return id;
}

// Puts the creature into the next free character slot.
inline void JoinParty(World& world, std::int32_t id) {
    // The old party size is the index for both arrays: the first call writes index 0 and leaves a
    // size of 1. No bound is tested, so the caller must leave room.
    const std::size_t slot = world.partySize;
    world.characterSlots[slot] = id;
    world.partyOrder[slot] = id;
    ++world.partySize;
}

// A world with three party members, two world creatures and some of every
// other part of the game image.
inline void FillTestWorld(World& world) {
    JoinParty(world, AddTestCreature(world, "Zed", "ZED", "", 2, 4000));
    JoinParty(world, AddTestCreature(world, "Ann", "ANN", "", 2, 3000));
    // Bob is the one member with character flags, and experience falls from 4000 to 2000 along the
    // party, so members that change places can be told apart.
    JoinParty(world, AddTestCreature(world, "Bob", "BOB", "", 2, 2000, 0x800));
    world.worldCreatures.push_back(AddTestCreature(world, "Goblin", "GOB1", "GOBLIN", 255, 50));
    world.worldCreatures.push_back(AddTestCreature(world, "Friend", "FRIEND", "*FRIEND", 3, 60));
    VariableEntry variable{};
    variable.SetName("QUEST_STAGE");
    variable.value = 4;
    world.globalVariables.Set(variable);
    variable.SetName("RIVER_CROSSED");
    variable.value = 1;
    world.globalVariables.Set(variable);
    const std::vector<LogRecord> log = {{1001, 15000, 0, 1, 0, 1}, {1002, 16000, 3, 2, 1, 1}};
    world.log.LoadEntries(log);
    world.companionNames.defaultNames[0] = ResourceName("DEFAULT0");
    world.companionNames.defaultNames[8] = ResourceName("DEFAULT8");
    world.companionNames.names[0][0] = {ResourceName("COMPA"), ResourceName("COMPB")};
    world.companionNames.names[4][8] = {ResourceName("COMPC")};
    world.partyPositions.push_back(
        std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0100"), 10, -20}));
    world.partyPositions.push_back(
        std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0200"), 300, 400}));
    // The product is 185175, an exact multiple of 15.
    world.clock.time = 15 * 12345;
    world.partyMoney = 777;
    world.formationButtons = {3, 5, 7, 5, 9};
    world.currentFormation = 5;
    world.partyStanding = 120;
    world.worldStateValue = 42;
    world.worldState.destinationName = ResourceName("AR0300");
    world.frameClock = 999;
    world.partyToggle = 0;
    world.secondToggle = 0;
}

}  // namespace wf::test
