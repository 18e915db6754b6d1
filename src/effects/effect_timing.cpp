// The timing machine of an effect: when it takes hold, how long it stays and
// when it is done, read from and written back to the body's timing and
// duration words. Game time is the World's clock in ticks, 15 a second;
// every comparison of now with a stored tick time is unsigned.
#include <algorithm>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_constants.h"
#include "messages/dialogue_request_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "scripts/object_specifier.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

std::uint32_t Now() {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    return world != nullptr ? world->clock.GetTime() : 0;
}

// Seconds as ticks, the seconds limited first (as signed numbers, so a
// negative duration is not changed).
std::uint32_t SecondsAsTicks(std::uint32_t seconds) {
    const std::int32_t clamped = std::min(static_cast<std::int32_t>(seconds), EffectTiming::LongestSeconds);
    return static_cast<std::uint32_t>(clamped) * EffectTiming::TicksPerSecond;
}

// A target that still has the identity every area object is built with is
// not ready for its effects.
bool HasDefaultIdentity(Creature& target) {
    const ObjectSpecifier* identity = target.GetIdentity();
    if (identity == nullptr) {
        return true;
    }
    const ObjectSpecifier& d = ObjectSpecifier::DefaultIdentity;
    return identity->allegiance == d.allegiance && identity->general == d.general &&
           identity->race == d.race && identity->classCode == d.classCode &&
           identity->subtypeCode == d.subtypeCode && identity->categoryCode == d.categoryCode &&
           identity->alignment == d.alignment && identity->objectId == d.objectId;
}

void Post(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(std::move(message), false));
    }
}

}  // namespace

int Effect::Process(Creature& target) {
    if (HasDefaultIdentity(target)) {
        return 0;
    }
    switch (GetTiming()) {
        case EffectTiming::Seconds:
            SetDuration(Now() + SecondsAsTicks(GetDuration()));
            SetTiming(EffectTiming::Running);
            return Apply(target);
        case EffectTiming::Ticks:
            SetDuration(Now() + GetDuration());
            SetTiming(EffectTiming::Running);
            return Apply(target);
        case EffectTiming::DelayedTimed:
        case EffectTiming::DelayedHeld:
        case EffectTiming::DelayedEquipped:
            SetDuration(Now() + SecondsAsTicks(GetDuration()));
            SetTiming(GetTiming() + (EffectTiming::WaitingTimed - EffectTiming::DelayedTimed));
            return 1;
        case EffectTiming::WaitingTimed:
        case EffectTiming::WaitingHeld:
        case EffectTiming::WaitingEquipped: {
            const std::uint32_t now = Now();
            if (now < GetDuration()) {
                return 1;
            }
            if (GetTiming() == EffectTiming::WaitingTimed) {
                initialDuration = std::min(initialDuration, EffectTiming::LongestSeconds);
                SetDuration(now + SecondsAsTicks(static_cast<std::uint32_t>(initialDuration)));
                SetTiming(EffectTiming::Running);
            } else {
                SetTiming(GetTiming() == EffectTiming::WaitingHeld ? EffectTiming::Held
                                                                   : EffectTiming::Equipped);
            }
            Start(target);
            ShowOpcodeFeedback(target);
            return Apply(target);
        }
        case EffectTiming::Running:
            if (Now() >= GetDuration()) {
                finished = 1;
                return 1;
            }
            return Apply(target);
        default:
            // Held codes, and every code the machine does not know.
            return Apply(target);
    }
}

int Effect::IsDue() {
    switch (GetTiming()) {
        case EffectTiming::Seconds:
            SetDuration(Now() + SecondsAsTicks(GetDuration()));
            SetTiming(EffectTiming::Running);
            return 0;
        case EffectTiming::Ticks:
            SetDuration(Now() + GetDuration());
            SetTiming(EffectTiming::Running);
            return 0;
        case EffectTiming::WaitingTimed:
        case EffectTiming::WaitingHeld:
        case EffectTiming::WaitingEquipped:
        case EffectTiming::Running:
            return Now() >= GetDuration() ? 1 : 0;
        default:
            return 0;
    }
}

void Effect::Start(Creature& target) {
    constexpr std::uint32_t HostileSourceFlag = 0x400;
    if ((body.Read<std::uint32_t>(EffectBodyField::SourceFlags) & HostileSourceFlag) != 0) {
        if (target.area != nullptr) {
            target.area->SetSongType(EffectConstants::HostileSongType, 3, 1);
        }
        if (sourceId != -1 && sourceId != target.id) {
            ObjectReadAccess source(sourceId);
            if (!source.Ok()) {
                // A source that is gone cancels the notices and OnStart.
                return;
            }
            const ObjectSpecifier* identity = source.Object()->GetIdentity();
            const ObjectSpecifier sourceIdentity = identity != nullptr ? *identity : ObjectSpecifier();
            for (const std::int16_t triggerId :
                 {EffectConstants::HostileNoticeTriggerId1, EffectConstants::HostileNoticeTriggerId2}) {
                Post(std::make_unique<SendTriggerMessage>(
                    ScriptTrigger::ConstructWithObject(triggerId, sourceIdentity, 0), sourceId, target.id));
            }
            if (sourceIdentity.allegiance <= EffectConstants::HostileNoticeAllegianceLimit &&
                (target.TakesHostileNotice() != 0 || target.hostileNotice != 0)) {
                // Its one byte (0) takes the target out of its dialogue.
                Post(std::make_unique<SetInDialogueMessage>(sourceId, target.id));
            }
        }
    }
    OnStart(target);
}

}  // namespace wf
