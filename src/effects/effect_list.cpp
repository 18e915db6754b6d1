#include "effects/effect_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "effects/effect_factory.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

constexpr std::uint16_t EffectFileOpcode = 177;

bool MatchesFilters(const Effect& effect, std::uint16_t opcode, std::int32_t param2Filter,
                    const ResourceName& nameFilter) {
    const EffectBody& body = effect.body;
    return body.Read<std::uint32_t>(EffectBodyField::Opcode) == opcode &&
           (param2Filter == -1 || body.Read<std::int32_t>(EffectBodyField::Param2) == param2Filter) &&
           (nameFilter.IsEmpty() || body.ReadName(EffectBodyField::Resource) == nameFilter);
}

}  // namespace

EffectList::~EffectList() = default;

void EffectList::AddTail(std::unique_ptr<Effect> effect) {
    if (effect != nullptr) {
        effects_.push_back(std::move(effect));
    }
}

void EffectList::RemoveByOpcode(Creature& target, std::uint16_t opcode, Node cursorNode,
                                std::int32_t param2Filter, ResourceName nameFilter) {
    // Every match leaves the list before any removal hook runs, so a hook that
    // changes this list cannot invalidate the walk.
    std::vector<std::unique_ptr<Effect>> removed;
    for (auto it = effects_.begin(); it != effects_.end();) {
        const Effect* effect = it->get();
        if (effect == cursorNode) {
            ++it;
            continue;
        }
        if (MatchesFilters(*effect, opcode, param2Filter, nameFilter)) {
            removed.push_back(std::move(*it));
            it = effects_.erase(it);
            continue;
        }
        WF_WARN_UNLESS(effect->body.Read<std::uint32_t>(EffectBodyField::Opcode) != EffectFileOpcode,
                       "the effect of an effect file is not compared yet: the effect stays");
        ++it;
    }
    for (std::unique_ptr<Effect>& effect : removed) {
        effect->OnRemove(target);
        effect.reset();
    }
}

bool EffectList::HasOpcode(std::uint16_t opcode) const {
    for (const std::unique_ptr<Effect>& effect : effects_) {
        if (effect->body.Read<std::uint32_t>(EffectBodyField::Opcode) == opcode) {
            return true;
        }
    }
    return false;
}

void EffectList::Dispel(Creature& target, Node skipNode, std::uint8_t dispellableOnly,
                        std::uint8_t chanceTest, std::int32_t /*roll*/, std::int32_t /*dispellerLevel*/) {
    if (chanceTest != 0) {
        ReportWarning(__LINE__, __FILE__, "EffectList::Dispel",
                      "the dispel's chance test is not there yet: nothing is removed");
        return;
    }
    std::vector<std::unique_ptr<Effect>> removed;
    for (auto it = effects_.begin(); it != effects_.end();) {
        const Effect& effect = **it;
        const bool permanent =
            effect.body.Read<std::uint32_t>(EffectBodyField::Timing) == EffectTiming::Permanent;
        const bool dispellable =
            (effect.body.Read<std::uint32_t>(EffectBodyField::Flags) & EffectBodyDispellableFlag) != 0;
        if (&effect == skipNode || permanent || (dispellableOnly != 0 && !dispellable)) {
            ++it;
            continue;
        }
        removed.push_back(std::move(*it));
        it = effects_.erase(it);
    }
    for (std::unique_ptr<Effect>& effect : removed) {
        effect->OnRemove(target);
        effect.reset();
    }
}

void EffectList::RemoveExpired(Creature&, std::int32_t) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "EffectList::RemoveExpired",
                      "the effects' timing is not available yet: nothing is removed");
    }
}

void EffectList::DeleteAll() {
    effects_.clear();
}

void EffectList::CopyFrom(const EffectList& source) {
    if (&source == this) {
        return;
    }
    DeleteAll();
    for (const std::unique_ptr<Effect>& effect : source.effects_) {
        effects_.push_back(effect->Clone());
    }
}

bool EffectList::ContainsEqual(const Effect& incoming) const {
    namespace B = EffectBodyField;
    const EffectBody& in = incoming.body;
    for (const std::unique_ptr<Effect>& stored : effects_) {
        const EffectBody& own = stored->body;
        const bool sameOpcode = own.Read<std::uint32_t>(B::Opcode) == in.Read<std::uint32_t>(B::Opcode);
        if (stored->Equals(incoming) || (stored->matchByOpcode != 0 && sameOpcode) ||
            (stored->matchByOpcodeAndParam2 != 0 && sameOpcode &&
             own.Read<std::uint32_t>(B::Param2) == in.Read<std::uint32_t>(B::Param2)) ||
            (stored->matchByOpcodeAndResource != 0 && sameOpcode &&
             std::equal(own.bytes.begin() + B::Resource, own.bytes.begin() + B::Resource + 8,
                        in.bytes.begin() + B::Resource)) ||
            (stored->matchByOpcodeAndParam1 != 0 && sameOpcode &&
             own.Read<std::uint32_t>(B::Param1) == in.Read<std::uint32_t>(B::Param1))) {
            return true;
        }
    }
    return false;
}

// ---- Saving and loading, for the effects an area projectile carries.
namespace {

constexpr std::uint32_t TimingOfDuration = 2;

bool IsSaved(const Effect& effect, std::int32_t timing9Only, std::int32_t skipTiming2) {
    const std::uint32_t timing = effect.body.Read<std::uint32_t>(EffectBodyField::Timing);
    if (timing9Only != 0) {
        return timing == EffectTiming::Permanent;
    }
    return skipTiming2 == 0 || timing != TimingOfDuration;
}

}  // namespace

std::int32_t EffectList::Save(std::vector<std::uint8_t>& out, std::uint8_t fullFormat,
                              std::int32_t timing9Only, std::int32_t skipTiming2) const {
    out.clear();
    if (fullFormat == 0) {
        if (!effects_.empty()) {
            ReportWarning(__LINE__, __FILE__, "EffectList::Save",
                          "compact effect records cannot be written yet: nothing is saved");
        }
        return 0;
    }
    for (const std::unique_ptr<Effect>& effect : effects_) {
        if (IsSaved(*effect, timing9Only, skipTiming2)) {
            out.insert(out.end(), effect->body.bytes.begin(), effect->body.bytes.end());
        }
    }
    return static_cast<std::int32_t>(out.size());
}

void EffectList::Load(const std::uint8_t* block, std::uint32_t length, std::int32_t /*loadValue*/,
                      std::uint8_t fullFormat) {
    const std::uint32_t recordSize = fullFormat != 0 ? EffectBody::ByteCount : EffectRecord::ByteCount;
    if (length % recordSize != 0) {
        ReportAssertion(__LINE__, __FILE__, "length % recordSize == 0",
                        "a saved effect block is not a whole number of records: the rest is ignored");
    }
    if (block == nullptr) {
        return;
    }
    const std::uint32_t count = length / recordSize;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint8_t* bytes = block + std::size_t{index} * recordSize;
        if (fullFormat != 0) {
            auto effect = std::make_unique<Effect>();
            std::memcpy(effect->body.bytes.data(), bytes, EffectBody::ByteCount);
            AddTail(std::move(effect));
            continue;
        }
        EffectRecord record;
        std::memcpy(record.bytes.data(), bytes, EffectRecord::ByteCount);
        AddTail(CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1));
    }
}
// ---- End of saving and loading.

}  // namespace wf

// ---- Handing effects on.
namespace wf {

std::list<std::unique_ptr<Effect>> EffectList::TakeAll() {
    std::list<std::unique_ptr<Effect>> taken;
    taken.swap(effects_);
    return taken;
}

}  // namespace wf
