/*
 * Checks a table that turns the window system's key codes into Windows virtual key numbers, and
 * the modifier query when there is no window system. A key without a counterpart gives 0.
 */
#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wf::platform {
namespace {

// Window-system key codes: printable keys are their (lower-case) ASCII
// codes, the others the scan code with bit 30 set.
constexpr std::int32_t ScanKey(std::int32_t scanCode) {
    // Bit 30 keeps scan codes clear of the ASCII range: scan code 58 becomes 0x4000003A, which
    // cannot be mistaken for ':' (0x3A).
    return scanCode | (1 << 30);
}

TEST(KeyCodes, SystemKeysBecomeVirtualKeys) {
    struct Case {
        std::int32_t systemKey;
        std::uint16_t virtualKey;
    };
    // Several system keys may share one virtual key: keypad Enter (88) gives 0x0D like the main
    // one, and both Shift keys (225 and 229) give 0x10. A capital 'A' gives 0, since letter keys
    // arrive in lower case.
    const std::vector<Case> cases = {
        {'a', 'A'},           {'z', 'Z'},           {'0', '0'},           {'9', '9'},
        {'\b', 0x08},         {'\r', 0x0D},         {27, 0x1B},           {' ', 0x20},
        {';', 0xBA},          {'=', 0xBB},          {',', 0xBC},          {'-', 0xBD},
        {'.', 0xBE},          {'/', 0xBF},          {'`', 0xC0},          {'[', 0xDB},
        {'\\', 0xDC},         {']', 0xDD},          {'\'', 0xDE},         {127, 0x2E},  // delete
        {ScanKey(58), 0x70},  {ScanKey(60), 0x72},  {ScanKey(61), 0x73},                // F1, F3, F4
        {ScanKey(73), 0x2D},  {ScanKey(74), 0x24},  {ScanKey(75), 0x21},  {ScanKey(77), 0x23},
        {ScanKey(78), 0x22},  {ScanKey(79), 0x27},  {ScanKey(80), 0x25},  {ScanKey(81), 0x28},
        {ScanKey(82), 0x26},  {ScanKey(84), 0x6F},  {ScanKey(85), 0x6A},  {ScanKey(86), 0x6D},
        {ScanKey(87), 0x6B},  {ScanKey(88), 0x0D},  {ScanKey(89), 0x61},  {ScanKey(98), 0x60},
        {ScanKey(99), 0x6E},  {ScanKey(57), 0x14},  {ScanKey(224), 0x11}, {ScanKey(225), 0x10},
        {ScanKey(229), 0x10}, {ScanKey(228), 0x11}, {ScanKey(226), 0x12}, {'A', 0},
        {ScanKey(300), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToVirtualKey(c.systemKey), c.virtualKey) << std::hex << c.systemKey;
    }
}

TEST(KeyCodes, WithoutAWindowSystemTheModifiersAreUnknown) {
    const KeyModifiers modifiers = GetKeyModifiers();
    // This flag separates "cannot tell" from "not pressed"; shift alone would read the same in
    // both cases.
    EXPECT_FALSE(modifiers.known);
    EXPECT_FALSE(modifiers.shift);
}

}  // namespace
}  // namespace wf::platform
