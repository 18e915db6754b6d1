#pragma once
// What the tests of sound emitters, creature spawners and area animations
// share: the area-object fixture with a resource folder behind the
// application's resource manager, and a sound system on a hand-moved clock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "area_object_fixture.h"
#include "authoring/wav_file_writer.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sound_sample_cache.h"
#include "engine/sound_system.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;

// A copy of a field of a packed record: the test macros take their values by
// reference, and a packed field is not aligned.
template <typename Value>
Value Copy(Value value) {
    return value;
}

class EmitterFixture : public AreaObjectFixture {
protected:
    EmitterFixture() {
        ResourceManager& manager = app.resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder.Path(), 0);
        sounds = std::make_unique<SoundSystem>([this] { return now.load(); });
        SetActiveSoundSystem(sounds.get());
        ClearSharedSoundSamples();
    }
    ~EmitterFixture() override {
        SetActiveSoundSystem(nullptr);
        ClearSharedSoundSamples();
        SetActiveResourceManager(nullptr);
    }

    // A sound of one second, its sample rate telling it apart.
    void WriteSound(const std::string& name, std::uint32_t sampleRate) {
        WavFileWriter wav;
        wav.Format(1, sampleRate, 16).Samples16(std::vector<std::int16_t>(sampleRate, 100));
        folder.Write(name, ResourceType::Sound, wav.Build());
        app.resourceManager.GetIndex().Refresh();
    }
    // Puts the clock at the middle of the hour.
    void SetHour(std::uint32_t hour) { world.clock.time = hour * 4500; }

    ResourceFolderBuilder folder;
    std::atomic<std::uint32_t> now{1000};
    std::unique_ptr<SoundSystem> sounds;
};

}  // namespace wf::test
