#pragma once
// The effect engine's lists kept in a creature's derived statistics: the
// triggered effects (spells a creature casts by itself when a trigger or a
// status holds, or when an effect names them), the owned periodic timers and
// the colour lists. Each owns its entries; copies are deep.
//
// Threads: game thread only; drawing never reads these lists.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include "effects/effect.h"
#include "effects/periodic_timer.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "scripts/object_specifier.h"
#include "scripts/script_trigger.h"

namespace wf {

class Creature;
class ScriptableObject;

// One armed set of up to three spells.
struct TriggeredEffectEntry {
    static constexpr std::int32_t OneShotFlag = 0x1;

    TriggeredEffectEntry();
    // A copy of every field, the effect cloned.
    TriggeredEffectEntry(const TriggeredEffectEntry& other);
    TriggeredEffectEntry& operator=(const TriggeredEffectEntry&) = delete;

    bool IsOneShot() const { return (flags & OneShotFlag) != 0; }
    // The source name of the arming effect: the entry's name for firing by name.
    ResourceName GetName() const { return effect->body.ReadName(EffectBodyField::SourceName); }

    ScriptTrigger trigger;
    ResourceName spell1;
    ResourceName spell2;
    ResourceName spell3;
    ObjectSpecifier target;
    std::int32_t flags = 0;
    // A copy of the arming effect (never null).
    std::unique_ptr<Effect> effect;
    std::int32_t targetTextRef = 0;
    std::int32_t triggerTextRef = 0;
    std::int32_t lastFiredTime = 0;
};

// The trigger list and the named list of a statistics block. Firing casts
// through the casting core with the owner as caster. A walk takes each
// node's successor first; an entry that a walk is visiting is never freed
// under it: a DeleteAll or CopyFrom during a walk (an effect applied by a
// cast may rebuild the block) waits for the walk's end, and the entries it
// would delete are no longer fired.
class TriggeredEffectList {
public:
    TriggeredEffectList() = default;
    TriggeredEffectList(const TriggeredEffectList&) = delete;
    TriggeredEffectList& operator=(const TriggeredEffectList&) = delete;

    // Once for each newly received trigger of the owner (a creature; other
    // objects fire nothing). Nothing fires in the game-over state.
    void FireOnTrigger(ScriptableObject& owner, const ScriptTrigger& received);
    // On every trigger pass: acts only when the owner's status countdown has
    // run out, then sets it to 100 and fires the status entries that hold.
    void FireOnStatus(ScriptableObject& owner);
    // The entries whose arming effect carried the name: cast at the object
    // (nothing cast when null) or at the point; one-shot entries consumed.
    void FireByNameAtObject(Creature& owner, const ResourceName& name, AreaObject* targetObject);
    void FireByNameAtPoint(Creature& owner, const ResourceName& name, const platform::Point& point);
    // The first entry whose trigger the received trigger matches, or null.
    TriggeredEffectEntry* FindMatching(const ScriptTrigger& received);

    bool IsEmpty() const { return LiveCount() == 0; }
    std::size_t GetCount() const { return LiveCount(); }
    // The live entries in order.
    std::vector<const TriggeredEffectEntry*> GetEntries() const;
    void AddTail(std::unique_ptr<TriggeredEffectEntry> entry);
    // A new entry at the tail for the caller to fill, its fields as a new
    // entry's: the node of one the last DeleteAll kept aside (its effect
    // object kept for CopyFrom, nothing allocated) or a new one. For the
    // kinds that make their entry anew at every pass.
    TriggeredEffectEntry& AddTailReused();
    // An entry its maker keeps and hands again at every pass; the list
    // shares it until DeleteAll.
    void AddKept(const std::shared_ptr<TriggeredEffectEntry>& entry);
    // Outside a walk DeleteAll keeps the nodes for the next entries, so that
    // refilling the list allocates nothing.
    void DeleteAll();
    void CopyFrom(const TriggeredEffectList& source);

private:
    struct Node {
        std::shared_ptr<TriggeredEffectEntry> entry;
        // Set when the entry was consumed or deleted during a walk.
        bool gone = false;
    };
    using NodeList = std::list<Node>;

    // Appends a node for the entry, one of the spare nodes when there is one.
    void Append(std::shared_ptr<TriggeredEffectEntry> entry);

    std::size_t LiveCount() const;
    // Casts the entry's spells at its resolved target (held for reading
    // while the spells go); answers whether a target was found.
    void CastAtResolvedTarget(Creature& owner, TriggeredEffectEntry& entry);
    // Takes the arming effect off the owner's lists and deletes the entry.
    void Consume(Creature& owner, NodeList::iterator node);
    void BeginWalk() { ++walkDepth_; }
    void EndWalk();

    NodeList nodes_;
    int walkDepth_ = 0;
    // The nodes DeleteAll kept aside for the next entries, at most
    // MostSpareNodes.
    static constexpr std::size_t MostSpareNodes = 16;
    NodeList spare_;
};

// The periodic timers that live with the statistics block. Every pass
// writes the pass counter into each timer before its Tick, so that all of
// them do their once-a-second work in step.
class OwnedObjectList : public PeriodicTimerSequence {
public:
    void Tick(Creature& creature, std::int32_t elapsedTicks);
    // The block is rebuilt before every pass and the effects that own timers
    // make them anew: DeleteAll keeps the timers of a maker aside (those of
    // the last rebuild go), and AddTail hands a new timer of a maker the
    // progress of the one set aside with its key. Outside a walk only; within
    // one DeleteAll marks every timer as the sequence does.
    void DeleteAll();
    void AddTail(std::unique_ptr<PeriodicTimer> timer);
    // The timer of the maker that the last DeleteAll set aside, put back at
    // the tail as it is (its progress with it, nothing allocated), for the
    // maker to set its values again; null when none is set aside.
    PeriodicTimer* TakeBackSetAside(std::uint32_t makerKey);
    // DeleteAll, then a clone of each source timer in order. The pass
    // counter is not copied.
    void CopyFrom(const OwnedObjectList& source);

    // 0 when the block is built; never copied, never reset.
    std::int32_t passCounter = 0;

private:
    std::list<std::unique_ptr<PeriodicTimer>> setAside_;
};

// Colour location L shows colour value V.
struct ColorOverride {
    std::uint8_t colourIndex = 0;
    std::uint8_t colourValue = 0;
};
static_assert(sizeof(ColorOverride) == 2);

// The colour-effect type a new record has.
inline constexpr std::uint8_t DefaultColorEffectType = 0;
// The colour locations of a creature's own colours.
inline constexpr std::uint8_t CreatureColourLocationCount = 7;

// A typed colour effect; 8 bytes in memory and on the wire.
#pragma pack(push, 1)
struct ColorEffect {
    std::uint8_t type = DefaultColorEffectType;
    std::uint8_t colourIndex = 0;
    // 0x00BBGGRR.
    std::uint32_t colour = 0;
    std::uint8_t flag = 1;
    std::uint8_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(ColorEffect) == 8);

class ColorOverrideList {
public:
    void AddTail(const ColorOverride& entry) { entries_.push_back(entry); }
    std::size_t GetCount() const { return entries_.size(); }
    const std::vector<ColorOverride>& GetEntries() const { return entries_; }
    void DeleteAll() { entries_.clear(); }
    void CopyFrom(const ColorOverrideList& source) { entries_ = source.entries_; }
    // The seven base colours, then each override in order (later ones win).
    // An override of a location beyond 0..6 is dropped with a report.
    void ApplyToCreature(Creature& creature) const;

    // ---- The list as the creature-colours message carries it: the entries
    // back to back in list order, OverrideLength bytes each (index, value).
    static constexpr std::size_t OverrideLength = 2;
    // Empty for an empty list.
    [[nodiscard]] std::vector<std::uint8_t> PackToArray() const;
    // The same into `bytes` (replaced, its storage kept), and whether
    // `bytes` holds the packed form already, neither allocating: the
    // creature's pass asks at every tick.
    void PackInto(std::vector<std::uint8_t>& bytes) const;
    [[nodiscard]] bool PacksTo(std::span<const std::uint8_t> bytes) const;
    // Appends one entry per OverrideLength bytes; a length that is not a
    // whole number of entries is an assertion and its remainder is ignored.
    void UnpackFromArray(std::span<const std::uint8_t> bytes);
    // ---- End of the packed form.

private:
    std::vector<ColorOverride> entries_;
};

class ColorEffectList {
public:
    void AddTail(const ColorEffect& entry) { entries_.push_back(entry); }
    std::size_t GetCount() const { return entries_.size(); }
    const std::vector<ColorEffect>& GetEntries() const { return entries_; }
    void DeleteAll() { entries_.clear(); }
    void CopyFrom(const ColorEffectList& source) { entries_ = source.entries_; }
    // Clears the animation's colour effects, then adds each in order.
    void ApplyToCreature(Creature& creature) const;

    // ---- The list as the creature-colours message carries it: the entries
    // back to back in list order, EffectLength bytes each (type, index, the
    // colour value as u32, the flag, a reserved zero byte).
    static constexpr std::size_t EffectLength = 8;
    // Empty for an empty list.
    [[nodiscard]] std::vector<std::uint8_t> PackToArray() const;
    // The same into `bytes` (replaced, its storage kept), and whether
    // `bytes` holds the packed form already, neither allocating.
    void PackInto(std::vector<std::uint8_t>& bytes) const;
    [[nodiscard]] bool PacksTo(std::span<const std::uint8_t> bytes) const;
    // Appends one entry per EffectLength bytes; a length that is not a whole
    // number of entries is an assertion and its remainder is ignored.
    void UnpackFromArray(std::span<const std::uint8_t> bytes);
    // ---- End of the packed form.

private:
    std::vector<ColorEffect> entries_;
};

}  // namespace wf
