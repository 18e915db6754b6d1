#pragma once
// The snapshot of a creature's state that its owner sends.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "messages/kind_message.h"
#include "platform/rect.h"

namespace wf {

class Creature;
class PayloadReader;
class PayloadWriter;

// The parts a state message carries, one bit each.
namespace CreatureStatePart {
inline constexpr std::uint16_t PathPart = 0x0001;
inline constexpr std::uint16_t PositionPart = 0x0002;
inline constexpr std::uint16_t SequencePart = 0x0004;
inline constexpr std::uint16_t FacingPart = 0x0008;
inline constexpr std::uint16_t StateBitsPart = 0x0010;
inline constexpr std::uint16_t LifePart = 0x0020;
inline constexpr std::uint16_t StatValuesPart = 0x0040;
inline constexpr std::uint16_t ValueListPart = 0x0080;
inline constexpr std::uint16_t AllegiancePart = 0x0100;
inline constexpr std::uint16_t ExtraPart = 0x0200;
inline constexpr std::uint16_t AreaNamePart = 0x0400;
inline constexpr std::uint16_t AllParts = 0x07FF;
// Where a creature walks, and where it stands and looks while it walks.
inline constexpr std::uint16_t MovementParts = PathPart | PositionPart | SequencePart | FacingPart;
}  // namespace CreatureStatePart

// The area name of a creature that stands in no area. The dot keeps it
// from ever naming an area resource.
inline constexpr std::string_view NoAreaWord = "NO.AREA";

// Sends the parts of a creature's state that changed since its owner last sent them.
//
// Payload: the creature's reference (an unmapped one drops the packet), the
// present parts (u16), then each present part in the order of the part bits.
// A received path holds 0 up to what the bytes left can hold cells, each
// inside the path grid, its step clamped to its count; the area name is
// NoAreaWord or a resource name of at most 8 characters.
//
// On the receiver the copy follows the owner's creature into its area or out
// of every area, and is moved or re-pathed only when it is two or more cells
// off.
class CreatureStateMessage final : public KindMessage<57, MessageRouting::PeersIfOwner> {
public:
    CreatureStateMessage() = default;
    // Snapshots the creature (null: all empty, for Unmarshal). A creature
    // without an animation object is reported and sends nothing.
    CreatureStateMessage(Creature* creature, std::int32_t sourceId, std::int32_t targetId);
    ~CreatureStateMessage() override;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // True for NoAreaWord (exactly) and for the name without regard to case.
    [[nodiscard]] bool IsForArea(std::string_view name) const;

    std::unique_ptr<std::uint32_t[]> pathCells;
    std::int16_t pathLength = 0;
    std::int16_t pathStep = 0;
    platform::Point moveTarget{0, 0};
    std::string areaName;
    std::int16_t sequence = 0;
    platform::Point position{0, 0};
    std::int16_t facing = 0;
    std::uint32_t stateBits = 0;
    std::int16_t lifeValue = 0;
    std::int16_t statValue1 = 0;
    std::int16_t statValues[5] = {};
    std::vector<std::uint32_t> listValues;
    std::uint8_t allegiance = 0;
    std::uint8_t baseAllegiance = 0;
    std::uint8_t flagByte = 0;
    std::uint8_t moveSpeed = 0;
    std::int32_t extraValue = 0;
    std::uint8_t extraByte = 0;
    std::uint8_t statBytes[3] = {};
    std::uint16_t presentParts = 0;

private:
    // The parts that differ from what the creature last sent.
    std::uint16_t ChooseParts(Creature& creature) const;
    std::size_t PayloadLength() const;
    void WriteParts(PayloadWriter& writer, Creature& creature) const;
    bool ReadParts(PayloadReader& reader);
    // Execute's steps.
    void CompleteAbsentParts(Creature& creature);
    void LeaveEveryArea(Creature& creature);
    void Arrive(Creature& creature);
    void Move(Creature& creature);
    void ApplyValues(Creature& creature);

    // Whether the constructor took a snapshot (Marshal sends nothing without).
    bool snapshotTaken_ = false;
};

}  // namespace wf
