// The console's input commands: what a player's hands and window do, one event a line, so a
// recorded session (--record) plays again through the very same input calls, with or without a
// window.
//
//   start game 20261223        the scene afresh, the generator seeded, as --scene/--seed start it
//   window 1280 720            the window's size
//   key W down                 a key (names with spaces take _, as in Left_Shift)
//   mouse left down 640 360    a mouse button at a window position
//   motion 650 362 10 2        the mouse moved to a position, by a delta
//   wheel 640 360 -1           the wheel turned, in notches
//   finger down 3 900 400      a finger went down, moved or up (its id, a position)
//   focuslost                  the window lost focus
//   apppause 1                 the app went to the background (0: came back)
//   frame 0.016667             one frame of exactly that many seconds
#include <charconv>
#include <cmath>

#include "app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoader.h"

namespace Thornvale {

namespace {

using Reply = nlohmann::ordered_json;

Reply Ok() { return Reply{{"ok", true}}; }
Reply Fail(const std::string& error) { return Reply{{"ok", false}, {"error", error}}; }

template <class T>
bool Parse(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(out)) return false;
    }
    return ec == std::errc() && ptr == end;
}

// a[first], a[first + 1] as a window position.
bool ParsePoint(const std::vector<std::string>& a, size_t first, tv::Vec2& out) {
    return Parse(a[first], out.x) && Parse(a[first + 1], out.y);
}

// "down" or "up".
bool ParseDown(const std::string& s, bool& down) {
    down = s == "down";
    return down || s == "up";
}

}  // namespace

std::optional<nlohmann::ordered_json> Console::ExecuteInput(const Args& a) {
    const std::string& cmd = a[0];
    const size_t n = a.size() - 1;
    auto usage = [](const char* text) { return Fail(std::string("usage: ") + text); };
    tv::Vec2 p{0.0f};

    if (cmd == "start") {
        uint64_t seed = 0;
        if (n != 2 || !Parse(a[2], seed)) return usage("start SCENE SEED");
        tv::Random::Seed(seed);
        tv::Time::Reset();
        std::string error;
        if (!tv::SceneLoader::StartIn(engine_, a[1], error)) return Fail(error);
        return Ok();
    }
    if (cmd == "window") {
        if (n != 2 || !ParsePoint(a, 1, p) || p.x < 1.0f || p.y < 1.0f) return usage("window WIDTH HEIGHT");
        tv::Input::SetWindowSize(p);
        return Ok();
    }
    if (cmd == "key") {
        bool down = false;
        if (n != 2 || !ParseDown(a[2], down)) return usage("key NAME down|up");
        std::string name = a[1];
        for (char& c : name) c = c == '_' ? ' ' : c;
        const tv::Key key = tv::KeyFromName(name);
        if (key == tv::Key::Unknown) return Fail("no key \"" + a[1] + "\"");
        tv::Input::OnKey(key, down);
        return Ok();
    }
    if (cmd == "mouse") {
        bool down = false;
        const bool named = n == 4 && (a[1] == "left" || a[1] == "right" || a[1] == "middle");
        if (!named || !ParseDown(a[2], down) || !ParsePoint(a, 3, p)) return usage("mouse left|right|middle down|up X Y");
        const tv::MouseButton button = a[1] == "left"    ? tv::MouseButton::Left
                                       : a[1] == "right" ? tv::MouseButton::Right
                                                         : tv::MouseButton::Middle;
        tv::Input::OnMouseButton(button, down, p);
        return Ok();
    }
    if (cmd == "motion") {
        tv::Vec2 delta{0.0f};
        if (n != 4 || !ParsePoint(a, 1, p) || !ParsePoint(a, 3, delta)) return usage("motion X Y DX DY");
        tv::Input::OnMouseMotion(p, delta);
        return Ok();
    }
    if (cmd == "wheel") {
        float notches = 0.0f;
        if (n != 3 || !ParsePoint(a, 1, p) || !Parse(a[3], notches)) return usage("wheel X Y NOTCHES");
        tv::Input::OnMouseWheel(p, notches);
        return Ok();
    }
    if (cmd == "finger") {
        int64_t id = 0;
        const bool phase = n == 4 && (a[1] == "down" || a[1] == "move" || a[1] == "up");
        if (!phase || !Parse(a[2], id) || !ParsePoint(a, 3, p)) return usage("finger down|move|up ID X Y");
        if (a[1] == "down") tv::Input::OnPointerDown(id, p);
        if (a[1] == "move") tv::Input::OnPointerMove(id, p);
        if (a[1] == "up") tv::Input::OnPointerUp(id, p);
        return Ok();
    }
    if (cmd == "focuslost") {
        if (n != 0) return usage("focuslost");
        tv::Input::OnFocusLost();
        return Ok();
    }
    if (cmd == "apppause") {
        if (n != 1 || (a[1] != "0" && a[1] != "1")) return usage("apppause 1|0");
        engine_.SendAppPause(a[1] == "1");
        return Ok();
    }
    if (cmd == "frame") {
        float dt = 0.0f;
        if (n != 1 || !Parse(a[1], dt) || dt < 0.0f || dt > 60.0f) return usage("frame SECONDS (0 to 60)");
        host_.runFrame(dt);
        ++frames_;
        Reply r = Ok();
        r["frame"] = frames_;
        return r;
    }
    return std::nullopt;
}

}  // namespace Thornvale
