/*
 * Turns an effect name into a compound effect placed in an area and answers its object id. The
 * normalized name is looked up in the resource index: a compound-effect resource is built as a
 * whole, while a visual-effect resource or an image set becomes the one child of an empty
 * compound. Both ways go through PlaceCompound, which gives up ownership, so follow settings and
 * speed are written afterwards through a plain pointer that may be null. Each failure ends in the
 * none id.
 */
#include "area_objects/visual_effect.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "area_objects/animation_effect.h"
#include "area_objects/compound_effect.h"
#include "area_objects/visual_effect_constants.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"

namespace wf {
namespace {

bool ResourceExists(const ResourceName& name, std::uint16_t type) {
    ResourceManager* manager = GetActiveResourceManager();
    // Without an active resource manager no name counts as existing, and the creation then ends
    // with the none id.
    return manager != nullptr && manager->GetIndex().Exists(name, type, 0) != 0;
}

// The compound from the compound-effect resource; null when it cannot be built.
std::unique_ptr<CompoundEffect> BuildFromCompoundResource(const ResourceName& name) {
    CompoundEffectRef holder;
    holder.SetResource(name);
    std::unique_ptr<CompoundEffect> compound = holder.CreateEffect();
    holder.Release();
    return compound;
}

// Registers and places the compound; null (the compound deleted) when the
// registration was refused.
CompoundEffect* PlaceCompound(std::unique_ptr<CompoundEffect> compound, Area* area,
                              const platform::Point& source, std::int32_t followedId,
                              const platform::Point& target, std::int32_t height, std::int32_t nestingDepth) {
    compound->followId = followedId;
    compound->targetPoint = target;
    compound->nestingDepth = nestingDepth;
    // Ownership is let go before Place, because a refused registration deletes the compound
    // itself; a unique_ptr still holding it would delete it a second time.
    CompoundEffect* placed = compound.release();
    return placed->Place(area, &source, height, VisualListKind) ? placed : nullptr;
}

}  // namespace

std::int32_t CreateVisualEffect(std::string name, Area* area, const platform::Point* sourcePoint,
                                std::int32_t followedId, const platform::Point* targetPoint,
                                std::int32_t height, std::int32_t followFlag, std::int32_t speed,
                                std::int32_t nestingDepth) {
    if (area == nullptr || sourcePoint == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && sourcePoint != nullptr",
                        "a visual effect created in no area or at no point");
        return NoneObjectId;
    }
    // Depths 0 to 3 pass and 4 is refused, which ends a chain of effects that create each other.
    if (nestingDepth > MaxVisualEffectNesting) {
        WriteDebugLogLine("visual effect %s: nested too deep, not created", name.c_str());
        return NoneObjectId;
    }
    const platform::Point source = *sourcePoint;
    // Only the exact pair (-1, -1) or a null pointer falls back to the source: with source (100,
    // 50), target (-1, -1) becomes (100, 50), but (-1, 40) is kept.
    const platform::Point target =
        targetPoint != nullptr && *targetPoint != platform::Point{-1, -1} ? *targetPoint : source;
    const ResourceName effectName = NormalizeEffectName(ResourceName(name));
    if (effectName.IsEmpty()) {
        return NoneObjectId;
    }

    CompoundEffect* compound = nullptr;
    // Existence decides the branch, not success: when a compound resource exists but cannot be
    // built, the other two types are not tried.
    if (ResourceExists(effectName, ResourceType::CompoundEffect)) {
        std::unique_ptr<CompoundEffect> built = BuildFromCompoundResource(effectName);
        if (built != nullptr) {
            compound =
                PlaceCompound(std::move(built), area, source, followedId, target, height, nestingDepth);
        }
    } else {
        if (ResourceExists(effectName, ResourceType::VisualEffect) ||
            ResourceExists(effectName, ResourceType::ImageSet)) {
            // A plain compound of one child, from that resource or image set.
            compound = PlaceCompound(std::make_unique<CompoundEffect>(), area, source, followedId, target,
                                     height, nestingDepth);
            if (compound != nullptr) {
                compound->StartChild(effectName, false);
            }
        }
    }
    if (compound == nullptr) {
        return NoneObjectId;
    }
    // The followed id was already stored by PlaceCompound whatever the flag says; following and
    // ending together need both the flag and a real id.
    if (followFlag != 0 && followedId != NoneObjectId) {
        compound->flags |= CompoundFlags::EndWithFollowed;
        compound->follow = true;
    }
    compound->speed = speed;
    return compound->GetId();
}

}  // namespace wf
