#pragma once
// What the player chose for the view: the field of view of cameras that follow the setting
// (the player's eyes, not the menu's framing camera), and whether the frame rate is shown.
namespace tv {

struct ViewSettings {
    static inline float fieldOfView = 70.0f;
    static inline bool showFrameRate = false;
};

}  // namespace tv
