#pragma once
// The record text form of the sample's items, spells, creatures, ready-made
// characters, stores, projectiles, the world map and the game's start: one
// line a field, a key word and its values. Each kind of record lists the
// key words it takes and what their values are (texts, numbers, names of
// other resources, plain words); a key of a list (a creature's items, a
// store's stock) may be given on many lines.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "reference_book.h"
#include "sample_texts.h"
#include "source_lines.h"

namespace wf::maker {

enum class RecordKind : std::uint8_t { Item, Spell, Creature, Character, Store, Projectile, WorldMap, Game };

// One value of a field.
struct RecordValue {
    std::string word;
    long long number = 0;
    std::int32_t textId = -1;
};

struct RecordField {
    int line = 0;
    std::vector<RecordValue> values;
};

struct RecordSource {
    RecordKind kind = RecordKind::Item;
    std::string name;
    std::string file;
    // Fields by key, each line of a repeated key in order.
    std::map<std::string, std::vector<RecordField>> fields;

    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    // The first value of a key's first line.
    const std::string& Word(const std::string& key) const;
    long long Number(const std::string& key, long long fallback) const;
    std::int32_t TextId(const std::string& key) const;
    const std::vector<RecordField>& All(const std::string& key) const;
};

// The folder, extension and resource type of each kind.
struct RecordKindInfo {
    RecordKind kind;
    const char* folder;
    const char* extension;
    std::uint16_t type;
};
const std::vector<RecordKindInfo>& RecordKinds();

// Reads a record; names of other resources are checked and entered into
// `references` with the record as referrer.
bool ParseRecordText(const SourceFile& source, RecordKind kind, const std::string& name, SampleTexts& texts,
                     ReferenceBook& references, RecordSource& record, MakerReport& report);

}  // namespace wf::maker
