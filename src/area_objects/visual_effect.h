#pragma once
// The one entry point by which actions, effects, projectiles, game messages
// and the debug console create a visual effect by name.
#include <cstdint>
#include <string>

#include "platform/rect.h"

namespace wf {

class Area;

// Creates the compound effect of the name (any letter case) in the area at
// the source point: from a compound-effect resource (type 1020), else as the
// holder of one animation built from a type-1019 resource, else of a plain
// image set (type 1000) played once. A target of (-1, -1) stands for the
// source. With a follow flag and a followed id the compound follows that
// object and ends with it. Answers the compound's id, or the none id when
// nothing was created. The effect is created on this peer only.
//
// `nestingDepth` counts visual effects created by visual effects; beyond
// MaxVisualEffectNesting nothing is created.
std::int32_t CreateVisualEffect(std::string name, Area* area, const platform::Point* sourcePoint,
                                std::int32_t followedId, const platform::Point* targetPoint,
                                std::int32_t height, std::int32_t followFlag, std::int32_t speed,
                                std::int32_t nestingDepth = 0);

}  // namespace wf
