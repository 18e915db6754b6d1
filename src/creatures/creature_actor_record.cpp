// The creature in an AREA file's actor section: the 272-byte actor record
// and the creature data that a saved area embeds beside it.
#include <algorithm>
#include <cstring>

#include "core/time_units.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// The '*'-marked form of a creature-file name (a name marked already, or
// the empty name, stays).
void MarkEmbedded(char (&field)[8], const ResourceName& name) {
    std::memset(field, 0, sizeof field);
    if (name.IsEmpty()) {
        return;
    }
    const std::string_view own = name.View();
    const std::string_view rest = own.front() == '*' ? own.substr(1) : own;
    field[0] = '*';
    std::memcpy(field + 1, rest.data(), std::min<std::size_t>(rest.size(), sizeof field - 1));
}

// The record's expiry in seconds for the creature's expiry tick; the loaded
// record's own value when it gives that tick (so that a value whose tick
// wrapped round keeps its bytes).
std::uint32_t ExpiryOf(std::uint32_t expiryTick, std::uint32_t loadedExpiry) {
    if (expiryTick == ActorNeverExpires) {
        return ActorNeverExpires;
    }
    if (loadedExpiry != ActorNeverExpires && loadedExpiry * TicksPerSecond == expiryTick) {
        return loadedExpiry;
    }
    return expiryTick / TicksPerSecond;
}

}  // namespace

void Creature::ApplyActorRecord(const AreaActorRecord& record) {
    actorRecord = record;
}

void Creature::ToActorRecord(AreaActorRecord& record, std::vector<std::uint8_t>& creatureData) {
    record = actorRecord;
    record.x = static_cast<std::int16_t>(std::clamp<std::int32_t>(position.x, -32768, 32767));
    record.y = static_cast<std::int16_t>(std::clamp<std::int32_t>(position.y, -32768, 32767));
    record.destinationX = static_cast<std::uint16_t>(constructedPoint.x);
    record.destinationY = static_cast<std::uint16_t>(constructedPoint.y);
    record.constructionFlag = spawnValue;
    record.facing = static_cast<std::uint16_t>(facing);
    record.expiry = ExpiryOf(expiryTick, actorRecord.expiry);
    record.firstSetting = creatureSetting1;
    record.secondSetting = creatureSetting2;
    // A saved area holds its creatures' data: the marked name says so.
    MarkEmbedded(record.creatureFile, creatureFileName);
    record.dataOffset = 0;
    record.dataSize = 0;
    std::int32_t value = 0;
    if (!BuildFileData(creatureData, value, 0)) {
        ReportAssertion(__LINE__, __FILE__, "BuildFileData", "the creature data could not be built");
        creatureData.clear();
    }
}

}  // namespace wf
