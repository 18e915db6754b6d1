#pragma once
// 8: the journal. Shows one section of the party's log at a time through
// the log's own display (SectionedLog::ShowSection), with the entries of
// one kind (open, done, the third kind, plain notes); buttons move between
// the sections and the kinds. The screen bar opens it on the game's
// current section (its page). The player writes a note into the game's
// current section from the note field, and changes or deletes an entry by
// clicking it, editing its text there and pressing Change (an emptied text
// deletes it). While it is shown, the application's
// JournalScreen record says so, so that a change of the log in a session
// shows at once.
//
// Threads: the log is the game thread's, so the screen fills its text area
// and changes the record on the tick thread (Application::QueueScreenJob).
#include <cstdint>
#include <mutex>
#include <optional>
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
    static constexpr std::uint32_t WriteNoteControlId = 4;
    static constexpr std::uint32_t ChangeEntryControlId = 5;
    static constexpr std::uint32_t EntriesControlId = 10;
    static constexpr std::uint32_t SectionControlId = 11;
    static constexpr std::uint32_t NoteControlId = 12;
    static constexpr std::uint32_t StatusControlId = 13;

    explicit JournalViewScreen(ApplicationBase* application);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    // Main thread: puts a chosen entry's text into the note field.
    void Tick() override;
    // A click on a shown entry chooses it: its text goes into the note field.
    void OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId, std::int32_t value) override;

    // Shows the section (clamped to the log's sections) with the kind of
    // entries shown now; on the tick thread.
    void ShowLogSection(std::int32_t section);
    // The next kind of entries (open, done, third, plain, then open again).
    void ShowNextKind();

    // Writes the note into the game's current section and shows that
    // section's notes; on the tick thread. False for an empty note.
    bool WriteNote(const std::string& text);
    // Chooses the shown entry (its place among those shown) for a change;
    // on the tick thread. False when no such entry is shown.
    bool ChooseEntry(std::int32_t shownIndex);
    // Gives the chosen entry the text (an empty one deletes the entry); on
    // the tick thread. False when no entry is chosen or it is gone.
    bool ChangeChosenEntry(const std::string& text);

    [[nodiscard]] std::string GetSectionLine() const;
    // What the screen last said of a note or a change.
    [[nodiscard]] std::string GetStatusText() const;
    [[nodiscard]] std::string GetNoteText() const;
    // The kind of entries shown, as the log's filter modes count them.
    [[nodiscard]] std::uint8_t GetShownKind() const;

private:
    // The entry chosen for a change: where it stood when it was chosen.
    struct ChosenEntry {
        std::int32_t section = 0;
        std::int32_t listIndex = -1;  // among all of the section's entries
        std::int32_t textId = -1;
        std::string text;
    };

    void QueueShow(std::int32_t section);
    void SetStatus(const std::string& text);
    void SetNoteText(const std::string& text);
    // The chosen entry when it still stands where it was chosen.
    [[nodiscard]] bool IsChosenEntryStill(const ChosenEntry& chosen) const;

    mutable std::mutex stateLock_;
    std::string sectionLine_;
    std::string status_;
    std::int32_t shownSection_ = 0;
    std::optional<ChosenEntry> chosen_;
    // The note field's next text, for the main thread.
    std::optional<std::string> pendingNoteText_;
};

}  // namespace wf
