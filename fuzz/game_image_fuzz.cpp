// Feeds arbitrary bytes to the readers of saved characters, chosen by the
// first byte modulo 4: 0 the game-image reader (an image that is accepted
// must write back into an image that is accepted again), 1 the
// creature-data reader, 2 the saved-game party reader (an accepted image's
// members are listed and built), 3 the character-file reader (an accepted
// file's creature is built).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/application.h"
#include "creatures/creature.h"
#include "fuzz_application.h"
#include "saved_games/character_file_format.h"
#include "saved_games/saved_game_party_reader.h"

namespace {

using wf::fuzz::Check;

wf::Application& SetUp() {
    static wf::Application* app = [] { return wf::fuzz::NewHeadlessApplication(); }();
    return *app;
}

void ReadGameImage(wf::Application& app, std::span<const std::uint8_t> bytes) {
    if (!app.world->ReadGameData(bytes, 0)) {
        return;
    }
    std::vector<std::uint8_t> written;
    Check(app.world->WriteGameData(written, 0));
    app.world = std::make_unique<wf::World>();
    Check(app.world->ReadGameData(written, 0));
}

void ReadSavedParty(std::span<const std::uint8_t> bytes) {
    wf::SavedGamePartyReader reader;
    if (reader.LoadImage(bytes) == 0) {
        Check(reader.entries.empty() && reader.creatureData.empty());
        return;
    }
    Check(reader.entries.size() == reader.creatureData.size());
    if (const auto names = reader.ListCharacterNames()) {
        for (const std::string& name : *names) {
            (void)reader.BuildCharacter(name);
        }
    }
}

void ReadCharacterFile(std::span<const std::uint8_t> bytes) {
    wf::CharacterFileHeader header{};
    if (wf::ParseCharacterFile(bytes, header) != nullptr) {
        return;
    }
    Check(header.dataOffset + std::size_t{header.dataLength} <= bytes.size());
    (void)wf::Creature::ConstructFromData(bytes.data() + header.dataOffset, header.dataLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::Application& app = SetUp();
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    app.world = std::make_unique<wf::World>();
    switch (data[0] & 3) {
        case 0:
            ReadGameImage(app, bytes);
            break;
        case 1:
            (void)wf::Creature::ConstructFromData(bytes.data(), bytes.size());
            break;
        case 2:
            ReadSavedParty(bytes);
            break;
        default:
            ReadCharacterFile(bytes);
            break;
    }
    return 0;
}
