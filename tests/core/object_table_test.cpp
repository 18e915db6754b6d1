// The object table on one thread: ids and their checks, the counted accesses
// of the three thread classes, the free list and growth, the serial limit,
// clearing, and the reports of impossible requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "object_table_test_support.h"

namespace wf::test {
namespace {

using R = ObjectTableResult;

// ---------------------------------------------------------------- id checks

enum class Operation {
    ReadGame,
    ReadDraw,
    ReadPathSearch,
    Write,
    Remove,
    Replace,
    ReleaseReadDraw,
    ReleaseWrite,
};

// The switch has no default, so compilers that warn about unhandled enumerators can point at a new
// operation. The "?" answers for values outside the enumeration.
const char* NameOf(Operation operation) {
    switch (operation) {
        case Operation::ReadGame:
            return "ReadGame";
        case Operation::ReadDraw:
            return "ReadDraw";
        case Operation::ReadPathSearch:
            return "ReadPathSearch";
        case Operation::Write:
            return "Write";
        case Operation::Remove:
            return "Remove";
        case Operation::Replace:
            return "Replace";
        case Operation::ReleaseReadDraw:
            return "ReleaseReadDraw";
        case Operation::ReleaseWrite:
            return "ReleaseWrite";
    }
    return "?";
}

// Prepares a table in which the kinds of wrong id can be told apart. One slot has been used twice,
// and the serials handed out reach beyond what either slot alone has held.
class ObjectTableIdTest : public ObjectTableTest {
protected:
    // Slot 0 held serial 0, now serial 2; slot 1 holds serial 1; the next
    // serial is 3 and the highest used slot 1.
    void SetUp() override {
        ObjectTableTest::SetUp();
        first_ = AddCounted(table_);
        second_ = AddCounted(table_);
        AreaObject* removed = nullptr;
        // The removal has to come before the third object is added: it frees slot 0, and the third
        // object takes that slot with serial 2.
        ASSERT_EQ(table_.Remove(first_, ThreadClass::Game, &removed, -1), R::Ok);
        delete removed;
        third_ = AddCounted(table_);
        // The id cases are written with fixed slots and serials, so a table that hands out ids in
        // another way must stop the test here.
        ASSERT_EQ(third_, MakeObjectId(0, 2));
    }

    // Makes one call and returns just its answer. It suits ids that are expected to be refused:
    // after an Ok, an access taken here would stay open and a removed object would have no owner,
    // because the object pointer is dropped.
    R Run(Operation operation, std::int32_t id) {
        AreaObject* object = nullptr;
        switch (operation) {
            case Operation::ReadGame:
                return table_.GetForRead(id, ThreadClass::Game, &object, -1);
            case Operation::ReadDraw:
                return table_.GetForRead(id, ThreadClass::Draw, &object, -1);
            case Operation::ReadPathSearch:
                return table_.GetForRead(id, ThreadClass::PathSearch, &object, -1);
            case Operation::Write:
                return table_.GetForWrite(id, ThreadClass::Game, &object, -1);
            case Operation::Remove:
                return table_.Remove(id, ThreadClass::Game, &object, -1);
            case Operation::Replace: {
                auto replacement = std::make_unique<CountedObject>(&deletions_);
                const R result = table_.ReplaceObject(id, ThreadClass::Game, replacement.get(), -1);
                // The table owns the replacement only after an Ok. When it is refused the
                // unique_ptr deletes it, which raises deletions_; the total at the end of the id
                // test relies on that.
                if (result == R::Ok) {
                    replacement.release();
                }
                return result;
            }
            case Operation::ReleaseReadDraw:
                return table_.ReleaseRead(id, ThreadClass::Draw, -1);
            case Operation::ReleaseWrite:
                return table_.ReleaseWrite(id, ThreadClass::Game, -1);
        }
        return R::Ok;
    }

    // The table starts with 100 slots and grows by 10.
    ObjectTable table_{100, 10};
    std::int32_t first_ = NoObjectId;
    std::int32_t second_ = NoObjectId;
    std::int32_t third_ = NoObjectId;
};

TEST_F(ObjectTableIdTest, EveryOperationChecksTheIdTheSameWay) {
    struct IdCase {
        const char* name;
        std::int32_t id;
        R gets;      // answer of the getters, Remove and Replace
        R releases;  // answer of ReleaseRead (Draw) and ReleaseWrite
    };
    // The id is checked in two stages. A slot above 1, a serial that is negative as a signed
    // 16-bit number, or a serial from 3 on answers BadId. An id that passes but does not match the
    // serial in its slot answers StaleId: serial 2 is in use, but in slot 0, so the pair of slot 1
    // and serial 2 is stale.
    const IdCase cases[] = {
        {"none", NoObjectId, R::BadId, R::BadId},
        {"slot beyond the highest used", MakeObjectId(2, 1), R::BadId, R::BadId},
        {"negative serial", MakeObjectId(1, 0x8000), R::BadId, R::BadId},
        {"serial not handed out yet", MakeObjectId(1, 3), R::BadId, R::BadId},
        {"slot reused by another serial", MakeObjectId(0, 0), R::StaleId, R::StaleId},
        {"serial of another slot", MakeObjectId(1, 2), R::StaleId, R::StaleId},
    };
    const Operation operations[] = {
        Operation::ReadGame, Operation::ReadDraw, Operation::ReadPathSearch,  Operation::Write,
        Operation::Remove,   Operation::Replace,  Operation::ReleaseReadDraw, Operation::ReleaseWrite};
    for (const IdCase& idCase : cases) {
        for (Operation operation : operations) {
            SCOPED_TRACE(std::string(idCase.name) + " / " + NameOf(operation));
            const bool isRelease =
                operation == Operation::ReleaseReadDraw || operation == Operation::ReleaseWrite;
            const int assertionsBefore = assertions_;
            const R expected = isRelease ? idCase.releases : idCase.gets;
            EXPECT_EQ(Run(operation, idCase.id), expected);
            // Releasing for a slot that holds another object is an impossible
            // state; a refused get is not.
            EXPECT_EQ(assertions_ - assertionsBefore, isRelease && expected == R::StaleId ? 1 : 0);
            // A refused call must leave no access counted on either live object, including the one
            // in the slot that the wrong id points at.
            EXPECT_TRUE(AllZero(CountsOf(table_, second_)));
            EXPECT_TRUE(AllZero(CountsOf(table_, third_)));
        }
    }
    EXPECT_EQ(deletions_.load(), 1 + 6);  // the removed object and every refused replacement
}

TEST_F(ObjectTableIdTest, TheGameClassReadsWithoutCountingAndReleasesAtOnce) {
    AreaObject* object = nullptr;
    EXPECT_EQ(table_.GetForRead(second_, ThreadClass::Game, &object, -1), R::Ok);
    EXPECT_EQ(object->id, second_);
    // No count was raised by the read, so the release that follows has nothing to take back.
    EXPECT_TRUE(AllZero(CountsOf(table_, second_)));
    EXPECT_EQ(table_.ReleaseRead(second_, ThreadClass::Game, -1), R::Ok);
    // Its release checks nothing but the none id: its reads were never counted.
    EXPECT_EQ(table_.ReleaseRead(MakeObjectId(0, 0), ThreadClass::Game, -1), R::Ok);
    EXPECT_EQ(table_.ReleaseRead(NoObjectId, ThreadClass::Game, -1), R::BadId);
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectTableIdTest, AFailedGetAnswersANullObject) {
    // The pointer starts as something other than null so that a null afterwards proves the call
    // wrote it. The address is never used as an object.
    AreaObject* object = reinterpret_cast<AreaObject*>(&table_);  // anything but null
    EXPECT_EQ(table_.GetForRead(first_, ThreadClass::Draw, &object, -1), R::StaleId);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<AreaObject*>(&table_);
    EXPECT_EQ(table_.GetForWrite(NoObjectId, ThreadClass::Game, &object, -1), R::BadId);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<AreaObject*>(&table_);
    EXPECT_EQ(table_.Remove(first_, ThreadClass::Game, &object, -1), R::StaleId);
    EXPECT_EQ(object, nullptr);
}

// ---------------------------------------------------------------- thread classes

enum class Holding { Nothing, GameWrite, DrawRead, PathSearchRead };

enum class Request {
    ReadGame,
    ReadDraw,
    ReadPathSearch,
    WriteGame,
    WriteDraw,
    WritePathSearch,
    Remove,
    Replace
};

// One cell of the access matrix: what is held, what is then asked for, the answer, and whether the
// request must also raise exactly one assertion. A busy object is an ordinary answer, while a
// request that cannot make sense is reported.
struct MatrixCase {
    Holding holding;
    Request request;
    R expected;
    bool reported;
};

// The NameOf overloads are told apart by their enumeration types, so a trace line can join both,
// as in "draw reads, then game writes".
const char* NameOf(Holding holding) {
    switch (holding) {
        case Holding::Nothing:
            return "nothing held";
        case Holding::GameWrite:
            return "game writes";
        case Holding::DrawRead:
            return "draw reads";
        case Holding::PathSearchRead:
            return "path search reads";
    }
    return "?";
}

const char* NameOf(Request request) {
    switch (request) {
        case Request::ReadGame:
            return "game reads";
        case Request::ReadDraw:
            return "draw reads";
        case Request::ReadPathSearch:
            return "path search reads";
        case Request::WriteGame:
            return "game writes";
        case Request::WriteDraw:
            return "draw writes";
        case Request::WritePathSearch:
            return "path search writes";
        case Request::Remove:
            return "game removes";
        case Request::Replace:
            return "game replaces";
    }
    return "?";
}

TEST_F(ObjectTableTest, WhichClassMayReadOrWriteWhileWhichHoldsWhat) {
    // Only the game class writes; another class's reads stop its writes,
    // removals and replacements; its writes stop the other classes' reads;
    // its own accesses nest. A write by another class is an impossible request.
    const MatrixCase cases[] = {
        {Holding::Nothing, Request::ReadGame, R::Ok, false},
        {Holding::Nothing, Request::ReadDraw, R::Ok, false},
        {Holding::Nothing, Request::ReadPathSearch, R::Ok, false},
        {Holding::Nothing, Request::WriteGame, R::Ok, false},
        {Holding::Nothing, Request::WriteDraw, R::BadId, true},
        {Holding::Nothing, Request::WritePathSearch, R::BadId, true},
        {Holding::Nothing, Request::Remove, R::Ok, false},
        {Holding::Nothing, Request::Replace, R::Ok, false},

        {Holding::GameWrite, Request::ReadGame, R::Ok, false},
        {Holding::GameWrite, Request::ReadDraw, R::WriterBusy, false},
        {Holding::GameWrite, Request::ReadPathSearch, R::WriterBusy, false},
        {Holding::GameWrite, Request::WriteGame, R::Ok, false},
        {Holding::GameWrite, Request::WriteDraw, R::BadId, true},
        {Holding::GameWrite, Request::Remove, R::Ok, false},          // write counts are not examined
        {Holding::GameWrite, Request::Replace, R::WriterBusy, true},  // the caller holds it itself

        {Holding::DrawRead, Request::ReadGame, R::Ok, false},
        {Holding::DrawRead, Request::ReadDraw, R::Ok, false},
        {Holding::DrawRead, Request::ReadPathSearch, R::Ok, false},
        {Holding::DrawRead, Request::WriteGame, R::ReadersBusy, false},
        {Holding::DrawRead, Request::WritePathSearch, R::BadId, true},
        {Holding::DrawRead, Request::Remove, R::ReadersBusy, false},
        {Holding::DrawRead, Request::Replace, R::ReadersBusy, false},

        {Holding::PathSearchRead, Request::ReadGame, R::Ok, false},
        {Holding::PathSearchRead, Request::ReadDraw, R::Ok, false},
        {Holding::PathSearchRead, Request::ReadPathSearch, R::Ok, false},
        {Holding::PathSearchRead, Request::WriteGame, R::ReadersBusy, false},
        {Holding::PathSearchRead, Request::Remove, R::ReadersBusy, false},
        {Holding::PathSearchRead, Request::Replace, R::ReadersBusy, false},
    };

    for (const MatrixCase& matrixCase : cases) {
        SCOPED_TRACE(std::string(NameOf(matrixCase.holding)) + ", then " + NameOf(matrixCase.request));
        // A new table for each case, so a count or a removal from one cannot reach the next. Its
        // single object is in slot 0, which the final check relies on.
        ObjectTable table(100, 10);
        const std::int32_t id = AddCounted(table);
        AreaObject* held = nullptr;
        switch (matrixCase.holding) {
            case Holding::Nothing:
                break;
            case Holding::GameWrite:
                ASSERT_EQ(table.GetForWrite(id, ThreadClass::Game, &held, -1), R::Ok);
                break;
            case Holding::DrawRead:
                ASSERT_EQ(table.GetForRead(id, ThreadClass::Draw, &held, -1), R::Ok);
                break;
            case Holding::PathSearchRead:
                ASSERT_EQ(table.GetForRead(id, ThreadClass::PathSearch, &held, -1), R::Ok);
                break;
        }
        // Taken after the holding, so a refused request is compared with the held state and not
        // with zero: a draw read already stands at 1 here.
        const ObjectSlotCounts before = CountsOf(table, id);
        const int assertionsBefore = assertions_;

        AreaObject* object = nullptr;
        R result = R::Ok;
        // Declared outside the switch so that a refused replacement lives to the end of the round
        // and is then deleted. An accepted one is released to the table, which deletes it when the
        // round ends.
        std::unique_ptr<CountedObject> replacement;
        switch (matrixCase.request) {
            case Request::ReadGame:
                result = table.GetForRead(id, ThreadClass::Game, &object, -1);
                break;
            case Request::ReadDraw:
                result = table.GetForRead(id, ThreadClass::Draw, &object, -1);
                break;
            case Request::ReadPathSearch:
                result = table.GetForRead(id, ThreadClass::PathSearch, &object, -1);
                break;
            case Request::WriteGame:
                result = table.GetForWrite(id, ThreadClass::Game, &object, -1);
                break;
            case Request::WriteDraw:
                result = table.GetForWrite(id, ThreadClass::Draw, &object, -1);
                break;
            case Request::WritePathSearch:
                result = table.GetForWrite(id, ThreadClass::PathSearch, &object, -1);
                break;
            case Request::Remove:
                result = table.Remove(id, ThreadClass::Game, &object, -1);
                break;
            case Request::Replace:
                replacement = std::make_unique<CountedObject>(&deletions_);
                result = table.ReplaceObject(id, ThreadClass::Game, replacement.get(), -1);
                if (result == R::Ok) {
                    replacement.release();
                }
                break;
        }
        EXPECT_EQ(result, matrixCase.expected);
        EXPECT_EQ(assertions_ - assertionsBefore, matrixCase.reported ? 1 : 0);

        if (result != R::Ok || matrixCase.request == Request::ReadGame) {
            // A refusal (and the game's uncounted read) changes no count.
            const ObjectSlotCounts after = CountsOf(table, id);
            // There is one count for each of the three thread classes. The Game class uses index 0
            // and the Draw class index 1, as the other tests of these counts show.
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(after.readCounts[k], before.readCounts[k]);
                EXPECT_EQ(after.writeCounts[k], before.writeCounts[k]);
            }
        }
        // Undo the request, then the holding; every count is back to 0.
        if (result == R::Ok) {
            // An accepted access is given back by the same thread class that took it. A
            // replacement needs no undoing, since the table owns the new object and has deleted
            // the old one.
            switch (matrixCase.request) {
                case Request::ReadGame:
                    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Game, -1), R::Ok);
                    break;
                case Request::ReadDraw:
                    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::Ok);
                    break;
                case Request::ReadPathSearch:
                    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::PathSearch, -1), R::Ok);
                    break;
                case Request::WriteGame:
                    EXPECT_EQ(table.ReleaseWrite(id, ThreadClass::Game, -1), R::Ok);
                    break;
                case Request::Remove:
                    // The table gave the object up when it was removed, so it is deleted here.
                    delete object;
                    break;
                default:
                    break;
            }
        }
        switch (matrixCase.holding) {
            case Holding::Nothing:
                break;
            case Holding::GameWrite:
                // After "game writes, then game removes" the slot is already empty, yet this
                // release must still be accepted, as long as no new object has taken the slot.
                EXPECT_EQ(table.ReleaseWrite(id, ThreadClass::Game, -1), R::Ok);
                break;
            case Holding::DrawRead:
                EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::Ok);
                break;
            case Holding::PathSearchRead:
                EXPECT_EQ(table.ReleaseRead(id, ThreadClass::PathSearch, -1), R::Ok);
                break;
        }
        ObjectSlotCounts finalCounts;
        // Read by slot number, because after a removal the id no longer names a registered object.
        ASSERT_TRUE(table.GetSlotCounts(0, finalCounts));
        EXPECT_TRUE(AllZero(finalCounts));
    }
}

TEST_F(ObjectTableTest, AccessCountsStopAt255AndCannotFallBelowZero) {
    ObjectTable table(100, 10);
    const std::int32_t id = AddCounted(table);
    AreaObject* object = nullptr;
    // The writes of one class nest, so 255 of them are open at the end of the loop. The path
    // search is refused in between each time, and these refusals must neither count nor raise an
    // assertion.
    for (int k = 0; k < 255; ++k) {
        ASSERT_EQ(table.GetForWrite(id, ThreadClass::Game, &object, -1), R::Ok);
        ASSERT_EQ(table.GetForRead(id, ThreadClass::PathSearch, &object, 0), R::WriterBusy);
    }
    EXPECT_EQ(assertions_, 0);
    // The 256th write is refused and reported, and the count stays at 255. Wrapping round to 0
    // would make the object look free while 255 writes are still open.
    EXPECT_EQ(table.GetForWrite(id, ThreadClass::Game, &object, -1), R::Full);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(assertions_, 1);
    EXPECT_EQ(CountsOf(table, id).writeCounts[0], 255);
    for (int k = 0; k < 255; ++k) {
        ASSERT_EQ(table.ReleaseWrite(id, ThreadClass::Game, -1), R::Ok);
    }
    // One release more than there were writes: it is refused and reported instead of taking the
    // count from 0 to 255, which would block the object for other classes.
    EXPECT_EQ(table.ReleaseWrite(id, ThreadClass::Game, -1), R::BadId);
    EXPECT_EQ(assertions_, 2);

    // The same limits for a reading class. The assertion total runs on through the test, so the
    // two refusals here bring it from 2 to 4.
    for (int k = 0; k < 255; ++k) {
        ASSERT_EQ(table.GetForRead(id, ThreadClass::Draw, &object, -1), R::Ok);
    }
    EXPECT_EQ(table.GetForRead(id, ThreadClass::Draw, &object, -1), R::Full);
    EXPECT_EQ(assertions_, 3);
    for (int k = 0; k < 255; ++k) {
        ASSERT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::Ok);
    }
    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::BadId);
    EXPECT_EQ(assertions_, 4);
    EXPECT_TRUE(AllZero(CountsOf(table, id)));
}

TEST_F(ObjectTableTest, ImpossibleRequestsAreReportedAndChangeNothing) {
    ObjectTable table(100, 10);
    const std::int32_t id = AddCounted(table);
    // One past the last thread class, whose counts would lie outside the three that a slot has.
    const auto unknownClass = static_cast<ThreadClass>(3);
    AreaObject* object = nullptr;
    // Lives on the stack and has no deletion counter. The table must not take it in any attempt,
    // because it would later delete an object that was not created with new.
    CountedObject spare(nullptr);
    // A value that is not NoObjectId, so the check after the loop shows that Add clears the id
    // even when it is given no object.
    std::int32_t newId = 12345;

    struct Attempt {
        const char* name;
        std::function<R()> run;
    };
    const Attempt attempts[] = {
        {"read without out object", [&] { return table.GetForRead(id, ThreadClass::Draw, nullptr, -1); }},
        {"read of class 3", [&] { return table.GetForRead(id, unknownClass, &object, -1); }},
        {"write without out object", [&] { return table.GetForWrite(id, ThreadClass::Game, nullptr, -1); }},
        {"write of class 3", [&] { return table.GetForWrite(id, unknownClass, &object, -1); }},
        {"release read of class 3", [&] { return table.ReleaseRead(id, unknownClass, -1); }},
        {"release write of the draw class", [&] { return table.ReleaseWrite(id, ThreadClass::Draw, -1); }},
        {"add without out id", [&] { return table.Add(nullptr, &spare, -1); }},
        {"add of no object", [&] { return table.Add(&newId, nullptr, -1); }},
        {"remove by the path-search class",
         [&] { return table.Remove(id, ThreadClass::PathSearch, &object, -1); }},
        {"replace by the draw class", [&] { return table.ReplaceObject(id, ThreadClass::Draw, &spare, -1); }},
        {"replace with no object", [&] { return table.ReplaceObject(id, ThreadClass::Game, nullptr, -1); }},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        const int assertionsBefore = assertions_;
        EXPECT_EQ(attempt.run(), R::BadId);
        EXPECT_EQ(assertions_ - assertionsBefore, 1);
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(newId, NoObjectId);
    EXPECT_TRUE(AllZero(CountsOf(table, id)));
    // One object was registered, with serial 0, so the next serial is 1: the refused calls to Add
    // used up none.
    EXPECT_EQ(table.GetNextSerial(), 1);
    EXPECT_EQ(table.GetForRead(id, ThreadClass::Game, &object, -1), R::Ok);
    EXPECT_NE(object, &spare);
    EXPECT_EQ(deletions_.load(), 0);
}

// ---------------------------------------------------------------- registration, free list, growth

TEST_F(ObjectTableTest, AddGivesTheObjectItsIdThroughItsIdentity) {
    ObjectTable table(100, 10);
    auto object = std::make_unique<CountedObject>(&deletions_);
    // Set before the registration, so that the check below can show that Add writes the id into
    // the identity without replacing the rest.
    object->identity.name = "Keeper";
    std::int32_t id = NoObjectId;
    ASSERT_EQ(table.Add(&id, object.get(), -1), R::Ok);
    // The table owns the object from here on; the plain pointer serves for looking at it and must
    // not be deleted.
    CountedObject* registered = object.release();
    EXPECT_EQ(id, MakeObjectId(0, 0));
    EXPECT_EQ(registered->id, id);
    EXPECT_EQ(registered->identity.objectId, id);
    EXPECT_EQ(registered->identity.name, "Keeper");  // the rest of the identity is kept
    // In a single-player game the owner fields are left alone.
    EXPECT_EQ(registered->ownerPeerId, 0);
    EXPECT_EQ(registered->ownerObjectId, NoObjectId);

    const std::int32_t second = AddCounted(table);
    EXPECT_EQ(second, MakeObjectId(1, 1));
    EXPECT_EQ(table.GetHighestUsedSlot(), 1);
    EXPECT_EQ(table.GetNextSerial(), 2);
}

TEST_F(ObjectTableTest, FreedSlotsAreReusedLastFreedFirstBeforeTheArrayGrows) {
    ObjectTable table(100, 10);
    std::vector<std::int32_t> ids;
    for (int k = 0; k < 100; ++k) {
        ids.push_back(AddCounted(table));
    }
    // Slot 3 is freed first and slot 7 last, so the next object must get 7 and the one after it 3.
    // With both taken again the table is full at 100 without having grown.
    for (int slot : {3, 7}) {
        AreaObject* object = nullptr;
        ASSERT_EQ(table.Remove(ids[slot], ThreadClass::Game, &object, -1), R::Ok);
        delete object;
    }
    EXPECT_EQ(SlotOf(AddCounted(table)), 7);
    EXPECT_EQ(SlotOf(AddCounted(table)), 3);
    EXPECT_EQ(table.GetCapacity(), 100);
    EXPECT_EQ(table.GetHighestUsedSlot(), 99);
    // The serials go on from the one counter.
    EXPECT_EQ(table.GetNextSerial(), 102);
}

TEST_F(ObjectTableTest, TheArrayGrowsByItsStepAtTheFirstObjectBeyondItsCapacity) {
    ObjectTable table(100, 10);
    std::vector<std::int32_t> ids;
    for (int k = 0; k < 100; ++k) {
        ids.push_back(AddCounted(table));
    }
    EXPECT_EQ(table.GetCapacity(), 100);
    AreaObject* object = nullptr;
    // A draw read is left open across the growth, so that the check after it shows the counts
    // moving to the larger array along with the objects.
    ASSERT_EQ(table.GetForRead(ids[42], ThreadClass::Draw, &object, -1), R::Ok);
    // The 101st object finds no free slot: the capacity goes from 100 to 110, and the object gets
    // slot 100 and serial 100.
    const std::int32_t grownId = AddCounted(table);
    EXPECT_EQ(table.GetCapacity(), 110);
    EXPECT_EQ(grownId, MakeObjectId(100, 100));
    // The slots came over with their objects and counts.
    EXPECT_EQ(CountsOf(table, ids[42]).readCounts[1], 1);
    EXPECT_EQ(table.ReleaseRead(ids[42], ThreadClass::Draw, -1), R::Ok);
    // The other ids must still find their own objects, since the code that uses the table holds
    // ids across a growth.
    for (std::int32_t id : ids) {
        ASSERT_EQ(table.GetForRead(id, ThreadClass::Game, &object, -1), R::Ok);
        ASSERT_EQ(object->id, id);
    }
}

TEST_F(ObjectTableTest, TheArrayGrowsTo32760SlotsAtMost) {
    // One step of 10 takes the table from 32750 to 32760 slots, and a further step is refused. The
    // loop uses 32760 serials, fewer than the serial limit of the next test, so it is the number
    // of slots that stops the last Add.
    ObjectTable table(32750, 10);
    for (int k = 0; k < 32760; ++k) {
        ASSERT_NE(AddCounted(table), NoObjectId);
    }
    EXPECT_EQ(table.GetCapacity(), 32760);
    // A stack object without a counter: the table refuses it and so must not keep or delete it.
    CountedObject refused(nullptr);
    std::int32_t id = 0;
    EXPECT_EQ(table.Add(&id, &refused, -1), R::Full);
    EXPECT_EQ(id, NoObjectId);
    EXPECT_EQ(table.GetCapacity(), 32760);
    EXPECT_EQ(refused.id, NoObjectId);  // a refused object is not given an id
    // A full table is an ordinary answer here and raises no assertion.
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectTableTest, The32768thRegistrationAfterAClearIsRefusedEvenWithFreeSlots) {
    ObjectTable table(100, 10);
    // One stack object is registered again and again. It has to be out of the table before the
    // table is cleared or destroyed, because both delete what is still registered.
    CountedObject object(&deletions_);
    for (int k = 0; k < 32767; ++k) {
        std::int32_t id = NoObjectId;
        ASSERT_EQ(table.Add(&id, &object, -1), R::Ok);
        ASSERT_EQ(SerialOf(id), k);
        // Null is accepted for the removed object when the caller does not need it back.
        ASSERT_EQ(table.Remove(id, ThreadClass::Game, nullptr, -1), R::Ok);
    }
    std::int32_t id = NoObjectId;
    // Serials 0 to 32766 have been handed out. The next Add is refused although slot 0 is free and
    // the table is empty, because serials are not used again before a clear.
    EXPECT_EQ(table.Add(&id, &object, -1), R::Full);
    EXPECT_EQ(table.GetNextSerial(), 32767);
    // The table is empty, so this deletes nothing and serves to start the serials at 0 again.
    table.RemoveAll();
    ASSERT_EQ(table.Add(&id, &object, -1), R::Ok);
    EXPECT_EQ(id, MakeObjectId(0, 0));
    ASSERT_EQ(table.Remove(id, ThreadClass::Game, nullptr, -1), R::Ok);
    EXPECT_EQ(deletions_.load(), 0);
}

TEST_F(ObjectTableTest, ConstructionArgumentsThatCannotWorkAreReported) {
    {
        // A negative capacity is reported and taken as 0. The step of 10 still works, so the first
        // Add makes room.
        ObjectTable table(-5, 10);
        EXPECT_EQ(assertions_, 1);
        EXPECT_EQ(table.GetCapacity(), 0);
        AddCounted(table);  // grows from nothing
        EXPECT_EQ(table.GetCapacity(), 10);
    }
    {
        // A step of 0 is reported too, and the table keeps its 2 slots: the third object is
        // refused because the array cannot grow.
        ObjectTable table(2, 0);
        EXPECT_EQ(assertions_, 2);
        AddCounted(table);
        AddCounted(table);
        CountedObject refused(nullptr);
        std::int32_t id = 0;
        EXPECT_EQ(table.Add(&id, &refused, -1), R::Full);
        EXPECT_EQ(table.GetCapacity(), 2);
    }
    // One counted object from the first table and two from the second, deleted as the tables go
    // out of scope. The refused object has no counter and is not part of the sum.
    EXPECT_EQ(deletions_.load(), 3);
}

// ---------------------------------------------------------------- removal and releases

TEST_F(ObjectTableTest, RemoveHandsTheObjectBackAndItsIdGoesStale) {
    ObjectTable table(100, 10);
    const std::int32_t id = AddCounted(table);
    AreaObject* game = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::Game, &game, -1), R::Ok);
    AreaObject* removed = nullptr;
    ASSERT_EQ(table.Remove(id, ThreadClass::Game, &removed, -1), R::Ok);
    EXPECT_EQ(removed, game);
    EXPECT_EQ(deletions_.load(), 0);  // the caller deletes it
    delete removed;
    AreaObject* object = nullptr;
    // The answer is StaleId and not BadId, since serial 0 was handed out once and the slot merely
    // no longer holds it.
    EXPECT_EQ(table.GetForRead(id, ThreadClass::Game, &object, -1), R::StaleId);
    EXPECT_EQ(table.Remove(id, ThreadClass::Game, nullptr, -1), R::StaleId);
    EXPECT_EQ(table.FindIdBySerial(SerialOf(id)), NoObjectId);
}

TEST_F(ObjectTableTest, AWriterMayReleaseTheObjectItRemovedUntilTheSlotIsReused) {
    ObjectTable table(100, 10);
    const std::int32_t id = AddCounted(table);
    AreaObject* object = nullptr;
    ASSERT_EQ(table.GetForWrite(id, ThreadClass::Game, &object, -1), R::Ok);
    // An open write does not stop the Game class from removing the object, unlike an open read of
    // another class.
    ASSERT_EQ(table.Remove(id, ThreadClass::Game, nullptr, -1), R::Ok);
    delete object;
    // The object has already been deleted, so the release may touch the slot's count but not the
    // object.
    EXPECT_EQ(table.ReleaseWrite(id, ThreadClass::Game, -1), R::Ok);
    EXPECT_EQ(assertions_, 0);

    // Removed while written, and the slot taken by a new object before the
    // release: the release is refused, and the count does not stay with the
    // new object.
    const std::int32_t second = AddCounted(table);
    ASSERT_EQ(SlotOf(second), SlotOf(id));
    ASSERT_EQ(table.GetForWrite(second, ThreadClass::Game, &object, -1), R::Ok);
    ASSERT_EQ(table.Remove(second, ThreadClass::Game, nullptr, -1), R::Ok);
    delete object;
    const std::int32_t third = AddCounted(table);
    ASSERT_EQ(SlotOf(third), SlotOf(id));
    EXPECT_TRUE(AllZero(CountsOf(table, third)));
    EXPECT_EQ(table.ReleaseWrite(second, ThreadClass::Game, -1), R::StaleId);
    EXPECT_EQ(assertions_, 1);
    // A write count left over from the removed object would answer this read with WriterBusy, so
    // the Ok shows that the new object started clean.
    EXPECT_EQ(table.GetForRead(third, ThreadClass::Draw, &object, -1), R::Ok);
    EXPECT_EQ(table.ReleaseRead(third, ThreadClass::Draw, -1), R::Ok);
}

TEST_F(ObjectTableTest, RemoveAllDeletesEveryObjectAndStartsTheSerialsAgain) {
    ObjectTable table(100, 10);
    std::vector<std::int32_t> ids;
    for (int k = 0; k < 15; ++k) {
        ids.push_back(AddCounted(table));
    }
    AreaObject* removed = nullptr;
    // Leaves slot 4 on the free list before the clear. If that list outlived it, the next object
    // could land in slot 4 instead of slot 0.
    ASSERT_EQ(table.Remove(ids[4], ThreadClass::Game, &removed, -1), R::Ok);
    delete removed;
    ASSERT_EQ(deletions_.load(), 1);

    table.RemoveAll();
    // One object deleted by hand above and 14 by the clear. The slot that was already empty must
    // not be counted again.
    EXPECT_EQ(deletions_.load(), 15);
    EXPECT_EQ(table.GetHighestUsedSlot(), -1);
    EXPECT_EQ(table.GetNextSerial(), 0);
    EXPECT_EQ(table.GetCapacity(), 100);
    AreaObject* object = nullptr;
    for (std::int32_t id : ids) {
        // BadId and not StaleId: the next serial is 0 again, so the serials of the old ids count
        // as not handed out yet.
        ASSERT_EQ(table.GetForRead(id, ThreadClass::Game, &object, -1), R::BadId);
        ASSERT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::BadId);
    }
    EXPECT_EQ(assertions_, 0);
    // The free list went with the clear: slots are taken from 0 again, and an
    // id kept from before names the new object.
    const std::int32_t fresh = AddCounted(table);
    EXPECT_EQ(fresh, ids[0]);
    ASSERT_EQ(table.GetForRead(ids[0], ThreadClass::Game, &object, -1), R::Ok);
    EXPECT_EQ(object->id, fresh);
    EXPECT_EQ(SlotOf(AddCounted(table)), 1);
}

TEST_F(ObjectTableTest, TheDestructorDeletesEveryRegisteredObject) {
    {
        // Starts with 4 slots and a step of 2, so nine objects make it grow to 6, 8 and 10. The
        // destructor has to reach those in the added slots too.
        ObjectTable table(4, 2);
        for (int k = 0; k < 9; ++k) {
            AddCounted(table);
        }
        AreaObject* removed = nullptr;
        // Makes a hole in slot 2. The destructor must pass over it: 8 objects deleted there and
        // this one make 9.
        ASSERT_EQ(table.Remove(MakeObjectId(2, 2), ThreadClass::Game, &removed, -1), R::Ok);
        delete removed;
    }
    EXPECT_EQ(deletions_.load(), 9);
}

TEST_F(ObjectTableTest, ObjectsThatRemoveThemselvesWhenDeletedAreClearedCleanly) {
    // Declared outside the block, because the table's destructor at the end of the block deletes
    // an object that still writes to it.
    ObjectTableResult removeResult = R::BadId;
    {
        ObjectTable table(10, 10);
        AddCounted(table);
        std::int32_t id = NoObjectId;
        ASSERT_EQ(table.Add(&id, new SelfRemovingObject(table, &removeResult), -1), R::Ok);
        AddCounted(table);
        table.RemoveAll();
        EXPECT_EQ(removeResult, R::Ok);  // its slot was still its own when it was deleted
        // The object that removes itself does not add to the counter, so the 2 are its neighbours.
        // Both must be deleted although a slot between them is emptied during the walk.
        EXPECT_EQ(deletions_.load(), 2);
        EXPECT_EQ(SlotOf(AddCounted(table)), 0);
        EXPECT_EQ(SlotOf(AddCounted(table)), 1);

        removeResult = R::BadId;
        // Left in the table for the destructor, which must cope with an object removing itself
        // just as RemoveAll does.
        ASSERT_EQ(table.Add(&id, new SelfRemovingObject(table, &removeResult), -1), R::Ok);
    }
    EXPECT_EQ(removeResult, R::Ok);
    EXPECT_EQ(deletions_.load(), 4);
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectTableTest, AnObjectRegisteredByADestructorWhileTheTableDeletesEverythingIsRefused) {
    // Registered during the deletion walk, it would land in a slot the walk
    // has passed or in a cleared free slot, and be lost with the clear.
    ObjectTableResult spawnResult = R::Ok;
    {
        ObjectTable table(10, 10);
        AddCounted(table);
        std::int32_t id = NoObjectId;
        // The destructor of this object tries to register another one. The result starts as Ok, so
        // the Full checked below must come from that attempt.
        ASSERT_EQ(table.Add(&id, new SpawningObject(table, &deletions_, &spawnResult), -1), R::Ok);
        AddCounted(table);
        table.RemoveAll();
        EXPECT_EQ(spawnResult, R::Full);
        // Unlike a table that is merely full, a registration during the clear also raises an
        // assertion.
        EXPECT_EQ(assertions_, 1);
        EXPECT_EQ(deletions_.load(), 3);  // two counted objects and the refused one
        EXPECT_EQ(table.GetHighestUsedSlot(), -1);
        EXPECT_EQ(table.GetNextSerial(), 0);

        // After the clear, registration works again; the destructor's walk
        // refuses the same way.
        EXPECT_EQ(SlotOf(AddCounted(table)), 0);
        spawnResult = R::Ok;
        ASSERT_EQ(table.Add(&id, new SpawningObject(table, &deletions_, &spawnResult), -1), R::Ok);
    }
    EXPECT_EQ(spawnResult, R::Full);
    EXPECT_EQ(assertions_, 2);
    // The 3 from before, the counted object added after the clear, and the second refused object.
    EXPECT_EQ(deletions_.load(), 5);
}

// ---------------------------------------------------------------- look-up and replacement

TEST_F(ObjectTableTest, FindIdBySerialAnswersTheIdOfARegisteredSerialOnly) {
    ObjectTable table(100, 10);
    const std::int32_t first = AddCounted(table);
    const std::int32_t second = AddCounted(table);
    AddCounted(table);
    EXPECT_EQ(table.FindIdBySerial(1), second);
    AreaObject* removed = nullptr;
    ASSERT_EQ(table.Remove(first, ThreadClass::Game, &removed, -1), R::Ok);
    delete removed;
    EXPECT_EQ(table.FindIdBySerial(0), NoObjectId);   // freed
    EXPECT_EQ(table.FindIdBySerial(3), NoObjectId);   // not handed out yet
    EXPECT_EQ(table.FindIdBySerial(-1), NoObjectId);  // the serial of free slots
    const std::int32_t reused = AddCounted(table);
    // Serial 3 is now in slot 0, so a serial does not tell its slot and the look-up has to find
    // the one that holds it.
    EXPECT_EQ(reused, MakeObjectId(0, 3));
    EXPECT_EQ(table.FindIdBySerial(3), reused);
    table.RemoveAll();
    EXPECT_EQ(table.FindIdBySerial(1), NoObjectId);
}

TEST_F(ObjectTableTest, ReplacePutsTheNewObjectUnderTheSameId) {
    ObjectTable table(100, 10);
    AddCounted(table);
    const std::int32_t id = AddCounted(table);
    AreaObject* old = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::Game, &old, -1), R::Ok);
    // Set on the old object to show that the replacement does not inherit it.
    old->ownerPeerId = 9;

    auto replacement = std::make_unique<CountedObject>(&deletions_);
    // Kept for the checks, because the unique_ptr gives up the object in the next call.
    CountedObject* newObject = replacement.get();
    ASSERT_EQ(table.ReplaceObject(id, ThreadClass::Game, replacement.release(), -1), R::Ok);
    EXPECT_EQ(deletions_.load(), 1);
    EXPECT_EQ(newObject->id, id);
    EXPECT_EQ(newObject->identity.objectId, id);
    EXPECT_EQ(newObject->ownerPeerId, 0);  // owner fields are the caller's business
    AreaObject* object = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::Draw, &object, -1), R::Ok);
    EXPECT_EQ(object, newObject);
    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::Ok);
    // Two objects were registered, so the next serial is still 2: a replacement keeps the old
    // serial and uses no new one.
    EXPECT_EQ(table.GetNextSerial(), 2);
    EXPECT_EQ(table.FindIdBySerial(1), id);
}

TEST_F(ObjectTableTest, AReplacedObjectThatRemovesItselfWhenDeletedLeavesTheNewOneInItsPlace) {
    ObjectTable table(10, 10);
    AddCounted(table);
    ObjectTableResult removeResult = R::Ok;
    std::int32_t id = NoObjectId;
    ASSERT_EQ(table.Add(&id, new SelfRemovingObject(table, &removeResult), -1), R::Ok);

    auto* replacement = new CountedObject(&deletions_);
    ASSERT_EQ(table.ReplaceObject(id, ThreadClass::Game, replacement, -1), R::Ok);
    // The old object no longer had the id when it was deleted.
    EXPECT_EQ(removeResult, R::BadId);
    AreaObject* object = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::Game, &object, -1), R::Ok);
    EXPECT_EQ(object, replacement);
    EXPECT_EQ(table.FindIdBySerial(SerialOf(id)), id);
    // Slots 0 and 1 are taken, so the next object gets 2. Had slot 1 been put on the free list,
    // this object would have been given the replacement's place.
    EXPECT_EQ(SlotOf(AddCounted(table)), 2);  // the slot was not freed
    // The replacement is still alive, and the old object carries no counter, so nothing has been
    // counted.
    EXPECT_EQ(deletions_.load(), 0);
    EXPECT_EQ(assertions_, 0);
}

}  // namespace
}  // namespace wf::test
