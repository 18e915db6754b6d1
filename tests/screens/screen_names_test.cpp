// The screens by name, as a soak run's figures and log name the screen shown.
#include "screens/screen_names.h"

#include <set>
#include <string>
#include <vector>

#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/store_screen.h"

namespace wf::test {
namespace {

// Shows each screen slot of the application in turn and checks that NameOfScreen and
// NameOfScreenSlot give the same readable name, used by no other slot. The second test covers the
// answers for no screen, for a screen the application does not hold and for slot numbers without a
// name.
class ScreenNamesTest : public ScreensTest {};

// Accepts lower case letters with hyphens inside: "world-map" passes, "-map" and "Map2" do not.
// The empty test comes first because front() and back() need at least one character.
bool IsReadableName(const std::string& name) {
    if (name.empty() || name.front() == '-' || name.back() == '-') {
        return false;
    }
    for (const char character : name) {
        if ((character < 'a' || character > 'z') && character != '-') {
            return false;
        }
    }
    return true;
}

// Every screen the application makes, switched to from the game screen, is
// named by a word of its own, never by its class's compiled name.
TEST_F(ScreenNamesTest, EveryScreenShownHasAReadableNameOfItsOwn) {
    std::set<std::string> names;
    for (std::int32_t slot = Application::FirstScreenSlot; slot < Application::ObjectSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        Screen* screen = app.GetScreenSlot(slot);
        ASSERT_NE(screen, nullptr);
        // Each turn starts from the game screen again, so one screen's switch does not depend on
        // the one before. The game screen itself needs no switch.
        app.activeScreen = app.gameScreen.get();
        if (screen != app.gameScreen.get()) {
            app.gameScreen->SwitchTo(*screen);
        }
        ASSERT_EQ(app.activeScreen.Get(), screen);
        const std::string name = NameOfScreen(app, app.activeScreen.Get());
        EXPECT_TRUE(IsReadableName(name)) << name;
        EXPECT_NE(name, "other");
        // insert reports false in second when the name is already in the set, which catches two
        // slots sharing one.
        EXPECT_TRUE(names.insert(name).second) << name << " names two screens";
        // Checked before the comparison below, which would otherwise compare a string with a null
        // pointer.
        ASSERT_NE(NameOfScreenSlot(slot), nullptr);
        EXPECT_EQ(name, NameOfScreenSlot(slot));
        if (auto* store = dynamic_cast<StoreScreen*>(screen); store != nullptr) {
            EXPECT_EQ(name, "store");
        }
    }
    app.activeScreen = app.gameScreen.get();
    EXPECT_STREQ(NameOfScreen(app, app.activeScreen.Get()), "game") << "what the soak counts as in the game";
}

TEST_F(ScreenNamesTest, NoScreenAndAScreenOutsideTheSlotsHaveNamesToo) {
    EXPECT_STREQ(NameOfScreen(app, nullptr), "none");
    std::vector<std::string> log;
    RecordingScreen stray(&app, 13, &log);
    EXPECT_STREQ(NameOfScreen(app, &stray), "other") << "a slot number of its own makes it none of the app's";
    // A null pointer is the answer for a number without a screen name, including ObjectSlotCount,
    // one past the last slot.
    for (const std::int32_t slot : {-1, 0, 1, Application::ObjectSlotCount}) {
        EXPECT_EQ(NameOfScreenSlot(slot), nullptr) << slot;
    }
}

}  // namespace
}  // namespace wf::test
