/*
 * Checks how World turns a pending request for save pictures into portrait files in its temporary
 * folder. Most tests seat characters, set the pending flag and call CaptureSavePictures themselves
 * in place of a drawn frame; others go through TakeSavePictures, which opens a request and
 * withdraws it when no frame answers. The portraits differ in colour and size, so the decoded file
 * tells which one was drawn. The last test stands apart from the fixture and ties the fuzz seeds
 * to the picture writer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/bmp_file_writer.h"
#include "core/world.h"
#include "core/world_fixed_names.h"
#include "engine/bmp_reader.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "party/party_world_test_support.h"
#include "screens/character_creation_screen.h"
#include "support/fuzz_seeds.h"
#include "support/resource_folder_builder.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace fs = std::filesystem;

constexpr Colour Red = 0xFF0000;
constexpr Colour Blue = 0x0000FF;

// Sets up its own resource manager with a usable portrait, one of 16 bits that cannot be used and
// the default one, and makes it the active manager for the length of a test.
class SavePicturesTest : public PartyWorldTest {
protected:
    SavePicturesTest() {
        resources.Write("PORTA", ResourceType::SearchMap, WriteFlatBmp(2, 2, Red));
        BmpPicture sixteen;
        sixteen.width = 2;
        sixteen.height = 2;
        sixteen.bitsPerPixel = 16;
        resources.Write("PORT16", ResourceType::SearchMap, WriteBmp(sixteen));
        resources.Write(World::DefaultPortraitName, ResourceType::SearchMap, WriteFlatBmp(3, 1, Blue));
        manager.AddFolder(resources.Path(), 0);
        // The manager active so far is remembered before it is replaced, since the destructor has
        // to put it back.
        previous = GetActiveResourceManager();
        SetActiveResourceManager(&manager);
        GetWorld().temporaryFolder = working.Path();
        // A capture needs a current area: without one it reports and draws nothing, as a test
        // below shows.
        GetWorld().areas[0] = std::make_unique<Area>(0);
        GetWorld().areas[0]->name = ResourceName("AREA0001");
        GetWorld().currentAreaSlot.store(0);
    }
    // The destructor's body runs before the members are destroyed, so the active pointer never
    // refers to a dead manager.
    ~SavePicturesTest() override { SetActiveResourceManager(previous); }

    // The portrait goes into baseName1, which comes before the one kept in the creature's slot
    // record. An empty name there lets the kept one through.
    Creature& Seat(std::int16_t slot, const char* portrait) {
        Creature& creature = MakeCreature();
        creature.baseName1 = ResourceName(portrait);
        GetWorld().characterSlots[static_cast<std::size_t>(slot)] = creature.id;
        return creature;
    }
    // The number counts portraits, not slots: members in slots 0 and 2 get the files 0 and 1.
    fs::path PortraitFile(std::int32_t number) const {
        return working /
               ResourceIndex::FileNameOf(World::PortraitPictureName(number), ResourceType::SearchMap);
    }
    // A failed decode is recorded but does not end the test, so a caller must check for empty
    // colours before it takes the first one.
    DecodedBitmap ReadPicture(const fs::path& file) {
        const std::string bytes = ReadFile(file);
        DecodedBitmap decoded;
        std::string error;
        EXPECT_TRUE(DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                              decoded, error))
            << file << ": " << error;
        return decoded;
    }

    ResourceFolderBuilder resources;
    ResourceManager manager;
    ResourceManager* previous = nullptr;
    TempFolder working;
};

TEST_F(SavePicturesTest, WithoutARequestNothingIsDrawn) {
    Seat(0, "PORTA");
    GetWorld().CaptureSavePictures();
    // The portrait is usable and the area is there, so the missing request alone keeps the folder
    // empty.
    EXPECT_TRUE(FolderEntryNames(working.Path()).empty());
}

TEST_F(SavePicturesTest, PortraitsAreNumberedInSlotOrderAndAnUnusableOneGivesTheDefault) {
    Seat(0, "PORTA");
    Seat(2, "PORT16");
    // An earlier save of a larger party left more portraits.
    WriteFile(PortraitFile(2), "old");
    WriteFile(PortraitFile(3), "old");
    GetWorld().savePictureName.store(ResourceName("GONE"));  // no longer loaded
    GetWorld().savePicturePending.store(1);
    GetWorld().CaptureSavePictures();

    // The request is closed, the capture is marked as over and the picture's name is put back from
    // the one that no longer loads.
    EXPECT_EQ(GetWorld().savePicturePending.load(), 0u);
    EXPECT_FALSE(GetWorld().savePictureCapturing.load());
    EXPECT_EQ(GetWorld().savePictureName.load(), ResourceName(world_names::SavePictureName));
    const DecodedBitmap first = ReadPicture(PortraitFile(0));
    EXPECT_EQ(first.width, 2);
    EXPECT_EQ(first.colours, std::vector<Colour>(4, Red));
    // PORT16 is 2 pixels wide and cannot be used, so file 1 holds the default instead: 3 by 1
    // pixels, all blue.
    const DecodedBitmap second = ReadPicture(PortraitFile(1));
    EXPECT_EQ(second.width, 3);
    EXPECT_EQ(second.colours, std::vector<Colour>(3, Blue));
    // A party of two fills the files 0 and 1, so 2 and 3 from the larger party must go, or the new
    // save would carry them along.
    EXPECT_FALSE(fs::exists(PortraitFile(2)));
    EXPECT_FALSE(fs::exists(PortraitFile(3)));

    // One request gives one set of pictures.
    fs::remove(PortraitFile(0));
    GetWorld().CaptureSavePictures();
    EXPECT_FALSE(fs::exists(PortraitFile(0)));
}

// A character keeps its portrait where its creature file and the character
// screen put it; a portrait an effect gave it comes first.
TEST_F(SavePicturesTest, APortraitIsTheCharactersOwnUnlessAnEffectChangedIt) {
    struct Case {
        const char* what;
        const char* kept;
        const char* changed;
        Colour colour;
    };
    // The changed portrait wins when it is given, then the kept one, then the default. The second
    // row uses the default's name as the changed portrait, so blue shows that red PORTA was passed
    // over.
    const Case cases[] = {
        {"the portrait the character was made with", "PORTA", "", Red},
        {"a portrait an effect gave it", "PORTA", World::DefaultPortraitName, Blue},
        {"no portrait at all", "", "", Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Creature& creature = Seat(0, c.changed);
        creature.SetSlotName(ResourceName(c.kept),
                             creature.slotGroupB[CharacterCreationScreen::PortraitSlotRecord]);
        GetWorld().savePicturePending.store(1);
        GetWorld().CaptureSavePictures();
        const DecodedBitmap portrait = ReadPicture(PortraitFile(0));
        ASSERT_FALSE(portrait.colours.empty());
        EXPECT_EQ(portrait.colours.front(), c.colour);
        // Without the removal the next row could read this row's file and pass on it.
        fs::remove(PortraitFile(0));
    }
}

TEST_F(SavePicturesTest, NoAreaEndsTheRequestAfterTheReport) {
    GetWorld().areas[0].reset();
    Seat(0, "PORTA");
    GetWorld().savePicturePending.store(1);
    GetWorld().CaptureSavePictures();
    // The request ends even though nothing was drawn, so that nobody goes on waiting for it.
    EXPECT_EQ(GetWorld().savePicturePending.load(), 0u);
    EXPECT_FALSE(fs::exists(PortraitFile(0)));
    EXPECT_EQ(reports.CountMentioning("preview"), 1u);
}

TEST_F(SavePicturesTest, ARequestNoFrameTakesIsWithdrawn) {
    // With the progress screen active TakeSavePictures does open a request. No frame is drawn in
    // the test, so it answers false and takes the request back, and the later capture finds
    // nothing to do.
    App().loadingProgressScreen.active.store(1);
    EXPECT_FALSE(GetWorld().TakeSavePictures());
    EXPECT_EQ(GetWorld().savePicturePending.load(), 0u);
    GetWorld().CaptureSavePictures();
    EXPECT_TRUE(FolderEntryNames(working.Path()).empty());
    App().loadingProgressScreen.active.store(0);
}

TEST_F(SavePicturesTest, WithoutTheProgressScreenNoRequestIsOpened) {
    Seat(0, "PORTA");
    EXPECT_FALSE(GetWorld().TakeSavePictures());
    const ResourceName idle = GetWorld().savePictureName.load();
    EXPECT_EQ(GetWorld().savePicturePending.load(), 0u);
    GetWorld().CaptureSavePictures();
    // The capture must not touch the picture's name when there is no request.
    EXPECT_EQ(GetWorld().savePictureName.load(), idle);
    EXPECT_TRUE(FolderEntryNames(working.Path()).empty());
}

TEST_F(SavePicturesTest, ACaptureTheSaveGaveUpOnWritesNothing) {
    Seat(0, "PORTA");
    GetWorld().savePicturePending.store(1);
    // The request is still pending but the save no longer waits for it. The capture must then
    // write no files and still clear its capturing mark.
    GetWorld().savePictureAbandoned = true;
    GetWorld().CaptureSavePictures();
    EXPECT_FALSE(GetWorld().savePictureCapturing.load());
    EXPECT_TRUE(FolderEntryNames(working.Path()).empty());
}

// The seeds of the save-picture fuzz target: portraits as the picture writer
// makes them, usable (8 and 24 bits, bottom-up and top-down) and not (16
// bits, cut short).
TEST(SavePicturesFuzzSeeds, TheCommittedSeedsAreWhatThePictureWriterMakes) {
    // Six indices for 3 by 2 pixels, alternating between the two palette colours.
    BmpPicture paletted;
    paletted.width = 3;
    paletted.height = 2;
    paletted.palette = {Red, Blue};
    paletted.indices = {0, 1, 0, 1, 0, 1};
    BmpPicture topDown;
    topDown.width = 4;
    topDown.height = 1;
    topDown.bitsPerPixel = 24;
    topDown.topDown = true;
    topDown.colours = {Red, Blue, Red, Blue};
    BmpPicture sixteen;
    sixteen.width = 2;
    sixteen.height = 2;
    sixteen.bitsPerPixel = 16;
    std::vector<std::uint8_t> cut = WriteFlatBmp(5, 5, Red);
    // The header still promises 5 by 5 pixels, but half of the bytes are gone.
    cut.resize(cut.size() / 2);
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "save_pictures",
                   {
                       {"flat.bin", WriteFlatBmp(2, 2, Red)},
                       {"paletted.bin", WriteBmp(paletted)},
                       {"top_down.bin", WriteBmp(topDown)},
                       {"sixteen_bits.bin", WriteBmp(sixteen)},
                       {"cut_short.bin", cut},
                   });
}

}  // namespace
}  // namespace wf::test
