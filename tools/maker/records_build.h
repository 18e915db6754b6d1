#pragma once
// The sample's records made into their files: items and spells, creatures
// and the ready-made characters, the store, projectiles, the world map and
// the game image a new game starts from.
#include <map>
#include <string>
#include <vector>

#include "area_build.h"
#include "record_text.h"

namespace wf::maker {

// The item types the sample's item kinds stand for (the store buys by them).
std::uint16_t ItemTypeOf(const std::string& kind);

// One record's file(s); `records` is every record, for the names one needs
// of another (a store's items' types). False, with errors, when a value
// does not fit its field.
// `projectileTypes` gives the projectile type number of each projectile
// resource (the sample's PROJRES list).
bool BuildRecord(const RecordSource& record, const std::map<std::string, int>& projectileTypes,
                 std::vector<MadeResource>& made, MakerReport& report);

}  // namespace wf::maker
