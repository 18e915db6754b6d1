#pragma once
// 8: the journal. Shows one section of the party's log at a time through
// the log's own display (SectionedLog::ShowSection), with the entries of
// one kind (open, done, the third kind, plain notes); buttons move between
// the sections and the kinds. The screen bar opens it on the game's
// current section (its page). While it is shown, the application's
// JournalScreen record says so, so that a change of the log in a session
// shows at once.
//
// Threads: the log is the game thread's, so the screen fills its text area
// and changes the record on the tick thread (Application::QueueScreenJob).
#include <cstdint>
#include <mutex>
#include <string>

#include "screens/panelled_screen.h"

namespace wf {

class JournalViewScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 8;
    static constexpr std::int32_t PanelWidth = 600;
    static constexpr std::int32_t PanelHeight = 440;
    static constexpr std::uint32_t PreviousSectionControlId = 1;
    static constexpr std::uint32_t NextSectionControlId = 2;
    static constexpr std::uint32_t NextKindControlId = 3;
    static constexpr std::uint32_t EntriesControlId = 10;
    static constexpr std::uint32_t SectionControlId = 11;

    explicit JournalViewScreen(ApplicationBase* application);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnOwnButton(std::uint32_t controlId) override;

    // Shows the section (clamped to the log's sections) with the kind of
    // entries shown now; on the tick thread.
    void ShowLogSection(std::int32_t section);
    // The next kind of entries (open, done, third, plain, then open again).
    void ShowNextKind();

    [[nodiscard]] std::string GetSectionLine() const;
    // The kind of entries shown, as the log's filter modes count them.
    [[nodiscard]] std::uint8_t GetShownKind() const;

private:
    void QueueShow(std::int32_t section);

    mutable std::mutex stateLock_;
    std::string sectionLine_;
    std::int32_t shownSection_ = 0;
};

}  // namespace wf
