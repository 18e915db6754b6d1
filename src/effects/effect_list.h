#pragma once
// A creature's list of effects (one for the effects of its equipped items,
// one for its timed effects; a projectile carries one more). The list owns
// its effects and keeps them in stable nodes, so a walk can go on while the
// effects it runs remove others.
//
// A walk (ProcessAll, RemoveExpired) keeps two cursors: the node being
// visited (GetCursor) and the node it visits next. No removal frees either:
// the visited node's effect is marked finished and leaves the list after its
// visit, and a removal of the next node moves the walk on past it. A
// DeleteAll or CopyFrom of a list being walked waits for the walk's end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "effects/effect.h"
#include "engine/resource_name.h"

namespace wf {

class Creature;
class EffectFileCache;

// The list selectors that hand an effect to a creature's effect processing
// (`AreaObject::AddEffect`): timed effects, and the effects of equipped items.
inline constexpr std::uint8_t TimedEffectListSelector = 1;
inline constexpr std::uint8_t EquippedEffectListSelector = 2;

// One place of a list; it stays where it is while the list changes around it.
struct EffectListNode {
    EffectListNode* next = nullptr;
    EffectListNode* previous = nullptr;
    std::unique_ptr<Effect> effect;
    // Taken out while a walk visits it: leaves the list after the visit.
    bool leaving = false;
};

// Ten places of a list, made together. Their memory comes from the effect
// storage, in a size class of their own, so that the places of every list
// lie together on the storage's large blocks rather than anywhere on the
// heap.
struct EffectListNodeBlock {
    static constexpr std::size_t NodeCount = 10;
    std::array<EffectListNode, NodeCount> nodes;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
};

class EffectList {
public:
    using Node = const EffectListNode*;

    // Walks the effects in order; yields `const std::unique_ptr<Effect>&`.
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::unique_ptr<Effect>;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::unique_ptr<Effect>*;
        using reference = const std::unique_ptr<Effect>&;

        ConstIterator() = default;
        explicit ConstIterator(Node node) : node_(node) {}
        reference operator*() const { return node_->effect; }
        pointer operator->() const { return &node_->effect; }
        ConstIterator& operator++() {
            node_ = node_->next;
            return *this;
        }
        ConstIterator operator++(int) {
            ConstIterator before = *this;
            node_ = node_->next;
            return before;
        }
        bool operator==(const ConstIterator& other) const = default;
        Node GetNode() const { return node_; }

    private:
        Node node_ = nullptr;
    };
    struct Range {
        ConstIterator first;
        ConstIterator begin() const { return first; }
        ConstIterator end() const { return ConstIterator(); }
        bool empty() const { return first == ConstIterator(); }
        // The first effect; the range must not be empty.
        const std::unique_ptr<Effect>& front() const { return *first; }
    };

    EffectList();
    // Deletes the effects without their removal hook.
    ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // ---- Plain list operations.
    // Appends an effect; the list takes it over. A null effect is ignored.
    void AddTail(std::unique_ptr<Effect> effect);
    std::size_t GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    Range GetEffects() const { return Range{ConstIterator(head_)}; }
    Node GetHeadNode() const { return head_; }
    // The node of the listed effect; null when it is not listed.
    Node FindNode(const Effect* effect) const;
    // Deletes every effect (without its removal hook) and empties the list;
    // during a walk of this list, at the walk's end.
    void DeleteAll();
    // Empties this list, then appends a clone of each source effect in order;
    // during a walk of this list the clones are made now and replace the
    // effects at the walk's end.
    void CopyFrom(const EffectList& source);
    // Moves every effect out, in order; the list is left empty. During a walk
    // of this list nothing is moved (reported).
    [[nodiscard]] std::list<std::unique_ptr<Effect>> TakeAll();
    // Takes the first effect out of the list (its node goes back to the
    // list's free nodes); null when the list is empty or being walked.
    [[nodiscard]] std::unique_ptr<Effect> TakeHead();

    // ---- Setting aside. A list its makers fill anew at every pass (the held
    // file effects of a statistics block) sets its effects aside instead of
    // emptying, and a maker whose effect is still the one it listed takes it
    // back as it is: no copy, no node freed and taken again. Set-aside
    // effects are not in the list (no walk, count or query sees them).
    // Sets every listed effect aside, in order; those set aside before and
    // not taken back are deleted first. During a walk: DeleteAll.
    void SetAsideAll();
    // Moves the set-aside effect back to the tail of the list; null when it
    // is not set aside (or the list is being walked).
    Effect* TakeBackSetAside(const Effect* effect);
    // The same for the first set-aside effect of the opcode.
    Effect* TakeBackSetAsideOfOpcode(std::uint32_t opcode);
    // Takes the first set-aside effect out of the list; null when none is.
    [[nodiscard]] std::unique_ptr<Effect> TakeSetAsideHead();
    // How often the list was emptied whole (DeleteAll, CopyFrom, a walk's
    // deferred DeleteAll): the set-aside effects it had are gone since.
    std::uint64_t GetEmptiedCount() const { return emptiedCount_; }

    // ---- Queries.
    // True when an effect of the opcode is in the list.
    bool HasOpcode(std::uint16_t opcode) const;
    // True when a stored effect matches the incoming one: equal (Effect::
    // Equals, also the effect inside an effect-file effect, opcode 177), or
    // equal in what its marks name (the opcode, with the second parameter,
    // the resource name or the first parameter).
    // With a cache the effect-file effects' files are read through it.
    [[nodiscard]] bool ContainsEqual(const Effect& incoming, EffectFileCache* fileCache = nullptr) const;
    // 1 when Effect::IsDue answers 1 for some effect.
    int AnyDue();

    // ---- The walk.
    // Asks for the memory a pass reads ahead of it: the list's nodes, block
    // by block (not by following the links, which would wait for one node
    // after another), and the first `effectBytes` of each listed effect.
    // Only a hint; changes nothing.
    void PrefetchForPass(std::size_t effectBytes) const;
    // One timing pass over the effects (Effect::Process), finished effects
    // removed; the answer of the last Process (0 stops the pass's Process
    // calls). Collects the permanent-change flags into anyPermanentChange.
    int ProcessAll(Creature& target);
    // Removes the effects of timing 6 or 4096 whose stored tick time is at or
    // before now + window (game time jumps ahead by window ticks).
    void RemoveExpired(Creature& target, std::uint32_t window);
    // The node of the effect being visited by the walk in progress; null
    // outside walks. Pass it to the removals below from inside the walk.
    Node GetCursor() const { return currentCursor_; }

    // ---- Removals. Each removed effect leaves the list, gets its
    // OnRemove(target), then is deleted. The effect at cursorNode stays.
    // Removes the first effect the probe matches (Effect::Matches); 1 when
    // one was removed.
    int RemoveMatching(const Effect& probe, Creature& target, int strict);
    // Every effect of the opcode whose param2 equals the filter (-1: any) and
    // whose resource equals the name filter (empty: any); an effect-file
    // effect (opcode 177) also when the file's effect matches.
    void RemoveByOpcode(Creature& target, std::uint16_t opcode, Node cursorNode, std::int32_t param2Filter,
                        ResourceName nameFilter);
    // The same, stopping after the first removal; 1 when one was removed.
    int RemoveFirstByOpcode(Creature& target, std::uint16_t opcode, Node cursorNode,
                            std::int32_t param2Filter, ResourceName nameFilter);
    // Every effect of the group (primary or secondary) of power up to the
    // cap; removedAny = 1 when one was removed; answers 1 when a removed
    // effect had opcode 112.
    int RemoveByGroupUpToPower(Creature& target, std::int32_t group, Node cursorNode, std::uint32_t powerCap,
                               std::int32_t& removedAny);
    int RemoveBySecondGroupUpToPower(Creature& target, std::int32_t group, Node cursorNode,
                                     std::uint32_t powerCap, std::int32_t& removedAny);
    // The effects of the group up to the cap that come from the same source
    // (kind and name) as its strongest one (highest power above 0).
    int RemoveStrongestByGroup(Creature& target, std::int32_t group, Node cursorNode, std::uint32_t powerCap,
                               std::int32_t& removedAny);
    int RemoveStrongestBySecondGroup(Creature& target, std::int32_t group, Node cursorNode,
                                     std::uint32_t powerCap, std::int32_t& removedAny);
    // Dispels: each effect but the cursor's is removed when the chance test
    // (useChance) lets it go and, with dispellableOnly, when it may be
    // dispelled; a walk in progress ends after its current effect.
    // DispelAny: chance from the caster's and the dispeller's levels, roll 0
    // never and rolls above 99 always remove. Dispel: chance 50 + (caster
    // level - dispeller level) x 5, and effects of timing 9 always stay.
    void DispelAny(Creature& target, Node cursorNode, int dispellableOnly, int useChance, std::uint8_t roll,
                   std::uint8_t dispellerLevel);
    void Dispel(Creature& target, Node cursorNode, int dispellableOnly, int useChance, std::uint8_t roll,
                std::uint8_t dispellerLevel);

    // ---- Adjusting.
    // For every effect of the opcode (with param2Filter nonzero also of that
    // param2, with timing9Only also of timing 9): param1 += amount (add
    // nonzero) or param1 = amount. 1 when an effect was changed.
    int SetAmount(std::uint16_t opcode, std::int32_t amount, int add, std::int32_t param2, int param2Filter,
                  int timing9Only);

    // ---- Saving and loading (no header, no count).
    // Writes the selected effects into `out` (emptied first) one record after
    // the other: each effect's 264-byte body (fullFormat nonzero; its initial
    // duration in the spare word) or its 48-byte record; timing9Only keeps
    // only the effects of timing 9, skipTiming2 leaves out those of timing 2.
    // Answers the byte length.
    [[nodiscard]] std::int32_t Save(std::vector<std::uint8_t>& out, std::uint8_t fullFormat,
                                    std::int32_t timing9Only, std::int32_t skipTiming2) const;
    // Appends the effects of a saved block (264-byte bodies with fullFormat
    // nonzero, else 48-byte records), each of its kind's class; only whole
    // records are read, a block that is not a whole number of them is
    // reported. A compact record's effect gets OnLoad(loadValue) when the
    // value is nonzero. The list is not emptied first.
    void Load(const std::uint8_t* block, std::uint32_t length, std::int32_t loadValue,
              std::uint8_t fullFormat);

    // 1 when an effect of the last ProcessAll had its permanentChange set.
    std::int32_t anyPermanentChange = 0;

private:
    struct DispelChance {
        bool useChance;
        // DispelAny's rules (else Dispel's).
        bool anyRules;
        std::uint8_t roll;
        std::uint8_t dispellerLevel;
        bool Removes(const Effect& effect) const;
    };

    EffectListNode* NewNode();
    void FreeNode(EffectListNode* node);
    void Unlink(EffectListNode* node);
    void DeleteNodes();
    void DeleteSetAside();
    // Unlinks a set-aside node and appends it to the list.
    Effect* MoveSetAsideToTail(EffectListNode* node);
    // Takes the node's effect out of the list for a removal, which hooks and
    // deletes it; null when the walk in progress is visiting the node: its
    // effect is then marked finished and leaves after the visit.
    std::unique_ptr<Effect> Detach(EffectListNode* node);
    // Visits each node but the cursor's and those leaving, in order, while the
    // visit answers true; a walk in progress that passed the cursor node goes
    // on with the cursor node's successor.
    template <typename Visit>
    void VisitForRemoval(Node cursorNode, Visit visit);
    // After a walk: clears the cursors; the DeleteAll or CopyFrom that waited.
    void FinishWalk();
    int RemoveOpcodeMatches(Creature& target, std::uint16_t opcode, Node cursorNode,
                            std::int32_t param2Filter, const ResourceName& nameFilter, bool firstOnly);
    // Removes the effects of the group (the body word at groupField) of power
    // up to the cap, and with sameSourceAs only those of its source kind and name.
    int RemoveGroupMatches(Creature& target, Node cursorNode, std::int32_t& removedAny,
                           std::size_t groupField, std::int32_t group, std::uint32_t powerCap,
                           const Effect* sameSourceAs);
    int RemoveStrongest(Creature& target, std::int32_t group, Node cursorNode, std::uint32_t powerCap,
                        std::int32_t& removedAny, std::size_t groupField);
    void DispelWhere(Creature& target, Node cursorNode, int dispellableOnly, bool keepPermanent,
                     const DispelChance& chance);

    EffectListNode* head_ = nullptr;
    EffectListNode* tail_ = nullptr;
    std::size_t count_ = 0;
    // Free nodes, taken from the blocks.
    EffectListNode* freeNodes_ = nullptr;
    std::vector<std::unique_ptr<EffectListNodeBlock>> blocks_;
    // The first set-aside node; the set-aside nodes are linked as the list's are.
    EffectListNode* setAside_ = nullptr;
    std::uint64_t emptiedCount_ = 0;

    EffectListNode* nextCursor_ = nullptr;
    EffectListNode* currentCursor_ = nullptr;
    bool walking_ = false;
    // The DeleteAll or CopyFrom that waits for the walk's end.
    bool deleteAllAfterWalk_ = false;
    std::vector<std::unique_ptr<Effect>> replacementAfterWalk_;
};

// Effects built from effect files; handled as an EffectList.
class ClonedPtrList : public EffectList {};

}  // namespace wf
