#include "effects/effect_factory.h"

#include "engine/diagnostics.h"

namespace wf {

namespace {

constexpr std::uint16_t HighestEffectOpcode = 297;

bool HasEffectKind(std::uint16_t opcode) {
    return opcode <= HighestEffectOpcode && opcode != 61 && opcode != 260;
}

bool UsesDiceFields(std::uint16_t opcode) {
    return opcode == 12 || opcode == 17 || opcode == 18;
}

}  // namespace

std::unique_ptr<Effect> CreateEffect(EffectRecord& record, const platform::Point& sourcePoint,
                                     std::int32_t sourceId, const platform::Point& targetPoint,
                                     std::int32_t owner) {
    if (record.Read<std::int32_t>(EffectRecordField::MinLevelOrDiceSides) == -1) {
        record.Write<std::uint32_t>(EffectRecordField::MinLevelOrDiceSides, 0);
    }
    const std::uint16_t opcode = record.Read<std::uint16_t>(EffectRecordField::Opcode);
    if (!HasEffectKind(opcode)) {
        ReportAssertion(__LINE__, __FILE__, "HasEffectKind(opcode)", "no effect kind for the opcode");
        return nullptr;
    }
    auto effect = std::make_unique<Effect>(record, sourcePoint, sourceId, targetPoint.x, targetPoint.y,
                                           UsesDiceFields(opcode) ? 1 : 0, -1);
    effect->ownerId = owner;
    return effect;
}

}  // namespace wf
