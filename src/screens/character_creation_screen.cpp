/*
 * Makes a party out of ready-made creature records: the player picks a character and a portrait
 * from two lists, types a name, then adds the result or starts the game. Activation queues the job
 * that fills both lists, clicks store an index into them, and the buttons check the choices and
 * queue the work that changes the world. stateLock_ guards the lists, the chosen indices and the
 * two shown texts. The Show methods and getters take that non-recursive lock themselves, so a
 * caller must have let go of it first. Methods therefore copy what they need inside a short locked
 * block and touch the controls after it.
 */
#include "screens/character_creation_screen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "actions/creature_creation.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "creatures/creature_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_types.h"
#include "platform/ascii_case.h"
#include "screens/game_screen.h"
#include "screens/save_picture_control.h"
#include "session/session_context.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

constexpr Colour ListColour = 0xE0E0E0u;
constexpr Colour ChosenColour = 0xFFE6A0u;
constexpr Colour EmptyListColour = 0xA0B4C8u;
// The picture stands 8 pixels right of the portrait list, which ends at 444, and shares its top
// edge of 40. It covers 452 to 592 across and 40 to 220 down.
constexpr std::int32_t PictureLeft = 452;
constexpr std::int32_t PictureTop = 40;
constexpr std::int32_t PictureWidth = 140;
constexpr std::int32_t PictureHeight = 180;
// The refusal texts ("six characters at most") and the status line ("of 6") spell this number out,
// so they have to change along with it.
constexpr std::int32_t PartyLimit = 6;

// A non-null result also proves that theApp is set, which is why RequestCreate uses theApp after
// testing the world alone.
World* RunningWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// Makes text fit for display: each control byte becomes '?', one for one, so "Al", a tab and "in"
// show as "Al?in". Bytes from 0x80 up pass unchanged; without the cast to unsigned they could be
// negative where char is signed and would count as below 0x20.
std::string Shown(const std::string& name) {
    std::string shown;
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        shown.push_back(byte < 0x20 || byte == 0x7F ? '?' : character);
    }
    return shown;
}

// Reads a fixed-size field that need not end in a zero byte: the text stops at the first zero or
// at `size`, whichever comes first.
std::string FixedText(const char* chars, std::size_t size) {
    return std::string(chars, strnlen(chars, size));
}

// The names of the party's members (to keep two from sharing one).
std::vector<std::string> PartyNames(World& world) {
    std::vector<std::string> names;
    for (std::int32_t index = 0; index < world.GetPartySize(); ++index) {
        // The access lasts for one turn of the loop, so two members are not held at once. A member
        // that cannot be opened or is no Creature is passed over, and the result may be shorter
        // than the party.
        ObjectReadAccess access(&world.objectTable, world.partyOrder[static_cast<std::size_t>(index)].load());
        if (const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr) {
            names.push_back(creature->GetName());
        }
    }
    return names;
}

}  // namespace

CharacterCreationScreen::CharacterCreationScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, "GUICG") {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("Make a character");
    // The two lists stand side by side, 8 pixels apart (132 to 288 and 296 to 444), and the name
    // entry below spans both. The portrait picture is missing here because it is added to the
    // finished panel in OnPanelsLoaded.
    AddOwnControl({CharactersControlId, ControlKind::TextArea, RectOf(132, 40, 288, 300)});
    AddOwnControl({PortraitsControlId, ControlKind::TextArea, RectOf(296, 40, 444, 300)});
    AddOwnControl({NameControlId, ControlKind::TextEntry, RectOf(132, 308, 444, 332)});
    AddOwnControl(
        {ChoiceControlId, ControlKind::Label, RectOf(132, 340, PanelWidth - 8, 364), nullptr, false});
    AddOwnControl({StatusControlId, ControlKind::Label, RectOf(132, 372, PanelWidth - 8, 404)});
    AddOwnButton(FinishControlId, "Start the game");
    AddOwnButton(AddControlId, "Add to party");
}

void CharacterCreationScreen::OnPanelsLoaded() {
    UiPanel* panel = GetPanelSet().FindPanel(OwnPanelId);
    // The picture control's own id tells whether this has run before, so a second call adds no
    // duplicate.
    if (panel == nullptr || panel->FindControl(PortraitPictureControlId) != nullptr) {
        return;
    }
    ControlHead head{};
    head.id = PortraitPictureControlId;
    head.x = static_cast<std::uint16_t>(PictureLeft);
    head.y = static_cast<std::uint16_t>(PictureTop);
    head.width = static_cast<std::uint16_t>(PictureWidth);
    head.height = static_cast<std::uint16_t>(PictureHeight);
    // The kind of the control travels in the flags field of its head.
    head.flags = static_cast<std::uint16_t>(ControlKind::Image);
    // The record is the bare head and a local buffer: the control's constructor must not read
    // beyond sizeof(ControlHead), nor may the buffer be used after this method returns.
    std::uint8_t record[sizeof(ControlHead)];
    std::memcpy(record, &head, sizeof(head));
    panel->AddControl(std::make_unique<SavePictureControl>(panel, record));
}

void CharacterCreationScreen::OnActivate() {
    PanelledScreen::OnActivate();
    ShowStatus("Choose a character and a portrait, type a name, then add it.");
    if (theApp != nullptr) {
        // The job holds a plain `this`, so the screen has to outlive the jobs it queues. Until the
        // job has run, the lists and choices are those of the previous visit, or empty on the
        // first.
        theApp->QueueScreenJob([this] { RefreshLists(); });
    }
}

// The results are dropped because RequestCreate puts its refusals in the status line itself.
void CharacterCreationScreen::OnOwnButton(std::uint32_t controlId) {
    if (controlId == FinishControlId) {
        (void)RequestCreate(true);
    } else if (controlId == AddControlId) {
        (void)RequestCreate(false);
    }
}

// `value` is used as an index into the list, the number ShowLists gave the line. The "No
// characters." and "No portraits." lines carry -1, which both Select methods turn away.
void CharacterCreationScreen::OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId,
                                                  std::int32_t value) {
    if (panelId != OwnPanelId) {
        return;
    }
    if (controlId == CharactersControlId) {
        SelectCharacter(value);
    } else if (controlId == PortraitsControlId) {
        SelectPortrait(value);
    }
}

// ---- The choices ---------------------------------------------------------------

void CharacterCreationScreen::SelectCharacter(std::int32_t index) {
    std::string previousName;
    std::string newName;
    ResourceName portrait;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        if (index < 0 || static_cast<std::size_t>(index) >= characters_.size()) {
            return;
        }
        // The old choice's name has to be read before the index is overwritten; the test on the
        // typed name below needs it.
        if (chosenCharacter_ >= 0 && static_cast<std::size_t>(chosenCharacter_) < characters_.size()) {
            previousName = characters_[static_cast<std::size_t>(chosenCharacter_)].name;
        }
        chosenCharacter_ = index;
        const ReadyMadeCharacter& chosen = characters_[static_cast<std::size_t>(index)];
        newName = chosen.name;
        // The character's own portrait comes with it when the data has one.
        const ResourceName own(std::string(1, PortraitPrefix) + chosen.resource.ToString().substr(0, 7));
        // The name looked for is the portrait prefix and the first seven characters of the
        // resource name: "ABCDEFGH" gives the prefix and "ABCDEFG", eight characters in all. If
        // the list has no such portrait, the earlier portrait choice and its picture stay.
        const auto found = std::find(portraits_.begin(), portraits_.end(), own);
        if (found != portraits_.end()) {
            chosenPortrait_ = static_cast<std::int32_t>(found - portraits_.begin());
            portrait = own;
        }
    }
    // A name the player typed stays; the character's own replaces its
    // predecessor's.
    const std::string typed = GetTypedName();
    // With "Fighter" chosen and still in the entry, choosing "Mage" puts "Mage" there, while a
    // typed "Ann" stays. After RefreshLists no character is chosen, so previousName is empty and
    // the entry is filled only if it is blank.
    if (typed.empty() || typed == previousName) {
        SetTypedName(newName);
    }
    ShowLists();
    ShowChoice();
    if (!portrait.IsEmpty() && theApp != nullptr) {
        // The job gets the portrait's name and not its index, since RefreshLists may replace the
        // list before the job runs.
        theApp->QueueScreenJob([this, portrait] { ReadPortraitPicture(portrait); });
    }
}

void CharacterCreationScreen::SelectPortrait(std::int32_t index) {
    ResourceName portrait;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        if (index < 0 || static_cast<std::size_t>(index) >= portraits_.size()) {
            return;
        }
        // A portrait chosen here holds until another is picked, the lists are refreshed, or a
        // character is chosen that has a portrait of its own.
        chosenPortrait_ = index;
        portrait = portraits_[static_cast<std::size_t>(index)];
    }
    ShowLists();
    ShowChoice();
    if (theApp != nullptr) {
        theApp->QueueScreenJob([this, portrait] { ReadPortraitPicture(portrait); });
    }
}

std::string CharacterCreationScreen::GetTypedName() const {
    // The panel set is handed out by a non-const getter, hence the cast; the entry is only read.
    // When the entry cannot be found the name counts as empty, and CheckCharacterName refuses it.
    auto* entry = FindLayoutControl<TextEntryControl>(
        const_cast<CharacterCreationScreen*>(this)->GetPanelSet(), OwnPanelId, NameControlId);
    return entry != nullptr ? entry->GetText() : std::string();
}

void CharacterCreationScreen::SetTypedName(const std::string& name) {
    if (auto* entry = FindLayoutControl<TextEntryControl>(GetPanelSet(), OwnPanelId, NameControlId)) {
        entry->SetText(name);
    }
}

// Returns the reason for refusing a name, or an empty string when the name will do. Both
// RequestCreate and CreateCharacter go by it, so the two cannot disagree on what a name may be.
std::string CharacterCreationScreen::CheckCharacterName(const std::string& name) {
    if (name.empty()) {
        return "Type a name for the character first.";
    }
    // The size counts bytes, so a letter stored in several bytes uses up more than one of them.
    if (name.size() > MaxNameLength) {
        return "A name has at most " + std::to_string(MaxNameLength) + " letters.";
    }
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            // The name goes through Shown so that the message does not carry the refused control
            // byte itself.
            return "\"" + Shown(name) + "\" holds a character that cannot be part of a name.";
        }
    }
    // front() and back() need a name that is not empty, which the first test has settled.
    if (name.front() == ' ' || name.back() == ' ') {
        return "A name cannot start or end with a blank.";
    }
    return {};
}

// True means that a job was queued, not that a character was made: CreateCharacter can still
// refuse, and reports that in the status line.
bool CharacterCreationScreen::RequestCreate(bool startGame) {
    World* world = RunningWorld();
    if (world == nullptr) {
        return false;
    }
    if (theApp->isMultiplayer.load() != 0 && theApp->isHost.load() == 0) {
        ShowRefusal("In a session the host seats the characters: ask the host.");
        return false;
    }
    ResourceName resource;
    ResourceName portrait;
    {
        // Both choices are copied under one lock, so they come from the same state of the lists.
        // The portrait may stay empty: a character can be made without one, whereas an empty
        // resource is refused below.
        const std::lock_guard<std::mutex> hold(stateLock_);
        if (chosenCharacter_ >= 0 && static_cast<std::size_t>(chosenCharacter_) < characters_.size()) {
            resource = characters_[static_cast<std::size_t>(chosenCharacter_)].resource;
        }
        if (chosenPortrait_ >= 0 && static_cast<std::size_t>(chosenPortrait_) < portraits_.size()) {
            portrait = portraits_[static_cast<std::size_t>(chosenPortrait_)];
        }
    }
    // A party that exists may start without one more character.
    if (startGame && world->GetPartySize() > 0) {
        // This way out comes before the choice and name checks, so with a party of one or more, a
        // character that is chosen but not yet added is left out.
        theApp->QueueScreenJob([this] { (void)StartGame(); });
        return true;
    }
    if (resource.IsEmpty()) {
        ShowRefusal("Choose one of the characters first.");
        return false;
    }
    const std::string name = GetTypedName();
    // Checked here to answer the click at once; CreateCharacter checks again when the job runs.
    if (const std::string refusal = CheckCharacterName(name); !refusal.empty()) {
        ShowRefusal(refusal);
        return false;
    }
    if (world->GetPartySize() >= PartyLimit) {
        ShowRefusal("The party is full: six characters at most.");
        return false;
    }
    ShowStatus("Making " + name + "...");
    // Everything is captured by value, so later clicks or typing do not alter this request.
    // Creating and starting share one job, and a failed creation leaves the player on this screen
    // with its refusal showing.
    theApp->QueueScreenJob([this, resource, name, portrait, startGame] {
        if (CreateCharacter(resource, name, portrait) && startGame) {
            (void)StartGame();
        }
    });
    return true;
}

// ---- The tick thread's side --------------------------------------------------

void CharacterCreationScreen::RefreshLists() {
    // Both lists are built before the lock is taken, so going through the resources does not hold
    // up the methods that wait for stateLock_.
    std::vector<ReadyMadeCharacter> characters = ListReadyMadeCharacters();
    std::vector<ResourceName> portraits = ListPortraits();
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        characters_ = std::move(characters);
        portraits_ = std::move(portraits);
        // The old indices pointed into the lists just replaced and could now name a different
        // entry.
        chosenCharacter_ = -1;
        chosenPortrait_ = -1;
    }
    ShowLists();
    ShowChoice();
    // An empty name takes down the portrait picture of the earlier choice.
    ReadPortraitPicture({});
    if (GetCharacters().empty()) {
        ShowRefusal("The game's data holds no ready-made characters: none can be made.");
    }
}

bool CharacterCreationScreen::CreateCharacter(const ResourceName& resource, const std::string& name,
                                              const ResourceName& portrait) {
    World* world = RunningWorld();
    if (world == nullptr) {
        return false;
    }
    // The checks again: the party may have changed since the click.
    if (const std::string refusal = CheckCharacterName(name); !refusal.empty()) {
        ShowRefusal(refusal);
        return false;
    }
    if (world->GetPartySize() >= PartyLimit) {
        ShowRefusal("The party is full: six characters at most.");
        return false;
    }
    // Compared without regard to case, so "Ann" and "ANN" count as the same name. This check is
    // made here alone, not at the click.
    for (const std::string& taken : PartyNames(*world)) {
        if (platform::EqualIgnoringCase(taken, name)) {
            ShowRefusal("The party has a character called \"" + name + "\" already.");
            return false;
        }
    }
    Creature* made = BuildCreatureFromResource(resource.ToString(), platform::Point{-1, -1}, 0);
    if (made == nullptr) {
        ShowRefusal("The character " + resource.ToString() + " cannot be made from the game's data.");
        return false;
    }
    // From here on the creature is reached by its id through the object table, and the pointer is
    // not used again.
    const std::int32_t id = made->id;
    {
        ObjectWriteAccess access(&world->objectTable, id);
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (creature == nullptr) {
            ShowRefusal("The new character cannot be reached; try again.");
            return false;
        }
        // Names the creature being made while it waits for its place in the party; success and a
        // refused place both set it back to -1.
        creatureId = id;
        creature->displayName = name;
        // Only the name in the portrait's slot record changes: the record's present contents are
        // passed along with it. GetPortraitOf reads the name back from this same record.
        creature->SetSlotName(portrait, creature->slotGroupB[PortraitSlotRecord]);
    }
    // The write access above has closed by now, so the world is called without this method holding
    // the creature. A result of 0 means no place was given.
    if (world->AddPartyMember(id, -1) == 0) {
        creatureId = -1;
        {
            // The creature that got no place is ended, under a new access because the first is
            // gone.
            ObjectWriteAccess access(&world->objectTable, id);
            if (auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr) {
                (void)EndAreaObject(*creature);
            }
        }
        ShowRefusal("The character could not join the party.");
        return false;
    }
    creatureId = -1;
    world->NotifyScreensForParty();
    ShowStatus(name + " joined the party (" + std::to_string(world->GetPartySize()) + " of 6).");
    // With the entry blank, the next character chosen brings its own name, by the test in
    // SelectCharacter.
    SetTypedName({});
    return true;
}

bool CharacterCreationScreen::StartGame() {
    World* world = RunningWorld();
    if (world == nullptr || theApp == nullptr) {
        return false;
    }
    // The party is counted again because this runs as a job, some time after the click.
    if (world->GetPartySize() == 0) {
        ShowRefusal("Add a character to the party first.");
        return false;
    }
    // Members not yet in an area go to the game's first area.
    world->PlaceNewParty(0);
    // The host of a session hands the game, party and all, to its players,
    // who go on to it from the arrangement.
    if (session::IsHost()) {
        // A failure returns before the phase and the screen change, so the player stays here and
        // can try again; the party has been placed by then.
        if (!world->ShareGameWithSession()) {
            ShowRefusal("The game cannot be handed to the session's players; try again.");
            return false;
        }
        world->sessionSettings.SetSessionPhase(0);
    }
    // The party sets out selected, so that the first click on the ground
    // walks it.
    world->ClearSelection();
    // Selection starts from nothing and takes in the members in party order. The action bar is
    // updated after the loop, when the whole selection stands.
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        (void)world->SelectCreature(world->GetPartyMemberId(index), 0);
    }
    world->UpdateActionBarForSelection();
    GameScreen* game = theApp->gameScreen.get();
    if (game == nullptr) {
        ReportWarning(__LINE__, __FILE__, "gameScreen != nullptr", "no game screen to start the game on");
        return false;
    }
    SwitchTo(*game);
    return true;
}

std::vector<ReadyMadeCharacter> CharacterCreationScreen::ListReadyMadeCharacters() {
    std::vector<ReadyMadeCharacter> characters;
    if (theApp == nullptr) {
        return characters;
    }
    for (const ResourceName& name : theApp->resourceManager.GetIndex().ListNames(ResourceType::Cre)) {
        CreatureFileRef file;
        file.SetResource(name);
        // The data stays in use until Release at the end of the turn; the record is copied out
        // before that, and nothing kept in the list points into the file.
        const std::uint8_t* data = file.Data();
        // Only whole creature records are read; the creature's own reader
        // checks the rest when the character is made.
        if (data != nullptr && file.Size() == sizeof(CreatureDataRecord)) {
            CreatureDataRecord record;
            std::memcpy(&record, data, sizeof(record));
            // Creatures of any other allegiance are not offered to the player.
            if (record.allegiance == PlayerAllegiance) {
                std::string shownName = FixedText(record.name, sizeof(record.name));
                // A record with a blank name is listed under its resource name. Other names go
                // through Shown, so a name offered in the entry holds no control byte, though
                // CheckCharacterName may still refuse it for length or blanks.
                characters.push_back({name, shownName.empty() ? name.ToString() : Shown(shownName)});
            }
        }
        file.Release();
    }
    return characters;
}

std::vector<ResourceName> CharacterCreationScreen::ListPortraits() {
    std::vector<ResourceName> portraits;
    if (theApp == nullptr) {
        return portraits;
    }
    const std::string savePrefix = World::PortraitPicturePrefix;
    // Portraits are looked for under this resource type, and ReadPortraitPicture has to use the
    // same one to find what is listed here.
    for (const ResourceName& name : theApp->resourceManager.GetIndex().ListNames(ResourceType::SearchMap)) {
        const std::string text = name.ToString();
        // rfind from position 0 tests only the start of the text. Names with the world's own
        // portrait picture prefix are left out, even though they also begin with PortraitPrefix.
        if (!text.empty() && text.front() == PortraitPrefix && text.rfind(savePrefix, 0) != 0) {
            portraits.push_back(name);
        }
    }
    return portraits;
}

ResourceName CharacterCreationScreen::GetPortraitOf(const Creature& creature) {
    return creature.slotGroupB[PortraitSlotRecord].name;
}

void CharacterCreationScreen::ReadPortraitPicture(const ResourceName& portrait) {
    // Stays blank when the name is empty or the picture is not found, and is handed over all the
    // same, so an earlier portrait does not remain beside a new choice.
    ScaledPicture picture;
    if (!portrait.IsEmpty() && theApp != nullptr) {
        if (auto file = theApp->resourceManager.GetIndex().Find(portrait, ResourceType::SearchMap)) {
            picture = ReadSavePicture(*file, PictureWidth, PictureHeight);
        }
    }
    if (auto* control =
            FindLayoutControl<SavePictureControl>(GetPanelSet(), OwnPanelId, PortraitPictureControlId)) {
        control->SetPicture(std::move(picture));
    }
}

// ---- What it shows -----------------------------------------------------------

void CharacterCreationScreen::ShowLists() {
    // Works from copies so that the lock is not held while the controls are rebuilt.
    std::vector<ReadyMadeCharacter> characters;
    std::vector<ResourceName> portraits;
    std::int32_t chosenCharacter = -1;
    std::int32_t chosenPortrait = -1;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        characters = characters_;
        portraits = portraits_;
        chosenCharacter = chosenCharacter_;
        chosenPortrait = chosenPortrait_;
    }
    if (auto* list = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, CharactersControlId)) {
        // Each line gets its colour when it is appended, so moving the highlight means building
        // the list anew.
        list->RemoveAllLines();
        if (characters.empty()) {
            (void)list->AppendLine({}, "No characters.", EmptyListColour, EmptyListColour, -1, 0);
        }
        // The index goes along as the line's value and comes back through OnPanelEntryClicked, so
        // lines must keep the order of characters_.
        for (std::size_t index = 0; index < characters.size(); ++index) {
            const Colour colour =
                static_cast<std::int32_t>(index) == chosenCharacter ? ChosenColour : ListColour;
            (void)list->AppendLine(
                {}, characters[index].name + " (" + characters[index].resource.ToString() + ")", colour,
                colour, static_cast<std::int32_t>(index), 0);
        }
    }
    if (auto* list = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, PortraitsControlId)) {
        list->RemoveAllLines();
        if (portraits.empty()) {
            (void)list->AppendLine({}, "No portraits.", EmptyListColour, EmptyListColour, -1, 0);
        }
        for (std::size_t index = 0; index < portraits.size(); ++index) {
            const Colour colour =
                static_cast<std::int32_t>(index) == chosenPortrait ? ChosenColour : ListColour;
            (void)list->AppendLine({}, portraits[index].ToString(), colour, colour,
                                   static_cast<std::int32_t>(index), 0);
        }
    }
}

void CharacterCreationScreen::ShowChoice() {
    std::string text;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        if (chosenCharacter_ >= 0 && static_cast<std::size_t>(chosenCharacter_) < characters_.size()) {
            text =
                "Character: " + characters_[static_cast<std::size_t>(chosenCharacter_)].resource.ToString();
        }
        if (chosenPortrait_ >= 0 && static_cast<std::size_t>(chosenPortrait_) < portraits_.size()) {
            // The comma appears only after a character part: both choices give "Character: X,
            // portrait: Y", a portrait alone gives "portrait: Y", and no choice clears the label.
            text += (text.empty() ? "" : ", ") + std::string("portrait: ") +
                    portraits_[static_cast<std::size_t>(chosenPortrait_)].ToString();
        }
        choice_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, ChoiceControlId)) {
        label->SetText(text);
    }
}

void CharacterCreationScreen::ShowStatus(const std::string& text) {
    {
        // The text is kept even when the label cannot be found, so GetStatusText still returns the
        // latest message.
        const std::lock_guard<std::mutex> hold(stateLock_);
        status_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

void CharacterCreationScreen::ShowRefusal(const std::string& text) {
    // The text goes in as an argument and not as the format, because it can contain a typed name
    // with a '%' in it.
    WriteDebugLogLine("character creation: %s", text.c_str());
    ShowStatus(text);
}

// This getter and those below return copies, so a caller can go through the result while a job
// replaces the original.
std::vector<ReadyMadeCharacter> CharacterCreationScreen::GetCharacters() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return characters_;
}

std::vector<ResourceName> CharacterCreationScreen::GetPortraits() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return portraits_;
}

std::string CharacterCreationScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return status_;
}

std::string CharacterCreationScreen::GetChoiceText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return choice_;
}

}  // namespace wf
