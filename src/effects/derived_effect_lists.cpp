/*
 * Fires the spells a creature has armed, and keeps the timers and colours that its statistics
 * block carries from one rebuild to the next. A firing call walks the nodes, casts through the
 * owner and consumes one-shot entries; since a cast can rebuild the same list, deletion during a
 * walk only marks nodes and the outermost EndWalk frees them. Outside a walk, DeleteAll puts nodes
 * or timers aside, and the adds that follow draw on them, so a rebuild reuses storage and a timer
 * keeps its progress. The colour lists are plain vectors that are applied to the creature's
 * animation or turned into message bytes and back.
 */
#include "effects/derived_effect_lists.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/object_table.h"
#include "core/permission_flags.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect_feedback.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "scripts/script_constants.h"

namespace wf {

namespace {

// The countdown FireOnStatus sets when it runs.
constexpr std::int32_t StatusCountdownStart = 100;
// The trigger id of a new entry (no trigger).
constexpr std::int16_t NewEntryTriggerId = 0;
// The received trigger id whose naming of the owner itself stops a walk.
constexpr std::int16_t OwnerNamedStopTriggerId = 32;
// What FindTarget may answer for a triggered effect's target: any kind.
constexpr std::uint8_t EffectTargetKindFilter = 0;

// The type code is tested before the static_cast, so an object of another type gives null and the
// firing methods return early.
Creature* AsCreature(ScriptableObject& object) {
    return object.typeCode == ObjectTypeCode::Creature ? static_cast<Creature*>(&object) : nullptr;
}

// Without a world the answer is false, so firing goes ahead.
bool IsGameOver() {
    World* world = GetEffectWorld();
    return world != nullptr && world->GetWorldState()->code == WorldStateCode::GameOver;
}

// The caller must be inside a walk: a cast may rebuild the list, and only the walk keeps the entry
// alive for the spells still to come.
void CastAtObject(Creature& owner, const TriggeredEffectEntry& entry, AreaObject* target) {
    for (const ResourceName* spell : {&entry.spell1, &entry.spell2, &entry.spell3}) {
        // The test compares addresses, not names: the first spell is cast even when its name is
        // empty, while the second and third are skipped when empty.
        if (spell == &entry.spell1 || !spell->IsEmpty()) {
            static_cast<void>(owner.CastSpellAtObject(*spell, target, 1,
                                                      EffectTextId::TriggeredTargetOutOfRange, nullptr, 1));
        }
    }
}

// The same rule for the three spells as in CastAtObject, aimed at a point, so no target object has
// to be found or released.
void CastAtPoint(Creature& owner, const TriggeredEffectEntry& entry, const platform::Point& point) {
    for (const ResourceName* spell : {&entry.spell1, &entry.spell2, &entry.spell3}) {
        if (spell == &entry.spell1 || !spell->IsEmpty()) {
            static_cast<void>(owner.CastSpellAtPoint(*spell, point, 1,
                                                     EffectTextId::TriggeredTargetOutOfRange, nullptr, 1));
        }
    }
}

}  // namespace

// ---- Entries.

TriggeredEffectEntry::TriggeredEffectEntry()
    : trigger(NewEntryTriggerId, 0), effect(std::make_unique<Effect>()) {}

// The copy gets its own plain Effect, filled by CopyFrom, so later changes to either entry leave
// the other alone. The source's effect is dereferenced and must not be null.
TriggeredEffectEntry::TriggeredEffectEntry(const TriggeredEffectEntry& other)
    : trigger(other.trigger),
      spell1(other.spell1),
      spell2(other.spell2),
      spell3(other.spell3),
      target(other.target),
      flags(other.flags),
      effect(std::make_unique<Effect>()),
      targetTextRef(other.targetTextRef),
      triggerTextRef(other.triggerTextRef),
      lastFiredTime(other.lastFiredTime) {
    effect->CopyFrom(*other.effect);
}

// ---- The list.

std::size_t TriggeredEffectList::LiveCount() const {
    // Counts by going through the whole list, since nodes marked gone stay linked until the walk
    // ends; a caller within a walk must not see them.
    return static_cast<std::size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](const Node& node) { return !node.gone; }));
}

// The pointers are borrowed: the list's nodes hold the entries, so use them before the list is
// next changed.
std::vector<const TriggeredEffectEntry*> TriggeredEffectList::GetEntries() const {
    std::vector<const TriggeredEffectEntry*> entries;
    for (const Node& node : nodes_) {
        if (!node.gone) {
            entries.push_back(node.entry.get());
        }
    }
    return entries;
}

void TriggeredEffectList::Append(std::shared_ptr<TriggeredEffectEntry> entry) {
    if (spare_.empty()) {
        nodes_.push_back(Node{std::move(entry), false});
        return;
    }
    // Splicing relinks the spare node without allocating. The assignment below then drops whatever
    // entry that node still held from before.
    nodes_.splice(nodes_.end(), spare_, spare_.begin());
    nodes_.back() = Node{std::move(entry), false};
}

void TriggeredEffectList::AddTail(std::unique_ptr<TriggeredEffectEntry> entry) {
    if (entry != nullptr) {
        Append(std::move(entry));
    }
}

void TriggeredEffectList::AddKept(const std::shared_ptr<TriggeredEffectEntry>& entry) {
    if (entry != nullptr) {
        Append(entry);
    }
}

// Only the entry's own fields are reset for a reused node. The effect object still holds the
// values of its former use, so the caller must overwrite it, or the entry answers to the old
// source name.
TriggeredEffectEntry& TriggeredEffectList::AddTailReused() {
    if (spare_.empty()) {
        nodes_.push_back(Node{std::make_unique<TriggeredEffectEntry>(), false});
        return *nodes_.back().entry;
    }
    nodes_.splice(nodes_.end(), spare_, spare_.begin());
    Node& node = nodes_.back();
    node.gone = false;
    // DeleteAll empties the nodes of entries that a maker shares, so a spare node may come without
    // an entry.
    if (node.entry == nullptr) {
        node.entry = std::make_shared<TriggeredEffectEntry>();
    }
    TriggeredEffectEntry& entry = *node.entry;
    entry.trigger = ScriptTrigger(NewEntryTriggerId, 0);
    entry.spell1 = ResourceName();
    entry.spell2 = ResourceName();
    entry.spell3 = ResourceName();
    entry.target = ObjectSpecifier();
    entry.flags = 0;
    if (entry.effect == nullptr) {
        entry.effect = std::make_unique<Effect>();
    }
    entry.targetTextRef = 0;
    entry.triggerTextRef = 0;
    entry.lastFiredTime = 0;
    return entry;
}

void TriggeredEffectList::DeleteAll() {
    // A walk on the stack still holds an iterator into this list, so the nodes are only marked
    // here. Entries appended afterwards are live, and EndWalk removes just the marked ones.
    if (walkDepth_ > 0) {
        for (Node& node : nodes_) {
            node.gone = true;
        }
        return;
    }
    // The nodes go aside for the next entries, up to the most kept. An entry
    // only this list holds stays in its node for AddTailReused; one that its
    // maker keeps (AddKept) is left to the maker.
    for (Node& node : nodes_) {
        // A count above 1 means somebody besides this node holds the entry. Resetting it here
        // keeps AddTailReused from overwriting an entry that its maker still uses.
        if (node.entry != nullptr && node.entry.use_count() > 1) {
            node.entry.reset();
        }
        node.gone = false;
    }
    // With 10 spare nodes and 8 in the list, 6 move across to reach the limit of 16 and the clear
    // below frees the last 2.
    while (!nodes_.empty() && spare_.size() < MostSpareNodes) {
        spare_.splice(spare_.end(), nodes_, nodes_.begin());
    }
    nodes_.clear();
}

void TriggeredEffectList::CopyFrom(const TriggeredEffectList& source) {
    // Copying a list onto itself would otherwise delete the entries before they are read.
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const Node& node : source.nodes_) {
        if (!node.gone) {
            // A new entry for each live node, so the two lists share nothing, even where the
            // source's entry is one its maker keeps.
            Append(std::make_shared<TriggeredEffectEntry>(*node.entry));
        }
    }
}

void TriggeredEffectList::EndWalk() {
    // Walks nest when a cast sets off another firing on the same list. At depth 2 the inner walk
    // ends with 1 and removes nothing, because the outer walk may stand on a marked node; the
    // outer one reaches 0 and cleans up.
    if (--walkDepth_ == 0) {
        nodes_.remove_if([](const Node& node) { return node.gone; });
    }
}

// The result still belongs to the list and must not be kept past its next rebuild. The received
// trigger is the side asked to match, as in FireOnTrigger.
TriggeredEffectEntry* TriggeredEffectList::FindMatching(const ScriptTrigger& received) {
    for (Node& node : nodes_) {
        if (!node.gone && received.Match(node.entry->trigger)) {
            return node.entry.get();
        }
    }
    return nullptr;
}

void TriggeredEffectList::CastAtResolvedTarget(Creature& owner, TriggeredEffectEntry& entry) {
    // Resolving works on a copy, so the entry keeps its specifier as it was armed and each firing
    // resolves it again for the current situation.
    ObjectSpecifier target = entry.target;
    target.Resolve(&owner);
    AreaObject* found = owner.FindTarget(&target, EffectTargetKindFilter);
    if (found != nullptr) {
        CastAtObject(owner, entry, found);
        // Pairs with the successful FindTarget and comes after the last cast, so the target stays
        // held while all the spells use it.
        ScriptableObject::ReleaseTarget(found);
    }
}

// Call only between BeginWalk and EndWalk: the node is marked here and freed when the outermost
// walk ends.
void TriggeredEffectList::Consume(Creature& owner, NodeList::iterator node) {
    // A copy of the probe: removing the arming effect may run effects that
    // touch this list.
    Effect probe;
    probe.CopyFrom(*node->entry->effect);
    // Marked before the effects are removed, so that a firing set off by the removal passes over
    // this entry and cannot use it twice.
    node->gone = true;
    static_cast<void>(owner.GetEquippedEffects().RemoveMatching(probe, owner, 1));
    static_cast<void>(owner.GetTimedEffects().RemoveMatching(probe, owner, 1));
}

void TriggeredEffectList::FireOnTrigger(ScriptableObject& ownerObject, const ScriptTrigger& received) {
    Creature* owner = AsCreature(ownerObject);
    if (owner == nullptr || IsGameOver()) {
        return;
    }
    const std::uint32_t now = GetEffectGameTime();
    BeginWalk();
    for (auto node = nodes_.begin(); node != nodes_.end();) {
        const auto next = std::next(node);
        TriggeredEffectEntry& entry = *node->entry;
        // A repeating entry fires at most once per game time: fired at 500, it ignores a second
        // matching trigger at 500 and can fire again at 501.
        if (node->gone || static_cast<std::uint32_t>(entry.lastFiredTime) == now ||
            !received.Match(entry.trigger)) {
            node = next;
            continue;
        }
        // Ends the whole walk, not just this entry: repeating entries do not answer a trigger of
        // this id whose object is the owner itself, and entries further down get no turn either.
        // One-shot entries are exempt. The break still reaches EndWalk, which must run to bring
        // the depth back.
        if (!entry.IsOneShot() && received.id == OwnerNamedStopTriggerId &&
            received.GetObject()->objectId == owner->id) {
            break;
        }
        CastAtResolvedTarget(*owner, entry);
        if (node->gone) {
            // The casts rebuilt the list; the entry is no longer there.
        } else if (entry.IsOneShot()) {
            PostCreatureTextLine(*owner, EffectTextId::TriggeredEffectUsed, owner->GetNameColour());
            Consume(*owner, node);
        } else {
            // Written after the casts, so this time guard does not yet cover a trigger that
            // arrives while the spells are being cast.
            entry.lastFiredTime = static_cast<std::int32_t>(now);
        }
        node = next;
    }
    EndWalk();
}

void TriggeredEffectList::FireOnStatus(ScriptableObject& ownerObject) {
    Creature* owner = AsCreature(ownerObject);
    if (owner == nullptr || owner->statusCountdown > 0 || IsGameOver()) {
        return;
    }
    // Set before the walk and whether or not any entry holds, so a nested call made by one of the
    // casts finds the countdown above 0 and returns at once.
    owner->statusCountdown = StatusCountdownStart;
    BeginWalk();
    for (auto node = nodes_.begin(); node != nodes_.end();) {
        const auto next = std::next(node);
        TriggeredEffectEntry& entry = *node->entry;
        if (!node->gone && (entry.trigger.id & StatusTriggerMask) != 0) {
            // The evaluation gets a copy, so the armed trigger stays as it is for later passes.
            ScriptTrigger condition = entry.trigger;
            if (owner->EvaluateStatusTrigger(condition) != 0) {
                CastAtResolvedTarget(*owner, entry);
                // A repeating entry needs no lastFiredTime here, since the countdown already
                // spaces the passes.
                if (!node->gone && entry.IsOneShot()) {
                    PostCreatureTextLine(*owner, EffectTextId::TriggeredEffectUsed, owner->GetNameColour());
                    Consume(*owner, node);
                }
            }
        }
        node = next;
    }
    EndWalk();
}

// Every live entry with the name fires, not just the first. No text line is posted and
// lastFiredTime is neither read nor written.
void TriggeredEffectList::FireByNameAtObject(Creature& owner, const ResourceName& name,
                                             AreaObject* targetObject) {
    BeginWalk();
    for (auto node = nodes_.begin(); node != nodes_.end();) {
        const auto next = std::next(node);
        if (!node->gone && node->entry->GetName() == name) {
            if (targetObject != nullptr) {
                CastAtObject(owner, *node->entry, targetObject);
            }
            // Also reached when the target is null: a one-shot entry is then used up without a
            // cast.
            if (!node->gone && node->entry->IsOneShot()) {
                Consume(owner, node);
            }
        }
        node = next;
    }
    EndWalk();
}

void TriggeredEffectList::FireByNameAtPoint(Creature& owner, const ResourceName& name,
                                            const platform::Point& point) {
    BeginWalk();
    for (auto node = nodes_.begin(); node != nodes_.end();) {
        const auto next = std::next(node);
        if (!node->gone && node->entry->GetName() == name) {
            CastAtPoint(owner, *node->entry, point);
            // The cast may have rebuilt the list and marked this node already; consuming it again
            // would remove matching effects that the rebuild has nothing to do with.
            if (!node->gone && node->entry->IsOneShot()) {
                Consume(owner, node);
            }
        }
        node = next;
    }
    EndWalk();
}

// ---- Owned timers.

void OwnedObjectList::Tick(Creature& creature, std::int32_t elapsedTicks) {
    // The counter goes up after the pass, so the first pass runs with 0.
    RunPass(creature, elapsedTicks, &passCounter);
    ++passCounter;
}

void OwnedObjectList::DeleteAll() {
    // During a pass nothing is set aside; the base class deals with timers that are being visited.
    if (IsWalking()) {
        PeriodicTimerSequence::DeleteAll();
        return;
    }
    // Timers set aside by the previous rebuild and not claimed since are dropped here, so progress
    // outlives one rebuild only.
    setAside_.clear();
    // The nodes themselves move aside, so that the rebuild allocates nothing.
    for (auto node = timers_.begin(); node != timers_.end();) {
        // Taken before the splice: afterwards the node belongs to setAside_, and its successor
        // would be that list's end.
        const auto next = std::next(node);
        const PeriodicTimer& timer = **node;
        // Key 0 means no maker could claim the timer again. One that has finished or was asked to
        // go is not kept either, or a rebuild would bring it back.
        if (timer.makerKey != 0 && timer.removeRequested == 0 && timer.finished == 0) {
            setAside_.splice(setAside_.end(), timers_, node);
        }
        node = next;
    }
    timers_.clear();
}

PeriodicTimer* OwnedObjectList::TakeBackSetAside(std::uint32_t makerKey) {
    // Key 0 is shared by all timers without a maker, so it can identify none of them.
    if (makerKey == 0) {
        return nullptr;
    }
    const auto kept = std::find_if(setAside_.begin(), setAside_.end(),
                                   [makerKey](const auto& timer) { return timer->makerKey == makerKey; });
    if (kept == setAside_.end()) {
        return nullptr;
    }
    // The timer leaves setAside_ with this splice, so a second call with the same key does not
    // find it again. The pointer returned is borrowed from the list.
    timers_.splice(timers_.end(), setAside_, kept);
    return timers_.back().get();
}

void OwnedObjectList::AddTail(std::unique_ptr<PeriodicTimer> timer) {
    if (timer != nullptr && timer->makerKey != 0) {
        const auto earlier = std::find_if(
            setAside_.begin(), setAside_.end(),
            [&](const std::unique_ptr<PeriodicTimer>& kept) { return kept->makerKey == timer->makerKey; });
        if (earlier != setAside_.end()) {
            timer->TakeOverProgress(**earlier);
            // Erased once its progress is handed over, so that one earlier timer feeds one new
            // timer.
            setAside_.erase(earlier);
        }
    }
    PeriodicTimerSequence::AddTail(std::move(timer));
}

void OwnedObjectList::CopyFrom(const OwnedObjectList& source) {
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const std::unique_ptr<PeriodicTimer>& timer : source.GetTimers()) {
        // A timer already asked to go is not carried into the copy.
        if (timer->removeRequested == 0) {
            AddTail(timer->Clone());
        }
    }
}

// ---- Colours.

namespace {

// The creature's animation; a missing one is reported once per apply and
// the colour calls are skipped.
CreatureAnimation* ColourAnimation(Creature& creature) {
    CreatureAnimation* animation = creature.GetAnimation();
    if (animation == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "creature.GetAnimation() != nullptr",
                        "a creature's colours need its animation");
    }
    return animation;
}

}  // namespace

// The overrides stand in for the creature's own colours (base colours of the
// animation), so that rebuilding the colour effects leaves them in place.
void ColorOverrideList::ApplyToCreature(Creature& creature) const {
    CreatureAnimation* animation = ColourAnimation(creature);
    if (animation == nullptr) {
        return;
    }
    // All base colours are written first, so a location whose override has gone returns to the
    // creature's own colour. With overrides (2, 45) and then (2, 60), location 2 ends at 60.
    for (std::uint8_t location = 0; location < CreatureColourLocationCount; ++location) {
        static_cast<void>(animation->SetColor(location | BaseColourFlag, creature.record.colours[location]));
    }
    for (const ColorOverride& entry : entries_) {
        if (entry.colourIndex >= CreatureColourLocationCount) {
            ReportWarning(__LINE__, __FILE__, "ColorOverride::colourIndex < 7",
                          "a colour override beyond the creature's colours is dropped");
            continue;
        }
        static_cast<void>(animation->SetColor(entry.colourIndex | BaseColourFlag, entry.colourValue));
    }
}

void ColorEffectList::ApplyToCreature(Creature& creature) const {
    CreatureAnimation* animation = ColourAnimation(creature);
    if (animation == nullptr) {
        return;
    }
    // Without the reset each apply would add the same effects on top of those of the last one.
    animation->ResetColorEffects();
    for (const ColorEffect& entry : entries_) {
        animation->AddColorEffect(entry.type, entry.colourIndex, entry.colour, entry.flag);
    }
}

// ---- The packed form of the colour lists (the creature-colours message).

std::vector<std::uint8_t> ColorOverrideList::PackToArray() const {
    std::vector<std::uint8_t> bytes;
    PackInto(bytes);
    return bytes;
}

void ColorOverrideList::PackInto(std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    bytes.reserve(entries_.size() * OverrideLength);
    // Overrides (3, 40) and (5, 12) become the bytes 3, 40, 5, 12.
    for (const ColorOverride& entry : entries_) {
        bytes.push_back(entry.colourIndex);
        bytes.push_back(entry.colourValue);
    }
}

bool ColorOverrideList::PacksTo(std::span<const std::uint8_t> bytes) const {
    // The length test comes first because the loop indexes the bytes unchecked; it also settles
    // the case of an empty list, which matches only empty bytes.
    if (bytes.size() != entries_.size() * OverrideLength) {
        return false;
    }
    std::size_t offset = 0;
    for (const ColorOverride& entry : entries_) {
        if (bytes[offset] != entry.colourIndex || bytes[offset + 1] != entry.colourValue) {
            return false;
        }
        offset += OverrideLength;
    }
    return true;
}

void ColorOverrideList::UnpackFromArray(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % OverrideLength != 0) {
        ReportAssertion(__LINE__, __FILE__, "length % 2 == 0", "colour overrides of a part entry");
    }
    // Entries are appended to those already present, so a caller that wants a replacement empties
    // the list first. Of 5 bytes the first 4 give two entries and the last is ignored.
    for (std::size_t offset = 0; offset + OverrideLength <= bytes.size(); offset += OverrideLength) {
        entries_.push_back(ColorOverride{bytes[offset], bytes[offset + 1]});
    }
}

namespace {

// One colour effect in its packed form.
std::array<std::uint8_t, ColorEffectList::EffectLength> PackedColourEffect(const ColorEffect& entry) {
    std::array<std::uint8_t, ColorEffectList::EffectLength> bytes{};
    bytes[0] = entry.type;
    bytes[1] = entry.colourIndex;
    // Lowest byte first, whatever the machine's own byte order: colour 0x00112233 is written as
    // 33, 22, 11, 00 (hex) at positions 2 to 5. Position 7 keeps its initial zero, so the entry's
    // reserved field never reaches the message.
    for (std::size_t shift = 0; shift < 4; ++shift) {
        bytes[2 + shift] = static_cast<std::uint8_t>(entry.colour >> (8 * shift));
    }
    bytes[6] = entry.flag;
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> ColorEffectList::PackToArray() const {
    std::vector<std::uint8_t> bytes;
    PackInto(bytes);
    return bytes;
}

void ColorEffectList::PackInto(std::vector<std::uint8_t>& bytes) const {
    // Sets the exact final size up front, so the copies below write within the vector.
    bytes.assign(entries_.size() * EffectLength, 0);
    std::size_t offset = 0;
    for (const ColorEffect& entry : entries_) {
        const auto packed = PackedColourEffect(entry);
        std::copy(packed.begin(), packed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += EffectLength;
    }
}

bool ColorEffectList::PacksTo(std::span<const std::uint8_t> bytes) const {
    if (bytes.size() != entries_.size() * EffectLength) {
        return false;
    }
    std::size_t offset = 0;
    for (const ColorEffect& entry : entries_) {
        // Packed by the same function as in PackInto, so the comparison follows any change of the
        // layout. A byte other than zero in the reserved position counts as a difference.
        const auto packed = PackedColourEffect(entry);
        if (!std::equal(packed.begin(), packed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset))) {
            return false;
        }
        offset += EffectLength;
    }
    return true;
}

void ColorEffectList::UnpackFromArray(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % EffectLength != 0) {
        ReportAssertion(__LINE__, __FILE__, "length % 8 == 0", "colour effects of a part entry");
    }
    // Of 20 bytes, the entries at offsets 0 and 8 are read; one at 16 would need 24 bytes, so the
    // last 4 are left.
    for (std::size_t offset = 0; offset + EffectLength <= bytes.size(); offset += EffectLength) {
        ColorEffect entry;
        entry.type = bytes[offset];
        entry.colourIndex = bytes[offset + 1];
        entry.colour = 0;
        for (std::size_t shift = 0; shift < 4; ++shift) {
            // Widened to 32 unsigned bits before the shift, since a byte of 0x80 or more moved up
            // by 24 would not fit a signed int.
            entry.colour |= std::uint32_t{bytes[offset + 2 + shift]} << (8 * shift);
        }
        entry.flag = bytes[offset + 6];
        entries_.push_back(entry);
    }
}

// ---- End of the packed form.

}  // namespace wf
