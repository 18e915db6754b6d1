#pragma once
// The one scope rule of script variables: which variable table a scope word
// or an area name selects for an object. The variable actions, the money
// actions, ScriptableObject::FindVariable, the status triggers and the two
// variable messages all choose their table here.
//
// Threads: game thread (the tables are the World's, an area's or a
// creature's own).
#include <cstdint>
#include <string>
#include <string_view>

namespace wf {

class AreaObject;
class VariableTable;
struct VariableEntry;

// The table a scope selects and the scope text that names it: the area's
// name when the own-area word was given, else the scope as it came.
struct VariableScope {
    VariableTable* table = nullptr;
    std::string scope;
};

// The scope rule, with the texts compared exactly (callers upper-case what
// a script wrote): the global word the World's table, the local word the
// creature's own table (none for an object that is not a creature), the
// own-area word the object's area; any other text names a loaded area.
// No table when none of these applies or the area name is not a safe name.
[[nodiscard]] VariableScope ResolveVariableScope(std::string_view scope, AreaObject* object);

// The variable of that name in the table, or null; an empty name marks a
// free slot and is never a variable.
[[nodiscard]] VariableEntry* FindNamedVariable(VariableTable& table, std::string_view name);

// The four scope words of the money action that reads a variable: words 1
// and 3 the global table, word 2 the actor's own, word 4 its area. Any
// other text names a loaded area.
inline constexpr std::string_view MoneyScopeWords[4] = {"GLOBAL", "PERSON", "PARTY", "MYAREA"};
// The scope text of the rule that a money scope word stands for.
[[nodiscard]] std::string_view MoneyScopeToVariableScope(std::string_view word);

}  // namespace wf
