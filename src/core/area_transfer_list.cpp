#include "core/area_transfer_list.h"

#include <algorithm>
#include <utility>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect_factory.h"

namespace wf {

namespace {

// The timing of the stored transfer effects: they must outlast any time and
// be kept by every save of the creature's effects.
constexpr std::uint16_t TransferEffectTiming = EffectTiming::Permanent;

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// A write access of the transfer's creature (retried while busy); not Ok when
// the creature is gone or the id names no creature.
class CreatureWriteAccess {
public:
    CreatureWriteAccess(World& world, std::int32_t id) : access_(&world.objectTable, id) {}
    Creature* Get() const {
        if (!access_.Ok() || access_.Object()->GetObjectType() != ObjectTypeCode::Creature) {
            return nullptr;
        }
        return static_cast<Creature*>(access_.Object());
    }

private:
    ObjectWriteAccess access_;
};

// The creature stands at its destination and is no longer travelling: it
// can be selected and ordered again.
void Arrive(Creature& creature, Area* area, const AreaTransfer& transfer) {
    creature.EnterArea(area, platform::Point{transfer.destinationX, transfer.destinationY}, transfer.facing);
    creature.inTransit = false;
}

}  // namespace

AreaTransferList::~AreaTransferList() {
    Clear();
}

void AreaTransferList::Clear() {
    transfers_.clear();
}

void AreaTransferList::AddReplacing(std::unique_ptr<AreaTransfer> transfer) {
    if (transfer == nullptr) {
        return;
    }
    const std::int32_t objectId = transfer->objectId;
    std::erase_if(transfers_, [objectId](const auto& entry) { return entry->objectId == objectId; });
    transfers_.push_back(std::move(transfer));
}

void AreaTransferList::Tick() {
    World* world = GetWorld();
    if (world == nullptr) {
        return;
    }
    // The due records leave the list first and are handed on afterwards, in
    // list order, so that handing one on never changes the walk.
    std::vector<std::unique_ptr<AreaTransfer>> due;
    for (auto position = transfers_.begin(); position != transfers_.end();) {
        AreaTransfer& transfer = **position;
        if (transfer.countdown > 0) {
            --transfer.countdown;
        }
        if (transfer.countdown <= 0) {
            due.push_back(std::move(*position));
            position = transfers_.erase(position);
        } else {
            ++position;
        }
    }
    for (auto& transfer : due) {
        Area* area = world->FindArea(transfer->destinationArea.ToString());
        if (area == nullptr) {
            world->transfersWaiting.AddReplacing(std::move(transfer));
            continue;
        }
        CreatureWriteAccess creature(*world, transfer->objectId);
        if (creature.Get() != nullptr) {
            Arrive(*creature.Get(), area, *transfer);
        }
        // Arrived, or its creature is gone: either way the transfer ends.
    }
}

void AreaTransferList::MoveIntoArea(Area* area) {
    World* world = GetWorld();
    if (world == nullptr || area == nullptr) {
        return;
    }
    for (auto position = transfers_.begin(); position != transfers_.end();) {
        const AreaTransfer& transfer = **position;
        // All eight bytes count, letter case does not: a destination that
        // Tick found loaded under another case arrives here too.
        if (!(transfer.destinationArea.ToUpper() == area->name.ToUpper())) {
            ++position;
            continue;
        }
        CreatureWriteAccess creature(*world, transfer.objectId);
        if (creature.Get() == nullptr) {
            ++position;
            continue;
        }
        Arrive(*creature.Get(), area, transfer);
        position = transfers_.erase(position);
    }
}

void AreaTransferList::StoreAsEffects(Area* area) {
    // A game without a master area has nowhere to store transfers; that is
    // only wrong when there are transfers to store.
    if (transfers_.empty()) {
        return;
    }
    World* world = GetWorld();
    WF_ASSERT(area != nullptr);
    if (world == nullptr || area == nullptr) {
        return;
    }
    EffectRecord record;
    InitEffectRecord(record, EffectOpcode::MoveToArea);
    for (const auto& transfer : transfers_) {
        record.Write<std::uint32_t>(EffectRecordField::Param1,
                                    static_cast<std::uint32_t>(transfer->countdown));
        record.Write<std::uint32_t>(EffectRecordField::Param2, transfer->facing);
        record.WriteName(EffectRecordField::Resource, transfer->destinationArea);
        record.Write<std::uint16_t>(EffectRecordField::Timing, TransferEffectTiming);
        std::unique_ptr<Effect> effect =
            CreateEffect(record, platform::Point{transfer->destinationX, transfer->destinationY},
                         transfer->objectId, platform::Point{-1, -1}, -1);
        CreatureWriteAccess creature(*world, transfer->objectId);
        if (creature.Get() == nullptr) {
            continue;
        }
        creature.Get()->stateFlags |= SaveMarkBit;
        area->transitObjects.PushBack(transfer->objectId);
        creature.Get()->AddEffect(std::move(effect), TimedEffectListSelector, 1, 0);
    }
}

void AreaTransferList::ClearSaveMarks() {
    World* world = GetWorld();
    if (world == nullptr) {
        return;
    }
    for (const auto& transfer : transfers_) {
        CreatureWriteAccess creature(*world, transfer->objectId);
        if (creature.Get() != nullptr) {
            creature.Get()->stateFlags &= ~SaveMarkBit;
        }
    }
}

}  // namespace wf
