/*
 * Builds, adds, limits, copies and serializes the statistics of a creature. The scalar fields are
 * driven by the ScalarFields table, unrolled at compile time for whole passes and walked at run
 * time for lookups by index and for the byte form. FillFromRecord and Reset start a pass: they
 * store the scalars, then ClearMembers empties the lists and takes a new rebuild serial, then the
 * level slots are filled. ClearMembers sets the entries of four effect lists aside instead of
 * deleting them, so that the next pass can take them back through TakeBackMatchEntry or
 * TakeSpareFileEffect. Add and ReadScalarBlock both end in ClampToLimits.
 */
#include "scriptable/creature_derived_stats.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

#include "creatures/creature_record.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "scriptable/creature_derived_stats_fields.h"

namespace wf {

namespace {

using derived_stats::Combine;
using derived_stats::FieldKind;
using derived_stats::From;
using derived_stats::ScalarField;
using derived_stats::ScalarFields;

// Rebuild serials: each thread counts its own under a tag of its own, so that
// a rebuild takes no locked step (a locked step would wait for the stores the
// rebuild has in flight).
std::atomic<std::uint64_t> lastThreadTag{0};
// The low 40 bits of a serial hold the thread's count and the bits above them its tag.
constexpr int SerialTagShift = 40;

// Tags start at 1, so the first serial of the first thread is 0x10000000001. The mask keeps the
// count out of the tag bits, where it would produce serials of another thread.
std::uint64_t NextRebuildSerial() {
    // Relaxed order is enough: the tag must be unique, but no other data is published with it. The
    // addition runs once per thread, at its first call.
    thread_local const std::uint64_t tag = (lastThreadTag.fetch_add(1, std::memory_order_relaxed) + 1)
                                           << SerialTagShift;
    thread_local std::uint64_t count = 0;
    return tag | (++count & ((std::uint64_t{1} << SerialTagShift) - 1));
}

constexpr std::uint32_t StateFlagsClampBit = 0x800;
// The mask includes the clamp bit itself, so clamping a second time changes nothing.
constexpr std::uint32_t StateFlagsKeptWhenClamped = 0xFC0;
constexpr std::uint32_t ResetKitWord = 0x4000;

}  // namespace

// Widens to 64 bits, with sign extension for the signed kinds, so that one arithmetic type holds
// the values of the four numeric kinds without loss. A Name field loads as 0; code that needs its
// bytes must handle that kind itself, as WriteScalarBlock does.
std::int64_t derived_stats::LoadScalarField(const CreatureScalarBlock& block, const ScalarField& field) {
    switch (field.kind) {
        case FieldKind::Signed16:
            return block.*field.signed16;
        case FieldKind::Unsigned16:
            return block.*field.unsigned16;
        case FieldKind::Signed32:
            return block.*field.signed32;
        case FieldKind::Unsigned32:
            return block.*field.unsigned32;
        case FieldKind::Name:
            break;
    }
    return 0;
}

// Keeps the low bits that fit the field and does not limit the value: 70000 in a 16-bit field
// becomes 4464, and 40000 in a signed one becomes -25536. A Name field is left alone.
void derived_stats::StoreScalarField(CreatureScalarBlock& block, const ScalarField& field,
                                     std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    switch (field.kind) {
        case FieldKind::Signed16:
            block.*field.signed16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
            break;
        case FieldKind::Unsigned16:
            block.*field.unsigned16 = static_cast<std::uint16_t>(bits);
            break;
        case FieldKind::Signed32:
            block.*field.signed32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
            break;
        case FieldKind::Unsigned32:
            block.*field.unsigned32 = static_cast<std::uint32_t>(bits);
            break;
        case FieldKind::Name:
            break;
    }
}

namespace {

using derived_stats::LoadScalarField;
using derived_stats::StoreScalarField;

void SetDefaultName(CreatureScalarBlock& block) {
    // Clearing first pads a short name with zeros and removes what a longer one left behind. A
    // name that fills the array has no terminator.
    block.resourceName.fill(0);
    std::memcpy(block.resourceName.data(), DefaultStatsResourceName,
                std::min(std::strlen(DefaultStatsResourceName), block.resourceName.size()));
}

// ---- The scalar operations of every pass (the rebuild from the record,
// the reset of the additive block, the sum and the clamps), unrolled over
// the field table at compile time: each field becomes a direct load and
// store of its member, instead of a walk of the table that decides each
// field's width, source and rule again for every creature at every pass.
template <std::size_t Position>
constexpr const ScalarField& FieldAt() {
    return ScalarFields[Position];
}

// The comma fold runs the body in table order. The position travels as a type, which lets the body
// use it as a template argument and in if constexpr.
template <typename Body, std::size_t... Positions>
void ForEachFieldAt(std::index_sequence<Positions...> /*positions*/, const Body& body) {
    (body(std::integral_constant<std::size_t, Positions>{}), ...);
}

template <typename Body>
void ForEachField(const Body& body) {
    ForEachFieldAt(std::make_index_sequence<derived_stats::ScalarFieldCount>{}, body);
}

// LoadScalarField of one field known at compile time.
template <std::size_t Position>
std::int64_t LoadField(const CreatureScalarBlock& block) {
    constexpr const ScalarField& field = FieldAt<Position>();
    if constexpr (field.kind == FieldKind::Signed16) {
        return block.*field.signed16;
    } else if constexpr (field.kind == FieldKind::Unsigned16) {
        return block.*field.unsigned16;
    } else if constexpr (field.kind == FieldKind::Signed32) {
        return block.*field.signed32;
    } else if constexpr (field.kind == FieldKind::Unsigned32) {
        return block.*field.unsigned32;
    } else {
        return 0;
    }
}

// StoreScalarField of one field known at compile time: the low bits of the
// value that the field's width holds.
template <std::size_t Position>
void StoreField(CreatureScalarBlock& block, std::int64_t value) {
    constexpr const ScalarField& field = FieldAt<Position>();
    const auto bits = static_cast<std::uint64_t>(value);
    if constexpr (field.kind == FieldKind::Signed16) {
        block.*field.signed16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    } else if constexpr (field.kind == FieldKind::Unsigned16) {
        block.*field.unsigned16 = static_cast<std::uint16_t>(bits);
    } else if constexpr (field.kind == FieldKind::Signed32) {
        block.*field.signed32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    } else if constexpr (field.kind == FieldKind::Unsigned32) {
        block.*field.unsigned32 = static_cast<std::uint32_t>(bits);
    }
}

// A little-endian value of `Width` bytes of the record at `Offset`.
template <std::size_t Offset, std::size_t Width>
std::uint32_t RecordValueAt(const CreatureRecord& record) {
    // A table entry that points past the end of the record fails the build instead of reading
    // beyond it.
    static_assert(Offset + Width <= sizeof(CreatureRecord));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    std::uint32_t value = 0;
    // Starts at the highest byte, so the result does not depend on the byte order of the machine:
    // bytes 34 12 (hex) give 0x1234.
    for (std::size_t i = Width; i > 0; --i) {
        value = value << 8 | bytes[Offset + i - 1];
    }
    return value;
}

// What FillFromRecord stores in one field known at compile time.
template <std::size_t Position>
std::int64_t FieldFromRecord(const CreatureRecord& record) {
    constexpr const ScalarField& field = FieldAt<Position>();
    // The table's source is a record offset for the record kinds but the value itself for
    // Constant, where it can be negative. The branches that read the record are the ones that use
    // this offset.
    constexpr auto source = static_cast<std::size_t>(field.source < 0 ? 0 : field.source);
    if constexpr (field.from == From::RecordByte) {
        return RecordValueAt<source, 1>(record);
    } else if constexpr (field.from == From::RecordSignedByte) {
        // The cast restores the sign: a byte of 0xFF becomes -1.
        return static_cast<std::int8_t>(RecordValueAt<source, 1>(record));
    } else if constexpr (field.from == From::RecordUnsigned16) {
        return RecordValueAt<source, 2>(record);
    } else if constexpr (field.from == From::RecordUnsigned32) {
        return RecordValueAt<source, 4>(record);
    } else if constexpr (field.from == From::Constant) {
        return field.source;
    } else if constexpr (field.from == From::KitWords) {
        // The word at 572 becomes the upper half and the word at 574 the lower: 1 and 2 give
        // 0x00010002. Reading the four bytes as one little-endian value would swap the halves.
        return static_cast<std::int64_t>(RecordValueAt<572, 2>(record) << 16 | RecordValueAt<574, 2>(record));
    } else if constexpr (field.from == From::RuleSetDefault) {
        return RuleSetStat147;
    } else {
        return 0;
    }
}

// The scalar part of a Reset block: every field 0 but these.
constexpr CreatureScalarBlock MakeResetScalars() {
    CreatureScalarBlock block{};
    block.stat152 = ResetKitWord;
    block.stat172 = -1;
    block.stat173 = -1;
    // A plain loop instead of the memcpy of SetDefaultName, because this must run at compile time.
    // It stops at the terminator or at the end of the array, whichever comes first.
    for (std::size_t i = 0; i < block.resourceName.size() && DefaultStatsResourceName[i] != '\0'; ++i) {
        block.resourceName[i] = static_cast<std::uint8_t>(DefaultStatsResourceName[i]);
    }
    return block;
}
// Prepared once at compile time, so a reset of the scalars is a single block copy.
constexpr CreatureScalarBlock ResetScalars = MakeResetScalars();
// ---- End of the unrolled scalar operations.

}  // namespace

void ClearLevelFlags(std::array<std::int32_t, PowerLevelCount>& flags) {
    flags.fill(0);
}

void CopyLevelFlags(std::array<std::int32_t, PowerLevelCount>& flags,
                    const std::array<std::int32_t, PowerLevelCount>& source) {
    flags = source;
}

void ClearLevelCharges(std::array<PowerLevelCharge, PowerLevelCount>& charges) {
    charges.fill(PowerLevelCharge{});
}

void CopyLevelCharges(std::array<PowerLevelCharge, PowerLevelCount>& charges,
                      const std::array<PowerLevelCharge, PowerLevelCount>& source) {
    charges = source;
}

CreatureDerivedStats::CreatureDerivedStats() {
    Reset();
}

// Either source table may be null; its slots then become blank ones numbered from 1.
CreatureDerivedStats::CreatureDerivedStats(const CreatureRecord& record,
                                           const NineLevelSlotSources* nineLevel,
                                           const SevenLevelSlotSources* sevenLevel) {
    FillFromRecord(record, nineLevel, sevenLevel);
}

// Starts from a zeroed scalar base, which Assign then overwrites along with the lists.
CreatureDerivedStats::CreatureDerivedStats(const CreatureDerivedStats& other) : CreatureScalarBlock() {
    Assign(other);
}

CreatureDerivedStats& CreatureDerivedStats::operator=(const CreatureDerivedStats& other) {
    Assign(other);
    return *this;
}

CreatureDerivedStats::~CreatureDerivedStats() = default;

// Stores the record's values without applying the limits; those come in with ClampToLimits. The
// name needs its own step because StoreField does nothing for a Name field.
void CreatureDerivedStats::FillFromRecord(const CreatureRecord& record, const NineLevelSlotSources* nineLevel,
                                          const SevenLevelSlotSources* sevenLevel) {
    ForEachField([&](auto position) {
        constexpr std::size_t Position = decltype(position)::value;
        StoreField<Position>(*this, FieldFromRecord<Position>(record));
    });
    SetDefaultName(*this);
    ClearMembers();
    FillLevelSlots(nineLevel, sevenLevel);
}

void CreatureDerivedStats::Reset() {
    ResetScalarPart();
    ClearMembers();
    FillLevelSlots(nullptr, nullptr);
}

// Leaves the lists, the level slots and the rebuild serials as they are, so it does not count as a
// rebuild.
void CreatureDerivedStats::ResetScalarPart() {
    static_cast<CreatureScalarBlock&>(*this) = ResetScalars;
}

// Empties the lists for a new pass and moves the rebuild serial on. A list added to the class
// needs a line here and another in Assign, or its entries would survive a rebuild or be missing
// from copies.
void CreatureDerivedStats::ClearMembers() {
    searchBlock = 0;
    projectileTypes.RemoveAll();
    for (EffectList* list : {&blockedEffectsA, &blockedEffectsB}) {
        // Those set aside at the last rebuild and not listed again since.
        while (spareMatchEntries_.GetCount() < MostSpareMatchEntries) {
            // Ownership moves from the list to the spare list. This has to come before
            // SetAsideAll, while what is set aside is still the remainder of the previous pass.
            std::unique_ptr<Effect> entry = list->TakeSetAsideHead();
            if (entry == nullptr) {
                break;
            }
            spareMatchEntries_.AddTail(std::move(entry));
        }
        MatchEntryRecords* records = MatchRecordsOf(*list);
        list->SetAsideAll();
        // The entries listed in the pass just ended become the ones to search in the next.
        // Swapping reuses the storage of both containers, and the older records, now under listed,
        // are dropped.
        std::swap(records->setAside, records->listed);
        records->listed.clear();
        records->nextSetAside = 0;
        // Read again after SetAsideAll, so that any change it makes to the count does not cause
        // MatchRecordsOf to discard the records just swapped.
        records->emptiedCount = list->GetEmptiedCount();
    }
    targetFilters.DeleteAll();
    ClearLevelFlags(blockedLevelsA);
    flaggedEntries.DeleteAll();
    specifierValuesA.DeleteAll();
    specifierValuesB.DeleteAll();
    namedValuesA.DeleteAll();
    keyedValuesA.DeleteAll();
    namedValuesB.DeleteAll();
    keyedValuesB.DeleteAll();
    blockedValues.RemoveAll();
    ClearLevelFlags(blockedLevelsB);
    ClearLevelCharges(levelChargesA);
    ClearLevelCharges(levelChargesB);
    for (GroupKeyList* list : {&blockedGroupsA, &blockedGroupsB, &blockedGroupsC, &blockedGroupsD}) {
        list->RemoveAll();
    }
    namedValuesC.DeleteAll();
    keyedValuesC.DeleteAll();
    namedEntriesA.DeleteAll();
    namedEntriesB.DeleteAll();
    for (KeyPairList* list : {&keyPairsA, &keyPairsB, &keyPairsC, &keyPairsD}) {
        list->DeleteAll();
    }
    triggeredEffectsA.DeleteAll();
    ownedObjects.DeleteAll();
    ClearLevelCharges(levelChargesC);
    triggeredEffectsB.DeleteAll();
    colorOverrides.DeleteAll();
    colorEffects.DeleteAll();
    actionBarFlags.fill(0);
    extraFlags.fill(0);
    for (EffectList* list : {&effectFileEffectsA, &effectFileEffectsB}) {
        // Those set aside at the last rebuild and not listed again since.
        while (spareFileEffects_.GetCount() < MostSpareFileEffects) {
            std::unique_ptr<Effect> effect = list->TakeSetAsideHead();
            if (effect == nullptr) {
                break;
            }
            spareFileEffects_.AddTail(std::move(effect));
        }
        // As with the match entries, the effects of the pass just ended wait on their list, and
        // those not used again by the next clearing move to the spares.
        list->SetAsideAll();
    }
    specifierValuesC.DeleteAll();
    // The current serial must be saved before the new one is taken; in the other order both fields
    // would hold the new serial.
    previousRebuildSerial_ = rebuildSerial_;
    rebuildSerial_ = NextRebuildSerial();
}

// Tells the two match lists apart by address, so it returns null for any other list, including a
// copy of one of them. It also brings the records up to date with the list before handing them
// out.
CreatureDerivedStats::MatchEntryRecords* CreatureDerivedStats::MatchRecordsOf(const EffectList& list) {
    MatchEntryRecords* records = nullptr;
    if (&list == &blockedEffectsA) {
        records = &matchEntryRecords_[0];
    } else if (&list == &blockedEffectsB) {
        records = &matchEntryRecords_[1];
    } else {
        return nullptr;
    }
    // A list emptied whole has deleted the entries the records name.
    if (records->emptiedCount != list.GetEmptiedCount()) {
        // Both sets hold plain pointers to entries the list owned, so they must be forgotten
        // together once those entries are gone.
        records->listed.clear();
        records->setAside.clear();
        records->nextSetAside = 0;
        records->emptiedCount = list.GetEmptiedCount();
    }
    return records;
}

// Returns a set-aside entry with the same key to its list, or null when there is none. The search
// does not go back: after the first and third of three entries are taken, a request for the second
// finds nothing in this pass.
Effect* CreatureDerivedStats::TakeBackMatchEntry(EffectList& list, const MatchEntryKey& key) {
    MatchEntryRecords* records = MatchRecordsOf(list);
    if (records == nullptr) {
        return nullptr;
    }
    // The kinds list their entries in the same order at every pass: the
    // search starts after the last entry taken back.
    for (std::size_t index = records->nextSetAside; index < records->setAside.size(); ++index) {
        const ListedMatchEntry& setAside = records->setAside[index];
        if (!(setAside.key == key)) {
            continue;
        }
        Effect* entry = list.TakeBackSetAside(setAside.entry);
        // The search position has not moved yet, so a failed take leaves the records as they were.
        if (entry == nullptr) {
            return nullptr;
        }
        records->nextSetAside = index + 1;
        // Recorded as listed again, so that the next pass can find it once more.
        records->listed.push_back(setAside);
        return entry;
    }
    return nullptr;
}

// Records an entry newly added to a match list. Without this note TakeBackMatchEntry could not
// find the entry at the next pass. The pointer does not own the entry, and lists that keep no
// records are ignored.
void CreatureDerivedStats::NoteMatchEntry(EffectList& list, const MatchEntryKey& key, const Effect* entry) {
    MatchEntryRecords* records = MatchRecordsOf(list);
    if (records != nullptr && entry != nullptr) {
        records->listed.push_back(ListedMatchEntry{entry, key});
    }
}

// Ownership passes to the caller. The opcode is the one thing compared, so the effect still
// carries the other values of its earlier use.
std::unique_ptr<Effect> CreatureDerivedStats::TakeSpareFileEffect(std::uint32_t opcode) {
    // The kept effects go round once: those of other opcodes go back behind.
    for (std::size_t tries = spareFileEffects_.GetCount(); tries > 0; --tries) {
        std::unique_ptr<Effect> effect = spareFileEffects_.TakeHead();
        if (effect == nullptr) {
            return nullptr;
        }
        if (effect->GetOpcode() == opcode) {
            return effect;
        }
        spareFileEffects_.AddTail(std::move(effect));
    }
    return nullptr;
}

void CreatureDerivedStats::FillLevelSlots(const NineLevelSlotSources* nineLevel,
                                          const SevenLevelSlotSources* sevenLevel) {
    auto fill = [](auto& slots, const auto* sources) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const LevelSlotRecord* source = sources != nullptr ? (*sources)[i] : nullptr;
            if (source != nullptr) {
                slots[i] = *source;
            } else {
                slots[i] = LevelSlotRecord{};
                // A blank slot still carries its level, counted from 1: index 0 gets level 1. This
                // applies when the whole table is null and also when just one of its entries is.
                slots[i].level = static_cast<std::uint16_t>(i + 1);
            }
        }
    };
    fill(nineLevelSlots, nineLevel);
    fill(sevenLevelSlots, sevenLevel);
}

// Copies the scalars, the lists and the level slots. The spare effects and the match records stay
// with their own object, since they refer to entries that it owns.
void CreatureDerivedStats::Assign(const CreatureDerivedStats& other) {
    // Assigning an object to itself returns before the serials change.
    if (&other == this) {
        return;
    }
    static_cast<CreatureScalarBlock&>(*this) = other;
    searchBlock = other.searchBlock;
    projectileTypes.CopyFrom(other.projectileTypes);
    blockedEffectsA.CopyFrom(other.blockedEffectsA);
    targetFilters.CopyFrom(other.targetFilters);
    CopyLevelFlags(blockedLevelsA, other.blockedLevelsA);
    flaggedEntries.CopyFrom(other.flaggedEntries);
    specifierValuesA.CopyFrom(other.specifierValuesA);
    specifierValuesB.CopyFrom(other.specifierValuesB);
    namedValuesA.CopyFrom(other.namedValuesA);
    keyedValuesA.CopyFrom(other.keyedValuesA);
    namedValuesB.CopyFrom(other.namedValuesB);
    keyedValuesB.CopyFrom(other.keyedValuesB);
    blockedValues.CopyFrom(other.blockedValues);
    blockedEffectsB.CopyFrom(other.blockedEffectsB);
    CopyLevelFlags(blockedLevelsB, other.blockedLevelsB);
    CopyLevelCharges(levelChargesA, other.levelChargesA);
    CopyLevelCharges(levelChargesB, other.levelChargesB);
    blockedGroupsA.CopyFrom(other.blockedGroupsA);
    blockedGroupsB.CopyFrom(other.blockedGroupsB);
    blockedGroupsC.CopyFrom(other.blockedGroupsC);
    blockedGroupsD.CopyFrom(other.blockedGroupsD);
    namedValuesC.CopyFrom(other.namedValuesC);
    keyedValuesC.CopyFrom(other.keyedValuesC);
    namedEntriesA.CopyFrom(other.namedEntriesA);
    namedEntriesB.CopyFrom(other.namedEntriesB);
    keyPairsA.CopyFrom(other.keyPairsA);
    keyPairsB.CopyFrom(other.keyPairsB);
    keyPairsC.CopyFrom(other.keyPairsC);
    keyPairsD.CopyFrom(other.keyPairsD);
    triggeredEffectsA.CopyFrom(other.triggeredEffectsA);
    ownedObjects.CopyFrom(other.ownedObjects);
    CopyLevelCharges(levelChargesC, other.levelChargesC);
    triggeredEffectsB.CopyFrom(other.triggeredEffectsB);
    colorOverrides.CopyFrom(other.colorOverrides);
    colorEffects.CopyFrom(other.colorEffects);
    nineLevelSlots = other.nineLevelSlots;
    sevenLevelSlots = other.sevenLevelSlots;
    actionBarFlags = other.actionBarFlags;
    extraFlags = other.extraFlags;
    effectFileEffectsA.CopyFrom(other.effectFileEffectsA);
    effectFileEffectsB.CopyFrom(other.effectFileEffectsB);
    specifierValuesC.CopyFrom(other.specifierValuesC);
    // What the kinds listed here before is gone.
    previousRebuildSerial_ = 0;
    // Takes a serial of its own instead of the other's, because this object's lists have new
    // contents. The 0 stored above stands for no earlier pass, as thread tags start at 1.
    rebuildSerial_ = NextRebuildSerial();
}

// Adds the scalar fields of another block according to their combine rule: Sum adds, Union joins
// bits (5 and 3 give 7), and fields with another rule keep their value. The lists are not merged.
// Limits apply once at the end, to the values as stored in their fields.
void CreatureDerivedStats::Add(const CreatureDerivedStats& other) {
    ForEachField([&](auto position) {
        constexpr std::size_t Position = decltype(position)::value;
        constexpr Combine combine = FieldAt<Position>().combine;
        if constexpr (combine == Combine::Sum) {
            StoreField<Position>(*this, LoadField<Position>(*this) + LoadField<Position>(other));
        } else if constexpr (combine == Combine::Union) {
            StoreField<Position>(*this, LoadField<Position>(*this) | LoadField<Position>(other));
        }
    });
    ClampToLimits();
}

void CreatureDerivedStats::ClampToLimits() {
    // With the clamp bit set, just bits 6 to 11 survive: 0x843 becomes 0x840.
    if ((stateFlags & StateFlagsClampBit) != 0) {
        stateFlags &= StateFlagsKeptWhenClamped;
    }
    ForEachField([&](auto position) {
        constexpr std::size_t Position = decltype(position)::value;
        constexpr const ScalarField& field = FieldAt<Position>();
        // Decided at compile time, so fields without limits add no work to the pass.
        if constexpr (field.limits.clamped) {
            StoreField<Position>(*this,
                                 std::clamp(LoadField<Position>(*this), field.limits.low, field.limits.high));
        }
    });
}

// The lower bound is tested first, so it wins for a value below it even if the bounds are crossed.
std::int32_t CreatureDerivedStats::ClampValue(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

// Indexes start at 1 and go through StatPositions, because the index of a statistic is not its
// position in the table. An index outside the range reads as 0, which a caller cannot tell from a
// stored 0.
std::int32_t CreatureDerivedStats::GetStatByIndex(std::int16_t index) const {
    if (index < 1 || index > derived_stats::HighestStatIndex) {
        return 0;
    }
    const ScalarField& field = ScalarFields[derived_stats::StatPositions[static_cast<std::size_t>(index)]];
    // Keeps the 32-bit pattern: an unsigned field holding 0xFFFFFFFF comes back as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadScalarField(*this, field)));
}

// The skill numbers do not follow the order of the stat fields (1 reads stat179, 2 reads stat176),
// so the mapping is spelled out. An unknown skill gives 0.
std::int32_t CreatureDerivedStats::GetSkillBonus(int skill) const {
    switch (skill) {
        case 1:
            return stat179;
        case 2:
            return stat176;
        case 3:
            return stat178;
        case 4:
            return stat177;
        case 5:
            return stat180;
        case 6:
            return stat181;
        case 7:
            return stat182;
        default:
            return 0;
    }
}

std::vector<std::uint8_t> CreatureDerivedStats::CopyScalarBlock() const {
    // The vector starts out zeroed, so bytes that no field covers are 0 in the copy.
    std::vector<std::uint8_t> bytes(CreatureScalarBlockSize);
    WriteScalarBlock(std::span<std::uint8_t, CreatureScalarBlockSize>(bytes.data(), CreatureScalarBlockSize));
    return bytes;
}

// Places the fields at their table offsets, low byte first whatever the machine: -2 in a 16-bit
// field is written as FE FF. Bytes between fields are not touched, so the caller must prepare the
// buffer if they matter.
void CreatureDerivedStats::WriteScalarBlock(std::span<std::uint8_t, CreatureScalarBlockSize> out) const {
    for (const ScalarField& field : ScalarFields) {
        std::uint8_t* at = out.data() + field.offset;
        if (field.kind == FieldKind::Name) {
            std::memcpy(at, resourceName.data(), resourceName.size());
            continue;
        }
        const auto value = static_cast<std::uint64_t>(LoadScalarField(*this, field));
        for (std::size_t i = 0; i < field.Width(); ++i) {
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
}

// The inverse of WriteScalarBlock for the scalars; lists, level slots and serials keep their
// state. The size is checked before anything is stored, so a refused block changes nothing.
bool CreatureDerivedStats::ReadScalarBlock(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != CreatureScalarBlockSize) {
        ReportWarning(__LINE__, __FILE__, "CreatureDerivedStats::ReadScalarBlock",
                      "a scalar block is 636 bytes: the statistics stay as they are");
        return false;
    }
    for (const ScalarField& field : ScalarFields) {
        const std::uint8_t* at = bytes.data() + field.offset;
        if (field.kind == FieldKind::Name) {
            std::memcpy(resourceName.data(), at, resourceName.size());
            continue;
        }
        std::uint64_t value = 0;
        for (std::size_t i = field.Width(); i > 0; --i) {
            value = value << 8 | at[i - 1];
        }
        // The value was assembled without a sign; narrowing it to the field's type brings the sign
        // back, so FE FF becomes 0xFFFE and then -2 in a signed field.
        StoreScalarField(*this, field, static_cast<std::int64_t>(value));
    }
    // A peer's values obey the same limits as our own.
    ClampToLimits();
    return true;
}

// The first entry for the index wins. 0xFF means there is no override, so an entry that stores
// 0xFF reads the same as none.
std::uint8_t CreatureDerivedStats::FindColorOverride(std::uint8_t colourIndex) const {
    for (const ColorOverride& entry : colorOverrides.GetEntries()) {
        if (entry.colourIndex == colourIndex) {
            return entry.colourValue;
        }
    }
    return 0xFF;
}

}  // namespace wf
