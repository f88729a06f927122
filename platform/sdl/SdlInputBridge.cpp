/*
 * Translates keys, mouse, wheel and fingers from SDL events into calls on Input, with positions in
 * window coordinates. The window size is stored in Input at construction and again on each size
 * change, and Feed reads it back to place fingers. Capture runs the other way: SyncCapture takes
 * what Input wants and applies it to SDL.
 */
#include "platform/sdl/SdlInputBridge.h"

#include <SDL2/SDL.h>

#include "platform/input/Input.h"

namespace tv {

namespace {

// Most keys are matched by the name SDL gives them; the cases listed here are settled by code
// before any name is looked up.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_RETURN: return Key::Enter;
        // A phone's back button does what Esc does on a desktop.
        case SDLK_AC_BACK: return Key::Escape;
        default: return KeyFromName(SDL_GetKeyName(code));
    }
}

}  // namespace

// The size must be known before the first finger event, whose position is multiplied by it.
SdlInputBridge::SdlInputBridge(SDL_Window* window) : window_(window) { UpdateWindowSize(); }

void SdlInputBridge::UpdateWindowSize() {
    int w = 0, h = 0;
    // This is the window's size in the units SDL's mouse events use, which on a high-density
    // display differs from the drawable size in pixels.
    SDL_GetWindowSize(window_, &w, &h);
    Input::SetWindowSize(Vec2(static_cast<float>(w), static_cast<float>(h)));
}

void SdlInputBridge::Feed(const SDL_Event& e) {
    const Vec2 size = Input::windowSize();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Input::OnKey(KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Fingers arrive as finger events too; their mouse copies would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                                  : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                         : MouseButton::Left;
            Input::OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                 Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::OnMouseMotion(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                                 Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The position is asked for separately, as the wheel event is read here only for how
            // far it turned.
            SDL_GetMouseState(&x, &y);
            Input::OnMouseWheel(Vec2(static_cast<float>(x), static_cast<float>(y)), static_cast<float>(e.wheel.y));
            break;
        }
        // A touch at 0.5, 0.25 in a window of 1280 by 720 becomes 640, 180. The finger's id goes
        // along so that several fingers at once stay apart.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window.
            const Vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
            const auto id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Input::OnPointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::OnPointerMove(id, p);
            else Input::OnPointerUp(id, p);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateWindowSize();
            // Once focus is gone, the release of a held key goes to another window and would not
            // be seen here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::OnFocusLost();
            break;
        case SDL_APP_WILLENTERBACKGROUND: Input::OnFocusLost(); break;
        default: break;
    }
}

void SdlInputBridge::SyncCapture() {
    const bool want = Input::MouseCaptured();
    // SDL is called only on a change. The remembered state starts as false, matching SDL's own
    // starting mode.
    if (want == captured_) return;
    captured_ = want;
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
}

}  // namespace tv
