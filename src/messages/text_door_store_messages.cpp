#include "messages/text_door_store_messages.h"

#include "messages/message_wire.h"

namespace wf {

OpenStoreMessage::OpenStoreMessage(const ObjectSpecifier& customer, const ObjectSpecifier& storeOwner,
                                   const ResourceName& storeName, std::int32_t sourceId,
                                   std::int32_t targetId)
    : KindMessage(sourceId, targetId), customer(customer), storeOwner(storeOwner), storeName(storeName) {}

std::vector<std::uint8_t> OpenStoreMessage::Marshal() {
    // The target is optional: one that cannot be read travels as no object.
    ObjectReference target;
    GetObjectReference(targetId, target);

    const std::size_t length = ObjectReferenceLength + ResourceNameText8Length(storeName) +
                               SpecifierBlockLength(customer) + SpecifierBlockLength(storeOwner);
    PayloadWriter writer("OpenStoreMessage", length);
    writer.WriteReference(target);
    writer.WriteResourceNameText8(storeName);
    writer.WriteSpecifier(customer);
    writer.WriteSpecifier(storeOwner);
    return writer.Finish();
}

int OpenStoreMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("OpenStoreMessage", packet);
    ObjectReference target;
    ResourceName name;
    ObjectSpecifier readCustomer;
    ObjectSpecifier readOwner;
    reader.ReadReference(target);
    reader.ReadResourceNameText8(name);
    reader.ReadSpecifier(readCustomer);
    reader.ReadSpecifier(readOwner);
    if (reader.Finish() != 1) {
        return 0;
    }
    // An unmapped target leaves the message without one.
    MapObjectReference(target, targetId);
    storeName = name;
    customer = std::move(readCustomer);
    storeOwner = std::move(readOwner);
    return 1;
}

// PROVISIONAL: the game screen's store opening is not built yet.
void OpenStoreMessage::Execute() {
    ReportKindNotAvailable(KindNumber, "Execute");
}

}  // namespace wf
