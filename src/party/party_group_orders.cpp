// The group's orders besides moves: actions, a stop, an attack, triggers,
// effects and the object an order leads to. Each reaches the member's owner
// as a game message (the stop also stops the sender's copy at once), so the
// same order serves a single-player game and a session.
#include <memory>
#include <vector>

#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_list.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "party/party_group.h"
#include "party/party_order_constants.h"
#include "resources/rules_query_support.h"

namespace wf {

namespace {

// The name the identity of a group's target carries in its group-target
// action.
constexpr const char* GroupTargetName = "group target";

// The queue takes ownership of the message; with no application running the message is destroyed
// here unsent.
void SendToQueue(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr) {
        (void)theApp->messageQueue.Send(std::move(message), false);
    }
}

// A failed access is turned into a null object before the cast, so callers have a single null test
// for an id that cannot be read and for an object that is no creature.
Creature* AsMember(const ObjectAccess& access) {
    return rules::AsCreature(access.Ok() ? access.Object() : nullptr);
}

}  // namespace

// Both arguments after the action shape the order: a nonzero clearAndAcknowledge empties each
// member's queue first, and firstMemberAction, when not null, replaces the action for the first id
// that resolves to a creature, which need not be the first id in the list.
void PartyGroup::GiveAction(ScriptAction action, std::int32_t clearAndAcknowledge,
                            const ScriptAction* firstMemberAction) {
    bool first = true;
    // The loop walks a copy of the ids, so a change to the member list while orders are given
    // cannot invalidate the iteration.
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        ObjectWriteAccess access(id);
        Creature* member = AsMember(access);
        if (member == nullptr) {
            continue;
        }
        // The queue is cleared directly, before the new action is sent as a message; clearing
        // after it could drop the order just given.
        if (clearAndAcknowledge != 0) {
            member->ClearQueue(0);
            member->interruptPending = 1;
        }
        member->orderSource = Creature::PlayerOrderValue;
        member->orderObject = NoObjectId;
        const ScriptAction& sent = first && firstMemberAction != nullptr ? *firstMemberAction : action;
        const std::int16_t overrideMode =
            sent.opcode == MoveToPointAction ? member->GetActiveStats().orderOverrideMode : 0;
        if (overrideMode == 2) {
            member->AddAction(OverrideAction2, 1, 0, 0, -1, 0, OverrideActionText);
        } else {
            if (overrideMode == 1) {
                member->AddAction(OverrideAction1, 1, 0, 0, -1, 0, OverrideActionText);
            }
            SendToQueue(std::make_unique<AddActionMessage>(sent, id, id));
        }
        // One member answers for the whole group, and the group-target action stays silent.
        if (first && clearAndAcknowledge != 0 && action.opcode != GroupTargetAction) {
            member->PlaySoundOfKind(OrderSound, 1, 0, 0);
        }
        member->playerOrdered = true;
        // Cleared only after a member was really ordered, so skipped ids do not use up the first
        // member's action or sound.
        first = false;
    }
}

void PartyGroup::Stop() {
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        if (id == NoObjectId) {
            continue;
        }
        ObjectWriteAccess access(id);
        Creature* member = AsMember(access);
        if (member == nullptr) {
            continue;
        }
        // The halt comes first, so the message is built from the member as it stands after
        // stopping.
        member->HaltMovement();
        SendToQueue(std::make_unique<StopCreatureMessage>(*member));
    }
}

// A single member gets the attack alone. A larger group gets two rounds: three members are first
// each sent a group-target action, which clears their queues, and then each an attack.
void PartyGroup::Attack(std::int32_t targetId) {
    if (members.empty()) {
        return;
    }
    ObjectSpecifier target;
    target.objectId = targetId;
    if (members.size() == 1) {
        GiveAction(ScriptAction::ConstructWithTarget(AttackAction, target, 0, 0, 0), 1, nullptr);
        return;
    }
    ObjectSpecifier targetIdentity;
    {
        // The target is held only while its identity is copied, never while
        // a member is.
        ObjectReadAccess access(targetId);
        // A group whose target cannot be read gets no order at all, and its queues stay as they
        // were.
        if (!access.Ok()) {
            return;
        }
        targetIdentity = access.Object()->identity;
    }
    // The copied identity loses its object id and takes the fixed name, while the attack below
    // still names the target by id.
    targetIdentity.objectId = NoObjectId;
    targetIdentity.name = GroupTargetName;
    GiveAction(ScriptAction::ConstructWithTarget(GroupTargetAction, targetIdentity, 0, 0, 0), 1, nullptr);
    const ScriptAction attack = ScriptAction::ConstructWithTarget(AttackAction, target, 0, 0, 0);
    // Passing 0 keeps the group-target action of the first round; 1 would clear the queues again.
    GiveAction(attack, 0, &attack);
}

void PartyGroup::SendTrigger(const ScriptTrigger& trigger) {
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        ObjectReadAccess access(id);
        if (AsMember(access) != nullptr) {
            SendToQueue(std::make_unique<SendTriggerMessage>(trigger, id, id));
        }
    }
}

// Each member receives its own clone, added directly under write access; a clone that comes back
// null skips just that member.
void PartyGroup::ApplyEffect(std::unique_ptr<Effect> effect) {
    if (effect == nullptr) {
        return;
    }
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        ObjectWriteAccess access(id);
        Creature* member = AsMember(access);
        if (member == nullptr) {
            continue;
        }
        if (std::unique_ptr<Effect> clone = effect->Clone(); clone != nullptr) {
            member->AddEffect(std::move(clone), TimedEffectListSelector, 0, 1);
        }
    }
    // The effect passed in ends here, whatever became of its clones.
}

// GiveAction resets orderObject to NoObjectId, so an object set here lasts only if it is set after
// the order is given.
void PartyGroup::SetMemberObjectId(std::int32_t objectId) {
    for (const std::int32_t id : std::vector<std::int32_t>(members)) {
        ObjectWriteAccess access(id);
        if (Creature* member = AsMember(access); member != nullptr) {
            member->orderObject = objectId;
        }
    }
}

}  // namespace wf
