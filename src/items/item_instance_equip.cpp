// Putting an item on a creature and taking it off: the look of its category
// on the creature's animation and its equip effects.
//
// Look categories by item type, with the appearance text:
//   2                              1  body: a level character (the first
//                                     appearance character, or '1' when the
//                                     item's 'W' mark and the creature's
//                                     animation family do not match)
//   7                              2  head: the appearance code
//   12                             3  slot-9 body part: the appearance code
//   15..23, 25..27, 29, 30         4  weapon: the appearance code
//   24, 28                         4  weapon: the default text
//   any other up to 38             0  no look
// A type above 38 is an impossible state (category 0).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "items/item_instance_support.h"

namespace wf {

namespace {

constexpr std::uint16_t HighestItemType = 38;
// The text of an item without a look of its own; a level look of that text
// shows the plain level '1'.
constexpr const char* DefaultLookText = "";
constexpr char PlainLevelLook = '1';
// Appended to a weapon look worn in the off-hand slot.
constexpr const char* OffHandLookSuffix = "L";
// The animation family whose body looks carry the 'W' mark.
constexpr std::uint16_t AnimationFamilyMask = 0xF00;
constexpr std::uint16_t MarkedAnimationFamily = 0x200;
constexpr std::uint32_t EquipEffectFlag = 0x2;

// The colours of the looks put back when an item comes off: none of the
// creature's own, so that the bare look shows its plain colours.
constexpr std::array<std::uint8_t, 7> DefaultLookColours{};

// Marks an effect as one a worn item gives from the slot, so that taking the
// item off finds and ends it.
void MarkAsWornItemsEffect(Effect& effect, std::int16_t slot) {
    EffectBody& body = effect.body;
    body.Write<std::uint32_t>(EffectBodyField::Flags,
                              body.Read<std::uint32_t>(EffectBodyField::Flags) | EquipEffectFlag);
    body.Write<std::int32_t>(EffectBodyField::CasterLevel, ItemEffectOriginCode);
    body.Write<std::int32_t>(EffectBodyField::KindValue5, slot);
}

enum LookCategory : std::int32_t { NoLook = 0, BodyLook = 1, HeadLook = 2, Slot9Look = 3, WeaponLook = 4 };

LookCategory CategoryOfType(std::uint16_t type) {
    switch (type) {
        case 2:
            return BodyLook;
        case 7:
            return HeadLook;
        case 12:
            return Slot9Look;
        default:
            break;
    }
    return type >= 15 && type <= 30 ? WeaponLook : NoLook;
}

void TrimBlanks(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}

// The ability's three mix values, or the defaults without an ability.
std::array<std::uint16_t, 3> MixValuesOf(const ItemAbility* ability) {
    std::array<std::uint16_t, 3> values = ItemInstance::DefaultMixValues;
    if (ability != nullptr) {
        for (std::size_t index = 0; index < values.size(); ++index) {
            values[index] = ReadAbilityField<std::uint16_t>(
                *ability, ItemAbilityField::MixValues + index * sizeof(std::uint16_t));
        }
    }
    return values;
}

// The effect of the header's equip effect record, caused and owned by the
// creature; null when the record is not there or its opcode has no kind.
std::unique_ptr<Effect> EquipEffectFor(const ItmFile& file, std::int32_t index, const Creature& creature) {
    const EffectRecord* stored = file.GetEquipEffect(index);
    if (stored == nullptr) {
        return nullptr;
    }
    EffectRecord record = *stored;
    std::unique_ptr<Effect> effect = CreateEffect(record, NoEffectPoint, -1, NoEffectPoint, -1);
    if (effect != nullptr) {
        effect->sourceId = creature.id;
        effect->ownerId = creature.id;
    }
    return effect;
}

bool ClockIsHalted() {
    const World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    return world != nullptr && world->clock.running == 0;
}

}  // namespace

std::int32_t ItemInstance::GetAppearanceCategory(std::string& text, const Creature* creature) const {
    text = DefaultLookText;
    const std::uint16_t type = GetItemType();
    if (type > HighestItemType) {
        ReportAssertion(__LINE__, __FILE__, "type <= 38", "an item type without a look category");
        return NoLook;
    }
    const LookCategory category = CategoryOfType(type);
    const std::uint16_t code = GetAppearanceCode();
    const auto first = static_cast<char>(code >> 8);
    const auto second = static_cast<char>(code & 0xFF);
    if (category == BodyLook) {
        const bool marked = second == 'W';
        const bool markedFamily = creature != nullptr && (creature->record.animationId &
                                                          AnimationFamilyMask) == MarkedAnimationFamily;
        text = marked != markedFamily ? std::string(1, PlainLevelLook) : std::string(1, first);
    } else if (category != NoLook && type != 24 && type != 28) {
        const char characters[2] = {first, second};
        text.assign(characters, strnlen(characters, sizeof characters));
    }
    TrimBlanks(text);
    return category;
}

void ItemInstance::Equip(Creature& creature, std::int16_t slot, bool skipEffects) {
    if (resourceName.IsEmpty()) {
        return;
    }
    const bool ownsProgress = !creature.equipInProgress;
    if (ownsProgress) {
        creature.appearanceRefreshRequested = false;
        creature.equipInProgress = true;
    }
    if (BoundFile() != nullptr) {
        const ItemFileDemand demand(BoundFile(), resourceName);
        if (CreatureAnimation* animation = creature.GetAnimation(); animation != nullptr) {
            std::string text;
            const std::int32_t category = GetAppearanceCategory(text, &creature);
            const std::uint8_t* colours = creature.record.colours;
            if (category == BodyLook) {
                animation->SetSlot1Look(text != DefaultLookText ? text[0] : PlainLevelLook, colours);
            } else if (category == HeadLook) {
                animation->SetSlot6Look(text, colours);
            } else if (category == Slot9Look) {
                animation->SetSlot9Look(text, colours);
            } else if (category == WeaponLook) {
                // The selected ability gives the mix values; one the item
                // does not have falls back to its first.
                const std::int32_t ability =
                    creature.selectedAbility < abilityCount ? creature.selectedAbility : 0;
                const ItemAbility* record = demand.IsValid() ? demand.File()->GetAbility(ability) : nullptr;
                if (record == nullptr) {
                    ReportAssertion(__LINE__, __FILE__, "ability record",
                                    "a weapon look without its ability");
                }
                std::uint32_t itemFlags = GetItemFlags();
                if (slot == OffHandSlot) {
                    text += OffHandLookSuffix;
                    itemFlags |= ItemOffHandLookFlag;
                }
                animation->SetWeaponLook(text, colours, itemFlags, MixValuesOf(record));
            }
        }
        if (!skipEffects && demand.IsValid()) {
            const std::int32_t count = demand.File()->GetEquipEffectCount();
            for (std::int32_t index = 0; index < count; ++index) {
                std::unique_ptr<Effect> effect = EquipEffectFor(*demand.File(), index, creature);
                if (effect == nullptr) {
                    continue;
                }
                MarkAsWornItemsEffect(*effect, slot);
                const std::uint8_t list = effect->GetTiming() == EffectTiming::Equipped
                                              ? EquippedEffectListSelector
                                              : TimedEffectListSelector;
                creature.AddEffect(std::move(effect), list, 0, 1);
            }
        }
    }
    if (ownsProgress) {
        if (creature.appearanceRefreshRequested) {
            creature.appearanceRefreshRequested = false;
            Equip(creature, slot, true);
        }
        creature.equipInProgress = false;
    }
}

void ItemInstance::PutOnWorn(Creature& creature, std::int16_t slot) {
    Equip(creature, slot, true);
    if (resourceName.IsEmpty() || BoundFile() == nullptr) {
        return;
    }
    const ItemFileDemand demand(BoundFile(), resourceName);
    if (!demand.IsValid()) {
        return;
    }
    const std::int32_t count = demand.File()->GetEquipEffectCount();
    for (std::int32_t index = 0; index < count; ++index) {
        std::unique_ptr<Effect> effect = EquipEffectFor(*demand.File(), index, creature);
        if (effect == nullptr || effect->GetTiming() != EffectTiming::Equipped) {
            continue;
        }
        MarkAsWornItemsEffect(*effect, slot);
        creature.AddEffect(std::move(effect), EquippedEffectListSelector, 0, 1);
    }
}

void ItemInstance::Unequip(Creature& creature, std::int16_t slot, bool refreshNow, bool skipEffects) {
    if (resourceName.IsEmpty() || BoundFile() == nullptr) {
        return;
    }
    const ItemFileDemand demand(BoundFile(), resourceName);
    if (!skipEffects && demand.IsValid()) {
        const std::int32_t count = demand.File()->GetEquipEffectCount();
        for (std::int32_t index = 0; index < count; ++index) {
            const std::unique_ptr<Effect> probe = EquipEffectFor(*demand.File(), index, creature);
            if (probe != nullptr && probe->GetTiming() == EffectTiming::Equipped) {
                static_cast<void>(creature.GetEquippedEffects().RemoveMatching(*probe, creature, 0));
            }
        }
        if (count > 0) {
            creature.equipmentChanged = true;
            if (refreshNow && ClockIsHalted()) {
                creature.OnEquipmentChanged();
            }
        }
    }
    if (CreatureAnimation* animation = creature.GetAnimation(); animation != nullptr) {
        std::string text;
        const std::int32_t category = GetAppearanceCategory(text, &creature);
        if (category == BodyLook) {
            animation->SetSlot1Look(PlainLevelLook, creature.record.colours);
        } else if (category == HeadLook) {
            animation->SetSlot6Look(DefaultLookText, DefaultLookColours.data());
        } else if (category == Slot9Look) {
            animation->SetSlot9Look(DefaultLookText, DefaultLookColours.data());
        } else if (category == WeaponLook) {
            const bool offHand = slot == OffHandSlot;
            animation->SetWeaponLook(offHand ? OffHandLookSuffix : DefaultLookText, DefaultLookColours.data(),
                                     offHand ? ItemOffHandLookFlag : 0, DefaultMixValues);
        }
    }
}

}  // namespace wf
