/*
 * Turns opcodes into effects of their kind's class. Two switches are expanded from the same
 * WF_EFFECT_KIND_TABLE, one building the class and one only answering whether it exists, so the
 * two agree on every opcode. CreateEffect prepares the record, builds the effect and sets its
 * owner; CreateEffectFromBody goes through it with a small record and then lays the given body
 * over the result.
 */
#include "effects/effect_factory.h"

#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

template <typename Kind>
std::unique_ptr<Effect> MakeKind(const EffectRecord& record, const platform::Point& sourcePoint,
                                 std::int32_t sourceId, const platform::Point& targetPoint) {
    return std::make_unique<Kind>(record, sourcePoint, sourceId, targetPoint.x, targetPoint.y);
}

std::unique_ptr<Effect> MakeKindOfOpcode(std::uint16_t opcode, const EffectRecord& record,
                                         const platform::Point& sourcePoint, std::int32_t sourceId,
                                         const platform::Point& targetPoint) {
#define WF_CASE_OF_KIND(number) \
    case number:                \
        return MakeKind<EffectKind##number>(record, sourcePoint, sourceId, targetPoint);
// The label is the opcode but the class is that of another number; the record passed on still
// carries its own opcode.
#define WF_CASE_OF_SHARED(opcode, number) \
    case opcode:                          \
        return MakeKind<EffectKind##number>(record, sourcePoint, sourceId, targetPoint);
    switch (opcode) {
        // Plain and forwarding kinds are constructed alike, so one macro serves both.
        WF_EFFECT_KIND_TABLE(WF_CASE_OF_KIND, WF_CASE_OF_KIND, WF_CASE_OF_SHARED)
        default:
            return nullptr;
    }
#undef WF_CASE_OF_KIND
#undef WF_CASE_OF_SHARED
}

}  // namespace

bool HasEffectKind(std::uint16_t opcode) {
#define WF_CASE_OF_KIND(number) case number:
#define WF_CASE_OF_SHARED(opcode, number) case opcode:
    switch (opcode) {
        // The labels expand without statements, so each falls through to the one return after the
        // table.
        WF_EFFECT_KIND_TABLE(WF_CASE_OF_KIND, WF_CASE_OF_KIND, WF_CASE_OF_SHARED)
        return true;
        default:
            return false;
    }
#undef WF_CASE_OF_KIND
#undef WF_CASE_OF_SHARED
}

std::unique_ptr<Effect> CreateEffect(EffectRecord& record, const platform::Point& sourcePoint,
                                     std::int32_t sourceId, const platform::Point& targetPoint,
                                     std::int32_t owner) {
    // Done before the constructor reads the record, and written into the caller's own record,
    // which keeps the 0 afterwards.
    if (record.Read<std::int32_t>(EffectRecordField::MinLevelOrDiceSides) == -1) {
        record.Write<std::uint32_t>(EffectRecordField::MinLevelOrDiceSides, 0);
    }
    const std::uint16_t opcode = record.Read<std::uint16_t>(EffectRecordField::Opcode);
    std::unique_ptr<Effect> effect = MakeKindOfOpcode(opcode, record, sourcePoint, sourceId, targetPoint);
    if (effect == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "CreateEffect", "no effect kind for the opcode");
        return nullptr;
    }
    effect->ownerId = owner;
    return effect;
}

std::unique_ptr<Effect> CreateEffectFromBody(const EffectBody& body) {
    EffectRecord record;
    InitEffectRecord(record, static_cast<std::uint16_t>(body.Read<std::uint32_t>(EffectBodyField::Opcode)));
    // The initial duration is taken from the record at construction, so the body's value must be
    // there before CreateEffect runs.
    record.Write<std::uint32_t>(EffectRecordField::Duration,
                                body.Read<std::uint32_t>(EffectBodyField::Duration));
    std::unique_ptr<Effect> effect = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
    if (effect != nullptr) {
        effect->CopyBody(body);
    }
    return effect;
}

}  // namespace wf
