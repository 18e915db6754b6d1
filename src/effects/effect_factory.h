#pragma once
// The one place where opcodes become effects.
#include <cstdint>
#include <memory>

#include "effects/effect.h"
#include "platform/rect.h"

namespace wf {

// A new effect of the record's opcode, its body filled from the record, with
// the owner stored as its owner id; null (after an assertion report) for an
// opcode without a kind (61, 260 and those above 297). The kinds of opcodes
// 12, 17 and 18 take the record's two level words as dice count and sides. A record whose minimum level or
// dice sides word holds -1 has it set to 0 first, whatever the opcode.
//
// PROVISIONAL: answers a plain Effect for every implemented opcode; the one
// class per kind (with its Apply and Clone) comes with the effect kinds.
std::unique_ptr<Effect> CreateEffect(EffectRecord& record, const platform::Point& sourcePoint,
                                     std::int32_t sourceId, const platform::Point& targetPoint,
                                     std::int32_t owner);

}  // namespace wf
