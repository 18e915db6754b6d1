// PROVISIONAL: the creature's actor-record operations until the creatures
// work builds them: the record is kept as applied, the data as given.
#include <cstring>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "engine/diagnostics.h"

namespace wf {

Creature::Creature(const std::uint8_t* data, std::size_t size, std::uint16_t /*constructionFlag*/,
                   std::uint32_t /*expiry*/, std::uint16_t /*firstSetting*/, std::uint16_t /*secondSetting*/,
                   std::uint32_t /*hourMask*/, std::uint16_t /*destinationX*/, std::uint16_t /*destinationY*/,
                   std::uint16_t /*finalArgument*/)
    : Creature() {
    // The delegated default constructor has already run, so a refusal here or at the world check
    // leaves a default creature that is in no object table and has taken nothing from the data.
    if (const char* reason = CheckData(data, size)) {
        ReportWarning(__LINE__, __FILE__, "Creature::Creature", reason);
        return;
    }
    if (theApp == nullptr || theApp->world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp->world", "no world to register the creature in");
        return;
    }
    CreatureDataRecord record{};
    // Copied into a local record because the byte buffer need not be aligned for direct access.
    std::memcpy(&record, data, sizeof record);
    // A name that fills its field has no terminator, so strnlen bounds the length by the field
    // size.
    displayName = std::string(record.name, strnlen(record.name, sizeof record.name));
    std::memcpy(scriptName, record.scriptName, sizeof scriptName);
    position = platform::Point{record.x, record.y};
    facing = record.facing;
    stateFlags = record.stateFlags;
    baseStateFlags = record.baseStateFlags;
    flagWord = record.flagWord;
    identity.allegiance = record.allegiance;
    identity.classCode = record.classCode;
    identity.name = std::string(scriptName, strnlen(scriptName, sizeof scriptName));
    // The whole input is kept because ToActorRecord hands back these bytes; later changes to
    // members do not reach them.
    actorData.assign(data, data + size);
    std::int32_t newId = NoneObjectId;
    // Registered last, so the table receives a creature whose members are already filled.
    if (theApp->world->objectTable.Add(&newId, this, -1) != ObjectTableResult::Ok) {
        id = NoneObjectId;
    }
}

void Creature::ToActorRecord(AreaActorRecord& record, std::vector<std::uint8_t>& creatureData) {
    record = actorRecord;
    record.x = static_cast<std::int16_t>(position.x);
    record.y = static_cast<std::int16_t>(position.y);
    // A saved area holds its creatures' data: the name marks it embedded.
    if (record.creatureFile[0] != '\0' && record.creatureFile[0] != '*') {
        // The ranges overlap, hence memmove. The eighth character is dropped: ABCDEFGH becomes
        // *ABCDEFG, and a name already starting with the mark is not shifted again.
        std::memmove(record.creatureFile + 1, record.creatureFile, sizeof record.creatureFile - 1);
        record.creatureFile[0] = '*';
    }
    record.dataOffset = 0;
    record.dataSize = 0;
    creatureData = actorData;
}

void Creature::ApplyActorRecord(const AreaActorRecord& record) {
    actorRecord = record;
}

}  // namespace wf
