#pragma once
// A doubly linked list of object ids whose nodes stay where they are while
// other nodes come and go, so that an object can remember the node that
// holds it (AreaObject::GetListPosition) and leave its list later.
//
// A position names its list, its node and the node's generation: a position
// of another list, of a node that has left the list since, or of a node
// reused for another id is told apart and refused (Remove answers false,
// IdAt answers NoneObjectId), so a removal queued twice or queued late never
// unlinks the wrong node. The node store grows by at least doubling; freed nodes are reused.
//
// Not thread-safe: the area guards its lists with its object-list lock.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wf {

// A node of an ObjectIdList; the default position is none.
struct AreaListPosition {
    std::uint32_t list = 0;
    std::uint32_t node = 0;
    std::uint32_t generation = 0;

    bool IsNone() const { return list == 0; }
    friend bool operator==(const AreaListPosition&, const AreaListPosition&) = default;
};

class ObjectIdList {
public:
    explicit ObjectIdList(std::size_t blockSize = 10);
    ObjectIdList(const ObjectIdList&) = delete;
    ObjectIdList& operator=(const ObjectIdList&) = delete;

    std::size_t Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    AreaListPosition Head() const { return PositionOf(head_); }
    AreaListPosition Tail() const { return PositionOf(tail_); }
    // The neighbours of a node of this list; none at either end or for a
    // position that is not in the list.
    AreaListPosition Next(const AreaListPosition& position) const;
    AreaListPosition Previous(const AreaListPosition& position) const;
    // The id a node holds; NoneObjectId (-1) for a position not in the list.
    std::int32_t IdAt(const AreaListPosition& position) const;
    bool Contains(const AreaListPosition& position) const { return Find(position) != NoNode; }

    AreaListPosition PushBack(std::int32_t id);
    AreaListPosition PushFront(std::int32_t id);
    // Inserts next to a node of this list; a position not in the list
    // inserts at the back (InsertBefore) or the front (InsertAfter).
    AreaListPosition InsertBefore(const AreaListPosition& position, std::int32_t id);
    AreaListPosition InsertAfter(const AreaListPosition& position, std::int32_t id);
    // Unlinks the node; false (nothing changed) when it is not in the list.
    bool Remove(const AreaListPosition& position);
    // Takes the first id out; false when the list is empty.
    bool PopFront(std::int32_t& id);
    // Unlinks the first node holding the id; false when none does.
    bool RemoveId(std::int32_t id);
    void Clear();
    // Empties the list and appends the ids in order, as Clear and a PushBack
    // of each would; positions receives the node of each id, in the same
    // order. One pass, without a position handed back per id.
    void Refill(std::span<const std::int32_t> ids, std::vector<AreaListPosition>& positions);

    // The ids from head to tail.
    std::vector<std::int32_t> ToVector() const;

private:
    static constexpr std::uint32_t NoNode = 0xFFFFFFFF;
    struct Node {
        std::int32_t id = -1;
        std::uint32_t previous = NoNode;
        std::uint32_t next = NoNode;
        std::uint32_t generation = 0;
        bool linked = false;
    };

    AreaListPosition PositionOf(std::uint32_t node) const;
    std::uint32_t Find(const AreaListPosition& position) const;
    std::uint32_t Allocate(std::int32_t id);
    void Link(std::uint32_t node, std::uint32_t previous, std::uint32_t next);
    void Unlink(std::uint32_t node);

    std::uint32_t serial_;
    std::size_t blockSize_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> freeNodes_;
    std::uint32_t head_ = NoNode;
    std::uint32_t tail_ = NoNode;
    std::size_t count_ = 0;
};

}  // namespace wf
