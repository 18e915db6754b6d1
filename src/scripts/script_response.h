#pragma once
// A weighted list of actions (one response of a block) and the set of a
// block's responses with their total weight. Both own their elements;
// copies are deep.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/script_action.h"

namespace wf {

class ByteFile;

class ScriptResponse {
public:
    // Weight and the three index fields -1, no actions.
    ScriptResponse() = default;
    ScriptResponse(const ScriptResponse& other);
    ScriptResponse& operator=(const ScriptResponse& other);
    ScriptResponse(ScriptResponse&&) noexcept = default;
    ScriptResponse& operator=(ScriptResponse&&) noexcept = default;
    ~ScriptResponse() = default;

    // Appends a copy of the action.
    void AddAction(const ScriptAction& action);
    // Replaces the actions by copies of the other's and takes its weight;
    // the three index fields keep their values.
    void Assign(const ScriptResponse& other);
    // Appends copies of the other's actions; each of the four numbers that
    // is -1 takes the other's value.
    void AppendActions(const ScriptResponse& other);
    void RemoveActionsWithOpcode(std::int16_t opcode);
    bool HasActionWithOpcode(std::int16_t opcode) const;
    // Whether the last action has the opcode (false without actions).
    bool LastActionHasOpcode(std::int16_t opcode) const;

    std::size_t GetActionCount() const { return actions_.size(); }
    const ScriptAction& GetAction(std::size_t index) const { return *actions_[index]; }
    ScriptAction& GetAction(std::size_t index) { return *actions_[index]; }

    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    // Reads the weight and appends the actions of a response section.
    void Parse(std::string_view text);

    // Weights, actions and the index fields equal.
    friend bool operator==(const ScriptResponse& a, const ScriptResponse& b);

    std::int16_t weight = -1;
    // 1-based place in its set, written when the response is picked.
    std::int16_t index = -1;
    // In a response made by evaluation: the number of the last block that
    // contributed.
    std::int16_t blockIndex = -1;
    // In a response made for a scriptable object: its script slot.
    std::int16_t scriptIndex = -1;

private:
    std::vector<std::unique_ptr<ScriptAction>> actions_;
};

class ResponseSet {
public:
    ResponseSet() = default;
    ResponseSet(const ResponseSet& other);
    ResponseSet& operator=(const ResponseSet& other);
    ResponseSet(ResponseSet&&) noexcept = default;
    ResponseSet& operator=(ResponseSet&&) noexcept = default;
    ~ResponseSet() = default;

    // Appends a copy (weight and actions; its index fields -1) and adds its
    // weight to the total.
    void AddCopy(const ScriptResponse& response);
    // Takes the other's total weight and appends copies of its responses.
    void CopyFrom(const ResponseSet& other);

    // One response chosen by weight with the shared random source, its
    // `index` written; null for an empty set. The threshold is computed in
    // 64 bits, so a large total weight cannot overflow.
    ScriptResponse* Pick();

    std::size_t GetCount() const { return responses_.size(); }
    const ScriptResponse& GetAt(std::size_t index) const { return *responses_[index]; }
    ScriptResponse& GetAt(std::size_t index) { return *responses_[index]; }

    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    // Appends the responses of a response-set section.
    void Parse(std::string_view text);

    friend bool operator==(const ResponseSet& a, const ResponseSet& b);

    std::int32_t totalWeight = 0;

private:
    std::vector<std::unique_ptr<ScriptResponse>> responses_;
};

}  // namespace wf
