#pragma once
// Messages of actions, paths and projectiles.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "messages/kind_message.h"
#include "platform/rect.h"
#include "scripts/script_action.h"
#include "scripts/script_response.h"

namespace wf {

// Launches a projectile from its source on the peers that do not own the
// source: they build the same projectile type and launch it with these values.
class LaunchProjectileMessage final : public KindMessage<26, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    LaunchProjectileMessage(std::uint16_t projectileType, std::int32_t targetObjectId,
                            const platform::Point& target, std::int32_t launchHeight, std::int32_t sourceId,
                            std::int32_t targetId)
        : KindMessage(sourceId, targetId),
          projectileType(projectileType),
          targetObjectId(targetObjectId),
          targetX(target.x),
          targetY(target.y),
          launchHeight(launchHeight) {}

    std::vector<std::uint8_t> Marshal() override;
    // A type outside 1..255 refuses the packet.
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // 1-based.
    std::uint16_t projectileType = 0;
    // The object the projectile flies at, or none for a point.
    std::int32_t targetObjectId = NoObjectId;
    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    // What Projectile::GetLaunchHeight answered on the launching peer.
    std::int32_t launchHeight = 0;
};

// Replaces what the target is doing by one action.
class OverrideActionMessage final : public KindMessage<27, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    OverrideActionMessage(const ScriptAction& action, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), action(action) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The action put at the head of the target's queue (bit 0 of its flags
    // first clears the target's unmarked actions; the flags do not travel).
    ScriptAction action;
};

// Queues the actions of a script response on the target.
class QueueActionsMessage final : public KindMessage<28, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    QueueActionsMessage(const ScriptResponse& response, std::int32_t skipIfSame, std::int32_t clearFirst,
                        std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId),
          response(response),
          skipIfSame(skipIfSame),
          clearFirst(clearFirst) {}

    std::vector<std::uint8_t> Marshal() override;
    // The action count is checked against the bytes left before anything
    // is read or allocated.
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ScriptResponse response;
    // Set: ignore the response when its two further indices equal those of
    // the response queued last.
    std::int32_t skipIfSame = 0;
    // Set: clear the action queue first.
    std::int32_t clearFirst = 0;
};

// Suspends or resumes the target's scripts.
class SuspendScriptsMessage final : public KindMessage<45, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    SuspendScriptsMessage(std::int32_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The target's new suspendedUntilIdle.
    std::int32_t value = 0;
};

// Sets the object that the target remembers.
class SetRememberedObjectMessage final : public KindMessage<46, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetRememberedObjectMessage(const ObjectSpecifier& object, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), object(object) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // Remembered slot 0 of a creature target (its mirror is not changed).
    ObjectSpecifier object;
};

// Sets one of the target's last-seen objects.
class SetLastObjectMessage final : public KindMessage<47, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    SetLastObjectMessage(const ObjectSpecifier& object, std::int16_t eventNumber, std::int32_t sourceId,
                         std::int32_t targetId)
        : KindMessage(sourceId, targetId), object(object), eventNumber(eventNumber) {}

    std::vector<std::uint8_t> Marshal() override;
    // An object that this peer does not know refuses the packet quietly.
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // Stored in the remembered slot of the event number and its mirror.
    ObjectSpecifier object;
    std::int16_t eventNumber = 0;
};

// Gives a creature a new path.
class CreaturePathMessage final : public KindMessage<49, MessageRouting::ToOwner> {
public:
    // The area names that stand in for a creature in no area and for one
    // that could not be read.
    static constexpr std::string_view NoAreaName = "NOAREA";
    static constexpr std::string_view UnreadName = "NOTREAD";

    using KindMessage::KindMessage;
    // Reads the target creature for its area's name and copies the cells.
    CreaturePathMessage(std::uint32_t startCell, const std::uint32_t* cells, std::int16_t cellCount,
                        std::int16_t pathStep, std::int32_t endX, std::int32_t endY, std::int32_t sourceId,
                        std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    // Refused: an area name over 8 characters, a cell count below 0 or
    // beyond the bytes left, a cell outside the path grid. The path step is
    // clamped to the cell count.
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t cellCount = 0;
    // cellCount packed cells, null when there are none; handed to the
    // creature by Execute.
    std::unique_ptr<std::uint32_t[]> cells;
    std::int16_t pathStep = 0;
    std::int32_t endX = 0;
    std::int32_t endY = 0;
    std::uint32_t startCell = 0;
    std::string areaName;

private:
    // The cell the message's path ends in.
    platform::Point EndCell() const;
};

}  // namespace wf
