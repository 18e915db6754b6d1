#pragma once
// The area object with a will of its own: it carries up to seven scripts, a
// queue of actions with one current action, the triggers it received since
// it last evaluated its scripts, its running timers and 25 remembered
// objects. Its per-tick step (UpdateAi) evaluates the scripts on a schedule
// staggered by the object id, queues the chosen responses and carries out the
// current action one step at a time through the action table.
//
// Threads: game thread only. Other objects are reached through the object
// table (read accesses of the game thread class) and released before the
// step ends; everything done to another object goes out as a game message.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "area_objects/area_object.h"
#include "core/object_table.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "items/item_instance.h"
#include "scriptable/action_status.h"
#include "scriptable/scriptable_constants.h"
#include "scripts/script.h"
#include "scripts/script_action.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"

namespace wf {

class Creature;
class Effect;
class SpellFileRef;
struct CastModifiers;
struct VariableEntry;

// One running timer: it raises TimerTriggerId with its id when it runs out.
struct ScriptTimer {
    std::int32_t secondsLeft = 0;
    std::uint8_t timerId = 0;
};

// The response queued last: index, blockIndex and scriptIndex, -1 for none.
struct QueuedResponseMark {
    std::int16_t index = -1;
    std::int16_t blockIndex = -1;
    std::int16_t scriptIndex = -1;
    friend bool operator==(const QueuedResponseMark&, const QueuedResponseMark&) = default;
};

// The sixteen terrain entries of a line-of-sight test.
using LineOfSightTable = std::array<std::uint8_t, 16>;

class ScriptableObject : public AreaObject {
public:
    ScriptableObject();
    ~ScriptableObject() override;

    // ---- The class's own virtual operations, in their order.
    // Empties the queue; with keepMarked only the actions without bit 0 of
    // their flags go.
    virtual void ClearQueue(std::int32_t keepMarked);
    // Told of every target lookup's answer (null included).
    virtual void OnTargetLookup(AreaObject* found);
    virtual void AddActionBack(const ScriptAction& action);
    // The base keeps no effects: the effect is destroyed.
    virtual void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                           std::int32_t arg4);
    virtual void ReservedOperation5() {}
    virtual void RunActionStep();
    // One step of the current action through the action table.
    virtual ActionStatus ExecuteAction();
    virtual void AddActionFront(const ScriptAction& action);
    // The per-tick step.
    virtual void UpdateAi();
    virtual void SetCurrentAction(const ScriptAction& action);
    // Installs the script at a level (0, 1, 2, 4, 5, 6, 7) and tells the
    // peers. The object owns the script: at level 3 or outside 0..7 it is
    // destroyed (the message still goes).
    virtual void SetScript(std::int16_t level, std::unique_ptr<Script> script);
    // The radius of the area searches, in area pixels.
    virtual std::int16_t GetSearchRadius();
    virtual const LineOfSightTable& GetLineOfSightTable();
    virtual std::int32_t CastingOperation14(std::int32_t, std::int32_t) { return 1; }
    // The creature the trigger's object designates, held for reading, or
    // null (also for an object that still has the default identity); the
    // answer is always 0. The caller releases a returned object.
    virtual std::uint8_t FindTriggerObject(ScriptTrigger* trigger, AreaObject** out);
    virtual std::int32_t CastingOperation16() { return 1; }
    // First handling of the received triggers that have not had it.
    virtual void ProcessNewTriggers();
    virtual void SignalEvent(std::int32_t eventBits);
    virtual std::uint8_t GetSearchFlag();
    virtual void OnActionEndedEarly(const ScriptAction& replaced);

    // The answer to a status condition (0 false, anything else true); the
    // caller's trigger is left as it was.
    virtual std::int32_t EvaluateStatusTrigger(ScriptTrigger& trigger);

    // ---- Script schedule.
    void EvaluateScripts(std::int32_t overrideOnly);
    void AddReceivedTrigger(const ScriptTrigger& trigger);
    void ClearReceivedTriggers();
    void CountDownTimers(std::int32_t seconds);
    // The variable of a scope word (global, the creature's own, or an area:
    // AreaScopeWord is the object's own area), or null.
    VariableEntry* FindVariable(std::string_view scope, std::string_view name);

    // ---- Item placement (src/actions/item_placement.cpp).
    // Puts the item into the ground pile at the object's cell (an existing
    // container there, else a new pile); without a pile the item is deleted.
    // True when a pile took it.
    bool DropItemOnGround(std::unique_ptr<ItemInstance> item);
    // Gives the object the item and count - 1 copies of it (at most
    // MaxReceivedCopies): to the main character for a companion, into a
    // free slot of a creature, into a container; 1 when it was placed or
    // handed on, 0 when not (with takeOwnership the item then lies on the
    // ground, or is deleted for an object that holds no items).
    int ReceiveItem(std::unique_ptr<ItemInstance> item, bool placeDirectly, bool takeOwnership,
                    std::uint32_t count, bool feedback);
    static constexpr std::uint32_t MaxReceivedCopies = 100;

    // ---- Action queue.
    void ClearActions(std::int32_t ignored);
    void QueueResponse(const ScriptResponse& response, std::int32_t checkDuplicate, std::int32_t clearFirst);
    // The next action this object is to carry out (actions that name another
    // performer are handed to it on the way); ScriptAction::Default when none.
    ScriptAction* TakeNextAction(ScriptAction* out);
    // The targets: held for reading (the caller releases them), or null.
    AreaObject* LookUpTarget(ObjectSpecifier* specifier);
    AreaObject* LookUpCurrentTarget() { return LookUpTarget(&currentAction.firstObject); }
    AreaObject* FindTarget(ObjectSpecifier* specifier, std::uint8_t kind);
    AreaObject* FindCurrentTarget(std::uint8_t kind) { return FindTarget(&currentAction.firstObject, kind); }
    // Releases a target that a lookup answered.
    static void ReleaseTarget(AreaObject* target);

    // ---- Small operations.
    // Takes the object out of its area and the object table and queues it
    // for deletion at the end of the world tick (a game script object stays).
    void DestroySelf();
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    std::uint8_t GetReactionTo(Creature& creature);
    std::int32_t GetVisualRange32() const { return visualRange * 32; }
    std::int32_t GetVisualRange48() const { return visualRange * 48; }
    void SendRememberedChanges();
    // The script of a level with storage, or null.
    Script* GetScript(std::int16_t level) const;
    // The storage slot of a level, or -1 for level 3 and levels outside 0..7.
    static int ScriptSlotOfLevel(std::int16_t level);

    // ---- Spell names and party services.
    static void SpellNumberToName(std::int32_t number, std::string* out);
    static std::int32_t SpellNameToNumber(std::string& name, std::int32_t level);
    std::int32_t SpellCanAffectTarget(SpellFileRef* spell, AreaObject* target);
    std::int32_t PartyHasItem(const ResourceName& item);
    std::int32_t PartyTakeItem(const ResourceName& item, std::int16_t charges, std::uint16_t ability);
    // Posts a copy of the effect to every member served; the caller keeps it.
    void ApplyEffectToParty(const Effect* effect);

    // ---- Casting a spell resource at once (src/actions/spell_casting.cpp, item casts in
    // src/actions/item_casting.cpp):
    // at an object or a point, with the range tested when checkRange is
    // set (outOfRangeText shown when it is not), optional modifiers and a
    // feedback line when showFeedback is set.
    ActionStatus CastSpellAtObject(const ResourceName& spell, AreaObject* target, std::int32_t checkRange,
                                   std::int32_t outOfRangeText, const CastModifiers* modifiers,
                                   std::int32_t showFeedback);
    ActionStatus CastSpellAtPoint(const ResourceName& spell, const platform::Point& point,
                                  std::int32_t checkRange, std::int32_t outOfRangeText,
                                  const CastModifiers* modifiers, std::int32_t showFeedback);
    // Using one ability of an item the caster holds, at once, at an object
    // or a point (no level, range, feedback or trigger; charges untouched).
    ActionStatus CastItemAbilityAtObject(const ItemInstance& item, std::int32_t ability, AreaObject* target);
    ActionStatus CastItemAbilityAtPoint(const ItemInstance& item, std::int32_t ability,
                                        const platform::Point& point);

    // ---- The action methods of the script actions (src/actions/).
    ActionStatus CreateCreatureAtPoint();
    ActionStatus RaiseSecondTriggerOnTarget(AreaObject* target);
    ActionStatus PlaySoundAtViewCentre();
    ActionStatus SetVariable();
    ActionStatus MoveViewToPoint();
    ActionStatus MoveViewToObject(AreaObject* target);
    ActionStatus ClickLeftAtPoint();
    ActionStatus ClickLeftOnObject(AreaObject* target);
    ActionStatus ClickRightAtPoint();
    ActionStatus ClickRightOnObject(AreaObject* target);
    ActionStatus DoubleClickLeftAtPoint();
    ActionStatus DoubleClickLeftOnObject(AreaObject* target);
    ActionStatus DoubleClickRightAtPoint();
    ActionStatus DoubleClickRightOnObject(AreaObject* target);
    ActionStatus ScrollViewToPoint();
    ActionStatus ChangeScript();
    ActionStatus SetTimerEntry();
    ActionStatus RaiseTriggerOnTarget(AreaObject* target);
    ActionStatus WaitSeconds();
    ActionStatus CreateItem();
    ActionStatus WaitTicks();
    ActionStatus RaiseTriggerInRange();
    ActionStatus IncrementVariable();
    ActionStatus SpellActionOnObject(AreaObject* target);
    ActionStatus SpellActionAtPoint();
    ActionStatus SetVariableTimer();
    ActionStatus TransferItems();
    ActionStatus TakeMoneyFromParty();
    ActionStatus GiveMoneyToParty();
    ActionStatus DistributeScriptActions();
    ActionStatus EngageAllInDialogue();
    ActionStatus EngageInDialogue(AreaObject* target);
    ActionStatus CreateItemOnTarget(AreaObject* target);
    ActionStatus GiveVariableMoneyToParty();
    ActionStatus OpenDoor(AreaObject* target);
    ActionStatus CloseDoor(AreaObject* target);
    ActionStatus DisplayTextOverTarget(AreaObject* target);
    ActionStatus SpellActionOnArea(AreaObject* target);
    ActionStatus AdvanceSection();
    ActionStatus GrantPartyShareFromVariable();
    ActionStatus PlayMovie();
    ActionStatus DestroyItemByName();
    ActionStatus MarkWorldMapArea();
    ActionStatus SwitchTileObject(AreaObject* target);
    ActionStatus SetRegionEnabled(AreaObject* target);
    ActionStatus SynchronizePeers();
    ActionStatus SetAreaSong();
    ActionStatus StartAreaTransition();
    ActionStatus LockTarget(AreaObject* target);
    ActionStatus UnlockTarget(AreaObject* target);
    ActionStatus MoveTargetToArea(AreaObject* target);
    ActionStatus OpenSectionScreen();
    ActionStatus RevealDoor(AreaObject* target);
    ActionStatus FadeDisplayOut();
    ActionStatus FadeDisplayIn();
    ActionStatus ActivateSpawner(AreaObject* target);
    ActionStatus DeactivateSpawner(AreaObject* target);
    ActionStatus TriggerSpawnerAtActor(AreaObject* target);
    ActionStatus SetAreaAnimationFlag(AreaObject* target, std::int32_t value);
    ActionStatus GiveItemsFromTable();
    ActionStatus CreateCreaturePlaced(AreaObject* target);
    ActionStatus MoveTargetNearObject(AreaObject* target);
    ActionStatus StorePointInVariable();
    ActionStatus StoreObjectPositionInVariable(AreaObject* target);
    ActionStatus SetTextTokensFromTarget(AreaObject* target);
    ActionStatus SetContainerEnabled(AreaObject* target);
    ActionStatus AddVariables();
    ActionStatus CreateVisualEffectAtPoint();
    ActionStatus CreateVisualEffectOnTarget(AreaObject* target);
    ActionStatus SetDoorLinkedRegion(AreaObject* target);
    ActionStatus StoreNumberedPointVariable();
    ActionStatus DisplayTextWithSound(AreaObject* target);

    // ---- What the view and click actions share (src/actions/view_actions.cpp).
    // Posts the view move that centres the view on the centre of the view
    // at (left, top), at the speed (its low 8 bits); Done.
    ActionStatus PostViewMove(std::int32_t left, std::int32_t top, std::int32_t speed);
    // One scroll step of the view of the object's area toward the view
    // position (x, y): speed 0 jumps there (Done); Done once there, near
    // enough or held by the map's edge, else Interruptible; Failed without
    // an area.
    ActionStatus ScrollViewTowards(std::int32_t x, std::int32_t y, std::uint16_t speed);
    // Give the game screen the click sequence at the screen point; Failed
    // without a game screen, else Done.
    ActionStatus SendLeftClick(std::int32_t screenX, std::int32_t screenY);
    ActionStatus SendLeftDoubleClick(std::int32_t screenX, std::int32_t screenY);
    ActionStatus SendRightClick(std::int32_t screenX, std::int32_t screenY);
    ActionStatus SendRightDoubleClick(std::int32_t screenX, std::int32_t screenY);

    // The out buffer of TakeNextAction that the per-tick step and the action
    // table share (game thread only).
    static ScriptAction ScratchAction;

    // ---- Members.
    std::array<ObjectSpecifier, RememberedSlotCount> remembered{};
    // `param` of the last received trigger of id 2 or 32.
    std::int32_t lastTriggerParam = 0;
    std::array<std::unique_ptr<Script>, ScriptSlotCount> scripts{};
    std::deque<std::unique_ptr<ScriptAction>> actionQueue;
    TriggerList receivedTriggers;
    std::uint32_t tickCounter = 0;
    std::vector<ScriptTimer> timers;
    QueuedResponseMark lastQueuedResponse;
    std::int32_t interruptPending = 0;
    // Steps the current action has been kept (0 on its first step); stops
    // at MaxActionTicks, about 36 minutes of game time.
    std::int16_t actionTicks = 0;
    static constexpr std::int16_t MaxActionTicks = 0x7FFF;
    ScriptAction currentAction;
    std::int32_t evaluationPasses = 0;
    std::int16_t busySkipCount = 0;
    std::int16_t triggerCooldown = 0;
    // The script name, under which the area records the object's id.
    char scriptName[32] = {};
    std::int32_t suspendedUntilIdle = 0;
    std::int32_t evaluateNow = 0;
    std::int32_t evaluateSoon = 0;
    std::int32_t randomValue = 0;
    std::uint8_t reactionBase = 10;
    ActionStatus actionStatus = ActionStatus::Done;
    std::uint8_t visualRange = DefaultVisualRange;
    std::int32_t overheadTextId = NoObjectId;
    std::int32_t executingAction = 0;
    std::int32_t evaluateWhileBusy = 0;
    std::int32_t noInterrupt = 0;
    Sound sound;

    // The script name as text.
    std::string GetScriptName() const;
    void SetScriptName(std::string_view name);

private:
    // The first handling of one received trigger (bit 2 of its flags marks
    // it as handled); withObjectHooks adds the region and door/container
    // handling of reception.
    void HandleNewTrigger(ScriptTrigger& trigger, bool withObjectHooks);
    void RememberIfDifferent(int slot, const ObjectSpecifier& object);
    // The chained levels of an evaluation that is not override-only.
    void EvaluateChainedLevels(std::unique_ptr<ScriptResponse> levelZero);
    bool IsOverrideOnly(std::int32_t overrideOnly) const;
    // Executes the current action and, while it allows, the instant ones
    // after it.
    void RunActionSteps(bool checkFirst);
    bool ChainsInstantly(std::int16_t opcode) const;
    // Hands an action that names another performer over; false when it is
    // for this object.
    bool ForwardToPerformer(ScriptAction& action);
};

// The object as a scriptable one, or null when its class is not one. The
// answer comes from the object's real class, never from its type code: a
// packet or file can give any object any code.
[[nodiscard]] inline ScriptableObject* AsScriptable(AreaObject* object) {
    return dynamic_cast<ScriptableObject*>(object);
}
[[nodiscard]] inline const ScriptableObject* AsScriptable(const AreaObject* object) {
    return dynamic_cast<const ScriptableObject*>(object);
}

}  // namespace wf
