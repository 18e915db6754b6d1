// The stone kind (opcode 134): the creature loses its hit points, takes the
// stone state and colour, leaves party play and behaves as an object from
// then on. The rest of its effect pass does not run. Message kind 56 runs
// the same steps on the other peers; only the owner tells the peers and
// recolours.
#include <memory>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/death_notices.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_kinds.h"
#include "engine/name_check.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_value_messages.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script.h"
#include "scripts/script_action.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;
namespace Bit = EffectKindConstants::StateBit;

// Apply calls this only where the creature is owned. Each colour location gets the same stone
// colour twice: in the creature's override list and directly on the animation, so the recorded
// overrides and the drawn colours agree. An animation that can't be recoloured leaves both
// untouched.
void Recolour(Creature& target) {
    CreatureAnimation* animation = target.GetAnimation();
    if (animation == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "the creature has an animation", "it is not recoloured");
        return;
    }
    if (!animation->CanRecolour()) {
        return;
    }
    target.colourOverridesDirty = true;
    for (std::uint8_t location = 0; location < CreatureColourLocationCount; ++location) {
        target.currentStats.colorOverrides.AddTail(ColorOverride{location, C::StoneColour});
        static_cast<void>(animation->SetColour(location, C::StoneColour));
    }
}

// Swaps the dialogue and the script, then queues one action on the creature itself. The dialogue
// is looked up by script name; a name that fails the check gives way to the table's default.
// Without a world the old dialogue stays, but the script and the action still change.
void BecomeAnObject(Creature& target, World* world) {
    if (world != nullptr) {
        std::string fallback;
        world->PartyDialogueTable.GetDefault(fallback);
        const std::string& dialogue =
            world->PartyDialogueTable.Get(C::StoneDialogueColumn, target.GetScriptName());
        target.dialogueName = IsSafeResourceName(dialogue) ? ResourceName(dialogue) : ResourceName(fallback);
    }
    target.SetScript(C::StoneScriptLevel, Script::ConstructFromName(NameOf(C::StoneScriptName)));
    ScriptAction action = ScriptAction::Default;
    action.opcode = C::StoneActionOpcode;
    action.SetPoint(-1, -1);
    action.SetSecondInt(-1);
    SendGameMessage(std::make_unique<AddActionMessage>(action, target.id, target.id));
}

}  // namespace

int EffectKind134::Apply(Creature& target) {
    World* world = GetKindWorld();
    // Both answers are taken before anything changes. The time stamp further down must judge party
    // membership as it was on entry, whatever OnPartyMemberLost does to the party.
    const bool partyMember = PartySlotOfCreature(target) != -1;
    const bool owned = OwnsHere(target);
    if (partyMember && theApp != nullptr && theApp->gameScreen != nullptr) {
        theApp->gameScreen->OnPartyMemberLost(target.GetScriptName());
    }
    // In a session only the host begins the game over; outside one this game does it itself.
    if (world != nullptr && IsProtagonist(target) && (!InSession() || IsSessionHost())) {
        world->BeginGameOver();
    }
    if (InSession() && owned) {
        SendGameMessage(std::make_unique<ApplyEffect43Or134Message>(target.id, target.id, std::uint8_t{1}));
    }
    SendDeathNotices(target, sourceId, false);
    target.hitPoints = 0;
    // The bit goes into the base flags and the current stats alike, so neither disagrees with the
    // other.
    target.baseStateFlags |= Bit::Petrified;
    target.currentStats.stateFlags |= Bit::Petrified;
    target.fallenFlag = false;
    if (owned) {
        Recolour(target);
    }
    const ObjectSpecifier* identity = target.GetIdentity();
    // Works on a copy so that only the general class changes and the other identity fields
    // survive. The base identity is written separately below.
    ObjectSpecifier changed = identity != nullptr ? *identity : ObjectSpecifier();
    changed.general = C::StoneGeneral;
    target.SetIdentity(changed, 0, 0);
    target.baseIdentity.general = C::StoneGeneral;
    // The protagonist turns to stone but keeps its own script and dialogue.
    if (!IsProtagonist(target)) {
        BecomeAnObject(target, world);
    }
    if (!partyMember && (target.creatureFlags & 0x2) != 0 && world != nullptr) {
        target.lastChangeTime = world->clock.GetTime();
    }
    // Sent by the owner alone, and only for a creature the area's map counts as a viewer.
    if (target.area != nullptr && target.area->visibilityMap.IsViewer(target.id) != 0 && owned) {
        SendGameMessage(std::make_unique<SetVisionSourceMessage>(target.id, target.id, std::uint8_t{0}));
    }
    target.PrepareForDeath(0);
    target.SetCurrentAction(ScriptAction::Default);
    target.HaltMovement();
    RefreshPortraitAndState(target);
    finished = 1;
    // The summoning kinds answer 1; the 0 here is what stops the rest of the pass.
    return 0;
}

}  // namespace wf
