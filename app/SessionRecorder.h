#pragma once
// Records a windowed session as a console script that plays it again: every input event as the
// game's input heard it, every frame with the frame time it really had, the app going to the
// background and back, and the scene and seed it started with. At the end it adds `dump` and
// writes the session's own final dump beside the script as FILE.end.json, so
//
//   thornvale --record bug.txt                 (play; close the window)
//   thornvale --headless --script bug.txt      (the same session, to the same state)
//
// ends with a `dump` reply equal to bug.txt.end.json, member for member, its log aside.
// The replay starts from the store and settings of the data directory it is given, as the
// session started from its own.
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/input/InputListener.h"

namespace tv {
class Engine;
class SdlFrontEnd;
}  // namespace tv

namespace Thornvale {

class SessionRecorder : public tv::InputListener {
public:
    SessionRecorder() = default;
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Creates FILE and writes how the session starts; false, with `error`, when it cannot.
    bool Open(const std::string& path, const std::string& scene, uint64_t seed, std::string& error);
    // Listens to the input and to the front end's frames and app events from here on.
    void Attach(tv::SdlFrontEnd& frontEnd);
    // Stops listening, writes the closing `dump` and FILE.end.json; false when a file could not
    // be written (with a warning).
    bool Finish(tv::Engine& engine);

    uint64_t frames() const { return frames_; }

    void HeardWindowSize(tv::Vec2 size) override;
    void HeardKey(tv::Key key, bool down) override;
    void HeardMouseButton(tv::MouseButton button, bool down, tv::Vec2 position) override;
    void HeardMouseMotion(tv::Vec2 position, tv::Vec2 delta) override;
    void HeardMouseWheel(tv::Vec2 position, float notches) override;
    void HeardPointer(int phase, int64_t id, tv::Vec2 position) override;
    void HeardFocusLost() override;

private:
    void Line(const std::string& line);
    void Detach();

    std::string path_;
    std::ofstream out_;
    tv::SdlFrontEnd* frontEnd_ = nullptr;
    uint64_t frames_ = 0;
    bool finished_ = false;
};

}  // namespace Thornvale
