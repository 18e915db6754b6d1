// The group's moves: in formation to a clicked point (queued or at once, or
// carrying a value), the places shown while a formation is dragged, the
// lead move of formation 0 and the single file behind a leader's path.
//
// Every move takes the members one at a time for writing and hands each its
// actions; the first member decides the anchor near the clicked point, and
// the members' footprints leave the search map while places are sought.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "messages/creature_order_messages.h"
#include "messages/message_queue.h"
#include "party/formation_places.h"
#include "party/party_group.h"
#include "party/party_order_constants.h"
#include "resources/rules_query_support.h"

namespace wf {

namespace {

Creature* AsMember(const ObjectAccess& access) {
    return rules::AsCreature(access.Ok() ? access.Object() : nullptr);
}

CellPoint CellOfPoint(const platform::Point& point) {
    return CellPoint{point.x / SearchCellWidth, point.y / SearchCellHeight};
}

// What the line walks need of a member, read while it is held.
struct Walker {
    Area* area = nullptr;
    platform::Point position{-1, -1};
    std::uint8_t footprint = 1;
    bool animated = true;
};

Walker WalkerOf(const Creature& member) {
    return {member.area, member.position, member.GetFootprintSize(), member.GetAnimation() != nullptr};
}

// The line walk: the first passable cell from `cell` toward the member's
// own; false when the member is in no area or none is found. Every
// creature that can be ordered has an animation; one without is reported
// and tested as a creature of its own cell.
bool WalkTowardMember(const Walker& member, CellPoint& cell) {
    if (member.area == nullptr) {
        return false;
    }
    if (!member.animated) {
        ReportAssertion(__LINE__, __FILE__, "member.GetAnimation() != nullptr", "an ordered creature");
    }
    const CellPoint own = CellOfPoint(member.position);
    return member.area->FindFreeCellOnLine(own.x, own.y, cell, member.footprint, PlaceSearchSteps) != 0;
}

bool IsOneOf(std::int16_t opcode, std::initializer_list<std::int16_t> opcodes) {
    return std::find(opcodes.begin(), opcodes.end(), opcode) != opcodes.end();
}

// Hands the actions (in the order they are to run) to the member as the
// player's order: queued at the end of its queue (its current action
// interrupted unless it is one of keepRunning) or put first (interrupted
// always).
void HandActions(Creature& member, std::span<const ScriptAction> actions, bool queued,
                 std::initializer_list<std::int16_t> keepRunning) {
    member.orderSource = Creature::PlayerOrderValue;
    member.orderObject = NoObjectId;
    if (queued) {
        if (!IsOneOf(member.currentAction.opcode, keepRunning)) {
            member.interruptPending = 1;
        }
        for (const ScriptAction& action : actions) {
            member.AddActionBack(action);
        }
    } else {
        member.interruptPending = 1;
        for (auto action = actions.rbegin(); action != actions.rend(); ++action) {
            member.AddActionFront(*action);
        }
    }
}

// The substitute action of the member's override mode; true when it
// replaces the move.
bool ApplyOrderOverride(Creature& member) {
    const std::int16_t mode = member.GetActiveStats().orderOverrideMode;
    if (mode == 2) {
        member.AddAction(OverrideAction2, 1, 0, 0, -1, 0, OverrideActionText);
        return true;
    }
    if (mode == 1) {
        member.AddAction(OverrideAction1, 1, 0, 0, -1, 0, OverrideActionText);
    }
    return false;
}

void SendToQueue(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr) {
        (void)theApp->messageQueue.Send(std::move(message), false);
    }
}

bool GameClockRunning() {
    const World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    return world != nullptr && world->clock.running != 0;
}

// A facing point within a few pixels of the clicked point gives no
// direction: it is dropped.
platform::Point UsableFacing(std::int32_t x, std::int32_t y, std::int32_t facingX, std::int32_t facingY) {
    if (std::abs(x - facingX) < FacingPointMinimumX && std::abs(y - facingY) < FacingPointMinimumY) {
        return {-1, -1};
    }
    return {facingX, facingY};
}

// The anchor of a move near the clicked point: the point itself when the
// first member stands in its cell or the cell is passable, else the first
// passable cell toward the member (its centre, or its corner); false when
// there is none.
bool FindAnchor(const Walker& first, const platform::Point& clicked, bool cellCorner,
                platform::Point& anchor) {
    const CellPoint clickedCell = CellOfPoint(clicked);
    if (clickedCell == CellOfPoint(first.position)) {
        anchor = clicked;
        return true;
    }
    CellPoint found = clickedCell;
    if (!WalkTowardMember(first, found)) {
        return false;
    }
    if (found == clickedCell) {
        anchor = clicked;
    } else if (cellCorner) {
        anchor = {found.x * SearchCellWidth, found.y * SearchCellHeight};
    } else {
        anchor = {found.x * SearchCellWidth + SearchCellWidth / 2,
                  found.y * SearchCellHeight + SearchCellHeight / 2};
    }
    return true;
}

// A member's place: the anchor and its offset (cells x 1000, with half a
// cell more for a move to the cells' centres); the anchor itself for a
// member in no area or one whose place cannot be reached from near it.
platform::Point PlaceMember(const Walker& member, const platform::Point& anchor,
                            const platform::Point& offset, bool halfCell) {
    const platform::Point place{anchor.x + offset.x * SearchCellWidth / FormationOffsetUnitsPerCell +
                                    (halfCell ? SearchCellWidth / 2 : 0),
                                anchor.y + offset.y * SearchCellHeight / FormationOffsetUnitsPerCell +
                                    (halfCell ? SearchCellHeight / 2 : 0)};
    if (member.area == nullptr) {
        return anchor;
    }
    CellPoint cell = CellOfPoint(place);
    if (cell == CellOfPoint(member.position)) {
        return place;
    }
    // The walk only decides whether the place can be reached from near it.
    return WalkTowardMember(member, cell) ? place : anchor;
}

// The move of two or more members in formation. Each member is held twice:
// read while its footprint leaves the search map and its place is taken,
// then, once every place is found, written while it is given its actions
// and its footprint goes back. The first member got answers, turns the
// formation toward the point and decides the anchor (a failed anchor drops
// the order); every member got is given its place and facing by
// giveActions. byAction: the places of a move by action (the anchor at a
// cell's corner, no half cell).
template <typename GiveActions>
void MoveInFormation(const PartyGroup& group, const platform::Point& clicked, std::int16_t formation,
                     const platform::Point& facing, bool byAction, GiveActions giveActions) {
    struct Moving {
        std::int32_t id = NoObjectId;
        formation_places::LiftedFootprint footprint;
        Walker walker;
        platform::Point target{-1, -1};
        std::int16_t turn = 0;
    };
    const std::vector<std::int32_t>& ids = group.GetMembers();
    std::vector<Moving> moving(ids.size());
    std::vector<formation_places::MemberPlace> places(ids.size());
    std::size_t first = ids.size();
    for (std::size_t index = 0; index < ids.size(); ++index) {
        moving[index].id = ids[index];
        ObjectReadAccess access(ids[index]);
        if (const Creature* member = AsMember(access); member != nullptr) {
            moving[index].footprint = formation_places::LiftFootprint(*member);
            places[index] = {true, member->position, member->GetFacing()};
            moving[index].walker = WalkerOf(*member);
            first = std::min(first, index);
        }
    }

    bool placed = false;
    if (first < ids.size()) {
        const platform::Point reference = facing.x != -1 || facing.y != -1 ? facing : places[first].position;
        const std::int16_t angle = PartyGroup::ComputeFormationAngle(reference, clicked);
        const std::vector<platform::Point> offsets =
            formation_places::ComputeOffsets(places, formation, angle, 0);
        const std::vector<std::int16_t> facings = formation_places::ComputeFacings(places, formation, angle);
        platform::Point anchor;
        placed = FindAnchor(moving[first].walker, clicked, byAction, anchor);
        std::size_t place = 0;
        for (std::size_t index = first; placed && index < ids.size(); ++index) {
            if (!places[index].known) {
                continue;  // not got: uses up no place
            }
            moving[index].target =
                PlaceMember(moving[index].walker, anchor,
                            place < offsets.size() ? offsets[place] : platform::Point{0, 0}, !byAction);
            moving[index].turn = place < facings.size() ? facings[place] : std::int16_t{0};
            ++place;
        }
    }

    for (std::size_t index = 0; index < moving.size(); ++index) {
        ObjectWriteAccess access(moving[index].id);
        Creature* member = AsMember(access);
        if (member == nullptr) {
            formation_places::PutBack(moving[index].footprint);
            continue;
        }
        if (places[index].known) {
            if (index == first) {
                member->PlaySoundOfKind(OrderSound, 1, 0, 0);
            }
            if (placed) {
                giveActions(*member, moving[index].target, moving[index].turn);
                member->playerOrdered = true;
                member->formationTargetSet = false;
            }
        }
        formation_places::SettleFootprint(*member, moving[index].footprint);
    }
}

// A member's actions of a formation move in the queue's order: the wait
// (0..6 ticks, only while the game runs), the move and the turn. Built once
// a move and given each member's values in turn.
class FormationActions {
public:
    FormationActions(std::int16_t moveOpcode, std::int32_t moveValue)
        : actions_{ScriptAction::ConstructWithPoint(WaitTicksAction, {-1, -1}, 0, -1),
                   ScriptAction::ConstructWithPoint(moveOpcode, {-1, -1}, moveValue, -1),
                   ScriptAction::ConstructWithPoint(FaceDirectionAction, {-1, -1}, 0, -1)} {}

    std::span<const ScriptAction> For(const platform::Point& target, std::int16_t turn) {
        const bool waits = GameClockRunning();
        if (waits) {
            actions_[0].firstInt = Random() * WaitTicksSpread / (RandomMaximum + 1);
        }
        actions_[1].point = target;
        actions_[2].firstInt = turn;
        return waits ? std::span<const ScriptAction>(actions_)
                     : std::span<const ScriptAction>(actions_).subspan(1);
    }

private:
    std::array<ScriptAction, 3> actions_;
};

}  // namespace

void PartyGroup::MoveTo(std::int32_t x, std::int32_t y, std::int32_t queueFlag, std::int16_t formation,
                        std::int32_t facingX, std::int32_t facingY) {
    if (formation == 0) {
        LeadMove(x, y, queueFlag);
        return;
    }
    const platform::Point facing = UsableFacing(x, y, facingX, facingY);
    if (members.empty()) {
        return;
    }
    const bool queued = queueFlag != 0;
    const platform::Point clicked{x, y};
    if (members.size() == 1) {
        ObjectWriteAccess access(members.front());
        Creature* member = AsMember(access);
        if (member == nullptr || ApplyOrderOverride(*member)) {
            return;
        }
        UnmarkMemberCells();
        platform::Point target;
        const bool placed = FindAnchor(WalkerOf(*member), clicked, false, target);
        MarkMemberCells();
        if (!placed) {
            return;
        }
        const ScriptAction move = ScriptAction::ConstructWithPoint(MoveToPointAction, target, 0, -1);
        HandActions(*member, std::span(&move, 1), queued, {MoveToPointAction});
        member->PlaySoundOfKind(OrderSound, 1, 0, 0);
        return;
    }

    FormationActions actions(MoveToPointAction, 0);
    MoveInFormation(*this, clicked, formation, facing, false,
                    [queued, &actions](Creature& member, const platform::Point& target, std::int16_t turn) {
                        if (ApplyOrderOverride(member)) {
                            return;  // the substitute stands for the whole move
                        }
                        HandActions(member, actions.For(target, turn), queued,
                                    {MoveToPointAction, FaceDirectionAction, WaitTicksAction});
                    });
}

void PartyGroup::MoveToByAction(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                                std::int32_t facingY, std::int32_t value) {
    const platform::Point facing = UsableFacing(x, y, facingX, facingY);
    if (members.empty()) {
        return;
    }
    const platform::Point clicked{x, y};
    if (members.size() == 1) {
        ObjectWriteAccess access(members.front());
        Creature* member = AsMember(access);
        if (member == nullptr) {
            return;
        }
        const ScriptAction move =
            ScriptAction::ConstructWithPoint(MoveToPointWithValueAction, clicked, value, -1);
        HandActions(*member, std::span(&move, 1), false, {});
        member->PlaySoundOfKind(OrderSound, 1, 0, 0);
        return;
    }

    FormationActions actions(MoveToPointWithValueAction, value);
    MoveInFormation(*this, clicked, formation, facing, true,
                    [&actions](Creature& member, const platform::Point& target, std::int16_t turn) {
                        HandActions(member, actions.For(target, turn), false, {});
                    });
}

void PartyGroup::AssignFormationTargets(std::int32_t x, std::int32_t y, std::int16_t formation,
                                        std::int32_t facingX, std::int32_t facingY) {
    if (formation == 0) {
        if (!members.empty()) {
            ObjectWriteAccess access(members.front());
            if (Creature* first = AsMember(access); first != nullptr) {
                first->formationTarget = {x, y};
                first->formationTargetSet = true;
            }
        }
        return;
    }
    const platform::Point facing = UsableFacing(x, y, facingX, facingY);
    if (members.empty()) {
        return;
    }
    const platform::Point clicked{x, y};
    UnmarkMemberCells();
    std::vector<platform::Point> offsets;
    platform::Point anchor;
    {
        ObjectReadAccess access(members.front());
        const Creature* first = AsMember(access);
        const platform::Point reference = facing.x != -1 || facing.y != -1 ? facing
                                          : first != nullptr               ? first->position
                                                                           : clicked;
        offsets = ComputeFormationOffsets(formation, ComputeFormationAngle(reference, clicked), 0);
        if (first == nullptr || !FindAnchor(WalkerOf(*first), clicked, true, anchor)) {
            access.Release();
            MarkMemberCells();
            return;
        }
    }
    std::size_t place = 0;
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        ObjectWriteAccess access(id);
        Creature* member = AsMember(access);
        if (member == nullptr) {
            continue;
        }
        member->formationTarget =
            PlaceMember(WalkerOf(*member), anchor,
                        place < offsets.size() ? offsets[place] : platform::Point{0, 0}, false);
        member->formationTargetSet = true;
        ++place;
    }
    MarkMemberCells();
}

void PartyGroup::ClearMoveTargets() {
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        ObjectWriteAccess access(id);
        if (Creature* member = AsMember(access); member != nullptr) {
            member->formationTarget = {-1, -1};
            member->formationTargetSet = false;
        }
    }
}

void PartyGroup::LeadMove(std::int32_t x, std::int32_t y, std::int32_t queueFlag) {
    if (members.empty()) {
        return;
    }
    ScriptAction lead = ScriptAction::ConstructWithPoint(LeadMoveAction, {x, y}, queueFlag, -1);
    {
        ObjectWriteAccess access(members.front());
        Creature* first = AsMember(access);
        if (first == nullptr) {
            return;
        }
        first->PlaySoundOfKind(OrderSound, 1, 0, 0);
        HandActions(*first, std::span(&lead, 1), queueFlag != 0,
                    {MoveToPointAction, FaceDirectionAction, WaitTicksAction, LeadMoveAction});
        first->playerOrdered = true;
    }
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        SendToQueue(std::make_unique<ClearGroupMarkMessage>(id, id));
    }
}

void PartyGroup::FollowLeaderPath(const std::int32_t* pathValues, std::int16_t count, std::int32_t x,
                                  std::int32_t y, std::int32_t /*value1*/, std::int32_t value2,
                                  std::int32_t queueFlag) {
    const std::size_t pathCount = pathValues != nullptr && count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::vector<std::int32_t> ids(members);
    std::int32_t index = 0;
    for (std::size_t position = 0; position < ids.size(); ++position) {
        ObjectWriteAccess access(ids[position]);
        Creature* member = AsMember(access);
        if (member == nullptr) {
            continue;
        }
        const std::int32_t successor = position + 1 < ids.size() ? ids[position + 1] : NoObjectId;
        if (index == 0) {
            if (successor != NoObjectId) {
                SendToQueue(std::make_unique<SetGroupMarkMessage>(member->id, successor));
            }
        } else {
            std::vector<ScriptAction> actions;
            actions.reserve(3);
            const bool alreadyFollowing =
                queueFlag != 0 &&
                IsOneOf(member->currentAction.opcode, {MoveToPointAction, FaceDirectionAction,
                                                       WaitTicksAction, FollowPathAction, FollowStepAction});
            if (!alreadyFollowing) {
                actions.push_back(ScriptAction::ConstructWithPoint(FollowStepAction, {-1, -1}, 0, -1));
                actions.push_back(
                    ScriptAction::ConstructWithPoint(WaitTicksAction, {-1, -1}, FollowWaitTicks, -1));
                if (successor != NoObjectId) {
                    member->followNext = successor;
                }
                member->PrepareFollow();
            }
            actions.push_back(ScriptAction::ConstructWithPoint(FollowPathAction, {x, y}, index, value2));
            HandActions(*member, actions, queueFlag != 0,
                        {MoveToPointAction, FaceDirectionAction, WaitTicksAction, FollowPathAction,
                         FollowStepAction});
            member->followPaths.emplace_back(pathValues, pathValues + pathCount);
            member->followPathLengths.push_back(static_cast<std::int16_t>(pathCount));
        }
        member->playerOrdered = true;
        ++index;
    }
}

}  // namespace wf
