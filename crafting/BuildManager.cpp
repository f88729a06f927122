/*
 * Runs build mode as a task that takes one step at once and then one each frame. Build checks the
 * item and starts the task; each step casts a ray from the camera, makes the ghost if there is
 * none, moves it and works out placeable_. PlaceBuild relies on the result of the latest step and
 * does no ray or overlap test itself. StopBuild clears all the shared state, and is also how a
 * failed ghost or a spent stack ends the mode.
 */
#include "crafting/BuildManager.h"

#include <string>

#include "common/Layers.h"
#include "crafting/GhostTint.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/Inventory.h"
#include "player/ItemInfoManager.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace Thornvale {

void BuildManager::OnCreate() { RegisterInstance(); }

// A destroyed ghost counts as none even if the reference still resolves, so callers never move or
// copy an object on its way out.
tv::SceneObject* BuildManager::Ghost() const {
    BuildTrigger* ghost = currentTrigger.Get();
    return ghost && !ghost->object().IsDestroyed() ? &ghost->object() : nullptr;
}

// Both refusals return before StopBuild is reached, so a refused id leaves a running build as it
// was.
void BuildManager::Build(int id) {
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const BuildInfo* info = catalogue ? catalogue->GetBuildInfo(id) : nullptr;
    if (!info || !info->buildTrigger || !info->prefab) {
        tv::Log::Warning("BuildManager: item " + std::to_string(id) + " has no buildable entry with a ghost and a piece");
        return;
    }
    Inventory* inventory = Inventory::Instance();
    if (!inventory || !inventory->HaveThisItems(id, 1)) {
        tv::Log::Warning("BuildManager: no item " + std::to_string(id) + " held to build with");
        return;
    }
    // One ghost and one placement task at a time.
    if (building || Ghost()) StopBuild();
    // Must be set before StartTask: the first Follow runs inside that call and clones the ghost
    // from this entry.
    currentBuild = info;
    rayHit_ = false;
    placeable_ = false;
    task_ = StartTask(Building());
    // The ghost template may have been unusable: the task has left build mode already then.
    if (!currentBuild) return;
    if (GameCanvas* hud = gameCanvas.Get()) {
        hud->Build(true);
        if (tv::SceneObject* turn = hud->rotateButton.Get()) turn->SetActive(info->rotate);
    } else {
        tv::Log::Warning("BuildManager: no HUD to show the build controls on");
    }
}

tv::Task BuildManager::Building() {
    building = true;
    const uint32_t mask = Layers::kBuildMask;
    Follow(mask);
    while (true) {
        co_await tv::WaitFrame{};
        // During the first step task_ does not hold this task's id yet, so a StopBuild from inside
        // Follow cannot stop it by id; the cleared flag ends it here.
        if (!building) co_return;
        Follow(mask);
    }
}

void BuildManager::Follow(uint32_t mask) {
    tv::Camera* camera = tv::Camera::Main();
    if (!currentBuild) return;
    // Without a camera there is no ray to cast: a ghost already made stays where it is, and
    // placing is blocked until a later step finds a camera.
    if (!camera) {
        rayHit_ = false;
        placeable_ = false;
        if (GameCanvas* hud = gameCanvas.Get()) hud->CanBuild(false);
        return;
    }
    const tv::Vec3 origin = camera->transform().position();
    const tv::Vec3 forward = camera->transform().forward();
    const std::optional<tv::RayHit> hit = scene().System<tv::PhysicsWorld>().Raycast(origin, forward, kReach, mask);
    rayHit_ = hit && hit->object;
    // Against a struck piece: the neighbouring cell across the struck face. Otherwise it floats.
    const tv::Vec3 target = rayHit_ ? hit->object->transform().position() + hit->normal : origin + forward * kReach;
    if (!Ghost()) {
        tv::SceneObject* clone = tv::ObjectBuilder::Clone(scene(), *currentBuild->buildTrigger,
                                                          rayHit_ ? hit->point : target, tv::IdentityRotation());
        BuildTrigger* trigger = clone ? clone->GetComponent<BuildTrigger>() : nullptr;
        if (!trigger) {
            tv::Log::Warning("BuildManager: the ghost of item " + std::to_string(currentBuild->id) +
                             " has no build trigger at its root");
            if (clone) scene().Destroy(*clone);
            StopBuild();
            return;
        }
        currentTrigger = trigger;
    }
    tv::SceneObject* ghost = Ghost();
    ghost->transform().SetPosition(target);
    // A new ghost starts with canBuild false, so even on a good surface it cannot be placed until
    // its BuildTrigger timer has run out.
    placeable_ = rayHit_ && currentTrigger->canBuild;
    if (auto* tint = ghost->GetComponent<GhostTint>()) tint->Show(placeable_);
    if (GameCanvas* hud = gameCanvas.Get()) hud->CanBuild(placeable_);
}

// Follow sets only the ghost's position, so the turn lasts from step to step and PlaceBuild passes
// it on to the piece.
void BuildManager::Rotate() {
    tv::SceneObject* ghost = Ghost();
    if (!building || !ghost || !currentBuild || !currentBuild->rotate) return;
    ghost->transform().Rotate({0.0f, 90.0f, 0.0f}, tv::Space::Local);
}

void BuildManager::PlaceBuild() {
    tv::SceneObject* ghost = Ghost();
    if (!building || !ghost || !currentBuild || !placeable_) return;
    // The item was checked when build mode began, but the inventory may have changed since, so it
    // is checked again before anything is cloned.
    Inventory* inventory = Inventory::Instance();
    if (!inventory || !inventory->HaveThisItems(currentBuild->id, 1)) {
        StopBuild();
        return;
    }
    const BuildInfo& info = *currentBuild;
    tv::SceneObject* placed =
        tv::ObjectBuilder::Clone(scene(), *info.prefab.templ, ghost->transform().position(), ghost->transform().rotation());
    // The item is spent only after the clone exists, so a failed clone costs nothing and build
    // mode goes on.
    if (!placed) return;
    inventory->RemoveItem(info.id, 1);
    if (WorldManager* world = WorldManager::Instance()) {
        if (auto* stored = placed->GetComponent<StoredObject>()) world->storedObjectData.Add(stored);
    } else {
        tv::Log::Warning("BuildManager: no world manager to keep the placed piece; it will not be saved");
    }
    // Blocked until the ghost has moved off the new piece and stayed clear.
    placeable_ = false;
    if (GameCanvas* hud = gameCanvas.Get()) hud->CanBuild(false);
    // Build mode stays on while items remain: with three held, the third placement ends it.
    if (!inventory->HaveThisItems(info.id, 1)) StopBuild();
}

void BuildManager::StopBuild() {
    building = false;
    if (task_ != 0) StopTask(task_);
    task_ = 0;
    // Ghost() reads currentTrigger, so the object has to be fetched and destroyed before the
    // reference is reset.
    if (tv::SceneObject* ghost = Ghost()) {
        ghost->SetActive(false);
        scene().Destroy(*ghost);
    }
    currentTrigger.Reset();
    currentBuild = nullptr;
    rayHit_ = false;
    placeable_ = false;
    if (GameCanvas* hud = gameCanvas.Get()) {
        hud->CanBuild(false);
        hud->Build(false);
    }
}

namespace {
const bool registered = tv::RegisterComponent<BuildManager>("BuildManager", [](auto& t) {
    t.Field("gameCanvas", &BuildManager::gameCanvas);
    t.Handler("Rotate", &BuildManager::Rotate);
    t.Handler("PlaceBuild", &BuildManager::PlaceBuild);
    t.Handler("StopBuild", &BuildManager::StopBuild);
});
}  // namespace

}  // namespace Thornvale
