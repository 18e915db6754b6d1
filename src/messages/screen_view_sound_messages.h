#pragma once
// Messages of screens, the view, sounds and highlights.
#include <cstdint>
#include <string>

#include "engine/resource_name.h"
#include "messages/kind_message.h"

namespace wf {

// Ends the dialogue mode of the game screen on the other peers.
class EndDialogueMessage final : public ProvisionalKindMessage<24, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Makes the game screen current on the other peers.
class ShowGameScreenMessage final : public ProvisionalKindMessage<25, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Plays a sound resource.
// playHere decides, on the sending peer only, whether the sound is also
// played there through the queue (LocalAndPeers) or only on the other peers
// (PeersOnly: the builder plays it itself). It does not travel: a received
// message holds 0.
class SoundMessage final : public ProvisionalKindMessage<33, MessageRouting::PeersOnly> {
public:
    SoundMessage() = default;
    SoundMessage(const ResourceName& soundName, std::int32_t playHere, std::int32_t sourceId,
                 std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId), soundName(soundName), playHere(playHere) {}

    MessageRouting Routing() const override {
        return playHere != 0 ? MessageRouting::LocalAndPeers : MessageRouting::PeersOnly;
    }

    ResourceName soundName;
    std::uint8_t channel = 14;
    std::uint8_t spare = 1;
    std::int32_t playHere = 0;
};

// Repeats on the other peers the highlight timer of a door, container or region.
class SetHighlightTimerMessage final : public ProvisionalKindMessage<42, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    // ---- The value a region repeats to the peers (polygon regions).
    SetHighlightTimerMessage(std::int16_t value, std::int32_t sourceId, std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId), value(value) {}
    std::int16_t value = 0;
    // ---- End of the polygon regions' block.
};

// Fades the screen out or in.
class ScreenFadeMessage final : public ProvisionalKindMessage<73, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Shakes the view.
class ShakeViewMessage final : public ProvisionalKindMessage<89, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::uint16_t value = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t flag = 0;
};

// Marks the whole of an area explored.
class ExploreAreaMessage final : public ProvisionalKindMessage<111, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // The area whose cells become explored (empty: none).
    std::string areaName;
};

}  // namespace wf
