// Effect records as item and spell files carry them (48-byte records) or as
// effect files carry them (264-byte bodies), made into effects by the
// factory, admitted to a fixture creature through its admission checks and
// applied over several effect passes, with the creature's timers ticking
// between them.
//
// Input: byte 0 bit 0 set: the records are bodies; bit 1: the creature is a
// party member's stand-in of the protagonist slot. Byte 1: the passes
// (1..4). The rest: the records, at most MostRecords of them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "fuzz_application.h"

namespace {

constexpr std::size_t MostRecords = 16;
constexpr int MostPasses = 4;

wf::Area& FixtureArea(wf::World& world) {
    if (world.areas[0] == nullptr) {
        world.areas[0] = std::make_unique<wf::Area>(0);
        world.areas[0]->name = wf::ResourceName("AR0100");
        world.areas[0]->world = &world;
        world.SetCurrentArea(0);
    }
    return *world.areas[0];
}

// Ends the fixture area and empties the object table.
void EndArea(wf::World& world) {
    world.deletingAreas = 1;
    world.areas[0].reset();
    world.deletingAreas = 0;
    world.objectTable.RemoveAll();
    world.FlushDeletes();
}

// A creature registered in the table and standing in the area.
wf::Creature* FixtureCreature(wf::World& world, wf::Area& area) {
    auto* creature = new wf::Creature;
    creature->typeCode = wf::ObjectTypeCode::Creature;
    wf::CreatureAnimationFigures figures;
    figures.imageSet = wf::ResourceName("NOIMAGES");
    figures.moveSpeed = 4;
    figures.footprintSize = 1;
    const std::uint8_t colours[7] = {};
    creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
    creature->hitPoints = 20;
    creature->record.maxHitPoints = 20;
    creature->currentStats.FillFromRecord(creature->record);
    creature->alternativeStats.FillFromRecord(creature->record);
    creature->identity.allegiance = 128;
    std::int32_t id = wf::NoObjectId;
    if (world.objectTable.Add(&id, creature, -1) != wf::ObjectTableResult::Ok) {
        delete creature;
        return nullptr;
    }
    creature->id = id;
    const wf::platform::Point point{160, 120};
    creature->AddToArea(&area, &point, 0, wf::ObjectListKind);
    return creature;
}

std::unique_ptr<wf::Effect> MakeEffect(const std::uint8_t* bytes, bool bodies, wf::Creature& creature) {
    if (bodies) {
        wf::EffectBody body;
        std::memcpy(body.bytes.data(), bytes, body.bytes.size());
        std::unique_ptr<wf::Effect> effect = wf::CreateEffectFromBody(body);
        if (effect != nullptr) {
            effect->sourceId = creature.id;
        }
        return effect;
    }
    wf::EffectRecord record;
    std::memcpy(record.bytes.data(), bytes, record.bytes.size());
    return wf::CreateEffect(record, creature.position, wf::NoObjectId, creature.position, wf::NoObjectId);
}

// One second of the creature's effect processing, as its update runs it.
void RunPass(wf::Creature& creature, wf::World& world) {
    creature.ProcessEffects(15);
    world.clock.time += 15;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wf::Application* app = wf::fuzz::NewCurrentHeadlessApplication();
    if (size < 2) {
        return 0;
    }
    wf::World& world = *app->world;
    const bool bodies = (data[0] & 1) != 0;
    const int passes = 1 + (data[1] % MostPasses);
    const std::size_t recordSize = bodies ? wf::EffectBody::ByteCount : wf::EffectRecord::ByteCount;
    wf::Area& area = FixtureArea(world);
    wf::Creature* creature = FixtureCreature(world, area);
    if (creature == nullptr) {
        return 0;
    }
    if ((data[1] & 0x80) != 0) {
        world.characterSlots[0] = creature->id;
    }
    const std::size_t count = std::min((size - 2) / recordSize, MostRecords);
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint8_t* bytes = data + 2 + index * recordSize;
        const std::uint8_t list = (data[0] & 2) != 0 && index % 2 == 0 ? wf::EquippedEffectListSelector
                                                                       : wf::TimedEffectListSelector;
        creature->AddEffect(MakeEffect(bytes, bodies, *creature), list, 1, 1);
    }
    for (int pass = 0; pass < passes; ++pass) {
        RunPass(*creature, world);
    }
    world.characterSlots[0] = wf::NoObjectId;
    // The area goes with everything the effects put into it (glows,
    // animations, projectiles): the next run starts from an empty one.
    EndArea(world);
    // What the effects sent is dropped: a queue that grows from run to run
    // costs a leak check after every run.
    app->messageQueue.Clear();
    return 0;
}
