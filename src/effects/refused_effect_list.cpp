/*
 * Gathers effects that a creature has stopped and settles them later in one go, sending them back
 * to their sender where the record allows it. Add readdresses an effect to the creature and packs
 * it into a projectile, with one record for effects that share projectile type, sender and
 * absorbed value. Process then empties the records in the order they were added, showing text,
 * lowering protection, launching the projectile and adding a follow-up effect as each record asks.
 */
#include "effects/refused_effect_list.h"

#include "area_objects/projectile_factory.h"
#include "area_objects/visual_effect.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect_constants.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_list.h"
#include "messages/action_path_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The creation numbers of projectiles (one more than the type an effect carries).
constexpr std::int32_t LowestCarrierNumber = 1;
constexpr std::int32_t HighestCarrierNumber = 255;
// The size the return visual is placed with.
constexpr std::int32_t ReturnVisualSize = 32;

}  // namespace

void RefusedEffectList::Add(std::unique_ptr<Effect> effect, std::int32_t levels,
                            std::int32_t protectionOpcode, Creature& target, std::int32_t absorbed,
                            std::int32_t text, std::int32_t textOnly, std::int32_t followUp) {
    if (effect == nullptr) {
        return;
    }
    // The sender has to be read first, because the lines below replace the effect's source with
    // the target.
    const std::int32_t senderId = effect->sourceId;
    effect->body.Write<std::int32_t>(EffectBodyField::SourcePoint, target.position.x);
    effect->body.Write<std::int32_t>(EffectBodyField::SourcePoint + 4, target.position.y);
    effect->sourceId = target.id;
    effect->ownerId = target.id;

    const auto carrierType =
        static_cast<std::int16_t>(effect->body.Read<std::uint32_t>(EffectBodyField::ProjectileType));
    // An effect that matches a record joins its projectile, and the levels, opcode, text and
    // follow-up passed with it are ignored; those of the first effect stand for the whole group.
    for (const std::unique_ptr<RefusedEffect>& record : records_) {
        if (record->carrier != nullptr && record->carrierType == carrierType &&
            record->senderId == senderId && record->absorbed == absorbed) {
            record->carrier->AddEffect(std::move(effect));
            return;
        }
    }
    // A carrier number no projectile has, or a creature in no area that could
    // launch one: the stopped effect goes, and nothing follows from it.
    const std::int32_t carrierNumber = std::int32_t{carrierType} + 1;
    // Types 0 to 254 give the numbers 1 to 255 and pass; a type of -1 gives 0 and is dropped.
    if (carrierNumber < LowestCarrierNumber || carrierNumber > HighestCarrierNumber ||
        target.area == nullptr) {
        return;
    }
    std::unique_ptr<Projectile> carrier =
        CreateProjectile(static_cast<std::uint16_t>(carrierNumber), &target);
    // Without a projectile no record is made either, so Process will show no text and lower no
    // protection for this effect.
    if (carrier == nullptr) {
        return;
    }
    // The projectile keeps the original sender as its source, while the effects inside it name the
    // target.
    carrier->sourceId = senderId;
    carrier->AddEffect(std::move(effect));
    auto record = std::make_unique<RefusedEffect>();
    record->levels = levels;
    record->protectionOpcode = protectionOpcode;
    record->carrier = std::move(carrier);
    record->absorbed = absorbed;
    record->text = text;
    record->textOnly = textOnly;
    record->followUp = followUp;
    record->carrierType = carrierType;
    record->senderId = senderId;
    records_.push_back(std::move(record));
}

void RefusedEffectList::Process(Creature& creature) {
    bool anyReturned = false;
    platform::Point lastSourcePoint{-1, -1};
    while (!records_.empty()) {
        // The record leaves the list before it is handled, so one added in the meantime goes to
        // the tail and is still handled by this loop.
        std::unique_ptr<RefusedEffect> record = std::move(records_.front());
        records_.pop_front();
        ObjectReadAccess source(record->senderId);
        // If the sender cannot be read, the whole record is dropped, including its text, its
        // levels and its projectile.
        if (!source.Ok()) {
            continue;
        }
        if (record->text != -1) {
            creature.DisplayStringLine(creature.GetNameRef(), record->text, creature.GetNameColour(),
                                       EffectFeedbackTextColour);
        }
        if (record->textOnly == 0) {
            // The same amount is taken off in both the equipped and the timed effects, with no
            // check of which list holds the protection.
            if (record->levels > 0) {
                const auto opcode = static_cast<std::uint16_t>(record->protectionOpcode);
                static_cast<void>(
                    creature.GetEquippedEffects().SetAmount(opcode, -record->levels, 1, 0, 0, 0));
                static_cast<void>(creature.GetTimedEffects().SetAmount(opcode, -record->levels, 1, 0, 0, 0));
                creature.effectsChanged = true;
            }
            // An absorbed effect is not sent back: its projectile stays in the record and is
            // destroyed with it at the end of the round.
            if (record->absorbed == 0 && record->carrier != nullptr) {
                const platform::Point sourcePoint = source.Object()->position;
                lastSourcePoint = sourcePoint;
                anyReturned = true;
                // Height and number are read before the projectile is moved away below, so that
                // the message and the local launch use the same values.
                const std::int32_t height = record->carrier->GetLaunchHeight(&creature);
                const auto carrierNumber = static_cast<std::uint16_t>(record->carrierType + 1);
                SendGameMessage(std::make_unique<LaunchProjectileMessage>(
                    carrierNumber, record->senderId, sourcePoint, height, creature.id, creature.id));
                static_cast<void>(LaunchProjectile(std::move(record->carrier), creature.area, creature.id,
                                                   record->senderId, sourcePoint.x, sourcePoint.y, height,
                                                   0));
            }
            // Does not depend on the launch, so an absorbed record can add its follow-up effect
            // too, with levels as its first parameter.
            if (record->followUp == 1) {
                EffectRecord followUpRecord;
                InitEffectRecord(followUpRecord, FollowUpEffectOpcode);
                followUpRecord.Write<std::int32_t>(EffectRecordField::Param1, record->levels);
                std::unique_ptr<Effect> followUp =
                    CreateEffect(followUpRecord, platform::Point{-1, -1}, creature.id,
                                 platform::Point{-1, -1}, creature.id);
                if (followUp != nullptr) {
                    followUp->sourceId = creature.id;
                    followUp->ownerId = creature.id;
                    creature.AddEffect(std::move(followUp), FollowUpEffectListSelector, 1, 1);
                }
            }
        }
        record.reset();
        source.Release();
    }
    // One visual serves the whole call however many projectiles went back, and it is given the
    // position of the last sender only.
    if (anyReturned && creature.area != nullptr) {
        const platform::Point at = creature.position;
        static_cast<void>(CreateVisualEffect(std::string(EffectConstants::ReturnVisualName), creature.area,
                                             &at, creature.id, &lastSourcePoint, ReturnVisualSize, 0, -1));
    }
}

}  // namespace wf
