// The button and casting-block kinds, the kinds that make a creature cast
// and the kinds that only end: 144 blocks one action button and 279 lifts
// the block; 145 blocks one type of spellcasting; 146 and 148 make the
// target cast a spell at itself or at a point; 147 teaches a spell by chance
// and rewards the party; 149 and 150 end at once; 152
// plays a movie.
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_kinds.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "messages/action_path_messages.h"
#include "messages/dialogue_request_messages.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "resources/spell_file_ref.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_action.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;

// True when the creature's second remembered specifier has one of the
// classes (a multi-class creature counts for each of its classes).
template <std::size_t Count>
bool HasOneOf(const Creature& creature, const std::uint8_t (&classes)[Count]) {
    for (const std::uint8_t classCode : classes) {
        if (creature.secondStoredSpecifier.HasClass(classCode, true)) {
            return true;
        }
    }
    return false;
}

// Gives the record screen the text to show, when it is the active screen.
void SetRecordScreenText(std::int32_t textId) {
    if (theApp == nullptr) {
        return;
    }
    auto* screen = dynamic_cast<CharacterRecordScreen*>(theApp->GetScreenObject5());
    // The screen object exists even while another screen is shown, so the type check alone is not
    // enough. The text is stored only when this very object is the active screen; otherwise it is
    // dropped.
    if (screen != nullptr && theApp->activeScreen.Get() == screen) {
        screen->pendingTextId.store(textId);
    }
}

}  // namespace

// Sets a flag in the current block, which is rebuilt at every pass, so the effect leaves itself
// unfinished and sets the flag again each time it is applied. The button number is unsigned: a
// parameter of -1 reads as a huge number, fails the range check and changes nothing.
int EffectKind144::Apply(Creature& target) {
    const std::uint32_t button = Param2Of(*this);
    if (button < C::ButtonCount) {
        target.currentStats.actionBarFlags[button] = 1;
    }
    return 1;
}

int EffectKind279::Apply(Creature& target) {
    constexpr std::uint16_t BlockOpcode = 144;
    const std::uint32_t button = Param2Of(*this);
    if (button >= C::ButtonCount) {
        return 1;
    }
    target.currentStats.actionBarFlags[button] = 0;
    // Clearing the flag alone would not last, because a 144 effect still held for this button
    // would set it again when next applied. Effects for other buttons stay.
    RemoveFromBothLists(target, BlockOpcode, static_cast<std::int32_t>(button), true,
                        body.ReadName(EffectBodyField::Resource));
    finished = 1;
    return 1;
}

int EffectKind145::Apply(Creature& target) {
    const std::uint32_t type = Param2Of(*this);
    // The type indexes both extraFlags and CastingTypeLists below, so this one check guards both.
    if (type >= C::CastingTypeCount) {
        return 1;
    }
    target.currentStats.extraFlags[type] = 1;
    // The feedback and the record screen's text belong to the first pass only. Later passes renew
    // just the flag and the casting block, so a lasting effect does not repeat its message.
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        World* world = GetKindWorld();
        const bool partyMember = PartySlotOfCreature(target) != -1;
        if (world != nullptr && partyMember) {
            if (type == 0 && HasOneOf(target, C::CastingType0Classes)) {
                world->ShowPartyFeedback(C::CastingType0Feedback, target.id);
                SetRecordScreenText(EffectKindConstants::CastingType0ScreenText);
            } else if (type == 1 && HasOneOf(target, C::CastingType1Classes)) {
                world->ShowPartyFeedback(C::CastingType1Feedback, target.id);
                SetRecordScreenText(EffectKindConstants::CastingType1ScreenText);
            }
        }
    }
    // Stands outside the first-pass branch because the block has to be applied again at every
    // pass, for creatures outside the party too.
    target.ApplyCastingBlock(NameOf(C::CastingTypeLists[type]), 1);
    return 1;
}

// Param2 picks the route: nonzero sends a cast request for the target, zero sends an override
// action that also carries param1. Either way the spell is cast through a message and not within
// this call.
int EffectKind146::Apply(Creature& target) {
    // An effect without a source counts as coming from the target itself, so both messages below
    // carry a real sender id.
    if (sourceId == -1) {
        sourceId = target.id;
    }
    const ResourceName spell = body.ReadName(EffectBodyField::Resource);
    if (Param2Of(*this) != 0) {
        // A creature in no area cannot cast, so the effect is kept unfinished instead of being
        // used up.
        if (target.area == nullptr) {
            finished = 0;
            return 1;
        }
        auto request = std::make_unique<CastSpellRequestMessage>(sourceId, target.id);
        request->spell = std::string(spell.View());
        request->casterTargetId = target.id;
        SendGameMessage(std::move(request));
        finished = 1;
        return 1;
    }
    ScriptAction action = ScriptAction::Default;
    action.opcode = C::CastAtObjectAction;
    if (const ObjectSpecifier* identity = target.GetIdentity()) {
        action.SetSecondObject(*identity);
    }
    action.SetFirstString(spell.View());
    action.SetFirstInt(Param1Of(*this));
    SendGameMessage(std::make_unique<OverrideActionMessage>(action, sourceId, target.id));
    finished = 1;
    return 1;
}

int EffectKind147::Apply(Creature& target) {
    // Set before any check, so each early return below also ends the effect: there is one attempt,
    // whether it succeeds or not.
    finished = 1;
    World* world = GetKindWorld();
    const ResourceName name = body.ReadName(EffectBodyField::Resource);
    if (world == nullptr || name.IsEmpty() || !IsSafeResourceName(name.View())) {
        return 1;
    }
    std::int32_t chance =
        world->AbilityTable.GetInt(platform::Point{C::LearningChanceColumn, target.alternativeStats.stat38});
    // An easy difficulty (a negative modifier, the session's copy in a
    // session) makes nearly every spell learnable.
    std::int32_t roll = static_cast<std::int32_t>((std::int64_t{Random()} * 100) >> 15);
    // The shift turns the random number into a percentage: 16384 gives 1638400 >> 15 = 50. A roll
    // forced to 1 still fails when the chance ends up at 0 or below.
    if (rules::GetDifficultyModifier() < 0) {
        roll = 1;
    }
    SpellFileRef spell;
    spell.SetResource(name, 0, 1);
    if (spell.GetResource() == nullptr) {
        return 1;
    }
    const std::int16_t level = spell.GetLevel();
    const std::uint32_t kit = target.GetKitBits() & 0xFFFF;
    // A specialist gains the bonus for a spell of the kit's own school and loses the same amount
    // for any other school. Without a specialist kit the table's chance stands.
    if (kit != C::NoSpecialistKit) {
        chance += RulesTables::KitBitToIndex(kit) == spell.GetSchool() ? C::SchoolChanceBonus
                                                                       : -C::SchoolChanceBonus;
    }
    // A tie succeeds: a chance of 50 learns the spell on a roll of 50 and fails on 51.
    if (chance < roll) {
        return 1;
    }
    // Spell levels count from 1 but the known-spell lists from 0, so a level 3 spell is passed as
    // 2. The reward table below is read with the same shift.
    switch (spell.GetSpellType()) {
        case 1:
            static_cast<void>(target.AddKnownSpellType1(name, level - 1));
            break;
        case 2:
            static_cast<void>(target.AddKnownSpellType2(name, level - 1));
            break;
        default:
            static_cast<void>(target.AddKnownSpellOther(name, level - 1));
            break;
    }
    const ObjectSpecifier* identity = target.GetIdentity();
    if (identity != nullptr && identity->allegiance <= EffectKindConstants::PartySideLimit) {
        const std::int32_t reward = world->SpellRewardTable.GetInt(platform::Point{level - 1, 0});
        // A cell below 0 would hand out nearly four thousand million.
        if (reward > 0) {
            world->GrantPartyShare(static_cast<std::uint32_t>(reward));
        }
    }
    return 1;
}

int EffectKind148::Apply(Creature& target) {
    const ResourceName spell = body.ReadName(EffectBodyField::Resource);
    const platform::Point point = GetTargetPoint();
    // The nonzero branch has the target cast directly within this call; the zero branch sends an
    // override action holding the spell, param1 and the point.
    if (Param2Of(*this) != 0) {
        static_cast<void>(target.CastSpellAtPoint(spell, point, 1, -1, nullptr, 1));
    } else {
        ScriptAction action = ScriptAction::Default;
        action.opcode = C::CastAtPointAction;
        action.SetFirstString(spell.View());
        action.SetFirstInt(Param1Of(*this));
        action.SetPoint(point.x, point.y);
        SendGameMessage(std::make_unique<OverrideActionMessage>(action, sourceId, target.id));
    }
    finished = 1;
    return 1;
}

int EffectKind149::Apply(Creature& /*target*/) {
    finished = 1;
    return 1;
}

int EffectKind150::Apply(Creature& /*target*/) {
    finished = 1;
    return 1;
}

int EffectKind152::Apply(Creature& /*target*/) {
    finished = 1;
    const ResourceName movie = body.ReadName(EffectBodyField::Resource);
    // The order matters: the name is checked before it is looked up, and theApp is tested before
    // its resource index is used.
    if (movie.IsEmpty() || !IsSafeResourceName(movie.View()) || theApp == nullptr ||
        theApp->GetResourceIndex().Exists(movie, C::MovieResourceType, 1) == 0) {
        return 1;
    }
    // Without a game screen the movie is skipped for good, since the effect is already marked
    // finished.
    if (theApp->gameScreen != nullptr) {
        theApp->gameScreen->OpenNamedScreen(movie, 0, 1);
    }
    return 1;
}

}  // namespace wf
