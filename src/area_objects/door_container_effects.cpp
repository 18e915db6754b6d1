// Effects aimed at containers and doors: carried out at once by opcode and
// then deleted (these objects keep no effect lists); and a container's trap.
#include <memory>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/door_container_support.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "effect_kinds/summon_services.h"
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

EffectValues ReadEffect(const Effect& effect) {
    EffectValues values;
    values.opcode = effect.body.Read<std::uint32_t>(EffectBodyField::Opcode);
    values.param1 = effect.body.Read<std::uint32_t>(EffectBodyField::Param1);
    values.param2 = effect.body.Read<std::uint32_t>(EffectBodyField::Param2);
    values.timing = effect.body.Read<std::uint32_t>(EffectBodyField::Timing);
    values.duration = effect.body.Read<std::uint32_t>(EffectBodyField::Duration);
    values.resource = effect.body.ReadName(EffectBodyField::Resource);
    values.resource2 = effect.body.ReadName(EffectBodyField::Resource2);
    values.sourcePoint = {effect.body.Read<std::int32_t>(EffectBodyField::SourcePoint),
                          effect.body.Read<std::int32_t>(EffectBodyField::SourcePoint + 4)};
    values.targetPoint = {effect.body.Read<std::int32_t>(EffectBodyField::TargetPoint),
                          effect.body.Read<std::int32_t>(EffectBodyField::TargetPoint + 4)};
    return values;
}

// The effect of an effect file, with the incoming effect's source, owner,
// target, duration and timing; null when the file gives none.
std::unique_ptr<Effect> LoadFileEffect(const Effect& incoming, const EffectValues& values) {
    EffectFileRef file(values.resource);
    std::unique_ptr<Effect> loaded = file.CreateEffect();
    if (loaded == nullptr) {
        return nullptr;
    }
    loaded->body.Write<std::int32_t>(EffectBodyField::SourcePoint, values.sourcePoint.x);
    loaded->body.Write<std::int32_t>(EffectBodyField::SourcePoint + 4, values.sourcePoint.y);
    loaded->sourceId = incoming.sourceId;
    loaded->ownerId = incoming.ownerId;
    loaded->body.Write<std::int32_t>(EffectBodyField::TargetPoint, values.targetPoint.x);
    loaded->body.Write<std::int32_t>(EffectBodyField::TargetPoint + 4, values.targetPoint.y);
    loaded->body.Write<std::uint32_t>(EffectBodyField::Duration, values.duration);
    loaded->body.Write<std::uint32_t>(EffectBodyField::Timing, values.timing & 0xFFFF);
    // A file effect that loads a file again is not followed further.
    if (loaded->body.Read<std::uint32_t>(EffectBodyField::Opcode) == ObjectEffectOpcode::FromEffectFile) {
        ReportWarning(__LINE__, __FILE__, "nested effect file", "an effect file names an effect file again");
        return nullptr;
    }
    return loaded;
}

void CastAtObject(const EffectValues& values, std::int32_t casterId, const ScriptableObject& object) {
    ScriptAction cast;
    cast.opcode = CastSpellActionOpcode;
    cast.secondObject = object.identity;
    cast.firstString = values.resource.ToString();
    cast.firstInt = static_cast<std::int32_t>(values.param1);
    PostGameMessage(std::make_unique<AddActionMessage>(cast, object.id, casterId));
}

// Takes a registered creature that could not be placed out of the table again.
void RemoveUnplaced(World& world, std::int32_t creatureId) {
    AreaObject* removed = nullptr;
    if (world.objectTable.Remove(creatureId, ThreadClass::Game, &removed, -1) == ObjectTableResult::Ok) {
        world.QueueDelete(std::unique_ptr<AreaObject>(removed));
    }
}

std::uint8_t SummonedAllegiance(std::uint32_t param2, std::uint8_t current) {
    if (param2 == 0 || param2 == 1 || param2 == 3) {
        return SummonedAllyAllegiance;
    }
    return param2 == 5 ? SummonedEnemyAllegiance : current;
}

// One creature of the effect's resource at a free cell near the target
// point, with an expiry effect unless the effect is permanent.
void SummonOne(const EffectValues& values, ScriptableObject& object) {
    World* world = GetCurrentWorld();
    Area* area = object.area;
    if (world == nullptr || area == nullptr) {
        return;
    }
    EffectRecord record;
    InitEffectRecord(record, ObjectEffectOpcode::SummonExpiry);
    record.Write<std::uint16_t>(EffectRecordField::Timing, SummonExpiryTiming);
    const std::int64_t remaining = (std::int64_t{values.duration} - world->clock.time) / 15;
    record.Write<std::uint32_t>(EffectRecordField::Duration,
                                static_cast<std::uint32_t>(remaining < 0 ? 0 : remaining));
    record.Write<std::uint32_t>(EffectRecordField::Param1, 1);
    std::unique_ptr<Effect> expiry =
        CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
    const platform::Point cell{values.targetPoint.x / SearchCellWidth,
                               values.targetPoint.y / SearchCellHeight};
    CreatureFileRef file;
    file.SetResource(values.resource);
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        return;  // no creature data: nothing is summoned (the expiry effect goes)
    }
    Creature* creature = Creature::ConstructFromData(data, file.Size());
    file.Release();
    if (creature == nullptr) {
        return;
    }
    const std::int32_t creatureId = creature->id;
    ObjectWriteAccess access(creatureId);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        access.Release();
        RemoveUnplaced(*world, creatureId);
        return;
    }
    creature = static_cast<Creature*>(access.Object());
    creature->SetResourceName(values.resource);
    platform::Point free = cell;
    area->searchMap.FindFreeSpot(&free, cell.x, cell.y, object.GetLineOfSightTable().data(),
                                 creature->GetFootprintSize(), -1);
    const platform::Point point{free.x * SearchCellWidth, free.y * SearchCellHeight};
    creature->AddToArea(area, &point, 0, creature->ChooseListKind());
    ApplySummonArrivalEffects(values.resource2, point, *creature, area);
    const std::uint8_t allegiance = SummonedAllegiance(values.param2, creature->identity.allegiance);
    if (allegiance != creature->identity.allegiance) {
        ObjectSpecifier changed = creature->identity;
        changed.allegiance = allegiance;
        creature->SetIdentity(changed, IdentityToBase, 0);
    }
    if (values.timing != EffectTiming::Permanent && expiry != nullptr) {
        creature->AddEffect(std::move(expiry), ExpiryEffectListSelector, 1, 1);
    }
    creature->SetAnimationSequence(AppearingSequence);
    creature->SetFacing(static_cast<std::int16_t>((Random() * 16) >> 15));
}

// The text for a lock that no spell opens.
std::int32_t LockTextOf(std::int32_t lockTextId, std::int32_t standardText) {
    return lockTextId != 0 && lockTextId != -1 ? lockTextId : standardText;
}

// What opcode 150 does to the object's trap; true when the trap was found now.
template <typename Object>
bool DetectTrap(Object& object) {
    bool found = false;
    if (object.trapDetected == 0 && object.trapDetectDifficulty < UndetectableTrapDifficulty) {
        PostGameMessage(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(TrapDetectedTriggerId, object.identity, 0), object.id,
            object.id));
        object.trapDetected = 1;
        found = true;
        const World* world = GetCurrentWorld();
        if (world != nullptr && (world->options.feedbackMask & TrapFeedbackOptionBit) != 0) {
            PostDisplayText(object.id, TrapFoundTextId, LockTextColour);
        }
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
            if (values.param1 == 0) {
                if (std::unique_ptr<Effect> loaded = LoadFileEffect(*effect, values)) {
                    AddEffect(std::move(loaded), listSelector, arg3, arg4);
                }
            }
            break;
        case ObjectEffectOpcode::OpenLock:
            if (lockDifficulty != UnpickableLockDifficulty) {
                SetFlags(flags & ~ContainerLockedFlag);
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
                if (trapDetected != 0) {
                    SetHighlightTimer(TrapHighlightTicks);
                }
            }
            break;
        case ObjectEffectOpcode::CastAtObject:
            CastAtObject(values, effect->sourceId, *this);
            break;
        case ObjectEffectOpcode::SummonOne:
            SummonOne(values, *this);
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
    effect.reset();
}

void Container::SpringTrap(const ObjectSpecifier& actor) {
    if (trapped == 0) {
        return;
    }
    AddReceivedTrigger(ScriptTrigger::ConstructWithObject(OpenedTriggerId, actor, 0));
    if ((flags & ContainerTrapStaysArmedFlag) == 0) {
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
            if (values.param1 == 0) {
                if (std::unique_ptr<Effect> loaded = LoadFileEffect(*effect, values)) {
                    AddEffect(std::move(loaded), listSelector, arg3, arg4);
                }
            }
            break;
        case ObjectEffectOpcode::OpenLock:
            if (lockDifficulty != UnpickableLockDifficulty) {
                // Unlocked here; the owner opens it through Use.
                flags &= ~DoorFlag::Locked;
                PostGameMessage(std::make_unique<UseDoorMessage>(1, id, id));
            } else {
                PostDisplayText(id, LockTextOf(lockTextId, LockResistsTextId), LockTextColour);
                PostGameMessage(std::make_unique<SetLockFlagsMessage>(flags, id, id));
            }
            break;
        case ObjectEffectOpcode::DetectTraps:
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
            SummonOne(values, *this);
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
