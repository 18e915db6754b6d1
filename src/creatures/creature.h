#pragma once
// The creature: a scriptable area object with effect lists and its own
// variables.
//
// Built from creature data (creature_data_format.h), saved into character
// entries, placed in areas.
//
// PROVISIONAL: the scriptable base, the computation of the derived
// statistics, the inventory and the effect processing come with later work;
// effects handed to AddEffect are still reported and dropped by the
// area-object base.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "effects/effect_list.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "resources/variable_table.h"
#include "scriptable/creature_derived_stats.h"
#include "scriptable/scriptable_object.h"

namespace wf {

class Area;
class ItemInstance;
class SpellFileRef;
struct CharacterEntry;
struct CharacterEntryRecord;

// One slot record of a creature: a value pair or a resource name.
struct CreatureSlotRecord {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    ResourceName name;
};

// Slots of a new creature's own variable table (it grows when full).
inline constexpr std::int32_t CreatureLocalVariableCapacity = 32;

class Creature : public ScriptableObject {
public:
    Creature();
    ~Creature() override;

    EffectList& GetEquippedEffects() { return equippedEffects_; }
    EffectList& GetTimedEffects() { return timedEffects_; }
    VariableTable& GetLocalVariables() { return localVariables_; }
    // The derived statistics in force: the current block, or the alternative
    // one while the creature uses it.
    CreatureDerivedStats& GetActiveStats() { return useAlternativeStats ? alternativeStats : currentStats; }

    // Marks the single class the creature left when it changed class: 0x8
    // class 2, 0x10 class 1, 0x20 class 3, 0x40 class 4, 0x80 class 11,
    // 0x100 class 12.
    std::uint32_t classOriginFlags = 0;
    CreatureDerivedStats currentStats;
    CreatureDerivedStats alternativeStats;
    bool useAlternativeStats = false;

private:
    EffectList equippedEffects_;
    EffectList timedEffects_;
    VariableTable localVariables_{CreatureLocalVariableCapacity};

public:
    // The kit word: the high kit half-word shifted left by 16, or-ed with the
    // low one.
    std::uint32_t GetKitWord() const { return std::uint32_t{kitHigh} << 16 | kitLow; }
    // The creature's casting level for the spell.
    // PROVISIONAL: the highest class level of the active statistics (at
    // least 1); the level of the class that casts the spell comes with the
    // creatures subsystem.
    static std::int16_t GetCasterLevel(Creature& creature, SpellFileRef& spell);
    // Flag bits of the creature (bit 0x200000 halves the class bonus of
    // class 5).
    std::uint32_t GetFlagWord() const { return flagWord; }

    // Read from the creature data.
    std::uint16_t kitHigh = 0;
    std::uint16_t kitLow = 0x4000;
    std::uint32_t flagWord = 0;
    std::uint32_t experience = 0;
    // Bit 0x4000 marks a creature saved with an area.
    std::uint32_t stateFlags = 0;
    std::uint32_t baseStateFlags = 0;

public:
    // ---- Construction, saving and the creature file.
    // A new creature built from creature-file bytes or from its saved data
    // (the creature-data format, creature_data_format.h) and registered in
    // the world's object table (its id is then set); null, with a report,
    // when the bytes are not a creature or it cannot be registered. The table
    // owns the creature.
    static Creature* ConstructFromData(const std::uint8_t* data, std::size_t length);
    // Null when the bytes are creature data that ConstructFromData accepts,
    // else the reason of the refusal. Changes nothing.
    static const char* CheckData(const std::uint8_t* data, std::size_t length);
    // Fills the entry's record and builds its creature-data block beside it
    // (the record's data offset stays 0, its length is the block's). The
    // record's creature-file name is '*' and the first seven characters of
    // the creature's own, so that a reader rebuilds the creature from the
    // block and not from the file; the full name goes into the record's
    // creature state.
    void Marshal(CharacterEntry& entry, std::int32_t flag);
    // Restores the saved state of the entry's record (the full
    // creature-file name among it, when it is a resource name); with
    // partyMember 1 the creature joins the party (the first free character
    // slot; refused, reported, when all six are taken). A creature whose
    // area is loaded enters it.
    void Unmarshal(const CharacterEntryRecord& entry, std::uint8_t partyMember, std::uint8_t progress);
    // Records the creature-file name. The '*'-marked form of the name the
    // creature has (as Marshal writes it into an entry) keeps the full name.
    void SetResourceName(const ResourceName& name);
    // The value pair or name of one slot record of the three slot groups
    // (four, three and three records).
    void SetSlotPair(std::uint16_t first, std::uint16_t second, CreatureSlotRecord& slot);
    void SetSlotName(const ResourceName& name, CreatureSlotRecord& slot);
    void EnterArea(Area* area, const platform::Point& point, std::int16_t facing);
    std::uint8_t IsAvailable();
    const std::string& GetName() const { return displayName; }
    // The creature data as the creature file carries it (value 0); false
    // when it cannot be built.
    bool BuildFileData(std::vector<std::uint8_t>& out, std::int32_t& value, std::int32_t flag);
    std::int16_t GetFacing() const { return facing; }

    CreatureSlotRecord slotGroupA[4];
    CreatureSlotRecord slotGroupB[3];
    CreatureSlotRecord slotGroupC[3];
    std::string displayName;
    ResourceName areaName;
    ResourceName creatureFileName;
    std::int32_t biographyTextId = -1;
    ItemInstance* itemSlot34 = nullptr;
    std::uint8_t controlledHere = 0;
    std::int16_t facing = 0;

public:
    // The 8-character name that follows the creature-file name (replaced
    // from the object name map when a party member is read).
    ResourceName objectName;
    // The flags of the creature's character entry (0x800: not offered by
    // the saved-game party reader).
    std::uint16_t characterFlags = 0;
    // ---- A change of the creature's owner in a session.
    // The value that EndOwnerChange takes after a move between peers.
    static constexpr std::int32_t OwnerChangeMoved = 1;
    // Runs before the creature takes its new owner (the value 1), and when
    // the party travels on the world map.
    // PROVISIONAL: the creature's own handling (its actions under way)
    // comes with the creatures subsystem; nothing to do until then.
    void BeginOwnerChange(std::uint8_t /*value*/) {}
    // Runs after the creature took its new owner.
    // PROVISIONAL: as BeginOwnerChange.
    void EndOwnerChange(std::int32_t /*value*/, std::int32_t /*kind*/) {}

public:
    // ---- The creature's animation.
    // 1 when the creature's animation object shows the lying state (a
    // creature with bit 0x800 of its base state flags then goes into the
    // area's second list), else 0.
    // PROVISIONAL: creatures have no animation object yet; the missing
    // object is reported and the answer is 0.
    std::uint8_t AnimationShowsLyingState();

public:
    // ---- The creature in an AREA file's actor section.
    // PROVISIONAL: the creature's own reading and writing of its actor
    // record comes with the creatures work; until then the record is kept
    // as it was applied and the creature data as it was given.
    //
    // Builds the creature from creature data and registers it in the
    // world's object table; when the data is refused or the table refuses
    // it, the id stays NoneObjectId and the caller deletes the creature.
    Creature(const std::uint8_t* data, std::size_t size, std::uint16_t constructionFlag, std::uint32_t expiry,
             std::uint16_t firstSetting, std::uint16_t secondSetting, std::uint32_t hourMask,
             std::uint16_t destinationX, std::uint16_t destinationY, std::uint16_t finalArgument);
    // The creature's actor record, with its creature data beside it (the
    // record's data offset and size fields are the writer's to fill).
    void ToActorRecord(AreaActorRecord& record, std::vector<std::uint8_t>& creatureData);
    void ApplyActorRecord(const AreaActorRecord& record);

    AreaActorRecord actorRecord{};
    std::vector<std::uint8_t> actorData;

public:
    // ---- What the search map and the path-search thread read (path-search).
    // PROVISIONAL: the animation object, the movement and the actions come
    // with the creatures subsystem; until then these hold what the game sets.
    // The footprint size the animation gives (the cells the creature tests
    // and marks on the search map).
    // Without an animation object the footprint is one cell.
    std::uint8_t GetFootprintSize() const { return footprintSize; }
    std::uint8_t footprintSize = 1;
    // The marking mode of the creature's footprint (0 hard, else soft).
    std::int32_t markingMode = 0;
    // Set when a blocker of the search map was cleared; read and cleared by
    // the creature's walking.
    std::uint8_t searchMapChanged = 0;
    // The movement state and the opcode of the action under way; a creature
    // walks when either says so.
    static constexpr std::uint8_t WalkingMovementState = 1;
    static constexpr std::int16_t MoveToPointOpcode = 23;
    std::uint8_t movementState = 0;
    std::int16_t currentActionOpcode = -1;
    bool IsWalkingForPath() const {
        return movementState == WalkingMovementState || currentActionOpcode == MoveToPointOpcode;
    }

    // ---- What the scriptable objects read and call.
    // PROVISIONAL: the creature record, its items, its own actions and its
    // animation come with the creatures subsystem; until then the record is
    // zeroed, no item is found or taken, AddAction reports and the
    // footprint of the missing animation is 1.
    static constexpr std::size_t RecordSize = 576;
    const std::array<std::uint8_t, RecordSize>& GetRecord() const { return record_; }
    std::int32_t FindItem(std::string_view name, std::int32_t flagA, std::int32_t flagB, std::int32_t flagC);
    std::int32_t FindItemAnyCount(std::string_view name, std::int32_t flagA, std::int32_t flagB);
    std::int32_t TakeItemByName(std::string_view name, std::int16_t charges, std::uint16_t ability);
    // Copies the specifier into the identity and, by the flags, into
    // baseIdentity and restoreIdentity.
    void SetIdentity(const ObjectSpecifier& specifier, std::int32_t toBase, std::int32_t toRestore);
    using AreaObject::SetIdentity;
    void AddAction(std::uint16_t code, std::int32_t value, std::int32_t a, std::int32_t b, std::int32_t c,
                   std::int32_t d, std::string_view text);
    ObjectSpecifier baseIdentity;
    ObjectSpecifier restoreIdentity;
    platform::Point markedPoint{-1, -1};
    // A creature counts as present for searches and sight only while all
    // three are set.
    std::uint8_t activeFlag1 = 1;
    std::uint8_t activeFlag2 = 1;
    std::uint8_t activeFlag3 = 1;

private:
    std::array<std::uint8_t, RecordSize> record_{};

    // ---- PROVISIONAL (status triggers): the record written in place, for
    // test fixtures, until the record comes with the creatures subsystem.
public:
    std::array<std::uint8_t, RecordSize>& GetRecordForWrite() { return record_; }
};

}  // namespace wf
