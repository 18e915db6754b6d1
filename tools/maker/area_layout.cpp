/*
 * Reads the lines of one area layout into an AreaLayout, checking words against tables of object
 * kinds, key words and tile pictures. ParseAreaLayout walks the lines once: legend lines fill the
 * legend, map lines the grid, and the rest set fields of the area or append objects. Resource
 * names also go into the caller's reference book, inline texts into its text list. A bad line is
 * reported and reading goes on, so one run can show several errors. Checks that need the final map
 * size come after the last line. TileAt, Word and Number then answer lookups, with fixed fallbacks
 * for what is absent.
 */
#include "area_layout.h"

#include <set>

namespace wf::maker {
namespace {

// A facing is a number of the 16 directions (0 to 15).
enum class ValueKind : std::uint8_t { Flag, Number, Facing, Name, Text, Word };

// One key word an object line may carry. The kind decides whether a value word follows and how it
// is checked; the type is used for Name values, where it enters the reference book together with
// the word.
struct KeySpec {
    const char* key;
    ValueKind kind;
    // The resource type a name refers to (0: a name within the area).
    std::uint16_t type;
};

// One row for an object kind: the word that starts its line and the key words it accepts. A key
// word missing from the row is an error on such a line, so a new one must be added to the table
// before a layout can use it.
struct ObjectSpec {
    const char* keyword;
    LayoutObjectKind kind;
    std::vector<KeySpec> keys;
};

// The table is built on the first call and kept until the program ends, which lets ParseAreaLayout
// hold bare pointers to a row and to its key words while it reads a line.
const std::vector<ObjectSpec>& ObjectSpecs() {
    static const std::vector<ObjectSpec> specs = {
        {"door",
         LayoutObjectKind::Door,
         {{"open", ValueKind::Flag, 0},
          {"locked", ValueKind::Flag, 0},
          {"key", ValueKind::Name, 1005},
          {"lock", ValueKind::Number, 0},
          {"trap", ValueKind::Name, 1007},
          {"script", ValueKind::Name, 1007}}},
        {"region",
         LayoutObjectKind::Region,
         {{"travel", ValueKind::Flag, 0},
          {"info", ValueKind::Flag, 0},
          {"trigger", ValueKind::Flag, 0},
          {"to", ValueKind::Name, 1010},
          {"entrance", ValueKind::Word, 0},
          {"text", ValueKind::Text, 0},
          {"script", ValueKind::Name, 1007},
          {"trap", ValueKind::Name, 1021},
          {"worldmap", ValueKind::Flag, 0}}},
        {"container",
         LayoutObjectKind::Container,
         {{"kind", ValueKind::Number, 0},
          {"locked", ValueKind::Flag, 0},
          {"key", ValueKind::Name, 1005},
          {"lock", ValueKind::Number, 0},
          {"trap", ValueKind::Name, 1007},
          {"detect", ValueKind::Number, 0},
          {"disarm", ValueKind::Number, 0}}},
        {"creature",
         LayoutObjectKind::Creature,
         {{"file", ValueKind::Name, 1009},
          {"facing", ValueKind::Facing, 0},
          {"dialogue", ValueKind::Name, 1011}}},
        {"entrance", LayoutObjectKind::Entrance, {{"facing", ValueKind::Facing, 0}}},
        {"sound",
         LayoutObjectKind::Sound,
         {{"play", ValueKind::Name, 4},
          {"range", ValueKind::Number, 0},
          {"night", ValueKind::Flag, 0},
          {"day", ValueKind::Flag, 0},
          {"volume", ValueKind::Number, 0}}},
        {"spawner",
         LayoutObjectKind::Spawner,
         {{"spawn", ValueKind::Name, 1009}, {"count", ValueKind::Number, 0}}},
    };
    return specs;
}

// The picture names a legend line may use, compared byte for byte with its second word.
const std::set<std::string>& TilePictures() {
    static const std::set<std::string> pictures = {"grass", "path",  "floor", "wall", "water",
                                                   "wood",  "stone", "tree",  "dirt", "roof"};
    return pictures;
}

// Searches the same table the parser reads, so messages spell a kind as the layout does. The view
// points at a string literal and stays valid after the call; a kind without a row gives "object".
std::string_view KindName(LayoutObjectKind kind) {
    for (const ObjectSpec& spec : ObjectSpecs()) {
        if (spec.kind == kind) {
            return spec.keyword;
        }
    }
    return "object";
}

}  // namespace

// Gives an empty string both for an absent key and for a flag, which is stored without a word, so
// Has is the way to test a flag. The static string keeps the returned reference valid when nothing
// is found.
const std::string& LayoutObject::Word(const std::string& key) const {
    static const std::string empty;
    const auto found = values.find(key);
    return found == values.end() ? empty : found->second.word;
}

// The fallback is for an absent key alone. A key that is present but holds no number, such as a
// flag or a name, gives its stored 0: with "open" on the line, Number("open", 5) is 0, not 5.
long long LayoutObject::Number(const std::string& key, long long fallback) const {
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second.number;
}

// Any column and row may be asked for, so a caller looking at neighbours needs no edge test of its
// own: outside the grid, or for a character without a legend line, the answer is a wall that
// blocks walking and sight. Inside the grid the row is indexed directly, which relies on all rows
// being as long as the first, as a successful parse ensures. The reference points into the legend
// or at the static tile, so it must not outlive the layout.
const LayoutTile& AreaLayout::TileAt(int column, int row) const {
    static const LayoutTile blocked{'?', "wall", true, true, 0, 0};
    if (row < 0 || row >= rows || column < 0 || column >= columns) {
        return blocked;
    }
    const auto found = legend.find(grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    return found == legend.end() ? blocked : found->second;
}

// Returns true when this call added no error to the report. On false the layout still holds
// whatever was read up to the end, so the caller has to look at the result before building from
// it.
bool ParseAreaLayout(const SourceFile& source, const std::string& name, SampleTexts& texts,
                     ReferenceBook& references, AreaLayout& layout, MakerReport& report) {
    const std::string& file = source.displayName;
    // The report may already hold errors from other sources, so success is judged by growth from
    // this count, not by an empty report.
    const std::size_t errorsBefore = report.Errors().size();
    layout = AreaLayout{};
    layout.name = name;
    layout.file = file;
    enum class Section { Head, Tiles, Map, Objects } section = Section::Head;
    const std::string referrer = "area " + name;
    // Upper-case names of the objects so far. One set serves all kinds, so a door and a region
    // cannot share a name either.
    std::set<std::string> objectNames;
    // The lines of the area's songs and rest movies (0: none yet).
    int songsLine = 0;
    int restLine = 0;

    // Checks a name and enters it in the reference book with the place that uses it, as in
    // "FILE:12 (area NAME)". A name that fails the check is reported and never entered. Whether
    // the resource exists is not looked at here.
    auto refer = [&](const SourceLine& line, const std::string& word, std::uint16_t type,
                     std::string_view what) -> bool {
        if (!CheckResourceName(word, what, file, line.number, report)) {
            return false;
        }
        references.Refer(file + ":" + std::to_string(line.number) + " (" + referrer + ")", word, type);
        return true;
    };
    // A head line of two names (the day's and the night's), read whole or
    // not at all: both names are checked before either is entered, so that
    // a line with one bad name leaves no reference behind; a second such
    // line is refused.
    auto readNamePair = [&](const SourceLine& line, const std::string& usage, std::string_view what,
                            std::uint16_t type, const std::string& given, int& givenLine, std::string& day,
                            std::string& night) -> bool {
        if (line.words.size() != 3) {
            report.Error(file, line.number, usage);
            return false;
        }
        if (givenLine != 0) {
            report.Error(file, line.number,
                         given + " are given twice (first on line " + std::to_string(givenLine) + ")");
            return false;
        }
        // Noted before the names are checked, so a second line is refused even when the first one
        // had a bad name.
        givenLine = line.number;
        // Both checks run before the test below, so a line with two bad names gets both errors at
        // once.
        const bool dayGood = CheckResourceName(line.words[1], what, file, line.number, report);
        const bool nightGood = CheckResourceName(line.words[2], what, file, line.number, report);
        if (!dayGood || !nightGood || !refer(line, line.words[1], type, what) ||
            !refer(line, line.words[2], type, what)) {
            return false;
        }
        day = line.words[1];
        night = line.words[2];
        return true;
    };

    for (const SourceLine& line : source.lines) {
        // Every line handed in must have at least one word, since front() on an empty list is
        // undefined.
        const std::string& keyword = line.words.front();
        // The two section words are matched before anything else, whatever section is being read.
        // Either may come again and reopens its section, adding to what is already there.
        if (keyword == "tiles") {
            section = Section::Tiles;
            continue;
        }
        if (keyword == "map") {
            section = Section::Map;
            continue;
        }
        if (section == Section::Tiles && line.indented) {
            // "<symbol> <picture> [blocked] [opaque] [terrain N]"
            if (line.words[0].size() != 1 || line.words.size() < 2) {
                report.Error(file, line.number, "a legend line is one character and a tile picture");
                continue;
            }
            LayoutTile tile;
            tile.symbol = line.words[0][0];
            tile.picture = line.words[1];
            tile.line = line.number;
            // An unknown picture is reported, yet the tile still enters the legend below, so map
            // lines that use the character do not raise further errors.
            if (TilePictures().count(tile.picture) == 0) {
                report.Error(file, line.number, "no tile picture \"" + tile.picture + "\"");
            }
            // Words after the picture are taken from left to right, and a later one wins over an
            // earlier one. "blocked" sets terrain 0, so "blocked terrain 5" ends with 5 while
            // "terrain 5 blocked" ends with 0; the tile blocks walking in both cases.
            for (std::size_t i = 2; i < line.words.size(); ++i) {
                long long terrain = 0;
                if (line.words[i] == "blocked") {
                    tile.blocksWalking = true;
                    tile.terrain = 0;
                } else if (line.words[i] == "opaque") {
                    tile.blocksSight = true;
                } else if (line.words[i] == "terrain" && i + 1 < line.words.size() &&
                           ParseInteger(line.words[i + 1], 0, 15, terrain)) {
                    tile.terrain = static_cast<std::uint8_t>(terrain);
                    // Steps over the number, which would otherwise be read as the next legend word
                    // and refused.
                    ++i;
                } else {
                    report.Error(file, line.number, "unknown legend word \"" + line.words[i] + "\"");
                }
            }
            if (layout.legend.count(tile.symbol) != 0) {
                report.Error(file, line.number,
                             std::string("the character '") + tile.symbol + "' is given twice");
            }
            // After a repeated character the later line replaces the earlier one; the error above
            // already makes the parse fail.
            layout.legend[tile.symbol] = tile;
            continue;
        }
        if (section == Section::Map && line.indented) {
            layout.grid.push_back(line.text);
            // The first map line sets the width, and later lines are measured against it. TileAt
            // counts on this when it indexes a row.
            if (layout.columns == 0) {
                layout.columns = static_cast<int>(line.text.size());
            } else if (static_cast<int>(line.text.size()) != layout.columns) {
                report.Error(file, line.number, "every map line must be as long as the first");
            }
            // The legend has to come before the map, because each character is looked up as its
            // line is read. The break keeps this to one error a line.
            for (const char c : line.text) {
                if (layout.legend.count(c) == 0) {
                    report.Error(file, line.number,
                                 std::string("the character '") + c + "' is not in the legend");
                    break;
                }
            }
            continue;
        }
        // The first line that is not indented ends the legend or the map. The head words below are
        // not tied to a section, so they are accepted after the map as well as before it.
        if (section == Section::Tiles || section == Section::Map) {
            section = Section::Objects;
        }

        // Head lines.
        if (keyword == "script" && line.words.size() == 2) {
            if (refer(line, line.words[1], 1007, "script")) {
                layout.script = line.words[1];
            }
            continue;
        }
        if (keyword == "outdoors" && line.words.size() == 1) {
            layout.outdoors = true;
            continue;
        }
        if (keyword == "night" && line.words.size() == 1) {
            layout.hasNight = true;
            continue;
        }
        if (keyword == "weather") {
            // The word count is tested first and the && chain stops at the first failure, so words
            // 1 to 6 are not touched on a short line. The three values are stored after the whole
            // line has read well, so a bad line changes none of them.
            bool good = line.words.size() == 7;
            long long rain = 0;
            long long snow = 0;
            long long storm = 0;
            good = good && line.words[1] == "rain" && ParseInteger(line.words[2], 0, 100, rain) &&
                   line.words[3] == "snow" && ParseInteger(line.words[4], 0, 100, snow) &&
                   line.words[5] == "storm" && ParseInteger(line.words[6], 0, 100, storm);
            if (!good) {
                report.Error(file, line.number, "\"weather rain N snow N storm N\", each 0 to 100");
                continue;
            }
            layout.rainPercent = static_cast<int>(rain);
            layout.snowPercent = static_cast<int>(snow);
            layout.stormPercent = static_cast<int>(storm);
            continue;
        }
        if (keyword == "songs") {
            (void)readNamePair(line, "\"songs DAY NIGHT\": the day's and the night's song", "song", 4,
                               "the songs", songsLine, layout.daySong, layout.nightSong);
            continue;
        }
        if (keyword == "rest") {
            (void)readNamePair(line, "\"rest DAY NIGHT\": the movies of a rest by day and by night", "movie", 2,
                               "the rest movies", restLine, layout.restMovieDay, layout.restMovieNight);
            continue;
        }
        if (keyword == "item") {
            // An item goes to the last object accepted so far, so item lines must directly follow
            // their container, before any other object line.
            if (layout.objects.empty() || layout.objects.back().kind != LayoutObjectKind::Container) {
                report.Error(file, line.number, "\"item\" belongs under a container");
                continue;
            }
            // The count may be left out and is then 1: "item NAME" stores (NAME, 1) and "item NAME
            // 3" stores (NAME, 3).
            long long count = 1;
            if (line.words.size() < 2 || line.words.size() > 3 ||
                (line.words.size() == 3 && !ParseInteger(line.words[2], 1, 999, count))) {
                report.Error(file, line.number, "\"item NAME [COUNT]\"");
                continue;
            }
            if (refer(line, line.words[1], 1005, "item")) {
                layout.objects.back().items.emplace_back(line.words[1], static_cast<int>(count));
            }
            continue;
        }

        // Object lines: "<kind> NAME at X Y [size W H] key value...".
        const ObjectSpec* spec = nullptr;
        for (const ObjectSpec& candidate : ObjectSpecs()) {
            if (keyword == candidate.keyword) {
                spec = &candidate;
            }
        }
        if (spec == nullptr) {
            report.Error(file, line.number, "unknown word \"" + keyword + "\"");
            continue;
        }
        LayoutObject object;
        object.kind = spec->kind;
        object.line = line.number;
        long long x = 0;
        long long y = 0;
        // The length test must stay first, as it guards the reads of words 2 to 4. Positions up to
        // 255 pass here; whether they lie on the map is checked after the last line.
        if (line.words.size() < 5 || line.words[2] != "at" || !ParseInteger(line.words[3], 0, 255, x) ||
            !ParseInteger(line.words[4], 0, 255, y)) {
            report.Error(file, line.number, "\"" + keyword + " NAME at COLUMN ROW ...\"");
            continue;
        }
        object.name = line.words[1];
        object.x = static_cast<int>(x);
        object.y = static_cast<int>(y);
        // Object names are the names scripts find them by: 1 to 32 bytes,
        // and when they also name a resource (a creature, a script) the
        // resource rules hold.
        if (!CheckResourceName(object.name, std::string(KindName(object.kind)), file, line.number, report)) {
            continue;
        }
        // Names that differ in case alone clash. The object is still read on after the error, so
        // other mistakes on its line show up too.
        if (!objectNames.insert(UpperCase(object.name)).second) {
            report.Error(file, line.number, "the name \"" + object.name + "\" is given twice in the area");
        }
        // Words 0 to 4 are the kind, the name, "at", the column and the row, so options start at
        // 5. "size" is recognised at this place alone; further along it is looked up as a key word
        // and refused.
        std::size_t i = 5;
        bool good = true;
        if (i < line.words.size() && line.words[i] == "size") {
            long long width = 0;
            long long height = 0;
            if (i + 2 >= line.words.size() || !ParseInteger(line.words[i + 1], 1, 64, width) ||
                !ParseInteger(line.words[i + 2], 1, 64, height)) {
                report.Error(file, line.number, "\"size W H\" in cells, 1 to 64");
                continue;
            }
            object.width = static_cast<int>(width);
            object.height = static_cast<int>(height);
            i += 3;
        }
        // A key that takes a value moves i on once more inside the loop. In "door NAME at 3 4 open
        // lock 50", i is 5 at "open" and 6 at "lock", which takes word 7, and the loop ends at 8.
        for (; i < line.words.size() && good; ++i) {
            const std::string& key = line.words[i];
            const KeySpec* keySpec = nullptr;
            for (const KeySpec& candidate : spec->keys) {
                if (key == candidate.key) {
                    keySpec = &candidate;
                }
            }
            if (keySpec == nullptr) {
                report.Error(file, line.number,
                             "a " + std::string(spec->keyword) + " has no \"" + key + "\"");
                good = false;
                break;
            }
            LayoutValue value;
            if (keySpec->kind != ValueKind::Flag) {
                if (i + 1 >= line.words.size()) {
                    report.Error(file, line.number, "\"" + key + "\" needs a value");
                    good = false;
                    break;
                }
                value.word = line.words[++i];
                switch (keySpec->kind) {
                    case ValueKind::Number:
                        // The range takes in signed and unsigned 16-bit values alike; tighter
                        // limits for a single key are not applied here.
                        if (!ParseInteger(value.word, -32768, 65535, value.number)) {
                            report.Error(file, line.number, "\"" + key + "\" takes a number");
                            good = false;
                        }
                        break;
                    case ValueKind::Facing:
                        if (!ParseInteger(value.word, 0, 15, value.number)) {
                            report.Error(file, line.number, "\"" + key + "\" takes a direction, 0 to 15");
                            good = false;
                        }
                        break;
                    case ValueKind::Name:
                        // A refused name clears good, which ends the loop and drops the object;
                        // refer has already reported it.
                        good = refer(line, value.word, keySpec->type, key);
                        break;
                    case ValueKind::Word:
                        if (value.word.empty() || value.word.size() > 32) {
                            report.Error(file, line.number, "\"" + key + "\" takes a name of 1 to 32 bytes");
                            good = false;
                        }
                        break;
                    case ValueKind::Text:
                        // The text is handed to the shared list and the object keeps its number as
                        // well as the words.
                        value.textId = texts.Add(value.word);
                        break;
                    // Flags skip this block, so the case is here to make the switch cover every
                    // kind.
                    case ValueKind::Flag:
                        break;
                }
            }
            // A key given twice on a line keeps its last value. A flag is stored as a default
            // value, and its presence in the map is what Has tests.
            object.values[key] = value;
        }
        if (!good) {
            continue;
        }
        layout.objects.push_back(std::move(object));
    }

    layout.rows = static_cast<int>(layout.grid.size());
    if (layout.rows == 0 || layout.columns == 0) {
        report.Error(file, 0, "has no map lines");
    }
    if (layout.rows > 64 || layout.columns > 64) {
        report.Error(file, 0, "a map is at most 64 x 64 tiles");
    }
    // Done after the last line because objects may stand before the map in the file. The box ends
    // at x + width: on a map 40 columns wide, an object at x 39 fits with width 1 (40) and is
    // refused with width 2 (41).
    for (const LayoutObject& object : layout.objects) {
        if (object.x + object.width > layout.columns || object.y + object.height > layout.rows) {
            report.Error(file, object.line, "\"" + object.name + "\" does not lie on the map");
        }
        if (object.kind == LayoutObjectKind::Region && object.Has("travel") && !object.Has("to")) {
            report.Error(file, object.line, "a travel region needs \"to AREA\"");
        }
    }
    return report.Errors().size() == errorsBefore;
}

}  // namespace wf::maker
