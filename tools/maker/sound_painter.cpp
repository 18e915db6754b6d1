/*
 * Synthesizes sounds as doubles around the range -1 to 1 and converts them to 16-bit samples in a
 * last pass through Clip. PaintSound picks a recipe by kind, sizes the buffer for it and fills it
 * from sines and noise; one generator, started from the seed, supplies its randomness, so adding
 * or moving a draw changes what follows. PaintTune uses no noise and computes each sample from its
 * time alone.
 */
#include "sound_painter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "canvas.h"

namespace wf::maker {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr std::uint32_t Rate = 22050;

// The scale of 32000 stays below the 16-bit limit of 32767, and clamping first keeps the cast in
// range: 0.5 becomes 16000 and 1.7 becomes 32000.
std::int16_t Clip(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32000.0);
}

// Maps a remainder of 0 to -1, 10000 to 0 and 20000 to 1; the odd modulus is what makes both ends
// and the middle reachable.
double Noise(PatternNoise& noise) {
    return static_cast<double>(noise.Next() % 20001) / 10000.0 - 1.0;
}

}  // namespace

// This set and the branches of PaintSound must be kept in step: a name listed here without a
// branch there passes the check and yields no samples.
bool IsSoundKind(const std::string& kind) {
    static const std::set<std::string> kinds = {"hit",      "swing", "spell", "door", "chest",
                                                "step",     "drink", "coins", "rain", "wind",
                                                "crickets", "birds", "fire"};
    return kinds.count(kind) != 0;
}

PcmSound PaintSound(const std::string& kind, std::uint32_t seed) {
    PcmSound sound;
    sound.framesPerSecond = Rate;
    PatternNoise noise(seed + 11);
    auto length = [](double seconds) { return static_cast<std::size_t>(seconds * Rate); };
    std::vector<double> out;
    if (kind == "hit") {
        out.resize(length(0.25));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            // The decay reaches about 0.004 at 0.25 s (exp of -5.5), so the sound can stop there
            // without an audible cut.
            out[i] = (Noise(noise) * 0.7 + std::sin(2 * Pi * 90 * t) * 0.5) * std::exp(-t * 22);
        }
    } else if (kind == "swing") {
        out.resize(length(0.3));
        double low = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            // A low-pass filter whose factor grows from 0.05 to 0.14 over the 0.3 s, so the noise
            // gets brighter as the swing goes on. The half sine below starts and ends it at
            // silence.
            low += (Noise(noise) - low) * (0.05 + 0.3 * t);
            out[i] = low * std::sin(Pi * t / 0.3) * 1.5;
        }
    } else if (kind == "spell") {
        out.resize(length(0.8));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            // As this value is multiplied by t again inside the sine, the heard pitch rises twice
            // as fast as it suggests: 400 + 1800 t, from 400 Hz to 1840 Hz at 0.8 s.
            const double pitch = 400 + 900 * t;
            out[i] = (std::sin(2 * Pi * pitch * t) * 0.4 + std::sin(2 * Pi * pitch * 1.5 * t) * 0.2) *
                     std::sin(Pi * t / 0.8);
        }
    } else if (kind == "door" || kind == "chest") {
        const double seconds = kind == "door" ? 0.6 : 0.4;
        out.resize(length(seconds));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            const double creak = std::sin(2 * Pi * (180 + 60 * std::sin(2 * Pi * 3 * t)) * t) * 0.3;
            // The thud fills the last 0.12 s, from 0.48 s for a door and 0.28 s for a chest. Noise
            // is drawn in that part alone.
            const double thud = t > seconds - 0.12 ? Noise(noise) * std::exp(-(t - seconds + 0.12) * 40) : 0;
            out[i] = creak * (1 - t / seconds) + thud * 0.8;
        }
    } else if (kind == "step") {
        out.resize(length(0.12));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            out[i] = Noise(noise) * 0.5 * std::exp(-t * 50);
        }
    } else if (kind == "drink") {
        out.resize(length(0.7));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            // Runs from 0 to 1 every 0.23 s, restarting both the falling pitch and the decay, so
            // 0.7 s holds three gulps and the bare start of a fourth.
            const double gulp = std::fmod(t, 0.23) / 0.23;
            out[i] = std::sin(2 * Pi * (300 - 150 * gulp) * t) * 0.4 * std::exp(-gulp * 6);
        }
    } else if (kind == "coins") {
        out.resize(length(0.5));
        for (int clink = 0; clink < 5; ++clink) {
            const std::size_t start =
                static_cast<std::size_t>(noise.Below(static_cast<int>(out.size() * 3 / 4)));
            const double pitch = 2500 + noise.Below(1500);
            for (std::size_t i = start; i < out.size(); ++i) {
                const double t = static_cast<double>(i - start) / Rate;
                out[i] += std::sin(2 * Pi * pitch * t) * 0.25 * std::exp(-t * 30);
            }
        }
    } else if (kind == "rain" || kind == "wind" || kind == "fire") {
        out.resize(length(3.0));
        // The filter's state carries over from sample to sample. A smaller factor gives a duller
        // sound: 0.5 for rain, 0.1 for fire, 0.02 for wind.
        double low = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            const double white = Noise(noise);
            if (kind == "rain") {
                low += (white - low) * 0.5;
                out[i] = low * 0.35;
            } else if (kind == "wind") {
                low += (white - low) * 0.02;
                out[i] = low * (1.5 + std::sin(2 * Pi * 0.33 * t)) * 0.8;
            } else {
                low += (white - low) * 0.1;
                out[i] = low * 0.4 + (noise.Below(900) == 0 ? 0.6 : 0);
            }
        }
        // A loop: the ends fade into each other.
        const std::size_t fade = length(0.2);
        for (std::size_t i = 0; i < fade; ++i) {
            const double weight = static_cast<double>(i) / static_cast<double>(fade);
            // At i = 0 the weight is 0, so the first sample is the one that followed the last
            // sample kept, and the loop closes without a jump. Of 66150 samples the final 4410 are
            // blended in here and then cut, which leaves 61740, or 2.8 s.
            out[i] = out[i] * weight + out[out.size() - fade + i] * (1 - weight);
        }
        out.resize(out.size() - fade);
    } else if (kind == "crickets" || kind == "birds") {
        out.resize(length(3.0));
        const bool crickets = kind == "crickets";
        for (int call = 0; call < (crickets ? 12 : 6); ++call) {
            // Holding back 0.4 s leaves room for the longest call, 0.3 s, so start + i stays
            // inside the buffer as long as Below returns less than its argument. A longer call
            // needs a larger reserve.
            const std::size_t start =
                static_cast<std::size_t>(noise.Below(static_cast<int>(out.size() - length(0.4))));
            const double pitch = crickets ? 4200 + noise.Below(400) : 2000 + noise.Below(1500);
            const std::size_t callLength = length(crickets ? 0.15 : 0.3);
            for (std::size_t i = 0; i < callLength; ++i) {
                const double t = static_cast<double>(i) / Rate;
                // Crickets are switched on and off every 15 ms, about five pulses in a call of
                // 0.15 s; a bird's call swells and fades as a half sine.
                const double shape = crickets ? (std::fmod(t, 0.03) < 0.015 ? 1.0 : 0.0)
                                              : std::sin(Pi * t / (static_cast<double>(callLength) / Rate));
                const double chirp = crickets ? pitch : pitch + 800 * std::sin(2 * Pi * 12 * t);
                out[start + i] += std::sin(2 * Pi * chirp * t) * 0.2 * shape;
            }
        }
    }
    sound.samples.reserve(out.size());
    // Overlapping calls add up, so values can pass 1: five clinks of 0.25 could reach 1.25, which
    // Clip limits.
    for (const double value : out) {
        sound.samples.push_back(Clip(value));
    }
    return sound;
}

PcmSound PaintTune(int seconds) {
    PcmSound sound;
    sound.framesPerSecond = Rate;
    // A melody in D minor, in eighths at 100 beats a minute (semitones from D4).
    static constexpr int Melody[] = {0, 3, 5, 7, 5, 3, 2,  0, 7, 8, 10, 12, 10, 8, 7, 5,
                                     3, 5, 7, 3, 2, 0, -2, 0, 0, 3, 5,  7,  10, 7, 5, 0};
    // An eighth lasts 0.3 s, so the 32 notes take 9.6 s and then start again. The tune stops at
    // the requested length, wherever the melody is.
    const double eighth = 60.0 / 100.0 / 2.0;
    // Zero or a negative length still gives one second of sound.
    const std::size_t total = static_cast<std::size_t>(std::max(1, seconds)) * Rate;
    std::vector<double> out(total, 0.0);
    for (std::size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const auto noteIndex = static_cast<std::size_t>(t / eighth) % std::size(Melody);
        const double inNote = std::fmod(t, eighth);
        // Twelve semitones double the frequency: 0 gives 293.66 Hz and 12 gives 587.32 Hz.
        const double pitch = 293.66 * std::pow(2.0, Melody[noteIndex] / 12.0);
        const double voice = (std::sin(2 * Pi * pitch * t) + 0.3 * std::sin(4 * Pi * pitch * t)) *
                             std::exp(-inNote * 5) * 0.35;
        const double drone = std::sin(2 * Pi * 146.83 * t) * 0.12 + std::sin(2 * Pi * 220.0 * t) * 0.06;
        // Fades in and out over half a second at each end, as t * 2 reaches 1 at 0.5 s. A tune of
        // one second is at full level just at its middle.
        const double ends = std::min({1.0, t * 2, (static_cast<double>(total) / Rate - t) * 2});
        out[i] = (voice + drone) * ends;
    }
    for (const double value : out) {
        sound.samples.push_back(Clip(value));
    }
    return sound;
}

}  // namespace wf::maker
