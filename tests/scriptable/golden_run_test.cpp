// A headless run of 60 scriptable objects of every kind with scripts
// compiled from source and a fixed random source, over 300 ticks with the
// clock running, halted and with evaluateNow set: its log of evaluation
// passes, timer triggers, queued responses and sent messages must equal the
// golden file. The creatures and the containers take their steps in their
// area's update (one in no area takes none), each area script object in its
// own area's update, at the application's tick count. Set WF_UPDATE_GOLDEN=1
// to write the file anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "creatures/creature.h"
#include "scriptable/area_script_object.h"
#include "scriptable/game_script_object.h"
#include "scriptable/scriptable_services.h"
#include "scriptable_fixture.h"
#include "support/fixed_random.h"
#include "support/script_resources.h"

namespace wf::test {
namespace {

// The trigger and action names the run's scripts use.
constexpr const char* TriggerList =
    "IDS V1.0\n16521 OR(I:Count*)\n16385 True()\n160 TimerExpired(I:Timer*)\n161 Created()\n"
    "2 Attacked(O:Attacker*)\n20 Noticed()\n";
constexpr const char* ActionList =
    "IDS V1.0\n0 NoAction()\n36 Continue()\n121 StartScene()\n122 EndScene()\n216 FlagOn()\n"
    "217 FlagOff()\n299 ScreenValue(I:Value*)\n163 AddStanding(I:Amount*)\n254 Shake(P:Point*,I:Value*)\n"
    "83 WaitTicks(I:Ticks*)\n178 Quiet()\n";

// Four scripts of events, OR groups and timers.
const char* const Sources[] = {
    "IF\nCreated()\nTHEN\nRESPONSE #1\nFlagOn()\nEND\n"
    "IF\nTimerExpired(1)\nTHEN\nRESPONSE #3\nScreenValue(7)\nRESPONSE #1\nShake([10.20],2)\nEND\n",

    "IF\nOR(2)\nTimerExpired(2)\nNoticed()\n!True()\nTHEN\nRESPONSE #1\nAddStanding(1)\nContinue()\nEND\n"
    "IF\nTrue()\nTHEN\nRESPONSE #1\nQuiet()\nEND\n"
    "IF\n!True()\nTHEN\nRESPONSE #2\nFlagOff()\nRESPONSE #2\nStartScene()\nEndScene()\nEND\n",

    "IF\nTimerExpired(0)\nTHEN\nRESPONSE #1\nWaitTicks(20)\nScreenValue(3)\nEND\n"
    "IF\nCreated()\nTHEN\nRESPONSE #1\nQuiet()\nQuiet()\nEND\n",

    "IF\n!Noticed()\nTHEN\nRESPONSE #1\nContinue()\nEND\n"
    "IF\nTimerExpired(3)\nTHEN\nRESPONSE #1\nFlagOn()\nFlagOff()\nEND\n",
};

std::string ResponseText(const ScriptResponse* response) {
    if (response == nullptr) {
        return "none";
    }
    std::ostringstream text;
    text << "block " << response->blockIndex << " index " << response->index << " actions";
    for (std::size_t index = 0; index < response->GetActionCount(); ++index) {
        text << ' ' << response->GetAction(index).opcode;
    }
    return text.str();
}

class RunLog : public ScriptableTrace, public MessageSendObserver {
public:
    void OnEvaluationPass(const ScriptableObject& object, const ScriptResponse* levelZero) override {
        lines << tick << " eval " << object.id << ' ' << ResponseText(levelZero) << '\n';
    }
    void OnTimerTrigger(const ScriptableObject& object, std::uint8_t timerId) override {
        lines << tick << " timer " << object.id << ' ' << static_cast<int>(timerId) << '\n';
    }
    void OnQueuedResponse(const ScriptableObject& object, const ScriptResponse& response) override {
        lines << tick << " queue " << object.id << " script " << response.scriptIndex << ' '
              << ResponseText(&response) << '\n';
    }
    void OnSend(const GameMessage& message, bool) override {
        lines << tick << " send " << static_cast<int>(message.MinorType()) << ' ' << message.sourceId << "->"
              << message.targetId << '\n';
    }
    int tick = 0;
    std::ostringstream lines;
};

class GoldenRunTest : public ScriptableTest {
protected:
    ScriptResourceScope resources_;
};

TEST_F(GoldenRunTest, SixtyObjectsOverThreeHundredTicks) {
    resources_.Write("TRIGGER", 1008, TriggerList);
    resources_.Write("ACTION", 1008, ActionList);
    std::vector<std::unique_ptr<Script>> scripts;
    for (const char* source : Sources) {
        std::string errors;
        scripts.push_back(CompileScriptSource(source, &errors));
        ASSERT_NE(scripts.back(), nullptr) << errors;
    }
    std::vector<std::uint32_t> randomValues;
    for (std::uint32_t value = 0; value < 97; ++value) {
        randomValues.push_back((value * 7919u + 13u) % 32768u);
    }
    const FixedRandom random(randomValues);
    World& world = GetWorld();
    Area area(0);
    area.name = ResourceName("AR0100");
    // The creatures stand in a loaded area of their own and take their
    // steps in its update, as in the game; the other objects are stepped as
    // their owners step them.
    Area creatureArea(1);
    creatureArea.name = ResourceName("AR0101");
    creatureArea.world = &world;
    creatureArea.activationHold.store(0);
    creatureArea.isLoaded.store(1);
    // Each area script object is the script of an area of its own, which
    // steps it in its update.
    std::vector<std::unique_ptr<Area>> scriptAreas;
    std::vector<ScriptableObject*> objects;
    for (int index = 0; index < 60; ++index) {
        ScriptableObject* object = nullptr;
        switch (index % 5) {
            case 0:
                object = Register(world, std::make_unique<Creature>());
                break;
            case 1:
                object = Register(world, std::make_unique<Container>());
                break;
            case 2:
                object = new AreaScriptObject(world.objectTable);
                break;
            case 3:
                object = new GameScriptObject(world.objectTable);
                break;
            default:
                object = Register(world, std::make_unique<ScriptableObject>());
                break;
        }
        ASSERT_NE(object, nullptr);
        const bool steppedInList = object->GetObjectType() == CreatureTypeCode || index % 5 == 1;
        Area& home = steppedInList ? creatureArea : area;
        object->area = index % 7 == 6 ? nullptr : &home;
        // An object of the area stands in its list, as the upkeep puts it.
        if (object->area != nullptr) {
            object->SetListPosition(
                home.objects[steppedInList ? SortedListKind : ObjectListKind].PushBack(object->id));
        }
        if (index % 5 == 2) {
            auto& scriptArea = scriptAreas.emplace_back(std::make_unique<Area>(2));
            scriptArea->world = &world;
            scriptArea->activationHold.store(0);
            scriptArea->isLoaded.store(1);
            scriptArea->areaScriptObjectId = object->id;
        }
        object->SetScript(static_cast<std::int16_t>(index % 3 == 0 ? 0 : 2),
                          std::make_unique<Script>(*scripts[static_cast<std::size_t>(index) % 4]));
        object->timers.push_back({1 + index % 9, static_cast<std::uint8_t>(index % 4)});
        objects.push_back(object);
    }
    RunLog log;
    ScriptableTrace* previousTrace = SetScriptableTrace(&log);
    MessageQueue& queue = application.App().messageQueue;
    MessageSendObserver* previousObserver = queue.SetSendObserver(&log);
    for (int tick = 0; tick < 300; ++tick) {
        log.tick = tick;
        world.clock.running = tick < 100 || tick >= 200 ? 1 : 0;
        if (tick == 150) {
            for (std::size_t index = 0; index < objects.size(); index += 3) {
                objects[index]->evaluateNow = 1;
            }
        }
        if (tick % 40 == 10) {
            objects[static_cast<std::size_t>(tick) % objects.size()]->AddReceivedTrigger(
                ScriptTrigger(20, 0));
        }
        // The game's script objects and the plain scriptable objects have no
        // area that steps them: a world steps its one game script object at
        // its tick, and the plain base is stepped by whoever owns it.
        for (std::size_t index = 0; index < objects.size(); ++index) {
            if (index % 5 == 3 || index % 5 == 4) {
                objects[index]->UpdateAi();
            }
        }
        application.App().tickCounter.fetch_add(1);
        creatureArea.Update();
        for (const auto& scriptArea : scriptAreas) {
            scriptArea->Update();
        }
        queue.Pump();
        world.FlushDeletes();
        if (world.clock.running != 0) {
            ++world.clock.time;
        }
        for (std::int16_t slot = 0; slot <= world.objectTable.GetHighestUsedSlot(); ++slot) {
            ObjectSlotCounts counts;
            if (world.objectTable.GetSlotCounts(slot, counts)) {
                for (int threadClass = 0; threadClass < 3; ++threadClass) {
                    ASSERT_EQ(counts.readCounts[threadClass], 0) << "tick " << tick;
                    ASSERT_EQ(counts.writeCounts[threadClass], 0) << "tick " << tick;
                }
            }
        }
    }
    queue.SetSendObserver(previousObserver);
    SetScriptableTrace(previousTrace);
    for (ScriptableObject* object : objects) {
        object->area = nullptr;
        object->SetListPosition({});
    }
    for (const auto& scriptArea : scriptAreas) {
        scriptArea->areaScriptObjectId = NoneObjectId;
        scriptArea->isLoaded.store(0);
    }

    const std::string produced = log.lines.str();
    const std::string goldenPath = WF_SCRIPTABLE_GOLDEN;
    if (std::getenv("WF_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(goldenPath, std::ios::binary) << produced;
    }
    std::ifstream golden(goldenPath, std::ios::binary);
    ASSERT_TRUE(golden.good()) << goldenPath;
    const std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
    EXPECT_EQ(produced.size(), expected.size());
    EXPECT_TRUE(produced == expected) << "the run's log differs from " << goldenPath;
}

}  // namespace
}  // namespace wf::test
