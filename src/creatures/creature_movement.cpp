// The creature's position, facing and walking along paths, its footprint in
// the search map and its path requests.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "area/area.h"
#include "area/path_request.h"
#include "area/search_map.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "creatures/creature_lock_skills.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_queue.h"
#include "scriptable/scriptable_constants.h"

namespace wf {

namespace {

World* CurrentWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// A y coordinate seen at a slant (4/3 of it), worked out in 64 bits and held
// within the coordinates' range: a point from an effect or a packet may lie
// anywhere.
std::int32_t SlantedY(std::int32_t y) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{y} * 4 / 3, INT32_MIN, INT32_MAX));
}

}  // namespace

std::uint8_t Creature::GetFootprintSize() const {
    // A creature without an animation still stands on its own cell: a size
    // of 0 would mark nothing and wrap every reach computed from it.
    return animation != nullptr ? animation->GetFootprintSize() : 1;
}

platform::Point Creature::GetCell() const {
    return PixelToCell(position);
}

void Creature::SetPosition(std::int32_t x, std::int32_t y, std::int32_t stopWalking,
                           std::int32_t /*keepFacing*/, std::int32_t sendNow) {
    if (stopWalking != 0) {
        StopMoving();
    }
    const bool wasMarked = markedCell.x >= 0;
    const platform::Point oldCell = markedCell;
    const std::uint8_t oldSize = markedSize;
    position = platform::Point{x, y};
    // A jump, push or placement lands the creature without walking: it does
    // not step into a travel region by it. Only a walk's steps count.
    regionCheckPoint = position;
    if (wasMarked) {
        UnmarkOccupiedCells(oldCell, identity.allegiance, oldSize, markingMode);
        if (IsPlaced()) {
            MarkOccupiedCells(GetCell(), identity.allegiance, GetFootprintSize(), markingMode);
        }
    }
    if (sendNow != 0) {
        stateChanged = 1;
    }
}

void Creature::AddToArea(Area* newArea, const platform::Point* point, std::int32_t newHeight,
                         std::uint8_t newListKind) {
    const bool wasInArea = area != nullptr;
    AreaObject::AddToArea(newArea, point, newHeight, newListKind);
    if (!wasInArea) {
        // Placed inside a travel region, the creature does not leave through
        // it at once: only a walk into a region counts.
        regionCheckPoint = position;
    }
    if (!wasInArea && IsPlaced()) {
        MarkOccupiedCells(GetCell(), identity.allegiance, GetFootprintSize(), markingMode);
        if (identity.allegiance == PartyAllegianceCode) {
            AddSight();
        }
    }
}

std::uint8_t Creature::SightRadius() const {
    return static_cast<std::uint8_t>(std::min(GetVisualRange32() >> 5, 255));
}

void Creature::AddSight() {
    if (area == nullptr) {
        return;
    }
    static_cast<void>(area->visibilityMap.AddViewer(position, id, GetVisionTemplate(), SightRadius()));
    lastVisionPoint = position;
}

void Creature::MoveSight() {
    if (area == nullptr || position == lastVisionPoint || area->visibilityMap.IsViewer(id) == 0) {
        return;
    }
    area->visibilityMap.MoveViewer(lastVisionPoint, position, id, GetVisionTemplate(), SightRadius(), 0);
    lastVisionPoint = position;
}

void Creature::RemoveSight() {
    if (area == nullptr || area->visibilityMap.IsViewer(id) == 0) {
        return;
    }
    area->visibilityMap.RemoveViewer(lastVisionPoint, id, GetVisionTemplate(), SightRadius(), 1);
}

void Creature::RemoveFromArea() {
    StopMoving();
    RemoveSight();
    UnmarkOccupiedCells(markedCell, identity.allegiance, markedSize, markingMode);
    AreaObject::RemoveFromArea();
}

void Creature::Discard() {
    StopMoving();
    // The area unloads its search map with it: the marks go with the map.
    markedCell = platform::Point{-1, -1};
    markedSize = 0;
    AreaObject::Discard();
}

void Creature::SetFacing(std::int16_t direction) {
    if (direction < 0 || direction > MaxCreatureFacing) {
        WriteDebugLogLine("creature %d: facing %d clamped to 0..15", id, direction);
        direction = std::clamp<std::int16_t>(direction, 0, MaxCreatureFacing);
    }
    facing = direction;
    if (animation != nullptr) {
        (void)animation->SetSequence(currentSequence, facing);
    }
}

void Creature::FaceDirection(std::int16_t direction) {
    const std::int16_t before = facing;
    SetFacing(direction);
    if (facing != before) {
        stateChanged = 1;
    }
}

void Creature::SetDirection(std::int16_t direction) {
    FaceDirection(direction);
}

std::int16_t Creature::GetDirectionTo(const platform::Point& point, std::int32_t perspective) const {
    if (perspective == 0) {
        return DirectionBetweenPoints(position, point);
    }
    // The area is seen at a slant: a vertical pixel stands for 4/3 of a
    // horizontal one.
    const platform::Point from{position.x, SlantedY(position.y)};
    const platform::Point to{point.x, SlantedY(point.y)};
    return DirectionBetweenPoints(from, to);
}

void Creature::TakePath(std::unique_ptr<std::uint32_t[]> cells, std::int16_t count) {
    if (count < 0) {
        WriteDebugLogLine("creature %d: path of %d cells refused", id, count);
        cells.reset();
        count = 0;
    }
    path = std::move(cells);
    pathLength = path != nullptr ? count : 0;
    moveStep = 0;
    if (pathLength == 0) {
        path.reset();
        if (movementState == MovementState::Walking) {
            StopMoving();
        }
    }
}

void Creature::StartWalking() {
    if (path == nullptr || pathLength <= 0) {
        StopMoving();
        return;
    }
    if (animation == nullptr) {
        if (!animationMissingReported) {
            WriteDebugLogLine("creature %d: no animation %u: it neither draws nor moves", id,
                              record.animationId);
            animationMissingReported = true;
        }
        return;
    }
    moveStep = 0;
    nextWaypoint = CellCentre(UnpackPathCell(path[0]));
    moveTarget = CellCentre(UnpackPathCell(path[pathLength - 1]));
    movementState = MovementState::Walking;
    SetAnimationSequence(WalkSequence);
    FaceDirection(GetDirectionTo(nextWaypoint));
    stateChanged = 1;
}

void Creature::StopMoving() {
    const bool searching = pendingPathRequest != nullptr && movementState != MovementState::Walking;
    DropPath();
    HaltMovement();
    if (searching) {
        NoteWalkGivenUp();
    }
}

void Creature::NoteWalkGivenUp() {
    // The other peers may walk their copy already (they search on their own
    // when told of the walk), though nothing changed here: all of the state
    // goes out, so that they stop it where this one stands.
    stateChanged = 1;
    resendAll = 1;
}

void Creature::ClearMoveTarget() {
    moveTarget = platform::Point{-1, -1};
}

void Creature::StepMovement() {
    if (movementState != MovementState::Walking || animation == nullptr || path == nullptr) {
        return;
    }
    std::int32_t budget = animation->GetMoveSpeed();
    while (budget > 0 && movementState == MovementState::Walking) {
        const std::int32_t dx = nextWaypoint.x - position.x;
        const std::int32_t dy = nextWaypoint.y - position.y;
        const std::int32_t distance =
            static_cast<std::int32_t>(std::lround(std::sqrt(double(dx) * dx + double(dy) * dy)));
        if (distance <= budget) {
            position = nextWaypoint;
            budget -= distance;
            ++moveStep;
            if (moveStep >= pathLength) {
                StopMoving();
                break;
            }
            nextWaypoint = CellCentre(UnpackPathCell(path[moveStep]));
            FaceDirection(GetDirectionTo(nextWaypoint));
        } else {
            position.x += static_cast<std::int32_t>(std::lround(double(dx) * budget / distance));
            position.y += static_cast<std::int32_t>(std::lround(double(dy) * budget / distance));
            budget = 0;
        }
    }
    animation->Advance();
    // The footprint follows the creature's cell.
    if (markedCell.x >= 0 && markedCell != GetCell()) {
        UnmarkOccupiedCells(markedCell, identity.allegiance, markedSize, markingMode);
        MarkOccupiedCells(GetCell(), identity.allegiance, GetFootprintSize(), markingMode);
    }
}

void Creature::MarkOccupiedCells(const platform::Point& cell, std::uint8_t /*allegiance*/,
                                 std::uint8_t footprintSize, std::int32_t marker, std::int32_t /*flag*/) {
    if (markedCell.x >= 0) {
        // One mark at a time: the standing one goes first, so the counts
        // never drift.
        UnmarkOccupiedCells(markedCell, identity.allegiance, markedSize, markingMode);
    }
    if (SearchMap* map = SearchMapOf(area)) {
        map->AddOccupant(cell, footprintSize, marker);
    }
    markedCell = cell;
    markedSize = footprintSize;
    markingMode = marker;
}

void Creature::UnmarkOccupiedCells(const platform::Point& /*cell*/, std::uint8_t /*allegiance*/,
                                   std::uint8_t /*footprintSize*/, std::int32_t /*marker*/,
                                   std::int32_t /*flag*/) {
    if (markedCell.x < 0) {
        return;
    }
    // What went in comes out, wherever the caller thinks the creature is.
    if (SearchMap* map = SearchMapOf(area)) {
        map->RemoveOccupant(markedCell, markedSize, markingMode);
    }
    markedCell = platform::Point{-1, -1};
    markedSize = 0;
}

bool Creature::WalkToPoint(const platform::Point& point, std::int32_t /*flag*/) {
    World* world = CurrentWorld();
    if (world == nullptr || !IsPlaced()) {
        return false;
    }
    // A walk (or its search) already bound for the point's cell goes on: a
    // new search would only find the same way again, and on the other peers
    // it would cancel the search their copy still waits for.
    const bool underWay = pendingPathRequest != nullptr || movementState == MovementState::Walking;
    if (underWay && moveTarget.x >= 0 && PixelToCell(moveTarget) == PixelToCell(point)) {
        return true;
    }
    CancelPathRequest();
    auto request = std::make_unique<PathRequest>();
    FillPathRequest(*request, *this, point);
    moveTarget = point;
    pendingPathRequest = request.release();
    world->QueuePathRequest(pendingPathRequest, false);
    // The walk runs where the creature's actions run, on its owner; the
    // other peers are told the point (the queue sends only for a creature
    // this peer owns) and search their own way there over the same map.
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0) {
        (void)theApp->messageQueue.Broadcast(
            std::make_unique<CreaturePathRequestMessage>(nullptr, point, 0, id, id), false, false);
    }
    return true;
}

void Creature::FollowPath(std::unique_ptr<PathRequest> request, std::int32_t /*flag*/,
                          std::int32_t /*mode*/) {
    if (request == nullptr) {
        StopMoving();
        return;
    }
    std::int16_t count = 0;
    std::unique_ptr<std::uint32_t[]> cells = TakeRequestPath(*request, count);
    request.reset();
    const platform::Point target = moveTarget;
    TakePath(std::move(cells), count);
    if (pathLength > 0) {
        StartWalking();
        moveTarget = target.x >= 0 ? target : moveTarget;
    } else {
        StopMoving();
    }
}

void Creature::CancelPathRequest() {
    if (pendingPathRequest == nullptr) {
        return;
    }
    PathRequest* request = pendingPathRequest;
    pendingPathRequest = nullptr;
    World* world = CurrentWorld();
    // A World that stopped its path-search thread has deleted every request
    // it held, answered or not: this one is gone with them.
    if (world != nullptr && world->pathThreadQuit == 0) {
        world->CancelPathRequest(request);
    }
}

// One step of the creature, in this order: the answer of its path request
// first, so that the action and the walk of this step see the path; then its
// effects, so that what they did this step (a death, a hold, a summoning
// that ends) holds before it acts; then its scripts and its current action
// (ScriptableObject::UpdateAi), which may ask for a path or stop the walk;
// last the walk itself, so that a path taken this step is walked at once and
// an arrival is seen by the action at the next step.
void Creature::Update() {
    if (pendingPathRequest != nullptr) {
        World* world = CurrentWorld();
        std::unique_ptr<PathRequest> answered =
            world != nullptr ? world->TakePathAnswer(pendingPathRequest) : nullptr;
        if (answered != nullptr) {
            pendingPathRequest = nullptr;
            FollowPath(std::move(answered), 0, 0);
        }
    }
    ProcessEffects(1);
    if (removalPending) {
        // The creature's time in the game is over (its summoning ended): it
        // leaves, and is not touched again.
        static_cast<void>(EndAreaObject(*this));
        return;
    }
    UpdateAi();
    const platform::Point before = position;
    StepMovement();
    NoticeTravelRegionEntered(before);
    MoveSight();
    SearchForTraps(*this);
    SendChangedState();
}

void Creature::SendChangedState() {
    if (stateChanged == 0 || theApp == nullptr || theApp->isMultiplayer.load() == 0 || area == nullptr) {
        return;
    }
    // Only the owner's state counts; a copy's marks are its owner's news
    // coming in, which nobody is to hear again.
    stateChanged = 0;
    if (ownerPeerId != theApp->localPlayerId.load()) {
        return;
    }
    // The message carries only what changed since the last one (a steady
    // walk's steps follow from its path and add nothing), and nothing is
    // sent when nothing did.
    (void)theApp->messageQueue.Send(std::make_unique<CreatureStateMessage>(this, id, id), false);
}

}  // namespace wf
