// The creature's voice: its sound set's entries of a kind reach the sound
// system, picked among the alternatives, at its place; the selection, the
// party's new leader and the reaction message (kind 32) use it; a creature
// speaks with one voice at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_sound_kinds.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sound_sample_cache.h"
#include "engine/sound_system.h"
#include "messages/creature_object_state_messages.h"
#include "resources/resource_factory.h"
#include "authoring/creature_file_writer.h"
#include "support/fixed_random.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "authoring/wav_file_writer.h"

namespace wf::test {
using namespace authoring;
namespace {

// A fixture whose sound system runs on a clock the test sets by hand. Resources come from a
// temporary folder, and the resource manager and sound system are made the active ones for the
// length of a test, so creature code finds them without being handed either.
class CreatureVoiceTest : public ::testing::Test {
protected:
    CreatureVoiceTest() {
        SetReportsToStandardError(false);
        ResourceManager& manager = app_.App().resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder_.Path(), 0);
        // The sound system asks this function for the time, in milliseconds, so a sound ends only
        // when a test adds to now_.
        sounds_ = std::make_unique<SoundSystem>([this] { return now_.load(); });
        SetActiveSoundSystem(sounds_.get());
        // Samples are shared beyond one test, so the cache is emptied here and again at the end;
        // otherwise a sample from another test's folder could be heard under the same name.
        ClearSharedSoundSamples();
        for (const char* name : {"VOXORD", "VOXSELA", "VOXSELB", "VOXLEAD", "VOXHURT"}) {
            WavFileWriter wav;
            // 8000 samples at 8000 per second last 1000 steps of now_, the length the time checks
            // below rely on.
            wav.Format(1, 8000, 16).Samples16(std::vector<std::int16_t>(8000, 100));  // one second
            folder_.Write(name, ResourceType::Sound, wav.Build());
        }
        // The sounds were written after the folder joined the manager, so the index has to be
        // refreshed to take them in.
        manager.GetIndex().Refresh();
    }
    ~CreatureVoiceTest() override {
        // The creatures leave while area_ still exists, since the members are destroyed only after
        // this body has run. The active pointers are cleared here for the same reason: sounds_ is
        // about to go.
        for (Creature* creature : placed_) {
            creature->RemoveFromArea();
        }
        SetActiveSoundSystem(nullptr);
        ClearSharedSoundSamples();
        SetActiveResourceManager(nullptr);
        SetReportsToStandardError(true);
    }

    static void SetSound(Creature& creature, std::size_t entry, std::uint8_t kind, const char* name) {
        CreatureSoundEntry& sound = creature.record.sounds[entry];
        sound.kind = kind;
        // The name field has a fixed size. It is zeroed first so that a shorter name leaves no
        // rest of the old one, and a name that fills it or is longer is cut to its size and has no
        // closing zero.
        std::memset(sound.name, 0, sizeof sound.name);
        std::memcpy(sound.name, name, std::min(std::strlen(name), sizeof sound.name));
    }

    // A creature standing in the area, with a sound set of an order voice,
    // two selection voices, a leader voice, a hurt voice whose name is no
    // resource name, and a second hurt voice.
    Creature& MakeCreature(std::int32_t x) {
        CreatureFileSpec spec;
        spec.x = x;
        const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
        Creature* creature = Creature::ConstructFromData(file.data(), file.size());
        EXPECT_NE(creature, nullptr);
        // The entries are spread out with gaps between them, up to entry 47, so a search has to
        // look through the whole set and not stop at the first entry of another kind.
        SetSound(*creature, 0, CreatureSoundKind::Order, "VOXORD");
        SetSound(*creature, 3, CreatureSoundKind::Selection, "VOXSELA");
        SetSound(*creature, 7, CreatureSoundKind::Selection, "VOXSELB");
        SetSound(*creature, 8, CreatureSoundKind::Leader, "VOXLEAD");
        SetSound(*creature, 9, CreatureSoundKind::Hurt, "..");
        SetSound(*creature, 47, CreatureSoundKind::Hurt, "VOXHURT");
        const platform::Point point{x, 100};
        creature->AddToArea(&area_, &point, 0, ObjectListKind);
        // Remembered so that the destructor can take the creature out of the area.
        placed_.push_back(creature);
        return *creature;
    }

    TestApplication app_;
    ResourceFolderBuilder folder_;
    // Declared before sounds_, so the clock outlives the sound system that reads it.
    std::atomic<std::uint32_t> now_{1000};
    std::unique_ptr<SoundSystem> sounds_;
    Area area_{0};
    std::vector<Creature*> placed_;
};

TEST_F(CreatureVoiceTest, EachKindPlaysItsOwnSoundThroughTheSoundSystem) {
    Creature& creature = MakeCreature(40);
    struct Case {
        std::uint8_t kind;
        const char* played;  // null: nothing of the kind
    };
    const Case cases[] = {
        {CreatureSoundKind::Order, "VOXORD"}, {CreatureSoundKind::Leader, "VOXLEAD"},
        {CreatureSoundKind::Hurt, "VOXHURT"},  // the entry that is no resource name is passed over
        {CreatureSoundKind::Death, nullptr},  {0, nullptr},
    };
    FixedRandom random({0});
    for (const Case& test : cases) {
        // Emptied before each case, so a name found afterwards was set by this call and not by the
        // case before.
        creature.lastVoiceName = ResourceName();
        creature.PlaySoundOfKind(test.kind, 1, 0, 0);
        if (test.played == nullptr) {
            EXPECT_TRUE(creature.lastVoiceName.IsEmpty()) << int{test.kind};
            continue;
        }
        EXPECT_EQ(creature.lastVoiceName.ToString(), test.played);
        EXPECT_EQ(creature.lastVoiceKind, test.kind);
        EXPECT_TRUE(creature.voice.IsPlaying()) << test.played;
        // The count stays at 1 although three sounds are started, because each new voice of the
        // creature replaces its last.
        EXPECT_EQ(sounds_->GetVoiceCount(), 1u) << test.played;
    }
    EXPECT_TRUE(creature.voice.IsPlaying()) << "a kind without sounds leaves the voice that plays";
    EXPECT_EQ(creature.voice.GetChannel(), creature.GetSoundChannel());
    // One step more than the 1000 the sound lasts.
    now_ += 1001;
    EXPECT_EQ(sounds_->GetVoiceCount(), 0u) << "the voice ends with its sound";
}

TEST_F(CreatureVoiceTest, ThePickChoosesAmongTheAlternativesOfTheKind) {
    Creature& creature = MakeCreature(40);
    std::set<std::string> heard;
    // With two alternatives the choice changes at 16384: rolls 0 and 1 give the first entry, 16384
    // and 32767 the second. The rolls stand at both ends and on the boundary itself.
    for (const std::uint32_t roll : {0u, 32767u, 16384u, 1u}) {
        FixedRandom random({roll});
        creature.RespondWithCode(CreatureSoundKind::Selection, 1, 0, 0);
        heard.insert(creature.lastVoiceName.ToString());
        EXPECT_EQ(creature.lastVoiceName.ToString(), roll < 16384 ? "VOXSELA" : "VOXSELB") << roll;
    }
    EXPECT_EQ(heard, (std::set<std::string>{"VOXSELA", "VOXSELB"}));
}

TEST_F(CreatureVoiceTest, ACreatureSpeaksWithOneVoiceAtATime) {
    Creature& first = MakeCreature(40);
    Creature& second = MakeCreature(200);
    FixedRandom random({0});
    first.PlaySoundOfKind(CreatureSoundKind::Order, 1, 0, 0);
    // Kept before the next call, because afterwards first.voice refers to the new sound and the
    // old one could no longer be asked about.
    const SoundVoiceId order = first.voice.GetVoice();
    first.PlaySoundOfKind(CreatureSoundKind::Selection, 1, 0, 0);
    EXPECT_FALSE(sounds_->IsPlaying(order)) << "the new voice cut the old one short";
    EXPECT_EQ(sounds_->GetVoiceCount(), 1u);
    second.PlaySoundOfKind(CreatureSoundKind::Order, 1, 0, 0);
    EXPECT_EQ(sounds_->GetVoiceCount(), 2u) << "another creature speaks beside it";
    // Half of each sound has passed, so the second creature's voice still plays while the first
    // creature's is replaced once more: the count stays at 2.
    now_ += 500;
    first.PlaySoundOfKind(CreatureSoundKind::Selection, 1, 0, 0);
    EXPECT_EQ(sounds_->GetVoiceCount(), 2u);
    EXPECT_TRUE(second.voice.IsPlaying());
}

TEST_F(CreatureVoiceTest, TheSelectionTheNewLeaderAndTheReactionMessageAreHeard) {
    World& world = app_.GetWorld();
    Creature& first = MakeCreature(40);
    Creature& second = MakeCreature(200);
    ASSERT_EQ(world.AddPartyMember(first.id, 0), 1);
    ASSERT_EQ(world.AddPartyMember(second.id, 1), 1);
    // The highest roll picks the last alternative, which is why VOXSELB is expected for the
    // selection; the leader and hurt kinds have one playable entry each.
    FixedRandom random({32767});

    ASSERT_EQ(world.SelectCreature(first.id, 1), 1);
    EXPECT_EQ(first.lastVoiceName.ToString(), "VOXSELB") << "the selection voice";

    // The second creature moves to the first place. Its voice is asked for by a message, so
    // nothing can be checked before the queue is pumped.
    world.SwapPartyOrder(0, 1);
    app_.App().messageQueue.Pump();
    EXPECT_EQ(second.lastVoiceName.ToString(), "VOXLEAD") << "the new leader's voice, by message kind 32";
    EXPECT_TRUE(second.voice.IsPlaying());

    app_.App().messageQueue.Send(
        std::make_unique<CreatureReactionMessage>(CreatureSoundKind::Hurt, 1, 1, first.id, first.id), false);
    app_.App().messageQueue.Pump();
    EXPECT_EQ(first.lastVoiceName.ToString(), "VOXHURT");
    // The hurt voice replaced the first creature's selection voice, and the leader voice still
    // plays because the clock has not moved.
    EXPECT_EQ(sounds_->GetVoiceCount(), 2u);
}

}  // namespace
}  // namespace wf::test
