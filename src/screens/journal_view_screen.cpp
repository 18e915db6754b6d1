#include "screens/journal_view_screen.h"

#include <array>

#include "core/application.h"
#include "core/world.h"
#include "journal/sectioned_log.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"

namespace wf {
namespace {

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
    AddOwnControl({EntriesControlId, ControlKind::TextArea, RectOf(132, 64, PanelWidth - 8, PanelHeight - 8)});
    AddOwnButton(PreviousSectionControlId, "Previous section");
    AddOwnButton(NextSectionControlId, "Next section");
    AddOwnButton(NextKindControlId, "Other entries");
}

void JournalViewScreen::OnActivate() {
    PanelledScreen::OnActivate();
    QueueShow(page);
}

void JournalViewScreen::OnDeactivate() {
    PanelledScreen::OnDeactivate();
    if (theApp != nullptr) {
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
        section = shownSection_;
    }
    switch (controlId) {
        case PreviousSectionControlId:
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
        default:
            break;
    }
}

void JournalViewScreen::QueueShow(std::int32_t section) {
    if (theApp != nullptr) {
        theApp->QueueScreenJob([this, section] { ShowLogSection(section); });
    }
}

void JournalViewScreen::ShowLogSection(std::int32_t section) {
    if (theApp == nullptr) {
        return;
    }
    // The first and last sections keep their place: a press past them shows
    // them again.
    section = SectionedLog::ClampSection(section);
    auto* entries = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, EntriesControlId);
    JournalScreen& journal = theApp->journalScreen;
    if (journal.filterMode < LogFilterOpen || journal.filterMode > LogFilterPlain) {
        journal.filterMode = LogFilterOpen;
    }
    journal.shownSection = section;
    journal.firstVisibleEntry = 0;
    journal.textArea = entries;
    journal.active = entries != nullptr && theApp->activeScreen.Get() == this;
    World* world = theApp->world.get();
    if (entries != nullptr && world != nullptr) {
        world->log.ShowSection(section, entries, journal.filterMode);
        if (entries->GetEntryCount() == 0) {
            (void)entries->AppendLine({}, std::string("No ") + KindName(journal.filterMode) + " in this section.",
                                      0xA0B4C8u, 0xA0B4C8u, -1, 0);
        }
    }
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
