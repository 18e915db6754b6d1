// The identity conditions: what the designated object is (its codes, its
// names, whether it exists) and two class-and-record-flag tests.
#include <cstring>

#include "creatures/creature.h"
#include "platform/ascii_case.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// RunIdentity picks a case by trigger id, writes 1 or 0 into answer and returns true; for an id of
// another group it returns false and leaves answer untouched. The alignment, allegiance, general,
// subtype and category cases put the parameter into one field of filter and let the specifier's
// Match decide. The name, existence, same-subtype and flag cases take hold of a real object first,
// and a null one gives 0. The flag cases also need bits of the raw creature record, which
// RecordFlags puts together.
constexpr std::int16_t AlignmentIs = 0x400A;
constexpr std::int16_t AllegianceIs = 0x400B;
constexpr std::int16_t ClassIs = 0x400C;
constexpr std::int16_t ObjectExists = 0x400D;
constexpr std::int16_t GeneralIs = 0x400E;
constexpr std::int16_t RaceIs = 0x4017;
constexpr std::int16_t SubtypeIs = 0x401D;
constexpr std::int16_t CategoryIs = 0x404D;
constexpr std::int16_t NameIs = 0x40A5;
constexpr std::int16_t SameSubtype = 0x40B4;
constexpr std::int16_t DisplayNameIs = 0x40BE;
constexpr std::int16_t ClassWithFlagA = 0x40BF;
constexpr std::int16_t ClassWithFlagB = 0x40C0;

// The flag word of the creature record the class-and-flag tests read.
constexpr std::size_t RecordFlagsOffset = 8;
constexpr std::uint32_t ClassFlagABit = 0x400;
constexpr std::uint32_t ClassFlagBBit = 0x200;

// Builds the word byte by byte, lowest byte first, so the result depends neither on the host's
// byte order nor on alignment. Record bytes 00 04 00 00 from offset 8 give 0x400, which is
// ClassFlagABit.
std::uint32_t RecordFlags(const Creature& creature) {
    const auto& record = creature.GetRecord();
    // Stops the build if the record becomes too short for the four bytes read below, so the loop
    // needs no bounds test.
    static_assert(Creature::RecordSize >= RecordFlagsOffset + 4);
    std::uint32_t flags = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        flags |= static_cast<std::uint32_t>(record[RecordFlagsOffset + i]) << (8 * i);
    }
    return flags;
}

}  // namespace

bool StatusTriggerEvaluation::RunIdentity(std::int32_t& answer) {
    // The cases that use this see only the low byte: a parameter of 0x102 asks for code 2. RaceIs
    // compares the whole parameter instead.
    const auto paramByte = static_cast<std::uint8_t>(copy.param & 0xFF);
    switch (copy.id) {
        case AlignmentIs:
        case AllegianceIs:
        case GeneralIs:
        case SubtypeIs:
        case CategoryIs: {
            copy.object.Resolve(&self);
            if (copy.id == AlignmentIs) {
                filter.alignment = paramByte;
            } else if (copy.id == AllegianceIs) {
                filter.allegiance = paramByte;
            } else if (copy.id == GeneralIs) {
                filter.general = paramByte;
            } else if (copy.id == SubtypeIs) {
                filter.subtypeCode = paramByte;
            } else {
                filter.categoryCode = paramByte;
            }
            answer = copy.object.Match(filter, false, false, false) ? 1 : 0;
            return true;
        }
        case ClassIs: {
            copy.object.Resolve(&self);
            std::uint8_t classCode = copy.object.GetClass();
            std::uint8_t first = 0;
            std::uint8_t second = 0;
            copy.object.GetClassPair(first, second);
            // When the pair holds two different classes and HasClass rejects the second, the
            // object is judged by its first class alone; otherwise the code from GetClass stands.
            if (first != second && !copy.object.HasClass(second, true)) {
                classCode = first;
            }
            // The match runs on a fresh specifier that starts as Any and receives just the class
            // code, so the object's other codes cannot influence the answer.
            ObjectSpecifier identity = ObjectSpecifier::Any;
            identity.classCode = classCode;
            filter.classCode = paramByte;
            answer = identity.Match(filter, false, false, false) ? 1 : 0;
            return true;
        }
        case RaceIs:
            copy.object.Resolve(&self);
            answer = static_cast<std::int32_t>(copy.object.race) == copy.param ? 1 : 0;
            return true;
        case ObjectExists:
            answer = TakeDesignatedObject(ScriptableTypeCode) != nullptr ? 1 : 0;
            return true;
        case NameIs: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            answer = object != nullptr &&
                             platform::EqualIgnoringCase(copy.firstString, object->GetIdentity()->GetName())
                         ? 1
                         : 0;
            return true;
        }
        case DisplayNameIs: {
            AreaObject* object = TakeDesignatedObject(CreatureTypeCode);
            answer = object != nullptr && platform::EqualIgnoringCase(
                                              copy.firstString, static_cast<Creature*>(object)->GetName())
                         ? 1
                         : 0;
            return true;
        }
        case SameSubtype: {
            AreaObject* object = TakeTriggerObject();
            answer =
                object != nullptr && object->GetIdentity()->subtypeCode == self.GetIdentity()->subtypeCode
                    ? 1
                    : 0;
            return true;
        }
        case ClassWithFlagA:
        case ClassWithFlagB: {
            AreaObject* object = TakeDesignatedObject(CreatureTypeCode);
            answer = 0;
            // The type is tested before the cast to Creature further down; another kind of object
            // answers 0.
            if (object == nullptr || object->GetObjectType() != CreatureTypeCode) {
                return true;
            }
            const bool flagA = copy.id == ClassWithFlagA;
            const std::uint8_t wanted = flagA ? ClassFlagClassA : ClassFlagClassB;
            const ObjectSpecifier& identity = *object->GetIdentity();
            std::uint8_t first = 0;
            std::uint8_t second = 0;
            identity.GetClassPair(first, second);
            // The class may appear as the whole code or as either half of the pair. The flag bit
            // is read only after one of them fits, so the bit alone never gives 1.
            if (identity.classCode == wanted || first == wanted || second == wanted) {
                const std::uint32_t bit = flagA ? ClassFlagABit : ClassFlagBBit;
                answer = (RecordFlags(*static_cast<Creature*>(object)) & bit) != 0 ? 1 : 0;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace wf
