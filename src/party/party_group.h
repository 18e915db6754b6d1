#pragma once
// A group of creatures: the selection and the party's groups.
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rect.h"
#include "scripts/script_action.h"

namespace wf {

// One order given to a group.
// PROVISIONAL: kept by the group until its moves are built.
struct PartyGroupOrder {
    enum class Kind : std::uint8_t {
        MoveTo,
        MoveToByAction,
        AssignFormationTargets,
        Stop,
        GiveAction,
        ClearMoveTargets
    };
    Kind kind = Kind::Stop;
    platform::Point target{-1, -1};
    std::int32_t queueFlag = 0;
    std::int16_t formation = 0;
    platform::Point facing{-1, -1};
    // MoveToByAction: the drag's length; GiveAction: the clear flag.
    std::int32_t value = 0;
    // GiveAction: the action given.
    ScriptAction action;
    friend bool operator==(const PartyGroupOrder&, const PartyGroupOrder&) = default;

    static PartyGroupOrder Make(Kind kind, std::int32_t x = -1, std::int32_t y = -1,
                                std::int32_t queueFlag = 0, std::int16_t formation = 0,
                                std::int32_t facingX = -1, std::int32_t facingY = -1,
                                std::int32_t value = 0) {
        PartyGroupOrder order;
        order.kind = kind;
        order.target = {x, y};
        order.queueFlag = queueFlag;
        order.formation = formation;
        order.facing = {facingX, facingY};
        order.value = value;
        return order;
    }
};

struct PartyGroup {
    std::int16_t groupNumber = -1;
    // The membership-changed flag: set when members are added, removed or
    // reordered; a move of the selection to a point clears it, so a
    // repeated move to one point waits for it.
    std::uint32_t value = 0;

    // ---- The members. The tick thread changes them; the drawing thread
    // reads only the count, which is kept in an atomic beside the list.
    PartyGroup() = default;
    PartyGroup(const PartyGroup& other);
    PartyGroup& operator=(const PartyGroup& other);
    const std::vector<std::int32_t>& GetMembers() const { return members; }
    bool HasNoMembers() const { return members.empty(); }
    void SetMembers(std::vector<std::int32_t> ids);
    // Adds the creature at the end unless it is a member already.
    void AddMember(std::int32_t creatureId);
    void ClearMembers();
    // Safe from any thread.
    std::size_t GetMemberCount() const { return memberCount.load(std::memory_order_acquire); }
    // Whether the first member is in the party or among its companions
    // (false for an empty group); slot: its party slot, else -1.
    [[nodiscard]] bool FirstMemberPartySlot(std::int16_t* slot = nullptr) const;
    // ---- End of the members block.

    // ---- The group's orders, as the area's pointer input gives them.
    // PROVISIONAL: formations, member places, the move actions and the
    // actions given come with the party and travel subsystem; each order is
    // only kept in `orders` (oldest first) and no creature moves.
    // Moves the group in formation to the point; facing (-1, -1): none.
    void MoveTo(std::int32_t x, std::int32_t y, std::int32_t queueFlag, std::int16_t formation,
                std::int32_t facingX, std::int32_t facingY) {
        Keep(PartyGroupOrder::Make(PartyGroupOrder::Kind::MoveTo, x, y, queueFlag, formation, facingX,
                                   facingY));
    }
    // Like MoveTo, as move actions (a single member gets a move-to-point).
    void MoveToByAction(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                        std::int32_t facingY, std::int32_t dragLength) {
        Keep(PartyGroupOrder::Make(PartyGroupOrder::Kind::MoveToByAction, x, y, 0, formation, facingX,
                                   facingY, dragLength));
    }
    // Stores each member's formation place without giving orders.
    void AssignFormationTargets(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                                std::int32_t facingY) {
        Keep(PartyGroupOrder::Make(PartyGroupOrder::Kind::AssignFormationTargets, x, y, 0, formation, facingX,
                                   facingY));
    }
    // Clears every member's actions and move target.
    void Stop() { Keep(PartyGroupOrder::Make(PartyGroupOrder::Kind::Stop)); }
    // A copy of the action to every member; with clear flag 1 each
    // member's queued actions are dropped first.
    void GiveAction(const ScriptAction& action, std::int32_t clearFlag, std::int32_t /*acknowledgement*/) {
        PartyGroupOrder order =
            PartyGroupOrder::Make(PartyGroupOrder::Kind::GiveAction, action.point.x, action.point.y);
        order.value = clearFlag;
        order.action = action;
        Keep(std::move(order));
    }
    // Forgets the members' formation places.
    void ClearMoveTargets() { Keep(PartyGroupOrder::Make(PartyGroupOrder::Kind::ClearMoveTargets)); }
    std::vector<PartyGroupOrder> orders;
    // ---- End of the orders block.

    // ---- What travel regions give the selection.
    // PROVISIONAL: the object a creature is sent to lives in the creature
    // with the party's orders; until then the group keeps the last one.
    void SetMemberObjectId(std::int32_t objectId) { memberObjectId = objectId; }
    std::int32_t memberObjectId = -1;
    // ---- End of the travel regions' block.
    // ---- Formation places, as spawners ask for them.
    // The places of a formation (FormationPlaceCount offsets, in
    // FormationOffsetScale units of search-map cells) turned to the angle in
    // degrees.
    // PROVISIONAL: the formation tables come with the party and travel
    // subsystem; until then every offset is (0, 0) (reported once), so the
    // callers' free-spot search spreads the creatures around the centre.
    static constexpr std::size_t FormationPlaceCount = 6;
    static constexpr std::int32_t FormationOffsetScale = 1;
    std::vector<platform::Point> ComputeFormationOffsets(std::int16_t formation, std::int32_t angle,
                                                         std::int32_t flag) const;
    // ---- End of the formation places block.

private:
    std::vector<std::int32_t> members;
    std::atomic<std::size_t> memberCount{0};
    void PublishMemberCount() { memberCount.store(members.size(), std::memory_order_release); }

    // Keeps the order (the oldest go past a bound); reports once that no
    // creature moves.
    void Keep(PartyGroupOrder order);
};

}  // namespace wf
