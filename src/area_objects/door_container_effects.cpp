// Effects aimed at containers and doors: carried out at once by opcode and
// then deleted (these objects keep no effect lists); and a container's trap.
#include <memory>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/door_container_support.h"
#include "area_objects/object_effect_opcodes.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "messages/action_effect_messages.h"
#include "messages/item_container_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "screens/game_screen.h"
#include "scripts/script_action.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

// The values of an effect that these objects read.
struct EffectValues {
    std::uint32_t opcode = 0;
    std::uint32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint32_t timing = 0;
    std::uint32_t duration = 0;
    ResourceName resource;
    ResourceName resource2;
    platform::Point sourcePoint;
    platform::Point targetPoint;
};

// Copies the values out of the effect's body by field offset, so the opcode switches work on plain
// numbers. The effect itself is left unchanged and is still handed whole to the summoning and
// effect-file helpers.
EffectValues ReadEffect(const Effect& effect) {
    EffectValues values;
    values.opcode = effect.body.Read<std::uint32_t>(EffectBodyField::Opcode);
    values.param1 = effect.body.Read<std::uint32_t>(EffectBodyField::Param1);
    values.param2 = effect.body.Read<std::uint32_t>(EffectBodyField::Param2);
    values.timing = effect.body.Read<std::uint32_t>(EffectBodyField::Timing);
    values.duration = effect.body.Read<std::uint32_t>(EffectBodyField::Duration);
    values.resource = effect.body.ReadName(EffectBodyField::Resource);
    values.resource2 = effect.body.ReadName(EffectBodyField::Resource2);
    // A point lies in the body as two 32-bit integers, with y four bytes after x; the target point
    // below is read the same way.
    values.sourcePoint = {effect.body.Read<std::int32_t>(EffectBodyField::SourcePoint),
                          effect.body.Read<std::int32_t>(EffectBodyField::SourcePoint + 4)};
    values.targetPoint = {effect.body.Read<std::int32_t>(EffectBodyField::TargetPoint),
                          effect.body.Read<std::int32_t>(EffectBodyField::TargetPoint + 4)};
    return values;
}

// Queues the cast as a script action instead of casting here. The spell's name is the effect's
// resource, param1 travels as the action's first integer, and the object is named as target by its
// identity. Both AddEffect methods pass the effect's sourceId as the caster.
void CastAtObject(const EffectValues& values, std::int32_t casterId, const ScriptableObject& object) {
    ScriptAction cast;
    cast.opcode = CastSpellActionOpcode;
    cast.secondObject = object.identity;
    cast.firstString = values.resource.ToString();
    cast.firstInt = static_cast<std::int32_t>(values.param1);
    PostGameMessage(std::make_unique<AddActionMessage>(cast, object.id, casterId));
}

// The text for a lock that no spell opens.
std::int32_t LockTextOf(std::int32_t lockTextId, std::int32_t standardText) {
    // Both 0 and -1 mean that the object has no lock text of its own. With standard text 23169, a
    // lockTextId of 0 or -1 gives 23169, while 5000 gives 5000.
    return lockTextId != 0 && lockTextId != -1 ? lockTextId : standardText;
}

// The game pauses on a found trap when the option asks and the game screen
// shows (or the game is a single-player game).
void RequestTrapFoundPause(const World* world, std::int32_t objectId) {
    // Without a world the option cannot be read, so there is no pause; DetectTrap relies on this
    // check when it passes its world pointer on unchecked.
    if (world == nullptr || (world->autoPauseOption & TrapFoundPauseOptionBit) == 0 || theApp == nullptr) {
        return;
    }
    GameScreen* screen = theApp->gameScreen.get();
    if (screen == nullptr) {
        return;
    }
    // A single-player game pauses whichever screen is active; a multiplayer game does so only
    // while the game screen is the active one.
    if (theApp->isMultiplayer.load() == 0 || theApp->activeScreen.Get() == static_cast<ScreenBase*>(screen)) {
        screen->RequestPause(objectId, TrapFoundPauseReason, 0, -1);
    }
}

// What opcode 150 does to the object's trap; true when the trap was found now.
template <typename Object>
bool DetectTrap(Object& object) {
    // Works for containers and doors alike, as it needs only their id, identity and trap fields.
    // It does not look at whether the object is trapped: callers must check that first.
    bool found = false;
    // A trap is found once only: a set trapDetected skips the trigger, text and pause. The
    // difficulty limit is exclusive, so 99 can be found and 100 cannot.
    if (object.trapDetected == 0 && object.trapDetectDifficulty < UndetectableTrapDifficulty) {
        PostGameMessage(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(TrapDetectedTriggerId, object.identity, 0), object.id,
            object.id));
        // Must be set before returning, because the callers build their state messages and decide
        // on the highlight from this field.
        object.trapDetected = 1;
        found = true;
        const World* world = GetCurrentWorld();
        // The text depends on the feedback option alone; the pause below has its own option bit,
        // so either can happen without the other.
        if (world != nullptr && (world->options.feedbackMask & TrapFeedbackOptionBit) != 0) {
            PostDisplayText(object.id, TrapFoundTextId, LockTextColour);
        }
        RequestTrapFoundPause(world, object.id);
    }
    return found;
}

}  // namespace

// ---- Containers.

void Container::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                          std::int32_t arg4) {
    if (effect == nullptr) {
        return;
    }
    const EffectValues values = ReadEffect(*effect);
    bool changed = false;
    switch (values.opcode) {
        case ObjectEffectOpcode::FromEffectFile:
            // The loaded effect runs through a nested call that sends its own messages and deletes
            // it. Here changed stays false, and the outer effect is deleted at the end. If nothing
            // loads, nothing happens.
            if (std::unique_ptr<Effect> loaded = LoadEffectNamedByEffect(*effect)) {
                AddEffect(std::move(loaded), listSelector, arg3, arg4);
            }
            break;
        case ObjectEffectOpcode::OpenLock:
            // The test is for equality: only a difficulty of exactly 100 resists the spell.
            if (lockDifficulty != UnpickableLockDifficulty) {
                SetFlags(flags & ~ContainerLockedFlag);
                // Makes the state message after the switch go out, carrying the flags without the
                // locked bit.
                changed = true;
            } else {
                PostDisplayText(id, LockTextOf(lockTextId, IsLocked() ? LockResistsTextId : NotLockedTextId),
                                LockTextColour);
                PostGameMessage(std::make_unique<SetLockFlagsMessage>(flags & ~ContainerLockedFlag, id, id));
            }
            break;
        case ObjectEffectOpcode::DetectTraps:
            if (trapped != 0) {
                if (DetectTrap(*this)) {
                    changed = true;
                    PostGameMessage(std::make_unique<ContainerStateMessage>(
                        flags, static_cast<std::int16_t>(trapDetected), static_cast<std::int16_t>(trapped),
                        id, id));
                }
                // Tested apart from DetectTrap's result, so a trap found earlier is highlighted
                // again for 400 ticks although nothing new was found.
                if (trapDetected != 0) {
                    SetHighlightTimer(TrapHighlightTicks);
                }
            }
            break;
        case ObjectEffectOpcode::CastAtObject:
            CastAtObject(values, effect->sourceId, *this);
            break;
        case ObjectEffectOpcode::SummonOne:
            SummonOneAtTarget(*effect, *this);
            break;
        case ObjectEffectOpcode::SummonCreatures:
            SummonCreatures(*effect, *this);
            break;
        default:
            break;
    }
    if (changed) {
        PostGameMessage(std::make_unique<ContainerStateMessage>(
            flags, static_cast<std::int16_t>(trapDetected), static_cast<std::int16_t>(trapped), id, id));
    }
    // Deleted only after the switch, since several cases still read the effect through its
    // pointer.
    effect.reset();
}

// Raises the opened trigger with the actor as its object, then disarms the trap unless it stays
// armed. An untrapped container gets no trigger.
void Container::SpringTrap(const ObjectSpecifier& actor) {
    if (trapped == 0) {
        return;
    }
    AddReceivedTrigger(ScriptTrigger::ConstructWithObject(OpenedTriggerId, actor, 0));
    if ((flags & ContainerTrapStaysArmedFlag) == 0) {
        // Cleared before the message is built, so that the message carries 0. A trap that stays
        // armed changes nothing and sends nothing.
        trapped = 0;
        PostGameMessage(std::make_unique<ContainerStateMessage>(
            flags, static_cast<std::int16_t>(trapDetected), static_cast<std::int16_t>(trapped), id, id));
    }
}

// ---- Doors.

void Door::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                     std::int32_t arg4) {
    if (effect == nullptr) {
        return;
    }
    const EffectValues values = ReadEffect(*effect);
    bool changed = false;
    switch (values.opcode) {
        case ObjectEffectOpcode::FromEffectFile:
            if (std::unique_ptr<Effect> loaded = LoadEffectNamedByEffect(*effect)) {
                AddEffect(std::move(loaded), listSelector, arg3, arg4);
            }
            break;
        case ObjectEffectOpcode::OpenLock:
            if (lockDifficulty != UnpickableLockDifficulty) {
                // Unlocked here; the owner opens it through Use.
                flags &= ~DoorFlag::Locked;
                // This case leaves changed false, so no DoorStateMessage follows from this call.
                PostGameMessage(std::make_unique<UseDoorMessage>(1, id, id));
            } else {
                // The door's own text wins over the standard one, which is used when lockTextId is
                // 0 or -1.
                PostDisplayText(id, LockTextOf(lockTextId, LockResistsTextId), LockTextColour);
                // The flags go out as they stand, with the locked bit kept if it was set.
                PostGameMessage(std::make_unique<SetLockFlagsMessage>(flags, id, id));
            }
            break;
        case ObjectEffectOpcode::DetectTraps:
            // An untrapped door gets neither detection nor highlight, whatever its trapDetected
            // holds.
            if (trapped != 0) {
                if (DetectTrap(*this)) {
                    changed = true;
                    PostGameMessage(std::make_unique<DoorStateMessage>(*this));
                }
                if (trapDetected != 0) {
                    SetHighlightTimer(TrapHighlightTicks);
                }
            }
            break;
        case ObjectEffectOpcode::CastAtObject:
            CastAtObject(values, effect->sourceId, *this);
            break;
        case ObjectEffectOpcode::SummonCreatures:
            SummonCreatures(*effect, *this);
            break;
        case ObjectEffectOpcode::SummonOne:
            SummonOneAtTarget(*effect, *this);
            break;
        default:
            break;
    }
    if (changed) {
        PostGameMessage(std::make_unique<DoorStateMessage>(*this));
    }
    effect.reset();
}

}  // namespace wf
