#pragma once
// The decoded samples of sound resources, shared by every Sound that plays
// the same file: a one-shot sound object built for each play (ambient
// emitters, creature voices) decodes its file only the first time.
//
// An entry is found by the resource's name and type and a fingerprint of its
// file image (its size and a sample of its bytes), so a file replaced under
// the same name is decoded anew. The cache keeps at most
// SoundSampleCacheBytes of samples, dropping the least recently used first;
// a voice or Sound that still plays dropped samples keeps them alive.
//
// Thread-safe: one lock guards the entries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/resource_name.h"
#include "engine/wav_reader.h"

namespace wf {

inline constexpr std::size_t SoundSampleCacheBytes = 32u << 20;

// The samples kept for that resource and image, or null.
std::shared_ptr<const PcmSound> FindSharedSoundSamples(const ResourceName& name, std::uint16_t type,
                                                       std::span<const std::uint8_t> image);
// Keeps the samples decoded from that resource's image for later plays.
void KeepSharedSoundSamples(const ResourceName& name, std::uint16_t type, std::span<const std::uint8_t> image,
                            std::shared_ptr<const PcmSound> samples);
// Drops every entry (tests; a resource folder set that changes wholesale).
void ClearSharedSoundSamples();
// Entries kept now.
std::size_t GetSharedSoundSampleCount();

}  // namespace wf
