// The variable and money actions: the scope rule (global, the creature's
// own, the actor's area, another loaded area, an area that is not loaded),
// the value each action stores and the value the peers are told, and the
// money moved between the purse and the acting creature.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "action_fixture.h"
#include "actions/variable_scope.h"
#include "area_objects/door.h"
#include "creatures/creature.h"
#include "resources/variable_table.h"

namespace wf::test {
namespace {

// The table in which a case expects its variable; None means that nothing is stored.
enum class Table : std::uint8_t { Global, Own, ActorArea, OtherArea, None };

class VariableActionTest : public ActionTest {
protected:
    void SetUp() override {
        // Both areas are loaded and the actors stand in the first. AR0900 in the cases is never
        // made, which gives the area that is not loaded.
        actorArea = &MakeArea(0, "AR0100");
        otherArea = &MakeArea(1, "AR0200");
        creature = Place<Creature>(actorArea);
        // This object is no creature and so has no variables of its own, which makes it the
        // counterpart in the PERSON cases.
        plain = Place<CountingScriptable>(actorArea);
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(plain, nullptr);
    }

    VariableTable* TableOf(Table table) {
        switch (table) {
            case Table::Global:
                return &GetWorld().GetGlobalVariables();
            case Table::Own:
                return &creature->GetLocalVariables();
            case Table::ActorArea:
                return &actorArea->GetScriptVariables();
            case Table::OtherArea:
                return &otherArea->GetScriptVariables();
            case Table::None:
                break;
        }
        // None has no table, so callers must skip that case before using the pointer.
        return nullptr;
    }
    std::int32_t Global(const char* name) {
        const VariableEntry* entry = GetWorld().GetGlobalVariables().Find(name);
        // The odd default keeps a missing variable apart from one that holds 0, which the time
        // limit test needs.
        return entry != nullptr ? entry->value : -12345;
    }
    // This writes the table directly and posts nothing, so the recorded messages come only from
    // the action under test.
    void SetGlobal(const char* name, std::int32_t value) {
        VariableEntry entry;
        entry.SetName(name);
        entry.value = value;
        ASSERT_TRUE(GetWorld().GetGlobalVariables().Set(entry));
    }

    Area* actorArea = nullptr;
    Area* otherArea = nullptr;
    Creature* creature = nullptr;
    CountingScriptable* plain = nullptr;
};

struct ScopeCase {
    const char* text;
    bool byCreature;
    Table table;
    const char* postedScope;
};

TEST_F(VariableActionTest, TheScopeWordChoosesTheTableAndThePostedScope) {
    // The first six characters are the scope and the rest is the name, so "ar0200Gold" is AR0200
    // and Gold. Case does not matter for either. The posted scope is a resolved one: MYAREA goes
    // out as AR0100, which means the same to a peer without knowing the actor.
    const ScopeCase cases[] = {
        {"GLOBALGold", false, Table::Global, "GLOBAL"},    {"globalGold", true, Table::Global, "GLOBAL"},
        {"PERSONGold", true, Table::Own, "PERSON"},        {"personGold", true, Table::Own, "PERSON"},
        {"PERSONGold", false, Table::None, nullptr},       {"MYAREAGold", false, Table::ActorArea, "AR0100"},
        {"myareaGold", true, Table::ActorArea, "AR0100"},  {"AR0200Gold", true, Table::OtherArea, "AR0200"},
        {"ar0200Gold", false, Table::OtherArea, "AR0200"}, {"AR0900Gold", true, Table::None, nullptr},
    };
    std::int32_t value = 10;
    for (const ScopeCase& one : cases) {
        SCOPED_TRACE(std::string(one.text) + (one.byCreature ? " by a creature" : " by an object"));
        posted.Clear();
        ScriptableObject& actor = one.byCreature ? static_cast<ScriptableObject&>(*creature) : *plain;
        // Several cases write the same variable, so each gets a new value. GLOBAL GOLD is 11 after
        // the first and must be 12 after the second; a leftover cannot pass.
        ++value;
        EXPECT_EQ(Run(actor, TextAction(30, one.text, {}, value)), ActionStatus::Done);
        // A scope without a table is not an error: the action is still Done, but it posts nothing.
        if (one.table == Table::None) {
            EXPECT_TRUE(posted.sent.empty());
            continue;
        }
        const VariableEntry* entry = TableOf(one.table)->Find("GOLD");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->value, value);
        const auto sent = posted.OfKind(53);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].scope, one.postedScope);
        EXPECT_EQ(sent[0].name, "GOLD");
        EXPECT_EQ(sent[0].value, value);
        EXPECT_EQ(sent[0].secondValue, 0);  // mode: set
        EXPECT_EQ(sent[0].targetId, actor.id);
        EXPECT_EQ(sent[0].sourceId, actor.id);
    }
}

TEST_F(VariableActionTest, TheMessageRunAgainLeavesTheVariable) {
    ASSERT_EQ(Run(*plain, TextAction(109, "GLOBALCOUNT", {}, 4)), ActionStatus::Done);
    ASSERT_EQ(Run(*plain, TextAction(109, "GLOBALCOUNT", {}, 3)), ActionStatus::Done);
    EXPECT_EQ(Global("COUNT"), 7);
    const auto sent = posted.OfKind(53);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].value, 4);  // a new variable starts at the increment
    EXPECT_EQ(sent[1].value, 7);
    // The message carries the finished value and not the increment. Running both again sets 4 and
    // then 7; if they added, the count would end above 7.
    application.App().messageQueue.Pump();
    EXPECT_EQ(Global("COUNT"), 7);
}

TEST_F(VariableActionTest, AnEmptyNameFailsAndStoresNothing) {
    // The scope takes six characters, so "GLOBAL" leaves no name, and the shorter texts do not
    // even fill the scope.
    for (const char* text : {"GLOBAL", "GLOB", ""}) {
        SCOPED_TRACE(text);
        for (const std::int16_t opcode : {30, 109, 115, 268}) {
            EXPECT_EQ(Run(*plain, TextAction(opcode, text, {}, 5)), ActionStatus::Failed);
        }
    }
    // Opcode 244 takes scope and name as two texts, so here the name itself is empty.
    EXPECT_EQ(Run(*plain, TextAction(244, "GLOBAL", "")), ActionStatus::Failed);
    EXPECT_TRUE(posted.sent.empty());
    EXPECT_EQ(GetWorld().GetGlobalVariables().Find("GLOBAL"), nullptr);
}

TEST_F(VariableActionTest, TimeLimitsCountFromTheirClockInSaturatedTicks) {
    GetWorld().clock.time = 1000;
    GetWorld().frameClock.store(50);
    // A limit is the clock plus 15 ticks for each unit. Opcode 115 counts from the game time, 1000
    // + 2 * 15 = 1030, and 268 from the frame clock, 50 + 2 * 15 = 80.
    Run(*plain, TextAction(115, "GLOBALGAMELIMIT", {}, 2));
    Run(*plain, TextAction(268, "GLOBALREALLIMIT", {}, 2));
    Run(*plain, TextAction(115, "GLOBALFARLIMIT", {}, std::numeric_limits<std::int32_t>::max()));
    Run(*plain, TextAction(115, "GLOBALPASTLIMIT", {}, -1000));
    EXPECT_EQ(Global("GAMELIMIT"), 1030);
    EXPECT_EQ(Global("REALLIMIT"), 80);
    // The largest count times 15 is far above 32 bits, so the sum stops at the unsigned maximum.
    // The table holds it in a signed field, hence the cast before comparing.
    EXPECT_EQ(static_cast<std::uint32_t>(Global("FARLIMIT")), std::numeric_limits<std::uint32_t>::max());
    // 1000 - 15000 would be below zero and stops at 0 instead of wrapping to a time far ahead.
    EXPECT_EQ(Global("PASTLIMIT"), 0);
}

TEST_F(VariableActionTest, PointsArePackedSixteenBitsEach) {
    ASSERT_EQ(Run(*plain,
                  [] {
                      ScriptAction action = TextAction(244, "global", "Spot");
                      action.point = {3, 70000};
                      return action;
                  }()),
              ActionStatus::Done);
    // The value is a plain sum, x * 65536 + y. A y of 70000 is not cut to 16 bits: 196608 + 70000
    // = 266608, so its excess carries into the upper half.
    EXPECT_EQ(Global("SPOT"), 3 * 65536 + 70000);
    auto* target = Place<CountingScriptable>(actorArea, {640, 480});
    EXPECT_EQ(Run(*plain,
                  [&] {
                      ScriptAction action = TextAction(245, "MYAREA", "There");
                      action.firstObject.objectId = target->id;
                      return action;
                  }()),
              ActionStatus::Done);
    const VariableEntry* there = actorArea->GetScriptVariables().Find("THERE");
    ASSERT_NE(there, nullptr);
    // Opcode 245 stores the position of the object the action names, here 640 * 65536 + 480 =
    // 41943520.
    EXPECT_EQ(there->value, 640 * 65536 + 480);
    EXPECT_EQ(posted.OfKind(53).back().scope, "AR0100");
    // This action names no object, so there is no position to store and it fails.
    EXPECT_EQ(Run(*plain, TextAction(245, "GLOBAL", "NOBODY")), ActionStatus::Failed);
}

TEST_F(VariableActionTest, AddingAVariableToItselfDoublesIt) {
    SetGlobal("Twice", 21);
    // Opcode 255 takes two bare names without a scope word, and both are global. The sum is built
    // from the old value, 21 + 21.
    EXPECT_EQ(Run(*plain, TextAction(255, "Twice", "Twice")), ActionStatus::Done);
    EXPECT_EQ(Global("TWICE"), 42);
    SetGlobal("Source", 5);
    // A destination that does not exist yet counts as 0, so it ends up with the source's 5.
    EXPECT_EQ(Run(*plain, TextAction(255, "Fresh", "Source")), ActionStatus::Done);
    EXPECT_EQ(Global("FRESH"), 5);
    const auto sent = posted.OfKind(53);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].scope, "GLOBAL");
    EXPECT_EQ(sent[0].value, 42);
    EXPECT_EQ(sent[1].name, "Fresh");  // as written
    posted.Clear();
    // A missing source is different: the action fails and the destination keeps its value.
    EXPECT_EQ(Run(*plain, TextAction(255, "Fresh", "Missing")), ActionStatus::Failed);
    EXPECT_EQ(Global("FRESH"), 5);
    EXPECT_TRUE(posted.sent.empty());
}

TEST_F(VariableActionTest, NumberedPointsGoToTheTableOfTheirOpcode) {
    auto* door = Place<Door>(actorArea);
    ASSERT_NE(door, nullptr);
    const auto numbered = [](std::int16_t opcode) {
        ScriptAction action = TextAction(opcode, "camp", {}, 7);
        action.point = {120, 90};
        return action;
    };
    // A door has no variables of its own: nothing changes, nothing is posted.
    EXPECT_EQ(Run(*door, numbered(305)), ActionStatus::Done);
    EXPECT_TRUE(posted.sent.empty());
    // 305 writes to the actor's own table, 303 to the global one and 304 to the actor's area. The
    // messages are checked in this same order.
    EXPECT_EQ(Run(*creature, numbered(305)), ActionStatus::Done);
    EXPECT_EQ(Run(*plain, numbered(303)), ActionStatus::Done);
    EXPECT_EQ(Run(*plain, numbered(304)), ActionStatus::Done);
    const auto sent = posted.OfKind(101);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].scope, "PERSON");
    EXPECT_EQ(sent[1].scope, "GLOBAL");
    EXPECT_EQ(sent[2].scope, "AR0100");
    for (VariableTable* table : {&creature->GetLocalVariables(), &GetWorld().GetGlobalVariables(),
                                 &actorArea->GetScriptVariables()}) {
        // The stored name is built by the action, so it is taken from the first message. Finding
        // it in all three tables shows that the three opcodes build the same name from the same
        // text and number.
        const VariableEntry* entry = table->Find(sent[0].name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->value, 120);
        EXPECT_EQ(entry->value2, 90);
        EXPECT_EQ(entry->GetText(), "camp");
    }
}

TEST_F(VariableActionTest, OneScopeRuleServesTheMessagesAndFindVariable) {
    Run(*creature, TextAction(30, "PERSONMOOD", {}, 9));
    EXPECT_EQ(creature->FindVariable("PERSON", "MOOD")->value, 9);
    EXPECT_EQ(plain->FindVariable("PERSON", "MOOD"), nullptr);
    EXPECT_EQ(creature->FindVariable("PERSON", ""), nullptr);  // a free slot is no variable
    // The message sets through the same rule: the own-area word is the target's area.
    SetVariableMessage message("MYAREA", "WEATHER", 2, 0, creature->id, creature->id);
    message.Execute();
    // An area's own name needs no actor to resolve, hence the null. A word that names no loaded
    // area gives a null table.
    EXPECT_EQ(ResolveVariableScope("AR0100", nullptr).table->Find("WEATHER")->value, 2);
    EXPECT_EQ(ResolveVariableScope("../x", nullptr).table, nullptr);
}

// ---- Money.

class MoneyActionTest : public VariableActionTest {
protected:
    void SetCreatureMoney(std::uint32_t money) {
        // The money is held both in the record and in the active stats. Both are set, so that a
        // test can tell whether an action changed the two together.
        creature->record.money = money;
        creature->GetActiveStats().money = money;
    }
    std::int32_t PostedAmount() {
        const auto sent = posted.OfKind(31);
        // Exactly one message is expected since the last Clear, so clear the recorder between two
        // actions. A negative amount is taken from the party, a positive one given to it.
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? 0 : sent.back().value;
    }
};

TEST_F(MoneyActionTest, TakingFromThePartyMovesAtMostThePurse) {
    GetWorld().partyMoney = 100;
    SetCreatureMoney(5);
    // The party has 100, so of the 250 asked only 100 move, and the creature goes from 5 to 105.
    EXPECT_EQ(Run(*creature, ActionOf(117, 250)), ActionStatus::Done);
    EXPECT_EQ(PostedAmount(), -100);
    EXPECT_EQ(creature->record.money, 105u);
    EXPECT_EQ(creature->GetActiveStats().money, 105u);
    // A negative amount is a huge unsigned one: the whole purse.
    posted.Clear();
    EXPECT_EQ(Run(*creature, ActionOf(117, -1)), ActionStatus::Done);
    // The amount is again -100 because the action does not lower the purse itself. That is left to
    // the posted message, which has not run here.
    EXPECT_EQ(PostedAmount(), -100);
    // From an object that is not a creature the money goes to nobody.
    posted.Clear();
    EXPECT_EQ(Run(*plain, ActionOf(117, 40)), ActionStatus::Done);
    EXPECT_EQ(PostedAmount(), -40);
}

TEST_F(MoneyActionTest, ALargePurseMovesWhatTheMessageCarriesAndTheCreatureSaturates) {
    GetWorld().partyMoney = std::numeric_limits<std::uint32_t>::max();
    SetCreatureMoney(std::numeric_limits<std::uint32_t>::max() - 10);
    EXPECT_EQ(Run(*creature, ActionOf(117, -1)), ActionStatus::Done);
    // The message holds a signed 32-bit amount, so at most 2147483647 can move, even out of a
    // purse twice as large.
    EXPECT_EQ(PostedAmount(), -std::numeric_limits<std::int32_t>::max());
    // The creature is 10 short of the maximum. Adding the amount would wrap to a small sum, so it
    // stops at the maximum.
    EXPECT_EQ(creature->record.money, std::numeric_limits<std::uint32_t>::max());
}

TEST_F(MoneyActionTest, GivingToThePartyTakesAtMostTheCreaturesMoney) {
    SetCreatureMoney(30);
    EXPECT_EQ(Run(*creature, ActionOf(118, 50)), ActionStatus::Done);
    // The creature has 30 of the 50 asked, so the party is given 30 and the creature ends at 0.
    EXPECT_EQ(PostedAmount(), 30);
    EXPECT_EQ(creature->record.money, 0u);
    EXPECT_EQ(creature->GetActiveStats().money, 0u);
    posted.Clear();
    EXPECT_EQ(Run(*plain, ActionOf(118, 50)), ActionStatus::Done);
    // This actor holds no money that could limit the gift, so the full 50 goes out.
    EXPECT_EQ(PostedAmount(), 50);
    // 171 never touches the actor's money.
    SetCreatureMoney(30);
    posted.Clear();
    EXPECT_EQ(Run(*creature, ActionOf(171, 50)), ActionStatus::Done);
    EXPECT_EQ(PostedAmount(), 50);
    EXPECT_EQ(creature->record.money, 30u);
}

TEST_F(MoneyActionTest, VariableMoneyReadsTheScopeWordsOfItsOwn) {
    SetGlobal("REWARD", 25);
    VariableEntry own;
    own.SetName("REWARD");
    own.value = 12;
    creature->GetLocalVariables().Set(own);
    struct Case {
        const char* word;
        ScriptableObject* actor;
        std::int32_t amount;
    };
    // The creature starts with more than any amount below, so no case is cut short by an empty
    // purse.
    SetCreatureMoney(1000);
    // "party" reads the global table, like GLOBAL. A scope without a table gives 0, and the
    // message is still posted with that amount.
    const Case cases[] = {
        {"GLOBAL", plain, 25}, {"party", plain, 25}, {"PERSON", creature, 12},
        {"PERSON", plain, 0},  {"AR0900", plain, 0}, {"GLOBAL", creature, 25},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.word);
        posted.Clear();
        EXPECT_EQ(Run(*one.actor, TextAction(141, "reward", one.word)), ActionStatus::Done);
        EXPECT_EQ(PostedAmount(), one.amount);
    }
    // Only the two cases run by the creature cost it anything, 12 and 25, which leaves 963.
    EXPECT_EQ(creature->record.money, 1000u - 12 - 25);
}

TEST_F(MoneyActionTest, ANegativeVariableGivesAllOrTakesFromTheParty) {
    SetGlobal("DEBT", -40);
    SetCreatureMoney(70);
    EXPECT_EQ(Run(*creature, TextAction(141, "DEBT", "GLOBAL")), ActionStatus::Done);
    // A value of -40 does not act as a payment of 40: the creature gives all of its 70.
    EXPECT_EQ(PostedAmount(), 70);
    EXPECT_EQ(creature->record.money, 0u);
    posted.Clear();
    EXPECT_EQ(Run(*plain, TextAction(141, "DEBT", "GLOBAL")), ActionStatus::Done);
    // Without a creature to pay, the negative value goes out unchanged and the party loses 40.
    EXPECT_EQ(PostedAmount(), -40);
}

}  // namespace
}  // namespace wf::test
