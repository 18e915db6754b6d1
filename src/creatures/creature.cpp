#include "creatures/creature.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/character_entry.h"
#include "core/world.h"
#include "creatures/creature_data_format.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

namespace {

// A fixed text field as a string: up to its first NUL or its whole width.
template <std::size_t Width>
std::string FieldText(const char (&field)[Width]) {
    return std::string(field, strnlen(field, Width));
}

template <std::size_t Width>
void SetField(char (&field)[Width], std::string_view text) {
    std::memset(field, 0, Width);
    std::memcpy(field, text.data(), std::min(text.size(), Width));
}

void StatsToData(const CreatureDerivedStats& stats, CreatureStatsData& out) {
    for (std::size_t i = 0; i < 3; ++i) {
        out.levels[i] = stats.levels[i];
    }
    out.kitWord = stats.kitWord;
    out.experience = stats.experience;
    out.countScore = stats.countScore;
    out.skillScore = stats.skillScore;
    out.skillBonus[0] = stats.skillBonus1;
    out.skillBonus[1] = stats.skillBonus2;
    out.skillBonus[2] = stats.skillBonus3;
    out.skillBonus[3] = stats.skillBonus4;
    out.skillBonus[4] = stats.skillBonus5;
    out.skillBonus[5] = stats.skillBonus6;
    out.skillBonus[6] = stats.skillBonus7;
    out.descriptionIdA = stats.descriptionIdA;
    out.descriptionIdB = stats.descriptionIdB;
    out.levelChanceRow = stats.levelChanceRow;
}

void StatsFromData(const CreatureStatsData& data, CreatureDerivedStats& stats) {
    for (std::size_t i = 0; i < 3; ++i) {
        stats.levels[i] = data.levels[i];
    }
    stats.kitWord = data.kitWord;
    stats.experience = data.experience;
    stats.countScore = data.countScore;
    stats.skillScore = data.skillScore;
    stats.skillBonus1 = data.skillBonus[0];
    stats.skillBonus2 = data.skillBonus[1];
    stats.skillBonus3 = data.skillBonus[2];
    stats.skillBonus4 = data.skillBonus[3];
    stats.skillBonus5 = data.skillBonus[4];
    stats.skillBonus6 = data.skillBonus[5];
    stats.skillBonus7 = data.skillBonus[6];
    stats.descriptionIdA = data.descriptionIdA;
    stats.descriptionIdB = data.descriptionIdB;
    stats.levelChanceRow = data.levelChanceRow;
}

void SlotToData(const CreatureSlotRecord& slot, CreatureSlotData& out) {
    out.first = slot.first;
    out.second = slot.second;
    std::memcpy(out.name, slot.name.GetChars(), sizeof out.name);
}

void SlotFromData(const CreatureSlotData& data, CreatureSlotRecord& slot) {
    slot.first = data.first;
    slot.second = data.second;
    slot.name = ResourceName(FieldText(data.name));
}

// The checks of a record read from outside; the reason of a refusal, or null.
const char* CheckRecord(const CreatureDataRecord& record, std::size_t length) {
    if (std::memcmp(record.tag, CreatureDataTag, 4) != 0 ||
        std::memcmp(record.version, CreatureDataVersion, 4) != 0) {
        return "creature data: wrong tag or version";
    }
    if (record.length != CreatureDataSize || length != CreatureDataSize) {
        return "creature data: length field disagrees with the bytes";
    }
    if (record.facing < 0 || record.facing > MaxCreatureFacing) {
        return "creature data: facing outside 0..15";
    }
    if (record.classCode > MaxCreatureClassCode || record.useAlternativeStats > 1) {
        return "creature data: class code or statistics choice out of range";
    }
    const std::string area = FieldText(record.areaName);
    if (!area.empty() && !IsSafeResourceName(area)) {
        return "creature data: area name is not a resource name";
    }
    auto slotNameBad = [](const CreatureSlotData& slot) {
        const std::string name = FieldText(slot.name);
        return !name.empty() && !IsSafeResourceName(name);
    };
    if (std::any_of(std::begin(record.slotGroupA), std::end(record.slotGroupA), slotNameBad) ||
        std::any_of(std::begin(record.slotGroupB), std::end(record.slotGroupB), slotNameBad) ||
        std::any_of(std::begin(record.slotGroupC), std::end(record.slotGroupC), slotNameBad)) {
        return "creature data: slot name is not a resource name";
    }
    return nullptr;
}

// The creature's own part of its character entry: its full creature-file
// name at the start of the entry's first state block. The entry's own name
// field carries only the '*' mark and the first seven characters.
constexpr std::size_t EntryFileNameOffset = 0;

// The '*'-marked form of a creature-file name that a character entry with
// embedded data carries: '*' and the first seven characters (a name marked
// already stays as it is).
ResourceName MarkedEntryName(const ResourceName& name) {
    if (name.IsEmpty()) {
        return ResourceName();
    }
    const std::string_view own = name.View();
    const std::string_view rest = own.front() == '*' ? own.substr(1) : own;
    return ResourceName("*" + std::string(rest.substr(0, 7)));
}

}  // namespace

Creature::Creature() {
    typeCode = ObjectTypeCode::Creature;
}

Creature::~Creature() = default;

std::int16_t Creature::GetCasterLevel(Creature& creature, SpellFileRef& /*spell*/) {
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    std::uint16_t level = 1;
    for (const std::uint16_t slot : stats.levels) {
        level = std::max(level, slot);
    }
    return static_cast<std::int16_t>(std::min<std::uint16_t>(level, 0x7FFF));
}

const char* Creature::CheckData(const std::uint8_t* data, std::size_t length) {
    ByteReader reader(data, length);
    CreatureDataRecord record{};
    if (!reader.ReadRecord(record)) {
        return "creature data: too short";
    }
    return CheckRecord(record, length);
}

Creature* Creature::ConstructFromData(const std::uint8_t* data, std::size_t length) {
    ByteReader reader(data, length);
    CreatureDataRecord record{};
    if (!reader.ReadRecord(record)) {
        ReportWarning(__LINE__, __FILE__, "Creature::ConstructFromData", "creature data: too short");
        return nullptr;
    }
    if (const char* reason = CheckRecord(record, length)) {
        ReportWarning(__LINE__, __FILE__, "Creature::ConstructFromData", reason);
        return nullptr;
    }
    if (theApp == nullptr || theApp->world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp->world", "no world to register the creature in");
        return nullptr;
    }

    auto creature = std::make_unique<Creature>();
    creature->displayName = FieldText(record.name);
    SetField(creature->scriptName, FieldText(record.scriptName));
    creature->areaName = ResourceName(FieldText(record.areaName));
    creature->position = platform::Point{record.x, record.y};
    creature->facing = record.facing;
    creature->characterFlags = record.characterFlags;
    creature->experience = record.experience;
    creature->stateFlags = record.stateFlags;
    creature->baseStateFlags = record.baseStateFlags;
    creature->flagWord = record.flagWord;
    creature->classOriginFlags = record.classOriginFlags;
    creature->kitHigh = record.kitHigh;
    creature->kitLow = record.kitLow;
    creature->biographyTextId = record.biographyTextId;
    ObjectSpecifier& identity = creature->identity;
    identity.allegiance = record.allegiance;
    identity.general = record.general;
    identity.race = record.race;
    identity.classCode = record.classCode;
    identity.subtypeCode = record.subtypeCode;
    identity.categoryCode = record.categoryCode;
    identity.alignment = record.alignment;
    identity.name = FieldText(creature->scriptName);
    creature->useAlternativeStats = record.useAlternativeStats != 0;
    StatsFromData(record.currentStats, creature->currentStats);
    StatsFromData(record.alternativeStats, creature->alternativeStats);
    for (std::size_t i = 0; i < 4; ++i) {
        SlotFromData(record.slotGroupA[i], creature->slotGroupA[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SlotFromData(record.slotGroupB[i], creature->slotGroupB[i]);
        SlotFromData(record.slotGroupC[i], creature->slotGroupC[i]);
    }

    std::int32_t id = NoObjectId;
    const ObjectTableResult result = theApp->world->objectTable.Add(&id, creature.get(), -1);
    if (result != ObjectTableResult::Ok) {
        ReportWarning(__LINE__, __FILE__, "objectTable.Add", "the creature could not be registered");
        return nullptr;
    }
    return creature.release();
}

bool Creature::BuildFileData(std::vector<std::uint8_t>& out, std::int32_t& value, std::int32_t /*flag*/) {
    CreatureDataRecord record{};
    std::memcpy(record.tag, CreatureDataTag, 4);
    std::memcpy(record.version, CreatureDataVersion, 4);
    record.length = static_cast<std::uint32_t>(CreatureDataSize);
    SetField(record.name, displayName);
    SetField(record.scriptName, FieldText(scriptName));
    std::memcpy(record.areaName, areaName.GetChars(), sizeof record.areaName);
    record.x = position.x;
    record.y = position.y;
    record.facing = static_cast<std::int16_t>(std::clamp<std::int16_t>(facing, 0, MaxCreatureFacing));
    record.characterFlags = characterFlags;
    record.experience = experience;
    record.stateFlags = stateFlags;
    record.baseStateFlags = baseStateFlags;
    record.flagWord = flagWord;
    record.classOriginFlags = classOriginFlags;
    record.kitHigh = kitHigh;
    record.kitLow = kitLow;
    record.biographyTextId = biographyTextId;
    record.allegiance = identity.allegiance;
    record.general = identity.general;
    record.race = identity.race;
    record.classCode = std::min(identity.classCode, MaxCreatureClassCode);
    record.subtypeCode = identity.subtypeCode;
    record.categoryCode = identity.categoryCode;
    record.alignment = identity.alignment;
    record.useAlternativeStats = useAlternativeStats ? 1 : 0;
    StatsToData(currentStats, record.currentStats);
    StatsToData(alternativeStats, record.alternativeStats);
    for (std::size_t i = 0; i < 4; ++i) {
        SlotToData(slotGroupA[i], record.slotGroupA[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SlotToData(slotGroupB[i], record.slotGroupB[i]);
        SlotToData(slotGroupC[i], record.slotGroupC[i]);
    }
    out.resize(CreatureDataSize);
    std::memcpy(out.data(), &record, CreatureDataSize);
    value = 0;
    return true;
}

void Creature::Marshal(CharacterEntry& entry, std::int32_t /*flag*/) {
    entry.record = CharacterEntryRecord{};
    entry.creatureData.clear();
    CharacterEntryRecord& record = entry.record;
    record.flags = characterFlags;
    std::memcpy(record.creatureFileName, MarkedEntryName(creatureFileName).GetChars(), 8);
    std::memcpy(record.creatureState + EntryFileNameOffset, creatureFileName.GetChars(), 8);
    for (std::size_t i = 0; i < 4; ++i) {
        record.slotPairsAFirst[i] = slotGroupA[i].first;
        record.slotPairsASecond[i] = slotGroupA[i].second;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(record.slotNames[i], slotGroupB[i].name.GetChars(), 8);
        record.slotPairsCFirst[i] = slotGroupC[i].first;
        record.slotPairsCSecond[i] = slotGroupC[i].second;
    }
    SetField(record.name, displayName);
    std::int32_t value = 0;
    if (!BuildFileData(entry.creatureData, value, 0)) {
        ReportAssertion(__LINE__, __FILE__, "BuildFileData", "the creature data could not be built");
        entry.creatureData.clear();
    }
    record.dataOffset = 0;
    record.dataLength = static_cast<std::uint32_t>(entry.creatureData.size());
}

void Creature::Unmarshal(const CharacterEntryRecord& entry, std::uint8_t partyMember,
                         std::uint8_t /*progress*/) {
    characterFlags = entry.flags;
    char savedFileName[8] = {};
    std::memcpy(savedFileName, entry.creatureState + EntryFileNameOffset, sizeof savedFileName);
    const std::string fullName = FieldText(savedFileName);
    if (!fullName.empty() && IsSafeResourceName(fullName)) {
        creatureFileName = ResourceName(fullName);
    }
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return;
    }
    if (!areaName.IsEmpty()) {
        for (const std::unique_ptr<Area>& slot : world->areas) {
            if (slot != nullptr && slot->name.EqualsString(areaName.ToString())) {
                EnterArea(slot.get(), position, facing);
                break;
            }
        }
    }
    if (partyMember == 0 || world->PartySlotOf(id) != -1) {
        return;
    }
    auto freeSlot = std::find(world->characterSlots.begin(), world->characterSlots.end(), NoObjectId);
    auto freeOrder = std::find(world->partyOrder.begin(), world->partyOrder.end(), NoObjectId);
    if (freeSlot == world->characterSlots.end() || freeOrder == world->partyOrder.end()) {
        ReportWarning(__LINE__, __FILE__, "Creature::Unmarshal",
                      "the party is full: the creature stays out of it");
        return;
    }
    *freeSlot = id;
    *freeOrder = id;
    ++world->partySize;
}

void Creature::SetResourceName(const ResourceName& name) {
    // The '*'-marked form of the name the creature has already names the
    // same file: the full name stays.
    if (!creatureFileName.IsEmpty() && name.View().starts_with('*') &&
        MarkedEntryName(creatureFileName) == name) {
        return;
    }
    creatureFileName = name;
}

void Creature::SetSlotPair(std::uint16_t first, std::uint16_t second, CreatureSlotRecord& slot) {
    slot.first = first;
    slot.second = second;
}

void Creature::SetSlotName(const ResourceName& name, CreatureSlotRecord& slot) {
    slot.name = name;
}

void Creature::EnterArea(Area* newArea, const platform::Point& point, std::int16_t newFacing) {
    AddToArea(newArea, &point, 0, ObjectListKind);
    areaName = newArea != nullptr ? newArea->name : ResourceName();
    facing = static_cast<std::int16_t>(newFacing & MaxCreatureFacing);
}

std::uint8_t Creature::IsAvailable() {
    return id != NoneObjectId ? 1 : 0;
}

std::uint8_t Creature::AnimationShowsLyingState() {
    ReportWarning(__LINE__, __FILE__, "animation != nullptr", "creatures have no animation object yet");
    return 0;
}

}  // namespace wf
