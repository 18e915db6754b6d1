#include "scripts/object_specifier.h"

namespace wf {

void ObjectSpecifier::GetClassPair(std::uint8_t& first, std::uint8_t& second) const {
    first = classCode;
    second = classCode;
}

bool ObjectSpecifier::HasClass(std::uint8_t singleClass, bool) const {
    switch (classCode) {
        case 7:
            return singleClass == 1 || singleClass == 2;
        case 8:
            return singleClass == 2 || singleClass == 3;
        case 9:
            return singleClass == 2 || singleClass == 4;
        case 10:
            return singleClass == 1 || singleClass == 2 || singleClass == 4;
        case 13:
            return singleClass == 1 || singleClass == 4;
        case 14:
            return singleClass == 1 || singleClass == 3;
        case 15:
            return singleClass == 3 || singleClass == 4;
        case 16:
            return singleClass == 2 || singleClass == 11;
        case 17:
            return singleClass == 1 || singleClass == 2 || singleClass == 3;
        case 18:
            return singleClass == 3 || singleClass == 12;
        default:
            return classCode >= 1 && classCode <= 20 && singleClass == classCode;
    }
}

bool ObjectSpecifier::HasSplitClass() const {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    GetClassPair(first, second);
    return first != classCode;
}

}  // namespace wf
