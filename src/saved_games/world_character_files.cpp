// Character files: a character taken out of one game (a "CHR " file of the
// creature's data and its slot groups, and a biography file of the same
// name) and brought into another. Both live in `characterFolder`
// (docs/formats.md, "Character files").
//
// The file name is typed by the player: it becomes a file name only when it
// is a resource name (IsSafeResourceName: 1 to 8 characters, no separator,
// no "..", no control character). A character file comes from outside:
// its offset and length are checked against its size before use.
#include <cstring>
#include <string>
#include <system_error>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_file.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_file_ref.h"
#include "saved_games/character_file_format.h"

namespace wf {

namespace {

// Imported biographies are kept under this text id plus the caller's slot.
constexpr StringId BiographyTextIdBase = 62016;
constexpr std::uint32_t CharacterHeaderSize = CharacterFileHeaderSize;

// The character folder as a source of the resource manager for the life of
// the object, when it was not one already; the holders bound through it are
// unbound before it goes.
class CharacterFolderSource {
public:
    explicit CharacterFolderSource(const std::filesystem::path& folder) : folder_(folder) {}
    ~CharacterFolderSource() {
        if (added_) {
            GetActiveResourceManager()->RemoveFolder(folder_, 0);
        }
    }
    CharacterFolderSource(const CharacterFolderSource&) = delete;
    CharacterFolderSource& operator=(const CharacterFolderSource&) = delete;

    // Binds the holder to the name, making the folder a source when the
    // resource manager does not find the name otherwise.
    void Bind(ResourceFileRef& holder, const ResourceName& name) {
        holder.SetResource(name);
        ResourceManager* manager = GetActiveResourceManager();
        if (holder.IsBound() || manager == nullptr || folder_.empty() ||
            manager->GetIndex().HasFolder(folder_)) {
            return;
        }
        manager->AddFolder(folder_, 0);
        added_ = true;
        holder.SetResource(name);
    }

private:
    std::filesystem::path folder_;
    bool added_ = false;
};

bool IsUsableCharacterName(const std::string& name) {
    if (IsSafeResourceName(name)) {
        return true;
    }
    WriteDebugLogLine("character files: refused name");
    ReportWarning(__LINE__, __FILE__, "IsSafeResourceName(name)",
                  "a character name is not a usable file name");
    return false;
}

// Writes the file into the folder and lets a resource manager that searches
// the folder know of it.
bool WriteCharacterResource(const std::filesystem::path& folder, const ResourceName& name, std::uint16_t type,
                            const void* data, std::size_t size) {
    const std::optional<std::filesystem::path> path = WriteResourceFile(folder, name, type, data, size);
    if (!path) {
        ReportWarning(__LINE__, __FILE__, "WriteResourceFile", "a character file could not be written");
        return false;
    }
    if (ResourceManager* manager = GetActiveResourceManager()) {
        manager->GetIndex().NoteFile(folder, *path);
    }
    return true;
}

}  // namespace

const char* ParseCharacterFile(std::span<const std::uint8_t> file, CharacterFileHeader& header) {
    ByteReader reader(file);
    CharacterFileHeader read{};
    if (file.size() <= CharacterHeaderSize || !reader.ReadRecord(read)) {
        return "the character file is too short";
    }
    if (std::memcmp(read.tagAndVersion, "CHR ", 4) != 0 ||
        (std::memcmp(read.tagAndVersion + 4, "V1.0", 4) != 0 &&
         std::memcmp(read.tagAndVersion + 4, "V2.0", 4) != 0)) {
        return "the character file has a wrong tag or version";
    }
    if (read.dataOffset < CharacterHeaderSize ||
        !FitsWithin(file.size(), read.dataOffset, read.dataLength, 1)) {
        return "the creature data lies outside the character file";
    }
    // The slot names become the creature's, and its data takes only
    // resource names: a character taken in with another could never be
    // written out and read again.
    for (const auto& slotName : read.slotNames) {
        const std::string name(slotName, strnlen(slotName, sizeof slotName));
        if (!name.empty() && !IsSafeResourceName(name)) {
            return "a slot name of the character file is not a resource name";
        }
    }
    header = read;
    return nullptr;
}

std::uint8_t CharacterFileVersion(const CharacterFileHeader& header) {
    return static_cast<std::uint8_t>((header.tagAndVersion[5] - '0') * 16 + (header.tagAndVersion[7] - '0'));
}

void World::ExportCharacter(std::int32_t objectId, const std::string& name) {
    if (!IsUsableCharacterName(name)) {
        return;
    }
    ObjectReadAccess access(&objectTable, objectId);
    auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (creature == nullptr) {
        return;
    }
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    if (!creature->BuildFileData(data, value, 0) || data.empty()) {
        ReportAssertion(__LINE__, __FILE__, "BuildFileData", "the creature data could not be built");
        return;
    }

    CharacterFileHeader header{};
    std::memcpy(header.tagAndVersion, CharacterFileTagAndVersion, 8);
    const std::string& displayName = creature->GetName();
    std::memcpy(header.name, displayName.data(), std::min(displayName.size(), sizeof header.name));
    header.dataOffset = CharacterHeaderSize;
    header.dataLength = static_cast<std::uint32_t>(data.size());
    for (std::size_t i = 0; i < 4; ++i) {
        header.slotPairsAFirst[i] = creature->slotGroupA[i].first;
        header.slotPairsASecond[i] = creature->slotGroupA[i].second;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(header.slotNames[i], creature->slotGroupB[i].name.GetChars(), 8);
        header.slotPairsCFirst[i] = creature->slotGroupC[i].first;
        header.slotPairsCSecond[i] = creature->slotGroupC[i].second;
    }
    std::vector<std::uint8_t> file;
    ByteWriter writer(file, CharacterHeaderSize + data.size());
    writer.WriteRecord(header);
    writer.WriteBytes(data.data(), data.size());
    WF_ASSERT(!writer.Failed() && writer.Position() == CharacterHeaderSize + data.size());

    std::error_code error;
    std::filesystem::create_directories(characterFolder, error);
    const ResourceName resourceName(name);
    if (!WriteCharacterResource(characterFolder, resourceName, ResourceType::Chr, file.data(), file.size())) {
        return;
    }
    StringTableEntry biography;
    if (theApp != nullptr) {
        theApp->stringTable.GetText(creature->biographyTextId, biography);
    }
    WriteCharacterResource(characterFolder, resourceName, ResourceType::PlainData, biography.text.data(),
                           biography.text.size());
}

std::int32_t World::ImportCharacter(const std::string& name, std::uint8_t& version,
                                    std::uint8_t biographySlot) {
    version = 0;
    if (!IsUsableCharacterName(name)) {
        return NoObjectId;
    }
    const ResourceName resourceName(name);
    CharacterFolderSource source(characterFolder);
    ResourceFileRef characterFile(ResourceType::Chr);
    source.Bind(characterFile, resourceName);
    const std::uint8_t* bytes = characterFile.Data();
    if (bytes == nullptr) {
        ReportWarning(__LINE__, __FILE__, "characterFile.Data()", "no such character file");
        return NoObjectId;
    }
    const std::size_t size = characterFile.Size();
    CharacterFileHeader header{};
    if (const char* refusal = ParseCharacterFile(std::span<const std::uint8_t>(bytes, size), header)) {
        ReportWarning(__LINE__, __FILE__, "character file", refusal);
        characterFile.Release();
        return NoObjectId;
    }
    version = CharacterFileVersion(header);
    WF_WARN_UNLESS(size - CharacterHeaderSize == header.dataLength,
                   "the character file holds more than its data");

    Creature* creature = Creature::ConstructFromData(bytes + header.dataOffset, header.dataLength);
    characterFile.Release();
    characterFile.SetResource(ResourceName());
    if (creature == nullptr) {
        ReportWarning(__LINE__, __FILE__, "Creature::ConstructFromData", "the character cannot be built");
        return NoObjectId;
    }
    creature->SetResourceName(resourceName);
    creature->displayName = std::string(header.name, strnlen(header.name, sizeof header.name));
    for (std::size_t i = 0; i < 4; ++i) {
        creature->SetSlotPair(header.slotPairsAFirst[i], header.slotPairsASecond[i], creature->slotGroupA[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        creature->SetSlotName(ResourceName(std::string(header.slotNames[i], strnlen(header.slotNames[i], 8))),
                              creature->slotGroupB[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        creature->SetSlotPair(header.slotPairsCFirst[i], header.slotPairsCSecond[i], creature->slotGroupC[i]);
    }

    ResourceFileRef biographyFile(ResourceType::PlainData);
    source.Bind(biographyFile, resourceName);
    creature->biographyTextId = NoStringId;
    if (biographyFile.IsBound()) {
        const std::uint8_t* text = biographyFile.Data();
        if (text != nullptr) {
            const std::size_t length = biographyFile.Size();
            const StringId textId = BiographyTextIdBase + biographySlot;
            if (theApp != nullptr &&
                theApp->stringTable.GetUserTexts().Store(
                    textId, std::string_view(reinterpret_cast<const char*>(text), length))) {
                creature->biographyTextId = textId;
            }
            biographyFile.Release();
        }
        biographyFile.SetResource(ResourceName());
    }
    return creature->id;
}

}  // namespace wf
