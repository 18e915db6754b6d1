#pragma once
// A test world for the script actions: reports caught, the messages the
// actions post recorded with the fields the tests compare, a game screen,
// areas in world slots with a view, and objects standing in them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/world.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_queue.h"
#include "messages/party_world_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/world_area_object_messages.h"
#include "screens/game_screen.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {

// What the tests read of a posted message: its kind, ids and the fields of
// the kinds the actions post.
struct PostedMessage {
    std::uint8_t kind = 0;
    std::int32_t targetId = NoObjectId;
    std::int32_t sourceId = NoObjectId;
    std::string scope;
    std::string name;
    std::int32_t value = 0;
    std::int32_t secondValue = 0;
    std::string text;
    platform::Point first;
    platform::Point second;
    std::int16_t triggerId = 0;
    std::size_t actionCount = 0;
};

class PostedMessageLog : public MessageSendObserver {
public:
    explicit PostedMessageLog(MessageQueue& queue) : queue_(queue) {
        previous_ = queue_.SetSendObserver(this);
    }
    ~PostedMessageLog() override { queue_.SetSendObserver(previous_); }
    PostedMessageLog(const PostedMessageLog&) = delete;
    PostedMessageLog& operator=(const PostedMessageLog&) = delete;

    void OnSend(const GameMessage& message, bool) override {
        PostedMessage posted;
        posted.kind = message.MinorType();
        posted.targetId = message.targetId;
        posted.sourceId = message.sourceId;
        if (const auto* set = dynamic_cast<const SetVariableMessage*>(&message)) {
            posted.scope = set->scope;
            posted.name = set->variableName;
            posted.value = set->value;
            posted.secondValue = set->mode;
        } else if (const auto* entry = dynamic_cast<const SetVariableEntryMessage*>(&message)) {
            posted.scope = entry->scope;
            posted.name = entry->entry.GetName();
            posted.value = entry->entry.value;
            posted.secondValue = entry->entry.value2;
            posted.text = entry->entry.GetText();
        } else if (const auto* money = dynamic_cast<const AddPartyMoneyMessage*>(&message)) {
            posted.value = money->amount;
            posted.secondValue = money->mode;
        } else if (const auto* view = dynamic_cast<const SetCurrentAreaMessage*>(&message)) {
            posted.name = std::string(view->areaName.View());
            posted.first = view->viewCentre;
            posted.second = view->scrollTarget;
            posted.value = view->scrollSpeed;
        } else if (const auto* trigger = dynamic_cast<const SendTriggerMessage*>(&message)) {
            posted.triggerId = trigger->trigger.id;
            posted.value = trigger->trigger.param;
        } else if (const auto* queued = dynamic_cast<const QueueActionsMessage*>(&message)) {
            posted.actionCount = queued->response.GetActionCount();
            posted.value = queued->skipIfSame;
            posted.secondValue = queued->clearFirst;
        } else if (const auto* suspend = dynamic_cast<const SuspendScriptsMessage*>(&message)) {
            posted.value = suspend->value;
        } else if (const auto* added = dynamic_cast<const AddEffectMessage*>(&message);
                   added != nullptr && added->effect != nullptr) {
            posted.value =
                static_cast<std::int32_t>(added->effect->body.Read<std::uint32_t>(EffectBodyField::Param1));
        }
        sent.push_back(posted);
    }
    std::vector<PostedMessage> OfKind(std::uint8_t kind) const {
        std::vector<PostedMessage> found;
        for (const PostedMessage& one : sent) {
            if (one.kind == kind) {
                found.push_back(one);
            }
        }
        return found;
    }
    void Clear() { sent.clear(); }

    std::vector<PostedMessage> sent;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

// The viewport of the test areas (512 x 384 screen pixels from (64, 6)).
inline constexpr platform::Rect TestViewport{64, 6, 576, 390};

class ActionTest : public ::testing::Test {
protected:
    ActionTest() {
        application.App().gameScreen = std::make_unique<GameScreen>(&application.App(), 16);
        application.App().gameScreen->SetViewport(TestViewport);
        // An ordinary moment of the game: not the one at which every
        // object's evaluation posts its periodic message.
        GetWorld().clock.time = OrdinaryGameTime;
    }
    static constexpr std::uint32_t OrdinaryGameTime = 4;

    World& GetWorld() { return application.GetWorld(); }
    GameScreen& Screen() { return *application.App().gameScreen; }

    // A loaded area of that name and size in pixels in the world's slot.
    Area& MakeArea(std::uint8_t slot, std::string_view name, std::int32_t width = 4000,
                   std::int32_t height = 3000) {
        World& world = GetWorld();
        world.areas[slot] = std::make_unique<Area>(slot);
        Area& area = *world.areas[slot];
        area.world = &world;
        area.name = ResourceName(std::string(name));
        area.view.worldWidth = width;
        area.view.worldHeight = height;
        area.view.SetViewport(&TestViewport);
        area.isLoaded.store(1);
        return area;
    }

    // A registered object standing at the point of the area (not yet in its
    // lists: the upkeep of a running area would list it).
    template <typename Object>
    Object* Place(Area* area, platform::Point point = {100, 100}) {
        Object* object = Register(GetWorld(), std::make_unique<Object>());
        if (object != nullptr) {
            object->area = area;
            object->position = point;
        }
        return object;
    }

    // The action given to the actor as the game gives one: what the actor
    // was doing ends, the action joins its queue, and the actor's area
    // steps, tick by tick, until the actor has taken the action's first
    // step. The status of that step (Failed, and a test failure, when the
    // actor took none). The actor is listed in its area first, as the
    // upkeep lists an object placed there.
    ActionStatus Run(ScriptableObject& actor, const ScriptAction& action) {
        Area* steppedArea = ListActor(actor);
        if (actor.currentAction.opcode != NoActionOpcode || !actor.actionQueue.empty()) {
            actor.ClearQueue(0);
            actor.SetCurrentAction(ScriptAction::Default);
        }
        actor.AddActionBack(action);
        return StepActor(actor, steppedArea, action.opcode);
    }
    // The action as the actor's current one at a later step than its first
    // (its step count past 0), taken in the area's update.
    ActionStatus RunLaterStep(ScriptableObject& actor, const ScriptAction& action) {
        Area* steppedArea = ListActor(actor);
        actor.ClearQueue(0);
        actor.SetCurrentAction(action);
        actor.actionTicks = 1;
        return StepActor(actor, steppedArea, action.opcode);
    }
    // The actor's next step of its current action, in its area's update.
    ActionStatus RunAgain(ScriptableObject& actor) {
        const std::int16_t opcode = actor.currentAction.opcode;
        EXPECT_NE(opcode, NoActionOpcode) << "the actor's action is over";
        return StepActor(actor, ListActor(actor), opcode);
    }

    // The action as the last step of Run or RunAgain left it (an action that
    // ended is no longer the actor's current one).
    const ScriptAction& LastStepAction() const { return lastStepAction_; }
    // A region that runs a script, as a region that acts does: the area
    // steps a travel or info region only then.
    PolygonRegion* PlaceRegion(Area* area, platform::Point point = {100, 100}) {
        PolygonRegion* region = Place<PolygonRegion>(area, point);
        if (region != nullptr) {
            region->scriptResourceName = ResourceName("RGNSCRPT");
        }
        return region;
    }

    ReportCatcher reports;
    TestApplication application;
    PostedMessageLog posted{application.App().messageQueue};

private:
    // Ticks of the area within which a listed object takes its step
    // (objects step on every second tick, by their id).
    static constexpr int StepTicks = 4;

    // The area the actor stands listed in (it is listed in its own area's
    // sorted list when it is in none yet); an actor whose area was taken
    // from it stays in the list of the area it stood in, as an object in
    // the middle of leaving does.
    Area* ListActor(ScriptableObject& actor) {
        if (actor.area != nullptr && actor.GetListPosition().IsNone()) {
            actor.SetListPosition(actor.area->objects[SortedListKind].PushBack(actor.id));
            listedIn_[actor.id] = actor.area;
        }
        if (actor.area != nullptr) {
            return actor.area;
        }
        const auto found = listedIn_.find(actor.id);
        return found != listedIn_.end() ? found->second : nullptr;
    }
    ActionStatus StepActor(ScriptableObject& actor, Area* steppedArea, std::int16_t opcode) {
        if (steppedArea == nullptr) {
            ADD_FAILURE() << "the actor stands in no area that steps it";
            return ActionStatus::Failed;
        }
        GetWorld().clock.running = 1;
        const std::optional<ActionStepRecorder::Step> step =
            StepUntilActionStep(actor, *steppedArea, opcode, StepTicks);
        lastStepAction_ = step.has_value() ? step->action : ScriptAction();
        return step.has_value() ? step->status : ActionStatus::Failed;
    }

    ScriptAction lastStepAction_;

    std::map<std::int32_t, Area*> listedIn_;
};

// An action of the opcode with its first string, second string and first int.
inline ScriptAction TextAction(std::int16_t opcode, std::string_view first, std::string_view second = {},
                               std::int32_t firstInt = 0) {
    ScriptAction action = ActionOf(opcode, firstInt);
    action.firstString = std::string(first);
    action.secondString = std::string(second);
    return action;
}

inline ScriptAction PointAction(std::int16_t opcode, platform::Point point, std::int32_t firstInt = 0) {
    ScriptAction action = ActionOf(opcode, firstInt);
    action.point = point;
    return action;
}

inline ScriptAction TargetAction(std::int16_t opcode, std::int32_t targetId, std::int32_t firstInt = 0) {
    ScriptAction action = ActionOf(opcode, firstInt);
    action.firstObject.objectId = targetId;
    return action;
}

}  // namespace wf::test
