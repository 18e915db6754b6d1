/*
 * Replaces an effect that names an effect file by the effect stored there, placed and timed like
 * the incoming one. The stored effect keeps its remaining fields, and the caller owns the result.
 */
#include "area_objects/object_effect_opcodes.h"

#include <cstdint>

#include "area_objects/door_container_rules.h"
#include "effects/effect.h"
#include "effects/effect_file_ref.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

std::uint32_t OpcodeOf(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(EffectBodyField::Opcode);
}

std::uint32_t TimingOf(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(EffectBodyField::Timing) & 0xFFFF;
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
    // Stopping here keeps a file that names itself from being followed forever.
    if (OpcodeOf(*stored) == ObjectEffectOpcode::FromEffectFile) {
        ReportWarning(__LINE__, __FILE__, "nested effect file", "an effect file names an effect file again");
        return nullptr;
    }
    // Each point is two 32-bit values, so offset + 4 reaches its second coordinate.
    for (const std::size_t field :
         {EffectBodyField::SourcePoint, EffectBodyField::SourcePoint + 4, EffectBodyField::TargetPoint,
          EffectBodyField::TargetPoint + 4, EffectBodyField::Duration}) {
        stored->body.Write(field, incoming.body.Read<std::int32_t>(field));
    }
    // The upper half is cleared: 0x00010002 is stored as 2.
    stored->body.Write(EffectBodyField::Timing, TimingOf(incoming));
    stored->sourceId = incoming.sourceId;
    stored->ownerId = incoming.ownerId;
    return stored;
}

}  // namespace wf
