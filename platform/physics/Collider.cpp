/*
 * Ties each collider's life to the scene's PhysicsWorld and describes the three shapes to scene
 * loading. OnCreate registers the collider; after that, enabling, refreshing and destruction are
 * passed on through world_, which is null until the collider has a world.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnCreate() { scene().System<PhysicsWorld>().Register(*this); }

void Collider::SetEnabled(bool enabled) {
    // An unchanged value stops here, so the world hears only of real switches, and by then the
    // component's own flag is already set.
    if (enabled == Component::enabled()) return;
    Component::SetEnabled(enabled);
    if (world_) world_->SetEnabled(*this, enabled);
}

int Collider::layer() const { return object().layer(); }
const std::string& Collider::tag() const { return object().tag; }

RigidBody* Collider::attachedBody() const {
    // The search starts at the collider's own object and climbs, so the nearest body wins when
    // bodies are nested.
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        if (auto* rb = o->GetComponent<RigidBody>()) return rb;
    }
    return nullptr;
}

void Collider::Refresh() {
    if (world_) world_->Refresh(*this);
}

namespace {

template <class T>
void ColliderFields(TypeBuilder<T>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
    t.Field("friction", &Collider::friction);
    // Goes through SetEnabled because the flag belongs to Component; with no world yet, only that
    // flag changes.
    t.Custom("enabled", [](T& c, const Json& v, BuildContext& ctx) {
        bool on = true;
        if (!ReadField(on, v, ctx)) return false;
        c.SetEnabled(on);
        return true;
    });
}

const bool box = RegisterComponent<BoxCollider>("BoxCollider", [](auto& t) {
    ColliderFields(t);
    t.Field("size", &BoxCollider::size);
});

const bool sphere = RegisterComponent<SphereCollider>("SphereCollider", [](auto& t) {
    ColliderFields(t);
    t.Field("radius", &SphereCollider::radius);
});

const bool capsule = RegisterComponent<CapsuleCollider>("CapsuleCollider", [](auto& t) {
    ColliderFields(t);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
});

}  // namespace

}  // namespace tv
