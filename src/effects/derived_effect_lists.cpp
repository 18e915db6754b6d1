#include "effects/derived_effect_lists.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {

namespace {

// Firing is not built yet; a list with entries says so once.
void ReportUnfired() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "TriggeredEffectList", "triggered effects do not fire yet");
    }
}

}  // namespace

void TriggeredEffectList::FireOnTrigger(ScriptableObject& /*object*/, const ScriptTrigger& /*trigger*/) {
    if (!entries_.empty()) {
        ReportUnfired();
    }
}

void TriggeredEffectList::FireOnStatus(ScriptableObject& /*object*/) {
    if (!entries_.empty()) {
        ReportUnfired();
    }
}

void TriggeredEffectList::AddTail(std::unique_ptr<Entry> entry) {
    if (entry != nullptr) {
        entries_.push_back(std::move(entry));
    }
}

void TriggeredEffectList::CopyFrom(const TriggeredEffectList& source) {
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const std::unique_ptr<Entry>& entry : source.entries_) {
        auto copy = std::make_unique<Entry>();
        // An entry's effects are filled directly and may hold an empty slot.
        for (const std::unique_ptr<Effect>& effect : entry->effects) {
            copy->effects.push_back(effect != nullptr ? effect->Clone() : nullptr);
        }
        entries_.push_back(std::move(copy));
    }
}

void OwnedObjectList::AddTail(std::unique_ptr<OwnedObject> object) {
    if (object != nullptr) {
        objects_.push_back(std::move(object));
    }
}

void OwnedObjectList::CopyFrom(const OwnedObjectList& source) {
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const std::unique_ptr<OwnedObject>& object : source.objects_) {
        objects_.push_back(object->Clone());
    }
}

// ---- The packed form of the colour lists (the creature-colours message).

std::vector<std::uint8_t> ColorOverrideList::PackToArray() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entries_.size() * OverrideLength);
    for (const ColorOverride& entry : entries_) {
        bytes.push_back(entry.colourIndex);
        bytes.push_back(entry.colourValue);
    }
    return bytes;
}

void ColorOverrideList::UnpackFromArray(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % OverrideLength != 0) {
        ReportAssertion(__LINE__, __FILE__, "length % 2 == 0", "colour overrides of a part entry");
    }
    for (std::size_t offset = 0; offset + OverrideLength <= bytes.size(); offset += OverrideLength) {
        entries_.push_back(ColorOverride{bytes[offset], bytes[offset + 1]});
    }
}

std::vector<std::uint8_t> ColorEffectList::PackToArray() const {
    std::vector<std::uint8_t> bytes(entries_.size() * EffectLength, 0);
    std::size_t offset = 0;
    for (const ColorEffect& entry : entries_) {
        bytes[offset] = entry.effectType;
        bytes[offset + 1] = entry.colourIndex;
        for (std::size_t shift = 0; shift < 4; ++shift) {
            bytes[offset + 2 + shift] = static_cast<std::uint8_t>(entry.value >> (8 * shift));
        }
        bytes[offset + 6] = entry.flag;
        offset += EffectLength;
    }
    return bytes;
}

void ColorEffectList::UnpackFromArray(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % EffectLength != 0) {
        ReportAssertion(__LINE__, __FILE__, "length % 8 == 0", "colour effects of a part entry");
    }
    for (std::size_t offset = 0; offset + EffectLength <= bytes.size(); offset += EffectLength) {
        ColorEffect entry;
        entry.effectType = bytes[offset];
        entry.colourIndex = bytes[offset + 1];
        entry.value = 0;
        for (std::size_t shift = 0; shift < 4; ++shift) {
            entry.value |= std::uint32_t{bytes[offset + 2 + shift]} << (8 * shift);
        }
        entry.flag = bytes[offset + 6];
        entries_.push_back(entry);
    }
}

// ---- End of the packed form.

}  // namespace wf
