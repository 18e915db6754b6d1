/*
 * Runs typed script lines against the live game, a few each tick, and offers the scripts a table
 * of commands that inspect or change the world. Lines enter a bounded queue under one lock and are
 * run by Step under another, so queueing does not wait for a running script. Step opens the
 * interpreter on its first call, and Stop sets a closing flag that makes every registered command
 * do nothing before the farewell text runs. Commands that touch an object in the world take write
 * access through the object table and must give it back. The free functions at the end own the one
 * console of the process and hand out shared references to it.
 */
#include "console/debug_console.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "actions/creature_creation.h"
#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/area_object.h"
#include "area_objects/compound_effect.h"
#include "area_objects/visual_effect.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "dialogue/dialogue.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"
#include "engine/sound.h"
#include "items/item_instance.h"
#include "messages/action_effect_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "party/party_group.h"
#include "platform/ascii_case.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_action.h"
#include "session/session_context.h"

namespace wf {

// SetSettingOn and SetSettingOff store 1 and 0 here; Step runs queued lines without looking at it.
std::atomic<std::uint8_t> debugConsoleEnabled{0};
// Written by SetClampedGlobal, which keeps it within 0 to 255.
std::atomic<std::uint32_t> debugConsoleClampedValue{0};

namespace {

using platform::ScriptArgument;
using platform::ScriptArgumentKind;

// The built-in texts: the first defines what the console offers besides the
// commands, the second greets, the third takes leave.
constexpr std::string_view FirstStartText =
    "ConsoleName = 'Wayfarer debug console'\n"
    "function Help() print('Commands: GoToArea, OpenStore, CreateCreature, GiveItemToParty, "
    "StartWeather, RevealArea, SetVariable, GetVariable, AddSpell, CreateVisualEffect, PlaySound, "
    "CheckAllDialogues, OrderSelectionAtPointer and more') end\n";
// Reads ConsoleName, which the first text defines, so the two must run in this order.
constexpr std::string_view SecondStartText = "print(ConsoleName .. ' ready: Help() lists the commands')";
constexpr std::string_view StopText = "print(ConsoleName .. ' closed')";

// The preset creatures and items of the test commands.
constexpr std::string_view PresetCreatureA = "TESTCRA";
constexpr std::string_view PresetCreatureB = "TESTCRB";
constexpr std::array<std::string_view, 10> PresetCreatures = {"TESTCR0", "TESTCR1", "TESTCR2", "TESTCR3",
                                                              "TESTCR4", "TESTCR5", "TESTCR6", "TESTCR7",
                                                              "TESTCR8", "TESTCR9"};
constexpr std::string_view PresetItem = "TESTIT0";
constexpr std::array<std::string_view, 3> PresetItemsA = {"TESTIT1", "TESTIT2", "TESTIT3"};
constexpr std::array<std::string_view, 3> PresetItemsB = {"TESTIT4", "TESTIT5", "TESTIT6"};

// The move order that OrderSelectionAtPointer gives.
constexpr std::int16_t OrderAtPointerOpcode = 23;
// The spell effect of AddSpell: the opcode that casts the spell it names,
// with the timing of the casting effects.
constexpr std::uint16_t CastSpellOpcode = 147;
constexpr std::uint16_t AddSpellTiming = 1;
// The settings a console visual effect gets: it follows the pointed
// object at 6 pixels an update for 300 updates.
constexpr std::int32_t ConsoleEffectSpeed = 6;
// At 6 pixels an update this lets the effect cover at most 1800 pixels.
constexpr std::int32_t ConsoleEffectDuration = 300;

// Guards the pointer below and nothing more: it is not held while the console steps, stops or
// takes a line.
std::mutex consoleLifetimeLock;
// Shared, so that a caller who fetched the console can finish using it although StopDebugConsole
// has already cleared this pointer.
std::shared_ptr<DebugConsole> processConsole;

std::string Upper(std::string text) {
    return platform::ToUpperAscii(text);
}

// Removes the padding of fixed-length names, spaces and zero characters alike, from the end; those
// inside the text stay. A text of nothing but padding becomes empty.
std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

// A write access that asks again while the table is busy, up to the object
// base's bound. Readers busy is always asked again; writer busy only when
// the caller says so (the visual-effect commands).
class BoundedWriteAccess {
public:
    // For NoObjectId the table is not asked at all: Object() is null and GaveUp() false, the same
    // as for an object that could not be had for another reason than being busy.
    BoundedWriteAccess(ObjectTable& table, std::int32_t id, bool retryWriterBusy) : table_(table), id_(id) {
        if (id == NoObjectId) {
            return;
        }
        for (int attempt = 0; attempt < EndObjectRetryLimit; ++attempt) {
            result_ = table_.GetForWrite(id, ThreadClass::Game, &object_, -1);
            const bool busy = result_ == ObjectTableResult::ReadersBusy ||
                              (retryWriterBusy && result_ == ObjectTableResult::WriterBusy);
            if (!busy) {
                break;
            }
            // Reached only while the object is busy, so it turns true on the last permitted
            // attempt and stays false when an earlier one gets an answer, good or bad.
            gaveUp_ = attempt + 1 == EndObjectRetryLimit;
        }
        // A non-null object_ is what tells the destructor that there is an access to release, so
        // whatever a failed request left in it is cleared.
        if (result_ != ObjectTableResult::Ok) {
            object_ = nullptr;
        }
    }
    ~BoundedWriteAccess() {
        if (object_ != nullptr) {
            table_.ReleaseWrite(id_, ThreadClass::Game, -1);
        }
    }
    // A copy would release the same access a second time.
    BoundedWriteAccess(const BoundedWriteAccess&) = delete;
    BoundedWriteAccess& operator=(const BoundedWriteAccess&) = delete;

    // Null when access was not granted. The pointer may be used only while this guard lives, as
    // the destructor gives the access back.
    AreaObject* Object() const { return object_; }
    // True when the object stayed busy through every retry.
    bool GaveUp() const { return gaveUp_; }

private:
    ObjectTable& table_;
    std::int32_t id_;
    ObjectTableResult result_ = ObjectTableResult::BadId;
    AreaObject* object_ = nullptr;
    bool gaveUp_ = false;
};

// The object the current area keeps under the mouse pointer, or -1.
std::int32_t PointedObject(World& world) {
    Area* area = world.GetCurrentArea();
    return area != nullptr ? area->hoverObjectId.load() : NoObjectId;
}

// The middle of the current area's view, in area coordinates.
platform::Point ViewCentre(Area& area) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    area.GetView().GetViewPosition(x, y);
    const platform::Rect& viewport = area.GetView().viewport;
    // Half the viewport's size is added to the view's position: a view at (100, 40) with a
    // viewport of 640 by 480 gives (420, 280).
    return {x + ((viewport.right - viewport.left) >> 1), y + ((viewport.bottom - viewport.top) >> 1)};
}

}  // namespace

// Sets the limits and the command table but does not open the interpreter, which is left to the
// first Step. The registered commands keep a pointer to this console, so it has to stay at one
// address.
DebugConsole::DebugConsole(Application& application) : application_(application) {
    interpreter_.SetLimits(LineInstructionBudget, platform::ScriptInterpreter::DefaultMemoryLimit);
    RegisterCommands();
}

// Takes queueLock_ but not runLock_, so a line can be queued while Step is running another, even
// from a command of that script. False means the line was not kept.
bool DebugConsole::QueueLine(std::string line) {
    if (line.size() > MaxLineLength) {
        ReportWarning(__LINE__, __FILE__, "line.size() <= MaxLineLength", "a console line is too long");
        return false;
    }
    std::lock_guard hold(queueLock_);
    // Checked under the same lock as the push, so that several threads queueing at once cannot
    // together exceed the limit.
    if (queuedLines_.size() >= MaxQueuedLines) {
        ReportWarning(__LINE__, __FILE__, "queuedLines_.size() < MaxQueuedLines",
                      "the console's queue is full; the line is dropped");
        return false;
    }
    queuedLines_.push_back(std::move(line));
    return true;
}

// One tick of the console: start it if need be, run some queued lines, then advance the dialogue
// check. runLock_ keeps Stop from closing the interpreter in the middle of a line.
void DebugConsole::Step() {
    std::lock_guard run(runLock_);
    if (closing_) {
        return;
    }
    if (!startTextsRun_) {
        // Set before the attempt, so a failed Open is warned about once and not tried again each
        // tick.
        startTextsRun_ = true;
        interpreter_.InstallRoutine(platform::ScriptRoutine::Error,
                                    [this](std::string_view) { OnScriptError(); });
        if (!interpreter_.Open()) {
            ReportWarning(__LINE__, __FILE__, "interpreter_.Open()", "the debug console could not start");
            return;
        }
        // Must be in place before the start texts run, since the second one prints.
        interpreter_.InstallRoutine(platform::ScriptRoutine::Output,
                                    [this](std::string_view text) { Print(std::string(text)); });
        (void)interpreter_.RunOtherText(FirstStartText);
        (void)interpreter_.RunText(SecondStartText);
    }
    // After a failed Open every later step ends here. Lines are still accepted by QueueLine until
    // the queue is full.
    if (!interpreter_.IsOpen()) {
        return;
    }
    // A few lines a tick: the rest wait for the next ones.
    std::vector<std::string> lines;
    {
        // The lines are moved out under the queue's lock and run after it is released; running
        // them here would block QueueLine for as long as the scripts take, and a command that
        // queued a line would lock the mutex twice.
        std::lock_guard hold(queueLock_);
        while (!queuedLines_.empty() && lines.size() < MaxLinesPerStep) {
            lines.push_back(std::move(queuedLines_.front()));
            queuedLines_.pop_front();
        }
    }
    // The lines run in the order they were queued. The result is not looked at, so a line that
    // fails does not keep the next from running.
    for (const std::string& line : lines) {
        (void)interpreter_.RunText(line);
    }
    // Comes after the lines, so a CheckAllDialogues among them gets its first dialogue loaded in
    // the same tick.
    StepDialogueCheck();
}

// Waits for a Step in progress to finish, because both take runLock_. Any Step that comes later
// sees closing_ and returns at once.
void DebugConsole::Stop() {
    std::lock_guard run(runLock_);
    // The stop text runs with the world's commands refused: scripts may
    // have redefined what it calls, and the game is being torn down. The
    // close's finalisers meet the same refusal.
    closing_ = true;
    // If no Step has run, or Open failed, there is no interpreter to take leave with.
    if (interpreter_.IsOpen()) {
        (void)interpreter_.RunText(StopText);
    }
    interpreter_.Close();
}

// Writes to the game screen's message lines, or to the debug log while there is no screen, so
// output from early or late in the game's life is not lost.
void DebugConsole::PrintLine(std::string_view label, const std::string& text) {
    GameScreen* screen = application_.gameScreen.get();
    if (screen == nullptr) {
        // The label is a string_view and need not end in a zero, hence the explicit length in the
        // format.
        WriteDebugLogLine("%.*s: %s", static_cast<int>(label.size()), label.data(), text.c_str());
        return;
    }
    (void)screen->AddMessageLine(std::string(label), text, GameScreen::DefaultMessageColour, 0);
}

// True outside a session and for its host. Otherwise it prints the refusal itself, so callers just
// return; they test it after their other conditions, which keeps a command that could not have
// worked from reporting a refusal.
bool DebugConsole::MayChangeWorld(std::string_view command) {
    if (!session::InMultiplayerGame() || session::IsHostRole()) {
        return true;
    }
    Print(std::string(command) + " is refused: in a session only the host changes the world.");
    return false;
}

// Looks the name up in the resource index and sets `found` only on success. A failure is reported
// here, under the given label or, if that is empty, under Print's, so callers need no message of
// their own.
bool DebugConsole::FindResource(const std::string& name, std::uint16_t type, std::string_view what,
                                std::string_view label, ResourceName& found) {
    const std::string notFound = "No " + std::string(what) + " named \"" + name + "\" was found.";
    // The lookup uses just the leading ResourceName::Length characters, so a longer name finds the
    // resource that its beginning names. The message still quotes the whole text as typed.
    const std::string shortName = name.substr(0, ResourceName::Length);
    // The name check stands first so that an unacceptable name is neither turned into a
    // ResourceName nor looked up.
    if (!IsSafeResourceName(shortName) ||
        application_.GetResourceIndex().Exists(ResourceName(shortName), type, 1) == 0) {
        if (label.empty()) {
            Print(notFound);
        } else {
            PrintLine(label, notFound);
        }
        return false;
    }
    found = ResourceName(shortName);
    return true;
}

// ---- Commands.

void DebugConsole::Print(const std::string& text) {
    // Serves both as the Print command and as the interpreter's output routine, so a script's own
    // print ends up in the same place.
    PrintLine(PrintLabel, text);
}

void DebugConsole::GoToArea(const std::string& areaName) {
    ResourceName area;
    // The screen is tested first: without one the command ends silently, before a missing name
    // could be reported.
    if (application_.gameScreen == nullptr || !FindResource(areaName, ResourceType::Area, "area", {}, area)) {
        return;
    }
    application_.gameScreen->GoToArea(area.ToString());
}

void DebugConsole::OpenStore(const std::string& storeName) {
    ResourceName store;
    if (application_.gameScreen == nullptr ||
        !FindResource(storeName, ResourceType::Stor, "store", {}, store)) {
        return;
    }
    const ObjectSpecifier none;
    application_.gameScreen->OpenStore(none, none, store, 1, 1, 1);
}

void DebugConsole::CreateCreature(const std::string& creatureName) {
    (void)CreateCreatureNamed(creatureName, {});
}

void DebugConsole::CreatePresetCreatureByName(const std::string& creatureName) {
    (void)CreateCreatureNamed(creatureName, PresetCreatureLabel);
}

// Builds the creature, then looks for a free cell near the middle of the view and puts it there.
// True means it really stands in the area; a creature that could not be placed is ended again.
bool DebugConsole::CreateCreatureNamed(const std::string& creatureName, std::string_view label) {
    World* world = application_.GetWorld();
    ResourceName resource;
    // The name is looked up before the host check, so in a session a client who mistypes reads
    // that the creature was not found and not that the command is refused.
    if (world == nullptr || !FindResource(creatureName, ResourceType::Cre, "creature", label, resource) ||
        !MayChangeWorld("CreateCreature")) {
        return false;
    }
    Area* area = world->GetCurrentArea();
    if (area == nullptr) {
        return false;
    }
    const platform::Point centre = ViewCentre(*area);
    Creature* creature = BuildCreatureFromResource(resource.ToString(), centre, 0);
    if (creature == nullptr) {
        return false;  // no creature, or one without animation (ended)
    }
    bool placed = false;
    {
        // The inner block ends the write access before EndAreaObject is called below. A busy
        // writer is not retried here; the creature then counts as not placed.
        BoundedWriteAccess access(world->objectTable, creature->id, false);
        // Holds only if access was granted and the id still leads to the creature just built.
        if (access.Object() == creature) {
            // Area coordinates are divided down to search-map cells. FindFreeSpot gets the cell by
            // address and may move it; its result is ignored, and placement is tried with whatever
            // cell is left.
            CellPoint cell{centre.x / SearchCellWidth, centre.y / SearchCellHeight};
            (void)area->searchMap.FindFreeSpot(&cell, cell.x, cell.y, Area::TravelCostTable,
                                               creature->GetFootprintSize(), -1);
            PlaceCreatureInArea(*creature, *area, cell);
            // Whether placement worked is read from the creature itself: without an area it was
            // not taken in.
            placed = creature->GetArea() != nullptr;
        }
    }
    if (!placed) {
        (void)EndAreaObject(*creature);  // the area refused it
    }
    return placed;
}

void DebugConsole::GiveItemToParty(const std::string& itemName, std::uint16_t charges0,
                                   std::uint16_t charges1, std::uint16_t charges2) {
    (void)GiveItemNamed(itemName, charges0, charges1, charges2, {});
}

void DebugConsole::GivePresetItemByName(const std::string& itemName, std::uint16_t charges0,
                                        std::uint16_t charges1, std::uint16_t charges2) {
    (void)GiveItemNamed(itemName, charges0, charges1, charges2, PresetItemLabel);
}

// Goes through the party in order and puts one item into the first empty general slot it meets.
// With the first member's slots full, the second member gets it; false if nobody has room.
bool DebugConsole::GiveItemNamed(const std::string& itemName, std::uint16_t charges0, std::uint16_t charges1,
                                 std::uint16_t charges2, std::string_view label) {
    World* world = application_.GetWorld();
    ResourceName item;
    if (world == nullptr || !FindResource(itemName, ResourceType::Itm, "item", label, item) ||
        !MayChangeWorld("GiveItemToParty")) {
        return false;
    }
    // The clamp bounds the index into partyOrder: a size of -1 gives no members, one of 8 gives 6.
    const std::int16_t partySize = std::clamp<std::int16_t>(world->GetPartySize(), 0, 6);
    for (std::int16_t member = 0; member < partySize; ++member) {
        // Lives for one pass of the loop, so no more than one member is held at a time.
        BoundedWriteAccess access(world->objectTable,
                                  world->partyOrder[static_cast<std::size_t>(member)].load(), false);
        auto* creature = dynamic_cast<Creature*>(access.Object());
        // Covers an empty place in the party, an object that stayed busy and one that is no
        // creature: the cast of a null pointer is null too.
        if (creature == nullptr) {
            continue;
        }
        for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
            if (creature->GetItem(slot) != nullptr) {
                continue;
            }
            // Made only once a slot has been found, so a full party costs no item that would have
            // to be thrown away.
            std::unique_ptr<ItemInstance> made =
                ItemInstance::ConstructFromValues(item, 0, charges0, charges1, charges2, 0);
            if (made != nullptr) {
                (void)creature->AddToSlot(std::move(made), slot);
            }
            // Leaves both loops, and the guard releases the member on the way out.
            return true;
        }
    }
    return false;
}

void DebugConsole::StartWeather(std::uint8_t kind) {
    World* world = application_.GetWorld();
    if (world == nullptr || application_.gameScreen == nullptr || !MayChangeWorld("StartWeather")) {
        return;
    }
    application_.gameScreen->weather.Start(world->masterArea, world->clock.time, kind);
}

void DebugConsole::RevealArea() {
    World* world = application_.GetWorld();
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    auto message = std::make_unique<ExploreAreaMessage>(0, 0);
    // The name is sent without its padding. With no current area the message still goes out,
    // carrying an empty name.
    message->areaName = area != nullptr ? TrimRight(area->name.ToString()) : std::string();
    SendGameMessage(std::move(message));
}

// Has the same effect as RevealArea: it covers the current area and nothing further.
void DebugConsole::RevealMap() {
    RevealArea();
}

void DebugConsole::SetSettingOn() {
    debugConsoleEnabled.store(1);
}

void DebugConsole::SetSettingOff() {
    debugConsoleEnabled.store(0);
}

void DebugConsole::SetScreenValue(std::int32_t value) {
    if (application_.gameScreen != nullptr) {
        application_.gameScreen->consoleWord = value;
    }
}

void DebugConsole::ScreenCommandA(std::int32_t value) {
    if (application_.gameScreen != nullptr) {
        application_.gameScreen->ConsoleCommandA(value);
    }
}

void DebugConsole::ScreenCommandB(std::int32_t value) {
    if (application_.gameScreen != nullptr) {
        application_.gameScreen->ConsoleCommandB(value);
    }
}

void DebugConsole::ScreenCommandC(std::int32_t value) {
    if (application_.gameScreen != nullptr) {
        application_.gameScreen->ConsoleCommandC(value);
    }
}

void DebugConsole::ScreenCommandCDefault() {
    ScreenCommandC(500);
}

// Sets up a sound on channel 0 in the current area and plays it. An empty or unacceptable name
// merely skips the binding; the remaining steps run as usual.
void DebugConsole::PlaySound(const std::string& soundName, std::int16_t volume, std::uint32_t thirdValue) {
    World* world = application_.GetWorld();
    Sound sound;
    const std::string shortName = soundName.substr(0, ResourceName::Length);
    if (!shortName.empty() && IsSafeResourceName(shortName)) {
        sound.Bind(ResourceName(shortName));
    }
    // Mode 0 is replaced by 1; any other mode the sound already has after binding is kept.
    if (sound.GetMode() == 0) {
        sound.SetMode(1);
    }
    sound.SetChannel(0, world != nullptr ? world->GetCurrentArea() : nullptr);
    sound.SetVolume(volume);
    // Whole-number division: 499 gives 0, 500 gives 1 and 1499 gives 2.
    sound.firstSetting = thirdValue / 500;
    (void)sound.Play(0);
}

void DebugConsole::SetClampedGlobal(std::uint32_t value) {
    // A value of 200 is stored as it is, 300 becomes 255.
    debugConsoleClampedValue.store(std::min<std::uint32_t>(value, 255));
}

// Finds the table for a scope: the global one, that of the pointed creature, or that of the area
// with the scope's name. The scope has to be in capitals already. When heldCreature comes back as
// an id, write access to that creature is still held and the caller must release it after using
// the table.
VariableTable* DebugConsole::FindVariableTable(const std::string& scope, std::int32_t& heldCreature) {
    World* world = application_.GetWorld();
    // Set before the first return, so that each path which holds nothing also says so.
    heldCreature = NoObjectId;
    if (world == nullptr) {
        return nullptr;
    }
    if (scope == GlobalScope) {
        return &world->GetGlobalVariables();
    }
    if (scope == LocalsScope) {
        const std::int32_t pointed = PointedObject(*world);
        if (pointed == NoObjectId) {
            return nullptr;
        }
        AreaObject* object = nullptr;
        // Starts as busy so that the loop makes its first attempt. Unlike BoundedWriteAccess with
        // its retry flag, a busy writer ends the loop at once.
        ObjectTableResult result = ObjectTableResult::ReadersBusy;
        for (int attempt = 0; attempt < EndObjectRetryLimit && result == ObjectTableResult::ReadersBusy;
             ++attempt) {
            result = world->objectTable.GetForWrite(pointed, ThreadClass::Game, &object, -1);
        }
        if (result != ObjectTableResult::Ok) {
            // Still busy after the last retry is reported; the other failures return null without
            // a word.
            if (result == ObjectTableResult::ReadersBusy) {
                Print("The pointed object stayed busy.");
            }
            return nullptr;
        }
        auto* creature =
            object->typeCode == ObjectTypeCode::Creature ? dynamic_cast<Creature*>(object) : nullptr;
        if (creature == nullptr) {
            // Released here because heldCreature is still NoObjectId, which tells the caller that
            // there is nothing to release.
            world->objectTable.ReleaseWrite(pointed, ThreadClass::Game, -1);
            return nullptr;
        }
        // From here on the caller owns the write access: the table lives inside the creature and
        // may not be touched without it.
        heldCreature = pointed;
        return &creature->GetLocalVariables();
    }
    // Any other scope is taken for an area's name, and an unknown one gives null.
    Area* area = world->FindArea(scope);
    return area != nullptr ? &area->GetScriptVariables() : nullptr;
}

// Changes the variable if it exists and adds it if not. Name and scope are put in capitals first,
// so Gold and GOLD mean the same variable. An unknown scope changes nothing.
void DebugConsole::SetVariable(const std::string& variableName, const std::string& scope,
                               std::int32_t value) {
    if (!MayChangeWorld("SetVariable")) {
        return;
    }
    const std::string name = Upper(variableName);
    if (name.empty()) {
        return;  // an empty name would find a free slot, not a variable
    }
    std::int32_t heldCreature = NoObjectId;
    VariableTable* table = FindVariableTable(Upper(scope), heldCreature);
    if (table != nullptr) {
        // Writing through the found entry changes the table itself, so the entry needs no second
        // Set.
        if (VariableEntry* found = table->Find(name); found != nullptr) {
            found->value = value;
        } else {
            VariableEntry entry;
            entry.SetName(name);
            entry.value = value;
            (void)table->Set(entry);
        }
    }
    // Comes after the last use of `table`, which points into the creature being released.
    if (heldCreature != NoObjectId) {
        application_.GetWorld()->objectTable.ReleaseWrite(heldCreature, ThreadClass::Game, -1);
    }
}

// Prints one line, such as "Variable GOLD of AREA1 (area) = 5" or "... (area) is not set"; if the
// scope leads to no table the line ends after its name. It changes no variable and so runs for
// clients too, though a pointed creature is briefly held for writing, as FindVariableTable knows
// no other way.
void DebugConsole::GetVariable(const std::string& variableName, const std::string& scope) {
    const std::string name = Upper(variableName);
    const std::string upperScope = Upper(scope);
    std::string line = "Variable " + name + " of " + upperScope;
    std::int32_t heldCreature = NoObjectId;
    VariableTable* table = FindVariableTable(upperScope, heldCreature);
    if (table != nullptr) {
        // An empty name is not looked up, for the reason given in SetVariable, and counts as not
        // set.
        const VariableEntry* found = name.empty() ? nullptr : table->Find(name);
        const std::string_view where = upperScope == GlobalScope   ? " (global)"
                                       : upperScope == LocalsScope ? " (pointed creature)"
                                                                   : " (area)";
        line += found != nullptr ? std::string(where) + " = " + std::to_string(found->value)
                                 : std::string(where) + " is not set";
    }
    // The value is already copied into the line, so the creature can be let go before the text is
    // printed.
    if (heldCreature != NoObjectId) {
        application_.GetWorld()->objectTable.ReleaseWrite(heldCreature, ThreadClass::Game, -1);
    }
    Print(line);
}

// Builds an effect that casts the named spell and sends it as a message to the pointed object.
// Since the object is not touched here, no write access is needed.
void DebugConsole::AddSpell(const std::string& spellName) {
    World* world = application_.GetWorld();
    ResourceName spell;
    if (world == nullptr || !FindResource(spellName, ResourceType::Spl, "spell", {}, spell) ||
        !MayChangeWorld("AddSpell")) {
        return;
    }
    // May be NoObjectId when nothing is pointed at; it is passed on as it is.
    const std::int32_t pointed = PointedObject(*world);
    EffectRecord record;
    InitEffectRecord(record, CastSpellOpcode);
    record.Write<std::uint16_t>(EffectRecordField::Timing, AddSpellTiming);
    std::unique_ptr<Effect> effect = CreateEffect(record, {0, 0}, pointed, {-1, -1}, -1);
    if (effect == nullptr) {
        return;
    }
    effect->body.WriteName(EffectBodyField::Resource, spell);
    // The message takes over the effect, which must not be used afterwards. The pointed object
    // fills both id places.
    SendGameMessage(std::make_unique<AddEffectMessage>(std::move(effect), pointed, pointed));
}

void DebugConsole::CreateVisualEffect(const std::string& effectName) {
    World* world = application_.GetWorld();
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (area == nullptr || !MayChangeWorld("CreateVisualEffect")) {
        return;
    }
    // The name is cut and checked for form but not looked up in the index, unlike those that go
    // through FindResource.
    const std::string shortName = effectName.substr(0, ResourceName::Length);
    if (!IsSafeResourceName(shortName)) {
        Print("No visual effect named \"" + effectName + "\" was found.");
        return;
    }
    const platform::Point centre = ViewCentre(*area);
    const platform::Point noPoint{-1, -1};
    // The wf:: is needed: inside this class the plain name means the command itself, not the free
    // function that makes the effect.
    const std::int32_t id = wf::CreateVisualEffect(shortName, area, &centre, -1, &noPoint, 0, 0, -1);
    if (id == NoObjectId) {
        return;
    }
    // Asks again for a busy writer as well as for readers, because the effect is already in the
    // area and lacks only its settings.
    BoundedWriteAccess access(world->objectTable, id, true);
    if (auto* compound = dynamic_cast<CompoundEffect*>(access.Object()); compound != nullptr) {
        // The settings below exist on compound effects; an effect of another kind stays as it was
        // created. With nothing under the pointer followId becomes NoObjectId.
        compound->followId = PointedObject(*world);
        compound->follow = true;
        compound->speed = ConsoleEffectSpeed;
        compound->duration = ConsoleEffectDuration;
    } else if (access.GaveUp()) {
        Print("The visual effect stayed busy.");
    }
}

// Goes down the list of image sets until one of them yields a compound effect, then gives that
// single effect the whole list to show.
void DebugConsole::PreviewImageSets() {
    World* world = application_.GetWorld();
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (area == nullptr || !MayChangeWorld("PreviewImageSets")) {
        return;
    }
    const std::vector<ResourceName> names = application_.GetResourceIndex().ListNames(ResourceType::ImageSet);
    const platform::Point centre = ViewCentre(*area);
    const platform::Point noPoint{-1, -1};
    for (const ResourceName& name : names) {
        const std::int32_t id =
            wf::CreateVisualEffect(TrimRight(name.ToString()), area, &centre, -1, &noPoint, 0, 0, -1);
        if (id == NoObjectId) {
            continue;
        }
        BoundedWriteAccess access(world->objectTable, id, true);
        if (auto* compound = dynamic_cast<CompoundEffect*>(access.Object()); compound != nullptr) {
            compound->flags |= CompoundFlags::NameList;
            // The effect gets its own shared copy, since the local list is gone when this command
            // returns.
            compound->nameList = std::make_shared<const std::vector<ResourceName>>(names);
            return;  // one effect shows them all
        }
    }
}

// Only checks the pointer and fills the work list; StepDialogueCheck loads the dialogues, one each
// tick, so that a long list does not stall the game. A second call while a check is running starts
// over from the first name.
void DebugConsole::CheckAllDialogues() {
    World* world = application_.GetWorld();
    if (world == nullptr) {
        return;
    }
    const std::int32_t pointed = PointedObject(*world);
    bool isCreature = false;
    if (pointed != NoObjectId) {
        // The read access ends with this block, before anything is printed or listed.
        ObjectReadAccess access(&world->objectTable, pointed);
        isCreature = access.Object() != nullptr && access.Object()->typeCode == ObjectTypeCode::Creature;
    }
    if (!isCreature) {
        Print("CheckAllDialogues needs a creature under the pointer.");
        return;
    }
    dialoguesToCheck_ = application_.GetResourceIndex().ListNames(ResourceType::Dlg);
    nextDialogue_ = 0;
    // Kept as an id, not as a pointer, because the creature may be gone by the time a later tick
    // uses it.
    dialogueCheckCreature_ = pointed;
}

// Loads at most one dialogue per call. With three names, three calls load one each and the fourth
// empties the list; with no check under way it does nothing of note.
void DebugConsole::StepDialogueCheck() {
    if (nextDialogue_ >= dialoguesToCheck_.size()) {
        dialoguesToCheck_.clear();
        nextDialogue_ = 0;
        return;
    }
    // The index moves on before the loading, so the next step takes the next name whatever becomes
    // of this one.
    const ResourceName name = dialoguesToCheck_[nextDialogue_++];
    const std::string shown = TrimRight(name.ToString());
    PrintLine(DialogueCheckLabel, shown);
    // Logged before Load, so that if loading brings the game down, the last such line in the log
    // names the dialogue.
    WriteDebugLogLine("debug console: checking dialogue %s", shown.c_str());
    // Exists for this one load and is dropped at the end of the step; the check is in the loading,
    // not in a conversation.
    Dialogue dialogue;
    dialogue.Load(name, dialogueCheckCreature_, dialogueCheckCreature_);
    application_.frameReady.store(1);
}

void DebugConsole::AddToSecondTickCount(std::int32_t value) {
    World* world = application_.GetWorld();
    if (world == nullptr || !MayChangeWorld("AddToSecondTickCount")) {
        return;
    }
    // A negative value is turned into its unsigned 32-bit form, -10 becoming 4294967286, which
    // takes ten off a counter that wraps at 32 bits.
    world->frameClock.fetch_add(static_cast<std::uint32_t>(value));
}

void DebugConsole::OrderSelectionAtPointer() {
    World* world = application_.GetWorld();
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (area == nullptr || !MayChangeWorld("OrderSelectionAtPointer")) {
        return;
    }
    // The pointer is kept in screen coordinates, and the order needs a point in the area, hence
    // the conversion that follows.
    const platform::Point mouse{application_.lastMouseX.load(), application_.lastMouseY.load()};
    const platform::Point point = area->GetView().ScreenToWorld(mouse);
    ScriptAction action = ScriptAction::ConstructWithPoint(OrderAtPointerOpcode, point, 0, -1);
    world->GetSelectionGroup().GiveAction(std::move(action), 1, nullptr);
}

void DebugConsole::CreatePresetCreatureA() {
    CreatePresetCreatureByName(std::string(PresetCreatureA));
}

void DebugConsole::CreatePresetCreatureB() {
    CreatePresetCreatureByName(std::string(PresetCreatureB));
}

// The creatures are independent of each other: one that is missing or finds no room is passed over
// and the rest are still tried. All aim at the middle of the view, and FindFreeSpot looks for a
// cell for each.
void DebugConsole::CreatePresetCreatures() {
    for (const std::string_view name : PresetCreatures) {
        CreatePresetCreatureByName(std::string(name));
    }
}

void DebugConsole::GivePresetItem() {
    GivePresetItemByName(std::string(PresetItem), 1, 0, 0);
}

void DebugConsole::GivePresetItemsA() {
    for (const std::string_view name : PresetItemsA) {
        GivePresetItemByName(std::string(name), 1, 0, 0);
    }
}

// Written out one by one because the first charge differs: 5 for the first two items, 1 for the
// third.
void DebugConsole::GivePresetItemsB() {
    GivePresetItemByName(std::string(PresetItemsB[0]), 5, 0, 0);
    GivePresetItemByName(std::string(PresetItemsB[1]), 5, 0, 0);
    GivePresetItemByName(std::string(PresetItemsB[2]), 1, 0, 0);
}

// ---- Errors and the traceback.

void DebugConsole::OnScriptError() {
    // Argument 1 of the error routine is the error value. The routine runs while the failed calls
    // are still on the stack, which is what the traceback reads.
    const std::string text = interpreter_.ToText(interpreter_.GetArgument(1));
    PrintLine(ErrorLabel, "Error: " + text);
    ShowTraceback(*this);
}

// Prints two lines for each stack level, a heading and a description, starting at level 1 and
// going on until the interpreter has no frame to give.
void ShowTraceback(DebugConsole& console) {
    platform::ScriptInterpreter& interpreter = console.GetInterpreter();
    // A deep stack (a runaway recursion) shows its first and last frames.
    const int depth = interpreter.GetStackDepth();
    for (int level = 1;; ++level) {
        // Taking for example 10 first and 5 last frames with a depth of 100: at level 11 it
        // reports 85 calls left out and jumps to level 96, so that five remain. The test on the
        // depth keeps the jump from going backwards or reporting zero.
        if (depth > DebugConsole::TracebackFirstFrames + DebugConsole::TracebackLastFrames &&
            level == DebugConsole::TracebackFirstFrames + 1) {
            console.PrintLine(DebugConsole::TracebackHeaderLabel,
                              "(" +
                                  std::to_string(depth - DebugConsole::TracebackFirstFrames -
                                                 DebugConsole::TracebackLastFrames) +
                                  " calls left out)");
            level = depth - DebugConsole::TracebackLastFrames + 1;
        }
        const std::optional<platform::ScriptFrame> frame = interpreter.GetStackFunction(level);
        // The loop's one way out; the depth serves just to decide what is skipped.
        if (!frame) {
            break;
        }
        std::string source;
        int lineDefined = 0;
        interpreter.GetFunctionInfo(*frame, source, lineDefined);
        console.PrintLine(DebugConsole::TracebackHeaderLabel,
                          level == 1 ? "Stack traceback:" : "Called from:");
        std::string name;
        const std::string kind = interpreter.GetObjectName(*frame, name);
        std::string description;
        bool sourceUsed = false;
        // The first letter of the kind decides: g for a function known by a global name, t for a
        // tag method. Anything else has no usable name and is described by where it was defined.
        if (!kind.empty() && kind[0] == 'g') {
            description = "function " + name;
        } else if (!kind.empty() && kind[0] == 't') {
            description = "tag method " + name;
        } else {
            sourceUsed = true;
            if (lineDefined == 0) {
                description = "main of " + source;
            } else if (lineDefined < 0) {
                description = source;
            } else {
                description = "function <" + source + ":" + std::to_string(lineDefined) + ">";
            }
        }
        // Limits a long name or source before the line number is added, so that the number
        // survives the cut.
        description.resize(std::min(description.size(), DebugConsole::MaxFrameDescription));
        std::string line = description;
        if (const int currentLine = interpreter.GetCurrentLine(*frame); currentLine > 0) {
            line += " at line " + std::to_string(currentLine);
        }
        if (!sourceUsed) {
            line += " [" + source + "]";
        }
        console.PrintLine(DebugConsole::TracebackFrameLabel, line);
    }
}

// ---- The command table.

void DebugConsole::RegisterCommands() {
    using Kinds = std::vector<ScriptArgumentKind>;
    constexpr ScriptArgumentKind Text = ScriptArgumentKind::Text;
    constexpr ScriptArgumentKind Integer = ScriptArgumentKind::Integer;
    // Reads by index without a check, so the list of kinds a command is registered with must cover
    // every index its function uses.
    const auto text = [](const std::vector<ScriptArgument>& arguments,
                         std::size_t index) -> const std::string& { return arguments[index].text; };
    const auto integer = [](const std::vector<ScriptArgument>& arguments, std::size_t index) {
        return arguments[index].integer;
    };
    // These wrappers turn a member function into the form the interpreter calls. They capture by
    // value because the stored commands are called long after this function has returned.
    const auto none = [this](void (DebugConsole::*command)()) {
        return [this, command](const std::vector<ScriptArgument>&) { (this->*command)(); };
    };
    const auto one = [this, integer](void (DebugConsole::*command)(std::int32_t)) {
        return [this, command, integer](const std::vector<ScriptArgument>& arguments) {
            (this->*command)(static_cast<std::int32_t>(integer(arguments, 0)));
        };
    };
    const auto named = [this, text](void (DebugConsole::*command)(const std::string&)) {
        return [this, command, text](const std::vector<ScriptArgument>& arguments) {
            (this->*command)(text(arguments, 0));
        };
    };
    // Narrows to 16 bits, so 65537 arrives as 1.
    const auto charges = [integer](const std::vector<ScriptArgument>& arguments, std::size_t index) {
        return static_cast<std::uint16_t>(integer(arguments, index));
    };
    // Every command is refused once the console is closing.
    struct Guarded {
        // Being local to a member function, this type may reach the console's private members.
        DebugConsole* console;
        void AddCommand(const std::string& name, std::vector<ScriptArgumentKind> kinds,
                        platform::ScriptInterpreter::Command command) const {
            console->interpreter_.AddCommand(name, std::move(kinds),
                                             [console = console, command = std::move(command)](
                                                 const std::vector<ScriptArgument>& arguments) {
                                                 // Tested at each call, not at registration, so
                                                 // setting closing_ in Stop shuts off the whole table
                                                 // at once. The refusal is silent.
                                                 if (!console->closing_) {
                                                     command(arguments);
                                                 }
                                             });
        }
    };
    // All commands below are added through this guard; adding one directly to interpreter_ would
    // leave it working while the game is torn down.
    const Guarded interpreter{this};
    interpreter.AddCommand("Print", Kinds{Text}, named(&DebugConsole::Print));
    interpreter.AddCommand("GoToArea", Kinds{Text}, named(&DebugConsole::GoToArea));
    interpreter.AddCommand("OpenStore", Kinds{Text}, named(&DebugConsole::OpenStore));
    interpreter.AddCommand("CreateCreature", Kinds{Text}, named(&DebugConsole::CreateCreature));
    // Commands whose arguments do not fit the wrappers above unpack them in a function of their
    // own, in the order of the kinds given here.
    interpreter.AddCommand("GiveItemToParty", Kinds{Text, Integer, Integer, Integer},
                           [this, text, charges](const std::vector<ScriptArgument>& arguments) {
                               GiveItemToParty(text(arguments, 0), charges(arguments, 1),
                                               charges(arguments, 2), charges(arguments, 3));
                           });
    interpreter.AddCommand("StartWeather", Kinds{Integer},
                           [this, integer](const std::vector<ScriptArgument>& a) {
                               // Narrowed to eight bits, so 257 arrives as 1.
                               StartWeather(static_cast<std::uint8_t>(integer(a, 0)));
                           });
    interpreter.AddCommand("RevealArea", Kinds{}, none(&DebugConsole::RevealArea));
    interpreter.AddCommand("RevealMap", Kinds{}, none(&DebugConsole::RevealMap));
    interpreter.AddCommand("SetSettingOn", Kinds{}, none(&DebugConsole::SetSettingOn));
    interpreter.AddCommand("SetSettingOff", Kinds{}, none(&DebugConsole::SetSettingOff));
    interpreter.AddCommand("SetScreenValue", Kinds{Integer}, one(&DebugConsole::SetScreenValue));
    interpreter.AddCommand("ScreenCommandA", Kinds{Integer}, one(&DebugConsole::ScreenCommandA));
    interpreter.AddCommand("ScreenCommandB", Kinds{Integer}, one(&DebugConsole::ScreenCommandB));
    interpreter.AddCommand("ScreenCommandC", Kinds{Integer}, one(&DebugConsole::ScreenCommandC));
    interpreter.AddCommand("ScreenCommandCDefault", Kinds{}, none(&DebugConsole::ScreenCommandCDefault));
    interpreter.AddCommand("PlaySound", Kinds{Text, Integer, Integer},
                           [this, text, integer](const std::vector<ScriptArgument>& arguments) {
                               PlaySound(text(arguments, 0), static_cast<std::int16_t>(integer(arguments, 1)),
                                         static_cast<std::uint32_t>(integer(arguments, 2)));
                           });
    interpreter.AddCommand("SetClampedGlobal", Kinds{Integer},
                           [this, integer](const std::vector<ScriptArgument>& a) {
                               SetClampedGlobal(static_cast<std::uint32_t>(integer(a, 0)));
                           });
    interpreter.AddCommand("SetVariable", Kinds{Text, Text, Integer},
                           [this, text, integer](const std::vector<ScriptArgument>& arguments) {
                               SetVariable(text(arguments, 0), text(arguments, 1),
                                           static_cast<std::int32_t>(integer(arguments, 2)));
                           });
    interpreter.AddCommand("GetVariable", Kinds{Text, Text},
                           [this, text](const std::vector<ScriptArgument>& arguments) {
                               GetVariable(text(arguments, 0), text(arguments, 1));
                           });
    interpreter.AddCommand("AddSpell", Kinds{Text}, named(&DebugConsole::AddSpell));
    interpreter.AddCommand("CreateVisualEffect", Kinds{Text}, named(&DebugConsole::CreateVisualEffect));
    interpreter.AddCommand("PreviewImageSets", Kinds{}, none(&DebugConsole::PreviewImageSets));
    interpreter.AddCommand("CheckAllDialogues", Kinds{}, none(&DebugConsole::CheckAllDialogues));
    interpreter.AddCommand("AddToSecondTickCount", Kinds{Integer}, one(&DebugConsole::AddToSecondTickCount));
    interpreter.AddCommand("OrderSelectionAtPointer", Kinds{}, none(&DebugConsole::OrderSelectionAtPointer));
    interpreter.AddCommand("CreatePresetCreatureA", Kinds{}, none(&DebugConsole::CreatePresetCreatureA));
    interpreter.AddCommand("CreatePresetCreatureB", Kinds{}, none(&DebugConsole::CreatePresetCreatureB));
    interpreter.AddCommand("CreatePresetCreatures", Kinds{}, none(&DebugConsole::CreatePresetCreatures));
    interpreter.AddCommand("GivePresetItem", Kinds{}, none(&DebugConsole::GivePresetItem));
    interpreter.AddCommand("GivePresetItemsA", Kinds{}, none(&DebugConsole::GivePresetItemsA));
    interpreter.AddCommand("GivePresetItemsB", Kinds{}, none(&DebugConsole::GivePresetItemsB));
}

// ---- The process's console.

std::shared_ptr<DebugConsole> GetDebugConsole() {
    // The copy is made under the lock; the caller's reference then keeps the console alive without
    // it.
    std::lock_guard hold(consoleLifetimeLock);
    return processConsole;
}

// Does nothing if a console exists or there is no application yet. After StopDebugConsole it may
// be called again and makes a fresh console.
void StartDebugConsole() {
    std::lock_guard hold(consoleLifetimeLock);
    if (processConsole == nullptr && theApp != nullptr) {
        processConsole = std::make_shared<DebugConsole>(*theApp);
    }
}

void StopDebugConsole() {
    std::shared_ptr<DebugConsole> stopping;
    {
        std::lock_guard hold(consoleLifetimeLock);
        // Moving leaves the shared pointer empty, so from here on the console counts as not
        // running and a second stop finds nothing to do.
        stopping = std::move(processConsole);
    }
    // Stop is called without the lifetime lock, as it may wait for a running script; were the lock
    // held, a command calling GetDebugConsole would wait for it in turn and neither could go on.
    if (stopping != nullptr) {
        stopping->Stop();
    }
}

bool IsDebugConsoleRunning() {
    return GetDebugConsole() != nullptr;
}

void StepDebugConsole() {
    // Holds its own reference for the whole step, so a stop from another thread cannot destroy the
    // console under a running script.
    if (const std::shared_ptr<DebugConsole> console = GetDebugConsole(); console != nullptr) {
        console->Step();
    }
}

bool QueueDebugConsoleLine(std::string line) {
    const std::shared_ptr<DebugConsole> console = GetDebugConsole();
    // False both when there is no console and when it turned the line down.
    return console != nullptr && console->QueueLine(std::move(line));
}

}  // namespace wf
