#pragma once
// One item slot of an inventory screen: a plate, the icon of the item it
// holds (ui/item_icon.h) with its stack count, or a small mark when it is
// empty. A left click tells the owning screen to move
// (pick up, put down, swap, merge); a right click to use the item.
#include <cstdint>
#include <string>

#include "engine/pixel.h"
#include "engine/resource_name.h"
#include "ui/ui_control.h"

namespace wf {

// The screen side of the item slots.
class ItemSlotOwner {
public:
    virtual void OnItemSlotClicked(std::uint32_t controlId, bool useClick) = 0;

protected:
    ~ItemSlotOwner() = default;
};

class ItemSlotControl : public UiControl {
public:
    static constexpr Colour EquipmentPlateColour = 0x283848u;
    static constexpr Colour PackPlateColour = 0x302820u;
    static constexpr Colour GroundPlateColour = 0x203020u;
    static constexpr Colour EmptyMarkColour = 0x505050u;
    static constexpr Colour FrameColour = 0x808890u;

    ItemSlotControl(UiPanel* owner, const std::uint8_t* record, Colour plateColour);

    // What the slot shows (an empty icon name: nothing). Any thread.
    void SetShown(const ResourceName& icon, std::uint16_t stackCount, const std::string& itemName);
    [[nodiscard]] ResourceName GetShownIcon() const;
    [[nodiscard]] std::string GetShownItemName() const;
    [[nodiscard]] std::uint16_t GetShownCount() const;

    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t OnRightButtonDown(std::int32_t px, std::int32_t py) override;
    void OnRightButtonUp(std::int32_t px, std::int32_t py) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override { return IsShown() && redrawCountdown > 0 ? 1 : 0; }

    std::int16_t redrawCountdown = 0;

private:
    void TellOwner(std::int32_t px, std::int32_t py, bool useClick);

    Colour plate_;
    ResourceName icon_;
    std::string itemName_;
    std::uint16_t count_ = 0;
};

}  // namespace wf
