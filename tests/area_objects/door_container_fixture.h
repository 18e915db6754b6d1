/*
 * Loads a small area for each test and lets the test put objects into it in two steps: a static
 * function fills a record with sound defaults, the test changes the fields it cares about, and a
 * build function constructs the object from it. Building ends with an update of the area's lists,
 * so the object can be found there at once. Creatures go through the shared object table, and the
 * party and the selection are set on the shared world. A recorder placed on the message queue for
 * a scope then shows what an action sent.
 */
#pragma once
// What the tests of doors, containers and the effects on them share: a
// loaded area (map MAP01, 40 x 32 search cells), doors and containers built
// from records with their tables as the area's reader builds them, party
// members holding items, and a recorder of the messages sent with the
// fields the tests read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area_test_support.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "messages/item_container_messages.h"
#include "messages/message_queue.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf::test {
using namespace authoring;

// Every message handed to the queue, with the fields of the text, state
// and lock messages copied.
class SentMessages : public MessageSendObserver {
public:
    // A plain copy of what a test may ask about, so it can be read after the message is gone. A
    // field that the message's kind does not fill keeps its default, so textRef 0 on a lock
    // message means nothing.
    struct Sent {
        std::uint8_t kind = 0;
        std::int32_t targetId = NoObjectId;
        std::int32_t sourceId = NoObjectId;
        std::int32_t textRef = 0;
        std::uint32_t flags = 0;
        std::uint8_t openBit = 0;
        std::uint8_t wantedState = 0;
    };

    // Takes the observer's place on the queue and remembers the former one, which the destructor
    // puts back. Recorders that overlap must therefore end in the reverse order of their start;
    // the inner one does not pass messages on to the outer.
    explicit SentMessages(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~SentMessages() override { queue_.SetSendObserver(previous_); }
    // A copy would put the former observer back a second time, while this recorder is still in
    // use.
    SentMessages(const SentMessages&) = delete;
    SentMessages& operator=(const SentMessages&) = delete;

    // Runs as a message is handed over, not when it is executed, and records local messages like
    // the others. The casts are tried in turn; a message that matches none is still recorded with
    // its kind and ids.
    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        Sent one{message.MinorType(), message.targetId, message.sourceId};
        if (const auto* text = dynamic_cast<const ObjectTextRefMessage*>(&message)) {
            one.textRef = text->textRef;
        } else if (const auto* shown = dynamic_cast<const DisplayTextRefMessage*>(&message)) {
            one.textRef = shown->textRef;
        } else if (const auto* door = dynamic_cast<const DoorStateMessage*>(&message)) {
            one.flags = door->flags;
            one.openBit = door->openBit;
        } else if (const auto* lock = dynamic_cast<const SetLockFlagsMessage*>(&message)) {
            one.flags = lock->flags;
        } else if (const auto* use = dynamic_cast<const UseDoorMessage*>(&message)) {
            one.wantedState = use->wantedState;
        } else if (const auto* state = dynamic_cast<const ContainerStateMessage*>(&message)) {
            one.flags = state->flags;
        }
        sent.push_back(one);
    }
    std::size_t Count(std::uint8_t kind) const {
        std::size_t count = 0;
        for (const Sent& one : sent) {
            count += one.kind == kind ? 1 : 0;
        }
        return count;
    }
    // Searches from the back and answers null when no such message was sent. The pointer leads
    // into the vector, so read it before the next send or clear.
    const Sent* Last(std::uint8_t kind) const {
        for (auto one = sent.rbegin(); one != sent.rend(); ++one) {
            if (one->kind == kind) {
                return &*one;
            }
        }
        return nullptr;
    }

    // Open to the tests, which clear it to begin a new count without placing a new recorder.
    std::vector<Sent> sent;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

// A door's record with its slice of a shared vertex table.
struct DoorFixtureRecord {
    AreaDoorRecord record{};
    std::vector<AreaPoint> table;
};

class DoorContainerFixture : public AreaFixture {
protected:
    // The area is built from a writer with nothing but a map name and loaded into slot 0, so a
    // test that loads another area has to take a different slot.
    DoorContainerFixture() {
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        area_ = &LoadArea(0, builder.Build());
    }

    Area& TheArea() { return *area_; }
    // The name is looked up as given; NoObjectId stands for a name the area does not know.
    std::int32_t FindObjectNameId(const std::string& name) {
        const VariableEntry* entry = area_->objectNames.Find(name);
        return entry != nullptr ? entry->value : NoObjectId;
    }

    // A closed door: open outline (100,100)-(130,160), closed outline
    // (200,100)-(230,160), open cells (6,8) (7,8), closed cells (12,8)
    // (13,8), use points (150,200) and (150,50).
    static DoorFixtureRecord MakeDoorRecord(const std::string& name, std::uint32_t flags) {
        DoorFixtureRecord door;
        SetAreaName(door.record.name, 32, name);
        door.record.flags = flags;
        // One table serves four runs: entries 0-3 are the open outline, 4-7 the closed outline,
        // 8-9 the open cells and 10-11 the closed cells. Outlines are in map points, cells in
        // search cells. Whoever inserts a point must move the first index of each later run.
        door.table = {{100, 100}, {130, 100}, {130, 160}, {100, 160}, {200, 100}, {230, 100},
                      {230, 160}, {200, 160}, {6, 8},     {7, 8},     {12, 8},    {13, 8}};
        door.record.openOutlineFirst = 0;
        door.record.openOutlineCount = 4;
        door.record.closedOutlineFirst = 4;
        door.record.closedOutlineCount = 4;
        door.record.openCellsFirst = 8;
        door.record.openCellsCount = 2;
        door.record.closedCellsFirst = 10;
        door.record.closedCellsCount = 2;
        // Each box is left, top, right, bottom and must agree with its outline, which the record
        // does not check.
        const std::uint16_t openBox[4] = {100, 100, 130, 160};
        const std::uint16_t closedBox[4] = {200, 100, 230, 160};
        std::memcpy(door.record.openBox, openBox, sizeof openBox);
        std::memcpy(door.record.closedBox, closedBox, sizeof closedBox);
        const std::uint16_t usePoints[4] = {150, 200, 150, 50};
        std::memcpy(door.record.usePoints, usePoints, sizeof usePoints);
        door.record.cursorKind = 30;
        return door;
    }
    // The record needs to live only through this call; several tests pass a temporary.
    Door* BuildDoor(const DoorFixtureRecord& door) {
        Door* built = Door::Construct(area_, &door.record, door.table.data(),
                                      static_cast<std::uint32_t>(door.table.size()));
        area_->UpdateObjectLists();
        return built;
    }

    // A container record at (x, y) with its box.
    static AreaContainerRecord MakeContainerRecord(const std::string& name, std::uint16_t x, std::uint16_t y,
                                                   platform::Rect box) {
        AreaContainerRecord record{};
        SetAreaName(record.name, 32, name);
        record.x = x;
        record.y = y;
        record.kind = 1;
        record.boxLeft = static_cast<std::uint16_t>(box.left);
        record.boxTop = static_cast<std::uint16_t>(box.top);
        record.boxRight = static_cast<std::uint16_t>(box.right);
        record.boxBottom = static_cast<std::uint16_t>(box.bottom);
        // No text of its own: the lock then falls back to the standard texts. Zero, which the
        // cleared record would hold, is a different value.
        record.lockTextId = -1;
        return record;
    }
    // Takes the record by value because the first indexes and counts are overwritten from the two
    // vectors; counts that the caller set are lost here. Empty lists are handed over as null with
    // count 0.
    Container* BuildContainer(AreaContainerRecord record, const std::vector<AreaPoint>& points,
                              const std::vector<AreaItemRecord>& items) {
        record.firstPoint = 0;
        record.pointCount = static_cast<std::uint16_t>(points.size());
        record.firstItem = 0;
        record.itemCount = static_cast<std::uint32_t>(items.size());
        Container* built = Container::Construct(area_, &record, points.empty() ? nullptr : points.data(),
                                                static_cast<std::uint32_t>(points.size()),
                                                items.empty() ? nullptr : items.data(),
                                                static_cast<std::uint32_t>(items.size()));
        area_->UpdateObjectLists();
        return built;
    }
    static AreaItemRecord ItemRecord(const std::string& name, std::uint16_t expiry = 0) {
        AreaItemRecord item{};
        SetAreaName(item.name, 8, name);
        item.expiry = expiry;
        item.charges[0] = 1;
        return item;
    }

    // A registered creature standing in the area, holding the items.
    Creature* AddCreature(platform::Point at, const std::vector<std::string>& items = {}) {
        auto* creature = new Creature();
        std::int32_t id = NoObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        // The items take slots 20, 21 and so on, in the order given.
        std::int16_t slot = 20;
        for (const std::string& item : items) {
            static_cast<void>(
                creature->AddToSlot(std::make_unique<ItemInstance>(*ItemInstance::ConstructFromValues(
                                        ResourceName(item), 0, 1, 0, 0, 0)),
                                    slot++));
        }
        creature->AddToArea(area_, &at, 0, VisualListKind);
        return creature;
    }
    // Makes the creature the first party member.
    void MakePartyMember(const Creature& creature) {
        world.partyOrder[0] = creature.id;
        world.partySize = 1;
    }

    // Selects a new party member standing at the point; answers its id.
    std::int32_t SelectPartyMember(platform::Point at = {20, 20}) {
        Creature* member = AddCreature(at);
        MakePartyMember(*member);
        world.ClearSelection();
        world.SelectCreature(member->id, 1);
        return member->id;
    }

    Area* area_ = nullptr;
};

}  // namespace wf::test
