// The move of an area's ground piles into another area (script action 264).
//
// Each pile that holds items is written to a waiting container. A
// destination that is not loaded keeps the waiting containers in the World
// until it loads (World::PlacePendingContainers). A loaded destination gets
// them at once: moved to the point (all into one pile there), or with the
// point (0, 0) each at its own place, merged into a container lying there.
// A pile whose items went over is emptied here, so that no item exists
// twice.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// The ground pile of the id as a waiting container; false when the id is no
// readable ground pile holding an item.
bool SavePile(ObjectTable& table, std::int32_t id, PendingContainer& out) {
    const ObjectReadAccess access(&table, id);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Container) {
        return false;
    }
    const auto* pile = static_cast<const Container*>(access.Object());
    if (!pile->IsGroundPile() || pile->CountFilledSlots() == 0) {
        return false;
    }
    pile->SaveToPending(out);
    return true;
}

// Hands the waiting container's items to the container through its add (a
// message to the container's owner); false when the container cannot be had.
bool AddPileItems(ObjectTable& table, std::int32_t containerId, const PendingContainer& pile) {
    ObjectWriteAccess access(&table, containerId);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Container) {
        return false;
    }
    auto* container = static_cast<Container*>(access.Object());
    const std::uint32_t count = pile.GetUsableItemCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<ItemInstance> item = pile.BuildItem(i);
        if (item == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "item != nullptr", "a moved item cannot be built");
            continue;
        }
        static_cast<void>(container->AddItem(std::move(item), 1, ContainerAppendSlot));
    }
    return true;
}

// Takes every item out of the pile (the items go to the deferred deletion).
void EmptyPile(World& world, std::int32_t id) {
    ObjectWriteAccess access(&world.objectTable, id);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Container) {
        return;
    }
    auto* pile = static_cast<Container*>(access.Object());
    std::vector<std::unique_ptr<ItemInstance>> taken = std::move(pile->itemSlots);
    pile->itemSlots.clear();
    for (std::unique_ptr<ItemInstance>& item : taken) {
        if (item != nullptr) {
            world.QueueDelete(std::move(item));
        }
    }
    pile->RefreshPilePicture();
    // Tells the screens and, on the owner, the peers.
    pile->CompactItems();
}

}  // namespace

void Area::MoveContainersToArea(std::string_view destinationName, const platform::Point& point) {
    World* owner = GetOwnerWorld();
    if (owner == nullptr) {
        return;
    }
    const std::string destinationText(destinationName);
    Area* destination = owner->FindArea(destinationText);
    if (owner->scriptedMode == 0) {
        ReportWarning(__LINE__, __FILE__, "scriptedMode != 0",
                      "ground piles moved outside a scripted sequence");
    }
    owner->ClearPendingContainers();
    if (destination == nullptr) {
        owner->pendingContainerArea = destinationText;
        owner->pendingContainerX = static_cast<std::uint32_t>(point.x);
        owner->pendingContainerY = static_cast<std::uint32_t>(point.y);
    }
    const bool toPoint = point.x != 0 || point.y != 0;
    // The pile the later piles merge into: one found lying there, or the
    // one this move built. Forgotten after each pile without a point.
    std::int32_t mergeId = NoneObjectId;
    std::int32_t createdId = NoneObjectId;
    for (const std::int32_t pileId : objects[GroundListKind].ToVector()) {
        auto pile = std::make_unique<PendingContainer>();
        if (!SavePile(owner->objectTable, pileId, *pile)) {
            continue;
        }
        if (destination == nullptr) {
            owner->pendingContainers.push_back(std::move(pile));
            EmptyPile(*owner, pileId);
            continue;
        }
        if (toPoint) {
            pile->MoveTo(static_cast<std::uint16_t>(point.x), static_cast<std::uint16_t>(point.y));
        }
        if (mergeId == NoneObjectId && createdId == NoneObjectId) {
            const platform::Point at{pile->GetRecordU16(ContainerRecordField::X),
                                     pile->GetRecordU16(ContainerRecordField::Y)};
            mergeId = destination->FindContainerAt(at);
        }
        // A pile that would merge into itself stays as it is.
        const bool intoItself = mergeId == pileId;
        bool moved = false;
        if (intoItself) {
            moved = false;
        } else if (mergeId != NoneObjectId) {
            moved = AddPileItems(owner->objectTable, mergeId, *pile);
        } else if (createdId != NoneObjectId) {
            moved = AddPileItems(owner->objectTable, createdId, *pile);
        } else {
            const Container* built = Container::Construct(destination, *pile);
            if (built == nullptr) {
                ReportAssertion(__LINE__, __FILE__, "built != nullptr", "a moved pile cannot be built");
            } else {
                createdId = built->id;
                moved = true;
            }
        }
        if (moved) {
            EmptyPile(*owner, pileId);
        }
        if (!toPoint) {
            mergeId = NoneObjectId;
            createdId = NoneObjectId;
        }
    }
}

}  // namespace wf
