// Character creation driven through its screen, from the main menu's new
// game to the game screen: the data's ready-made characters and portraits
// listed, a character chosen with its own portrait, a name checked, the
// character seated in the party with the portrait chosen, and the refusals
// shown in words.
#include <string>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/creature_file_writer.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "saved_games/world_saved_game_support.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "support/area_with_creatures.h"
#include "ui/button_control.h"
#include "ui/text_area_control.h"

namespace wf::test {
using namespace authoring;
namespace {

// Every test starts on the creation screen, because SetUp walks there through the main menu. The
// test data is files written into the folder, so a test that changes a file has to refresh the
// index and activate the screen again before the lists can follow.
class CharacterCreationScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        SetActiveResourceManager(&app.resourceManager);
        // The animation table gets one row, id 1, whose image set SHOWN is written right after it,
        // so the row does not name images that are absent.
        CreatureAnimationRow row;
        row.animationId = 1;
        row.imageSet = "SHOWN";
        row.footprint = 1;
        folder.Write(CreatureAnimationTableName, ResourceType::TextTable, WriteCreatureAnimationTable({row}));
        folder.Write("SHOWN", ResourceType::ImageSet, ShownCreatureImages());
        // The three records go through the same helper and differ in their names and allegiance.
        // FIGHTER and CLERIC carry 2 and are expected in the list; RAT carries 255 and is expected
        // to be left out.
        WriteCharacter("FIGHTER", "Bran", 2);
        WriteCharacter("CLERIC", "Oda", 2);
        WriteCharacter("RAT", "Rat", 255);
        // Not a creature record at all: never offered.
        folder.Write("BROKEN", ResourceType::Cre, std::vector<std::uint8_t>(40, 7));
        // The four bitmaps have the same type, size and colour, so nothing but the resource name
        // can tell a portrait from the rest. PFIGHTER and PMAGE must be listed, PORTRT0 and
        // AR0100SR must not.
        for (const char* portrait : {"PFIGHTER", "PMAGE", "PORTRT0", "AR0100SR"}) {
            folder.Write(portrait, ResourceType::SearchMap, WriteFlatBmp(12, 16, 0x806040u));
        }
        // The starting image of a new game: the world as it stands, without a party.
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(app.world->WriteGameData(image, 0));
        folder.Write(saved_game::StartingImageName, ResourceType::Game, image);
        // The refresh follows the last write, so the index covers the characters, the portraits
        // and the starting image together before the menu asks for a new game.
        app.resourceManager.GetIndex().Refresh();
        // From the main menu: a new game opens the creation.
        MainMenuScreen& menu = *app.mainMenuScreen;
        // The menu has to be the active screen before Press is called, since Press looks the
        // button up on the screen it is given but sends the clicks to whichever screen is active.
        app.activeScreen = &menu;
        menu.OnActivate();
        Press(menu, MainMenuScreen::NewGameControlId);
        // The new game is built on the tick thread.
        app.RunScreenJobs();
        // The pointer can be fetched only after the job has run. The helpers below use it without
        // a null check, and the assertion after it stops SetUp if the creation is not the screen
        // in front.
        screen = GetNumberedScreen<CharacterCreationScreen>(app);
        ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen));
    }

    // The resource name doubles as the script name, while the given name is the one the screen
    // offers for typing. The helper only writes the file; the caller refreshes the index.
    void WriteCharacter(const std::string& resource, const std::string& name, std::uint8_t allegiance) {
        CreatureFileSpec spec;
        spec.name = name;
        spec.scriptName = resource;
        spec.allegiance = allegiance;
        spec.x = 0;
        spec.y = 0;
        folder.Write(resource, ResourceType::Cre, WriteCreatureFile(spec));
    }

    // Runs tick passes until no screen job is waiting, eight at most, so a job that keeps queueing
    // others cannot hang the test. With nothing queued no pass runs. A failed pass leaves this
    // helper only, and the test that called it goes on.
    void RunTickThreadPass() {
        for (int pass = 0; pass < 8 && app.CountScreenJobs() != 0; ++pass) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }

    // Clicks the middle of the button as a player would: edges 10 and 30 give 20. The active
    // screen is asked for again before the release, so if the press changes screens the release
    // goes to the new one. The tick pass at the end lets the work queued by the click finish
    // before the caller checks anything.
    void Press(Screen& on, std::uint32_t controlId) {
        auto* button =
            FindLayoutControl<ButtonControl>(on.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr) << controlId;
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
        RunTickThreadPass();
    }

    // An entry of one of the screen's lists clicked (the text area's own
    // report of the click).
    void ChooseEntry(std::uint32_t listId, std::int32_t value) {
        // The value is passed on unchecked, so a -1 from one of the IndexOf helpers would reach
        // the screen as it is.
        screen->OnPanelEntryClicked(PanelledScreen::OwnPanelId, listId, value);
        RunTickThreadPass();
    }

    // Turns a resource name into the value ChooseEntry needs, so the tests do not depend on the
    // order of the list. With the data of SetUp, CLERIC gives 0 and FIGHTER gives 1; a name that
    // is not listed gives -1.
    std::int32_t IndexOfCharacter(const std::string& resource) {
        const std::vector<ReadyMadeCharacter> characters = screen->GetCharacters();
        for (std::size_t index = 0; index < characters.size(); ++index) {
            if (characters[index].resource == ResourceName(resource)) {
                return static_cast<std::int32_t>(index);
            }
        }
        return -1;
    }
    // The same search over the portraits: PFIGHTER gives 0 and PMAGE gives 1.
    std::int32_t IndexOfPortrait(const std::string& name) {
        const std::vector<ResourceName> portraits = screen->GetPortraits();
        for (std::size_t index = 0; index < portraits.size(); ++index) {
            if (portraits[index] == ResourceName(name)) {
                return static_cast<std::int32_t>(index);
            }
        }
        return -1;
    }

    CharacterCreationScreen* screen = nullptr;
};

TEST_F(CharacterCreationScreenTest, TheListsHoldTheDatasCharactersAndPortraits) {
    RunTickThreadPass();
    std::vector<std::string> characters;
    for (const ReadyMadeCharacter& character : screen->GetCharacters()) {
        // Resource and name are joined into one string, so a single comparison covers both of them
        // and the order of the list.
        characters.push_back(character.resource.ToString() + " " + character.name);
    }
    // FIGHTER was written before CLERIC, yet CLERIC is expected first: the list does not follow
    // the order of writing. RAT falls out by its allegiance, BROKEN because its 40 bytes are no
    // creature record.
    EXPECT_EQ(characters, (std::vector<std::string>{"CLERIC Oda", "FIGHTER Bran"}))
        << "the player's characters only, no other creature and no damaged file";
    std::vector<std::string> portraits;
    for (const ResourceName& portrait : screen->GetPortraits()) {
        portraits.push_back(portrait.ToString());
    }
    EXPECT_EQ(portraits, (std::vector<std::string>{"PFIGHTER", "PMAGE"})) << "no save picture, no search map";
    auto* list = FindLayoutControl<TextAreaControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                    CharacterCreationScreen::CharactersControlId);
    ASSERT_NE(list, nullptr);
    // The control must show as many entries as there are characters, with no heading or blank line
    // among them.
    EXPECT_EQ(list->GetEntryCount(), 2);
}

TEST_F(CharacterCreationScreenTest, ACharacterMadeOnTheScreenJoinsThePartyAndTheGameStarts) {
    RunTickThreadPass();
    // WriteCharacter sets no portrait in the record, so PFIGHTER has to be found by the screen
    // itself for the resource FIGHTER.
    ChooseEntry(CharacterCreationScreen::CharactersControlId, IndexOfCharacter("FIGHTER"));
    EXPECT_EQ(screen->GetTypedName(), "Bran") << "the character's own name is offered";
    EXPECT_EQ(screen->GetChoiceText(), "Character: FIGHTER, portrait: PFIGHTER") << "and its own portrait";
    ChooseEntry(CharacterCreationScreen::PortraitsControlId, IndexOfPortrait("PMAGE"));
    // The name is typed after the character is chosen because choosing puts the character's own
    // name in the field and would replace Kara.
    screen->SetTypedName("Kara");
    Press(*screen, CharacterCreationScreen::AddControlId);
    World& world = *app.world;
    ASSERT_EQ(world.partySize, 1);
    EXPECT_EQ(screen->GetStatusText(), "Kara joined the party (1 of 6).");
    {
        // The braces end the read access before the next press, so it is not held while tick
        // passes run and may change the world's objects.
        ObjectReadAccess access(&world.objectTable, world.characterSlots[0]);
        // A failed access and an object of another type both end as a null pointer, which the
        // assertion catches before the member is read.
        const auto* member = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->GetName(), "Kara");
        EXPECT_EQ(CharacterCreationScreen::GetPortraitOf(*member), ResourceName("PMAGE"));
        EXPECT_EQ(member->identity.allegiance, CharacterCreationScreen::PlayerAllegiance);
    }
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen)) << "more may be made";

    // A second, with the character's own name; then the game starts.
    ChooseEntry(CharacterCreationScreen::CharactersControlId, IndexOfCharacter("CLERIC"));
    EXPECT_EQ(screen->GetTypedName(), "Oda");
    // CLERIC is chosen but never added. With somebody already in the party, the finish button
    // starts the game and ignores the pending choice, so the size stays 1.
    Press(*screen, CharacterCreationScreen::FinishControlId);
    EXPECT_EQ(world.partySize, 1) << "Start with a party seats nobody more";
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

TEST_F(CharacterCreationScreenTest, StartingWithAnEmptyPartyMakesTheChosenCharacterFirst) {
    RunTickThreadPass();
    Press(*screen, CharacterCreationScreen::FinishControlId);
    EXPECT_EQ(screen->GetStatusText(), "Choose one of the characters first.");
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen));
    // No name is typed here: the choice alone supplies Bran, and the same button that refused a
    // moment ago now seats him and opens the game screen.
    ChooseEntry(CharacterCreationScreen::CharactersControlId, IndexOfCharacter("FIGHTER"));
    Press(*screen, CharacterCreationScreen::FinishControlId);
    EXPECT_EQ(app.world->partySize, 1);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

TEST_F(CharacterCreationScreenTest, NamesAndChoicesThatCannotBeUsedAreRefusedInWords) {
    RunTickThreadPass();
    ChooseEntry(CharacterCreationScreen::CharactersControlId, IndexOfCharacter("FIGHTER"));
    // Bran is seated first so that the last case of the table has a name to clash with, and so
    // that the expected size is 1 throughout.
    screen->SetTypedName("Bran");
    Press(*screen, CharacterCreationScreen::AddControlId);
    ASSERT_EQ(app.world->partySize, 1);
    struct Case {
        const char* what;
        std::string name;
        const char* shown;
    };
    // The escape in the third name ends at the r, which is no hexadecimal digit, so the name has
    // five characters, and the message shows the byte 0x01 as a question mark. BRAN against the
    // seated Bran shows that names are compared without regard to case, while the message repeats
    // the name as typed.
    const Case cases[] = {
        {"no name", "", "Type a name for the character first."},
        {"too long", std::string(32, 'a'), "A name has at most 31 letters."},
        {"a control character", "Ka\x01ra", "\"Ka?ra\" holds a character that cannot be part of a name."},
        {"a blank at the start", " Kara", "A name cannot start or end with a blank."},
        {"a blank at the end", "Kara ", "A name cannot start or end with a blank."},
        {"a name the party has", "BRAN", "The party has a character called \"BRAN\" already."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        screen->SetTypedName(entry.name);
        Press(*screen, CharacterCreationScreen::AddControlId);
        EXPECT_EQ(screen->GetStatusText(), entry.shown);
        EXPECT_EQ(app.world->partySize, 1) << "nobody joined";
    }
    // The other side of the limit: 32 letters were refused above, 31 pass, and an empty result
    // means there is no objection.
    EXPECT_EQ(CharacterCreationScreen::CheckCharacterName(std::string(31, 'a')), "");

    // A full party takes nobody more.
    app.world->partySize = 6;
    // The party is full by its count alone; only one slot was really filled. That is enough, as
    // the refusal is expected to come from the size.
    screen->SetTypedName("Kara");
    Press(*screen, CharacterCreationScreen::AddControlId);
    EXPECT_EQ(screen->GetStatusText(), "The party is full: six characters at most.");
    // The count goes back to the one character really seated, so that later code does not take
    // empty slots for members.
    app.world->partySize = 1;
}

TEST_F(CharacterCreationScreenTest, DataWithoutCharactersSaysSo) {
    // Both offered characters are overwritten with twelve zero bytes, too short for a creature
    // record. RAT and BROKEN stay in the folder and still must not be offered.
    for (const char* name : {"FIGHTER", "CLERIC"}) {
        folder.Write(name, ResourceType::Cre, std::vector<std::uint8_t>(12, 0));
    }
    app.resourceManager.GetIndex().Refresh();
    // Activating the screen again makes it read the data anew; the lists it built in SetUp came
    // from the intact files.
    screen->OnActivate();
    RunTickThreadPass();
    EXPECT_TRUE(screen->GetCharacters().empty());
    EXPECT_EQ(screen->GetStatusText(), "The game's data holds no ready-made characters: none can be made.");
    Press(*screen, CharacterCreationScreen::FinishControlId);
    EXPECT_EQ(screen->GetStatusText(), "Choose one of the characters first.");
    EXPECT_EQ(app.world->partySize, 0);
}

}  // namespace
}  // namespace wf::test
