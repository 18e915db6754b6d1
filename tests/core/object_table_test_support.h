#pragma once

// Test doubles of the object table's tests: area objects that count their
// deletions, a registration context with plain fields, and a session sender
// that records what it is asked to send.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/object_registration_context.h"
#include "core/object_table.h"
#include "core/remote_reference_map.h"
#include "engine/diagnostics.h"
#include "session/session_message_handler.h"

namespace wf {

inline void PrintTo(ObjectTableResult result, std::ostream* out) {
    static const char* const names[] = {"Ok",          "LockTimeout", "StaleId", "BadId",
                                        "ReadersBusy", "WriterBusy",  "Full"};
    const auto index = static_cast<unsigned>(result);
    *out << (index < 7 ? names[index] : "?");
}

}  // namespace wf

namespace wf::test {

inline std::int32_t MakeObjectId(std::int32_t slot, std::int32_t serial) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(slot) << 16) |
                                     (static_cast<std::uint32_t>(serial) & 0xFFFFu));
}
inline std::int32_t SlotOf(std::int32_t id) {
    return (id >> 16) & 0x7FFF;
}
inline std::int16_t SerialOf(std::int32_t id) {
    return static_cast<std::int16_t>(id & 0xFFFF);
}

// An area object that counts its deletions. `a` and `b` are changed together
// under a write access; a reader that sees them differ saw a torn write.
class CountedObject : public AreaObject {
public:
    explicit CountedObject(std::atomic<int>* deletions, std::uint8_t type = ObjectTypeCode::Base)
        : deletions_(deletions) {
        typeCode = type;
    }
    ~CountedObject() override {
        if (deletions_ != nullptr) {
            deletions_->fetch_add(1);
        }
    }
    int a = 0;
    int b = 0;

private:
    std::atomic<int>* deletions_;
};

class CountedContainer : public Container {
public:
    explicit CountedContainer(std::atomic<int>* deletions) : deletions_(deletions) {}
    ~CountedContainer() override {
        if (deletions_ != nullptr) {
            deletions_->fetch_add(1);
        }
    }

private:
    std::atomic<int>* deletions_;
};

// Takes itself out of the table when it is deleted, as the kinds that
// unregister in their destructors do.
class SelfRemovingObject : public AreaObject {
public:
    SelfRemovingObject(ObjectTable& table, ObjectTableResult* removeResult)
        : table_(table), removeResult_(removeResult) {}
    ~SelfRemovingObject() override { *removeResult_ = table_.Remove(id, ThreadClass::Game, nullptr, -1); }

private:
    ObjectTable& table_;
    ObjectTableResult* removeResult_;
};

// Registers a new counted object when it is deleted, as an object that
// leaves something behind would; a refused one it deletes itself.
class SpawningObject : public AreaObject {
public:
    SpawningObject(ObjectTable& table, std::atomic<int>* deletions, ObjectTableResult* addResult)
        : table_(table), deletions_(deletions), addResult_(addResult) {}
    ~SpawningObject() override {
        auto spawned = std::make_unique<CountedObject>(deletions_);
        std::int32_t id = NoObjectId;
        *addResult_ = table_.Add(&id, spawned.get(), -1);
        if (*addResult_ == ObjectTableResult::Ok) {
            spawned.release();  // the table owns it now
        }
    }

private:
    ObjectTable& table_;
    std::atomic<int>* deletions_;
    ObjectTableResult* addResult_;
};

struct SentNotification {
    bool added;
    std::int32_t id;
    std::uint8_t typeCode;
    std::uint32_t length;
    friend bool operator==(const SentNotification&, const SentNotification&) = default;
};

// Records the announcements; `onSend` runs inside each send (before it is
// recorded) so that a test can look at the table from there.
class RecordingSender : public SessionMessageHandler {
public:
    bool SendObjectAdded(std::int32_t objectId, std::uint8_t typeCode, const std::uint8_t* /*data*/,
                         std::uint32_t length) override {
        if (onSend) {
            onSend(true, objectId);
        }
        sent.push_back({true, objectId, typeCode, length});
        return true;
    }
    bool SendObjectRemoved(std::int32_t objectId, std::int32_t ownerPeer, std::int32_t ownerId) override {
        if (onSend) {
            onSend(false, objectId);
        }
        sent.push_back({false, objectId, 0, 0});
        removedPairs.emplace_back(ownerPeer, ownerId);
        return true;
    }

    std::function<void(bool added, std::int32_t id)> onSend;
    std::vector<SentNotification> sent;
    // The owner pair of each removal, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> removedPairs;
};

class TestContext : public ObjectRegistrationContext {
public:
    bool IsMultiplayer() override { return multiplayer; }
    std::int32_t GetLocalPlayerId() override { return localPlayerId; }
    bool IsAreaLoading() override { return areaLoading; }
    std::int32_t GetAreaLoadOwner() override { return areaLoadOwner; }
    std::int32_t GetAreaLoadLowestSerial() override { return areaLoadLowestSerial; }
    void SetAreaLoadLowestSerial(std::int32_t serial) override { areaLoadLowestSerial = serial; }
    bool IsLoadingGame() override { return loadingGame; }
    bool IsCreatingRemoteObject() override { return creatingRemoteObject; }
    bool IsRemovingOnRequest() override { return applyingRemoval; }
    RemoteReferenceMap* GetRemoteReferenceMap() override { return references; }
    SessionMessageHandler* GetSessionMessageHandler() override { return handler; }

    bool multiplayer = true;
    std::int32_t localPlayerId = 7;
    bool areaLoading = false;
    std::int32_t areaLoadOwner = -5;
    std::int32_t areaLoadLowestSerial = -1;
    bool loadingGame = false;
    bool creatingRemoteObject = false;
    bool applyingRemoval = false;
    RemoteReferenceMap* references = nullptr;
    SessionMessageHandler* handler = nullptr;
};

// Catches reports instead of printing them (single-threaded tests only: the
// hook is not guarded).
class ObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        SetReportHook([this](const Report& report) {
            (report.kind == ReportKind::Assertion ? assertions_ : warnings_)++;
        });
    }
    void TearDown() override {
        SetReportHook(nullptr);
        SetReportsToStandardError(true);
    }

    // Adds a counted object and answers its id (fails the test on refusal).
    std::int32_t AddCounted(ObjectTable& table, std::uint8_t type = ObjectTypeCode::Base) {
        std::int32_t id = NoObjectId;
        auto object = std::make_unique<CountedObject>(&deletions_, type);
        EXPECT_EQ(table.Add(&id, object.get(), -1), ObjectTableResult::Ok);
        if (id != NoObjectId) {
            object.release();  // the table owns it now
        }
        return id;
    }

    ObjectSlotCounts CountsOf(ObjectTable& table, std::int32_t id) {
        ObjectSlotCounts counts;
        EXPECT_TRUE(table.GetSlotCounts(static_cast<std::int16_t>(SlotOf(id)), counts));
        return counts;
    }
    static bool AllZero(const ObjectSlotCounts& counts) {
        for (int k = 0; k < 3; ++k) {
            if (counts.readCounts[k] != 0 || counts.writeCounts[k] != 0) {
                return false;
            }
        }
        return true;
    }

    std::atomic<int> deletions_{0};
    int assertions_ = 0;
    int warnings_ = 0;
};

}  // namespace wf::test
