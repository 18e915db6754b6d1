// Effects aimed at a polygon region: carried out at once by opcode, then
// deleted (a region keeps no effects).
#include <algorithm>
#include <memory>
#include <new>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/object_effect_opcodes.h"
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
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// The opcodes a region answers.
constexpr std::uint32_t SummonOneOpcode = 67;
constexpr std::uint32_t SummonListedOpcode = 127;
constexpr std::uint32_t CastAtTargetOpcode = 146;
constexpr std::uint32_t DetectTrapsOpcode = 150;
constexpr std::uint32_t EffectFromFileOpcode = 177;
// The action the effect's source carries out to cast the named spell.
constexpr std::int16_t CastSpellActionOpcode = 113;
// The found-trap feedback line, its colour and the game screen's standard
// message colour value.
constexpr std::int32_t TrapFoundTextRef = 16519;
constexpr std::uint32_t TrapFoundTextColour = 0xD7C8A0;
constexpr std::uint32_t StandardMessageColourValue = 0xFFFFFF;
// Tested against the feedback mask of the world's options; with the bit clear a trap is still
// found, but no text line is sent.
constexpr std::uint32_t TrapFeedbackBit = 0x10;
// The pause when a trap is found: the option bit and the reason shown.
constexpr std::uint32_t PauseOnTrapBit = 0x400;
constexpr std::int32_t TrapFoundPauseReason = 58225;

void Send(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr && message != nullptr) {
        (void)theApp->messageQueue.Send(std::move(message));
    }
}

// Reads the opcode out of the effect's body, where it is stored as a plain 32-bit field.
std::uint32_t Opcode(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(EffectBodyField::Opcode);
}

}  // namespace

void PolygonRegion::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                              std::int32_t arg4) {
    if (effect == nullptr) {
        return;
    }
    // Each case finishes its work before returning, so nothing may keep a pointer to the effect:
    // it is deleted when this function ends.
    switch (Opcode(*effect)) {
        case EffectFromFileOpcode:
            // The effect read from the file goes through this same function, so it is matched by
            // its own opcode and may itself name a further file. When nothing is loaded, nothing
            // happens.
            if (std::unique_ptr<Effect> loaded = LoadEffectNamedByEffect(*effect)) {
                AddEffect(std::move(loaded), listSelector, arg3, arg4);
            }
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
            SummonOneAtTarget(*effect, *this);
            break;
        default:
            break;  // other effects do nothing to a region
    }
    // The effect goes with the unique pointer.
}

void PolygonRegion::DetectTrap() {
    // A disarmed or disabled region shows nothing, not even the highlight of a trap found earlier.
    if (trapped == 0 || !IsEnabled()) {
        return;
    }
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // All the conditions must hold for a first find: not yet detected, the flag set and a
    // difficulty under the limit, so 99 can be found and 100 cannot. The effect's own strength
    // plays no part.
    if (trapDetected == 0 && trapDetectDifficulty < UndetectableDifficulty &&
        (flags & RegionFlag::Detectable) != 0) {
        Send(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(TrapDetectedTriggerId, identity, 0), id, id));
        // Set before the state message below is built, so that message carries the new value. It
        // also keeps a second detection from repeating the trigger, the text and the pause.
        trapDetected = 1;
        if (world != nullptr && (world->options.feedbackMask & TrapFeedbackBit) != 0) {
            Send(std::make_unique<DisplayTextRefMessage>(-1, TrapFoundTextRef, 0, TrapFoundTextColour,
                                                         StandardMessageColourValue, 0, 1, 0, 0, id, id));
        }
        GameScreen* screen = theApp->gameScreen.get();
        // Outside a session the screen in front does not matter; in a session the pause is
        // requested only while the game screen is the active one.
        const bool gameScreenShows =
            theApp->isMultiplayer.load() == 0 ||
            (screen != nullptr && theApp->activeScreen.Get() == static_cast<ScreenBase*>(screen));
        if (world != nullptr && (world->autoPauseOption & PauseOnTrapBit) != 0 && gameScreenShows &&
            screen != nullptr) {
            screen->RequestPause(id, TrapFoundPauseReason, 0, -1);
        }
        // Sends flags, detection and armed state together, in the signed 16-bit form that
        // ApplyReceivedState casts back.
        Send(std::make_unique<SetRegionStateMessage>(flags, static_cast<std::int16_t>(trapDetected),
                                                     static_cast<std::int16_t>(trapped), id, id));
    }
    // Also reached for a trap found earlier, so each new detection starts the outline again at 400
    // ticks, even if 50 were left. A trap that cannot be found stays at 0 and is not shown.
    if (trapDetected != 0) {
        SetStateValue(DetectedHighlightTicks);
    }
}

// The region casts nothing itself. It builds an action with its own identity as the target, the
// effect's resource name as the string and the first parameter as the number, and sends it to the
// effect's source to carry out.
void PolygonRegion::CastAtRegion(const Effect& effect) {
    ScriptAction action;
    action.opcode = CastSpellActionOpcode;
    action.SetFirstObject(identity);
    action.SetFirstString(effect.body.ReadName(EffectBodyField::Resource).ToString());
    action.SetFirstInt(effect.body.Read<std::int32_t>(EffectBodyField::Param1));
    Send(std::make_unique<AddActionMessage>(action, id, effect.sourceId));
}

}  // namespace wf
