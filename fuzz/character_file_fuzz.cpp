// A character file ("CHR ", with its biography) brought in through the
// World's import, as a player's character folder hands it over: the file is
// checked, its creature built and named, its slot groups and biography
// taken. A character that imports must export and import again.
//
// Input: u16 biography length (0xFFFF: no biography file), the biography,
// then the character file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "fuzz_resource_folder.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::fuzz::Check;

constexpr const char* CharacterName = "FUZZCHR";
constexpr const char* ExportName = "FUZZOUT";
constexpr std::uint16_t NoBiography = 0xFFFF;

wf::fuzz::FolderApplication& SetUp() {
    static wf::fuzz::FolderApplication setup = [] {
        wf::fuzz::FolderApplication made = wf::fuzz::NewFolderApplication(false);
        made.app->world->characterFolder = made.folder->Path();
        return made;
    }();
    return setup;
}

void End(wf::World& world, std::int32_t id) {
    wf::ObjectWriteAccess access(&world.objectTable, id);
    if (access.Ok()) {
        (void)wf::EndAreaObject(*access.Object());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    wf::fuzz::FolderApplication& setup = SetUp();
    wf::World& world = *setup.app->world;
    std::uint16_t biographyLength = 0;
    std::memcpy(&biographyLength, data, 2);
    std::size_t at = 2;
    std::filesystem::remove(setup.folder->Path() / wf::test::ResourceFolderBuilder::FileName(
                                                       CharacterName, wf::ResourceType::PlainData));
    if (biographyLength != NoBiography) {
        if (size - at < biographyLength) {
            return 0;
        }
        if (setup.folder
                ->Write(CharacterName, wf::ResourceType::PlainData,
                        std::span<const std::uint8_t>(data + at, biographyLength))
                .empty()) {
            return 0;
        }
        at += biographyLength;
    }
    if (setup.folder
            ->Write(CharacterName, wf::ResourceType::Chr, std::span<const std::uint8_t>(data + at, size - at))
            .empty()) {
        return 0;
    }
    std::uint8_t version = 0;
    const std::int32_t imported = world.ImportCharacter(CharacterName, version, 1);
    if (imported != wf::NoObjectId) {
        Check(version == 0x10 || version == 0x20);
        world.ExportCharacter(imported, ExportName);
        std::uint8_t againVersion = 0;
        const std::int32_t again = world.ImportCharacter(ExportName, againVersion, 2);
        Check(again != wf::NoObjectId);
        End(world, again);
        End(world, imported);
    }
    world.FlushDeletes();
    // Each input is a game of its own: a game's table serves 32,767
    // registrations until the next game clears it, and a long run would use
    // them up.
    world.objectTable.RemoveAll();
    return 0;
}
