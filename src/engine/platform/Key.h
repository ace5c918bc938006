#pragma once
// The keys the game can see, in the engine's own codes: game code never sees the platform
// library's. Letters and digits carry their lower-case character codes, so a table of keys reads
// as the letters it holds.

#include <string_view>

namespace engine {

enum class Key : int {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = ' ',
    Digit0 = '0',
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Left = 0x100,
    Right,
    Up,
    Down,
    F1 = 0x110,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    /// A key the device has that the engine gives no code of its own (still a press).
    Other = 0x1000
};

/// The key of a device key name as the platform library spells them ("Space", "A", "Return",
/// "Left"; case does not matter); Key::Unknown for a name the device does not know.
Key KeyFromName(std::string_view name);

}  // namespace engine
