#pragma once
// Messages that make every peer show the same thing: the end of a dialogue,
// the return to the game screen, a screen fade, a shaking area view, an
// area map revealed in full, a sound played at an object, and the highlight
// or state value of a door, container or region.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"

namespace wf {

// Ends the dialogue mode of the game screen on the other peers.
class EndDialogueMessage final : public KindMessage<24, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;
    EndDialogueMessage(std::uint8_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // Carried; the execute does not use it.
    std::uint8_t value = 0;
};

// Makes the game screen current on the other peers.
class ShowGameScreenMessage final : public KindMessage<25, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Plays a sound resource.
// playHere decides, on the sending peer only, whether the sound is also
// played there through the queue (LocalAndPeers) or only on the other peers
// (PeersOnly: the builder plays it itself). It does not travel: a received
// message holds 0.
class SoundMessage final : public KindMessage<33, MessageRouting::PeersOnly> {
public:
    SoundMessage() = default;
    SoundMessage(const ResourceName& soundName, std::int32_t playHere, std::int32_t sourceId,
                 std::int32_t targetId)
        : KindMessage(sourceId, targetId), soundName(soundName), playHere(playHere) {}

    MessageRouting Routing() const override {
        return playHere != 0 ? MessageRouting::LocalAndPeers : MessageRouting::PeersOnly;
    }
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The channel of a sound that plays without a target to place it at.
    static constexpr std::uint8_t UnplacedChannel = 14;

    ResourceName soundName;
    std::uint8_t channel = 14;
    std::uint8_t spare = 1;
    std::int32_t playHere = 0;
};

// Repeats on the other peers the highlight timer of a door, container or region.
// Carried out only when its sender owns the object or is the host.
class SetHighlightTimerMessage final : public KindMessage<42, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;
    SetHighlightTimerMessage(std::int16_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t value = 0;
};

// Fades the screen out (on 1) or in (on 0). A level above 0 becomes the fade
// maximum; below 10 the fade runs in steps that the world tick drives.
class ScreenFadeMessage final : public KindMessage<73, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    ScreenFadeMessage(std::uint8_t on, std::uint8_t level, std::uint8_t b, std::uint8_t c,
                      std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), on(on), level(level), b(b), c(c) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // Levels from this one on set the maximum without a stepwise fade.
    static constexpr std::uint8_t InstantFadeLevel = 10;

    std::uint8_t on = 1;
    std::uint8_t level = 0;
    // Carried, not used.
    std::uint8_t b = 0;
    std::uint8_t c = 0;
};

// Shakes the view of the current area for `value` ticks, reaching (x, y)
// (signed bytes); without `flag` a shake under way is left alone.
class ShakeViewMessage final : public KindMessage<89, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint16_t value = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t flag = 0;
};

// Marks the whole of an area explored. A name over 8 characters or one that
// could not name a resource refuses the packet.
class ExploreAreaMessage final : public KindMessage<111, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The area whose cells become explored (empty: none).
    std::string areaName;
};

}  // namespace wf
