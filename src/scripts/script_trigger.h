#pragma once
// A condition of the script language (or, as received by an object, an
// event): an id, three integer parameters, an object specifier, a flag word
// whose bit 0 negates, and two strings; and the owning list of triggers that
// serves as the condition part of a block and as an object's list of
// received triggers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/object_specifier.h"

namespace wf {

class ByteFile;
class ScriptableObject;

class ScriptTrigger {
public:
    static constexpr std::uint32_t NegatedFlag = 0x1;

    ScriptTrigger() = default;
    ScriptTrigger(std::int16_t id, std::int32_t param) : id(id), param(param) {}
    static ScriptTrigger ConstructWithObject(std::int16_t id, const ObjectSpecifier& object,
                                             std::int32_t param);

    ObjectSpecifier* GetObject() { return &object; }
    const ObjectSpecifier* GetObject() const { return &object; }
    std::int32_t GetParam() const { return param; }

    // Called on a received trigger: whether it meets the condition (equal
    // ids; equal parameters or a condition parameter of 0; the object as an
    // identity passes the condition's object as a filter).
    bool Match(const ScriptTrigger& condition) const;

    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    void Parse(std::string_view text);

    friend bool operator==(const ScriptTrigger&, const ScriptTrigger&) = default;

    std::int16_t id = 0;
    std::int32_t param = 0;
    ObjectSpecifier object;
    std::uint32_t flags = 0;
    std::int32_t param2 = 0;
    std::int32_t param3 = 0;
    std::string firstString;
    std::string secondString;
};

class TriggerList {
public:
    TriggerList() = default;
    // Copies are deep.
    TriggerList(const TriggerList& other);
    TriggerList& operator=(const TriggerList& other);
    TriggerList(TriggerList&&) noexcept = default;
    TriggerList& operator=(TriggerList&&) noexcept = default;
    ~TriggerList() = default;

    // Appends the trigger; the list takes it over.
    void Add(std::unique_ptr<ScriptTrigger> trigger);
    void AddCopy(const ScriptTrigger& trigger);
    void AppendCopies(const TriggerList& other);
    void Clear() { triggers_.clear(); }
    // Drops the first (oldest) trigger; nothing for an empty list.
    void RemoveFirst() {
        if (!triggers_.empty()) {
            triggers_.erase(triggers_.begin());
        }
    }

    // ---- Evaluation against an object's received triggers.
    // Whether one condition holds: a status condition (its id shares a bit
    // with StatusTriggerMask) asks the object; an event condition holds when
    // a received trigger matches it (negated: when one does not). The
    // condition's object is resolved in place.
    std::int32_t EvaluateOne(ScriptTrigger& condition, const TriggerList& received, ScriptableObject* object);
    // Whether this list holds: every condition outside OR groups, and at
    // least one of each OR group.
    std::int32_t Evaluate(const TriggerList& received, ScriptableObject* object);

    // The object of the first trigger with PrimaryTriggerId, else that of
    // the first trigger, else ObjectSpecifier::Any.
    const ObjectSpecifier* GetPrimaryObject() const;
    // Appends (not copies) every trigger of this list that meets the given
    // trigger as a condition; `out` does not own them.
    void CollectMatching(std::vector<const ScriptTrigger*>& out, const ScriptTrigger& trigger) const;

    std::size_t GetCount() const { return triggers_.size(); }
    bool IsEmpty() const { return triggers_.empty(); }
    const ScriptTrigger& GetAt(std::size_t index) const { return *triggers_[index]; }
    ScriptTrigger& GetAt(std::size_t index) { return *triggers_[index]; }

    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    // Appends the triggers read from a condition section.
    void Parse(std::string_view text);

    friend bool operator==(const TriggerList& a, const TriggerList& b);

private:
    std::vector<std::unique_ptr<ScriptTrigger>> triggers_;
};

}  // namespace wf
