/*
 * Turns a creature's known and memorised spells into lines of text for the spell book.
 * DescribeSpells appends to the caller's lines and reads the spell's file through ReadSpell for
 * each entry, known or memorised. The screen class only passes the chosen party member on to it.
 */
#include "screens/spell_book_screen.h"

#include <map>

#include "core/application.h"
#include "creatures/creature.h"
#include "resources/spell_file_ref.h"

namespace wf {
namespace {

const char* SpellKindName(std::int16_t spellType) {
    switch (spellType) {
        case 1:
            return "Arcane spells";
        case 2:
            return "Divine spells";
        case 4:
            return "Abilities";
        default:
            return "Other powers";
    }
}

// The spell's name as the player reads it, and its kind and level; the
// resource name alone when its file cannot be read.
struct SpellShown {
    std::string name;
    std::int16_t type = 0;
    std::int16_t level = 0;
};

// The resource name is set first as a fallback and replaced only by a text that is not empty. A
// spell whose file cannot be read keeps type 0 and level 0, and so is listed under "Other powers"
// at level 0.
SpellShown ReadSpell(const ResourceName& resource) {
    SpellShown shown;
    shown.name = resource.ToString();
    SpellFileRef spell;
    spell.SetResource(resource, 0, 1);
    if (spell.GetResource() == nullptr) {
        return shown;
    }
    shown.type = spell.GetSpellType();
    shown.level = spell.GetLevel();
    const std::int32_t nameRef = spell.GetNameRef();
    const std::string text = nameRef >= 0 && theApp != nullptr ? theApp->GetText(nameRef) : std::string();
    if (!text.empty()) {
        shown.name = text;
    }
    return shown;
}

}  // namespace

void DescribeSpells(Creature& creature, std::vector<std::string>& lines) {
    // Known spells, by kind then level.
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::string>> known;
    for (const ResourceName& name : creature.knownSpells) {
        const SpellShown shown = ReadSpell(name);
        // The pair as key sorts by type first and level second, so the loop below meets all the
        // levels of a type in a row. Names that share a key keep the creature's own order.
        known[{shown.type, shown.level}].push_back(shown.name);
    }
    if (known.empty()) {
        lines.push_back("Known spells: none");
    } else {
        std::int16_t lastType = -1;
        for (const auto& [key, names] : known) {
            if (key.first != lastType) {
                lines.push_back(std::string(SpellKindName(key.first)) + ":");
                lastType = key.first;
            }
            std::string line = "  level " + std::to_string(key.second) + ":";
            for (std::size_t i = 0; i < names.size(); ++i) {
                line += (i == 0 ? " " : ", ") + names[i];
            }
            lines.push_back(line);
        }
    }
    // Shared by both calls of showList, so the heading is written once, before the first level
    // that has spells, and "none" only when both lists turn out empty.
    bool anyMemorised = false;
    const auto showList = [&](const auto& levels, const char* kind) {
        for (std::size_t level = 0; level < levels.size(); ++level) {
            if (levels[level].empty()) {
                continue;
            }
            if (!anyMemorised) {
                lines.push_back("Memorised:");
                anyMemorised = true;
            }
            // The levels are stored from index 0, so index 2 reads as level 3. A finished line may
            // be "  arcane level 3: Haste, Slow (spent)".
            std::string line = std::string("  ") + kind + " level " + std::to_string(level + 1) + ":";
            bool first = true;
            for (const Creature::MemorisedSpell& memorised : levels[level]) {
                line += (first ? " " : ", ") + ReadSpell(memorised.name).name;
                if ((memorised.flags & Creature::MemorisedSpellReady) == 0) {
                    line += " (spent)";
                }
                first = false;
            }
            lines.push_back(line);
        }
    };
    showList(creature.memorisedSpellsNine, "arcane");
    showList(creature.memorisedSpellsSeven, "divine");
    if (!anyMemorised) {
        lines.push_back("Memorised: none");
    }
}

SpellBookScreen::SpellBookScreen(ApplicationBase* application)
    : PartyMemberScreen(application, ObjectSlot, "GUISPL", "Spell book") {}

void SpellBookScreen::DescribeMember(Creature& creature, std::int16_t /*index*/, std::vector<std::string>& lines) {
    DescribeSpells(creature, lines);
}

}  // namespace wf
