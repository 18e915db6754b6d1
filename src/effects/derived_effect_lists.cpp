#include "effects/derived_effect_lists.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {

namespace {

// Firing is not built yet; a list with entries says so once.
void ReportUnfired() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "TriggeredEffectList", "triggered effects do not fire yet");
    }
}

}  // namespace

void TriggeredEffectList::FireOnTrigger(ScriptableObject& /*object*/, const ScriptTrigger& /*trigger*/) {
    if (!entries_.empty()) {
        ReportUnfired();
    }
}

void TriggeredEffectList::FireOnStatus(ScriptableObject& /*object*/) {
    if (!entries_.empty()) {
        ReportUnfired();
    }
}

void TriggeredEffectList::AddTail(std::unique_ptr<Entry> entry) {
    if (entry != nullptr) {
        entries_.push_back(std::move(entry));
    }
}

void TriggeredEffectList::CopyFrom(const TriggeredEffectList& source) {
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const std::unique_ptr<Entry>& entry : source.entries_) {
        auto copy = std::make_unique<Entry>();
        // An entry's effects are filled directly and may hold an empty slot.
        for (const std::unique_ptr<Effect>& effect : entry->effects) {
            copy->effects.push_back(effect != nullptr ? effect->Clone() : nullptr);
        }
        entries_.push_back(std::move(copy));
    }
}

void OwnedObjectList::AddTail(std::unique_ptr<OwnedObject> object) {
    if (object != nullptr) {
        objects_.push_back(std::move(object));
    }
}

void OwnedObjectList::CopyFrom(const OwnedObjectList& source) {
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const std::unique_ptr<OwnedObject>& object : source.objects_) {
        objects_.push_back(object->Clone());
    }
}

}  // namespace wf
