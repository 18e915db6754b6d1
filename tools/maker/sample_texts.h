#pragma once
// The game's main text file as the maker builds it: the texts of the
// sample's texts/main.str (interface texts the program asks for by number)
// and every text the other sources write inline (what a creature says, a
// reply, a journal entry, a name), which get the numbers from FirstInlineId
// up in the order they are met.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/string_table_file.h"
#include "maker_report.h"

namespace wf::maker {

class SampleTexts {
public:
    // Inline texts are numbered from here; the sample's own file keeps its
    // numbers below it.
    static constexpr StringId FirstInlineId = 100000;

    // Reads the sample's own text file (the string-table format); its
    // problems are errors of the file.
    bool ReadBaseFile(std::string_view displayName, std::string_view bytes, MakerReport& report);

    // The number of an inline text; the same text asked twice gets one number.
    StringId Add(std::string_view text, std::string_view soundName = {});
    bool Has(StringId id) const { return texts_.count(id) != 0; }
    std::string_view Text(StringId id) const;

    // The whole file, in the string-table format.
    std::string BuildFile() const;

private:
    struct Entry {
        std::string text;
        std::string sound;
    };
    std::map<StringId, Entry> texts_;
    std::map<std::string, StringId> inlineIds_;
    StringId nextInlineId_ = FirstInlineId;
};

}  // namespace wf::maker
