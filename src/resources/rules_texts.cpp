// The texts the interface shows for rule codes: names by fixed string ids,
// texts by the ids of the text-reference tables, class texts, flagged texts
// and the loading-screen hints.
#include "engine/diagnostics.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"

namespace wf {
namespace {

// Looks the row up by id, then reads one cell of it. An id that isn't found and a cell holding 0
// both come back as -1, so callers have one value to test for "no text" and can't tell the two
// cases apart.
std::int32_t ClassTextColumn(const TextTable& table, std::int32_t id, std::int32_t column) {
    const std::int32_t row = rules::FindRowById(table, id);
    if (row < 0) {
        return -1;
    }
    const std::int32_t value = table.GetInt(platform::Point{column, row});
    return value == 0 ? -1 : value;
}

// Fills the caller's string and returns that same string, so the returned reference lives exactly
// as long as out does.
std::string& TextOfId(StringId id, std::string& out) {
    out = rules::GetRuleText(id);
    return out;
}

}  // namespace

std::string& RulesTables::RaceText(std::uint8_t raceCode, std::string& out) const {
    // Indexed by race code minus one, and the ids are not in rising order: code 4 gives 1100, code
    // 6 gives 1099 and code 7 gives 53212. Keep the order when editing.
    static constexpr StringId Ids[] = {1096, 1097, 1098, 1100, 1101, 1099, 53212};
    StringId id = -1;
    if (raceCode >= 1 && raceCode <= 7) {
        id = Ids[raceCode - 1];
    } else if (raceCode == 153) {
        id = 8330;
    }
    return TextOfId(id, out);
}

std::string& RulesTables::ClassText(std::uint8_t classCode, std::string& out) const {
    static constexpr StringId Ids[] = {10176, 10174, 10177, 10175, 10179, 10194, 10189, 10187, 10178, 10191,
                                       10186, 10173, 10193, 10180, 10184, 10188, 10190, 10182, 45860, 45861};
    // The validity check must run before the index is formed, since code 0 would read before the
    // array. The array holds 20 ids, so the check may accept 1 to 20 only; code 20 gives 45861.
    return TextOfId(rules::IsValidClassCode(classCode) ? Ids[classCode - 1] : -1, out);
}

std::string& RulesTables::AlignmentText(std::uint8_t alignment, std::string& out) const {
    StringId id = -1;
    // Both hex digits run from 1 to 3. The ids don't follow the codes steadily (0x12 gives 1104
    // but 0x13 gives 1103), so arithmetic can't replace the cases.
    switch (alignment) {
        case 0x11:
            id = 1102;
            break;
        case 0x12:
            id = 1104;
            break;
        case 0x13:
            id = 1103;
            break;
        case 0x21:
            id = 1105;
            break;
        case 0x22:
            id = 1106;
            break;
        case 0x23:
            id = 1107;
            break;
        case 0x31:
            id = 1108;
            break;
        case 0x32:
            id = 1109;
            break;
        case 0x33:
            id = 1110;
            break;
        default:
            ReportAssertion(__LINE__, __FILE__, "AlignmentText", "not one of the nine alignment codes");
            break;
    }
    return TextOfId(id, out);
}

std::string& RulesTables::PairCodeText(std::int32_t code, std::string& out) const {
    StringId id = -1;
    if (code == 1) {
        id = 1050;
    } else if (code == 2) {
        id = 1051;
    } else {
        // After the warning the id is still -1 and goes through the normal lookup, so out is
        // overwritten for unexpected codes too.
        ReportWarning(__LINE__, __FILE__, "PairCodeText", "code other than 1 or 2");
    }
    return TextOfId(id, out);
}

std::string& RulesTables::TextByNumberB(std::int32_t number, std::string& out) const {
    // Rows are addressed by label here, not by position, so number 12 looks for the row labelled
    // "12". The cell holds the string id.
    return TextOfId(TextRefTableB.GetInt(TextRefColumnB, rules::DecimalText(number)), out);
}

std::string& RulesTables::TextByKeyC(std::string_view key, std::string& out) const {
    return TextOfId(TextRefTableC.GetInt(TextRefColumnB, key), out);
}

std::string& RulesTables::TextByKeyD(std::string_view key, std::string& out) const {
    return TextOfId(TextRefTableD.GetInt(TextRefColumnB, key), out);
}

std::int32_t RulesTables::NumberValue(std::uint16_t number) const {
    return NumberValueTable.GetInt(ValueColumn, rules::DecimalText(number));
}

std::uint8_t RulesTables::FlaggedText(std::string& out, std::uint8_t row) const {
    out = FlaggedTextTable.GetCell(platform::Point{0, row});
    // A leading '!' is a marker, not text: "!Abc" yields "Abc" and returns 1, "Abc" stays as it is
    // and returns 0. Only one mark is removed. The empty test comes first because front() needs at
    // least one character.
    if (!out.empty() && out.front() == '!') {
        out.erase(0, 1);
        return 1;
    }
    return 0;
}

std::int32_t RulesTables::ClassTextId(std::int32_t row) const {
    return ClassTextTable.GetInt(platform::Point{0, row});
}

std::int32_t RulesTables::ClassTextValue(std::int32_t id) const {
    return ClassTextColumn(ClassTextTable, id, 1);
}

// Fills the five tokens from texts 32116 to 32120 before handing back the column 2 value. The
// tokens are set even when the id isn't found and -1 is returned.
std::int32_t RulesTables::ClassTextValueWithTokens(std::int32_t id) const {
    static constexpr std::string_view Tokens[] = {ClassTextToken1, ClassTextToken2, ClassTextToken3,
                                                  ClassTextToken4, ClassTextToken5};
    for (std::int32_t i = 0; i < 5; ++i) {
        rules::SetRuleToken(Tokens[i], rules::GetRuleText(32116 + i));
    }
    return ClassTextColumn(ClassTextTable, id, 2);
}

std::int32_t RulesTables::LoadingTextRef(std::int32_t row) const {
    return LoadingHintTable.GetInt(platform::Point{0, row});
}

// The highest row LoadingTextRef can read, inclusive; an empty table gives -1.
std::int32_t RulesTables::LoadingTextLastIndex() const {
    return LoadingHintTable.GetRowCount() - 1;
}

}  // namespace wf
