#pragma once
// The effect engine's lists kept in a creature's derived statistics: the
// triggered effects, the owned periodic objects and the colour lists. Each
// owns its entries; copies are deep.
//
// PROVISIONAL: the entries' contents and firing come with the effect engine.
// Until then a triggered entry is a list of effects that never fires (firing
// a list that holds entries is reported once), an owned object is one that
// can be cloned, and a colour-effect entry holds an index and a value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "effects/effect.h"

namespace wf {

class Creature;
class ScriptableObject;
class ScriptTrigger;

// The effects fired when a trigger reaches the creature or a status holds.
class TriggeredEffectList {
public:
    struct Entry {
        std::vector<std::unique_ptr<Effect>> effects;
    };

    TriggeredEffectList() = default;
    TriggeredEffectList(const TriggeredEffectList&) = delete;
    TriggeredEffectList& operator=(const TriggeredEffectList&) = delete;

    void FireOnTrigger(ScriptableObject& object, const ScriptTrigger& trigger);
    void FireOnStatus(ScriptableObject& object);
    bool IsEmpty() const { return entries_.empty(); }
    std::size_t GetCount() const { return entries_.size(); }
    void AddTail(std::unique_ptr<Entry> entry);
    void DeleteAll() { entries_.clear(); }
    void CopyFrom(const TriggeredEffectList& source);

private:
    std::vector<std::unique_ptr<Entry>> entries_;
};

// An object owned by the list and copied with it.
class OwnedObject {
public:
    virtual ~OwnedObject() = default;
    [[nodiscard]] virtual std::unique_ptr<OwnedObject> Clone() const = 0;
};

// The periodic timer objects of the effect engine.
class OwnedObjectList {
public:
    OwnedObjectList() = default;
    OwnedObjectList(const OwnedObjectList&) = delete;
    OwnedObjectList& operator=(const OwnedObjectList&) = delete;

    void AddTail(std::unique_ptr<OwnedObject> object);
    std::size_t GetCount() const { return objects_.size(); }
    void DeleteAll() { objects_.clear(); }
    void CopyFrom(const OwnedObjectList& source);

    // The list's own value; 0 when the statistics are built.
    std::int32_t ownValue = 0;

private:
    std::vector<std::unique_ptr<OwnedObject>> objects_;
};

struct ColorOverride {
    std::uint8_t colourIndex = 0;
    std::uint8_t colourValue = 0;
};

class ColorOverrideList {
public:
    void AddTail(const ColorOverride& entry) { entries_.push_back(entry); }
    std::size_t GetCount() const { return entries_.size(); }
    const std::vector<ColorOverride>& GetEntries() const { return entries_; }
    void DeleteAll() { entries_.clear(); }
    void CopyFrom(const ColorOverrideList& source) { entries_ = source.entries_; }

    // ---- The list as the creature-colours message carries it: the entries
    // back to back in list order, OverrideLength bytes each (index, value).
    static constexpr std::size_t OverrideLength = 2;
    // Empty for an empty list.
    [[nodiscard]] std::vector<std::uint8_t> PackToArray() const;
    // Appends one entry per OverrideLength bytes; a length that is not a
    // whole number of entries is an assertion and its remainder is ignored.
    void UnpackFromArray(std::span<const std::uint8_t> bytes);
    // ---- End of the packed form.
    // PROVISIONAL: applying the overrides to the creature's animation comes
    // with the effect engine's colour lists (colour_list_apply_pending.cpp).
    void ApplyToCreature(Creature& creature) const;

private:
    std::vector<ColorOverride> entries_;
};

struct ColorEffect {
    // ---- The packed form's fields beside the index and the value.
    // The effect type (0, 1 or 2 from the effect kinds) and the flag handed
    // to the animation object.
    std::uint8_t effectType = 0;
    // ---- End of the packed form's fields.
    std::uint8_t colourIndex = 0;
    std::uint32_t value = 0;
    // ---- The packed form's fields beside the index and the value.
    std::uint8_t flag = 1;
    // ---- End of the packed form's fields.
};

class ColorEffectList {
public:
    void AddTail(const ColorEffect& entry) { entries_.push_back(entry); }
    std::size_t GetCount() const { return entries_.size(); }
    void DeleteAll() { entries_.clear(); }
    void CopyFrom(const ColorEffectList& source) { entries_ = source.entries_; }

    // ---- The list as the creature-colours message carries it: the entries
    // back to back in list order, EffectLength bytes each (type, index, the
    // colour value as u32, the flag, a reserved zero byte).
    static constexpr std::size_t EffectLength = 8;
    const std::vector<ColorEffect>& GetEntries() const { return entries_; }
    // Empty for an empty list.
    [[nodiscard]] std::vector<std::uint8_t> PackToArray() const;
    // Appends one entry per EffectLength bytes; a length that is not a whole
    // number of entries is an assertion and its remainder is ignored.
    void UnpackFromArray(std::span<const std::uint8_t> bytes);
    // ---- End of the packed form.
    // PROVISIONAL: applying the colour effects to the creature's animation
    // comes with the effect engine's colour lists (colour_list_apply_pending.cpp).
    void ApplyToCreature(Creature& creature) const;

private:
    std::vector<ColorEffect> entries_;
};

}  // namespace wf
