#pragma once
// The names the sample's resources give one another. Every resource the
// maker makes is entered with its type; every name a resource holds for
// another is entered with its referrer. Check then names each reference
// that no resource answers, with both names, so that the data folder never
// holds a name the game would look for in vain.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maker_report.h"

namespace wf::maker {

// A few words for a resource type ("creature", "area").
std::string_view DescribeResourceType(std::uint16_t type);

// The made-up type under which an area's entrances are entered: no file
// holds one, the area does ("AREA:ENTRANCE").
inline constexpr std::uint16_t EntranceReference = 0xFFFF;
std::string EntranceKey(std::string_view area, std::string_view entrance);

class ReferenceBook {
public:
    void Provide(std::string_view name, std::uint16_t type);
    bool IsProvided(std::string_view name, std::uint16_t type) const;
    // `referrer` names the resource (or source line) that holds the name,
    // as the report should give it.
    void Refer(std::string_view referrer, std::string_view name, std::uint16_t type);
    // A reference that either of two types answers (a sprite's plain or
    // run-length set).
    void ReferEither(std::string_view referrer, std::string_view name, std::uint16_t type,
                     std::uint16_t otherType);

    // The resource names in one line of script source (the sample's
    // scripts, a dialogue's conditions and actions): the string arguments
    // of the actions and triggers that name a resource, each entered with
    // `referrer`. The names are checked as resource names first (errors
    // with file and line); false when one is not.
    bool ReferScriptNames(const std::string& file, int line, std::string_view referrer, std::string_view text,
                          MakerReport& report);

    // One error per reference that nothing answers; answers the count.
    std::size_t Check(MakerReport& report) const;

private:
    struct Reference {
        std::string referrer;
        std::string name;
        std::uint16_t type = 0;
        std::uint16_t otherType = 0;
    };
    std::set<std::pair<std::string, std::uint16_t>> provided_;
    std::vector<Reference> references_;
};

}  // namespace wf::maker
