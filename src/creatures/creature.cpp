/*
 * Carries a creature between its live object and a flat byte form: one fixed-size record followed
 * by its timed effects as whole effect bodies. Reading checks the complete record before a field
 * of the creature changes, and the constructors that take data then register the creature and put
 * on its worn items. Writing brings values into the ranges the reader accepts, so that its own
 * output can be read back. Copying a creature and filling a character entry both go through the
 * same writer. Restoring from an entry uses the area, position and facing that the creature data
 * has already set.
 */
#include "creatures/creature.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/character_entry.h"
#include "core/world.h"
#include "creatures/creature_data_format.h"
#include "effects/effect.h"
#include "effects/effect_list.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "items/item_instance.h"
#include "party/world_party_support.h"

namespace wf {

namespace {

// A fixed text field as a string: up to its first NUL or its whole width.
template <std::size_t Width>
std::string FieldText(const char (&field)[Width]) {
    // The length is bounded by Width because a text that fills the field has no NUL: an eight-byte
    // field holding ABCDEFGH gives all eight characters, and one holding AB and then zeros gives
    // two.
    return std::string(field, strnlen(field, Width));
}

// The counterpart of FieldText. A text longer than the field is cut at Width without a terminator,
// so the field must be read back by its width and not as a C string.
template <std::size_t Width>
void SetField(char (&field)[Width], std::string_view text) {
    // Clearing first leaves no bytes of an earlier, longer text behind the new one.
    std::memset(field, 0, Width);
    std::memcpy(field, text.data(), std::min(text.size(), Width));
}

// Mirrors StatsFromData field by field. A value added to one has to be added to the other, or it
// is lost between saving and loading.
void StatsToData(const CreatureDerivedStats& stats, CreatureStatsData& out) {
    out.levels[0] = stats.levelFirst;
    out.levels[1] = stats.levelSecond;
    out.levels[2] = stats.levelThird;
    out.kitWord = stats.stat152;
    out.experience = stats.experience;
    out.countScore = stats.stat39;
    out.skillScore = stats.stat40;
    for (std::size_t skill = 0; skill < 7; ++skill) {
        // The record counts skills from 0 and GetSkillBonus from 1, so skillBonus[0] holds the
        // bonus of skill 1 and skillBonus[6] that of skill 7.
        out.skillBonus[skill] = stats.GetSkillBonus(static_cast<int>(skill) + 1);
    }
    out.descriptionIdA = stats.stat172;
    out.descriptionIdB = stats.stat173;
    out.levelChanceRow = stats.stat41;
}

void StatsFromData(const CreatureStatsData& data, CreatureDerivedStats& stats) {
    stats.levelFirst = data.levels[0];
    stats.levelSecond = data.levels[1];
    stats.levelThird = data.levels[2];
    stats.stat152 = data.kitWord;
    stats.experience = data.experience;
    stats.stat39 = data.countScore;
    stats.stat40 = data.skillScore;
    // The record's skill order is not the order of the statistics: entry 0 goes to stat179, entry
    // 1 to stat176, entry 3 to stat177. The table must keep the numbering GetSkillBonus uses,
    // since StatsToData writes the entries through that function.
    std::int32_t* const skillBonus[7] = {&stats.stat179, &stats.stat176, &stats.stat178, &stats.stat177,
                                         &stats.stat180, &stats.stat181, &stats.stat182};
    for (std::size_t skill = 0; skill < 7; ++skill) {
        *skillBonus[skill] = data.skillBonus[skill];
    }
    stats.stat172 = data.descriptionIdA;
    stats.stat173 = data.descriptionIdB;
    stats.stat41 = data.levelChanceRow;
}

void SlotToData(const CreatureSlotRecord& slot, CreatureSlotData& out) {
    out.first = slot.first;
    out.second = slot.second;
    // Copies the full width of the field, so a name that fills it is stored without a terminating
    // NUL.
    std::memcpy(out.name, slot.name.GetChars(), sizeof out.name);
}

void SlotFromData(const CreatureSlotData& data, CreatureSlotRecord& slot) {
    slot.first = data.first;
    slot.second = data.second;
    // FieldText stops at the field's width, which a direct conversion from the unterminated bytes
    // would not do.
    slot.name = ResourceName(FieldText(data.name));
}

// An optional name field: empty, or a resource name.
template <std::size_t Width>
bool NameFieldBad(const char (&field)[Width]) {
    const std::string name = FieldText(field);
    // Empty means that nothing is referred to and passes; a name that is present must pass
    // IsSafeResourceName.
    return !name.empty() && !IsSafeResourceName(name);
}

// A spell name of the data: never empty, always a resource name.
template <std::size_t Width>
bool SpellNameBad(const char (&field)[Width]) {
    const std::string name = FieldText(field);
    // Differs from NameFieldBad in refusing an empty name: the counts say how many spells there
    // are, so each counted entry has to name one.
    return name.empty() || !IsSafeResourceName(name);
}

// The spell lists: counts within the record, names that are resource
// names, memorised spells of a family and a level the creature keeps.
const char* CheckSpells(const CreatureDataRecord& record) {
    // The counts come from the data and bound the loops below, so they are compared with the array
    // sizes before an entry is touched.
    if (record.knownSpellCount > CreatureKnownSpellLimit ||
        record.memorisedSpellCount > CreatureMemorisedSpellLimit) {
        return "creature data: more spells than the record holds";
    }
    for (std::size_t i = 0; i < record.knownSpellCount; ++i) {
        if (SpellNameBad(record.knownSpells[i])) {
            return "creature data: known spell name is not a resource name";
        }
    }
    for (std::size_t i = 0; i < record.memorisedSpellCount; ++i) {
        const CreatureMemorisedSpellData& spell = record.memorisedSpells[i];
        // List 0 is the nine-level family and list 1 the seven-level one. For a higher list number
        // the seven-level count is picked too, but the next test refuses that entry whatever its
        // level.
        const std::size_t levels = spell.list == 0 ? CreatureNineLevelCount : CreatureSevenLevelCount;
        // Levels count from 1 here, and ReadScriptsAndSpells subtracts 1 to get its index. A level
        // of 0 would wrap to a huge index, and one above the family's count would run past its
        // last list.
        if (spell.list > 1 || spell.level < 1 || spell.level > levels) {
            return "creature data: memorised spell of a list or level the creature does not keep";
        }
        if (SpellNameBad(spell.name)) {
            return "creature data: memorised spell name is not a resource name";
        }
    }
    return nullptr;
}

// The checks of a record read from outside; the reason of a refusal, or null.
const char* CheckRecord(const CreatureDataRecord& record, std::size_t length) {
    // Tag and version are four raw bytes each without a terminator, hence memcmp over exactly 4.
    if (std::memcmp(record.tag, CreatureDataTag, 4) != 0 ||
        std::memcmp(record.version, CreatureDataVersion, 4) != 0) {
        return "creature data: wrong tag or version";
    }
    // The length field covers the fixed record alone; the effects behind it are not counted in it.
    // Requiring at least CreatureDataSize bytes also keeps the subtraction below from wrapping
    // around.
    if (record.length != CreatureDataSize || length < CreatureDataSize) {
        return "creature data: length field disagrees with the bytes";
    }
    // What follows the record must divide evenly into effect bodies: three bodies leave remainder
    // 0 and count as 3, while three bodies and one more byte are refused.
    const std::size_t effectBytes = length - CreatureDataSize;
    if (effectBytes % EffectBody::ByteCount != 0 ||
        effectBytes / EffectBody::ByteCount > CreatureSavedEffectLimit) {
        return "creature data: the saved effects are not whole effect bodies within their limit";
    }
    if (record.facing < 0 || record.facing > MaxCreatureFacing) {
        return "creature data: facing outside 0..15";
    }
    if (record.classCode > MaxCreatureClassCode || record.useAlternativeStats > 1) {
        return "creature data: class code or statistics choice out of range";
    }
    // NoSelectedSlot lies outside the slot range but is a legal value, so it is let through by
    // name.
    if (record.selectedSlot >= CreatureItemSlotCount && record.selectedSlot != NoSelectedSlot) {
        return "creature data: selected slot outside 0..38";
    }
    if (NameFieldBad(record.areaName) || NameFieldBad(record.dialogueName) ||
        NameFieldBad(record.secondDialogueName)) {
        return "creature data: area or dialogue name is not a resource name";
    }
    auto slotNameBad = [](const CreatureSlotData& slot) { return NameFieldBad(slot.name); };
    if (std::any_of(std::begin(record.slotGroupA), std::end(record.slotGroupA), slotNameBad) ||
        std::any_of(std::begin(record.slotGroupB), std::end(record.slotGroupB), slotNameBad) ||
        std::any_of(std::begin(record.slotGroupC), std::end(record.slotGroupC), slotNameBad)) {
        return "creature data: slot name is not a resource name";
    }
    auto itemNameBad = [](const CreatureItemData& item) { return NameFieldBad(item.name); };
    if (std::any_of(std::begin(record.items), std::end(record.items), itemNameBad)) {
        return "creature data: item name is not a resource name";
    }
    const CreatureSoundEntry* sounds = record.record.sounds;
    // An entry of kind 0 is empty: whatever its name bytes hold is never played.
    auto soundNameBad = [](const CreatureSoundEntry& sound) {
        return sound.kind != 0 && NameFieldBad(sound.name);
    };
    if (std::any_of(sounds, sounds + CreatureSoundEntryCount, soundNameBad)) {
        return "creature data: sound name is not a resource name";
    }
    // The parameter is a reference to the array, not a pointer, so that NameFieldBad can still
    // deduce the width of 8.
    auto scriptNameBad = [](const char(&name)[8]) { return NameFieldBad(name); };
    if (std::any_of(std::begin(record.scriptNames), std::end(record.scriptNames), scriptNameBad)) {
        return "creature data: script name is not a resource name";
    }
    // The spells come last, and their answer stands for the whole record: null here means that
    // every check has passed.
    return CheckSpells(record);
}

// The creature's own part of its character entry: its full creature-file
// name at the start of the entry's first state block. The entry's own name
// field carries only the '*' mark and the first seven characters.
constexpr std::size_t EntryFileNameOffset = 0;

// The '*'-marked form of a creature-file name that a character entry with
// embedded data carries: '*' and the first seven characters (a name marked
// already stays as it is).
ResourceName MarkedEntryName(const ResourceName& name) {
    // Without this an empty name would turn into a lone mark.
    if (name.IsEmpty()) {
        return ResourceName();
    }
    const std::string_view own = name.View();
    // An existing mark is dropped before the cut so that it is not doubled. ABCDEFGH gives
    // *ABCDEFG, and *ABCDEFG gives itself again; the mark and seven characters just fill an
    // eight-byte name field.
    const std::string_view rest = own.front() == '*' ? own.substr(1) : own;
    return ResourceName("*" + std::string(rest.substr(0, 7)));
}

// What a creature's walk and free-spot searches cost on each terrain: the
// area's travel costs, so that walls and the obstacles a walker cannot
// cross (a counter, a table, a well) block its way as they block a
// formation's places. The searches also charge a cell another creature
// stands on at the cost of terrain 8: for a walker that is dear but not
// closed, so that party members standing close never wall each other in.
constexpr std::uint8_t OccupiedCellWalkingCost = 40;
// The order matters: the copy writes entry 8 as well, so the cost for occupied cells has to be put
// in afterwards.
void GiveWalkingCosts(std::array<std::uint8_t, 16>& costs) {
    std::copy(std::begin(Area::TravelCostTable), std::end(Area::TravelCostTable), costs.begin());
    costs[8] = OccupiedCellWalkingCost;
}

}  // namespace

// Makes an empty creature that counts as valid at once but is not entered in the object table;
// Register is not called here.
Creature::Creature() {
    typeCode = ObjectTypeCode::Creature;
    valid_ = true;
    GiveWalkingCosts(terrainCosts);
}

// A refused record leaves the creature unregistered and without worn items put on, and valid_ is
// not raised. The caller has to ask IsValid, as ConstructFromData does.
Creature::Creature(const std::uint8_t* data, std::size_t length) {
    typeCode = ObjectTypeCode::Creature;
    GiveWalkingCosts(terrainCosts);
    if (ReadData(data, length, "Creature::Creature")) {
        Register();
        PutOnWornItems();
    }
}

// Builds a creature from data but places it by the arguments, which take precedence over the
// position and facing stored in the record.
Creature::Creature(const std::uint8_t* data, std::size_t length, std::uint16_t newSpawnValue,
                   std::uint32_t newExpiryTick, std::uint16_t setting1, std::uint16_t setting2,
                   std::uint32_t newHourMask, std::int32_t x, std::int32_t y, std::int16_t newFacing) {
    typeCode = ObjectTypeCode::Creature;
    GiveWalkingCosts(terrainCosts);
    // On a refusal the object is left at once, with none of the spawn arguments applied and no
    // entry in the object table.
    if (!ReadData(data, length, "Creature::Creature")) {
        return;
    }
    spawnValue = newSpawnValue;
    expiryTick = newExpiryTick;
    creatureSetting1 = setting1;
    creatureSetting2 = setting2;
    hourMask = newHourMask;
    // Must come after ReadData, which writes the record's own position. The point is also kept in
    // constructedPoint, which does not follow later changes of position.
    position = platform::Point{x, y};
    constructedPoint = position;
    if (newFacing < 0 || newFacing > MaxCreatureFacing) {
        WriteDebugLogLine("creature: facing %d clamped to 0..15", newFacing);
    }
    // A facing out of range is pulled to the nearest end: 20 becomes 15 and -3 becomes 0. The log
    // line above reports the value as it was given.
    facing = std::clamp<std::int16_t>(newFacing, 0, MaxCreatureFacing);
    Register();
    PutOnWornItems();
}

Creature::~Creature() {
    // A path request still under way for this creature is withdrawn before its members go.
    CancelPathRequest();
}

// Takes the highest of the three levels of the active statistics, and at least 1. Levels 3, 7 and
// 0 give 7, and three zeros give 1.
std::int16_t Creature::GetCasterLevel(Creature& creature, SpellFileRef& /*spell*/) {
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    const std::uint16_t level =
        std::max({std::uint16_t{1}, stats.levelFirst, stats.levelSecond, stats.levelThird});
    // The levels are unsigned 16-bit but the result is signed, so 40000 is held at 32767 instead
    // of turning negative.
    return static_cast<std::int16_t>(std::min<std::uint16_t>(level, 0x7FFF));
}

// Runs the same checks as ReadData without building or changing a creature. Null means the data is
// acceptable; otherwise the text names the first check that failed.
const char* Creature::CheckData(const std::uint8_t* data, std::size_t length) {
    ByteReader reader(data, length);
    CreatureDataRecord record{};
    if (!reader.ReadRecord(record)) {
        return "creature data: too short";
    }
    return CheckRecord(record, length);
}

// Enters the creature in the world's object table. ReadData has already set valid_ by then, so
// both failure paths have to clear it again for the caller to notice.
void Creature::Register() {
    if (theApp == nullptr || theApp->world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp->world", "no world to register the creature in");
        valid_ = false;
        return;
    }
    std::int32_t newId = NoObjectId;
    if (theApp->world->objectTable.Add(&newId, this, -1) != ObjectTableResult::Ok) {
        ReportWarning(__LINE__, __FILE__, "objectTable.Add", "the creature could not be registered");
        valid_ = false;
        return;
    }
    valid_ = true;
}

// Gives null both when the data is refused and when the registration fails. Otherwise the caller
// receives a creature that is already in the object table.
Creature* Creature::ConstructFromData(const std::uint8_t* data, std::size_t length) {
    // The unique pointer deletes a creature that turns out invalid; it lets go only once the
    // checks are passed.
    auto creature = std::make_unique<Creature>(data, length);
    if (!creature->IsValid()) {
        return nullptr;
    }
    return creature.release();
}

// Refills a creature that already exists. Unlike the constructors it neither registers the
// creature nor puts on its worn items, so that remains with the caller.
bool Creature::LoadFromData(const std::uint8_t* data, std::size_t length) {
    return ReadData(data, length, "Creature::LoadFromData");
}

// Reads and checks the record in a separate buffer before the first member is assigned, so a
// refusal leaves the creature exactly as it was. The caller argument serves only to name the
// source in the warning.
bool Creature::ReadData(const std::uint8_t* data, std::size_t length, const char* caller) {
    ByteReader reader(data, length);
    auto parsed = std::make_unique<CreatureDataRecord>();
    if (!reader.ReadRecord(*parsed)) {
        ReportWarning(__LINE__, __FILE__, caller, "creature data: too short");
        return false;
    }
    if (const char* reason = CheckRecord(*parsed, length)) {
        ReportWarning(__LINE__, __FILE__, caller, reason);
        return false;
    }
    const CreatureDataRecord& data2 = *parsed;
    displayName = FieldText(data2.name);
    // Going through FieldText and SetField zeroes whatever bytes the data held behind the first
    // NUL.
    SetField(scriptName, FieldText(data2.scriptName));
    areaName = ResourceName(FieldText(data2.areaName));
    position = platform::Point{data2.x, data2.y};
    facing = data2.facing;
    characterFlags = data2.characterFlags;
    stateFlags = data2.stateFlags;
    classOriginFlags = data2.classOriginFlags;
    kitHigh = data2.kitHigh;
    kitLow = data2.kitLow;
    biographyTextId = data2.biographyTextId;
    identity.allegiance = data2.allegiance;
    identity.general = data2.general;
    identity.race = data2.race;
    identity.classCode = data2.classCode;
    identity.subtypeCode = data2.subtypeCode;
    identity.categoryCode = data2.categoryCode;
    identity.alignment = data2.alignment;
    // Taken from the script name set above, not from the display name.
    identity.name = FieldText(scriptName);
    // Both copies are taken once the identity is complete, its name included; a field assigned to
    // identity after this point would be missing from them.
    baseIdentity = identity;
    restoreIdentity = identity;
    useAlternativeStats = data2.useAlternativeStats != 0;
    selectedSlot = data2.selectedSlot;
    selectedAbility = data2.selectedAbility;
    dialogueName = ResourceName(FieldText(data2.dialogueName));
    secondDialogueName = ResourceName(FieldText(data2.secondDialogueName));
    // The blocks start from the statistics record; the values the data keeps
    // of its own (levels, kit, experience, scores) then stand over them.
    record = data2.record;
    currentStats.FillFromRecord(record);
    alternativeStats.FillFromRecord(record);
    additiveStats.Reset();
    StatsFromData(data2.currentStats, currentStats);
    StatsFromData(data2.alternativeStats, alternativeStats);
    for (std::size_t i = 0; i < 4; ++i) {
        SlotFromData(data2.slotGroupA[i], slotGroupA[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SlotFromData(data2.slotGroupB[i], slotGroupB[i]);
        SlotFromData(data2.slotGroupC[i], slotGroupC[i]);
    }
    // An empty slot is saved as zero bytes and so arrives here with an empty name. Each slot is
    // assigned, which replaces an item the creature held before the load.
    for (std::size_t i = 0; i < CreatureItemSlotCount; ++i) {
        const CreatureItemData& item = data2.items[i];
        itemSlots[i] =
            ItemInstance::ConstructFromValues(ResourceName(FieldText(item.name)), item.expiry,
                                              item.charges[0], item.charges[1], item.charges[2], item.flags);
    }
    ReadScriptsAndSpells(data2);
    // The saved timed effects take the place of those the creature has. The
    // variables that the saved variable effects carry are back at once, as
    // those effects put them back: a save before the creature's first
    // effect pass (which rebuilds the variable effects from its variables)
    // must not lose them.
    static_cast<void>(timedEffects_.TakeAll());
    // The effect bytes start right behind the record, and CheckRecord has made sure that they are
    // whole bodies. Data of exactly the record's size leaves the effect list empty.
    if (length > CreatureDataSize) {
        timedEffects_.Load(data + CreatureDataSize, static_cast<std::uint32_t>(length - CreatureDataSize), 0, 1);
    }
    for (const std::unique_ptr<Effect>& effect : timedEffects_.GetEffects()) {
        // Only effects that set a local variable and that the variable table accepts for restoring
        // count here; the others stay in the list untouched.
        if (effect->GetOpcode() != EffectOpcode::SetLocalVariable ||
            !VariableTable::RestoresSavedVariable(effect->body)) {
            continue;
        }
        VariableEntry entry = VariableTable::VariableOfEffect(effect->body);
        // A variable already in the table keeps its value, so when two saved effects carry the
        // same name the first one counts.
        if (localVariables_.Find(entry.GetName()) == nullptr) {
            static_cast<void>(localVariables_.Set(entry));
        }
    }
    (void)RebuildAnimation();
    // Raised last, after everything has been filled in. In the constructors Register may still
    // take it back.
    valid_ = true;
    return true;
}

// Writes the fixed record and, behind it, the timed effects, in the layout ReadData expects. It is
// not const: the creature's variables are turned into effects in its own list before that list is
// saved. The value it hands back is 0.
bool Creature::BuildFileData(std::vector<std::uint8_t>& out, std::int32_t& value, std::int32_t /*flag*/) {
    auto data = std::make_unique<CreatureDataRecord>();
    CreatureDataRecord& record2 = *data;
    // Sets every byte to zero, padding included, so that entries left unwritten below (empty item
    // slots, levels without a script, unused spell places) read back as empty.
    std::memset(&record2, 0, sizeof record2);
    std::memcpy(record2.tag, CreatureDataTag, 4);
    std::memcpy(record2.version, CreatureDataVersion, 4);
    // The size of the record alone, even when effects follow; CheckRecord refuses any other value.
    record2.length = static_cast<std::uint32_t>(CreatureDataSize);
    SetField(record2.name, displayName);
    SetField(record2.scriptName, FieldText(scriptName));
    std::memcpy(record2.areaName, areaName.GetChars(), sizeof record2.areaName);
    record2.x = position.x;
    record2.y = position.y;
    // Facing, class code and selected slot are brought into range while writing, because
    // CheckRecord would refuse the whole record over one stray value. The members themselves are
    // not changed.
    record2.facing = std::clamp<std::int16_t>(facing, 0, MaxCreatureFacing);
    record2.characterFlags = characterFlags;
    record2.stateFlags = stateFlags;
    record2.classOriginFlags = classOriginFlags;
    record2.kitHigh = kitHigh;
    record2.kitLow = kitLow;
    record2.biographyTextId = biographyTextId;
    record2.allegiance = identity.allegiance;
    record2.general = identity.general;
    record2.race = identity.race;
    record2.classCode = std::min(identity.classCode, MaxCreatureClassCode);
    record2.subtypeCode = identity.subtypeCode;
    record2.categoryCode = identity.categoryCode;
    record2.alignment = identity.alignment;
    record2.useAlternativeStats = useAlternativeStats ? 1 : 0;
    // A slot number outside the item slots is saved as no selection.
    record2.selectedSlot = selectedSlot < CreatureItemSlotCount ? selectedSlot : NoSelectedSlot;
    record2.selectedAbility = selectedAbility;
    std::memcpy(record2.dialogueName, dialogueName.GetChars(), 8);
    std::memcpy(record2.secondDialogueName, secondDialogueName.GetChars(), 8);
    StatsToData(currentStats, record2.currentStats);
    StatsToData(alternativeStats, record2.alternativeStats);
    for (std::size_t i = 0; i < 4; ++i) {
        SlotToData(slotGroupA[i], record2.slotGroupA[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SlotToData(slotGroupB[i], record2.slotGroupB[i]);
        SlotToData(slotGroupC[i], record2.slotGroupC[i]);
    }
    record2.record = record;
    for (std::size_t i = 0; i < CreatureItemSlotCount; ++i) {
        if (const ItemInstance* item = itemSlots[i].get()) {
            CreatureItemData& out2 = record2.items[i];
            std::memcpy(out2.name, item->resourceName.GetChars(), 8);
            out2.expiry = item->expiry;
            std::copy(std::begin(item->charges), std::end(item->charges), out2.charges);
            out2.flags = item->flags;
        }
    }
    WriteScriptsAndSpells(record2);
    // The creature's own variables live outside its effect lists: they are
    // saved as variable effects among its timed effects.
    GetLocalVariables().ToEffects(*this);
    std::vector<std::uint8_t> effects;
    static_cast<void>(timedEffects_.Save(effects, 1, 0, 0));
    // The limit is a multiple of the body size, so the cut below falls between two effects and the
    // rest still passes the whole-body check on reading.
    const std::size_t limit = CreatureSavedEffectLimit * EffectBody::ByteCount;
    if (effects.size() > limit) {
        ReportWarning(__LINE__, __FILE__, "Creature::BuildFileData",
                      "timed effects past the data's limit are not kept");
        effects.resize(limit);
    }
    // The final size is the fixed record plus the effects; ReadData finds the effect length again
    // by subtracting CreatureDataSize.
    out.resize(CreatureDataSize + effects.size());
    std::memcpy(out.data(), &record2, CreatureDataSize);
    std::copy(effects.begin(), effects.end(), out.begin() + static_cast<std::ptrdiff_t>(CreatureDataSize));
    value = 0;
    return true;
}

// Relies on CheckRecord having passed: the spell counts, lists and levels are used as indexes
// without another look.
void Creature::ReadScriptsAndSpells(const CreatureDataRecord& data) {
    // A script level without storage (3) keeps no name the data gives it.
    for (std::size_t level = 0; level < CreatureScriptLevelCount; ++level) {
        const int slot = ScriptSlotOfLevel(static_cast<std::int16_t>(level));
        if (slot < 0) {
            continue;
        }
        const std::string name = FieldText(data.scriptNames[level]);
        // An empty name removes the script the creature had at that level, so that loading into an
        // existing creature leaves no old script behind.
        scripts[static_cast<std::size_t>(slot)] =
            name.empty() ? nullptr : Script::ConstructFromName(ResourceName(name));
    }
    // The spell lists are emptied first, since the loops append and a second load would otherwise
    // add to the earlier spells.
    knownSpells.clear();
    for (std::size_t i = 0; i < data.knownSpellCount; ++i) {
        knownSpells.push_back(ResourceName(FieldText(data.knownSpells[i])));
    }
    for (auto& level : memorisedSpellsNine) {
        level.clear();
    }
    for (auto& level : memorisedSpellsSeven) {
        level.clear();
    }
    for (std::size_t i = 0; i < data.memorisedSpellCount; ++i) {
        const CreatureMemorisedSpellData& spell = data.memorisedSpells[i];
        // Levels are stored from 1 and kept from 0: list 0 with level 3 goes to
        // memorisedSpellsNine[2].
        auto& family =
            spell.list == 0 ? memorisedSpellsNine[spell.level - 1u] : memorisedSpellsSeven[spell.level - 1u];
        family.push_back(MemorisedSpell{ResourceName(FieldText(spell.name)), spell.flags});
    }
}

// Expects a zeroed record, because it writes only what exists: a level without a script keeps its
// empty name.
void Creature::WriteScriptsAndSpells(CreatureDataRecord& data) const {
    for (std::size_t level = 0; level < CreatureScriptLevelCount; ++level) {
        if (const Script* script = GetScript(static_cast<std::int16_t>(level)); script != nullptr) {
            std::memcpy(data.scriptNames[level], script->name.GetChars(), 8);
        }
    }
    // The record holds a bounded number of spells; what lies past it is
    // reported, never written out of bounds.
    std::size_t known = 0;
    for (const ResourceName& spell : knownSpells) {
        // Empty names are passed over because CheckSpells refuses them; the remaining names are
        // packed without gaps, and the count is taken from what was written.
        if (spell.IsEmpty()) {
            continue;
        }
        // Tested only when another named spell is waiting, so a creature with exactly the limit is
        // saved without a warning.
        if (known == CreatureKnownSpellLimit) {
            ReportWarning(__LINE__, __FILE__, "Creature::BuildFileData",
                          "known spells past the record's limit are not kept");
            break;
        }
        std::memcpy(data.knownSpells[known++], spell.GetChars(), 8);
    }
    data.knownSpellCount = static_cast<std::uint16_t>(known);
    std::size_t memorised = 0;
    bool full = false;
    // Both calls share the running count and the full flag. The seven-level spells therefore
    // follow directly after the nine-level ones, and they are the first to be lost when the record
    // runs out of room.
    const auto writeFamily = [&](const auto& family, std::uint8_t list) {
        for (std::size_t level = 0; level < family.size() && !full; ++level) {
            for (const MemorisedSpell& spell : family[level]) {
                if (spell.name.IsEmpty()) {
                    continue;
                }
                if (memorised == CreatureMemorisedSpellLimit) {
                    ReportWarning(__LINE__, __FILE__, "Creature::BuildFileData",
                                  "memorised spells past the record's limit are not kept");
                    // The break leaves only the loop over one level. The flag ends the loop over
                    // the levels and keeps the second call from writing or warning again.
                    full = true;
                    break;
                }
                CreatureMemorisedSpellData& out = data.memorisedSpells[memorised++];
                out.list = list;
                // The opposite of the step in ReadScriptsAndSpells: index 0 is saved as level 1.
                out.level = static_cast<std::uint8_t>(level + 1);
                out.flags = spell.flags;
                std::memcpy(out.name, spell.name.GetChars(), 8);
            }
        }
    };
    writeFamily(memorisedSpellsNine, 0);
    writeFamily(memorisedSpellsSeven, 1);
    data.memorisedSpellCount = static_cast<std::uint16_t>(memorised);
}

// Fills a character entry from the creature. The record and the old data bytes are reset first, so
// nothing of the entry's earlier content remains.
void Creature::Marshal(CharacterEntry& entry, std::int32_t /*flag*/) {
    entry.record = CharacterEntryRecord{};
    entry.creatureData.clear();
    CharacterEntryRecord& record = entry.record;
    record.flags = characterFlags;
    std::memcpy(record.creatureFileName, MarkedEntryName(creatureFileName).GetChars(), 8);
    std::memcpy(record.creatureState + EntryFileNameOffset, creatureFileName.GetChars(), 8);
    // The entry's own fields take only part of each slot: numbers from groups A and C, names from
    // group B. The complete slots travel in the creature data built below.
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
    // Taken after the failure branch has cleared the bytes, so a failed build gives an entry with
    // length 0.
    record.dataLength = static_cast<std::uint32_t>(entry.creatureData.size());
}

// Copies by writing the creature out and building a new one from the bytes. The copy thus has what
// the data keeps and its own registration; state outside the data does not come across. Null if
// either step fails.
Creature* Creature::Clone() {
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    if (!BuildFileData(data, value, 0)) {
        ReportAssertion(__LINE__, __FILE__, "BuildFileData", "the creature to copy gives no creature data");
        return nullptr;
    }
    Creature* copy = ConstructFromData(data.data(), data.size());
    if (copy != nullptr) {
        // The file name is not part of the creature data, so it is handed over separately.
        copy->SetResourceName(creatureFileName);
    }
    return copy;
}

// Restores what the entry holds beside the creature data, then the place in the area and the
// party. The creature data has to be read first, since areaName, position and facing are taken
// from the members as they stand.
void Creature::Unmarshal(const CharacterEntryRecord& entry, std::uint8_t partyMember, std::uint8_t progress) {
    characterFlags = entry.flags;
    char savedFileName[8] = {};
    // Copied into an array of its own so that FieldText can bound it: a full name of eight
    // characters has no NUL behind it.
    std::memcpy(savedFileName, entry.creatureState + EntryFileNameOffset, sizeof savedFileName);
    const std::string fullName = FieldText(savedFileName);
    // An empty or unacceptable name is ignored and the creature keeps the file name it has.
    if (!fullName.empty() && IsSafeResourceName(fullName)) {
        creatureFileName = ResourceName(fullName);
    }
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    // Without a world the flags and the file name are still restored, but area and party are left
    // alone.
    if (world == nullptr) {
        return;
    }
    if (!areaName.IsEmpty()) {
        Area* own = nullptr;
        for (const std::unique_ptr<Area>& slot : world->areas) {
            if (slot != nullptr && slot->name.EqualsString(areaName.ToString())) {
                own = slot.get();
                break;
            }
        }
        // A member saved in an area other than the master area (a house of
        // the village) comes back there: its area is loaded for it.
        if (own == nullptr && partyMember != 0 && IsSafeResourceName(areaName.View())) {
            own = world->LoadArea(areaName.ToString(), 255, 0, progress);
        }
        // A creature outside the party whose area is not loaded stays out of any area here; only
        // party members cause an area to be loaded.
        if (own != nullptr) {
            EnterArea(own, position, facing);
        }
    }
    // A creature that already has a party slot is not added a second time, so restoring it again
    // does not raise the party size.
    if (partyMember == 0 || world->PartySlotOf(id) != -1) {
        return;
    }
    // Both free places are looked up before either is written. If one of the arrays is full,
    // neither changes, and the slots and the order stay in step.
    auto freeSlot = std::find(world->characterSlots.begin(), world->characterSlots.end(), NoObjectId);
    auto freeOrder = std::find(world->partyOrder.begin(), world->partyOrder.end(), NoObjectId);
    if (freeSlot == world->characterSlots.end() || freeOrder == world->partyOrder.end()) {
        ReportWarning(__LINE__, __FILE__, "Creature::Unmarshal",
                      "the party is full: the creature stays out of it");
        return;
    }
    *freeSlot = id;
    // The drawing thread reads the order and the size.
    const party_support::PartyOrderChange change;
    *freeOrder = id;
    // Counted while the change object above is still alive, so the new order entry and the new
    // size belong to one change.
    ++world->partySize;
}

// Accepts a plain or a marked name and tests it without its mark. A refused name leaves the old
// one in place, while an empty name is accepted and clears it.
void Creature::SetResourceName(const ResourceName& name) {
    const std::string_view own = name.View();
    const std::string_view checked = own.starts_with('*') ? own.substr(1) : own;
    if (!checked.empty() && !IsSafeResourceName(checked)) {
        WriteDebugLogLine("creature %d: creature-file name refused", id);
        return;
    }
    // The '*'-marked form of the name the creature has already names the
    // same file: the full name stays.
    if (!creatureFileName.IsEmpty() && name.View().starts_with('*') &&
        MarkedEntryName(creatureFileName) == name) {
        // With ABCDEFGH already set, *ABCDEFG changes nothing, since storing it would lose the
        // eighth character. A marked name that does not match replaces the old one.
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

// Puts the creature into the area's lists and records the area's name, which is what saving writes
// and Unmarshal later looks for. A null area empties the name.
void Creature::EnterArea(Area* newArea, const platform::Point& point, std::int16_t newFacing) {
    AddToArea(newArea, &point, 0, ChooseListKind());
    areaName = newArea != nullptr ? newArea->name : ResourceName();
    // The mask wraps the facing round instead of clamping it as the constructor does: 16 becomes 0
    // and -1 becomes 15.
    facing = static_cast<std::int16_t>(newFacing & MaxCreatureFacing);
}

// Decided by the id alone; neither valid_ nor the current area plays a part.
std::uint8_t Creature::IsAvailable() {
    return id != NoneObjectId ? 1 : 0;
}

}  // namespace wf
