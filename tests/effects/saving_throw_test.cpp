/*
 * Checks when saving throws, resistance and protective images or layers stop an effect, and which
 * feedback lines follow. A test sets the target's stats and the shared rolls_, writes fields into
 * an effect's body and passes the effect to Save, which answers 0 when the effect is stopped and 1
 * when it goes on. Save also writes to rolls_, so a test that needs a fresh result fills the rolls
 * again. The last fixture adds a text table on disk to check the lines chosen by opcode.
 */
#include <gtest/gtest.h>

#include "core/object_access.h"
#include "effect_engine_fixture.h"
#include "effects/effect_feedback.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "resources/rule_constants.h"
#include "scriptable/creature_derived_stats.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;

class SavingThrowTest : public EffectEngineTest {
protected:
    // Bit 0x8 lets feedback lines through as text ids; with a mask of 0 nothing is sent. Adding
    // bit 0x1 turns the save line into a string message that carries the total.
    SavingThrowTest() { app_.GetWorld().options.feedbackMask = 0x8; }

    // saveType is a bit mask that can select several saves at once, and saveBonus is added to the
    // roll. An effect from MakeEffect is not resistible, so an answer of 0 for one built here
    // comes from the save and not from the resistance roll.
    std::unique_ptr<Effect> SavedEffect(std::uint32_t saveType, std::int32_t saveBonus = 0) {
        std::unique_ptr<Effect> effect = MakeEffect();
        effect->body.Write<std::uint32_t>(B::SaveType, saveType);
        effect->body.Write<std::int32_t>(B::SaveBonus, saveBonus);
        // No kit bonus: the target's kit (0x4000) gives index 9, the group is 1.
        effect->body.Write<std::uint32_t>(B::PrimaryGroup, 1);
        return effect;
    }
    CreatureDerivedStats& Stats() { return target_->GetActiveStats(); }
};

TEST_F(SavingThrowTest, TheLowestSelectedSaveDecides) {
    Stats().savingThrow3 = 12;
    Stats().savingThrow4 = 9;
    // The position decides what a roll is for: entry 0 goes with savingThrow1, entries 2 and 3
    // with savingThrow3 and savingThrow4, and entry 5 with the resistance in stat18.
    rolls_ = {10, 10, 10, 10, 10, 0, 50};
    // The two bits of 0x12 select savingThrow3 (12) and savingThrow4 (9). The lower value, 9, is
    // the one to reach, and a roll of 10 reaches it.
    std::unique_ptr<Effect> effect = SavedEffect(0x12);
    EXPECT_EQ(Save(*effect), 0);
    // Bit 0x80 is set on the roll that made the save once its line has been shown; the roll itself
    // stays in the low bits.
    EXPECT_EQ(rolls_[3], 10 | 0x80);
    // The third save's roll (10) did not make its value 12.
    EXPECT_EQ(rolls_[2], 10);
    EXPECT_EQ(sent_.textIds, (std::vector<std::int32_t>{14004}));
}

TEST_F(SavingThrowTest, SaveTable) {
    struct Case {
        const char* what;
        std::uint32_t saveType;
        std::int16_t saveValue;
        std::uint8_t roll;
        std::int32_t saveBonus;
        int answer;
        std::size_t lines;
    };
    // Columns are the description, save type, save value, roll, save bonus, expected answer and
    // expected number of lines. In the fourth row 19 + 19 would pass 20 if the roll counted, yet
    // the effect goes on; in the sixth 5 + 10 reaches 15 exactly.
    const Case cases[] = {
        {"no save type", 0, 5, 1, 0, 1, 0},
        {"a failed save", 0x4, 15, 10, 0, 1, 0},
        {"a made save shows its line", 0x4, 9, 10, 0, 0, 1},
        {"a value of 20 is never chosen: the bonus alone must reach 20", 0x4, 20, 19, 19, 1, 0},
        {"a value of 20 and a bonus of 20 save without a line", 0x4, 20, 19, 20, 0, 0},
        {"reaching the value only through the bonus saves without a line", 0x4, 15, 5, 10, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        Stats().savingThrow1 = row.saveValue;
        // Filled again for each row, because a made save leaves its mark in the roll and would
        // carry over into the next row.
        rolls_ = {row.roll, 10, 10, 10, 10, 0, 50};
        sent_.Clear();
        std::unique_ptr<Effect> effect = SavedEffect(row.saveType, row.saveBonus);
        EXPECT_EQ(Save(*effect), row.answer);
        EXPECT_EQ(sent_.textIds.size(), row.lines);
    }
}

TEST_F(SavingThrowTest, AResistedBatchShowsOneLine) {
    // The resistance roll of 30 lies below 50, so resistible effects are stopped.
    Stats().stat18 = 50;
    rolls_ = {10, 10, 10, 10, 10, 30, 50};
    // All three effects use the same rolls. The first marks entry 5, and the mark keeps the next
    // two silent. They are still resisted, so the mark must not count as part of the roll: 30 |
    // 0x80 is 158, which would no longer be below 50.
    for (int index = 0; index < 3; ++index) {
        std::unique_ptr<Effect> effect = MakeEffect();
        effect->body.Write<std::uint32_t>(B::Flags, 0x1);
        EXPECT_EQ(Save(*effect), 0);
    }
    EXPECT_EQ(sent_.textIds, (std::vector<std::int32_t>{19224}));
    EXPECT_EQ(rolls_[5], 30 | 0x80);

    std::unique_ptr<Effect> ignoring = MakeEffect();
    // Bit 0x1 makes an effect resistible and bit 0x2 overrules the resistance, so both together
    // pass, just as an effect with neither bit does.
    ignoring->body.Write<std::uint32_t>(B::Flags, 0x3);
    EXPECT_EQ(Save(*ignoring), 1);
    std::unique_ptr<Effect> notResistible = MakeEffect();
    EXPECT_EQ(Save(*notResistible), 1);
}

TEST_F(SavingThrowTest, ImagesAndAbsorbingLayersStopOpcodes25And142With6) {
    struct Case {
        std::uint16_t opcode;
        std::int32_t param2;
        std::uint8_t images;
        std::int32_t layers;
        int answer;
    };
    // Columns are the opcode, Param2, images, layers and expected answer. Opcode 25 is stopped by
    // either an image or a layer whatever its Param2 of 0; opcode 142 needs Param2 to be 6, and
    // opcode 17 is not stopped by images at all.
    const Case cases[] = {
        {25, 0, 2, 0, 0},  {25, 0, 0, 1, 0},  {25, 0, 0, 0, 1},
        {142, 6, 2, 0, 0}, {142, 5, 2, 0, 1}, {17, 0, 2, 0, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.opcode) + "/" + std::to_string(row.param2));
        target_->imageCount = row.images;
        Stats().stat88 = row.layers;
        // No save type is written and the effect is not resistible, so an answer of 0 can come
        // only from the images or layers.
        std::unique_ptr<Effect> effect = MakeEffect(row.opcode);
        effect->body.Write<std::int32_t>(B::Param2, row.param2);
        sent_.Clear();
        EXPECT_EQ(Save(*effect), row.answer);
        EXPECT_TRUE(sent_.textIds.empty());
    }
}

TEST_F(SavingThrowTest, KitAndBonusAgainstTheSourceAddToTheTotal) {
    Stats().savingThrow1 = 14;
    rolls_ = {10, 10, 10, 10, 10, 0, 50};
    // 10 + 2 (the kit's school) + 2 (against creatures) reaches 14.
    target_->kitLow = 0x40;
    // Only the value is set. With its other fields at their defaults the entry applies to the
    // source used here.
    SpecifierValue againstAll;
    againstAll.value = 2;
    Stats().specifierValuesC.AddTail(againstAll);
    std::unique_ptr<Effect> effect = SavedEffect(0x4);
    effect->body.Write<std::uint32_t>(B::PrimaryGroup, 1);
    EXPECT_EQ(Save(*effect), 0);
    // Without a readable source the bonus against it is not given.
    rolls_[0] = 10;
    // No creature has this id, so the total is 10 + 2 = 12 and misses 14.
    effect->sourceId = 0x7FFF0000;
    EXPECT_EQ(Save(*effect), 1);
}

TEST_F(SavingThrowTest, TheSourceIsReadWhileTheTargetIsHeldForWriting) {
    Stats().savingThrow1 = 12;
    SpecifierValue againstAll;
    againstAll.value = 2;
    Stats().specifierValuesC.AddTail(againstAll);
    std::unique_ptr<Effect> effect = SavedEffect(0x4);
    for (Creature* source : {source_, target_}) {
        SCOPED_TRACE(source == target_ ? "the target is its own source" : "another source");
        effect->sourceId = source->id;
        rolls_ = {10, 10, 10, 10, 10, 0, 50};
        // As kind 1's execute holds its target: the game class reads it again.
        ObjectWriteAccess held(&app_.GetWorld().objectTable, target_->id);
        ASSERT_TRUE(held.Ok());
        // The roll of 10 alone misses 12, so an answer of 0 proves that the source was read and
        // its 2 added, even when the source is the very object held for writing.
        EXPECT_EQ(Save(*effect), 0);
    }
}

TEST_F(SavingThrowTest, ADeadTargetShowsNoSaveLine) {
    Stats().savingThrow1 = 5;
    Stats().stateFlags = CreatureStateDead;
    std::unique_ptr<Effect> effect = SavedEffect(0x4);
    // Death silences the line but does not change the outcome of the save.
    EXPECT_EQ(Save(*effect), 0);
    EXPECT_TRUE(sent_.textIds.empty());
}

TEST_F(SavingThrowTest, TheSaveLineWithTheTotalGoesAsAStringMessage) {
    app_.GetWorld().options.feedbackMask = 0x9;
    Stats().savingThrow1 = 5;
    std::unique_ptr<Effect> effect = SavedEffect(0x4, 3);
    EXPECT_EQ(Save(*effect), 0);
    // The total is the roll of 10 plus the bonus of 3. One message of kind 16 replaces the plain
    // line, and none of kind 17 may go with it.
    EXPECT_EQ(sent_.CountKind(16), 1u);
    EXPECT_EQ(sent_.CountKind(17), 0u);
    EXPECT_EQ(SaveLineText(-1, 13), " : 13");
}

class OpcodeFeedbackTest : public SavingThrowTest {
protected:
    OpcodeFeedbackTest() {
        ResourceManager& manager = app_.App().resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder_.Path(), 0);
        folder_.Write(OpcodeFeedbackTableName, ResourceType::TextTable,
                      "WFTABLE\n-1\nFEEDBACK\n12 -1\n13 500\n14 none\n");
        // The refresh must come after the table is written and before it is loaded, or the name
        // would not be found in the index.
        manager.GetIndex().Refresh();
        app_.GetWorld().OpcodeFeedbackTable.Load(ResourceName(std::string(OpcodeFeedbackTableName)));
    }
    // This body runs before the base class destroys app_, which holds the manager, so the active
    // pointer never outlives what it points to.
    ~OpcodeFeedbackTest() override { SetActiveResourceManager(nullptr); }

    ResourceFolderBuilder folder_;
};

TEST_F(OpcodeFeedbackTest, TheTableRowGivesTheLine) {
    struct Case {
        std::uint16_t opcode;
        std::uint32_t options;
        std::vector<std::int32_t> lines;
    };
    // Only opcode 13 has a usable text id. Row 12 holds -1, row 14 holds a word instead of a
    // number, 99 has no row, and the last case has the feedback bit off.
    const Case cases[] = {
        {13, 0x8, {500}}, {12, 0x8, {}}, {14, 0x8, {}}, {99, 0x8, {}}, {13, 0x0, {}},
    };
    target_->record.colourIndex = 2;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.opcode);
        app_.GetWorld().options.feedbackMask = row.options;
        sent_.Clear();
        std::unique_ptr<Effect> effect = MakeEffect(row.opcode);
        effect->ShowOpcodeFeedback(*target_);
        EXPECT_EQ(sent_.textIds, row.lines);
        // Rows that expect no line have no name colour to look at, so front() is left alone for
        // them.
        if (!row.lines.empty()) {
            EXPECT_EQ(sent_.nameColours.front(), target_->GetNameColour());
        }
    }
}

}  // namespace
}  // namespace wf::test
