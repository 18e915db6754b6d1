/*
 * Keeps two lists, the resources the sample provides and the places that name a resource, and
 * compares them at the end. Names may be referred to before they are provided, because nothing is
 * looked up until Check, which must therefore run after every Provide and Refer call. Script text
 * is scanned for calls whose string arguments name resources, and these join the same list as
 * direct references. Provided names are stored and looked up in upper case, so letter case never
 * decides a match.
 */
#include "reference_book.h"

#include "source_lines.h"

namespace wf::maker {

// Gives the words used in error messages. The views point at string literals and so stay valid for
// good. An unlisted type gives the general word "resource" and is not an error.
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
        case EntranceReference:
            return "entrance";
        default:
            return "resource";
    }
}

namespace {

// The actions and triggers whose string arguments name resources: the
// argument's place among the string arguments, and what it names. A place
// of an action not listed holds a variable's name or scope, not a resource.
struct NamingArgument {
    std::string_view function;
    std::size_t stringIndex;
    std::uint16_t type;
    std::uint16_t otherType;
};
constexpr NamingArgument NamingArguments[] = {
    {"CreateItem", 0, 1005, 1005},       {"GiveItemCreate", 0, 1005, 1005},
    {"PartyHasItem", 0, 1005, 1005},     {"HasItem", 0, 1005, 1005},
    {"PlayMovie", 0, 2, 2},
    {"RevealAreaOnMap", 0, 1010, 1010},  {"CreateCreature", 0, 1009, 1009},
    {"CreateVisualEffect", 0, 1019, 1020}, {"PlaySound", 0, 4, 4},
    {"StartStore", 0, 1014, 1014},       {"ChangeAIScript", 0, 1007, 1007},
};

bool IsNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Joins both names into one key, so an entrance can be kept like any other name: "inn" and "Door"
// give "INN:DOOR". The colon keeps area "AB" with entrance "C" apart from area "A" with entrance
// "BC".
std::string EntranceKey(std::string_view area, std::string_view entrance) {
    return UpperCase(area) + ":" + UpperCase(entrance);
}

// Records the resources named on one script line. It returns false if a name fails its check, but
// reads on, so every bad name on the line is reported. Whether a resource exists is not tested
// here; that waits for Check.
bool ReferenceBook::ReferScriptNames(const std::string& file, int line, std::string_view referrer,
                                     std::string_view text, MakerReport& report) {
    bool good = true;
    // A comment names nothing ("//" to the line's end).
    const std::size_t comment = text.find("//");
    if (comment != std::string_view::npos) {
        text = text.substr(0, comment);
    }
    // Each "Name(" opens a call; its quoted arguments are counted until the
    // call's closing parenthesis (calls do not nest in the script language,
    // but object specifiers such as [PC] and Myself() may stand between).
    for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
        std::size_t begin = open;
        // Walks back from the parenthesis over name characters to find the function. In
        // !HasItem("KEY",Myself()) it stops at the exclamation mark and yields "HasItem". A
        // parenthesis with no name before it yields an empty name, which matches no entry.
        while (begin > 0 && IsNameByte(text[begin - 1])) {
            --begin;
        }
        const std::string_view function = text.substr(begin, open - begin);
        const NamingArgument* naming = nullptr;
        for (const NamingArgument& candidate : NamingArguments) {
            if (candidate.function == function) {
                naming = &candidate;
            }
        }
        if (naming == nullptr) {
            continue;
        }
        std::size_t stringIndex = 0;
        // Counts parentheses opened inside the call. For Myself() it rises to 1 and its closing
        // one brings it back to 0; the next closing one finds 0 and ends the call.
        int depth = 0;
        for (std::size_t i = open + 1; i < text.size(); ++i) {
            if (text[i] == '(') {
                ++depth;
            } else if (text[i] == ')') {
                if (depth-- == 0) {
                    break;
                }
            } else if (text[i] == '"') {
                const std::size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos) {
                    break;
                }
                const std::string name(text.substr(i + 1, close - i - 1));
                // The count goes up for every quoted argument, wanted or not; otherwise later
                // strings would be taken for the one at the listed place.
                if (stringIndex++ == naming->stringIndex) {
                    if (!CheckResourceName(name, std::string(function), file, line, report)) {
                        good = false;
                    } else {
                        ReferEither(referrer, name, naming->type, naming->otherType);
                    }
                }
                // Moves to the closing quote so that the loop continues behind it; otherwise that
                // quote would be read as the start of a new string.
                i = close;
            }
        }
    }
    return good;
}

// Providing the same name and type twice has no further effect. The type is part of the key, so a
// script and a creature may share a name without answering for each other.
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
    // The texts are copied, so the caller's views need not outlive the call. The name keeps its
    // own spelling for the message; only the lookup changes its case.
    references_.push_back({std::string(referrer), std::string(name), type, otherType});
}

// Returns the number of unanswered references, not of distinct names: a missing item named in
// three places counts as 3 and gives three errors, each under its own referrer.
std::size_t ReferenceBook::Check(MakerReport& report) const {
    std::size_t missing = 0;
    for (const Reference& reference : references_) {
        if (IsProvided(reference.name, reference.type) || IsProvided(reference.name, reference.otherType)) {
            continue;
        }
        ++missing;
        // The line is given as 0 because a reference keeps only its referrer. When two types were
        // possible, the message names just the first.
        report.Error(reference.referrer, 0,
                     "names the " + std::string(DescribeResourceType(reference.type)) + " \"" +
                         reference.name + "\", which no file of the sample answers");
    }
    return missing;
}

}  // namespace wf::maker
