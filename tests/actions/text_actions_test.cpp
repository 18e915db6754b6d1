// The text actions: the line over the target from a creature and from a
// region, opcodes 262 and 269, the hidden marker, a text with and without
// its sound, and the target tokens.
#include <gtest/gtest.h>

#include "area_objects/polygon_region.h"
#include "authoring/wav_file_writer.h"
#include "casting_fixture.h"
#include "support/scriptable_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

class TextActionTest : public CastingTest {
protected:
    void SetUp() override {
        CastingTest::SetUp();
        // With an empty party, the allegiance code alone decides between the two text colours in
        // these tests.
        GetWorld().partySize = 0;
        target_->identity.allegiance = PartyAllegianceCode;
        target_->nameReference = 700;
        // The entries cover one case each: plain text with trailing blanks, a text that names a
        // sound, the hidden marker, and the race name that the token test expects. Number 700, the
        // target's name, is deliberately not relied on as text.
        const std::string file = "WAYFARER TEXTS 1\n42 Hello   \n43:CHIME Ring\n44 ***  \n8332 Halfling\n";
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
        ASSERT_TRUE(app_.App().stringTable.OpenFromMemory({bytes, file.size()}, "action texts", 0, 0, true));
        folder_.Write("CHIME", ResourceType::Sound,
                      WavFileWriter().Format(1, 22050, 16).Samples16({1, 2, 3}).Build());
        // The sound was just added to the folder, so the index is refreshed to let the text
        // actions find it by name.
        app_.App().resourceManager.GetIndex().Refresh();
    }
    void SetAction(ScriptableObject& actor, std::int16_t opcode, std::int32_t text) {
        // A fresh action also clears secondInt, which the text with sound uses to remember between
        // calls that a sound was started. Zero ticks make the next call the first one of the
        // action.
        actor.currentAction = ScriptAction();
        actor.currentAction.opcode = opcode;
        actor.currentAction.firstInt = text;
        actor.actionTicks = 0;
    }
    // What a line sent carried.
    struct Line {
        std::int32_t speakerRef = 0;
        std::uint32_t textColour = 0;
        std::uint8_t overhead = 0;
        std::uint8_t force = 0;
        std::uint8_t playSound = 0;
    };
    // The pointer goes into the vector and is good only until the next line is recorded, so read
    // it before running another action.
    const Line* LastLine() { return lines_.empty() ? nullptr : &lines_.back(); }

    // The shared message list keeps only kind, ids and value. This observer copies the speaker,
    // colour and flags while the message is being sent, and ignores messages of other types.
    class LineCopies : public MessageSendObserver {
    public:
        explicit LineCopies(std::vector<Line>& out) : out_(out) {}
        void OnSend(const GameMessage& message, bool) override {
            if (const auto* line = dynamic_cast<const DisplayTextRefMessage*>(&message)) {
                out_.push_back(
                    {line->speakerRef, line->textColour, line->overhead, line->force, line->playSound});
            }
        }
        std::vector<Line>& out_;
    };
    std::vector<Line> lines_;
};

TEST_F(TextActionTest, TheLineFollowsTheOpcodeAndTheActor) {
    LineCopies copies(lines_);
    app_.App().messageQueue.SetSendObserver(&copies);
    struct Case {
        std::int16_t opcode;
        bool creatureActor;
        std::int32_t speaker;
        std::uint8_t overhead;
    };
    // Only opcode 151 is tried with both actors: a creature's line is not overhead, a region's is.
    // Opcode 262 drops the speaker's name (-1), and 269 puts the line overhead even for a
    // creature.
    const std::vector<Case> cases = {
        {151, true, 700, 0},
        {151, false, 700, 1},
        {262, true, -1, 0},
        {269, true, 700, 1},
    };
    auto region = std::make_unique<CountingScriptable>();
    // The action goes by the type code and not by the C++ class, so a plain test object can stand
    // as a region.
    region->typeCode = ObjectTypeCode::PolygonRegion;
    // Ownership moves to the world here and the local pointer is empty afterwards, so the returned
    // pointer is the one to use.
    ScriptableObject* regionActor = test::Register(GetWorld(), std::move(region));
    for (const Case& one : cases) {
        ScriptableObject& actor = one.creatureActor ? static_cast<ScriptableObject&>(*caster_) : *regionActor;
        SetAction(actor, one.opcode, 42);
        EXPECT_EQ(actor.DisplayTextOverTarget(target_), ActionStatus::Done);
        ASSERT_NE(LastLine(), nullptr);
        EXPECT_EQ(LastLine()->speakerRef, one.speaker) << one.opcode;
        EXPECT_EQ(LastLine()->overhead, one.overhead) << one.opcode;
        EXPECT_EQ(LastLine()->textColour, 0xD7C8A0u);
        EXPECT_EQ(LastLine()->force, 0);
        EXPECT_EQ(LastLine()->playSound, 1);
    }
    // Outside the party the colour is the other one; no target fails.
    target_->identity.allegiance = 255;
    SetAction(*caster_, 151, 42);
    EXPECT_EQ(caster_->DisplayTextOverTarget(target_), ActionStatus::Done);
    EXPECT_EQ(LastLine()->textColour, 0xFFB4B4u);
    EXPECT_EQ(caster_->DisplayTextOverTarget(nullptr), ActionStatus::Failed);
    // The observer is a local object. The queue must point back at the fixture's recorder before
    // it goes out of scope.
    app_.App().messageQueue.SetSendObserver(&sent_);
}

TEST_F(TextActionTest, TheHiddenMarkerPostsNothingButTheActionIsDone) {
    SetAction(*caster_, 151, 44);
    EXPECT_EQ(caster_->DisplayTextOverTarget(target_), ActionStatus::Done);
    // The marker hides the line but not the wait: the action with sound still reports Running on
    // its first call, while 151 is done at once.
    SetAction(*caster_, 311, 44);
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Running);
    EXPECT_EQ(sent_.CountKind(17), 0u);
}

TEST_F(TextActionTest, ATextWithASoundPlaysItAndTellsThePeers) {
    SetAction(*caster_, 311, 43);
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Running);
    // The 1 records that this text came with a sound, in contrast to the 0 of a plain text.
    EXPECT_EQ(caster_->currentAction.secondInt, 1);
    EXPECT_TRUE(caster_->sound.GetName().EqualsText("CHIME"));
    // The sound message goes out before the line, and both name the target as receiver and the
    // caster as source.
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{33, target_->id, caster_->id, 0},
                                                   {17, target_->id, caster_->id, 43}}));
    // Without sound output the wait is the plain one.
    caster_->actionTicks = 1;
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Running);
    caster_->actionTicks = 101;
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Done);
}

TEST_F(TextActionTest, ATextWithoutSoundEndsAfterAHundredTicks) {
    SetAction(*caster_, 311, 42);
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Running);
    EXPECT_EQ(sent_.CountKind(17), 1u);
    EXPECT_EQ(sent_.CountKind(33), 0u);
    EXPECT_EQ(caster_->currentAction.secondInt, 0);
    // The limit is exclusive: at 100 ticks the action still runs, and at 101 it is done.
    caster_->actionTicks = 100;
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Running);
    caster_->actionTicks = 101;
    EXPECT_EQ(caster_->DisplayTextWithSound(target_), ActionStatus::Done);
    EXPECT_EQ(caster_->DisplayTextWithSound(nullptr), ActionStatus::Failed);
}

TEST_F(TextActionTest, Opcode249FillsTheTokensByRaceAndGender) {
    struct Case {
        std::uint8_t race;
        std::uint8_t gender;
        std::uint8_t selected;
    };
    // Race 153 has a name in the table and race 0 has none, so the second pass also shows that the
    // race of the first does not linger.
    for (const Case& one : {Case{153, 1, 0}, Case{0, 2, 0}}) {
        target_->identity.race = one.race;
        target_->identity.categoryCode = one.gender;
        SetAction(*caster_, 249, 0);
        EXPECT_EQ(caster_->SetTextTokensFromTarget(target_), ActionStatus::Done);
        std::string name;
        EXPECT_TRUE(app_.App().stringTable.GetTokens().Lookup("TARGETNAME", name));
        std::string race;
        EXPECT_TRUE(app_.App().stringTable.GetTokens().Lookup("TARGETRACE", race));
        // An unknown race still sets the token, with empty text. The lookup above succeeds in both
        // passes.
        EXPECT_EQ(race, one.race == 153 ? "Halfling" : "");
        // No alternate file is open: the selector stays on the main one.
        EXPECT_EQ(app_.App().stringTable.GetSelectedTable(), one.selected);
    }
    EXPECT_EQ(caster_->SetTextTokensFromTarget(nullptr), ActionStatus::Failed);
}

}  // namespace
}  // namespace wf::test
