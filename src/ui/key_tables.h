/*
 * Turns a virtual-key code and the Shift state into a character. Keypad digits are first folded
 * onto the digit row, whose value indexes the digit tables; the keypad operators ignore Shift; the
 * remaining keys are searched for in ExtraKeys, and the position found picks the character.
 * Letters, Space and the editing keys give no value, so a caller has to deal with those itself.
 */
#pragma once
// The US keyboard layout of the text-input controls: the characters of the
// digit keys with and without Shift, and the punctuation keys (by virtual-key
// code) with theirs.
#include <array>
#include <cstdint>
#include <optional>

namespace wf {

namespace VirtualKey {
// These are the Windows virtual-key codes, so an added key must use its code from there.
inline constexpr std::uint16_t Backspace = 0x08;
inline constexpr std::uint16_t Enter = 0x0D;
inline constexpr std::uint16_t Shift = 0x10;
inline constexpr std::uint16_t Control = 0x11;
inline constexpr std::uint16_t CapsLock = 0x14;
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t PageUp = 0x21;
inline constexpr std::uint16_t PageDown = 0x22;
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t Insert = 0x2D;
inline constexpr std::uint16_t Delete = 0x2E;
// KeyCharacter relies on the keypad digits running without a gap from Numpad0 to Numpad9.
inline constexpr std::uint16_t Numpad0 = 0x60;
inline constexpr std::uint16_t Numpad9 = 0x69;
inline constexpr std::uint16_t Multiply = 0x6A;
inline constexpr std::uint16_t Add = 0x6B;
inline constexpr std::uint16_t Subtract = 0x6D;
inline constexpr std::uint16_t Decimal = 0x6E;
inline constexpr std::uint16_t Divide = 0x6F;
inline constexpr std::uint16_t F3 = 0x72;
inline constexpr std::uint16_t F4 = 0x73;
inline constexpr std::uint16_t F5 = 0x74;
inline constexpr std::uint16_t F6 = 0x75;
inline constexpr std::uint16_t F7 = 0x76;
}  // namespace VirtualKey

inline constexpr std::array<char, 10> DigitCharacters = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
// Indexed by the digit's value, so the character of key 0 comes first, although that key sits at
// the end of the row.
inline constexpr std::array<char, 10> ShiftedDigitCharacters = {')', '!', '@', '#', '$',
                                                                '%', '^', '&', '*', '('};
// This table and the two below must keep the same order and length: index 7 is 0xDB, which gives [
// and, with Shift, {.
inline constexpr std::array<std::uint8_t, 12> ExtraKeys = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
                                                           0xC0, 0xDB, 0xDC, 0xDD, 0xDE, 0xE2};
// The backslash stands twice because two keys, 0xDC and 0xE2, give it.
inline constexpr std::array<char, 12> ExtraCharacters = {';', '=', ',',  '-', '.',  '/',
                                                         '`', '[', '\\', ']', '\'', '\\'};
inline constexpr std::array<char, 12> ShiftedExtraCharacters = {':', '+', '<', '_', '>', '?',
                                                                '~', '{', '|', '}', '"', '|'};

// The character of a digit, keypad or punctuation key, or none.
inline std::optional<char> KeyCharacter(std::uint16_t key, bool shift) {
    if (key >= VirtualKey::Numpad0 && key <= VirtualKey::Numpad9) {
        key = static_cast<std::uint16_t>(key - VirtualKey::Numpad0 + '0');
    }
    // The digit keys' codes equal the characters '0' to '9'. Keypad 7, 0x67, has become 0x37 by
    // now and gives 7, or & with Shift.
    if (key >= '0' && key <= '9') {
        return shift ? ShiftedDigitCharacters[key - '0'] : DigitCharacters[key - '0'];
    }
    switch (key) {
        case VirtualKey::Multiply:
            return '*';
        case VirtualKey::Add:
            return '+';
        case VirtualKey::Subtract:
            return '-';
        case VirtualKey::Decimal:
            return '.';
        case VirtualKey::Divide:
            return '/';
        default:
            break;
    }
    for (std::size_t index = 0; index < ExtraKeys.size(); ++index) {
        // Only the low byte is compared here, so 0x1BA matches 0xBA, while the tests above use the
        // whole code.
        if ((key & 0xFF) == ExtraKeys[index]) {
            return shift ? ShiftedExtraCharacters[index] : ExtraCharacters[index];
        }
    }
    return std::nullopt;
}

}  // namespace wf
