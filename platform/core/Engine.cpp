/*
 * Drives the current scene frame by frame and holds what outlives it: the drawer, the frame
 * services and a requested switch. The switch runs last in a frame, so game code that asks for one
 * is never inside the scene being destroyed.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tv {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() {
    if (g_current) Log::Warning("a second engine replaces the first");
    g_current = this;
}

Engine::~Engine() {
    // Destroyed while Current() can still return this engine to code run by the teardown.
    scene_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::SetScene(std::unique_ptr<Scene> scene) {
    scene_.reset();
    scene_ = std::move(scene);
    if (scene_) scene_->SetDrawer(drawer_);
}

void Engine::RequestSceneSwitch(std::function<std::unique_ptr<Scene>()> build) {
    pendingSwitch_ = std::move(build);
}

void Engine::RunFrame(float realDelta) {
    Time::BeginFrame(realDelta);
    if (scene_) scene_->RunFrame();
    // Iterates over a copy, since a service may add or remove services. One removed meanwhile
    // still runs this frame.
    auto services = services_;
    for (auto& [id, fn] : services) fn();
    if (pendingSwitch_) {
        auto build = std::move(pendingSwitch_);
        // Cleared before building, so a switch requested during the build survives to the next
        // frame.
        pendingSwitch_ = nullptr;
        scene_.reset();
        scene_ = build();
        if (scene_) scene_->SetDrawer(drawer_);
    }
}

void Engine::SendAppPause(bool paused) {
    if (scene_) scene_->SendAppPause(paused);
}

int Engine::AddFrameService(std::function<void()> service) {
    const int id = nextServiceId_++;
    services_.emplace_back(id, std::move(service));
    return id;
}

void Engine::RemoveFrameService(int id) {
    std::erase_if(services_, [id](const auto& s) { return s.first == id; });
}

void Engine::SetDrawer(SceneDrawer* drawer) {
    drawer_ = drawer;
    if (scene_) scene_->SetDrawer(drawer_);
}

}  // namespace tv
