#pragma once
// The keys of the window system as the 16-bit virtual-key codes the game's
// key handling uses (letters 'A'..'Z', digits '0'..'9', the keypad at 0x60,
// the punctuation keys of the US layout at 0xBA..0xDE), and the state of the
// modifier keys.
#include <cstdint>

namespace wf::platform {

// The virtual-key code of a window-system key code; 0 for a key without one.
std::uint16_t ToVirtualKey(std::int32_t systemKey);

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool capsLock = false;
    bool known = false;  // false without a window system: the others are guesses
};

// The modifiers as the window system sees them now; all off without one.
KeyModifiers GetKeyModifiers();

}  // namespace wf::platform
