#include "reference_book.h"

#include "source_lines.h"

namespace wf::maker {

std::string_view DescribeResourceType(std::uint16_t type) {
    switch (type) {
        case 1:
            return "bitmap";
        case 2:
            return "movie";
        case 4:
            return "sound";
        case 1000:
            return "image set";
        case 1001:
            return "tile map";
        case 1002:
            return "interface panels";
        case 1003:
            return "tile set";
        case 1004:
            return "picture";
        case 1005:
            return "item";
        case 1006:
            return "spell";
        case 1007:
            return "script";
        case 1008:
            return "identifier list";
        case 1009:
            return "creature";
        case 1010:
            return "area";
        case 1011:
            return "dialogue";
        case 1012:
            return "text table";
        case 1013:
            return "game image";
        case 1014:
            return "store";
        case 1015:
            return "world map";
        case 1016:
            return "effect";
        case 1018:
            return "character";
        case 1019:
            return "visual effect";
        case 1020:
            return "compound visual effect";
        case 1021:
            return "projectile";
        case 1022:
            return "data";
        case 1030:
            return "font";
        case 1100:
            return "image set";
        default:
            return "resource";
    }
}

void ReferenceBook::Provide(std::string_view name, std::uint16_t type) {
    provided_.insert({UpperCase(name), type});
}

bool ReferenceBook::IsProvided(std::string_view name, std::uint16_t type) const {
    return provided_.count({UpperCase(name), type}) != 0;
}

void ReferenceBook::Refer(std::string_view referrer, std::string_view name, std::uint16_t type) {
    ReferEither(referrer, name, type, type);
}

void ReferenceBook::ReferEither(std::string_view referrer, std::string_view name, std::uint16_t type,
                                std::uint16_t otherType) {
    references_.push_back({std::string(referrer), std::string(name), type, otherType});
}

std::size_t ReferenceBook::Check(MakerReport& report) const {
    std::size_t missing = 0;
    for (const Reference& reference : references_) {
        if (IsProvided(reference.name, reference.type) || IsProvided(reference.name, reference.otherType)) {
            continue;
        }
        ++missing;
        report.Error(reference.referrer, 0,
                     "names the " + std::string(DescribeResourceType(reference.type)) + " \"" +
                         reference.name + "\", which no file of the sample answers");
    }
    return missing;
}

}  // namespace wf::maker
