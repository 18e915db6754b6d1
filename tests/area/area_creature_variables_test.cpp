// A creature's own variables go with it when its area is saved: a script
// that keeps a one-time guard in them does not act again after the area is
// loaded from its save.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "area_test_support.h"
#include "creatures/creature_data_format.h"
#include "effects/effect.h"
#include "scripts/script.h"
#include "support/scriptable_builders.h"

namespace wf::test {
namespace {

// The identifier lists the script below is compiled with.
constexpr std::string_view TriggerList = "IDS V1.0\n16399 Global(S:Name*,S:Area*,I:Value*)\n";
constexpr std::string_view ActionList =
    "IDS V1.0\n30 SetGlobal(S:Name*,S:Area*,I:Value*)\n109 IncrementGlobal(S:Name*,S:Area*,I:Value*)\n";

// Counts itself once, guarded by a variable of its own.
constexpr std::string_view OnceSource =
    "IF\nGlobal(\"COUNTED\",\"PERSON\",0)\nTHEN\nRESPONSE #100\nSetGlobal(\"COUNTED\",\"PERSON\",1)\n"
    "IncrementGlobal(\"TIMES\",\"GLOBAL\",1)\nEND\n";

std::size_t EffectCount(Creature& creature) {
    std::size_t count = 0;
    for (const auto& effect : creature.GetTimedEffects().GetEffects()) {
        count += effect->GetOpcode() == EffectOpcode::SetLocalVariable ? 1 : 0;
    }
    return count;
}

class AreaCreatureVariablesTest : public AreaFixture {
protected:
    AreaCreatureVariablesTest() {
        WriteText("TRIGGER", ResourceType::IdentifierList, TriggerList);
        WriteText("ACTION", ResourceType::IdentifierList, ActionList);
        std::string errors;
        const std::unique_ptr<Script> script = CompileScriptSource(OnceSource, &errors);
        EXPECT_NE(script, nullptr) << errors;
        if (script != nullptr) {
            WriteText("ONCE", ResourceType::Script, script->SaveToText());
        }
        world.clock.running = 1;
    }

    void WriteText(std::string_view name, std::uint16_t type, std::string_view text) {
        WriteResource(name, type, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // An area of one creature with the counting script.
    std::vector<std::uint8_t> AreaOfTheCounter() {
        Creature creature;
        creature.position = {100, 200};
        creature.displayName = "Counter";
        std::memcpy(creature.scriptName, "COUNTER", 7);
        creature.SetScript(2, Script::ConstructFromName(ResourceName("ONCE")));
        std::vector<std::uint8_t> data;
        std::int32_t value = 0;
        EXPECT_TRUE(creature.BuildFileData(data, value, 0));
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        AreaActorRecord actor{};
        SetAreaName(actor.name, 32, "COUNTER");
        actor.x = 100;
        actor.y = 200;
        actor.expiry = ActorNeverExpires;
        SetAreaName(actor.creatureFile, 8, "*COUNTER");
        builder.Add(AreaSection::Actors, actor).data = data;
        return builder.Build();
    }

    // The area's creature: the object after the area's unplaced object.
    Creature* LoadedCreature(std::int16_t serial) {
        for (std::int16_t slot = 0; slot <= world.objectTable.GetHighestUsedSlot(); ++slot) {
            ObjectReadAccess access(&world.objectTable, std::int32_t{slot} << 16 | (serial + 1));
            if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
                return static_cast<Creature*>(access.Object());
            }
        }
        return nullptr;
    }

    // The area's ticks, as the world's tick gives them, with the messages
    // sent delivered as the game's loop delivers them.
    void Step(Creature& creature, int ticks) {
        const std::uint32_t before = creature.tickCounter;
        for (int tick = 0; tick < ticks; ++tick) {
            theApp->tickCounter.fetch_add(1);
            creature.area->Update();
            app.messageQueue.Pump();
        }
        EXPECT_NE(creature.tickCounter, before) << "the creature took steps in its area";
    }

    std::int32_t Times() {
        const VariableEntry* times = world.GetGlobalVariables().Find("TIMES");
        return times == nullptr ? 0 : times->value;
    }
};

TEST_F(AreaCreatureVariablesTest, AOneTimeGuardSurvivesTheAreasSaveAndTheActionDoesNotRepeat) {
    std::int16_t serial = world.objectTable.GetNextSerial();
    Area& area = LoadArea(0, AreaOfTheCounter());
    ASSERT_EQ(area.isLoaded.load(), 1);
    area.Update();  // the loaded creature takes its place in the area
    Creature* creature = LoadedCreature(serial);
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(creature->GetScript(2), nullptr);
    Step(*creature, 24);
    ASSERT_EQ(Times(), 1) << "the script counted once";
    const VariableEntry* guard = creature->GetLocalVariables().Find("COUNTED");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->value, 1);

    // Saved twice: the second save does not pile up the variable's effects.
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    EXPECT_EQ(EffectCount(*creature), 1u);

    serial = world.objectTable.GetNextSerial();
    Area& again = LoadArea(1, saved, "AR0101");
    ASSERT_EQ(again.isLoaded.load(), 1);
    again.Update();
    Creature* loaded = LoadedCreature(serial);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, creature);
    Step(*loaded, 24);
    EXPECT_EQ(Times(), 1) << "the loaded creature kept its guard and did not count again";
    const VariableEntry* kept = loaded->GetLocalVariables().Find("COUNTED");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value, 1);
}

TEST_F(AreaCreatureVariablesTest, TheCreatureDataCarriesItsVariablesAndRefusesBrokenEffectBlocks) {
    Creature creature;
    VariableEntry entry;
    entry.SetName("MOOD");
    entry.value = 7;
    ASSERT_TRUE(creature.GetLocalVariables().Set(entry));
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    ASSERT_TRUE(creature.BuildFileData(data, value, 0));
    ASSERT_EQ(data.size(), CreatureDataSize + EffectBody::ByteCount);

    Creature copy;
    ASSERT_TRUE(copy.LoadFromData(data.data(), data.size()));
    ASSERT_EQ(EffectCount(copy), 1u);
    EXPECT_EQ(copy.GetTimedEffects().GetEffects().front()->GetOpcode(), EffectOpcode::SetLocalVariable);

    // A block that is not whole effect bodies is refused, with nothing changed.
    for (const std::size_t cut : {std::size_t{1}, EffectBody::ByteCount - 1}) {
        SCOPED_TRACE(cut);
        std::vector<std::uint8_t> broken(data.begin(), data.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(Creature::CheckData(broken.data(), broken.size()), nullptr);
        EXPECT_FALSE(copy.LoadFromData(broken.data(), broken.size()));
        EXPECT_EQ(EffectCount(copy), 1u);
    }
    // So is one past the bound of saved effects.
    std::vector<std::uint8_t> huge(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(CreatureDataSize));
    huge.resize(CreatureDataSize + (CreatureSavedEffectLimit + 1) * EffectBody::ByteCount);
    EXPECT_NE(Creature::CheckData(huge.data(), huge.size()), nullptr);
}

}  // namespace
}  // namespace wf::test
