// Effects aimed at a polygon region: carried out at once by opcode, then
// deleted (a region keeps no effects).
#include <algorithm>
#include <memory>
#include <new>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_file_ref.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "game_screens/game_screen.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf {

namespace {

// The opcodes a region answers.
constexpr std::uint32_t SummonOneOpcode = 67;
constexpr std::uint32_t SummonListedOpcode = 127;
constexpr std::uint32_t CastAtTargetOpcode = 146;
constexpr std::uint32_t DetectTrapsOpcode = 150;
constexpr std::uint32_t EffectFromFileOpcode = 177;
// The summoned creature: its expiry effect, the sides it may take, the
// sequence it appears with and the list its expiry joins.
constexpr std::uint16_t SummonExpiryOpcode = 68;
constexpr std::uint16_t SummonExpiryTiming = 1;
constexpr std::uint8_t SummonedAllyAllegiance = 4;
constexpr std::uint8_t SummonedEnemyAllegiance = 255;
constexpr std::int16_t AppearingSequence = StandSequence;
constexpr std::uint8_t ExpiryListSelector = 1;
constexpr std::uint32_t LyingStateBit = 0x800;
// The action the effect's source carries out to cast the named spell.
constexpr std::int16_t CastSpellActionOpcode = 113;
// The found-trap feedback line, its colour and the game screen's standard
// message colour value.
constexpr std::int32_t TrapFoundTextRef = 16519;
constexpr std::uint32_t TrapFoundTextColour = 0xD7C8A0;
constexpr std::uint32_t StandardMessageColourValue = 0xFFFFFF;
constexpr std::uint32_t TrapFeedbackBit = 0x10;
// The pause when a trap is found: the option bit and the reason shown.
constexpr std::uint32_t PauseOnTrapBit = 0x400;
constexpr std::int32_t TrapFoundPauseReason = 58225;

void Send(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr && message != nullptr) {
        (void)theApp->messageQueue.Send(std::move(message));
    }
}

std::uint32_t Opcode(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(EffectBodyField::Opcode);
}

}  // namespace

void PolygonRegion::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                              std::int32_t arg4) {
    if (effect == nullptr) {
        return;
    }
    switch (Opcode(*effect)) {
        case EffectFromFileOpcode:
            AddEffectFromFile(*effect, listSelector, arg3, arg4);
            break;
        case DetectTrapsOpcode:
            DetectTrap();
            break;
        case CastAtTargetOpcode:
            CastAtRegion(*effect);
            break;
        case SummonListedOpcode:
            SummonCreatures(*effect, *this);
            break;
        case SummonOneOpcode:
            SummonCreature(*effect);
            break;
        default:
            break;  // other effects do nothing to a region
    }
    // The effect goes with the unique pointer.
}

void PolygonRegion::AddEffectFromFile(const Effect& effect, std::uint8_t listSelector, std::int32_t arg3,
                                      std::int32_t arg4) {
    if (effect.body.Read<std::uint32_t>(EffectBodyField::Param1) != 0) {
        return;
    }
    std::unique_ptr<Effect> stored =
        EffectFileRef(effect.body.ReadName(EffectBodyField::Resource)).CreateEffect();
    if (stored == nullptr) {
        return;
    }
    // An effect file that names another effect file goes no deeper.
    if (Opcode(*stored) == EffectFromFileOpcode) {
        ReportWarning(__LINE__, __FILE__, "nested effect file",
                      "an effect file that loads an effect file is ignored");
        return;
    }
    for (const std::size_t field :
         {EffectBodyField::SourcePoint, EffectBodyField::SourcePoint + 4, EffectBodyField::TargetPoint,
          EffectBodyField::TargetPoint + 4, EffectBodyField::Duration}) {
        stored->body.Write(field, effect.body.Read<std::int32_t>(field));
    }
    const std::uint32_t timing = effect.body.Read<std::uint32_t>(EffectBodyField::Timing) & 0xFFFF;
    stored->body.Write(EffectBodyField::Timing, timing);
    stored->sourceId = effect.sourceId;
    stored->ownerId = effect.ownerId;
    AddEffect(std::move(stored), listSelector, arg3, arg4);
}

void PolygonRegion::DetectTrap() {
    if (trapped == 0 || !IsEnabled()) {
        return;
    }
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (trapDetected == 0 && trapDetectDifficulty < UndetectableDifficulty &&
        (flags & RegionFlag::Detectable) != 0) {
        Send(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(TrapDetectedTriggerId, identity, 0), id, id));
        trapDetected = 1;
        if (world != nullptr && (world->options.feedbackMask & TrapFeedbackBit) != 0) {
            Send(std::make_unique<DisplayTextRefMessage>(-1, TrapFoundTextRef, 0, TrapFoundTextColour,
                                                         StandardMessageColourValue, 0, 0, 1, id, id));
        }
        GameScreen* screen = theApp->gameScreen.get();
        const bool gameScreenShows =
            theApp->isMultiplayer.load() == 0 ||
            (screen != nullptr && theApp->activeScreen.Get() == static_cast<ScreenBase*>(screen));
        if (world != nullptr && (world->autoPauseOption & PauseOnTrapBit) != 0 && gameScreenShows &&
            screen != nullptr) {
            screen->RequestPause(id, TrapFoundPauseReason, 0, -1);
        }
        Send(std::make_unique<SetRegionStateMessage>(flags, static_cast<std::int16_t>(trapDetected),
                                                     static_cast<std::int16_t>(trapped), id, id));
    }
    if (trapDetected != 0) {
        SetStateValue(DetectedHighlightTicks);
    }
}

void PolygonRegion::CastAtRegion(const Effect& effect) {
    ScriptAction action;
    action.opcode = CastSpellActionOpcode;
    action.SetFirstObject(identity);
    action.SetFirstString(effect.body.ReadName(EffectBodyField::Resource).ToString());
    action.SetFirstInt(effect.body.Read<std::int32_t>(EffectBodyField::Param1));
    Send(std::make_unique<AddActionMessage>(action, id, effect.sourceId));
}

// The expiry effect: a timed effect of the remaining seconds (never below
// 0) that ends the summoned creature. It is freed on every path that does
// not hand it to the creature.
std::unique_ptr<Effect> PolygonRegion::MakeSummonExpiry(const Effect& effect) const {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    const std::int64_t now = world != nullptr ? world->clock.time : 0;
    const std::int64_t remaining = std::max<std::int64_t>(
        0, (std::int64_t{effect.body.Read<std::uint32_t>(EffectBodyField::Duration)} - now) /
               GameClock::TicksPerSecond);
    EffectRecord record;
    InitEffectRecord(record, SummonExpiryOpcode);
    record.Write(EffectRecordField::Timing, SummonExpiryTiming);
    record.Write(EffectRecordField::Duration,
                 static_cast<std::uint32_t>(std::min<std::int64_t>(remaining, 0xFFFFFFFF)));
    record.Write(EffectRecordField::Param1, std::uint32_t{1});
    return CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
}

void PolygonRegion::SummonCreature(const Effect& effect) {
    if (area == nullptr) {
        return;
    }
    std::unique_ptr<Effect> expiry = MakeSummonExpiry(effect);
    const ResourceName creatureName = effect.body.ReadName(EffectBodyField::Resource);
    if (creatureName.IsEmpty() || !IsSafeResourceName(creatureName.View())) {
        return;
    }
    CreatureFileRef file;
    file.SetResource(creatureName);
    const std::size_t size = file.Size();
    const std::uint8_t* data = size != 0 ? file.Data() : nullptr;
    if (data == nullptr) {
        return;  // no creature data: nothing is made
    }
    auto* creature = new (std::nothrow) Creature(data, size);
    file.Release();
    if (creature == nullptr) {
        return;
    }
    if (creature->id == NoObjectId) {
        delete creature;  // refused by the object table: still the caller's
        return;
    }
    creature->SetResourceName(creatureName);
    if (!PlaceSummoned(*creature, effect, std::move(expiry))) {
        (void)EndAreaObject(*creature);  // a creature that could not be placed goes again
    }
}

bool PolygonRegion::PlaceSummoned(Creature& creature, const Effect& effect, std::unique_ptr<Effect> expiry) {
    ObjectWriteAccess access(creature.id);
    if (!access.Ok()) {
        return false;
    }
    const std::int32_t targetX = effect.body.Read<std::int32_t>(EffectBodyField::TargetPoint);
    const std::int32_t targetY = effect.body.Read<std::int32_t>(EffectBodyField::TargetPoint + 4);
    CellPoint cell{targetX / SearchCellWidth, targetY / SearchCellHeight};
    (void)area->searchMap.FindFreeSpot(&cell, cell.x, cell.y, GetLineOfSightTable().data(),
                                       creature.GetFootprintSize(), -1);
    const platform::Point place{cell.x * SearchCellWidth, cell.y * SearchCellHeight};
    const bool lying =
        (creature.baseStateFlags & LyingStateBit) != 0 && creature.AnimationShowsLyingState() != 0;
    creature.AddToArea(area, &place, 0, lying ? ObjectListKind : VisualListKind);
    if (creature.GetArea() == nullptr) {
        return false;
    }
    ApplySummonArrivalEffects(effect.body.ReadName(EffectBodyField::Resource2).View(), place, creature,
                              *area);
    const std::uint32_t side = effect.body.Read<std::uint32_t>(EffectBodyField::Param2);
    const std::uint8_t allegiance = side == 0 || side == 1 || side == 3 ? SummonedAllyAllegiance
                                    : side == 5                         ? SummonedEnemyAllegiance
                                                                        : creature.identity.allegiance;
    creature.identity.allegiance = allegiance;
    creature.baseIdentity.allegiance = allegiance;
    if ((effect.body.Read<std::uint32_t>(EffectBodyField::Timing) & 0xFFFF) != EffectTiming::Permanent &&
        expiry != nullptr) {
        creature.AddEffect(std::move(expiry), ExpiryListSelector, 1, 1);
    }
    creature.SetAnimationSequence(AppearingSequence);
    creature.SetFacing(static_cast<std::int16_t>((Random() * 16) >> 15));
    return true;
}

}  // namespace wf
