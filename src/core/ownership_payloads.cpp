#include "core/ownership_payloads.h"

#include <string>

#include "engine/byte_reader.h"
#include "engine/name_check.h"

namespace wf {

namespace {

constexpr std::size_t AreaEntryFixedLength = 1 + 4 + 2;  // nameLength, ownerId, firstSerial
constexpr std::size_t ChangeRecordLength = 17;
constexpr std::size_t DeletionRecordLength = 8;

bool IsCarriedName(const ResourceName& name) {
    return IsSafeResourceName(name.View());
}

}  // namespace

std::size_t OwnershipChangesLength(std::span<const RegisteredAreaEntry> areas, std::size_t changeCount) {
    std::size_t length = 2;
    for (const RegisteredAreaEntry& area : areas) {
        length += AreaEntryFixedLength + area.name.View().size();
    }
    return length + 2 + ChangeRecordLength * changeCount;
}

bool ParseOwnershipChanges(std::span<const std::uint8_t> payload, OwnershipChangesPayload& out) {
    out = {};
    OwnershipChangesPayload parsed;
    ByteReader reader(payload);
    std::uint16_t areaCount = 0;
    if (!reader.ReadU16(areaCount) || areaCount > MaxRegisteredAreas) {
        return false;
    }
    for (std::uint16_t index = 0; index < areaCount; ++index) {
        std::uint8_t nameLength = 0;
        if (!reader.ReadU8(nameLength) || nameLength > ResourceName::Length) {
            return false;
        }
        const std::span<const std::uint8_t> nameBytes = reader.ReadSpan(nameLength);
        RegisteredAreaEntry entry;
        if (reader.Failed() || !reader.ReadS32(entry.ownerId) || !reader.ReadS16(entry.firstSerial)) {
            return false;
        }
        const std::string name(nameBytes.begin(), nameBytes.end());
        if (!IsSafeResourceName(name)) {
            return false;
        }
        entry.name = ResourceName(name);
        parsed.areas.push_back(entry);
    }
    std::uint16_t changeCount = 0;
    if (!reader.ReadU16(changeCount) ||
        !FitsWithin(reader.Size(), reader.Position(), changeCount, ChangeRecordLength)) {
        return false;
    }
    parsed.changes.resize(changeCount);
    for (OwnershipChange& change : parsed.changes) {
        reader.ReadS32(change.ownerPeer);
        reader.ReadS32(change.ownerSideId);
        reader.ReadS32(change.newOwnerPeer);
        reader.ReadS32(change.newOwnerSideId);
        reader.ReadU8(change.toSelf);
    }
    if (reader.Failed() || !reader.AtEnd()) {
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool WriteOwnershipChanges(std::span<const RegisteredAreaEntry> areas,
                           std::span<const OwnershipChange> changes, std::vector<std::uint8_t>& out) {
    if (areas.size() > MaxRegisteredAreas || changes.size() > MaxPayloadRecords) {
        return false;
    }
    for (const RegisteredAreaEntry& area : areas) {
        if (!IsCarriedName(area.name)) {
            return false;
        }
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(OwnershipChangesLength(areas, changes.size()));
    ByteWriter writer(bytes);
    writer.WriteU16(static_cast<std::uint16_t>(areas.size()));
    for (const RegisteredAreaEntry& area : areas) {
        const std::string_view name = area.name.View();
        writer.WriteU8(static_cast<std::uint8_t>(name.size()));
        writer.WriteBytes(name.data(), name.size());
        writer.WriteS32(area.ownerId);
        writer.WriteS16(area.firstSerial);
    }
    writer.WriteU16(static_cast<std::uint16_t>(changes.size()));
    for (const OwnershipChange& change : changes) {
        writer.WriteS32(change.ownerPeer);
        writer.WriteS32(change.ownerSideId);
        writer.WriteS32(change.newOwnerPeer);
        writer.WriteS32(change.newOwnerSideId);
        writer.WriteU8(change.toSelf);
    }
    if (writer.Failed()) {
        return false;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

bool ParseDeletions(std::span<const std::uint8_t> payload, std::vector<ObjectDeletion>& out) {
    out.clear();
    ByteReader reader(payload);
    std::uint16_t count = 0;
    // Exactly count records, nothing after them.
    if (!reader.ReadU16(count) || reader.Remaining() != std::size_t{count} * DeletionRecordLength) {
        return false;
    }
    std::vector<ObjectDeletion> parsed(count);
    for (ObjectDeletion& deletion : parsed) {
        reader.ReadS32(deletion.ownerPeer);
        reader.ReadS32(deletion.ownerSideId);
    }
    if (reader.Failed()) {
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool WriteDeletions(std::span<const ObjectDeletion> deletions, std::vector<std::uint8_t>& out) {
    if (deletions.size() > MaxPayloadRecords) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + DeletionRecordLength * deletions.size());
    ByteWriter writer(bytes);
    writer.WriteU16(static_cast<std::uint16_t>(deletions.size()));
    for (const ObjectDeletion& deletion : deletions) {
        writer.WriteS32(deletion.ownerPeer);
        writer.WriteS32(deletion.ownerSideId);
    }
    if (writer.Failed()) {
        return false;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

}  // namespace wf
