/*
 * Builds, starts and tears down the one application object of the program, the settings, display
 * facts, texts, cursor, world and numbered screens it holds. The constructor prepares settings and
 * the data root and publishes theApp; Init must follow, since it makes the cursor, world and
 * screens, registers the screens and opens the texts. Each screen lives under a slot number, and
 * creation, lookup, registration and deletion all go by that number, so their switches have to
 * agree. The destructor undoes the work in a fixed order: settings, texts, world, screens, cursor.
 */
#include "core/application.h"

#include <new>

#include "console/debug_console.h"
#include "core/application_constants.h"
#include "core/application_threads.h"
#include "core/setting_descriptions.h"
#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "resources/resource_factory.h"
#include "screens/area_map_screen.h"
#include "screens/further_screen.h"
#include "screens/game_screen.h"
#include "screens/launcher_screen.h"
#include "screens/options_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/movie_player.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "screens/section_screen.h"
#include "screens/startup_screen.h"
#include "screens/store_screen.h"
#include "screens/world_map_screen.h"
#include "ui/cursor.h"

namespace wf {

// Set at the end of the constructor and cleared by the destructor only while it still points to
// that object. It is null before and after, so code that can run at those times has to test it.
Application* theApp = nullptr;

std::uint32_t boundedValue = app::BoundedValueDefault;
// The atomic values here can be read and written from several threads without a lock; the plain
// ones beside them have no such protection.
std::atomic<std::uint8_t> debugLogEnabled{0};
std::atomic<std::uint8_t> debugLogOption{0};
std::int32_t resourceModeFlag = 0;
// The two table numbers may become equal: OpenTexts gives altTextTableId this value when the
// alternate file does not open.
std::uint8_t mainTextTableId = app::MainTextTableId;
std::uint8_t altTextTableId = app::AlternateTextTableId;
std::atomic<std::uint8_t> uiModeByte{0};

namespace {

// The display as the platform reports it; a display that cannot be asked
// counts as the base size in full colour.
DisplayFacts AskDisplay(bool headless) {
    DisplayFacts facts;
    platform::DesktopMode mode;
    if (platform::GetDesktopMode(mode, headless)) {
        facts.desktopWidth = mode.width;
        facts.desktopHeight = mode.height;
        facts.colourDepth = mode.bitsPerPixel;
    } else {
        // Only the size is filled in here; the colour depth stays at the default that DisplayFacts
        // gives it.
        facts.desktopWidth = ApplicationBase::BaseWidth;
        facts.desktopHeight = ApplicationBase::BaseHeight;
    }
    return facts;
}

// Allocates without throwing: when there is no memory for the object the constructor is not run
// and the result is an empty pointer, which CreateOwnedObjects looks for at its end. An exception
// thrown inside T's constructor still passes through.
template <typename T, typename... Args>
std::unique_ptr<T> Make(Args&&... args) {
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// The further screen of a slot: a screen of its own role, else the plain one.
std::unique_ptr<FurtherScreen> MakeFurtherScreen(Application* app, std::int32_t slot) {
    // A screen with its own role gets only the application, as its class carries the slot number;
    // the plain screen has to be told its slot. A new role needs a case here, or its slot silently
    // gets a plain FurtherScreen.
    switch (slot) {
        case CharacterRecordScreen::ObjectSlot:
            return Make<CharacterRecordScreen>(app);
        case CharacterCreationScreen::ObjectSlot:
            return Make<CharacterCreationScreen>(app);
        case InventoryScreen::ObjectSlot:
            return Make<InventoryScreen>(app);
        case JournalViewScreen::ObjectSlot:
            return Make<JournalViewScreen>(app);
        case SavedGamesScreen::ObjectSlot:
            return Make<SavedGamesScreen>(app);
        case SpellBookScreen::ObjectSlot:
            return Make<SpellBookScreen>(app);
        case SyncValueScreen::ObjectSlot:
            return Make<SyncValueScreen>(app);
        case PartySlotScreen::ObjectSlot:
            return Make<PartySlotScreen>(app);
        case StoreScreen::ObjectSlot:
            return Make<StoreScreen>(app);
        case InnScreen::ObjectSlot:
            return Make<InnScreen>(app);
        case HostJoinScreen::ObjectSlot:
            return Make<HostJoinScreen>(app);
        case AuxiliaryScreen::ObjectSlot:
            return Make<AuxiliaryScreen>(app);
        case AreaMapScreen::ObjectSlot:
            return Make<AreaMapScreen>(app);
        default:
            return Make<FurtherScreen>(app, slot);
    }
}

}  // namespace

Application::Application() : Application(ApplicationOptions{}) {}

// The order matters: the settings file is in place and its old keys are renamed before
// ReadStartupSettings runs, and the layouts are adjusted only after that. No screen exists yet;
// those come with Init.
Application::Application(const ApplicationOptions& options) : options_(options) {
    headless = options.headless;
    netFaults = options.netFaults;
    // The slots are empty, the requests clear.
    tickNowRequested.store(0);
    launchRequested.store(0);
    baseQueryValue = 0;
    baseFlag = 1;

    if (options.userSettings) {
        SetSettingsFile(std::make_unique<platform::SettingsFile>(
            platform::GetUserFolder(platform::UserFolder::Config) / app::SettingsFileName));
    } else {
        // Without user settings the values come from the options' text and stay in memory; the
        // destructor tests the same option and then writes nothing back.
        auto memory = std::make_unique<platform::SettingsFile>();
        memory->LoadFromText(options.settingsText);
        SetSettingsFile(std::move(memory));
    }
    {
        platform::SettingsFile& settings = GetSettingsFile();
        // A file that was no text was moved aside; the fresh one is written
        // at the first write.
        if (!settings.SetAsidePath().empty()) {
            ReportWarning(__LINE__, __FILE__, "settings file is text", settings.LastError().c_str());
        }
        RenameOldSettingKeys(settings);
    }
    fileLocator.AddRoot(options.dataFolder);

    // The start-up settings, checked against the display.
    ReadStartupSettings(options.display.has_value() ? *options.display : AskDisplay(options.headless));

    theApp = this;
    loadingProgressScreen.AdjustLayout(doubleSizeUi);
    progressOverlay.AdjustLayout(doubleSizeUi, frameWidth, frameHeight);
}

// Works after a failed Init too, as resetting an empty slot does nothing. The raw screen pointers
// are cleared before their owners go, so that nothing reached during the deletions finds a
// dangling one.
Application::~Application() {
    // D1: the last settings (not for an application that never read the user's).
    if (options_.userSettings) {
        platform::SettingsFile& settings = GetSettingsFile();
        WriteDescribedText(settings, app::DiagnosticsSection, app::key::DebugConsoleEnabled,
                           debugConsoleEnabled.load() != 0 ? app::FlagSetText : app::FlagClearText);
        // Written only on the way through the destructor, so a run that ends without reaching it
        // does not get this text stored.
        WriteDescribedText(settings, app::ProgramSection, app::LastExitKey, app::LastExitText);
    }
    // D2.
    stringTable.CloseFile(0, mainTextTableId);
    stringTable.CloseFile(0, altTextTableId);
    // D3: the world first; its objects may still reach the application.
    world.reset();
    // D4: the screens in their order of deletion, slot 22 last.
    static constexpr std::int32_t DeletionOrder[] = {21, 16, 17, 20, 19, 18, 15, 14, 13, 12, 11,
                                                     10, 9,  8,  7,  6,  5,  4,  3,  2,  22};
    activeScreen = nullptr;
    startScreen = nullptr;
    auxiliaryScreen = nullptr;
    // The list names each slot from 2 to 22 once. A slot added later but left out of it would be
    // deleted only with the members, after the cursor and the active resource manager are gone.
    for (const std::int32_t slot : DeletionOrder) {
        ResetScreenSlot(slot);
    }
    // D5.
    cursor.reset();
    // The manager is a part of this object, so the global pointer must not outlive it. A manager
    // that someone else has made active is left alone.
    if (GetActiveResourceManager() == &resourceManager) {
        SetActiveResourceManager(nullptr);
    }
    if (theApp == this) {
        theApp = nullptr;
    }
}

// Slots with a typed member of their own are answered from it; the others come from
// furtherScreens, indexed by the slot number itself. Slot 16 thus gives gameScreen, and entry 16
// of the array stays empty. The result is null for a number out of range and for a slot not yet
// made or already reset. The caller does not own the screen.
Screen* Application::GetScreenSlot(std::int32_t slot) const {
    switch (slot) {
        case 2:
            return startupScreen.get();
        case 3:
            return moviePlayer.get();
        case MainMenuScreen::ObjectSlot:
            return mainMenuScreen.get();
        case 11:
            return launcherScreen.get();
        case 16:
            return gameScreen.get();
        case PartyArrangementScreen::ObjectSlot:
            return partyArrangementScreen.get();
        case 20:
            return worldMapScreen.get();
        case 21:
            return sectionScreen.get();
        default:
            if (slot >= FirstScreenSlot && slot < ObjectSlotCount) {
                return furtherScreens[static_cast<std::size_t>(slot)].get();
            }
            return nullptr;
    }
}

// Has to pick the same owner for a slot as GetScreenSlot does. If a case were missing here, the
// reset would hit the empty array entry and the real screen would live on. Numbers out of range
// are ignored.
void Application::ResetScreenSlot(std::int32_t slot) {
    switch (slot) {
        case 2:
            startupScreen.reset();
            break;
        case 3:
            moviePlayer.reset();
            break;
        case MainMenuScreen::ObjectSlot:
            mainMenuScreen.reset();
            break;
        case 11:
            launcherScreen.reset();
            break;
        case 16:
            gameScreen.reset();
            break;
        case PartyArrangementScreen::ObjectSlot:
            partyArrangementScreen.reset();
            break;
        case 20:
            worldMapScreen.reset();
            break;
        case 21:
            sectionScreen.reset();
            break;
        default:
            if (slot >= FirstScreenSlot && slot < ObjectSlotCount) {
                furtherScreens[static_cast<std::size_t>(slot)].reset();
            }
            break;
    }
}

// Does not stop at a failed allocation: it tries every object and judges the whole at the end.
// Slots 2 and 3 are made before the loop, which is why it starts at 4.
bool Application::CreateOwnedObjects() {
    cursor = Make<Cursor>();
    startupScreen = Make<StartupScreen>(this);
    moviePlayer = Make<MoviePlayer>(this);
    for (std::int32_t slot = 4; slot < ObjectSlotCount; ++slot) {
        switch (slot) {
            case MainMenuScreen::ObjectSlot:
                mainMenuScreen = Make<MainMenuScreen>(this);
                break;
            case 11:
                // The launcher's slot holds an OptionsScreen, so what runs in slot 11 is that
                // class.
                launcherScreen = Make<OptionsScreen>(this);
                break;
            case 16:
                gameScreen = Make<GameScreen>(this, slot);
                break;
            case PartyArrangementScreen::ObjectSlot:
                partyArrangementScreen = Make<PartyArrangementScreen>(this);
                break;
            case 20:
                worldMapScreen = Make<WorldMapScreen>(this, slot);
                break;
            case 21:
                sectionScreen = Make<SectionScreen>(this, slot);
                break;
            default:
                furtherScreens[static_cast<std::size_t>(slot)] = MakeFurtherScreen(this, slot);
                break;
        }
    }
    // A second, non-owning pointer to a screen that furtherScreens owns. The cast gives null when
    // the slot is empty, and the check below then reports the failure through the slot.
    auxiliaryScreen = dynamic_cast<AuxiliaryScreen*>(furtherScreens[AuxiliaryScreen::ObjectSlot].get());
    world = Make<World>();

    bool complete = cursor != nullptr && world != nullptr;
    // Asks through GetScreenSlot instead of testing the members, so a slot that creation and
    // lookup treat differently also counts as missing.
    for (std::int32_t slot = FirstScreenSlot; slot < ObjectSlotCount; ++slot) {
        complete = complete && GetScreenSlot(slot) != nullptr;
    }
    return complete;
}

// Returns false only when an object could not be made; a missing or damaged text file does not
// stop the start-up. After a failure the objects already made stay until the destructor.
bool Application::Init() {
    // The resource folders.
    const std::filesystem::path mainFolder = options_.dataFolder / app::MainResourceFolder;
    // The main resource folder is used when it exists as a folder; otherwise the data folder
    // itself serves as the resource folder.
    resourceManager.AddFolder(
        platform::GetFileAttributes(mainFolder).isFolder ? mainFolder : options_.dataFolder, 0);
    ResourceFactory::Install(resourceManager);
    BeginInit();
    SetDoubleByteText(doubleByteInput != 0);

    // Every object is needed; a missing one ends the start-up cleanly.
    if (!CreateOwnedObjects()) {
        ReportAssertion(__LINE__, __FILE__, "CreateOwnedObjects()",
                        "out of memory while the program started");
        quitRequested.store(1);
        return false;
    }
    // The path thread, the first screens and their registration.
    world->StartPathThread();
    // These screens are used without a null test, which holds only because CreateOwnedObjects has
    // returned true by now.
    startupScreen->nextScreen = mainMenuScreen.get();
    startScreen = startupScreen.get();
    for (std::int32_t slot = FirstScreenSlot; slot < ObjectSlotCount; ++slot) {
        RegisterScreen(GetScreenSlot(slot));
    }
    // The program's texts.
    OpenTexts();
    return true;
}

void Application::OpenTexts() {
    // Put back to its own number first, because an earlier call may have left it equal to the main
    // one.
    altTextTableId = app::AlternateTextTableId;
    std::filesystem::path path;
    bool alternateOpened = false;
    // Resolving the name is not enough: the path must also exist and be no folder. An absent
    // alternate file is normal and gives no warning.
    if (fileLocator.Resolve(app::AlternateTextFile, path) == 1 && platform::GetFileAttributes(path).exists &&
        !platform::GetFileAttributes(path).isFolder) {
        alternateOpened = stringTable.OpenFile(path, 0, altTextTableId, true);
    }
    if (!alternateOpened) {
        // Without the alternate file both table numbers read the main one.
        altTextTableId = mainTextTableId;
    }
    // A damaged text file is the data's fault, not the program's: a warning
    // that names the file, and every text reads as empty. Without a data
    // folder (told of once at start-up) there is no file to name.
    if (fileLocator.Resolve(app::MainTextFile, path) != 1) {
        WriteDebugLogLine("texts: the main text file %s is not in the data folder",
                          std::string(app::MainTextFile).c_str());
    } else if (!stringTable.OpenFile(path, 0, mainTextTableId, true)) {
        const std::string message =
            "the main text file " + path.string() +
            (alternateOpened ? " did not open beside the alternate one" : " did not open");
        ReportWarning(__LINE__, __FILE__, "stringTable.OpenFile(main)", message.c_str());
    }
}

// Null until CreateOwnedObjects has made the game screen and again once slot 16 is reset, so
// callers must test it. The lock belongs to that screen and must not be kept beyond its life.
platform::CriticalSection* Application::GetFrameLock() {
    return gameScreen != nullptr ? &gameScreen->drawingLock : nullptr;
}

void Application::OnRunStarted() {
    // The null test is needed besides the comparison: with no startup screen and no active screen
    // both pointers are null and would compare equal. When another screen is already active,
    // nothing happens.
    if (startupScreen != nullptr && activeScreen == startupScreen.get()) {
        startupScreen->GoToNextScreen();
    }
}

}  // namespace wf
