/*
 * Checks lists of entries that cast spells when a trigger arrives, when a polled status condition
 * holds or when they are fired by name, and then the lists that recolour a creature's animation.
 * The trigger tests fill a list in the owner's active stats, fire it and count the launches told
 * to the peers. World time, the owner's countdown and the one-shot flag decide whether an entry
 * may fire again or leaves the list. The colour tests apply a list to the target and read the
 * result back from its animation.
 */
#include <gtest/gtest.h>

#include "authoring/item_spell_writer.h"
#include "effect_engine_fixture.h"
#include "effects/derived_effect_lists.h"
#include "effects/effect_list.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "scripts/script_constants.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace B = EffectBodyField;

// The mask bits set this apart from a received trigger such as 5: its entries are asked by
// FireOnStatus, while plain ids wait for FireOnTrigger.
constexpr std::int16_t StatusId = StatusTriggerMask | 0x1C;

// A creature whose status conditions the test decides.
class StatusCreature : public Creature {
public:
    // The question is counted before the list is emptied, so the count stays right in that case
    // too. trigger is read after DeleteAll, so the walk must pass one that outlives the list's
    // entries.
    std::int32_t EvaluateStatusTrigger(ScriptTrigger& trigger) override {
        ++questions;
        if (clearOnQuestion != nullptr) {
            clearOnQuestion->DeleteAll();
        }
        return trigger.id == StatusId ? holds : 0;
    }
    // Any value but 0 means that the condition is true.
    std::int32_t holds = 1;
    // A list emptied from inside the walk that asks the question.
    TriggeredEffectList* clearOnQuestion = nullptr;
    int questions = 0;
};

class TriggeredEffectsTest : public EffectEngineTest {
protected:
    TriggeredEffectsTest() {
        // Register takes ownership of the creature; owner_ is a plain pointer that stays valid as
        // long as the world keeps it.
        owner_ = Register(app_.GetWorld(), std::make_unique<StatusCreature>());
        owner_->area = area_;
        owner_->position = {120, 100};
        // The spells the entries cast: one ability of no effects, in range
        // of every target here, so that each cast tells the peers of its
        // projectile.
        ResourceManager& manager = app_.App().resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        SpellValues spell;
        spell.abilities.push_back(SpellAbilityValues{});
        spell.abilities[0].range = 30;
        for (const char* name : {"SPELL1", "SPELL2"}) {
            folder_.Write(name, ResourceType::Spl, BuildSpell(spell));
        }
        manager.AddFolder(folder_.Path(), 0);
        // The spell files must be written and their folder added before this, or the casts would
        // not find SPELL1 and SPELL2.
        manager.GetIndex().Refresh();
    }
    // Clears the active pointer while app_, which holds the manager, still exists; the base class
    // destroys it later.
    ~TriggeredEffectsTest() override { SetActiveResourceManager(nullptr); }

    // Builds an entry that casts at source_. Giving spell2 makes one firing count as two casts.
    // The arming effect carries the name ARMING, which is what FireByNameAtObject and
    // FireByNameAtPoint compare, so tests of those pass trigger id 0.
    std::unique_ptr<TriggeredEffectEntry> Entry(std::int16_t triggerId, std::int32_t param, bool oneShot,
                                                const char* spell2 = "") {
        auto entry = std::make_unique<TriggeredEffectEntry>();
        entry->trigger = ScriptTrigger(triggerId, param);
        entry->spell1 = ResourceName("SPELL1");
        entry->spell2 = ResourceName(spell2);
        entry->target.objectId = source_->id;
        entry->flags = oneShot ? TriggeredEffectEntry::OneShotFlag : 0;
        entry->effect->body.Write<std::uint32_t>(B::Opcode, 232);
        entry->effect->body.WriteName(B::SourceName, ResourceName("ARMING"));
        return entry;
    }
    TriggeredEffectList& Triggers() { return owner_->GetActiveStats().triggeredEffectsA; }
    // Launches at an object and launches at a point are counted apart, so a test can tell which
    // kind of target a cast received.
    std::size_t ObjectCasts() const { return sent_.CountLaunches(true); }
    std::size_t PointCasts() const { return sent_.CountLaunches(false); }
    // The clock stands at 1000 when a test starts, so 1001 is the first later tick.
    void SetTime(std::uint32_t time) { app_.GetWorld().clock.time = time; }

    ResourceFolderBuilder folder_;
    StatusCreature* owner_ = nullptr;
    ReportCatcher reports_;
};

TEST_F(TriggeredEffectsTest, ARepeatableEntryFiresOnceATick) {
    Triggers().AddTail(Entry(5, 0, false));
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 1));
    // The second trigger comes at time 1000 like the first, so the entry stays silent although its
    // parameter differs.
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 2));
    EXPECT_EQ(ObjectCasts(), 1u);
    SetTime(1001);
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 3));
    EXPECT_EQ(ObjectCasts(), 2u);
    EXPECT_EQ(Triggers().GetCount(), 1u);
}

TEST_F(TriggeredEffectsTest, AOneShotEntryFiresOnceAndTakesItsArmingEffectOff) {
    std::unique_ptr<TriggeredEffectEntry> entry = Entry(5, 0, true);
    // The owner carries a copy of the arming effect, as it would after being armed, so there is
    // something to take off when the entry fires.
    owner_->GetTimedEffects().AddTail(entry->effect->Clone());
    Triggers().AddTail(std::move(entry));
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 0));
    // Moving the clock rules out the once-a-tick limit as the reason for the silence: the entry
    // has to be gone.
    SetTime(1001);
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 0));
    EXPECT_EQ(ObjectCasts(), 1u);
    EXPECT_TRUE(Triggers().IsEmpty());
    EXPECT_EQ(owner_->GetTimedEffects().GetCount(), 0u);
    EXPECT_EQ(sent_.textIds, (std::vector<std::int32_t>{36936}));
}

TEST_F(TriggeredEffectsTest, Trigger32NamingTheOwnerStopsTheWalk) {
    Triggers().AddTail(Entry(32, 0, false));
    Triggers().AddTail(Entry(32, 0, true));
    ScriptTrigger aboutOwner(32, 0);
    aboutOwner.object.objectId = owner_->id;
    // A trigger 32 about the owner itself neither casts nor uses up the one-shot entry, so both
    // entries stay.
    Triggers().FireOnTrigger(*owner_, aboutOwner);
    EXPECT_EQ(ObjectCasts(), 0u);
    EXPECT_EQ(Triggers().GetCount(), 2u);

    ScriptTrigger aboutOther(32, 0);
    aboutOther.object.objectId = source_->id;
    Triggers().FireOnTrigger(*owner_, aboutOther);
    // About another creature both entries fire, and only the one-shot entry leaves the list.
    EXPECT_EQ(ObjectCasts(), 2u);
    EXPECT_EQ(Triggers().GetCount(), 1u);
}

TEST_F(TriggeredEffectsTest, ParameterZeroMatchesAnyParameter) {
    Triggers().AddTail(Entry(5, 0, false));
    Triggers().AddTail(Entry(5, 4, false));
    Triggers().AddTail(Entry(6, 0, false));
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 7));
    // Of the three entries only the first matches: its parameter 0 accepts 7, the second wants 4
    // and the third has another id.
    EXPECT_EQ(ObjectCasts(), 1u);
    // The first two entries both match (5, 4), and the earlier one in the list is returned, not
    // the one with the exact parameter.
    EXPECT_EQ(Triggers().FindMatching(ScriptTrigger(5, 4)), Triggers().GetEntries()[0]);
    EXPECT_EQ(Triggers().FindMatching(ScriptTrigger(7, 4)), nullptr);
}

TEST_F(TriggeredEffectsTest, NothingFiresInTheGameOver) {
    // One entry of each kind, so that both ways of firing are seen to stop.
    Triggers().AddTail(Entry(5, 0, false));
    Triggers().AddTail(Entry(StatusId, 0, false));
    app_.GetWorld().GetWorldState()->code = WorldStateCode::GameOver;
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 0));
    Triggers().FireOnStatus(*owner_);
    EXPECT_EQ(ObjectCasts(), 0u);
}

TEST_F(TriggeredEffectsTest, StatusEntriesWaitForTheCountdown) {
    Triggers().AddTail(Entry(StatusId, 0, false, "SPELL2"));
    Triggers().AddTail(Entry(5, 0, false));
    owner_->statusCountdown = 5;
    // A countdown that has not run out ends the call before any condition is asked, and the call
    // does not lower it either.
    Triggers().FireOnStatus(*owner_);
    EXPECT_EQ(owner_->statusCountdown, 5);
    EXPECT_EQ(owner_->questions, 0);
    EXPECT_EQ(ObjectCasts(), 0u);

    owner_->statusCountdown = 0;
    Triggers().FireOnStatus(*owner_);
    // The countdown is set to 100 once the entries have been asked, which spaces out the polling.
    EXPECT_EQ(owner_->statusCountdown, 100);
    // Both spells of the status entry; the received-trigger entry is not asked.
    EXPECT_EQ(ObjectCasts(), 2u);
    EXPECT_EQ(owner_->questions, 1);

    // A condition that stays true fires again whenever the countdown ran out.
    owner_->statusCountdown = 0;
    Triggers().FireOnStatus(*owner_);
    // The clock has not moved since the last firing, so the once-a-tick limit does not hold status
    // entries back; only the countdown does.
    EXPECT_EQ(ObjectCasts(), 4u);
    owner_->holds = 0;
    owner_->statusCountdown = 0;
    Triggers().FireOnStatus(*owner_);
    EXPECT_EQ(ObjectCasts(), 4u);
}

TEST_F(TriggeredEffectsTest, AListEmptiedDuringItsWalkFreesNothingTheWalkTouches) {
    Triggers().AddTail(Entry(StatusId, 0, true));
    Triggers().AddTail(Entry(StatusId, 0, false));
    // The first question empties the list while it is being walked. The walk must then keep the
    // current entry alive until its cast is done and must not step on to the deleted second one.
    owner_->clearOnQuestion = &Triggers();
    Triggers().FireOnStatus(*owner_);
    owner_->clearOnQuestion = nullptr;
    // The first entry still fired (its spell was cast); the second was gone.
    EXPECT_EQ(ObjectCasts(), 1u);
    EXPECT_EQ(owner_->questions, 1);
    EXPECT_TRUE(Triggers().IsEmpty());
    EXPECT_TRUE(sent_.textIds.empty());
}

TEST_F(TriggeredEffectsTest, FiringByName) {
    TriggeredEffectList& named = owner_->GetActiveStats().triggeredEffectsB;
    named.AddTail(Entry(0, 0, true));
    named.AddTail(Entry(0, 0, false));
    std::unique_ptr<TriggeredEffectEntry> other = Entry(0, 0, true);
    other->effect->body.WriteName(B::SourceName, ResourceName("OTHER"));
    named.AddTail(std::move(other));

    // Without a target object nothing is cast, yet the matching one-shot entry is still used up:
    // three entries become two.
    named.FireByNameAtObject(*owner_, ResourceName("ARMING"), nullptr);
    EXPECT_EQ(ObjectCasts(), 0u);
    EXPECT_EQ(named.GetCount(), 2u);
    EXPECT_TRUE(sent_.textIds.empty());

    named.FireByNameAtPoint(*owner_, ResourceName("ARMING"), platform::Point{10, 20});
    EXPECT_EQ(PointCasts(), 1u);
    // This fires at the same time as the cast at a point just before, so firing by name is not
    // limited to once a tick.
    named.FireByNameAtObject(*owner_, ResourceName("ARMING"), source_);
    EXPECT_EQ(ObjectCasts(), 1u);
    // The whole eight bytes count.
    named.FireByNameAtPoint(*owner_, ResourceName("ARMIN"), platform::Point{10, 20});
    EXPECT_EQ(PointCasts(), 1u);
    // The repeatable ARMING entry and the one-shot OTHER entry remain; a name that does not match
    // uses up nothing.
    EXPECT_EQ(named.GetCount(), 2u);
}

TEST_F(TriggeredEffectsTest, ACopyKeepsLastFiredTime) {
    Triggers().AddTail(Entry(5, 0, false));
    Triggers().FireOnTrigger(*owner_, ScriptTrigger(5, 0));
    TriggeredEffectList copy;
    // The copy gets arming effects of its own but keeps the time of the last firing. Without that
    // time, copying the stats within a tick would let an entry fire twice in it.
    copy.CopyFrom(Triggers());
    ASSERT_EQ(copy.GetCount(), 1u);
    EXPECT_EQ(copy.GetEntries()[0]->lastFiredTime, 1000);
    EXPECT_NE(copy.GetEntries()[0]->effect.get(), Triggers().GetEntries()[0]->effect.get());
    copy.FireOnTrigger(*owner_, ScriptTrigger(5, 0));
    EXPECT_EQ(ObjectCasts(), 1u);
}

TEST_F(TriggeredEffectsTest, AReceivedTriggerReachesTheActiveBlocksList) {
    Triggers().AddTail(Entry(5, 0, false));
    // The list is not fired directly here: adding the trigger to the creature must do it.
    owner_->AddReceivedTrigger(ScriptTrigger(5, 0));
    EXPECT_EQ(ObjectCasts(), 1u);
}

// ---- Colours.

class ColourListsTest : public EffectEngineTest {};

TEST_F(ColourListsTest, OverridesFollowTheBaseColoursAndLaterOnesWin) {
    for (std::uint8_t place = 0; place < 7; ++place) {
        target_->record.colours[place] = static_cast<std::uint8_t>(10 + place);
    }
    ColorOverrideList overrides;
    overrides.AddTail(ColorOverride{2, 40});
    overrides.AddTail(ColorOverride{2, 50});
    // The base colours 10 to 16 are put in first and the overrides over them in list order. Place
    // 2 goes from 12 to 40 to 50, and place 3 keeps its 13.
    overrides.ApplyToCreature(*target_);
    EXPECT_EQ(target_->GetAnimation()->GetColour(2), 50);
    EXPECT_EQ(target_->GetAnimation()->GetColour(3), 13);
}

TEST_F(ColourListsTest, AnOverrideBeyondTheSevenColoursIsDroppedWithAReport) {
    ReportCatcher reports;
    ColorOverrideList overrides;
    // Valid places run from 0 to 6. The bad entry comes first to show that the walk goes on to the
    // good one after the report.
    overrides.AddTail(ColorOverride{9, 40});
    overrides.AddTail(ColorOverride{1, 30});
    overrides.ApplyToCreature(*target_);
    EXPECT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(target_->GetAnimation()->GetColour(1), 30);
}

TEST_F(ColourListsTest, ColourEffectsAreRebuiltAndAnEmptyListClearsThem) {
    ColorEffectList effects;
    effects.AddTail(ColorEffect{2, 3, 0x112233, 1, 0});
    effects.AddTail(ColorEffect{1, 4, 0x445566, 0, 0});
    effects.ApplyToCreature(*target_);
    // Applying twice must not double the entries: the animation's list is replaced, not added to.
    effects.ApplyToCreature(*target_);
    using Entry = CreatureAnimation::ColourEffectEntry;
    EXPECT_EQ(target_->GetAnimation()->GetColourEffects(),
              (std::vector<Entry>{{2, 3, 0x112233, 1}, {1, 4, 0x445566, 0}}));
    // An empty list still has work to do, for without this call the old effects would stay on the
    // animation.
    ColorEffectList().ApplyToCreature(*target_);
    EXPECT_TRUE(target_->GetAnimation()->GetColourEffects().empty());
}

TEST_F(ColourListsTest, WithoutAnAnimationTheCallsAreSkippedWithOneReport) {
    target_->animation.reset();
    ReportCatcher reports;
    ColorOverrideList overrides;
    overrides.AddTail(ColorOverride{2, 40});
    overrides.AddTail(ColorOverride{3, 40});
    overrides.ApplyToCreature(*target_);
    // Two overrides give one report, so the missing animation is noticed once per call and not
    // once per entry.
    EXPECT_EQ(reports.reports.size(), 1u);
    ColorEffectList effects;
    effects.AddTail(ColorEffect{});
    effects.ApplyToCreature(*target_);
    EXPECT_EQ(reports.reports.size(), 2u);
}

TEST_F(ColourListsTest, AColourChangeTellsThePeers) {
    target_->GetActiveStats().colorOverrides.AddTail(ColorOverride{2, 40});
    // Applies the overrides in the active stats and also sends one message of kind 11, which
    // ApplyToCreature alone is not asked to do here.
    target_->ApplyColourChanges();
    EXPECT_EQ(sent_.CountKind(11), 1u);
    EXPECT_EQ(target_->GetAnimation()->GetColour(2), 40);
}

}  // namespace
}  // namespace wf::test
