#pragma once
// Messages of script triggers and variables.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "messages/kind_message.h"
#include "scriptable/scriptable_constants.h"
#include "scripts/script_trigger.h"

namespace wf {

class AreaObject;
class VariableTable;

// Delivers a ScriptTrigger to a scriptable object, on the peer that owns it.
// Payload: the target's reference (an unmapped one drops the packet), the
// trigger id (i16) and parameter (i32), the trigger's specifier block (an
// object the remote references do not know drops it), its three further
// values (i32 each) and its two texts with 16-bit counts.
class SendTriggerMessage final : public KindMessage<52, MessageRouting::ToOwner> {
public:
    SendTriggerMessage() = default;
    SendTriggerMessage(const ScriptTrigger& trigger, std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    // A scriptable target receives the trigger; other objects ignore it.
    void Execute() override;

    ScriptTrigger trigger;
};

// The scopes of a variable: the World's global table, the target's own
// table and the table of the target's area. Any other scope names an area.
// Compared exactly; the same words the scripts use.
inline constexpr std::string_view OwnScopeWord = LocalScopeWord;

// Sets or adds to a script variable in the global, the area or an object's own variable table, on every
// peer. Payload: the target's reference (an unmapped one leaves the message
// without target), the variable name and the scope as texts with 16-bit
// counts (name first), the value (i32) and the mode (u8).
class SetVariableMessage final : public KindMessage<53, MessageRouting::LocalAndPeers> {
public:
    static constexpr std::uint8_t AddMode = 1;

    SetVariableMessage() = default;
    SetVariableMessage(std::string_view scope, std::string_view variableName, std::int32_t value,
                       std::uint8_t mode, std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::string scope;
    std::string variableName;
    std::int32_t value = 0;
    std::uint8_t mode = 0;
};

}  // namespace wf
