#pragma once
// The area text layout of the sample (docs/formats.md, "Area text
// layout"): a grid of characters, one a 64 x 64 tile of the area, with a
// legend that says what each character is (its tile picture, whether it
// blocks walking and sight), and the lines that place the area's objects
// on that grid (doors, regions, containers, creatures, entrances, sounds).
// The maker turns one layout into the area, its tile map and its search,
// height and light maps.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "reference_book.h"
#include "sample_texts.h"
#include "source_lines.h"

namespace wf::maker {

// What one legend character stands for.
struct LayoutTile {
    char symbol = '.';
    // The tile picture (a name of the maker's tile painter: grass, path,
    // floor, wall, water, wood, stone, tree, dirt).
    std::string picture;
    bool blocksWalking = false;
    bool blocksSight = false;
    // The search-map value the tile gives (its terrain kind, 0..15).
    std::uint8_t terrain = 1;
    int line = 0;
};

enum class LayoutObjectKind : std::uint8_t { Door, Region, Container, Creature, Entrance, Sound, Spawner };

// A value after a key word of an object line.
struct LayoutValue {
    std::string word;
    long long number = 0;
    std::int32_t textId = -1;
};

struct LayoutObject {
    LayoutObjectKind kind = LayoutObjectKind::Door;
    std::string name;
    int line = 0;
    // In cells of the grid; a box of width x height cells from (x, y).
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    // Key words and their values (a flag key word has an empty value).
    std::map<std::string, LayoutValue> values;
    // Container contents: item names and counts.
    std::vector<std::pair<std::string, int>> items;

    bool Has(const std::string& key) const { return values.count(key) != 0; }
    const std::string& Word(const std::string& key) const;
    long long Number(const std::string& key, long long fallback) const;
};

struct AreaLayout {
    std::string name;
    std::string file;
    int columns = 0;
    int rows = 0;
    std::vector<std::string> grid;
    std::map<char, LayoutTile> legend;
    std::string script;
    int rainPercent = 0;
    int snowPercent = 0;
    int stormPercent = 0;
    bool outdoors = false;
    bool hasNight = false;
    std::string daySong;
    std::string nightSong;
    // The movies a rest in this area shows by day and by night; empty, the
    // game's own choice.
    std::string restMovieDay;
    std::string restMovieNight;
    std::vector<LayoutObject> objects;

    const LayoutTile& TileAt(int column, int row) const;
};

// Reads a layout. Names it gives for other resources are checked as
// resource names (errors with file and line) and entered as references of
// the area into `references`; inline texts are numbered by `texts`.
bool ParseAreaLayout(const SourceFile& source, const std::string& name, SampleTexts& texts,
                     ReferenceBook& references, AreaLayout& layout, MakerReport& report);

}  // namespace wf::maker
