/*
 * Turns the bytes of a game image into a list of party records and their creature data, and builds
 * single creatures from them on demand. Load finds the file and passes its bytes to LoadImage,
 * which parses into local vectors and moves them into the members as its last step.
 * ListCharacterNames and BuildCharacter read those members, where the record at an index goes with
 * the creature data at the same index. Before a load has succeeded both vectors are empty, so the
 * first answers null and the second NoObjectId.
 */
#include "saved_games/saved_game_party_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/object_table.h"
#include "creatures/creature.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "platform/file_system.h"
#include "saved_games/game_image_format.h"

namespace wf {

namespace {

// The image versions the reader accepts ('V', x, '.', y read as 16 x + y).
constexpr std::uint8_t AcceptedVersions[] = {0x10, 0x11, 0x20};
// The empty name, which is never offered.
constexpr const char* EmptyName = "";

// The name may fill its field to the last byte with no terminating zero, so the length is bounded
// by the field's size.
std::string EntryName(const CharacterEntryRecord& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

}  // namespace

std::uint8_t SavedGamePartyReader::Load(const std::filesystem::path& folder) {
    const std::string fileName = ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game);
    // The case is ignored because the file in the save folder may be spelled otherwise than the
    // name built here, which matters on file systems that tell the two apart.
    const std::optional<std::filesystem::path> path = platform::FindFileIgnoringCase(folder, fileName);
    if (!path) {
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    if (platform::ReadFileBytes(*path, ResourceManager::MaxFileSize, bytes) != platform::ReadFileResult::Ok) {
        return 0;
    }
    return LoadImage(bytes);
}

std::uint8_t SavedGamePartyReader::LoadImage(std::span<const std::uint8_t> bytes) {
    ByteReader image(bytes);
    GameImageHeader header{};
    if (!image.ReadRecord(header) || std::memcmp(header.tag, GameImageTag, 4) != 0) {
        return 0;
    }
    // "V1.1" gives 1 * 16 + 1 = 17, which is 0x11 and is accepted; "V1.2" gives 0x12 and is
    // refused.
    const auto number = static_cast<std::uint8_t>((header.version[1] - '0') * 16 + (header.version[3] - '0'));
    if (std::find(std::begin(AcceptedVersions), std::end(AcceptedVersions), number) ==
        std::end(AcceptedVersions)) {
        return 0;
    }
    // A party of none is refused here, though the full reader of the World takes one: there would
    // be nobody to offer.
    if (header.partyCount == 0 || header.partyCount > MaxGameImagePartyCount ||
        !FitsWithin(bytes.size(), header.partyOffset, header.partyCount, CharacterEntrySize)) {
        return 0;
    }

    std::vector<CharacterEntryRecord> newEntries(header.partyCount);
    std::vector<std::vector<std::uint8_t>> newData(header.partyCount);
    ByteReader records = image.Slice(header.partyOffset, header.partyCount * CharacterEntrySize);
    for (std::size_t j = 0; j < newEntries.size(); ++j) {
        CharacterEntryRecord& record = newEntries[j];
        records.ReadRecord(record);
        const std::string fileNameField(record.creatureFileName,
                                        strnlen(record.creatureFileName, sizeof record.creatureFileName));
        // A leading '*' marks data held in the image itself, so such a field is not a file name
        // and skips the name check.
        if (!fileNameField.empty() && fileNameField.front() != '*' && !IsSafeResourceName(fileNameField)) {
            return 0;
        }
        // With a length of 0 the vector at j stays empty but keeps its place, so records and data
        // remain matched by index.
        if (record.dataLength != 0) {
            const std::span<const std::uint8_t> data =
                image.Slice(record.dataOffset, record.dataLength).ReadSpan(record.dataLength);
            if (data.size() != record.dataLength) {
                return 0;
            }
            newData[j].assign(data.begin(), data.end());
        }
    }
    if (records.Failed()) {
        return 0;
    }

    std::uint8_t found = 0;
    if (header.variableCount != 0) {
        if (!FitsWithin(bytes.size(), header.variableOffset, header.variableCount, sizeof(VariableEntry))) {
            return 0;
        }
        ByteReader variables =
            image.Slice(header.variableOffset, header.variableCount * sizeof(VariableEntry));
        for (std::uint32_t i = 0; i < header.variableCount; ++i) {
            VariableEntry entry{};
            variables.ReadRecord(entry);
            const std::string name = entry.GetName();
            // The sizes are compared first because std::equal reads as many characters of the
            // second text as the first one has.
            const bool match =
                name.size() == std::strlen(PartyReaderVariableName) &&
                std::equal(name.begin(), name.end(), PartyReaderVariableName, [](char a, char b) {
                    return std::toupper(static_cast<unsigned char>(a)) ==
                           std::toupper(static_cast<unsigned char>(b));
                });
            if (match) {
                // One field that differs from its unset value is enough: value 1 with value2 0 and
                // real value 0.0 answers 1. The first entry of that name decides.
                found = entry.value2 != 0 || entry.GetRealValue() != PartyReaderUnsetRealValue ||
                        entry.value != 0;
                break;
            }
        }
    }

    // From here on nothing can be refused, so the members change together or not at all.
    version = number;
    variableSet = found;
    entries = std::move(newEntries);
    creatureData = std::move(newData);
    return 1;
}

std::unique_ptr<std::vector<std::string>> SavedGamePartyReader::ListCharacterNames() const {
    auto names = std::make_unique<std::vector<std::string>>();
    for (const CharacterEntryRecord& record : entries) {
        const std::string name = EntryName(record);
        if (name == EmptyName || (record.flags & CharacterHiddenFromPartyReader) != 0) {
            continue;
        }
        // Inserting at the upper bound puts an equal name after those already there: "Mira",
        // "Ana", "Mira" gives "Ana", "Mira", "Mira".
        names->insert(std::upper_bound(names->begin(), names->end(), name), name);
    }
    if (names->empty()) {
        return nullptr;
    }
    return names;
}

// The name must match exactly, case included. The hidden flag is not tested here, so a member left
// out of the list can still be built by name. When the first match cannot be built, later members
// of the same name are not tried.
std::int32_t SavedGamePartyReader::BuildCharacter(const std::string& name) {
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const CharacterEntryRecord& record = entries[j];
        if (EntryName(record) != name) {
            continue;
        }
        Creature* creature = Creature::ConstructFromData(creatureData[j].data(), creatureData[j].size());
        if (creature == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "Creature::ConstructFromData",
                            "a saved party member cannot be built");
            return NoObjectId;
        }
        creature->SetResourceName(ResourceName(std::string(
            record.creatureFileName, strnlen(record.creatureFileName, sizeof record.creatureFileName))));
        creature->displayName = EntryName(record);
        for (std::size_t k = 0; k < 4; ++k) {
            creature->SetSlotPair(record.slotPairsAFirst[k], record.slotPairsASecond[k],
                                  creature->slotGroupA[k]);
        }
        for (std::size_t k = 0; k < 3; ++k) {
            creature->SetSlotName(
                ResourceName(std::string(record.slotNames[k], strnlen(record.slotNames[k], 8))),
                creature->slotGroupB[k]);
        }
        for (std::size_t k = 0; k < 3; ++k) {
            creature->SetSlotPair(record.slotPairsCFirst[k], record.slotPairsCSecond[k],
                                  creature->slotGroupC[k]);
        }
        // The character starts without the timed effects of the saved game;
        // the permanent ones stay.
        creature->GetTimedEffects().Dispel(*creature, nullptr, 0, 0, 0, 0);
        return creature->id;
    }
    return NoObjectId;
}

}  // namespace wf
