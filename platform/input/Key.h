#pragma once
// The keys the game listens to, independent of the window layer. The front end turns its own
// key codes into these, most simply by name (KeyFromName("W"), "Space", "Escape", "Left Shift").
#include <string_view>

namespace tv {

enum class Key {
    Unknown,
    W, A, S, D,
    Up, Down, Left, Right,
    Space, Escape, Tab, Enter,
    LeftShift, RightShift,
    E, Q, R, F, I, C, B,
    F1, F2, F3,
    kCount
};

// The key of a name, case-insensitive ("w", "Space", "Left Shift", "F3"); Unknown otherwise.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);

enum class MouseButton { Left, Right, Middle };

}  // namespace tv
