#pragma once
// What the tests of polygon regions, tile switches and floating texts share:
// the runtime area (20 x 20 open search cells, explored), regions built from
// records as the area's loader builds them, party creatures, and a recorder
// of the triggers and messages sent.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area_runtime_test_support.h"
#include "area_objects/polygon_region.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"

namespace wf::test {

// Records the messages handed to the queue; for triggers also their ids.
class SentRecorder : public MessageSendObserver {
public:
    struct Sent {
        std::uint8_t kind = 0;
        std::int32_t targetId = NoObjectId;
        std::int32_t sourceId = NoObjectId;
        std::int16_t triggerId = 0;
    };
    explicit SentRecorder(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~SentRecorder() override { queue_.SetSendObserver(previous_); }
    SentRecorder(const SentRecorder&) = delete;
    SentRecorder& operator=(const SentRecorder&) = delete;

    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        Sent one{message.MinorType(), message.targetId, message.sourceId, 0};
        if (const auto* trigger = dynamic_cast<const SendTriggerMessage*>(&message)) {
            one.triggerId = trigger->trigger.id;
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
    std::size_t CountTriggers(std::int16_t triggerId, std::int32_t targetId) const {
        std::size_t count = 0;
        for (const Sent& one : sent) {
            count += one.kind == SendTriggerMessage::KindNumber && one.triggerId == triggerId &&
                             one.targetId == targetId
                         ? 1
                         : 0;
        }
        return count;
    }
    void Clear() { sent.clear(); }

    std::vector<Sent> sent;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

class RegionTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        BuildArea();
        recorder_ = std::make_unique<SentRecorder>(app_.App().messageQueue);
    }
    void TearDown() override {
        recorder_.reset();
        AreaRuntimeTest::TearDown();
    }

    // A record of the type with an inclusive box.
    static AreaRegionRecord Record(std::uint16_t type, platform::Rect box, std::uint32_t flags = 0) {
        AreaRegionRecord record{};
        std::memcpy(record.name, "Region1", 7);
        record.type = type;
        record.left = static_cast<std::uint16_t>(box.left);
        record.top = static_cast<std::uint16_t>(box.top);
        record.right = static_cast<std::uint16_t>(box.right);
        record.bottom = static_cast<std::uint16_t>(box.bottom);
        record.flags = flags;
        record.infoText = -1;
        return record;
    }
    // The region of the record whose outline is the points (the whole
    // vertex table), listed.
    PolygonRegion* Build(AreaRegionRecord record, const std::vector<AreaPoint>& outline = {}) {
        record.firstVertex = 0;
        record.vertexCount = static_cast<std::uint16_t>(outline.size());
        PolygonRegion* region =
            PolygonRegion::Construct(&TheArea(), &record, outline.empty() ? nullptr : outline.data(),
                                     static_cast<std::uint32_t>(outline.size()));
        ApplyLists();
        return region;
    }
    // A triangle over the box (100, 100) .. (160, 148): (150, 140) lies in
    // the box, out of the triangle, within the entry scan's reach.
    static std::vector<AreaPoint> Triangle() { return {{100, 100}, {160, 100}, {100, 148}}; }
    static platform::Rect TriangleBox() { return {100, 100, 160, 148}; }
    static constexpr platform::Point InsidePoint{110, 110};
    static constexpr platform::Point OutsidePoint{150, 140};

    // A party member standing at the point (listed).
    std::int32_t PartyMember(platform::Point point, std::int16_t slot = 0) {
        const std::int32_t id = Place(NewCreature(), point);
        GetWorld().partyOrder[static_cast<std::size_t>(slot)] = id;
        GetWorld().partySize = static_cast<std::uint16_t>(slot + 1);
        ApplyLists();
        return id;
    }
    Creature& CreatureOf(std::int32_t id) { return *static_cast<Creature*>(Peek(id)); }
    void MoveTo(std::int32_t id, platform::Point point) {
        Write(id, [&](AreaObject& object) { object.position = point; });
    }

    std::unique_ptr<SentRecorder> recorder_;
};

}  // namespace wf::test
