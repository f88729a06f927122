#include "platform/physics/Physics.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

namespace {

PhysicsWorld* CurrentWorld(const char* what) {
    Engine* engine = Engine::Current();
    if (!engine || !engine->scene()) {
        Log::Warning(std::string("Physics::") + what + ": no scene is running");
        return nullptr;
    }
    return &engine->scene()->System<PhysicsWorld>();
}

}  // namespace

std::optional<RayHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       uint32_t layerMask, const QueryFilter& filter) {
    PhysicsWorld* w = CurrentWorld("Raycast");
    return w ? w->Raycast(origin, direction, maxDistance, layerMask, filter) : std::nullopt;
}

std::optional<RayHit> Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                                       uint32_t layerMask, const QueryFilter& filter) {
    return scene.System<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask, filter);
}

bool Physics::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                       const QueryFilter& filter) {
    PhysicsWorld* w = CurrentWorld("CheckBox");
    return w && w->CheckBox(center, halfExtents, rotation, layerMask, filter);
}

bool Physics::CheckBox(Scene& scene, const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                       uint32_t layerMask, const QueryFilter& filter) {
    return scene.System<PhysicsWorld>().CheckBox(center, halfExtents, rotation, layerMask, filter);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           uint32_t layerMask, const QueryFilter& filter) {
    PhysicsWorld* w = CurrentWorld("OverlapBox");
    return w ? w->OverlapBox(center, halfExtents, rotation, layerMask, filter) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(Scene& scene, const Vec3& center, const Vec3& halfExtents,
                                           const Quat& rotation, uint32_t layerMask, const QueryFilter& filter) {
    return scene.System<PhysicsWorld>().OverlapBox(center, halfExtents, rotation, layerMask, filter);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* w = CurrentWorld("IgnoreLayerCollision")) w->SetLayersMeet(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = CurrentWorld("GetIgnoreLayerCollision");
    return w && !w->LayersMeet(layerA, layerB);
}

}  // namespace tv
