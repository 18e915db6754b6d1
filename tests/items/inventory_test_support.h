#pragma once
// The inventory tests' scene: the party fixture with one member in party
// slot 0 and item files written into its resource folder.
#include <cstdint>
#include <memory>
#include <string>

#include "authoring/item_spell_writer.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "support/party_fixture.h"

namespace wf::test {
using namespace authoring;

// Item header flags the moves read: two-handed, may be removed, refuses removal.
inline constexpr std::uint32_t TwoHanded = 0x2;
inline constexpr std::uint32_t Removable = 0x4;
inline constexpr std::uint32_t RefusesRemoval = 0x10;

class InventoryFixture : public PartyFixture {
public:
    InventoryFixture() : member(SeatMember({100, 100})) {
        member.identity.classCode = 2;
        member.identity.race = 2;
        member.identity.alignment = 0x22;
        member.kitLow = 0;
        CreatureDerivedStats& stats = member.GetActiveStats();
        stats.levelFirst = 5;
        for (std::int16_t* score : {&stats.stat36, &stats.stat37, &stats.stat38, &stats.stat39, &stats.stat40,
                                    &stats.stat41, &stats.stat42}) {
            *score = 10;
        }
    }

    // Writes the item file under the name (removable unless said otherwise).
    void WriteItem(const std::string& name, ItemValues values) {
        Write(name, ResourceType::Itm, BuildItem(values));
    }
    static ItemValues Typed(std::uint16_t type, std::uint32_t flags = Removable) {
        ItemValues values;
        values.type = type;
        values.flags = flags;
        return values;
    }
    static ItemValues Stackable(std::uint16_t maxStack) {
        ItemValues values = Typed(0);
        values.maxStack = maxStack;
        return values;
    }
    static std::unique_ptr<ItemInstance> Item(const std::string& name, std::uint16_t charges = 1,
                                              std::uint32_t flags = 0) {
        return ItemInstance::ConstructFromValues(ResourceName(name), 0, charges, 0, 0, flags);
    }
    void Hold(std::int16_t slot, std::unique_ptr<ItemInstance> item) {
        member.itemSlots[static_cast<std::size_t>(slot)] = std::move(item);
    }
    ItemInstance* At(std::int16_t slot) { return member.GetItem(slot); }

    Creature& member;
};

}  // namespace wf::test
