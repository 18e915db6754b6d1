// The view, mouse and wait actions: a sound at the view's centre, view
// moves (through the view-move message) and scrolls, scripted clicks that
// reach the area through the game screen's pointer queue, and waits counted
// down in the current action.
//
// Threads: tick thread, on the peer that owns the actor. The view's own
// lock guards every move of the view (AreaView::SetViewPosition).
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/view_scroll.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/name_check.h"
#include "engine/sound.h"
#include "messages/creature_travel_messages.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The channel of a sound played at the view's centre.
constexpr std::int32_t ViewCentreSoundChannel = 2;
// A creature whose active state bits carry SlowWaitBit counts its waits down
// only on the application ticks that match its id under WaitStaggerMask;
// one with FastWaitBit (and not SlowWaitBit) counts them down twice as fast.
// A creature steps on every second tick, those that match its id under one
// bit: the mask of two bits makes every second of its steps count, so that
// a slowed wait lasts twice as long. The mask assumes the creature's update
// mask of 1 (a step every second tick); a creature stepped on other ticks
// would need another mask.
constexpr std::uint32_t SlowWaitBit = 0x8000;
constexpr std::uint32_t FastWaitBit = 0x10000;
constexpr std::uint8_t WaitStaggerMask = 3;

std::int32_t Wrapped(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

platform::Point HalfViewport(const platform::Rect& viewport) {
    return {(viewport.right - viewport.left) >> 1, (viewport.bottom - viewport.top) >> 1};
}

// The viewport of the actor's area (the current area's when the actor
// stands in none) and the view position of the current area.
struct ViewFacts {
    Area* current = nullptr;
    platform::Point half;
    platform::Point viewPosition;
};

ViewFacts GetViewFacts(const ScriptableObject& actor) {
    ViewFacts facts;
    World* world = GetScriptWorld();
    facts.current = world != nullptr ? world->GetCurrentArea() : nullptr;
    Area* viewportArea = actor.area != nullptr ? actor.area : facts.current;
    if (viewportArea != nullptr) {
        facts.half = HalfViewport(viewportArea->GetView().viewport);
    }
    if (facts.current != nullptr) {
        facts.viewPosition = facts.current->GetView().GetViewPoint();
    }
    return facts;
}

platform::Point Offset(const platform::Point& point, const platform::Point& by, std::int32_t sign) {
    return {Wrapped(std::int64_t{point.x} + sign * std::int64_t{by.x}),
            Wrapped(std::int64_t{point.y} + sign * std::int64_t{by.y})};
}

// Gives the game screen's mouse operations the screen point in turn;
// Failed without a game screen.
using ButtonOperation = void (GameScreen::*)(std::int32_t, std::int32_t);
ActionStatus GiveClicks(std::initializer_list<ButtonOperation> sequence, std::int32_t screenX,
                        std::int32_t screenY) {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen == nullptr) {
        return ActionStatus::Failed;
    }
    for (const ButtonOperation operation : sequence) {
        (screen->*operation)(screenX, screenY);
    }
    return ActionStatus::Done;
}

enum class ClickSequence : std::uint8_t { Left, Right, LeftDouble, RightDouble };

ActionStatus SendClicks(ScriptableObject& actor, ClickSequence sequence, const platform::Point& screen) {
    switch (sequence) {
        case ClickSequence::Left:
            return actor.SendLeftClick(screen.x, screen.y);
        case ClickSequence::Right:
            return actor.SendRightClick(screen.x, screen.y);
        case ClickSequence::LeftDouble:
            return actor.SendLeftDoubleClick(screen.x, screen.y);
        case ClickSequence::RightDouble:
            return actor.SendRightDoubleClick(screen.x, screen.y);
    }
    return ActionStatus::Failed;
}

// The click family: scroll toward the point, then (once the scroll is done)
// click there; with a target, the target becomes the object under the
// pointer first.
ActionStatus ScrollThenClick(ScriptableObject& actor, const platform::Point& point, ClickSequence sequence,
                             const AreaObject* target) {
    const ActionStatus scrolled =
        actor.ScrollViewTowards(point.x, point.y, static_cast<std::uint16_t>(actor.currentAction.firstInt));
    if (scrolled != ActionStatus::Done) {
        return scrolled;
    }
    if (target != nullptr) {
        actor.area->hoverObjectId.store(target->id);
        actor.area->hoverCreatureValue = NoObjectId;
    }
    return SendClicks(actor, sequence, actor.area->GetView().WorldToScreen(point.x, point.y));
}

ActionStatus ClickOnObject(ScriptableObject& actor, AreaObject* target, ClickSequence sequence) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    return ScrollThenClick(actor, target->position, sequence, target);
}

// One tick of a wait: the count in firstInt goes down by what the actor's
// speed state says; Interruptible while some of it is left.
ActionStatus CountDownWait(ScriptableObject& actor) {
    std::int32_t decrement = 1;
    if (auto* creature = dynamic_cast<Creature*>(&actor); creature != nullptr) {
        const std::uint32_t state = creature->GetActiveStats().stateFlags;
        if ((state & SlowWaitBit) != 0) {
            const std::uint32_t tick = theApp != nullptr ? theApp->tickCounter.load() : 0;
            const bool turn =
                (tick & WaitStaggerMask) == (static_cast<std::uint32_t>(actor.id) & WaitStaggerMask);
            decrement = turn ? 1 : 0;
        } else if ((state & FastWaitBit) != 0) {
            decrement = 2;
        }
    }
    std::int32_t& left = actor.currentAction.firstInt;
    left = static_cast<std::int32_t>(
        std::max<std::int64_t>(std::int64_t{left} - decrement, std::numeric_limits<std::int32_t>::min()));
    return left > 0 ? ActionStatus::Interruptible : ActionStatus::Done;
}

}  // namespace

ActionStatus ScriptableObject::PlaySoundAtViewCentre() {
    const std::string name = currentAction.firstString.substr(0, MaxResourceNameLength);
    if (!IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    const ViewFacts facts = GetViewFacts(*this);
    const platform::Point centre = Offset(facts.viewPosition, facts.half, 1);
    Sound viewSound;
    viewSound.Bind(ResourceName(name));
    if (viewSound.GetMode() != Sound::ModeUnset) {
        return ActionStatus::Failed;
    }
    // A name without a resource plays nothing and is still Done.
    viewSound.SetMode(Sound::ModeOnce);
    viewSound.SetChannel(ViewCentreSoundChannel, facts.current);
    (void)viewSound.PlayAt(centre.x, centre.y, 0, 0);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::PostViewMove(std::int32_t left, std::int32_t top, std::int32_t speed) {
    const ViewFacts facts = GetViewFacts(*this);
    const platform::Point currentCentre = Offset(facts.viewPosition, facts.half, 1);
    const platform::Point wantedCentre = Offset({left, top}, facts.half, 1);
    const ResourceName areaName = facts.current != nullptr ? facts.current->GetNameString() : ResourceName();
    SendGameMessage(std::make_unique<SetCurrentAreaMessage>(areaName, currentCentre, wantedCentre,
                                                            static_cast<std::uint8_t>(speed), id, id));
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::MoveViewToPoint() {
    const platform::Point topLeft = Offset(currentAction.point, GetViewFacts(*this).half, -1);
    return PostViewMove(topLeft.x, topLeft.y, currentAction.firstInt);
}

ActionStatus ScriptableObject::MoveViewToObject(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    const platform::Point topLeft = Offset(target->position, GetViewFacts(*this).half, -1);
    return PostViewMove(topLeft.x, topLeft.y, currentAction.firstInt);
}

ActionStatus ScriptableObject::ScrollViewTowards(std::int32_t x, std::int32_t y, std::uint16_t speed) {
    if (area == nullptr) {
        return ActionStatus::Failed;
    }
    AreaView& view = area->GetView();
    if (speed == 0) {
        view.SetViewPosition(x, y, 1);
        return ActionStatus::Done;
    }
    const platform::Point from = view.GetViewPoint();
    const ViewScrollStep step = StepViewScroll(from, {x, y}, speed);
    if (step.position == from) {
        return ActionStatus::Done;
    }
    view.SetViewPosition(step.position.x, step.position.y, 1);
    // The map's edge can hold the view short of the point: it goes no further.
    if (step.arrived || view.GetViewPoint() == from) {
        return ActionStatus::Done;
    }
    return ActionStatus::Interruptible;
}

ActionStatus ScriptableObject::ScrollViewToPoint() {
    return ScrollViewTowards(currentAction.point.x, currentAction.point.y,
                             static_cast<std::uint16_t>(currentAction.firstInt));
}

ActionStatus ScriptableObject::SendLeftClick(std::int32_t screenX, std::int32_t screenY) {
    return GiveClicks({&GameScreen::LeftButtonDown, &GameScreen::LeftButtonUp}, screenX, screenY);
}

ActionStatus ScriptableObject::SendRightClick(std::int32_t screenX, std::int32_t screenY) {
    return GiveClicks({&GameScreen::RightButtonDown, &GameScreen::RightButtonUp}, screenX, screenY);
}

ActionStatus ScriptableObject::SendLeftDoubleClick(std::int32_t screenX, std::int32_t screenY) {
    return GiveClicks({&GameScreen::LeftButtonDown, &GameScreen::LeftButtonUp, &GameScreen::LeftDoubleClick,
                       &GameScreen::LeftButtonUp},
                      screenX, screenY);
}

ActionStatus ScriptableObject::SendRightDoubleClick(std::int32_t screenX, std::int32_t screenY) {
    return GiveClicks({&GameScreen::RightButtonDown, &GameScreen::RightButtonUp,
                       &GameScreen::RightDoubleClick, &GameScreen::RightButtonUp},
                      screenX, screenY);
}

ActionStatus ScriptableObject::ClickLeftAtPoint() {
    return ScrollThenClick(*this, currentAction.point, ClickSequence::Left, nullptr);
}

ActionStatus ScriptableObject::ClickLeftOnObject(AreaObject* target) {
    return ClickOnObject(*this, target, ClickSequence::Left);
}

ActionStatus ScriptableObject::ClickRightAtPoint() {
    return ScrollThenClick(*this, currentAction.point, ClickSequence::Right, nullptr);
}

ActionStatus ScriptableObject::ClickRightOnObject(AreaObject* target) {
    return ClickOnObject(*this, target, ClickSequence::Right);
}

ActionStatus ScriptableObject::DoubleClickLeftAtPoint() {
    return ScrollThenClick(*this, currentAction.point, ClickSequence::LeftDouble, nullptr);
}

ActionStatus ScriptableObject::DoubleClickLeftOnObject(AreaObject* target) {
    return ClickOnObject(*this, target, ClickSequence::LeftDouble);
}

ActionStatus ScriptableObject::DoubleClickRightAtPoint() {
    return ScrollThenClick(*this, currentAction.point, ClickSequence::RightDouble, nullptr);
}

ActionStatus ScriptableObject::DoubleClickRightOnObject(AreaObject* target) {
    return ClickOnObject(*this, target, ClickSequence::RightDouble);
}

ActionStatus ScriptableObject::WaitSeconds() {
    if (actionTicks == 0) {
        // Seconds to ticks once, on the action's first execution (saturated).
        const std::int64_t ticks = std::int64_t{currentAction.firstInt} * TicksPerSecond;
        currentAction.firstInt = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            ticks, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    return CountDownWait(*this);
}

ActionStatus ScriptableObject::WaitTicks() {
    return CountDownWait(*this);
}

}  // namespace wf
