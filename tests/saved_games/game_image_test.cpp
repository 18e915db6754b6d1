// The game image: written and read back byte for byte, and refused whole
// (the World unchanged) when truncated or hostile.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_image_test_support.h"
#include "core/object_access.h"
#include "core/screen_modes.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "resources/rule_constants.h"
#include "saved_games/game_image_format.h"
#include "screens/game_screen.h"
#include "authoring/game_image_writer.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

// Reports are expected by the hundred here: counted, not printed.
class QuietReports {
public:
    // The hook captures this object's address, so the object must stay where it was built for as
    // long as the hook is set.
    QuietReports() {
        SetReportsToStandardError(false);
        // Whatever is not a Warning is counted as an assertion.
        previous_ = SetReportHook(
            [this](const Report& report) { (report.kind == ReportKind::Warning ? warnings : assertions)++; });
    }
    // Printing is switched on outright, not put back to an earlier state, so these objects are
    // meant to be used one at a time and not nested.
    ~QuietReports() {
        SetReportHook(previous_);
        SetReportsToStandardError(true);
    }
    int warnings = 0;
    int assertions = 0;

private:
    ReportHook previous_;
};

// The application that writes the image is destroyed on return, so a test reads the bytes into a
// world that shares nothing with the writer. EXPECT is used because ASSERT cannot return from a
// function with a result.
std::vector<std::uint8_t> WriteFilledImage() {
    TestApplication app;
    FillTestWorld(app.GetWorld());
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(app.GetWorld().WriteGameData(image, 0));
    return image;
}

// The image must hold at least a whole header, since the copy does not look at its size.
GameImageHeader HeaderOf(const std::vector<std::uint8_t>& image) {
    GameImageHeader header{};
    std::memcpy(&header, image.data(), sizeof header);
    return header;
}

// The type decides how many bytes are overwritten, so callers name it: Patch<std::uint16_t>(b,
// 0x0C, 5) changes two bytes, while a plain 5 would be an int and spill into the next field. The
// image never grows, so offset plus size must lie inside it.
template <typename Value>
void Patch(std::vector<std::uint8_t>& image, std::size_t offset, Value value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// What a refused read must leave as it was.
struct WorldSnapshot {
    // Records counts and plain values, not the objects themselves. The next serial is among them
    // because registering an object moves it on.
    explicit WorldSnapshot(World& world)
        : nextSerial(world.objectTable.GetNextSerial()),
          partySize(world.partySize),
          worldCreatures(world.worldCreatures.size()),
          money(world.partyMoney),
          time(world.clock.time),
          log(world.log.CountEntries()),
          positions(world.partyPositions.size()),
          toggle(world.partyToggle.load()) {}
    // Compares member by member, so a field added below joins the comparison by itself but still
    // has to be filled in the constructor.
    bool operator==(const WorldSnapshot&) const = default;
    std::int16_t nextSerial;
    std::uint16_t partySize;
    std::size_t worldCreatures;
    std::uint32_t money;
    std::uint32_t time;
    std::uint16_t log;
    std::size_t positions;
    std::uint8_t toggle;
};

TEST(GameImageTest, RoundTripsByteForByte) {
    const std::vector<std::uint8_t> first = WriteFilledImage();
    const GameImageHeader header = HeaderOf(first);
    EXPECT_EQ(std::memcmp(header.tag, "GAMEV2.0", 8), 0);
    // The header takes 180 bytes and the party entries follow it directly.
    EXPECT_EQ(header.partyOffset, 180u);
    EXPECT_EQ(header.partyCount, 3u);
    EXPECT_EQ(header.worldCreatureCount, 2u);
    EXPECT_EQ(header.variableCount, 2u);
    EXPECT_EQ(header.logCount, 2u);
    EXPECT_EQ(header.positionCount, 2u);
    EXPECT_EQ(header.formationIndex, 1u) << "the lowest matching button";
    EXPECT_EQ(header.gameSeconds, 12345u);
    EXPECT_EQ(header.revision, 3u);
    EXPECT_EQ(header.interfaceFlags, GameImageFlag::PartyToggleOff | GameImageFlag::SecondToggleOff);

    TestApplication app;
    World& world = app.GetWorld();
    ASSERT_TRUE(world.ReadGameData(first, 0));
    EXPECT_EQ(world.partySize, 3);
    EXPECT_EQ(world.worldCreatures.size(), 2u);
    EXPECT_EQ(world.companions.size(), 1u) << "the creature of the companion allegiance";
    EXPECT_NE(world.npcIds.Find("GOB1"), nullptr);
    // Object ids are not fixed numbers, so the name's id is compared with the one the party slot
    // now holds.
    EXPECT_EQ(world.npcIds.Find("ZED")->value, world.characterSlots[0]);
    // The header holds the button's index, 1, while the World holds the formation itself, 5. The
    // reader has to turn the one back into the other.
    EXPECT_EQ(world.currentFormation, 5);
    EXPECT_EQ(world.partyMoney, 777u);
    // The image counts seconds and the clock counts ticks, 15 to the second: 12345 seconds become
    // 185175 ticks.
    EXPECT_EQ(world.clock.time, 15u * 12345);
    EXPECT_EQ(world.companionNames.names[4][8].size(), 1u);
    EXPECT_EQ(world.partyToggle.load(), 0);

    std::vector<std::uint8_t> second;
    ASSERT_TRUE(world.WriteGameData(second, 0));
    // Writing again from the world just read shows that whatever the writer stores also survives
    // the reader. A difference in length fails here too.
    EXPECT_EQ(second, first);
}

TEST(GameImageTest, EmptyGameHasNoVariablesAndReadsBack) {
    std::vector<std::uint8_t> image;
    {
        TestApplication app;
        ASSERT_TRUE(app.GetWorld().WriteGameData(image, 0));
    }
    const GameImageHeader header = HeaderOf(image);
    EXPECT_EQ(header.variableOffset, 0u);
    EXPECT_EQ(header.variableCount, 0u);
    // A 180-byte header and the 400 bytes with which the name table starts, 580 in all. With no
    // companion names, nothing follows them.
    EXPECT_EQ(image.size(), 180u + 400u);
    TestApplication app;
    EXPECT_TRUE(app.GetWorld().ReadGameData(image, 0));
}

TEST(GameImageTest, EveryTruncationIsRefusedAndChangesNothing) {
    const std::vector<std::uint8_t> image = WriteFilledImage();
    TestApplication app;
    World& world = app.GetWorld();
    const WorldSnapshot before(world);
    QuietReports quiet;
    // The full size is left out because that image is valid.
    for (std::size_t size = 1; size < image.size(); ++size) {
        const std::vector<std::uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        // ASSERT stops at the first size that is wrongly accepted, since the world may have
        // changed by then and later sizes would prove nothing.
        ASSERT_FALSE(world.ReadGameData(cut, 0)) << "size " << size;
    }
    // One world takes all the cuts, so a single comparison at the end is enough to show a change
    // that any of them left behind.
    EXPECT_TRUE(WorldSnapshot(world) == before);
}

TEST(GameImageTest, HostileFieldsAreRefusedAndChangeNothing) {
    const std::vector<std::uint8_t> image = WriteFilledImage();
    const GameImageHeader header = HeaderOf(image);
    const std::size_t firstEntry = header.partyOffset;
    std::uint32_t partyData = 0;
    // In a party entry the creature data's offset is at +4, its length at +8 and the file name at
    // +0x0C. The offset is needed to reach into the first member's data for the facing case.
    std::memcpy(&partyData, image.data() + firstEntry + 4, 4);

    struct Case {
        const char* what;
        // Edits the copy in place and may also change its length, as "one byte more" does.
        std::function<void(std::vector<std::uint8_t>&)> change;
    };
    // Several values sit just past a limit, such as seven party members or area member 6. Others
    // are large enough to wrap in 32 bits: a data offset plus the length 0xFFFFFFF0 comes out 16
    // below the offset, so a check on a 32-bit sum alone would let it pass.
    const std::vector<Case> cases = {
        {"wrong tag", [](auto& b) { b[0] = 'X'; }},
        {"wrong version", [](auto& b) { b[5] = '1'; }},
        {"seven party members", [](auto& b) { Patch<std::uint32_t>(b, 0x24, 7); }},
        {"formation index 5", [](auto& b) { Patch<std::uint16_t>(b, 0x0C, 5); }},
        {"current-area member 6", [](auto& b) { Patch<std::uint16_t>(b, 0x1C, 6); }},
        {"party offset outside", [](auto& b) { Patch<std::uint32_t>(b, 0x20, 0xFFFFFF00u); }},
        {"world-creature count huge", [](auto& b) { Patch<std::uint32_t>(b, 0x34, 0xFFFFFFFFu); }},
        {"variable offset outside",
         [](auto& b) { Patch<std::uint32_t>(b, 0x38, static_cast<std::uint32_t>(b.size())); }},
        {"log count huge", [](auto& b) { Patch<std::uint32_t>(b, 0x4C, 0x40000000u); }},
        {"log section 8", [header](auto& b) { b[header.logOffset + 8] = 8; }},
        {"ignored records not there", [](auto& b) { Patch<std::uint32_t>(b, 0x2C, 1); }},
        {"name-table offset outside",
         [](auto& b) { Patch<std::uint32_t>(b, 0x68, static_cast<std::uint32_t>(b.size() - 10)); }},
        {"position count huge", [](auto& b) { Patch<std::uint32_t>(b, 0x70, 0x7FFFFFFFu); }},
        {"master area not a name", [](auto& b) { std::memcpy(b.data() + 0x58, "../up", 5); }},
        {"one byte more", [](auto& b) { b.push_back(0); }},
        {"creature data offset outside",
         [firstEntry](auto& b) {
             // An offset equal to the image's size points just behind the last byte, the nearest
             // value with no data at all.
             Patch<std::uint32_t>(b, firstEntry + 4, static_cast<std::uint32_t>(b.size()));
         }},
        {"creature data length huge",
         [firstEntry](auto& b) { Patch<std::uint32_t>(b, firstEntry + 8, 0xFFFFFFF0u); }},
        {"file name with data",
         [firstEntry](auto& b) { std::memcpy(b.data() + firstEntry + 0x0C, "HERO", 4); }},
        {"creature data facing 99", [partyData](auto& b) { Patch<std::int16_t>(b, partyData + 0x5C, 99); }},
        {"name-table counts huge",
         [header](auto& b) { Patch<std::uint32_t>(b, header.nameTableOffset + 0x4C, 0x20000000u); }},
        {"companion name not a name",
         [header](auto& b) { std::memcpy(b.data() + header.nameTableOffset + 400, "a/b", 3); }},
    };

    TestApplication app;
    World& world = app.GetWorld();
    const WorldSnapshot before(world);
    QuietReports quiet;
    for (const Case& test : cases) {
        // A fresh copy for each case keeps one change from hiding behind another.
        std::vector<std::uint8_t> bad = image;
        test.change(bad);
        EXPECT_FALSE(world.ReadGameData(bad, 0)) << test.what;
        // Compared after each case, so that a failure names the one that changed the world.
        EXPECT_TRUE(WorldSnapshot(world) == before) << test.what;
    }
    // A refusal gives exactly one warning. A new case that is reported twice, or not at all,
    // upsets this sum even when it is refused.
    EXPECT_EQ(quiet.warnings, static_cast<int>(cases.size()));
}

TEST(GameImageTest, IgnoredRecordsCountOnlyForTheSize) {
    std::vector<std::uint8_t> image = WriteFilledImage();
    // The count at 0x2C is 2 and 40 bytes are added, 20 for each record. The reader must allow for
    // their size, but the filler bytes show that it does not look at what is in them.
    Patch<std::uint32_t>(image, 0x2C, 2);
    image.insert(image.end(), 40, 0xAB);
    TestApplication app;
    EXPECT_TRUE(app.GetWorld().ReadGameData(image, 0));
}

TEST(GameImageTest, WorldCreatureThatCannotBeReadIsSkippedOnReading) {
    std::vector<std::uint8_t> image;
    {
        TestApplication app;
        World& world = app.GetWorld();
        FillTestWorld(world);
        // This id names no object, yet the writer still makes an entry for it: two creatures from
        // FillTestWorld and this one give a count of 3. On reading, that entry costs one warning
        // and is left out, where a bad field elsewhere refuses the whole image.
        world.worldCreatures.push_back(NoObjectId);
        ASSERT_TRUE(world.WriteGameData(image, 0));
    }
    EXPECT_EQ(HeaderOf(image).worldCreatureCount, 3u);
    TestApplication app;
    QuietReports quiet;
    ASSERT_TRUE(app.GetWorld().ReadGameData(image, 0));
    EXPECT_EQ(app.GetWorld().worldCreatures.size(), 2u);
    EXPECT_EQ(quiet.warnings, 1);
}

TEST(GameImageTest, OlderRevisionsResetStandingAndClampExperience) {
    for (const std::uint32_t revision : {0u, 1u, 2u}) {
        std::vector<std::uint8_t> image;
        {
            TestApplication app;
            World& world = app.GetWorld();
            // The experience is above both of the limits expected below, so a missing limit would
            // show.
            world.worldCreatures.push_back(AddTestCreature(world, "Old", "OLD", "", 2, 5000000));
            world.partyStanding = 150;
            ASSERT_TRUE(world.WriteGameData(image, 0));
        }
        // The writer marks its images as revision 3, so an older one is made by changing the
        // number at 0x64.
        Patch<std::uint32_t>(image, 0x64, revision);
        TestApplication app;
        World& world = app.GetWorld();
        ASSERT_TRUE(world.ReadGameData(image, 0));
        EXPECT_EQ(world.partyStanding, 100) << revision;
        ObjectReadAccess access(&world.objectTable, world.worldCreatures.at(0));
        const auto* creature = dynamic_cast<const Creature*>(access.Object());
        ASSERT_NE(creature, nullptr);
        // Indexed by revision: 5000000 comes down to 89000 at revision 0 and to 2950000 at
        // revision 1, and stays as it was at revision 2. The standing of 150 becomes 100 at all
        // three.
        const std::uint32_t expected[] = {89000, 2950000, 5000000};
        EXPECT_EQ(creature->experience, expected[revision]) << revision;
    }
}

// The creature-file name of the party member in character slot 0.
std::string FileNameOfFirstMember(World& world) {
    ObjectReadAccess access(&world.objectTable, world.characterSlots[0]);
    const auto* creature = dynamic_cast<const Creature*>(access.Object());
    // A text of its own for a failed lookup, so that it is not mistaken for a creature with an
    // empty file name.
    return creature != nullptr ? creature->creatureFileName.ToString() : "(none)";
}

TEST(GameImageTest, PartyMemberKeepsItsCreatureFileNameUnlessTheMapHasARow) {
    struct Case {
        const char* what;
        const char* mapText;  // the creature name map's text; null: no table
        const char* expected;
    };
    // The three map texts also differ in their line ends (CR LF, LF alone, CR alone), so all of
    // these must be split into the same rows. In the last, the 11 letters of MAPPEDNAME9 are cut
    // to the 8 of MAPPEDNA.
    const Case cases[] = {
        {"no map", nullptr, "HEROFILE"},
        {"no row for the member", "SIG\r\n*\r\nMAP_NAME_B\r\nOTHER OTHERCRE", "HEROFILE"},
        {"a row for the member", "SIG\n*\nMAP_NAME_B\nHERO MAPPED", "MAPPED"},
        {"a row, long text cut to 8", "SIG\r*\rMAP_NAME_B\rHERO MAPPEDNAME9", "MAPPEDNA"},
    };
    for (const Case& test : cases) {
        std::vector<std::uint8_t> image;
        {
            TestApplication app;
            World& world = app.GetWorld();
            // The creature's own name HERO is what a row is looked up by; HEROFILE is the file
            // name that a row replaces.
            JoinParty(world, AddTestCreature(world, "Hero", "HERO", "HEROFILE"));
            ASSERT_TRUE(world.WriteGameData(image, 0));
        }
        TestApplication app;
        World& world = app.GetWorld();
        ResourceFolderBuilder folder;
        ResourceFactory::Install(app.App().resourceManager);
        SetActiveResourceManager(&app.App().resourceManager);
        app.App().resourceManager.AddFolder(folder.Path(), 0);
        if (test.mapText != nullptr) {
            folder.Write(CreatureNameMapTableName, ResourceType::TextTable, test.mapText);
            // The folder was added while still empty, so the index has to be refreshed before the
            // table can be found by name.
            app.App().resourceManager.GetIndex().Refresh();
            world.CreatureNameMapTable.Load(ResourceName(std::string(CreatureNameMapTableName)));
        }
        ASSERT_TRUE(world.ReadGameData(image, 0)) << test.what;
        EXPECT_EQ(FileNameOfFirstMember(world), test.expected) << test.what;
        // The table is released while the resource manager and the folder it came from still
        // exist. The active pointer is then cleared, because this application ends with the loop
        // pass.
        world.CreatureNameMapTable.Release();
        SetActiveResourceManager(nullptr);
    }
}

TEST(GameImageTest, ClosedSidePanelsAndHiddenInterfaceLayOutTheGameScreen) {
    std::vector<std::uint8_t> image = WriteFilledImage();
    Patch<std::uint32_t>(
        image, 0x60,
        GameImageFlag::LeftPanelClosed | GameImageFlag::RightPanelClosed | GameImageFlag::InterfaceHidden);
    TestApplication app;
    app.App().gameScreen = std::make_unique<GameScreen>(&app.App(), 16);
    GameScreen& screen = *app.App().gameScreen;
    // Set before the read: with 1 the image's panel flags reach the screen, while the next test
    // sets 0 and the layout stays.
    app.App().worldImageFlag = 1;
    // The edges are 100 and 120 inside the screen, away from the frame margin and unequal, so
    // moved or swapped edges show up.
    const platform::Rect viewport{ScreenRect.left + 100, 0, ScreenRect.right - 120, 400};
    screen.SetViewport(viewport);
    ASSERT_TRUE(app.GetWorld().ReadGameData(image, 0));

    EXPECT_EQ(screen.leftPanelOpen, 0);
    EXPECT_EQ(screen.rightPanelOpen, 0);
    // Closing the panels keeps the viewport's former edges here, while the layout edges move out
    // to the screen's edge less the frame margin.
    EXPECT_EQ(screen.oldLeftEdge, viewport.left);
    EXPECT_EQ(screen.oldRightEdge, viewport.right);
    EXPECT_EQ(screen.layoutValues.leftEdge, ScreenRect.left + screen.frameMargin);
    EXPECT_EQ(screen.layoutValues.rightEdge, ScreenRect.right - screen.frameMargin);
    // Only left and right change; the top of 0 and the bottom of 400 come from the viewport set
    // above.
    const platform::Rect narrowed{ScreenRect.left + screen.frameMargin, 0,
                                  ScreenRect.right - screen.frameMargin, 400};
    // Two steps are kept apart: the panels widen the viewport first, and that result is saved here
    // before the hidden interface replaces it with the whole screen.
    EXPECT_EQ(screen.restoreRect, narrowed) << "the viewport with both side panels closed";
    EXPECT_EQ(screen.GetViewport(), ScreenRect) << "the hidden interface gives the whole screen";
    EXPECT_EQ(screen.GetPanelSet().suspended, 1);

    // The written flags say the same again.
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(app.GetWorld().WriteGameData(second, 0));
    // The mask picks the three screen flags, so other bits in the field do not matter.
    EXPECT_EQ(HeaderOf(second).interfaceFlags & 0x70u, 0x70u);
}

TEST(GameImageTest, WithoutTheImageFlagTheScreenLayoutStays) {
    std::vector<std::uint8_t> image = WriteFilledImage();
    // The image asks for a closed left panel and a hidden interface, so the unchanged values below
    // come from worldImageFlag being 0.
    Patch<std::uint32_t>(image, 0x60, GameImageFlag::LeftPanelClosed | GameImageFlag::InterfaceHidden);
    TestApplication app;
    app.App().gameScreen = std::make_unique<GameScreen>(&app.App(), 16);
    GameScreen& screen = *app.App().gameScreen;
    app.App().worldImageFlag = 0;
    const platform::Rect viewport{10, 20, 300, 400};
    screen.SetViewport(viewport);
    ASSERT_TRUE(app.GetWorld().ReadGameData(image, 0));
    EXPECT_EQ(screen.leftPanelOpen, 1);
    EXPECT_EQ(screen.GetViewport(), viewport);
}

TEST(GameImageTest, HostServesDemandsBetweenCharactersAndFinishes) {
    const std::vector<std::uint8_t> image = WriteFilledImage();
    TestApplication app;
    app.App().isMultiplayer = 1;
    app.App().isHost = 1;
    QuietReports quiet;
    // The only read here that passes 1 as its second argument. It runs as host with no other
    // player set up, and must still come back with the whole party.
    ASSERT_TRUE(app.GetWorld().ReadGameData(image, 1));
    EXPECT_EQ(app.GetWorld().partySize, 3);
    // Put back before the application is destroyed, so that its teardown does not run as a
    // multiplayer host.
    app.App().isMultiplayer = 0;
    app.App().isHost = 0;
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

// The starting image of a game that has not begun, from the writers'
// library: the reader takes it whole and the world starts from its clock,
// purse and variables.
TEST(GameImageTest, AStartingImageFromTheWritersReadsBack) {
    authoring::GameImageSpec spec;
    spec.gameSeconds = 8 * 3600;
    spec.partyMoney = 120;
    spec.variables = {{"CELLAR", 0}, {"VILLAGE", 2}};
    const std::vector<std::uint8_t> image = authoring::WriteGameImage(spec);
    // Unlike an empty game written by the World, this image has no 400-byte name table: just the
    // header and two variable entries. The reader must accept both forms.
    EXPECT_EQ(image.size(), GameImageHeaderSize + 2 * sizeof(VariableEntry));

    TestApplication app;
    World& world = app.GetWorld();
    ASSERT_TRUE(world.ReadGameData(image, 0));
    EXPECT_EQ(world.partyMoney, 120u);
    // Eight hours are 28800 seconds, turned into ticks by the reader.
    EXPECT_EQ(world.clock.time, 8u * 3600u * GameClock::TicksPerSecond);
    EXPECT_EQ(world.partySize, 0);
    const VariableEntry* village = world.GetGlobalVariables().Find("VILLAGE");
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->value, 2);
    // CELLAR has the value 0, so its presence is what counts: a variable at zero must not be
    // dropped as if it were unset.
    EXPECT_NE(world.GetGlobalVariables().Find("CELLAR"), nullptr);
}

}  // namespace
}  // namespace wf::test
