#pragma once
// 5: the character record. Shows the member's statistics, hit points,
// levels and experience, and the effects that act on it now; the screen
// bar's "record" option opens it on the member selected where it was
// pressed. Busy while a level-up is under way (a session's move to the
// party arrangement then waits).
#include <atomic>
#include <cstdint>

#include "screens/party_member_screen.h"

namespace wf {

class CharacterRecordScreen : public PartyMemberScreen {
public:
    static constexpr std::int32_t ObjectSlot = 5;
    explicit CharacterRecordScreen(ApplicationBase* application);
    void BeginLevelUp() { levelUpBusy.store(true); }
    void EndLevelUp() { levelUpBusy.store(false); }
    [[nodiscard]] bool IsBusy() const { return levelUpBusy.load(); }
    std::atomic<bool> levelUpBusy{false};
    // ---- The text the screen shows next, -1 none: set by the casting
    // block on the tick thread, taken by the drawing.
    std::atomic<std::int32_t> pendingTextId{-1};
    // ---- End of the pending text.

protected:
    void DescribeMember(Creature& creature, std::int16_t index, std::vector<std::string>& lines) override;
};

}  // namespace wf
