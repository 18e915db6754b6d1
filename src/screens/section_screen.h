#pragma once
// The screen shown between the sections of the game and for the screens a
// script opens by name: it shows the panels of the named "CHUI" resource
// (a name from a script, a peer or typed text is checked first; a refused
// one is a message line and a report, and nothing is shown).
//
// StartSection and OpenNamed run on the host and in single play: they move
// the game on (the section), tell the peers in a session and show the
// screen; ShowSection and ShowNamed show it on a peer that was told. The
// close-request flag, set by the host's close notice, closes the screen at
// its next tick; the back button closes it too (in a session, on the host,
// the peers are told).
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/resource_name.h"
#include "screens/panelled_screen.h"

namespace wf {

class SectionScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 21;

    explicit SectionScreen(ApplicationBase* application = nullptr, std::int32_t objectSlot = ObjectSlot);

    // Brings what it shows up to date (after the music was set up again).
    virtual void Refresh();

    void StartSection(std::uint8_t section, const ResourceName& screenName);
    void OpenNamed(const ResourceName& screenName);
    void ShowSection(const ResourceName& screenName);
    void ShowNamed(const std::string& screenName);
    // The names the script actions use for the same four.
    void StartSectionChangeForPeers(std::uint8_t section, const ResourceName& screenName) {
        StartSection(section, screenName);
    }
    void StartNamedForPeers(const ResourceName& screenName) { OpenNamed(screenName); }
    void ShowSectionChange(const ResourceName& screenName) { ShowSection(screenName); }
    // The open-section-screen message: shows the named screen.
    virtual void Open(std::int32_t value, const std::string& screenName);

    // Closes the named screen and goes back; on the host of a session the
    // peers close theirs.
    void Close();
    void OnBack() override;
    // Serves the close request.
    void Tick() override;

    // ---- What a rest asks of the section screen: the section whose scene
    // comes next (-1: none), and the rest's scene opened with the rest's paid
    // flag and text (the screen agrees and shows it when made active).
    [[nodiscard]] std::int32_t GetNextRestSection() const { return nextRestSection; }
    [[nodiscard]] bool OpenRestScene(bool paid, std::string_view text) {
        restScenePaid = paid;
        restSceneText = std::string(text);
        restSceneOpen = true;
        return true;
    }
    std::int32_t nextRestSection = -1;
    bool restScenePaid = false;
    bool restSceneOpen = false;
    std::string restSceneText;
    // ---- End of the rest block.

    std::atomic<std::int32_t> closeRequest{0};
    // The name shown; empty when none is.
    std::string shownName;
    std::int32_t openValue = 0;
    std::int32_t openCount = 0;
    std::int32_t refreshCount = 0;

private:
    // Switches to this screen and shows the named panels; false when the
    // name is refused or empty.
    bool Show(const std::string& screenName);
};

}  // namespace wf
