// The world map: loading and saving through the resource manager, the
// checks that refuse a broken resource whole, the queries, the flag changes
// and the route search, over synthetic world map resources.
#include "travel/world_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "authoring/world_map_writer.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/fuzz_seed_check.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf {
namespace {

using authoring::WorldMapWriter;
using Group = WorldMapLinkGroupId;

// Visible and reachable together let the route search pass through an area. The cases that drop
// either flag from an intermediate area expect no route.
constexpr std::uint32_t Open = AreaFlagVisible | AreaFlagReachable;

// Gives each test an application with its own resource manager and a folder to write resources
// into. Load and Save find their resources by name through the active manager, so the fixture must
// set it before a map is touched.
class WorldMapTest : public ::testing::Test {
protected:
    // Both folders are registered, so a map saved to the temporary folder can be loaded again by
    // its name. Reports are kept off standard error because many tests provoke warnings and
    // assertions on purpose.
    WorldMapTest() {
        SetReportsToStandardError(false);
        app_.App().resourceManager.AddFolder(base_.Path(), 0);
        app_.App().resourceManager.AddFolder(GetWorld().temporaryFolder, 0);
        ResourceFactory::Install(app_.App().resourceManager);
        SetActiveResourceManager(&app_.App().resourceManager);
    }
    // The members are destroyed after this body has run, so the active manager pointer is cleared
    // while the application it points into still exists.
    ~WorldMapTest() override {
        SetActiveResourceManager(nullptr);
        SetReportsToStandardError(true);
    }

    World& GetWorld() { return app_.GetWorld(); }

    // The folder joined the manager in the constructor, before this resource was written, so the
    // index is refreshed for a later Load to find the new file.
    void WriteMap(std::string_view name, const std::vector<std::uint8_t>& image) {
        base_.Write(name, ResourceType::Wmap, image);
        app_.App().resourceManager.GetIndex().Refresh();
    }

    test::TestApplication app_;
    test::ResourceFolderBuilder base_;
};

// Two maps, the first with three areas, laid out with the runs before the
// map records and each map's links before its areas.
WorldMapWriter TwoMaps() {
    WorldMapWriter builder;
    builder.AddMap(800, 600);
    // AddArea answers the area's index within the current map, here 0, 1 and 2, and the links name
    // their ends by these indexes. A link given no group goes into group A.
    const std::int32_t town = builder.AddArea("TOWN", Open, 10, 20);
    const std::int32_t woods = builder.AddArea("WOODS", Open, 30, 40);
    // KEEP is visible but not reachable, so the first map does not consist of open areas alone.
    const std::int32_t keep = builder.AddArea("KEEP", AreaFlagVisible, 50, 60);
    builder.AddLink(town, woods, 4);
    builder.AddLink(town, keep, 9, Group::C);
    builder.AddLink(woods, town, 4, Group::B);
    builder.AddMap(320, 200);
    builder.AddArea("CAVE", Open, 1, 2);
    builder.AddArea("DEEP", Open, 3, 4);
    // The second AddMap made a new current map whose area indexes start again at 0, so this link
    // joins CAVE to DEEP.
    builder.AddLink(0, 1, 7, Group::D);
    return builder;
}

// Loads the layout with the runs first, saves it, loads the result and compares it with the layout
// a fresh build gives. This shows that the runs are found through their offsets and not by an
// assumed position.
TEST_F(WorldMapTest, TwoMapsRoundTripWithTheirOwnRunsAndCarriedBytes) {
    const WorldMapWriter builder = TwoMaps();
    WriteMap("WORLDMAP", builder.Build(true));
    WorldMap map;
    ASSERT_TRUE(map.Load(ResourceName("WORLDMAP")));
    EXPECT_NE(map.mapRecordOffset, 16u);
    ASSERT_EQ(map.GetMapCount(), 2u);
    EXPECT_EQ(map.GetAreaCount(0), 3u);
    EXPECT_EQ(map.GetLinkCount(1), 1u);
    // The length is passed along, so exactly four characters are read and the comparison needs no
    // terminator in the record.
    EXPECT_EQ(std::string(map.GetArea(1, 1)->areaName, 4), "DEEP");

    ASSERT_TRUE(map.Save(GetWorld().temporaryFolder));
    // Saving also moves the offset of the map in memory, so it agrees with the file just written:
    // the records now follow the 16 byte header.
    EXPECT_EQ(map.mapRecordOffset, 16u);
    WorldMap saved;
    // The same name now exists in both folders. The written original has another record offset, so
    // the 16 checked next proves that the saved copy was loaded.
    ASSERT_TRUE(saved.Load(ResourceName("WORLDMAP")));
    EXPECT_EQ(saved.mapRecordOffset, 16u);
    // The save lays the runs out as a fresh file does, every carried byte kept.
    EXPECT_EQ(saved.BuildImage(), builder.Build(false));
    ASSERT_EQ(saved.GetAreaCount(1), 2u);
    EXPECT_EQ(std::string(saved.GetArea(1, 0)->areaName, 4), "CAVE");
    EXPECT_EQ(saved.GetLink(1, 0)->travelCost, 7u);
    EXPECT_EQ(saved.GetLinkCountD(1, 0), 1u);
    // The second map's record is compared because its place depends on the first one's size; its
    // carried bytes must arrive unchanged.
    EXPECT_EQ(std::memcmp(saved.GetMap(1)->bytes30, builder.maps[1].record.bytes30,
                          sizeof builder.maps[1].record.bytes30),
              0);
}

// The first map has neither areas nor links and the second has one area, so an empty run must take
// no bytes and must not shift the run after it.
TEST_F(WorldMapTest, AMapWithoutAreasOrLinksAddsNothingToTheSavedRuns) {
    WorldMapWriter builder;
    builder.AddMap();
    builder.AddMap();
    builder.AddArea("LONELY");
    WorldMap map;
    // LoadImage takes the bytes directly, so this test writes no resource and needs no name.
    ASSERT_TRUE(map.LoadImage(builder.Build()));
    const std::vector<std::uint8_t> image = map.BuildImage();
    // 16 bytes of header, two map records and one area record; no bytes are spent on the missing
    // links.
    EXPECT_EQ(image.size(), 16u + 2 * sizeof(WorldMapRecord) + sizeof(WorldMapAreaRecord));
    EXPECT_EQ(map.GetAreaCount(0), 0u);
    EXPECT_EQ(map.GetLinkCount(1), 0u);
    // The second map's area run starts right behind the two map records, since the empty first map
    // put nothing before it.
    EXPECT_EQ(map.GetMap(1)->areaOffset, 16u + 2 * sizeof(WorldMapRecord));
}

// Each broken resource is refused whole: the map is left empty and nameless,
// with one warning and no assertion, also over a map loaded before.
TEST_F(WorldMapTest, ABrokenResourceIsRefusedWholeWithOneWarning) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> breakIt;
    };
    // Overwrites four bytes in place. Copying with memcpy works at whatever offset a case needs,
    // without asking for an aligned address.
    const auto putU32 = [](std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
        std::memcpy(image.data() + offset, &value, sizeof value);
    };
    const std::size_t firstMap = 16;
    const std::size_t firstArea = firstMap + 2 * sizeof(WorldMapRecord);
    // In the default layout the areas of both maps come before the links, so the first map's three
    // areas and the second's two are skipped to reach link 0.
    const std::size_t linksOfFirstMap = firstArea + 5 * sizeof(WorldMapAreaRecord);
    const Case cases[] = {
        {"shorter than the header", [](auto& image) { image.resize(12); }},
        {"another tag", [](auto& image) { image[3] = 'X'; }},
        {"another version", [](auto& image) { image[6] = '9'; }},
        {"no maps", [&](auto& image) { putU32(image, 8, 0); }},
        {"map records past the end", [&](auto& image) { putU32(image, 8, 1000); }},
        {"map record offset past the end", [&](auto& image) { putU32(image, 12, 0xFFFFFFF0u); }},
        {"an area run past the end",
         [&](auto& image) { putU32(image, firstMap + offsetof(WorldMapRecord, areaCount), 50); }},
        {"a link run past the end",
         [&](auto& image) { putU32(image, firstMap + offsetof(WorldMapRecord, linkOffset), 0xFFFFFF00u); }},
        {"a link group past its map's links",
         [&](auto& image) { putU32(image, firstArea + offsetof(WorldMapAreaRecord, groupC) + 4, 3); }},
        {"a link group whose end wraps round",
         [&](auto& image) { putU32(image, firstArea + offsetof(WorldMapAreaRecord, groupA), 0xFFFFFFFFu); }},
        {"a link to no area",
         [&](auto& image) { putU32(image, linksOfFirstMap + offsetof(WorldMapLinkRecord, destination), 3); }},
        {"runs that add up to more than the data",
         [&](auto& image) {
             // Five areas from offset 0 fit into the image, which holds five areas itself, so this
             // run alone is not past the end. Counted with the header, the map records and the
             // first map's three areas and links, it asks for more than the data has.
             putU32(image, firstMap + sizeof(WorldMapRecord) + offsetof(WorldMapRecord, areaOffset), 0);
             putU32(image, firstMap + sizeof(WorldMapRecord) + offsetof(WorldMapRecord, areaCount), 5);
         }},
    };
    const std::vector<std::uint8_t> sound = TwoMaps().Build();
    // Each case starts from a new copy of the sound image, so one case's damage does not reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> image = sound;
        c.breakIt(image);
        WriteMap("BROKEN", image);
        WorldMap map;
        // The map is filled and named first, so the checks below show that a failed Load clears
        // the old contents and does not merely leave an empty map empty.
        ASSERT_TRUE(map.LoadImage(sound));
        map.name = ResourceName("OLD");
        // The counters keep running across cases, so each case compares with the values taken just
        // before its Load.
        const int warnings = GetWarningCount();
        const int assertions = GetAssertionCount();
        EXPECT_FALSE(map.Load(ResourceName("BROKEN")));
        EXPECT_EQ(GetWarningCount(), warnings + 1);
        EXPECT_EQ(GetAssertionCount(), assertions);
        EXPECT_EQ(map.GetMapCount(), 0u);
        EXPECT_TRUE(map.name.IsEmpty());
        EXPECT_EQ(map.mapRecordOffset, 0u);
        // An empty map has nothing to write, and Save answers that as success and not as a
        // failure.
        EXPECT_TRUE(map.Save(GetWorld().temporaryFolder)) << "nothing to write";
    }
    // A name without a resource takes the same path for the caller as a broken one: Load answers
    // false after one warning.
    WorldMap missing;
    const int warnings = GetWarningCount();
    EXPECT_FALSE(missing.Load(ResourceName("NOSUCH")));
    EXPECT_EQ(GetWarningCount(), warnings + 1);
}

// Each of the seven bad queries answers null or 0 and raises one assertion, so the caller gets a
// defined answer and the mistake is still counted.
TEST_F(WorldMapTest, QueriesOutsideTheMapAreReportedAndAnswerNothing) {
    WorldMap map;
    ASSERT_TRUE(map.LoadImage(TwoMaps().Build()));
    const int assertions = GetAssertionCount();
    EXPECT_EQ(map.GetMap(2), nullptr);
    EXPECT_EQ(map.GetArea(0, 3), nullptr);
    EXPECT_EQ(map.GetArea(0, -1), nullptr);
    // The first map has three links, 0 to 2, so 3 is the first index past the end. The area query
    // above uses the same edge.
    EXPECT_EQ(map.GetLink(0, 3), nullptr);
    EXPECT_EQ(map.GetLinkA(0, 0, 3), nullptr);
    EXPECT_EQ(map.GetAreaCount(-1), 0u);
    // Area 7 does not exist, and the route search checks its goal before it searches.
    EXPECT_EQ(map.FindRoute(0, 0, 7), nullptr);
    EXPECT_EQ(GetAssertionCount(), assertions + 7);
    EXPECT_EQ(map.GetLinkA(0, 0, 0)->travelCost, 4u);
    // FindArea answers through this argument, so it starts at a value that no area has.
    std::int32_t index = -1;
    EXPECT_FALSE(map.FindArea(0, ResourceName("town"), index)) << "all eight bytes compared";
    ASSERT_TRUE(map.FindArea(0, ResourceName("KEEP"), index));
    EXPECT_EQ(index, 2);
}

// The order of the groups decides, not the order of the link indexes. The links to A, C, B, B and
// D have the indexes 0 to 4, and the expected list is 0, 2, 3, 1, 4.
TEST_F(WorldMapTest, LinksAreTakenGroupByGroupInTheOrderABCD) {
    WorldMapWriter builder;
    builder.AddMap();
    for (const char* name : {"HUB", "A", "B", "C", "D"}) {
        builder.AddArea(name);
    }
    // Laid out in the order their fields lie in the record: A, C, B, D.
    const std::int32_t toA = builder.AddLink(0, 1, 1, Group::A);
    const std::int32_t toC = builder.AddLink(0, 3, 1, Group::C);
    const std::int32_t toB1 = builder.AddLink(0, 2, 1, Group::B);
    const std::int32_t toB2 = builder.AddLink(0, 2, 1, Group::B);
    const std::int32_t toD = builder.AddLink(0, 4, 1, Group::D);
    // This link leaves area 4 and lies behind all links of area 0, so finding its owner means
    // looking beyond the first area.
    const std::int32_t back = builder.AddLink(4, 0, 1, Group::A);
    // A loose link lies in the map's link run but in no area's group. The file is still accepted,
    // and the search for its owner gives -1.
    const std::int32_t loose = builder.AddLooseLink(0, 1);
    WorldMap map;
    ASSERT_TRUE(map.LoadImage(builder.Build()));
    EXPECT_EQ(*map.GetAreaLinks(0, 0), (RouteList{toA, toB1, toB2, toC, toD}));
    // Two links lead to area 2, and the first one in group order is answered.
    EXPECT_EQ(map.FindLinkTo(0, 0, 2), toB1);
    EXPECT_EQ(map.FindLinkTo(0, 0, 0), -1);
    EXPECT_EQ(map.FindAreaOfLink(0, toB2), 0);
    EXPECT_EQ(map.FindAreaOfLink(0, back), 4);
    EXPECT_EQ(map.FindAreaOfLink(0, loose), -1);
    EXPECT_EQ(map.GetLinkCountB(0, 0), 2u);
    // The pointers are compared, not the contents: a link reached through its group is the same
    // record as the one reached by its index in the map.
    EXPECT_EQ(map.GetLinkB(0, 0, 1), map.GetLink(0, toB2));
}

TEST_F(WorldMapTest, FlagChangesByNameAndRevealedLinks) {
    WorldMapWriter builder;
    builder.AddMap();
    const std::int32_t hub = builder.AddArea("HUB", Open);
    const std::int32_t visited = builder.AddArea("SEEN", AreaFlagRevealable | AreaFlagVisited);
    const std::int32_t hidden = builder.AddArea("HIDDEN", 0);
    // Bit 0x100 stands for a carried bit that none of the named flags uses here. Each change below
    // must leave it set.
    const std::int32_t revealable = builder.AddArea("NEAR", AreaFlagRevealable | 0x100);
    const std::int32_t far = builder.AddArea("FAR", AreaFlagRevealable);
    builder.AddLink(hub, visited, 1);
    builder.AddLink(hub, hidden, 1);
    builder.AddLink(hub, revealable, 1);
    builder.AddLink(hub, far, 1, Group::B);
    WorldMap map;
    ASSERT_TRUE(map.LoadImage(builder.Build()));

    // Only group A is followed. Of its three targets the visited one and the one without the
    // revealable flag stay as they are, and NEAR becomes visible and reachable.
    EXPECT_TRUE(map.RevealLinksA(0, ResourceName("HUB")));
    EXPECT_EQ(map.GetArea(0, visited)->flags, AreaFlagRevealable | AreaFlagVisited);
    EXPECT_EQ(map.GetArea(0, hidden)->flags, 0u);
    EXPECT_EQ(map.GetArea(0, revealable)->flags, AreaFlagRevealable | Open | 0x100);
    EXPECT_EQ(map.GetArea(0, far)->flags, AreaFlagRevealable) << "group B untouched";
    EXPECT_FALSE(map.RevealLinksB(0, ResourceName("NOWHERE")));
    const int assertions = GetAssertionCount();
    // The map has the links 0 to 3, and this range starts at the last one and runs past the end.
    // It is refused whole, so even the valid link to FAR reveals nothing.
    map.RevealLinks(0, 3, 2);
    EXPECT_EQ(GetAssertionCount(), assertions + 1);
    EXPECT_EQ(map.GetArea(0, far)->flags, AreaFlagRevealable);

    // Setting adds the visible and the revealable flag but not the reachable one: HIDDEN goes from
    // 0 to just these two.
    EXPECT_TRUE(map.SetAreaFlags(0, ResourceName("HIDDEN"), true));
    EXPECT_EQ(map.GetArea(0, hidden)->flags, AreaFlagVisible | AreaFlagRevealable);
    // Clearing takes away the same two flags. NEAR keeps the reachable flag it got from the
    // reveal, and its carried bit.
    EXPECT_TRUE(map.SetAreaFlags(0, ResourceName("NEAR"), false));
    EXPECT_EQ(map.GetArea(0, revealable)->flags, AreaFlagReachable | 0x100u);
    // A visited area also becomes visible and reachable, while the revealable flag it had before
    // stays.
    EXPECT_TRUE(map.MarkAreaVisited(0, ResourceName("FAR")));
    EXPECT_EQ(map.GetArea(0, far)->flags,
              AreaFlagRevealable | AreaFlagVisible | AreaFlagVisited | AreaFlagReachable);
    EXPECT_FALSE(map.SetAreaFlags(0, ResourceName("NOWHERE"), true));
    EXPECT_FALSE(map.MarkAreaVisited(0, ResourceName("NOWHERE")));
}

TEST_F(WorldMapTest, SizesAndPositionsDoubleInDoubleSizeMode) {
    WorldMapWriter builder;
    builder.AddMap(800, 600);
    builder.AddArea("TOWN", Open, 10, -20);
    // Twice this x does not fit into 32 bits, so the doubled position has to stop at the largest
    // value and not wrap to a negative one.
    builder.AddArea("EDGE", Open, std::numeric_limits<std::int32_t>::max(), 0);
    WorldMap map;
    ASSERT_TRUE(map.LoadImage(builder.Build()));
    EXPECT_EQ(map.GetMapSize(0), (platform::Point{800, 600}));
    EXPECT_EQ(WorldMap::GetAreaPosition(*map.GetArea(0, 0)), (platform::Point{10, -20}));
    // The mode is read when a query is made: the map loaded before the switch answers doubled
    // values without being loaded again, and its records keep the single size.
    app_.App().doubleSizeUi = 1;
    EXPECT_EQ(map.GetMapSize(0), (platform::Point{1600, 1200}));
    EXPECT_EQ(WorldMap::GetAreaPosition(*map.GetArea(0, 0)), (platform::Point{20, -40}));
    EXPECT_EQ(WorldMap::GetAreaPosition(*map.GetArea(0, 1)).x, std::numeric_limits<std::int32_t>::max());
}

// ---- The route search.

struct LinkSpec {
    std::int32_t from;
    std::int32_t to;
    std::uint32_t cost;
};

// A route is a list of link indexes, not of areas. An empty list means that the start is already
// the goal, which differs from having no route at all.
struct RouteCase {
    const char* what;
    // One entry for each area; the length of this list decides how many areas the map gets.
    std::vector<std::uint32_t> areaFlags;
    std::vector<LinkSpec> links;  // link index = position here; each area's links in one run
    std::int32_t start;
    std::int32_t goal;
    std::optional<RouteList> route;  // none: no route
};

TEST(WorldMapRoute, FindRouteCases) {
    SetReportsToStandardError(false);
    // Big + 0x20 would wrap round to 16 and look cheaper than the direct link's 0xFFFFFFF8.
    // Saturated to 0xFFFFFFFF it is dearer, so the direct link wins.
    constexpr std::uint32_t Big = 0xFFFFFFF0u;
    // In the longer chain the four links of cost 2 add up to 8 and beat the direct link of 20, so
    // the route is 0, 2, 3, 4 and leaves out link 1.
    const RouteCase cases[] = {
        {"the start is the goal", {Open, Open}, {{0, 1, 1}}, 0, 0, RouteList{}},
        {"one step", {Open, Open}, {{0, 1, 5}}, 0, 1, RouteList{0}},
        {"an intermediate area that is not reachable",
         {Open, AreaFlagVisible, Open},
         {{0, 1, 1}, {1, 2, 1}},
         0,
         2,
         std::nullopt},
        {"an intermediate area that is not visible",
         {Open, AreaFlagReachable, Open},
         {{0, 1, 1}, {1, 2, 1}},
         0,
         2,
         std::nullopt},
        {"no way out of the start", {Open, Open}, {}, 0, 1, std::nullopt},
        // 0 -> 1 costs 10 directly, 3 through 2: the open area takes the
        // cheaper predecessor.
        {"a strictly cheaper path replaces",
         {Open, Open, Open},
         {{0, 1, 10}, {0, 2, 1}, {2, 1, 2}},
         0,
         1,
         RouteList{1, 2}},
        // 3 either way: the path found first stays.
        {"an equally cheap path keeps the first",
         {Open, Open, Open},
         {{0, 1, 3}, {0, 2, 1}, {2, 1, 2}},
         0,
         1,
         RouteList{0}},
        // 1 and 2 open at the same distance; 2, opened last, is settled first
        // and opens the goal first.
        {"the area opened last is settled first",
         {Open, Open, Open, Open},
         {{0, 1, 1}, {0, 2, 1}, {1, 3, 0}, {2, 3, 0}},
         0,
         3,
         RouteList{1, 3}},
        // Through 1 the sum would wrap round to 16; it saturates instead.
        {"costs add with saturation",
         {Open, Open, Open},
         {{0, 2, Big + 8}, {0, 1, Big}, {1, 2, 0x20}},
         0,
         2,
         RouteList{0}},
        {"a longer chain",
         {Open, Open, Open, Open, Open},
         {{0, 1, 2}, {0, 4, 20}, {1, 2, 2}, {2, 3, 2}, {3, 4, 2}},
         0,
         4,
         RouteList{0, 2, 3, 4}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        WorldMapWriter builder;
        builder.AddMap();
        for (std::size_t area = 0; area < c.areaFlags.size(); ++area) {
            builder.AddArea("AREA" + std::to_string(area), c.areaFlags[area]);
        }
        // The links are added in the order of the case, so the indexes in the expected route match
        // the positions in its list.
        for (const LinkSpec& link : c.links) {
            builder.AddLink(link.from, link.to, link.cost);
        }
        WorldMap map;
        ASSERT_TRUE(map.LoadImage(builder.Build()));
        const std::unique_ptr<RouteList> route = map.FindRoute(0, c.start, c.goal);
        // Whether there is a route is compared first, and a mismatch ends the test here, before
        // either side is dereferenced.
        ASSERT_EQ(route != nullptr, c.route.has_value());
        if (route != nullptr) {
            EXPECT_EQ(*route, *c.route);
        }
    }
}

// HIDDEN is reachable but not visible. It is tried as the goal and then as the start; both answer
// null with one assertion each.
TEST(WorldMapRoute, AHiddenStartOrGoalIsReported) {
    SetReportsToStandardError(false);
    WorldMapWriter builder;
    builder.AddMap();
    builder.AddArea("SHOWN", Open);
    builder.AddArea("HIDDEN", AreaFlagReachable);
    builder.AddLink(0, 1, 1);
    WorldMap map;
    ASSERT_TRUE(map.LoadImage(builder.Build()));
    const int assertions = GetAssertionCount();
    EXPECT_EQ(map.FindRoute(0, 0, 1), nullptr);
    EXPECT_EQ(map.FindRoute(0, 1, 0), nullptr);
    EXPECT_EQ(GetAssertionCount(), assertions + 2);
}

// The seeds of the world map fuzz target: the two maps in both layouts.
TEST(WorldMapFuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakes) {
    const std::filesystem::path folder = WF_WORLD_MAP_CORPUS;
    test::ExpectCommittedSeed(folder, "two_maps.bin", TwoMaps().Build());
    test::ExpectCommittedSeed(folder, "runs_first.bin", TwoMaps().Build(true));
}

}  // namespace
}  // namespace wf
