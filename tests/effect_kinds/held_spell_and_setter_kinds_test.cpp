// The kinds of opcodes 256 to 272 (but 263): held spells and their firing
// by name, the party slot screen, the power-level block counts, the field
// setters, the global variable, the cure by name, the immunity by param1
// and the view shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "authoring/search_bitmap_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "engine/resource_types.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "resource_kinds_fixture.h"
#include "resources/variable_table.h"
#include "screens/numbered_screens.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;
namespace L = EffectKindConstants::LateKinds;
// Timing for effects that have to outlast one application: the setter rows run with it and expect
// finished to stay 0.
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// The shakes and variable messages sent while it lives.
class KindMessages : public MessageSendObserver {
public:
    // Takes the place of the queue's present observer and remembers it. Observers nest this way,
    // so they have to be destroyed in the reverse order of their making, and before the queue
    // itself.
    explicit KindMessages(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~KindMessages() override { queue_.SetSendObserver(previous_); }
    // A copy would put the previous observer back when it died, cutting off the first object while
    // that one is still meant to record.
    KindMessages(const KindMessages&) = delete;
    KindMessages& operator=(const KindMessages&) = delete;

    // Runs at the moment of sending. The fields are copied out into plain records, so a test can
    // read them after the message object is gone; a message of another type fails both casts and
    // is merely passed on.
    void OnSend(const GameMessage& message, bool localOnly) override {
        if (const auto* shake = dynamic_cast<const ShakeViewMessage*>(&message)) {
            shakes.push_back({shake->value, shake->x, shake->y, shake->flag});
        }
        if (const auto* variable = dynamic_cast<const SetVariableMessage*>(&message)) {
            variables.push_back({variable->scope, variable->variableName, variable->value, variable->mode});
        }
        // The observer that was there before still gets the message, so a recorder set up earlier
        // keeps working. It is null when the queue had none.
        if (previous_ != nullptr) {
            previous_->OnSend(message, localOnly);
        }
    }
    struct Variable {
        std::string scope;
        std::string name;
        std::int32_t value;
        std::uint8_t mode;
    };
    struct Shake {
        std::uint16_t value;
        std::uint8_t x;
        std::uint8_t y;
        std::uint8_t flag;
    };
    std::vector<Shake> shakes;
    std::vector<Variable> variables;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

// One direct application of a setter opcode: what goes in, which field is read back and what it
// must hold.
struct SetterRow {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    // The current field before the pass (set after the rebuild).
    std::int64_t before;
    // Picks the block the result is read from: additiveStats when true, currentStats when false.
    // The value before is written to currentStats in both cases.
    bool bonus;
    std::uint16_t offset;
    std::int64_t after;
    // Assertions the application must raise: 1 in the rows whose param2 is no mode of that opcode,
    // 0 in the others.
    int assertions;
};

class SetterKinds : public StatKindsTest, public ::testing::WithParamInterface<SetterRow> {};

TEST_P(SetterKinds, OneApplication) {
    const SetterRow& row = GetParam();
    // Apply is called with no pass around it, so nothing rebuilds the block and this value is what
    // the kind finds as the current one.
    WriteDerivedField(target_->currentStats, row.offset, row.before);
    std::unique_ptr<Effect> effect =
        EffectBodyBuilder(row.opcode).Param1(row.param1).Param2(row.param2).Timing(T2).Make();
    AssertionWatch watch;
    effect->Apply(*target_);
    EXPECT_EQ(watch.Count(), row.assertions);
    // Opcode 265 works in 16 bits: 0x10004 arrives as 4, and 50 percent of 7 is 3.5, kept as 3.
    // Opcode 264 keeps the whole value, so -70000, which 16 bits cannot hold, comes back
    // unchanged.
    EXPECT_EQ(ReadDerivedField(row.bonus ? target_->additiveStats : target_->currentStats, row.offset),
              row.after);
    EXPECT_EQ(effect->finished, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SetterKinds, ::testing::Values(
    SetterRow{"Kind264AddsWhole", 264, 0x12345, 0, 0, true, 470, 0x12345, 0},
    SetterRow{"Kind264SetsWhole", 264, -70000, 1, 3, false, 470, -70000, 0},
    SetterRow{"Kind264PercentChangesNothing", 264, 50, 2, 9, false, 470, 9, 0},
    SetterRow{"Kind264BadMode", 264, 50, 3, 9, false, 470, 9, 1},
    SetterRow{"Kind265AddsLow16", 265, 0x10004, 0, 0, true, 140, 4, 0},
    SetterRow{"Kind265Sets", 265, 0x10004, 1, 0, false, 140, 4, 0},
    SetterRow{"Kind265PercentOfTheCurrent", 265, 50, 2, 7, false, 140, 3, 0},
    SetterRow{"Kind265BadMode", 265, 50, 5, 7, false, 140, 7, 1},
    SetterRow{"Kind271Flag", 271, 0, 0, 0, false, 474, 1, 0}
), [](const ::testing::TestParamInfo<SetterRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, PowerBlockCountsByPower) {
    struct Case {
        std::int32_t count;
        std::uint32_t power;
        bool finished;
        bool blocks;
    };
    // A count of 0 or below ends the effect with no block made. Power 10 gives no block either,
    // yet the effect is not finished, so the two outcomes are checked apart.
    for (const Case c : {Case{2, 3, false, true}, Case{0, 3, true, false}, Case{-1, 3, true, false},
                         Case{2, 10, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.power);
        // Without a pass nobody clears the block between cases. The charge left by the first case
        // would otherwise make the second, which expects none, find one.
        target_->currentStats.Reset();
        target_->portraitIcons.clear();
        std::unique_ptr<Effect> block = EffectBodyBuilder(259).Param1(c.count).Param2(c.power).Make();
        block->Apply(*target_);
        EXPECT_EQ(block->finished, c.finished ? 1 : 0);
        // The whole array is searched and not just the entry of this power, so a charge put at a
        // wrong index also shows up in the cases that expect none.
        const bool any = std::any_of(target_->currentStats.levelChargesC.begin(),
                                     target_->currentStats.levelChargesC.end(),
                                     [](const PowerLevelCharge& charge) { return charge.active != 0; });
        EXPECT_EQ(any, c.blocks);
        // The power is the index itself: power 3 fills entry 3 with the count of 2. The entry is
        // read just for cases that expect a block, so 10 is not used as an index.
        if (c.blocks) {
            EXPECT_EQ(target_->currentStats.levelChargesC[c.power].remaining, c.count);
        }
        // The list must be exactly this one icon when a block was made. In the other cases it must
        // be anything else, such as the empty list left by the clear above.
        EXPECT_EQ(target_->portraitIcons == std::vector<std::int32_t>{L::PowerBlockIcon}, c.blocks);
    }
}

TEST_F(StatKindsTest, HeldSpellsAreFiredByNameAndConsumed) {
    struct Case {
        std::uint32_t sourceKind;
        std::uint8_t allegiance;
        // Expected value of the named entry. 0 stands for no entry at all, which is how the lookup
        // below turns a null result into a number.
        std::int32_t nameValue;
    };
    // Source kind 1 makes a named entry whose value depends on the allegiance: a text id for 2,
    // but -1 for 200. Source kind 2 makes none.
    for (const Case c : {Case{1, 2, C::TextId::SpellNameBlocked}, Case{1, 200, -1}, Case{2, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.sourceKind << " " << int{c.allegiance});
        target_->GetTimedEffects().DeleteAll();
        target_->portraitIcons.clear();
        target_->identity.allegiance = c.allegiance;
        Give(EffectBodyBuilder(256)
                 .Resource("SPELLA")
                 .Resource2("SPELLB")
                 .SourceKind(c.sourceKind)
                 .SourceName("SPHOLD")
                 .Word(B::KindValues, 1)
                 .Timing(T2)
                 .Make());
        // The second pass builds the lists again from the same effect. There must still be one
        // entry and one icon afterwards, not two.
        RunEffectPass(*target_);
        RunEffectPass(*target_);
        const auto entries = target_->currentStats.triggeredEffectsB.GetEntries();
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries[0]->spell1, ResourceName("SPELLA"));
        EXPECT_EQ(entries[0]->spell2, ResourceName("SPELLB"));
        EXPECT_TRUE(entries[0]->IsOneShot());
        EXPECT_EQ(entries[0]->GetName(), ResourceName("SPHOLD"));
        EXPECT_EQ(target_->portraitIcons, std::vector<std::int32_t>{L::HeldSpellIcon});
        const NamedEntry* block = target_->currentStats.namedEntriesA.FindByName(MakeEightByteName("SPHOLD"));
        EXPECT_EQ(block != nullptr ? block->value : 0, c.nameValue);
    }
    // Fired by another name: nothing happens; by its name at a point: the
    // one-shot entry's effect leaves the creature (the entries fired are the
    // ones the passes built, nothing copied by hand).
    AssertionWatch quiet;
    // The held effect of the loop's last case is still on the creature, since the loop deletes at
    // the start of a round and not at its end.
    std::unique_ptr<Effect> other = EffectBodyBuilder(262).Resource("SPOTHER").TargetPoint({50, 60}).Make();
    other->Apply(*target_);
    // The firing effect ends even when no entry has its name, so finished says nothing about
    // success. The count of 256 effects does.
    EXPECT_EQ(other->finished, 1);
    EXPECT_EQ(CountEffects(*target_, 256), 1U);
    EffectBodyBuilder(262).Resource("SPHOLD").TargetPoint({50, 60}).Make()->Apply(*target_);
    EXPECT_EQ(CountEffects(*target_, 256), 0U);
}

TEST_F(StatKindsTest, FiringAtAnOwnerThatCannotBeReadFiresNothing) {
    Give(EffectBodyBuilder(256)
             .Resource("SPELLA")
             .SourceKind(1)
             .SourceName("SPHOLD")
             .Word(B::KindValues, 1)
             .Timing(T2)
             .Make());
    // The pass turns the held effect into an entry that can be fired. Without it the first firing
    // would find nothing, and the count below would hold for the wrong reason.
    RunEffectPass(*target_);
    std::unique_ptr<Effect> fire = EffectBodyBuilder(258).Resource("SPHOLD").Make();
    // An id that belongs to no creature of this test, so the lookup of the owner has to fail.
    fire->ownerId = 0x7FFF0001;
    AssertionWatch quiet;
    fire->Apply(*target_);
    EXPECT_EQ(fire->finished, 1);
    EXPECT_EQ(CountEffects(*target_, 256), 1U);
    // The owner it can read: the held entry goes.
    std::unique_ptr<Effect> atSource = EffectBodyBuilder(258).Resource("SPHOLD").Make();
    // The same name and the same held entry, with just the owner changed. This shows that the
    // unreadable owner stopped the first firing, not the name.
    atSource->ownerId = source_->id;
    atSource->Apply(*target_);
    EXPECT_EQ(CountEffects(*target_, 256), 0U);
}

TEST_F(StatKindsTest, PartySlotScreenInModeTwo) {
    // The application owns the screen from here on. The getter below must return the object from
    // this very slot, and the cast proves that it does.
    app_.App().furtherScreens[PartySlotScreen::ObjectSlot] = std::make_unique<PartySlotScreen>(&app_.App());
    auto* screen = dynamic_cast<PartySlotScreen*>(app_.App().GetScreenObject15());
    ASSERT_NE(screen, nullptr);
    AssertionWatch quiet;
    // Opened once with zeros beforehand, so the 7 and the 3 read later must have been written by
    // the effect.
    screen->OpenForEffect(0, 0, 0, "");
    // Counted after this first opening, so that its own warnings, if it gives some, are not
    // charged to the effect.
    const int warnings = GetWarningCount();
    std::unique_ptr<Effect> open = EffectBodyBuilder(257).Param1(0x107).Param2(0x50003).Make();
    open->Apply(*target_);
    // Outside the party nothing is selected (a slot of -1 would warn).
    EXPECT_EQ(GetWarningCount(), warnings);
    EXPECT_EQ(open->finished, 1);
    // The first value is the low byte of param1: 0x107 gives 7. The second drops the upper half of
    // param2: 0x50003 gives 3.
    EXPECT_EQ(screen->effectFirstValue, 7);
    EXPECT_EQ(screen->effectSecondValue, 3);
    EXPECT_EQ(screen->mode, L::PartySlotScreenMode);
    EXPECT_EQ(screen->title, std::string(C::PartySlotTitle));
}

TEST_F(StatKindsTest, GlobalVariableNamedFromTheThreeNames) {
    // Has to be in place before the first effect is applied, because both messages are counted
    // further down.
    KindMessages messages(app_.App().messageQueue);
    const auto set = [&](std::int32_t value, std::uint32_t mode) {
        // The third name is written as two words with the lowest byte first: 0x54535251 is the
        // text QRST and 0x58575655 is UVWX. Together with the two resources this spells A to X.
        std::unique_ptr<Effect> effect = EffectBodyBuilder(268)
                                             .Param1(value)
                                             .Param2(mode)
                                             .Resource("ABCDEFGH")
                                             .Resource2("IJKLMNOP")
                                             .Word(B::Resource3, 0x54535251)
                                             .Word(B::Resource3 + 4, 0x58575655)
                                             .Make();
        effect->Apply(*target_);
        EXPECT_EQ(effect->finished, 1);
    };
    set(5, 1);
    // Prefix and three whole names pass the 32 characters a name holds: the
    // name is cut before it is looked up and stored, so the second effect
    // finds the variable the first made.
    const std::string name = (std::string(L::GlobalVariablePrefix) + "ABCDEFGHIJKLMNOPQRSTUVWX")
                                 .substr(0, VariableEntry::NameLength);
    // Read before the second effect runs, so the 5 is the work of the first one alone.
    const VariableEntry* stored = GetWorld().GetGlobalVariables().Find(name);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->value, 5);
    set(3, 0x101);
    // Param2 of 1 sends mode 0, while 0x101 sends the adding mode, so the bit above the low byte
    // makes the choice. The message carries the amount 3 and not the sum of 8; the addition is
    // left to whoever handles it.
    ASSERT_EQ(messages.variables.size(), 2U);
    EXPECT_EQ(messages.variables[0].name, name);
    EXPECT_EQ(messages.variables[0].scope, std::string(GlobalScopeWord));
    EXPECT_EQ(messages.variables[0].mode, 0);
    EXPECT_EQ(messages.variables[1].name, name);
    EXPECT_EQ(messages.variables[1].value, 3);
    EXPECT_EQ(messages.variables[1].mode, SetVariableMessage::AddMode);
}

TEST_F(StatKindsTest, CureByNameTakesOnlyThatName) {
    Give(EffectBodyBuilder(206).Resource("SPWI101").Param2(3).Timing(T2).Make());
    Give(EffectBodyBuilder(206).Resource("SPWI102").Timing(T2).Make());
    // Put straight into the equipped list, while Give fills the timed one, so both lists hold an
    // effect with the name to be cured.
    target_->GetEquippedEffects().AddTail(EffectBodyBuilder(206).Resource("SPWI101").Timing(T2).Make());
    std::unique_ptr<Effect> cure = EffectBodyBuilder(269).Resource("SPWI101").Make();
    cure->Apply(*target_);
    EXPECT_EQ(cure->finished, 1);
    // The count alone would not tell which effect survived; the name read from the front of the
    // timed list does.
    EXPECT_EQ(CountEffects(*target_, 206), 1U);
    EXPECT_EQ(target_->GetTimedEffects().GetEffects().front()->body.ReadName(B::Resource),
              ResourceName("SPWI102"));
}

TEST_F(StatKindsTest, ImmunityByParam1IsKeptAcrossPasses) {
    Give(EffectBodyBuilder(270).Param1(77).Timing(T2).Make());
    RunEffectPass(*target_);
    // The address is kept to compare objects and not just contents. An entry made anew with equal
    // fields would not pass.
    const Effect* entry = target_->currentStats.blockedEffectsA.GetEffects().front().get();
    RunEffectPass(*target_);
    // Checked with ASSERT because front() on an empty list may not be read.
    ASSERT_EQ(target_->currentStats.blockedEffectsA.GetCount(), 1U);
    EXPECT_EQ(target_->currentStats.blockedEffectsA.GetEffects().front().get(), entry);
    // The entry is not of opcode 270 itself. It has the opcode to be refused, plus the mark that
    // param1 must match too, so other effects of that opcode with a param1 besides 77 do not fit
    // it.
    EXPECT_EQ(entry->GetOpcode(), L::Param1RefusedOpcode);
    EXPECT_EQ(entry->matchByOpcodeAndParam1, 1);
    EXPECT_EQ(Param1Of(*entry), 77);
}

TEST_F(StatKindsTest, ViewShakeOfTheRemainingTime) {
    KindMessages messages(app_.App().messageQueue);
    for (const auto& [param2, second] : {std::pair<std::uint32_t, std::int8_t>{1, -5}, {0, 5}}) {
        // The duration is an end time on the game clock, not a length. The kind must subtract the
        // present time to get the 30 that the message carries.
        std::unique_ptr<Effect> shake =
            EffectBodyBuilder(272).Param1(0x105).Param2(param2).Duration(GetWorld().clock.time + 30).Make();
        shake->Apply(*target_);
        EXPECT_EQ(shake->finished, 1);
    }
    ASSERT_EQ(messages.shakes.size(), 2U);
    EXPECT_EQ(messages.shakes[0].value, 30);
    // The message holds unsigned bytes, so -5 travels as 251 and needs the cast to be read as a
    // negative number. Param1 0x105 gives 5 by its low byte, and param2 of 1 turns the sign of the
    // second one.
    EXPECT_EQ(static_cast<std::int8_t>(messages.shakes[0].x), 5);
    EXPECT_EQ(static_cast<std::int8_t>(messages.shakes[0].y), -5);
    EXPECT_EQ(static_cast<std::int8_t>(messages.shakes[1].y), 5);
    EXPECT_EQ(messages.shakes[0].flag, 1);
}

// ---- 267: the jump next to an enemy in view.
class JumpToEnemyTest : public ResourceKindsTest {
protected:
    // The order matters: the bitmap is written, the index refreshed so the name can be found, and
    // the map loaded, all before a creature enters the area.
    JumpToEnemyTest() {
        // An open map: every enemy in range is in view.
        SearchArt art;
        art.rows.assign(40, std::string(40, '.'));
        folder_.Write("OPENSR", ResourceType::SearchMap, BuildSearchBitmap(art));
        Refresh();
        area_->searchMap.Load(area_, "OPENSR");
        target_->identity.allegiance = 2;
        Enter(*target_);
    }
    // Runs before the base fixture is torn down, so the area is still there to be unloaded.
    ~JumpToEnemyTest() override { area_->searchMap.Unload(); }
    // Puts the creature into the area's sorted list.
    void Enter(Creature& creature) {
        // Copied first, so AddToArea gets a point that does not change while the creature's own
        // position may be written.
        const platform::Point point = creature.position;
        creature.area = nullptr;
        creature.AddToArea(area_, &point, 0, SortedListKind);
        // Follows the add, so that the lists are up to date before a jump looks for enemies.
        area_->UpdateObjectLists();
    }
    Creature* Enemy(platform::Point point) {
        Creature* enemy = Place(point);
        // 255 against the jumper's 2 is what makes the two enemies. It is set before the creature
        // enters the area's lists.
        enemy->identity.allegiance = 255;
        Enter(*enemy);
        return enemy;
    }
    std::unique_ptr<Effect> Jump() const { return EffectBodyBuilder(267).TargetPoint({7, 8}).Make(); }
};

TEST_F(JumpToEnemyTest, NoEnemyOrADeadJumperStaysPut) {
    const platform::Point start = target_->position;
    std::unique_ptr<Effect> alone = Jump();
    alone->Apply(*target_);
    EXPECT_EQ(alone->finished, 1);
    EXPECT_EQ(target_->position, start);
    Enemy({130, 110});
    // An enemy now stands in the area, so the lack of one can no longer explain why the jumper
    // stays; the dead state has to.
    target_->baseStateFlags = C::StateBit::DeadLike;
    std::unique_ptr<Effect> dead = Jump();
    dead->Apply(*target_);
    EXPECT_EQ(dead->finished, 1);
    EXPECT_EQ(target_->position, start);
}

}  // namespace
}  // namespace wf::test
