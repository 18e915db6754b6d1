#pragma once
// Pending moves of creatures into areas that are not loaded yet.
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

    void Clear();
    void AddReplacing(std::unique_ptr<AreaTransfer> transfer);
    void Tick();
    void MoveIntoArea(Area* area);
    void StoreAsEffects(Area* area);
    void ClearSaveMarks();

    std::size_t GetCount() const { return transfers_.size(); }
    const AreaTransfer* GetAt(std::size_t index) const {
        return index < transfers_.size() ? transfers_[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<AreaTransfer>> transfers_;
};

}  // namespace wf
