// The looks of a party member's parts as its animation shows them: the body
// look, the head and off-hand part looks and the two weapon looks that the
// equipped items put on (ItemInstance::Equip).
#include <string>

#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/name_check.h"
#include "party/world_party_support.h"

namespace wf {

namespace {

// The animation of the member at the party-order index, read under the
// caller's access; null when there is none.
const CreatureAnimation* MemberAnimation(const ObjectReadAccess& access) {
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return nullptr;
    }
    return static_cast<const Creature*>(access.Object())->GetAnimation();
}

const CreatureAnimation::PartLook* CodedLook(const CreatureAnimation& animation, MemberPart part) {
    switch (part) {
        case MemberPart::Head:
            return &animation.GetSlot6Look();
        case MemberPart::OffHandPart:
            return &animation.GetSlot9Look();
        case MemberPart::Weapon:
            return &animation.GetWeaponLook(false);
        case MemberPart::OffHandWeapon:
            return &animation.GetWeaponLook(true);
        case MemberPart::Body:
            break;
    }
    return nullptr;
}

bool IsKnownPart(std::uint8_t code) {
    switch (static_cast<MemberPart>(code)) {
        case MemberPart::Body:
        case MemberPart::Head:
        case MemberPart::OffHandPart:
        case MemberPart::Weapon:
        case MemberPart::OffHandWeapon:
            return true;
    }
    return false;
}

}  // namespace

ResourceName World::GetMemberPartText(std::int16_t partyIndex, std::uint8_t partCode) {
    const ObjectReadAccess access(&objectTable, GetPartyMemberId(partyIndex));
    const CreatureAnimation* animation = MemberAnimation(access);
    if (animation == nullptr || !IsKnownPart(partCode)) {
        return ResourceName(UnknownMemberPartName);
    }
    const auto part = static_cast<MemberPart>(partCode);
    if (part == MemberPart::Body) {
        return ResourceName(std::string(1, animation->GetSlot1Look()));
    }
    // A look code longer than a name keeps its first eight characters; one
    // that could not name a resource is no answer.
    const std::string code = CodedLook(*animation, part)->code.substr(0, 8);
    if (!IsSafeResourceName(code)) {
        return ResourceName(UnknownMemberPartName);
    }
    return ResourceName(code);
}

std::int32_t World::GetMemberPartValue(std::int16_t partyIndex, std::uint8_t partCode) {
    const ObjectReadAccess access(&objectTable, GetPartyMemberId(partyIndex));
    const CreatureAnimation* animation = MemberAnimation(access);
    if (animation == nullptr || !IsKnownPart(partCode)) {
        return 0;
    }
    const auto part = static_cast<MemberPart>(partCode);
    if (part == MemberPart::Body) {
        const char look = animation->GetSlot1Look();
        return look >= '0' && look <= '9' ? look - '0' : 0;
    }
    return CodedLook(*animation, part)->colours[0];
}

}  // namespace wf
