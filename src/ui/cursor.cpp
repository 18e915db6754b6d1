/*
 * Decides which sprite the active video surface shows as the cursor, animates it, and runs the
 * tooltip that can take the cursor's place. The field kind selects one of four sprites: pointer,
 * picture, tooltip or carried item. SetKind and SetCarriedItem put a sprite on the surface, while
 * Draw picks its sequence and steps it. The Show functions only fill the tooltip, note its owner
 * and ask for the tooltip kind through the world's cursorState. The owner is told through
 * OnTooltipClosed when another sprite replaces the tooltip.
 */
#include "ui/cursor.h"

#include "core/application.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "engine/video_surface.h"
#include "ui/ui_control.h"

namespace wf {
namespace {

constexpr const char* PointerSetName = "CURSARW";
constexpr const char* PictureSetName = "CURSORS";
constexpr const char* TooltipSetName = "TOOLTIP";
constexpr const char* FallbackItemName = "ITEMNONE";
constexpr const char* ModifierPrefix = "Ctrl+";
constexpr const char* HotKeySeparator = " - ";
constexpr std::int32_t ModifierTextId = 3587;

// Picture kinds are even because the odd number after each is its pressed sequence: kind 12 draws
// sequence 12, or 13 while pressed.
bool IsPictureKind(std::int32_t kind) {
    return kind >= 0 && kind <= 46 && kind % 2 == 0;
}

}  // namespace

std::int32_t Cursor::PointerSequence(std::int32_t pointerDirection) {
    // Sequences run backwards as the direction counts up, wrapping at eight: direction 2 gives 0
    // and direction 3 gives 7. A direction outside 0 to 7 gives 3, the same as direction 7.
    static constexpr std::int32_t Sequences[8] = {2, 1, 0, 7, 6, 5, 4, 3};
    return pointerDirection >= 0 && pointerDirection < 8 ? Sequences[pointerDirection] : 3;
}

void Cursor::Load() {
    platform::ScopedLock guard(lock, platform::WaitForever);
    pointerSprite.BindToName(ResourceName(PointerSetName), 1, 0);
    pictureSprite.BindToName(ResourceName(PictureSetName), 1, 0);
    tooltip.BindToName(ResourceName(TooltipSetName), 1, 0);
    tooltip.Init();
    // Set last and under the lock, so Draw does not use the sprites before all of them are bound.
    ready = 1;
}

Sprite& Cursor::GetCurrentSprite() {
    switch (kind) {
        case PointerKind:
            return pointerSprite;
        case TooltipKind:
            return tooltip;
        case CarriedKind:
            return carriedSprite;
        default:
            return pictureSprite;
    }
}

// The tint goes to the sprite that kind selects at this moment, so a caller that changes kind must
// clear the dimming first, or the old sprite keeps its tint. Only the DimmedFlags bits of the
// surface change.
void Cursor::SetDimmed(std::uint8_t dimmed) {
    VideoSurface* surface = GetActiveVideoSurface();
    GetCurrentSprite().SetTint(dimmed != 0 ? DimmedTint : NoTint);
    if (surface != nullptr) {
        surface->cursorFlags =
            dimmed != 0 ? (surface->cursorFlags | DimmedFlags) : (surface->cursorFlags & ~DimmedFlags);
    }
}

void Cursor::CloseTooltipOn(VideoSurface* surface) {
    // Looks at the sprite on the surface, not at kind, so it must be called before the new sprite
    // is handed over.
    if (surface != nullptr && surface->GetCursorSprite() == &tooltip) {
        CloseTooltipOwner();
    }
}

void Cursor::CloseTooltipOwner() {
    UiControl* owner = tooltipOwner;
    // Cleared before the callback, so a call back into this class finds no owner and cannot notify
    // it twice.
    tooltipOwner = nullptr;
    if (owner != nullptr) {
        owner->OnTooltipClosed();
    }
}

// Drops the pointer without calling OnTooltipClosed, and leaves it alone when another control owns
// the tooltip.
void Cursor::ForgetTooltipOwner(const UiControl* control) {
    if (tooltipOwner == control) {
        tooltipOwner = nullptr;
    }
}

void Cursor::HandOver(VideoSurface* surface, Sprite* sprite, std::int32_t animated, std::int32_t newFrame) {
    surface->SetCursorSprite(sprite, animated, newFrame);
    surface->cursorShown = 1;
}

void Cursor::SetKind(std::int32_t newKind, std::uint8_t force, std::int32_t newFrame) {
    platform::ScopedLock guard(lock, platform::WaitForever);
    VideoSurface* surface = GetActiveVideoSurface();
    SetDimmed(0);
    if (surface == nullptr) {
        kind = newKind;
        return;
    }
    // A repeat of the same kind and frame stops here unless forced. Even when forced, the branches
    // below do not hand over a sprite that is already up.
    if (force == 0 && newKind == kind && surface->GetCursorFrame() == newFrame) {
        return;
    }
    if (newKind == TooltipKind) {
        // A tooltip already on the surface is left running; otherwise each call would roll it up
        // again and replay the sound.
        if (surface->GetCursorSprite() != &tooltip) {
            tooltip.ResetClosed();
            tooltip.StartUnrolling();
            tooltip.PlayOpenSound();
            HandOver(surface, &tooltip, 1, -1);
        }
    } else if (newKind == PointerKind) {
        // Set even when the pointer is already up, so that a new direction takes effect.
        pointerSprite.SetSequence(PointerSequence(direction));
        if (surface->GetCursorSprite() != &pointerSprite) {
            CloseTooltipOn(surface);
            pointerSprite.SetFrame(0);
            HandOver(surface, &pointerSprite, 1, -1);
        }
    } else if (newKind == CarriedKind) {
        if (surface->GetCursorSprite() != &carriedSprite) {
            CloseTooltipOn(surface);
            surface->SetCursorSprite(&carriedSprite, carriedAnimated, -1);
        }
    } else if (surface->GetCursorSprite() != &pictureSprite || surface->GetCursorFrame() != newFrame) {
        // All picture kinds share one sprite. Going from kind 4 to 6 with the same frame therefore
        // skips this block, and Draw picks the new sequence from kind.
        CloseTooltipOn(surface);
        pictureSprite.SetFrame(0);
        HandOver(surface, &pictureSprite, 0, newFrame);
    }
    kind = newKind;
}

std::int32_t Cursor::SetCarriedItem(const ResourceName& name, std::uint8_t animated, std::int32_t newFrame) {
    platform::ScopedLock guard(lock, platform::WaitForever);
    // Returned on every path, so the caller learns which kind was active before the item.
    const std::int32_t previous = kind;
    SetDimmed(0);
    kind = CarriedKind;
    carriedAnimated = animated;
    carriedSprite.SetSequence(0);
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr) {
        return previous;
    }
    if (surface->GetCursorSprite() == &carriedSprite && carriedSprite.GetSpriteRef().GetName() == name &&
        surface->GetCursorFrame() == newFrame) {
        return previous;
    }
    CloseTooltipOn(surface);
    // LoadCursorSprite returns nonzero on success, and the fallback picture is tried only when the
    // named one fails. If both fail, the cursor goes back to picture kind 0.
    if (surface->LoadCursorSprite(&carriedSprite, name, carriedAnimated, newFrame) != 0 ||
        surface->LoadCursorSprite(&carriedSprite, ResourceName(FallbackItemName), carriedAnimated,
                                  newFrame) != 0) {
        return previous;
    }
    // SetKind takes the same lock again, so the lock must allow one thread to enter it twice.
    SetKind(0, 0, -1);
    return previous;
}

void Cursor::Draw(VideoSurface* surface) {
    if (surface == nullptr) {
        return;
    }
    platform::ScopedLock guard(lock, platform::WaitForever);
    // Until Load has run, the cursor is taken off the surface and hidden; HandOver turns
    // cursorShown back on.
    if (ready == 0) {
        surface->SetCursorSprite(nullptr, 0, -1);
        surface->cursorShown = 0;
        return;
    }
    if (IsPictureKind(kind)) {
        pictureSprite.SetSequence(pressed != 0 ? kind + 1 : kind);
    } else if (kind == PointerKind) {
        pointerSprite.SetSequence(PointerSequence(direction));
        pointerSprite.Advance();
    } else if (kind == TooltipKind) {
        tooltip.Step();
    } else if (kind == CarriedKind) {
        if (carriedSprite.GetDrawnImageSet() == nullptr) {
            WarnSpriteNotDrawn(__LINE__, __FILE__, "the carried item", carriedSprite);
        } else if (carriedAnimated != 0) {
            carriedSprite.Advance();
        }
    } else {
        surface->SetCursorSprite(nullptr, 0, -1);
    }
}

// Tries keyA, then keyB, then the label. A 'K' binding with a modifier gives "Ctrl+K - " when the
// text table has no prefix. With shortcuts switched off the result is empty, even if there is a
// label.
std::string BuildHotKeyText(std::uint16_t keyA, std::uint16_t keyB, const std::string& label) {
    std::string hotKey;
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || world->showShortcutsInTooltips == 0) {
        return hotKey;
    }
    const auto keyText = [&](std::uint16_t index) -> std::string {
        if (index == NoHotKey) {
            return {};
        }
        if (index >= world->keyCodes.size()) {
            ReportAssertion(__LINE__, __FILE__, "index < KeyBindingCount", "no such key binding");
            return {};
        }
        // keyModifiers is read with this index too, so it must be at least as long as keyCodes.
        const std::uint8_t key = world->keyCodes[index];
        // A zero or a space counts as no key, which lets the next choice be tried.
        if (key == 0 || key == ' ') {
            return {};
        }
        std::string text(1, static_cast<char>(key));
        if (world->keyModifiers[index] != 0) {
            std::string prefix = theApp->GetText(ModifierTextId);
            text = (prefix.empty() ? std::string(ModifierPrefix) : prefix) + text;
        }
        return text;
    };
    hotKey = keyText(keyA);
    if (hotKey.empty()) {
        hotKey = keyText(keyB);
    }
    if (hotKey.empty()) {
        hotKey = label;
    }
    // The separator is added only after some text, so a control without a key or label does not
    // start its tooltip with a dash.
    if (!hotKey.empty()) {
        hotKey += HotKeySeparator;
    }
    return hotKey;
}

void Cursor::ShowControlTooltip(std::int32_t textId, UiControl* owner, std::uint16_t keyA, std::uint16_t keyB,
                                const std::string& label) {
    if (textId == NoTooltip) {
        return;
    }
    tooltip.SetControlText(BuildHotKeyText(keyA, keyB, label), textId);
    tooltipOwner = owner;
    // Without a world the text and owner are still stored, but nothing requests the tooltip kind.
    if (theApp != nullptr && theApp->world != nullptr) {
        theApp->world->cursorState = TooltipKind;
    }
}

void Cursor::ShowTextTooltip(std::int32_t textId, UiControl* owner, const std::string& text) {
    // Unlike ShowControlTooltip, NoTooltip alone does not stop this one: a text that is not empty
    // is still shown.
    if (textId == NoTooltip && text.empty()) {
        return;
    }
    tooltip.SetText(textId, text);
    tooltipOwner = owner;
    if (theApp != nullptr && theApp->world != nullptr) {
        theApp->world->cursorState = TooltipKind;
    }
}

}  // namespace wf
