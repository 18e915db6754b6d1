#pragma once
// Builds visual-effect resources from the readers' own records: the
// animation resource (type 1019: an 8-byte header, then one
// AnimationEffectRecord) and the compound resource (type 1020: the header
// with the offsets and counts of two arrays of SubEffectRecord).
#include <cstdint>
#include <string_view>
#include <vector>

#include "area_objects/animation_effect.h"
#include "area_objects/compound_effect.h"

namespace wf::authoring {

// A record as an effect built without a resource starts: visible, frame
// rate 15, no lifetime, the main sprite of `animationName`.
AnimationEffectRecord MakeAnimationRecord(std::string_view animationName = {});
std::vector<std::uint8_t> WriteAnimationEffect(const AnimationEffectRecord& record);

SubEffectRecord MakeSubEffect(std::int32_t startTick, std::int32_t repeatInterval, std::uint32_t kind,
                              std::string_view name, std::uint32_t flags = 0);
// The header, then the first array, then the second, packed one after the other.
std::vector<std::uint8_t> WriteCompoundEffect(const std::vector<SubEffectRecord>& first,
                                              const std::vector<SubEffectRecord>& second = {});

}  // namespace wf::authoring
