/*
 * Stores a doubly linked list of ids in one vector, with nodes linked by index so that growth does
 * not break the links. Callers hold positions made of the list's serial, a node index and that
 * node's generation, and Find checks all three before a position is used. Insertion is Allocate
 * followed by Link; removal goes through Unlink, which puts the node up for reuse.
 */
#include "area/object_id_list.h"

#include <algorithm>
#include <atomic>

namespace wf {

namespace {

// Every list gets its own serial, so a position of one list is never taken
// for a node of another (0 is the none position).
std::uint32_t NextListSerial() {
    static std::atomic<std::uint32_t> lastSerial{0};
    std::uint32_t serial = lastSerial.fetch_add(1) + 1;
    // After 4294967295 the sum wraps to 0, which is skipped, and the next serial is 1.
    if (serial == 0) {
        serial = lastSerial.fetch_add(1) + 1;
    }
    return serial;
}

}  // namespace

// A block size of 0 becomes 1, so that growing an empty list still makes room for a node.
ObjectIdList::ObjectIdList(std::size_t blockSize)
    : serial_(NextListSerial()), blockSize_(blockSize == 0 ? 1 : blockSize) {}

AreaListPosition ObjectIdList::PositionOf(std::uint32_t node) const {
    if (node == NoNode) {
        return {};
    }
    return {serial_, node, nodes_[node].generation};
}

// Unlink leaves the generation alone, so the linked flag rejects a removed node and the generation
// rejects a reused one: a position with generation 1 fails once the node is handed out again as 2.
std::uint32_t ObjectIdList::Find(const AreaListPosition& position) const {
    if (position.list != serial_ || position.node >= nodes_.size()) {
        return NoNode;
    }
    const Node& node = nodes_[position.node];
    return node.linked && node.generation == position.generation ? position.node : NoNode;
}

// A removed position has no next, so a walk that removes entries must take the next position
// first.
AreaListPosition ObjectIdList::Next(const AreaListPosition& position) const {
    const std::uint32_t node = Find(position);
    return node == NoNode ? AreaListPosition{} : PositionOf(nodes_[node].next);
}

AreaListPosition ObjectIdList::Previous(const AreaListPosition& position) const {
    const std::uint32_t node = Find(position);
    return node == NoNode ? AreaListPosition{} : PositionOf(nodes_[node].previous);
}

std::int32_t ObjectIdList::IdAt(const AreaListPosition& position) const {
    const std::uint32_t node = Find(position);
    return node == NoNode ? -1 : nodes_[node].id;
}

// Answers a node that is not linked yet. Growth may move the nodes, so references into the vector
// must not be held across this call.
std::uint32_t ObjectIdList::Allocate(std::int32_t id) {
    std::uint32_t node = NoNode;
    if (!freeNodes_.empty()) {
        node = freeNodes_.back();
        freeNodes_.pop_back();
    } else {
        if (nodes_.size() == nodes_.capacity()) {
            // At least a block more, and at least twice as many: a list
            // that grows by a block at a time would copy its nodes on
            // every block, and a long list filled at once (an area
            // loading) would take time quadratic in its length.
            nodes_.reserve(std::max(nodes_.size() + blockSize_, nodes_.size() * 2));
        }
        nodes_.emplace_back();
        node = static_cast<std::uint32_t>(nodes_.size() - 1);
    }
    Node& entry = nodes_[node];
    entry.id = id;
    ++entry.generation;
    return node;
}

// The two neighbours must be adjacent, or NoNode at an end. In an empty list both are NoNode, and
// the node becomes head and tail at once.
void ObjectIdList::Link(std::uint32_t node, std::uint32_t previous, std::uint32_t next) {
    Node& entry = nodes_[node];
    entry.previous = previous;
    entry.next = next;
    entry.linked = true;
    (previous == NoNode ? head_ : nodes_[previous].next) = node;
    (next == NoNode ? tail_ : nodes_[next].previous) = node;
    ++count_;
}

// The neighbours are joined before the entry's own links are cleared, since those links are what
// finds them.
void ObjectIdList::Unlink(std::uint32_t node) {
    Node& entry = nodes_[node];
    (entry.previous == NoNode ? head_ : nodes_[entry.previous].next) = entry.next;
    (entry.next == NoNode ? tail_ : nodes_[entry.next].previous) = entry.previous;
    entry.linked = false;
    entry.previous = NoNode;
    entry.next = NoNode;
    entry.id = -1;
    freeNodes_.push_back(node);
    --count_;
}

AreaListPosition ObjectIdList::PushBack(std::int32_t id) {
    const std::uint32_t node = Allocate(id);
    Link(node, tail_, NoNode);
    return PositionOf(node);
}

AreaListPosition ObjectIdList::PushFront(std::int32_t id) {
    const std::uint32_t node = Allocate(id);
    Link(node, NoNode, head_);
    return PositionOf(node);
}

AreaListPosition ObjectIdList::InsertBefore(const AreaListPosition& position, std::int32_t id) {
    const std::uint32_t next = Find(position);
    if (next == NoNode) {
        // A stale or empty position does not lose the id: it goes to the back here, and to the
        // front in InsertAfter.
        return PushBack(id);
    }
    const std::uint32_t node = Allocate(id);
    Link(node, nodes_[next].previous, next);
    return PositionOf(node);
}

AreaListPosition ObjectIdList::InsertAfter(const AreaListPosition& position, std::int32_t id) {
    const std::uint32_t previous = Find(position);
    if (previous == NoNode) {
        return PushFront(id);
    }
    const std::uint32_t node = Allocate(id);
    Link(node, previous, nodes_[previous].next);
    return PositionOf(node);
}

bool ObjectIdList::Remove(const AreaListPosition& position) {
    const std::uint32_t node = Find(position);
    if (node == NoNode) {
        return false;
    }
    Unlink(node);
    return true;
}

bool ObjectIdList::PopFront(std::int32_t& id) {
    if (head_ == NoNode) {
        return false;
    }
    // Read before Unlink, which resets the stored id to -1. On an empty list the caller's id is
    // left untouched.
    id = nodes_[head_].id;
    Unlink(head_);
    return true;
}

bool ObjectIdList::RemoveId(std::int32_t id) {
    for (std::uint32_t node = head_; node != NoNode; node = nodes_[node].next) {
        if (nodes_[node].id == id) {
            // Only the first match from the front goes; duplicates stay. The loop must end here
            // because Unlink has cleared the node's next link.
            Unlink(node);
            return true;
        }
    }
    return false;
}

// The nodes stay in the vector for reuse with their generations, so positions taken earlier remain
// invalid.
void ObjectIdList::Clear() {
    while (head_ != NoNode) {
        Unlink(head_);
    }
}

// Positions match the ids by index: positions[2] is where ids[2] now sits. Whatever the vector
// held before is overwritten.
void ObjectIdList::Refill(std::span<const std::int32_t> ids, std::vector<AreaListPosition>& positions) {
    Clear();
    positions.resize(ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const std::uint32_t node = Allocate(ids[index]);
        Link(node, tail_, NoNode);
        AreaListPosition& position = positions[index];
        position.list = serial_;
        position.node = node;
        position.generation = nodes_[node].generation;
    }
}

std::vector<std::int32_t> ObjectIdList::ToVector() const {
    std::vector<std::int32_t> ids;
    ids.reserve(count_);
    for (std::uint32_t node = head_; node != NoNode; node = nodes_[node].next) {
        ids.push_back(nodes_[node].id);
    }
    return ids;
}

}  // namespace wf
