#pragma once
// The creature's animation object: which image set draws the creature, its
// sequences in sixteen directions, the seven colours applied through colour
// ranges, and the geometry the area and the projectiles ask of it
// (footprint, bounds, launch point, speed, list kind).
//
// The animation table (a text table, docs/formats.md "Creature animation
// table") gives each animation id its image set and figures. Sequence s in
// direction d is the image set's sequence s x 16 + d. Owned by its creature
// and used under the creature's object access.
//
// What the creature wears changes its picture through the look codes: the
// body look (a level character other than '1') draws the body from the image
// set of the animation's name followed by that character, when there is one;
// the head, off-hand and weapon looks each draw a layer over the body from
// the image set of the animation's name cut to four characters followed by
// the look code, frame for frame with the body. A look whose image set does
// not exist draws nothing.
//
// The colours: the seven ranges, then the colour effects the effect kinds
// add (type 0 tints, 1 glows, 2 lights a colour location, or the whole
// creature for a location outside 0..6), the tint the timers set (mode 0
// scales every colour by it, modes 1 and 2 add it), and the hit flash (a
// glow toward white). They reach the body and the look layers alike.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/colour_range_set.h"
#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "platform/rect.h"

namespace wf {

class Bitmap;
class ImageSetResource;
class VideoSurface;

// Sequence codes.
inline constexpr std::int16_t StandSequence = 0;
inline constexpr std::int16_t WalkSequence = 1;
inline constexpr std::int16_t CastSequence = 2;
inline constexpr std::int16_t CastReleaseSequence = 3;
inline constexpr std::int16_t LyingSequence = 4;
// The two codes that end a walk: the creature stands, or halts in place.
inline constexpr std::int16_t StopWalkingSequence = StandSequence;
inline constexpr std::int16_t HaltSequence = 5;
inline constexpr std::int16_t SequenceCodeCount = 6;
inline constexpr std::int16_t DirectionCount = 16;
// SetColour's index with this flag sets the base colour (without it, an
// effect colour over it).
inline constexpr std::int32_t BaseColourFlag = 0x10;
// The footprint kind of an animation that marks no cells.
inline constexpr std::uint8_t NoFootprintKind = 0;

// The name of the animation table (type 1012) and of the gradient table
// (type 1) the colours are taken from.
inline constexpr const char* CreatureAnimationTableName = "CREANIM";
inline constexpr const char* CreatureGradientTableName = "CREGRAD";

// What the table says of one animation id.
struct CreatureAnimationFigures {
    ResourceName imageSet;
    std::uint8_t footprintSize = 3;
    std::uint8_t footprintKind = 1;
    std::uint8_t moveSpeed = 4;  // area pixels per tick
    std::uint8_t listKind = 0;  // the creatures' list, where standing creatures are found
    bool hasLyingPose = false;
    std::int32_t launchHeight = 0;
    platform::Point launchOffset{0, 0};
    std::int32_t ellipseA = 16;
    std::int32_t ellipseB = 12;
    std::int32_t castReleaseTicks = 0;
};

class CreatureAnimation {
public:
    CreatureAnimation(std::uint16_t animationId, const CreatureAnimationFigures& figures,
                      const std::uint8_t* colours, std::uint8_t variant);
    ~CreatureAnimation();
    CreatureAnimation(const CreatureAnimation&) = delete;
    CreatureAnimation& operator=(const CreatureAnimation&) = delete;

    std::uint16_t GetAnimationId() const { return animationId_; }
    // The table row's figures the animation was made from.
    const CreatureAnimationFigures& GetFigures() const { return figures_; }
    std::uint8_t GetFootprintSize() const { return figures_.footprintSize; }
    std::uint8_t GetFootprint() const { return figures_.footprintSize; }
    std::uint8_t GetFootprintKind() const { return figures_.footprintKind; }
    std::uint8_t GetListKind() const { return figures_.listKind; }
    std::uint8_t GetListChoice() const { return figures_.listKind; }
    bool HasLyingPose() const { return figures_.hasLyingPose; }
    // The "flat" query: a lying creature of this animation goes into the
    // second list.
    bool UsesAlternateList() const { return figures_.hasLyingPose; }
    std::int32_t GetCastReleaseTicks() const { return figures_.castReleaseTicks; }
    std::int32_t GetLaunchHeight() const { return figures_.launchHeight; }
    platform::Point GetLaunchOffset() const { return figures_.launchOffset; }
    void GetEllipseRadii(std::int32_t& a, std::int32_t& b) const;

    std::uint8_t GetBaseSpeed() const { return figures_.moveSpeed; }
    std::uint8_t GetMoveSpeed() const { return moveSpeed_; }
    void SetMoveSpeed(std::uint8_t speed) { moveSpeed_ = speed; }
    void ResetSpeed() { moveSpeed_ = figures_.moveSpeed; }

    // The sequence and direction shown; a code outside the table or a
    // direction outside 0..15 is refused (false, one debug-log line).
    bool SetSequence(std::int16_t sequence, std::int16_t direction);
    std::int16_t GetSequence() const { return sequence_; }
    std::int16_t GetDirection() const { return direction_; }
    // One tick of the animation: the next frame (wrapping).
    void Advance();

    // Colour place 0..6 to a gradient: the base colour with BaseColourFlag
    // or-ed into the place, an effect colour over it without. A place
    // outside 0..6 is refused.
    bool SetColour(std::int32_t place, std::uint8_t gradient);
    bool SetColor(std::int32_t place, std::uint8_t gradient) { return SetColour(place, gradient); }
    void ResetColourEffects();
    void ResetColorEffects() { ResetColourEffects(); }
    std::uint8_t GetColour(std::int32_t place) const;
    // The look of the body (a level character '1'..'4') with the colours it
    // is drawn in.
    void SetSlot1Look(char look, const std::uint8_t* colours);
    char GetSlot1Look() const { return slot1Look_; }
    // The looks of the head (slot 6), the off-hand body part (slot 9) and a
    // weapon: a look code text with the colours it is drawn in; the weapon
    // look also with the item flags (ItemOffHandLookFlag marks the off-hand
    // weapon) and three mix values. Kept for the drawing.
    struct PartLook {
        std::string code;
        std::array<std::uint8_t, 7> colours{};
        std::uint32_t itemFlags = 0;
        std::array<std::uint16_t, 3> mixValues{};
    };
    void SetSlot6Look(const std::string& code, const std::uint8_t* colours);
    void SetSlot9Look(const std::string& code, const std::uint8_t* colours);
    void SetWeaponLook(const std::string& code, const std::uint8_t* colours, std::uint32_t itemFlags,
                       const std::array<std::uint16_t, 3>& mixValues);
    const PartLook& GetSlot6Look() const { return slot6Look_; }
    const PartLook& GetSlot9Look() const { return slot9Look_; }
    // The main weapon's look, or with offHand the off-hand weapon's.
    const PartLook& GetWeaponLook(bool offHand) const { return offHand ? offHandWeaponLook_ : weaponLook_; }
    // A typed colour effect (type, place, colour 0x00BBGGRR, flag) over the
    // colours; ResetColourEffects takes them all off.
    struct ColourEffectEntry {
        std::uint8_t type = 0;
        std::uint8_t place = 0;
        std::uint32_t colour = 0;
        std::uint8_t flag = 0;
        friend bool operator==(const ColourEffectEntry&, const ColourEffectEntry&) = default;
    };
    void AddColorEffect(std::uint8_t type, std::uint8_t place, std::uint32_t colour, std::uint8_t flag);
    // The colour effect types.
    static constexpr std::uint8_t TintEffectType = 0;
    static constexpr std::uint8_t GlowEffectType = 1;
    static constexpr std::uint8_t LightEffectType = 2;
    // How far a glow moves the colours toward its own.
    static constexpr std::uint8_t GlowStrength = 128;
    // The hit flash: 0 none .. 255 white.
    void SetFlash(std::uint8_t level);
    std::uint8_t GetFlash() const { return flashLevel_; }
    const std::vector<ColourEffectEntry>& GetColourEffects() const { return colourEffects_; }
    // The tint the whole creature is drawn with (mode, colour 0x00BBGGRR).
    void SetTint(std::uint8_t mode, std::uint32_t colour, std::int32_t flag);
    std::uint8_t GetTintMode() const { return tintMode_; }
    std::uint32_t GetTintColour() const { return tintColour_; }
    bool CanRecolour() const { return true; }
    // Whether the animation has an image of the remains a creature leaves
    // when it is blown apart; the animation table gives none.
    bool HasRemainsImage() const { return false; }

    // The current frame's rectangle around the creature's point (area
    // pixels relative to it), raised by the height.
    platform::Rect GetBounds(std::int32_t height) const;
    // The current image's rectangle at a point and its centre.
    platform::Rect GetImageRect(const platform::Point& position, std::int32_t height) const;
    platform::Point GetImageCentre(const platform::Point& position, std::int32_t height) const;
    // Shown while the current sequence has a frame to show.
    bool IsShown() const;

    // Draws the current frame with the creature's point at (x, y): the body,
    // then the look layers. The flags are the surface's drawing flags.
    int Draw(VideoSurface& surface, std::int32_t x, std::int32_t y, const platform::Rect* clip,
             std::uint32_t flags = 0);
    Sprite& GetSprite() { return sprite_; }
    // The look layers, in drawing order.
    enum class LookLayer : std::uint8_t { Head, OffHand, OffHandWeapon, Weapon };
    static constexpr std::size_t LookLayerCount = 4;
    // Whether the layer has a picture to draw, and the image set it draws
    // from (empty: none); the body's image set.
    bool IsLayerShown(LookLayer layer) const { return layerShown_[static_cast<std::size_t>(layer)]; }
    const ResourceName& GetLayerImageSet(LookLayer layer) const {
        return layerNames_[static_cast<std::size_t>(layer)];
    }
    const ResourceName& GetBodyImageSet() const { return bodyName_; }

private:
    void ApplyColours();
    void BindBody();
    void BindLayer(LookLayer layer, const std::string& code);
    void SelectFrames();
    // Keeps the image set the sprite draws from demanded while it is bound,
    // so that drawing does not read the set anew at every frame.
    void HoldDrawnSet(std::size_t holder, Sprite& sprite);
    void ReleaseHeldSet(std::size_t holder);

    std::uint16_t animationId_;
    CreatureAnimationFigures figures_;
    std::uint8_t variant_;
    std::uint8_t moveSpeed_;
    std::int16_t sequence_ = StandSequence;
    std::int16_t direction_ = 0;
    std::uint8_t baseColours_[7] = {};
    std::int16_t effectColours_[7] = {-1, -1, -1, -1, -1, -1, -1};
    Sprite sprite_;
    ColourRangeSet ranges_;
    std::unique_ptr<Bitmap> gradientTable_;
    std::vector<ColourEffectEntry> colourEffects_;
    std::uint8_t tintMode_ = 0;
    std::uint32_t tintColour_ = 0xFFFFFF;
    char slot1Look_ = '1';
    PartLook slot6Look_;
    PartLook slot9Look_;
    PartLook weaponLook_;
    PartLook offHandWeaponLook_;
    std::uint8_t flashLevel_ = 0;
    ResourceName bodyName_;
    std::array<Sprite, LookLayerCount> layerSprites_;
    std::array<bool, LookLayerCount> layerShown_{};
    std::array<ResourceName, LookLayerCount> layerNames_;
    // The sets held: the body's, then the layers'.
    std::array<ImageSetResource*, LookLayerCount + 1> heldSets_{};
};

// Reads the table's row of the animation id; false (one debug-log line) when
// the table has no such row or its image-set name is not a resource name.
[[nodiscard]] bool ReadCreatureAnimationFigures(std::uint16_t animationId, CreatureAnimationFigures& out);

// A new animation object for the id, the seven colours and the variant; null
// (one debug-log line) when the table has no such animation. The caller
// deletes the old one.
std::unique_ptr<CreatureAnimation> CreateCreatureAnimation(std::uint16_t animationId,
                                                           const std::uint8_t* colours, std::uint8_t variant);

}  // namespace wf
