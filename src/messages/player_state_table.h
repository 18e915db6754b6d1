#pragma once
// The world's record of the world state code that each player last
// reported, by player slot, so that code acting on an object can ask whether
// the player who owns it is in one of the two states that block interaction.
#include <array>
#include <cstdint>

namespace wf {

class PlayerStateTable {
public:
    // A dialogue owned here, and another peer's dialogue: the blocking states.
    static constexpr std::int32_t OwnDialogueState = 386;
    static constexpr std::int32_t OtherDialogueState = 1282;
    // An entry for which the player has reported nothing.
    static constexpr std::int32_t NoState = -1;

    PlayerStateTable() { Reset(); }

    // Every entry NoState; called again by the set-up of each game.
    void Reset() { entries.fill(NoState); }

    // 0 when the player who owns the object is in a blocking state, or cannot
    // be found (no object, no slot, no session); 1 otherwise. In a
    // single-player game entry 0 answers for every object.
    std::uint8_t IsOwnerUnblocked(std::int32_t objectId) const;

    // By player slot 0..5; the player-state message stores the reported code
    // under the slot of the owner of its target (slot 0 in a single-player
    // game).
    std::array<std::int32_t, 6> entries{};
};

}  // namespace wf
