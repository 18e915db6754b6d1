#pragma once
// The kinds of the creature's sound set (CreatureRecord::sounds): the
// occasions on which a creature speaks, one byte each. Every caller that asks
// a creature for a voice names it from here, so that two occasions never
// share a kind by accident.
#include <cstdint>

namespace wf::CreatureSoundKind {

// It takes an order of the player.
inline constexpr std::uint8_t Order = 1;
// The player selected it.
inline constexpr std::uint8_t Selection = 2;
// It became the party's leader.
inline constexpr std::uint8_t Leader = 3;
// It was spoken to and has nothing to say.
inline constexpr std::uint8_t NothingToSay = 4;
// A blow hurt it, and it is badly hurt.
inline constexpr std::uint8_t Hurt = 8;
inline constexpr std::uint8_t LowHealth = 9;
// Its death cry, without and with the full forms of death.
inline constexpr std::uint8_t Death = 10;
inline constexpr std::uint8_t FullDeath = 11;
// It can carry nothing more.
inline constexpr std::uint8_t InventoryFull = 28;

}  // namespace wf::CreatureSoundKind
