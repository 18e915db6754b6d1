#pragma once
// A synthetic set of the identifier lists the script compiler and printers
// read: trigger names, action names and identifier-function names with
// declarations of every signature class, the seven lists of the bracket
// object form and a few value lists that declarations name.
//
// Only texts: the fuzz targets use them without the test libraries; tests
// write them into a resource folder with ScriptResourceScope
// (script_resources.h).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf::test {

// One declaration per signature class, for an action and for a trigger.
struct SignatureDeclaration {
    std::int16_t signatureClass;  // 1..30, or -1 for the row without a class
    std::int32_t expectedCount;
    std::int16_t opcode;
    std::string_view actionDeclaration;
    std::int16_t triggerId;
    std::string_view triggerDeclaration;
};

// The thirty classes in order, then a declaration of class -1.
std::span<const SignatureDeclaration> SignatureDeclarations();

// Opcodes and trigger ids the tests name directly.
inline constexpr std::int16_t NoActionTestOpcode = 0;
inline constexpr std::int16_t ContinueTestOpcode = 36;
inline constexpr std::int16_t ObsoleteTestOpcode = -5;  // listed with a negative value
inline constexpr std::int16_t OrTestTriggerId = 0x4089;

struct IdentifierListText {
    std::string name;  // resource name
    std::string text;  // the whole resource text
};

// Every list of the set. The lines end with LF, CRLF and CR in turn, and the
// last line of each list has no line break.
std::vector<IdentifierListText> ScriptIdentifierListTexts();

}  // namespace wf::test
