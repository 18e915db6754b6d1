// The ability list kind (214), which gives the creature the abilities of
// its known spells or of the spells of a table and shows them on the action
// bar, and the visual effect kind (215).
#include <algorithm>
#include <cctype>

#include "area/area.h"
#include "area_objects/visual_effect.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/world_area_object_messages.h"
#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"
#include "resources/text_table.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

using AbilityList = std::vector<std::unique_ptr<AbilityButtonEntry>>;

// Given to entries made from known spells; entries from a table take their code from the table's
// second column instead.
constexpr std::uint16_t KnownSpellTypeCode = 3;
constexpr std::int32_t AbilityBarLayout = 111;
constexpr std::int16_t VisualHeight = 32;
// Offsets in a spell ability record.
constexpr std::size_t AbilityIconOffset = 4;
constexpr std::size_t AbilityBytesOffset = 12;
// A 16-bit value, the lowest caster level at which the ability counts.
constexpr std::size_t AbilityLevelOffset = 16;

// The entry of the spell's ability within the creature's casting level, or
// null when the spell is missing (warned) or has no such ability.
std::unique_ptr<AbilityButtonEntry> EntryOfSpell(Creature& creature, const ResourceName& name,
                                                 std::uint16_t typeCode, int warningLine) {
    // The name is checked before it reaches the resource lookup. A bad one costs only its own
    // button, because AddEntry drops the null.
    if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
        ReportWarning(warningLine, __FILE__, "IsSafeResourceName(spell)",
                      "effect 214: a spell of the ability list cannot be a resource name");
        return nullptr;
    }
    SpellFileRef spell;
    spell.SetResource(name, 0, 1);
    if (spell.GetResource() == nullptr) {
        ReportWarning(warningLine, __FILE__, "spell exists",
                      "effect 214: a spell of the ability list is missing");
        return nullptr;
    }
    // A level of 0 or below counts as 1, so abilities for level 1 stay within reach of such a
    // creature.
    const std::int32_t casterLevel = std::max<std::int32_t>(1, Creature::GetCasterLevel(creature, spell));
    spell.DemandResource();
    const SpellAbility* chosen = nullptr;
    const std::uint16_t count = spell.AbilityCount();
    // The walk stops at the first ability above the caster level, so it relies on records in
    // ascending level order. With levels 1, 5 and 10 and a caster of level 7, 5 is kept and 10
    // ends the loop. If even the first is too high, chosen stays null and the result is null
    // without a warning.
    for (std::uint16_t index = 0; index < count; ++index) {
        const SpellAbility* ability = spell.GetAbility(index);
        if (ability == nullptr ||
            ReadAbilityField<std::uint16_t>(*ability, AbilityLevelOffset) > casterLevel) {
            break;
        }
        chosen = ability;
    }
    std::unique_ptr<AbilityButtonEntry> entry;
    // Everything needed is copied out while the resource is still demanded; chosen is not read
    // after the release below.
    if (chosen != nullptr) {
        entry = std::make_unique<AbilityButtonEntry>();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chosen);
        // The icon field may fill its whole length without a terminator, so strnlen keeps the read
        // from running into the fields behind it.
        entry->icon.Assign(std::string_view(
            reinterpret_cast<const char*>(bytes + AbilityIconOffset),
            strnlen(reinterpret_cast<const char*>(bytes + AbilityIconOffset), ResourceName::Length)));
        entry->nameRef = spell.GetNameRef();
        entry->nameRef2 = entry->nameRef;
        entry->ability.typeCode = typeCode;
        entry->ability.spellName = name;
        entry->ability.abilityBytes = {bytes[AbilityBytesOffset], bytes[AbilityBytesOffset + 1]};
    }
    spell.ReleaseResource();
    return entry;
}

void AddEntry(AbilityList& list, std::unique_ptr<AbilityButtonEntry> entry) {
    if (entry != nullptr) {
        entry->flagB = 0;
        list.push_back(std::move(entry));
    }
}

}  // namespace

// Builds a complete new list first, from known spells when param2 is nonzero and otherwise from
// the table, and only then swaps it in. Setting finished at the top ends the effect on every
// return path.
int EffectKind214::Apply(Creature& target) {
    finished = 1;
    auto list = std::make_unique<AbilityList>();
    list->reserve(10);
    if (Param2Of(*this) != 0) {
        for (std::int32_t level = 0; level < 9; ++level) {
            // The first null ends a level. Repeated spells are not filtered, so each occurrence
            // gets its own entry.
            for (std::int32_t index = 0;; ++index) {
                const ResourceName* spell = target.GetKnownSpell(level, index);
                if (spell == nullptr) {
                    break;
                }
                AddEntry(*list, EntryOfSpell(target, *spell, KnownSpellTypeCode, __LINE__));
            }
        }
    } else {
        const ResourceName tableName = body.ReadName(B::Resource);
        // This reserved name leaves the creature's present list and the action bar as they are.
        if (tableName == ResourceName(std::string(C::NoAbilityTable))) {
            return 1;
        }
        TextTable table;
        // An unusable name only skips the load; the creature's list is still replaced below.
        if (!tableName.IsEmpty() && IsSafeResourceName(tableName.View())) {
            table.Load(tableName);
        }
        for (std::int16_t row = 0; row < table.GetRowCount(); ++row) {
            std::string spellName = table.GetCell({0, row});
            // The lambda takes unsigned char because std::toupper is undefined for negative char
            // values.
            std::transform(spellName.begin(), spellName.end(), spellName.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const auto typeCode = static_cast<std::uint16_t>(table.GetInt({1, row}));
            AddEntry(*list, EntryOfSpell(target, ResourceName(spellName), typeCode, __LINE__));
        }
    }
    // The old list is replaced as a whole, even by an empty one, and also when there is no world
    // to change the bar.
    target.specialAbilityList = std::move(list);
    if (World* world = GetEffectWorld()) {
        world->actionBar.SetLayout(AbilityBarLayout);
    }
    return 1;
}

// Without an area nothing is shown and finished is left alone, whereas a dead target or an
// unusable name ends the effect.
int EffectKind215::Apply(Creature& target) {
    Area* area = target.area;
    if (area == nullptr) {
        return 1;
    }
    if (target.died == 1 && (target.GetActiveStats().stateFlags & C::StateBit::DeadLike) != 0) {
        finished = 1;
        return 1;
    }
    const ResourceName name = body.ReadName(B::Resource);
    if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
        finished = 1;
        return 1;
    }
    // Creates the visual locally, then sends a message with the same name, point and height. It
    // also finishes the effect, so modes 0 and 2 show their visual once.
    const auto showAt = [&](const platform::Point& point) {
        CreateVisualEffect(name.ToString(), area, &target.position, target.id, &point, VisualHeight, 0, -1);
        SendGameMessage(std::make_unique<CreateVisualEffectMessage>(
            target.id, target.id, name, area->GetNameString().ToString(), point, point, VisualHeight));
        finished = 1;
    };
    switch (Param2Of(*this)) {
        case 0:
            showAt(target.position);
            break;
        case 2:
            showAt(GetTargetPoint());
            break;
        // Unlike the other two modes, this one does not set finished. It tests the base state
        // flags, not the active ones tested above.
        case 1:
            if ((target.baseStateFlags & C::StateBit::DeadLike) == 0) {
                target.PlayAttachedVisual(name);
            }
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace wf
