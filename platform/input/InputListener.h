#pragma once
// One who hears every window event the input is given, in order, as it was given: a session
// recorder writes them down so the session can be played again. Only the calls from outside
// are heard; a free mouse press is heard as the press, not again as the pointer it becomes.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace tv {

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void HeardWindowSize(Vec2 size) = 0;
    virtual void HeardKey(Key key, bool down) = 0;
    virtual void HeardMouseButton(MouseButton button, bool down, Vec2 position) = 0;
    virtual void HeardMouseMotion(Vec2 position, Vec2 delta) = 0;
    virtual void HeardMouseWheel(Vec2 position, float notches) = 0;
    // What a pointer did: 0 down, 1 move, 2 up.
    virtual void HeardPointer(int phase, int64_t id, Vec2 position) = 0;
    virtual void HeardFocusLost() = 0;
};

}  // namespace tv
