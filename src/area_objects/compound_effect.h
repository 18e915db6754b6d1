#pragma once
// The compound effect: the area object that stands for one visual effect in
// an area. It has no picture of its own; it drives its animation-effect
// children (held by id), starts the timed sub-effects read from a
// compound-effect resource (type 1020: an animation child, a nested visual
// effect or a sound), moves toward a target point or follows an object, and
// ends itself when nothing is left to show, when its lifetime is over, or
// when the object it follows is gone.
//
// Threads: game thread only. Children are got for writing and the followed
// object for reading (retried while busy, every get released).
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "area_objects/area_object.h"
#include "area_objects/effect_resource_ref.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "platform/rect.h"
#include "resources/resource_holder.h"

namespace wf {

class AnimationEffect;

// ---- The compound-effect resource (type 1020). Every field lies at its
// natural alignment; the asserts below hold the layout.
struct CompoundEffectFileHeader {
    std::uint8_t header[8];  // skipped
    std::uint32_t firstListOffset;
    std::uint32_t firstListCount;
    std::uint32_t secondListOffset;
    std::uint32_t secondListCount;
};
// One sub-effect record of the two arrays.
struct SubEffectRecord {
    std::int32_t startTick;  // the compound tick at or after which it starts
    std::int32_t unusedA;
    std::int32_t repeatInterval;  // > 0: starts again that many ticks later
    std::uint32_t kind;           // see SubEffectKind
    ResourceName name;
    std::uint32_t subEffectFlags;  // 0x1: an animation child runs through every block
    std::uint8_t reserved[196];
};
static_assert(sizeof(CompoundEffectFileHeader) == 24);
static_assert(offsetof(CompoundEffectFileHeader, secondListCount) == 0x14);
static_assert(sizeof(SubEffectRecord) == 224);
static_assert(offsetof(SubEffectRecord, name) == 0x10);
static_assert(offsetof(SubEffectRecord, subEffectFlags) == 0x18);

namespace SubEffectKind {
inline constexpr std::uint32_t Animation = 1;
inline constexpr std::uint32_t NestedEffect = 2;
// Any other kind plays a sound.
}  // namespace SubEffectKind

inline constexpr std::uint32_t SubEffectCycleAllBlocks = 0x1;

namespace CompoundFlags {
inline constexpr std::uint32_t NameList = 0x1;      // does not end when empty or when time passes
inline constexpr std::uint32_t GroundHeight = 0x2;  // ground children take the compound's height
inline constexpr std::uint32_t EndWithFollowed = 0x4;
}  // namespace CompoundFlags

// The settings block of a compound effect.
struct CompoundEffectSettings {
    // The target point is the followed object's position, taken each
    // update, and a followed creature carries only this compound.
    bool follow = false;
    // -1: jumps to the target each update; 0 or more: pixels per update.
    std::int32_t speed = -1;
    // > 0: ends once its tick counter exceeds it.
    std::int32_t duration = -1;
    // A push added to each step after being turned by the travel facing
    // (fixed point by PositionShift); decays by driftDecay a step.
    platform::Point drift{0, 0};
    std::int32_t driftDecay = 0;
    std::uint32_t flags = CompoundFlags::GroundHeight;
};

class CompoundEffect : public CompoundEffectSettings, public AreaObject {
public:
    CompoundEffect();
    // Deletes the children (and those still ending) that can still be got.
    ~CompoundEffect() override;

    // Registers the compound and queues it into the area. On false (no
    // area, or the registration was refused) the compound has deleted itself: the
    // caller hands it over (release()) and does not touch it again.
    [[nodiscard]] bool Place(Area* placeArea, const platform::Point* point, std::int32_t placeHeight,
                             std::uint8_t placeListKind);
    void Update() override;
    void MoveToward(const platform::Point* target);
    // Leaves the area and the object table; deleted at the end of the tick.
    void Destroy();
    // Marks every child for hand-over: the next update reports each to the
    // followed creature and deletes it.
    void DetachChildren();
    // Revives a child of that name marked for hand-over (true), or adds a
    // new child of that name (false).
    bool AddChild(const ResourceName* name);
    // Deletes the children of that name and origin.
    void RemoveChild(const ResourceName* name, std::uint8_t childOrigin);
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;

    // Appends a child built and placed elsewhere.
    void AppendChild(std::int32_t childId) { children.push_back(childId); }
    // Builds a child of the name (a type-1019 resource, else an image set)
    // and places it at the compound's position plus its offset; appended
    // when placed.
    void StartChild(const ResourceName& name, bool cycleAllBlocks);

    std::list<std::int32_t> children;
    // Children out of the list whose end was refused; the compound lasts
    // until they are gone.
    std::list<std::int32_t> endingChildren;
    std::list<SubEffectRecord> subEffects;
    platform::Point targetPoint{0, 0};
    std::int32_t followId = NoneObjectId;
    platform::Point fixedPosition{0, 0};
    platform::Point previousPosition{0, 0};
    std::int32_t ticks = 0;
    std::int32_t direction = 0;
    platform::Point velocity{0, 0};
    // Names of image sets played one after another; null normally.
    std::shared_ptr<const std::vector<ResourceName>> nameList;
    std::size_t nextName = 0;
    bool nameListStarted = false;
    // How deep this compound stands in visual effects creating visual effects.
    std::int32_t nestingDepth = 0;

private:
    // Steps of Update; each answers false when the compound has ended.
    [[nodiscard]] bool TakeFollowed(platform::Point& target, std::int16_t& givenFacing);
    [[nodiscard]] bool FollowedStillExists();
    void UpdateChildren(const platform::Point& target, std::int16_t givenFacing);
    void RetryEndingChildren();
    // Ends a child that has left the list and its area (out of the object
    // table, deleted at the end of the tick). A child whose end is refused,
    // because another thread still reads it, keeps its id in endingChildren
    // and is tried again at each update.
    void RetireChild(std::int32_t childId);
    friend struct CompoundEffectTestAccess;
    void StartNextListedName();
    void StartDueSubEffects();
    void StartSubEffect(const SubEffectRecord& record);
    [[nodiscard]] bool EndsNow() const;
    void PlaceChild(std::unique_ptr<AnimationEffect> child);
    void ReportHandOver(const AnimationEffect& child);
    [[nodiscard]] platform::Point FixedFromPosition() const;
};

// The holder of a type-1020 resource.
class CompoundEffectRef : public EffectResourceRef {
public:
    CompoundEffectRef() : EffectResourceRef(ResourceType::CompoundEffect) {}

    // A new compound with the sub-effects of the bound resource; null when
    // none is bound or its data cannot be had.
    [[nodiscard]] std::unique_ptr<CompoundEffect> CreateEffect();
};

// The sub-effect records of a type-1020 resource's bytes, both arrays in
// order: only records that lie wholly inside the data, at most
// MaxSubEffectRecords, names normalised; a record whose name is no safe
// resource name is left out. False when the header itself is not there.
[[nodiscard]] bool ReadSubEffects(const std::uint8_t* data, std::size_t size,
                                  std::list<SubEffectRecord>& out);

}  // namespace wf
