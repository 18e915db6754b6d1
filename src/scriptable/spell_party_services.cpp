// The spell-name conversions and the services over the party members that
// the spell actions, doors and casting code use.
#include <cctype>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/party_world_messages.h"
#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The byte of a spell ability that gives its target kind (1: a creature).
constexpr std::size_t AbilityTargetKindOffset = 0x0C;
// Checked against the stateFlags of the target's active stats, and it bars a spell only when the
// spell's first ability has target kind 1.
constexpr std::uint32_t CannotBeTargetedStateFlag = 0x800;

// Reads a decimal number from the text (0 when it does not start with one).
std::int32_t ReadTail(std::string_view text) {
    std::int32_t value = 0;
    bool any = false;
    for (const char character : text) {
        // Signs and blanks end the number just as letters do: "12" gives 12, "1A" gives 1 and "A1"
        // gives 0.
        if (character < '0' || character > '9') {
            break;
        }
        value = value * 10 + (character - '0');
        any = true;
    }
    return any ? value : 0;
}

// A copy of the effect of its kind: its body and its own members.
std::unique_ptr<Effect> CloneEffect(const Effect& effect) {
    std::unique_ptr<Effect> copy = effect.Clone();
    // When Clone yields nothing, the null goes back to the caller and CopyFrom is not attempted.
    if (copy != nullptr) {
        copy->CopyFrom(effect);
    }
    return copy;
}

// Gets the party member for reading, asking again while it is busy.
class MemberRead {
public:
    MemberRead(World& world, std::int32_t id) : access_(&world.objectTable, id) {}
    // The type is checked before the downcast, so an id that leads to anything but a creature
    // gives null. Ok() can therefore be true while Get() is null, and callers that use the
    // creature test both.
    Creature* Get() const {
        AreaObject* object = access_.Object();
        return object != nullptr && object->GetObjectType() == CreatureTypeCode
                   ? static_cast<Creature*>(object)
                   : nullptr;
    }
    bool Ok() const { return access_.Ok(); }

private:
    // Held as a member so that the access lasts as long as this object; use the pointer from Get()
    // only within that lifetime.
    ObjectReadAccess access_;
};

}  // namespace

// Splits the number into its thousands, which choose the kind code, and a three-digit rest. 2305
// becomes the prefix, SpellKindCodes[1] and "305". A null out is ignored.
void ScriptableObject::SpellNumberToName(std::int32_t number, std::string* out) {
    if (out == nullptr) {
        return;
    }
    std::string name(SpellNamePrefix);
    const std::int32_t kind = number / 1000;
    if (kind >= 1 && kind <= 4) {
        name += SpellKindCodes[kind - 1];
    } else {
        // Replaces the prefix instead of adding to it; the digits are still appended below.
        name = std::string(SpellNameOtherText);
    }
    char digits[16];
    // The padding keeps leading zeros, so 1007 ends in "007" and not in "7".
    std::snprintf(digits, sizeof digits, "%03d", number % 1000);
    name += digits;
    *out = name;
}

// Builds kind * 1000 + level * 100 + the number in the last two characters. A name with the second
// kind code that ends in "05" gives 2305 at level 3. The level comes from the argument alone, and
// the caller's string is left in upper case.
std::int32_t ScriptableObject::SpellNameToNumber(std::string& name, std::int32_t level) {
    for (char& character : name) {
        // toupper is defined only for unsigned char values and EOF, so a negative char has to be
        // converted first.
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    // Kind 4 is the fallback: it stays when the prefix differs or the code is none of the first
    // three, which is why the loop stops at 3.
    std::int32_t number = 4000;
    // A name too short for prefix and kind code counts as kind 4.
    if (name.size() >= 4 && std::string_view(name).substr(0, 2) == SpellNamePrefix) {
        const std::string_view code = std::string_view(name).substr(2, 2);
        for (std::int32_t kind = 1; kind <= 3; ++kind) {
            if (code == SpellKindCodes[kind - 1]) {
                number = kind * 1000;
            }
        }
    }
    number += level * 100;
    // The last two characters; a name too short to hold prefix and kind
    // code adds 0.
    if (name.size() >= 4) {
        number += ReadTail(std::string_view(name).substr(name.size() - 2));
    }
    return number;
}

// Answers 1 when the spell may affect the target. A null target or one that is no creature is
// accepted before the spell is looked at, so even a null spell gives 1 there.
std::int32_t ScriptableObject::SpellCanAffectTarget(SpellFileRef* spell, AreaObject* target) {
    if (target == nullptr || target->GetObjectType() != CreatureTypeCode) {
        return 1;
    }
    // A failed demand returns without a release; only a successful one is paired with the
    // ReleaseResource at the end.
    if (spell == nullptr || spell->DemandResource() == 0) {
        return 0;
    }
    const SpellAbility* ability = spell->GetAbility(0);
    std::int32_t answer = ability != nullptr ? 1 : 0;
    if (ability != nullptr) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(ability);
        const auto& stats = static_cast<Creature*>(target)->GetActiveStats();
        // Both conditions must hold. With another target kind, a creature carrying the flag can
        // still be affected.
        if (bytes[AbilityTargetKindOffset] == 1 && (stats.stateFlags & CannotBeTargetedStateFlag) != 0) {
            answer = 0;
        }
    }
    // Released only after the last read through the ability pointer, which was obtained while the
    // resource was demanded.
    static_cast<void>(spell->ReleaseResource());
    return answer;
}

std::int32_t ScriptableObject::PartyHasItem(const ResourceName& item) {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return 0;
    }
    const std::string name = item.ToString();
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        const MemberRead member(*world, world->GetPartyMemberId(index));
        // A member whose access fails ends the whole search with 0, even if a later member carries
        // the item.
        if (!member.Ok()) {
            return 0;
        }
        Creature* creature = member.Get();
        if (creature != nullptr &&
            (creature->FindItem(name, 0, 0, 0) != -1 || creature->FindItemAnyCount(name, 0, 0) != -1)) {
            return 1;
        }
    }
    return 0;
}

// Takes from one member only, the first in party order for whom either way of taking works, and
// answers 1; 0 means that nobody supplied the item.
std::int32_t ScriptableObject::PartyTakeItem(const ResourceName& item, std::int16_t charges,
                                             std::uint16_t ability) {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return 0;
    }
    const std::string name = item.ToString();
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        const MemberRead member(*world, world->GetPartyMemberId(index));
        if (!member.Ok()) {
            return 0;
        }
        Creature* creature = member.Get();
        if (creature == nullptr) {
            // A member that is no creature is passed over, whereas a failed access above ends the
            // call.
            continue;
        }
        const std::int32_t slot = creature->FindItem(name, 0, 0, 0);
        if (slot != -1) {
            // An item found in a slot is used up through a message to its holder. The 1 returned
            // rests on the slot having been found, not on a result of the message.
            auto message = std::make_unique<UseItemChargesMessage>(id, creature->id);
            message->slot = static_cast<std::int16_t>(slot);
            message->charges = charges;
            message->ability = static_cast<std::int16_t>(ability);
            SendGameMessage(std::move(message));
            return 1;
        }
        // Tried only when FindItem found no slot on this member; a result of 0 moves the search on
        // to the next one.
        if (creature->TakeItemByName(name, charges, ability) != 0) {
            return 1;
        }
    }
    return 0;
}

void ScriptableObject::ApplyEffectToParty(const Effect* effect) {
    World* world = GetScriptWorld();
    if (world == nullptr || effect == nullptr) {
        return;
    }
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        const std::int32_t memberId = world->GetPartyMemberId(index);
        // With variantMode 0 no member is accessed, and a message goes out for every party id.
        if (world->variantMode != 0) {
            // Busy members are asked again (the access retries); a member
            // that cannot be had is skipped.
            const MemberRead member(*world, memberId);
            if (!member.Ok()) {
                continue;
            }
            // In multiplayer a member owned by another peer gets no message from here. A readable
            // member that is not a creature is not filtered out.
            if (theApp != nullptr && theApp->isMultiplayer.load() != 0 && member.Get() != nullptr &&
                member.Get()->ownerPeerId != theApp->localPlayerId.load()) {
                continue;
            }
        }
        auto message = std::make_unique<AddEffectMessage>(id, memberId);
        // Every message carries its own copy, so the caller keeps the effect it passed in.
        message->effect = CloneEffect(*effect);
        SendGameMessage(std::move(message));
    }
}

}  // namespace wf
