#pragma once
// A test world for the party's World services: a headless application with
// a game screen that records its party-slot notifications, creatures
// registered in the object table, sends recorded and reports caught.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "screens/game_screen.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {

// A game screen that keeps each party-slot notification it is told.
class RecordingGameScreen : public GameScreen {
public:
    using GameScreen::GameScreen;
    struct Notice {
        std::int32_t value = 0;
        std::int32_t slot = 0;
        friend bool operator==(const Notice&, const Notice&) = default;
    };
    void UpdateSlot(std::int32_t value, std::int32_t slot, bool /*inParty*/) override {
        notices.push_back({value, slot});
    }
    std::vector<Notice> notices;
};

class PartyWorldTest : public ::testing::Test {
protected:
    PartyWorldTest() {
        auto screen = std::make_unique<RecordingGameScreen>(&application.App(), 16);
        gameScreen = screen.get();
        application.App().gameScreen = std::move(screen);
    }

    World& GetWorld() { return application.GetWorld(); }
    Application& App() { return application.App(); }

    // A plain creature registered in the world (in no area); the table owns it.
    Creature& MakeCreature(const std::string& scriptName = std::string()) {
        Creature* creature = Register(GetWorld(), std::make_unique<Creature>());
        EXPECT_NE(creature, nullptr);
        scriptName.copy(creature->scriptName, sizeof creature->scriptName);
        return *creature;
    }
    // The registered creature of the id (the table keeps it).
    Creature& Member(std::int32_t id) {
        AreaObject* object = nullptr;
        EXPECT_EQ(GetWorld().objectTable.GetForRead(id, ThreadClass::Game, &object, -1),
                  ObjectTableResult::Ok);
        GetWorld().objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return *dynamic_cast<Creature*>(object);
    }
    // Creatures joined to the party in order; their ids.
    std::vector<std::int32_t> MakeParty(int count) {
        std::vector<std::int32_t> ids;
        for (int index = 0; index < count; ++index) {
            const std::int32_t id = MakeCreature().id;
            EXPECT_EQ(GetWorld().AddPartyMember(id, -1), 1);
            ids.push_back(id);
        }
        return ids;
    }
    std::vector<std::int32_t> PartyOrder() {
        std::vector<std::int32_t> ids;
        for (const auto& entry : GetWorld().partyOrder) {
            ids.push_back(entry.load());
        }
        return ids;
    }

    ReportCatcher reports;
    TestApplication application;
    MessageRecorder recorder{application.App().messageQueue};
    RecordingGameScreen* gameScreen = nullptr;
};

}  // namespace wf::test
