// The script actions that bring a new creature into the world: at a point
// the action gives (or a variable holds), near a target object, at the edge
// of what the view shows, or in the shape of a target creature.
//
// Every creature made here stands on the point of a search-map cell, is in
// the area's lists from the area's next update and is known there by its
// script name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "actions/creature_creation.h"
#include "actions/script_triggers.h"
#include "area/area.h"
#include "area/area_script_services.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "area_objects/area_object.h"
#include "area_objects/projectile.h"
#include "area_objects/visual_effect.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_file_ref.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_appearance_messages.h"
#include "messages/world_area_object_messages.h"
#include "platform/ascii_case.h"
#include "resources/variable_table.h"
#include "scriptable/inline_action_support.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

constexpr std::int16_t CreateWithEffectOpcode = 231;
constexpr std::int16_t CreateFromVariableOpcode = 246;
constexpr std::int16_t CreateOnCellOpcode = 228;
constexpr std::int16_t CreateOnCellUntestedOpcode = 323;
constexpr std::int16_t CreateNearWithEffectOpcode = 232;
constexpr std::int16_t CreateAtViewEdgeOpcode = 233;
constexpr std::int16_t CreateSeenAtViewEdgeOpcode = 238;
constexpr std::int16_t CreateCopyOpcode = 250;
constexpr std::int16_t CreateAtOffsetOpcode = 252;
constexpr std::int16_t CreateCopyAtPointOpcode = 295;

// The visual effects that announce the creatures of opcodes 231 and 232.
constexpr const char* ArrivalEffectName231 = "CRARRIVE";
constexpr const char* ArrivalEffectName232 = "CRAPPEAR";
// The second string with which the placed creation shows no visual effect.
constexpr std::string_view NoEffectName = "NONE";
// The arrival effect's opcode and how long it runs, in ticks.
constexpr std::uint16_t ArrivalEffectOpcode = 271;
constexpr std::uint32_t ArrivalTicks = 45;
// The footprint of the announcing effect's spot (opcode 232).
constexpr std::uint8_t AnnouncementFootprint = 3;
// The characters of a scoped variable name that hold the scope.
constexpr std::size_t ScopeLength = 6;
// Opcode 238 tries once every this many ticks.
constexpr std::int16_t SeenEdgeTryTicks = 20;
// The construction values of a created creature: no spawn value, it never
// expires, no settings, present at every hour.
constexpr std::uint32_t NeverExpires = 0xFFFFFFFF;
constexpr std::uint32_t EveryHour = 0x7FFFFFFF;
// The sides of the view's edge that the edge search tries.
constexpr int SideCount = 4;

constexpr platform::Point NoPoint{-1, -1};

const std::uint8_t* TerrainTable() {
    return Area::TravelCostTable;
}

CellPoint CellOf(const platform::Point& point) {
    return {point.x / SearchCellWidth, point.y / SearchCellHeight};
}

platform::Point PointOfCell(const CellPoint& cell) {
    return {cell.x * SearchCellWidth, cell.y * SearchCellHeight};
}

CellPoint NearestFreeCell(const Area& area, const CellPoint& cell, std::uint8_t footprint) {
    CellPoint found = cell;
    static_cast<void>(area.searchMap.FindFreeSpot(&found, cell.x, cell.y, TerrainTable(), footprint, -1));
    return found;
}

platform::Point LaunchPointOf(const ScriptableObject& actor) {
    platform::Point point = NoPoint;
    GetObjectLaunchPoint(actor.id, &point, 1);
    return point;
}

// The visual effect that announces a creature, here and on the peers.
void AnnounceArrival(const ScriptableObject& actor, Area& area, const char* effectName,
                     const platform::Point& point) {
    static_cast<void>(CreateVisualEffect(effectName, &area, &point, actor.id, &point, 0, 0, -1));
    SendGameMessage(std::make_unique<CreateVisualEffectMessage>(actor.id, actor.id, ResourceName(effectName),
                                                                GetAreaName(area), point, point, 0));
}

// The effect with which the new creature of opcodes 231 and 232 arrives.
void GiveArrivalEffect(Creature& creature, const CellPoint& cell) {
    World* world = GetScriptWorld();
    EffectRecord record{};
    InitEffectRecord(record, ArrivalEffectOpcode);
    std::unique_ptr<Effect> effect = CreateEffect(record, NoPoint, -1, NoPoint, -1);
    if (effect == nullptr) {
        return;
    }
    effect->SetTiming(EffectTiming::Running);
    effect->SetDuration((world != nullptr ? world->clock.GetTime() : 0) + ArrivalTicks);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param2, 1);
    effect->SetSourcePoint(cell);  // the cell itself, not its point
    effect->sourceId = creature.id;
    effect->ownerId = NoObjectId;
    creature.AddEffect(std::move(effect), TimedEffectListSelector, 1, 1);
}

std::int16_t FacingOf(const ScriptAction& action) {
    return static_cast<std::int16_t>(action.firstInt & 0xFFFF);
}

}  // namespace

Creature* BuildCreatureFromResource(std::string_view name, const platform::Point& point,
                                    std::int16_t facing) {
    ResourceManager* manager = GetActiveResourceManager();
    if (!IsCheckedResourceName(name) || manager == nullptr) {
        return nullptr;
    }
    const ResourceName resource{std::string(name)};
    if (manager->GetIndex().Exists(resource, ResourceType::Cre, 1) == 0) {
        return nullptr;
    }
    CreatureFileRef file;
    file.SetResource(resource);
    const std::uint8_t* data = file.Data();
    std::unique_ptr<Creature> made;
    if (data != nullptr) {
        made = std::make_unique<Creature>(data, file.Size(), 0, NeverExpires, 0, 0, EveryHour, point.x,
                                          point.y, facing);
    }
    file.Release();
    if (made == nullptr || !made->IsValid()) {
        return nullptr;  // never registered: deleted here
    }
    Creature* creature = made.release();  // registered: the object table owns it
    if (creature->GetAnimation() == nullptr) {
        ReportWarning(__LINE__, __FILE__, "creature animation",
                      "a created creature has no animation: removed");
        static_cast<void>(EndAreaObject(*creature));
        return nullptr;
    }
    creature->SetResourceName(resource);
    return creature;
}

void PlaceCreatureInArea(Creature& creature, Area& area, const CellPoint& cell) {
    const platform::Point point = PointOfCell(cell);
    creature.AddToArea(&area, &point, 0, creature.ChooseListKind());
    std::string scriptName = creature.GetScriptName();
    while (!scriptName.empty() && (scriptName.back() == ' ' || scriptName.back() == '\0')) {
        scriptName.pop_back();
    }
    if (scriptName.empty() || platform::EqualIgnoringCase(scriptName, ReservedScriptName)) {
        return;
    }
    VariableEntry entry;
    entry.SetName(scriptName);
    entry.value = creature.id;
    static_cast<void>(area.GetObjectNames().Set(entry));
}

ActionStatus ScriptableObject::CreateCreatureAtPoint() {
    const std::int16_t opcode = currentAction.opcode;
    std::string name = currentAction.firstString;
    platform::Point point = currentAction.point;
    if (opcode == CreateFromVariableOpcode) {
        name = currentAction.secondString;
        const std::string_view scoped = currentAction.firstString;
        const std::string_view scope = scoped.substr(0, std::min(scoped.size(), ScopeLength));
        const std::string_view variable = scoped.size() > ScopeLength ? scoped.substr(ScopeLength) : "";
        const VariableEntry* entry = FindVariable(scope, variable);
        point =
            entry != nullptr
                ? platform::Point{static_cast<std::int32_t>(static_cast<std::uint32_t>(entry->value) >> 16),
                                  entry->value & 0xFFFF}
                : platform::Point{0, 0};
    }
    Area* placeArea = area;
    if (placeArea == nullptr) {
        return ActionStatus::Failed;
    }
    if (point == NoPoint) {
        point = LaunchPointOf(*this);
    }
    if (opcode == CreateWithEffectOpcode && actionTicks == 0) {
        AnnounceArrival(*this, *placeArea, ArrivalEffectName231, point);
    }
    Creature* creature = BuildCreatureFromResource(name, point, FacingOf(currentAction));
    if (creature == nullptr) {
        return ActionStatus::Failed;
    }
    ObjectWriteAccess access(creature->id);
    const CellPoint asked = CellOf(point);
    const std::uint8_t footprint = creature->GetFootprintSize();
    CellPoint cell = asked;
    if (opcode == CreateOnCellOpcode) {
        // The own cell is kept only where the creature may stand: neither a
        // blocker nor impassable ground (a wall) under its footprint.
        std::int16_t terrain = 0;
        if (placeArea->searchMap.CellCostForSize(asked, TerrainTable(), footprint, &terrain, 1) ==
            Impassable) {
            cell = NearestFreeCell(*placeArea, asked, footprint);
        }
    } else if (opcode != CreateOnCellUntestedOpcode) {
        cell = NearestFreeCell(*placeArea, asked, footprint);
    }
    if (opcode == CreateWithEffectOpcode) {
        GiveArrivalEffect(*creature, cell);
    }
    PlaceCreatureInArea(*creature, *placeArea, cell);
    return ActionStatus::Done;
}

namespace {

// The edge search's answer: a spot found, none found, or a failure.
enum class EdgeSearch : std::uint8_t { Found, NoSpot, Failed };

// The footprint of the action's creature: int parameter 2 when the script
// or an earlier run set it, else measured on a probe creature that then
// goes by the deletion rule (and kept in int parameter 2).
bool MeasureFootprint(ScriptAction& action, const std::string& name, const platform::Point& point,
                      std::uint8_t& footprint) {
    if (action.secondInt != 0) {
        footprint = static_cast<std::uint8_t>(action.secondInt & 0xFF);
        return true;
    }
    Creature* probe = BuildCreatureFromResource(name, point, FacingOf(action));
    if (probe == nullptr) {
        return false;
    }
    footprint = probe->GetFootprintSize();
    static_cast<void>(EndAreaObject(*probe));
    action.secondInt = footprint;
    return true;
}

platform::Point ClampInsideMap(const Area& area, platform::Point point) {
    point.x = std::clamp(point.x, 0, std::max(area.view.worldWidth - 1, 0));
    point.y = std::clamp(point.y, 0, std::max(area.view.worldHeight - 1, 0));
    return point;
}

// Whether the party sees the spot now and a creature of the footprint may
// stand there.
bool IsSeenAndPassable(const Area& area, const platform::Point& point, std::uint8_t footprint) {
    const std::uint16_t word =
        area.visibilityMap.GetCellWord(point.x / VisibilityMap::CellSize, point.y / VisibilityMap::CellSize);
    if ((word & VisibilityMap::VisibleMask) == 0) {
        return false;
    }
    std::int16_t terrain = 0;
    return area.searchMap.CellCostForSize(CellOf(point), TerrainTable(), footprint, &terrain, 1) !=
           Impassable;
}

// Looks for a spot on the edge of the view: at a random offset along the
// edge, the four sides from a random one on. A spot passes for 238 when the
// party sees it on passable ground, for 233 when a walker could go straight
// from it to `point`.
EdgeSearch SearchViewEdge(ScriptableObject& actor, Area& area, const std::string& name,
                          platform::Point& point) {
    std::uint8_t footprint = 0;
    if (!MeasureFootprint(actor.currentAction, name, point, footprint)) {
        return EdgeSearch::Failed;
    }
    const platform::Rect view = GetVisibleAreaRect(area);
    if (!view.Contains(point)) {
        return EdgeSearch::NoSpot;
    }
    const std::int32_t width = view.right - view.left;
    const std::int32_t height = view.bottom - view.top;
    const std::int32_t longest = std::max(width, height);
    const std::int32_t offset = Random() * longest / 32768;
    const std::int32_t firstSide = Random() * SideCount / 32768;
    const bool seenOnly = actor.currentAction.opcode == CreateSeenAtViewEdgeOpcode;
    for (int step = 0; step < SideCount; ++step) {
        const int side = (firstSide + step) % SideCount;
        const std::int32_t along = side < 2 ? width : height;
        if (offset >= along) {
            continue;  // this side is too short for the offset
        }
        const std::array<platform::Point, SideCount> candidates = {
            platform::Point{view.left + offset, view.top},
            platform::Point{view.left + offset, view.top + height},
            platform::Point{view.left, view.top + offset},
            platform::Point{view.left + width, view.top + offset}};
        const platform::Point candidate = ClampInsideMap(area, candidates[static_cast<std::size_t>(side)]);
        const bool passes = seenOnly
                                ? IsSeenAndPassable(area, candidate, footprint)
                                : area.CheckLineOfTravel(candidate, point, actor.GetLineOfSightTable().data(),
                                                         footprint, 0) != 0;
        if (passes) {
            point = candidate;
            return EdgeSearch::Found;
        }
    }
    return EdgeSearch::NoSpot;
}

// The new creature takes on the target creature's look: its animation with
// the target's colours and facing (its own colours stay) and its name.
void CopyAppearance(Creature& creature, const Creature& model) {
    creature.BeginAppearanceChange(1);
    const std::uint16_t animationId =
        model.GetAnimation() != nullptr ? model.GetAnimation()->GetAnimationId() : model.record.animationId;
    creature.record.animationId = animationId;
    std::unique_ptr<CreatureAnimation> animation =
        CreateCreatureAnimation(animationId, model.record.colours, model.animationVariant);
    if (animation != nullptr) {
        creature.animation = std::move(animation);
        static_cast<void>(creature.animation->SetSequence(creature.currentSequence, model.facing));
    }
    creature.displayName = model.GetName();
    creature.EndAppearanceChange(1);
}

}  // namespace

ActionStatus ScriptableObject::CreateCreaturePlaced(AreaObject* target) {
    const std::int16_t opcode = currentAction.opcode;
    // The action's step count stops at its top; from there the object's own
    // step counter keeps the rhythm of the tries.
    const std::uint32_t steps =
        actionTicks < MaxActionTicks ? static_cast<std::uint32_t>(actionTicks) : tickCounter;
    if (opcode == CreateSeenAtViewEdgeOpcode && steps % static_cast<std::uint32_t>(SeenEdgeTryTicks) != 0) {
        return ActionStatus::Running;
    }
    const bool copies = opcode == CreateCopyOpcode || opcode == CreateCopyAtPointOpcode;
    Area* placeArea = nullptr;
    platform::Point point = NoPoint;
    if (target != nullptr) {
        point = target->position;
        placeArea = target->area;
    } else if (opcode == CreateSeenAtViewEdgeOpcode) {
        World* world = GetScriptWorld();
        placeArea = world != nullptr ? world->GetCurrentArea() : nullptr;
        if (placeArea != nullptr) {
            const platform::Rect view = GetVisibleAreaRect(*placeArea);
            point = {view.left + (view.right - view.left) / 2, view.top + (view.bottom - view.top) / 2};
        }
    } else {
        return ActionStatus::Failed;
    }
    if (point == NoPoint) {
        point = LaunchPointOf(*this);
    }
    if (opcode == CreateAtOffsetOpcode) {
        point = {point.x + currentAction.point.x, point.y + currentAction.point.y};
    } else if (opcode == CreateCopyAtPointOpcode) {
        point = currentAction.point;
    }
    if (placeArea == nullptr) {
        return ActionStatus::Failed;
    }
    const std::string name = currentAction.firstString;
    if (opcode == CreateAtViewEdgeOpcode || opcode == CreateSeenAtViewEdgeOpcode) {
        const EdgeSearch search = SearchViewEdge(*this, *placeArea, name, point);
        if (search == EdgeSearch::Failed) {
            return ActionStatus::Failed;
        }
        if (search == EdgeSearch::NoSpot && opcode == CreateSeenAtViewEdgeOpcode) {
            return ActionStatus::Interruptible;
        }
    }
    if (opcode == CreateNearWithEffectOpcode && actionTicks == 0 && area != nullptr) {
        const CellPoint spot = NearestFreeCell(*placeArea, CellOf(point), AnnouncementFootprint);
        AnnounceArrival(*this, *area, ArrivalEffectName232, PointOfCell(spot));
    }
    Creature* creature = BuildCreatureFromResource(name, point, FacingOf(currentAction));
    if (creature == nullptr) {
        return ActionStatus::Failed;
    }
    ObjectWriteAccess access(creature->id);
    const Creature* model = copies ? inline_actions::AsCreature(target) : nullptr;
    if (model != nullptr) {
        CopyAppearance(*creature, *model);
    }
    const CellPoint cell = NearestFreeCell(*placeArea, CellOf(point), creature->GetFootprintSize());
    if (opcode == CreateNearWithEffectOpcode) {
        GiveArrivalEffect(*creature, cell);
    }
    PlaceCreatureInArea(*creature, *placeArea, cell);
    if (model != nullptr && theApp != nullptr && theApp->isMultiplayer.load() == 1) {
        SendGameMessage(std::make_unique<CreatureAnimationMessage>(creature->record.animationId, creature->id,
                                                                   creature->id));
        std::array<std::uint8_t, 7> colours{};
        std::memcpy(colours.data(), model->record.colours, colours.size());
        SendGameMessage(std::make_unique<SetCreatureColorsMessage>(colours, 1, creature->id, creature->id));
    }
    const std::string& effectName = currentAction.secondString;
    if (!effectName.empty() && !platform::EqualIgnoringCase(effectName, NoEffectName) &&
        IsCheckedResourceName(effectName)) {
        const platform::Point at = PointOfCell(cell);
        static_cast<void>(CreateVisualEffect(effectName, placeArea, &at, NoObjectId, &NoPoint, 0, 0, -1));
    }
    return ActionStatus::Done;
}

}  // namespace wf
