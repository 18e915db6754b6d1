#pragma once
// The animation effect: an area object that plays one animation (a main
// sprite, optionally a layer sprite under it and an overlay sprite over it)
// at a point, with a facing, start, loop and end sequences, a start, loop
// and end sound, a lifetime and a drawing mode. It never updates itself: its
// parent compound effect moves, turns and advances it every tick and ends it
// when it reports itself finished. It draws like every drawn area object.
//
// The visual-effect animation resource (type 1019) holds the record the
// effect is built from: an 8-byte header, then AnimationEffectRecord.
//
// Threads: everything but Draw and GetDrawBounds runs on the game thread
// with the effect held for writing; Draw runs on the drawing thread under
// the area's object-list lock with the effect held for reading, and writes
// only the main sprite's tint. The facing's pictures are chosen when the
// effect is placed and by its parent's updates, the palette's colours once
// when it is placed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "area_objects/area_object.h"
#include "area_objects/effect_resource_ref.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "platform/rect.h"
#include "resources/resource_holder.h"

namespace wf {

class AreaView;
class BitmapResource;

// ---- The record of a type-1019 resource (at file offset 8) and of every
// animation effect. Every field lies at its natural alignment, so the
// record needs no packing (the asserts below hold the layout) and its
// fields can be read in place as the base of an effect.
struct AnimationEffectRecord {
    ResourceName animationName;  // main sprite's image set (type 1000); empty: none
    ResourceName layerName;      // layer sprite's image set; empty: none
    std::uint32_t drawFlags;     // handed to the area view; see AnimationDrawBits
    std::uint32_t unusedA;
    std::uint32_t effectFlags;  // see AnimationEffectBits
    std::uint32_t unusedB;
    std::int32_t offsetX;  // of the picture from the placement point
    std::int32_t offsetY;
    std::uint32_t offsetFlags;     // 0x1: the offset turns with the facing
    std::int32_t frameRate;        // frames per FrameRateBase ticks
    std::int32_t facingCount;      // pictures per sequence block: 0 or 1, 8 or 16
    std::int32_t facing;           // the facing shown, 0..15
    std::uint32_t facingFlags;     // see AnimationFacingBits
    ResourceName paletteName;      // bitmap (type 1) recolouring the main sprite
    std::int32_t placementHeight;  // height above the ground
    std::int32_t fillRadiusX;      // the filled backdrop's radii
    std::int32_t fillRadiusY;
    std::int32_t fillLevel;      // the backdrop's grey (low byte)
    std::int32_t duration;       // lifetime in ticks; 0 or less: none
    ResourceName resourceName;   // not read: the name the effect was created from
    std::int32_t firstSequence;  // sequence blocks, from 1; 0 or less: none
    std::int32_t loopSequence;
    std::int32_t sequence;        // the block played now
    std::uint32_t cycleFlags;     // not read; 0x1: go on through every block
    ResourceName startSoundName;  // sounds (type 4)
    ResourceName loopSoundName;
    ResourceName overlayName;  // overlay sprite's image set, drawn untinted
    std::int32_t endSequence;
    ResourceName endSoundName;
    std::uint8_t reserved[336];
};
static_assert(sizeof(AnimationEffectRecord) == 484);
static_assert(offsetof(AnimationEffectRecord, drawFlags) == 0x18 - 8);
static_assert(offsetof(AnimationEffectRecord, paletteName) == 0x44 - 8);
static_assert(offsetof(AnimationEffectRecord, duration) == 0x5C - 8);
static_assert(offsetof(AnimationEffectRecord, endSequence) == 0x90 - 8);
static_assert(offsetof(AnimationEffectRecord, facingFlags) == 0x40 - 8);
static_assert(offsetof(AnimationEffectRecord, resourceName) == 0x60 - 8);
static_assert(offsetof(AnimationEffectRecord, endSoundName) == 0x94 - 8);

// The layout of a type-1019 resource.
namespace AnimationEffectFile {
inline constexpr std::size_t HeaderSize = 8;
inline constexpr std::size_t Size = HeaderSize + sizeof(AnimationEffectRecord);
}  // namespace AnimationEffectFile

namespace AnimationDrawBits {
inline constexpr std::uint32_t Layered = 0x4;          // layer under the main sprite, sized for both
inline constexpr std::uint32_t TintByLight = 0x10000;  // the main sprite takes the area's light
}  // namespace AnimationDrawBits

namespace AnimationEffectBits {
inline constexpr std::uint32_t Loop = 0x1;
inline constexpr std::uint32_t Filled = 0x2;  // a filled backdrop
inline constexpr std::uint32_t GroundFollowing = 0x4;
inline constexpr std::uint32_t Visible = 0x8;
inline constexpr std::uint32_t Recolour = 0x10;  // by the palette bitmap
inline constexpr std::uint32_t HandOver = 0x20;  // set by the parent compound
inline constexpr std::uint32_t NoWalls = 0x40;   // never hidden by walls
inline constexpr std::uint32_t KeepTranslucency = 0x80;
inline constexpr std::uint32_t TranslucencyByOption = 0x100;
}  // namespace AnimationEffectBits

namespace AnimationFacingBits {
inline constexpr std::uint32_t TowardTarget = 0x1;
inline constexpr std::uint32_t OfFollowed = 0x2;
inline constexpr std::uint32_t Keep = 0x8;
}  // namespace AnimationFacingBits

inline constexpr std::uint32_t TurnOffsetFlag = 0x1;
inline constexpr std::uint32_t CycleAllBlocks = 0x1;

// Where an effect came from: the name of a type-1019 resource
// (`resourceName`) or of a plain image set (`animationName`). The values
// travel in CreatureVisualEffectMessage.
namespace EffectOrigin {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Resource = 1;
inline constexpr std::uint8_t ImageSet = 2;
}  // namespace EffectOrigin

enum class SoundStage : std::uint8_t {
    Start,  // the start sound played (or none)
    Loop,   // the loop sound started
    End,    // the end sound started
};

// A resource name of a file, normalised: upper case, NUL after its end. A
// name that is no safe resource name becomes the empty name.
[[nodiscard]] ResourceName NormalizeEffectName(const ResourceName& raw);

class AnimationEffect : public AnimationEffectRecord, public AreaObject {
public:
    // All record bytes zero, then visible, frame rate 15, no lifetime.
    AnimationEffect();
    ~AnimationEffect() override;

    // Copies a record (its names normalised) and builds the sprites and the
    // palette binding it names. A frame rate outside 1..FrameRateBase - 1 is
    // clamped; a record with MirrorYFlag but not MirrorXFlag is taken as
    // having both.
    void InitFromRecord(const AnimationEffectRecord* from);

    // Shows the wanted facing and the palette's colours, registers the
    // effect and queues it into the area. On false (no area, or the
    // registration was refused) the effect has deleted itself: the
    // caller hands the effect over (release()) and does not touch it again.
    [[nodiscard]] bool Place(Area* placeArea, const platform::Point* point, std::int32_t placeHeight,
                             std::uint8_t placeListKind, std::int32_t now);
    // The picture stands at the base point plus the (turned) offset; the
    // sound follows.
    void MoveTo(const platform::Point* base);
    void ChooseFacing(const platform::Point* compoundPosition, const platform::Point* previousPosition,
                      const platform::Point* target, std::int16_t givenFacing);
    // Selects the sprites' sequences for a facing.
    void SetFacing(std::int32_t newFacing);
    // One tick of the animation at the parent's tick counter.
    void Advance(std::int32_t now);
    void PlaySound(ResourceName name, bool loop, bool oneShot);

    // The sprite pictures per sequence block (the facing count folded by the
    // mirror flags).
    [[nodiscard]] std::int32_t PicturesPerBlock() const;

    // ---- AreaObject.
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) override;
    // The drawing rectangle (top-left at (0, 0)) and the hot spot in it.
    void GetDrawBounds(platform::Rect* outRect, platform::Point* outHotSpot);
    // Whether the effect shows at its position: visible, in a cell the party
    // sees, and not on a blocked footprint.
    [[nodiscard]] bool IsSeen(Area& drawArea) const;
    // The drawing flags with the translucency the options allow.
    [[nodiscard]] std::uint32_t TranslucencyFlags(std::uint32_t flags) const;

    std::unique_ptr<Sprite> mainSprite;
    std::unique_ptr<Sprite> layerSprite;
    // The palette bitmap (type 1), bound with a standing demand so that its
    // colours stay decoded while the effect lives.
    ResourceHolder palette;
    bool finished = false;
    std::int32_t wantedFacing = 0;
    std::uint8_t terrainTable[16] = {};
    Sound sound;
    std::unique_ptr<Sprite> overlaySprite;
    std::uint8_t origin = EffectOrigin::None;
    SoundStage soundStage = SoundStage::Start;

private:
    void BindPalette(const ResourceName& name);
    void ReleasePalette();
    [[nodiscard]] BitmapResource* GetPaletteBitmap() const;
    // Recolours the main sprite by the palette bitmap, when asked to.
    void ApplyPalette();
    // Steps of Advance.
    [[nodiscard]] bool FrameSteps(std::int32_t now) const;
    void StepSequence();
    // Steps of Draw.
    void DrawImages(AreaView& view, std::uint32_t flags, const platform::Point& hotSpot, std::int32_t lift,
                    std::uint32_t tint, bool tinted, bool layered);
    bool paletteDemanded_ = false;
};

// The holder of a type-1019 resource.
class AnimationEffectRef : public EffectResourceRef {
public:
    AnimationEffectRef() : EffectResourceRef(ResourceType::VisualEffect) {}

    // A new effect built from the bound resource; null when none is bound
    // or its data is not a whole record.
    [[nodiscard]] std::unique_ptr<AnimationEffect> CreateEffect();
};

// Builds an effect from the bytes of a type-1019 resource: null unless all
// AnimationEffectFile::Size bytes are there. `name` becomes its resourceName.
[[nodiscard]] std::unique_ptr<AnimationEffect> ReadAnimationEffect(const std::uint8_t* data, std::size_t size,
                                                                   const ResourceName& name);

}  // namespace wf
