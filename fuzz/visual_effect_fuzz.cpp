// The visual-effect animation reader (type 1019) over hostile bytes: an
// effect built from a whole record is turned through every facing, advanced
// through its blocks and sized for drawing, as its compound and the area's
// drawing do. Reads outside the image are caught by the address sanitizer.
//
// Input: the resource image itself.

#include <cstddef>
#include <cstdint>

#include "area_objects/animation_effect.h"
#include "area_objects/visual_effect_constants.h"
#include "engine/name_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wf;
    fuzz::SilenceReports();
    std::unique_ptr<AnimationEffect> effect = ReadAnimationEffect(data, size, ResourceName("FUZZ"));
    fuzz::Check((effect != nullptr) == (size >= AnimationEffectFile::Size));
    if (effect == nullptr) {
        return 0;
    }
    fuzz::Check(effect->frameRate >= 1 && effect->frameRate < FrameRateBase);
    for (const ResourceName* name :
         {&effect->animationName, &effect->layerName, &effect->paletteName, &effect->startSoundName,
          &effect->loopSoundName, &effect->overlayName, &effect->endSoundName}) {
        fuzz::Check(name->IsEmpty() || IsSafeResourceName(name->View()));
    }
    for (std::int32_t facing = 0; facing < 16; ++facing) {
        effect->SetFacing(facing);
        fuzz::Check(effect->facing == facing);
    }
    for (std::int32_t now = 0; now < 64 && !effect->finished; ++now) {
        effect->wantedFacing = now & 15;
        effect->Advance(now);
    }
    platform::Rect bounds;
    platform::Point hotSpot;
    effect->GetDrawBounds(&bounds, &hotSpot);
    return 0;
}
