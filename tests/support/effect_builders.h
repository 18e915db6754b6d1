#pragma once
// Effects for tests: effects of a kind's class from a blank record, and an
// effect whose Apply, OnStart and OnRemove a test decides and watches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "effects/effect_factory.h"

namespace wf::test {

// A new effect of the opcode's kind class made from a blank record with the
// timing code and duration.
inline std::unique_ptr<Effect> MakeKindEffect(std::uint16_t opcode,
                                              std::uint32_t timing = EffectTiming::Seconds,
                                              std::uint32_t duration = 0) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::uint16_t>(EffectRecordField::Timing, static_cast<std::uint16_t>(timing));
    record.Write<std::uint32_t>(EffectRecordField::Duration, duration);
    return CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
}

// What scripted effects did, in order: "apply 3", "start 3", "feedback 3",
// "remove 3", "delete 3".
struct EffectJournal {
    std::vector<std::string> lines;
    void Add(const char* what, int tag) { lines.push_back(std::string(what) + " " + std::to_string(tag)); }
    std::size_t Count(const char* what, int tag) const {
        const std::string line = std::string(what) + " " + std::to_string(tag);
        std::size_t count = 0;
        for (const std::string& entry : lines) {
            count += entry == line ? 1 : 0;
        }
        return count;
    }
};

// An effect whose Apply runs the test's action (answering 1 without one);
// its hooks and its deletion go into the journal.
class ScriptedEffect : public Effect {
public:
    using Action = std::function<int(ScriptedEffect& self, Creature& target)>;

    ScriptedEffect(int tag, std::uint16_t opcode, std::uint32_t timing, EffectJournal* journal,
                   Action action = nullptr)
        : tag_(tag), journal_(journal), action_(std::move(action)) {
        body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
        SetTiming(timing);
    }
    ~ScriptedEffect() override { Log("delete"); }

    [[nodiscard]] std::unique_ptr<Effect> Clone() const override {
        auto copy = std::make_unique<ScriptedEffect>(tag_, static_cast<std::uint16_t>(GetOpcode()),
                                                     GetTiming(), journal_, action_);
        copy->CopyBody(body);
        copy->initialDuration = initialDuration;
        return copy;
    }
    int Apply(Creature& target) override {
        Log("apply");
        return action_ != nullptr ? action_(*this, target) : 1;
    }
    void OnStart(Creature& /*target*/) override { Log("start"); }
    void ShowOpcodeFeedback(Creature& /*target*/) override { Log("feedback"); }
    void OnRemove(Creature& /*target*/) override { Log("remove"); }

    int Tag() const { return tag_; }
    void SetAction(Action action) { action_ = std::move(action); }

private:
    void Log(const char* what) {
        if (journal_ != nullptr) {
            journal_->Add(what, tag_);
        }
    }

    int tag_;
    EffectJournal* journal_;
    Action action_;
};

}  // namespace wf::test
