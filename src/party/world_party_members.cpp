// Small World services over the party's creatures: the texts that describe
// a character, putting an item into a backpack, the exclusive-item rule, the
// game screen's values for the party and the count of summoned allies.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "messages/creature_travel_messages.h"
#include "party/world_party_support.h"
#include "resources/rules_query_support.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"

namespace wf {

using party_support::AccessedCreature;

namespace {

// ITM flag bit 0: an item worth keeping, which the backpack takes and never
// gives up for another.
constexpr std::uint32_t KeptItemFlag = 0x1;
// The slots the exclusive-item rule looks at, in the order it looks.
constexpr std::array<std::int16_t, 5> ExclusiveItemSlots = {7, 8, 1, 4, 0};
// The second further identity byte of a creature that summoning made.
constexpr std::uint8_t SummonedCategoryA = 6;
constexpr std::uint8_t SummonedCategoryB = 9;
// The flag ApplyScreenValuesToParty hands on with the two values.
constexpr std::uint8_t ScreenValuesFlag = 1;

[[nodiscard]] bool IsKeptItem(const ItemInstance& item) {
    return (item.GetItemFlags() & KeptItemFlag) != 0;
}

[[nodiscard]] std::int32_t ExclusiveValue(const RulesTables& rules, const ItemInstance* item) {
    return item != nullptr ? rules.ItemTableValue(item) : 0;
}

// The component classes whose levels describe the creature: the class pair
// of a creature that changed class, else those of its class code.
[[nodiscard]] rules::ClassComponents DescribedComponents(const ObjectSpecifier& identity) {
    const rules::ClassPair pair = rules::GetClassPair(identity);
    if (pair.IsDual()) {
        return {{pair.first, pair.second, 0}, 2};
    }
    return rules::GetClassComponents(identity.GetClass());
}

// The levels text: each component's level, the first alone, the others
// after a separator ("9", "7/6", "5/5/4"); empty for no component.
[[nodiscard]] std::string LevelsText(Creature& creature, std::uint8_t classCode,
                                     const rules::ClassComponents& components) {
    std::string text;
    for (std::uint8_t index = 0; index < components.count; ++index) {
        if (index > 0) {
            text += '/';
        }
        text += std::to_string(creature.GetActiveStats().GetClassLevel(classCode, components.classes[index]));
    }
    return text;
}

}  // namespace

std::int32_t World::DescribeCharacter(std::int16_t slot, std::string& name, std::string& raceText,
                                      std::string& classText, std::string& levelsText) {
    const std::int32_t creatureId = GetCharacterInSlotNoCheck(slot);
    if (creatureId == NoObjectId) {
        return 0;
    }
    AreaObject* object = nullptr;
    if (objectTable.GetForWrite(creatureId, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok) {
        return 0;
    }
    auto* creature = dynamic_cast<Creature*>(object);
    if (creature != nullptr) {
        const ObjectSpecifier& identity = *creature->GetIdentity();
        name = creature->GetName();
        RaceText(identity.race, raceText);
        ClassText(identity.GetClass(), classText);
        levelsText = LevelsText(*creature, identity.GetClass(), DescribedComponents(identity));
    }
    (void)objectTable.ReleaseWrite(creatureId, ThreadClass::Game, -1);
    return creature != nullptr ? 1 : 0;
}

void World::PutItemInBackpack(std::unique_ptr<ItemInstance> item, std::int32_t creatureId) {
    if (item == nullptr) {
        return;
    }
    if (!IsKeptItem(*item)) {
        QueueDelete(std::move(item));
        return;
    }
    ObjectWriteAccess access(&objectTable, creatureId);
    Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        ReportWarning(__LINE__, __FILE__, "PutItemInBackpack",
                      "the creature cannot be had: the item is queued for deletion");
        QueueDelete(std::move(item));
        return;
    }
    std::int16_t emptySlot = NoSlot;
    std::int16_t replaceableSlot = NoSlot;
    for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
        const ItemInstance* held = creature->GetItem(slot);
        if (held == nullptr) {
            emptySlot = slot;
        } else if (!IsKeptItem(*held)) {
            replaceableSlot = slot;
        }
    }
    if (emptySlot == NoSlot && replaceableSlot != NoSlot) {
        QueueDelete(creature->DetachItem(replaceableSlot));
    }
    const std::int16_t target = emptySlot != NoSlot ? emptySlot : replaceableSlot;
    if (target != NoSlot) {
        item = creature->AddToSlot(std::move(item), target);
        if (item == nullptr) {
            SendGameMessage(std::make_unique<CreatureInventoryMessage>(creature, creature->id, creature->id));
            return;
        }
    }
    // No room: the item is not lost but lands where the creature stands.
    if (creature->area == nullptr) {
        ReportWarning(__LINE__, __FILE__, "PutItemInBackpack",
                      "a full backpack in no area: the item is queued for deletion");
        QueueDelete(std::move(item));
        return;
    }
    WriteDebugLogLine("creature %d: the backpack is full, the item goes to the ground", creatureId);
    static_cast<void>(creature->DropItemOnGround(std::move(item)));
}

std::int32_t World::CheckExclusiveItem(Creature* creature, std::int16_t targetSlot, const ItemInstance* item,
                                       std::int32_t& textId) {
    textId = -1;
    if (creature == nullptr || ExclusiveValue(*this, item) == 0) {
        return 0;
    }
    for (const std::int16_t slot : ExclusiveItemSlots) {
        if (slot != targetSlot && ExclusiveValue(*this, creature->GetItem(slot)) != 0) {
            textId = ExclusiveItemTextId;
            return 1;
        }
    }
    return 0;
}

void World::ApplyScreenValuesToParty() {
    const GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen == nullptr) {
        return;
    }
    const GameScreen::Settings& settings = screen->GetSettings();
    const auto valueA = static_cast<std::uint8_t>(settings.partyValueA + 1);
    const auto valueB = static_cast<std::uint8_t>(settings.partyValueB + 1);
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        ObjectWriteAccess access(&objectTable, GetPartyMemberId(index));
        if (Creature* member = AccessedCreature(access); member != nullptr) {
            member->ApplyScreenValues(ScreenValuesFlag, valueA, valueB);
        }
    }
}

std::int32_t World::CountSummonedAllies() {
    std::int32_t count = 0;
    for (const std::int32_t allyId : allies) {
        AreaObject* object = nullptr;
        if (objectTable.GetForRead(allyId, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok) {
            continue;
        }
        const std::uint8_t category = object->GetIdentity()->categoryCode;
        count += category == SummonedCategoryA || category == SummonedCategoryB ? 1 : 0;
        (void)objectTable.ReleaseRead(allyId, ThreadClass::Game, -1);
    }
    return count;
}

}  // namespace wf
