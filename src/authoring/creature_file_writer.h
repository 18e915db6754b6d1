#pragma once

// Builds creature data (the creature file, type 1009, and the block of a
// character entry: src/creatures/creature_data_format.h) from the reader's
// own record, and the text of a creature animation table.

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
    std::uint8_t classCode = 2;
    std::uint8_t selectedSlot = 10;
    std::string dialogueName;
    std::vector<CreatureItemSpec> items;
};

// The record that the description asks for, with the tag, version and
// length filled.
CreatureDataRecord MakeCreatureRecord(const CreatureFileSpec& spec);
// The record's bytes.
std::vector<std::uint8_t> WriteCreatureData(const CreatureDataRecord& record);
std::vector<std::uint8_t> WriteCreatureFile(const CreatureFileSpec& spec);

struct CreatureAnimationRow {
    std::uint16_t animationId = 1;
    std::string imageSet;
    std::int32_t footprint = 3;
    std::int32_t speed = 4;
    std::int32_t listKind = 1;
    std::int32_t lying = 0;
    std::int32_t height = 40;
};

// The text of the animation table (type 1012) with these rows, LF line ends.
std::string WriteCreatureAnimationTable(const std::vector<CreatureAnimationRow>& rows);

}  // namespace wf::authoring
