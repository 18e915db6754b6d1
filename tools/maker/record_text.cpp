/*
 * Reads the text form of game records, such as items, creatures and stores, driven by one table of
 * key words per record kind. The table says how many values a key takes and what each one is;
 * ParseRecordText checks every line against it, turns texts into ids, numbers into range-checked
 * integers, and resource names into entries of the reference book. The accessors of RecordSource
 * then read the stored fields by key. A new key needs a row in its table and, if it takes numbers,
 * a range in NumberRanges.
 */
#include "record_text.h"

#include "engine/resource_types.h"

namespace wf::maker {
namespace {

// What one value of a key is.
enum class Value : std::uint8_t {
    // Text, Number and Word each have their own handling in ParseRecordText. The values from Item
    // on are resource names, which differ only in the resource type TypeOf gives them.
    Text,
    Number,
    Word,
    Item,
    Spell,
    Script,
    Dialogue,
    Sprite,
    Picture,
    Bitmap,
    Sound,
    Projectile,
    Area,
    Creature,
    Store,
    Character
};

// One row of a key table. The length of `values` is the number of words expected after the key, in
// that order; `repeated` lets the key stand on several lines, and `required` makes its absence an
// error.
struct KeySpec {
    const char* key;
    std::vector<Value> values;
    bool repeated = false;
    bool required = false;
};

// Gives the resource type a name must refer to. Text, numbers and plain words name no resource and
// give 0; the parser handles them before it would ask.
std::uint16_t TypeOf(Value value) {
    switch (value) {
        case Value::Item:
            return ResourceType::Itm;
        case Value::Spell:
            return ResourceType::Spl;
        case Value::Script:
            return ResourceType::Script;
        case Value::Dialogue:
            return ResourceType::Dlg;
        case Value::Sprite:
            return ResourceType::ImageSet;
        case Value::Picture:
            return ResourceType::Picture;
        // Bitmaps, used for portraits, are looked up under the same type as search maps.
        case Value::Bitmap:
            return ResourceType::SearchMap;
        case Value::Sound:
            return ResourceType::Sound;
        case Value::Projectile:
            return ResourceType::Projectile;
        case Value::Area:
            return ResourceType::Area;
        case Value::Creature:
            return ResourceType::Cre;
        case Value::Store:
            return ResourceType::Stor;
        // A character is stored as a creature resource, so both names are checked against the same
        // type.
        case Value::Character:
            return ResourceType::Cre;
        default:
            return 0;
    }
}

// The tables are built once, on the first call, and live until the program ends, so callers may
// keep references and pointers into them.
const std::vector<KeySpec>& KeysOf(RecordKind kind) {
    using V = Value;
    // Rows that leave out the two flags are optional and may be given once.
    static const std::vector<KeySpec> item = {{"name", {V::Text}, false, true},
                                              {"description", {V::Text}},
                                              {"icon", {V::Sprite}, false, true},
                                              {"kind", {V::Word}, false, true},
                                              {"price", {V::Number}},
                                              {"stack", {V::Number}},
                                              {"weight", {V::Number}},
                                              {"damage", {V::Number, V::Number}},
                                              {"speed", {V::Number}},
                                              {"heal", {V::Number}},
                                              {"armour", {V::Number}},
                                              {"projectile", {V::Projectile}},
                                              {"sound", {V::Sound}},
                                              {"charges", {V::Number}},
                                              {"ability", {V::Word}}};
    static const std::vector<KeySpec> spell = {{"name", {V::Text}, false, true},
                                               {"description", {V::Text}},
                                               {"icon", {V::Sprite}, false, true},
                                               {"level", {V::Number}, false, true},
                                               {"kind", {V::Word}, false, true},
                                               {"projectile", {V::Projectile}},
                                               {"visual", {V::Sprite}},
                                               {"sound", {V::Sound}},
                                               {"damage", {V::Number, V::Number}},
                                               {"heal", {V::Number}},
                                               {"range", {V::Number}},
                                               {"casting", {V::Number}}};
    // Used for creatures and characters alike. "scores" takes its six numbers on one line, while
    // "item" and "spell" take one entry a line and may be repeated.
    static const std::vector<KeySpec> creature = {
        {"name", {V::Text}, false, true},
        {"animation", {V::Number}, false, true},
        {"look", {V::Sprite}},
        {"script", {V::Script}},
        {"dialogue", {V::Dialogue}},
        {"portrait", {V::Bitmap}},
        {"hitpoints", {V::Number}, false, true},
        {"allegiance", {V::Word}, false, true},
        {"race", {V::Word}},
        {"class", {V::Word}},
        {"level", {V::Number}},
        {"experience", {V::Number}},
        {"gold", {V::Number}},
        {"armourclass", {V::Number}},
        {"locks", {V::Number}},
        {"traps", {V::Number}},
        {"scores", {V::Number, V::Number, V::Number, V::Number, V::Number, V::Number}},
        {"item", {V::Item, V::Word}, true},
        {"spell", {V::Spell}, true},
        {"store", {V::Store}},
        {"biography", {V::Text}},
        {"sex", {V::Word}}};
    // "sell" ends in a number, so its count cannot be left out the way an item's slot can.
    static const std::vector<KeySpec> store = {
        {"name", {V::Text}, false, true}, {"sell", {V::Item, V::Number}, true},
        {"buys", {V::Word}, true},        {"markup", {V::Number}},
        {"markdown", {V::Number}},        {"room", {V::Number}}};
    static const std::vector<KeySpec> projectile = {{"visual", {V::Sprite}, false, true},
                                                    {"speed", {V::Number}},
                                                    {"sound", {V::Sound}},
                                                    {"hitsound", {V::Sound}},
                                                    {"type", {V::Number}}};
    // No key is required here. In "link" the word stands before the number, so all four values
    // must be given.
    static const std::vector<KeySpec> worldMap = {{"name", {V::Text}},
                                                  {"size", {V::Number, V::Number}},
                                                  {"picture", {V::Picture}},
                                                  {"area", {V::Area, V::Number, V::Number, V::Text}, true},
                                                  {"link", {V::Area, V::Area, V::Word, V::Number}, true},
                                                  {"start", {V::Area}}};
    static const std::vector<KeySpec> game = {{"area", {V::Area}, false, true},
                                              {"entrance", {V::Word}, false, true},
                                              {"gold", {V::Number}},
                                              {"hour", {V::Number}},
                                              {"choose", {V::Character}, true}};
    switch (kind) {
        case RecordKind::Item:
            return item;
        case RecordKind::Spell:
            return spell;
        case RecordKind::Creature:
        case RecordKind::Character:
            return creature;
        case RecordKind::Store:
            return store;
        case RecordKind::Projectile:
            return projectile;
        case RecordKind::WorldMap:
            return worldMap;
        case RecordKind::Game:
            return game;
    }
    // Only a kind that no case above names gets here, and it is read with the item keys.
    return item;
}

// The numbers each key takes: the range of the field of the file it is
// written into (a 16-bit count, a signed hit point total), or narrower where
// the rules give less. A number outside is refused with its line, never cut
// short by the writer.
struct NumberRange {
    const char* key;
    // Both bounds are allowed values; the error message quotes them as they stand.
    long long low;
    long long high;
};
// The largest value of a signed 32-bit integer.
constexpr long long MaxU31 = 2147483647LL;
// Looked up by key word alone, whatever the record kind or the position of the value. "speed" is 1
// to 255 for items and projectiles alike, and both numbers of "damage" share one range. Changing a
// row therefore affects every table that uses the key.
constexpr NumberRange NumberRanges[] = {
    {"price", 0, MaxU31},      {"stack", 1, 65535}, {"weight", 0, 65535},    {"damage", 1, 255},
    {"heal", 1, 32767},        {"armour", 0, 20},   {"charges", 0, 65535},   {"level", 1, 50},
    {"range", 0, 32767},       {"casting", 0, 20},  {"animation", 0, 65535}, {"hitpoints", 1, 32767},
    {"experience", 0, MaxU31}, {"gold", 0, MaxU31}, {"armourclass", 0, 20},  {"scores", 1, 25},
    {"locks", 0, 100},         {"traps", 0, 100},   {"sell", 1, 65535},      {"markup", 0, 1000},
    {"markdown", 0, 1000},     {"room", 0, 65535},  {"speed", 1, 255},       {"type", 0, 65535},
    {"size", 1, 4096},         {"area", 0, 4096},   {"link", 0, 65535},      {"hour", 0, 23},
};

NumberRange RangeOf(const std::string& key) {
    for (const NumberRange& range : NumberRanges) {
        if (key == range.key) {
            return range;
        }
    }
    // A key not listed takes what any 16-bit field holds.
    return {"", 0, 65535};
}

// Lets All answer by reference for an absent key; the empty list is static, so the reference stays
// valid.
const std::vector<RecordField>& NoFields() {
    static const std::vector<RecordField> none;
    return none;
}

}  // namespace

// Creatures and characters share a resource type, so the type alone does not tell their rows
// apart.
const std::vector<RecordKindInfo>& RecordKinds() {
    static const std::vector<RecordKindInfo> kinds = {
        {RecordKind::Item, "items", ".item", ResourceType::Itm},
        {RecordKind::Spell, "spells", ".spell", ResourceType::Spl},
        {RecordKind::Creature, "creatures", ".creature", ResourceType::Cre},
        {RecordKind::Character, "characters", ".character", ResourceType::Cre},
        {RecordKind::Store, "stores", ".store", ResourceType::Stor},
        {RecordKind::Projectile, "projectiles", ".projectile", ResourceType::Projectile},
        {RecordKind::WorldMap, "worldmap", ".worldmap", ResourceType::Wmap},
        {RecordKind::Game, "game", ".game", ResourceType::Game},
    };
    return kinds;
}

// Reads only the first value of the first line with this key. An absent key gives an empty word.
// The reference points into the record, so it must not outlive it.
const std::string& RecordSource::Word(const std::string& key) const {
    static const std::string empty;
    const auto& all = All(key);
    return all.empty() || all.front().values.empty() ? empty : all.front().values.front().word;
}

// The fallback applies only when the key is absent: a written 0 comes back as 0. For "damage 2 8"
// this gives 2, and the 8 has to be read through All.
long long RecordSource::Number(const std::string& key, long long fallback) const {
    const auto& all = All(key);
    return all.empty() || all.front().values.empty() ? fallback : all.front().values.front().number;
}

// -1 means that the key was not given.
std::int32_t RecordSource::TextId(const std::string& key) const {
    const auto& all = All(key);
    return all.empty() || all.front().values.empty() ? -1 : all.front().values.front().textId;
}

// One entry per accepted line, in file order. Looking up a missing key adds nothing to the record.
const std::vector<RecordField>& RecordSource::All(const std::string& key) const {
    const auto found = fields.find(key);
    return found == fields.end() ? NoFields() : found->second;
}

// Answers true only if this file added no error. Texts and references are entered while reading,
// so those of good lines stay entered even when the record as a whole fails.
bool ParseRecordText(const SourceFile& source, RecordKind kind, const std::string& name, SampleTexts& texts,
                     ReferenceBook& references, RecordSource& record, MakerReport& report) {
    const std::string& file = source.displayName;
    // Earlier files may have left errors in the shared report, so success is judged by the count
    // growing, not by its being zero.
    const std::size_t errorsBefore = report.Errors().size();
    record = RecordSource{};
    record.kind = kind;
    record.name = name;
    record.file = file;
    const std::vector<KeySpec>& keys = KeysOf(kind);
    for (const SourceLine& line : source.lines) {
        const std::string& key = line.words.front();
        // Points into the static key table, so it stays valid after the search.
        const KeySpec* spec = nullptr;
        for (const KeySpec& candidate : keys) {
            if (key == candidate.key) {
                spec = &candidate;
            }
        }
        if (spec == nullptr) {
            report.Error(file, line.number, "unknown key word \"" + key + "\"");
            continue;
        }
        // Only accepted lines are stored, so a line that follows a refused one with the same key
        // is not called a duplicate.
        if (!spec->repeated && record.Has(key)) {
            report.Error(file, line.number, "\"" + key + "\" is given twice");
            continue;
        }
        // The last value of a list may be left out when it is a word (an
        // item's slot); every other value is needed.
        const std::size_t given = line.words.size() - 1;
        // "item" has two values, so one given word passes (1 + 1 = 2). A key whose only value is a
        // word, such as "kind", still needs it, because the list must be longer than one.
        const bool optionalLast =
            spec->values.size() > 1 && spec->values.back() == Value::Word && given + 1 == spec->values.size();
        if (given != spec->values.size() && !optionalLast) {
            report.Error(file, line.number,
                         "\"" + key + "\" takes " + std::to_string(spec->values.size()) + " value(s)");
            continue;
        }
        RecordField field;
        field.line = line.number;
        bool good = true;
        // Runs over the words given, not the values expected, so an omitted slot leaves the field
        // with a single value. Code reading the second value must check the count first.
        for (std::size_t i = 0; i < given && good; ++i) {
            RecordValue value;
            // The word as written is kept for every sort of value, beside any number or text id
            // made from it.
            value.word = line.words[i + 1];
            const Value kindOfValue = spec->values[i];
            switch (kindOfValue) {
                case Value::Text:
                    // In the one key that mixes a text with other values, "area", the text comes
                    // last, so a refused value before it keeps the text from being added.
                    value.textId = texts.Add(value.word);
                    break;
                case Value::Number: {
                    const NumberRange range = RangeOf(key);
                    if (!ParseInteger(value.word, range.low, range.high, value.number)) {
                        report.Error(file, line.number,
                                     "\"" + key + "\" takes a number from " + std::to_string(range.low) +
                                         " to " + std::to_string(range.high) + " here: " + value.word);
                        good = false;
                    }
                    break;
                }
                case Value::Word:
                    // Only the length is checked here, in bytes rather than characters; whether
                    // the word means anything to its key is not tested.
                    if (value.word.empty() || value.word.size() > 32) {
                        report.Error(file, line.number, "\"" + key + "\" takes a word of 1 to 32 bytes");
                        good = false;
                    }
                    break;
                default:
                    // CheckResourceName is handed the report and the line, so no second message is
                    // added here.
                    if (!CheckResourceName(value.word, key, file, line.number, report)) {
                        good = false;
                    } else {
                        // Notes who refers to the name, in the form "file:line (record)", together
                        // with the type it must have. Whether such a resource exists is not
                        // decided here.
                        references.Refer(file + ":" + std::to_string(line.number) + " (" + name + ")",
                                         value.word, TypeOf(kindOfValue));
                    }
                    break;
            }
            field.values.push_back(std::move(value));
        }
        // A line is stored whole or not at all. Lines of a repeated key are appended, which keeps
        // their order in the file.
        if (good) {
            record.fields[key].push_back(std::move(field));
        }
    }
    for (const KeySpec& spec : keys) {
        if (spec.required && !record.Has(spec.key)) {
            report.Error(file, 0, "needs \"" + std::string(spec.key) + "\"");
        }
    }
    return report.Errors().size() == errorsBefore;
}

}  // namespace wf::maker
