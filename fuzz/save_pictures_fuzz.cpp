// A hostile portrait picture read by name for a save's pictures: a party
// member's portrait resource is the input, and the save's capture (without a
// game screen: no preview) writes each member's portrait as a 24-bit
// picture of its own size into the save's folder, the default portrait for
// one that cannot be used. What it writes must read back as a picture of the
// input's size or of the default's.
//
// Input: the portrait's bytes, rewritten in place into the portrait's file
// with the folder listed again (which makes a cached image stale); the
// folders, the area and the two members are made once per process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "area/area.h"
#include "authoring/bmp_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/bmp_reader.h"
#include "engine/resource_index.h"
#include "engine/resource_types.h"
#include "fuzz_resource_folder.h"
#include "fuzz_support.h"
#include "resources/resource_factory.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace {

using wf::fuzz::Check;

constexpr const char* PortraitName = "FUZZPOR";
constexpr std::uint16_t PictureType = wf::ResourceType::SearchMap;
constexpr std::int32_t DefaultWidth = 3;
constexpr std::int32_t DefaultHeight = 1;

struct Setup {
    wf::fuzz::FolderApplication folder;
    wf::test::TempFolder* saveFolder = nullptr;
};

void SeatMember(wf::World& world, std::size_t slot, const char* portrait) {
    auto* creature = new wf::Creature;
    creature->baseName1 = wf::ResourceName(portrait);
    std::int32_t id = wf::NoObjectId;
    if (world.objectTable.Add(&id, creature, -1) != wf::ObjectTableResult::Ok) {
        delete creature;
        return;
    }
    creature->id = id;
    world.characterSlots[slot] = id;
}

Setup& SetUp() {
    static Setup setup = [] {
        Setup made;
        made.folder = wf::fuzz::NewFolderApplication(false);
        wf::Application& app = *made.folder.app;
        wf::ResourceFactory::Install(app.resourceManager);
        made.folder.folder->Write(wf::World::DefaultPortraitName, PictureType,
                                  wf::authoring::WriteFlatBmp(DefaultWidth, DefaultHeight, 0x0000FF));
        made.folder.folder->Write(PortraitName, PictureType, wf::authoring::WriteFlatBmp(2, 2, 0xFF0000));
        app.resourceManager.AddFolder(made.folder.folder->Path(), 0);
        made.saveFolder = new wf::test::TempFolder;
        wf::World& world = *app.world;
        world.temporaryFolder = made.saveFolder->Path();
        world.areas[0] = std::make_unique<wf::Area>(0);
        world.areas[0]->name = wf::ResourceName("AREA0001");
        world.currentAreaSlot.store(0);
        SeatMember(world, 0, PortraitName);
        SeatMember(world, 1, wf::World::DefaultPortraitName);
        return made;
    }();
    return setup;
}

wf::DecodedBitmap ReadWritten(const Setup& setup, std::int32_t number, bool& read) {
    const std::string bytes = wf::test::ReadFile(
        setup.saveFolder->Path() /
        wf::ResourceIndex::FileNameOf(wf::World::PortraitPictureName(number), PictureType));
    wf::DecodedBitmap decoded;
    std::string error;
    read = wf::DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                         decoded, error);
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& setup = SetUp();
    if (setup.folder.folder->Write(PortraitName, PictureType, std::span<const std::uint8_t>(data, size))
            .empty()) {
        return 0;
    }
    setup.folder.app->resourceManager.GetIndex().Refresh();
    wf::World& world = *setup.folder.app->world;
    world.savePicturePending.store(1);
    world.CaptureSavePictures();
    Check(!world.savePictureCapturing.load() && world.savePicturePending.load() == 0);

    wf::DecodedBitmap input;
    std::string error;
    const bool inputRead = wf::DecodeBmp(std::span(data, size), input, error);
    bool read = false;
    const wf::DecodedBitmap first = ReadWritten(setup, 0, read);
    Check(read && first.bitsPerPixel == 24);
    const bool asInput = inputRead && first.width == input.width && first.height == input.height;
    Check(asInput || (first.width == DefaultWidth && first.height == DefaultHeight));
    const wf::DecodedBitmap second = ReadWritten(setup, 1, read);
    Check(read && second.width == DefaultWidth && second.height == DefaultHeight);
    return 0;
}
