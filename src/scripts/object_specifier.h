#pragma once
// The record by which the game designates objects: every area object carries
// one as its identity (what it is, its object id and its script name), and
// scripts use one to name or filter objects, or as a chain of identifier
// functions applied to the acting object.
//
// As a filter a zero code means any, an object id of -1 any object and an
// empty name any name. Allegiance: 1..30 is the party's side, 200..255 the
// hostile side, 31..199 neutral; as filters 30 stands for the whole party
// side, 200 for the whole hostile side, 126 for every allegiance, 31 for
// every allegiance from 31 on, 199 for every one up to 199 and 198 for both
// sides but not the neutral ones.
//
// As a packed record it is 20 bytes with the name held as a reference to a
// shared string; here the name is an owned string, and what is stored is the
// compiled-text form (WriteToText / Parse).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wf {

// Allegiances up to this bound stand on the party's side.
inline constexpr std::uint8_t AllyAllegianceBound = 30;
// The allegiance of the party's companions.
inline constexpr std::uint8_t CompanionAllegiance = 3;

class AreaObject;
class ByteFile;
class Creature;

class ObjectSpecifier {
public:
    // Every identity code 0, object id -1, no identifier codes, empty name:
    // equal to Any.
    ObjectSpecifier() = default;
    constexpr ObjectSpecifier(std::uint8_t allegiance, std::uint8_t general, std::uint8_t race,
                              std::uint8_t classCode, std::uint8_t subtypeCode, std::uint8_t categoryCode,
                              std::uint8_t alignment, std::int32_t objectId)
        : allegiance(allegiance),
          general(general),
          race(race),
          classCode(classCode),
          objectId(objectId),
          subtypeCode(subtypeCode),
          categoryCode(categoryCode),
          alignment(alignment) {}

    // The same eight values with identifier codes and a name.
    static ObjectSpecifier ConstructWithIdentifiers(std::uint8_t allegiance, std::uint8_t general,
                                                    std::uint8_t race, std::uint8_t classCode,
                                                    std::uint8_t subtypeCode, std::uint8_t categoryCode,
                                                    std::uint8_t alignment, std::int32_t objectId,
                                                    const std::array<std::uint8_t, 5>& identifierCodes,
                                                    std::string_view name);

    // The three statics are built before other static values, which may
    // copy them.
    // The filter that every identity passes (all codes 0, id -1); the empty
    // value of actions and lists.
    static const ObjectSpecifier Any;
    // The result of a failed Resolve (all codes 255, id -1); FindObject
    // finds nothing for it.
    static const ObjectSpecifier Unset;
    // The identity of an area object until it is given its own (allegiance
    // 127, the other codes 255, id 0x80000000).
    static const ObjectSpecifier DefaultIdentity;

    // Copies every field, the name included.
    void Assign(const ObjectSpecifier& other) { *this = other; }
    std::string GetName() const { return name; }
    void SetIdentifiers(const std::array<std::uint8_t, 5>& codes) { identifiers = codes; }

    // Whether the seven identity codes equal the other's, and with
    // `compareObjectId` the object ids too. Name and identifier codes never
    // take part.
    bool Equals(const ObjectSpecifier& other, bool compareObjectId) const;
    // Every field equal, the name (byte for byte) and the identifier codes
    // included.
    friend bool operator==(const ObjectSpecifier&, const ObjectSpecifier&) = default;

    // Called on an identity: whether it passes the filter.
    bool Match(const ObjectSpecifier& filter, bool matchDefaultIdentity, bool excludeDefaultIdentity,
               bool lenientAllegiance) const;

    // 1 when one allegiance is at most 30 and the other at least 200.
    int IsHostileTo(const ObjectSpecifier& other) const;
    // Any with the allegiance of the side opposing this one: 200 for the
    // party's side, 30 for the hostile side, 200 for a neutral one.
    ObjectSpecifier MakeOpposing() const;

    // Turns the specifier, in place, into the identity of the object it
    // designates for the acting object, or into Unset when that object
    // cannot be found. A specifier without a name to look up and without
    // identifier codes, or with an object id of 0 or more, stays unchanged.
    // The object table is used with the game thread class; no object stays
    // locked afterwards.
    void Resolve(AreaObject* acting);
    // The designated object, locked for reading (game thread class), or null;
    // the caller releases it.
    AreaObject* FindObject(AreaObject* acting, bool searchOtherObjects) const;
    // The same, locked for writing, without the second search.
    AreaObject* FindObjectForWrite(AreaObject* acting) const;
    // FindObject, then a type test: 0 passes every type, 1 every scriptable
    // type (bit 0 set), any other value only that type.
    AreaObject* FindObjectOfType(AreaObject* acting, std::uint8_t typeFilter, bool searchOtherObjects) const;

    std::uint8_t GetClass() const { return classCode; }
    // The two component classes of the designated creature: (current class,
    // earlier class) for a creature that changed class, else both the class
    // code. The world must exist (an assertion is reported otherwise).
    void GetClassPair(std::uint8_t& first, std::uint8_t& second) const;
    // Whether the designated creature counts as the single class; gameThread
    // picks the object table's thread class for the level read.
    bool HasClass(std::uint8_t singleClass, bool gameThread) const;
    // The same two answers for a creature already held (its class origin
    // flags and its statistics), with no object access: for callers that
    // may not take one, such as the drawing thread.
    void GetClassPairForFlags(std::uint32_t classOriginFlags, std::uint8_t& first,
                              std::uint8_t& second) const;
    bool HasClassOf(const Creature& creature, std::uint8_t singleClass) const;
    // Whether the first class of the pair differs from the class code.
    bool HasSplitClass() const;

    // The compiled-text form: the object marker, the seven identity codes and
    // the five identifier codes in decimal, the name quoted, the marker.
    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    // Reads the text between the markers: a missing number leaves its field,
    // an empty name leaves the name; the object id becomes -1.
    void Parse(std::string_view text);

    std::string name;
    std::uint8_t allegiance = 0;
    std::uint8_t general = 0;
    std::uint8_t race = 0;
    std::uint8_t classCode = 0;
    std::int32_t objectId = -1;
    std::array<std::uint8_t, 5> identifiers{};
    std::uint8_t subtypeCode = 0;
    std::uint8_t categoryCode = 0;
    std::uint8_t alignment = 0;
};

}  // namespace wf
