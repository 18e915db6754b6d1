// The action queue of a scriptable object: actions are queued, taken one by
// one (those that name another performer are handed to it), made current,
// executed step by step and replaced when they end; and the target lookups
// that the actions use.
#include <cstdlib>
#include <utility>

#include "core/application.h"
#include "creatures/creature.h"
#include "messages/action_path_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// Search-map cell sizes in area pixels.
constexpr std::int32_t CellWidth = 16;
// Cells are wider than they are high, so the same pixel distance counts for more downwards: 48
// pixels are 3 cells across but 4 cells down.
constexpr std::int32_t CellHeight = 12;
// Bit of the active statistics' state flags that limits a creature's sight.
constexpr std::uint32_t LimitedSightStateFlag = 0x40000;
// The World state during which forwarded actions suspend their performers.
constexpr std::int32_t ScriptedSceneState = 0x1016E;

// The type code is checked before the static_cast, since the cast itself checks nothing; null and
// objects of other types give null.
Creature* AsCreature(AreaObject* object) {
    return object != nullptr && object->GetObjectType() == CreatureTypeCode ? static_cast<Creature*>(object)
                                                                            : nullptr;
}

}  // namespace

// The queue owns a copy, so the caller may reuse or destroy its own action afterwards.
void ScriptableObject::AddActionBack(const ScriptAction& action) {
    actionQueue.push_back(std::make_unique<ScriptAction>(action));
}

// Actions put in front one after another run in reverse: adding A and then B makes B the next one
// taken.
void ScriptableObject::AddActionFront(const ScriptAction& action) {
    actionQueue.push_front(std::make_unique<ScriptAction>(action));
}

// With keepMarked set, the actions flagged KeepWhenClearedFlag stay in their old order;
// ForwardToPerformer sets that flag on what it hands over.
void ScriptableObject::ClearQueue(std::int32_t keepMarked) {
    if (keepMarked != 0) {
        std::erase_if(actionQueue, [](const std::unique_ptr<ScriptAction>& action) {
            return (action->flags & ScriptAction::KeepWhenClearedFlag) == 0;
        });
    } else {
        actionQueue.clear();
    }
    // The mark goes back to its default, as the response it described may no longer be in the
    // queue.
    lastQueuedResponse = QueuedResponseMark{};
}

// Marked actions go too, because ClearQueue gets 0. The current action is replaced last, and
// SetCurrentAction reports it as ended early unless its status is Done.
void ScriptableObject::ClearActions(std::int32_t) {
    ClearQueue(0);
    ClearReceivedTriggers();
    SetCurrentAction(ScriptAction::Default);
}

void ScriptableObject::QueueResponse(const ScriptResponse& response, std::int32_t checkDuplicate,
                                     std::int32_t clearFirst) {
    // Only the block and the script are compared, not the response's own index: after response 0
    // of a block, response 2 of the same block also counts as a duplicate. Negative indices in the
    // mark never match.
    if (checkDuplicate != 0 && lastQueuedResponse.blockIndex >= 0 && lastQueuedResponse.scriptIndex >= 0 &&
        lastQueuedResponse.blockIndex == response.blockIndex &&
        lastQueuedResponse.scriptIndex == response.scriptIndex) {
        return;
    }
    // Clearing has to come before the new mark is stored, because ClearQueue resets
    // lastQueuedResponse.
    if (clearFirst != 0) {
        ClearQueue(0);
    }
    lastQueuedResponse = {response.index, response.blockIndex, response.scriptIndex};
    // RunActionStep reads this to cut an interruptible action short; SetCurrentAction takes it
    // back.
    interruptPending = 1;
    // Objects other than creatures get a bracket action on either side of the response, with 0 in
    // the opening one and 1 in the closing one. A response of two actions thus queues four.
    const bool bracketed = typeCode != CreatureTypeCode;
    if (bracketed) {
        AddActionBack(ScriptAction::ConstructWithPoint(BracketOpcode, platform::Point{0, 0}, 0, 0));
    }
    for (std::size_t index = 0; index < response.GetActionCount(); ++index) {
        AddActionBack(response.GetAction(index));
    }
    if (bracketed) {
        AddActionBack(ScriptAction::ConstructWithPoint(BracketOpcode, platform::Point{0, 0}, 1, 0));
    }
    if (ScriptableTrace* trace = GetScriptableTrace(); trace != nullptr) {
        trace->OnQueuedResponse(*this, response);
    }
}

// False means that this object carries the action out itself. True means it is dealt with, either
// sent to its performer or dropped, and the caller must go on to the next one.
bool ScriptableObject::ForwardToPerformer(ScriptAction& action) {
    // A copy is resolved, so the action keeps its own specifier if no performer is found.
    ObjectSpecifier performer = action.performer;
    // A specifier that matches Any but carries a name still points to a performer, hence the
    // second test.
    if (performer.Match(ObjectSpecifier::Any, false, false, false) && performer.name.empty()) {
        return false;
    }
    performer.Resolve(this);
    AreaObject* found = performer.FindObjectOfType(this, CreatureTypeCode, false);
    if (found == nullptr) {
        return true;  // dropped: nobody to carry it out
    }
    // The performer is reset before the action is copied into the message, so that the receiver
    // does not take it for somebody else's and pass it on again.
    action.performer = ObjectSpecifier::Any;
    action.flags |= ScriptAction::KeepWhenClearedFlag;
    auto forward = std::make_unique<OverrideActionMessage>(id, found->id);
    forward->action = action;
    SendGameMessage(std::move(forward));
    World* world = GetScriptWorld();
    if (world != nullptr && world->GetWorldState()->code == ScriptedSceneState &&
        IsScriptableType(found->GetObjectType())) {
        auto suspend = std::make_unique<SuspendScriptsMessage>(id, found->id);
        suspend->value = 1;
        SendGameMessage(std::move(suspend));
    }
    // The lookup's hold on the performer ends here, after the last use of its id.
    ReleaseTarget(found);
    return true;
}

// Never returns null: out is filled with the first action meant for this object, or with Default
// once the queue runs dry. One call may send several messages, since forwarded actions are used up
// on the way.
ScriptAction* ScriptableObject::TakeNextAction(ScriptAction* out) {
    while (!actionQueue.empty()) {
        std::unique_ptr<ScriptAction> head = std::move(actionQueue.front());
        actionQueue.pop_front();
        if (head->opcode == NoActionOpcode) {
            continue;
        }
        *out = *head;
        if (!ForwardToPerformer(*out)) {
            return out;
        }
    }
    *out = ScriptAction::Default;
    return out;
}

void ScriptableObject::SetCurrentAction(const ScriptAction& action) {
    // Runs before currentAction is overwritten, as the hook needs the outgoing action. Failed and
    // Ended count as early too; only Done does not.
    if (actionStatus != ActionStatus::Done) {
        OnActionEndedEarly(currentAction);
    }
    actionTicks = 0;
    interruptPending = 0;
    // The action may be the scratch buffer that a nested take refills.
    const ScriptAction copy = action;
    currentAction = copy;
    // A fresh action starts as Done, so replacing it before its first step does not report an
    // early end.
    actionStatus = ActionStatus::Done;
    if (currentAction.opcode == NoActionOpcode) {
        lastQueuedResponse = QueuedResponseMark{};
        return;
    }
    World* world = GetScriptWorld();
    // Opcodes on the deferred list keep their specifiers unresolved here; for the others, or
    // without a world, the objects are resolved once, now.
    if (world == nullptr || world->DeferredTargetActionList.FindByValue(currentAction.opcode) == nullptr) {
        currentAction.ResolveObjects(this);
    }
}

void ScriptableObject::RunActionStep() {
    // The step may end the action and set the next one: the trace is told
    // the opcode that ran.
    const std::int16_t dispatchedOpcode = currentAction.opcode;
    const ActionStatus status = ExecuteAction();
    if (ScriptableTrace* trace = GetScriptableTrace(); trace != nullptr) {
        trace->OnActionStep(*this, dispatchedOpcode, status);
    }
    if (EndsAction(status)) {
        ScriptAction next;
        SetCurrentAction(*TakeNextAction(&next));
        if (currentAction.opcode == NoActionOpcode) {
            lastQueuedResponse = QueuedResponseMark{};
        }
    } else if (interruptPending != 0 && status == ActionStatus::Interruptible && noInterrupt == 0) {
        ScriptAction next;
        SetCurrentAction(*TakeNextAction(&next));
    } else if (actionTicks < MaxActionTicks) {
        // The count stops at its top: wrapped back to 0 it would read as the
        // action's first step again, and a wait would convert its time anew.
        ++actionTicks;
    }
}

// A creature that is inactive or filtered against this object's identity counts as not found. The
// object returned is held, and the caller must release it with ReleaseTarget.
AreaObject* ScriptableObject::LookUpTarget(ObjectSpecifier* specifier) {
    AreaObject* found = specifier != nullptr ? specifier->FindObject(this, false) : nullptr;
    if (Creature* creature = AsCreature(found); creature != nullptr) {
        const bool hidden =
            creature->activeFlag3 == 0 || creature->GetActiveStats().targetFilters.AnyMatches(*GetIdentity());
        if (hidden) {
            ReleaseTarget(found);
            found = nullptr;
        }
    }
    OnTargetLookup(found);
    return found;
}

// Narrows LookUpTarget's result by type and then by sight; a rejected object is released here and
// null returned. The sight limit applies only between creatures, when the looker is outside the
// party, has the state flag and scripts are not suspended.
AreaObject* ScriptableObject::FindTarget(ObjectSpecifier* specifier, std::uint8_t kind) {
    AreaObject* found = LookUpTarget(specifier);
    if (found != nullptr && !PassesTypeFilter(found->GetObjectType(), kind)) {
        ReleaseTarget(found);
        found = nullptr;
    }
    World* world = GetScriptWorld();
    Creature* self = AsCreature(this);
    if (found != nullptr && self != nullptr && AsCreature(found) != nullptr && world != nullptr &&
        world->PartySlotOf(id) == -1 && (self->GetActiveStats().stateFlags & LimitedSightStateFlag) != 0 &&
        world->scriptsSuspended == 0) {
        // Each position is turned into a cell before subtracting, so x 15 and x 16 are one cell
        // apart although they differ by one pixel.
        const std::int32_t dx = position.x / CellWidth - found->position.x / CellWidth;
        const std::int32_t dy = position.y / CellHeight - found->position.y / CellHeight;
        const std::int32_t distance = std::max(std::abs(dx), std::abs(dy));
        const std::uint8_t footprint = self->GetFootprintSize();
        // The larger of the two cell distances counts. A footprint of 3 gives 1 + 4 = 5, so a
        // target 5 cells away is found and one 6 cells away is not.
        if (distance > (footprint >> 1) + 4) {
            ReleaseTarget(found);
            found = nullptr;
        }
    }
    // LookUpTarget has already reported its own find; this second call reports the result after
    // the filters, which may now be null.
    OnTargetLookup(found);
    return found;
}

}  // namespace wf
