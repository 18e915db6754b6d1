/*
 * Binds a font to a resource, has the resource's bytes read into a face, and measures, lays out
 * and colours text with that face. A change of binding lets go of the old resource first;
 * SetResource and Refresh then both read through LoadFace. Measuring and layout step through the
 * text by the same characters, and without a face both answer 0. The colours are kept apart from
 * the face and so survive a rebinding.
 */
#include "engine/font.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "engine/resource_file.h"
#include "engine/resource_types.h"
#include "engine/text_characters.h"

namespace wf {

namespace {

// Half the divisor is added in the direction of travel, since integer division cuts toward zero:
// from 0 to 255, step 1 of 2 gives (255 + 1) / 2 = 128, and from 255 to 0 it gives 127. `steps`
// must not be 0.
std::uint8_t Blend(std::uint8_t from, std::uint8_t to, std::int32_t step, std::int32_t steps) {
    const std::int32_t value = from + ((to - from) * step + (to >= from ? steps / 2 : -(steps / 2))) / steps;
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

Font::Font() = default;

Font::~Font() {
    Unbind();
}

void Font::SetResource(const ResourceName& name, int doubleSize, int lookupFlag) {
    const bool doubled = doubleSize != 0;
    if (binding_.Get() != nullptr && name == name_ && doubled == doubleSize_) {
        return;
    }
    // LetGo, not Unbind: the old resource must still be bound to be unheld, and Rebind gives it
    // back itself.
    LetGo();
    doubleSize_ = doubled;
    // The binding gives the resource bound before back after the new Get, so
    // a name that differs only in letter case keeps the same object.
    ResourceFile* resource = binding_.Rebind(name, ResourceType::Font, lookupFlag);
    if (resource == nullptr) {
        return;  // nothing of that name; the manager has logged a refused one
    }
    resource->Hold();
    // Set before LoadFace, whose log lines print the name.
    name_ = name;
    LoadFace();
}

void Font::SetFace(std::shared_ptr<const FontFace> face) {
    Unbind();
    face_ = std::move(face);
    doubleSize_ = face_ && face_->IsDoubleSize();
}

void Font::LetGo() {
    if (ResourceFile* resource = binding_.Get()) {
        resource->Unhold();
    }
    name_ = ResourceName();
    face_.reset();
}

void Font::Unbind() {
    LetGo();
    binding_.Reset();
}

void Font::LoadFace() {
    face_.reset();
    ResourceFile* resource = binding_.Get();
    if (resource == nullptr) {
        return;
    }
    const std::uint8_t* image = resource->DemandBase();
    if (image == nullptr) {
        WriteDebugLogLine("font %.8s: the file cannot be read", name_.GetChars());
        resource->ReleaseBase();
        return;
    }
    FontReadResult result = FontReadResult::Ok;
    std::unique_ptr<FontFace> face =
        FontFace::Read(std::span<const std::uint8_t>(image, resource->GetImageSize()), doubleSize_, &result);
    // The face has its own copy of the pixels, so the file's bytes can be released before the face
    // is used.
    resource->ReleaseBase();
    if (!face) {
        WriteDebugLogLine("font %.8s: refused, %s", name_.GetChars(), DescribeFontReadResult(result));
        return;
    }
    face_ = std::move(face);
}

// The user is counted even when the answer is false, so each call needs its Release.
bool Font::Demand() {
    ++demandCount_;
    return face_ != nullptr;
}

void Font::Release() {
    WF_ASSERT(demandCount_ > 0);
    if (demandCount_ > 0) {
        --demandCount_;
    }
}

// Keeps the low 24 bits of each colour. Nothing clears the recoloured mark, so a font once given
// colours does not go back to those of its file.
void Font::SetColors(Colour textColour, Colour secondColour, int /*flag*/) {
    textColour_.store(textColour & 0x00FFFFFFu, std::memory_order_relaxed);
    secondColour_.store(secondColour & 0x00FFFFFFu, std::memory_order_relaxed);
    recoloured_.store(true, std::memory_order_relaxed);
}

std::int32_t Font::GetTextWidth(std::string_view text, int /*flag*/) const {
    if (!face_) {
        return 0;
    }
    std::int32_t width = 0;
    if (!IsDoubleByteText()) {
        for (const char byte : text) {
            // Without the cast a byte above 127 could be negative and widen to a wrong code.
            width += face_->AdvanceOf(static_cast<std::uint8_t>(byte));
        }
        return width;
    }
    for (std::size_t position = 0; position < text.size();) {
        const TextCharacter character = ReadCharacterAt(text, position, true);
        width += face_->AdvanceOf(character.code);
        position += character.length;
    }
    return width;
}

std::int16_t Font::GetLineHeight(int /*flag*/) const {
    return static_cast<std::int16_t>(face_ ? face_->GetLineHeight() : 0);
}

std::int16_t Font::GetBaseline(int /*flag*/) const {
    return static_cast<std::int16_t>(face_ ? face_->GetBaseline() : 0);
}

bool Font::Refresh(int /*flag*/) {
    // A face given through SetFace has no resource to read again and stays as it is.
    if (binding_.Get() != nullptr) {
        LoadFace();
    }
    return face_ != nullptr;
}

Palette Font::GetPalette() const {
    if (!face_) {
        return Palette{};
    }
    if (!HasColors()) {
        return face_->GetPalette();
    }
    const Colour text = GetTextColor();
    const Colour second = GetSecondColor();
    Palette palette;
    const std::int32_t last = face_->GetPaletteCount() - 1;
    for (std::int32_t index = 1; index <= last; ++index) {
        // With a single ink index `steps` would be 0 and Blend would divide by it. With 4 palette
        // entries `last` is 3 and `steps` 2: index 1 takes the text colour, 2 the midpoint, 3 the
        // second colour.
        if (last == 1) {
            palette.entries[index] = text;
            continue;
        }
        const std::int32_t step = index - 1;
        const std::int32_t steps = last - 1;
        palette.entries[index] = MakeColour(Blend(RedOf(text), RedOf(second), step, steps),
                                            Blend(GreenOf(text), GreenOf(second), step, steps),
                                            Blend(BlueOf(text), BlueOf(second), step, steps));
    }
    return palette;
}

std::int32_t Font::LayoutText(std::string_view text, std::int32_t x, std::int32_t baselineY,
                              std::vector<GlyphPlacement>& out) const {
    if (!face_) {
        return 0;
    }
    const bool doubleByte = IsDoubleByteText();
    // With a baseline of 12 and baselineY 100 the line's top is 88, so a glyph whose top is 3
    // lands at y 91.
    const std::int32_t lineTop = baselineY - face_->GetBaseline();
    std::int32_t pen = x;
    for (std::size_t position = 0; position < text.size();) {
        const TextCharacter character = ReadCharacterAt(text, position, doubleByte);
        position += character.length;
        const FontGlyph* glyph = face_->GlyphFor(character.code);
        // Neither a glyph nor a default one: the character takes no room.
        if (glyph == nullptr) {
            continue;
        }
        // A glyph without pixels places nothing but still moves the pen.
        if (!glyph->image.IsEmpty()) {
            out.push_back(GlyphPlacement{glyph->image, pen + glyph->left, lineTop + glyph->top});
        }
        pen += glyph->advance;
    }
    return pen - x;
}

}  // namespace wf
