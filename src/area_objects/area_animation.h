#pragma once
// A picture that an area shows at a fixed place: an image-set sequence that
// plays frame by frame and, once it has run out, waits for its next play try
// (with a chance, every so many seconds) to start again from the first
// frame. It shows only in its scheduled hours and where the party has
// explored, dimmed where the party does not see now.
//
// It keeps its whole area record (y holding y + height while it exists, a
// play chance of 0 read as 100, the enabled and frozen bits) and saves that
// copy with the height taken off y again.
//
// Threads: the game thread with the animation held for writing, except Draw
// (drawing thread, held for reading), which changes only sprite tints and
// sets them back to white after use.
#include <cstdint>
#include <memory>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "engine/sprite.h"

namespace wf {

// The bits of the animation record's flags.
namespace AnimationFlag {
inline constexpr std::uint32_t AnimationEnabled = 0x001;
inline constexpr std::uint32_t Translucent = 0x002;
inline constexpr std::uint32_t AreaTint = 0x004;
inline constexpr std::uint32_t Frozen = 0x008;
inline constexpr std::uint32_t StartAtFirstFrame = 0x010;
inline constexpr std::uint32_t NoWallOcclusion = 0x040;
inline constexpr std::uint32_t OptionalAnimation = 0x080;
inline constexpr std::uint32_t InObjectList = 0x100;
inline constexpr std::uint32_t AllSequences = 0x200;
}  // namespace AnimationFlag

class AreaAnimation : public AreaObject {
public:
    // The drawing-flag words of area pictures: the standard one, and the one
    // of pictures drawn without a filled backdrop (translucent ones).
    static constexpr std::uint32_t AreaDrawFlags = 0x80;
    static constexpr std::uint32_t PlainSpriteFlags = 0x80;
    // Flag bits the drawing adds: blending at a level, half transparency,
    // the tint and the area light's tint.
    static constexpr std::uint32_t BlendFlag = 0x2;
    static constexpr std::uint32_t HalfTransparentFlag = 0x8;
    static constexpr std::uint32_t TintFlag = 0x20000;
    static constexpr std::uint32_t AreaLightFlags = 0x30000;

    // Builds the animation of the record, registers it and adds it to the
    // area; null (reported) when it cannot be registered or an argument is null.
    static AreaAnimation* Construct(Area* area, const AreaAnimationRecord* animationRecord);
    ~AreaAnimation() override;

    std::uint8_t IsUpdateDue(std::uint8_t active, std::uint32_t time) override;
    void Update() override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t value) override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    void RemoveFromArea() override;
    std::uint8_t OnAreaLoaded(std::int32_t timeAwayTicks) override;

    // The record for the area's save: y without the height.
    void SaveToRecord(AreaAnimationRecord& out) const;
    // The enabling message's change: nonzero sets AnimationEnabled, 0 clears it.
    void SetEnabled(std::int32_t value);
    // The stop and resume message's change: 0 sets Frozen, else clears it.
    void SetFrozenByValue(std::uint8_t value);

    bool IsSuppressed() const;
    bool IsScheduledNow() const;
    bool PassesPeriodGate() const;
    bool RollsPlay() const;
    bool HasFlag(std::uint32_t flag) const { return (record.flags & flag) != 0; }

    AreaAnimationRecord record{};
    Sprite sprite;
    std::int32_t showing = 0;
    std::vector<std::unique_ptr<Sprite>> sequenceSprites;

private:
    AreaAnimation();
    void BindPictures();
    // Draws one picture; false when the view refused the sprite lock (the
    // whole draw ends).
    bool DrawPicture(Sprite& picture, VideoSurface* surface, std::int32_t value, std::uint32_t& flags,
                     std::uint32_t& tint, bool unseen);

    bool ending_ = false;
};

}  // namespace wf
