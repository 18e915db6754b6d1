/*
 * Translates SDL key codes into virtual-key codes and takes a snapshot of SDL's modifier state.
 * Neither function keeps state of its own; the translation is pure arithmetic and table lookup,
 * while the modifiers are read only once SDL's video subsystem is up.
 */
#include "platform/key_codes.h"

#include <SDL.h>

namespace wf::platform {

// Runs of consecutive codes are shifted by arithmetic and the rest go through the switch. SDLK_c,
// for example, lies 2 after SDLK_a and gives 'A' + 2 = 0x43.
std::uint16_t ToVirtualKey(std::int32_t systemKey) {
    if (systemKey >= SDLK_a && systemKey <= SDLK_z) {
        return static_cast<std::uint16_t>('A' + (systemKey - SDLK_a));
    }
    // SDL's digit codes are the ASCII characters themselves, so they pass through unchanged: '7'
    // stays 0x37.
    if (systemKey >= SDLK_0 && systemKey <= SDLK_9) {
        return static_cast<std::uint16_t>(systemKey);
    }
    if (systemKey >= SDLK_F1 && systemKey <= SDLK_F12) {
        return static_cast<std::uint16_t>(0x70 + (systemKey - SDLK_F1));
    }
    // SDL places keypad 0 after keypad 9, not before 1, so this run starts at 1 and keypad 0 has
    // its own case below.
    if (systemKey >= SDLK_KP_1 && systemKey <= SDLK_KP_9) {
        return static_cast<std::uint16_t>(0x61 + (systemKey - SDLK_KP_1));
    }
    switch (systemKey) {
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_TAB:
            return 0x09;
        // Both Enter keys share one code, as do the left and right Shift, Control and Alt keys
        // below; the caller cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 0x0D;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 0x10;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 0x11;
        case SDLK_LALT:
        case SDLK_RALT:
            return 0x12;
        case SDLK_PAUSE:
            return 0x13;
        case SDLK_CAPSLOCK:
            return 0x14;
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_SPACE:
            return 0x20;
        case SDLK_PAGEUP:
            return 0x21;
        case SDLK_PAGEDOWN:
            return 0x22;
        case SDLK_END:
            return 0x23;
        case SDLK_HOME:
            return 0x24;
        case SDLK_LEFT:
            return 0x25;
        case SDLK_UP:
            return 0x26;
        case SDLK_RIGHT:
            return 0x27;
        case SDLK_DOWN:
            return 0x28;
        case SDLK_INSERT:
            return 0x2D;
        case SDLK_DELETE:
            return 0x2E;
        case SDLK_KP_0:
            return 0x60;
        case SDLK_KP_MULTIPLY:
            return 0x6A;
        case SDLK_KP_PLUS:
            return 0x6B;
        case SDLK_KP_MINUS:
            return 0x6D;
        case SDLK_KP_PERIOD:
            return 0x6E;
        case SDLK_KP_DIVIDE:
            return 0x6F;
        case SDLK_SEMICOLON:
            return 0xBA;
        case SDLK_EQUALS:
            return 0xBB;
        case SDLK_COMMA:
            return 0xBC;
        case SDLK_MINUS:
            return 0xBD;
        case SDLK_PERIOD:
            return 0xBE;
        case SDLK_SLASH:
            return 0xBF;
        case SDLK_BACKQUOTE:
            return 0xC0;
        case SDLK_LEFTBRACKET:
            return 0xDB;
        case SDLK_BACKSLASH:
            return 0xDC;
        case SDLK_RIGHTBRACKET:
            return 0xDD;
        case SDLK_QUOTE:
            return 0xDE;
        default:
            return 0;
    }
}

KeyModifiers GetKeyModifiers() {
    KeyModifiers modifiers;
    // Without the video subsystem the defaults go back with known still false, so the caller can
    // tell "not pressed" from "not known".
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return modifiers;
    }
    const SDL_Keymod state = SDL_GetModState();
    modifiers.shift = (state & KMOD_SHIFT) != 0;
    modifiers.control = (state & KMOD_CTRL) != 0;
    modifiers.capsLock = (state & KMOD_CAPS) != 0;
    modifiers.known = true;
    return modifiers;
}

}  // namespace wf::platform
