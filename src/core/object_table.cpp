/*
 * Maps ids to objects through an array of slots and counts, for each thread class, the accesses to
 * every object. An id joins a slot index and a serial; a reused slot gets a new serial, which
 * tells an old id from the new object's. Add, Remove and ReplaceObject work alike: take the lock
 * through TableLock, check and change the slot, leave the lock, then send the announcements queued
 * meanwhile. A busy object is answered to the caller, who asks again. The game class alone changes
 * slots, so its own reads need neither lock nor count.
 */
#include "core/object_table.h"

#include <new>
#include <utility>

#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/object_registration_context.h"
#include "core/remote_reference_map.h"
#include "engine/diagnostics.h"
#include "platform/thread_services.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

constexpr int ThreadClassCount = 3;
// The counts are one byte wide. A get that finds this value is refused, because one more would
// wrap the count to 0 and read as "no access".
constexpr std::uint8_t CountLimit = 255;

int IndexOf(ThreadClass threadClass) {
    return static_cast<int>(threadClass);
}

// The class indexes the count arrays of a slot, so the counted calls test it before they touch a
// count.
bool IsKnownClass(ThreadClass threadClass) {
    return IndexOf(threadClass) < ThreadClassCount;
}

// The slot index fills the upper 16 bits and the serial the lower: slot 3 with serial 5 gives 3 *
// 65536 + 5 = 196613. The unsigned cast keeps a negative serial from spreading its sign bits over
// the slot index.
std::int32_t MakeId(std::int32_t slotIndex, std::int16_t serial) {
    return (slotIndex << 16) | static_cast<std::uint16_t>(serial);
}

void ReportImpossible(int line, const char* expression, const char* message) {
    ReportAssertion(line, __FILE__, expression, message);
}

}  // namespace

// The table's lock as its own operations take it: lockDepth_ tells the
// announcement sender whether the calling thread is still inside a table
// operation (the lock is recursive and taken by nobody else).
class ObjectTable::TableLock {
public:
    TableLock(ObjectTable& table, int timeoutMs) : table_(table) { Enter(timeoutMs); }
    // Not taken yet: Enter takes it.
    explicit TableLock(ObjectTable& table) : table_(table) {}
    ~TableLock() { Release(); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool IsLocked() const { return locked_; }
    // Takes the lock at most once for each TableLock, so a second call on a held one changes
    // nothing. lockDepth_ is changed only while the lock is held and so needs no protection of its
    // own; after a timeout both stay as they were.
    bool Enter(int timeoutMs) {
        if (!locked_ && table_.lock_.TryEnter(timeoutMs)) {
            locked_ = true;
            ++table_.lockDepth_;
        }
        return locked_;
    }
    // The depth falls before Leave, since another thread may change it right after. Releasing
    // twice is harmless, which lets ReleaseAndPause end a hold whose destructor still runs later.
    void Release() {
        if (locked_) {
            --table_.lockDepth_;
            locked_ = false;
            table_.lock_.Leave();
        }
    }

private:
    ObjectTable& table_;
    bool locked_ = false;
};

ObjectTable::ObjectTable(std::int16_t capacity, std::int16_t growStep) : growStep_(growStep) {
    if (capacity < 0) {
        ReportImpossible(__LINE__, "capacity >= 0", "ObjectTable: negative capacity");
        capacity = 0;
    }
    if (growStep <= 0) {
        // Only reported: the table still serves its first capacity slots, and ChooseSlot answers
        // Full once they are used up.
        ReportImpossible(__LINE__, "growStep > 0", "ObjectTable: the table cannot grow");
    }
    slots_.reset(new (std::nothrow) Slot[static_cast<std::size_t>(capacity)]);
    // A failed allocation leaves a table of capacity 0, whose first Add then goes through the
    // growth in ChooseSlot.
    capacity_ = slots_ ? capacity : 0;
}

ObjectTable::~ObjectTable() {
    // A table being destroyed announces nothing: objects whose destructors
    // remove themselves find no context.
    context_ = nullptr;
    DeleteAllObjects();
    queuedNotifications_.clear();
}

// The caller's own class is left out, so a class is never kept waiting by its own reads.
bool ObjectTable::OtherClassReads(const Slot& slot, ThreadClass threadClass) const {
    for (int other = 0; other < ThreadClassCount; ++other) {
        if (other != IndexOf(threadClass) && slot.readCounts[other] != 0) {
            return true;
        }
    }
    return false;
}

// Needs the lock held by the caller, as RemoveAll does: the counts of the other classes change
// under it. Slots above highestUsedSlot_ were not handed out and are not looked at.
bool ObjectTable::AnyOtherClassReads(ThreadClass threadClass) const {
    for (int index = 0; index <= highestUsedSlot_; ++index) {
        if (OtherClassReads(slots_[index], threadClass)) {
            return true;
        }
    }
    return false;
}

void ObjectTable::ClearCounts(Slot& slot) {
    for (int threadClass = 0; threadClass < ThreadClassCount; ++threadClass) {
        slot.readCounts[threadClass] = 0;
        slot.writeCounts[threadClass].store(0, std::memory_order_relaxed);
    }
}

// Folds a timed-out lock and a bad id into one result, so callers can enter the lock and test
// once. On LockTimeout slotIndex is not written.
ObjectTableResult ObjectTable::CheckLockedId(const TableLock& hold, std::int32_t id, bool acceptFreed,
                                             std::int16_t& slotIndex) const {
    if (!hold.IsLocked()) {
        return ObjectTableResult::LockTimeout;
    }
    return CheckId(id, acceptFreed, slotIndex);
}

void ObjectTable::ReleaseAndPause(TableLock& hold) {
    // The game class's callers try again at once: the pause lets the other
    // classes end their accesses meanwhile.
    hold.Release();
    platform::SleepMilliseconds(1);
}

// The common start of GetForWrite, Remove and ReplaceObject. On Ok the lock stays with the
// caller's hold, so the slot and its counts cannot change before the caller is done; on failure
// the caller only has to return. The guard sets how strict the test is: with a write access of the
// game class held, Remove goes ahead, while ReplaceObject, which deletes the old object, gets
// WriterBusy.
ObjectTableResult ObjectTable::OpenForChange(TableLock& hold, int timeoutMs, std::int32_t id,
                                             ThreadClass threadClass, ChangeGuard guard,
                                             std::int16_t& slotIndex) {
    slotIndex = -1;
    if (id == NoObjectId) {
        return ObjectTableResult::BadId;  // without waiting for the lock
    }
    // The answer can be ignored here, as CheckLockedId asks the hold itself.
    hold.Enter(timeoutMs);
    const ObjectTableResult result = CheckLockedId(hold, id, false, slotIndex);
    if (result != ObjectTableResult::Ok) {
        return result;
    }
    Slot& opened = slots_[slotIndex];
    if (guard == ChangeGuard::OtherClassReads) {
        if (OtherClassReads(opened, threadClass)) {
            ReleaseAndPause(hold);
            return ObjectTableResult::ReadersBusy;
        }
    } else {
        // The first class with an access of either kind decides the answer; if it both writes and
        // reads, WriterBusy is given.
        for (int holder = 0; holder < ThreadClassCount; ++holder) {
            const bool writes = opened.writeCounts[holder].load(std::memory_order_relaxed) != 0;
            const bool reads = opened.readCounts[holder] != 0;
            if (!writes && !reads) {
                continue;
            }
            // Waiting cannot help against an access of the caller's own class, which the caller
            // has to end itself, so this case is reported besides being answered as busy.
            if (holder == IndexOf(threadClass)) {
                ReportImpossible(__LINE__, "no access of the caller's own class",
                                 "Replace: the caller holds the object it replaces");
            }
            ReleaseAndPause(hold);
            return writes ? ObjectTableResult::WriterBusy : ObjectTableResult::ReadersBusy;
        }
    }
    return ObjectTableResult::Ok;
}

// A release may come after the object was removed: the freed slot has serial -1 but keeps its
// counts, so the id is accepted and the count can still fall. Only a slot that holds another
// object by now is reported.
ObjectTableResult ObjectTable::CheckReleasedId(std::int32_t id, const char* message,
                                               std::int16_t& slotIndex) const {
    const ObjectTableResult result = CheckId(id, true, slotIndex);
    if (result == ObjectTableResult::StaleId) {
        ReportImpossible(__LINE__, "slotSerial == serial || slotSerial == -1", message);
    }
    return result;
}

// The game class's reads of a real id are served inline; the rest come here.
ObjectTableResult ObjectTable::GetForReadCounted(std::int32_t id, ThreadClass threadClass,
                                                 AreaObject** object, int timeoutMs) {
    if (object == nullptr || !IsKnownClass(threadClass)) {
        ReportImpossible(__LINE__, "object != nullptr && threadClass < 3",
                         "GetForRead: null out object or thread class out of range");
        if (object != nullptr) {
            *object = nullptr;
        }
        return ObjectTableResult::BadId;
    }
    *object = nullptr;
    if (id == NoObjectId) {
        return ObjectTableResult::BadId;
    }
    std::int16_t slotIndex = -1;
    // No lock and no count: the slots change only on the game class's own calls, so none can
    // change during this read. Such a read is never answered with busy, and no writer sees it.
    if (threadClass == ThreadClass::Game) {
        const ObjectTableResult result = CheckId(id, false, slotIndex);
        if (result == ObjectTableResult::Ok) {
            *object = slots_[slotIndex].object;
        }
        return result;
    }

    // Held until the return, so that the id check, the writer test and the raised count are one
    // step to GetForWrite and Remove, which test the read counts under the same lock.
    TableLock hold(*this, timeoutMs);
    const ObjectTableResult result = CheckLockedId(hold, id, false, slotIndex);
    if (result != ObjectTableResult::Ok) {
        return result;
    }
    Slot& slot = slots_[slotIndex];
    for (int other = 0; other < ThreadClassCount; ++other) {
        // The acquire load pairs with the release decrement in ReleaseWrite, which runs without
        // the lock; the lock alone would not make the writer's last changes visible here.
        if (other != IndexOf(threadClass) && slot.writeCounts[other].load(std::memory_order_acquire) != 0) {
            return ObjectTableResult::WriterBusy;
        }
    }
    std::uint8_t& count = slot.readCounts[IndexOf(threadClass)];
    if (count == CountLimit) {
        ReportImpossible(__LINE__, "readCount < 255", "GetForRead: the read count would pass 255");
        return ObjectTableResult::Full;
    }
    ++count;
    *object = slot.object;
    return ObjectTableResult::Ok;
}

// Write accesses of the game class nest: two gets raise the count to 2, and other classes can read
// again only after two releases. Reads by other classes are answered with ReadersBusy after a
// short pause.
ObjectTableResult ObjectTable::GetForWrite(std::int32_t id, ThreadClass threadClass, AreaObject** object,
                                           int timeoutMs) {
    if (object == nullptr || threadClass != ThreadClass::Game) {
        ReportImpossible(__LINE__, "object != nullptr && threadClass == ThreadClass::Game",
                         "GetForWrite: null out object or not the game class");
        if (object != nullptr) {
            *object = nullptr;
        }
        return ObjectTableResult::BadId;
    }
    *object = nullptr;
    // Made without taking the lock, so that OpenForChange can turn down NoObjectId before any
    // wait.
    TableLock hold(*this);
    std::int16_t slotIndex = -1;
    if (const ObjectTableResult result =
            OpenForChange(hold, timeoutMs, id, threadClass, ChangeGuard::OtherClassReads, slotIndex);
        result != ObjectTableResult::Ok) {
        return result;
    }
    Slot& slot = slots_[slotIndex];
    std::atomic<std::uint8_t>& count = slot.writeCounts[IndexOf(threadClass)];
    if (count.load(std::memory_order_relaxed) == CountLimit) {
        ReportImpossible(__LINE__, "writeCount < 255", "GetForWrite: the write count would pass 255");
        return ObjectTableResult::Full;
    }
    count.fetch_add(1, std::memory_order_relaxed);  // published to the readers by the lock
    *object = slot.object;
    return ObjectTableResult::Ok;
}

ObjectTableResult ObjectTable::ReleaseReadCounted(std::int32_t id, ThreadClass threadClass, int timeoutMs) {
    if (!IsKnownClass(threadClass)) {
        ReportImpossible(__LINE__, "threadClass < 3", "ReleaseRead: thread class out of range");
        return ObjectTableResult::BadId;
    }
    if (id == NoObjectId) {
        return ObjectTableResult::BadId;
    }
    // The game class's reads were never counted, so there is nothing to undo, and the id is not
    // checked: a stale one is answered Ok as well.
    if (threadClass == ThreadClass::Game) {
        return ObjectTableResult::Ok;
    }
    TableLock hold(*this, timeoutMs);
    if (!hold.IsLocked()) {
        return ObjectTableResult::LockTimeout;
    }
    std::int16_t slotIndex = -1;
    const ObjectTableResult result =
        CheckReleasedId(id, "ReleaseRead: the slot holds another object", slotIndex);
    if (result != ObjectTableResult::Ok) {
        return result;
    }
    std::uint8_t& count = slots_[slotIndex].readCounts[IndexOf(threadClass)];
    // Lowering a count of 0 would wrap it to 255, and the slot would then look read for good and
    // refuse every writer.
    if (count == 0) {
        ReportImpossible(__LINE__, "readCount > 0", "ReleaseRead: no read access is held");
        return ObjectTableResult::BadId;
    }
    --count;
    return ObjectTableResult::Ok;
}

ObjectTableResult ObjectTable::ReleaseWrite(std::int32_t id, ThreadClass threadClass, int /*timeoutMs*/) {
    if (threadClass != ThreadClass::Game) {
        ReportImpossible(__LINE__, "threadClass == ThreadClass::Game", "ReleaseWrite: not the game class");
        return ObjectTableResult::BadId;
    }
    if (id == NoObjectId) {
        return ObjectTableResult::BadId;
    }
    // No lock: only the game class changes the slots' serials and its own
    // write count, and the count is atomic for the readers that test it.
    std::int16_t slotIndex = -1;
    const ObjectTableResult result =
        CheckReleasedId(id, "ReleaseWrite: the slot holds another object", slotIndex);
    if (result != ObjectTableResult::Ok) {
        return result;
    }
    std::atomic<std::uint8_t>& count = slots_[slotIndex].writeCounts[IndexOf(threadClass)];
    // As with the reads, going below 0 would give 255 and shut the other classes out of the
    // object.
    if (count.load(std::memory_order_relaxed) == 0) {
        ReportImpossible(__LINE__, "writeCount > 0", "ReleaseWrite: no write access is held");
        return ObjectTableResult::BadId;
    }
    // Release order: a reader that sees the count fall sees the writes made
    // under the access.
    count.fetch_sub(1, std::memory_order_release);
    return ObjectTableResult::Ok;
}

// Hands out a slot for Add, under its lock: first the slot freed last, then the next unused one,
// growing the array when there is none. The slot is taken at once, so the caller must fill it or
// it is lost to the table. When Full is answered, nothing has changed.
ObjectTableResult ObjectTable::ChooseSlot(std::int16_t& slotIndex) {
    if (freeListHead_ != -1) {
        slotIndex = freeListHead_;
        freeListHead_ = slots_[slotIndex].nextFree;
        return ObjectTableResult::Ok;
    }
    const std::int32_t next = highestUsedSlot_ + 1;
    if (next >= capacity_) {
        // Reckoned in 32 bits, so the limit is tested before the result is narrowed to 16. With
        // capacity 100, step 50 and slot 99 in use, next is 100 and the array grows to 150.
        const std::int32_t grownCapacity = capacity_ + growStep_;
        if (growStep_ <= 0 || grownCapacity >= SlotLimit) {
            return ObjectTableResult::Full;
        }
        std::unique_ptr<Slot[]> grown(new (std::nothrow) Slot[static_cast<std::size_t>(grownCapacity)]);
        if (!grown) {
            return ObjectTableResult::Full;
        }
        // The atomic counts cannot be copied as a whole slot, so each field is carried over.
        // Relaxed order is enough, as the lock is held.
        for (std::int32_t index = 0; index <= highestUsedSlot_; ++index) {
            const Slot& from = slots_[index];
            Slot& to = grown[index];
            for (int threadClass = 0; threadClass < ThreadClassCount; ++threadClass) {
                to.readCounts[threadClass] = from.readCounts[threadClass];
                to.writeCounts[threadClass].store(
                    from.writeCounts[threadClass].load(std::memory_order_relaxed), std::memory_order_relaxed);
            }
            to.serial = from.serial;
            to.object = from.object;
            to.nextFree = from.nextFree;
        }
        // This frees the old array, so no Slot reference may be kept across ChooseSlot; Add takes
        // its own afterwards.
        slots_ = std::move(grown);
        capacity_ = static_cast<std::int16_t>(grownCapacity);
    }
    slotIndex = static_cast<std::int16_t>(next);
    highestUsedSlot_ = slotIndex;
    return ObjectTableResult::Ok;
}

// The identity is read-only from outside, so a copy is changed and set back. ReplaceObject uses
// this both to give an id and, with NoObjectId, to take one away. An object without an identity is
// reported and left as it is.
void ObjectTable::GiveIdentity(AreaObject* object, std::int32_t id) {
    const ObjectSpecifier* identity = object->GetIdentity();
    if (identity == nullptr) {
        ReportImpossible(__LINE__, "identity != nullptr", "the object has no identity to take its id");
        return;
    }
    ObjectSpecifier withId = *identity;
    withId.objectId = id;
    object->SetIdentity(withId, 0);
}

// Runs inside Add's lock, in multiplayer sessions only. The order of the cases matters: an area
// load inside a game load gives its objects to the area's owner, not to owner 0. A remote object's
// local copy matches no case and is left to its receiver. Only an object that this peer itself
// creates can lead to an announcement.
void ObjectTable::RegisterOwner(AreaObject* object, std::int32_t id) {
    if (context_ == nullptr || !context_->IsMultiplayer()) {
        return;
    }
    RemoteReferenceMap* references = context_->GetRemoteReferenceMap();
    const auto takeOwner = [&](std::int32_t owner) {
        if (references != nullptr) {
            references->Register(owner, id, id);
        } else {
            ReportImpossible(__LINE__, "references != nullptr", "Add: a session without remote references");
        }
        object->ownerPeerId = owner;
        object->ownerObjectId = id;
    };

    if (context_->IsAreaLoading()) {
        takeOwner(context_->GetAreaLoadOwner());
        // The World starts the load with -1, which every serial is below
        // when compared unsigned.
        const std::int32_t serial = id & 0xFFFF;
        // If the first serials of a load are 40 and 41, 40 is below 0xFFFFFFFF and is stored; 41
        // is not below 40, so 40 stays.
        if (static_cast<std::uint32_t>(serial) <
            static_cast<std::uint32_t>(context_->GetAreaLoadLowestSerial())) {
            context_->SetAreaLoadLowestSerial(serial);
        }
    } else if (context_->IsLoadingGame()) {
        takeOwner(0);  // no peer owns the objects of a game being built yet
    } else if (!context_->IsCreatingRemoteObject()) {
        takeOwner(context_->GetLocalPlayerId());
        const std::uint8_t typeCode = object->GetObjectType();
        // Ownership is set for every type, but only containers are announced to the peers from
        // here.
        if (typeCode != ObjectTypeCode::Container) {
            return;
        }
        SessionMessageHandler* handler = context_->GetSessionMessageHandler();
        if (handler == nullptr) {
            ReportImpossible(__LINE__, "handler != nullptr", "Add: a session without a message handler");
            return;
        }
        // The content is packed now and sent after the lock is left, so the message carries the
        // container as it was when registered, even if it changes or goes before the sending.
        Notification added{NotificationKind::Added, handler, id, typeCode, {}};
        if (auto* container = dynamic_cast<Container*>(object)) {
            container->MarshalForPeers(added.data);
        } else {
            ReportImpossible(__LINE__, "dynamic_cast<Container*>(object)",
                             "Add: an object of the container type code is no container");
        }
        queuedNotifications_.push_back(std::move(added));
    }
}

// On every failure the out id is NoObjectId and the object stays unregistered with the caller. The
// inner block exists to end the lock before the announcements are sent.
ObjectTableResult ObjectTable::Add(std::int32_t* id, AreaObject* object, int timeoutMs) {
    if (id == nullptr || object == nullptr) {
        ReportImpossible(__LINE__, "id != nullptr && object != nullptr", "Add: null out id or object");
        if (id != nullptr) {
            *id = NoObjectId;
        }
        return ObjectTableResult::BadId;
    }
    *id = NoObjectId;
    {
        TableLock hold(*this, timeoutMs);
        if (!hold.IsLocked()) {
            return ObjectTableResult::LockTimeout;
        }
        if (deletingAll_) {
            ReportImpossible(__LINE__, "!deletingAll_",
                             "Add: an object is registered while the table deletes every object");
            return ObjectTableResult::Full;
        }
        // Serials are not used again before RemoveAll, so the table can be Full with slots to
        // spare. Tested before ChooseSlot, which would otherwise take a slot off the free list for
        // nothing.
        if (nextSerial_ >= SerialLimit) {
            return ObjectTableResult::Full;
        }
        std::int16_t slotIndex = -1;
        const ObjectTableResult result = ChooseSlot(slotIndex);
        if (result != ObjectTableResult::Ok) {
            return result;
        }
        const std::int32_t newId = MakeId(slotIndex, nextSerial_);
        // Taken only now, as ChooseSlot may have moved the slots to a new array.
        Slot& slot = slots_[slotIndex];
        slot.serial = nextSerial_;
        ++nextSerial_;
        slot.object = object;
        slot.nextFree = -1;
        // A reused slot can still carry the write count of a writer that
        // removed the object it held; that writer's release answers StaleId
        // now, so the count must not stay with the new object.
        ClearCounts(slot);
        *id = newId;
        GiveIdentity(object, newId);
        RegisterOwner(object, newId);
    }
    SendQueuedNotifications();
    return ObjectTableResult::Ok;
}

// Takes the object out of the table without deleting it; the caller may have it through the out
// pointer, or pass null, and answers for it from then on. The game class may remove an object that
// it still holds for writing.
ObjectTableResult ObjectTable::Remove(std::int32_t id, ThreadClass threadClass, AreaObject** object,
                                      int timeoutMs) {
    if (object != nullptr) {
        *object = nullptr;
    }
    if (threadClass != ThreadClass::Game) {
        ReportImpossible(__LINE__, "threadClass == ThreadClass::Game", "Remove: not the game class");
        return ObjectTableResult::BadId;
    }
    {
        TableLock hold(*this);
        std::int16_t slotIndex = -1;
        if (const ObjectTableResult result =
                OpenForChange(hold, timeoutMs, id, threadClass, ChangeGuard::OtherClassReads, slotIndex);
            result != ObjectTableResult::Ok) {
            return result;
        }
        Slot& slot = slots_[slotIndex];
        if (context_ != nullptr && context_->IsMultiplayer() && !context_->IsRemovingOnRequest()) {
            // Queued before the slot is freed, so the peers hear of the
            // removal before any announcement of an object that reuses it.
            if (SessionMessageHandler* handler = context_->GetSessionMessageHandler()) {
                Notification removed{NotificationKind::Removed, handler, id, 0, {}};
                // The owner is copied here because the object may be deleted before the
                // announcement is sent.
                if (slot.object != nullptr) {
                    removed.ownerPeerId = slot.object->ownerPeerId;
                    removed.ownerObjectId = slot.object->ownerObjectId;
                }
                queuedNotifications_.push_back(std::move(removed));
            } else {
                ReportImpossible(__LINE__, "handler != nullptr",
                                 "Remove: a session without a message handler");
            }
        }
        if (object != nullptr) {
            *object = slot.object;
        }
        // The counts are left alone on purpose, so that a writer who removed its own object can
        // still release it. The free list is a stack: after slots 4 and then 2 are freed, the next
        // Add takes 2 and the one after it 4.
        slot.serial = -1;
        slot.object = nullptr;
        slot.nextFree = freeListHead_;
        freeListHead_ = slotIndex;
        if (context_ != nullptr) {
            if (RemoteReferenceMap* references = context_->GetRemoteReferenceMap()) {
                references->RemoveLocalId(id);
            }
        }
    }
    SendQueuedNotifications();
    return ObjectTableResult::Ok;
}

// Puts another object behind an unchanged id: slot and serial stay, so ids stored elsewhere now
// lead to the new object. The table deletes the old one. On failure the new object is untouched
// and still the caller's. Reads of the game class are uncounted and so not noticed by the guard; a
// pointer kept from one is dead after this call.
ObjectTableResult ObjectTable::ReplaceObject(std::int32_t id, ThreadClass threadClass, AreaObject* newObject,
                                             int timeoutMs) {
    if (threadClass != ThreadClass::Game || newObject == nullptr) {
        ReportImpossible(__LINE__, "threadClass == ThreadClass::Game && newObject != nullptr",
                         "Replace: not the game class or no new object");
        return ObjectTableResult::BadId;
    }
    AreaObject* oldObject = nullptr;
    {
        TableLock hold(*this);
        std::int16_t slotIndex = -1;
        if (const ObjectTableResult result =
                OpenForChange(hold, timeoutMs, id, threadClass, ChangeGuard::AnyAccess, slotIndex);
            result != ObjectTableResult::Ok) {
            return result;
        }
        Slot& slot = slots_[slotIndex];
        oldObject = slot.object;
        slot.object = newObject;
        GiveIdentity(newObject, id);
    }
    // Deleted once no longer reachable through the table, outside its lock:
    // the destructor may do anything an object does. It first loses the id,
    // which names the new object now: an object that removes itself (or
    // anything else by its id) when it is deleted must not take the new one
    // out of the table, drop its remote references or announce its removal.
    GiveIdentity(oldObject, NoObjectId);
    delete oldObject;
    SendQueuedNotifications();
    return ObjectTableResult::Ok;
}

// Deletes from the highest slot down and clears each slot, but leaves highestUsedSlot_, the free
// list head and the serials to the caller: RemoveAll resets them, the destructor has no more use
// for them.
void ObjectTable::DeleteAllObjects() {
    // Add refuses while this runs: an object registered by a destructor would
    // land above the walk or in a slot it has cleared, and be lost with it.
    deletingAll_ = true;
    for (std::int32_t index = highestUsedSlot_; index >= 0; --index) {
        // The object's destructor may remove itself (or a lower slot's object)
        // first; the slot is cleared after it.
        if (slots_[index].serial != -1) {
            delete slots_[index].object;
        }
        Slot& slot = slots_[index];
        slot.object = nullptr;
        slot.serial = -1;
        slot.nextFree = -1;
        ClearCounts(slot);
    }
    deletingAll_ = false;
}

void ObjectTable::RemoveAll() {
    for (;;) {
        // A fresh hold for each round: after ReleaseAndPause the lock has to be taken again, and
        // the reads tested again under it.
        TableLock hold(*this, platform::WaitForever);
        if (!hold.IsLocked()) {
            ReportImpossible(__LINE__, "hold.IsLocked()", "RemoveAll: the table lock could not be taken");
            return;
        }
        // An object another thread class reads is not deleted under it: wait,
        // as Remove's callers do, until the reads end.
        if (AnyOtherClassReads(ThreadClass::Game)) {
            ReleaseAndPause(hold);
            continue;
        }
        DeleteAllObjects();
        // Objects that removed themselves while being deleted have put their slots on the free
        // list, so its head must be reset with the rest. Numbering starts over at slot 0 and
        // serial 0, so ids from before this call must not be kept: they can name new objects.
        highestUsedSlot_ = -1;
        freeListHead_ = -1;
        nextSerial_ = 0;
        if (context_ != nullptr) {
            if (RemoteReferenceMap* references = context_->GetRemoteReferenceMap()) {
                references->RemoveAll();
            }
        }
        break;
    }
    // The hold ended with the loop. Removals queued by the destructors could not be sent while it
    // lasted and go out now.
    SendQueuedNotifications();
}

// Rebuilds a full id from the serial alone, by a search through the used slots. Between two calls
// of RemoveAll a serial is given once, so at most one slot can match.
std::int32_t ObjectTable::FindIdBySerial(std::int16_t serial) {
    if (serial < 0) {
        return NoObjectId;  // -1 is the serial of every free slot, not of an object
    }
    TableLock hold(*this, platform::WaitForever);
    if (!hold.IsLocked()) {
        ReportImpossible(__LINE__, "hold.IsLocked()", "FindIdBySerial: the table lock could not be taken");
        return NoObjectId;
    }
    for (std::int32_t index = highestUsedSlot_; index >= 0; --index) {
        if (slots_[index].serial == serial) {
            return MakeId(index, serial);
        }
    }
    return NoObjectId;
}

// Also answers for a freed slot, which may still show the write count of a writer that has not
// released yet. When the slot is out of range, counts is left unwritten.
bool ObjectTable::GetSlotCounts(std::int16_t slotIndex, ObjectSlotCounts& counts) {
    TableLock hold(*this, platform::WaitForever);
    if (slotIndex < 0 || slotIndex > highestUsedSlot_) {
        return false;
    }
    const Slot& slot = slots_[slotIndex];
    for (int threadClass = 0; threadClass < ThreadClassCount; ++threadClass) {
        counts.readCounts[threadClass] = slot.readCounts[threadClass];
        counts.writeCounts[threadClass] = slot.writeCounts[threadClass].load(std::memory_order_relaxed);
    }
    return true;
}

// Sends the queue in order, without the table's lock during the handler calls, so a handler may
// use the table. When a destructor calls Remove inside RemoveAll, the inner call gets here with
// lockDepth_ at 1 and sends nothing; RemoveAll sends it all at depth 0.
void ObjectTable::SendQueuedNotifications() {
    // Only the game class queues and sends. While it sends, an announcement
    // queued by a table operation that the receiver runs waits in the queue
    // for this loop, so the order is kept.
    if (sendingNotifications_ || queuedNotifications_.empty()) {
        return;
    }
    sendingNotifications_ = true;
    for (;;) {
        Notification next;
        {
            // The plain lock, not a TableLock: that one would raise lockDepth_ itself, and the
            // test below would then always stop the loop.
            platform::ScopedLock hold(lock_, platform::WaitForever);
            // Still inside an outer table operation: that one sends them.
            if (lockDepth_ > 0 || queuedNotifications_.empty()) {
                break;
            }
            // Moved out and taken off the queue before the lock is left, so operations that the
            // handler runs can add to the queue without touching this entry.
            next = std::move(queuedNotifications_.front());
            queuedNotifications_.pop_front();
        }
        if (next.kind == NotificationKind::Added) {
            next.handler->SendObjectAdded(next.id, next.typeCode, next.data.data(),
                                          static_cast<std::uint32_t>(next.data.size()));
        } else {
            next.handler->SendObjectRemoved(next.id, next.ownerPeerId, next.ownerObjectId);
        }
    }
    // The loop's only exit leads here, also when an outer operation is to do the sending; left
    // set, the flag would silence every later call.
    sendingNotifications_ = false;
}

}  // namespace wf
