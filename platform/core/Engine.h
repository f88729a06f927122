#pragma once
// The running game: the current scene, scene switches at the end of a frame, app events.
// One Engine exists at a time; game code reaches it through Engine::Current().
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Scene.h"

namespace tv {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the process, or nullptr before one is made.
    static Engine* Current();

    // The current scene; while a switch builds the next one, that one (so OnCreate code that
    // asks for the running scene finds the scene it is being built into).
    Scene* scene() const { return scene_ ? scene_.get() : underConstruction_; }
    // Engine side: the scene objects are being created in while no scene is current.
    Scene* SetSceneUnderConstruction(Scene* scene) { return std::exchange(underConstruction_, scene); }
    // Replaces the current scene now (start-up and tests); the old one is freed first.
    void SetScene(std::unique_ptr<Scene> scene);
    // Replaces the current scene at the end of this frame: the old scene is freed, then
    // `build` makes the new one (so the new scene's managers find the old ones gone).
    void RequestSceneSwitch(std::function<std::unique_ptr<Scene>()> build);
    bool switchPending() const { return static_cast<bool>(pendingSwitch_); }

    // One frame of `realDelta` seconds: the clock, the scene's frame, background work, then a
    // pending scene switch.
    void RunFrame(float realDelta);

    // The app went to the background (true) or came back (false).
    void SendAppPause(bool paused);

    // Work that runs once a frame outside any scene (background loads); returns an id.
    int AddFrameService(std::function<void()> service);
    void RemoveFrameService(int id);

    // The front end that draws each scene; headless runs leave it unset.
    void SetDrawer(SceneDrawer* drawer);
    SceneDrawer* drawer() const { return drawer_; }

    // Where the store and other files the game writes live.
    std::string dataDir;
    bool headless = true;
    // Set when the game asks to quit.
    bool quitRequested = false;

private:
    std::unique_ptr<Scene> scene_;
    std::function<std::unique_ptr<Scene>()> pendingSwitch_;
    std::vector<std::pair<int, std::function<void()>>> services_;
    int nextServiceId_ = 1;
    SceneDrawer* drawer_ = nullptr;
    Scene* underConstruction_ = nullptr;
};

}  // namespace tv
