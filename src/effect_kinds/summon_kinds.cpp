// The summoning kinds: 67 summons one creature named by the effect, 127 a
// group from a summoning table, 167 the same within the party's limit of
// summoned allies, and 68 takes a summoned creature away when its time is up.
#include <memory>
#include <string>

#include "area/area.h"
#include "area_objects/visual_effect.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;

// Used for the local visual effect and for the message, so the peers show it at the same height.
constexpr std::int16_t VisualEffectHeight = 32;

// Kind 67's side by param2, judged on the summoner's live allegiance.
void ChooseSingleSide(Creature& creature, std::uint32_t side, std::uint8_t allegiance) {
    // Sides 0, 1 and 3 follow the summoner, and 5 takes the opposite. Other values, 2 and 4 among
    // them, leave the side from the creature's file. An allegiance between the two limits also
    // changes nothing.
    switch (side) {
        case 0:
        case 1:
        case 3:
            if (allegiance <= C::AllegianceFriendlyLimit) {
                creature.record.stat43 = 0;
                if (World* world = GetKindWorld(); world != nullptr) {
                    static_cast<void>(world->AddAlly(creature.id));
                }
                GiveSummonedSide(creature, C::AllegianceAlly);
            } else if (allegiance >= C::AllegianceHostileLimit) {
                GiveSummonedSide(creature, C::AllegianceEnemy);
            }
            break;
        case 5:
            // Side 5 gives the ally allegiance without AddAlly and without clearing stat43, unlike
            // the cases above.
            if (allegiance >= C::AllegianceHostileLimit) {
                GiveSummonedSide(creature, C::AllegianceAlly);
            } else if (allegiance <= C::AllegianceFriendlyLimit) {
                GiveSummonedSide(creature, C::AllegianceEnemy);
            }
            break;
        default:
            break;
    }
}

}  // namespace

int SummonOneAtTarget(Effect& effect, ScriptableObject& summoner) {
    // The effect stays unfinished, so it can still summon once the summoner stands in an area.
    if (summoner.area == nullptr) {
        return 1;
    }
    auto* creatureSummoner = dynamic_cast<Creature*>(&summoner);
    World* world = GetKindWorld();
    // Only a summoner in the party is held to the limit. Finishing the effect here keeps it from
    // asking again at each pass; the text needs a creature to show it.
    if (world != nullptr && world->PartySlotOf(summoner.id) != -1 &&
        world->CountSummonedAllies() >= C::SummonedAllyLimit) {
        if (creatureSummoner != nullptr) {
            creatureSummoner->AddAction(C::TextDisplayActionCode, 0, 0, 0, -1, 0, C::SummonLimitText);
        }
        effect.finished = 1;
        return 1;
    }
    const std::uint32_t side = Param2Of(effect);
    const ObjectSpecifier* identity = summoner.GetIdentity();
    // A summoner without an identity counts as allegiance 0, the lowest value.
    const std::uint8_t allegiance = identity != nullptr ? identity->allegiance : 0;
    SummonPlacement placement;
    placement.creatureFile = effect.body.ReadName(EffectBodyField::Resource);
    // Sides 3 and 4 start the search at the summoner's own position. For 4 that is the only
    // influence, as it sets no allegiance.
    placement.start = side == 3 || side == 4 ? summoner.position : effect.GetTargetPoint();
    // The free cell is sized by the summoner, not by the newcomer. A summoner that is no creature,
    // or has no animation, leaves the footprint 0, which makes the placement use the new
    // creature's size.
    if (creatureSummoner != nullptr) {
        if (creatureSummoner->GetAnimation() == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "the summoner has an animation",
                            "the creature's own footprint");
        } else {
            placement.footprint = creatureSummoner->GetFootprintSize();
        }
    }
    // Captures copies, so the side is judged by the summoner's allegiance as read above.
    placement.chooseSide = [side, allegiance](Creature& creature) {
        ChooseSingleSide(creature, side, allegiance);
    };
    placement.arrivalSequence = true;
    if (SummonOneCreature(effect, summoner, placement).id == NoObjectId) {
        return 1;  // tried again at the next pass
    }
    effect.finished = 1;
    return 1;
}

int EffectKind67::Apply(Creature& target) {
    return SummonOneAtTarget(*this, target);
}

// The feedback appears only when param1 is exactly 1.
void EffectKind67::FeedbackMember(Creature& target) {
    if (Param1Of(*this) == 1) {
        Effect::ShowOpcodeFeedback(target);
    }
}

int EffectKind127::Apply(Creature& target) {
    return SummonCreatures(*this, target);
}

int EffectKind167::Apply(Creature& target) {
    return SummonCreaturesWithPartyLimit(*this, target);
}

int EffectKind68::Apply(Creature& target) {
    // A creature that has joined the party stays; the effect just ends without removing it.
    if (PartySlotOfCreature(target) != -1) {
        finished = 1;
        return 1;
    }
    // Outside any area nothing can be shown, so the effect stays unfinished and the removal waits
    // until the creature is in one.
    if (target.area == nullptr) {
        return 1;
    }
    // A missing or unusable name falls back to the default visual, so the departure is always
    // given one.
    ResourceName visual = body.ReadName(EffectBodyField::Resource);
    if (visual.IsEmpty() || !IsSafeResourceName(visual.View())) {
        visual = NameOf(C::DefaultUnsummonVisual);
    }
    const platform::Point place = target.position;
    static_cast<void>(CreateVisualEffect(std::string(visual.View()), target.area, &place, target.id, &place,
                                         VisualEffectHeight, 0, -1));
    SendGameMessage(std::make_unique<CreateVisualEffectMessage>(
        target.id, target.id, visual, std::string(target.area->GetNameString().View()), place, place,
        VisualEffectHeight));
    WriteDebugLogLine("creature %d: its summoning is over", target.id);
    // Only marks the creature. It is not destroyed here, so the object stays valid while this call
    // finishes.
    target.removalPending = true;
    finished = 1;
    return 1;
}

}  // namespace wf
