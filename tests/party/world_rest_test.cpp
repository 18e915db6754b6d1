/*
 * Rests small parties in a test world and checks when a rest is allowed, how long it lasts and
 * what it sends. The fixture builds two areas, and each test puts wounded members in them, sets
 * the world's options and calls CanRest, RestPass or BeginRest. The results are read from three
 * places: the game clock, the members' hit points and the messages that the recorder caught. A
 * hook on the recorder collects the amounts of the heal effects, so a test must add its members
 * and set its options before it starts the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/resource_types.h"
#include "messages/action_effect_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"
#include "party_world_test_support.h"
#include "resources/resource_factory.h"
#include "scripts/script.h"
#include "authoring/item_spell_writer.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

// Message kinds by which the tests count and filter what the recorder caught.
constexpr std::uint8_t AddActionKind = 0;
constexpr std::uint8_t AddEffectKind = 1;
constexpr std::uint8_t QueueActionsKind = 28;
constexpr std::uint8_t SendTriggerKind = 52;
// The bit of areaTypeFlags that both fixture areas carry. Flags of 0x40 lack it, and the unforced
// rest there is refused with text 16499.
constexpr std::uint16_t RestAllowedFlag = 0x1;

class RestTest : public PartyWorldTest {
protected:
    RestTest() {
        first = &AddArea(0, "AREA0001", RestAllowedFlag);
        second = &AddArea(1, "AREA0002", RestAllowedFlag);
        // The hook picks out heals by their message type, so healAmounts holds one entry for each
        // effect message, in the order sent. Tests that expect {2, 2} rely on that order and
        // count.
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* heal = dynamic_cast<const AddEffectMessage*>(&message); heal != nullptr) {
                healAmounts.push_back(static_cast<std::int32_t>(
                    heal->effect->body.Read<std::uint32_t>(EffectBodyField::Param1)));
            }
        };
    }
    // The host test sets both flags on App(), so they are cleared here; otherwise a later test on
    // the same App would rest as a session host and expect other heal amounts.
    ~RestTest() override {
        App().isMultiplayer.store(0);
        App().isHost.store(0);
    }

    // The world owns the area through its slot, so the returned reference holds until that slot is
    // filled again. The slot number is also the area's own id.
    Area& AddArea(std::size_t slot, const char* name, std::uint16_t flags) {
        GetWorld().areas[slot] = std::make_unique<Area>(static_cast<std::uint8_t>(slot));
        Area& area = *GetWorld().areas[slot];
        area.world = &GetWorld();
        area.name = ResourceName(name);
        area.header.areaTypeFlags = flags;
        return area;
    }
    // A party member standing in the area at the point, wounded by the
    // deficit (of 20 hit points).
    std::int32_t AddMember(Area* area, platform::Point point, std::int16_t deficit = 5) {
        // One call adds one member, so a test calls AddMember again for a second one, and the ids
        // come back in party order.
        const std::int32_t id = MakeParty(1).front();
        Creature& member = Member(id);
        // The area pointer is set directly, without listing the creature in the area, and it may
        // be null for a member who stands nowhere.
        member.area = area;
        member.position = point;
        // The maximum is written to both the record and the active stats so that the two agree.
        // With the default deficit the member has 20 - 5 = 15 hit points; a deficit of 20000 gives
        // -19980, which still fits in 16 bits.
        member.record.maxHitPoints = 20;
        member.GetActiveStats().maxHitPoints = 20;
        member.hitPoints = static_cast<std::int16_t>(20 - deficit);
        return id;
    }
    void UseCurrentArea(std::uint8_t slot) { GetWorld().currentAreaSlot.store(slot); }

    Area* first = nullptr;
    Area* second = nullptr;
    std::vector<std::int32_t> healAmounts;
};

// One arrangement of party and area, with the force argument and the answer and text number that
// CanRest must give for it.
struct CanRestCase {
    const char* what;
    std::function<void(RestTest&)> arrange;
    std::uint8_t force;
    int answer;
    std::int32_t text;
};

// The using declarations make protected fixture members public, because the lambdas of the table
// are not members of the class and could not reach them otherwise.
class CanRestTest : public RestTest, public ::testing::WithParamInterface<CanRestCase> {
public:
    // The test bodies' access for the table's arrangements.
    using RestTest::AddMember;
    using RestTest::first;
    using RestTest::GetWorld;
    using RestTest::Member;
    using RestTest::second;
};

TEST_P(CanRestTest, AnswersWhyNot) {
    GetParam().arrange(*this);
    // The text starts at -1, which no case expects, so a path that returned without setting it
    // would fail.
    std::int32_t text = -1;
    EXPECT_EQ(GetWorld().CanRest(text, GetParam().force), GetParam().answer);
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanRestTest,
    ::testing::Values(CanRestCase{"together",
                                  [](RestTest& t) {
                                      // The table's function type names the base fixture, as
                                      // CanRestTest is declared after it. The cast down holds
                                      // because AnswersWhyNot hands over a CanRestTest.
                                      auto& c = static_cast<CanRestTest&>(t);
                                      c.AddMember(c.first, {100, 100});
                                      c.AddMember(c.first, {150, 90});
                                  },
                                  0, 1, 15358},
                      CanRestCase{"one member in another area",
                                  [](RestTest& t) {
                                      auto& c = static_cast<CanRestTest&>(t);
                                      c.AddMember(c.first, {100, 100});
                                      c.AddMember(c.second, {100, 100});
                                  },
                                  0, 0, 16457},
                      CanRestCase{"one member far away",
                                  [](RestTest& t) {
                                      auto& c = static_cast<CanRestTest&>(t);
                                      c.AddMember(c.first, {100, 100});
                                      // 4900 pixels from the first member gives the same refusal
                                      // as standing in another area, while the 50 by 10 pixels of
                                      // the first case are near enough.
                                      c.AddMember(c.first, {5000, 100});
                                  },
                                  0, 0, 16457},
                      CanRestCase{"nobody in an area",
                                  [](RestTest& t) {
                                      static_cast<CanRestTest&>(t).AddMember(nullptr, {0, 0});
                                  },
                                  0, 0, 10309},
                      CanRestCase{
                          "a dead member elsewhere does not count",
                          [](RestTest& t) {
                              auto& c = static_cast<CanRestTest&>(t);
                              c.AddMember(c.first, {100, 100});
                              // The living member alone decides: without the dead flag this would
                              // be the refused case of two areas.
                              c.Member(c.AddMember(c.second, {0, 0})).baseStateFlags |= CreatureStateDead;
                          },
                          0, 1, 15358},
                      CanRestCase{"an area without rest flags",
                                  [](RestTest& t) {
                                      auto& c = static_cast<CanRestTest&>(t);
                                      c.first->header.areaTypeFlags = 0x40;
                                      c.AddMember(c.first, {100, 100});
                                  },
                                  0, 0, 16499},
                      CanRestCase{"forced",
                                  [](RestTest& t) {
                                      auto& c = static_cast<CanRestTest&>(t);
                                      // With no flags at all the area would not allow a rest, but
                                      // force set to 1 passes over that check and gives the normal
                                      // text.
                                      c.first->header.areaTypeFlags = 0;
                                      c.AddMember(c.first, {100, 100});
                                  },
                                  1, 1, 15358},
                      CanRestCase{"saving refused",
                                  [](RestTest& t) {
                                      auto& c = static_cast<CanRestTest&>(t);
                                      c.AddMember(c.first, {100, 100});
                                      // The party and area are fit for a rest here, so the refusal
                                      // comes from this flag alone. It shares its text with the
                                      // case of nobody in an area.
                                      c.GetWorld().gameOverActive = 1;
                                  },
                                  0, 0, 10309}));

// The money ends this rest, not the healing. A deficit of 15 at 2 points a period would take eight
// periods, but 150 less the price of 100 leaves 50, too little for a second one.
TEST_F(RestTest, APaidRestTheMoneyEndsStopsAfterOnePeriod) {
    AddMember(first, {100, 100}, 15);
    AddMember(first, {120, 100}, 15);
    UseCurrentArea(0);
    GetWorld().restUntilHealedOption = 1;
    GetWorld().partyMoney = 150;
    const std::uint32_t start = GetWorld().clock.time;
    RestValues paid;
    paid.hitPoints = 2;
    paid.paid = true;
    paid.price = 100;
    EXPECT_EQ(GetWorld().RestPass(paid), 1);
    EXPECT_EQ(GetWorld().partyMoney, 50u);
    EXPECT_EQ(GetWorld().clock.time - start, World::RestPeriodTicks);
    // One heal and one rest action go to each of the two members, and the price is taken once for
    // the party.
    EXPECT_EQ(healAmounts, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(recorder.CountKind(AddActionKind), 2u);
}

struct PeriodCase {
    const char* what;
    std::int32_t hitPoints;
    std::int16_t deficit;
    std::uint32_t periods;
};

class RestPeriodsTest : public RestTest, public ::testing::WithParamInterface<PeriodCase> {};

// The periods are not sent one by one: a member gets a single heal with the sum. A deficit of 11
// at 4 a period takes three periods, since 8 is too little, and the heal is 4 x 3 = 12. An amount
// of 0 or -5 still sends a heal, of 0.
TEST_P(RestPeriodsTest, EndWhenHealedWhenNothingHealsAndAtTheBound) {
    const PeriodCase& c = GetParam();
    AddMember(first, {100, 100}, c.deficit);
    GetWorld().restUntilHealedOption = 1;
    GetWorld().restActionFlag = 1;  // a scripted rest: no encounter
    const std::uint32_t start = GetWorld().clock.time;
    RestValues open;
    open.hitPoints = c.hitPoints;
    EXPECT_EQ(GetWorld().RestPass(open), 1);
    EXPECT_EQ(GetWorld().clock.time - start, c.periods * World::RestPeriodTicks);
    // This must stop the test when it fails, because the next line reads the first element.
    ASSERT_EQ(healAmounts.size(), 1u);
    EXPECT_EQ(healAmounts[0], std::max(c.hitPoints, 0) * static_cast<std::int32_t>(c.periods));
}

INSTANTIATE_TEST_SUITE_P(Cases, RestPeriodsTest,
                         ::testing::Values(PeriodCase{"healed after three periods", 4, 11, 3},
                                           // With nothing healed a period is the last (it never
                                           // ended before).
                                           PeriodCase{"nothing heals", 0, 10, 1},
                                           PeriodCase{"a negative amount heals nothing", -5, 10, 1},
                                           PeriodCase{"never healed", 1, 20000, World::MaxRestPeriods}));

TEST_F(RestTest, AnEncounterPassesTheTimeUpToItAndSendsNoHeals) {
    const std::int32_t member = AddMember(first, {100, 100});
    UseCurrentArea(0);
    // Never by day, every hour by night (of a creature that cannot be had):
    // the rest begins three hours before nightfall.
    std::uint8_t* block = first->restEncounters.bytes;
    const std::uint16_t one = 1;
    const std::uint16_t never = 0;
    const std::uint16_t always = 100;
    // Six characters are copied without a terminator; the bytes after them stay as the area was
    // built.
    std::memcpy(block + 0x48, "NOSUCH", 6);
    std::memcpy(block + 0x98, &one, 2);
    std::memcpy(block + 0xA4, &one, 2);
    std::memcpy(block + 0xA6, &one, 2);
    std::memcpy(block + 0xA8, &never, 2);
    std::memcpy(block + 0xAA, &always, 2);
    const std::uint32_t start = GameClock::NightTick - 3 * GameClock::TicksPerHour;
    GetWorld().clock.time = start;
    RestValues open;
    open.hitPoints = 3;
    EXPECT_EQ(GetWorld().RestPass(open), 1);
    const std::uint32_t rested = GetWorld().clock.time - start;
    // The first three hours are by day, where the chance is 0, so the encounter must fall within
    // the first hour of night: at least three hours rested and less than four.
    EXPECT_GE(rested, 3 * GameClock::TicksPerHour);
    EXPECT_LT(rested, 4 * GameClock::TicksPerHour);
    EXPECT_EQ(recorder.CountKind(AddEffectKind), 0u);
    EXPECT_EQ(recorder.CountKind(AddActionKind), 0u);
    EXPECT_EQ(recorder.CountKind(SendTriggerKind), 0u);
    // 20 - 5 = 15, the value the member came with. An interrupted rest gives back nothing, though
    // RestPass still returns 1.
    EXPECT_EQ(Member(member).hitPoints, 15);
}

// The amount sent is 1000 and not the 10 that one period gives. It exceeds the maximum of 20 hit
// points, so it covers any deficit of these members.
TEST_F(RestTest, TheSessionHostHealsEveryoneFullyOnceTheDeficitIsCovered) {
    App().isMultiplayer.store(1);
    App().isHost.store(1);
    const std::int32_t a = AddMember(first, {100, 100}, 5);
    const std::int32_t b = AddMember(first, {110, 100}, 5);
    GetWorld().restUntilHealedOption = 1;
    GetWorld().restActionFlag = 1;
    const std::uint32_t start = GetWorld().clock.time;
    RestValues open;
    open.hitPoints = 10;  // the party's 2 x 10 cover the deficit of 10 at once
    EXPECT_EQ(GetWorld().RestPass(open), 1);
    EXPECT_EQ(GetWorld().clock.time - start, World::RestPeriodTicks);
    EXPECT_EQ(healAmounts, (std::vector<std::int32_t>{1000, 1000}));
    // Each rested creature gets its heal, its rest action and the trigger.
    std::vector<std::int32_t> triggered;
    for (const MessageRecorder::Sent& sent : recorder.sent) {
        if (sent.kind == SendTriggerKind) {
            triggered.push_back(sent.targetId);
        }
    }
    EXPECT_EQ(triggered, (std::vector<std::int32_t>{a, b}));
}

// A healer among the resting heals the wounded with the healing spell it
// holds ready; the rest then says that it healed. Resting until healed, a
// further period gives the healer its spell back.
struct HealerCase {
    const char* what;
    std::uint32_t untilHealed;
    // The patient's hit points as RestPass returns, starting from 20 - 10 = 10.
    std::int16_t healedTo;
    std::int32_t text;
};

// Adds one healing spell to the resources and collects the text numbers of displayed lines beside
// the heal amounts.
class RestHealerTest : public RestTest, public ::testing::WithParamInterface<HealerCase> {
protected:
    RestHealerTest() {
        ResourceFactory::Install(App().resourceManager);
        SetActiveResourceManager(&App().resourceManager);
        // The folder is added while it is still empty, so the index has to be refreshed after the
        // spell is written, or the lookup could miss it.
        App().resourceManager.AddFolder(folder.Path(), 0);
        EffectRecord heal;
        InitEffectRecord(heal, 17);
        heal.Write<std::uint32_t>(EffectRecordField::Param1, 6);
        SpellAbilityValues ability;
        ability.effects = {heal};
        SpellValues cure;
        cure.abilities = {ability};
        folder.Write("SPCURE", ResourceType::Spl, BuildSpell(cure));
        App().resourceManager.GetIndex().Refresh();
        // The earlier hook is copied before it is replaced, and the new one calls the copy.
        // Captured by reference, recorder.inspect would call itself without end.
        const auto healAmountsOf = recorder.inspect;
        recorder.inspect = [this, healAmountsOf](const GameMessage& message) {
            healAmountsOf(message);
            if (const auto* line = dynamic_cast<const DisplayTextRefMessage*>(&message); line != nullptr) {
                texts.push_back(line->textRef);
            }
        };
    }
    ResourceFolderBuilder folder;
    std::vector<std::int32_t> texts;
};

TEST_P(RestHealerTest, TheHealerHealsAndTheRestSaysSo) {
    const std::int32_t healer = AddMember(first, {100, 100}, 0);
    // Only this member is wounded, so the healer's own hit points neither take the spell nor
    // prolong the rest.
    const std::int32_t patient = AddMember(first, {120, 100}, 10);
    Member(healer).memorisedSpellsNine[0].push_back({ResourceName("SPCURE"), Creature::MemorisedSpellReady});
    GetWorld().feedbackOptions |= 0x10;
    GetWorld().restActionFlag = 1;
    GetWorld().restUntilHealedOption = GetParam().untilHealed;
    RestValues open;
    open.hitPoints = 1;
    EXPECT_EQ(GetWorld().RestPass(open), 1);
    EXPECT_EQ(Member(patient).hitPoints, GetParam().healedTo) << "before the rest's own heal effect";
    EXPECT_EQ(Member(healer).memorisedSpellsNine[0][0].flags & Creature::MemorisedSpellReady, 0)
        << "the spell cast is spent";
    EXPECT_EQ(texts, std::vector<std::int32_t>{GetParam().text});
}

// The spell heals 6. One period takes the patient from 10 to 16; resting until healed brings the
// spell back for a second cast, and 16 + 6 stops at the maximum of 20. The spell ends spent in
// both cases, and the text differs.
INSTANTIATE_TEST_SUITE_P(Cases, RestHealerTest,
                         ::testing::Values(HealerCase{"one period", 0, 16, 54346},
                                           HealerCase{"until healed: the spell comes back", 1, 20, 54347}));

TEST_F(RestTest, WithoutAHealerNothingHealsDuringTheRestAndNothingIsSaid) {
    const std::int32_t patient = AddMember(first, {120, 100}, 10);
    GetWorld().feedbackOptions |= 0x10;
    GetWorld().restActionFlag = 1;
    RestValues open;
    open.hitPoints = 1;
    EXPECT_EQ(GetWorld().RestPass(open), 1);
    // The rest's own heal goes out as a message, so the hit points are unchanged when RestPass
    // returns; a change here could come only from a cast spell.
    EXPECT_EQ(Member(patient).hitPoints, 10);
    EXPECT_EQ(Member(patient).GetRestHealingPower(10), 0);
}

TEST_F(RestTest, ARestCheckScriptThatActsRefusesTheRest) {
    const std::int32_t member = AddMember(first, {100, 100});
    // Without a script to run the check answers 0, which shows that the 1 further down comes from
    // the script added in between.
    EXPECT_EQ(GetWorld().RunRestCheckScripts(), 0);
    auto script = std::make_unique<Script>();
    ResponseSet responses;
    ScriptResponse response;
    response.weight = 1;
    response.AddAction(ScriptAction());
    responses.AddCopy(response);
    // The trigger list is empty, so the block has no condition to fail, and its one response is
    // the only choice.
    script->AddBlock(TriggerList(), responses);
    Member(member).extraScript = std::move(script);
    EXPECT_EQ(GetWorld().RunRestCheckScripts(), 1);
    EXPECT_EQ(recorder.CountKind(QueueActionsKind), 1u);
    const std::uint32_t start = GetWorld().clock.time;
    // A refused rest shows in the clock, which must not move.
    GetWorld().BeginRest(255, 10, 0, 0, 0);
    EXPECT_EQ(GetWorld().clock.time, start);
}

}  // namespace
}  // namespace wf::test
