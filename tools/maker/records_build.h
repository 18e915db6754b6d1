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

// The sample's spell records by name.
using SpellBook = std::map<std::string, const RecordSource*>;

// One record's file(s). False, with errors, when a value does not fit its
// field. `projectileTypes` gives the projectile type number of each
// projectile resource (the sample's PROJRES list); `spells` the spells a
// creature's known spells are memorised at the level of.
bool BuildRecord(const RecordSource& record, const std::map<std::string, int>& projectileTypes,
                 const SpellBook& spells, std::vector<MadeResource>& made, MakerReport& report);

}  // namespace wf::maker
