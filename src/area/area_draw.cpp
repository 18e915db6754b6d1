// One frame of the current area, drawn on the main thread while the tick
// thread updates the same area: the tile view, the objects of the three
// lists, the drag feedback, the party drawn again above everything, and a
// colour fade over the view. Also the end of the activation hold, which the
// drawing only requests: the tick thread resumes the clock.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "area/area.h"
#include "area/door_tiles.h"
#include "area/tile_cache.h"
#include "area/tile_layer.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

constexpr std::int32_t DragFeedbackColour = 0x00FF00;
constexpr std::int32_t FullyCovered = 0;
// A rectangle that spans no more than this on both axes is a click.
constexpr std::int32_t SmallDragPixels = 8;
// The first few asks for a busy object only yield; later ones sleep.
constexpr int YieldingRetries = 3;

World* OwnerWorld(const Area& area) {
    if (area.world != nullptr) {
        return area.world;
    }
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// The drawing's read of an object. The tick thread may hold an object for
// writing while it waits for drawLock (a fade, an unload from a message):
// the drawing asks again a bounded number of times and then skips the
// object for this frame. Once one object was skipped, later busy objects of
// the frame get one ask only, so a frame never waits long.
class FrameReader {
public:
    explicit FrameReader(ObjectTable* table) : table_(table) {}

    // The object held for reading, or null (skipped); release with Release.
    AreaObject* Get(std::int32_t id, bool retryReadersBusy) {
        if (table_ == nullptr || id == NoObjectId) {
            return nullptr;
        }
        const int limit = budgetSpent_ ? 1 : Area::DrawReadRetryLimit;
        for (int attempt = 0; attempt < limit; ++attempt) {
            AreaObject* object = nullptr;
            const ObjectTableResult result =
                table_->GetForRead(id, ThreadClass::Draw, &object, platform::WaitForever);
            if (result == ObjectTableResult::Ok) {
                return object;
            }
            const bool busy = result == ObjectTableResult::WriterBusy ||
                              (retryReadersBusy && result == ObjectTableResult::ReadersBusy);
            if (!busy) {
                return nullptr;
            }
            if (attempt < YieldingRetries) {
                std::this_thread::yield();
            } else {
                platform::SleepMilliseconds(Area::DrawReadRetryPauseMs);
            }
        }
        budgetSpent_ = true;
        ++skipped_;
        return nullptr;
    }
    void Release(std::int32_t id) { (void)table_->ReleaseRead(id, ThreadClass::Draw, platform::WaitForever); }
    std::uint32_t Skipped() const { return skipped_; }

private:
    ObjectTable* table_;
    bool budgetSpent_ = false;
    std::uint32_t skipped_ = 0;
};

// Draws the objects of one list in list order; answers how many nodes the
// walk met.
std::size_t DrawList(Area& area, const ObjectIdList& list, FrameReader& reader, VideoSurface& surface,
                     std::int32_t drawArgument) {
    std::size_t walked = 0;
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        ++walked;
        const std::int32_t id = list.IdAt(node);
        if (AreaObject* object = reader.Get(id, false)) {
            object->Draw(&area, &surface, drawArgument);
            reader.Release(id);
        }
    }
    return walked;
}

// The door tiles and the three lists, under objectListLock (the doors' tile
// records and the lists change only under it).
void DrawObjectLists(Area& area, FrameReader& reader, VideoSurface& surface, std::int32_t drawArgument) {
    platform::ScopedLock listLock(area.objectListLock, platform::WaitForever);
    const auto start = std::chrono::steady_clock::now();
    for (const std::uint8_t kind : {GroundListKind, SortedListKind, OverlayListKind}) {
        const ObjectIdList& list = area.objects[kind];
        const std::size_t walked = DrawList(area, list, reader, surface, drawArgument);
        if (kind == SortedListKind && walked != list.Count()) {
            ReportAssertion(__LINE__, __FILE__, "walked == objects[0].Count()",
                            "the sorted list's links and count disagree");
        }
    }
    const auto held = std::chrono::steady_clock::now() - start;
    area.lastListHoldNanoseconds.store(std::chrono::duration_cast<std::chrono::nanoseconds>(held).count());
}

void ApplyDoorTiles(Area& area) {
    platform::ScopedLock listLock(area.objectListLock, platform::WaitForever);
    for (DoorTiles* tiles : area.tileObjects) {
        if (tiles != nullptr) {
            tiles->Apply(area.GetView());
        }
    }
}

// A running drag: the selection rectangle (mode 0) or the formation's
// circle (mode 3), once it is more than a click.
void DrawDragFeedback(Area& area, const World* world) {
    const std::int32_t x0 = area.dragRectangle[0];
    const std::int32_t y0 = area.dragRectangle[1];
    std::int32_t x1 = area.dragRectangle[2];
    std::int32_t y1 = area.dragRectangle[3];
    const bool none = x0 == -1 && y0 == -1 && x1 == -1 && y1 == -1;
    if (world == nullptr || none ||
        (std::abs(x1 - x0) <= SmallDragPixels && std::abs(y1 - y0) <= SmallDragPixels)) {
        return;
    }
    AreaView& view = area.GetView();
    if (world->clickMode == 0) {
        const std::int32_t width = view.viewport.right - view.viewport.left;
        const std::int32_t height = view.viewport.bottom - view.viewport.top;
        const platform::Point at = view.GetViewPoint();
        x1 = at.x + std::clamp(x1 - at.x, 0, std::max(width - 1, 0));
        y1 = at.y + std::clamp(y1 - at.y, 0, std::max(height - 1, 0));
        const platform::Rect drag{x0, y0, x1, y1};
        view.DrawRectangle(&drag, DragFeedbackColour, 1);
    } else if (world->clickMode == 3) {
        const std::int32_t length = FormationDragLength({x0, y0, x1, y1});
        const platform::Point centre = area.formationDragStart.load();
        const platform::Point radii{length, (3 * length) >> 2};
        view.DrawEllipse(&centre, &radii, DragFeedbackColour);
    }
}

// Each party member once more, above every object.
void DrawPartyPass(Area& area, const World* world, FrameReader& reader, VideoSurface& surface,
                   std::int32_t drawArgument) {
    if (world == nullptr) {
        return;
    }
    const std::uint8_t limit = area.partyDrawLimit.load();
    for (std::uint32_t slot = 0; slot < limit; ++slot) {
        const std::int32_t id = slot < world->partySize.load() && slot < world->partyOrder.size()
                                    ? world->partyOrder[slot].load()
                                    : NoObjectId;
        AreaObject* object = reader.Get(id, true);
        if (object == nullptr) {
            continue;
        }
        if (object->GetObjectType() == ObjectTypeCode::Creature) {
            static_cast<Creature*>(object)->DrawPartyLayer(&area, surface, drawArgument);
        }
        reader.Release(id);
    }
}

// The hold ends with the first frame; the clock itself is resumed on the
// tick thread (ServiceClockResumeRequest), never here.
void EndActivationHold(Area& area) {
    if (area.activationHold.exchange(0) > 0) {
        area.clockResumeRequested.store(true);
    }
}

}  // namespace

void Area::Draw(VideoSurface& surface, std::int32_t drawArgument) {
    if (isLoaded.load() == 0) {
        return;
    }
    platform::ScopedLock frameLock(drawLock, platform::WaitForever);
    // An unload (from a message's execute) may have come before the lock.
    if (isLoaded.load() == 0) {
        return;
    }
    if (activationHold.load() > 0 && view.tileCache != nullptr) {
        view.tileCache->Reset();
    }
    // Frames that the fade covers completely draw nothing else.
    if (fadeCount > 0 && fadeCount >= fadeTotal) {
        --fadeCount;
        view.FillViewport(&surface, drawArgument, fadeColour, FullyCovered);
        EndActivationHold(*this);
        return;
    }
    ApplyDoorTiles(*this);
    // The frame takes the scroll request. The tile draw's third value is
    // the picture mode of the tiles, not a scroll direction: every frame
    // draws the tiles' own pictures tinted with their layer's tint.
    (void)scrollState.exchange(0);
    if (view.DrawTiles(&surface, drawArgument, TileModeTinted, &visibilityMap) == 0) {
        EndActivationHold(*this);
        return;
    }
    World* owner = OwnerWorld(*this);
    FrameReader reader(owner != nullptr ? &owner->objectTable : nullptr);
    DrawObjectLists(*this, reader, surface, drawArgument);
    // The trail sprites visual effects left, over the objects.
    trailSprites.Draw(surface);
    view.DrawOverlays(&surface, drawArgument, &searchMap);
    // The rain, the snow and the lightning fall over the objects, under the
    // selection marks.
    (void)view.DrawWeather(&surface, drawArgument, &searchMap);
    DrawDragFeedback(*this, owner);
    DrawPartyPass(*this, owner, reader, surface, drawArgument);
    skippedDrawObjects.store(reader.Skipped());
    if (fadeCount > 0) {
        --fadeCount;
        view.FillViewport(&surface, drawArgument, fadeColour,
                          static_cast<std::uint8_t>(255 - fadeCount * 255 / fadeTotal));
    }
    EndActivationHold(*this);
}

void Area::StartScreenFade(std::int16_t count, std::int16_t total, std::int32_t colour) {
    platform::ScopedLock frameLock(drawLock, platform::WaitForever);
    fadeCount = count;
    fadeTotal = total;
    fadeColour = colour;
}

void Area::SetWed(WedFile* newWed) {
    wed = newWed;
    for (DoorTiles* tiles : tileObjects) {
        if (tiles != nullptr) {
            tiles->Rebind(newWed);
        }
    }
}

std::uint8_t Area::ServiceClockResumeRequest() {
    if (!clockResumeRequested.exchange(false)) {
        return 0;
    }
    // A paused game screen keeps the clock stopped; the hold is over all
    // the same.
    const GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    World* owner = OwnerWorld(*this);
    if (owner == nullptr || (screen != nullptr && screen->pauseByte != 0)) {
        return 0;
    }
    owner->clock.Resume();
    return 1;
}

}  // namespace wf
