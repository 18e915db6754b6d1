/*
 * Shows one section of the log, filtered by kind of entry, and lets the player write a note or
 * change an entry. Buttons and clicks queue jobs for the tick thread, which work on the log and on
 * the application's journalScreen; the members both threads use are kept under stateLock_.
 * Changing an entry takes two steps: ChooseEntry remembers the clicked entry and leaves its text
 * for Tick to put into the note field, then ChangeChosenEntry checks that the entry is still the
 * same one and writes the edited text. ShowLogSection fills the list again after each change.
 */
#include "screens/journal_view_screen.h"

#include <array>

#include "core/application.h"
#include "core/world.h"
#include "journal/sectioned_log.h"
#include "session/session_context.h"
#include "ui/label_control.h"
#include "ui/panel_layout.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"

namespace wf {
namespace {

// The words must fit both sentences of ShowLogSection: "No notes in this section." and "showing
// notes".
const char* KindName(std::uint8_t filterMode) {
    switch (filterMode) {
        case LogFilterOpen:
            return "open entries";
        case LogFilterDone:
            return "done entries";
        case LogFilterThird:
            return "entries of the third kind";
        case LogFilterPlain:
            return "notes";
        default:
            return "entries";
    }
}

}  // namespace

JournalViewScreen::JournalViewScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, "GUIJRNL") {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("Journal");
    AddOwnControl({SectionControlId, ControlKind::Label, RectOf(8, 36, PanelWidth - 8, 60)});
    AddOwnControl({EntriesControlId, ControlKind::TextArea, RectOf(132, 64, PanelWidth - 8, PanelHeight - 76)});
    AddOwnControl({NoteControlId, ControlKind::TextEntry, RectOf(132, PanelHeight - 68, PanelWidth - 8, PanelHeight - 44)});
    AddOwnControl({StatusControlId, ControlKind::Label, RectOf(132, PanelHeight - 36, PanelWidth - 8, PanelHeight - 10)});
    AddOwnButton(PreviousSectionControlId, "Previous section");
    AddOwnButton(NextSectionControlId, "Next section");
    AddOwnButton(NextKindControlId, "Other entries");
    AddOwnButton(WriteNoteControlId, "Write note");
    AddOwnButton(ChangeEntryControlId, "Change entry");
}

void JournalViewScreen::OnActivate() {
    PanelledScreen::OnActivate();
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        chosen_.reset();
        // An empty string makes the next Tick clear the note field; an optional without a value
        // would leave the field as it is.
        pendingNoteText_ = std::string();
    }
    // Called after the block above has ended, since SetStatus takes stateLock_ itself and a
    // std::mutex must not be locked twice by one thread.
    SetStatus("Type a note below and press Write note; click an entry to change it.");
    QueueShow(page);
}

void JournalViewScreen::Tick() {
    PanelledScreen::Tick();
    // The note field is the main thread's: a chosen entry's text, found on
    // the tick thread, is put into it here.
    std::optional<std::string> noteText;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // The swap takes the text and leaves no value behind, so a text is put into the field once
        // and later ticks do not overwrite what the player types.
        noteText.swap(pendingNoteText_);
    }
    if (noteText) {
        if (auto* note = FindLayoutControl<TextEntryControl>(GetPanelSet(), OwnPanelId, NoteControlId)) {
            note->SetText(*noteText);
        }
    }
}

void JournalViewScreen::OnDeactivate() {
    PanelledScreen::OnDeactivate();
    if (theApp != nullptr) {
        // Queued because journalScreen is changed by the tick thread's jobs. The job captures
        // nothing of this screen, and it tests theApp again because it runs later.
        theApp->QueueScreenJob([] {
            // The log no longer shows into this screen's text area.
            if (theApp != nullptr) {
                theApp->journalScreen.active = false;
                theApp->journalScreen.textArea = nullptr;
            }
        });
    }
}

void JournalViewScreen::OnOwnButton(std::uint32_t controlId) {
    std::int32_t section = 0;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // Copied under the lock, as ShowLogSection writes it on the tick thread.
        section = shownSection_;
    }
    switch (controlId) {
        case PreviousSectionControlId:
            // The result may lie outside the log: from section 0 this asks for -1, which
            // ShowLogSection clamps back to 0.
            QueueShow(section - 1);
            break;
        case NextSectionControlId:
            QueueShow(section + 1);
            break;
        case NextKindControlId:
            if (theApp != nullptr) {
                theApp->QueueScreenJob([this] { ShowNextKind(); });
            }
            break;
        case WriteNoteControlId:
        case ChangeEntryControlId:
            if (theApp != nullptr) {
                // The field is read here, on the main thread that owns it, and the job gets its
                // own copy of the text.
                std::string text = GetNoteText();
                if (controlId == WriteNoteControlId) {
                    theApp->QueueScreenJob([this, text] { (void)WriteNote(text); });
                } else {
                    theApp->QueueScreenJob([this, text] { (void)ChangeChosenEntry(text); });
                }
            }
            break;
        default:
            break;
    }
}

void JournalViewScreen::OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId,
                                            std::int32_t value) {
    if (panelId != OwnPanelId || controlId != EntriesControlId || theApp == nullptr) {
        return;
    }
    theApp->QueueScreenJob([this, value] { (void)ChooseEntry(value); });
}

// Writes into the world's current section, which need not be the one shown, and then switches the
// view to it. When it returns false the note field keeps its text, so the player can try again.
bool JournalViewScreen::WriteNote(const std::string& text) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return false;
    }
    if (text.empty()) {
        SetStatus("Type the note first.");
        return false;
    }
    const std::int32_t section = SectionedLog::ClampSection(world->GetCurrentSection());
    if (!world->log.InsertNoteInCurrentSection(text, -1, 0)) {
        SetStatus("The note could not be written.");
        return false;
    }
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // A new note may shift the places in the list, so an earlier choice is dropped with its
        // text.
        chosen_.reset();
        pendingNoteText_ = std::string();
    }
    // The note shows where it went: among the notes of the current section.
    theApp->journalScreen.filterMode = LogFilterPlain;
    // Comes after the filter is set, because the list is filled by that filter; under another one
    // the new note would stay hidden.
    ShowLogSection(section);
    // A client's note is the host's to write: it shows once the host has.
    SetStatus(session::IsClient() ? "The note is sent to the host."
                                  : "The note is written in section " + std::to_string(section + 1) + ".");
    return true;
}

// Turns a place among the shown entries into an index in the whole section. With four entries of
// which the first is invisible to this peer and the third is filtered out, a click on place 1
// passes the second entry as place 0 and stops at the fourth, so listIndex is 3.
bool JournalViewScreen::ChooseEntry(std::int32_t shownIndex) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || shownIndex < 0) {
        return false;
    }
    const JournalScreen& journal = theApp->journalScreen;
    const std::int32_t section = SectionedLog::ClampSection(journal.shownSection);
    const std::uint8_t mask = world->GetControlledMembersMask();
    // The click counts the entries shown; the log's own calls count every
    // entry of the section (the list index) or those this peer sees (found
    // again when the change is made).
    ChosenEntry chosen;
    chosen.section = section;
    std::int32_t shown = 0;
    std::int32_t listIndex = 0;
    for (const LogEntry& entry : world->log.GetSection(section)) {
        if ((entry.visibleTo & mask) != 0 && PassesLogFilter(entry, journal.filterMode)) {
            if (shown == shownIndex) {
                chosen.listIndex = listIndex;
                chosen.textId = entry.textId;
                break;
            }
            ++shown;
        }
        ++listIndex;
    }
    // No shown entry has that place, as can happen when the list has changed since the click. An
    // earlier choice stays in force.
    if (chosen.listIndex < 0) {
        return false;
    }
    std::string text;
    world->log.GetEntryText(text, chosen.listIndex);
    // Kept beside the text id so that IsChosenEntryStill can compare the wording later.
    chosen.text = text;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        chosen_ = chosen;
        pendingNoteText_ = text;
    }
    SetStatus("Entry chosen: edit it below and press Change entry; an empty text deletes it.");
    return true;
}

bool JournalViewScreen::ChangeChosenEntry(const std::string& text) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    std::optional<ChosenEntry> chosen;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // Works on a copy, so the lock is not held during the log calls or SetStatus.
        chosen = chosen_;
    }
    if (world == nullptr || !chosen) {
        SetStatus("Click an entry first to choose it.");
        return false;
    }
    if (!IsChosenEntryStill(*chosen)) {
        {
            const std::lock_guard<std::mutex> hold(stateLock_);
            chosen_.reset();
        }
        SetStatus("The chosen entry has changed meanwhile; click it again.");
        return false;
    }
    // The log counts the entries this peer's members see now.
    const std::uint8_t mask = world->GetControlledMembersMask();
    // Counts the visible entries before the chosen one, whatever their kind, as the filter plays
    // no part here. With listIndex 3 and only entry 0 invisible, entries 1 and 2 count and the
    // position is 2.
    std::int32_t visiblePosition = 0;
    const auto& entries = world->log.GetSection(chosen->section);
    // The index stays in range because IsChosenEntryStill has just compared listIndex with the
    // size of the section.
    for (std::int32_t index = 0; index < chosen->listIndex; ++index) {
        visiblePosition += (entries[static_cast<std::size_t>(index)].visibleTo & mask) != 0 ? 1 : 0;
    }
    world->log.SetEntryTextInShownSection(visiblePosition, text);
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        chosen_.reset();
        pendingNoteText_ = std::string();
    }
    ShowLogSection(chosen->section);
    SetStatus(text.empty() ? "The entry is deleted." : "The entry is changed.");
    return true;
}

// Tells whether the remembered place still holds the entry that was clicked. Between the click and
// the change the section shown, the list, the members this peer controls or the text may have
// changed, and a stale index would then change another entry.
bool JournalViewScreen::IsChosenEntryStill(const ChosenEntry& chosen) const {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    // The log calls that read and change the text are given a position but no section, so a choice
    // holds only while its section is the one shown.
    if (world == nullptr || theApp->journalScreen.shownSection != chosen.section) {
        return false;
    }
    const auto& entries = world->log.GetSection(chosen.section);
    // Must come before the access below, since the list may have become shorter.
    if (chosen.listIndex >= static_cast<std::int32_t>(entries.size())) {
        return false;
    }
    const LogEntry& entry = entries[static_cast<std::size_t>(chosen.listIndex)];
    if (entry.textId != chosen.textId || (entry.visibleTo & world->GetControlledMembersMask()) == 0) {
        return false;
    }
    // A freed note's text id can come back for another note at this place.
    std::string text;
    world->log.GetEntryText(text, chosen.listIndex);
    return text == chosen.text;
}

// Keeps the text in status_ even when the label does not exist, so GetStatusText still answers.
// The caller must not hold stateLock_.
void JournalViewScreen::SetStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        status_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

std::string JournalViewScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return status_;
}

std::string JournalViewScreen::GetNoteText() const {
    // The const_cast is there to call GetPanelSet from a const method; the field is only read.
    auto* note = FindLayoutControl<TextEntryControl>(const_cast<JournalViewScreen*>(this)->GetPanelSet(),
                                                     OwnPanelId, NoteControlId);
    return note != nullptr ? note->GetText() : std::string();
}

void JournalViewScreen::QueueShow(std::int32_t section) {
    if (theApp != nullptr) {
        theApp->QueueScreenJob([this, section] { ShowLogSection(section); });
    }
}

// Fills the list, the section line and journalScreen together; it belongs on the tick thread, so
// the main thread goes through QueueShow.
void JournalViewScreen::ShowLogSection(std::int32_t section) {
    if (theApp == nullptr) {
        return;
    }
    // The first and last sections keep their place: a press past them shows
    // them again.
    section = SectionedLog::ClampSection(section);
    auto* entries = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, EntriesControlId);
    JournalScreen& journal = theApp->journalScreen;
    // A mode outside the known range falls back to the open entries before it is used as a filter.
    if (journal.filterMode < LogFilterOpen || journal.filterMode > LogFilterPlain) {
        journal.filterMode = LogFilterOpen;
    }
    journal.shownSection = section;
    journal.firstVisibleEntry = 0;
    journal.textArea = entries;
    // The job may run after the player has left the screen, so being the active screen is tested
    // now and not when the job was queued.
    journal.active = entries != nullptr && theApp->activeScreen.Get() == this;
    World* world = theApp->world.get();
    if (entries != nullptr && world != nullptr) {
        world->log.ShowSection(section, entries, journal.filterMode);
        if (entries->GetEntryCount() == 0) {
            (void)entries->AppendLine({}, std::string("No ") + KindName(journal.filterMode) + " in this section.",
                                      0xA0B4C8u, 0xA0B4C8u, -1, 0);
        }
    }
    // Sections count from 0 in the code and from 1 on the screen: section 0 reads "Section 1".
    const std::string line = "Section " + std::to_string(section + 1) + " of " +
                             std::to_string(SectionedLog::SectionCount) + ", showing " +
                             KindName(journal.filterMode);
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        shownSection_ = section;
        sectionLine_ = line;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, SectionControlId)) {
        label->SetText(line);
    }
}

void JournalViewScreen::ShowNextKind() {
    if (theApp == nullptr) {
        return;
    }
    JournalScreen& journal = theApp->journalScreen;
    // Steps through the modes by adding one and goes from LogFilterPlain back to LogFilterOpen,
    // which needs the mode values to be consecutive.
    journal.filterMode = journal.filterMode >= LogFilterPlain || journal.filterMode < LogFilterOpen
                             ? LogFilterOpen
                             : static_cast<std::uint8_t>(journal.filterMode + 1);
    std::int32_t section = 0;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        section = shownSection_;
    }
    ShowLogSection(section);
}

std::string JournalViewScreen::GetSectionLine() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return sectionLine_;
}

std::uint8_t JournalViewScreen::GetShownKind() const {
    return theApp != nullptr ? theApp->journalScreen.filterMode : LogFilterOpen;
}

}  // namespace wf
