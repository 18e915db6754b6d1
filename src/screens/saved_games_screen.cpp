/*
 * Lists the saves on disk and loads, saves or deletes one by the name in the entry field. The
 * Request methods and ConfirmDelete check what they are given, show a status and queue a job with
 * the application. The job does the disk and world work, then writes the outcome back to the
 * controls. Between the two sides stateLock_ guards the listing, the selected name, the pending
 * deletion and the status text. It is a plain mutex, so no method may call another that takes it
 * while holding it. Deleting takes two steps: RequestDelete notes the name and ConfirmDelete takes
 * it up.
 */
#include "screens/saved_games_screen.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_types.h"
#include "platform/file_system.h"
#include "screens/game_screen.h"
#include "screens/save_picture_control.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

constexpr Colour ListTextColour = 0xE0E0E0u;
// Used for the notice of an empty list. The rows, their time included, are drawn in
// ListTextColour.
constexpr Colour ListTimeColour = 0xA0B4C8u;

// The buttons stand in a row at the bottom, right of the back button.
platform::Rect RowButtonRect(std::int32_t place) {
    // Buttons are 104 wide with a gap of 8: place 0 spans 128 to 232, place 3 spans 464 to 568.
    const std::int32_t left = 128 + place * 112;
    return RectOf(left, SavedGamesScreen::PanelHeight - 32, left + 104, SavedGamesScreen::PanelHeight - 8);
}

// These sizes serve twice, as the controls' rectangles in OnPanelsLoaded and as the boxes
// ReadPicturesOf scales into, so a picture always fits its control. The preview ends at y 250 and
// the portrait starts 8 below it.
constexpr std::int32_t PreviewLeft = 312;
constexpr std::int32_t PreviewTop = 40;
constexpr std::int32_t PreviewWidth = 280;
constexpr std::int32_t PreviewHeight = 210;
constexpr std::int32_t PortraitTop = 258;
constexpr std::int32_t PortraitWidth = 60;
constexpr std::int32_t PortraitHeight = 90;

// A name from the player, shown without its control characters.
std::string Shown(const std::string& name) {
    std::string shown;
    for (const char character : name) {
        // Without the cast, a byte of 0x80 or more would be negative where char is signed, and
        // each such byte of an accented letter would turn into a question mark.
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    return shown;
}

// Answers an empty string when the time cannot be converted; ShowListing and ShowSelection then
// show the name alone.
std::string LocalTimeText(const std::filesystem::file_time_type& written) {
    const auto systemTime = std::chrono::file_clock::to_sys(written);
    // to_time_t takes the system clock's own duration, which the converted file time need not
    // have, hence the cast.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(systemTime));
    std::tm local{};
    // localtime_r fills the caller's own buffer, so another thread's conversion cannot overwrite
    // the result.
    if (localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    char text[32];
    if (std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local) == 0) {
        return {};
    }
    return text;
}

// The file of a save's picture, found without regard to letter case.
std::optional<std::filesystem::path> SavePictureFile(const World& world, const std::string& saveName,
                                                     const ResourceName& picture) {
    // The name becomes a part of the path below, so it has to pass this test before it is joined
    // to the root.
    if (!World::IsSafeSaveName(saveName)) {
        return std::nullopt;
    }
    std::filesystem::path root;
    world.GetSaveFolderOfKind(root, static_cast<std::uint8_t>(World::SaveFolderKind::Current));
    if (root.empty()) {
        return std::nullopt;
    }
    return platform::FindFileIgnoringCase(root / saveName,
                                          ResourceIndex::FileNameOf(picture, ResourceType::SearchMap));
}

// Null without an application or a world. A world alone does not mean that a game runs: callers
// that need one also test gameRunning.
World* RunningWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

}  // namespace

SavedGamesScreen::SavedGamesScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, "GUILOAD") {
    // Only the standard controls are added here. The two pictures are of a class that
    // AddOwnControl is given no kind for, so they follow in OnPanelsLoaded.
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("Saved games");
    AddOwnControl({ListControlId, ControlKind::TextArea, RectOf(8, 40, 300, 330)});
    AddOwnControl({NameControlId, ControlKind::TextEntry, RectOf(8, 338, 300, 362)});
    AddOwnControl({StatusControlId, ControlKind::Label, RectOf(8, 368, PanelWidth - 8, 400)});
    AddOwnControl({TimeControlId, ControlKind::Label,
                   RectOf(PreviewLeft + PortraitWidth + 8, PortraitTop, PanelWidth - 8, PortraitTop + 24), nullptr,
                   false});
    AddOwnControl({LoadControlId, ControlKind::Button, RowButtonRect(0), "Load"});
    AddOwnControl({SaveControlId, ControlKind::Button, RowButtonRect(1), "Save"});
    AddOwnControl({DeleteControlId, ControlKind::Button, RowButtonRect(2), "Delete"});
    AddOwnControl({ConfirmDeleteControlId, ControlKind::Button, RowButtonRect(3), "Yes, delete"});
}

void SavedGamesScreen::OnPanelsLoaded() {
    UiPanel* panel = GetPanelSet().FindPanel(OwnPanelId);
    if (panel == nullptr) {
        return;
    }
    // The pictures are controls of the screen's own class: the data's
    // panel gets them where it has none of those ids.
    const struct {
        std::uint32_t id;
        platform::Rect rect;
    } pictures[] = {
        {PreviewControlId, RectOf(PreviewLeft, PreviewTop, PreviewLeft + PreviewWidth, PreviewTop + PreviewHeight)},
        {PortraitControlId,
         RectOf(PreviewLeft, PortraitTop, PreviewLeft + PortraitWidth, PortraitTop + PortraitHeight)},
    };
    for (const auto& picture : pictures) {
        // This test also keeps a second call from adding a picture the panel already has.
        if (panel->FindControl(picture.id) != nullptr) {
            continue;
        }
        // Fields not set below stay zero. The casts need coordinates from 0 to 65535, which the
        // constants above keep to.
        ControlHead head{};
        head.id = picture.id;
        head.x = static_cast<std::uint16_t>(picture.rect.left);
        head.y = static_cast<std::uint16_t>(picture.rect.top);
        head.width = static_cast<std::uint16_t>(picture.rect.right - picture.rect.left);
        head.height = static_cast<std::uint16_t>(picture.rect.bottom - picture.rect.top);
        head.flags = static_cast<std::uint16_t>(ControlKind::Image);
        // The control's constructor takes raw record bytes, so the head is copied into a byte
        // array of the same size.
        std::uint8_t record[sizeof(ControlHead)];
        std::memcpy(record, &head, sizeof(head));
        panel->AddControl(std::make_unique<SavePictureControl>(panel, record));
    }
}

void SavedGamesScreen::OnActivate() {
    PanelledScreen::OnActivate();
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // A deletion asked for on an earlier visit must not be confirmed on this one, so the name
        // is dropped and the confirm button disabled.
        pendingDelete_.clear();
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmDeleteControlId)) {
        confirm->SetEnabled(0);
    }
    const World* world = RunningWorld();
    if (auto* save = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, SaveControlId)) {
        // This reflects the moment of activation only, so RequestSave and SaveRunningGame test
        // gameRunning again.
        save->SetEnabled(world != nullptr && world->gameRunning != 0 ? 1 : 0);
    }
    ShowStatus(world != nullptr && world->gameRunning != 0
                   ? "Choose a save to load, or type a name and save the game."
                   : "Choose a save to load.");
    RequestRefresh();
}

// The buttons act on the text in the name field, not on the selected row. SelectListing copies a
// chosen name into that field, so choosing and typing end in the same place. The answers are
// dropped because the status line already tells the outcome.
void SavedGamesScreen::OnOwnButton(std::uint32_t controlId) {
    switch (controlId) {
        case LoadControlId:
            (void)RequestLoad(GetTypedName());
            break;
        case SaveControlId:
            (void)RequestSave(GetTypedName());
            break;
        case DeleteControlId:
            (void)RequestDelete(GetTypedName());
            break;
        case ConfirmDeleteControlId:
            (void)ConfirmDelete();
            break;
        default:
            break;
    }
}

void SavedGamesScreen::OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId, std::int32_t value) {
    if (panelId == OwnPanelId && controlId == ListControlId) {
        SelectListing(value);
    }
}

// ---- The buttons' side -------------------------------------------------------

bool SavedGamesScreen::RequestLoad(const std::string& name) {
    // As in the other Request methods, true means that the job was queued, not that it succeeded.
    if (theApp == nullptr) {
        return false;
    }
    if (!World::IsSafeSaveName(name)) {
        ShowRefusal(name.empty() ? "Choose a save to load first."
                                 : "\"" + Shown(name) + "\" is not a name a save can have.");
        return false;
    }
    ShowStatus("Loading \"" + name + "\"...");
    // The name is captured by value, since the reference may be gone when the job runs. The screen
    // is captured as a bare pointer and has to outlive the job.
    theApp->QueueScreenJob([this, name] { (void)LoadSavedGame(name); });
    return true;
}

bool SavedGamesScreen::RequestSave(const std::string& name) {
    // A world from RunningWorld implies that theApp is set, so the queueing below needs no test of
    // its own.
    const World* world = RunningWorld();
    if (world == nullptr || world->gameRunning == 0) {
        ShowRefusal("No game runs: there is nothing to save.");
        return false;
    }
    if (!World::IsSafeSaveName(name)) {
        ShowRefusal(name.empty() ? "Type a name for the save first."
                                 : "\"" + Shown(name) +
                                       "\" cannot name a save: at most 64 characters, without '/', '\\', ':', "
                                       "'..' or a dot at the start.");
        return false;
    }
    ShowStatus("Saving as \"" + name + "\"...");
    theApp->QueueScreenJob([this, name] { (void)SaveRunningGame(name); });
    return true;
}

// Removes nothing yet. The name must match an entry of the last listing exactly; the disk is not
// consulted.
bool SavedGamesScreen::RequestDelete(const std::string& name) {
    bool listed = false;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        for (const SavedGameListing& listing : listing_) {
            listed = listed || listing.name == name;
        }
        // A name that is not listed also withdraws an earlier request, so a confirmation cannot
        // fall on a save the player has since moved away from.
        pendingDelete_ = listed ? name : std::string();
    }
    if (!listed) {
        ShowRefusal(name.empty() ? "Choose a save to delete first."
                                 : "There is no save called \"" + Shown(name) + "\".");
        return false;
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmDeleteControlId)) {
        confirm->SetEnabled(1);
    }
    ShowStatus("Delete \"" + name + "\" for good? Press \"Yes, delete\" to remove it.");
    return true;
}

bool SavedGamesScreen::ConfirmDelete() {
    std::string name;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // The swap takes the name and empties the field in one step under the lock, so two quick
        // presses queue one deletion.
        name.swap(pendingDelete_);
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmDeleteControlId)) {
        confirm->SetEnabled(0);
    }
    // Reached with an empty name when nothing is pending, for instance after the request was
    // withdrawn.
    if (name.empty() || theApp == nullptr) {
        ShowRefusal("Press \"Delete\" on a save first.");
        return false;
    }
    ShowStatus("Deleting \"" + name + "\"...");
    theApp->QueueScreenJob([this, name] { (void)DeleteSave(name); });
    return true;
}

void SavedGamesScreen::RequestRefresh() {
    if (theApp != nullptr) {
        theApp->QueueScreenJob([this] { RefreshListing(); });
    }
}

void SavedGamesScreen::SelectListing(std::int32_t index) {
    // A copy, not a pointer into listing_: RefreshListing may replace the list as soon as the lock
    // is released.
    std::optional<SavedGameListing> chosen;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // The index can be -1, the value of the empty list's notice, or lie past the end if the
        // list has shrunk since it was shown. Either leaves the selection as it is.
        if (index >= 0 && static_cast<std::size_t>(index) < listing_.size()) {
            chosen = listing_[static_cast<std::size_t>(index)];
            selected_ = chosen->name;
        }
        // Choosing another row cancels a pending deletion, so the confirm button never applies to
        // a save other than the one last asked about.
        pendingDelete_.clear();
    }
    if (!chosen) {
        return;
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmDeleteControlId)) {
        confirm->SetEnabled(0);
    }
    SetTypedName(chosen->name);
    ShowSelection(&*chosen);
    if (theApp != nullptr) {
        const std::string name = chosen->name;
        // The pictures are read from disk in a job, so the click returns without waiting for them.
        theApp->QueueScreenJob([this, name] { ReadPicturesOf(name); });
    }
}

// ---- The tick thread's side --------------------------------------------------

bool SavedGamesScreen::LoadSavedGame(const std::string& name) {
    World* world = RunningWorld();
    if (world == nullptr) {
        return false;
    }
    if (!World::IsSafeSaveName(name)) {
        ShowRefusal("\"" + Shown(name) + "\" is not a name a save can have.");
        return false;
    }
    std::filesystem::path image;
    // Zero means that the folder cannot be used. This catches a typed name without a save, and a
    // save that vanished after the listing was made.
    if (world->IsUsableSaveFolder(image, name, static_cast<std::uint8_t>(World::SaveFolderKind::Current), 1) == 0) {
        ShowRefusal("There is no save called \"" + name + "\".");
        return false;
    }
    // LoadGame is given no name, so the world's saveName has to be set before the call.
    world->saveName = name;
    if (!world->LoadGame(1, 0)) {
        ShowRefusal("The save \"" + name + "\" cannot be read: it is damaged or was made by another version.");
        // Refreshing leaves the status line alone, so the refusal stays readable.
        RefreshListing();
        return false;
    }
    ShowStatus("Loaded \"" + name + "\".");
    // Without a game screen the load still counts as done; only the switch is left out.
    if (GameScreen* game = theApp->gameScreen.get(); game != nullptr) {
        SwitchTo(*game);
    }
    return true;
}

bool SavedGamesScreen::SaveRunningGame(const std::string& name) {
    World* world = RunningWorld();
    // The game may have ended between the button press and this job, so RequestSave's test is
    // repeated.
    if (world == nullptr || world->gameRunning == 0) {
        ShowRefusal("No game runs: there is nothing to save.");
        return false;
    }
    if (!World::IsSafeSaveName(name)) {
        ShowRefusal("\"" + Shown(name) + "\" cannot name a save.");
        return false;
    }
    // Starts at -1 so that a refusal without a reason can be told from one with a text id. A
    // missing reason and an empty text both lead to the general sentence.
    std::int32_t reasonId = -1;
    if (world->CanSave(reasonId, 0, 0) == 0) {
        std::string reason = reasonId >= 0 ? theApp->GetText(reasonId) : std::string();
        ShowRefusal(reason.empty() ? "The game cannot be saved now." : reason);
        return false;
    }
    // As for loading, the name reaches SaveGame through the world, so it is set first, and only
    // once CanSave has agreed.
    world->saveName = name;
    // Only the answer 1 counts as saved; any other value is reported as a failure.
    if (world->SaveGame(1, 0, 1) != 1) {
        ShowRefusal("Saving as \"" + name + "\" failed; an earlier save of that name is kept as it was.");
        RefreshListing();
        return false;
    }
    RefreshListing();
    ShowStatus("Saved as \"" + name + "\".");
    return true;
}

bool SavedGamesScreen::DeleteSave(const std::string& name) {
    World* world = RunningWorld();
    if (world == nullptr || !World::IsSafeSaveName(name)) {
        ShowRefusal("\"" + Shown(name) + "\" is not a name a save can have.");
        return false;
    }
    if (world->DeleteSavedGame(name) == 0) {
        ShowRefusal("The save \"" + name + "\" could not be removed: its folder holds files of another kind.");
        RefreshListing();
        return false;
    }
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // The player may have chosen another save while the job waited; that selection is kept.
        if (selected_ == name) {
            selected_.clear();
        }
    }
    RefreshListing();
    // Empties the field whatever it holds, so the deleted name is not left there for the next
    // button press.
    SetTypedName({});
    ShowStatus("Deleted \"" + name + "\".");
    return true;
}

void SavedGamesScreen::RefreshListing() {
    const World* world = RunningWorld();
    // The disk is read before the lock is taken, so other threads wait only for the move and the
    // search below.
    std::vector<SavedGameListing> listing = world != nullptr ? ListSaves(*world) : std::vector<SavedGameListing>{};
    std::optional<SavedGameListing> selection;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        listing_ = std::move(listing);
        for (const SavedGameListing& entry : listing_) {
            // The selection is found again by name because rows can shift when saves come or go.
            // If the name is no longer listed, the selection is cleared.
            if (entry.name == selected_) {
                selection = entry;
            }
        }
        if (!selection) {
            selected_.clear();
        }
    }
    // These calls must stay outside the locked block: ShowListing takes stateLock_ again through
    // GetListing and would block on it.
    ShowListing();
    ShowSelection(selection ? &*selection : nullptr);
    // An empty name sets both pictures to the plain plate.
    ReadPicturesOf(selection ? selection->name : std::string());
}

std::vector<SavedGameListing> SavedGamesScreen::ListSaves(const World& world) {
    std::vector<SavedGameListing> listing;
    for (const std::string& name : world.ListSavedGames(0, 0, 1)) {
        SavedGameListing entry;
        entry.name = name;
        std::filesystem::path image;
        // A save whose folder is not usable, or whose time cannot be read, is still listed, with
        // an empty time.
        if (world.IsUsableSaveFolder(image, name, static_cast<std::uint8_t>(World::SaveFolderKind::Current), 1) !=
            0) {
            std::error_code error;
            // The overload with an error code does not throw when the file disappears between the
            // test and this call.
            const std::filesystem::file_time_type written = std::filesystem::last_write_time(image, error);
            if (!error) {
                entry.timeText = LocalTimeText(written);
            }
        }
        listing.push_back(std::move(entry));
    }
    return listing;
}

void SavedGamesScreen::ReadPicturesOf(const std::string& name) {
    const World* world = RunningWorld();
    // Both start empty and are handed over in every case, so a save without a picture clears the
    // one shown for the previous save.
    ScaledPicture preview;
    ScaledPicture portrait;
    if (world != nullptr && !name.empty()) {
        if (auto file = SavePictureFile(*world, name, ResourceName(World::PreviewPictureName))) {
            // Reading and scaling finish before the controls are touched, so no draw guard is held
            // during disk access.
            preview = ReadSavePicture(*file, PreviewWidth, PreviewHeight);
        }
        if (auto file = SavePictureFile(*world, name, World::PortraitPictureName(0))) {
            portrait = ReadSavePicture(*file, PortraitWidth, PortraitHeight);
        }
    }
    if (auto* control = FindLayoutControl<SavePictureControl>(GetPanelSet(), OwnPanelId, PreviewControlId)) {
        control->SetPicture(std::move(preview));
    }
    if (auto* control = FindLayoutControl<SavePictureControl>(GetPanelSet(), OwnPanelId, PortraitControlId)) {
        control->SetPicture(std::move(portrait));
    }
}

// ---- What it shows -----------------------------------------------------------

void SavedGamesScreen::ShowStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // Kept apart from the label, so GetStatusText answers even when the panel has no status
        // control.
        status_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

void SavedGamesScreen::ShowRefusal(const std::string& text) {
    // The text can hold a player's name, so it goes in as an argument: a percent sign in it is not
    // taken for a format.
    WriteDebugLogLine("saved games: %s", text.c_str());
    ShowStatus(text);
}

void SavedGamesScreen::ShowListing() {
    auto* list = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, ListControlId);
    if (list == nullptr) {
        return;
    }
    // Works on a copy, so the lock is not held while the list control is filled.
    std::vector<SavedGameListing> listing = GetListing();
    list->RemoveAllLines();
    if (listing.empty()) {
        (void)list->AppendLine({}, "No saved games yet.", ListTimeColour, ListTimeColour, -1, 0);
        return;
    }
    // Each row carries its index in listing_, the number SelectListing expects back from a click.
    for (std::size_t index = 0; index < listing.size(); ++index) {
        const SavedGameListing& entry = listing[index];
        const std::string text = entry.timeText.empty() ? entry.name : entry.name + "  " + entry.timeText;
        (void)list->AppendLine({}, text, ListTextColour, ListTextColour, static_cast<std::int32_t>(index), 0);
    }
}

void SavedGamesScreen::ShowSelection(const SavedGameListing* listing) {
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, TimeControlId)) {
        // Three cases: no selection clears the label, a save without a known time shows its name,
        // and any other shows its time.
        label->SetText(listing == nullptr ? std::string()
                                          : listing->timeText.empty() ? listing->name
                                                                      : "Saved " + listing->timeText);
    }
}

std::vector<SavedGameListing> SavedGamesScreen::GetListing() const {
    // The copy is made before the lock is released, so the caller can use it while a refresh
    // replaces the list.
    const std::lock_guard<std::mutex> hold(stateLock_);
    return listing_;
}

std::string SavedGamesScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return status_;
}

std::string SavedGamesScreen::GetPendingDelete() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return pendingDelete_;
}

std::string SavedGamesScreen::GetTypedName() const {
    // The cast is needed because the lookup takes the panel set of a non-const screen; the method
    // itself only reads the text. Without the entry field the name is empty, which the Request
    // methods refuse.
    auto* entry = FindLayoutControl<TextEntryControl>(
        const_cast<SavedGamesScreen*>(this)->GetPanelSet(), OwnPanelId, NameControlId);
    return entry != nullptr ? entry->GetText() : std::string();
}

void SavedGamesScreen::SetTypedName(const std::string& name) {
    if (auto* entry = FindLayoutControl<TextEntryControl>(GetPanelSet(), OwnPanelId, NameControlId)) {
        entry->SetText(name);
    }
}

}  // namespace wf
