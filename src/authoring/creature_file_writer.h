#pragma once

// Builds creature data (the creature file, type 1009, and the block of a
// character entry: src/creatures/creature_data_format.h) from the reader's
// own record, and the text of a creature animation table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "creatures/creature_data_format.h"

namespace wf::authoring {

struct CreatureItemSpec {
    std::int16_t slot = 0;
    std::string name;
    std::uint16_t amount = 0;  // the first charge count
    std::uint32_t flags = 0;
};

// A memorised spell: the family of lists (0: levels 1 to 9, 1: levels 1 to
// 7), its level there, whether it is ready to cast.
struct CreatureMemorisedSpellSpec {
    std::uint8_t list = 0;
    std::uint8_t level = 1;
    std::string name;
    bool ready = true;
};

// The script of a script level (0..7 but 3).
struct CreatureScriptSpec {
    std::int16_t level = 2;
    std::string name;
};

struct CreatureFileSpec {
    std::string name = "Tester";
    std::string scriptName = "TESTER";
    std::string areaName;
    std::int32_t x = 100;
    std::int32_t y = 120;
    std::int16_t facing = 0;
    std::uint16_t animationId = 1;
    std::uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
    std::int16_t hitPoints = 20;
    std::uint16_t maxHitPoints = 24;
    std::uint32_t experience = 1000;
    std::uint32_t money = 50;
    std::uint32_t baseStateFlags = 0;
    std::uint8_t allegiance = 2;
    std::uint8_t race = 0;
    std::uint8_t classCode = 2;
    std::uint8_t alignment = 0;
    // The level of the first class (the others 0); 0 leaves it unset, as a
    // creature that costs a spawner nothing.
    std::uint8_t level = 0;
    // The six ability scores in the statistics' order (stats 36, 38 to 42),
    // and the bonus of the first (stat 37).
    std::uint8_t abilityScores[6] = {};
    std::uint8_t firstScoreExtra = 0;
    // The armour class (stat 2); its four type variants (stats 3 to 6)
    // start from 0.
    std::int16_t armourClass = 0;
    // The skills of locks and of traps (finding and removing them).
    std::uint8_t lockSkill = 0;
    std::uint8_t trapSkill = 0;
    // The selected item slot: the fist slot, or the weapon slot the
    // character fights with.
    std::uint8_t selectedSlot = 10;
    std::int32_t biographyTextId = -1;
    std::string dialogueName;
    // The portrait picture (type 1), kept in the first name of the second
    // slot group.
    std::string portrait;
    std::vector<CreatureScriptSpec> scripts;
    std::vector<std::string> knownSpells;
    std::vector<CreatureMemorisedSpellSpec> memorisedSpells;
    std::vector<CreatureItemSpec> items;
};

// The record's indices of the ability scores of CreatureFileSpec and of the
// first score's bonus, within the statistics record's stats 35 to 42.
inline constexpr std::size_t AbilityScoreIndices[6] = {1, 3, 4, 5, 6, 7};
// Where the record's stats 25 to 29 keep the lock and the trap skills.
inline constexpr std::size_t LockSkillIndex = 1;
inline constexpr std::size_t TrapSkillIndex = 3;
inline constexpr std::size_t FirstScoreExtraIndex = 2;

// The record that the description asks for, with the tag, version and
// length filled. Values the creature's reader takes from two places (the
// levels and the third to fifth scores, which the statistics blocks carry
// beside the statistics record) are written to both. Items, scripts and
// spells past what the record holds are left out.
CreatureDataRecord MakeCreatureRecord(const CreatureFileSpec& spec);
// The record's bytes.
std::vector<std::uint8_t> WriteCreatureData(const CreatureDataRecord& record);
std::vector<std::uint8_t> WriteCreatureFile(const CreatureFileSpec& spec);

struct CreatureAnimationRow {
    std::uint16_t animationId = 1;
    std::string imageSet;
    std::int32_t footprint = 3;
    std::int32_t speed = 4;
    std::int32_t listKind = 0;
    std::int32_t lying = 0;
    std::int32_t height = 40;
};

// The text of the animation table (type 1012) with these rows, LF line ends.
std::string WriteCreatureAnimationTable(const std::vector<CreatureAnimationRow>& rows);

}  // namespace wf::authoring
