// The allegiance change kind (opcodes 5 and 241): the target takes the side
// of the effect's source, remembered in the effect's two private words (the
// dice words, saved with the body) so that the side holds after the source
// has gone; its two stored specifiers follow, and state bit 0x2000 marks it.
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

// Holds -1 until a side has been found, then the side as a value from 0 to 255.
constexpr std::size_t RememberedAllegianceWord = B::DiceCount;
constexpr std::size_t PartyFlagWord = B::DiceSides;
// Added to a type to suppress its feedback line: 1003 changes allegiance as type 3 does but posts
// nothing.
constexpr std::uint32_t QuietTypes = 1000;
constexpr std::uint32_t HighestType = 5;

// Without a world nobody counts as a party member.
bool IsPartyMember(std::int32_t objectId) {
    const World* world = GetEffectWorld();
    return world != nullptr && world->PartySlotOf(objectId) != -1;
}

ObjectSpecifier AllegianceOnly(std::uint8_t allegiance) {
    ObjectSpecifier specifier;
    specifier.allegiance = allegiance;
    return specifier;
}

// The default values stand for a source that cannot be read: allegiance 0 is later replaced by the
// type's default, and hasOpposite keeps the second specifier from being written.
struct NewSide {
    std::uint8_t allegiance = 0;
    std::int32_t partyFlag = 0;
    bool hasOpposite = false;
    ObjectSpecifier opposite;
};

// A remembered side wins over the source, which is looked up only while the word is still -1.
NewSide FindNewSide(const Effect& effect, const Creature& target) {
    NewSide side;
    const std::int32_t remembered = effect.body.Read<std::int32_t>(RememberedAllegianceWord);
    // Compared as a full 32-bit value before narrowing, so a remembered allegiance of 255 is not
    // mistaken for -1.
    if (remembered != -1) {
        side.allegiance = static_cast<std::uint8_t>(remembered);
        side.partyFlag = effect.body.Read<std::int32_t>(PartyFlagWord);
        side.hasOpposite = true;
        // Only the allegiance byte was remembered, so the opposite is derived from it alone; the
        // lookup below uses the source's whole identity.
        side.opposite = AllegianceOnly(side.allegiance).MakeOpposing();
        return side;
    }
    if (effect.sourceId == NoObjectId) {
        return side;
    }
    ObjectReadAccess access(effect.sourceId);
    if (!access.Ok()) {
        return side;
    }
    const ObjectSpecifier* sourceIdentity = access.Object()->GetIdentity();
    if (sourceIdentity == nullptr) {
        return side;
    }
    // The source's exact allegiance is not copied. Above the limit it becomes the one hostile
    // value; otherwise it stays 0, for Apply to replace by type.
    if (sourceIdentity->allegiance > C::PartySideLimit) {
        side.allegiance = C::HostileSourceAllegiance;
    }
    side.hasOpposite = true;
    side.opposite = sourceIdentity->MakeOpposing();
    side.partyFlag = IsPartyMember(target.id) && IsPartyMember(effect.sourceId) ? 1 : 0;
    return side;
}

}  // namespace

// Has to run before the first Apply, since any word other than -1 would be taken for a remembered
// side.
void EffectKind5::AdmissionMember(Creature& /*target*/) {
    body.Write<std::int32_t>(RememberedAllegianceWord, -1);
    body.Write<std::int32_t>(PartyFlagWord, -1);
}

int EffectKind5::Apply(Creature& target) {
    // A working copy: only its allegiance is changed before SetIdentity, so the other fields keep
    // their values.
    ObjectSpecifier identity = *target.GetIdentity();
    const std::int32_t wantedGeneral = Param1Of(*this);
    // A nonzero param1 limits the effect to creatures of that general value; on others it changes
    // nothing, not even its own words.
    if (wantedGeneral != 0 && wantedGeneral != identity.general) {
        return 1;
    }
    if (IsFirstPass(*this)) {
        target.TakeNewOrders(1);
        ClearFirstPass(*this);
    }
    NewSide side = FindNewSide(*this, target);
    // Stores the side before the type's substitution. A party-side source is kept as 0, and each
    // pass turns that 0 into the default again.
    body.Write<std::int32_t>(RememberedAllegianceWord, side.allegiance);
    body.Write<std::int32_t>(PartyFlagWord, side.partyFlag);

    std::uint32_t type = Param2Of(*this);
    if (type >= QuietTypes) {
        type -= QuietTypes;
    }
    const bool permanent = IsPermanentTiming(*this);
    // A type still above 5, such as 1007 reduced to 7, skips the allegiance change but gets the
    // state bit below.
    if (type <= HighestType) {
        std::uint8_t allegiance = side.allegiance;
        // The temporary types 1, 3 and 4 set the second specifier to the side
        // opposite the source's, unless source and target are both the party's.
        const bool opposes =
            !permanent && side.partyFlag == 0 && !IsPartyMember(target.id) && side.hasOpposite;
        switch (type) {
            case 0:
            case 1:
                if (allegiance == 0) {
                    allegiance = C::FirstDefaultAllegiance;
                } else if (allegiance == C::HostileSourceAllegiance) {
                    allegiance = C::HostileSourceReplacement;
                }
                // A permanent change writes the new side itself into the second specifier, not the
                // opposite one, and ends the effect.
                if (permanent) {
                    target.secondStoredSpecifier.allegiance = allegiance;
                    finished = 1;
                } else if (type == 0) {
                    finished = 0;
                } else if (opposes) {
                    target.secondStoredSpecifier.allegiance = side.opposite.allegiance;
                    finished = 0;
                }
                break;
            case 2:
            case 3:
            case 4:
                if (allegiance == 0) {
                    allegiance = C::SecondDefaultAllegiance;
                }
                if (permanent) {
                    target.secondStoredSpecifier.allegiance = allegiance;
                    finished = 1;
                } else if (type == 2) {
                    finished = 0;
                } else if (opposes) {
                    target.secondStoredSpecifier.allegiance = side.opposite.allegiance;
                    finished = 0;
                }
                break;
            // Only type 5 gets here, given the range check above. It ignores the side found and
            // makes the target hostile whatever the source is.
            default:
                WriteDerivedField(target.currentStats, C::DerivedOffset::AllegianceForcedFlag, 1);
                allegiance = C::HostileSourceAllegiance;
                if (permanent) {
                    target.secondStoredSpecifier.allegiance = allegiance;
                    finished = 1;
                } else {
                    finished = 0;
                }
                break;
        }
        identity.allegiance = allegiance;
        target.SetIdentity(identity, 0, 0);
        target.firstStoredSpecifier.allegiance = allegiance;
    }
    // The current flag is set on every matching pass; the base flag only for a permanent change,
    // which finishes and so must leave the mark behind.
    target.currentStats.stateFlags |= C::StateBit::Charmed;
    if (permanent) {
        target.baseStateFlags |= C::StateBit::Charmed;
    }
    return 1;
}

// Repeats Apply's general test so that an unaffected creature gets no line. Type is tested without
// subtracting 1000, which is what silences the quiet types. Types 0, 1 and 5 keep the first text.
void EffectKind5::FeedbackMember(Creature& target) {
    const std::int32_t wantedGeneral = Param1Of(*this);
    const std::uint32_t type = Param2Of(*this);
    if ((wantedGeneral != 0 && wantedGeneral != target.GetIdentity()->general) || type >= QuietTypes) {
        return;
    }
    std::int32_t textId = C::TextId::Charmed;
    if (type == 2 || type == 3) {
        textId = C::TextId::Dominated;
    } else if (type == 4) {
        textId = C::TextId::Controlled;
    } else if (type > HighestType) {
        return;
    }
    PostKindFeedbackLine(target, textId);
}

}  // namespace wf
