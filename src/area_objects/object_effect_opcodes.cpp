#include "area_objects/object_effect_opcodes.h"

#include <algorithm>
#include <cstdint>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/door_container_rules.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

std::uint32_t OpcodeOf(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(EffectBodyField::Opcode);
}

std::uint32_t TimingOf(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(EffectBodyField::Timing) & 0xFFFF;
}

// The expiry effect: a timed effect of the seconds left until the incoming
// effect's end (never below 0) that ends the summoned creature.
std::unique_ptr<Effect> MakeSummonExpiry(const Effect& incoming) {
    const World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    const std::int64_t now = world != nullptr ? world->clock.time : 0;
    const std::int64_t remaining = std::max<std::int64_t>(
        0, (std::int64_t{incoming.body.Read<std::uint32_t>(EffectBodyField::Duration)} - now) /
               GameClock::TicksPerSecond);
    EffectRecord record;
    InitEffectRecord(record, ObjectEffectOpcode::SummonExpiry);
    record.Write(EffectRecordField::Timing, SummonExpiryTiming);
    record.Write(EffectRecordField::Duration,
                 static_cast<std::uint32_t>(std::min<std::int64_t>(remaining, 0xFFFFFFFF)));
    record.Write(EffectRecordField::Param1, std::uint32_t{1});
    return CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
}

std::uint8_t SummonedAllegiance(std::uint32_t side, std::uint8_t current) {
    if (side == 0 || side == 1 || side == 3) {
        return SummonedAllyAllegiance;
    }
    return side == 5 ? SummonedEnemyAllegiance : current;
}

// Places the creature (held for writing) and sets it up; false when it did
// not join the area.
bool PlaceSummoned(Creature& creature, const Effect& incoming, ScriptableObject& object, Area& area,
                   std::unique_ptr<Effect> expiry) {
    creature.SetResourceName(incoming.body.ReadName(EffectBodyField::Resource));
    const std::int32_t targetX = incoming.body.Read<std::int32_t>(EffectBodyField::TargetPoint);
    const std::int32_t targetY = incoming.body.Read<std::int32_t>(EffectBodyField::TargetPoint + 4);
    CellPoint cell{targetX / SearchCellWidth, targetY / SearchCellHeight};
    (void)area.searchMap.FindFreeSpot(&cell, cell.x, cell.y, object.GetLineOfSightTable().data(),
                                      creature.GetFootprintSize(), -1);
    const platform::Point place{cell.x * SearchCellWidth, cell.y * SearchCellHeight};
    creature.AddToArea(&area, &place, 0, creature.ChooseListKind());
    if (creature.GetArea() == nullptr) {
        return false;
    }
    ApplySummonArrivalEffects(incoming.body.ReadName(EffectBodyField::Resource2).View(), place, creature,
                              area);
    const std::uint8_t allegiance = SummonedAllegiance(
        incoming.body.Read<std::uint32_t>(EffectBodyField::Param2), creature.identity.allegiance);
    if (allegiance != creature.identity.allegiance) {
        ObjectSpecifier changed = creature.identity;
        changed.allegiance = allegiance;
        creature.SetIdentity(changed, IdentityToBase, 0);
    }
    if (TimingOf(incoming) != EffectTiming::Permanent && expiry != nullptr) {
        creature.AddEffect(std::move(expiry), ExpiryEffectListSelector, 1, 1);
    }
    creature.SetAnimationSequence(AppearingSequence);
    creature.SetFacing(static_cast<std::int16_t>((Random() * 16) >> 15));
    return true;
}

}  // namespace

std::unique_ptr<Effect> LoadEffectNamedByEffect(const Effect& incoming) {
    if (incoming.body.Read<std::uint32_t>(EffectBodyField::Param1) != 0) {
        return nullptr;
    }
    std::unique_ptr<Effect> stored =
        EffectFileRef(incoming.body.ReadName(EffectBodyField::Resource)).CreateEffect();
    if (stored == nullptr) {
        return nullptr;
    }
    if (OpcodeOf(*stored) == ObjectEffectOpcode::FromEffectFile) {
        ReportWarning(__LINE__, __FILE__, "nested effect file", "an effect file names an effect file again");
        return nullptr;
    }
    for (const std::size_t field :
         {EffectBodyField::SourcePoint, EffectBodyField::SourcePoint + 4, EffectBodyField::TargetPoint,
          EffectBodyField::TargetPoint + 4, EffectBodyField::Duration}) {
        stored->body.Write(field, incoming.body.Read<std::int32_t>(field));
    }
    stored->body.Write(EffectBodyField::Timing, TimingOf(incoming));
    stored->sourceId = incoming.sourceId;
    stored->ownerId = incoming.ownerId;
    return stored;
}

void SummonOneAtTarget(const Effect& incoming, ScriptableObject& object) {
    Area* area = object.area;
    if (area == nullptr) {
        return;
    }
    std::unique_ptr<Effect> expiry = MakeSummonExpiry(incoming);
    const ResourceName creatureName = incoming.body.ReadName(EffectBodyField::Resource);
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
    Creature* creature = Creature::ConstructFromData(data, size);
    file.Release();
    if (creature == nullptr) {
        return;
    }
    bool placed = false;
    {
        ObjectWriteAccess access(creature->id);
        placed = access.Ok() && access.Object() == creature &&
                 PlaceSummoned(*creature, incoming, object, *area, std::move(expiry));
    }
    if (!placed) {
        (void)EndAreaObject(*creature);  // a creature that could not be placed goes again
    }
}

}  // namespace wf
