/*
 * Runs a visual effect made of child animations, nested effects and sounds that start at set
 * ticks. Each Update finds the target, moves the compound, steps its children, starts the due
 * sub-effects and then checks whether the effect is over. Children are kept by object id and
 * looked up anew under an access object each time, so one that cannot be had is skipped. A child
 * that leaves goes off the list and out of its area before it is ended; if a reader or writer
 * still holds it, its id waits in endingChildren. Methods that may destroy the compound answer
 * false, and the caller must then stop.
 */
#include "area_objects/compound_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "area/area.h"
#include "area_objects/animation_effect.h"
#include "area_objects/facing.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect.h"
#include "area_objects/visual_effect_constants.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sound.h"
#include "messages/creature_value_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf {
namespace {

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

bool ResourceExists(const ResourceName& name, std::uint16_t type) {
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr && !name.IsEmpty() && manager->GetIndex().Exists(name, type, 0) != 0;
}

// Saturates instead of wrapping, so a fixed-point result too large for 32 bits stops at the limit
// and keeps its sign.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A drift component one step nearer to 0.
std::int32_t Decay(std::int32_t component, std::int32_t step) {
    // A component never crosses 0: with step 5, 12 goes to 7, 2 and then 0, and -3 goes straight
    // to 0.
    if (component < 0) {
        return component > -step ? 0 : component + step;
    }
    if (component > 0) {
        return component < step ? 0 : component - step;
    }
    return 0;
}

// Takes a child that has left the compound's list out of the game: out of
// its area and the object table, deleted at the end of the tick. False
// while another thread's read keeps it registered. The caller holds no
// access of it.
bool TryEndChild(std::int32_t childId) {
    AreaObject* child = nullptr;
    {
        // The inner scope gives the read access back before EndAreaObject runs; otherwise this
        // function's own read could make the removal answer busy.
        ObjectReadAccess access(childId);
        if (!access.Ok()) {
            return true;  // gone already
        }
        child = access.Object();
    }
    const ObjectTableResult result = EndAreaObject(*child);  // a refusal is reported there
    // Only a busy answer asks for another try. Other refusals count as finished, so the id is not
    // retried forever.
    return result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy;
}

// Takes a child out of its area while it is still held for writing, then
// lets it go: the drawing thread, which reads a listed child's position
// and area under a read access, never sees them change.
void LeaveAreaAndRelease(AnimationEffect& child, ObjectWriteAccess& access) {
    child.RemoveFromArea();
    access.Release();
}

// Deletes a child at once (the compound's own deletion): out of the table,
// out of its area, freed. A child that cannot be had is left alone.
void DeleteChildNow(std::int32_t childId) {
    ObjectTable* table = GetWorldObjectTable();
    if (table == nullptr || childId == NoneObjectId) {
        return;
    }
    AreaObject* removed = nullptr;
    ObjectTableResult result = ObjectTableResult::ReadersBusy;
    // Retries only while the child is busy, and at most EndObjectRetryLimit times, so deleting a
    // compound cannot hang in this loop.
    for (int attempt = 0; attempt < EndObjectRetryLimit; ++attempt) {
        result = table->Remove(childId, ThreadClass::Game, &removed, platform::WaitForever);
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            break;
        }
    }
    if (result != ObjectTableResult::Ok || removed == nullptr) {
        return;
    }
    // Once out of the table the child can no longer be reached by its id, and the pointer is this
    // function's to free.
    removed->RemoveFromArea();
    delete removed;
}

// Whether the id names an object of the table now.
bool IsLiveObject(std::int32_t objectId) {
    ObjectReadAccess access(objectId);
    // Only a stale or bad id counts as gone. An object that is merely busy is still live, which a
    // plain Ok test would miss.
    return access.Result() != ObjectTableResult::StaleId && access.Result() != ObjectTableResult::BadId;
}

std::unique_ptr<AnimationEffect> ImageSetChild(const ResourceName& name) {
    auto child = std::make_unique<AnimationEffect>();
    // The origin tells ReportHandOver which name field to send; for an image set that is
    // animationName.
    child->origin = EffectOrigin::ImageSet;
    child->animationName = name;
    child->mainSprite = Sprite::ConstructNamed(name, 0);
    return child;
}

}  // namespace

CompoundEffect::CompoundEffect() {
    updateMask = CompoundUpdateMask;
}

CompoundEffect::~CompoundEffect() {
    // Ids in endingChildren can still be registered, so both lists must be cleared out or those
    // children would outlive the compound.
    for (const std::list<std::int32_t>* held : {&children, &endingChildren}) {
        for (const std::int32_t childId : *held) {
            DeleteChildNow(childId);
        }
    }
    children.clear();
    endingChildren.clear();
    subEffects.clear();
}

platform::Point CompoundEffect::FixedFromPosition() const {
    // Computed in 64 bits and clamped. y is stretched by 4/3, so pixel row 300 becomes 400 before
    // scaling; MoveToward undoes this with 3/4.
    const std::int64_t scale = std::int64_t{1} << PositionShift;
    return {ClampToInt32(position.x * scale), ClampToInt32(std::int64_t{position.y} * 4 / 3 * scale)};
}

bool CompoundEffect::Place(Area* placeArea, const platform::Point* point, std::int32_t placeHeight,
                           std::uint8_t placeListKind) {
    // On failure the compound deletes itself, so it must have been allocated with new, and the
    // caller must not touch it after false.
    if (point == nullptr || !RegisterInArea(*this, placeArea, *point, placeHeight, placeListKind)) {
        delete this;
        return false;
    }
    // Taken from the position only once the placing has succeeded; MoveToward steps from this
    // value.
    fixedPosition = FixedFromPosition();
    return true;
}

void CompoundEffect::Destroy() {
    (void)EndAreaObject(*this);  // a refusal is reported there
}

// Never holds up a save: the answer is 1, and a caller that passes a text id gets -1.
std::uint8_t CompoundEffect::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

std::uint8_t CompoundEffect::AdvanceTime(std::uint32_t /*ticks*/) {
    // The number of ticks skipped does not matter: an effect without the NameList flag ends at the
    // first skip.
    if ((flags & CompoundFlags::NameList) == 0) {
        Destroy();
    }
    return 0;
}

// ---- One update.

void CompoundEffect::Update() {
    World* world = CurrentWorld();
    // Returns before ticks is raised, so a frozen compound misses no sub-effect start.
    if (world != nullptr && world->soloMode != 0 && world->soloObjectId != id) {
        return;
    }
    platform::Point target = targetPoint;
    std::int16_t givenFacing = 0;
    // Either call may already have destroyed the compound. The short circuit keeps the second from
    // running after the first has done so.
    if (!TakeFollowed(target, givenFacing) || !FollowedStillExists()) {
        return;
    }
    // Moving comes first, so the children are placed at the new position, while previousPosition
    // still holds the last update's for choosing their facing.
    MoveToward(&target);
    UpdateChildren(target, givenFacing);
    // Runs after the children were stepped, so a child started here gets its first Advance in the
    // next update.
    StartDueSubEffects();
    ++ticks;
    previousPosition = position;
    if (EndsNow()) {
        Destroy();
    }
}

bool CompoundEffect::TakeFollowed(platform::Point& target, std::int16_t& givenFacing) {
    if (followId == NoneObjectId) {
        return true;
    }
    // Without follow the compound keeps its target point and takes only the creature's facing, for
    // which a read is enough.
    if (!follow) {
        ObjectReadAccess access(followId);
        if (auto* creature = dynamic_cast<Creature*>(access.Object()); creature != nullptr) {
            givenFacing = creature->GetFacing();
        }
        return true;
    }
    // Held for writing: the claim of the creature's one following compound
    // is a change of the creature.
    ObjectWriteAccess access(followId);
    AreaObject* followed = access.Object();
    // A followed object that cannot be had leaves the target at targetPoint; whether that ends the
    // effect is up to FollowedStillExists.
    if (followed == nullptr) {
        return true;
    }
    if (auto* creature = dynamic_cast<Creature*>(followed);
        creature != nullptr && followed->GetObjectType() == ObjectTypeCode::Creature) {
        // A compound that is gone no longer holds the creature, whether or
        // not the creature has cleared its id yet.
        if (creature->attachedEffectId == NoneObjectId || !IsLiveObject(creature->attachedEffectId)) {
            creature->attachedEffectId = id;
        } else if (creature->attachedEffectId != id) {
            // Another live compound already holds the creature, so this one gives way. The
            // creature is released first and is not held while the compound is being ended.
            access.Release();
            Destroy();
            return false;
        }
    }
    target = *followed->GetPosition();
    if (auto* creature = dynamic_cast<Creature*>(followed); creature != nullptr) {
        givenFacing = creature->GetFacing();
    }
    return true;
}

bool CompoundEffect::FollowedStillExists() {
    if ((flags & CompoundFlags::EndWithFollowed) == 0) {
        return true;
    }
    ObjectReadAccess access(followId);
    if (access.Ok()) {
        return true;
    }
    Destroy();
    return false;
}

void CompoundEffect::RetryEndingChildren() {
    endingChildren.remove_if([](std::int32_t childId) { return TryEndChild(childId); });
}

// The child must already be off the children list. An id parked in endingChildren keeps EndsNow
// from answering true by emptiness, so the retries go on.
void CompoundEffect::RetireChild(std::int32_t childId) {
    if (!TryEndChild(childId)) {
        endingChildren.push_back(childId);
    }
}

void CompoundEffect::UpdateChildren(const platform::Point& target, std::int16_t givenFacing) {
    RetryEndingChildren();
    // The next iterator is taken first because the current entry may be erased. A child appended
    // by StartNextListedName leaves the iterators valid, and this pass still reaches it unless the
    // finished child was the last in the list.
    for (auto next = children.begin(); next != children.end();) {
        const auto current = next++;
        // A copy, because the id is still needed after its list entry has been erased.
        const std::int32_t childId = *current;
        ObjectWriteAccess access(childId);
        auto* child = dynamic_cast<AnimationEffect*>(access.Object());
        if (child == nullptr) {
            continue;  // stays listed; it may resolve again
        }
        // Checked before the child is advanced, so a child marked by DetachChildren plays no
        // further step here. Its names are reported while it is still held.
        if ((child->effectFlags & AnimationEffectBits::HandOver) != 0) {
            ReportHandOver(*child);
            children.erase(current);
            // The write access must be given up before RetireChild, which takes its own read
            // access to the same child.
            LeaveAreaAndRelease(*child, access);
            RetireChild(childId);
            continue;
        }
        child->ChooseFacing(&position, &previousPosition, &target, givenFacing);
        if (child->facingCount > 1) {
            child->SetFacing(child->wantedFacing);
        }
        child->MoveTo(&position);
        // Needs both the compound's flag and the child's. The child keeps its own offset above the
        // ground: height 20 with a placementHeight of 5 gives 25.
        if ((flags & CompoundFlags::GroundHeight) != 0 &&
            (child->effectFlags & AnimationEffectBits::GroundFollowing) != 0) {
            child->height = height + child->placementHeight;
        }
        child->Advance(ticks);
        if (child->finished) {
            children.erase(current);
            LeaveAreaAndRelease(*child, access);
            RetireChild(childId);
            if (nameList != nullptr) {
                StartNextListedName();
            }
        }
    }
}

void CompoundEffect::ReportHandOver(const AnimationEffect& child) {
    if (theApp == nullptr) {
        return;
    }
    // Only effects from a resource or an image set have a name to pass on; with another origin
    // nothing is applied or sent.
    const ResourceName* name = child.origin == EffectOrigin::Resource   ? &child.resourceName
                               : child.origin == EffectOrigin::ImageSet ? &child.animationName
                                                                        : nullptr;
    if (name == nullptr) {
        return;
    }
    // The followed creature takes the effect over here; the message repeats
    // the hand-over on the other peers.
    {
        // The scope ends the write access before the message is sent. The message goes out even if
        // the creature could not be had here.
        ObjectWriteAccess followed(followId);
        if (auto* creature = followed.Ok() ? dynamic_cast<Creature*>(followed.Object()) : nullptr) {
            creature->ApplyNamedMode(*name, child.origin);
        }
    }
    theApp->messageQueue.Send(
        std::make_unique<CreatureVisualEffectMessage>(followId, child.GetId(), *name, child.origin), false);
}

void CompoundEffect::StartNextListedName() {
    // The first call starts at the head of the list. The index moves on before the child is
    // placed, so a name that cannot be placed is not tried again.
    if (!nameListStarted) {
        nextName = 0;
        nameListStarted = true;
    }
    if (nextName >= nameList->size()) {
        return;
    }
    const ResourceName name = (*nameList)[nextName++];
    std::unique_ptr<AnimationEffect> child = ImageSetChild(name);
    child->cycleFlags |= CycleAllBlocks;
    PlaceChild(std::move(child));
}

void CompoundEffect::StartDueSubEffects() {
    for (auto next = subEffects.begin(); next != subEffects.end();) {
        const auto current = next++;
        if (current->startTick > ticks) {
            continue;
        }
        StartSubEffect(*current);
        // Start tick 10 with interval 5 starts at 10, 15, 20 and so on. Each update starts a
        // record at most once, and the comparison with the maximum keeps the addition from
        // overflowing.
        if (current->repeatInterval > 0 &&
            current->startTick <= std::numeric_limits<std::int32_t>::max() - current->repeatInterval) {
            current->startTick += current->repeatInterval;
        } else {  // done, or its next start lies past every tick
            subEffects.erase(current);
        }
    }
}

void CompoundEffect::StartSubEffect(const SubEffectRecord& record) {
    if (record.kind == SubEffectKind::Animation) {
        StartChild(record.name, (record.subEffectFlags & SubEffectCycleAllBlocks) != 0);
        return;
    }
    if (record.kind == SubEffectKind::NestedEffect) {
        // An effect may name itself or one that leads back to it; the depth handed on with each
        // nested effect brings such a chain to an end.
        if (nestingDepth >= MaxVisualEffectNesting) {
            WriteDebugLogLine("visual effect %s: nested too deep, not started",
                              record.name.ToString().c_str());
            return;
        }
        (void)CreateVisualEffect(record.name.ToString(), area, &position, followId, &targetPoint, height, 0,
                                 -1, nestingDepth + 1);
        if (theApp != nullptr && area != nullptr) {
            // The other peers create the same effect.
            theApp->messageQueue.Send(std::make_unique<CreateVisualEffectMessage>(
                                          id, followId, record.name, area->GetNameString().ToString(),
                                          position, targetPoint, static_cast<std::int16_t>(height)),
                                      false);
        }
        return;
    }
    // Kinds other than the two above are played as a sound, once, at the compound's position in
    // this update.
    Sound oneShot;
    oneShot.Bind(record.name);
    oneShot.SetMode(Sound::ModeOnce);
    oneShot.SetChannel(VisualEffectSoundChannel, area);
    (void)oneShot.PlayAt(position.x, position.y, 0, 0);
}

bool CompoundEffect::EndsNow() const {
    // Update has already raised ticks, so a duration of 10 ends the effect in the update that
    // makes it 11. A duration of 0 or below sets no limit.
    if (duration > 0 && ticks > duration) {
        return true;
    }
    // A NameList effect does not end by running empty; the other kinds also wait until the
    // children being ended are gone.
    return children.empty() && endingChildren.empty() && subEffects.empty() &&
           (flags & CompoundFlags::NameList) == 0;
}

// ---- Children.

void CompoundEffect::StartChild(const ResourceName& name, bool cycleAllBlocks) {
    std::unique_ptr<AnimationEffect> child;
    // If a name exists as both types, the visual effect resource wins over the image set.
    if (ResourceExists(name, ResourceType::VisualEffect)) {
        AnimationEffectRef holder;
        holder.SetResource(name);
        child = holder.CreateEffect();
        if (child != nullptr) {
            child->origin = EffectOrigin::Resource;
        }
    } else if (ResourceExists(name, ResourceType::ImageSet)) {
        child = ImageSetChild(name);
    }
    if (child == nullptr) {
        return;
    }
    if (cycleAllBlocks) {
        child->cycleFlags |= CycleAllBlocks;
    }
    PlaceChild(std::move(child));
}

void CompoundEffect::PlaceChild(std::unique_ptr<AnimationEffect> child) {
    // At the limit the new child is freed by its unique_ptr on return, and the children already
    // playing are left alone.
    if (children.size() >= MaxCompoundChildren) {
        WriteDebugLogLine("visual effect %d: the most children already play", id);
        return;
    }
    if (area == nullptr) {
        return;
    }
    const platform::Point at{ClampToInt32(std::int64_t{position.x} + child->offsetX),
                             ClampToInt32(std::int64_t{position.y} + child->offsetY)};
    // Ownership goes over with the call to Place: nothing is freed here on failure, and only a
    // successfully placed child enters the list.
    AnimationEffect* placed = child.release();
    const std::int32_t childHeight = placed->placementHeight;
    if (placed->Place(area, &at, childHeight, VisualListKind, ticks)) {
        children.push_back(placed->GetId());
    }
}

// Only marks the children. The next UpdateChildren reports and ends them, and until then AddChild
// can still cancel the hand-over.
void CompoundEffect::DetachChildren() {
    for (const std::int32_t childId : children) {
        ObjectWriteAccess access(childId);
        if (auto* child = dynamic_cast<AnimationEffect*>(access.Object()); child != nullptr) {
            child->effectFlags |= AnimationEffectBits::HandOver;
        }
    }
}

// True means that a pending hand-over was cancelled. False covers the rest, including the case
// where a new child was started.
bool CompoundEffect::AddChild(const ResourceName* name) {
    if (name == nullptr) {
        return false;
    }
    const ResourceName wanted = NormalizeEffectName(*name);
    for (const std::int32_t childId : children) {
        ObjectWriteAccess access(childId);
        auto* child = dynamic_cast<AnimationEffect*>(access.Object());
        if (child == nullptr) {
            continue;
        }
        // The animation name counts only for a child without a resource name. A match that is not
        // marked for hand-over does not end the search, so a second child of the same name can be
        // started.
        const bool matches = child->resourceName == wanted ||
                             (child->resourceName.IsEmpty() && child->animationName == wanted);
        if (matches && (child->effectFlags & AnimationEffectBits::HandOver) != 0) {
            child->effectFlags &= ~AnimationEffectBits::HandOver;
            return true;  // the pending hand-over is cancelled
        }
    }
    if (area == nullptr || wanted.IsEmpty()) {
        return false;
    }
    StartChild(wanted, false);
    return false;
}

void CompoundEffect::RemoveChild(const ResourceName* name, std::uint8_t childOrigin) {
    if (name == nullptr) {
        return;
    }
    const ResourceName wanted = NormalizeEffectName(*name);
    for (auto next = children.begin(); next != children.end();) {
        const auto current = next++;
        const std::int32_t childId = *current;
        ObjectWriteAccess access(childId);
        auto* child = dynamic_cast<AnimationEffect*>(access.Object());
        if (child == nullptr) {
            continue;
        }
        // The caller's childOrigin chooses which name is compared, and an origin other than these
        // two matches nothing. The loop goes on after a hit, so every child found with that name
        // leaves.
        const bool matches = (childOrigin == EffectOrigin::Resource && child->resourceName == wanted) ||
                             (childOrigin == EffectOrigin::ImageSet && child->animationName == wanted);
        if (matches) {
            children.erase(current);
            LeaveAreaAndRelease(*child, access);
            RetireChild(childId);
        }
    }
}

// ---- Moving.

void CompoundEffect::MoveToward(const platform::Point* target) {
    if (target == nullptr) {
        return;
    }
    const std::int64_t dx = target->x - std::int64_t{position.x};
    // Distances are measured in the stretched y units of fixedPosition: a target 30 rows below a
    // compound at row 0 gives a dy of 40.
    const std::int64_t dy = std::int64_t{target->y} * 4 / 3 - std::int64_t{position.y} * 4 / 3;
    // Set before the distance test, so a compound that has arrived still turns toward its target.
    direction = FacingBetween(&position, target, static_cast<std::int16_t>(direction));
    // With speed 4 the reach is 5, so a target 5 away along x is close enough. Speed -1 makes the
    // reach 0, and only an exact hit stops before the jump below.
    const std::int64_t reach = std::int64_t{speed} + 1;
    if (dx * dx + (dy * dy * 16) / 9 <= reach * reach) {
        return;  // close enough
    }
    const platform::Point turnedDrift = TurnByFacing(drift, direction);
    // Speed -1 jumps straight to the target. fixedPosition is rebuilt with it, or a later step
    // would start from the old place.
    if (speed == -1) {
        position = *target;
        velocity = {0, 0};
        fixedPosition = FixedFromPosition();
        return;
    }
    const auto distance =
        static_cast<std::int64_t>(SquareRoot(static_cast<double>(dx * dx + dy * dy)) + SqrtRounding);
    // Guards the divisions below against a distance of 0.
    if (distance == 0) {
        velocity = {1, 1};
    } else {
        const std::int64_t scale = std::int64_t{1} << PositionShift;
        // Multiplied before dividing to keep the fraction: dx 30, dy 40 and speed 5 over a
        // distance of 50 give 3 and 4 pixels in fixed-point, plus the turned drift.
        velocity = {ClampToInt32(dx * scale * speed / distance + turnedDrift.x),
                    ClampToInt32(dy * scale * speed / distance + turnedDrift.y)};
    }
    fixedPosition = {ClampToInt32(std::int64_t{fixedPosition.x} + velocity.x),
                     ClampToInt32(std::int64_t{fixedPosition.y} + velocity.y)};
    drift = {Decay(drift.x, driftDecay), Decay(drift.y, driftDecay)};
    // position is always derived from fixedPosition, whose fractions add up, so a speed below one
    // pixel per update still moves the effect. The product with 3 is formed in 64 bits so that it
    // cannot overflow.
    position = {static_cast<std::int32_t>(fixedPosition.x >> PositionShift),
                static_cast<std::int32_t>((std::int64_t{fixedPosition.y} * 3 / 4) >> PositionShift)};
}

// ---- The holder and the reader of type-1020 resources.

bool ReadSubEffects(const std::uint8_t* data, std::size_t size, std::list<SubEffectRecord>& out) {
    if (data == nullptr) {
        return false;
    }
    ByteReader reader(data, size);
    CompoundEffectFileHeader header{};
    // Only missing data or a header that cannot be read makes the answer false; a list cut short
    // still answers true with the records read so far.
    if (!reader.ReadRecord(header)) {
        return false;
    }
    const std::pair<std::uint32_t, std::uint32_t> lists[] = {
        {header.firstListOffset, header.firstListCount}, {header.secondListOffset, header.secondListCount}};
    for (const auto& [offset, count] : lists) {
        for (std::uint32_t index = 0; index < count && out.size() < MaxSubEffectRecords; ++index) {
            // Formed in 64 bits, so a large offset from the file cannot wrap round to a place
            // inside the data.
            const std::uint64_t at = std::uint64_t{offset} + std::uint64_t{sizeof(SubEffectRecord)} * index;
            // at is compared with size first, because the unsigned size - at would wrap to a huge
            // number for at 110 in 100 bytes. The break leaves only this list, and the second one
            // is still read.
            if (at > size || size - at < sizeof(SubEffectRecord)) {
                break;  // this record and every later one lie beyond the data
            }
            SubEffectRecord record{};
            ByteReader recordReader = reader.Slice(static_cast<std::size_t>(at), sizeof(SubEffectRecord));
            if (!recordReader.ReadRecord(record)) {
                break;
            }
            const ResourceName raw = record.name;
            record.name = NormalizeEffectName(raw);
            // Drops a record only if normalizing emptied its name; one whose name was empty from
            // the start is kept.
            if (record.name.IsEmpty() && !raw.IsEmpty()) {
                continue;  // a name that is no resource name starts nothing
            }
            out.push_back(record);
        }
    }
    return true;
}

std::unique_ptr<CompoundEffect> CompoundEffectRef::CreateEffect() {
    std::unique_ptr<CompoundEffect> compound;
    (void)ReadData([&](const std::uint8_t* data, std::size_t size) {
        // The compound is created inside the callback, so the answer stays null when the data is
        // never delivered, and it is reset to null when the header is unreadable.
        compound = std::make_unique<CompoundEffect>();
        if (!ReadSubEffects(data, size, compound->subEffects)) {
            compound.reset();
        }
    });
    return compound;
}

}  // namespace wf
