#pragma once
// An item in the world: a reference to its item file (type 1005, "ITM ")
// with the state of this one copy: the charges of up to three abilities (or
// the stack count), an expiry stamp and instance flags, and two sound
// holders for the sounds of the item's kind. Creature and container slots,
// store transactions and game messages hold ItemInstance objects; saved
// areas, store stock and packets hold the 20-byte ItemRecord.
//
// The header accessors answer from a copy of the file's header taken when
// the item is bound, and only from a file that passed ItmFile's header test
// (which guarantees that the whole header is there). An item whose name is
// empty, names no file, or names a file that failed the test answers the
// neutral value of each accessor (0, the empty name, -1 where said). The
// copy makes the accessors cheap and lets several readers (the drawing
// thread among them) read one item at once; it also keeps SetAppearanceCode
// within this instance, since the file object is shared by every item of
// that name. The ability records are read from the file itself, within a
// demand of the caller's (DemandResource, ReleaseResource) or of the
// operation's own.
//
// The name rules of the constructors replace special names: random rules
// that pick a name from one of the four ItemReplacementTables of the rule
// tables, one fixed name, a leading number (a pile of coins of that many)
// and "NAME*n" (n of NAME).
//
// Whoever holds the pointer owns the item; items that leave the world go to
// World::QueueDelete. Not thread-safe for writing: an item belongs to the
// object whose slot holds it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/image_ref.h"
#include "engine/resource_name.h"
#include "engine/sound_ref.h"
#include "resources/item_record.h"
#include "resources/item_spell_files.h"

namespace wf {

class AreaObject;
class Creature;
class Effect;

#pragma pack(push, 1)
// What GetSummary writes.
struct ItemSummary {
    std::uint16_t type;
    std::uint32_t flags;
    std::uint32_t reserved;  // always 0
    std::uint32_t value60;
};
#pragma pack(pop)
static_assert(sizeof(ItemSummary) == 14);

// Fields of the item file header that the item reads (offsets in the image).
namespace ItemHeaderField {
inline constexpr std::size_t NameRef = 0x08;                   // u32
inline constexpr std::size_t IdentifiedNameRef = 0x0C;         // u32
inline constexpr std::size_t ReplacementName = 0x10;           // 8 characters
inline constexpr std::size_t Flags = 0x18;                     // u32
inline constexpr std::size_t Type = 0x1C;                      // u16
inline constexpr std::size_t Usability = 0x1E;                 // u32
inline constexpr std::size_t AppearanceCode = 0x22;            // 2 characters
inline constexpr std::size_t MinimumLevel = 0x24;              // u8
inline constexpr std::size_t MinimumScore1 = 0x26;             // u8
inline constexpr std::size_t MinimumScore1Extra = 0x28;        // u8
inline constexpr std::size_t KitUsability1 = 0x29;             // u8, bits 24..31 of GetKitUsability
inline constexpr std::size_t MinimumScore2 = 0x2A;             // u8
inline constexpr std::size_t KitUsability2 = 0x2B;             // u8, bits 16..23
inline constexpr std::size_t MinimumScore4 = 0x2C;             // u8
inline constexpr std::size_t KitUsability3 = 0x2D;             // u8, bits 8..15
inline constexpr std::size_t MinimumScore3 = 0x2E;             // u8
inline constexpr std::size_t KitUsability4 = 0x2F;             // u8, bits 0..7
inline constexpr std::size_t MinimumScore5 = 0x30;             // u8
inline constexpr std::size_t Byte31 = 0x31;                    // u8
inline constexpr std::size_t MinimumScore6 = 0x32;             // u8
inline constexpr std::size_t Price = 0x34;                     // u32
inline constexpr std::size_t MaxStack = 0x38;                  // u16
inline constexpr std::size_t IconName = 0x3A;                  // 8 characters
inline constexpr std::size_t IdentifyValue = 0x42;             // u16
inline constexpr std::size_t GroundPictureName = 0x44;         // 8 characters
inline constexpr std::size_t StackValue = 0x4C;                // u32
inline constexpr std::size_t DescriptionRef = 0x50;            // u32
inline constexpr std::size_t IdentifiedDescriptionRef = 0x54;  // u32
inline constexpr std::size_t SecondPictureName = 0x58;         // 8 characters
inline constexpr std::size_t SummaryValue = 0x60;              // u32
}  // namespace ItemHeaderField
static_assert(ItemHeaderField::SummaryValue + 4 <= ItemSpellLayout::HeaderSize);

// Instance flags.
inline constexpr std::uint32_t ItemIdentifiedFlag = 0x1;
inline constexpr std::uint32_t ItemFixedInSlotFlag = 0x8;
// The item file's flag of items that stay on a ground pile over a long span
// of time (and are moved out of a bag's store onto the pile then).
inline constexpr std::uint32_t ItemStaysOnPileFlag = 0x1;
// The item flag that GetAppearanceCategory's weapon look sets for slot 9.
inline constexpr std::uint32_t ItemOffHandLookFlag = 0x400;
// The creature slot of the off-hand (shield) look.
inline constexpr std::int16_t OffHandSlot = 9;

// How many sounds LoadSounds bound.
enum class ItemSoundKind : std::uint16_t { None = 0, One = 1, Two = 2 };

// The game hour of a game time in ticks (16 bits), as the expiry stamps count it.
[[nodiscard]] std::uint16_t ItemGameHour(std::uint32_t gameTicks);

class ItemInstance {
public:
    static constexpr std::uint16_t TypeCode = ItmFile::TypeCode;
    // Game hours of one relative expiry unit (SetExpiry with 1..255).
    static constexpr std::uint16_t ExpiryHoursPerUnit = 24;
    // Stamps below this are relative values; a stamp s expires from hour s - 255.
    static constexpr std::uint16_t ExpiryBase = 255;
    // The mix values of the weapon look when no ability gives them.
    static constexpr std::array<std::uint16_t, 3> DefaultMixValues{34, 33, 33};

    // ---- Construction and life (item_instance.cpp).
    // The empty item: no name, no file, charges 1, 1, 1, no expiry, flags 0.
    ItemInstance();
    // CopyConstruct.
    ItemInstance(const ItemInstance& other);
    // Assign.
    ItemInstance& operator=(const ItemInstance& other);
    // Lets the file and the sounds go.
    virtual ~ItemInstance();

    // Takes the other's charges (not normalised), expiry (through SetExpiry),
    // flags and name, applies the name rules (five random rules), binds the
    // file and marks the item identified when its identify value is 0. The
    // other's appearance code comes along when the name stays.
    void CopyConstruct(const ItemInstance& other);
    // Takes the other's name (bound, no name rules), charges, expiry stamp,
    // flags and appearance code as they are.
    void Assign(const ItemInstance& other);
    // A new item of the record or of the values: the charges, the name rules
    // (four random rules), the file bound, stack charges below 2 made 1,
    // the expiry through SetExpiry, the flags, identified when the identify
    // value is 0. Null when the name (given or after the rules) is empty.
    static std::unique_ptr<ItemInstance> ConstructFromRecord(const ItemRecord& record);
    static std::unique_ptr<ItemInstance> ConstructFromValues(const ResourceName& name, std::uint16_t expiry,
                                                             std::uint16_t charges0, std::uint16_t charges1,
                                                             std::uint16_t charges2, std::uint32_t flags);
    void ToRecord(ItemRecord& out) const;
    [[nodiscard]] ItemRecord ToRecord() const {
        ItemRecord record{};
        ToRecord(record);
        return record;
    }

    // Binds the item to the file of that name: the same name does nothing;
    // the empty name clears; any other name lets the bound file go and
    // demands the new one (held when keep is nonzero). The name is kept also
    // when no file of it can be had (the item is saved under it; every
    // accessor then answers its neutral value). A name that is no safe
    // resource name binds nothing.
    void SetResource(const ResourceName& name, std::uint32_t keep);
    // 0 and values from 256 are stored as they are; 1..255 are relative:
    // value x ExpiryHoursPerUnit + the game hour now + 255 (16 bits).
    void SetExpiry(std::uint16_t value);
    // Whether a nonzero stamp has passed at the game hour.
    [[nodiscard]] bool HasExpired(std::uint16_t gameHour) const;

    // Same name, expiry, three charges and flags.
    [[nodiscard]] bool Equals(const ItemInstance& other) const {
        return resourceName == other.resourceName && expiry == other.expiry &&
               charges[0] == other.charges[0] && charges[1] == other.charges[1] &&
               charges[2] == other.charges[2] && flags == other.flags;
    }
    [[nodiscard]] bool IsIdentified() const { return (flags & ItemIdentifiedFlag) != 0; }
    // True when the item file passed its header test when it was bound.
    [[nodiscard]] bool HasValidFile() const { return headerValid_; }

    // ---- Charges and stacks (item_instance.cpp).
    // For 0 <= ability < abilityCount: charges[1] for 1, charges[2] for 2,
    // charges[0] for any other; outside that range charges[0] for ability 0
    // of a stackable item, else 0.
    [[nodiscard]] std::uint16_t GetCharges(std::int32_t ability) const;
    // The same selection for writing; other writes are dropped.
    void SetCharges(std::int32_t ability, std::uint16_t value);
    // The ability's maximum charges (u16 at 34 of its record); 0 outside
    // 0..abilityCount - 1, for stackable items and without a valid file.
    [[nodiscard]] std::uint16_t GetMaxCharges(std::int32_t ability) const;
    [[nodiscard]] bool IsStackable() const { return GetMaxStack() >= 2; }
    // The units the item counts for: charges[0] (0 counted as 1) for a
    // stackable item, 1 for any other.
    [[nodiscard]] std::int32_t GetUnitCount() const;

    // ---- Header accessors (item_instance_header.cpp).
    [[nodiscard]] std::uint32_t GetNameRef() const;  // identified: 0x0C, else 0x08
    [[nodiscard]] ResourceName GetReplacementName() const;
    [[nodiscard]] std::uint32_t GetItemFlags() const;
    // The former name of GetItemFlags.
    [[nodiscard]] std::uint32_t GetResourceFlags() const { return GetItemFlags(); }
    [[nodiscard]] std::uint16_t GetItemType() const;
    [[nodiscard]] std::uint32_t GetUsability() const;
    // (first character << 8) + second; SetAppearanceCode writes both into
    // this instance's copy of the header.
    [[nodiscard]] std::uint16_t GetAppearanceCode() const;
    void SetAppearanceCode(std::uint16_t code);
    [[nodiscard]] std::uint8_t GetMinimumLevel() const;
    [[nodiscard]] std::uint8_t GetMinimumScore1() const;
    [[nodiscard]] std::uint8_t GetMinimumScore1Extra() const;
    // (0x29 << 24) | (0x2B << 16) | (0x2D << 8) | 0x2F.
    [[nodiscard]] std::uint32_t GetKitUsability() const;
    [[nodiscard]] std::uint8_t GetMinimumScore2() const;
    [[nodiscard]] std::uint8_t GetMinimumScore4() const;
    [[nodiscard]] std::uint8_t GetMinimumScore3() const;
    [[nodiscard]] std::uint8_t GetMinimumScore5() const;
    [[nodiscard]] std::uint8_t GetHeaderByte31() const;
    [[nodiscard]] std::uint8_t GetMinimumScore6() const;
    [[nodiscard]] std::uint32_t GetPrice() const;
    [[nodiscard]] std::uint16_t GetMaxStack() const;
    [[nodiscard]] ResourceName GetIconName() const;
    [[nodiscard]] std::uint16_t GetIdentifyValue() const;
    // The ground picture; a fixed default name when the field is empty.
    [[nodiscard]] ResourceName GetGroundPictureName() const;
    // The value at 0x4C times GetUnitCount() (clamped to 32 bits).
    [[nodiscard]] std::uint32_t GetStackTotal() const;
    // Identified and 0x54 not -1: 0x54, else 0x50; -1 for an empty name.
    [[nodiscard]] std::uint32_t GetDescriptionRef() const;
    [[nodiscard]] ResourceName GetSecondPictureName() const;
    // {type, flags, 0, value at 0x60}; `out` untouched without a valid file.
    void GetSummary(ItemSummary& out) const;

    // ---- Abilities and their effects (item_instance_abilities.cpp).
    // One demand of the bound file, so that a caller can read abilities
    // with GetAbility: 1 (pair it with ReleaseResource), 0 when nothing is bound.
    std::int32_t DemandResource() const;
    std::int32_t ReleaseResource() const;
    // The ability record, valid while the caller's demand lasts; null out of
    // range, for an ability of type 0 and without a valid file. Reports an
    // impossible state (and goes on) when the caller holds no demand.
    [[nodiscard]] const ItemAbility* GetAbility(std::int32_t index) const;
    // The same within a demand of its own: copies the record into `out`
    // (when not null); false where GetAbility answers null.
    [[nodiscard]] bool GetAbility(std::int32_t ability, ItemAbility* out) const;
    // Whether the ability's feature record lies within the item file.
    [[nodiscard]] bool HasAbilityFeature(std::int32_t ability, std::int32_t feature) const;
    // A new effect of the ability's feature record with the ability's group
    // keys and value, the item's name, source kind 2 and origin code 10; a
    // creature caster whose kit index is the first group key gets a save
    // bonus 2 lower. Null past the features, without a valid file or for an
    // opcode without a kind.
    [[nodiscard]] std::unique_ptr<Effect> CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                              AreaObject* caster) const;

    // ---- Equipping (item_instance_equip.cpp). Game thread.
    // Puts the item's look on the creature's animation and, unless
    // skipEffects, its equip effects on the creature.
    void Equip(Creature& creature, std::int16_t slot, bool skipEffects);
    // Puts on only the item's lasting equip effects (those of the
    // while-equipped timing) and its look: what a worn item gives the
    // creature it is read back on. The effects of another timing took hold
    // once, when the item was put on, and were saved with the creature.
    void PutOnWorn(Creature& creature, std::int16_t slot);
    // Takes the equip effects off (unless skipEffects) and resets the look
    // of the item's category.
    void Unequip(Creature& creature, std::int16_t slot, bool refreshNow, bool skipEffects);
    // The look category 0..4 of the item type and its appearance text (see
    // item_instance_equip.cpp); the creature (may be null) decides the
    // body look of type 2.
    std::int32_t GetAppearanceCategory(std::string& text, const Creature* creature) const;

    // ---- Sounds (item_instance_header.cpp).
    // Binds the two sound holders by the item type.
    void LoadSounds();

    // The item's name; changed only through SetResource (and the
    // constructors), so that it always names the bound file.
    const ResourceName& resourceName = name_;
    // The header's ability count, 0 without a valid file.
    std::uint16_t abilityCount = 0;
    // The charges of abilities 0..2; charges[0] is also the stack count.
    std::uint16_t charges[3] = {1, 1, 1};
    // 0 never expires; otherwise an absolute stamp (SetExpiry).
    std::uint16_t expiry = 0;
    // Instance flags: ItemIdentifiedFlag, ItemFixedInSlotFlag; other bits
    // are carried unchanged.
    std::uint32_t flags = 0;
    std::array<SoundRef, 2> sounds;
    ItemSoundKind soundKind = ItemSoundKind::None;

private:
    // The bound file, or null.
    ItmFile* BoundFile() const { return static_cast<ItmFile*>(file_.GetResource()); }
    // Copies the header of the bound file (when it passes its test).
    void ReadHeader();
    // The name rules over `name` (upper-cased first); `randomRules` is 5
    // for a copy and 4 for the other constructors.
    ResourceName ApplyNameRules(ResourceName name, std::int32_t randomRules);
    // The construction of the record and value constructors.
    void ConstructFrom(const ResourceName& name, std::uint16_t expiryValue, const std::uint16_t (&values)[3],
                       std::uint32_t flagsValue);
    void MarkIdentifiedByValue();

    template <typename Value>
    Value HeaderField(std::size_t offset, Value neutral) const;
    ResourceName HeaderName(std::size_t offset) const;

    ResourceName name_;
    ResourceRefCore file_{ItmFile::TypeCode, &IsOfResourceClass<ItmFile>};
    std::array<std::uint8_t, ItemSpellLayout::HeaderSize> header_{};
    bool headerValid_ = false;
    // Set by SetAppearanceCode: the code lives in header_ and stays with a copy.
    bool appearanceCodeSet_ = false;
};

}  // namespace wf
