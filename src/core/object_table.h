#pragma once
// The world's registry of every object that stands in the world. It hands out
// the object id by which all other code names an object, and grants counted
// read and write access to the object behind an id.
//
// Object id: slot index in the high 16 bits, serial in the low 16 bits;
// decoded as slot (id >> 16) & 0x7FFF and serial (the low 16 bits as a signed
// value). Serials come from one counter for the whole table, so a serial alone
// names an object; at most 32767 registrations are handed out between two
// clears, because peers that build the same objects in the same order rely on
// getting the same serials.
//
// Threads. Every caller names its thread class:
// - ThreadClass::Game is the only writer. EXACTLY ONE THREAD ACTS AS THE GAME
//   CLASS AT A TIME: the main thread before the worker threads start and after
//   they stop, the tick thread while it runs. Its reads take no lock and are
//   not counted (nothing else writes, so they cannot race with a write); it
//   may nest its own reads freely and its writes up to 255 deep. Add, Remove,
//   ReplaceObject, RemoveAll, ReleaseWrite and SetRegistrationContext are game-class
//   operations.
// - ThreadClass::Draw (the drawing code) and ThreadClass::PathSearch (the
//   path-search thread) only read; their reads are counted under the table's
//   lock and refused with WriterBusy while the game class holds a write.
// The game class's GetForWrite, Remove and ReplaceObject are refused with
// ReadersBusy while another class reads the object; they then sleep 1 ms
// without the lock so that the caller's retry loop lets the reader finish.
//
// Caller protocol: call GetForRead or GetForWrite in a loop while the answer
// is ReadersBusy or WriterBusy; on Ok use the object and release it with the
// same id and thread class; on any other answer skip the object and do not
// release it.
//
// Ownership: a registered object belongs to the table until Remove hands it
// back (RemoveAll, ReplaceObject and the destructor delete objects through their
// virtual destructor). The caller deletes an object that Add refused.
//
// Lock order: the table's lock, then the remote reference map's lock. The
// table never holds its lock while it talks to the session: it queues the
// announcements of added and removed objects and sends them, in order, once
// it has released the lock, before the operation that queued them returns
// (an operation nested inside another table operation, such as a Remove from
// an object's destructor during RemoveAll, leaves its announcements to the
// outer one).
//
// Wrong arguments (a thread class of 3 or more, a write operation of another
// class than the game's, a null out pointer or object), counts that would pass
// 255 or fall below 0 and a release whose slot holds another object are
// reported as impossible states. Such a request changes nothing; it answers
// BadId, except a get whose count stands at 255, which answers Full.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/critical_section.h"

namespace wf {

class AreaObject;
class ObjectRegistrationContext;
class SessionMessageHandler;

enum class ObjectTableResult : std::uint8_t {
    Ok = 0,
    LockTimeout = 1,  // the table lock could not be taken within the timeout
    StaleId = 2,      // the slot now holds another object, or none
    BadId = 3,        // the id is -1 or was never handed out
    ReadersBusy = 4,  // refused because another thread class holds a read access
    WriterBusy = 5,   // refused because a thread class holds a write access
    Full = 6,         // no id (or no further access) can be handed out
};

enum class ThreadClass : std::uint8_t {
    Game = 0,
    Draw = 1,
    PathSearch = 2,
};

inline constexpr std::int32_t NoObjectId = -1;

// The counts of one slot, for tests and diagnostics.
struct ObjectSlotCounts {
    std::uint8_t readCounts[3] = {0, 0, 0};
    std::uint8_t writeCounts[3] = {0, 0, 0};
};

class ObjectTable {
public:
    // Allocates capacity fresh slots. A negative capacity or a grow step of 0
    // or less is reported (such a table cannot grow); a failed allocation
    // leaves the capacity 0.
    ObjectTable(std::int16_t capacity, std::int16_t growStep);
    // Deletes every registered object, without announcing anything and
    // without touching the remote references.
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // The game's state that decides ownership and announcements of new and
    // removed objects; null (the default) acts as a single-player game. Set it
    // before the worker threads start; it must outlive its use.
    void SetRegistrationContext(ObjectRegistrationContext* context) { context_ = context; }

    // Timeouts are in milliseconds; -1 waits for ever, 0 tries once.

    // Grants a read access; *object is null unless the answer is Ok.
    ObjectTableResult GetForRead(std::int32_t id, ThreadClass threadClass, AreaObject** object,
                                 int timeoutMs) {
        // The game class's reads are the most frequent access of all: an
        // index and the id check, inline.
        if (threadClass == ThreadClass::Game && object != nullptr && id != NoObjectId) {
            std::int16_t slotIndex = -1;
            const ObjectTableResult result = CheckId(id, false, slotIndex);
            *object = result == ObjectTableResult::Ok ? slots_[slotIndex].object : nullptr;
            return result;
        }
        return GetForReadCounted(id, threadClass, object, timeoutMs);
    }
    // Grants a write access (game class only).
    ObjectTableResult GetForWrite(std::int32_t id, ThreadClass threadClass, AreaObject** object,
                                  int timeoutMs);
    // Ends a read access. The game class's reads were never counted: Ok at once.
    ObjectTableResult ReleaseRead(std::int32_t id, ThreadClass threadClass, int timeoutMs) {
        if (threadClass == ThreadClass::Game && id != NoObjectId) {
            return ObjectTableResult::Ok;
        }
        return ReleaseReadCounted(id, threadClass, timeoutMs);
    }
    // Ends a write access (game class only; takes no lock, so the timeout is
    // not used). The release of an object removed meanwhile answers Ok; once
    // its slot holds another object it answers StaleId.
    ObjectTableResult ReleaseWrite(std::int32_t id, ThreadClass threadClass, int timeoutMs);

    // Registers the object, gives it its id (through AreaObject::SetIdentity)
    // and, in a multiplayer session, its owner. *id is NoObjectId unless Ok.
    // A reused slot starts with all counts 0: a writer that removed the object
    // it held may not have released it yet, and once the slot is reused that
    // release answers StaleId, so a count left in the slot would never come
    // down and would refuse the new object's readers for good.
    ObjectTableResult Add(std::int32_t* id, AreaObject* object, int timeoutMs);
    // Takes the object out of the table and hands it to the caller (through
    // *object when given), who deletes it.
    ObjectTableResult Remove(std::int32_t id, ThreadClass threadClass, AreaObject** object, int timeoutMs);
    // Deletes the object of the id and puts the new one under the same id. The
    // old object loses the id before it is deleted. The remote references and
    // the new object's owner are left to the caller.
    ObjectTableResult ReplaceObject(std::int32_t id, ThreadClass threadClass, AreaObject* newObject,
                                    int timeoutMs);
    // Deletes every registered object, empties the remote references and
    // starts the serials again at 0; capacity is kept. Waits until no other
    // thread class reads an object. An Add from a destructor meanwhile is
    // refused (reported, Full), as it is during the table's destruction.
    void RemoveAll();
    // The id of the registered object with the serial, or NoObjectId.
    std::int32_t FindIdBySerial(std::int16_t serial);

    // Game class (only it changes them).
    std::int16_t GetCapacity() const { return capacity_; }
    std::int16_t GetHighestUsedSlot() const { return highestUsedSlot_; }
    // The serial the next registration receives.
    std::int16_t GetNextSerial() const { return nextSerial_; }
    // The counts of a slot (any class); false for a slot beyond the highest
    // used one.
    bool GetSlotCounts(std::int16_t slotIndex, ObjectSlotCounts& counts);

private:
    static constexpr std::int16_t SerialLimit = 0x7FFF;  // registrations between two clears
    static constexpr std::int32_t SlotLimit = 0x7FFF;    // capacity + growStep stays below it

    struct Slot {
        std::uint8_t readCounts[3] = {0, 0, 0};  // changed under the lock only
        // The game class's count is lowered by ReleaseWrite without the lock.
        std::atomic<std::uint8_t> writeCounts[3] = {0, 0, 0};
        std::int16_t serial = -1;  // -1 while free
        AreaObject* object = nullptr;
        // While free: the next free slot, -1 ending the list (kept apart from
        // `object`, which is null then). -1 in a never-used slot.
        std::int16_t nextFree = -1;
    };

    enum class NotificationKind : std::uint8_t { Added, Removed };
    struct Notification {
        NotificationKind kind = NotificationKind::Added;
        SessionMessageHandler* handler = nullptr;
        std::int32_t id = NoObjectId;
        std::uint8_t typeCode = 0;
        std::vector<std::uint8_t> data;
        // A removal's owner pair, read while the slot still held the object:
        // by the time the peers are told, the id names nothing.
        std::int32_t ownerPeerId = 0;
        std::int32_t ownerObjectId = NoObjectId;
    };

    class TableLock;

    // The id check: BadId for a slot beyond the highest used one or a serial
    // outside 0 .. nextSerial - 1; StaleId when the slot holds another serial
    // (with acceptFreed, a freed slot's -1 passes).
    ObjectTableResult CheckId(std::int32_t id, bool acceptFreed, std::int16_t& slotIndex) const {
        const std::int32_t index = (id >> 16) & 0x7FFF;
        const auto serial = static_cast<std::int16_t>(static_cast<std::uint16_t>(id & 0xFFFF));
        if (index > highestUsedSlot_ || serial < 0 || serial >= nextSerial_) {
            return ObjectTableResult::BadId;
        }
        const std::int16_t slotSerial = slots_[index].serial;
        if (slotSerial != serial && !(acceptFreed && slotSerial == -1)) {
            return ObjectTableResult::StaleId;
        }
        slotIndex = static_cast<std::int16_t>(index);
        return ObjectTableResult::Ok;
    }
    ObjectTableResult GetForReadCounted(std::int32_t id, ThreadClass threadClass, AreaObject** object,
                                        int timeoutMs);
    ObjectTableResult ReleaseReadCounted(std::int32_t id, ThreadClass threadClass, int timeoutMs);
    bool OtherClassReads(const Slot& slot, ThreadClass threadClass) const;
    bool AnyOtherClassReads(ThreadClass threadClass) const;
    static void ClearCounts(Slot& slot);
    // CheckId under the table's lock: LockTimeout when the lock was not taken.
    ObjectTableResult CheckLockedId(const TableLock& hold, std::int32_t id, bool acceptFreed,
                                    std::int16_t& slotIndex) const;
    // Gives the lock up and waits 1 ms before a refusal the caller retries.
    static void ReleaseAndPause(TableLock& hold);
    // Who may still hold an object that the game class changes.
    enum class ChangeGuard : std::uint8_t {
        OtherClassReads,  // writing and removal wait for the other classes' reads
        AnyAccess,        // replacement waits for every access, the caller's own too
    };
    // The start of every change of a slot (write access, removal,
    // replacement): a real id (checked before the lock is waited for), the
    // table's lock taken into `hold`, the id checked under it, then
    // the busy answers of the guard, each after ReleaseAndPause so that the
    // caller may retry. Ok with the slot's index.
    ObjectTableResult OpenForChange(TableLock& hold, int timeoutMs, std::int32_t id, ThreadClass threadClass,
                                    ChangeGuard guard, std::int16_t& slotIndex);
    // CheckId for the end of an access (a freed slot passes); a StaleId is
    // reported with the message.
    ObjectTableResult CheckReleasedId(std::int32_t id, const char* message, std::int16_t& slotIndex) const;
    ObjectTableResult ChooseSlot(std::int16_t& slotIndex);
    void GiveIdentity(AreaObject* object, std::int32_t id);
    void RegisterOwner(AreaObject* object, std::int32_t id);
    void DeleteAllObjects();
    void SendQueuedNotifications();

    platform::CriticalSection lock_;
    int lockDepth_ = 0;  // entries of the table's own operations into lock_ that are held now
    std::unique_ptr<Slot[]> slots_;
    std::int16_t capacity_ = 0;
    std::int16_t growStep_ = 0;
    std::int16_t highestUsedSlot_ = -1;
    std::int16_t nextSerial_ = 0;
    std::int16_t freeListHead_ = -1;
    ObjectRegistrationContext* context_ = nullptr;
    // Announcements waiting for the lock to be released; game class only.
    std::deque<Notification> queuedNotifications_;
    bool sendingNotifications_ = false;
    bool deletingAll_ = false;  // RemoveAll's or the destructor's deletion walk runs
};

}  // namespace wf
