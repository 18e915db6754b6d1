// How a peer brings its copy of a creature into line with the owner's state.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_state_message.h"
#include "messages/kind_execute_support.h"
#include "messages/message_wire.h"
#include "messages/owner_sender_check.h"

namespace wf {

namespace Part = CreatureStatePart;

namespace {

constexpr const char* StateKindName = "CreatureStateMessage";
constexpr std::uint32_t LyingStateBit = 0x800;

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

void ReportStateWarning(const char* why) {
    ReportMessageProtocolError(__LINE__, __FILE__, "CreatureStateMessage::Execute", StateKindName, why);
}

std::int32_t GridDistance(const platform::Point& a, const platform::Point& b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

bool IsWalking(std::int16_t sequence) {
    return sequence == WalkSequence;
}

platform::Point CreatureEndCell(const Creature& creature) {
    if (creature.path != nullptr && creature.pathLength > 0) {
        return UnpackPathCell(creature.path[creature.pathLength - 1]);
    }
    return PixelToCell(creature.moveTarget);
}

bool IsOwnedHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
           object.ownerPeerId == theApp->localPlayerId.load();
}

bool AreaResourceExists(const std::string& name) {
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr && manager->GetIndex().Find(ResourceName(name), ResourceType::Area).has_value();
}

// Leaves the current area for the area of the first character, when the
// current one is no longer loaded.
void FollowFirstCharacterIfUnloaded(World& world) {
    Area* current = world.GetCurrentArea();
    if (current != nullptr && current->partyDrawLimit.load() != 0) {
        return;
    }
    world.ClearSelection();
    if (current != nullptr) {
        current->hoverFound = 0;
        current->hoverObjectId = NoObjectId;
        current->hoverTicks = 0;
        current->Deactivate();
    }
    const ObjectReadAccess first(world.GetCharacterInSlot(0));
    if (first.Ok() && first.Object()->area != nullptr) {
        world.SetCurrentArea(first.Object()->area->slot);
        if (Area* now = world.GetCurrentArea(); now != nullptr) {
            now->Activate();
        }
    }
}

// Sets a sequence the way the creature accepts it.
void SetSequence(Creature& creature, std::int16_t sequence) {
    std::uint8_t code = static_cast<std::uint8_t>(std::clamp<std::int16_t>(sequence, 0, 255));
    creature.AdjustSequenceCode(&code);
    creature.SetAnimationSequence(code);
}

// Lengthens the walk by one step to the cell beside its end, so that it ends
// where the owner's creature stands.
void EndWalkOn(Creature& creature, const platform::Point& cell) {
    const auto count = static_cast<std::size_t>(creature.pathLength);
    auto cells = std::make_unique<std::uint32_t[]>(count + 1);
    std::copy(creature.path.get(), creature.path.get() + count, cells.get());
    cells[count] = PackPathCell(cell);
    const std::int16_t step = creature.moveStep;
    creature.TakePath(std::move(cells), static_cast<std::int16_t>(count + 1));
    creature.moveStep = step;
    creature.moveTarget = CellCentre(cell);
}

// Puts the walk at a step of its path (the last cell at most).
void SetPathStep(Creature& creature, std::int16_t step) {
    if (creature.path == nullptr || creature.pathLength <= 0) {
        return;
    }
    creature.moveStep = std::clamp<std::int16_t>(step, 0, static_cast<std::int16_t>(creature.pathLength - 1));
    creature.nextWaypoint = CellCentre(UnpackPathCell(creature.path[creature.moveStep]));
}

}  // namespace

void CreatureStateMessage::Execute() {
    World* world = CurrentWorld();
    ObjectWriteAccess access(targetId);
    if (world == nullptr || !access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature ||
        IsOwnedHere(*access.Object()) || !SenderMayChange(*access.Object(), StateKindName)) {
        return;
    }
    auto& creature = *static_cast<Creature*>(access.Object());
    if (creature.GetAnimation() == nullptr) {
        ReportStateWarning("the creature has no animation: its state is skipped");
        return;
    }
    CompleteAbsentParts(creature);
    if (areaName == NoAreaWord) {
        LeaveEveryArea(creature);
    } else {
        // Companions follow the first character.
        if (std::find(world->companions.begin(), world->companions.end(), creature.id) !=
            world->companions.end()) {
            const ObjectReadAccess first(world->GetCharacterInSlot(0));
            if (first.Ok() && first.Object()->area != nullptr &&
                !first.Object()->area->name.EqualsString(areaName)) {
                areaName = std::string(first.Object()->area->name.View());
                position = first.Object()->position;
            }
        }
        Arrive(creature);
        if (creature.area != nullptr) {
            Move(creature);
        } else {
            ReportStateWarning("the creature stands in no area after its arrival");
        }
        ApplyValues(creature);
    }
    // The active screen shows the creature and its items anew.
    NotifyCharacterChanged(creature.id);
    NotifyInventoryChanged(targetId);
}

void CreatureStateMessage::CompleteAbsentParts(Creature& creature) {
    if ((presentParts & Part::AreaNamePart) == 0) {
        areaName =
            creature.area != nullptr ? std::string(creature.area->name.View()) : std::string(NoAreaWord);
    }
    if ((presentParts & Part::PositionPart) == 0) {
        position = creature.position;
    }
    if ((presentParts & Part::SequencePart) == 0) {
        sequence = creature.currentSequence;
    }
    if ((presentParts & Part::FacingPart) == 0) {
        facing = creature.facing;
    }
    if ((presentParts & Part::StateBitsPart) == 0) {
        stateBits = creature.GetActiveStats().stateFlags;
    }
    if ((presentParts & Part::PathPart) == 0) {
        moveSpeed = creature.GetAnimation()->GetMoveSpeed();
        moveTarget = creature.moveTarget;
        pathCells.reset();
        pathLength = 0;
        pathStep = 0;
        if (creature.area != nullptr && creature.path != nullptr && creature.pathLength > 0) {
            pathCells = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(creature.pathLength));
            std::copy(creature.path.get(), creature.path.get() + creature.pathLength, pathCells.get());
            pathLength = creature.pathLength;
            pathStep = creature.moveStep;
        }
    }
    if ((presentParts & Part::LifePart) == 0) {
        lifeValue = creature.hitPoints;
        statValue1 = creature.GetActiveStats().maxHitPoints;
    }
}

void CreatureStateMessage::LeaveEveryArea(Creature& creature) {
    World& world = *CurrentWorld();
    world.travelInProgress = 1;
    const std::int32_t keptRemoval = creature.removalValue;
    if (creature.characterFlag == 0) {
        creature.removalValue = 0;
    }
    // The area stays loaded: the creature's footprint leaves its search map
    // with it.
    creature.RemoveFromArea();
    if (creature.characterFlag == 0) {
        creature.removalValue = keptRemoval;
    }
    world.travelInProgress = 0;
    FollowFirstCharacterIfUnloaded(world);
}

void CreatureStateMessage::Arrive(Creature& creature) {
    World& world = *CurrentWorld();
    Area* destination = world.FindArea(areaName);
    creature.currentStats.stateFlags = stateBits;
    if ((creature.baseStateFlags & LyingStateBit) != 0 && (stateBits & LyingStateBit) == 0) {
        creature.baseStateFlags &= ~LyingStateBit;
        // Got up on its owner's peer: here too it stands among the living,
        // where sight and reach find it.
        creature.RefileForLifeState();
    }
    if (destination == creature.area || (destination == nullptr && !AreaResourceExists(areaName))) {
        return;
    }
    if (creature.area != nullptr) {
        if (world.FindCharacterSlot(creature.id) < 0 && destination == nullptr) {
            // Any other creature waits for its area to be loaded here: the
            // transfer it records falls due at the next step and waits.
            creature.TransferToArea(ResourceName(areaName), position, facing, 0, 1);
            return;
        }
        // A party character travels at once: it leaves its area and is
        // placed in the destination below (loaded first when needed).
        world.travelInProgress = 1;
        creature.RemoveFromArea();
        world.travelInProgress = 0;
        if (creature.area != nullptr) {
            return;
        }
    }
    if (destination == nullptr) {
        destination = world.LoadArea(areaName, 255, 0, 0);
        if (destination == nullptr) {
            ReportStateWarning("the creature's area can be neither found nor loaded");
            return;
        }
    }
    const platform::Point wanted = PixelToCell(position);
    CellPoint cell{wanted.x, wanted.y};
    destination->searchMap.FindFreeSpot(&cell, wanted.x, wanted.y, creature.terrainCosts.data(),
                                        creature.GetFootprintSize(), facing);
    const platform::Point point = CellCentre(cell);
    world.travelInProgress = 1;
    creature.AddToArea(destination, &point, 0, creature.ChooseListKind());
    creature.areaName = destination->name;
    creature.inTransit = false;
    world.travelInProgress = 0;
}

void CreatureStateMessage::Move(Creature& creature) {
    const bool creatureWalks = IsWalking(creature.currentSequence);
    const bool messageWalks = IsWalking(sequence);
    const bool hasPosition = (presentParts & Part::PositionPart) != 0;
    const bool hasPath = pathCells != nullptr && pathLength > 0;
    const bool alive = lifeValue > 0;
    const platform::Point cell = creature.GetCell();
    const platform::Point stateCell = PixelToCell(position);
    // A standing owner's place is final: where the copy stands or ends its
    // walk, every peer's copy stands on the owner's cell (a cell apart stays
    // apart for good otherwise: nothing more is sent while it stands). A
    // search of the copy's own that is still out belongs to a walk the owner
    // has ended.
    if (!creatureWalks && !messageWalks) {
        SetSequence(creature, sequence);
        if (alive && hasPosition) {
            creature.CancelPathRequest();
            if (cell != stateCell) {
                creature.SetPosition(position.x, position.y, 0, 0, 0);
            }
        }
        creature.SetDirection(facing);
    } else if (creatureWalks && !messageWalks) {
        const std::int32_t endDistance = GridDistance(CreatureEndCell(creature), stateCell);
        if (alive && endDistance >= 2) {
            // The owner's creature stopped far from where the copy walks to:
            // the copy stops too, so that it does not walk on in a standing pose.
            creature.StopMoving();
            SetSequence(creature, sequence);
            if (hasPosition) {
                creature.SetPosition(position.x, position.y, 0, 0, 0);
            }
            creature.SetDirection(facing);
        } else if (alive && hasPosition) {
            creature.CancelPathRequest();
            if (endDistance == 1 && creature.path != nullptr && creature.pathLength > 0) {
                EndWalkOn(creature, stateCell);
            } else if (endDistance == 1) {
                creature.SetPosition(position.x, position.y, 1, 0, 0);
                SetSequence(creature, sequence);
                creature.SetDirection(facing);
            }
        }
    } else {
        const platform::Point startCell = hasPath ? UnpackPathCell(pathCells[0]) : stateCell;
        const platform::Point endCell =
            hasPath ? UnpackPathCell(pathCells[pathLength - 1]) : PixelToCell(moveTarget);
        const platform::Point ownEnd = creatureWalks ? CreatureEndCell(creature) : cell;
        if (GridDistance(ownEnd, endCell) >= 2 && alive && hasPath) {
            bool placed = false;
            if (hasPosition && (creatureWalks || GridDistance(cell, startCell) >= 2 ||
                                GridDistance(endCell, startCell) <= 2)) {
                creature.SetPosition(position.x, position.y, 0, 0, 0);
                placed = true;
            }
            SetSequence(creature, sequence);
            // The owner's path replaces whatever the copy was still searching.
            creature.CancelPathRequest();
            const std::int16_t count = pathLength;
            creature.TakePath(std::move(pathCells), count);
            pathLength = 0;
            creature.StartWalking();
            if (creatureWalks || placed || pathStep >= count) {
                SetPathStep(creature, pathStep);
            }
        }
    }
    CreatureAnimation* animation = creature.GetAnimation();
    if (animation->GetMoveSpeed() != moveSpeed && creature.path != nullptr) {
        animation->SetMoveSpeed(moveSpeed);
    }
}

void CreatureStateMessage::ApplyValues(Creature& creature) {
    creature.hitPoints = lifeValue;
    creature.currentStats.maxHitPoints = statValue1;
    if ((presentParts & Part::StatValuesPart) != 0) {
        CreatureDerivedStats& current = creature.currentStats;
        current.stat2 = statValues[0];
        current.stat3 = statValues[1];
        current.stat4 = statValues[2];
        current.stat5 = statValues[3];
        current.stat6 = statValues[4];
    }
    if ((presentParts & Part::ExtraPart) != 0) {
        creature.extraValue = extraValue;
        creature.secondValue = extraByte;
        CreatureDerivedStats& active = creature.GetActiveStats();
        active.stat135 = statBytes[0];
        active.stat136 = statBytes[1];
        active.stat137 = statBytes[2];
    }
    if ((presentParts & Part::AllegiancePart) != 0) {
        ObjectSpecifier identity = *creature.GetIdentity();
        identity.allegiance = allegiance;
        creature.SetIdentity(identity, 0, 0);
        creature.baseIdentity.allegiance = baseAllegiance;
        creature.flagValue = flagByte;
    }
    if ((presentParts & Part::ValueListPart) != 0 && creature.valueList != listValues) {
        creature.valueList = listValues;
    }
}

}  // namespace wf
