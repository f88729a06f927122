#pragma once
// Stops (true) or restarts (false) game time. The pause button, the pause screen and the game
// manager all pause through here, so the screens need not reach the game manager.
#include "platform/core/Time.h"

namespace Thornvale {

inline void PauseGame(bool paused) { tv::Time::SetScale(paused ? 0.0f : 1.0f); }

}  // namespace Thornvale
