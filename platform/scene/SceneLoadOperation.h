#pragma once
// A scene being loaded in the background. progress() runs from 0 to 0.9 while the files are
// read and checked, one step a frame; the switch to the new scene then happens at the end of
// a later frame, and isDone() turns true with it.
#include <string>

namespace tv {

class SceneLoadOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_; }
    // The new scene has replaced the old one, or the load has failed.
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    friend class SceneLoader;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
};

}  // namespace tv
