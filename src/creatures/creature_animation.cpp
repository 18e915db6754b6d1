#include "creatures/creature_animation.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/bitmap.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/video_surface.h"
#include "items/item_instance.h"
#include "resources/text_table.h"

namespace wf {

namespace {

// A cell of the table read as an integer within [low, high]; `fallback` when
// the table has no such cell, the nearest bound when it lies outside.
std::int32_t ReadFigure(const TextTable& table, std::string_view column, const std::string& row,
                        std::int32_t fallback, std::int32_t low, std::int32_t high) {
    if (!table.HasCell(column, row)) {
        return fallback;
    }
    return std::clamp(TextTable::ReadInteger(table.Get(column, row)), low, high);
}

}  // namespace

bool ReadCreatureAnimationFigures(std::uint16_t animationId, CreatureAnimationFigures& out) {
    TextTable table;
    table.Load(ResourceName(CreatureAnimationTableName));
    const std::string row = std::to_string(animationId);
    if (!table.HasCell("IMAGES", row)) {
        WriteDebugLogLine("creature animation %u: not in the animation table", animationId);
        return false;
    }
    const std::string& imageSet = table.Get("IMAGES", row);
    if (!IsSafeResourceName(imageSet)) {
        WriteDebugLogLine("creature animation %u: image set name is not a resource name", animationId);
        return false;
    }
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName(imageSet);
    figures.footprintSize = static_cast<std::uint8_t>(ReadFigure(table, "FOOTPRINT", row, 3, 0, 8));
    figures.footprintKind = static_cast<std::uint8_t>(ReadFigure(table, "KIND", row, 1, 0, 255));
    figures.moveSpeed = static_cast<std::uint8_t>(ReadFigure(table, "SPEED", row, 4, 0, 64));
    figures.listKind = static_cast<std::uint8_t>(ReadFigure(table, "LIST", row, 1, 0, 2));
    figures.hasLyingPose = ReadFigure(table, "LYING", row, 0, 0, 1) != 0;
    figures.launchHeight = ReadFigure(table, "HEIGHT", row, 0, 0, 1024);
    figures.launchOffset.x = ReadFigure(table, "LAUNCHX", row, 0, -1024, 1024);
    figures.launchOffset.y = ReadFigure(table, "LAUNCHY", row, 0, -1024, 1024);
    figures.ellipseA = ReadFigure(table, "ELLIPSEA", row, 16, 0, 1024);
    figures.ellipseB = ReadFigure(table, "ELLIPSEB", row, 12, 0, 1024);
    figures.castReleaseTicks = ReadFigure(table, "RELEASE", row, 0, 0, 1000);
    out = figures;
    return true;
}

std::unique_ptr<CreatureAnimation> CreateCreatureAnimation(std::uint16_t animationId,
                                                           const std::uint8_t* colours,
                                                           std::uint8_t variant) {
    CreatureAnimationFigures figures;
    if (!ReadCreatureAnimationFigures(animationId, figures)) {
        return nullptr;
    }
    return std::make_unique<CreatureAnimation>(animationId, figures, colours, variant);
}

CreatureAnimation::CreatureAnimation(std::uint16_t animationId, const CreatureAnimationFigures& figures,
                                     const std::uint8_t* colours, std::uint8_t variant)
    : animationId_(animationId), figures_(figures), variant_(variant), moveSpeed_(figures.moveSpeed) {
    if (colours != nullptr) {
        std::copy(colours, colours + 7, baseColours_);
    }
    sprite_.BindToName(figures_.imageSet, 1, 0);
    sprite_.BindColourRanges(&ranges_);
    gradientTable_ = std::make_unique<Bitmap>(ResourceName(CreatureGradientTableName), 1, 1);
    ApplyColours();
    (void)SetSequence(StandSequence, 0);
}

CreatureAnimation::~CreatureAnimation() {
    sprite_.BindColourRanges(nullptr);
}

void CreatureAnimation::GetEllipseRadii(std::int32_t& a, std::int32_t& b) const {
    a = figures_.ellipseA;
    b = figures_.ellipseB;
}

bool CreatureAnimation::SetSequence(std::int16_t sequence, std::int16_t direction) {
    if (sequence < 0 || sequence >= SequenceCodeCount || direction < 0 || direction >= DirectionCount) {
        WriteDebugLogLine("creature animation %u: sequence %d direction %d refused", animationId_, sequence,
                          direction);
        return false;
    }
    if (sequence != sequence_) {
        sprite_.SetFrame(0);
    }
    sequence_ = sequence;
    direction_ = direction;
    sprite_.SetSequence(sequence * DirectionCount + direction);
    return true;
}

void CreatureAnimation::Advance() {
    sprite_.Advance();
}

bool CreatureAnimation::SetColour(std::int32_t place, std::uint8_t gradient) {
    const bool base = (place & BaseColourFlag) != 0;
    const std::int32_t index = place & ~BaseColourFlag;
    if (index < 0 || index >= ColourRangeSet::RangeCount) {
        WriteDebugLogLine("creature animation %u: colour place %d refused", animationId_, place);
        return false;
    }
    if (base) {
        baseColours_[index] = gradient;
    } else {
        effectColours_[index] = gradient;
    }
    ApplyColours();
    return true;
}

void CreatureAnimation::ResetColourEffects() {
    std::fill(std::begin(effectColours_), std::end(effectColours_), std::int16_t{-1});
    colourEffects_.clear();
    ApplyColours();
}

void CreatureAnimation::AddColorEffect(std::uint8_t type, std::uint8_t place, std::uint32_t colour,
                                       std::uint8_t flag) {
    colourEffects_.push_back(ColourEffectEntry{type, place, colour, flag});
}

void CreatureAnimation::SetTint(std::uint8_t mode, std::uint32_t colour, std::int32_t) {
    tintMode_ = mode;
    tintColour_ = colour;
}

std::uint8_t CreatureAnimation::GetColour(std::int32_t place) const {
    if (place < 0 || place >= ColourRangeSet::RangeCount) {
        return 0;
    }
    return effectColours_[place] >= 0 ? static_cast<std::uint8_t>(effectColours_[place])
                                      : baseColours_[place];
}

void CreatureAnimation::SetSlot1Look(char look, const std::uint8_t* colours) {
    slot1Look_ = look;
    if (colours != nullptr) {
        std::copy(colours, colours + 7, baseColours_);
    }
    ApplyColours();
}

namespace {

void KeepLook(CreatureAnimation::PartLook& look, const std::string& code, const std::uint8_t* colours) {
    look.code = code;
    if (colours != nullptr) {
        std::copy(colours, colours + look.colours.size(), look.colours.begin());
    } else {
        look.colours.fill(0);
    }
}

}  // namespace

void CreatureAnimation::SetSlot6Look(const std::string& code, const std::uint8_t* colours) {
    KeepLook(slot6Look_, code, colours);
}

void CreatureAnimation::SetSlot9Look(const std::string& code, const std::uint8_t* colours) {
    KeepLook(slot9Look_, code, colours);
}

void CreatureAnimation::SetWeaponLook(const std::string& code, const std::uint8_t* colours,
                                      std::uint32_t itemFlags,
                                      const std::array<std::uint16_t, 3>& mixValues) {
    // The off-hand weapon look is the one of slot 9, marked by its flag.
    PartLook& look = (itemFlags & ItemOffHandLookFlag) != 0 ? offHandWeaponLook_ : weaponLook_;
    KeepLook(look, code, colours);
    look.itemFlags = itemFlags;
    look.mixValues = mixValues;
}

void CreatureAnimation::ApplyColours() {
    ranges_ = ColourRangeSet();
    if (gradientTable_ == nullptr || gradientTable_->GetResource() == nullptr) {
        return;
    }
    for (std::int32_t place = 0; place < ColourRangeSet::RangeCount; ++place) {
        (void)ranges_.SetRange(place, GetColour(place), *gradientTable_);
    }
}

platform::Rect CreatureAnimation::GetBounds(std::int32_t height) const {
    platform::Point hotSpot;
    SpriteSize size;
    sprite_.GetFrameHotSpot(hotSpot);
    sprite_.GetFrameDimensions(size);
    const std::int32_t left = -hotSpot.x;
    const std::int32_t top = -hotSpot.y - height;
    return platform::Rect{left, top, left + size.width, top + size.height};
}

platform::Rect CreatureAnimation::GetImageRect(const platform::Point& position, std::int32_t height) const {
    platform::Rect bounds = GetBounds(height);
    bounds.left += position.x;
    bounds.right += position.x;
    bounds.top += position.y;
    bounds.bottom += position.y;
    return bounds;
}

platform::Point CreatureAnimation::GetImageCentre(const platform::Point& position,
                                                  std::int32_t height) const {
    const platform::Rect rect = GetImageRect(position, height);
    return platform::Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool CreatureAnimation::IsShown() const {
    SpriteSize size;
    sprite_.GetFrameDimensions(size);
    return size.width > 0 && size.height > 0;
}

int CreatureAnimation::Draw(VideoSurface& surface, std::int32_t x, std::int32_t y,
                            const platform::Rect* clip) {
    return surface.DrawSprite(sprite_, x, y, clip, 0, 0);
}

}  // namespace wf
