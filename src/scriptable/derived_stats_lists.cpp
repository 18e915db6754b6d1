/*
 * Answers lookups over lists of records by linear scan from the oldest entry, so among duplicates
 * the earliest one decides. The searches read through the base list's GetRecords and leave the
 * list unchanged; only UnpackFromArray adds to one. Flagged entries also travel as a byte array,
 * whose writer and reader must agree on field order and width. Values with an attached object are
 * handed out as clones, so a caller's result stays independent of the list.
 */
#include "scriptable/derived_stats_lists.h"

#include <algorithm>

#include "engine/byte_reader.h"
#include "engine/diagnostics.h"

namespace wf {

// The array starts zeroed, so "fire" becomes four characters and four zero bytes. Longer texts are
// cut, which makes two names with the same first eight characters equal. Case is kept, so lookups
// need the same case as the stored name.
EightByteName MakeEightByteName(std::string_view text) {
    EightByteName name{};
    std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
    return name;
}

bool ValueList::Contains(std::uint32_t value) const {
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

bool ObjectSpecifierList::AnyMatches(const ObjectSpecifier& identity) const {
    return std::any_of(GetRecords().begin(), GetRecords().end(),
                       [&](const std::shared_ptr<ObjectSpecifier>& filter) {
                           return identity.Match(*filter, false, false, false);
                       });
}

bool FlaggedEntry::Matches(const FlaggedEntry& entry) const {
    // Bits outside ComparedBits are ignored even when the entry's mask sets them: a mask of 0x3
    // compares only 0x2, so flags 0x1 and 0x0 still agree. A mask of 0 compares no flags at all.
    const std::uint32_t compared = entry.mask & ComparedBits;
    return (entry.id == 0 || entry.id == id) && ((entry.flags ^ flags) & compared) == 0 &&
           entry.value >= value;
}

std::vector<std::uint8_t> FlaggedEntryList::PackToArray() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(GetCount() * FlaggedEntry::WireSize);
    // Shifting out the low byte first fixes the byte order whatever the host's: 0x0102 with width
    // 2 gives 02 01.
    auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    for (const std::shared_ptr<FlaggedEntry>& entry : GetRecords()) {
        put(entry->flags, 4);
        put(entry->mask, 4);
        put(entry->value, 4);
        put(entry->id, 2);
    }
    return bytes;
}

bool FlaggedEntryList::UnpackFromArray(std::span<const std::uint8_t> bytes) {
    // With 30 bytes, two entries are appended, two bytes are left over and the result is false.
    // False therefore doesn't mean the list is unchanged, and entries present before the call
    // stay.
    const bool whole = bytes.size() % FlaggedEntry::WireSize == 0;
    if (!whole) {
        ReportAssertion(__LINE__, __FILE__, "FlaggedEntryList::UnpackFromArray",
                        "the array is not a whole number of entries: the tail is dropped");
    }
    ByteReader reader(bytes);
    for (std::size_t left = bytes.size() / FlaggedEntry::WireSize; left > 0; --left) {
        auto entry = std::make_unique<FlaggedEntry>();
        if (!reader.ReadU32(entry->flags) || !reader.ReadU32(entry->mask) || !reader.ReadU32(entry->value) ||
            !reader.ReadU16(entry->id)) {
            return false;
        }
        AddTail(std::move(entry));
    }
    return whole;
}

bool FlaggedEntryList::AnyMatches(const FlaggedEntry& query) const {
    return std::any_of(GetRecords().begin(), GetRecords().end(),
                       [&](const std::shared_ptr<FlaggedEntry>& entry) { return query.Matches(*entry); });
}

// A result of 0 can also be a stored value, so it doesn't prove that nothing matched.
std::int32_t SpecifierValueList::FindValue(const ObjectSpecifier& specifier) const {
    for (const std::shared_ptr<SpecifierValue>& entry : GetRecords()) {
        if (specifier.Match(entry->specifier, false, false, false)) {
            return entry->value;
        }
    }
    return 0;
}

// The unique_ptr member rules out a default copy. OwnedRecordList relies on this one when it
// copies named and keyed values.
AttachedValue::AttachedValue(const AttachedValue& other)
    : value(other.value),
      attachedObject(other.attachedObject != nullptr ? other.attachedObject->Clone() : nullptr) {}

AttachedValue& AttachedValue::operator=(const AttachedValue& other) {
    if (&other != this) {
        value = other.value;
        attachedObject = other.attachedObject != nullptr ? other.attachedObject->Clone() : nullptr;
    }
    return *this;
}

AttachedValue::~AttachedValue() = default;

namespace {

// Both outputs are overwritten on either path, and whatever object the caller passed in is
// released. Since -1 may also be a stored value, only the return value tells a miss from a hit.
template <typename Entry, typename Test>
bool FindAttached(const std::vector<std::shared_ptr<Entry>>& entries, Test test, std::int32_t& value,
                  std::unique_ptr<AttachedObject>& object) {
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (test(*entry)) {
            value = entry->value;
            object = entry->attachedObject != nullptr ? entry->attachedObject->Clone() : nullptr;
            return true;
        }
    }
    value = -1;
    object.reset();
    return false;
}

}  // namespace

bool NamedValueList::FindByName(const EightByteName& name, std::int32_t& value,
                                std::unique_ptr<AttachedObject>& object) const {
    return FindAttached(
        GetRecords(), [&](const NamedValue& entry) { return entry.name == name; }, value, object);
}

bool KeyedValueList::FindByKey(std::int32_t key, std::int32_t& value,
                               std::unique_ptr<AttachedObject>& object) const {
    return FindAttached(
        GetRecords(), [&](const KeyedValue& entry) { return entry.key == key; }, value, object);
}

bool NamedEntryList::ContainsName(const EightByteName& name) const {
    return FindByName(name) != nullptr;
}

// The list keeps ownership. Adding entries leaves the pointer valid because records are held by
// shared_ptr, but DeleteAll or CopyFrom into this list can free the record.
const NamedEntry* NamedEntryList::FindByName(const EightByteName& name) const {
    for (const std::shared_ptr<NamedEntry>& entry : GetRecords()) {
        if (entry->name == name) {
            return entry.get();
        }
    }
    return nullptr;
}

// Only the key counts; a pair whose value is 0 is still found.
bool KeyPairList::ContainsKey(std::int32_t key) const {
    return std::any_of(GetRecords().begin(), GetRecords().end(),
                       [key](const std::shared_ptr<KeyPair>& pair) { return pair->key == key; });
}

}  // namespace wf
