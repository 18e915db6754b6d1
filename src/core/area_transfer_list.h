#pragma once
// Pending moves of creatures into areas that are not loaded yet: the World's
// transfersInTransit count down (Tick, once per step of the game loop) and
// hand a due transfer to its creature when the destination is loaded, or to
// transfersWaiting, which Area::Load empties into the area it loads
// (MoveIntoArea). Saving stores every pending transfer as an opcode-186
// effect on its creature (StoreAsEffects, then ClearSaveMarks).
//
// Game thread only. The creatures are reached through the world's object
// table by id; one that is gone ends its transfer in Tick, is skipped when
// storing and clearing, and keeps its waiting record in MoveIntoArea until
// the list is cleared.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

class Area;

struct AreaTransfer {
    std::int32_t objectId = -1;
    ResourceName destinationArea;
    std::int32_t destinationX = 0;
    std::int32_t destinationY = 0;
    std::uint8_t facing = 0;
    std::int32_t countdown = 0;
};

class AreaTransferList {
public:
    AreaTransferList() = default;
    ~AreaTransferList();
    AreaTransferList(const AreaTransferList&) = delete;
    AreaTransferList& operator=(const AreaTransferList&) = delete;

    // Frees every record.
    void Clear();
    // Frees every record of the same object, then appends the record (a
    // creature has at most one transfer in a list).
    void AddReplacing(std::unique_ptr<AreaTransfer> transfer);
    // One step of the countdowns (on transfersInTransit): a record whose
    // countdown is 0 or below after the step leaves the list; its creature
    // enters the destination when that is loaded, else the record moves to
    // the world's transfersWaiting.
    void Tick();
    // Carries out every transfer into the area (destination names compared
    // in all 8 bytes, letter case aside) whose creature can be had; the
    // others stay.
    void MoveIntoArea(Area* area);
    // Stores each transfer as an opcode-186 effect on its creature, marks the
    // creature (bit SaveMarkBit of its state flags) and lists it to be saved
    // with the area. The records stay.
    void StoreAsEffects(Area* area);
    // Clears the save mark of every listed creature.
    void ClearSaveMarks();

    // The state flag that marks a creature saved with an area.
    static constexpr std::uint32_t SaveMarkBit = 0x4000;

    std::size_t GetCount() const { return transfers_.size(); }
    const AreaTransfer* GetAt(std::size_t index) const {
        return index < transfers_.size() ? transfers_[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<AreaTransfer>> transfers_;
};

}  // namespace wf
