#pragma once
// Reads the party of a saved game straight from the game image in its save
// folder, without loading the game: the names that may be offered for
// choice, a creature built from one of them, and whether one fixed
// game-wide variable of that game is set.
//
// The image comes from outside: every offset, count and length is checked
// against the file's bytes before use, and a refused file leaves the party
// read before in place.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/character_entry.h"

namespace wf {

// The game-wide variable the reader looks for, and the real value that
// counts as unset.
inline constexpr const char* PartyReaderVariableName = "GAME_COMPLETE";
inline constexpr double PartyReaderUnsetRealValue = 0.0;

class SavedGamePartyReader {
public:
    SavedGamePartyReader() = default;

    // 1 when the game image in the folder was read, else 0 (nothing changed).
    std::uint8_t Load(const std::filesystem::path& folder);
    // The same over the bytes of a game image.
    std::uint8_t LoadImage(std::span<const std::uint8_t> bytes);
    // The names of the members that may be offered, ascending (equal names
    // in entry order); null when none qualifies.
    std::unique_ptr<std::vector<std::string>> ListCharacterNames() const;
    // Builds the creature of the first member of that name and answers its
    // object id; -1 when no member has the name or it cannot be built. The
    // creature keeps none of its timed effects but the permanent ones.
    std::int32_t BuildCharacter(const std::string& name);

    std::uint8_t variableSet = 0;
    // The image version as a number: "V2.0" gives 0x20.
    std::uint8_t version = 0;
    // One record and its creature data per party member.
    std::vector<CharacterEntryRecord> entries;
    std::vector<std::vector<std::uint8_t>> creatureData;
};

}  // namespace wf
