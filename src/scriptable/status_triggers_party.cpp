// The party conditions: its size, its active members, whether an object is
// in the party or holds a character slot, and the items its members carry.
// The items of a single creature or container are in status_triggers_items.cpp.
#include "core/world.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "scriptable/creature_derived_stats.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// RunParty sets the answer to 0, then hands most ids to a helper that walks the party by index or
// looks up one id. The helpers read members through MemberRead, which holds one object for the
// length of a scope, so a loop releases each member before it takes the next. They differ in what
// an unreadable member means: some pass over it, others give up the whole question. Without a
// world the party questions stay 0 but still count as handled. The two CarriesItem ids need no
// world and ask the designated object alone.
constexpr std::int16_t PartyHasItem = 0x4042;
constexpr std::int16_t InParty = 0x4043;
constexpr std::int16_t PartySizeEqual = 0x406A;
constexpr std::int16_t PartySizeGreater = 0x406B;
constexpr std::int16_t PartySizeLess = 0x406C;
constexpr std::int16_t CarriesItem = 0x407F;
constexpr std::int16_t InCharacterSlot = 0x4090;
constexpr std::int16_t PartyActiveCountEqual = 0x40B8;
constexpr std::int16_t PartyActiveCountGreater = 0x40B9;
constexpr std::int16_t PartyActiveCountLess = 0x40BA;
constexpr std::int16_t CarriesItemFlagged = 0x40C2;
constexpr std::int16_t InPartyAnyState = 0x40D3;
constexpr std::int16_t PartyItemCountEqual = 0x407A;
constexpr std::int16_t PartyItemCountGreater = 0x407B;
constexpr std::int16_t PartyItemCountLess = 0x407C;
constexpr std::int16_t PartyHasIdentifiedItem = 0x40A9;

// A member with this state bit cannot act and does not count as active.
constexpr std::uint32_t CannotActStateBit = 0x800;
// Valid slots are 0 to 5.
constexpr std::int16_t CharacterSlotCount = 6;
// The game class is served without waiting; a busy answer is retried a
// bounded number of times so that a fault elsewhere cannot hang the game.
constexpr int BusyRetryLimit = 1000;

// One party member (or extra member) held for reading; released on
// destruction.
class MemberRead {
public:
    // Makes one attempt and, if retryBusy is set, up to BusyRetryLimit more, so 1001 calls at the
    // most. Only the two busy results are retried; any other failure ends the loop at once.
    // Callers must test Object() for null, as failure is not reported in any other way.
    MemberRead(World& world, std::int32_t id, bool retryBusy) : world_(world), id_(id) {
        ObjectTableResult result = world_.objectTable.GetForRead(id_, ThreadClass::Game, &object_, -1);
        for (int tries = 0;
             retryBusy && tries < BusyRetryLimit &&
             (result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy);
             ++tries) {
            result = world_.objectTable.GetForRead(id_, ThreadClass::Game, &object_, -1);
        }
        // A null pointer is also the mark for the destructor that no read was obtained, so it must
        // be cleared on failure or a read never granted would be released.
        if (result != ObjectTableResult::Ok) {
            object_ = nullptr;
        }
    }
    ~MemberRead() {
        if (object_ != nullptr) {
            (void)world_.objectTable.ReleaseRead(id_, ThreadClass::Game, -1);
        }
    }
    // A copy would release the same read a second time.
    MemberRead(const MemberRead&) = delete;
    MemberRead& operator=(const MemberRead&) = delete;

    AreaObject* Object() const { return object_; }
    // The member as a creature, or null.
    Creature* AsCreature() const {
        return object_ != nullptr && object_->GetObjectType() == CreatureTypeCode
                   ? static_cast<Creature*>(object_)
                   : nullptr;
    }

private:
    // Kept by reference for the release, so the world must outlive this object.
    World& world_;
    std::int32_t id_;
    AreaObject* object_ = nullptr;
};

// An object that is not a creature has no state flags to test and so counts as able to act.
bool CannotAct(AreaObject& object) {
    if (object.GetObjectType() != CreatureTypeCode) {
        return false;
    }
    return (static_cast<Creature&>(object).GetActiveStats().stateFlags & CannotActStateBit) != 0;
}

Comparison MemberOf(std::int16_t id, std::int16_t equal, std::int16_t greater) {
    return id == equal ? Comparison::Equal : id == greater ? Comparison::Greater : Comparison::Less;
}

// Members that cannot be read are left out, just like those that cannot act. With six members, one
// of them unreadable and one with the 0x800 bit, the count is 4.
std::int32_t ActiveMemberCount(World& world) {
    std::int16_t count = 0;
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        MemberRead member(world, world.GetPartyMemberId(index), true);
        if (member.Object() != nullptr && !CannotAct(*member.Object())) {
            ++count;
        }
    }
    return count;
}

// Whether a member passes a description, with the state rule.
bool PassesDescription(World& world, std::int32_t id, const ObjectSpecifier& description, bool anyState) {
    // Busy results are not retried here, so a member that is busy at this moment counts as not
    // matching.
    MemberRead member(world, id, false);
    return member.Object() != nullptr &&
           member.Object()->GetIdentity()->Match(description, false, false, false) &&
           (anyState || !CannotAct(*member.Object()));
}

// Decides in up to three steps. An id that has a party slot is settled by that member's state
// alone. Without an id, the description is tried on each party member. If neither gave an answer,
// the allies are tried, both for a description and for an id outside the party.
std::int32_t InPartyAnswer(World& world, const ObjectSpecifier& resolved, bool anyState) {
    if (resolved.objectId != NoObjectId && world.PartySlotOf(resolved.objectId) != -1) {
        MemberRead member(world, resolved.objectId, true);
        // Returns in either case: a party member that is unreadable or cannot act is not looked
        // for among the allies.
        return member.Object() != nullptr && (anyState || !CannotAct(*member.Object())) ? 1 : 0;
    }
    if (resolved.objectId == NoObjectId) {
        for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
            if (PassesDescription(world, world.GetPartyMemberId(index), resolved, anyState)) {
                return 1;
            }
        }
    }
    for (const std::int32_t id : world.allies) {
        if (PassesDescription(world, id, resolved, anyState)) {
            return 1;
        }
    }
    return 0;
}

// With an id, the object's own slot must equal the wanted one. Without an id, the occupant of the
// wanted slot must match the description. Both ways also need an occupant that can be read and can
// act.
std::int32_t InCharacterSlotAnswer(World& world, const ObjectSpecifier& resolved, std::int32_t slot) {
    if (resolved.objectId != NoObjectId) {
        if (world.FindCharacterSlot(resolved.objectId) != slot) {
            return 0;
        }
        MemberRead member(world, resolved.objectId, true);
        return member.Object() != nullptr && !CannotAct(*member.Object()) ? 1 : 0;
    }
    // The range is tested on the full 32-bit value, before the narrowing below: 65536 would
    // otherwise become slot 0.
    if (slot < 0 || slot >= CharacterSlotCount) {
        return 0;
    }
    MemberRead member(world, world.GetCharacterInSlotNoCheck(static_cast<std::int16_t>(slot)), true);
    return member.Object() != nullptr &&
                   member.Object()->GetIdentity()->Match(resolved, false, false, false) &&
                   !CannotAct(*member.Object())
               ? 1
               : 0;
}

std::int32_t PartyHasItemAnswer(World& world, const std::string& item) {
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        MemberRead member(world, world.GetPartyMemberId(index), true);
        // One unreadable member ends the search with 0, even if a later member carries the item. A
        // holder met earlier has already returned 1.
        if (member.Object() == nullptr) {
            return 0;
        }
        Creature* creature = member.AsCreature();
        // Either lookup suffices. A member that is not a creature is passed over and the search
        // goes on.
        if (creature != nullptr &&
            (creature->FindItem(item, 0, 0, 0) != -1 || creature->FindItemAnyCount(item, 0, 0) != -1)) {
            return 1;
        }
    }
    return 0;
}

// The identified bit of the item the first member that carries it holds; a
// member that cannot be read is passed over.
std::int32_t PartyHasIdentifiedItemAnswer(World& world, const std::string& item) {
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        MemberRead member(world, world.GetPartyMemberId(index), true);
        Creature* creature = member.AsCreature();
        if (creature == nullptr) {
            continue;
        }
        const std::int16_t slot = creature->FindItem(item, 0, 0, 0);
        if (slot != -1) {
            // The raw pointer is used only while member still holds the creature, so it must not
            // be kept beyond this pass.
            const ItemInstance* held = creature->GetItemSlots()[static_cast<std::size_t>(slot)].get();
            // The first holder found this way decides, and later members are not asked. Flags of
            // 0x3 give 1; flags of 0x2 give 0, even if the next member holds an identified one.
            return held != nullptr && (held->flags & 0x1) != 0 ? 1 : 0;
        }
        // Reached only when FindItem found nothing. A hit here counts as identified without a look
        // at item flags; the last argument is 1, where PartyHasItemAnswer passes 0.
        if (creature->FindItemAnyCount(item, 0, 1) != -1) {
            return 1;
        }
    }
    return 0;
}

// The units of the item the party carries; false (no count) when a member
// cannot be read.
bool PartyItemCount(World& world, const std::string& item, std::int32_t& count) {
    count = 0;
    const ResourceName name(item);
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        MemberRead member(world, world.GetPartyMemberId(index), true);
        if (member.Object() == nullptr) {
            // The count may already hold a partial sum at this point, so callers must ignore it
            // when the result is false.
            return false;
        }
        if (const Creature* creature = member.AsCreature(); creature != nullptr) {
            // Sums over the members: counts of 2, 0 and 3 give 5. Members that are not creatures
            // add nothing.
            count += creature->CountItemByName(name);
        }
    }
    return true;
}

}  // namespace

// The return value says whether the id belongs to this group, not whether the condition holds. For
// a foreign id the answer has still been set to 0.
bool StatusTriggerEvaluation::RunParty(std::int32_t& answer) {
    answer = 0;
    World* world = GetScriptWorld();
    switch (copy.id) {
        case PartySizeEqual:
        case PartySizeGreater:
        case PartySizeLess:
            if (world != nullptr) {
                answer = Compare(MemberOf(copy.id, PartySizeEqual, PartySizeGreater), world->GetPartySize(),
                                 copy.param);
            }
            return true;
        case PartyActiveCountEqual:
        case PartyActiveCountGreater:
        case PartyActiveCountLess:
            if (world != nullptr) {
                answer = Compare(MemberOf(copy.id, PartyActiveCountEqual, PartyActiveCountGreater),
                                 ActiveMemberCount(*world), copy.param);
            }
            return true;
        case InParty:
        case InPartyAnyState:
            // The specifier is resolved before InPartyAnswer sees it, because the helper chooses
            // its path by whether an object id is present.
            copy.object.Resolve(&self);
            if (world != nullptr) {
                answer = InPartyAnswer(*world, copy.object, copy.id == InPartyAnyState);
            }
            return true;
        case InCharacterSlot:
            copy.object.Resolve(&self);
            if (world != nullptr) {
                answer = InCharacterSlotAnswer(*world, copy.object, copy.param);
            }
            return true;
        case PartyHasItem:
            if (world != nullptr) {
                answer = PartyHasItemAnswer(*world, copy.firstString);
            }
            return true;
        case PartyHasIdentifiedItem:
            if (world != nullptr) {
                answer = PartyHasIdentifiedItemAnswer(*world, copy.firstString);
            }
            return true;
        case PartyItemCountEqual:
        case PartyItemCountGreater:
        case PartyItemCountLess: {
            std::int32_t count = 0;
            // When the count fails, the comparison is skipped and the answer stays 0, for the
            // less-than form too. Comparing a partial sum could make that form true by mistake.
            if (world != nullptr && PartyItemCount(*world, copy.firstString, count)) {
                answer =
                    Compare(MemberOf(copy.id, PartyItemCountEqual, PartyItemCountGreater), count, copy.param);
            }
            return true;
        }
        case CarriesItem:
        case CarriesItemFlagged: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            if (object != nullptr && object->GetObjectType() == CreatureTypeCode) {
                // The two ids run the same lookup and differ only in this last argument, 1 for
                // CarriesItemFlagged and 0 for CarriesItem.
                const std::int32_t lastFlag = copy.id == CarriesItemFlagged ? 1 : 0;
                answer =
                    static_cast<Creature*>(object)->FindItem(copy.firstString, 0, 1, lastFlag) != -1 ? 1 : 0;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace wf
