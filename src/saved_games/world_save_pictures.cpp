// The pictures of a save: a preview of the area the party stands in and a
// portrait per seated character, written as bitmap files (type 1) into the
// working folder while the save is staged there, so that they reach the save
// folder with the rest of it.
//
// Threads: the tick thread opens the request and waits (TakeSavePictures);
// the drawing thread takes it in the progress screen's draw
// (CaptureSavePictures). While the tick thread waits, the drawing thread may
// read the World's areas, slots and folders; creatures it reads through the
// object table with the drawing class.
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "area/area.h"
#include "area/area_view.h"
#include "area/tile_cache.h"
#include "core/application.h"
#include "core/object_table.h"
#include "core/world.h"
#include "core/world_fixed_names.h"
#include "creatures/creature.h"
#include "engine/bitmap.h"
#include "engine/bmp_writer.h"
#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_index.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "platform/file_system.h"
#include "platform/thread_services.h"
#include "screens/character_creation_screen.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// Pictures are bitmap resources: type 1, the type of every bitmap.
constexpr std::uint16_t BitmapType = ResourceType::SearchMap;
// The longest the tick thread waits for the drawing side to take the
// request, and then for it to finish.
constexpr int TakeWaitSteps = 40;
constexpr int TakeWaitStepMs = 50;
constexpr int FinishWaitLimitMs = 10000;
// Drawing's reads of a creature retry briefly, then skip it for this save.
constexpr int PortraitReadTries = 50;
// An earlier save wrote at most one portrait per character slot.
constexpr std::int32_t MaxEarlierPortraits = 6;

// The portrait a creature shows: the base record's first picture name once
// an effect has given it one, else the portrait its creature file or the
// character's making keep in the first slot record.
ResourceName PortraitNameOf(const Creature& creature) {
    return !creature.baseName1.IsEmpty()
               ? creature.baseName1
               : creature.slotGroupB[CharacterCreationScreen::PortraitSlotRecord].name;
}

// The creature's portrait name, read with the drawing class; empty when the
// creature cannot be had now.
bool ReadPortraitName(ObjectTable& table, std::int32_t id, ResourceName& out) {
    for (int attempt = 0; attempt < PortraitReadTries; ++attempt) {
        AreaObject* object = nullptr;
        const ObjectTableResult result = table.GetForRead(id, ThreadClass::Draw, &object, -1);
        if (result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy) {
            platform::SleepMilliseconds(1);
            continue;
        }
        if (result != ObjectTableResult::Ok) {
            return false;
        }
        const auto* creature = dynamic_cast<const Creature*>(object);
        out = creature != nullptr ? PortraitNameOf(*creature) : ResourceName();
        table.ReleaseRead(id, ThreadClass::Draw, -1);
        return creature != nullptr;
    }
    return false;
}

void ClearDrawnTiles(Area& area) {
    if (TileCache* cache = area.GetView().tileCache; cache != nullptr) {
        cache->ClearDrawnFlags();
    }
}

bool IsUsablePortrait(const Bitmap& bitmap) {
    const std::int32_t bits = bitmap.GetBitsPerPixel();
    return bitmap.HasPicture() && (bits == 24 || bits == 8);
}

// The portrait as a 24-bit picture of its own size; empty when there is
// none, not even the default.
std::vector<std::uint8_t> EncodePortrait(const ResourceName& name) {
    Bitmap bitmap(name, 1, 1);
    if (!IsUsablePortrait(bitmap)) {
        bitmap.SetResource(ResourceName(World::DefaultPortraitName), 1, 1);
    }
    if (!IsUsablePortrait(bitmap)) {
        return {};
    }
    return EncodeBmp24(bitmap.GetWidth(), bitmap.GetHeight(), [&](std::int32_t x, std::int32_t y) {
        Colour colour = 0;
        static_cast<void>(bitmap.GetPixelColour(x, y, colour));
        return colour;
    });
}

bool WritePicture(const std::filesystem::path& folder, const ResourceName& name,
                  const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() &&
           WriteResourceFile(folder, name, BitmapType, bytes.data(), bytes.size()).has_value();
}

// Removes the portraits numbered from `first` on that an earlier save left.
void RemovePortraitsFrom(const std::filesystem::path& folder, std::int32_t first) {
    for (std::int32_t number = first; number < MaxEarlierPortraits; ++number) {
        const std::string file = ResourceIndex::FileNameOf(World::PortraitPictureName(number), BitmapType);
        if (const auto found = platform::FindFileIgnoringCase(folder, file)) {
            std::error_code ignored;
            std::filesystem::remove(*found, ignored);
        }
    }
}

}  // namespace

ResourceName World::PortraitPictureName(std::int32_t number) {
    // The prefix leaves room for two digits; the name is cut to its eight
    // characters as every resource name is.
    return ResourceName(std::string(PortraitPicturePrefix) + std::to_string(number));
}

bool World::TakeSavePictures() {
    if (theApp == nullptr) {
        return false;
    }
    Application& app = *theApp;
    // Only the progress screen's frames take the request: a save that shows
    // no progress (the session's last save) has no frame to wait for.
    if (!app.loadingProgressScreen.IsActive()) {
        WriteDebugLogLine("save: no progress screen is drawn; the save has no pictures");
        return false;
    }
    {
        const std::lock_guard<std::mutex> writes(savePictureWriteLock);
        savePictureAbandoned = false;
    }
    const Area* current = GetCurrentArea();
    savePictureName.store(current != nullptr ? current->name : ResourceName());
    savePicturePending.store(1);
    app.frameReady.store(1);
    for (int step = 0; step < TakeWaitSteps && savePicturePending.load() != 0; ++step) {
        static_cast<void>(app.WaitForFrameDrawn(TakeWaitStepMs));
        app.frameReady.store(1);
    }
    // Not taken in time: withdrawn, so that no later frame reads the World
    // while the tick thread goes on.
    std::uint32_t open = 1;
    if (savePicturePending.compare_exchange_strong(open, 0)) {
        savePictureName.store(ResourceName(world_names::SavePictureName));
        WriteDebugLogLine("save: no frame was drawn; the save has no pictures");
        return false;
    }
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (savePictureCapturing.load()) {
        if (platform::GetTickMilliseconds() - start > FinishWaitLimitMs) {
            // The drawing thread is stuck: the save goes on without what it
            // has not written yet, and a late capture writes nothing.
            const std::lock_guard<std::mutex> writes(savePictureWriteLock);
            savePictureAbandoned = true;
            ReportWarning(__LINE__, __FILE__, "!savePictureCapturing",
                          "the save pictures take too long: the save goes on without them");
            return false;
        }
        platform::SleepMilliseconds(5);
    }
    return true;
}

void World::CaptureSavePictures() {
    // Taken before anything is drawn: a failure does not repeat it at the
    // next frame.
    savePictureCapturing.store(true);
    std::uint32_t open = 1;
    if (!savePicturePending.compare_exchange_strong(open, 0)) {
        savePictureCapturing.store(false);
        return;
    }
    Area* area = FindArea(savePictureName.load().ToString());
    if (area == nullptr) {
        area = GetCurrentArea();
    }
    if (area == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr", "no area for the save's preview");
        savePictureName.store(ResourceName(world_names::SavePictureName));
        savePictureCapturing.store(false);
        return;
    }
    savePictureName.store(area->name);

    // The pictures are made first and written together, so that a tick
    // thread that gave up waiting finds nothing half written after it.
    std::vector<std::uint8_t> preview;
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen != nullptr) {
        // The area drawn afresh into the game screen's capture surface.
        ClearDrawnTiles(*area);
        screen->RenderArea(*area);
        if (const VideoSurface* drawn = screen->GetRenderSurface(); drawn != nullptr) {
            preview = EncodeSurfaceBmp(*drawn, PreviewRect);
        }
        ClearDrawnTiles(*area);
    }
    std::vector<std::vector<std::uint8_t>> portraits;
    for (const std::int32_t id : characterSlots) {
        ResourceName portrait;
        if (id != NoObjectId && ReadPortraitName(objectTable, id, portrait)) {
            portraits.push_back(EncodePortrait(portrait));
        }
    }

    {
        const std::lock_guard<std::mutex> writes(savePictureWriteLock);
        if (!savePictureAbandoned) {
            if (screen != nullptr &&
                !WritePicture(temporaryFolder, ResourceName(PreviewPictureName), preview)) {
                WriteDebugLogLine("save: the preview picture could not be written");
            }
            // Numbered in slot order without gaps.
            std::int32_t written = 0;
            for (const std::vector<std::uint8_t>& bytes : portraits) {
                if (WritePicture(temporaryFolder, PortraitPictureName(written), bytes)) {
                    ++written;
                }
            }
            RemovePortraitsFrom(temporaryFolder, written);
        }
    }
    if (theApp != nullptr) {
        theApp->loadingProgressScreen.ForceFullRedraw();
    }
    savePictureName.store(ResourceName(world_names::SavePictureName));
    savePictureCapturing.store(false);
}

}  // namespace wf
