#pragma once
// The automation console: one command per line from a file or standard input, one JSON reply
// per command on standard output. Tests, bots and bug reports drive the real game through it.
//
//   frames 60
//   give 0 5
//   attack
//   dump
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {
class Engine;
class Scene;
}  // namespace tv

namespace Thornvale {

class Console {
public:
    // What the console needs from whoever runs the frames (headless loop or window).
    struct Host {
        // Runs one frame of `dt` seconds.
        std::function<void(float dt)> runFrame;
        // Writes a PNG of the next frame drawn; false (with a reason) where nothing is drawn.
        std::function<bool(const std::string& path, std::string& error)> screenshot;
    };

    Console(tv::Engine& engine, Host host);

    // Runs every line of `in`, writing replies to `out`. Returns the exit code: 0, or 3 when
    // any command failed.
    int Run(std::istream& in, std::ostream& out);
    // Runs one line; returns its reply (an empty object for blank and comment lines).
    nlohmann::ordered_json Execute(const std::string& line);

    bool quitRequested() const { return quit_; }
    float dt() const { return dt_; }

private:
    using Args = std::vector<std::string>;
    using Reply = nlohmann::ordered_json;

    Reply Frames(const Args& a);
    Reply Seconds(const Args& a);
    Reply SetDt(const Args& a);
    Reply ChangeScene(const Args& a);
    Reply Press(const Args& a);
    Reply Teleport(const Args& a);
    Reply Look(const Args& a);
    Reply LookAt(const Args& a);
    Reply Attack(const Args& a);
    Reply Give(const Args& a, bool add);
    Reply Hour(const Args& a);
    Reply Spawn(const Args& a);
    Reply Ray(const Args& a);
    Reply Background(const Args& a);
    Reply Save(const Args& a);
    Reply Screenshot(const Args& a);
    Reply Dump(const Args& a);
    Reply AdsState(const Args& a);
    // Crafting and building (ConsoleCrafting.cpp).
    Reply Buttons(const Args& a);
    Reply BuildCommand(const Args& a);
    Reply Equip(const Args& a);
    Reply Quit(const Args& a);

    void RunFrames(int count);
    // The input commands (ConsoleInput.cpp); none when `a` is not one of them.
    std::optional<Reply> ExecuteInput(const Args& a);

    tv::Engine& engine_;
    Host host_;
    float dt_ = 1.0f / 60.0f;
    bool quit_ = false;
    uint64_t frames_ = 0;
};

// The state of the running game as one JSON object (the console's `dump`).
nlohmann::ordered_json DumpState(tv::Engine& engine, uint64_t consoleFrames);
// The dump's crafting and building members (`craft`, `build`, `detector`) and the HUD's station
// buttons, added to a dump under way.
void DumpCrafting(nlohmann::ordered_json& dump, tv::Scene* scene);

}  // namespace Thornvale
