#pragma once
// A group of creatures: the selection and the party's groups.
#include <cstdint>
#include <vector>

#include "platform/rect.h"
#include "scripts/script_action.h"

namespace wf {

struct PartyGroup {
    std::int16_t groupNumber = -1;
    std::uint32_t value = 0;
    std::vector<std::int32_t> members;

    // ---- The orders the area's pointer input gives the selection.
    // PROVISIONAL: the members' formation places, moves, stops and actions
    // come with the party; until then each order is only recorded (oldest
    // first) so that the caller's choices can be checked, and no member
    // moves.
    enum class OrderKind : std::uint8_t {
        MoveTo,
        MoveToByAction,
        GiveAction,
        Stop,
        AssignFormationTargets,
        ClearMoveTargets
    };
    struct RecordedOrder {
        OrderKind kind = OrderKind::Stop;
        platform::Point point{-1, -1};
        platform::Point facing{-1, -1};
        std::int32_t formation = 0;
        // MoveTo: the queue flag; MoveToByAction: the drag length;
        // GiveAction: the clear flag.
        std::int32_t value = 0;
        ScriptAction action;
    };
    std::size_t GetMemberCount() const { return members.size(); }
    void MoveTo(const platform::Point& point, std::int32_t queueFlag, std::int16_t formation,
                const platform::Point& facing) {
        orders.push_back({OrderKind::MoveTo, point, facing, formation, queueFlag, {}});
    }
    void MoveToByAction(const platform::Point& point, std::int16_t formation, const platform::Point& facing,
                        std::int32_t dragLength) {
        orders.push_back({OrderKind::MoveToByAction, point, facing, formation, dragLength, {}});
    }
    void GiveAction(const ScriptAction& action, std::int32_t clearFlag, std::int32_t /*acknowledgement*/) {
        orders.push_back({OrderKind::GiveAction, action.point, {-1, -1}, 0, clearFlag, action});
    }
    void Stop() { orders.push_back({OrderKind::Stop, {-1, -1}, {-1, -1}, 0, 0, {}}); }
    void AssignFormationTargets(const platform::Point& point, std::int16_t formation,
                                const platform::Point& facing) {
        orders.push_back({OrderKind::AssignFormationTargets, point, facing, formation, 0, {}});
    }
    void ClearMoveTargets() { orders.push_back({OrderKind::ClearMoveTargets, {-1, -1}, {-1, -1}, 0, 0, {}}); }
    // Set again by membership changes; the area clears it with every move
    // order to a point, so a repeated move to one point waits for it.
    std::int32_t orderFlag = 0;
    std::vector<RecordedOrder> orders;
    // ---- End of the pointer orders block.
};

}  // namespace wf
