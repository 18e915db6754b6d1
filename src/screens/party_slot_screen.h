#pragma once
// 15: the abilities of one party member and the choice of a party slot.
// Shows the member's known and memorised spells (as the spell book does);
// six buttons choose the party member, which an effect that asks for a
// party slot opens the screen for (OpenForEffect, its title in the status
// line).
#include <cstdint>
#include <string>

#include "screens/party_member_screen.h"

namespace wf {

class PartySlotScreen : public PartyMemberScreen {
public:
    static constexpr std::int32_t ObjectSlot = 15;
    // The buttons of the party slots 0..5.
    static constexpr std::uint32_t FirstSlotControlId = 20;
    static constexpr std::int32_t SlotButtonCount = 6;
    explicit PartySlotScreen(ApplicationBase* application);
    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    // Selects the slot (0..5) and shows its member; another is reported.
    void SelectPartySlot(std::int32_t slot);
    // Opens the screen for an effect: its two values, mode and title.
    void OpenForEffect(std::uint8_t firstValue, std::uint8_t secondValue, std::uint16_t effectMode,
                       const std::string& titleText);
    std::uint8_t effectFirstValue = 0;
    std::uint8_t effectSecondValue = 0;
    std::uint16_t mode = 0;
    std::string title;

protected:
    void DescribeMember(Creature& creature, std::int16_t index, std::vector<std::string>& lines) override;
};

}  // namespace wf
