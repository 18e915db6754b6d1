#pragma once
// One command of the script language: an opcode, three object specifiers,
// three integers, two strings, a point and a flag word. The compiler builds
// actions from action lines, game code builds them for itself, and the
// scriptable objects queue and carry them out.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rect.h"
#include "scripts/object_specifier.h"
#include "scripts/script_constants.h"

namespace wf {

class AreaObject;
class ByteFile;

class ScriptAction {
public:
    // Bit 0 of flags: the action stays in the queue when the queue is
    // cleared selectively.
    static constexpr std::uint32_t KeepWhenClearedFlag = 0x1;

    // A default action: NoActionOpcode, empty specifiers (equal to
    // ObjectSpecifier::Any), zero numbers and point, empty strings, flags 0.
    ScriptAction() = default;

    // The action game code builds for itself: the opcode, the target as the
    // first object and the three integers.
    static ScriptAction ConstructWithTarget(std::int16_t opcode, const ObjectSpecifier& target,
                                            std::int32_t a, std::int32_t b, std::int32_t c);
    // An action with the opcode, point and two integers; the rest as in a
    // default action.
    static ScriptAction ConstructWithPoint(std::int16_t opcode, const platform::Point& point,
                                           std::int32_t firstInt, std::int32_t secondInt);

    // An action with the opcode, its first text, a point and the first
    // integer; or with its first text and a target (the first object) that
    // names the object by its id.
    static ScriptAction ConstructWithTextAtPoint(std::int16_t opcode, std::string_view text, std::int32_t x,
                                                 std::int32_t y, std::int32_t firstInt);
    static ScriptAction ConstructWithTextAndTarget(std::int16_t opcode, std::string_view text,
                                                   std::int32_t objectId);

    // The one action equal to a default-constructed one; readers reset their
    // work action to it.
    static const ScriptAction Default;

    void Assign(const ScriptAction& other) { *this = other; }
    bool HasOpcode(std::int16_t code) const { return opcode == code; }

    std::string GetFirstString() const { return firstString; }
    void SetFirstString(std::string_view text) { firstString = std::string(text); }
    void SetSecondString(std::string_view text) { secondString = std::string(text); }
    void SetPerformer(const ObjectSpecifier& specifier) { performer = specifier; }
    void SetFirstObject(const ObjectSpecifier& specifier) { firstObject = specifier; }
    void SetSecondObject(const ObjectSpecifier& specifier) { secondObject = specifier; }
    ObjectSpecifier& GetFirstObject() { return firstObject; }
    ObjectSpecifier& GetSecondObject() { return secondObject; }
    void SetPoint(std::int32_t x, std::int32_t y) { point = {x, y}; }
    void SetFirstInt(std::int32_t value) { firstInt = value; }
    void SetSecondInt(std::int32_t value) { secondInt = value; }
    void SetThirdInt(std::int32_t value) { thirdInt = value; }
    std::int32_t GetFirstInt() const { return firstInt; }
    std::int32_t GetSecondInt() const { return secondInt; }
    std::int32_t GetThirdInt() const { return thirdInt; }

    // Resolves the performer, then the first and the second object, each
    // relative to the acting object.
    void ResolveObjects(AreaObject* acting);

    // The compiled-text form and its reader (fields that are not stored,
    // `flags`, keep their values in Parse).
    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    void Parse(std::string_view text);

    friend bool operator==(const ScriptAction&, const ScriptAction&) = default;

    std::int16_t opcode = NoActionOpcode;
    ObjectSpecifier performer;
    ObjectSpecifier firstObject;
    ObjectSpecifier secondObject;
    std::int32_t firstInt = 0;
    std::int32_t secondInt = 0;
    std::int32_t thirdInt = 0;
    std::string firstString;
    std::string secondString;
    platform::Point point;
    std::uint32_t flags = 0;
};

}  // namespace wf
