#pragma once
// The lists kept behind the scalar block of a creature's derived statistics:
// values and group keys, object filters, flagged entries, specifier values,
// named and keyed values, named entries and key pairs. Every list keeps its
// order of insertion; the owning ones free their entries, and copies are
// deep (an attached object is cloned).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "scripts/object_specifier.h"

namespace wf {

// An 8-character resource name as 8 raw bytes, NUL-padded, no terminator;
// compared byte by byte, letter case counting.
using EightByteName = std::array<std::uint8_t, 8>;
// The first 8 bytes of the text, NUL-padded.
EightByteName MakeEightByteName(std::string_view text);

// A list of 32-bit values stored as they are.
class ValueList {
public:
    void AddTail(std::uint32_t value) { values_.push_back(value); }
    [[nodiscard]] bool Contains(std::uint32_t value) const;
    std::size_t GetCount() const { return values_.size(); }
    const std::vector<std::uint32_t>& GetValues() const { return values_; }
    void RemoveAll() { values_.clear(); }
    void CopyFrom(const ValueList& source) { values_ = source.values_; }

private:
    std::vector<std::uint32_t> values_;
};

// Effect group keys.
class GroupKeyList : public ValueList {};

// A list that owns its records; CopyFrom gives each record a copy of its own.
// A record may also be kept by its maker (AddKept): an effect that adds the
// same entry at every pass builds it once and hands it again, so that a warm
// pass allocates nothing; the list then shares it until DeleteAll.
template <typename Record>
class OwnedRecordList {
public:
    OwnedRecordList() = default;
    OwnedRecordList(const OwnedRecordList&) = delete;
    OwnedRecordList& operator=(const OwnedRecordList&) = delete;

    void AddTail(std::unique_ptr<Record> record) {
        if (record != nullptr) {
            records_.push_back(std::move(record));
        }
    }
    void AddTail(const Record& record) { records_.push_back(std::make_shared<Record>(record)); }
    void AddKept(const std::shared_ptr<Record>& record) {
        if (record != nullptr) {
            records_.push_back(record);
        }
    }
    std::size_t GetCount() const { return records_.size(); }
    const std::vector<std::shared_ptr<Record>>& GetRecords() const { return records_; }
    void DeleteAll() { records_.clear(); }
    void CopyFrom(const OwnedRecordList& source) {
        if (&source == this) {
            return;
        }
        DeleteAll();
        records_.reserve(source.records_.size());
        for (const std::shared_ptr<Record>& record : source.records_) {
            records_.push_back(std::make_shared<Record>(*record));
        }
    }

private:
    std::vector<std::shared_ptr<Record>> records_;
};

// Filters: a searcher whose identity matches one cannot find the creature.
class ObjectSpecifierList : public OwnedRecordList<ObjectSpecifier> {
public:
    // True when the identity passes one of the filters.
    [[nodiscard]] bool AnyMatches(const ObjectSpecifier& identity) const;
};

// 14 bytes on the wire, little-endian: flags, mask and value (u32 each at
// 0, 4, 8), then the id (u16 at 12).
struct FlaggedEntry {
    std::uint16_t id = 0;  // 0 any
    std::uint32_t flags = 0;
    std::uint32_t mask = 0;
    std::uint32_t value = 0;

    static constexpr std::size_t WireSize = 14;
    // The flag bits a mask can hold the entry's flags to.
    static constexpr std::uint32_t ComparedBits = 0x2 | 0x10 | 0x40 | 0x100 | 0x200;

    // Called on a query: whether the entry accepts it (its id 0 or the
    // query's, the masked bits equal, its value at least the query's).
    [[nodiscard]] bool Matches(const FlaggedEntry& entry) const;
    friend bool operator==(const FlaggedEntry&, const FlaggedEntry&) = default;
};

class FlaggedEntryList : public OwnedRecordList<FlaggedEntry> {
public:
    // count x 14 bytes in list order; empty for an empty list.
    [[nodiscard]] std::vector<std::uint8_t> PackToArray() const;
    // Appends one entry per whole 14 bytes. A partial tail is reported and
    // dropped; false then.
    bool UnpackFromArray(std::span<const std::uint8_t> bytes);
    [[nodiscard]] bool AnyMatches(const FlaggedEntry& query) const;
};

struct SpecifierValue {
    ObjectSpecifier specifier;
    std::int32_t value = 0;
};

class SpecifierValueList : public OwnedRecordList<SpecifierValue> {
public:
    // The value of the first entry whose filter the specifier passes; 0 none.
    [[nodiscard]] std::int32_t FindValue(const ObjectSpecifier& specifier) const;
};

// An object a named or keyed value carries; copied by cloning.
class AttachedObject {
public:
    virtual ~AttachedObject() = default;
    [[nodiscard]] virtual std::unique_ptr<AttachedObject> Clone() const = 0;
};

// A value with an optional attached object of its own.
struct AttachedValue {
    AttachedValue() = default;
    AttachedValue(const AttachedValue& other);
    AttachedValue& operator=(const AttachedValue& other);
    AttachedValue(AttachedValue&&) noexcept = default;
    AttachedValue& operator=(AttachedValue&&) noexcept = default;
    ~AttachedValue();

    std::int32_t value = 0;
    std::unique_ptr<AttachedObject> attachedObject;
};

struct NamedValue : AttachedValue {
    EightByteName name{};
};

struct KeyedValue : AttachedValue {
    std::int32_t key = 0;
};

class NamedValueList : public OwnedRecordList<NamedValue> {
public:
    // For the first entry of the name: its value and a clone of its object
    // (the caller's), true. None: -1, null, false.
    bool FindByName(const EightByteName& name, std::int32_t& value,
                    std::unique_ptr<AttachedObject>& object) const;
};

class KeyedValueList : public OwnedRecordList<KeyedValue> {
public:
    bool FindByKey(std::int32_t key, std::int32_t& value, std::unique_ptr<AttachedObject>& object) const;
};

struct NamedEntry {
    EightByteName name{};
    std::int32_t value = -1;  // -1 none
};

class NamedEntryList : public OwnedRecordList<NamedEntry> {
public:
    [[nodiscard]] bool ContainsName(const EightByteName& name) const;
    // The first entry of the name, or null.
    const NamedEntry* FindByName(const EightByteName& name) const;
};

struct KeyPair {
    std::int32_t key = 0;
    std::int32_t value = 0;
};

class KeyPairList : public OwnedRecordList<KeyPair> {
public:
    [[nodiscard]] bool ContainsKey(std::int32_t key) const;
};

}  // namespace wf
