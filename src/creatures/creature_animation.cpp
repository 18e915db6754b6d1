/*
 * Builds and draws a creature's picture from a row of a text table: a body sprite with optional
 * look layers over it, all sharing one set of colour ranges. The table row gives the figures, the
 * constructor binds the body, and the look setters rebind the body or a layer by deriving image
 * set names from the base name. The body leads the sequence and frame, which SelectFrames copies
 * to the shown layers. Colour setters store their state and then have ApplyColours rebuild the
 * ranges from all of it. Each binding is paired with a held image set that must be released before
 * the next binding and at destruction.
 */
#include "creatures/creature_animation.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/bitmap.h"
#include "engine/diagnostics.h"
#include "engine/image_set_resource.h"
#include "engine/name_check.h"
#include "engine/sprite.h"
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
    // Only a value from the table is clamped, the fallback is returned as it is. A SPEED cell of
    // 100 gives 64, a missing one gives 4.
    return std::clamp(TextTable::ReadInteger(table.Get(column, row)), low, high);
}

}  // namespace

// Fills a local structure and assigns it to the output at the end, so a false return leaves the
// caller's figures untouched.
bool ReadCreatureAnimationFigures(std::uint16_t animationId, CreatureAnimationFigures& out) {
    TextTable table;
    table.Load(ResourceName(CreatureAnimationTableName));
    const std::string row = std::to_string(animationId);
    if (!table.HasCell("IMAGES", row)) {
        WriteDebugLogLine("creature animation %u: not in the animation table", animationId);
        return false;
    }
    const std::string& imageSet = table.Get("IMAGES", row);
    // The cell is free text, so it is checked before a ResourceName is made from it.
    if (!IsSafeResourceName(imageSet)) {
        WriteDebugLogLine("creature animation %u: image set name is not a resource name", animationId);
        return false;
    }
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName(imageSet);
    // The upper bounds of the four narrowed figures stay within 255, so these casts lose nothing.
    figures.footprintSize = static_cast<std::uint8_t>(ReadFigure(table, "FOOTPRINT", row, 3, 0, 8));
    figures.footprintKind = static_cast<std::uint8_t>(ReadFigure(table, "KIND", row, 1, 0, 255));
    figures.moveSpeed = static_cast<std::uint8_t>(ReadFigure(table, "SPEED", row, 4, 0, 64));
    figures.listKind = static_cast<std::uint8_t>(ReadFigure(table, "LIST", row, 0, 0, 2));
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

// Returns null when the id has no usable table row, so callers must test the result.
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
    // A non-null pointer must give at least seven bytes, one gradient for each of the first seven
    // places; null leaves the base colours at their initial values.
    if (colours != nullptr) {
        std::copy(colours, colours + 7, baseColours_);
    }
    bodyName_ = figures_.imageSet;
    sprite_.BindToName(figures_.imageSet, 1, 0);
    HoldDrawnSet(0, sprite_);
    sprite_.BindColourRanges(&ranges_);
    for (Sprite& layer : layerSprites_) {
        layer.BindColourRanges(&ranges_);
    }
    // Loaded before ApplyColours, which sets no gradient ranges without this table.
    gradientTable_ = std::make_unique<Bitmap>(ResourceName(CreatureGradientTableName), 1, 1);
    ApplyColours();
    (void)SetSequence(StandSequence, 0);
}

// Gives back the held sets and unbinds the colour ranges from the sprites, which were given a
// pointer to a member of this object.
CreatureAnimation::~CreatureAnimation() {
    for (std::size_t holder = 0; holder < heldSets_.size(); ++holder) {
        ReleaseHeldSet(holder);
    }
    sprite_.BindColourRanges(nullptr);
    for (Sprite& layer : layerSprites_) {
        layer.BindColourRanges(nullptr);
    }
}

void CreatureAnimation::GetEllipseRadii(std::int32_t& a, std::int32_t& b) const {
    a = figures_.ellipseA;
    b = figures_.ellipseB;
}

// A refused sequence or direction changes nothing. An accepted one takes effect at once through
// SelectFrames.
bool CreatureAnimation::SetSequence(std::int16_t sequence, std::int16_t direction) {
    if (sequence < 0 || sequence >= SequenceCodeCount || direction < 0 || direction >= DirectionCount) {
        WriteDebugLogLine("creature animation %u: sequence %d direction %d refused", animationId_, sequence,
                          direction);
        return false;
    }
    // A new sequence starts at frame 0, while a mere turn keeps the current frame, so a creature
    // changing direction does not restart its movement.
    if (sequence != sequence_) {
        sprite_.SetFrame(0);
    }
    sequence_ = sequence;
    direction_ = direction;
    SelectFrames();
    return true;
}

void CreatureAnimation::SelectFrames() {
    // The directions of one sequence lie side by side: sequence 2 in direction 3 is number 2 *
    // DirectionCount + 3.
    sprite_.SetSequence(sequence_ * DirectionCount + direction_);
    for (std::size_t index = 0; index < LookLayerCount; ++index) {
        if (layerShown_[index]) {
            // Read back from the body rather than computed again, so a layer follows whatever the
            // body sprite actually holds.
            layerSprites_[index].SetSequence(sprite_.GetSequence());
            layerSprites_[index].SetFrame(sprite_.GetFrame());
        }
    }
}

// Only the body is advanced; the layers take its frame afterwards and so cannot drift out of step.
void CreatureAnimation::Advance() {
    sprite_.Advance();
    SelectFrames();
}

// The flag bit in the place selects the base colours, the remaining bits are the range index.
// Setting a base colour under an active effect colour shows only after ResetColourEffects.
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
    // The value -1 means no effect colour. The entries are wider than a byte because 0 to 255 are
    // all possible gradients.
    std::fill(std::begin(effectColours_), std::end(effectColours_), std::int16_t{-1});
    colourEffects_.clear();
    ApplyColours();
}

void CreatureAnimation::AddColorEffect(std::uint8_t type, std::uint8_t place, std::uint32_t colour,
                                       std::uint8_t flag) {
    // Entries accumulate, equal ones included, until ResetColourEffects clears the list.
    colourEffects_.push_back(ColourEffectEntry{type, place, colour, flag});
    ApplyColours();
}

void CreatureAnimation::SetTint(std::uint8_t mode, std::uint32_t colour, std::int32_t) {
    // An unchanged tint returns early to spare rebuilding the ranges; the third argument plays no
    // part.
    if (mode == tintMode_ && colour == tintColour_) {
        return;
    }
    tintMode_ = mode;
    tintColour_ = colour;
    ApplyColours();
}

void CreatureAnimation::SetFlash(std::uint8_t level) {
    if (level == flashLevel_) {
        return;
    }
    flashLevel_ = level;
    ApplyColours();
}

std::uint8_t CreatureAnimation::GetColour(std::int32_t place) const {
    if (place < 0 || place >= ColourRangeSet::RangeCount) {
        return 0;
    }
    // An effect colour hides the base colour without overwriting it, so clearing the effect brings
    // the base back.
    return effectColours_[place] >= 0 ? static_cast<std::uint8_t>(effectColours_[place])
                                      : baseColours_[place];
}

void CreatureAnimation::SetSlot1Look(char look, const std::uint8_t* colours) {
    const bool changed = look != slot1Look_;
    slot1Look_ = look;
    if (colours != nullptr) {
        std::copy(colours, colours + 7, baseColours_);
    }
    // The body is rebound only for a different look character, but the colours are applied either
    // way, since they can change alone.
    if (changed) {
        BindBody();
    }
    ApplyColours();
}

namespace {

// The image set of a look: the base name cut to `keep` characters followed
// by the code, or none when that is no resource name.
ResourceName LookImageSet(const ResourceName& base, std::size_t keep, std::string_view code) {
    // With a stem of 4, ABCDEF and the code H1 give ABCDH1. An empty code, or a result over eight
    // characters, gives the empty name, which callers take as no set.
    std::string name(base.View().substr(0, keep));
    name += code;
    if (code.empty() || name.size() > 8 || !IsSafeResourceName(name)) {
        return ResourceName();
    }
    return ResourceName(name);
}

constexpr std::size_t LayerNameStem = 4;

}  // namespace

// The pointer is cleared after the release, so a second call for the same holder does nothing.
// Holder 0 is the body, holder index + 1 the layer at that index.
void CreatureAnimation::ReleaseHeldSet(std::size_t holder) {
    if (heldSets_[holder] != nullptr) {
        heldSets_[holder]->Release();
        heldSets_[holder] = nullptr;
    }
}

void CreatureAnimation::HoldDrawnSet(std::size_t holder, Sprite& sprite) {
    // Called after a binding, whose holder was let go of first
    // (ReleaseHeldSet), so that no demand outlives the binding it was for.
    ReleaseHeldSet(holder);
    heldSets_[holder] = sprite.GetDrawnImageSet();
    if (heldSets_[holder] != nullptr) {
        (void)heldSets_[holder]->Demand();
    }
}

void CreatureAnimation::BindBody() {
    // The plain level draws the animation's own image set, as does a level
    // whose image set the game does not have.
    ResourceName name = figures_.imageSet;
    // Let go before any binding below, while the pointer still belongs to the old one.
    ReleaseHeldSet(0);
    if (slot1Look_ != '1') {
        // The whole base name is kept here, so a base of eight characters has no room for the
        // level and falls back to the plain set.
        const ResourceName levelled =
            LookImageSet(figures_.imageSet, figures_.imageSet.View().size(), std::string(1, slot1Look_));
        if (!levelled.IsEmpty()) {
            sprite_.BindToName(levelled, 1, 0);
            if (sprite_.GetDrawnImageSet() != nullptr) {
                name = levelled;
            }
        }
    }
    // The second condition matters when a levelled set was tried and not found: the name may equal
    // bodyName_, yet the sprite is now bound to the missing set and must return to the plain one.
    if (!(name == bodyName_) || sprite_.GetDrawnImageSet() == nullptr) {
        sprite_.BindToName(name, 1, 0);
    }
    bodyName_ = name;
    HoldDrawnSet(0, sprite_);
    SelectFrames();
}

void CreatureAnimation::BindLayer(LookLayer layer, const std::string& code) {
    const std::size_t index = static_cast<std::size_t>(layer);
    const ResourceName name = LookImageSet(figures_.imageSet, LayerNameStem, code);
    // Nothing to do for a layer that stays empty or is already shown under this name. A name whose
    // set was not found before is tried again.
    if (name == layerNames_[index] && (name.IsEmpty() || layerShown_[index])) {
        return;
    }
    layerNames_[index] = name;
    layerShown_[index] = false;
    ReleaseHeldSet(index + 1);
    if (name.IsEmpty()) {
        // Binding the empty name detaches the sprite from the former look, and layerShown_ is
        // already false, so Draw skips it.
        layerSprites_[index].BindToName(ResourceName(), 0, 0);
        HoldDrawnSet(index + 1, layerSprites_[index]);
        return;
    }
    layerSprites_[index].BindToName(name, 1, 0);
    layerShown_[index] = layerSprites_[index].GetDrawnImageSet() != nullptr;
    HoldDrawnSet(index + 1, layerSprites_[index]);
    // Needs layerShown_ set first, since SelectFrames passes over hidden layers; it puts the new
    // layer on the body's current frame.
    SelectFrames();
}

namespace {

// Null colours clear the stored ones to zero, unlike SetSlot1Look, where null keeps the earlier
// colours.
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
    BindLayer(LookLayer::Head, code);
}

void CreatureAnimation::SetSlot9Look(const std::string& code, const std::uint8_t* colours) {
    KeepLook(slot9Look_, code, colours);
    BindLayer(LookLayer::OffHand, code);
}

void CreatureAnimation::SetWeaponLook(const std::string& code, const std::uint8_t* colours,
                                      std::uint32_t itemFlags,
                                      const std::array<std::uint16_t, 3>& mixValues) {
    // The off-hand weapon look is the one of slot 9, marked by its flag.
    PartLook& look = (itemFlags & ItemOffHandLookFlag) != 0 ? offHandWeaponLook_ : weaponLook_;
    KeepLook(look, code, colours);
    look.itemFlags = itemFlags;
    look.mixValues = mixValues;
    // The layer follows from which look was chosen above, so the stored look and the drawn layer
    // always match.
    BindLayer(&look == &weaponLook_ ? LookLayer::Weapon : LookLayer::OffHandWeapon, code);
}

// Starts from empty ranges and adds in fixed order: gradients, listed effects, tint, then flash.
// Every setter that changes one of these inputs must call it, or the sprites keep the old colours.
void CreatureAnimation::ApplyColours() {
    // Rebuilt in place at every colour change, its storage kept.
    ranges_.Reset();
    if (gradientTable_ != nullptr && gradientTable_->GetResource() != nullptr) {
        for (std::int32_t place = 0; place < ColourRangeSet::RangeCount; ++place) {
            (void)ranges_.SetRange(place, GetColour(place), *gradientTable_);
        }
    }
    for (const ColourEffectEntry& entry : colourEffects_) {
        ColourEffect effect;
        // A place beyond the last range widens the effect to all ranges instead of dropping it.
        effect.range = entry.place < ColourRangeSet::RangeCount ? entry.place : ColourRangeSet::AllRanges;
        effect.colour = entry.colour & 0xFFFFFF;
        if (entry.type == TintEffectType) {
            effect.kind = ColourEffectKind::Tint;
        } else if (entry.type == GlowEffectType) {
            effect.kind = ColourEffectKind::Glow;
            effect.strength = GlowStrength;
        } else if (entry.type == LightEffectType) {
            effect.kind = ColourEffectKind::Light;
        } else {
            // An entry of another type stays in the list but adds nothing to the ranges.
            continue;
        }
        ranges_.AddEffect(effect);
    }
    const Colour tint = tintColour_ & 0xFFFFFF;
    // The neutral colour depends on the mode: NoTint for mode 0, black for modes 1 and 2, where
    // black light would add nothing. Any other mode adds no tint.
    if (tintMode_ == 0 && tint != NoTint) {
        ranges_.AddEffect({ColourEffectKind::Tint, ColourRangeSet::AllRanges, tint, 255});
    } else if ((tintMode_ == 1 || tintMode_ == 2) && tint != 0) {
        ranges_.AddEffect({ColourEffectKind::Light, ColourRangeSet::AllRanges, tint, 255});
    }
    if (flashLevel_ != 0) {
        ranges_.AddEffect({ColourEffectKind::Glow, ColourRangeSet::AllRanges, 0xFFFFFF, flashLevel_});
    }
}

// The rectangle is relative to the creature's position, with height lifting it. A 20 by 50 frame
// with hot spot (10, 40) at height 5 gives left -10, top -45, right 10, bottom 5.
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

// With that frame at position (100, 500), the rectangle runs from (90, 455) to (110, 505) and the
// centre is (100, 480).
platform::Point CreatureAnimation::GetImageCentre(const platform::Point& position,
                                                  std::int32_t height) const {
    const platform::Rect rect = GetImageRect(position, height);
    return platform::Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Judged by the body's current frame alone; the layers are not asked.
bool CreatureAnimation::IsShown() const {
    SpriteSize size;
    sprite_.GetFrameDimensions(size);
    return size.width > 0 && size.height > 0;
}

int CreatureAnimation::Draw(VideoSurface& surface, std::int32_t x, std::int32_t y, const platform::Rect* clip,
                            std::uint32_t flags) {
    // The body goes first so that the layers, in index order, land on top at the same point. Only
    // the body's result is returned.
    const int drawn = surface.DrawSprite(sprite_, x, y, clip, flags, 0);
    for (std::size_t index = 0; index < LookLayerCount; ++index) {
        if (layerShown_[index]) {
            (void)surface.DrawSprite(layerSprites_[index], x, y, clip, flags, 0);
        }
    }
    return drawn;
}

}  // namespace wf
