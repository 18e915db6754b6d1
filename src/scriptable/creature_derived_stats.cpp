#include "scriptable/creature_derived_stats.h"

#include "engine/diagnostics.h"

namespace wf {
namespace {

// The slot of a component class in the levels of a class code; -1 when the
// component is not part of the code.
int LevelSlot(std::uint8_t classCode, std::uint8_t component) {
    struct Slots {
        std::uint8_t first, second, secondAlt, third;
    };
    // Components by slot for the multi-class codes; 0 = no such component.
    auto slots = [classCode]() -> Slots {
        switch (classCode) {
            case 7:
                return {2, 1, 0, 0};
            case 8:
                return {2, 3, 0, 0};
            case 9:
                return {2, 4, 0, 0};
            case 10:
                return {2, 1, 0, 4};
            case 13:
                return {1, 4, 0, 0};
            case 14:
                return {3, 1, 0, 0};
            case 15:
                return {3, 4, 0, 0};
            case 16:
                return {2, 3, 11, 0};
            case 17:
                return {2, 1, 0, 3};
            case 18:
                return {3, 2, 12, 0};
            default:
                return {0, 0, 0, 0};
        }
    }();
    if (slots.first == 0) {
        return 0;  // single classes and codes outside 1..20
    }
    if (component == slots.first) {
        return 0;
    }
    if (component == slots.second || (slots.secondAlt != 0 && component == slots.secondAlt)) {
        return 1;
    }
    if (slots.third != 0 && component == slots.third) {
        return 2;
    }
    return -1;
}

}  // namespace

std::uint8_t CreatureDerivedStats::GetClassLevel(std::uint8_t classCode, std::uint8_t componentClass) const {
    int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        ReportAssertion(__LINE__, __FILE__, "GetClassLevel", "the component is not part of the class code");
        slot = 0;
    }
    return static_cast<std::uint8_t>(levels[static_cast<std::size_t>(slot)]);
}

void CreatureDerivedStats::SetClassLevel(std::uint8_t classCode, std::uint8_t componentClass,
                                         std::uint8_t level) {
    int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        ReportAssertion(__LINE__, __FILE__, "SetClassLevel", "the component is not part of the class code");
        slot = 0;
    }
    levels[static_cast<std::size_t>(slot)] = level;
}

}  // namespace wf
