/*
 * Turns one party member's creature data into the lines of text the record screen shows.
 * DescribeMember appends to the caller's list in reading order: hit points, levels, experience,
 * scores, armour class, identity, gold and effects. Hit points, experience and gold come from the
 * creature's record, while levels, scores and armour class come from its active statistics.
 * DescribeEffect words one effect, and DescribeMember adds the mark for worn ones.
 */
#include "screens/character_record_screen.h"

#include <string>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_list.h"

namespace wf {
namespace {

// Tested as a single bit, so other state bits may be set beside it: 0x801 still reads as dead.
constexpr std::uint32_t DeadStateFlag = 0x800;

// One line of an effect: what it does (its opcode), where it came from and
// how long it lasts.
std::string DescribeEffect(const Effect& effect) {
    std::string line = "  effect " + std::to_string(effect.GetOpcode());
    const ResourceName source = effect.body.ReadName(EffectBodyField::SourceName);
    if (!source.IsEmpty()) {
        line += " from " + source.ToString();
    }
    // A zero duration in seconds and the other timings add nothing. Opcode 12 with 30 seconds and
    // no source gives "  effect 12, 30 s".
    if (effect.GetTiming() == EffectTiming::Seconds && effect.GetDuration() != 0) {
        line += ", " + std::to_string(effect.GetDuration()) + " s";
    } else if (effect.GetTiming() == EffectTiming::Permanent) {
        line += ", permanent";
    }
    return line;
}

}  // namespace

CharacterRecordScreen::CharacterRecordScreen(ApplicationBase* application)
    : PartyMemberScreen(application, ObjectSlot, "GUIREC", "Character record") {}

void CharacterRecordScreen::DescribeMember(Creature& creature, std::int16_t /*index*/,
                                           std::vector<std::string>& lines) {
    const CreatureRecord& record = creature.GetRecord();
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    std::string state = (record.baseStateFlags & DeadStateFlag) != 0 ? "  (dead)" : "";
    lines.push_back("Hit points: " + FormatPair(record.hitPoints, record.maxHitPoints) + state);
    std::string levels = "Levels: " + std::to_string(stats.levelFirst);
    // The second level is written even when it is 0 if a third follows, so that each keeps its
    // place: 5, 0, 3 reads "5 / 0 / 3", while 5, 3, 0 reads "5 / 3".
    if (stats.levelSecond != 0 || stats.levelThird != 0) {
        levels += " / " + std::to_string(stats.levelSecond);
    }
    if (stats.levelThird != 0) {
        levels += " / " + std::to_string(stats.levelThird);
    }
    lines.push_back(levels);
    lines.push_back("Experience: " + std::to_string(record.experience));
    // The six ability scores as the statistics keep them (the bonus of the
    // first beside it when it has one), then the armour class.
    std::string scores = "Strength " + std::to_string(stats.stat36);
    if (stats.stat37 != 0) {
        scores += "/" + std::to_string(stats.stat37);
    }
    // The field numbers do not follow the order shown: 40 and 41 come before 38 and 39, so keep
    // each label with its own field.
    scores += ", dexterity " + std::to_string(stats.stat40) + ", constitution " +
              std::to_string(stats.stat41) + ", intelligence " + std::to_string(stats.stat38) + ", wisdom " +
              std::to_string(stats.stat39) + ", charisma " + std::to_string(stats.stat42);
    lines.push_back(scores);
    lines.push_back("Armour class: " + std::to_string(stats.stat2));
    lines.push_back("Class " + std::to_string(creature.identity.classCode) + ", race " +
                    std::to_string(creature.identity.race) + ", alignment " +
                    std::to_string(creature.identity.alignment));
    lines.push_back("Gold carried: " + std::to_string(record.money));
    const EffectList& timed = creature.GetTimedEffects();
    const EffectList& equipped = creature.GetEquippedEffects();
    // One "none" line stands for both lists, so both must be empty before the early return.
    if (timed.IsEmpty() && equipped.IsEmpty()) {
        lines.push_back("Active effects: none");
        return;
    }
    lines.push_back("Active effects:");
    for (const std::unique_ptr<Effect>& effect : timed.GetEffects()) {
        if (effect != nullptr) {
            lines.push_back(DescribeEffect(*effect));
        }
    }
    for (const std::unique_ptr<Effect>& effect : equipped.GetEffects()) {
        if (effect != nullptr) {
            lines.push_back(DescribeEffect(*effect) + " (worn)");
        }
    }
}

}  // namespace wf
