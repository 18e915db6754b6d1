/*
 * Feeds small area scripts to ParseAreaLayout and checks the layout, the texts and the references
 * it fills in, or the error it reports. Each script first goes through SplitSourceText, which
 * gives the parser the file name and line numbers that the expected errors carry. One complete
 * script covers what must be accepted, and tables of short faulty scripts cover what must be
 * refused. References are only collected during parsing; whether anything answers them is decided
 * by a separate call to Check, which the tests also use to count what was entered.
 */
#include "area_layout.h"

#include <gtest/gtest.h>

namespace wf::maker {
namespace {

constexpr const char* Square = R"(script SQ
outdoors
weather rain 30 snow 0 storm 20
tiles
  . grass
  W wall blocked opaque
  ~ water terrain 3
map
  WWWWW
  W..~W
  W...W
  WWWWW
door GATE at 1 1 locked key KEY1 lock 50
region WELL at 2 2 size 2 1 info text "A well."
container BOX at 3 2 kind 1 locked key KEY1
  item POTION 2
  item SWORD
creature MARTA at 2 1 file INNKEEP facing 8
entrance START at 1 2 facing 4
rest RDAY RNIGHT
)";

TEST(AreaLayout, TheGridItsLegendAndItsObjectsRead) {
    MakerReport report;
    SampleTexts texts;
    ReferenceBook references;
    AreaLayout layout;
    const SourceFile source = SplitSourceText("areas/SQ.area", Square, report);
    ASSERT_TRUE(ParseAreaLayout(source, "SQ", texts, references, layout, report)) << report.ErrorText();
    EXPECT_EQ(layout.columns, 5);
    EXPECT_EQ(layout.rows, 4);
    EXPECT_TRUE(layout.outdoors);
    EXPECT_EQ(layout.rainPercent, 30);
    EXPECT_EQ(layout.stormPercent, 20);
    EXPECT_EQ(layout.restMovieDay, "RDAY");
    EXPECT_EQ(layout.restMovieNight, "RNIGHT");
    EXPECT_TRUE(layout.TileAt(0, 0).blocksWalking);
    EXPECT_TRUE(layout.TileAt(0, 0).blocksSight);
    EXPECT_FALSE(layout.TileAt(1, 1).blocksWalking);
    // TileAt takes the column first, then the row: column 3 of row 1, "W..~W", is the water tile.
    EXPECT_EQ(layout.TileAt(3, 1).terrain, 3);
    // Outside the grid is wall.
    EXPECT_TRUE(layout.TileAt(-1, 0).blocksWalking);
    EXPECT_TRUE(layout.TileAt(5, 0).blocksWalking);

    // The objects keep the order of the script: door, region, container, creature, entrance. The
    // two item lines belong to the container and are not objects themselves.
    ASSERT_EQ(layout.objects.size(), 5u);
    const LayoutObject& door = layout.objects[0];
    EXPECT_EQ(door.kind, LayoutObjectKind::Door);
    EXPECT_TRUE(door.Has("locked"));
    EXPECT_EQ(door.Word("key"), "KEY1");
    EXPECT_EQ(door.Number("lock", 0), 50);
    const LayoutObject& well = layout.objects[1];
    EXPECT_EQ(well.width, 2);
    EXPECT_EQ(texts.Text(well.values.at("text").textId), "A well.");
    const LayoutObject& box = layout.objects[2];
    ASSERT_EQ(box.items.size(), 2u);
    EXPECT_EQ(box.items[0], (std::pair<std::string, int>("POTION", 2)));
    // An item without a number counts as one.
    EXPECT_EQ(box.items[1], (std::pair<std::string, int>("SWORD", 1)));

    // Every name of another resource is a reference of the area: with none
    // answered, each is named with its line.
    MakerReport missing;
    // The eight are the script SQ, KEY1 for the door and again for the box, POTION, SWORD,
    // INNKEEP, RDAY and RNIGHT. A name used on two lines counts twice, so that each line can be
    // named.
    EXPECT_EQ(references.Check(missing), 8u);
    EXPECT_NE(missing.ErrorText().find("areas/SQ.area:13 (area SQ): names the item \"KEY1\""),
              std::string::npos)
        << missing.ErrorText();
    EXPECT_NE(missing.ErrorText().find("names the creature \"INNKEEP\""), std::string::npos);
    EXPECT_NE(missing.ErrorText().find("areas/SQ.area:20 (area SQ): names the movie \"RDAY\""),
              std::string::npos)
        << missing.ErrorText();
}

TEST(AreaLayout, MistakesAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* words;
    };
    const Case cases[] = {
        {"tiles\n  . grass\nmap\n  ..\n  ...\n", 5, "as long as the first"},
        {"tiles\n  . grass\nmap\n  .x\n", 4, "not in the legend"},
        {"tiles\n  . lava\nmap\n  .\n", 2, "no tile picture"},
        {"tiles\n  . grass\nmap\n  .\ndoor D at 3 3\n", 5, "does not lie on the map"},
        {"tiles\n  . grass\nmap\n  .\ndoor D at 0 0 wide\n", 5, "has no \"wide\""},
        {"tiles\n  . grass\nmap\n  .\nregion R at 0 0 travel\n", 5, "needs \"to AREA\""},
        {"tiles\n  . grass\nmap\n  .\nitem X\n", 5, "under a container"},
        {"tiles\n  . grass\nmap\n  .\nentrance E at 0 0\nentrance e at 0 0\n", 6, "given twice"},
        {"tiles\n  . grass\nmap\n  .\nweather rain 300 snow 0 storm 0\n", 5, "each 0 to 100"},
        {"tiles\n  . grass\nmap\n  .\nrest RDAY\n", 5, "the movies of a rest"},
        {"tiles\n  . grass\nmap\n  .\nrest RDAY RNIGHT\nrest RDAY2 RNIGHT2\n", 6, "given twice"},
        {"tiles\n  . grass\nmap\n  .\nrest RDAY ../RNIGHT\n", 5, "RNIGHT"},
        {"tiles\n  . grass\n", 0, "has no map lines"},
    };
    for (const Case& c : cases) {
        MakerReport report;
        SampleTexts texts;
        ReferenceBook references;
        AreaLayout layout;
        const SourceFile source = SplitSourceText("areas/A.area", c.text, report);
        EXPECT_FALSE(ParseAreaLayout(source, "A", texts, references, layout, report)) << c.text;
        const std::string expected =
            c.line > 0 ? "areas/A.area:" + std::to_string(c.line) + ": " : "areas/A.area: ";
        bool found = false;
        for (const std::string& error : report.Errors()) {
            // The place and the words must be in the same error, with the place at its very start.
            // Other errors beside it are allowed.
            found = found || (error.rfind(expected, 0) == 0 && error.find(c.words) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.text << "\n" << report.ErrorText();
    }
}

// A rest or songs line is read whole or not at all: with one bad name
// neither name is entered as a reference, and a second line is refused with
// its line and changes nothing.
TEST(AreaLayout, ANamePairLineWithAFaultLeavesNoNameBehind) {
    struct Case {
        const char* what;
        const char* lines;
        int errorLine;
        const char* errorWords;
        const char* day;
        std::size_t references;
    };
    const Case cases[] = {
        {"a bad night movie", "rest RDAY ../RNIGHT\n", 5, "RNIGHT", "", 0},
        {"a bad day movie", "rest R/DAY RNIGHT\n", 5, "R/DAY", "", 0},
        {"a second rest line", "rest RDAY RNIGHT\nrest OTHER OTHERN\n", 6,
         "the rest movies are given twice (first on line 5)", "RDAY", 2},
        {"a bad night song", "songs SDAY ../SNIGHT\n", 5, "SNIGHT", "", 0},
        {"a bad day song", "songs S:DAY SNIGHT\n", 5, "S:DAY", "", 0},
        {"a second songs line", "songs SDAY SNIGHT\nsongs OTHER OTHERN\n", 6,
         "the songs are given twice (first on line 5)", "SDAY", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakerReport report;
        SampleTexts texts;
        ReferenceBook references;
        AreaLayout layout;
        const std::string text = std::string("tiles\n  . grass\nmap\n  .\n") + c.lines;
        const SourceFile source = SplitSourceText("areas/A.area", text, report);
        EXPECT_FALSE(ParseAreaLayout(source, "A", texts, references, layout, report));
        EXPECT_NE(report.ErrorText().find("areas/A.area:" + std::to_string(c.errorLine) + ": "),
                  std::string::npos)
            << report.ErrorText();
        EXPECT_NE(report.ErrorText().find(c.errorWords), std::string::npos) << report.ErrorText();
        const bool rest = std::string(c.lines).rfind("rest", 0) == 0;
        // One expectation serves both kinds of line: the first name of the pair is looked up in
        // the field that the case is about, and the other kind's field must stay empty.
        EXPECT_EQ(rest ? layout.restMovieDay : layout.daySong, c.day);
        EXPECT_TRUE((rest ? layout.daySong : layout.restMovieDay).empty());
        MakerReport missing;
        // Nothing answers the references here, so the number missing equals the number entered:
        // none after a bad name, and two after a repeated line, both from the first one.
        EXPECT_EQ(references.Check(missing), c.references) << missing.ErrorText();
    }
}

// A facing is one of the 16 directions: a creature's or an entrance's
// outside 0 to 15 is refused with its line.
TEST(AreaLayout, AFacingOutsideTheSixteenDirectionsIsRefused) {
    // The two values lie one step outside each end of the range, one tried on a creature and the
    // other on an entrance.
    for (const char* line : {"creature C at 0 0 file CRE facing 16", "entrance E at 0 0 facing -1"}) {
        SCOPED_TRACE(line);
        MakerReport report;
        SampleTexts texts;
        ReferenceBook references;
        AreaLayout layout;
        const std::string text = std::string("tiles\n  . grass\nmap\n  .\n") + line + "\n";
        const SourceFile source = SplitSourceText("areas/A.area", text, report);
        EXPECT_FALSE(ParseAreaLayout(source, "A", texts, references, layout, report));
        EXPECT_NE(report.ErrorText().find("areas/A.area:5: \"facing\" takes a direction, 0 to 15"),
                  std::string::npos)
            << report.ErrorText();
    }
}

}  // namespace
}  // namespace wf::maker
