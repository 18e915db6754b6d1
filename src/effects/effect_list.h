#pragma once
// A creature's list of effects (one for the effects of its equipped items,
// one for its timed effects). The list owns its effects.
//
// PROVISIONAL: only appending, the removal by opcode, the walking cursor and
// saving and loading whole records. The timing pass and the other removals
// come with the effect engine; until a pass exists no walk runs, so the
// cursor is always null.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "effects/effect.h"
#include "engine/resource_name.h"

namespace wf {

class Creature;

// The list selectors that hand an effect to a creature's effect processing
// (`AreaObject::AddEffect`): timed effects, and the effects of equipped items.
inline constexpr std::uint8_t TimedEffectListSelector = 1;
inline constexpr std::uint8_t EquippedEffectListSelector = 2;

class EffectList {
public:
    // A position in the list: the effect it holds (null for none).
    // PROVISIONAL: the nodes of the effect engine's list take its place.
    using Node = const Effect*;

    EffectList() = default;
    // Deletes the effects without their removal hook.
    ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // Appends an effect; the list takes it over. A null effect is ignored.
    void AddTail(std::unique_ptr<Effect> effect);
    std::size_t GetCount() const { return effects_.size(); }
    const std::list<std::unique_ptr<Effect>>& GetEffects() const { return effects_; }

    // Removes and deletes every effect of the opcode whose param2 equals the
    // filter (-1: any) and whose resource name equals the name filter (empty:
    // any), calling each one's OnRemove(target) after it has left the list.
    // The effect at cursorNode stays whatever it is.
    // PROVISIONAL: an effect that holds an effect file (opcode 177) is
    // removed only when it matches itself; the file's own effect is not
    // looked at (reported), since effect files cannot be read yet.
    void RemoveByOpcode(Creature& target, std::uint16_t opcode, Node cursorNode, std::int32_t param2Filter,
                        ResourceName nameFilter);

    // The node of the effect being visited by the walk in progress; null
    // outside walks.
    Node GetCursor() const { return currentCursor_; }

private:
    std::list<std::unique_ptr<Effect>> effects_;
    Node currentCursor_ = nullptr;

public:
    // True when an effect of the opcode is in the list.
    bool HasOpcode(std::uint16_t opcode) const;

    // Removes and deletes the effects a dispel takes, calling each one's
    // OnRemove(target) after it has left the list: every effect but those of
    // the permanent timing (9) and the one at skipNode; with
    // dispellableOnly only those that may be dispelled.
    // PROVISIONAL: the chance test against the roll and the dispeller's
    // level comes with the effect engine: a dispel with chanceTest 1
    // removes nothing (reported).
    void Dispel(Creature& target, Node skipNode, std::uint8_t dispellableOnly, std::uint8_t chanceTest,
                std::int32_t roll, std::int32_t dispellerLevel);

    // ---- Copying, emptying and matching, for the lists of the derived
    // statistics (effects that block incoming ones).
    // Deletes every effect (without its removal hook) and empties the list.
    void DeleteAll();
    // Empties this list, then appends a clone of each source effect in order.
    void CopyFrom(const EffectList& source);
    // True when a stored effect matches the incoming one: equal field by
    // field, or equal in what its marks name (the opcode, with the second
    // parameter, the resource name or the first parameter).
    [[nodiscard]] bool ContainsEqual(const Effect& incoming) const;

    // ---- Saving and loading, for the effects an area projectile carries.
    // Writes the selected effects into `out` (emptied first) one record after
    // the other, each the effect's 264-byte body (fullFormat nonzero) or its
    // 48-byte record; timing9Only keeps only the effects of timing 9,
    // skipTiming2 leaves out those of timing 2. Answers the byte length.
    // PROVISIONAL: the compact record of a live effect comes with the effect
    // engine; a compact save writes nothing (reported).
    [[nodiscard]] std::int32_t Save(std::vector<std::uint8_t>& out, std::uint8_t fullFormat,
                                    std::int32_t timing9Only, std::int32_t skipTiming2) const;
    // Appends the effects of a saved block (264-byte bodies with fullFormat
    // nonzero, else 48-byte records); only whole records are read, a block
    // that is not a whole number of them is reported. The list is not
    // emptied first.
    // PROVISIONAL: the kinds' classes come with the effect engine; a body
    // becomes a plain effect, and loadValue is not handed to the effects.
    void Load(const std::uint8_t* block, std::uint32_t length, std::int32_t loadValue,
              std::uint8_t fullFormat);

    // ---- What admission, the refused effects and the triggered effects
    // call. The timing pass; param1 of the effects of the opcode changed
    // (added to with add nonzero); the first effect that the probe matches
    // removed.
    std::int32_t ProcessAll(Creature& target);
    std::int32_t SetAmount(std::uint16_t opcode, std::int32_t amount, std::int32_t add, std::int32_t param2,
                           std::int32_t param2Filter, std::int32_t timing9Only);
    std::int32_t RemoveMatching(const Effect& probe, Creature& target, std::int32_t strict);

    // ---- Handing effects on (projectiles deliver or pass on what they carry).
    // Moves every effect out, in order; the list is left empty.
    [[nodiscard]] std::list<std::unique_ptr<Effect>> TakeAll();
};

// Effects built from effect files; handled as an EffectList.
class ClonedPtrList : public EffectList {};

}  // namespace wf
