// Effect::CheckSave (resistance and the five saving throws) and the
// feedback lines effects give when they take hold.
#include <array>
#include <charconv>
#include <string>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_feedback.h"
#include "engine/string_table.h"
#include "messages/text_door_store_messages.h"
#include "resources/rule_constants.h"
#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;

// A roll byte holds the roll in its low seven bits and a mark in the top one, so a marked 42 is
// stored as 0xAA and still reads as 42.
constexpr std::uint8_t RollValueMask = 0x7F;
constexpr std::uint8_t RollUsedBit = 0x80;
// The threshold the search starts from; a save value of 20 or more is never chosen.
constexpr std::int16_t NoSaveThreshold = 20;
constexpr std::uint32_t ResistibleFlag = 0x1;
// Wins over ResistibleFlag: an effect with both bits set skips the resistance check.
constexpr std::uint32_t IgnoresResistanceFlag = 0x2;
// The opcodes that a creature's images or absorbing layers stop.
constexpr std::uint32_t StoppedByImagesOpcode = 25;
constexpr std::uint32_t StoppedByImagesWithParam2Opcode = 142;
constexpr std::uint32_t StoppedByImagesParam2 = 6;

// The five saves in the order they are tested.
struct SaveRow {
    std::uint32_t saveTypeBit;
    // A pointer to member, so one loop can read five differently named fields.
    std::int16_t CreatureScalarBlock::*value;
    std::int32_t textId;
};
// The row order must match the order of CheckSave's roll parameters, which are paired with it by
// index. It also settles ties: of two equal save values the earlier row is kept.
constexpr std::array<SaveRow, 5> SaveRows{{
    {0x4, &CreatureScalarBlock::savingThrow1, 14009},
    {0x8, &CreatureScalarBlock::savingThrow2, 14006},
    {0x10, &CreatureScalarBlock::savingThrow3, 14005},
    {0x2, &CreatureScalarBlock::savingThrow4, 14004},
    {0x1, &CreatureScalarBlock::savingThrow5, 14003},
}};

// The separator between the save line's text and its total.
constexpr std::string_view SaveTotalSeparator = " : ";

// The bonus the statistics give against a creature source; 0 for any other.
std::int32_t BonusAgainstSource(std::int32_t sourceId, const CreatureDerivedStats& stats) {
    if (sourceId == -1) {
        return 0;
    }
    // The read access lasts until the function returns, so it covers the use of the source's
    // identity below.
    ObjectReadAccess source(sourceId);
    if (!source.Ok() || source.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return 0;
    }
    return stats.specifierValuesC.FindValue(*source.Object()->GetIdentity());
}

}  // namespace

// Without an application or a found string the text stays empty, and a total of 17 gives just " :
// 17".
std::string SaveLineText(std::int32_t textId, std::int32_t total) {
    std::string line;
    if (theApp != nullptr) {
        StringTableEntry entry;
        if (theApp->stringTable.GetText(static_cast<StringId>(textId), entry)) {
            line = entry.text;
        }
    }
    line += SaveTotalSeparator;
    line += std::to_string(total);
    return line;
}

namespace {

void PostSaveLine(Creature& target, std::int32_t textId, std::int32_t total) {
    const std::uint32_t options = GetEffectOptions();
    // The line with the total takes precedence when both options are set; with neither, nothing is
    // shown.
    if ((options & SaveLineWithTotalOption) != 0) {
        SendGameMessage(std::make_unique<DisplayStringMessage>(
            target.GetName(), SaveLineText(textId, total), EffectFeedbackTextColour, EffectFeedbackTextColour,
            EffectFeedbackDisplayValue, 0, 0, 0, target.id, target.id));
    } else if ((options & FeedbackByStringIdOption) != 0) {
        PostCreatureTextLine(target, textId, EffectFeedbackTextColour);
    }
}

}  // namespace

// Answers 1 when the effect takes hold and 0 when it is stopped. The roll bytes belong to the
// caller and are written to: the used bit set here keeps a later call with the same byte from
// announcing the same roll again.
int Effect::CheckSave(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                      std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                      std::uint8_t* resistanceRoll) {
    const std::array<std::uint8_t*, 5> saveRolls{saveRoll1, saveRoll2, saveRoll3, saveRoll4, saveRoll5};
    CreatureDerivedStats& stats = target.GetActiveStats();
    const std::uint32_t opcode = body.Read<std::uint32_t>(B::Opcode);
    if (opcode == StoppedByImagesOpcode || (opcode == StoppedByImagesWithParam2Opcode &&
                                            body.Read<std::uint32_t>(B::Param2) == StoppedByImagesParam2)) {
        // Stops the effect before any roll is looked at, with no feedback line and without using
        // up an image here.
        if (target.imageCount > 0 || stats.stat88 > 0) {
            return 0;
        }
    }

    const std::uint32_t flags = body.Read<std::uint32_t>(B::Flags);
    // The comparison is strict: a stat18 of 50 stops rolls 0 to 49, and a stat18 of 0 stops
    // nothing.
    if ((flags & IgnoresResistanceFlag) == 0 && (flags & ResistibleFlag) != 0 &&
        stats.stat18 > (*resistanceRoll & RollValueMask)) {
        if ((*resistanceRoll & RollUsedBit) == 0) {
            PostCreatureTextLine(target, EffectTextId::Resisted, EffectFeedbackTextColour);
            *resistanceRoll |= RollUsedBit;
        }
        return 0;
    }

    const std::uint32_t saveType = body.Read<std::uint32_t>(B::SaveType);
    if (saveType == 0) {
        return 1;
    }
    std::int32_t total = 0;
    std::int32_t threshold = NoSaveThreshold;
    std::int32_t textId = -1;
    bool saved = false;
    // Picks the lowest save value among the types the effect names, together with that save's own
    // roll. With saveType 0x6, savingThrow1 at 14 and savingThrow4 at 11, the first row sets the
    // threshold to 14 and the fourth replaces it with 11 and its own roll.
    for (std::size_t index = 0; index < SaveRows.size(); ++index) {
        const SaveRow& row = SaveRows[index];
        const std::int16_t value = stats.*row.value;
        if ((saveType & row.saveTypeBit) == 0 || value >= threshold) {
            continue;
        }
        std::uint8_t& rollByte = *saveRolls[index];
        total = rollByte & RollValueMask;
        threshold = value;
        textId = row.textId;
        // Tests the bare roll, before the bonuses. With threshold 11, a roll of 10 and a SaveBonus
        // of 1 the effect is still stopped below, but no line is shown.
        if ((rollByte & RollUsedBit) == 0 && total >= threshold) {
            rollByte |= RollUsedBit;
            saved = true;
        }
    }
    total += body.Read<std::int32_t>(B::SaveBonus);
    if (RulesTables::KitBitToIndex(target.GetKitWord()) == body.Read<std::uint32_t>(B::PrimaryGroup)) {
        total += 2;
    }
    total += BonusAgainstSource(sourceId, stats);
    // If no row was chosen, total holds only the bonuses and is measured against 20.
    if (total < threshold) {
        return 1;
    }
    if (saved && (stats.stateFlags & CreatureStateDead) == 0) {
        PostSaveLine(target, textId, total);
    }
    return 0;
}

void Effect::ShowOpcodeFeedback(Creature& target) {
    if ((GetEffectOptions() & FeedbackByStringIdOption) == 0) {
        return;
    }
    World* world = GetEffectWorld();
    if (world == nullptr) {
        return;
    }
    const std::string row = std::to_string(body.Read<std::uint32_t>(B::Opcode));
    const std::string& cell = world->OpcodeFeedbackTable.Get(FeedbackColumnKey, row);
    std::int32_t textId = -1;
    const char* end = cell.data() + cell.size();
    // An empty cell, one not starting with a number, or one too large for 32 bits fails here and
    // shows nothing; characters after the digits are ignored.
    const auto [last, error] = std::from_chars(cell.data(), end, textId);
    if (error != std::errc() || last == cell.data() || textId == -1) {
        return;
    }
    PostCreatureTextLine(target, textId, target.GetNameColour());
}

}  // namespace wf
