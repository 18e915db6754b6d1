/*
 * Builds a game image as a header followed directly by one entry per variable, with the section
 * offsets worked out from the variable count before anything is appended.
 */
#include "authoring/game_image_writer.h"

#include <algorithm>
#include <cstring>

#include "saved_games/game_image_format.h"

namespace wf::authoring {

std::vector<std::uint8_t> WriteGameImage(const GameImageSpec& spec) {
    GameImageHeader header{};
    std::memcpy(header.tag, GameImageTag, sizeof header.tag);
    std::memcpy(header.version, GameImageVersion, sizeof header.version);
    header.gameSeconds = spec.gameSeconds;
    header.partyMoney = spec.partyMoney;
    header.revision = GameImageRevision;
    // A shorter name keeps the header's zeros behind it; a longer one is cut, and one that fills
    // the field has no terminator.
    std::memcpy(header.masterAreaName, spec.startingArea.data(),
                std::min(spec.startingArea.size(), sizeof header.masterAreaName));
    header.partyOffset = static_cast<std::uint32_t>(GameImageHeaderSize);
    header.worldCreatureOffset = static_cast<std::uint32_t>(GameImageHeaderSize);
    header.variableOffset = static_cast<std::uint32_t>(GameImageHeaderSize);
    header.variableCount = static_cast<std::uint32_t>(spec.variables.size());
    // Log and position data would begin behind the last entry, so both offsets equal the image's
    // size; with no variables they equal the header size.
    header.logOffset =
        static_cast<std::uint32_t>(GameImageHeaderSize + spec.variables.size() * sizeof(VariableEntry));
    header.positionOffset = header.logOffset;

    std::vector<std::uint8_t> image(GameImageHeaderSize);
    std::memcpy(image.data(), &header, sizeof header);
    for (const auto& [name, value] : spec.variables) {
        VariableEntry entry{};
        entry.SetName(name);
        entry.value = value;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&entry);
        image.insert(image.end(), bytes, bytes + sizeof entry);
    }
    return image;
}

}  // namespace wf::authoring
