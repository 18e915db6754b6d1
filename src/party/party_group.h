#pragma once
// A group of creatures: the selection and the party's groups.
#include <cstdint>
#include <vector>

#include "platform/rect.h"

namespace wf {

// One move order given to a group.
// PROVISIONAL: kept by the group until its moves are built.
struct PartyGroupOrder {
    enum class Kind : std::uint8_t { MoveTo, MoveToByAction, AssignFormationTargets, Stop };
    Kind kind = Kind::Stop;
    platform::Point target{-1, -1};
    std::int32_t queueFlag = 0;
    std::int16_t formation = 0;
    platform::Point facing{-1, -1};
    friend bool operator==(const PartyGroupOrder&, const PartyGroupOrder&) = default;
};

struct PartyGroup {
    std::int16_t groupNumber = -1;
    // The membership-changed flag: set when members are added, removed or
    // reordered; a move of the selection clears it.
    std::uint32_t value = 0;
    std::vector<std::int32_t> members;

    // ---- The group's moves.
    // PROVISIONAL: formations, member places and the move actions come with
    // the party and travel subsystem. Each move is reported once and kept in
    // `orders`; no creature moves.
    // Moves the group in formation to the point; facing (-1, -1): none.
    void MoveTo(std::int32_t x, std::int32_t y, std::int32_t queueFlag, std::int16_t formation,
                std::int32_t facingX, std::int32_t facingY);
    // Like MoveTo, as move actions (a single member gets a move-to-point).
    void MoveToByAction(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                        std::int32_t facingY, std::int32_t dragLength);
    // Stores each member's formation place without giving orders.
    void AssignFormationTargets(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                                std::int32_t facingY);
    // Clears every member's actions and move target.
    void Stop();
    // Clears every member's move target and nothing else.
    void ClearMoveTargets();
    std::vector<PartyGroupOrder> orders;
    // ---- End of the moves block.
};

}  // namespace wf
