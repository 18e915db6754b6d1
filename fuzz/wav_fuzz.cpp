// Reads arbitrary bytes as a WAV file; a sound that is read must be whole
// frames of its channels, and the mixer must play it (once and looping,
// resampled to the mix rate) without reading outside its samples.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/sound_system.h"
#include "engine/wav_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();

    wf::WavReadResult result = wf::WavReadResult::Ok;
    std::shared_ptr<const wf::PcmSound> pcm = wf::ReadWav(std::span<const std::uint8_t>(data, size), &result);
    if ((pcm != nullptr) != (result == wf::WavReadResult::Ok)) {
        __builtin_trap();
    }
    if (!pcm) {
        return 0;
    }
    if ((pcm->channels != 1 && pcm->channels != 2) || pcm->samples.size() % pcm->channels != 0 ||
        pcm->sampleRate < wf::MinWavSampleRate || pcm->sampleRate > wf::MaxWavSampleRate) {
        __builtin_trap();
    }
    std::uint32_t now = 0;
    wf::SoundSystem system([&now] { return now; });
    wf::SoundPlayRequest request;
    request.pcm = pcm;
    request.channel = 3;
    const wf::SoundVoiceId once = system.Start(request);
    request.looping = true;
    request.positional = true;
    request.range = 100;
    system.SetListenerPosition(10, 10);
    system.Start(request);
    if ((once == wf::NoVoice) != pcm->IsEmpty()) {
        __builtin_trap();
    }
    std::vector<std::int16_t> out(2 * 512);
    for (int round = 0; round < 4; ++round) {
        system.Mix(out.data(), 512);
        now += 12;
    }
    return 0;
}
