/*
 * Holds effects in a doubly linked chain of nodes drawn from pooled blocks, and runs, removes,
 * copies and saves them. ProcessAll and RemoveExpired walk the chain with walking_ set and two
 * cursors, because the hooks they call may change the same list. The removals therefore go through
 * Detach, which steps the next cursor past a node it takes and only marks the node being visited,
 * while deleting or replacing the whole list waits for FinishWalk. A second chain keeps effects
 * set aside; it is neither counted nor walked. Removed effects get OnRemove once they are off the
 * chain, but deleting the whole list drops them without that hook.
 */
#include "effects/effect_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect_factory.h"
#include "effects/effect_file_cache.h"
#include "effects/effect_file_ref.h"
#include "effects/effect_storage.h"
#include "engine/diagnostics.h"
#include "platform/prefetch.h"

namespace wf {

namespace {

namespace B = EffectBodyField;

// An effect of this opcode names a file in its resource field, and the file yields another effect.
// ContainsEqual and the removals by opcode look through to that inner effect.
constexpr std::uint16_t EffectFileOpcode = 177;
// The opcode whose removal by group the group removals answer.
constexpr std::uint32_t GroupRemovalAnswerOpcode = 112;
// Runs whatever its creature's activity.
constexpr std::uint32_t AlwaysProcessedOpcode = 212;

// Gives 0 while there is no application or no world, so RemoveExpired then compares durations with
// the window alone.
std::uint32_t Now() {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    return world != nullptr ? world->clock.GetTime() : 0;
}

// A param2Filter of -1 and an empty name each mean "do not filter", so a Param2 of -1 cannot be
// asked for by itself. The opcode must match in every case.
bool MatchesFilters(const Effect& effect, std::uint16_t opcode, std::int32_t param2Filter,
                    const ResourceName& nameFilter) {
    const EffectBody& body = effect.body;
    return effect.GetOpcode() == opcode &&
           (param2Filter == -1 || body.Read<std::int32_t>(B::Param2) == param2Filter) &&
           (nameFilter.IsEmpty() || body.ReadName(B::Resource) == nameFilter);
}

// The effect inside an effect-file effect; null when its file gives none.
std::unique_ptr<Effect> EffectOfFile(const Effect& holder) {
    EffectFileRef file(holder.body.ReadName(B::Resource));
    return file.CreateEffect();
}

// Each effect a removal took out gets its hook, then is deleted, in the
// order taken. The hooks run after the removal's own walk, so a hook that
// changes the list cannot pull a node from under that walk.
struct RemovedEffects {
    struct Entry {
        std::unique_ptr<Effect> effect;
        // An effect-file effect's own effect, hooked first (may be null).
        std::unique_ptr<Effect> fileEffect;
    };
    // Local to one removal, so a hook that starts another removal fills its own vector and leaves
    // this loop's iterators valid.
    std::vector<Entry> entries;

    void Finish(Creature& target) {
        for (Entry& entry : entries) {
            if (entry.fileEffect != nullptr) {
                entry.fileEffect->OnRemove(target);
                entry.fileEffect.reset();
            }
            // Null when Detach only marked the node under the walk. The walk then takes that
            // effect out and calls its hook, so calling it here as well would run it twice.
            if (entry.effect != nullptr) {
                entry.effect->OnRemove(target);
                entry.effect.reset();
            }
        }
        entries.clear();
    }
};

// Links a node that belongs to no chain after the tail.
void LinkAtTail(EffectListNode*& head, EffectListNode*& tail, EffectListNode* node) {
    node->next = nullptr;
    node->previous = tail;
    if (tail != nullptr) {
        tail->next = node;
    } else {
        head = node;
    }
    tail = node;
}

}  // namespace

// Larger than the storage's largest slot, the blocks would quietly come
// from the general heap.
static_assert(sizeof(EffectListNodeBlock) <= effect_storage::LargestSlot);

// Blocks come from the effect storage, and the sized delete below hands back the same size that
// was asked for here.
void* EffectListNodeBlock::operator new(std::size_t size) {
    return effect_storage::Allocate(size);
}

void EffectListNodeBlock::operator delete(void* memory, std::size_t size) noexcept {
    effect_storage::Release(memory, size);
}

EffectList::EffectList() = default;

EffectList::~EffectList() {
    DeleteNodes();
}

// ---- Nodes.
EffectListNode* EffectList::NewNode() {
    if (freeNodes_ == nullptr) {
        auto block = std::make_unique<EffectListNodeBlock>();
        for (EffectListNode& node : block->nodes) {
            node.next = freeNodes_;
            freeNodes_ = &node;
        }
        blocks_.push_back(std::move(block));
    }
    EffectListNode* node = freeNodes_;
    freeNodes_ = node->next;
    node->next = nullptr;
    node->previous = nullptr;
    node->leaving = false;
    return node;
}

// The node must already be out of its chain, since its links are overwritten here. An effect still
// inside is deleted, so a caller that wants to keep it moves it out first.
void EffectList::FreeNode(EffectListNode* node) {
    node->effect.reset();
    node->previous = nullptr;
    node->leaving = false;
    node->next = freeNodes_;
    freeNodes_ = node;
}

// For nodes of the main chain only, because it adjusts head_, tail_ and count_. The node's own
// links stay as they were until FreeNode rewrites them.
void EffectList::Unlink(EffectListNode* node) {
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else {
        head_ = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    } else {
        tail_ = node->previous;
    }
    --count_;
}

// Takes a node out of the main chain and passes its effect to the caller. The node under the walk
// stays, and the caller gets null; a caller that counts removals must therefore not judge by the
// returned pointer.
std::unique_ptr<Effect> EffectList::Detach(EffectListNode* node) {
    // ProcessAll looks at both finished and leaving after the visit, RemoveExpired at leaving.
    // Freeing the node here would take the effect away while its own Process may still be running.
    if (walking_ && node == currentCursor_) {
        // The walk still touches it: it leaves after its visit.
        node->leaving = true;
        node->effect->finished = 1;
        return nullptr;
    }
    // Without this the walk would step onto a node that sits on the free list. With A under the
    // walk and B next, removing B makes C the next one visited.
    if (node == nextCursor_) {
        nextCursor_ = node->next;
    }
    Unlink(node);
    std::unique_ptr<Effect> effect = std::move(node->effect);
    FreeNode(node);
    return effect;
}

// Empties both chains without calling OnRemove. It must not run during a walk, as it frees the
// memory of the node being visited; DeleteAll is the form that waits.
void EffectList::DeleteNodes() {
    for (EffectListNode* chain : {head_, setAside_}) {
        for (EffectListNode* node = chain; node != nullptr;) {
            EffectListNode* next = node->next;
            node->effect.reset();
            node = next;
        }
    }
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
    setAside_ = nullptr;
    // The free nodes live inside the blocks, so this pointer would dangle once the blocks are
    // cleared.
    freeNodes_ = nullptr;
    blocks_.clear();
    // Grows each time the list is emptied as a whole, also when it was empty already. Single
    // removals leave it alone.
    ++emptiedCount_;
}

// ---- Setting aside.
void EffectList::DeleteSetAside() {
    while (setAside_ != nullptr) {
        EffectListNode* node = setAside_;
        // Moved on before FreeNode, which reuses the node's next link for the free list.
        setAside_ = node->next;
        FreeNode(node);
    }
}

// Moves the whole main chain to the set-aside chain by its head alone, so no effect is copied and
// no hook runs. One generation is kept: effects still set aside from an earlier call are deleted.
// During a walk nothing can be set aside, and the list is marked for deletion instead.
void EffectList::SetAsideAll() {
    if (walking_) {
        DeleteAll();
        return;
    }
    DeleteSetAside();
    setAside_ = head_;
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
}

// The set-aside chain has no tail pointer, so only its head may need mending. The effect goes to
// the end of the main chain, whatever its place was before, and counts again from here.
Effect* EffectList::MoveSetAsideToTail(EffectListNode* node) {
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else {
        setAside_ = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    }
    LinkAtTail(head_, tail_, node);
    ++count_;
    return node->effect.get();
}

// Gives null during a walk, for a null pointer and for an effect that is not set aside. The
// pointer is only compared, so it may belong to an effect that has been deleted.
Effect* EffectList::TakeBackSetAside(const Effect* effect) {
    if (walking_ || effect == nullptr) {
        return nullptr;
    }
    // By the node's pointer alone: the effect's own memory stays untouched.
    for (EffectListNode* node = setAside_; node != nullptr; node = node->next) {
        if (node->effect.get() == effect) {
            return MoveSetAsideToTail(node);
        }
    }
    return nullptr;
}

// Takes back the first match in set-aside order; further effects of the same opcode stay for later
// calls.
Effect* EffectList::TakeBackSetAsideOfOpcode(std::uint32_t opcode) {
    if (walking_) {
        return nullptr;
    }
    for (EffectListNode* node = setAside_; node != nullptr; node = node->next) {
        if (node->effect->GetOpcode() == opcode) {
            return MoveSetAsideToTail(node);
        }
    }
    return nullptr;
}

// Hands the effect out of the list altogether. count_ is unchanged, since it never included
// set-aside effects.
std::unique_ptr<Effect> EffectList::TakeSetAsideHead() {
    if (setAside_ == nullptr) {
        return nullptr;
    }
    EffectListNode* node = setAside_;
    setAside_ = node->next;
    if (setAside_ != nullptr) {
        // The new head must have no predecessor, or MoveSetAsideToTail would later write through a
        // link to the freed node.
        setAside_->previous = nullptr;
    }
    std::unique_ptr<Effect> effect = std::move(node->effect);
    FreeNode(node);
    return effect;
}

// ---- Plain list operations.
void EffectList::AddTail(std::unique_ptr<Effect> effect) {
    if (effect == nullptr) {
        return;
    }
    EffectListNode* node = NewNode();
    node->effect = std::move(effect);
    LinkAtTail(head_, tail_, node);
    ++count_;
}

EffectList::Node EffectList::FindNode(const Effect* effect) const {
    for (const EffectListNode* node = head_; node != nullptr; node = node->next) {
        if (node->effect.get() == effect) {
            return node;
        }
    }
    return nullptr;
}

// Passes out the first effect without calling its hook. Null means either an empty list or a walk
// in progress.
std::unique_ptr<Effect> EffectList::TakeHead() {
    if (walking_ || head_ == nullptr) {
        return nullptr;
    }
    EffectListNode* node = head_;
    Unlink(node);
    std::unique_ptr<Effect> effect = std::move(node->effect);
    FreeNode(node);
    return effect;
}

void EffectList::DeleteAll() {
    if (walking_) {
        deleteAllAfterWalk_ = true;
        // A copy that was waiting for the end of this walk is dropped too, so the latest request
        // decides what the list holds afterwards.
        replacementAfterWalk_.clear();
        // Leaves the walk no further node to visit; the one being visited keeps its memory until
        // FinishWalk.
        nextCursor_ = nullptr;
        return;
    }
    DeleteNodes();
}

// Replaces the contents with clones of the source's main chain, in order. Set-aside effects of the
// source are not copied, and those of this list are deleted with the rest. An original whose Clone
// gives null is left out.
void EffectList::CopyFrom(const EffectList& source) {
    if (&source == this) {
        return;
    }
    std::vector<std::unique_ptr<Effect>> clones;
    clones.reserve(source.count_);
    for (const EffectListNode* node = source.head_; node != nullptr; node = node->next) {
        const Effect& original = *node->effect;
        std::unique_ptr<Effect> clone = original.Clone();
        if (clone == nullptr) {
            continue;
        }
        // A stored effect's marks are part of what the list holds.
        clone->matchByOpcode = original.matchByOpcode;
        clone->matchByOpcodeAndParam2 = original.matchByOpcodeAndParam2;
        clone->matchByOpcodeAndParam1 = original.matchByOpcodeAndParam1;
        clone->matchByOpcodeAndResource = original.matchByOpcodeAndResource;
        clones.push_back(std::move(clone));
    }
    // Must come before the clones are stored, because during a walk DeleteAll clears
    // replacementAfterWalk_.
    DeleteAll();
    if (walking_) {
        replacementAfterWalk_ = std::move(clones);
        return;
    }
    for (std::unique_ptr<Effect>& clone : clones) {
        AddTail(std::move(clone));
    }
}

// Hands every effect of the main chain to the caller in order, without hooks. Set-aside effects
// are not handed over: DeleteNodes deletes them. During a walk the result is empty and the list
// stays unchanged.
std::list<std::unique_ptr<Effect>> EffectList::TakeAll() {
    std::list<std::unique_ptr<Effect>> taken;
    if (walking_) {
        ReportAssertion(__LINE__, __FILE__, "!walking_",
                        "the effects of a list being walked stay where they are");
        return taken;
    }
    // The nodes keep their places with empty effects until DeleteNodes drops them all, so the
    // links can be followed throughout.
    for (EffectListNode* node = head_; node != nullptr; node = node->next) {
        taken.push_back(std::move(node->effect));
    }
    DeleteNodes();
    return taken;
}

// Ends a walk and carries out what DeleteAll or CopyFrom put off. Each walk must reach this, or
// walking_ stays set and later passes are refused.
void EffectList::FinishWalk() {
    currentCursor_ = nullptr;
    nextCursor_ = nullptr;
    walking_ = false;
    if (!deleteAllAfterWalk_) {
        return;
    }
    deleteAllAfterWalk_ = false;
    std::vector<std::unique_ptr<Effect>> replacement = std::move(replacementAfterWalk_);
    replacementAfterWalk_.clear();
    DeleteNodes();
    for (std::unique_ptr<Effect>& effect : replacement) {
        AddTail(std::move(effect));
    }
}

// ---- Queries.
bool EffectList::HasOpcode(std::uint16_t opcode) const {
    for (const EffectListNode* node = head_; node != nullptr; node = node->next) {
        // A node marked as leaving no longer counts as present, although it stays linked until its
        // visit ends.
        if (!node->leaving && node->effect->GetOpcode() == opcode) {
            return true;
        }
    }
    return false;
}

// Tells whether the list already holds something that counts as the incoming effect. The match
// marks are those of the stored effect, not of the incoming one: a stored effect with
// matchByOpcodeAndParam2 set, opcode 50 and Param2 3 answers for an incoming 50 with Param2 3,
// whatever its other fields are.
bool EffectList::ContainsEqual(const Effect& incoming, EffectFileCache* fileCache) const {
    const EffectBody& in = incoming.body;
    const std::uint32_t opcode = incoming.GetOpcode();
    for (const EffectListNode* node = head_; node != nullptr; node = node->next) {
        const Effect& stored = *node->effect;
        const EffectBody& own = stored.body;
        const bool sameOpcode = stored.GetOpcode() == opcode;
        if (stored.Equals(incoming) || (stored.matchByOpcode != 0 && sameOpcode) ||
            (stored.matchByOpcodeAndParam2 != 0 && sameOpcode &&
             own.Read<std::uint32_t>(B::Param2) == in.Read<std::uint32_t>(B::Param2)) ||
            (stored.matchByOpcodeAndResource != 0 && sameOpcode &&
             std::equal(own.bytes.begin() + B::Resource,
                        own.bytes.begin() + B::Resource + ResourceName::Length,
                        in.bytes.begin() + B::Resource)) ||
            (stored.matchByOpcodeAndParam1 != 0 && sameOpcode &&
             own.Read<std::uint32_t>(B::Param1) == in.Read<std::uint32_t>(B::Param1))) {
            return true;
        }
        if (stored.GetOpcode() == EffectFileOpcode) {
            std::unique_ptr<Effect> ownFileEffect;
            const Effect* fileEffect = nullptr;
            // With a cache the inner effect stays owned by the cache. Without one it is created
            // for this comparison, and ownFileEffect keeps it alive until the comparison is done.
            if (fileCache != nullptr) {
                fileEffect = fileCache->Find(stored.body.ReadName(B::Resource));
            } else {
                ownFileEffect = EffectOfFile(stored);
                fileEffect = ownFileEffect.get();
            }
            // The inner effect is compared by Equals alone; its match marks play no part.
            if (fileEffect != nullptr && fileEffect->Equals(incoming)) {
                return true;
            }
        }
    }
    return false;
}

int EffectList::AnyDue() {
    for (EffectListNode* node = head_; node != nullptr; node = node->next) {
        if (!node->leaving && node->effect->IsDue() == 1) {
            return 1;
        }
    }
    return 0;
}

// ---- The walk.
void EffectList::PrefetchForPass(std::size_t effectBytes) const {
    constexpr std::size_t CacheLine = 64;
    for (const std::unique_ptr<EffectListNodeBlock>& block : blocks_) {
        const auto* blockBytes = reinterpret_cast<const unsigned char*>(block.get());
        for (std::size_t offset = 0; offset < sizeof(EffectListNodeBlock); offset += CacheLine) {
            platform::PrefetchForRead(blockBytes + offset);
        }
    }
    // A second loop, because finding an effect's address reads its node: the first loop has
    // already asked for the nodes' lines.
    for (const std::unique_ptr<EffectListNodeBlock>& block : blocks_) {
        for (const EffectListNode& node : block->nodes) {
            const auto* effectBytesAt = reinterpret_cast<const unsigned char*>(node.effect.get());
            if (effectBytesAt == nullptr) {
                continue;
            }
            for (std::size_t offset = 0; offset < effectBytes; offset += CacheLine) {
                platform::PrefetchForRead(effectBytesAt + offset);
            }
        }
    }
}

// Runs one pass over the list and removes the effects that are finished. The result is 0 once an
// effect's Process has returned 0, otherwise the last value Process gave, or 1 if none ran. A
// nested call on the same list does nothing and returns 1, because the cursors can serve only one
// walk.
int EffectList::ProcessAll(Creature& target) {
    if (walking_) {
        ReportAssertion(__LINE__, __FILE__, "!walking_",
                        "a list pass inside a pass of the same list: skipped");
        return 1;
    }
    walking_ = true;
    int goOn = 1;
    std::int32_t anyChange = 0;
    // Read once, so an effect that changes the creature's activity does not alter which effects
    // this pass runs.
    const bool active = target.GetActiveFlag1() != 0;
    for (EffectListNode* node = head_; node != nullptr; node = nextCursor_) {
        // Both cursors are set before Process, since that call may remove nodes. Detach compares
        // against them to decide between marking a node, stepping past it and simply taking it
        // out.
        currentCursor_ = node;
        nextCursor_ = node->next;
        if (nextCursor_ != nullptr) {
            // The pass waits on memory more than it works: the next effect's
            // first line (the fields the pass reads) comes in meanwhile.
            platform::PrefetchForRead(nextCursor_->effect.get());
        }
        Effect& effect = *node->effect;
        if (!active && effect.GetOpcode() != AlwaysProcessedOpcode) {
            // A skipped effect is not tested for removal either; it stays as it is until a pass
            // finds the creature active.
            continue;
        }
        // After a 0 the remaining effects are no longer processed, but the loop goes on so that
        // finished ones are still removed and permanent changes still noted.
        if (goOn != 0) {
            goOn = effect.Process(target);
        }
        if (effect.permanentChange != 0) {
            anyChange = 1;
        }
        if (effect.finished != 0 || node->leaving) {
            if (node == nextCursor_) {
                nextCursor_ = node->next;
            }
            Unlink(node);
            // The effect is moved out and its node freed before the hook runs, so OnRemove sees a
            // list without it. The local pointer keeps the effect alive until the hook returns.
            std::unique_ptr<Effect> removed = std::move(node->effect);
            FreeNode(node);
            removed->OnRemove(target);
        }
    }
    FinishWalk();
    anyPermanentChange = anyChange;
    return goOn;
}

// Removes timed effects whose end falls within the window, without processing any. At time 1000
// with a window of 500, a duration of 1500 is removed and one of 1501 stays. Effects of other
// timings stay unless a hook marked them as leaving.
void EffectList::RemoveExpired(Creature& target, std::uint32_t window) {
    if (walking_) {
        ReportAssertion(__LINE__, __FILE__, "!walking_",
                        "a time jump inside a pass of the same list: skipped");
        return;
    }
    walking_ = true;
    // Added in 64 bits, because a 32-bit sum could wrap to a small limit and keep effects that
    // have run out.
    const std::uint64_t limit = std::uint64_t{Now()} + window;
    for (EffectListNode* node = head_; node != nullptr; node = nextCursor_) {
        currentCursor_ = node;
        nextCursor_ = node->next;
        const Effect& effect = *node->effect;
        const std::uint32_t timing = effect.GetTiming();
        const bool timed = timing == EffectTiming::WaitingTimed || timing == EffectTiming::Running;
        if ((timed && effect.GetDuration() <= limit) || node->leaving) {
            Unlink(node);
            std::unique_ptr<Effect> removed = std::move(node->effect);
            FreeNode(node);
            removed->OnRemove(target);
        }
    }
    FinishWalk();
}

// ---- Removals.
int EffectList::RemoveMatching(const Effect& probe, Creature& target, int strict) {
    for (EffectListNode* node = head_; node != nullptr; node = node->next) {
        if (node->leaving || !probe.Matches(*node->effect, strict)) {
            continue;
        }
        RemovedEffects removed;
        removed.entries.push_back({Detach(node), nullptr});
        removed.Finish(target);
        return 1;
    }
    return 0;
}

template <typename Visit>
void EffectList::VisitForRemoval(Node cursorNode, Visit visit) {
    bool passedCursor = false;
    for (EffectListNode* node = head_; node != nullptr;) {
        // Taken first: the visit may take the node out.
        EffectListNode* next = node->next;
        if (node == cursorNode) {
            passedCursor = true;
        } else if (!node->leaving && !visit(node)) {
            break;
        }
        node = next;
    }
    // The walk goes on with the node after the cursor's (outside a walk both
    // cursors stay null).
    if (passedCursor && cursorNode != nullptr && walking_) {
        nextCursor_ = cursorNode->next;
    }
}

int EffectList::RemoveOpcodeMatches(Creature& target, std::uint16_t opcode, Node cursorNode,
                                    std::int32_t param2Filter, const ResourceName& nameFilter,
                                    bool firstOnly) {
    RemovedEffects removed;
    VisitForRemoval(cursorNode, [&](EffectListNode* node) {
        const Effect& effect = *node->effect;
        if (MatchesFilters(effect, opcode, param2Filter, nameFilter)) {
            // An entry is added even when Detach gives null, because both the early stop and the
            // result depend on there being entries.
            removed.entries.push_back({Detach(node), nullptr});
        } else if (effect.GetOpcode() == EffectFileOpcode) {
            std::unique_ptr<Effect> fileEffect = EffectOfFile(effect);
            if (fileEffect != nullptr && MatchesFilters(*fileEffect, opcode, param2Filter, nameFilter)) {
                // The first-only removal hooks only the effect-file effect.
                removed.entries.push_back({Detach(node), firstOnly ? nullptr : std::move(fileEffect)});
            }
        }
        return !(firstOnly && !removed.entries.empty());
    });
    // Read before Finish, which clears the entries.
    const int any = removed.entries.empty() ? 0 : 1;
    removed.Finish(target);
    return any;
}

void EffectList::RemoveByOpcode(Creature& target, std::uint16_t opcode, Node cursorNode,
                                std::int32_t param2Filter, ResourceName nameFilter) {
    static_cast<void>(RemoveOpcodeMatches(target, opcode, cursorNode, param2Filter, nameFilter, false));
}

int EffectList::RemoveFirstByOpcode(Creature& target, std::uint16_t opcode, Node cursorNode,
                                    std::int32_t param2Filter, ResourceName nameFilter) {
    return RemoveOpcodeMatches(target, opcode, cursorNode, param2Filter, nameFilter, true);
}

// Removes every effect of the group with a power up to and including the cap, limited to one
// source if sameSourceAs is given. removedAny tells whether anything went, while the return value
// is 1 only if one of the removed effects had the answer opcode.
int EffectList::RemoveGroupMatches(Creature& target, Node cursorNode, std::int32_t& removedAny,
                                   std::size_t groupField, std::int32_t group, std::uint32_t powerCap,
                                   const Effect* sameSourceAs) {
    removedAny = 0;
    RemovedEffects removed;
    int answer = 0;
    VisitForRemoval(cursorNode, [&](EffectListNode* node) {
        const EffectBody& body = node->effect->body;
        const bool inGroup =
            body.Read<std::int32_t>(groupField) == group && body.Read<std::uint32_t>(B::Power) <= powerCap;
        const bool sameSource = sameSourceAs == nullptr ||
                                (body.Read<std::uint32_t>(B::SourceKind) ==
                                     sameSourceAs->body.Read<std::uint32_t>(B::SourceKind) &&
                                 body.ReadName(B::SourceName) == sameSourceAs->body.ReadName(B::SourceName));
        if (inGroup && sameSource) {
            // The opcode is read before Detach, which may free the node and move its effect out.
            if (node->effect->GetOpcode() == GroupRemovalAnswerOpcode) {
                answer = 1;
            }
            removedAny = 1;
            removed.entries.push_back({Detach(node), nullptr});
        }
        return true;
    });
    removed.Finish(target);
    return answer;
}

int EffectList::RemoveByGroupUpToPower(Creature& target, std::int32_t group, Node cursorNode,
                                       std::uint32_t powerCap, std::int32_t& removedAny) {
    return RemoveGroupMatches(target, cursorNode, removedAny, B::PrimaryGroup, group, powerCap, nullptr);
}

int EffectList::RemoveBySecondGroupUpToPower(Creature& target, std::int32_t group, Node cursorNode,
                                             std::uint32_t powerCap, std::int32_t& removedAny) {
    return RemoveGroupMatches(target, cursorNode, removedAny, B::SecondaryGroup, group, powerCap, nullptr);
}

// Finds the strongest effect of the group within the cap, then removes all effects of that group
// and source within the cap. With a cap of 6 and powers 3 from source A, 5 and 2 from B and 9 from
// C, the strongest is 5, so both of B's go while A's and C's stay.
int EffectList::RemoveStrongest(Creature& target, std::int32_t group, Node cursorNode, std::uint32_t powerCap,
                                std::int32_t& removedAny, std::size_t groupField) {
    removedAny = 0;
    const EffectListNode* strongest = nullptr;
    std::uint32_t highest = 0;
    for (const EffectListNode* node = head_; node != nullptr; node = node->next) {
        if (node == cursorNode || node->leaving) {
            continue;
        }
        const EffectBody& body = node->effect->body;
        const std::uint32_t power = body.Read<std::uint32_t>(B::Power);
        // The strict comparison makes the first of equals win. As highest starts at 0, an effect
        // of power 0 is never chosen, and a group holding only such effects loses nothing.
        if (body.Read<std::int32_t>(groupField) == group && power <= powerCap && power > highest) {
            highest = power;
            strongest = node;
        }
    }
    if (strongest == nullptr) {
        return 0;
    }
    // The source of the strongest, kept apart from its node, which leaves too.
    Effect source;
    source.body.Write<std::uint32_t>(B::SourceKind,
                                     strongest->effect->body.Read<std::uint32_t>(B::SourceKind));
    source.body.WriteName(B::SourceName, strongest->effect->body.ReadName(B::SourceName));
    return RemoveGroupMatches(target, cursorNode, removedAny, groupField, group, powerCap, &source);
}

int EffectList::RemoveStrongestByGroup(Creature& target, std::int32_t group, Node cursorNode,
                                       std::uint32_t powerCap, std::int32_t& removedAny) {
    return RemoveStrongest(target, group, cursorNode, powerCap, removedAny, B::PrimaryGroup);
}

int EffectList::RemoveStrongestBySecondGroup(Creature& target, std::int32_t group, Node cursorNode,
                                             std::uint32_t powerCap, std::int32_t& removedAny) {
    return RemoveStrongest(target, group, cursorNode, powerCap, removedAny, B::SecondaryGroup);
}

void EffectList::DispelWhere(Creature& target, Node cursorNode, int dispellableOnly, bool keepPermanent,
                             const DispelChance& chance) {
    RemovedEffects removed;
    VisitForRemoval(cursorNode, [&](EffectListNode* node) {
        const Effect& effect = *node->effect;
        const bool dispellable = (effect.body.Read<std::uint32_t>(B::Flags) & EffectBodyDispellableFlag) != 0;
        const bool permanent = effect.GetTiming() == EffectTiming::Permanent;
        if (chance.Removes(effect) && (dispellableOnly == 0 || dispellable) &&
            !(keepPermanent && permanent)) {
            removed.entries.push_back({Detach(node), nullptr});
        }
        return true;
    });
    if (walking_) {
        // The walk ends after the effect it is visiting.
        nextCursor_ = nullptr;
    }
    removed.Finish(target);
}

// Decides by a roll against the caster's level, or lets everything through when no chance is used.
// The levels are widened to signed 64 bits so that their difference may go below zero.
bool EffectList::DispelChance::Removes(const Effect& effect) const {
    if (!useChance) {
        return true;
    }
    const std::int64_t casterLevel = effect.body.Read<std::uint32_t>(B::CasterLevel);
    const std::int64_t dispeller = dispellerLevel;
    if (anyRules) {
        const std::int64_t chance = casterLevel > dispeller ? 50 + (casterLevel * 10 - dispeller)
                                                            : 50 + (casterLevel - dispeller) * 5;
        // Under these rules a roll of 0 never removes and a roll above 99 does so whatever the
        // levels are.
        return roll != 0 && (roll > chance || roll > 99);
    }
    // A dispeller of level 10 needs more than 25 against caster level 5 and more than 60 against
    // level 12. There is no sure roll here: against level 20 the bound is 100, and a roll of 100
    // fails.
    return roll > 50 + (casterLevel - dispeller) * 5;
}

// Permanent effects can be removed too, unlike in Dispel.
void EffectList::DispelAny(Creature& target, Node cursorNode, int dispellableOnly, int useChance,
                           std::uint8_t roll, std::uint8_t dispellerLevel) {
    DispelWhere(target, cursorNode, dispellableOnly, false,
                DispelChance{useChance != 0, true, roll, dispellerLevel});
}

void EffectList::Dispel(Creature& target, Node cursorNode, int dispellableOnly, int useChance,
                        std::uint8_t roll, std::uint8_t dispellerLevel) {
    DispelWhere(target, cursorNode, dispellableOnly, true,
                DispelChance{useChance != 0, false, roll, dispellerLevel});
}

// ---- Adjusting.
int EffectList::SetAmount(std::uint16_t opcode, std::int32_t amount, int add, std::int32_t param2,
                          int param2Filter, int timing9Only) {
    int changed = 0;
    for (EffectListNode* node = head_; node != nullptr; node = node->next) {
        Effect& effect = *node->effect;
        if (node->leaving || effect.GetOpcode() != opcode ||
            (param2Filter != 0 && effect.body.Read<std::int32_t>(B::Param2) != param2) ||
            (timing9Only != 0 && effect.GetTiming() != EffectTiming::Permanent)) {
            continue;
        }
        const std::uint32_t old = effect.body.Read<std::uint32_t>(B::Param1);
        // Done in unsigned arithmetic, where overflow is defined and a negative amount still
        // subtracts: 10 plus -3 gives 7.
        effect.body.Write<std::uint32_t>(B::Param1, add != 0 ? old + static_cast<std::uint32_t>(amount)
                                                             : static_cast<std::uint32_t>(amount));
        changed = 1;
    }
    return changed;
}

// ---- Saving and loading.
namespace {

// timing9Only takes precedence: when it is set, skipTiming2 is not looked at.
bool IsSaved(const Effect& effect, std::int32_t timing9Only, std::int32_t skipTiming2) {
    const std::uint32_t timing = effect.GetTiming();
    if (timing9Only != 0) {
        return timing == EffectTiming::Permanent;
    }
    return skipTiming2 == 0 || timing != EffectTiming::Equipped;
}

}  // namespace

// Replaces the contents of out with records laid end to end and returns their size in bytes. No
// header tells the format, so Load must be given the same fullFormat. Set-aside effects are not
// written.
std::int32_t EffectList::Save(std::vector<std::uint8_t>& out, std::uint8_t fullFormat,
                              std::int32_t timing9Only, std::int32_t skipTiming2) const {
    out.clear();
    const std::size_t recordSize = fullFormat != 0 ? EffectBody::ByteCount : EffectRecord::ByteCount;
    // Counted first so that the buffer is allocated once.
    std::size_t count = 0;
    for (const EffectListNode* node = head_; node != nullptr; node = node->next) {
        count += IsSaved(*node->effect, timing9Only, skipTiming2) ? 1 : 0;
    }
    out.reserve(count * recordSize);
    for (const EffectListNode* node = head_; node != nullptr; node = node->next) {
        const Effect& effect = *node->effect;
        if (!IsSaved(effect, timing9Only, skipTiming2)) {
            continue;
        }
        if (fullFormat != 0) {
            EffectBody saved = effect.body;
            // The spare word carries the initial duration, so that a loaded
            // delayed effect runs as long as it would have; it stays 0 where
            // the load gives the same (the body's duration), so such blocks
            // save again to the same bytes.
            const bool own = static_cast<std::uint32_t>(effect.initialDuration) != effect.GetDuration();
            // An initial duration of 600 beside a body duration of 900 is written as 600; if both
            // are 900, the word is 0.
            saved.Write<std::int32_t>(B::Spare, own ? effect.initialDuration : 0);
            out.insert(out.end(), saved.bytes.begin(), saved.bytes.end());
            continue;
        }
        EffectRecord record = effect.ToRecord();
        // The two flag bits are masked out, so the record's timing word holds the timing without
        // them.
        record.Write<std::uint16_t>(
            EffectRecordField::Timing,
            static_cast<std::uint16_t>(
                effect.GetTiming() &
                ~std::uint32_t{EffectRecordDispellableBit | EffectRecordIgnoresResistanceBit}));
        out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    }
    return static_cast<std::int32_t>(out.size());
}

// Appends the effects of a saved block to the tail and keeps what the list already holds. A null
// block adds nothing. loadValue matters only for the short records, where a nonzero value is
// passed to each effect's OnLoad.
void EffectList::Load(const std::uint8_t* block, std::uint32_t length, std::int32_t loadValue,
                      std::uint8_t fullFormat) {
    const std::uint32_t recordSize = fullFormat != 0 ? EffectBody::ByteCount : EffectRecord::ByteCount;
    if (length % recordSize != 0) {
        ReportAssertion(__LINE__, __FILE__, "length % recordSize == 0",
                        "a saved effect block is not a whole number of records: the rest is ignored");
    }
    if (block == nullptr) {
        return;
    }
    // Whole division drops an incomplete record at the end, so no read goes past the given length.
    const std::uint32_t count = length / recordSize;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint8_t* bytes = block + std::size_t{index} * recordSize;
        if (fullFormat != 0) {
            EffectBody body;
            // Copied bytewise, as the block may start at any alignment.
            std::memcpy(body.bytes.data(), bytes, EffectBody::ByteCount);
            std::unique_ptr<Effect> effect = CreateEffectFromBody(body);
            const std::int32_t savedInitialDuration = body.Read<std::int32_t>(B::Spare);
            // A word of 0 means that nothing separate was saved, so the initial duration the new
            // effect already has is kept.
            if (effect != nullptr && savedInitialDuration != 0) {
                effect->initialDuration = savedInitialDuration;
            }
            AddTail(std::move(effect));
            continue;
        }
        EffectRecord record;
        std::memcpy(record.bytes.data(), bytes, EffectRecord::ByteCount);
        std::unique_ptr<Effect> effect = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
        if (effect != nullptr && loadValue != 0) {
            effect->OnLoad(loadValue);
        }
        AddTail(std::move(effect));
    }
}

}  // namespace wf
