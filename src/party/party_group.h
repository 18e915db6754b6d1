#pragma once
// A group of creatures given orders as one body: the World's selection. The
// group keeps the member ids (party members first, by party slot; the
// others in the order they joined), places its members in the formations
// around a clicked point and hands them their actions, effects and
// triggers.
//
// Threads: the tick thread (ThreadClass::Game) changes and reads the group
// and locks its members one at a time in the object table; the drawing
// thread reads only the member count, kept in an atomic beside the list.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rect.h"
#include "scripts/script_action.h"
#include "scripts/script_trigger.h"

namespace wf {

class Effect;

// Formation offsets are given in thousandths of a search-map cell.
inline constexpr std::int32_t FormationOffsetUnitsPerCell = 1000;
// The formations 0..11 have tables; 12 keeps the present arrangement.
inline constexpr std::int16_t KeepArrangementFormation = 12;
// The places (and facings) a formation table holds.
inline constexpr std::size_t FormationTablePlaces = 7;

class PartyGroup {
public:
    PartyGroup() = default;
    PartyGroup(const PartyGroup& other);
    PartyGroup& operator=(const PartyGroup& other);

    std::int16_t groupNumber = -1;
    // Set whenever a member is added or removed or the order is rebuilt;
    // the screens that show the selection (and a repeated move to one
    // point) read and reset it.
    bool changed = false;

    // ---- The members.
    const std::vector<std::int32_t>& GetMembers() const { return members; }
    bool HasNoMembers() const { return members.empty(); }
    // Safe from any thread.
    std::size_t GetMemberCount() const { return memberCount.load(std::memory_order_acquire); }
    // Adds the creature in its place by the order (moved there when it is a
    // member already). The none id is ignored.
    void AddMember(std::int32_t creatureId);
    // Inserts the id in its place by the order; answers its index.
    std::size_t InsertSorted(std::int32_t creatureId);
    void RemoveMember(std::int32_t creatureId);
    // Rebuilds the order after the party order changed; a member that can
    // no longer be got leaves the group.
    void Resort();
    [[nodiscard]] bool Contains(std::int32_t creatureId) const;
    // The first member's id, -1 when the group is empty.
    [[nodiscard]] std::int32_t GetFirstMember() const;
    // A copy of the member ids in list order.
    [[nodiscard]] std::vector<std::int32_t> GetMemberIds() const { return members; }
    // Replaces the members (kept in the order) and clears the rest.
    void SetMembers(const std::vector<std::int32_t>& ids);
    void ClearMembers();
    // Whether the first member is in the party or among its companions
    // (false for an empty group); slot: its party slot, else -1.
    [[nodiscard]] bool FirstMemberPartySlot(std::int16_t* slot = nullptr) const;

    // ---- The formation geometry (party_group_geometry.cpp).
    // The member places of a formation for a group facing the angle
    // (degrees, 0 along +x, clockwise), in cells x 1000 around the first
    // member's place: one per member, at least one, at least seven with
    // atLeastSeven set. Formation 12 and the members from the eighth on keep
    // their present places relative to the first member.
    [[nodiscard]] std::vector<platform::Point> ComputeFormationOffsets(std::int16_t formation,
                                                                       std::int16_t angle,
                                                                       std::uint8_t atLeastSeven) const;
    // Turns the offsets by the angle (degrees) about (0, 0), each coordinate
    // rounded toward zero.
    static void RotateOffsets(std::vector<platform::Point>& offsets, std::int16_t angle);
    // One facing 0..15 per member for the formation turned to the angle.
    [[nodiscard]] std::vector<std::int16_t> ComputeFormationFacings(std::int16_t formation,
                                                                    std::int16_t angle) const;
    // Takes every member's footprint out of (or back into) its area's
    // search map, so that members never block each other's places.
    void UnmarkMemberCells() const;
    void MarkMemberCells() const;
    // The angle of a formation that moves from the reference point to the
    // point: the direction in whole degrees, turned so that 0 is up the
    // screen (0..359).
    [[nodiscard]] static std::int16_t ComputeFormationAngle(const platform::Point& reference,
                                                            const platform::Point& target);

    // ---- The moves (party_group_moves.cpp). Facing (-1, -1): none.
    // Moves the group in formation to the point (formation 0: only the
    // first member walks, LeadMove); with the queue flag the moves join the
    // end of the members' queues.
    void MoveTo(std::int32_t x, std::int32_t y, std::int32_t queueFlag, std::int16_t formation,
                std::int32_t facingX, std::int32_t facingY);
    // MoveTo without queueing, whose move actions carry the value.
    void MoveToByAction(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                        std::int32_t facingY, std::int32_t value);
    // Stores each member's formation place without giving orders.
    void AssignFormationTargets(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                                std::int32_t facingY);
    // Forgets the members' formation places.
    void ClearMoveTargets();
    // Only the first member walks; every member leaves its file.
    void LeadMove(std::int32_t x, std::int32_t y, std::int32_t queueFlag);
    // The first member leads; the others walk its path in single file (each
    // keeps its own copy of the path).
    void FollowLeaderPath(const std::int32_t* pathValues, std::int16_t count, std::int32_t x, std::int32_t y,
                          std::int32_t value1, std::int32_t value2, std::int32_t queueFlag);

    // ---- The orders (party_group_orders.cpp).
    // A copy of the action to every member (firstMemberAction, when given,
    // to the first member got); with clearAndAcknowledge each member's
    // queue is cleared first and the first member answers with its order
    // sound.
    void GiveAction(ScriptAction action, std::int32_t clearAndAcknowledge,
                    const ScriptAction* firstMemberAction);
    // Stops every member here and on the other peers.
    void Stop();
    // Orders every member to attack the object.
    void Attack(std::int32_t targetId);
    // A copy of the trigger to every member.
    void SendTrigger(const ScriptTrigger& trigger);
    // A clone of the effect to every member; the effect is destroyed.
    void ApplyEffect(std::unique_ptr<Effect> effect);
    // Every member's order object becomes the id.
    void SetMemberObjectId(std::int32_t objectId);

private:
    std::vector<std::int32_t> members;
    std::atomic<std::size_t> memberCount{0};
    void PublishMemberCount() { memberCount.store(members.size(), std::memory_order_release); }
};

}  // namespace wf
