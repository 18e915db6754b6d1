#pragma once
// Messages that put actions and effects on an object, clear its actions or
// received triggers, or make it a source of vision.
#include <cstdint>
#include <memory>

#include "effects/effect.h"
#include "messages/kind_message.h"
#include "scripts/script_action.h"

namespace wf {

// The type codes that hold effects: every scriptable object (creatures, and
// the doors, containers and regions that react to effects).
inline constexpr std::uint8_t EffectHolderTypeMask = 0x01;

// Appends a copy of a ScriptAction to the target's action queue.
class AddActionMessage final : public KindMessage<0, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    AddActionMessage(const ScriptAction& action, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), action(action) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The action appended to the target's queue (its flags do not travel).
    ScriptAction action;
};

// Gives an Effect to the target.
// The message owns its effect until Execute hands it to the target; deleting
// the message deletes an effect it still holds.
class AddEffectMessage final : public KindMessage<1, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    AddEffectMessage(std::unique_ptr<Effect> effect, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), effect(std::move(effect)) {}

    std::vector<std::uint8_t> Marshal() override;
    // Every check is made before the effect is created: a refused packet
    // never holds one.
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::unique_ptr<Effect> effect;
};

// Clears the target's action queue.
class ClearActionsMessage final : public KindMessage<5, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Clears the target's received triggers.
class ClearTriggersMessage final : public KindMessage<8, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Repeats on the other peers a vision point that a creature's owner added.
class AddViewerMessage final : public KindMessage<110, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    AddViewerMessage(std::int32_t x, std::int32_t y, std::int32_t duration, std::int32_t sourceId,
                     std::int32_t targetId)
        : KindMessage(sourceId, targetId), x(x), y(y), duration(duration) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The point in area coordinates and the duration in game ticks.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t duration = 0;
};

}  // namespace wf
