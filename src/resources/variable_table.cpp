#include "resources/variable_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/resource_name.h"
#include "platform/ascii_case.h"
#include "platform/rect.h"

namespace wf {

namespace {

constexpr std::size_t NameLength = VariableEntry::NameLength;

constexpr bool IsUsableCutSet(std::string_view cutSet) {
    if (cutSet.size() > 3) {
        return false;
    }
    for (const char c : cutSet) {
        // Spaces are removed before the cut and letters are names' own
        // characters; NUL ends every text anyway.
        if (c == ' ' || c == '\0' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return false;
        }
    }
    return true;
}
static_assert(IsUsableCutSet(VariableNameCutSet));

constexpr bool AllOdd(const std::array<std::uint32_t, 32>& weights) {
    for (const std::uint32_t weight : weights) {
        if (weight % 2 == 0) {
            return false;
        }
    }
    return true;
}
static_assert(AllOdd(VariableHashWeights));

// Byte classes of name normalisation.
enum class NameByte : std::uint8_t { Keep, Space, End };

constexpr std::array<NameByte, 256> MakeNameByteClasses() {
    std::array<NameByte, 256> classes{};
    classes[static_cast<unsigned char>(' ')] = NameByte::Space;
    classes[0] = NameByte::End;
    for (const char c : VariableNameCutSet) {
        classes[static_cast<unsigned char>(c)] = NameByte::End;
    }
    return classes;
}
constexpr std::array<NameByte, 256> NameByteClasses = MakeNameByteClasses();

// A 32-byte text field as a text: up to its first NUL or its end.
std::string_view FieldText(const char* field, std::size_t width) {
    return std::string_view(field, ::strnlen(field, width));
}

// Writes the text (up to its first NUL) into a field of `width` bytes, cut
// and padded with NUL.
void WriteField(char* field, std::size_t width, std::string_view text) {
    const std::size_t end = std::min(text.find('\0'), text.size());
    const std::size_t length = std::min(end, width);
    std::memmove(field, text.data(), length);  // the text may lie in the field
    std::memset(field + length, 0, width - length);
}

// The text as a name: spaces removed, cut before the first character of the
// cut set (or a NUL, where a text ends), the letters a to z upper-cased. The
// first 32 characters go to `out`, padded with NUL; answers the whole length.
std::size_t NormaliseName(std::string_view text, char (&out)[NameLength]) {
    std::memset(out, 0, NameLength);
    std::size_t length = 0;
    for (const char c : text) {
        const NameByte kind = NameByteClasses[static_cast<unsigned char>(c)];
        if (kind == NameByte::End) {
            break;
        }
        if (kind == NameByte::Space) {
            continue;
        }
        if (length < NameLength) {
            out[length] = platform::ToUpperAscii(c);
        }
        ++length;
    }
    return length;
}

// The real value's integer part, the fraction dropped; values beyond the
// 32-bit range give its nearest end and a NaN gives 0 (a raw record may hold
// any bits).
std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (!(value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (!(value > -2147483649.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

void VariableEntry::SetName(std::string_view newName) {
    WriteField(name, NameLength, newName);
}

std::string VariableEntry::GetName() const {
    return std::string(FieldText(name, NameLength));
}

void VariableEntry::SetText(std::string_view newText) {
    WriteField(text, TextLength, newText);
}

std::string VariableEntry::GetText() const {
    return std::string(FieldText(text, TextLength));
}

double VariableEntry::GetRealValue() const {
    return std::bit_cast<double>(realValue);
}

void VariableEntry::SetRealValue(double newValue) {
    realValue = std::bit_cast<std::array<std::uint8_t, 8>>(newValue);
}

void VariableEntry::Assign(const VariableEntry& other) {
    if (&other == this) {
        return;
    }
    WriteField(name, NameLength, FieldText(other.name, NameLength));
    short1 = other.short1;
    short2 = other.short2;
    value2 = other.value2;
    value = other.value;
    realValue = other.realValue;
    WriteField(text, TextLength, FieldText(other.text, TextLength));
}

VariableTable::VariableTable(std::int32_t capacity, std::int32_t capacityLimit) {
    const bool limitInRange = capacityLimit >= 1 && capacityLimit <= MaxVariableTableCapacity;
    WF_WARN_UNLESS(limitInRange, "variable table limit out of range: clamped");
    capacityLimit_ = std::clamp(capacityLimit, 1, MaxVariableTableCapacity);
    const bool capacityInRange = capacity >= 1 && capacity <= capacityLimit_;
    WF_WARN_UNLESS(capacityInRange, "variable table capacity out of range: clamped");
    capacity_ = std::clamp(capacity, 1, capacityLimit_);
    entries_.resize(static_cast<std::size_t>(capacity_));
}

std::int32_t VariableTable::Hash(std::string_view name) const {
    const std::size_t length = std::min({name.find('\0'), name.size(), NameLength});
    const auto capacity = static_cast<std::uint32_t>(capacity_);
    // Every capacity that doubling reaches from the standard one is a power of
    // two, whose remainder is a mask; other capacities divide.
    const bool powerOfTwo = (capacity & (capacity - 1)) == 0;
    const std::uint32_t mask = capacity - 1;
    std::uint32_t sum = 0;
    std::uint32_t product = 1;
    for (std::size_t i = 0; i < length; ++i) {
        // The byte as a signed character widened with its sign: 0xE9 is 0xFFFFFFE9.
        const auto c =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(name[i])));
        const std::uint32_t term = (c % 47u) * VariableHashWeights[i];
        sum += term;
        product *= powerOfTwo ? (term & mask) : (term % capacity);
    }
    const std::uint32_t total = sum + product;
    return static_cast<std::int32_t>(powerOfTwo ? (total & mask) : (total % capacity));
}

VariableEntry* VariableTable::ProbeForSet(const char (&name)[NameLength]) {
    const std::int32_t start = Hash(FieldText(name, NameLength));
    std::int32_t slot = start;
    do {
        VariableEntry& entry = entries_[static_cast<std::size_t>(slot)];
        if (entry.name[0] == '\0' || std::memcmp(entry.name, name, NameLength) == 0) {
            return &entry;
        }
        if (++slot == capacity_) {
            slot = 0;
        }
    } while (slot != start);
    return nullptr;
}

bool VariableTable::Set(VariableEntry& entry) {
    char normalised[NameLength];
    const std::size_t length = NormaliseName(FieldText(entry.name, NameLength), normalised);
    entry.SetName(std::string_view(normalised, std::min(length, NameLength)));
    if (length == 0) {
        return false;
    }
    // A copy, since the caller's entry may be a slot of this table.
    VariableEntry copy;
    copy.Assign(entry);
    return Place(copy);
}

bool VariableTable::Place(const VariableEntry& entry) {
    for (;;) {
        if (VariableEntry* slot = ProbeForSet(entry.name)) {
            slot->Assign(entry);
            return true;
        }
        const std::int64_t doubled = static_cast<std::int64_t>(capacity_) * 2;
        if (doubled > capacityLimit_) {
            ReportWarning(__LINE__, __FILE__, "capacity * 2 <= limit",
                          "variable table full at its limit: the variable is not stored");
            return false;
        }
        Grow(static_cast<std::int32_t>(doubled));
    }
}

bool VariableTable::Grow(std::int32_t newCapacity) {
    if (newCapacity <= capacity_ || newCapacity > capacityLimit_) {
        ReportWarning(__LINE__, __FILE__, "capacity < newCapacity && newCapacity <= limit",
                      "variable table growth refused");
        return false;
    }
    std::vector<VariableEntry> old(static_cast<std::size_t>(newCapacity));
    old.swap(entries_);
    capacity_ = newCapacity;
    // The hash depends on the capacity: every name moves to its new place.
    for (const VariableEntry& entry : old) {
        if (entry.name[0] != '\0') {
            VariableEntry* slot = ProbeForSet(entry.name);
            WF_ASSERT(slot != nullptr);
            if (slot != nullptr) {
                slot->Assign(entry);
            }
        }
    }
    return true;
}

VariableEntry* VariableTable::Find(std::string_view name) {
    char key[NameLength];
    const std::size_t length = NormaliseName(name, key);
    if (length > NameLength) {
        return nullptr;  // longer than any stored name
    }
    const std::int32_t start = Hash(std::string_view(key, length));
    std::int32_t slot = start;
    do {
        VariableEntry& entry = entries_[static_cast<std::size_t>(slot)];
        // Equality first: an empty text finds the first free slot.
        if (entry.name[0] == key[0] && (key[0] == '\0' || std::memcmp(entry.name, key, NameLength) == 0)) {
            return &entry;
        }
        if (entry.name[0] == '\0') {
            return nullptr;
        }
        if (++slot == capacity_) {
            slot = 0;
        }
    } while (slot != start);
    return nullptr;
}

void VariableTable::ClearEntries() {
    std::fill(entries_.begin(), entries_.end(), VariableEntry{});
}

std::uint32_t VariableTable::Collect(std::vector<VariableEntry>& entries) const {
    const auto used = static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const VariableEntry& entry) { return entry.name[0] != '\0'; }));
    entries.clear();
    entries.reserve(used);
    for (const VariableEntry& entry : entries_) {
        if (entry.name[0] != '\0') {
            entries.emplace_back().Assign(entry);
        }
    }
    return static_cast<std::uint32_t>(entries.size());
}

void VariableTable::ToEffects(Creature& creature) const {
    namespace B = EffectBodyField;
    EffectRecord record;
    InitEffectRecord(record, EffectOpcode::SetLocalVariable);
    EffectList& timedEffects = creature.GetTimedEffects();
    timedEffects.RemoveByOpcode(creature, EffectOpcode::SetLocalVariable, timedEffects.GetCursor(), -1,
                                ResourceName());

    // A snapshot: handing an effect to the creature may change this table.
    std::vector<VariableEntry> variables;
    Collect(variables);
    const platform::Point noTarget{-1, -1};
    for (const VariableEntry& variable : variables) {
        std::unique_ptr<Effect> effect =
            CreateEffect(record, creature.position, creature.id, noTarget, NoneObjectId);
        if (effect == nullptr) {
            continue;
        }
        EffectBody& body = effect->body;
        body.Write<std::int32_t>(B::Param1, variable.value);
        body.Write<std::int32_t>(B::Param2, variable.value2);
        body.Write<std::uint32_t>(B::Timing, EffectTiming::Permanent);
        // Kept for good: the effect puts the variable back only when it is missing.
        body.Write<std::int32_t>(B::Special, 1);
        body.Write<std::uint32_t>(B::Flags, variable.short1);
        body.Write<std::uint32_t>(B::KindValues, variable.short2);
        const double realValue = variable.GetRealValue();
        const std::int32_t wholeValue = TruncateToInt32(realValue);
        body.Write<std::int32_t>(B::KindValues + 4, wholeValue);

        // The text in three 8-character parts.
        const std::string_view text = FieldText(variable.text, VariableEntry::TextLength);
        // The effect has room for 24 characters and a whole number.
        WF_WARN_UNLESS(
            text.size() <= 3 * ResourceName::Length && static_cast<double>(wholeValue) == realValue,
            "a variable's text beyond 24 characters or its real value's fraction does not become part "
            "of its effect");
        ResourceName part;
        part.Assign(text.substr(0, ResourceName::Length));
        body.WriteName(B::Resource, part);
        if (text.size() > ResourceName::Length) {
            part.Assign(text.substr(ResourceName::Length, ResourceName::Length));
            body.WriteName(B::Resource2, part);
        }
        if (text.size() > 2 * ResourceName::Length) {
            part.Assign(text.substr(2 * ResourceName::Length, ResourceName::Length));
            body.WriteName(B::Resource3, part);
        }
        std::memcpy(body.bytes.data() + B::KindData, variable.name, NameLength);

        creature.AddEffect(std::move(effect), TimedEffectListSelector, 1, 0);
    }
}

VariableEntry VariableTable::VariableOfEffect(const EffectBody& body) {
    namespace B = EffectBodyField;
    VariableEntry entry;
    const auto* name = reinterpret_cast<const char*>(body.bytes.data() + B::KindData);
    entry.SetName(std::string_view(name, ::strnlen(name, VariableEntry::NameLength)));
    entry.short1 = static_cast<std::uint16_t>(body.Read<std::uint32_t>(B::Flags) & 0xFFFF);
    entry.short2 = static_cast<std::uint16_t>(body.Read<std::uint32_t>(B::KindValues) & 0xFFFF);
    entry.value2 = body.Read<std::int32_t>(B::Param2);
    entry.value = body.Read<std::int32_t>(B::Param1);
    entry.SetRealValue(static_cast<double>(body.Read<std::int32_t>(B::KindValues + 4)));
    std::string text;
    for (const std::size_t field : {B::Resource, B::Resource2, B::Resource3}) {
        text += body.ReadName(field).View();
    }
    entry.SetText(text);
    return entry;
}

bool VariableTable::RestoresSavedVariable(const EffectBody& body) {
    return body.Read<std::int32_t>(EffectBodyField::Special) != 0;
}

}  // namespace wf
