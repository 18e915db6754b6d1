#pragma once
// The base of the screens that show one party member at a time (the
// record, the inventory, the spell books): a line naming the member, a
// button to the next member, a text area of what the screen shows of the
// member, and a status line for outcomes and refusals.
//
// Threads: the member is read on the tick thread (Application::QueueScreenJob)
// since the object table's game-thread accesses may wait; the lines the
// screen shows are kept under the screen's own lock and handed to the
// controls under their panel set's locks.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "screens/panelled_screen.h"

namespace wf {

class Creature;
class World;

class PartyMemberScreen : public PanelledScreen {
public:
    static constexpr std::int32_t PanelWidth = 600;
    static constexpr std::int32_t PanelHeight = 440;
    // The controls every member screen has.
    static constexpr std::uint32_t NextMemberControlId = 1;
    static constexpr std::uint32_t ContentControlId = 10;
    static constexpr std::uint32_t MemberControlId = 11;
    static constexpr std::uint32_t StatusControlId = 12;

    PartyMemberScreen(ApplicationBase* application, std::int32_t objectSlot, const char* resourceName,
                      const char* title, const platform::Rect& contentRect = DefaultContentRect());
    // The content's place on most member screens: right of the buttons,
    // from below the member's line to above the status line.
    static platform::Rect DefaultContentRect();

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;

    // The party-order index shown (the selected slot; 0 when it names no
    // member).
    [[nodiscard]] std::int32_t GetShownMember();
    // Shows the next member of the party order (the first after the last).
    void ShowNextMember();
    // Reads the member again on the tick thread and shows it (any thread;
    // a request while one waits adds nothing).
    void RequestRefresh();
    // Whether a refresh waits for the tick thread.
    [[nodiscard]] bool IsRefreshQueued() const { return refreshQueued_.load(); }
    // The work of the refresh, on the tick thread.
    void RefreshContent();

    // ---- What the screen shows, for its callers and tests.
    [[nodiscard]] std::vector<std::string> GetContentLines() const;
    [[nodiscard]] std::string GetMemberLine() const;
    [[nodiscard]] std::string GetStatusText() const;

    void OnInventoryChanged(std::int32_t objectId) override;
    void OnCharacterChanged(std::int32_t objectId) override;

protected:
    // The lines of the member (read for the game thread); empty for a
    // screen whose content is its own controls.
    virtual void DescribeMember(Creature& creature, std::int16_t index, std::vector<std::string>& lines) = 0;
    // After the lines were shown: the screen's own controls (tick thread).
    virtual void OnMemberShown(std::int16_t /*index*/) {}
    // The status line; a refusal also goes to the debug log.
    void ShowStatus(const std::string& text);
    void ShowRefusal(const std::string& text);
    // The text of a refusal's string id, with a plain reason when the data
    // has no text for it.
    static std::string RefusalText(std::int32_t textId, const char* plainReason);
    // The object id of the member at the party-order index (none beyond
    // the party).
    static std::int32_t MemberIdAt(const World& world, std::int32_t index);
    // Whether this peer controls the member (always outside a session).
    static bool IsControlledHere(World& world, std::int32_t index);

private:
    void ShowLines(const std::string& memberLine, const std::vector<std::string>& lines);
    // On a session the screen opens on a member this player controls when
    // the selected one is another player's (tick thread).
    void StartOnControlledMember(World& world);

    std::atomic<bool> refreshQueued_{false};
    // Set when the screen is opened, taken by the first refresh after.
    std::atomic<bool> opening_{false};
    mutable std::mutex stateLock_;
    std::vector<std::string> contentLines_;
    std::string memberLine_;
    std::string status_;
};

// "12 / 20" and the like: the plain number texts the member screens use.
std::string FormatPair(std::int32_t first, std::int32_t second);

}  // namespace wf
