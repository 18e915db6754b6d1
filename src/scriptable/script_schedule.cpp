// The per-tick step of a scriptable object: who runs it, how its counters
// stagger the evaluation of scripts, how the levels' responses are combined
// and queued, how received triggers get their first handling and how timers
// run out.
#include <algorithm>
#include <limits>
#include <utility>

#include "actions/variable_scope.h"
#include "area/area_script_services.h"
#include "area_objects/area_object_script_services.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "engine/random.h"
#include "messages/creature_value_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// Ticks of the clock (shifted right by 2) between two periodic messages.
constexpr std::uint32_t PeriodicMessageInterval = 900;
constexpr std::int32_t PeriodicMessageValue = 11;
// The first handling of a trigger is marked by this bit of its flags.
constexpr std::uint32_t HandledTriggerFlag = 0x4;
// The levels after level 0, in chain order.
constexpr std::int16_t ChainedLevels[] = {1, 2, 4, 5, 6, 7};
// The three KeepsFlag bits below are tested in HandleNewTrigger, each together with a check of
// typeCode; a set bit leaves the region's state or the highlight timer as it is.
constexpr std::uint32_t RegionKeepsStateFlag = 0x2;
constexpr std::uint32_t DoorKeepsHighlightFlag = 0x4;
constexpr std::uint32_t ContainerKeepsHighlightFlag = 0x8;

// A null response counts as having no actions, so callers can pass the result of a level without a
// script.
bool HasActions(const ScriptResponse* response) {
    return response != nullptr && response->GetActionCount() > 0;
}

}  // namespace

// One tick runs in a fixed order: pick up an action, count down timers, evaluate scripts, then run
// action steps. Timers come before evaluation so that the trigger of an expired timer is already
// in the list when scripts are evaluated in the same tick.
void ScriptableObject::UpdateAi() {
    World* world = GetScriptWorld();
    if (currentAction.opcode != NoActionOpcode && currentAction.opcode != AreaQuietOpcode &&
        !actionQueue.empty()) {
        MarkAreaBusy(*this);
    }
    // In multiplayer the tick goes on only at the peer whose id equals ownerPeerId. The area was
    // marked busy above this test, so that happens at the other peers too.
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0 &&
        theApp->localPlayerId.load() != ownerPeerId) {
        return;
    }
    SendRememberedChanges();
    if (currentAction.opcode == NoActionOpcode) {
        if (!actionQueue.empty()) {
            SetCurrentAction(*TakeNextAction(&ScratchAction));
            interruptPending = 0;
            // The action taken can itself be the empty one. The object is then idle just as with
            // an empty queue, and the suspension that stops EvaluateScripts has to end here as
            // well.
            if (currentAction.opcode == NoActionOpcode) {
                suspendedUntilIdle = 0;
            }
        } else {
            suspendedUntilIdle = 0;
        }
    }
    // The shift divides by 32768, so a draw of 16384 gives half of RandomMaximum. The value is
    // drawn before the clock test and therefore also changes while the clock is halted.
    randomValue = (Random() * RandomMaximum) >> 15;
    const bool clockRunning = world != nullptr && world->clock.running != 0;
    // A set evaluateNow lets the full tick run despite a halted clock; evaluateSoon does not, and
    // waits for the clock. Returning here leaves tickCounter unchanged, so timers stand still too.
    if (!clockRunning && evaluateNow == 0) {
        // Only instant actions run while the clock is halted.
        if (currentAction.opcode == NoActionOpcode) {
            SetCurrentAction(*TakeNextAction(&ScratchAction));
            interruptPending = 0;
        }
        RunActionSteps(true);
        return;
    }
    ++tickCounter;
    const auto ownId = static_cast<std::uint32_t>(id);
    // The id spreads the objects' work over 15 ticks: id 47 has remainder 2 and counts down at
    // ticks 2, 17, 32. The unsigned cast keeps the remainder between 0 and 14 for a negative id.
    if (tickCounter % 15 == ownId % 15) {
        CountDownTimers(1);
    }
    // The same spreading with a period of 16: id 47 has remainder 15 and gets its pass at ticks
    // 15, 31, 47. Either request flag forces a pass at once, and both are used up by it.
    if (tickCounter % 16 == ownId % 16 || evaluateNow != 0 || evaluateSoon != 0) {
        evaluateNow = 0;
        evaluateSoon = 0;
        ++evaluationPasses;
        // A busy object skips up to 15 passes and evaluates at the sixteenth. A new trigger
        // (evaluateWhileBusy) or a running cooldown ends the skipping early.
        if (currentAction.opcode != NoActionOpcode && evaluateWhileBusy == 0 && busySkipCount < 15 &&
            triggerCooldown <= 0) {
            ++busySkipCount;
        } else {
            // The 5 is lowered to 4 right after this pass, so the next four passes also evaluate
            // while busy, even if the list is empty by then. Triggers that stay in the list set it
            // to 5 again at each evaluating pass.
            if (!receivedTriggers.IsEmpty()) {
                triggerCooldown = 5;
            }
            evaluateWhileBusy = 0;
            EvaluateScripts(0);
            if (triggerCooldown > 0) {
                --triggerCooldown;
            }
            busySkipCount = 0;
        }
    }
    // Evaluation may have queued actions; an idle object takes its next one here and can start it
    // in this tick.
    if (currentAction.opcode == NoActionOpcode) {
        SetCurrentAction(*TakeNextAction(&ScratchAction));
        interruptPending = 0;
    }
    // The game's and an area's script objects stand in no area list by
    // design and act at every step; other objects once the upkeep lists them.
    const bool unlistedByDesign = typeCode == GameScriptTypeCode || typeCode == AreaScriptTypeCode;
    if (unlistedByDesign || IsListedInArea(*this)) {
        RunActionSteps(false);
    }
}

// Tells whether an action may follow another within the same tick. Without a world no action does.
bool ScriptableObject::ChainsInstantly(std::int16_t opcode) const {
    if (opcode == NeverChainedInSessionOpcode && theApp != nullptr && theApp->isMultiplayer.load() != 0) {
        return false;
    }
    World* world = GetScriptWorld();
    return world != nullptr && world->InstantActionList.FindByValue(opcode) != nullptr;
}

void ScriptableObject::RunActionSteps(bool checkFirst) {
    // Each step either ends an action (and takes the next from the queue) or
    // stops the chain, so a tick runs at most the queue's length plus one.
    std::size_t stepsLeft = actionQueue.size() + 1;
    // With checkFirst, used while the clock is halted, the current action must itself be instant.
    // Otherwise the first step runs unconditionally and only the following ones are tested.
    bool chain = checkFirst ? ChainsInstantly(currentAction.opcode) : true;
    while (chain && stepsLeft > 0) {
        --stepsLeft;
        RunActionStep();
        chain = !KeepsRunning(actionStatus) && ChainsInstantly(currentAction.opcode);
    }
}

// When true, EvaluateScripts stops after level 0. This holds for a party member while partyToggle
// is 0, during the override opcodes, or when the caller asks for it.
bool ScriptableObject::IsOverrideOnly(std::int32_t overrideOnly) const {
    World* world = GetScriptWorld();
    if (world != nullptr && world->partyToggle == 0 && world->PartySlotOf(id) != -1) {
        return true;
    }
    const std::int16_t opcode = currentAction.opcode;
    return opcode == OverrideScriptOpcode || opcode == OverrideScriptOpcodeB ||
           (opcode == OverrideIfThirdIntOpcode && currentAction.thirdInt == 1) || overrideOnly != 0;
}

void ScriptableObject::EvaluateScripts(std::int32_t overrideOnly) {
    World* world = GetScriptWorld();
    if (suspendedUntilIdle != 0 || (world != nullptr && world->scriptsSuspended != 0) || noInterrupt != 0 ||
        actionStatus == ActionStatus::Running) {
        return;
    }
    // First handling comes before any script is evaluated, so conditions see the remembered
    // objects already updated by the new triggers.
    ProcessNewTriggers();
    std::unique_ptr<ScriptResponse> levelZero;
    if (scripts[0] != nullptr) {
        levelZero = scripts[0]->Evaluate(receivedTriggers, this);
    }
    // The response is recorded here because the next call moves it away and leaves levelZero null.
    RecordEvaluationPass(*this, levelZero.get());
    if (!IsOverrideOnly(overrideOnly)) {
        EvaluateChainedLevels(std::move(levelZero));
        return;
    }
    // Triggers are cleared only once actions are queued. Without actions they stay in the list and
    // can be matched at a later pass.
    if (HasActions(levelZero.get())) {
        levelZero->scriptIndex = 0;
        QueueResponse(*levelZero, 1, 1);
        receivedTriggers.Clear();
    }
}

// Walks the levels after level 0 and gathers their actions into one response. The walk ends at the
// first level whose response has actions and does not finish with ContinueOpcode; a level without
// actions passes on to the next.
void ScriptableObject::EvaluateChainedLevels(std::unique_ptr<ScriptResponse> response) {
    ScriptResponse gathered;
    std::int16_t chainPosition = 0;
    bool goOn = true;
    if (response != nullptr) {
        gathered.AppendActions(*response);
        goOn = !HasActions(response.get()) || response->LastActionHasOpcode(ContinueOpcode);
    }
    for (const std::int16_t level : ChainedLevels) {
        if (!goOn) {
            break;
        }
        response.reset();
        // Counts places in the chain, not level numbers, and counts empty levels too: stopping at
        // level 4 gives 3. If level 0 ends the chain, the index stays 0.
        ++chainPosition;
        Script* script = GetScript(level);
        if (script == nullptr || script->GetBlockCount() == 0) {
            continue;
        }
        response = script->Evaluate(receivedTriggers, this);
        if (response != nullptr) {
            gathered.AppendActions(*response);
        }
        goOn = !(HasActions(response.get()) && !response->LastActionHasOpcode(ContinueOpcode));
    }
    if (gathered.GetActionCount() > 0) {
        gathered.scriptIndex = chainPosition;
        QueueResponse(gathered, 1, 1);
        receivedTriggers.Clear();
    }
}

void ScriptableObject::AddReceivedTrigger(const ScriptTrigger& trigger) {
    // At the limit the oldest trigger makes room for the new one.
    if (receivedTriggers.GetCount() >= ReceivedTriggerLimit) {
        receivedTriggers.RemoveFirst();
    }
    receivedTriggers.AddCopy(trigger);
    evaluateWhileBusy = 1;
    ScriptTrigger& copy = receivedTriggers.GetAt(receivedTriggers.GetCount() - 1);
    // A trigger that arrives already marked stays in the list for the scripts but gets no first
    // handling here.
    if ((copy.flags & HandledTriggerFlag) != 0) {
        return;
    }
    // Marked before it is handled, so ProcessNewTriggers skips it and its effects do not fire
    // twice.
    copy.flags |= HandledTriggerFlag;
    HandleNewTrigger(copy, true);
    if (typeCode == CreatureTypeCode) {
        static_cast<Creature*>(static_cast<AreaObject*>(this))
            ->GetActiveStats()
            .triggeredEffectsA.FireOnTrigger(*this, copy);
    }
}

void ScriptableObject::RememberIfDifferent(int slot, const ObjectSpecifier& object) {
    if (!remembered[slot].Equals(object, true)) {
        remembered[slot] = object;
    }
}

// Stores the trigger's object in the slot belonging to its id. ObjectSpecifier::Resolve reads
// these slots back: code 10 reads slot 0, code 13 slot 1, codes 15 to 20 slots 5 to 10, and code
// 49 slot 11.
void ScriptableObject::HandleNewTrigger(ScriptTrigger& trigger, bool withObjectHooks) {
    World* world = GetScriptWorld();
    switch (trigger.id) {
        case 2: {
            lastTriggerParam = trigger.param;
            SignalEvent(2);
            // When both objects are in the party, slot 0 keeps its former object, though the
            // parameter and the event are still set.
            const bool bothInParty = world != nullptr && world->PartySlotOf(id) != -1 &&
                                     world->PartySlotOf(trigger.object.objectId) != -1;
            if (!bothInParty) {
                RememberIfDifferent(0, trigger.object);
            }
            break;
        }
        case 3:
            RememberIfDifferent(6, trigger.object);
            break;
        case 6:
            RememberIfDifferent(1, trigger.object);
            break;
        case 7:
            RememberIfDifferent(9, trigger.object);
            break;
        case 47:
            RememberIfDifferent(10, trigger.object);
            break;
        case 151:
            RememberIfDifferent(11, trigger.object);
            break;
        case 32:
            lastTriggerParam = trigger.param;
            SignalEvent(4);
            RememberIfDifferent(5, trigger.object);
            break;
        case 76:
            if (withObjectHooks && typeCode == RegionTypeCode &&
                (GetObjectFlags(*this) & RegionKeepsStateFlag) == 0) {
                SetRegionStateValue(*this, 0);
            }
            break;
        case 82:
            if (withObjectHooks && typeCode == DoorTypeCode &&
                (GetObjectFlags(*this) & DoorKeepsHighlightFlag) == 0) {
                SetHighlightTimer(*this, 0);
            } else if (withObjectHooks && typeCode == ContainerTypeCode &&
                       (GetObjectFlags(*this) & ContainerKeepsHighlightFlag) == 0) {
                SetHighlightTimer(*this, 0);
            }
            break;
        default:
            break;
    }
    // Runs after the switch, so one trigger can fill slot 7 in addition to its own slot.
    if (world != nullptr && world->identifierList.FindByValue(trigger.id) != nullptr) {
        RememberIfDifferent(7, trigger.object);
    }
}

void ScriptableObject::ProcessNewTriggers() {
    World* world = GetScriptWorld();
    // The shift makes four successive clock values count as one: the test holds for times 3600 to
    // 3603, as 3600 >> 2 is 900.
    if (world != nullptr && (world->clock.time >> 2) % PeriodicMessageInterval == 0) {
        auto message = std::make_unique<SetTriggerBaseValueMessage>(id, id);
        message->value = PeriodicMessageValue;
        SendGameMessage(std::move(message));
    }
    Creature* creature =
        typeCode == CreatureTypeCode ? static_cast<Creature*>(static_cast<AreaObject*>(this)) : nullptr;
    if (creature != nullptr) {
        creature->GetActiveStats().triggeredEffectsA.FireOnStatus(*this);
    }
    // The count is read again in each round, because handling a trigger may add to the list.
    for (std::size_t index = 0; index < receivedTriggers.GetCount(); ++index) {
        ScriptTrigger& trigger = receivedTriggers.GetAt(index);
        if ((trigger.flags & HandledTriggerFlag) != 0) {
            continue;
        }
        trigger.flags |= HandledTriggerFlag;
        // Passing false leaves out the region, door and container hooks, which run only for
        // triggers handled on arrival.
        HandleNewTrigger(trigger, false);
        if (creature != nullptr) {
            creature->GetActiveStats().triggeredEffectsA.FireOnTrigger(*this, trigger);
        }
    }
}

void ScriptableObject::ClearReceivedTriggers() {
    // Triggers not yet handled still update the remembered objects and fire effects before they
    // are dropped.
    ProcessNewTriggers();
    receivedTriggers.Clear();
}

void ScriptableObject::CountDownTimers(std::int32_t seconds) {
    // Timers that run out are taken out first and raise their triggers in
    // list order afterwards, so a trigger's handling never sees a half-walked list.
    std::vector<std::uint8_t> expired;
    for (auto timer = timers.begin(); timer != timers.end();) {
        // Saturated: the lowest time would wrap round to the highest and
        // never run out.
        timer->secondsLeft = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{timer->secondsLeft} - seconds, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
        // A timer with 1 second left reaches 0 and runs out in this same call. Erasing yields the
        // next timer, so the iterator advances only in the other branch.
        if (timer->secondsLeft <= 0) {
            expired.push_back(timer->timerId);
            timer = timers.erase(timer);
        } else {
            ++timer;
        }
    }
    for (const std::uint8_t timerId : expired) {
        if (ScriptableTrace* trace = GetScriptableTrace(); trace != nullptr) {
            trace->OnTimerTrigger(*this, timerId);
        }
        // Going through AddReceivedTrigger also sets evaluateWhileBusy, so a busy object does not
        // skip its next pass.
        AddReceivedTrigger(ScriptTrigger(TimerTriggerId, timerId));
    }
}

// Returns null when the scope yields no table; this object is passed along for scopes that depend
// on it.
VariableEntry* ScriptableObject::FindVariable(std::string_view scope, std::string_view name) {
    VariableTable* table = ResolveVariableScope(scope, this).table;
    return table != nullptr ? FindNamedVariable(*table, name) : nullptr;
}

}  // namespace wf
