/*
 * Turns a description of a creature into one fixed-size record, and that record into file bytes by
 * a plain memory copy. MakeCreatureRecord starts from an all-zero record, fills the single values,
 * mirrors some of them into two statistics blocks, and then places scripts, spells and items.
 * Entries that have no place in the record are dropped without a report, so the file size never
 * depends on the description. The animation table is separate and is built as text.
 */
#include "authoring/creature_file_writer.h"

#include <algorithm>
#include <cstring>

#include "scriptable/scriptable_object.h"

namespace wf::authoring {

namespace {

// Clears the field before copying, so a shorter text leaves no old characters behind it. A text of
// Width characters or more fills the field and leaves no NUL.
template <std::size_t Width>
void SetText(char (&field)[Width], const std::string& text) {
    std::memset(field, 0, Width);
    std::memcpy(field, text.data(), std::min(text.size(), Width));
}

}  // namespace

CreatureDataRecord MakeCreatureRecord(const CreatureFileSpec& spec) {
    CreatureDataRecord record;
    // Zeroes padding bytes too, which WriteCreatureData later copies out. The spell counts used as
    // indices below also rely on starting at 0.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.tag, CreatureDataTag, 4);
    std::memcpy(record.version, CreatureDataVersion, 4);
    record.length = static_cast<std::uint32_t>(CreatureDataSize);
    SetText(record.name, spec.name);
    SetText(record.scriptName, spec.scriptName);
    SetText(record.areaName, spec.areaName);
    record.x = spec.x;
    record.y = spec.y;
    record.facing = spec.facing;
    record.kitLow = 0x4000;
    record.biographyTextId = spec.biographyTextId;
    record.allegiance = spec.allegiance;
    record.race = spec.race;
    record.classCode = spec.classCode;
    record.alignment = spec.alignment;
    record.selectedSlot = spec.selectedSlot;
    SetText(record.dialogueName, spec.dialogueName);
    SetText(record.slotGroupB[0].name, spec.portrait);
    record.record.animationId = spec.animationId;
    std::memcpy(record.record.colours, spec.colours, 7);
    record.record.hitPoints = spec.hitPoints;
    record.record.maxHitPoints = spec.maxHitPoints;
    record.record.experience = spec.experience;
    record.record.money = spec.money;
    record.record.baseStateFlags = spec.baseStateFlags;
    // The field is unsigned, so a negative armour class is kept as its two's complement: -2 is
    // stored as 0xFFFE.
    record.record.scores[0] = static_cast<std::uint16_t>(spec.armourClass);
    record.record.stats25To29[LockSkillIndex] = spec.lockSkill;
    record.record.stats25To29[TrapSkillIndex] = spec.trapSkill;
    record.record.levels[0] = spec.level;
    // The six scores are not adjacent: score 0 goes to index 1 (stat 36) and score 1 to index 3
    // (stat 38). Index 2 between them (stat 37) belongs to the first score's bonus, written after
    // the loop.
    for (std::size_t score = 0; score < 6; ++score) {
        record.record.stats35To42[AbilityScoreIndices[score]] = spec.abilityScores[score];
    }
    record.record.stats35To42[FirstScoreExtraIndex] = spec.firstScoreExtra;
    CreatureStatsData& stats = record.currentStats;
    stats.levels[0] = spec.level;
    stats.kitWord = 0x4000;
    stats.experience = spec.experience;
    // The blocks carry stats 39, 40 and 41 (the third to fifth scores) of
    // their own, which stand over the statistics record's.
    stats.countScore = spec.abilityScores[2];
    stats.skillScore = spec.abilityScores[3];
    stats.levelChanceRow = spec.abilityScores[4];
    stats.descriptionIdA = -1;
    stats.descriptionIdB = -1;
    // `stats` refers to currentStats inside the record, so this copy must come after the last
    // assignment to it, or the two blocks would differ.
    record.alternativeStats = stats;
    // The range checks run before the level is used as an index. When two scripts name the same
    // level, the later one replaces the earlier.
    for (const CreatureScriptSpec& script : spec.scripts) {
        // A level without storage (3) keeps no script: its name is not written.
        if (script.level >= 0 && static_cast<std::size_t>(script.level) < CreatureScriptLevelCount &&
            ScriptableObject::ScriptSlotOfLevel(script.level) >= 0) {
            SetText(record.scriptNames[script.level], script.name);
        }
    }
    // The count is both the next free index and the number stored in the file. Once it reaches the
    // limit, further spells are skipped and the count stays there.
    for (const std::string& spell : spec.knownSpells) {
        if (record.knownSpellCount < CreatureKnownSpellLimit) {
            SetText(record.knownSpells[record.knownSpellCount++], spell);
        }
    }
    for (const CreatureMemorisedSpellSpec& spell : spec.memorisedSpells) {
        if (record.memorisedSpellCount < CreatureMemorisedSpellLimit) {
            CreatureMemorisedSpellData& out = record.memorisedSpells[record.memorisedSpellCount++];
            out.list = spell.list;
            out.level = spell.level;
            out.flags = spell.ready ? 1 : 0;
            SetText(out.name, spell.name);
        }
    }
    // An item goes to the slot it names, not to the next free one, so order matters only when two
    // items share a slot: the later one then overwrites name, first charge and flags.
    for (const CreatureItemSpec& item : spec.items) {
        if (item.slot < 0 || item.slot >= static_cast<std::int16_t>(CreatureItemSlotCount)) {
            continue;
        }
        CreatureItemData& out = record.items[item.slot];
        SetText(out.name, item.name);
        out.charges[0] = item.amount;
        out.flags = item.flags;
    }
    return record;
}

std::vector<std::uint8_t> WriteCreatureData(const CreatureDataRecord& record) {
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

std::vector<std::uint8_t> WriteCreatureFile(const CreatureFileSpec& spec) {
    return WriteCreatureData(MakeCreatureRecord(spec));
}

// Each row starts with the animation id, which has no heading of its own, followed by the six
// headed values. With image set "ABC" and the other defaults, a row reads "1 ABC 3 4 0 0 40". The
// image set is written unquoted.
std::string WriteCreatureAnimationTable(const std::vector<CreatureAnimationRow>& rows) {
    std::string text = "WFTABLE\n*\nIMAGES FOOTPRINT SPEED LIST LYING HEIGHT\n";
    for (const CreatureAnimationRow& row : rows) {
        text += std::to_string(row.animationId) + " " + row.imageSet + " " + std::to_string(row.footprint) +
                " " + std::to_string(row.speed) + " " + std::to_string(row.listKind) + " " +
                std::to_string(row.lying) + " " + std::to_string(row.height) + "\n";
    }
    return text;
}

}  // namespace wf::authoring
