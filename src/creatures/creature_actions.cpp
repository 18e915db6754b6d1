// The actions a creature carries out itself: walks to a point and along a
// leader's path, turns, the click actions on doors, containers, regions and
// area edges, the picking of locks and the removal of traps, the walk up to
// a creature to talk with it, the uses of items and named spells the orders
// give, its move into another area and the own actions that only show a
// text. The attack is in creature_attack.cpp.
#include <algorithm>
#include <iterator>
#include <array>
#include <bitset>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/object_trap.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_data_format.h"
#include "creatures/creature_lock_skills.h"
#include "creatures/creature_path_cells.h"
#include "effects/effect_feedback.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "items/item_instance.h"
#include "messages/action_effect_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/item_container_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "party/party_group.h"
#include "screens/game_screen.h"
#include "scriptable/action_table.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace ca = creature_actions;

using OwnExecutor = ActionStatus (Creature::*)();
using OwnTable = std::array<OwnExecutor, ActionTableSize>;

// How close a walk must end to its point (search cells), and how close a
// creature goes to a door, container or region it uses.
constexpr std::int32_t ArrivalCells = 1;
constexpr std::int32_t UseReachCells = 2;
// The line shown when a walk cannot get where it was sent.
constexpr const char* NoWayText = "I cannot get there.";
constexpr std::uint32_t ActionTextColour = EffectFeedbackTextColour;
// The text a move into another area gives when it stays where it is.
constexpr const char* StayInAreaText = "";
constexpr const char* LockPickedText = "The lock is picked.";
constexpr const char* LockNotPickedText = "I cannot pick this lock.";
constexpr const char* TrapRemovedText = "The trap is removed.";
constexpr const char* TrapNotRemovedText = "I cannot remove this trap.";
// How close the leader comes to a creature it talks with, in search cells.
constexpr std::int32_t TalkReachCells = 2;

constexpr OwnTable BuildOwnTable() {
    OwnTable table{};
    const auto set = [&table](std::initializer_list<std::int16_t> opcodes, OwnExecutor executor) {
        for (const std::int16_t opcode : opcodes) {
            table[static_cast<std::size_t>(opcode)] = executor;
        }
    };
    set({ca::MoveToPoint, ca::MoveToPointWithValue, ca::RegionWalk}, &Creature::ActWalkToPoint);
    set({ca::Face}, &Creature::ActFace);
    set({ca::Attack}, &Creature::ActAttack);
    set({ca::Revive}, &Creature::ActRevive);
    set({ca::LeadMove}, &Creature::ActLeadMove);
    set({ca::FollowPath}, &Creature::ActFollowPath);
    set({ca::FollowStep, ca::GroupTarget, ca::BarModeNotice, ca::BarSlotNotice, ca::ReplacedMember,
         ca::Reaction, ca::ScriptedEffectNote},
        &Creature::ActNothingMore);
    set({ca::ShowText, ca::OverrideBeforeMove, ca::OverrideInsteadOfMove}, &Creature::ActShowText);
    set({ca::UseSlotAtPoint, ca::UseSlotOnObject}, &Creature::ActUseSlot);
    set({ca::CastNamedAtPoint, ca::CastNamedOnObject, ca::ConsoleCast}, &Creature::ActCastNamed);
    set({ca::UseItemOnObject, ca::UseItemAtPoint}, &Creature::ActUseNamedItem);
    set({ca::MoveToArea}, &Creature::ActMoveToArea);
    set({ca::DoorClick, ca::ContainerClick}, &Creature::ActUseDoorOrContainer);
    set({ca::PickLock, ca::OpenLock}, &Creature::ActPickLock);
    set({ca::TalkTo}, &Creature::ActTalkTo);
    set({ca::RemoveTrap, ca::Disarm}, &Creature::ActRemoveTrap);
    set({ca::RegionTravel}, &Creature::ActRegionTravel);
    set({ca::TravelThroughRegion}, &Creature::ActTravelToArea);
    set({ca::LeaveByEdge}, &Creature::ActLeaveByEdge);
    set({ca::StartStore}, &Creature::ActStartStore);
    return table;
}

constexpr OwnTable OwnExecutors = BuildOwnTable();

OwnExecutor FindOwnExecutor(std::int16_t opcode) {
    if (opcode < 0 || opcode > HighestActionOpcode) {
        return nullptr;
    }
    return OwnExecutors[static_cast<std::size_t>(opcode)];
}

// An opcode nobody carries out is reported once for the whole run: a script
// that repeats it would otherwise fill the log at every step.
void ReportUnhandledOnce(std::int16_t opcode) {
    static std::bitset<ActionTableSize + 1> reported;
    const std::size_t index =
        opcode >= 0 && opcode <= HighestActionOpcode ? static_cast<std::size_t>(opcode) : ActionTableSize;
    if (reported.test(index)) {
        return;
    }
    reported.set(index);
    const std::string message = "no creature action of opcode " + std::to_string(opcode);
    ReportWarning(__LINE__, __FILE__, "Creature::ExecuteAction", message.c_str());
}

bool IsWalkingAction(std::int16_t opcode) {
    return opcode == ca::MoveToPoint || opcode == ca::MoveToPointWithValue || opcode == ca::RegionWalk ||
           opcode == ca::LeadMove || opcode == ca::FollowPath || opcode == ca::Attack ||
           opcode == ca::DoorClick || opcode == ca::ContainerClick || opcode == ca::PickLock ||
           opcode == ca::OpenLock || opcode == ca::RemoveTrap || opcode == ca::Disarm ||
           opcode == ca::RegionTravel || opcode == ca::TravelThroughRegion || opcode == ca::TalkTo;
}

// The script's casting actions, on an object, at a point and on an area.
constexpr std::int16_t ScriptCastOpcodes[] = {113, 181, 240, 318, 114, 319, 160};

// What a body forgoes: walking, striking, talking, opening, casting and
// using items. Its other actions (the variables its death script counts,
// its lines) still run.
bool BodyForgoes(std::int16_t opcode) {
    if (IsWalkingAction(opcode) || opcode == ca::UseSlotAtPoint || opcode == ca::UseSlotOnObject ||
        opcode == ca::CastNamedAtPoint || opcode == ca::CastNamedOnObject || opcode == ca::ConsoleCast ||
        opcode == ca::UseItemOnObject || opcode == ca::UseItemAtPoint) {
        return true;
    }
    return std::find(std::begin(ScriptCastOpcodes), std::end(ScriptCastOpcodes), opcode) !=
           std::end(ScriptCastOpcodes);
}

World* CurrentWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// A specifier that names no object at all: no identity code, name, object
// id or identifier code. (Any identity matches the empty filter, so a
// match against it would take [PC] or LastTrigger for nothing.)
bool NamesNothing(const ObjectSpecifier& specifier) {
    return specifier.Equals(ObjectSpecifier::Any, true) && specifier.name.empty() &&
           specifier.identifiers[0] == 0;
}

// The nearest point from which the object is used.
platform::Point UsePointOf(AreaObject& object, const platform::Point& from) {
    if (object.GetObjectType() == ObjectTypeCode::Door) {
        const platform::Point point = static_cast<const Door&>(object).GetNearestUsePoint(from);
        if (point.x >= 0) {
            return point;
        }
    }
    return object.position;
}

bool IsOwnedHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
           object.ownerPeerId == theApp->localPlayerId.load();
}

// An armed trap of the container goes off at the one who opens it or works
// its lock: here on a container of this peer, else on its owner, which runs
// the trap's script (this peer's copy learns of the spent trap from the
// owner's state message).
void SpringArmedTrap(Container& container, const Creature& actor) {
    if (!IsOwnedHere(container)) {
        SendGameMessage(std::make_unique<UseDoorMessage>(1, actor.id, container.id));
        return;
    }
    if (container.GetTrapped() == 0) {
        return;
    }
    ObjectWriteAccess access(container.id);
    if (access.Ok()) {
        container.SpringTrap(actor.identity);
    }
}

}  // namespace

std::int32_t LockSkillOf(const Creature& creature) {
    return std::max<std::int32_t>(creature.GetActiveStats().stat26, 0);
}

std::int32_t TrapSkillOf(const Creature& creature) {
    return std::max<std::int32_t>(creature.GetActiveStats().stat28, 0);
}

bool HasKeyAtHand(Creature& creature, const ResourceName& key) {
    if (key.IsEmpty()) {
        return false;
    }
    if (creature.FindItemAnyCount(key, 0, 0) != -1) {
        return true;
    }
    const World* world = CurrentWorld();
    return world != nullptr && world->PartySlotOf(creature.id) != -1 && creature.PartyHasItem(key) != 0;
}

bool CanPickLock(const Creature& creature, std::uint32_t difficulty) {
    return difficulty < KeyOnlyLockDifficulty && std::uint32_t(LockSkillOf(creature)) >= difficulty;
}

bool CanRemoveTrap(const Creature& creature, std::uint32_t difficulty) {
    return std::uint32_t(TrapSkillOf(creature)) >= difficulty;
}

bool Creature::HasOwnExecutor(std::int16_t opcode) {
    return FindOwnExecutor(opcode) != nullptr;
}

ActionStatus Creature::ExecuteAction() {
    if (currentAction.opcode == NoActionOpcode) {
        TakeNextAction(&ScratchAction);
        SetCurrentAction(ScratchAction);
    }
    if (!IsAlive() && BodyForgoes(currentAction.opcode)) {
        // What a body's script still asks of it ends at once and quietly.
        actionStatus = ActionStatus::Done;
        return ActionStatus::Done;
    }
    const OwnExecutor executor = FindOwnExecutor(currentAction.opcode);
    if (executor == nullptr) {
        const ActionEntry* entry = FindActionEntry(currentAction.opcode);
        if (entry == nullptr || entry->kind == ActionEntryKind::Unhandled) {
            ReportUnhandledOnce(currentAction.opcode);
            actionStatus = ActionStatus::Failed;
            return ActionStatus::Failed;
        }
        return ScriptableObject::ExecuteAction();
    }
    executingAction = 1;
    const ActionStatus status = (this->*executor)();
    actionStatus = status;
    executingAction = 0;
    return status;
}

void Creature::SetCurrentAction(const ScriptAction& action) {
    ScriptableObject::SetCurrentAction(action);
    currentActionOpcode = currentAction.opcode;
    // A noted edge waits only for the walk to it that follows at once.
    const bool edgeWalk = currentAction.opcode == ca::MoveToPoint && currentAction.point == edgeLeavePoint;
    if (currentAction.opcode != ca::LeaveByEdge && !edgeWalk) {
        edgeLeavePoint = platform::Point{-1, -1};
    }
    // A noted travel region waits only for the walk to it that follows.
    const bool regionWalk =
        (currentAction.opcode == ca::RegionWalk || currentAction.opcode == ca::MoveToPoint) &&
        currentAction.point == regionTravelPoint;
    if (currentAction.opcode != ca::RegionTravel && !regionWalk) {
        regionTravelId = NoneObjectId;
        regionTravelPoint = platform::Point{-1, -1};
    }
    strikeCountdown = 0;
    attackWalkGoal = platform::Point{-1, -1};
    leaderPathHanded = false;
}

void Creature::OnActionEndedEarly(const ScriptAction& replaced) {
    if (IsWalkingAction(replaced.opcode) && movementState == MovementState::Walking) {
        StopMoving();
    } else if (IsWalkingAction(replaced.opcode) && pendingPathRequest != nullptr) {
        CancelPathRequest();
        NoteWalkGivenUp();
    }
}

// ---- Walking.

bool Creature::IsWithinCells(const platform::Point& point, std::int32_t reach) const {
    return PixelToCellDistance(position, point) <= std::int64_t{reach} + GetFootprintSize() / 2;
}

void Creature::ShowActionText(const std::string& text) {
    if (text.empty()) {
        return;
    }
    lastFeedbackText = text;
    SendGameMessage(std::make_unique<DisplayStringMessage>(GetName(), text, GetNameColour(), ActionTextColour,
                                                           EffectFeedbackDisplayValue, 0, 1, 0, id, id));
}

void Creature::ShowNoWayFeedback() {
    WriteDebugLogLine("creature %d: no way to (%d, %d)", id, currentAction.point.x, currentAction.point.y);
    ShowActionText(NoWayText);
}

ActionStatus Creature::WalkWithinReach(const platform::Point& point, std::int32_t reach) {
    if (actionTicks == 0 || attackWalkGoal.x < 0) {
        if (IsWithinCells(point, reach)) {
            return ActionStatus::Done;
        }
        attackWalkGoal = point;
        if (!WalkToPoint(point, 0)) {
            ShowNoWayFeedback();
            return ActionStatus::Failed;
        }
        return ActionStatus::Interruptible;
    }
    if (pendingPathRequest != nullptr || movementState == MovementState::Walking) {
        return ActionStatus::Interruptible;
    }
    if (IsWithinCells(point, reach)) {
        return ActionStatus::Done;
    }
    ShowNoWayFeedback();
    return ActionStatus::Failed;
}

ActionStatus Creature::ActWalkToPoint() {
    const platform::Point point = currentAction.point;
    if (point.x < 0 || point.y < 0) {
        WriteDebugLogLine("creature %d: a walk to no point fails", id);
        return ActionStatus::Failed;
    }
    ActionStatus status = WalkWithinReach(point, ArrivalCells);
    if (regionTravelId != NoneObjectId && point == regionTravelPoint && status != ActionStatus::Failed &&
        (status == ActionStatus::Done || StandsInNotedRegion()) && LeaveThroughNotedRegion()) {
        // Stepping into the region is enough: the walk ends there.
        status = ActionStatus::Done;
    }
    if (status == ActionStatus::Done &&
        (movementState == MovementState::Walking || pendingPathRequest != nullptr)) {
        StopMoving();
    }
    if (status == ActionStatus::Done && edgeLeavePoint.x >= 0 && point == edgeLeavePoint) {
        LeaveThroughNotedEdge();
    } else if (status == ActionStatus::Failed) {
        edgeLeavePoint = platform::Point{-1, -1};
    }
    return status;
}

ActionStatus Creature::ActFace() {
    const std::int32_t direction = currentAction.firstInt;
    if (direction >= 0 && direction <= MaxCreatureFacing) {
        FaceDirection(static_cast<std::int16_t>(direction));
    } else if (currentAction.point.x >= 0) {
        FaceDirection(GetDirectionTo(currentAction.point));
    }
    return ActionStatus::Done;
}

ActionStatus Creature::ActRevive() {
    if (!IsAlive()) {
        return ActionStatus::Failed;
    }
    SetAnimationSequence(StandSequence);
    const std::int32_t direction = currentAction.firstInt;
    if (direction >= 0 && direction <= MaxCreatureFacing) {
        FaceDirection(static_cast<std::int16_t>(direction));
    }
    return ActionStatus::Done;
}

ActionStatus Creature::ActLeadMove() {
    const platform::Point point = currentAction.point;
    const ActionStatus status = WalkWithinReach(point, ArrivalCells);
    // Once the leader's path is known, the others of the selection walk it
    // in a file behind it.
    if (!leaderPathHanded && path != nullptr && pathLength > 0) {
        leaderPathHanded = true;
        World* world = CurrentWorld();
        if (world != nullptr && world->selection.GetFirstMember() == id) {
            std::vector<std::int32_t> values(path.get(), path.get() + pathLength);
            world->selection.FollowLeaderPath(values.data(), pathLength, point.x, point.y, 0, 0,
                                              currentAction.firstInt);
        }
    }
    return status;
}

ActionStatus Creature::ActFollowPath() {
    if (actionTicks == 0) {
        if (followPaths.empty()) {
            return ActionStatus::Done;
        }
        std::vector<std::int32_t> cells = std::move(followPaths.front());
        followPaths.erase(followPaths.begin());
        if (!followPathLengths.empty()) {
            followPathLengths.erase(followPathLengths.begin());
        }
        // The follower stops short of the leader, one cell for each place
        // it has in the file.
        const std::size_t keep =
            cells.size() > static_cast<std::size_t>(std::max(currentAction.firstInt, 0))
                ? cells.size() - static_cast<std::size_t>(std::max(currentAction.firstInt, 0))
                : 0;
        if (keep == 0) {
            return ActionStatus::Done;
        }
        auto taken = std::make_unique<std::uint32_t[]>(keep);
        for (std::size_t index = 0; index < keep; ++index) {
            taken[index] = static_cast<std::uint32_t>(cells[index]);
        }
        attackWalkGoal = CellCentre(UnpackPathCell(taken[keep - 1]));
        TakePath(std::move(taken), static_cast<std::int16_t>(keep));
        StartWalking();
        return movementState == MovementState::Walking ? ActionStatus::Interruptible : ActionStatus::Done;
    }
    return movementState == MovementState::Walking ? ActionStatus::Interruptible : ActionStatus::Done;
}

ActionStatus Creature::ActNothingMore() {
    return ActionStatus::Done;
}

ActionStatus Creature::ActShowText() {
    ShowActionText(currentAction.firstString);
    return ActionStatus::Done;
}

// ---- Targets and uses.

AreaObject* Creature::LookUpOwnActionTarget(bool byFirstInteger) {
    World* world = CurrentWorld();
    if (byFirstInteger && world != nullptr && currentAction.firstInt != NoObjectId &&
        NamesNothing(currentAction.firstObject) && NamesNothing(currentAction.secondObject)) {
        // The click actions name the object clicked by its id.
        AreaObject* object = nullptr;
        if (world->objectTable.GetForRead(currentAction.firstInt, ThreadClass::Game, &object, -1) !=
            ObjectTableResult::Ok) {
            return nullptr;
        }
        return object;
    }
    if (!NamesNothing(currentAction.firstObject)) {
        return LookUpTarget(&currentAction.firstObject);
    }
    return LookUpTarget(&currentAction.secondObject);
}

ActionStatus Creature::UseItemAbility(std::int16_t slot, std::int32_t ability, AreaObject* target,
                                      const platform::Point& point) {
    ItemInstance* item = GetItem(slot);
    if (item == nullptr) {
        WriteDebugLogLine("creature %d: no item in slot %d to use", id, slot);
        return ActionStatus::Failed;
    }
    const ActionStatus status = target != nullptr ? CastItemAbilityAtObject(*item, ability, target)
                                                  : CastItemAbilityAtPoint(*item, ability, point);
    if (status == ActionStatus::Done) {
        SpendItemUse(slot, ability);
    }
    return status;
}

void Creature::SpendItemUse(std::int16_t slot, std::int32_t ability) {
    ItemInstance* item = GetItem(slot);
    if (item == nullptr) {
        return;
    }
    // A stack (a potion, a scroll) gives up one unit, and an item left
    // without units leaves its slot; a charged item spends one charge of
    // the ability and stays, empty, when it has none left.
    if (item->IsStackable()) {
        const ResourceName name = item->resourceName;
        (void)RemoveItemAmount(name, 1, slot);
    } else if (ability >= 0 && ability <= 2 && item->GetMaxCharges(ability) != 0) {
        std::uint16_t& charges = item->charges[static_cast<std::size_t>(ability)];
        charges = charges > 0 ? static_cast<std::uint16_t>(charges - 1) : std::uint16_t{0};
        OnItemChargesChanged(slot);
    }
}

ActionStatus Creature::ActUseSlot() {
    const auto slot = static_cast<std::int16_t>(currentAction.firstInt);
    const std::int32_t ability = std::max(currentAction.secondInt, 0);
    if (currentAction.opcode == ca::UseSlotAtPoint) {
        return UseItemAbility(slot, ability, nullptr, currentAction.point);
    }
    AreaObject* target = LookUpOwnActionTarget(false);
    const ActionStatus status =
        target != nullptr ? UseItemAbility(slot, ability, target, target->position) : ActionStatus::Failed;
    ReleaseTarget(target);
    return status;
}

ActionStatus Creature::ActCastNamed() {
    if (!IsSafeResourceName(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    const ResourceName spell(currentAction.firstString);
    if (currentAction.opcode == ca::CastNamedAtPoint ||
        (currentAction.opcode == ca::ConsoleCast && NamesNothing(currentAction.firstObject))) {
        return CastSpellAtPoint(spell, currentAction.point, 0, -1, nullptr, 1);
    }
    AreaObject* target = LookUpOwnActionTarget(false);
    const ActionStatus status =
        target != nullptr ? CastSpellAtObject(spell, target, 0, -1, nullptr, 1) : ActionStatus::Failed;
    ReleaseTarget(target);
    return status;
}

ActionStatus Creature::ActUseNamedItem() {
    const std::int16_t slot = FindItemAnyCount(currentAction.firstString, 0, 0);
    if (slot < 0) {
        WriteDebugLogLine("creature %d: it carries no %s to use", id, currentAction.firstString.c_str());
        return ActionStatus::Failed;
    }
    const std::int32_t ability = std::max(currentAction.firstInt, 0);
    if (currentAction.opcode == ca::UseItemAtPoint) {
        return UseItemAbility(slot, ability, nullptr, currentAction.point);
    }
    AreaObject* target = LookUpOwnActionTarget(false);
    const ActionStatus status =
        target != nullptr ? UseItemAbility(slot, ability, target, target->position) : ActionStatus::Failed;
    ReleaseTarget(target);
    return status;
}

ActionStatus Creature::ActUseDoorOrContainer() {
    AreaObject* target = LookUpOwnActionTarget(true);
    if (target == nullptr || target->area != area) {
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    const platform::Point usePoint = UsePointOf(*target, position);
    ActionStatus status = WalkWithinReach(usePoint, UseReachCells);
    if (status == ActionStatus::Done) {
        if (movementState == MovementState::Walking) {
            StopMoving();
        }
        FaceDirection(GetDirectionTo(target->position));
        if (target->GetObjectType() == ObjectTypeCode::Door) {
            auto* door = static_cast<Door*>(target);
            const bool opening = currentAction.opcode != ca::DoorClick || !door->IsOpen();
            status = opening ? OpenDoor(target) : CloseDoor(target);
        } else if (target->GetObjectType() == ObjectTypeCode::Container) {
            auto* container = static_cast<Container*>(target);
            // A lock gives way to its key, carried by the opener or, for a
            // party member, by anyone of the party; the opening goes on as for
            // an open container.
            const bool keyAtHand = container->IsLocked() && HasKeyAtHand(*this, container->keyItemName);
            if (container->IsLocked() && !keyAtHand) {
                ShowActionText("It is locked.");
                status = ActionStatus::Failed;
            } else {
                // An armed trap goes off at the one who opens the container;
                // the container's opened trigger is its trap's, so one that
                // is not armed (never trapped, sprung or removed) hears
                // nothing. It goes off before the lock gives way, so that
                // its state message (which carries the lock as it stands)
                // comes before the unlock's.
                SpringArmedTrap(*container, *this);
                if (keyAtHand && UnlockTarget(target) != ActionStatus::Done) {
                    status = ActionStatus::Failed;
                } else {
                    openedContainerId = container->id;
                }
            }
        } else {
            status = ActionStatus::Failed;
        }
    }
    ReleaseTarget(target);
    return status;
}

ActionStatus Creature::ActRemoveTrap() {
    AreaObject* target = LookUpOwnActionTarget(true);
    if (target == nullptr || target->area != area) {
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    ActionStatus status = WalkWithinReach(UsePointOf(*target, position), UseReachCells);
    if (status != ActionStatus::Done) {
        ReleaseTarget(target);
        return status;
    }
    if (movementState == MovementState::Walking) {
        StopMoving();
    }
    const std::optional<ObjectTrap> trap = ReadObjectTrap(*target);
    if (!trap.has_value() || !trap->armed) {
        // Nothing is left to remove (another removed it first).
        ReleaseTarget(target);
        return ActionStatus::Done;
    }
    if (!CanRemoveTrap(*this, trap->removeDifficulty)) {
        // The trap stays as it was, not sprung: the player may try again
        // with a more skilled member.
        ShowActionText(TrapNotRemovedText);
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    const bool lockObject = target->GetObjectType() == ObjectTypeCode::Door ||
                            target->GetObjectType() == ObjectTypeCode::Container;
    if (lockObject && !IsOwnedHere(*target)) {
        // Another peer's door or container: its owner removes the trap
        // after its own check of this creature's skill, and tells every
        // peer.
        if (!RequestLockChange(*target, id, false, true)) {
            ReleaseTarget(target);
            return ActionStatus::Failed;
        }
    } else if (auto* container = dynamic_cast<Container*>(target); container != nullptr) {
        SendGameMessage(std::make_unique<ContainerStateMessage>(container->flags, 0, 0, id, target->id));
    } else if (auto* door = dynamic_cast<Door*>(target); door != nullptr) {
        ObjectWriteAccess access(door->id);
        if (access.Ok()) {
            door->trapped = 0;
            door->trapDetected = 0;
            SendGameMessage(std::make_unique<DoorStateMessage>(*door));
        }
    } else if (auto* region = dynamic_cast<PolygonRegion*>(target); region != nullptr) {
        SendGameMessage(std::make_unique<SetRegionStateMessage>(region->flags, 0, 0, id, target->id));
    }
    ShowActionText(TrapRemovedText);
    ReleaseTarget(target);
    return status;
}

ActionStatus Creature::ActPickLock() {
    AreaObject* target = LookUpOwnActionTarget(true);
    const bool lockable = target != nullptr && (target->GetObjectType() == ObjectTypeCode::Door ||
                                                target->GetObjectType() == ObjectTypeCode::Container);
    if (!lockable || target->area != area) {
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    ActionStatus status = WalkWithinReach(UsePointOf(*target, position), UseReachCells);
    if (status != ActionStatus::Done) {
        ReleaseTarget(target);
        return status;
    }
    if (movementState == MovementState::Walking) {
        StopMoving();
    }
    FaceDirection(GetDirectionTo(target->position));
    bool locked = false;
    std::uint32_t difficulty = 0;
    if (target->GetObjectType() == ObjectTypeCode::Door) {
        const auto& door = static_cast<const Door&>(*target);
        locked = door.IsLocked();
        difficulty = door.lockDifficulty;
    } else {
        const auto& container = static_cast<const Container&>(*target);
        locked = container.IsLocked();
        difficulty = container.lockDifficulty;
    }
    if (!locked) {
        ReleaseTarget(target);
        return ActionStatus::Done;
    }
    // The picker's skill must reach the lock's difficulty; a key-only lock
    // is never picked. A failed try leaves the lock as it was.
    if (!CanPickLock(*this, difficulty)) {
        ShowActionText(LockNotPickedText);
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    // Working the lock of a trapped container sets its trap off at the
    // picker, as opening it would (before the lock's change, whose state
    // message comes after the trap's).
    if (target->GetObjectType() == ObjectTypeCode::Container) {
        SpringArmedTrap(*static_cast<Container*>(target), *this);
    }
    // The lock goes as the unlock action takes it: its trigger, the flags
    // on every peer.
    status = UnlockTarget(target);
    if (status == ActionStatus::Done) {
        ShowActionText(LockPickedText);
    }
    ReleaseTarget(target);
    return status;
}

ActionStatus Creature::ActLeaveByEdge() {
    if (!currentAction.firstString.empty() && !IsSafeResourceName(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    edgeTargetArea = ResourceName(currentAction.firstString);
    edgeTargetValue = currentAction.firstInt;
    NoteTargetArea(edgeTargetArea);
    // The walk queued behind this action goes to the edge; its arrival
    // takes the party on (ActWalkToPoint).
    edgeLeavePoint = currentAction.point;
    return ActionStatus::Done;
}

void Creature::LeaveThroughNotedEdge() {
    edgeLeavePoint = platform::Point{-1, -1};
    World* world = CurrentWorld();
    // The party leaves once, when its leader gets there; the world map
    // chooses where it goes (the edge's value tells it which edge).
    if (world == nullptr || world->selection.HasNoMembers() || world->selection.GetFirstMember() != id) {
        return;
    }
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen == nullptr) {
        WriteDebugLogLine("creature %d: no game screen to leave the area through", id);
        return;
    }
    WriteDebugLogLine("creature %d: the party leaves by the edge toward %s", id,
                      edgeTargetArea.ToString().c_str());
    screen->OpenWorldMap(edgeTargetValue);
}

// ---- Talking.

ActionStatus Creature::ActTalkTo() {
    AreaObject* target = LookUpOwnActionTarget(true);
    if (target == nullptr || target == this || target->area != area ||
        target->GetObjectType() != ObjectTypeCode::Creature) {
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    // The one spoken to may walk on meanwhile: the walk follows it.
    const ActionStatus status = FollowTargetIntoReach(target->position, TalkReachCells);
    if (status != ActionStatus::Done) {
        ReleaseTarget(target);
        return status;
    }
    if (movementState == MovementState::Walking) {
        StopMoving();
    }
    FaceDirection(GetDirectionTo(target->position));
    // The one spoken to drops what it was doing, as the talk opcode makes
    // it, and its owner is asked to start its dialogue with this creature.
    static_cast<void>(EngageInDialogue(target));
    ScriptAction idle;
    idle.opcode = NoActionOpcode;
    idle.secondInt = -1;
    idle.point = platform::Point{-1, -1};
    SendGameMessage(std::make_unique<AddActionMessage>(idle, id, target->id));
    auto request = std::make_unique<DialogueRequestMessage>(id, target->id);
    request->partnerId = id;
    SendGameMessage(std::move(request));
    ReleaseTarget(target);
    return ActionStatus::Done;
}

// ---- The move into another area.

ActionStatus Creature::ActMoveToArea() {
    const ScriptAction& action = currentAction;
    if (action.firstString == StayInAreaText) {
        return ActionStatus::Done;
    }
    if (!IsSafeResourceName(action.firstString)) {
        WriteDebugLogLine("creature %d: a move to an area that is no resource name fails", id);
        return ActionStatus::Failed;
    }
    const auto newFacing = static_cast<std::int16_t>(action.firstInt & MaxCreatureFacing);
    return static_cast<ActionStatus>(StepTravelToArea(ResourceName(action.firstString), action.point.x,
                                                      action.point.y, newFacing, ResourceName(),
                                                      action.secondInt));
}

}  // namespace wf
