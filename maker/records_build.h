#pragma once
// The sample's records made into their files: items and spells, creatures
// and the ready-made characters, the store, projectiles, the world map and
// the game image a new game starts from.
#include <vector>

#include "area_build.h"
#include "record_text.h"

namespace wf::maker {

// The item types the sample's item kinds stand for (the store buys by them).
std::uint16_t ItemTypeOf(const std::string& kind);

// One record's file(s); `records` is every record, for the names one needs
// of another (a store's items' types). False, with errors, when a value
// does not fit its field.
bool BuildRecord(const RecordSource& record, const std::vector<RecordSource>& records,
                 std::vector<MadeResource>& made, MakerReport& report);

}  // namespace wf::maker
