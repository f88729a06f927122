/*
 * Writes a play session as a script of console commands that can be run again. Open starts the
 * file with the scene and seed, Attach hooks into the input and the front end, and from then on
 * each event becomes one line in the order it is heard. Finish unhooks, closes the script with a
 * dump command and saves the session's own end state beside it for comparison. The words and
 * argument order must match what Console::ExecuteInput parses.
 */
#include "app/SessionRecorder.h"

#include <charconv>

#include "app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlFrontEnd.h"

namespace Thornvale {

namespace {

// The shortest text that reads back to exactly this float, so a replay gets the very numbers.
std::string Exact(float v) {
    char buf[32];
    // Without a precision, to_chars gives the shortest form that reads back the same: 0.1f becomes
    // 0.1, not 0.100000001.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string Point(tv::Vec2 p) { return Exact(p.x) + " " + Exact(p.y); }

}  // namespace

SessionRecorder::~SessionRecorder() { Detach(); }

bool SessionRecorder::Open(const std::string& path, const std::string& scene, uint64_t seed, std::string& error) {
    path_ = path;
    // An earlier recording at this path is overwritten. Binary mode keeps line ends as a bare
    // newline on every platform.
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording \"" + path + "\"";
        return false;
    }
    Line("# A recorded session: thornvale --script " + path + " plays it again (--headless: without a window).");
    Line("start " + scene + " " + std::to_string(seed));
    return static_cast<bool>(out_);
}

void SessionRecorder::Attach(tv::SdlFrontEnd& frontEnd) {
    frontEnd_ = &frontEnd;
    // The listener is set only after this line, so the starting size has to be written by hand;
    // later changes arrive through HeardWindowSize.
    Line("window " + Point(tv::Input::windowSize()));
    tv::Input::SetListener(this);
    // These callbacks capture this, and the recorder keeps a plain pointer to the front end; both
    // links last until Detach clears them.
    frontEnd.onFrame = [this](float dt) {
        Line("frame " + Exact(dt));
        ++frames_;
    };
    frontEnd.onAppPause = [this](bool paused) { Line(paused ? "apppause 1" : "apppause 0"); };
}

void SessionRecorder::Detach() {
    tv::Input::SetListener(nullptr);
    if (frontEnd_) {
        frontEnd_->onFrame = nullptr;
        frontEnd_->onAppPause = nullptr;
        frontEnd_ = nullptr;
    }
}

bool SessionRecorder::Finish(tv::Engine& engine) {
    if (finished_) return true;
    finished_ = true;
    // Unhooking comes first, so no event can be written after the closing dump line.
    Detach();
    Line("dump");
    out_.close();
    // Read after close, so a failure while flushing the last buffered text is caught too.
    bool ok = static_cast<bool>(out_);
    // The reply the replay's closing `dump` gives, as this session gives it.
    nlohmann::ordered_json reply{{"cmd", "dump"}, {"ok", true}};
    const nlohmann::ordered_json state = DumpState(engine, frames_);
    for (auto it = state.begin(); it != state.end(); ++it) reply[it.key()] = it.value();
    std::ofstream end(path_ + ".end.json", std::ios::binary | std::ios::trunc);
    // The replace handler swaps invalid UTF-8 for a substitute character, where the default would
    // throw.
    end << reply.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    end.close();
    ok = ok && static_cast<bool>(end);
    if (!ok) tv::Log::Warning("the recording " + path_ + " or its end state could not be written in full");
    return ok;
}

void SessionRecorder::Line(const std::string& line) {
    // Lines are dropped without an error while the file is not open, so events before Open or
    // after Finish leave no trace.
    if (out_.is_open()) out_ << line << '\n';
}

void SessionRecorder::HeardWindowSize(tv::Vec2 size) { Line("window " + Point(size)); }

void SessionRecorder::HeardKey(tv::Key key, bool down) {
    // The input drops keys it does not know; so does the recording.
    if (key == tv::Key::Unknown || key == tv::Key::kCount) return;
    std::string name = tv::KeyName(key);
    // Spaces would split the name into several arguments, so Left Shift is written Left_Shift; the
    // key command turns the underscores back.
    for (char& c : name) c = c == ' ' ? '_' : c;
    Line("key " + name + (down ? " down" : " up"));
}

void SessionRecorder::HeardMouseButton(tv::MouseButton button, bool down, tv::Vec2 position) {
    const char* name = button == tv::MouseButton::Left ? "left" : button == tv::MouseButton::Right ? "right" : "middle";
    Line(std::string("mouse ") + name + (down ? " down " : " up ") + Point(position));
}

void SessionRecorder::HeardMouseMotion(tv::Vec2 position, tv::Vec2 delta) {
    Line("motion " + Point(position) + " " + Point(delta));
}

void SessionRecorder::HeardMouseWheel(tv::Vec2 position, float notches) {
    Line("wheel " + Point(position) + " " + Exact(notches));
}

void SessionRecorder::HeardPointer(int phase, int64_t id, tv::Vec2 position) {
    static const char* kPhases[] = {"down", "move", "up"};
    // Phases 0, 1 and 2 are down, move and up; a value outside that range is written as move,
    // which keeps the index inside the table.
    Line(std::string("finger ") + kPhases[phase < 0 || phase > 2 ? 1 : phase] + " " + std::to_string(id) + " " +
         Point(position));
}

void SessionRecorder::HeardFocusLost() { Line("focuslost"); }

}  // namespace Thornvale
