// The notes of an area's map: the record, the list before and after its
// markers are built (merging, adding, editing, deleting) and effect notes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "map_note_test_support.h"

namespace wf::test {
namespace {

// The combined value is two 16-bit halves: the low half goes to flags and the high half to colour,
// so 0x00050001 splits into flags 1 and colour 5 and joins back to the same number. The offsets
// matter because notes are copied as raw bytes, so moving a field would change what is read and
// written.
TEST(MapNoteRecordTest, FieldsLieWhereTheFileKeepsThem) {
    EXPECT_EQ(offsetof(MapNote, x), 0u);
    EXPECT_EQ(offsetof(MapNote, y), 2u);
    EXPECT_EQ(offsetof(MapNote, textRef), 4u);
    EXPECT_EQ(offsetof(MapNote, flags), 8u);
    EXPECT_EQ(offsetof(MapNote, colour), 10u);
    EXPECT_EQ(offsetof(MapNote, markerId), 12u);
    EXPECT_EQ(offsetof(MapNote, reserved), 16u);
    MapNote note{};
    note.SetCombinedFlags(0x00050001);
    EXPECT_EQ(note.flags, 1u);
    EXPECT_EQ(note.colour, 5u);
    EXPECT_EQ(note.GetCombinedFlags(), 0x00050001u);
}

using MapNoteListTest = MapNoteTest;

// The records must come out byte for byte, markerId 77 and the reserved bytes included. Bytes this
// code gives no meaning to still have to survive being written back.
TEST_F(MapNoteListTest, NotesAreWrittenInFileOrderWithTheirReservedBytes) {
    MapNote first = MakeNote(10, 20, 100, 1, 3, 77);
    first.reserved[0] = 0xAB;
    first.reserved[35] = 0xCD;
    const MapNote second = MakeNote(30, 40, 101, 0);
    ASSERT_EQ(Notes().AppendNote(first), 1);
    ASSERT_EQ(Notes().AppendNote(second), 1);

    std::vector<std::uint8_t> buffer(4 + 2 * sizeof(MapNote), 0);
    // WriteNotes takes the offset by reference, starts there and leaves it just past the last
    // record. It starts at 4 here so that a writer ignoring the offset would fail the comparisons
    // below.
    std::size_t offset = 4;
    Notes().WriteNotes(buffer.data(), offset);
    EXPECT_EQ(offset, buffer.size());
    EXPECT_EQ(std::memcmp(buffer.data() + 4, &first, sizeof(MapNote)), 0);
    EXPECT_EQ(std::memcmp(buffer.data() + 4 + sizeof(MapNote), &second, sizeof(MapNote)), 0);
}

// AppendNote returns 1 for a note taken and 0 once the list is full, and a refused note leaves the
// count as it was. The notes share one point, which shows that appending neither compares nor
// merges.
TEST_F(MapNoteListTest, AnAreaKeepsABoundedNumberOfNotes) {
    for (std::size_t i = 0; i < MapNoteList::MaxNotes; ++i) {
        ASSERT_EQ(Notes().AppendNote(MakeNote(1, 1, 5, 0)), 1);
    }
    EXPECT_EQ(Notes().AppendNote(MakeNote(1, 1, 5, 0)), 0);
    EXPECT_EQ(Notes().GetCount(), MapNoteList::MaxNotes);
    EXPECT_GE(reports_.CountMentioning("no more map notes"), 1);
}

// Add while the markers are not built works by exact point.
struct UnbuiltAddCase {
    const char* name;
    // Only x varies: the first note is at (10, 20) and the added one at (x, 20), so 10 hits it and
    // 11 misses it by one area pixel.
    std::uint16_t x;
    std::string text;
    std::uint32_t flags;
    std::int32_t textRef;
    std::size_t expectedCount;
    std::uint32_t expectedFlagsOfMatch;  // the first note's combined flags afterwards
};

// The first note has flags 1 and colour 3, which combine to 0x00030001. A hit with 0x00060000
// overwrites both halves, so the flag bit 1 is lost as well as the colour. That differs from an
// add to built markers, where the holder's flag bits stay.
TEST_F(MapNoteListTest, AddBeforeTheMarkersAreBuiltWorksByExactPoint) {
    const std::vector<UnbuiltAddCase> cases = {
        {"an exact point replaces the whole flags value", 10, "new", 0x00060000, -1, 1, 0x00060000},
        {"an empty text at an exact point deletes the note", 10, "", 0, -1, 0, 0},
        {"another point appends a note", 11, "other", 0x00020001, -1, 2, 0x00030001},
        {"an empty text elsewhere appends an empty note", 11, "", 0, -1, 2, 0x00030001},
    };
    for (const UnbuiltAddCase& c : cases) {
        SCOPED_TRACE(c.name);
        Notes().notes.clear();
        const std::int32_t firstRef = Texts().Add("first");
        Notes().AppendNote(MakeNote(10, 20, firstRef, 1, 3));
        Notes().Add(NotesAreaName, c.x, 20, c.text, c.flags, c.textRef);
        ASSERT_EQ(Notes().GetCount(), c.expectedCount);
        // The deleted note was the only one, so there is no note 0 for the checks below to read.
        if (c.expectedCount == 0) {
            continue;
        }
        EXPECT_EQ(Notes().GetNote(0).GetCombinedFlags(), c.expectedFlagsOfMatch);
        if (c.x == 10) {
            // The user text of the note takes the new text.
            EXPECT_EQ(Notes().GetNote(0).textRef, static_cast<std::uint32_t>(firstRef));
            EXPECT_EQ(TextOf(Notes().GetNote(0).textRef), c.text);
        } else {
            const MapNote& added = Notes().GetNote(1);
            EXPECT_EQ(added.x, c.x);
            EXPECT_EQ(added.GetCombinedFlags(), c.flags);
            // A reference of -1 asks for a new user text, whose id starts at FirstAddedId. The
            // field is unsigned, so it is cast back to signed before the two are compared.
            EXPECT_GE(static_cast<std::int32_t>(added.textRef), UserTextStore::FirstAddedId);
            EXPECT_EQ(TextOf(added.textRef), c.text);
        }
    }
}

// With a reference other than -1 the note takes that reference and the text is stored under it.
// The first note therefore moves from 500 to 900 instead of having text 500 edited.
TEST_F(MapNoteListTest, AGivenReferenceKeepsTheTextUnderIt) {
    Notes().AppendNote(MakeNote(10, 20, 500, 1));  // a string-table text: no user text
    Notes().Add(NotesAreaName, 10, 20, "edited", 1, 900);
    EXPECT_EQ(Notes().GetNote(0).textRef, 900u);
    EXPECT_EQ(TextOf(900), "edited");
    Notes().Add(NotesAreaName, 50, 60, "placed", 1, 901);
    EXPECT_EQ(Notes().GetNote(1).textRef, 901u);
    EXPECT_EQ(TextOf(901), "placed");
}

// The grid is the map size divided by the sprite size: 100 / 10 gives 10 columns and 80 / 10 gives
// 8 rows. An entry holds the marker id of the cell's note, or -1 when the cell is free.
TEST_F(MapNoteListTest, AnAreaWithoutNotesBuildsAGridOfFreeCells) {
    Notes().BuildMarkers();
    ASSERT_EQ(Notes().AreMarkersBuilt(), 1);
    EXPECT_EQ(Notes().columnCount, 10);
    EXPECT_EQ(Notes().rowCount, 8);
    EXPECT_EQ(Notes().cellWidth, MarkerSize);
    for (std::int32_t column = 0; column < 10; ++column) {
        for (std::int32_t row = 0; row < 8; ++row) {
            EXPECT_EQ(CellEntry(column, row), -1);
        }
    }
    EXPECT_EQ(screen_->GetMarkerPanel()->FindControl(3), nullptr);
    // Built once: a second build is an impossible state that changes nothing.
    Notes().BuildMarkers();
    EXPECT_GE(reports_.CountMentioning("built already"), 1);
}

// Marker ids continue from the map control's lastMarkerId, so 40 gives 41 and 42 in list order.
// The 999 both notes came with is overwritten, so an id stored in a record means nothing until the
// markers are built.
TEST_F(MapNoteListTest, BuildingGivesEveryNoteAMarkerOfItsColour) {
    Notes().AppendNote(
        MakeNote(AreaCoordinateOfCell(2), AreaCoordinateOfCell(3), Texts().Add("a"), 0, 4, 999));
    Notes().AppendNote(
        MakeNote(AreaCoordinateOfCell(5), AreaCoordinateOfCell(1), Texts().Add("b"), 0, 12, 999));
    screen_->GetMapControl()->lastMarkerId = 40;
    Notes().BuildMarkers();
    ASSERT_EQ(Notes().GetCount(), 2u);
    EXPECT_EQ(Notes().GetNote(0).markerId, 41);
    EXPECT_EQ(Notes().GetNote(1).markerId, 42);
    EXPECT_EQ(CellEntry(2, 3), 41);
    EXPECT_EQ(CellEntry(5, 1), 42);
    MapNoteMarker* first = MarkerOf(41);
    ASSERT_NE(first, nullptr);
    // The marker sits at the corner of its cell, not at the note's point. Cell 2 gives area x 266,
    // which scales to 266 * 3 / 32 = 24 map pixels, falls in column 2 and is drawn at 20.
    EXPECT_EQ(first->x, 20);
    EXPECT_EQ(first->y, 30);
    EXPECT_EQ(first->sequence, 4);
    EXPECT_EQ(first->areaName, ResourceName(NotesAreaName));
    EXPECT_EQ(first->active, 0);
    ASSERT_NE(MarkerOf(42), nullptr);
    EXPECT_EQ(MarkerOf(42)->sequence, 7);       // a colour above 7 shows as 7 ...
    EXPECT_EQ(Notes().GetNote(1).colour, 12u);  // ... and is kept
}

// The last argument chooses whether the point is scaled from area to map pixels. With true, 60000
// becomes 5625, far beyond the map, and is held at column 9 and row 7. With false, y 15 is already
// a map pixel and gives row 1; scaled it would be 1 and give row 0. A negative x is held at column
// 0.
TEST_F(MapNoteListTest, PointsBeyondTheMapLandInTheLastColumnAndRow) {
    Notes().BuildMarkers();
    MapNoteCell cell;
    Notes().GetCellOfPoint(60000, 60000, cell, true);
    EXPECT_EQ(cell.column, 9);
    EXPECT_EQ(cell.row, 7);
    Notes().GetCellOfPoint(-15, 15, cell, false);
    EXPECT_EQ(cell.column, 0);
    EXPECT_EQ(cell.row, 1);
    EXPECT_GE(reports_.CountMentioning("right of the map"), 1);
    EXPECT_GE(reports_.CountMentioning("left of the map"), 1);
}

struct MergeCase {
    const char* name;
    std::uint16_t secondFlags;
    std::string secondText;
    std::size_t expectedCount;
    std::string expectedText;
};

// The later note's flags and text decide what happens to the text, while the holder keeps its
// reference, colour and point. The second note is 3 area pixels further on: 160 and 163 both scale
// to map pixel 15, so both fall in column 1.
TEST_F(MapNoteListTest, NotesOfOneCellMergeIntoTheFirst) {
    const std::vector<MergeCase> cases = {
        {"a game note appends after a line break", 1, "second", 1, "first\nsecond"},
        {"a player note replaces the text", 0, "second", 1, "second"},
        {"an empty text deletes both", 1, "", 0, ""},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Markers are built once per list, so each case needs a new area. The texts live outside
        // the area and a merge writes its result under 500, so both are stored again as well.
        ResetArea();
        SetTableText(500, "first");
        SetTableText(501, c.secondText);
        Notes().AppendNote(MakeNote(AreaCoordinateOfCell(1), AreaCoordinateOfCell(1), 500, 0, 2));
        Notes().AppendNote(
            MakeNote(AreaCoordinateOfCell(1) + 3, AreaCoordinateOfCell(1), 501, c.secondFlags, 5));
        Notes().BuildMarkers();
        ASSERT_EQ(Notes().GetCount(), c.expectedCount);
        if (c.expectedCount == 1) {
            const MapNote& holder = Notes().GetNote(0);
            EXPECT_EQ(holder.textRef, 500u);
            EXPECT_EQ(holder.colour, 2u);  // the holder keeps its colour and point
            EXPECT_EQ(holder.x, AreaCoordinateOfCell(1));
            EXPECT_EQ(TextOf(500), c.expectedText);
        } else {
            EXPECT_EQ(CellEntry(1, 1), -1);
        }
    }
}

// A merge that deletes its holder takes two notes out of the list; every
// note after them still gets its marker.
TEST_F(MapNoteListTest, NotesAfterAMergeThatDeletesItsHolderGetTheirMarkers) {
    SetTableText(500, "first");
    SetTableText(502, "third");
    SetTableText(503, "elsewhere");
    const std::uint16_t one = AreaCoordinateOfCell(1);
    Notes().AppendNote(MakeNote(one, one, 500, 1));
    Notes().AppendNote(MakeNote(one, one, 501, 1));  // no text: deletes itself and the first
    // The stale ids 9999 and 9998 have no control behind them. If the build skipped a note after
    // two were taken out, the note would keep its stale id and MarkerOf would return null for it.
    Notes().AppendNote(MakeNote(one, one, 502, 1, 0, 9999));
    Notes().AppendNote(MakeNote(AreaCoordinateOfCell(3), one, 503, 1, 0, 9998));
    Notes().BuildMarkers();
    ASSERT_EQ(Notes().GetCount(), 2u);
    for (std::size_t index = 0; index < Notes().GetCount(); ++index) {
        const MapNote& note = Notes().GetNote(index);
        SCOPED_TRACE(note.textRef);
        EXPECT_NE(MarkerOf(note.markerId), nullptr);
        EXPECT_EQ(Notes().GetTextRefOfMarker(note.markerId), static_cast<std::int32_t>(note.textRef));
    }
    // The third note finds cell (1, 1) free again, because the empty second note removed the first
    // holder, and so becomes the new holder.
    EXPECT_EQ(CellEntry(1, 1), Notes().GetNote(0).markerId);
    EXPECT_EQ(CellEntry(3, 1), Notes().GetNote(1).markerId);
}

// Notes of one cell under one text reference (a hostile AREA file can hold
// a thousand) merge without doubling the text they share.
TEST_F(MapNoteListTest, NotesOfOneCellUnderOneTextMergeWithoutDoublingIt) {
    // Holder and newcomer read the same stored text, so appending would double it at each merge:
    // four merges would turn one "first" into sixteen.
    SetTableText(500, "first");
    const std::uint16_t one = AreaCoordinateOfCell(1);
    for (int copy = 0; copy < 5; ++copy) {
        Notes().AppendNote(MakeNote(one, one, 500, MapNoteAppendsText));
    }
    Notes().BuildMarkers();
    ASSERT_EQ(Notes().GetCount(), 1u);
    EXPECT_EQ(TextOf(500), "first");
}

struct BuiltAddCase {
    const char* name;
    std::int32_t column;
    std::string text;
    std::size_t expectedCount;
};

// The point is moved 2 area pixels off the middle of the cell, yet it still finds the holder: 162
// scales to map pixel 15, in column 1. Flags 0x00090000 carry colour 9, which the marker shows as
// sequence 7.
TEST_F(MapNoteListTest, AddAfterTheMarkersAreBuiltWorksByCell) {
    const std::vector<BuiltAddCase> cases = {
        {"a free cell and a text: a new note and marker", 4, "new", 2},
        {"a free cell and an empty text: nothing", 4, "", 1},
        {"an occupied cell and an empty text: the holder goes", 1, "", 0},
        {"an occupied cell and a text: the holder changes", 1, "changed", 1},
    };
    for (const BuiltAddCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetArea();
        const std::int32_t holderRef = Texts().Add("holder");
        Notes().AppendNote(MakeNote(AreaCoordinateOfCell(1), AreaCoordinateOfCell(1), holderRef, 1, 2));
        Notes().BuildMarkers();
        // The id is taken before Add, because in the removal case there is no note left to read it
        // from.
        const std::int32_t holderMarker = Notes().GetNote(0).markerId;

        Notes().Add(NotesAreaName, AreaCoordinateOfCell(c.column) + 2, AreaCoordinateOfCell(1), c.text,
                    0x00090000, -1);
        ASSERT_EQ(Notes().GetCount(), c.expectedCount);
        if (c.column == 4 && c.expectedCount == 2) {
            const MapNote& added = Notes().GetNote(1);
            EXPECT_EQ(CellEntry(4, 1), added.markerId);
            ASSERT_NE(MarkerOf(added.markerId), nullptr);
            EXPECT_EQ(MarkerOf(added.markerId)->sequence, 7);
            EXPECT_EQ(TextOf(added.textRef), "new");
        } else if (c.column == 4) {
            EXPECT_EQ(CellEntry(4, 1), -1);
        } else if (c.expectedCount == 0) {
            EXPECT_EQ(CellEntry(1, 1), -1);
            EXPECT_EQ(MarkerOf(holderMarker), nullptr);
            EXPECT_EQ(TextOf(static_cast<std::uint32_t>(holderRef)), "");  // its user text goes too
        } else {
            const MapNote& holder = Notes().GetNote(0);
            EXPECT_EQ(holder.x, AreaCoordinateOfCell(1));       // keeps its point
            EXPECT_EQ(holder.GetCombinedFlags(), 0x00090001u);  // keeps its flag bits
            EXPECT_EQ(MarkerOf(holderMarker)->sequence, 7);
            EXPECT_EQ(TextOf(static_cast<std::uint32_t>(holderRef)), "changed");
        }
    }
}

// The note does carry marker id 3, so these refusals come from the markers not being built and not
// from an unknown id. Each of the two calls makes its own report.
TEST_F(MapNoteListTest, MarkerOperationsNeedBuiltMarkers) {
    Notes().AppendNote(MakeNote(1, 1, 5, 0, 0, 3));
    EXPECT_EQ(Notes().RemoveNoteByMarker(3), 0);
    EXPECT_EQ(Notes().GetTextRefOfMarker(3), -1);
    EXPECT_EQ(Notes().GetCount(), 1u);
    EXPECT_GE(reports_.CountMentioning("not built"), 2);
}

TEST_F(MapNoteListTest, UnknownMarkersChangeNothing) {
    Notes().BuildMarkers();
    EXPECT_EQ(Notes().GetTextRefOfMarker(12), -1);  // an empty list
    Notes().Add(NotesAreaName, AreaCoordinateOfCell(0), AreaCoordinateOfCell(0), "a", 0, -1);
    EXPECT_EQ(Notes().RemoveNoteByMarker(12345), 0);
    EXPECT_EQ(Notes().GetTextRefOfMarker(12345), -1);
    EXPECT_EQ(Notes().GetCount(), 1u);
}

struct BuildRefusalCase {
    const char* name;
    std::int32_t spriteWidth;
    std::int32_t mapWidth;
};

// The sprite gives the cell size and the map gives the number of cells, so with either at 0 there
// is no grid to make. The list then stays in its unbuilt state and remains usable.
TEST_F(MapNoteListTest, MarkersStayUnbuiltWithoutASizedSpriteOrMap) {
    const std::vector<BuildRefusalCase> cases = {
        {"a sprite of no width", 0, MapWidth},
        {"a map of no width", MarkerSize, 0},
    };
    for (const BuildRefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sprite and map width are both set for each case, so the second case gets a sized sprite
        // back and fails on the map alone.
        WriteMarkerSprite(c.spriteWidth, MarkerSize);
        screen_->GetMapControl()->width = c.mapWidth;
        reports_.Clear();
        Notes().BuildMarkers();
        EXPECT_EQ(Notes().AreMarkersBuilt(), 0);
        EXPECT_EQ(reports_.CountMentioning("stay unbuilt"), 1);
        // Not built: adding still works by exact point.
        Notes().Add(NotesAreaName, 5, 5, "x", 0, -1);
        EXPECT_EQ(Notes().GetCount(), 1u);
        Notes().notes.clear();
    }
}

// Unlike Add, an effect note does not look for a note at its exact point while the markers are
// unbuilt: both notes at (10, 20) stay, under the references they were given.
TEST_F(MapNoteListTest, EffectNotesBeforeTheMarkersAreBuiltAreAppendedAsTheyCome) {
    Notes().AddNoteFromEffect(700, 10, 20, 1);
    Notes().AddNoteFromEffect(701, 10, 20, 1);
    ASSERT_EQ(Notes().GetCount(), 2u);
    EXPECT_EQ(Notes().GetNote(0).textRef, 700u);
    EXPECT_EQ(Notes().GetNote(1).GetCombinedFlags(), 1u);
    Notes().RemoveNoteFromEffect(700, 10, 20);  // nothing while not built
    EXPECT_EQ(Notes().GetCount(), 2u);
    EXPECT_TRUE(Transport().sent.empty());
}

// An effect naming the holder's own text reference (a hostile area file or
// script can) leaves the holder's text as it is instead of doubling it.
TEST_F(MapNoteListTest, AnEffectUnderTheHoldersOwnTextLeavesItAsItIs) {
    Notes().BuildMarkers();
    const std::uint16_t x = AreaCoordinateOfCell(3);
    const std::uint16_t y = AreaCoordinateOfCell(2);
    Notes().Add(NotesAreaName, x, y, "Door", 0, -1);
    ASSERT_EQ(Notes().GetCount(), 1u);
    const auto holderRef = static_cast<std::int32_t>(Notes().GetNote(0).textRef);
    for (int application = 0; application < 3; ++application) {
        // The last argument runs 0, 1, 0, so the holder's text has to survive both values.
        Notes().AddNoteFromEffect(holderRef, x, y, application % 2);
    }
    ASSERT_EQ(Notes().GetCount(), 1u);
    EXPECT_EQ(TextOf(Notes().GetNote(0).textRef), "Door");
}

struct EffectRemovalCase {
    const char* name;
    std::string holderText;
    std::size_t expectedCount;
    std::string expectedText;
};

TEST_F(MapNoteListTest, EffectNotesJoinAndLeaveTheNoteOfTheirCell) {
    SetTableText(700, "Trap");
    Notes().BuildMarkers();
    const std::uint16_t x = AreaCoordinateOfCell(3);
    const std::uint16_t y = AreaCoordinateOfCell(2);
    Notes().AddNoteFromEffect(700, x, y, 1);
    ASSERT_EQ(Notes().GetCount(), 1u);
    EXPECT_EQ(TextOf(Notes().GetNote(0).textRef), "Trap");
    EXPECT_EQ(Notes().GetNote(0).flags, 1u);
    // The first effect left the note with a text of its own, not with reference 700. That is why a
    // second application joins the texts instead of being treated as the holder's own, and why 700
    // still reads "Trap" for the removals below.
    Notes().AddNoteFromEffect(700, x, y, 1);
    EXPECT_EQ(TextOf(Notes().GetNote(0).textRef),
              std::string("Trap") + MapNoteList::EffectTextAfter + "Trap");
    Notes().AddNoteFromEffect(700, x, y, 0);
    EXPECT_EQ(Notes().GetCount(), 1u);

    const std::vector<EffectRemovalCase> cases = {
        {"a longer text keeps the rest", "Door and Trap", 1, "Door and "},
        {"exactly the text: the note goes", "Trap", 0, ""},
        {"a text without it: the note goes", "Door", 0, ""},
    };
    for (const EffectRemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text first removes whatever the cell holds, so the next Add makes a new note
        // with exactly the case's text.
        Notes().Add(NotesAreaName, x, y, "", 0, -1);
        Notes().Add(NotesAreaName, x, y, c.holderText, 0, -1);
        ASSERT_EQ(Notes().GetCount(), 1u);
        // The effect's text is cut out of the holder's, and what surrounds it is kept as it is:
        // "Door and Trap" becomes "Door and " with its trailing space.
        Notes().RemoveNoteFromEffect(700, x, y);
        ASSERT_EQ(Notes().GetCount(), c.expectedCount);
        if (c.expectedCount == 1) {
            EXPECT_EQ(TextOf(Notes().GetNote(0).textRef), c.expectedText);
        } else {
            // The next pass begins by removing the note of this cell, so one is put back for it.
            Notes().Add(NotesAreaName, x, y, "placeholder", 0, -1);
        }
    }
}

// CommitEdit takes the point from work, the text from editText and the colour from currentColour.
// Colour 3 ends up in the high half of the combined flags, with the flag bits left at 0. The point
// is in area pixels, like that of Add.
TEST_F(MapNoteListTest, CommitEditAddsTheEditedNoteInTheCurrentColour) {
    Notes().BuildMarkers();
    Notes().work.x = AreaCoordinateOfCell(6);
    Notes().work.y = AreaCoordinateOfCell(6);
    Notes().editText = "camp";
    Notes().currentColour = 3;
    Notes().CommitEdit();
    ASSERT_EQ(Notes().GetCount(), 1u);
    EXPECT_EQ(Notes().GetNote(0).colour, 3u);
    EXPECT_EQ(Notes().GetNote(0).flags, 0u);
    EXPECT_EQ(TextOf(Notes().GetNote(0).textRef), "camp");
}

}  // namespace
}  // namespace wf::test
