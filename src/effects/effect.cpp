#include "effects/effect.h"

namespace wf {

void EffectBody::Clear() {
    bytes.fill(0);
    std::memcpy(bytes.data() + EffectBodyField::Signature, EffectBodySignature.data(),
                EffectBodySignature.size());
    Write<std::uint16_t>(EffectBodyField::ProbabilityHigh, 100);
    Write<std::int32_t>(EffectBodyField::SourcePoint, -1);
    Write<std::int32_t>(EffectBodyField::SourcePoint + 4, -1);
    Write<std::int32_t>(EffectBodyField::TargetPoint, -1);
    Write<std::int32_t>(EffectBodyField::TargetPoint + 4, -1);
    Write<std::int32_t>(EffectBodyField::KindValue5, -1);
    Write<std::uint32_t>(EffectBodyField::FileFlag, 1);
}

void InitEffectRecord(EffectRecord& record, std::uint16_t opcode) {
    record.bytes.fill(0);
    record.Write<std::uint16_t>(EffectRecordField::Opcode, opcode);
    record.Write<std::uint8_t>(EffectRecordField::ProbabilityHigh, 100);
}

Effect::Effect() {
    body.Clear();
}

Effect::Effect(const EffectRecord& record, const platform::Point& sourcePoint, std::int32_t newSourceId,
               std::int32_t targetX, std::int32_t targetY, int diceFields, std::int32_t newOwnerId)
    : sourceId(newSourceId), ownerId(newOwnerId) {
    namespace R = EffectRecordField;
    namespace B = EffectBodyField;
    body.Clear();
    body.Write<std::uint32_t>(B::Opcode, record.Read<std::uint16_t>(R::Opcode));
    body.Write<std::uint32_t>(B::TargetType, record.Read<std::uint8_t>(R::TargetType));
    body.Write<std::uint32_t>(B::Power, record.Read<std::uint8_t>(R::Power));
    body.Write<std::uint32_t>(B::Param1, record.Read<std::uint32_t>(R::Param1));
    body.Write<std::uint32_t>(B::Param2, record.Read<std::uint32_t>(R::Param2));

    const std::uint16_t timing = record.Read<std::uint16_t>(R::Timing);
    std::uint32_t flags = 0;
    if ((timing & EffectRecordDispellableBit) != 0) {
        flags |= EffectBodyDispellableFlag;
    }
    if ((timing & EffectRecordIgnoresResistanceBit) != 0) {
        flags |= EffectBodyIgnoresResistanceFlag;
    }
    body.Write<std::uint32_t>(B::Flags, flags);
    body.Write<std::uint32_t>(B::Timing,
                              static_cast<std::uint16_t>(
                                  timing & ~(EffectRecordDispellableBit | EffectRecordIgnoresResistanceBit)));

    const std::uint32_t duration = record.Read<std::uint32_t>(R::Duration);
    body.Write<std::uint32_t>(B::Duration, duration);
    body.Write<std::uint16_t>(B::ProbabilityHigh, record.Read<std::uint8_t>(R::ProbabilityHigh));
    body.Write<std::uint16_t>(B::ProbabilityLow, record.Read<std::uint8_t>(R::ProbabilityLow));
    std::memcpy(body.bytes.data() + B::Resource, record.bytes.data() + R::Resource, ResourceName::Length);

    const std::uint32_t levelWord28 = record.Read<std::uint32_t>(R::MaxLevelOrDiceCount);
    const std::uint32_t levelWord32 = record.Read<std::uint32_t>(R::MinLevelOrDiceSides);
    if (diceFields != 0) {
        body.Write<std::uint32_t>(B::DiceCount, levelWord28);
        body.Write<std::uint32_t>(B::DiceSides, levelWord32);
    } else {
        body.Write<std::uint32_t>(B::MaxLevel, levelWord28);
        body.Write<std::uint32_t>(B::MinLevel, levelWord32);
    }
    body.Write<std::uint32_t>(B::SaveType, record.Read<std::uint32_t>(R::SaveType));
    body.Write<std::int32_t>(B::SaveBonus, record.Read<std::int32_t>(R::SaveBonus));
    body.Write<std::uint32_t>(B::Special, record.Read<std::uint32_t>(R::Special));

    body.Write<std::int32_t>(B::SourcePoint, sourcePoint.x);
    body.Write<std::int32_t>(B::SourcePoint + 4, sourcePoint.y);
    body.Write<std::int32_t>(B::TargetPoint, targetX);
    body.Write<std::int32_t>(B::TargetPoint + 4, targetY);

    initialDuration = static_cast<std::int32_t>(duration);
}

Effect::~Effect() = default;

void Effect::OnRemove(Creature& /*target*/) {}

std::unique_ptr<Effect> Effect::Clone() const {
    auto copy = std::make_unique<Effect>();
    copy->body = body;
    copy->sourceId = sourceId;
    copy->finished = finished;
    copy->permanentChange = permanentChange;
    copy->initialDuration = initialDuration;
    copy->counters = counters;
    copy->ownerId = ownerId;
    copy->matchByOpcode = matchByOpcode;
    copy->matchByOpcodeAndParam2 = matchByOpcodeAndParam2;
    copy->matchByOpcodeAndParam1 = matchByOpcodeAndParam1;
    copy->matchByOpcodeAndResource = matchByOpcodeAndResource;
    return copy;
}

bool Effect::Equals(const Effect& other) const {
    return body.bytes == other.body.bytes && sourceId == other.sourceId && finished == other.finished &&
           permanentChange == other.permanentChange && initialDuration == other.initialDuration &&
           counters == other.counters && ownerId == other.ownerId && matchByOpcode == other.matchByOpcode &&
           matchByOpcodeAndParam2 == other.matchByOpcodeAndParam2 &&
           matchByOpcodeAndParam1 == other.matchByOpcodeAndParam1 &&
           matchByOpcodeAndResource == other.matchByOpcodeAndResource;
}

}  // namespace wf
