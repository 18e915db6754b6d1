// The saved games screen driven through its buttons: a save made from the
// running game is listed with its time and pictures, loads back the same
// party, and is removed only after the confirmation; names and saves that
// cannot be used are refused in words.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/game_image_test_support.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/resource_index.h"
#include "platform/file_system.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/options_screen.h"
#include "items/item_instance.h"
#include "ui/key_tables.h"
#include "screens/save_picture_control.h"
#include "authoring/bmp_file_writer.h"
#include "support/temp_folder.h"
#include "support/text_files.h"
#include "ui/button_control.h"
#include "ui/text_area_control.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace fs = std::filesystem;

// Clicks through the saved games screen and checks the status text, the listing, the save folder
// and the world. SetUp points the world's folders into a temporary root, so a test begins with an
// empty save folder and leaves no saves outside it. A test starts a game, opens the screen,
// presses buttons at their screen positions and then calls RunTickThreadPass, which finishes the
// jobs the screen has queued on the test's own thread. Results of saving, loading and deleting are
// therefore read after that call. Money, experience and names set before a save are the values
// compared after a load.
class SavedGamesScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        World& world = *app.world;
        world.temporaryFolder = root / "temp";
        world.saveStagingFolder = root / "staging";
        world.singlePlayerSaveFolder = root / "save";
        world.multiplayerSaveFolder = root / "mpsave";
        world.variantSaveFolder = root / "variant";
        // The multiplayer and variant folders are given paths but are not created; these tests
        // save to the single player folder.
        for (const fs::path& folder : {world.temporaryFolder, world.saveStagingFolder, world.singlePlayerSaveFolder}) {
            fs::create_directories(folder);
        }
        // The typed texts travel with the game's working folder.
        app.stringTable.SelectUserTexts(world.temporaryFolder, "usertext.tlk");
        // The application owns the screen. This pointer is borrowed and holds as long as app does.
        screen = GetNumberedScreen<SavedGamesScreen>(app);
        ASSERT_NE(screen, nullptr);
    }

    // The game runs with a party of one, on the game screen.
    void StartGameWithParty() {
        World& world = *app.world;
        // The name "Zed" and the experience 4000 are what MemberInSlot returns for slot 0, and
        // with the 321 of money they are compared again after a load.
        JoinParty(world, AddTestCreature(world, "Zed", "ZED", "", 2, 4000));
        world.partyMoney = 321;
        world.gameRunning = 1;
        // Assigning activeScreen runs no OnActivate or OnDeactivate, so the game screen is put in
        // place without the effects of a switch.
        app.activeScreen = app.gameScreen.get();
    }

    void OpenScreen() {
        // The cast gives null when no screen is active, and the two cases need different handling.
        auto* active = dynamic_cast<Screen*>(app.activeScreen.Get());
        if (active != nullptr) {
            // A switch activates the new screen and records the old one as its way back, which the
            // first test reads through GetReturnScreen.
            active->SwitchTo(*screen);
        } else {
            // With nothing to switch from, the assignment alone would leave the screen
            // unactivated, so OnActivate is called by hand. No return screen is recorded on this
            // path.
            app.activeScreen = screen;
            screen->OnActivate();
        }
    }

    // What the tick thread does between two frames: the screens' jobs.
    void RunTickThreadPass() {
        // Loops because a job may queue another one; the count reaching zero is what tells the
        // test that the work is done. A failed ASSERT returns from this helper only, and the
        // calling test goes on.
        while (app.CountScreenJobs() != 0) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }

    // Finds the button by its id in the screen's own panel and clicks its middle. The halves are
    // whole numbers: edges at 10 and 31 give 20. The button's enabled flag is not looked at here,
    // unlike in ClickOn.
    void Press(std::uint32_t controlId) {
        auto* button = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr);
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        ScreenBase* active = app.activeScreen.Get();
        // The click is sent by coordinates, so with another screen active it would land on
        // whatever that screen has there.
        ASSERT_EQ(active, static_cast<ScreenBase*>(screen));
        // A click is a press and a release at the same point; both go to the screen that was
        // active before the press, even if the press changes the active one.
        active->OnMouseButton(1, true, px, py, 1);
        active->OnMouseButton(1, false, px, py, 1);
    }

    // Gives the name and experience of the party member in a slot, or nothing when the object
    // cannot be read or is not a creature. The values are copied out while the read access still
    // holds the object, so the result can be kept after it ends.
    std::optional<std::pair<std::string, std::uint32_t>> MemberInSlot(std::size_t slot) {
        World& world = *app.world;
        ObjectReadAccess access(&world.objectTable, world.characterSlots[slot]);
        const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
        if (creature == nullptr) {
            return std::nullopt;
        }
        return std::pair{creature->displayName, creature->experience};
    }

    TempFolder root;
    SavedGamesScreen* screen = nullptr;
};

TEST_F(SavedGamesScreenTest, ASaveFromTheGameIsListedAndLoadsTheSameParty) {
    StartGameWithParty();
    OpenScreen();
    RunTickThreadPass();
    EXPECT_TRUE(screen->GetListing().empty());
    ASSERT_EQ(screen->GetReturnScreen(), app.gameScreen.get()) << "the way back is the game";

    // The text typed here becomes the save's name, the listing's name and part of the status line,
    // so the three checks below must agree on it.
    screen->SetTypedName("Before the bridge");
    Press(SavedGamesScreen::SaveControlId);
    RunTickThreadPass();
    EXPECT_EQ(screen->GetStatusText(), "Saved as \"Before the bridge\".");
    const auto listing = screen->GetListing();
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].name, "Before the bridge");
    EXPECT_FALSE(listing[0].timeText.empty()) << "each save says when it was made";
    auto* list = FindLayoutControl<TextAreaControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                    SavedGamesScreen::ListControlId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntryCount(), 1);

    // The game goes on and changes; the load brings the saved party back.
    World& world = *app.world;
    // Empties the party, and the money is then zeroed by hand. The 321 and the one member found at
    // the end can then only come from the save.
    world.ClearGame(0, 0);
    ASSERT_EQ(world.partySize, 0);
    world.partyMoney = 0;
    // Starting from the main menu makes the last check mean something: the load itself has to
    // bring up the game screen.
    app.activeScreen = app.mainMenuScreen.get();
    OpenScreen();
    RunTickThreadPass();
    // Load acts on the typed name, as the refusal cases show, so choosing a row has to fill that
    // name in.
    screen->SelectListing(0);
    RunTickThreadPass();
    EXPECT_EQ(screen->GetTypedName(), "Before the bridge");
    Press(SavedGamesScreen::LoadControlId);
    RunTickThreadPass();
    EXPECT_EQ(world.partySize, 1);
    // An empty optional compares unequal to the pair, so a missing member fails the check without
    // being dereferenced.
    EXPECT_EQ(MemberInSlot(0), (std::pair<std::string, std::uint32_t>{"Zed", 4000}));
    EXPECT_EQ(world.partyMoney, 321u);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get())) << "the game shows";
}

// A click at the middle of a button of the active screen's own panel.
void ClickOn(Application& app, std::uint32_t controlId) {
    // Works on whichever screen is active, so one test can walk from the options to the saves and
    // on to the main menu.
    auto* active = dynamic_cast<Screen*>(app.activeScreen.Get());
    ASSERT_NE(active, nullptr);
    auto* button = FindLayoutControl<ButtonControl>(active->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
    ASSERT_NE(button, nullptr) << "control " << controlId;
    // A disabled button fails here with its id, rather than later as a screen that did not change.
    ASSERT_NE(button->enabled, 0) << "control " << controlId;
    const platform::Rect rect = button->GetScreenRect();
    active->OnMouseButton(1, true, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    active->OnMouseButton(1, false, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
}

// The way a player goes: Escape on the game opens its menu (the options),
// the menu's saved games save the game, the menu quits to the main menu,
// whose Load brings the game back as it was saved.
TEST_F(SavedGamesScreenTest, AGameSavedFromTheGameLoadsBackFromTheMainMenu) {
    StartGameWithParty();
    World& world = *app.world;
    {
        // The block ends the write access before the game is ticked and saved, so the member is
        // not still held when other code wants it.
        ObjectWriteAccess access(&world.objectTable, world.characterSlots[0]);
        auto* member = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        ASSERT_NE(member, nullptr);
        member->hitPoints = 7;
        member->position = platform::Point{345, 678};
        // One GEM in slot 20 with a first charge of 3. The load must bring back the slot, the name
        // and the charge.
        member->itemSlots[20] = ItemInstance::ConstructFromValues(ResourceName("GEM"), 0, 3, 0, 0, 0);
    }
    VariableEntry variable{};
    variable.SetName("RATS_KILLED");
    variable.value = 3;
    world.globalVariables.Set(variable);
    // A single record is enough, since only the number of log entries is compared after the load.
    const std::vector<LogRecord> log = {{1001, 15000, 0, 1, 0, 1}};
    world.log.LoadEntries(log);

    GameScreen& game = *app.gameScreen;
    game.OnKey(VirtualKey::Escape, true);
    // The world tick is run by hand after the key, and the options screen is looked for only then.
    game.OnWorldTick(world);
    auto* options = GetNumberedScreen<OptionsScreen>(app);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(options)) << "Escape opens the game's menu";
    ClickOn(app, OptionsScreen::SavedGamesControlId);
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen));
    RunTickThreadPass();
    screen->SetTypedName("Cellar cleared");
    ClickOn(app, SavedGamesScreen::SaveControlId);
    RunTickThreadPass();
    ASSERT_EQ(screen->GetStatusText(), "Saved as \"Cellar cleared\".");

    // The game goes on after the save; the menu's way out ends it, asked once.
    world.partyMoney = 5;
    // Money 5 and count 9 are newer than the save. If either survived to the end, the load would
    // have kept running state instead of the saved 321 and 3.
    variable.value = 9;
    world.globalVariables.Set(variable);
    ClickOn(app, PanelledScreen::BackControlId);
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(options));
    ClickOn(app, OptionsScreen::QuitToMenuControlId);
    RunTickThreadPass();
    EXPECT_EQ(world.gameRunning, 1) << "nothing ends before the confirmation";
    ClickOn(app, OptionsScreen::ConfirmQuitControlId);
    RunTickThreadPass();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.mainMenuScreen.get()));
    EXPECT_EQ(world.gameRunning, 0);
    // The quit has emptied the world, so whatever the party holds further down was read from the
    // save.
    EXPECT_EQ(world.partySize, 0);

    ClickOn(app, MainMenuScreen::LoadControlId);
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen));
    RunTickThreadPass();
    ASSERT_EQ(screen->GetListing().size(), 1u);
    // Passes the list's entry event for row 0 to the screen, the route a clicked row takes, where
    // the other tests call SelectListing.
    screen->OnPanelEntryClicked(PanelledScreen::OwnPanelId, SavedGamesScreen::ListControlId, 0);
    RunTickThreadPass();
    ClickOn(app, SavedGamesScreen::LoadControlId);
    RunTickThreadPass();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
    EXPECT_EQ(world.partySize, 1);
    EXPECT_EQ(MemberInSlot(0), (std::pair<std::string, std::uint32_t>{"Zed", 4000}));
    EXPECT_EQ(world.partyMoney, 321u);
    ASSERT_NE(world.globalVariables.Find("RATS_KILLED"), nullptr);
    EXPECT_EQ(world.globalVariables.Find("RATS_KILLED")->value, 3);
    EXPECT_EQ(world.log.CountEntries(), 1u);
    // The slot is read afresh, because an object id taken before the load need not name the loaded
    // member.
    ObjectReadAccess access(&world.objectTable, world.characterSlots[0]);
    const auto* member = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->hitPoints, 7);
    EXPECT_EQ(member->position, (platform::Point{345, 678}));
    ASSERT_NE(member->GetItem(20), nullptr);
    EXPECT_EQ(member->GetItem(20)->resourceName, ResourceName("GEM"));
    EXPECT_EQ(member->GetItem(20)->charges[0], 3);
}

TEST_F(SavedGamesScreenTest, RefusalsAreShownInWords) {
    StartGameWithParty();
    OpenScreen();
    RunTickThreadPass();
    // An unreadable save: a folder whose game image is not one.
    const fs::path broken = root / "save" / "Broken";
    fs::create_directories(broken);
    // IsUsableSaveFolder is called for the path it writes here, whose file name is the one the
    // game image must have. Its answer is dropped, as the folder holds no image yet.
    std::filesystem::path image;
    (void)app.world->IsUsableSaveFolder(image, "Broken", 0, 1);
    ASSERT_TRUE(WriteFile(broken / image.filename(), "not a game image"));
    // One refusal: the button pressed, the name typed before it, and a piece of the text that must
    // then be shown.
    struct Case {
        const char* what;
        std::uint32_t button;
        std::string name;
        const char* shown;
    };
    // In the control character case the escape ends at the z, which is not a hexadecimal digit, so
    // the name is an a, the byte 1 and a z. The status shows that byte as a question mark.
    const Case cases[] = {
        {"nothing chosen", SavedGamesScreen::LoadControlId, "", "Choose a save to load first."},
        {"a path", SavedGamesScreen::SaveControlId, "../outside", "cannot name a save"},
        {"a hidden name", SavedGamesScreen::SaveControlId, ".hidden", "cannot name a save"},
        {"a control character", SavedGamesScreen::LoadControlId, "a\x01z", "\"a?z\" is not a name"},
        {"no such save", SavedGamesScreen::LoadControlId, "Nowhere", "There is no save called \"Nowhere\"."},
        {"an unreadable save", SavedGamesScreen::LoadControlId, "Broken", "cannot be read"},
        {"a delete of no save", SavedGamesScreen::DeleteControlId, "Nowhere", "There is no save called"},
        {"a confirmation without a delete", SavedGamesScreen::ConfirmDeleteControlId, "", "Press \"Delete\""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        screen->SetTypedName(entry.name);
        if (entry.button == SavedGamesScreen::ConfirmDeleteControlId) {
            // The button stands disabled: its request is what it would ask.
            EXPECT_FALSE(screen->ConfirmDelete());
        } else {
            Press(entry.button);
        }
        RunTickThreadPass();
        // Searches for a fragment, so the rows need not repeat whole sentences; the full text is
        // printed on failure.
        EXPECT_NE(screen->GetStatusText().find(entry.shown), std::string::npos) << screen->GetStatusText();
        EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen)) << "a refusal keeps the screen";
    }
    // Joined to the save folder, "../outside" would be root/save/../outside, which is this path.
    // The refusal must come before anything is created there.
    EXPECT_FALSE(fs::exists(root / "outside"));
}

TEST_F(SavedGamesScreenTest, ADeleteWaitsForItsConfirmation) {
    StartGameWithParty();
    OpenScreen();
    screen->SetTypedName("Old");
    Press(SavedGamesScreen::SaveControlId);
    RunTickThreadPass();
    // The delete steps need exactly one row, so that index 0 is the save called Old.
    ASSERT_EQ(screen->GetListing().size(), 1u);

    screen->SelectListing(0);
    Press(SavedGamesScreen::DeleteControlId);
    RunTickThreadPass();
    // The first press on Delete only records the name that the confirmation would remove.
    EXPECT_EQ(screen->GetPendingDelete(), "Old");
    EXPECT_TRUE(fs::exists(root / "save" / "Old")) << "nothing is removed before the confirmation";
    // Choosing again forgets the question.
    screen->SelectListing(0);
    EXPECT_EQ(screen->GetPendingDelete(), "");
    // No tick pass runs between these two presses, so the confirmation must be accepted without
    // one.
    Press(SavedGamesScreen::DeleteControlId);
    Press(SavedGamesScreen::ConfirmDeleteControlId);
    RunTickThreadPass();
    EXPECT_FALSE(fs::exists(root / "save" / "Old"));
    // The row has to go as well as the folder, without the screen being opened again.
    EXPECT_TRUE(screen->GetListing().empty());
    EXPECT_EQ(screen->GetStatusText(), "Deleted \"Old\".");
}

TEST_F(SavedGamesScreenTest, TheSelectedSaveShowsItsPictures) {
    StartGameWithParty();
    OpenScreen();
    // The screen is open already, but the save is still found, because the folder is complete
    // before the tick pass that follows.
    const fs::path save = root / "save" / "Pictured";
    fs::create_directories(save);
    std::filesystem::path image;
    (void)app.world->IsUsableSaveFolder(image, "Pictured", 0, 1);
    std::vector<std::uint8_t> gameImage;
    ASSERT_TRUE(app.world->WriteGameData(gameImage, 0));
    // Building the string from the iterator range keeps zero bytes, which a C string would end at.
    ASSERT_TRUE(WriteFile(save / image.filename(), std::string(gameImage.begin(), gameImage.end())));
    // All 48 pixels share one colour, so the sample taken after drawing does not depend on how the
    // picture is scaled.
    const std::vector<std::uint8_t> picture = WriteFlatBmp(8, 6, 0x336699u);
    ASSERT_TRUE(WriteFile(
        save / ResourceIndex::FileNameOf(ResourceName(World::PreviewPictureName), ResourceType::SearchMap),
        std::string(picture.begin(), picture.end())));
    RunTickThreadPass();
    ASSERT_EQ(screen->GetListing().size(), 1u);
    screen->SelectListing(0);
    RunTickThreadPass();
    auto* preview = FindLayoutControl<SavePictureControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                          SavedGamesScreen::PreviewControlId);
    auto* portrait = FindLayoutControl<SavePictureControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                           SavedGamesScreen::PortraitControlId);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(preview->HasPicture());
    // No portrait file was written to this save, so only the preview may have a picture.
    EXPECT_FALSE(portrait->HasPicture()) << "a save without portraits shows the plate";

    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    surface->BeginFrame(0, 0);
    screen->Draw(*surface);
    const platform::Rect shown = preview->GetScreenRect();
    // The middle of the preview must show the BMP's own colour, which proves that the picture was
    // drawn and not just loaded.
    EXPECT_EQ(ToColour(surface->GetPixel((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2)), 0x336699u);
    const platform::Rect plate = portrait->GetScreenRect();
    // Sampled two pixels in from the corner, where the empty portrait must show its plate colour.
    EXPECT_EQ(ToColour(surface->GetPixel(plate.left + 2, plate.top + 2)), SavePictureControl::PlateColour);
}

}  // namespace
}  // namespace wf::test
