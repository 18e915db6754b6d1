// The line-up screen out of a session (the screen bar's way to it): each row
// names the character of its slot, "Up" moves a character one place up the
// line-up on the tick thread, and what cannot be moved is refused in words.
#include "screens/party_arrangement_screen.h"

#include <memory>
#include <string>

#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "ui/button_control.h"

namespace wf::test {
namespace {

// Seats Mira and Tam in the first two slots and makes the line-up the active screen, so a test can
// press its buttons by mouse and decide itself when the tick thread's work runs.
class PartyArrangementScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        for (const char* name : {"Mira", "Tam"}) {
            auto* creature = new Creature();
            CreatureAnimationFigures figures;
            figures.footprintSize = 1;
            const std::uint8_t colours[7] = {};
            creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
            creature->displayName = name;
            std::int32_t id = NoObjectId;
            ASSERT_EQ(app.world->objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
            ASSERT_EQ(app.world->AddPartyMember(id, -1), 1);
            // Kept in seating order: ids[0] is Mira in slot 0 and ids[1] is Tam in slot 1.
            ids.push_back(id);
        }
        lineup = app.GetPartyArrangementScreen();
        ASSERT_NE(lineup, nullptr);
        // As the screen bar opens it over a running game.
        lineup->SetMode(2);
        // The screen is made active by hand, so its activation has to be called by hand too. Press
        // depends on this, as it sends the mouse to the active screen.
        app.activeScreen = lineup;
        lineup->OnActivate();
    }
    void Press(std::uint32_t controlId) {
        auto* button =
            FindLayoutControl<ButtonControl>(lineup->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_NE(button, nullptr) << controlId;
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        // Pressed and released at the control's middle through the active screen, so hit testing
        // is covered as well.
        app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    }
    void TickPass() {
        // The request is set before each pass, and the pass runs here on the test's own thread.
        app.tickNowRequested.store(1);
        ASSERT_TRUE(app.RunTickPass());
    }

    PartyArrangementScreen* lineup = nullptr;
    std::vector<std::int32_t> ids;
};

TEST_F(PartyArrangementScreenTest, UpMovesACharacterOnePlaceUpTheLineUp) {
    EXPECT_EQ(lineup->GetRowText(0), "1. Mira");
    EXPECT_EQ(lineup->GetRowText(1), "2. Tam");
    EXPECT_EQ(lineup->GetRowText(2), "3. (empty)");
    // Control ids count from the first row's button, so adding 1 gives the button of slot 1,
    // Tam's.
    Press(PartyArrangementScreen::FirstUpControlId + 1);
    EXPECT_EQ(app.world->GetCharacterInSlotNoCheck(0), ids[0]) << "the line-up changes on the tick thread";
    TickPass();
    EXPECT_EQ(app.world->GetCharacterInSlotNoCheck(0), ids[1]);
    EXPECT_EQ(app.world->GetCharacterInSlotNoCheck(1), ids[0]);
    // The rows are read again only after the screen's own tick that follows the change in the
    // world.
    lineup->Tick();
    EXPECT_EQ(lineup->GetRowText(0), "1. Tam");
    EXPECT_EQ(lineup->GetRowText(1), "2. Mira");
}

TEST_F(PartyArrangementScreenTest, WhatCannotMoveOrChangeHandsIsRefusedInWords) {
    struct Case {
        const char* what;
        std::uint32_t button;
        const char* shown;
    };
    // Button offsets count from 0 and the messages from 1: offset 4 is "Slot 5".
    const Case cases[] = {
        {"the first slot up", PartyArrangementScreen::FirstUpControlId,
         "The first slot cannot move further up."},
        {"an empty slot up", PartyArrangementScreen::FirstUpControlId + 4,
         "Slot 5 holds no character to move."},
        {"a slot to another player alone", PartyArrangementScreen::FirstPlayerControlId + 1,
         "Slots are handed to players in a session only."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        Press(entry.button);
        EXPECT_EQ(lineup->GetStatusText(), entry.shown);
        // The refusal is decided while the click is handled; a queued job would mean that the
        // request had been passed on.
        EXPECT_EQ(app.CountScreenJobs(), 0u) << "nothing is asked of the tick thread";
    }
    EXPECT_EQ(app.world->GetCharacterInSlotNoCheck(0), ids[0]);
    // Alone, the screen's way on is back to the game.
    Press(PartyArrangementScreen::StartControlId);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

}  // namespace
}  // namespace wf::test
