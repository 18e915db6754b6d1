#pragma once
// The one place where opcodes become effects of their kind's class.
#include <cstdint>
#include <memory>

#include "effects/effect.h"
#include "platform/rect.h"

namespace wf {

// A new effect of the record's opcode, of its kind's class (effect_kinds.h),
// its body filled from the record, with the owner stored as its owner id;
// null (after an assertion report) for an opcode without a kind (61, 260 and
// those above 297). A record whose minimum level or dice sides word holds -1
// has it set to 0 first, whatever the opcode.
[[nodiscard]] std::unique_ptr<Effect> CreateEffect(EffectRecord& record, const platform::Point& sourcePoint,
                                                   std::int32_t sourceId, const platform::Point& targetPoint,
                                                   std::int32_t owner);

// True when the opcode has a kind class (0..297 but 61 and 260).
[[nodiscard]] bool HasEffectKind(std::uint16_t opcode);

// The effect of the body's opcode with a copy of the whole body (but the
// spare word and the reserved bytes): no source id, no owner, the body's
// duration as its initial duration. Null for an opcode without a kind.
[[nodiscard]] std::unique_ptr<Effect> CreateEffectFromBody(const EffectBody& body);

}  // namespace wf
