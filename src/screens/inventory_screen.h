#pragma once
// 7: the inventory of one party member. Its 39 item slots show their items'
// icons; a click on a slot picks its item up or puts the carried item down
// there (into an equipment slot the item is equipped; onto a matching
// stack the stacks merge), a click on one of the ground slots does the same
// with what lies at the member's feet: the items of a chest it has opened
// and stands at, then the pile where it stands, "Give" hands the carried item to
// the next member's backpack, and a right click uses the slot's item. Every
// move is the World's (which asks the owning peer in a session); every
// refusal shows in the status line. An item still carried when the screen
// is left goes back to the member's backpack, else to the ground.
//
// Threads: the clicks run on the main thread under the frame's lock; the
// moves, which take the member and may wait for a peer, run on the tick
// thread (Application::QueueScreenJob), which alone touches the carried
// item.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rect.h"
#include "screens/item_slot_control.h"
#include "screens/party_member_screen.h"

namespace wf {

class Area;
class ItemInstance;
class World;

class InventoryScreen : public PartyMemberScreen, public ItemSlotOwner {
public:
    static constexpr std::int32_t ObjectSlot = 7;
    static constexpr std::uint32_t GiveControlId = 2;
    // The member's slots are controls FirstMemberSlotControl + slot, the
    // ground's FirstGroundSlotControl + place.
    static constexpr std::uint32_t FirstMemberSlotControl = 200;
    static constexpr std::int32_t MemberSlotCount = 39;
    static constexpr std::uint32_t FirstGroundSlotControl = 300;
    static constexpr std::int32_t GroundSlotCount = 8;
    static constexpr std::int32_t SlotSize = 36;
    static constexpr std::int16_t FirstPackSlot = 18;
    static constexpr std::int16_t LastPackSlot = 33;
    static constexpr std::int16_t AnyPackSlot = 0x7FFF;

    explicit InventoryScreen(ApplicationBase* application);
    ~InventoryScreen() override;

    void OnDeactivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    // The pile under the member shown took or lost an item (its own drop, a
    // pick-up, another creature's drop, a peer's change): the ground row is
    // read again.
    void OnContainerSlotChanged(std::int32_t containerId, std::int32_t slot) override;
    void OnItemSlotClicked(std::uint32_t controlId, bool useClick) override;

    // ---- The work of the clicks, on the tick thread.
    // A click on a member slot (0..38) or a ground place.
    void ClickMemberSlot(std::int16_t slot);
    void ClickGroundSlot(std::int32_t place);
    // Uses the item in the member's slot (its first ability, on the member).
    void UseMemberSlot(std::int16_t slot);
    // Hands the carried item to the next member's backpack.
    void GiveCarriedToNextMember();
    // Puts a carried item back into the member's backpack, else on the ground.
    void ReturnCarried();

    // Tick thread, each world tick while the screen is the active one: when
    // the member shown has stepped into another cell or area, the ground
    // row is read again from the pile there.
    void OnWorldTick(World& world);

    // ---- For callers and tests.
    [[nodiscard]] std::string GetCarriedName() const;
    // The name of a slot as the screen shows it ("Pack 3").
    [[nodiscard]] static std::string SlotName(std::int16_t slot);

protected:
    void OnPanelsLoaded() override;
    void DescribeMember(Creature& creature, std::int16_t index, std::vector<std::string>& lines) override;
    void OnMemberShown(std::int16_t index) override;

private:
    // The ground pile under the member shown, made when there is none
    // (NoObjectId when it stands in no area).
    std::int32_t GroundPileOfShownMember();
    // The row of the member shown: the chest it opened and stands at, and
    // the pile under it (neither made here).
    struct GroundRowPlaces {
        std::int32_t chestId = -1;
        std::int32_t chestPlaces = 0;
        std::int32_t pileId = -1;
    };
    GroundRowPlaces GroundRowOfShownMember();
    // The outcome of a move: a refusal (answer 0) or the done text.
    void ShowMoveOutcome(std::int32_t answer, std::int32_t outText, const std::string& doneText);
    std::string CarriedItemName() const;

    std::unique_ptr<ItemInstance> carried_;
    // The pile the ground row shows (NoObjectId: none lies there); written on
    // the tick thread as the row is filled, read where a container tells of
    // a change.
    std::atomic<std::int32_t> shownPileId_{-1};
    // The open chest the row shows before the pile (NoObjectId: none).
    std::atomic<std::int32_t> shownChestId_{-1};
    // Where the member stood when the ground row was filled (tick thread):
    // its area (null: nowhere) and search cell.
    const Area* shownArea_ = nullptr;
    platform::Point shownCell_{};
    mutable std::mutex carriedNameLock_;
    std::string carriedName_;
};

}  // namespace wf
