// The familiar kinds: 192 gives the protagonist its familiar (a companion
// creature from the familiar name pools, with a bonus for the protagonist
// and two effects that watch the familiar), 195 strikes the protagonist once
// the familiar is gone. 196, which keeps the World's familiar flag, lives
// with the list kinds.
#include <memory>
#include <string>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/visual_effect.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "messages/action_effect_messages.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;

// A new effect of the opcode and values from the source, sent to the target
// (the message's second id is `messageSecondId`).
void SendNewEffect(std::uint16_t opcode, std::int32_t param1, std::uint32_t param2, std::uint32_t timing,
                   const AreaObject& source, std::int32_t sourceId, std::int32_t targetId,
                   std::int32_t messageSecondId) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::int32_t>(EffectRecordField::Param1, param1);
    record.Write<std::uint32_t>(EffectRecordField::Param2, param2);
    record.Write<std::uint16_t>(EffectRecordField::Timing, static_cast<std::uint16_t>(timing));
    if (std::unique_ptr<Effect> effect = CreateEffect(record, source.position, sourceId, {-1, -1}, -1)) {
        SendGameMessage(std::make_unique<AddEffectMessage>(std::move(effect), messageSecondId, targetId));
    }
}

// A text over the creature without a speaker.
void ShowTextOver(Creature& creature, std::int32_t textId) {
    creature.DisplayStringLine(-1, textId, EffectFeedbackTextColour, EffectFeedbackTextColour);
}

// The familiar placed on the free cell nearest the effect's target point
// (for the caster's footprint), facing a random way, with its arrival
// visual; the landing point goes back into the effect.
void PlaceFamiliar(Effect& effect, Creature& caster, Creature& familiar, Area& area) {
    if (caster.GetAnimation() == nullptr) {
        ReportWarning(__LINE__, __FILE__, "caster.GetAnimation() != nullptr", "the caster has no animation");
    }
    const std::uint8_t footprint = caster.GetFootprintSize();
    const platform::Point aim = effect.GetTargetPoint();
    const std::int32_t startX = aim.x / SearchCellWidth;
    const std::int32_t startY = aim.y / SearchCellHeight;
    CellPoint cell{startX, startY};
    static_cast<void>(area.searchMap.FindFreeSpot(&cell, startX, startY, caster.GetLineOfSightTable().data(),
                                                  footprint, -1));
    const platform::Point place{cell.x * SearchCellWidth, cell.y * SearchCellHeight};
    effect.SetTargetPoint(place);
    familiar.AddToArea(&area, &place, 0, NewCreatureListChoice(familiar));
    familiar.SetFacing(static_cast<std::int16_t>((Random() * 16) >> 15));
    const ResourceName visual = NameOf(C::FamiliarArrivalVisual);
    static_cast<void>(CreateVisualEffect(std::string(visual.View()), &area, &place, -1, nullptr, 0, 0, -1));
    SendGameMessage(std::make_unique<CreateVisualEffectMessage>(
        caster.id, caster.id, visual, std::string(area.GetNameString().View()), place, place, 0));
}

}  // namespace

int EffectKind192::Apply(Creature& target) {
    Area* area = target.area;
    World* world = GetKindWorld();
    if (area == nullptr || world == nullptr) {
        return 1;
    }
    if (target.id != world->GetCharacterInSlotNoCheck(0)) {
        ShowTextOver(target, C::NotTheProtagonistText);
        finished = 1;
        return 1;
    }
    if (world->familiarPresent != 0) {
        ShowTextOver(target, C::FamiliarPresentText);
        finished = 1;
        return 1;
    }
    const ObjectSpecifier* identity = target.GetIdentity();
    const ObjectSpecifier caster = identity != nullptr ? *identity : ObjectSpecifier();
    const std::uint8_t level = target.currentStats.GetLevelForNineLevelTable(caster.classCode);
    // The name is taken out of its pool only once its creature is made, so
    // that a failed build leaves the pools as they were.
    const World::FamiliarNameChoice choice = world->ChooseFamiliarName(level, caster.alignment);
    if (choice.name.IsEmpty()) {
        ReportAssertion(__LINE__, __FILE__, "!name.IsEmpty()", "no familiar name for the caster");
    }
    Creature* familiar = BuildCreatureFromFile(choice.name);
    if (familiar == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "familiar != nullptr", "the familiar could not be built");
        return 0;
    }
    const std::int32_t familiarId = familiar->id;
    std::int16_t familiarHitPoints = 0;
    {
        ObjectWriteAccess access(familiarId);
        if (!access.Ok() || access.Object() != familiar) {
            access.Release();
            ReportAssertion(__LINE__, __FILE__, "access.Ok()", "the new familiar could not be held");
            // It never joined nor entered an area: it leaves the object
            // table, and its name stays in the pool for the next try.
            static_cast<void>(EndAreaObject(*familiar));
            return 0;
        }
        world->TakeChosenFamiliarName(choice);
        // Set here, not first by the familiar's watch effect: a second
        // familiar effect in the same pass is refused.
        world->familiarPresent = 1;
        static_cast<void>(world->AddCompanion(familiarId));
        familiar->UpdateAfterCompanionJoin();
        GiveSummonedSide(*familiar, C::CompanionAllegiance);
        PlaceFamiliar(*this, target, *familiar, *area);
        familiarHitPoints = familiar->hitPoints;
    }
    const std::int32_t half = familiarHitPoints / 2;
    SendNewEffect(18, half, 0, EffectTiming::Held, target, target.id, target.id, target.id);
    SendNewEffect(195, -half, C::FamiliarDrainParam2, C::FamiliarWatchTiming, *familiar, target.id,
                  familiarId, target.id);
    SendNewEffect(268, 0, 0, EffectTiming::Held, *familiar, target.id, familiarId, target.id);
    SendNewEffect(196, 0, 0, C::FamiliarWatchTiming, *familiar, target.id, familiarId, target.id);
    finished = 1;
    return 1;
}

int EffectKind195::Apply(Creature& target) {
    if (target.IsAlive()) {
        finished = 0;
        return 1;
    }
    finished = 1;
    World* world = GetKindWorld();
    if (world == nullptr) {
        return 1;
    }
    const std::int32_t protagonistId = world->GetCharacterInSlotNoCheck(0);
    AreaObject* object = nullptr;
    if (world->objectTable.GetForRead(protagonistId, ThreadClass::Game, &object, -1) !=
        ObjectTableResult::Ok) {
        return 1;
    }
    if (auto* protagonist = dynamic_cast<Creature*>(object)) {
        protagonist->DisplayStringLine(protagonist->GetNameRef(), C::FamiliarLostText,
                                       EffectFeedbackTextColour, EffectFeedbackTextColour);
        const std::int32_t amount = Param1Of(*this);
        const std::uint32_t timing = GetTiming();
        SendNewEffect(10, -1, 0, timing, target, target.id, protagonistId, target.id);
        SendNewEffect(18, amount, 0, timing, target, target.id, protagonistId, target.id);
        SendNewEffect(12, -amount, 0, timing, target, target.id, protagonistId, target.id);
    }
    static_cast<void>(world->objectTable.ReleaseRead(protagonistId, ThreadClass::Game, -1));
    return 1;
}

}  // namespace wf
